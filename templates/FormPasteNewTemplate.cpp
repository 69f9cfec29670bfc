/*
 * Reads the minimum version and date from a template's project file, compares the version with the
 * running program's and, when the program is older, runs a modal dialog before refusing.
 * CheckTemplateAppVersion drives it: it builds the dialog on its stack, translates it, offers it
 * to the hook and then runs it. The dialog's result is not read, so closing it in whatever way
 * ends in false.
 */
#include "FormPasteNewTemplate.h"

#include "ActionsCheckNewMaterials.h"
#include "ButtonKeys.h"
#include "CommonUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "VeyProjectFile.h"
#include "VeyTemplatesUtils.h"
#include "WebLinks.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <exception>

TFormPasteNewTemplate::TFormPasteNewTemplate(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormPasteNewTemplate"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Информация о шаблоне"));
    setFixedSize(520, 170);
    LabelTitle = new QLabel(QStringLiteral("Для загрузки шаблона требуется обновление программы"), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(16, 12, 488, 28);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    LabelSubTitle =
        new QLabel(QStringLiteral("Не удается загрузить выбранный шаблон, т.к. в нем содержатся слои\r\n"
                                  "и другие элементы из новых версий Pictavio PRO."),
                   this);
    LabelSubTitle->setObjectName(QStringLiteral("LabelSubTitle"));
    LabelSubTitle->setGeometry(16, 44, 488, 60);
    LabelSubTitle->setWordWrap(true);
    ButtonUpdate = new QPushButton(this);
    ButtonUpdate->setObjectName(QStringLiteral("ButtonUpdate"));
    ButtonUpdate->setGeometry(200, 120, 180, 37);
    ButtonUpdate->setDefault(true);
    ButtonUpdate->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(390, 120, 113, 37);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonUpdate, &QPushButton::clicked, this, [] { ShellOpen(WebLink(TWebLink::Download2)); });
}

// Escape and the window's close button arrive here. The base class would end with 0; this gives
// the same 2 as ButtonCancel.
void TFormPasteNewTemplate::reject() {
    done(2);
}

// The local static is built on the first call and returned by reference, so a caller installs a
// hook by assigning to the result. While it is empty the check skips it.
std::function<void(TFormPasteNewTemplate*)>& OnPasteNewTemplateShown() {
    static std::function<void(TFormPasteNewTemplate*)> hook;
    return hook;
}

bool CheckTemplateAppVersion(const QString& FileName) {
    if (FileName.trimmed().isEmpty() || !QFileInfo(FileName).isFile()) return true;
    QString minVer, minDate;
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(true, 0, true);
        if (TElementDocXML* root = file.GetRoot()) {
            minVer = file.ReadString(root, QStringLiteral("MinAppVer"), QString());
            minDate = file.ReadString(root, QStringLiteral("MinAppDate"), QString());
        }
    } catch (const std::exception&) {
        // minVer may already be filled when the second read throws; clearing both sends an
        // unreadable file to the return of true below.
        minVer.clear();
        minDate.clear();
    }
    if (minVer.isEmpty() || minDate.isEmpty()) return true;
    // Equal versions pass: a template asking for 8.0 opens in 8.0. minDate has to be present but
    // is not compared.
    if (VersionTextToFloat(ProgramVersion) >= VersionTextToFloat(minVer)) return true;

    TFormPasteNewTemplate form(QApplication::activeWindow());
    TranslateForm(&form, QStringLiteral("VERSION715"));
    form.ButtonUpdate->setText(CAPTION_UPDATES_DOWNLOAD);
    if (auto& hook = OnPasteNewTemplateShown()) hook(&form);
    form.exec();
    return false;
}
