// The trim window (trim and preview modes), its time edits, the after-trim
// note and the 3D-text note, offscreen.
#include "DlgCutVideo.h"
#include "DlgAfterCutVideo.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "PosBar.h"
#include "SharedValues.h"
#include "VeyFFPlayer.h"
#include "VeyMessageDialog.h"
#include "VideoPreviewBar.h"

#include "CropTestSupport.h"
#include "Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using croptest::whenShown;

// Times are whole microseconds: 00:01:02.345 is 62.345 s, so 62345000. A field that holds no
// digits counts as zero, which is why "xx" hours and untyped milliseconds still give a time, and
// 00:75:80 is cut to 59 min 59 s, or 3599 s.
TEST(CutTimeText, ReadsTheMaskedEditsText) {
    const struct {
        const char* Text;
        int64_t Expected;
    } cases[] = {
        {"00:01:02.345", 62345000},     {"01:00:00.000", 3600000000LL},
        {"00:00:05", 5000000},          {"01:02", 0},              // shorter than 8 characters
        {"00:75:80.000", 3599000000LL},                            // minutes and seconds at most 59
        {"xx:00:01.250", 1250000},      {"00:00:01.   ", 1000000}, // milliseconds not typed
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCutTimeText(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
    // 3723456000 is 3600 s, 120 s, 3 s and 456 ms, one part for each field of the text. The line
    // after it runs formatting and parsing back to back, so the two have to agree on the layout.
    EXPECT_EQ(CutTimeText(3723456000LL), QStringLiteral("01:02:03.456"));
    EXPECT_EQ(ParseCutTimeText(CutTimeText(2500000)), 2500000);
}

namespace {

// Gives each test its own temporary directory with a fresh clip in it, and a helper that opens the
// modal trim window on that clip. The tests work on the live window inside the act callback and
// check what they gathered there once the window has closed.
class Trim : public ::testing::Test {
protected:
    // Types Text over the end edit's whole text, the window active; false
    // (the window closed, the test failed) when the edit never takes the
    // focus.
    static bool typeEnd(TFormCutVideo& f, const QString& Text) {
        // A widget gets the keyboard focus only in the active window, and both changes may arrive
        // through the event loop. Hence the wait below before any key is sent.
        f.activateWindow();
        f.CutEndEdit->setFocus();
        if (!wctest::waitFor([&] { return f.CutEndEdit->hasFocus(); })) {
            ADD_FAILURE() << "the end edit never took the focus";
            // Closing the window ends the modal loop that ShowModalEx runs. Without it a failed
            // focus would leave the test hanging there, since nobody else answers the window.
            f.reject();
            return false;
        }
        // Selecting everything first makes the typed text replace the old time. Callers may pass
        // bare digits, as the edit supplies its own separators: "000002500" becomes 00:00:02.500.
        QTest::keyClick(f.CutEndEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.CutEndEdit, Text);
        return true;
    }
    // Has to stay declared above clip: members are initialised in declaration order, and the
    // initializer of clip already writes into this directory.
    wctest::TempDir dir;
    QString clip = croptest::makeClip(dir, QStringLiteral("clip.mp4"));
    // Runs the trim window on the clip with begin and end; act answers it.
    int trim(int64_t& begin, int64_t& end, std::function<void(TFormCutVideo&)> act) {
        // The window lives only as long as this call, so whatever a test wants to know about it
        // must be copied out inside act. The callback is armed before ShowModalEx, which does not
        // return until the window is closed.
        TFormCutVideo form;
        whenShown<TFormCutVideo>(std::move(act));
        return form.ShowModalEx(QStringLiteral("Обрезка"), clip, begin, end, 0, true);
    }
};

} // namespace

// An end of 0 goes in as "up to the clip's end", so the bar shows 40 and the full duration. Saving
// without a change still hands back the original 0 and 0, not the bar's values.
TEST_F(Trim, UntouchedCutPointsComeBackUnchanged) {
    int64_t begin = 0, end = 0, barBegin = -1, barEnd = -1, duration = 0;
    bool muted = false;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        barBegin = f.ProgressBar->CutBegin();
        barEnd = f.ProgressBar->CutEnd();
        duration = f.Player->Duration();
        muted = f.Player->Mute();
        f.ButtonSave->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(barBegin, 40) << "the bar's minimum";
    EXPECT_EQ(barEnd, duration) << "the clip's end";
    // The length of an encoded clip is not exact, so it is compared within a tenth of a second of
    // 3 s.
    EXPECT_NEAR(double(duration), 3e6, 1e5);
    EXPECT_TRUE(muted);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(Trim, MovingOnlyTheEndReturnsTheBarsBeginToo) {
    int64_t begin = 0, end = 0;
    bool modified = false;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        // The end button takes the current play position as the new end, so the seek to 2 s has to
        // come first.
        f.Player->Seek(2000000, true);
        f.CutEndButton->click();
        modified = f.CutModified();
        f.ButtonSave->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(modified);
    EXPECT_EQ(begin, 40) << "the bar cannot go below 40, and that counts as a change";
    EXPECT_NEAR(double(end), 2e6, 1e5);
}

// With begin at 1000000, an end typed as 1.2 s leaves only 0.2 s between them. The bar keeps at
// least 0.5 s, so it holds 1500000, and the edit shows that once it is left.
TEST_F(Trim, AnEndTypedTooCloseShowsWhatTheBarAcceptedOnceLeft) {
    int64_t begin = 1000000, end = 0;
    QString shown;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        f.CutEndEdit->setFocus();
        f.CutEndEdit->selectAll();
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("000001200"));
        // The focus-out event is sent by hand, so the edit reacts as if it were left with Tab,
        // without depending on the window being active or on real focus moves.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.CutEndEdit, &leave);
        shown = f.CutEndEdit->text();
        f.ButtonCancel1->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, QStringLiteral("00:00:01.500")) << "begin + half a second";
    EXPECT_EQ(begin, 1000000) << "Cancel writes nothing back";
    EXPECT_EQ(end, 0);
}

// Typing a time with the progress timer running: the timer leaves the edit
// alone (text and caret), the bar takes the time once the edit is left with
// Tab, and "Сохранить обрезку" then returns it.
TEST_F(Trim, ATimeTypedWhileTheTimerRunsIsTakenWholeOnLeaving) {
    // Six seconds long, so that an end of 4 s lies inside the clip. On the fixture's clip of about
    // 3 s it would be cut to the clip's end.
    const QString longer = croptest::makeClip(dir, QStringLiteral("six.mp4"), QStringLiteral("blue"), 6);
    // The window is opened here directly because trim() is tied to the shorter clip.
    TFormCutVideo form;
    int64_t begin = 0, end = 0, barEnd = -1;
    QString midway, label;
    int caret = -1;
    whenShown<TFormCutVideo>([&](TFormCutVideo& f) {
        int ticks = 0;
        QObject::connect(f.Controls->ProgressTimer, &QTimer::timeout, &f, [&ticks] { ++ticks; });
        // A wait that fails closes the window, so the test goes on.
        const auto reached = [&f](const std::function<bool()>& condition) {
            if (wctest::waitFor(condition)) return true;
            ADD_FAILURE() << "waited in vain";
            f.reject();
            return false;
        };
        f.activateWindow();
        f.CutEndEdit->setFocus();
        if (!reached([&] { return f.CutEndEdit->hasFocus(); })) return;
        QTest::keyClick(f.CutEndEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("00:00:0"));
        // Three ticks with half a time in the edit give the timer several chances to overwrite it
        // before the text and caret are read.
        if (!reached([&] { return ticks >= 3; })) return;
        // displayText keeps the blanks of the mask, so the digits not typed yet show as spaces:
        // "00:00:0 .   ". The seven characters typed so far put the caret at 7.
        midway = f.CutEndEdit->displayText();
        caret = f.CutEndEdit->cursorPosition();
        // Continues from the caret, completing 00:00:04.000. Had the timer rewritten the text or
        // moved the caret, these keys would land in the wrong places.
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("4.000"));
        QTest::keyClick(f.CutEndEdit, Qt::Key_Tab);
        if (!reached([&] { return !f.CutEndEdit->hasFocus(); })) return;
        // Read only after the focus has gone, when the edit has handed its time over to the bar.
        barEnd = f.ProgressBar->CutEnd();
        label = f.Controls->DurationLabel2->text();
        QTest::mouseClick(f.ButtonSave, Qt::LeftButton);
    });
    // The callback above runs inside this call, so the variables it fills are checked only after
    // it returns.
    EXPECT_EQ(form.ShowModalEx(QStringLiteral("Обрезка"), longer, begin, end, 0, true), IDOK);
    EXPECT_EQ(midway, QStringLiteral("00:00:0 .   ")) << "the timer rewrote the edit";
    EXPECT_EQ(caret, 7) << "the caret stays where the typing is";
    EXPECT_EQ(barEnd, 4000000);
    EXPECT_TRUE(label.endsWith(QStringLiteral("00:04"))) << qPrintable(label);
    EXPECT_EQ(end, 4000000) << "a 4-s clip";
    // Only the end was typed, but a changed cut returns both points, and the lowest begin the bar
    // allows is 40.
    EXPECT_EQ(begin, 40);
}

