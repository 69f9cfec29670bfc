// The message box: the flag words the program passes, the layout arithmetic,
// the button-width cache, and the keyboard of the shown dialog.
#include "VeyMessageDialog.h"

#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "ScreenGrab.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kAppTitle = QStringLiteral("Wipecrafter test");

// Takes one flag word through the same steps for each test: flags to button set, flags to dialog
// type, button set to default button. The form is built but not shown, so its layout can be
// measured without a modal loop. The unique_ptr takes ownership of the raw pointer.
std::unique_ptr<TMessageForm> build(const QString& text, int flags, const QString& caption) {
    const TMsgDlgButtons buttons = MsgDlgButtonsOfFlags(flags);
    return std::unique_ptr<TMessageForm>(
        BuildMessageForm(text, MsgDlgTypeOfFlags(flags), buttons, caption, DefaultButtonOf(buttons)));
}

QStringList buttonNames(const TMessageForm& form) {
    QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    // findChildren gives no promise about screen order, so the buttons are sorted by x to read
    // from left to right. Object names are used because captions change with the language.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList names;
    for (auto* b : buttons)
        names << b->objectName();
    return names;
}

// Runs action on the message box once it is the active modal window.
void whenShown(std::function<void(QWidget*)> action) {
    wctest::whenModalShown([action](QWidget* w) {
        action(w);
        return true;
    });
}

// One row of the flag table. The button lists hold object names in screen order, and an empty
// cancelButton means the set has none.
struct FlagCase {
    int flags;
    QStyle::StandardPixmap icon; // SP_CustomBase: none
    QStringList buttons;
    QString defaultButton, cancelButton;
    const QString* typeCaption; // null: the application title
};

} // namespace

class MessageDialog : public ::testing::Test {
protected:
    // Gives the title expected wherever neither a caption nor a main form supplies one, so the
    // checks don't depend on the test program's name.
    void SetUp() override { QGuiApplication::setApplicationDisplayName(kAppTitle); }
};

TEST_F(MessageDialog, FlagWordsGiveIconButtonsDefaultCancelAndCaption) {
    const QStyle::StandardPixmap none = QStyle::SP_CustomBase;
    // The low hex digit selects the buttons and the next one the icon. 0x23 is 0x20, question,
    // plus 0x03, Yes/No/Cancel; 0x35 is 0x30, warning, plus 0x05, Retry/Cancel. The default need
    // not come first: 0x35 shows Cancel on the left but defaults to Retry.
    const FlagCase cases[] = {
        {0x40, QStyle::SP_MessageBoxInformation, {"OK"}, "OK", "OK", &CAPTION_DLG_INFORMATION},
        {0x24, QStyle::SP_MessageBoxQuestion, {"Yes", "No"}, "Yes", "No", &CAPTION_DLG_CONFIRM},
        {0x23, QStyle::SP_MessageBoxQuestion, {"Yes", "No", "Cancel"}, "Yes", "Cancel", &CAPTION_DLG_CONFIRM},
        {0x30, QStyle::SP_MessageBoxWarning, {"OK"}, "OK", "OK", &CAPTION_DLG_WARNING},
        {0x10, QStyle::SP_MessageBoxCritical, {"OK"}, "OK", "OK", &CAPTION_DLG_ERROR},
        {0x04, none, {"Yes", "No"}, "Yes", "No", nullptr},
        {0x35, QStyle::SP_MessageBoxWarning, {"Cancel", "Retry"}, "Retry", "Cancel", &CAPTION_DLG_WARNING},
        // MB_DEFBUTTON2 and other bits above the low byte change nothing.
        {0x124, QStyle::SP_MessageBoxQuestion, {"Yes", "No"}, "Yes", "No", &CAPTION_DLG_CONFIRM},
        {0x02, none, {"Abort", "Retry", "Ignore"}, "Retry", "", nullptr},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each flag word runs with and without a caller's caption, since the two lead to different
        // titles.
        for (const QString& caption : {QString(), QStringLiteral("Caller's caption")}) {
            auto form = build(QStringLiteral("Text"), c.flags, caption);
            EXPECT_EQ(buttonNames(*form), c.buttons);
            // Stops the test here on null, because the next lines dereference the button.
            ASSERT_TRUE(form->DefaultButton);
            EXPECT_EQ(form->DefaultButton->objectName(), c.defaultButton);
            EXPECT_TRUE(form->DefaultButton->isDefault());
            EXPECT_EQ(form->CancelButton ? form->CancelButton->objectName() : QString(), c.cancelButton);
            // Without an icon the application title wins even over a caller's caption, so 0x04
            // gives kAppTitle in both runs. With an icon the caller's caption comes first, and the
            // type's own caption fills in when it is empty.
            const QString expected = !c.typeCaption      ? kAppTitle
                                     : caption.isEmpty() ? *c.typeCaption
                                                         : caption;
            EXPECT_EQ(form->windowTitle(), expected);
            auto* image = form->findChild<QLabel*>(QStringLiteral("Image"));
            ASSERT_EQ(image != nullptr, c.icon != none);
            if (image) {
                // The expected picture comes from the form's own style at the same 32 by 32 size,
                // so the comparison holds under any style.
                const QImage want =
                    form->style()->standardIcon(c.icon, nullptr, form.get()).pixmap(32, 32).toImage();
                EXPECT_EQ(image->pixmap().toImage(), want);
            }
        }
    }
    // Modal results of the kinds.
    EXPECT_EQ(ModalResultOf(mbYes), IDYES);
    EXPECT_EQ(ModalResultOf(mbNo), IDNO);
    EXPECT_EQ(ModalResultOf(mbCancel), IDCANCEL);
    EXPECT_EQ(ModalResultOf(mbRetry), IDRETRY);
    // Help has no result of its own, unlike the kinds above, which map to their ID values.
    EXPECT_EQ(ModalResultOf(mbHelp), 0);
}

