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
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using croptest::whenShown;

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
    EXPECT_EQ(CutTimeText(3723456000LL), QStringLiteral("01:02:03.456"));
    EXPECT_EQ(ParseCutTimeText(CutTimeText(2500000)), 2500000);
}

namespace {

class Trim : public ::testing::Test {
protected:
    wctest::TempDir dir;
    QString clip = croptest::makeClip(dir, QStringLiteral("clip.mp4"));
    // Runs the trim window on the clip with begin and end; act answers it.
    int trim(int64_t& begin, int64_t& end, std::function<void(TFormCutVideo&)> act) {
        TFormCutVideo form;
        whenShown<TFormCutVideo>(std::move(act));
        return form.ShowModalEx(QStringLiteral("Обрезка"), clip, begin, end, 0, true);
    }
};

} // namespace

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
    EXPECT_NEAR(double(duration), 3e6, 1e5);
    EXPECT_TRUE(muted);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(Trim, MovingOnlyTheEndReturnsTheBarsBeginToo) {
    int64_t begin = 0, end = 0;
    bool modified = false;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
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

TEST_F(Trim, AnEndTypedTooCloseShowsWhatTheBarAcceptedOnceLeft) {
    int64_t begin = 1000000, end = 0;
    QString shown;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        f.CutEndEdit->setFocus();
        f.CutEndEdit->selectAll();
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("000001200"));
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
    const QString longer = croptest::makeClip(dir, QStringLiteral("six.mp4"), QStringLiteral("blue"), 6);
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
        if (!reached([&] { return ticks >= 3; })) return;
        midway = f.CutEndEdit->displayText();
        caret = f.CutEndEdit->cursorPosition();
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("4.000"));
        QTest::keyClick(f.CutEndEdit, Qt::Key_Tab);
        if (!reached([&] { return !f.CutEndEdit->hasFocus(); })) return;
        barEnd = f.ProgressBar->CutEnd();
        label = f.Controls->DurationLabel2->text();
        QTest::mouseClick(f.ButtonSave, Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModalEx(QStringLiteral("Обрезка"), longer, begin, end, 0, true), IDOK);
    EXPECT_EQ(midway, QStringLiteral("00:00:0 .   ")) << "the timer rewrote the edit";
    EXPECT_EQ(caret, 7) << "the caret stays where the typing is";
    EXPECT_EQ(barEnd, 4000000);
    EXPECT_TRUE(label.endsWith(QStringLiteral("00:04"))) << qPrintable(label);
    EXPECT_EQ(end, 4000000) << "a 4-s clip";
    EXPECT_EQ(begin, 40);
}