// A time typed into an edit moves the bar at once: "Установить как начало
// обрезки" pressed next, before the edit is left, keeps the typed end, and
// "Сохранить обрезку" returns both.
TEST_F(Trim, ATypedEndSurvivesTheStartButtonPressedNext) {
    int64_t begin = 0, end = 0, barEndWhileTyping = -1;
    QString endShown;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        if (!typeEnd(f, QStringLiteral("000002500"))) return;
        // Taken while the edit still has the focus, which shows that the bar did not wait for the
        // edit to be left.
        barEndWhileTyping = f.ProgressBar->CutEnd();
        // The start button uses the play position, so this decides the begin of about 1 s. The
        // typed end of 2.5 s is far enough behind it not to be pushed by the half-second minimum.
        f.Player->Seek(1000000, true);
        QTest::mouseClick(f.CutBeginButton, Qt::LeftButton);
        endShown = f.CutEndEdit->text();
        QTest::mouseClick(f.ButtonSave, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(barEndWhileTyping, 2500000) << "the bar follows the typing";
    EXPECT_EQ(endShown, QStringLiteral("00:00:02.500"));
    EXPECT_EQ(end, 2500000) << "not the clip's end";
    EXPECT_NEAR(double(begin), 1e6, 1e5);
}

// A drag of the end handle with the mouse while playing: the player
// pauses, the play position follows the handle, and it plays on from there
// once released.
TEST_F(Trim, DraggingACutHandlePausesFollowsAndResumes) {
    int64_t begin = 0, end = 0;
    bool pausedInDrag = true, resumed = false, modified = false;
    int64_t position = 0, seekedTo = 0, barEnd = 0;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        TPosbar* bar = f.ProgressBar;
        // Turning values into pixels depends on the width of the bar, so nothing is measured until
        // the layout has given it one.
        if (!wctest::waitFor([&] { return bar->isVisible() && bar->width() > 100; })) {
            ADD_FAILURE() << "the bar was never laid out";
            return f.reject();
        }
        // The end handle hangs beside the track's end, where its picture
        // falls once drawn: found with the pointer, before anything plays.
        if (!QTest::qWaitForWindowExposed(&f, wctest::waitBoundMs())) {
            ADD_FAILURE() << "the window never showed";
            return f.reject();
        }
        // Forces a drawing right now, because the place where the handle can be caught follows
        // from where it was last drawn.
        bar->repaint();
        QPoint grip(-1, -1);
        // The pixel where the track reaches the cut end. The search goes from the bottom row
        // upwards over at most 12 pixels to the right of it, pressing at each point until the bar
        // reports that it is moving the right cut.
        const int from = bar->TrackStart() + int(bar->ValueToPixel(bar->CutEnd()));
        for (int y = bar->height() - 1; y >= 0 && grip.x() < 0; --y)
            for (int x = from; x < std::min(bar->width(), from + 12) && grip.x() < 0; ++x) {
                QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, y));
                // The x is kept as an offset from the handle's value and the y as it is, so the
                // same spot on the handle can be found again at any other value.
                if (bar->Moving() == msRightCut) grip = QPoint(x - from, y);
                // Each trial press is released again, so the next one starts with no drag under
                // way.
                QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, y));
            }
        // The search must also leave the end where it was. If a trial press had moved it, the drag
        // below would start from a different value than it assumes.
        if (grip.x() < 0 || bar->CutEnd() != bar->Max()) {
            ADD_FAILURE() << "no end handle under the pointer";
            return f.reject();
        }
        // Gives the pointer position that holds the handle by the same spot when it stands at
        // value. Without the offset the handle would be shifted by the distance between the
        // pointer and its value.
        const auto at = [&](int64_t value) {
            return QPoint(bar->TrackStart() + int(bar->ValueToPixel(value)) + grip.x(), grip.y());
        };
        QTest::mouseClick(f.Controls->PlayButton, Qt::LeftButton);
        if (!f.Player->Playing()) {
            ADD_FAILURE() << "the play button did not play";
            return f.reject();
        }
        QTest::mousePress(bar, Qt::LeftButton, {}, at(bar->CutEnd()));
        pausedInDrag = !f.Player->Playing();
        for (const int64_t value : {2600000, 2300000, 2000000}) {
            // The event is built by hand to name the left button as held while no button changes,
            // which is how a move during a drag looks.
            QMouseEvent move(QEvent::MouseMove, QPointF(at(value)), bar->mapToGlobal(QPointF(at(value))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
        }
        // Position and end are read before the release: afterwards playback goes on and the
        // position moves away from the handle.
        position = bar->Position();
        barEnd = bar->CutEnd();
        modified = f.CutModified();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at(2000000));
        seekedTo = f.Player->Time();
        resumed = f.Player->Playing();
        QTest::mouseClick(f.ButtonSave, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(pausedInDrag);
    // One pixel covers many microseconds, so the end can be only near 2 s. The position and the
    // returned end are compared with barEnd itself and must match it exactly.
    EXPECT_NEAR(double(barEnd), 2e6, 2e4) << "the handle followed the pointer";
    EXPECT_EQ(position, barEnd) << "the play position on the handle";
    EXPECT_TRUE(modified);
    EXPECT_NEAR(double(seekedTo), double(barEnd), 1e5);
    EXPECT_TRUE(resumed) << "it was playing before the drag";
    EXPECT_EQ(end, barEnd);
}

// Times typed past the clip: an end past its length stops at the end, a
// begin past that stops half a second before it; Enter in the field saves
// both at once.
TEST_F(Trim, TimesTypedPastTheClipStopAtItsBoundsAndEnterSaves) {
    int64_t begin = 0, end = 0, duration = 0;
    QString endShown, beginWhileTyping;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        duration = f.Player->Duration();
        if (!typeEnd(f, QStringLiteral("000009000"))) return;
        QTest::keyClick(f.CutEndEdit, Qt::Key_Tab);
        endShown = f.CutEndEdit->text();
        f.CutBeginEdit->setFocus();
        QTest::keyClick(f.CutBeginEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.CutBeginEdit, QStringLiteral("000008000"));
        beginWhileTyping = f.CutBeginEdit->text();
        // Return is pressed while the edit still shows 00:00:08.000. The saved begin is the bar's
        // limited value, not the text on the screen.
        QTest::keyClick(f.CutBeginEdit, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK) << "Enter in the field saves";
    EXPECT_EQ(endShown, CutTimeText(duration)) << "the clip's end";
    EXPECT_EQ(beginWhileTyping, QStringLiteral("00:00:08.000")) << "left as typed until the field is left";
    EXPECT_EQ(end, duration);
    EXPECT_EQ(begin, duration - 500000) << "half a second before the end";
}

// Esc, and Enter on a focused "Отмена", cancel: a typed time goes nowhere.
TEST_F(Trim, EscOrEnterOnCancelKeepsTheCutPoints) {
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Enter on Cancel");
        // Both points differ from zero and from the typed 2.5 s, so a value written back by
        // mistake would show.
        int64_t begin = 1000000, end = 2000000;
        const int result = trim(begin, end, [&](TFormCutVideo& f) {
            if (!typeEnd(f, QStringLiteral("000002500"))) return;
            QWidget* target = f.CutEndEdit;
            if (!esc) {
                // With the focus on Cancel, Return has to press that button and not save, as it
                // does in a time edit.
                f.ButtonCancel1->setFocus();
                target = f.ButtonCancel1;
            }
            QTest::keyClick(target, esc ? Qt::Key_Escape : Qt::Key_Return);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(begin, 1000000);
        EXPECT_EQ(end, 2000000);
    }
}

// The player's buttons pressed with the mouse: play and pause, the sound
// on with its hint (as the pointer over it finds it, and after the click),
// and stop back at the start.
TEST_F(Trim, ThePlayerButtonsAnswerTheMouse) {
    int64_t begin = 0, end = 0;
    bool played = false, paused = false, stoppedAtStart = false;
    QString hintMuted, hintSounding;
    trim(begin, end, [&](TFormCutVideo& f) {
        TVideoPreviewBar& c = *f.Controls;
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f, wctest::waitBoundMs()));
        // The pointer is brought over the button before its hint is read, while the sound is still
        // off as the window opened.
        QTest::mouseMove(c.SoundButton);
        hintMuted = c.SoundButton->toolTip();
        QTest::mouseClick(c.PlayButton, Qt::LeftButton);
        played = f.Player->Playing() && c.PlayButton->isChecked();
        // Lets at least 0.3 s play, so that the later check for a time below 0.1 s shows that stop
        // really went back.
        wctest::waitFor([&] { return f.Player->Time() > 300000; });
        QTest::mouseClick(c.PlayButton, Qt::LeftButton);
        paused = wctest::waitFor([&] { return !f.Player->Playing(); });
        QTest::mouseClick(c.SoundButton, Qt::LeftButton);
        hintSounding = c.SoundButton->toolTip();
        EXPECT_FALSE(f.Player->Mute());
        EXPECT_FALSE(c.SoundButton->isChecked());
        QTest::mouseClick(c.ButtonStop, Qt::LeftButton);
        stoppedAtStart = wctest::waitFor([&] { return f.Player->Time() < 100000 && !f.Player->Playing(); });
        EXPECT_FALSE(c.PlayButton->isChecked());
        QTest::mouseClick(f.ButtonCancel1, Qt::LeftButton);
    });
    EXPECT_TRUE(played);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(stoppedAtStart);
    EXPECT_EQ(hintMuted, QStringLiteral("Включить звук"));
    EXPECT_EQ(hintSounding, QStringLiteral("Выключить звук"));
}