TEST_F(MessageDialog, LongTextWrapsAt400PixelsAndShortTextCentresOnTheIcon) {
    QString longText;
    // Each pass adds five characters, so the loop ends after 200 words at exactly 1000.
    while (longText.size() < 1000)
        longText += QStringLiteral("wipe ");
    longText.truncate(1000);
    auto wide = build(longText, 0x40, {});
    QLabel* message = wide->Message;
    EXPECT_LE(message->width(), 400);
    // The lower bound shows that the text really fills the lines up to the limit instead of
    // wrapping early.
    EXPECT_GT(message->width(), 360);
    EXPECT_GT(message->height(), 8 * message->fontMetrics().height());
    // The label's height holds the wrapped text as the label itself lays it out.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    // The window is as wide as margin, icon, spacing, text and margin; the
    // button group sits below, flush with the right margin.
    auto* icon = wide->findChild<QLabel*>(QStringLiteral("Image"));
    auto* ok = wide->findChild<QPushButton*>(QStringLiteral("OK"));
    // The icon's left edge serves as the measured margin, so the checks hold whatever font or
    // style sets the spacing.
    const int margin = icon->x();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a window 500
    // wide with a label ending at pixel 489, the margin is 500 - 489 - 1 = 10.
    EXPECT_EQ(wide->width() - message->geometry().right() - 1, margin);
    EXPECT_EQ(wide->width() - ok->geometry().right() - 1, margin);
    EXPECT_GT(message->x(), icon->geometry().right());
    EXPECT_GT(ok->y(), message->geometry().bottom());

    // A short text with an icon: a 32-px label level with the icon, centred.
    auto small = build(QStringLiteral("Saved."), 0x40, {});
    auto* image = small->findChild<QLabel*>(QStringLiteral("Image"));
    EXPECT_EQ(small->Message->height(), 32);
    EXPECT_EQ(small->Message->y(), image->y());
    EXPECT_TRUE(small->Message->alignment() & Qt::AlignVCenter);

    // Without an icon a short text leaves the width to the button group,
    // flush with the right margin.
    auto group = build(QStringLiteral("?"), 0x03, {});
    QList<QPushButton*> buttons = group->findChildren<QPushButton*>();
    // Starting from the opposite extremes lets the loop find the group's outer edges. Here right
    // is the first pixel past the last button, so the check below compares the left and right
    // margins directly.
    int left = group->width(), right = 0;
    for (auto* b : buttons)
        left = std::min(left, b->x()), right = std::max(right, b->geometry().right() + 1);
    EXPECT_EQ(left, group->width() - right);
}