// A time typed into an edit moves the bar at once: "Установить как начало
// обрезки" pressed next, before the edit is left, keeps the typed end, and
// "Сохранить обрезку" returns both.
TEST_F(Trim, ATypedEndSurvivesTheStartButtonPressedNext) {
    int64_t begin = 0, end = 0, barEndWhileTyping = -1;
    QString endShown;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        f.activateWindow();
        f.CutEndEdit->setFocus();
        if (!wctest::waitFor([&] { return f.CutEndEdit->hasFocus(); })) {
            ADD_FAILURE() << "the end edit never took the focus";
            return f.reject();
        }
        QTest::keyClick(f.CutEndEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.CutEndEdit, QStringLiteral("000002500"));
        barEndWhileTyping = f.ProgressBar->CutEnd();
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

// A drag of the end handle while playing: the player pauses, the play
// position follows the handle, and it plays on from there once released.
TEST_F(Trim, DraggingACutHandlePausesFollowsAndResumes) {
    int64_t begin = 0, end = 0;
    bool pausedInDrag = true, resumed = false, modified = false;
    int64_t position = 0, seekedTo = 0;
    const int result = trim(begin, end, [&](TFormCutVideo& f) {
        TPosbar* bar = f.ProgressBar;
        f.Player->PlayPause();
        ASSERT_TRUE(f.Player->Playing());
        bar->OnChangePosBegin(bar, msRightCut, bar->Position());
        pausedInDrag = !f.Player->Playing();
        bar->SetCutEnd(2000000);
        bar->OnChangePosMoving(bar, msRightCut, bar->Position());
        position = bar->Position();
        modified = f.CutModified();
        bar->OnChangePosEnd(bar, msRightCut, bar->Position());
        seekedTo = f.Player->Time();
        resumed = f.Player->Playing();
        f.ButtonSave->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(pausedInDrag);
    EXPECT_EQ(position, 2000000) << "the play position on the handle";
    EXPECT_TRUE(modified);
    EXPECT_NEAR(double(seekedTo), 2e6, 1e5);
    EXPECT_TRUE(resumed) << "it was playing before the drag";
    EXPECT_EQ(end, 2000000);
}

TEST_F(Trim, PreviewModePlaysAndItsAddButtonAnswers10) {
    TFormCutVideo form;
    bool played = false, cutHidden = false;
    whenShown<TFormCutVideo>([&](TFormCutVideo& f) {
        played = wctest::waitFor([&] { return f.Player->Playing(); });
        cutHidden = f.PanelCut->isHidden() && !f.PanelBottom->isHidden() && !f.ProgressBar->CutMode();
        f.ButtonAddToShow->click();
    });
    EXPECT_EQ(form.ShowModalEx(QStringLiteral("Просмотр видео"), clip, true), kAddToShowResult);
    EXPECT_TRUE(played) << "starts playing by itself";
    EXPECT_TRUE(cutHidden);
    EXPECT_EQ(form.size(), QSize(920, 720));
}

TEST_F(Trim, TheBrowsersPreviewTurnsAFileThatDoesNotOpenIntoAClose) {
    QStringList messages;
    TMyFFPlayer::SetOpenErrorSink([&](const QString& text) { messages << text; });
    whenShown<TFormCutVideo>([&](TFormCutVideo& f) {
        EXPECT_EQ(FormCutVideo, &f);
        f.ButtonCancel2->click();
    });
    EXPECT_EQ(ShowCutVideoDialog(dir.file(QStringLiteral("missing.mp4")), false), IDCANCEL);
    TMyFFPlayer::SetOpenErrorSink(nullptr);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(FormCutVideo, nullptr);
}

TEST(AfterCutVideoNote, TickedOnceItNeverShowsAgainAndAnswersCancel) {
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
    QString title;
    whenShown<TFormAfterCutVideo>([&](TFormAfterCutVideo& f) {
        title = f.LabelTitle->text();
        f.ButtonOK->click();
    });
    EXPECT_EQ(ShowAfterCutVideoNote(false), IDOK);
    EXPECT_EQ(title, QStringLiteral("Длительность слайда больше видео"));
    whenShown<TFormAfterCutVideo>([&](TFormAfterCutVideo& f) {
        title = f.LabelTitle->text();
        f.CheckBoxNoShow->setChecked(true);
        f.ButtonCancel->click();
    });
    EXPECT_EQ(ShowAfterCutVideoNote(true), IDCANCEL);
    EXPECT_EQ(title, CAPTION_AFTER_REPLACE_VIDEO_2_1) << "the video is longer than the slide";
    EXPECT_EQ(ReadSharedBool(QStringLiteral("NoShowCutVideo")), std::optional<bool>(true));
    // Nobody answers now: it returns only because it shows nothing.
    EXPECT_EQ(ShowAfterCutVideoNote(false), IDCANCEL);
    EXPECT_EQ(ShowAfterCutVideoNote(true), IDCANCEL);
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
}

TEST(After3dTextNote, KeepsItsBoxAndWidensForSpanish) {
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), false);
    {
        TFormAfter3dText note;
        EXPECT_FALSE(note.CheckBoxNoShow->isChecked());
        note.CheckBoxNoShow->setChecked(true);
    }
    const int before = LangIndex;
    LangIndex = 6;
    TFormAfter3dText spanish;
    LangIndex = before;
    TFormAfter3dText other;
    EXPECT_TRUE(spanish.CheckBoxNoShow->isChecked()) << "read back";
    EXPECT_EQ(spanish.minimumWidth(), other.minimumWidth() + 48);
}
