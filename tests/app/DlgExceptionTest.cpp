// The exception report and the about box.
#include "DlgException.h"
#include "DlgAbout.h"

#include "Exception.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OwnLinksOpened.h"
#include "Waiting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Splitting keeps empty parts, so a trailing line break in the memo would show up as an extra
// empty last line. The size and last() checks further down depend on that.
QStringList reportLines(TFormException& dialog) {
    return dialog.Memo->toPlainText().split(QLatin1Char('\n'));
}
// Turns a list into one string, so a failed comparison prints the whole report on a single line
// instead of a list of strings.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('|')).toStdString();
}

// Read from the running display, because the report must match whatever screen the test happens to
// run on.
QString screenLine() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("Screen: %1x%2").arg(s.width()).arg(s.height());
}

// Only the address of this constant is used, as a distinct non-null thread pointer.
const int kRenderThreadStandIn = 0;
// An int lies behind this pointer, so it may be compared but must never be dereferenced.
const TRenderThread* renderThread() {
    return reinterpret_cast<const TRenderThread*>(&kRenderThreadStandIn);
}

} // namespace

TEST(DlgException, ReportLinesFollowWhatExists) {
    const QString app = QStringLiteral("App: ") + ProgramTitle + QLatin1Char(' ') + ProgramVersion;
    // Nothing active, no scene registered, no render thread.
    {
        TFormException dialog;
        // This case needs the report sources to be unset. With no scene source the slide count is
        // expected as 0, and the null thread leaves out the GPU line.
        dialog.LoadFromException(EReadError(QStringLiteral("bad file")), nullptr, false);
        EXPECT_EQ(joined(reportLines(dialog)),
                  joined({app, screenLine(), "Class: EReadError", "Message: bad file", "SlidesCount: 0",
                          "Playing: False"}));
        EXPECT_EQ(dialog.windowTitle(), ProgramTitle);
    }
    // A focused control in an active window, the scene and a render thread.
    RegisterExceptionReportSources([] { return 7; },
                                   [](const TRenderThread* thread) {
                                       // Puts the outcome of the comparison into the report
                                       // itself, so a dialog passing on some other pointer fails
                                       // with "wrong thread" in the compared text.
                                       return thread == renderThread()
                                                  ? QStringLiteral("GL_RENDERER: llvmpipe")
                                                  : QStringLiteral("wrong thread");
                                   });
    QMainWindow window;
    auto* edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("EditName"));
    // The window takes ownership of the edit here, which is why it is never deleted by hand.
    window.setCentralWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    // The Form and Control lines describe the active window and its focused control, so going on
    // without activation would only give misleading failures further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, wctest::waitBoundMs()));
    edit->setFocus();
    {
        // The dialog is filled but never shown, so the main window stays active and the edit keeps
        // the focus while the report is built.
        TFormException dialog(&window);
        const std::runtime_error error("out of range");
        dialog.LoadFromException(error, renderThread(), true);
        const QStringList lines = reportLines(dialog);
        // mid(2) skips the App and Screen lines, which the first case has already compared. The 7
        // comes from the registered scene lambda, and the last line from the render thread lambda.
        EXPECT_EQ(joined(lines.mid(2)), joined({"Class: std::runtime_error", "Message: out of range",
                                                "SlidesCount: 7", "Playing: True", "Form: QMainWindow",
                                                "Control: EditName | QLineEdit", "GL_RENDERER: llvmpipe"}));
        // Without a render thread there is no GPU line.
        dialog.LoadFromException(std::runtime_error("x"), nullptr, false);
        // The GPU source is still registered here, so the null thread alone must suppress its
        // line. The dialog is reused, so this also shows that the earlier GPU line does not remain
        // at the end.
        EXPECT_FALSE(reportLines(dialog).last().startsWith(QStringLiteral("GL_")));
    }
    // A failing source ends the report where it failed; nothing is raised.
    RegisterExceptionReportSources([]() -> int { throw Exception(QStringLiteral("scene gone")); }, nullptr);
    {
        TFormException dialog;
        EXPECT_NO_THROW(dialog.LoadFromException(Exception(QStringLiteral("first")), renderThread(), false));
        // App, Screen, Class and Message make four lines. The scene source throws when the slide
        // count is asked for, so SlidesCount and everything after it are missing.
        EXPECT_EQ(reportLines(dialog).size(), 4);
    }
    // The registration outlives this test, so a throwing scene source left in place would cut
    // short the reports of later tests.
    RegisterExceptionReportSources(nullptr, nullptr);
}