// A path without spaces breaks within its word instead of widening the box
// past its screen; a text taller than the screen keeps the box on it too.
TEST_F(MessageDialog, LongWordsBreakAndTheBoxStaysOnItsScreen) {
    // The available geometry leaves out areas such as task bars, so it is the tighter limit for
    // the box.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString path = QStringLiteral("/home/user/Pictures/");
    // The path starts with 20 characters and grows by 23 at a time, so it ends at 319 after 13
    // passes, with no space to break at.
    while (path.size() < 300)
        path += QStringLiteral("Holiday_2024_Mountains_");
    auto form = build(QStringLiteral("The file could not be saved:\n") + path, 0x10, {});
    QLabel* message = form->Message;
    auto* ok = form->findChild<QPushButton*>(QStringLiteral("OK"));
    EXPECT_LE(message->width(), 400);
    EXPECT_GT(message->height(), 3 * message->fontMetrics().height()) << "the path takes several lines";
    EXPECT_LE(form->width(), screen.width());
    EXPECT_LE(ok->geometry().right(), form->width());
    // The broken lines are drawn out to the label's right end.
    const QImage shot = message->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The top right pixel stands for the background; any other colour in the last eight columns
    // counts as text.
    const QRgb ground = shot.pixel(shot.width() - 1, 0);
    int inked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() - 8; x < shot.width(); ++x)
            inked += shot.pixel(x, y) != ground;
    EXPECT_GT(inked, 0) << "the lines reach the label's right end";
    wctest::saveScreenshot(form->grab().toImage(), QStringLiteral("message-long-path"));

    QString tall;
    // At 15 pixels a line, 400 lines would need 6000 pixels, so the box has to limit its height.
    for (int i = 0; i < 400; ++i)
        tall += QStringLiteral("Line %1\n").arg(i);
    auto high = build(tall, 0x30, {});
    EXPECT_LE(high->height(), screen.height());
    EXPECT_LE(high->width(), screen.width());
    EXPECT_LE(high->findChild<QPushButton*>(QStringLiteral("OK"))->geometry().bottom(), high->height());
}

TEST_F(MessageDialog, ButtonWidthsMeasuredOnceSurviveALanguageChange) {
    const QString saved = CAPTION_DLG_YESTOALL;
    // The long caption must come first, because the first measurement is the one kept. No other
    // test here builds a YesToAll button, which would fix its width earlier.
    CAPTION_DLG_YESTOALL = QStringLiteral("A really long caption for yes to all of them");
    std::unique_ptr<TMessageForm> first(
        BuildMessageForm(QStringLiteral("x"), mtCustom, BtnSet(mbYesToAll), {}, mbCount));
    const int wide = first->findChild<QPushButton*>(QStringLiteral("YesToAll"))->width();
    // The button also needs room around its text, so only a lower bound is checked.
    EXPECT_GE(wide, first->fontMetrics().horizontalAdvance(CAPTION_DLG_YESTOALL));
    CAPTION_DLG_YESTOALL = QStringLiteral("Y");
    std::unique_ptr<TMessageForm> second(
        BuildMessageForm(QStringLiteral("x"), mtCustom, BtnSet(mbYesToAll), {}, mbCount));
    auto* button = second->findChild<QPushButton*>(QStringLiteral("YesToAll"));
    EXPECT_EQ(button->text(), QStringLiteral("Y")); // the caption follows the language
    EXPECT_EQ(button->width(), wide);               // the width does not
    CAPTION_DLG_YESTOALL = saved;
}

