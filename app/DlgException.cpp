/*
 * Shows an error report that the user can copy. The constructor lays out and translates the
 * window, then LoadFromException fills the memo line by line and passes the same exception to
 * usage tracking. Slide count and GPU details come through two function pointers shared by all
 * instances, which the program registers beforehand. Failures while collecting or sending are
 * swallowed, so a second exception does not replace the first.
 */
#include "DlgException.h"

#include "ButtonKeys.h"
#include "CommonUtils.h"
#include "Exception.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "TrackingSDK.h"
#include "WebLinks.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
// Both stay null until registered and are tested before use.
TSlidesCountFunc gSlidesCount = nullptr;
TGpuParametersFunc gGpuParameters = nullptr;
} // namespace

// A later call replaces both sources; passing null switches one off again.
void RegisterExceptionReportSources(TSlidesCountFunc SlidesCount, TGpuParametersFunc GpuParameters) {
    gSlidesCount = SlidesCount;
    gGpuParameters = GpuParameters;
}

TFormException::TFormException(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(471, 453);
    QFont openSans(QStringLiteral("Open Sans"));
    openSans.setPixelSize(13);

    ImageMail = new QLabel(this);
    ImageMail->setObjectName(QStringLiteral("ImageMail"));
    ImageMail->setGeometry(17, 14, 48, 48);
    ImageMail->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(48, 48));
    LabelTitle1 = new QLabel(
        QStringLiteral(
            "В процессе работы программы обнаружена ошибка. Просьба сообщить о ней в службу поддержки."),
        this);
    LabelTitle1->setObjectName(QStringLiteral("LabelTitle1"));
    LabelTitle1->setWordWrap(true);
    LabelTitle1->setFont(openSans);
    LabelTitle1->setStyleSheet(QStringLiteral("color: #212121;"));
    LabelTitle1->setGeometry(77, 14, 377, 48);
    LabelTitle2 = new QLabel(QStringLiteral("Пожалуйста, скопируйте и отправьте сообщение:"), this);
    LabelTitle2->setObjectName(QStringLiteral("LabelTitle2"));
    LabelTitle2->setFont(openSans);
    LabelTitle2->setStyleSheet(QStringLiteral("color: #212121;"));
    LabelTitle2->setGeometry(17, 72, 437, 20);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setProperty("SkinSection", QStringLiteral("EDIT"));
    Memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; }"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, a long message stays on one line and is reached by scrolling sideways.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setGeometry(17, 100, 437, 281);
    ButtonSupport = new QPushButton(QStringLiteral("Служба поддержки"), this);
    ButtonSupport->setObjectName(QStringLiteral("ButtonSupport"));
    // As the default button it answers Enter, which opens the support page and does not close the
    // window.
    ButtonSupport->setDefault(true);
    QFont bold = ButtonSupport->font();
    bold.setBold(true);
    ButtonSupport->setFont(bold);
    ButtonSupport->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, this));
    ButtonSupport->setGeometry(17, 397, 200, 37);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // The right edge, 341 + 113 = 454, meets that of the memo, 17 + 437.
    ButtonCancel->setGeometry(341, 397, 113, 37);
    connect(ButtonSupport, &QPushButton::clicked, this, &TFormException::ButtonSupportClick);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });

    // The name is held only while translating, so several of these windows
    // can exist at once.
    try {
        setObjectName(QStringLiteral("FormException"));
        TranslateForm(this, QStringLiteral("FormException"));
        setObjectName(QString());
    } catch (...) {
        // A failed translation is not fatal: the name is cleared as on success, and the window
        // opens with whatever texts it has by then, at worst the built-in ones.
        setObjectName(QString());
    }
    setWindowTitle(ProgramTitle);
}

// Call it before the window is shown: the active window and the focused control are read here, and
// afterwards they could be those of the report itself. Each call starts from an empty memo.
void TFormException::LoadFromException(const std::exception& E, const TRenderThread* RenderThread,
                                       bool IsPlaying) {
    Memo->clear();
    // Declared outside the try block because tracking needs them too; they stay empty when there
    // is no such window or control, or when collecting stopped before reaching them.
    QString formClass, controlText;
    try {
        Memo->appendPlainText(QStringLiteral("App: ") + ProgramTitle + QLatin1Char(' ') + ProgramVersion);
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen the default QSize is used, and the line reads "Screen: -1x-1".
        const QSize size = screen ? screen->size() : QSize();
        Memo->appendPlainText(QStringLiteral("Screen: %1x%2").arg(size.width()).arg(size.height()));
        Memo->appendPlainText(QStringLiteral("Class: ") + ExceptionClassName(E));
        Memo->appendPlainText(QStringLiteral("Message: ") + ExceptionMessage(E));
        Memo->appendPlainText(QStringLiteral("SlidesCount: %1").arg(gSlidesCount ? gSlidesCount() : 0));
        Memo->appendPlainText(IsPlaying ? QStringLiteral("Playing: True") : QStringLiteral("Playing: False"));
        // Null when no window of this application is active, for example while the user works in
        // another program; the line is then left out.
        if (QWidget* form = QApplication::activeWindow()) {
            formClass = QString::fromLatin1(form->metaObject()->className());
            Memo->appendPlainText(QStringLiteral("Form: ") + formClass);
        }
        if (QWidget* control = QApplication::focusWidget()) {
            controlText = control->objectName() + QStringLiteral(" | ") +
                          QString::fromLatin1(control->metaObject()->className());
            Memo->appendPlainText(QStringLiteral("Control: ") + controlText);
        }
        // Needs both a render thread and a registered source. It comes last, so a failure while
        // asking for the details costs none of the lines above.
        if (RenderThread && gGpuParameters) Memo->appendPlainText(gGpuParameters(RenderThread));
    } catch (...) {
        // The lines so far stay: the report is opened from the exception
        // handler and must not raise again.
    }
    try {
        // In a try block of its own, so the exception is still sent after a report that broke off,
        // and a failure to send leaves the finished text in place.
        TrackingAPI->SendException(ExceptionClassName(E), ExceptionMessage(E), formClass, controlText);
    } catch (...) {
    }
}

void TFormException::ButtonSupportClick() {
    // The window stays open, so the text can still be copied once the page has been opened.
    OpenOwnSiteLink(TWebLink::Support);
}

void TFormException::reject() {
    // Gives 2 like the cancel button; the base version would give 0.
    done(2);
}