TEST(DlgException, TwoDialogsInARowBothTranslate) {
    // The language table is global and must be filled before the dialogs are constructed, since
    // their texts are checked straight after construction.
    LangIni = std::make_unique<TLangIniFile>();
    LangIni->LoadFromText(QStringLiteral("[FormException]\nFormException.LabelTitle2.Caption=Copy this:\n"
                                         "FormException.ButtonSupport.Caption=Support\n"
                                         "[FormAbout]\nFormAbout.LabelSite.Caption=Web site\n"));
    TFormException first;
    TFormException second;
    // Both dialogs are alive at once, so the second was translated while the first still existed.
    for (TFormException* d : {&first, &second}) {
        EXPECT_EQ(d->LabelTitle2->text(), QStringLiteral("Copy this:"));
        EXPECT_EQ(d->ButtonSupport->text(), QStringLiteral("Support"));
        EXPECT_TRUE(d->objectName().isEmpty()); // the name is given up again
    }
    TFormAbout about;
    EXPECT_EQ(about.LabelSite->text(), QStringLiteral("Web site"));
    // Later tests compare the built-in Russian texts, so the loaded table must not stay behind.
    LangIni.reset();
}

TEST(DlgAbout, ShowsNameVersionAuthorAndClose) {
    TFormAbout about;
    EXPECT_EQ(about.LabelAppName->text(), ProgramTitle);
    EXPECT_EQ(about.LabelVersion->text(), QStringLiteral("Версия: ") + ProgramVersion);
    EXPECT_EQ(about.LabelAuthor->text(), QStringLiteral("Авторские права: ") + ProgramAuthor);
    EXPECT_EQ(about.CloseButton->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(about.LabelSupport->text(), QStringLiteral("Техническая поддержка"));
    EXPECT_EQ(about.size(), QSize(565, 416));
}

// The about box's links and the report's support button, clicked: each opens
// its page of the site from the settings; without an address, or with a
// right click, nothing opens.
TEST(DlgAbout, LinksOpenTheirPagesWhenClicked) {
    wctest::OwnLinksOpened links;
    // A reference, not a copy, so it shows each link recorded by later clicks.
    const QStringList& opened = links.Opened;
    TFormAbout about;
    TFormException report;
    // The click order fixes the order of the expected list: site, support, then the report's
    // button.
    const auto clickAll = [&] {
        QTest::mouseClick(about.LabelSite, Qt::LeftButton);
        QTest::mouseClick(about.LabelSupport, Qt::LeftButton);
        QTest::mouseClick(report.ButtonSupport, Qt::LeftButton);
    };
    links.SetSite(QString());
    clickAll();
    EXPECT_TRUE(opened.isEmpty()) << "no site address: nothing opens";
    // A loopback address, so that even a link really followed would stay on this machine.
    links.SetSite(QStringLiteral("http://127.0.0.1:9/"));
    QTest::mouseClick(about.LabelSite, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty()) << "a right click opens nothing";
    clickAll();
    // Exactly three entries also prove that the first round and the right click added nothing.
    // Both support controls lead to the same page.
    EXPECT_EQ(opened,
              (QStringList{WebLink(TWebLink::Site), WebLink(TWebLink::Support), WebLink(TWebLink::Support)}));
    EXPECT_EQ(opened.value(0), QStringLiteral("http://127.0.0.1:9/"));
}

// Esc and the close box close both windows with the cancel result, as their
// cancel buttons do.
TEST(DlgAbout, EscapeAndTheCloseBoxCancel) {
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape);
        TFormAbout about;
        TFormException report;
        for (QDialog* dialog : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&report)}) {
            // Queued before exec() because exec() blocks; the zero timer fires once the dialog's
            // own event loop runs.
            QTimer::singleShot(0, dialog, [dialog, byEscape] {
                if (byEscape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->close();
            });
            // The cancel result is 2, whereas QDialog's own Rejected is 0, so the stock handling
            // of Esc or close would fail here.
            EXPECT_EQ(dialog->exec(), 2);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

// Enter on the report's Cancel button, where the focus is, cancels and opens
// no page; Enter elsewhere presses its default, the support button.
TEST(DlgException, EnterPressesTheFocusedButton) {
    wctest::OwnLinksOpened links;
    links.SetSite(QStringLiteral("http://127.0.0.1:9/"));
    TFormException report;
    QTimer::singleShot(0, &report, [&report] {
        report.ButtonCancel->setFocus();
        QTest::keyClick(report.ButtonCancel, Qt::Key_Return);
    });
    EXPECT_EQ(report.exec(), 2);
    // Had Enter reached the support button instead of the focused one, a link would be recorded
    // here.
    EXPECT_TRUE(links.Opened.isEmpty());
    TFormException other;
    QTimer::singleShot(0, &other, [&other] {
        other.ButtonSupport->setFocus();
        QTest::keyClick(other.ButtonSupport, Qt::Key_Return);
        // Ends exec() whether or not the support button closes the dialog, so the test cannot hang
        // here.
        other.ButtonCancel->click();
    });
    other.exec();
    EXPECT_EQ(links.Opened.size(), 1);
}