TEST_F(Trim, PreviewModePlaysAndItsAddButtonAnswers10) {
    TFormCutVideo form;
    bool played = false, cutHidden = false;
    whenShown<TFormCutVideo>([&](TFormCutVideo& f) {
        played = wctest::waitFor([&] { return f.Player->Playing(); });
        // isHidden tells whether a panel itself was hidden, whatever the state of its parents,
        // which suits a check on what the mode switched off.
        cutHidden = f.PanelCut->isHidden() && !f.PanelBottom->isHidden() && !f.ProgressBar->CutMode();
        f.ButtonAddToShow->click();
    });
    EXPECT_EQ(form.ShowModalEx(QStringLiteral("Просмотр видео"), clip, true), kAddToShowResult);
    EXPECT_TRUE(played) << "starts playing by itself";
    EXPECT_TRUE(cutHidden);
    EXPECT_EQ(form.size(), QSize(920, 720));
}

// The error sink collects the text of the failed open, and the window still appears and can be
// closed as usual. The global FormCutVideo points to the window while it is shown and is null
// again afterwards.
TEST_F(Trim, TheBrowsersPreviewTurnsAFileThatDoesNotOpenIntoAClose) {
    QStringList messages;
    TMyFFPlayer::SetOpenErrorSink([&](const QString& text) { messages << text; });
    whenShown<TFormCutVideo>([&](TFormCutVideo& f) {
        EXPECT_EQ(FormCutVideo, &f);
        f.ButtonCancel2->click();
    });
    EXPECT_EQ(ShowCutVideoDialog(dir.file(QStringLiteral("missing.mp4")), false), IDCANCEL);
    // The sink is shared by all players and refers to the local messages list, so it must be
    // removed before this test ends.
    TMyFFPlayer::SetOpenErrorSink(nullptr);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(FormCutVideo, nullptr);
}

