/*
 * Shows a one-time note that the logo and text appear only in the final video.
 * ShowFirstWatermarkNote looks for a mark in the shared settings, writes it and then opens the
 * dialog. Its result tells the caller whether to go on: true when the note is accepted or not
 * needed, false when it is dismissed.
 */
#include "DlgFirstWatermark.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormFirstWatermark::TFormFirstWatermark(QWidget* parent) : QDialog(parent) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFirstWatermark"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Сохранение логотипа"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    LabelHeading = new QLabel(QStringLiteral("Обратите внимание!"), this);
    LabelHeading->setObjectName(QStringLiteral("LabelHeading"));
    QFont heading = LabelHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    LabelHeading->setFont(heading);
    LabelText = new QLabel(
        QStringLiteral("Логотип и текст отображаются только на итоговом\r\nвидеофайле и не видны во "
                       "время работы в программе."),
        this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    LabelText->setWordWrap(true);
    ButtonContinue = new QPushButton(QStringLiteral("Продолжить"), this);
    ButtonContinue->setObjectName(QStringLiteral("ButtonContinue"));
    ButtonContinue->setDefault(true);
    ButtonContinue->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    layout->addWidget(LabelHeading);
    layout->addWidget(LabelText, 1);
    layout->addWidget(ButtonContinue, 0, Qt::AlignRight);
    connect(ButtonContinue, &QPushButton::clicked, this, &QDialog::accept);
    TranslateForm(this, QStringLiteral("VERSION950"));
    setMinimumSize(420, 150);
    ApplySkinIfAny(this);
}

void TFormFirstWatermark::keyPressEvent(QKeyEvent* Event) {
    // The one button is also the cancel button: Esc presses it.
    if (Event->key() == Qt::Key_Escape) {
        // QDialog would answer Esc with reject; the click accepts instead, so
        // ShowFirstWatermarkNote returns true.
        ButtonContinue->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool ShowFirstWatermarkNote() {
    try {
        TRegistry reg;
        // Settings that cannot be opened skip the note, as it could not be marked as shown.
        if (!OpenSharedSettingsKey(&reg)) return true;
        if (reg.ValueExists(QStringLiteral("ShowFirstWatermark"))) return true;
        // Written first: the note counts as shown however it ends.
        reg.WriteBool(QStringLiteral("ShowFirstWatermark"), true);
    } catch (const std::exception&) {
        // A failed read or write does not hold the caller up: the note is skipped and the answer
        // is to go on.
        return true;
    }
    TFormFirstWatermark note;
    // Closing the window by its title bar rejects the dialog and gives false. The mark is already
    // written, so the next call returns true without the note.
    return note.exec() == QDialog::Accepted;
}
