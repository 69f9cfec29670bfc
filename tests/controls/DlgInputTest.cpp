// The input box: OK enabled by the trimmed text, the check that may keep the
// dialog open, and trimming only when there is a check.
#include "DlgInput.h"

#include "InterfaceTexts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Call this before the modal call: ShowModalEx does not return until the dialog closes, so the
// action has to come from a timer that runs inside its event loop. The timer looks every 10 ms and
// runs the action once, as soon as the dialog is visible. It has no parent and holds the dialog by
// reference, so the dialog must live until the action has run.
void whenShown(TFormInput& dialog, std::function<void()> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &dialog, action] {
        if (dialog.isVisible()) {
            // Stopped before the action, which may process events itself and would otherwise be
            // started a second time. The timer is inside its own signal here, hence deleteLater
            // instead of delete.
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start(10);
}
} // namespace

TEST(DlgInput, OkFollowsTheTrimmedTextAndTheCallerSetsTheTexts) {
    TFormInput dialog;
    // Prepare fills the dialog without showing it, so the state of the buttons can be read with no
    // modal loop. Three blanks trim to nothing, which leaves OK disabled.
    dialog.Prepare(QStringLiteral("Preset"), QStringLiteral("Name:"), QStringLiteral("   "),
                   QStringLiteral("Save"), {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preset"));
    EXPECT_EQ(dialog.GroupBox->title(), QStringLiteral("Name:"));
    EXPECT_EQ(dialog.ButtonOk->text(), QStringLiteral("Save"));
    EXPECT_EQ(dialog.ButtonCancel->text(), CAPTION_CANCEL);
    EXPECT_FALSE(dialog.ButtonOk->isEnabled());
    QTest::keyClicks(dialog.Edit, QStringLiteral("a"));
    EXPECT_TRUE(dialog.ButtonOk->isEnabled());
    // Setting the text from code updates the button as typing does, and a tab counts as blank too.
    dialog.Edit->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(dialog.ButtonOk->isEnabled());
}

TEST(DlgInput, ARejectingCheckKeepsTheDialogOpenWithTheTrimmedText) {
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter);
        TFormInput dialog;
        QStringList checked;
        // The name is recorded before the answer is given: the first call sees a size of 1 and
        // rejects, the second sees 2 and accepts.
        auto check = [&checked](TFormInput*, const QString& text) {
            checked << text;
            return checked.size() > 1; // rejects the first name
        };
        whenShown(dialog, [&] {
            dialog.Edit->setText(QStringLiteral("  Snow 2  "));
            auto press = [&] {
                if (byEnter)
                    QTest::keyClick(dialog.Edit, Qt::Key_Return);
                else
                    dialog.ButtonOk->click();
            };
            press();
            EXPECT_TRUE(dialog.isVisible());
            // The trimmed text is written back into the edit even though the check refused it, so
            // the second press hands over the same "Snow 2".
            EXPECT_EQ(dialog.Edit->text(), QStringLiteral("Snow 2"));
            press();
        });
        EXPECT_EQ(dialog.ShowModalEx(QStringLiteral("c"), QStringLiteral("t"), QString(),
                                     QStringLiteral("OK"), check),
                  1);
        EXPECT_EQ(checked, QStringList({QStringLiteral("Snow 2"), QStringLiteral("Snow 2")}));
    }
}

TEST(DlgInput, WithoutACheckTheTextStaysAsTypedAndCancelGivesTwo) {
    TFormInput dialog;
    // No check is passed to ShowModalEx below, so the blanks around the name survive OK.
    whenShown(dialog, [&] { dialog.ButtonOk->click(); });
    EXPECT_EQ(dialog.ShowModalEx(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("  name "),
                                 QStringLiteral("OK")),
              1);
    EXPECT_EQ(dialog.Edit->text(), QStringLiteral("  name "));

    // The Cancel button, Escape and closing the window must all end in the same result, 2.
    for (auto act : std::vector<std::function<void(TFormInput&)>>{
             [](TFormInput& d) { d.ButtonCancel->click(); },
             [](TFormInput& d) { QTest::keyClick(&d, Qt::Key_Escape); }, [](TFormInput& d) { d.close(); }}) {
        // A new dialog for each way of closing, so that no result is left over from the one
        // before.
        TFormInput other;
        whenShown(other, [&] { act(other); });
        EXPECT_EQ(other.ShowModalEx(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("x"),
                                    QStringLiteral("OK")),
                  2);
    }
}

// Enter while the text is blanks only presses nothing: the dialog stays open
// until a name is typed, and then Enter closes it with OK.
TEST(DlgInput, EnterOnBlanksKeepsTheDialogOpen) {
    TFormInput dialog;
    bool stayed = false;
    whenShown(dialog, [&] {
        QTest::keyClick(dialog.Edit, Qt::Key_Return);
        // Kept in a flag that starts as false, so the test also fails if this point is never
        // reached.
        stayed = dialog.isVisible();
        QTest::keyClicks(dialog.Edit, QStringLiteral("Fire"));
        QTest::keyClick(dialog.Edit, Qt::Key_Return);
    });
    // The typed letters go after the two blanks already there, and without a check nothing trims
    // them: "  " and "Fire" give "  Fire".
    EXPECT_EQ(dialog.ShowModalEx(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("  "),
                                 QStringLiteral("OK")),
              1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialog.Edit->text(), QStringLiteral("  Fire"));
}

// Enter presses the button the focus is on: tabbed to Cancel it cancels,
// on OK it saves; in the edit it presses OK, the default.
TEST(DlgInput, EnterPressesTheFocusedButton) {
    // From the edit, one Tab reaches OK (result 1) and two reach Cancel (result 2), so this also
    // fixes the tab order.
    for (const auto& [tabs, result] : {std::pair{1, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(tabs);
        TFormInput dialog;
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        whenShown(dialog, [&dialog, tabs = tabs] {
            dialog.Edit->setFocus();
            // The focus widget is asked for again on each pass, since every Tab moves it.
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.ShowModalEx(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("Snow"),
                                     QStringLiteral("OK")),
                  result);
    }
}