TEST(AfterCutVideoNote, TickedOnceItNeverShowsAgainAndAnswersCancel) {
    // The setting is stored outside the test, so it is cleared first. A value left from an earlier
    // run would keep the note from appearing, and the callback would find no window.
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
    QString title;
    whenShown<TFormAfterCutVideo>([&](TFormAfterCutVideo& f) {
        title = f.LabelTitle->text();
        QTest::mouseClick(f.ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(ShowAfterCutVideoNote(false), IDOK);
    EXPECT_EQ(title, QStringLiteral("Длительность слайда больше видео"));
    whenShown<TFormAfterCutVideo>([&](TFormAfterCutVideo& f) {
        title = f.LabelTitle->text();
        // Ticked with the mouse; Enter on the focused "Не менять длительность".
        QTest::mouseClick(f.CheckBoxNoShow, Qt::LeftButton, {}, QPoint(6, f.CheckBoxNoShow->height() / 2));
        f.activateWindow();
        f.ButtonCancel->setFocus();
        QTest::keyClick(f.ButtonCancel, Qt::Key_Return);
    });
    EXPECT_EQ(ShowAfterCutVideoNote(true), IDCANCEL);
    EXPECT_EQ(title, CAPTION_AFTER_REPLACE_VIDEO_2_1) << "the video is longer than the slide";
    EXPECT_EQ(ReadSharedBool(QStringLiteral("NoShowCutVideo")), std::optional<bool>(true));
    // Nobody answers now: it returns only because it shows nothing.
    EXPECT_EQ(ShowAfterCutVideoNote(false), IDCANCEL);
    EXPECT_EQ(ShowAfterCutVideoNote(true), IDCANCEL);
    // Puts the shared setting back, so that later tests see the note again.
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
}

TEST(After3dTextNote, KeepsItsBoxAndWidensForSpanish) {
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), false);
    {
        // Ticked with the mouse, closed with Enter.
        TFormAfter3dText note;
        EXPECT_FALSE(note.CheckBoxNoShow->isChecked());
        whenShown<TFormAfter3dText>([](TFormAfter3dText& f) {
            QTest::mouseClick(f.CheckBoxNoShow, Qt::LeftButton, {},
                              QPoint(6, f.CheckBoxNoShow->height() / 2));
            f.activateWindow();
            f.CheckBoxNoShow->setFocus();
            QTest::keyClick(f.CheckBoxNoShow, Qt::Key_Return);
        });
        EXPECT_EQ(note.exec(), IDOK);
        EXPECT_TRUE(note.CheckBoxNoShow->isChecked());
    }
    // The language is read while the note is being built, so the index needs to be 6 only for that
    // one constructor. It is restored before the second note is built, which then gives the usual
    // width to compare with.
    const int before = LangIndex;
    LangIndex = 6;
    TFormAfter3dText spanish;
    LangIndex = before;
    TFormAfter3dText other;
    EXPECT_TRUE(spanish.CheckBoxNoShow->isChecked()) << "read back";
    EXPECT_EQ(spanish.minimumWidth(), other.minimumWidth() + 48);
}