TEST_F(MessageDialog, CtrlCCopiesTheDialogAsText) {
    auto form = build(QStringLiteral("Replace the file?"), 0x23, QStringLiteral("Saving"));
    // An empty clipboard ensures that the text compared below was put there by this key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    const QString d = QString(27, QLatin1Char('-')) + QStringLiteral("\r\n");
    // The title, the message and the button row stand between four dashed lines. Every caption is
    // followed by three spaces, the last one included.
    EXPECT_EQ(QApplication::clipboard()->text(), d + "Saving\r\n" + d + "Replace the file?\r\n" + d +
                                                     CAPTION_DLG_YES + "   " + CAPTION_DLG_NO + "   " +
                                                     CAPTION_DLG_CANCEL + "   \r\n" + d);
}

TEST_F(MessageDialog, KeysAndCloseBoxOfTheShownDialog) {
    struct KeyCase {
        int flags;
        std::function<void(QWidget*)> act;
        int result;
    };
    const KeyCase cases[] = {
        {0x23, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, IDYES},
        {0x23, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, IDCANCEL},
        {0x24, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, IDNO},
        {0x35, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, IDRETRY},
        // The close box gives Cancel whatever the set.
        {0x24, [](QWidget* w) { w->close(); }, IDCANCEL},
        {0x02, [](QWidget* w) { w->close(); }, IDCANCEL},
        // Abort/Retry/Ignore has no cancel button: Esc does nothing.
        {0x02,
         [](QWidget* w) {
             // If Esc closed the box, the result would not be IDIGNORE. The click that follows
             // both shows that the box is still open and ends its modal loop.
             QTest::keyClick(w, Qt::Key_Escape);
             QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Ignore")), Qt::LeftButton);
         },
         IDIGNORE},
    };
    for (const KeyCase& c : cases) {
        // Armed anew for each row, before the blocking call that opens the box.
        whenShown(c.act);
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Question"), c.flags), c.result) << c.flags;
    }
}

// Tab moves to the next button and Enter then presses the button that has the
// focus, Space too; the captions follow the language (German here).
TEST_F(MessageDialog, TabThenEnterOrSpacePressesTheFocusedButton) {
    // The language has to be in place before ShowMessageBox builds its buttons.
    wctest::LanguageScope german(2);
    QStringList captions;
    whenShown([&captions](QWidget* w) {
        for (const char* name : {"Yes", "No", "Cancel"})
            captions << w->findChild<QPushButton*>(QLatin1String(name))->text();
        // focusWidget is asked for again at each key, because Tab has moved the focus. It starts
        // on Yes, so one Tab and Enter press No.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Frage"), 0x23), IDNO);
    EXPECT_EQ(captions, QStringList({CAPTION_DLG_YES, CAPTION_DLG_NO, CAPTION_DLG_CANCEL}));
    EXPECT_EQ(CAPTION_DLG_YES, QStringLiteral("Ja"));
    // Two Tabs go from Yes over No to Cancel, which Space then presses.
    whenShown([](QWidget*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Frage"), 0x23), IDCANCEL);
}

TEST_F(MessageDialog, EmptyCaptionTakesTheActiveWindowElseTheMainForm) {
    // This widget is never shown, so it can't be the active window; its title can reach the box
    // only through SetMessageBoxMainForm.
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main window"));
    SetMessageBoxMainForm(&main);
    QString seen;
    whenShown([&seen](QWidget* w) {
        seen = w->windowTitle();
        w->close();
    });
    ShowMessageBox(QStringLiteral("x"), 0x30); // given to BuildMessageForm as the caption
    EXPECT_EQ(seen, QStringLiteral("Main window"));
    // Clears the pointer before the local widget goes out of scope, and sets up the case with no
    // main form.
    SetMessageBoxMainForm(nullptr);
    whenShown([&seen](QWidget* w) {
        seen = w->windowTitle();
        w->close();
    });
    ShowMessageBox(QStringLiteral("x"), 0x30);
    // 0x30 has a caption of its own for an empty one, as the flag table shows. Getting the
    // application title instead means ShowMessageBox had already filled in the caption before the
    // form was built.
    EXPECT_EQ(seen, kAppTitle);
}
