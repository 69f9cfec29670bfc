/*
 * Checks the small window that trims a music track, together with the functions it is built on.
 * Those functions are tested first: shifting silences so that later tracks stay in place,
 * converting times to and from text, and placing the window on the screen. The window tests then
 * open it with StartCutMusic on a track or a playlist entry, change a working copy by typing or
 * with the buttons, and compare the original after saving, cancelling or losing focus. Only saving
 * may write to the original. A generated tone of 12 seconds serves all of them.
 */
#include "DlgCutMusic.h"
#include "AudioTestMedia.h"
#include "BassPlayer.h"
#include "BassPlaylist.h"
#include "ButtonKeysCheck.h"
#include "LanguageScope.h"
#include "PosBar.h"
#include "ScreenGrab.h"
#include "TextFit.h"
#include "TimeLineModel.h"
#include "Waiting.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Cuts of a voice list keep the tracks after it in place (values in ms).
TEST(CutMusicSilences, TracksAfterTheCutKeepTheirPlace) {
    // Each row gives the silence before the track, its cut and the silence before the next track,
    // then the new cut and the silences wanted.
    struct Case {
        const char* name;
        int64_t silence, begin, end, nextSilence;
        int64_t newBegin, newEnd;
        int64_t wantSilence, wantNext;
    };
    // Moving the begin changes the track's own silence by the same amount: 5000 + 2000 = 7000.
    // Moving the end changes the next silence the other way: 1000 + 3000 = 4000. If the next
    // silence is too short, the rest comes from the track's own: 2000 more uses up 500, then 5000
    // - 1500 = 3500. Neither goes below 0, so in the fourth row 1500 of the 3000 stays uncovered
    // and later tracks do move.
    const Case cases[] = {
        {"begin moved later", 5000, 0, 10000, 1000, 2000, 10000, 7000, 1000},
        {"end 3 s earlier", 5000, 0, 10000, 1000, 0, 7000, 5000, 4000},
        {"end 2 s later, next silence 0.5 s", 5000, 0, 10000, 500, 0, 12000, 3500, 0},
        {"end later than both silences", 1000, 0, 10000, 500, 0, 13000, 0, 0},
        {"begin earlier than the silence", 1000, 4000, 10000, 0, 1000, 10000, 0, 0},
    };
    for (const Case& c : cases) {
        TTrackList list;
        auto track = std::make_unique<TMusicTrack>(&list);
        track->SilenceDuration = c.silence;
        track->CutBegin = c.begin;
        track->CutEnd = c.end;
        // The list takes ownership of the track below, so a plain pointer is kept for the checks;
        // it is valid as long as the list lives.
        TMusicTrack* t = track.get();
        list.AddTrack(std::move(track), true);
        auto next = std::make_unique<TMusicTrack>(&list);
        next->SilenceDuration = c.nextSilence;
        TMusicTrack* n = next.get();
        list.AddTrack(std::move(next), true);
        ApplyCutKeepingPlaces(*t, &list, c.newBegin, c.newEnd);
        EXPECT_EQ(t->SilenceDuration, c.wantSilence) << c.name;
        EXPECT_EQ(n->SilenceDuration, c.wantNext) << c.name;
        EXPECT_EQ(t->CutBegin, c.newBegin) << c.name;
        EXPECT_EQ(t->CutEnd, c.newEnd) << c.name;
    }
    // A slide's sound has no list: only the cut changes.
    TMusicTrack alone(nullptr);
    // The begin moves by 2000, which with a list would have raised the silence to 2300.
    alone.SilenceDuration = 300;
    ApplyCutKeepingPlaces(alone, nullptr, 2000, 3000);
    EXPECT_EQ(alone.SilenceDuration, 300);
}

TEST(CutMusicTimes, BoxesAndPlacement) {
    // Minutes and seconds are each limited to 59, not carried over: 75 minutes do not become 1
    // hour 15.
    EXPECT_EQ(CutMusicBoxTime(QStringLiteral("00:75:99")), (59 * 60 + 59) * 1000);
    EXPECT_EQ(CutMusicBoxTime(QStringLiteral("01:02:03")), (3600 + 2 * 60 + 3) * 1000);
    EXPECT_EQ(CutMusicBoxTime(QStringLiteral("")), 0);
    EXPECT_EQ(CutMusicBoxTime(QStringLiteral("::")), 0);
    // A part that is not a number counts as 0 and leaves the others intact, so only the one minute
    // remains.
    EXPECT_EQ(CutMusicBoxTime(QStringLiteral("ab:01:xx")), 60000);
    // The box pads hours to two digits, while the label shows them without a leading zero: 3725000
    // ms is 1 h, 2 min and 5 s.
    EXPECT_EQ(CutMusicBoxText(3599000), QStringLiteral("00:59:59"));
    EXPECT_EQ(CutMusicLabelText(3725000), QStringLiteral("1:02:05"));

    // The usable screen area, 1040 high. For the item near the corner, x would be 100 - 495 + 2 =
    // -393 and becomes 0; y would be 1035 - 12 = 1023 and becomes 905, so that all 135 pixels fit.
    const QRect screen(0, 0, 1920, 1040);
    const QSize size(495, 135);
    // From a list item: right edge 2 px right of the item's, 12 px above its bottom.
    EXPECT_EQ(PlaceCutMusicWindow({900, 500}, true, size, screen), QPoint(900 - 495 + 2, 488));
    // Pushed inside the screen: an item near the bottom-left corner.
    EXPECT_EQ(PlaceCutMusicWindow({100, 1035}, true, size, screen), QPoint(0, 1040 - 135));
    // From a control: 52 px right of centre, no further than the screen's right.
    EXPECT_EQ(PlaceCutMusicWindow({600, 300}, false, size, screen), QPoint(600 - 495 + 52, 298));
    // Unlimited, x would be 1900 - 495 + 52 = 1457, which is more than 1920 - 495 = 1425.
    EXPECT_EQ(PlaceCutMusicWindow({1900, 300}, false, size, screen), QPoint(1920 - 495, 298));
}

// The tone is encoded once and only read by the tests, so it is shared through a static folder;
// gtest's suite set-up is static and could not reach a normal member. The player is new for each
// test, so no open file carries over.
class DlgCutMusicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file(QStringLiteral("tone.mp3")), 12));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(player.Init(1)); }
    void TearDown() override { player.FreeBass(); }

    // A pointer, so that the folder is created in the suite set-up and deleted in its tear-down
    // rather than with the program's other static objects.
    static wctest::TempDir* dir;
    TBassPlayer player;
};
wctest::TempDir* DlgCutMusicTest::dir = nullptr;

TEST_F(DlgCutMusicTest, CutsAVoiceTrackAndSaves) {
    TTrackList list;
    auto track = std::make_unique<TMusicTrack>(&list);
    track->FileName = dir->file(QStringLiteral("tone.mp3"));
    track->CutEnd = 12000;
    track->SilenceDuration = 5000;
    TMusicTrack* t = track.get();
    list.AddTrack(std::move(track), true);
    TFormCutMusic form;
    int beforeSave = 0, hidden = 0;
    // Counts how often the window reports being hidden; saving must report it once, not once for
    // the save and again for the close.
    form.OnHide = [&] { ++hidden; };
    QPushButton anchor;
    anchor.resize(40, 20);
    // The callback runs before the track is changed by a save, and must run exactly once.
    form.StartCutMusic(
        &anchor, t, &list, &player, [&] { ++beforeSave; }, false);
    ASSERT_TRUE(form.isVisible());
    // MP3 stores sound in whole frames, so the decoded length is only close to 12 seconds.
    EXPECT_NEAR(double(form.EditTrack().Duration), 12000, 80);
    EXPECT_EQ(form.EditBeginTime->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(form.IsModified);
    // Typing a begin moves the bar's marker and the working copy.
    form.EditBeginTime->setText(QStringLiteral("00:00:02"));
    EXPECT_EQ(form.ProgressBar->CutBegin(), 2000);
    EXPECT_TRUE(form.IsModified);
    EXPECT_EQ(t->CutBegin, 0); // nothing written before Save
    form.ButtonSave->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(beforeSave, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(t->CutBegin, 2000);
    // The begin moved 2 s later, so the silence before the track grows from 5000 to 7000 and its
    // sound stays at the same time in the list.
    EXPECT_EQ(t->SilenceDuration, 7000);
    // Saving also closes the file in the player, which belongs to the caller and is used again
    // afterwards.
    EXPECT_EQ(player.Mode(), bsmClose);
}

// Enter saves straight after a typed time, Esc cancels, and Reset clicked
// gives back the whole range before Esc throws it away.
TEST_F(DlgCutMusicTest, EnterSavesAndEscapeCancels) {
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutEnd = 12000;
    TFormCutMusic form;
    // The anchor, the list and the callback may all be null; a track outside a list has no
    // neighbours to keep in place.
    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    ASSERT_TRUE(form.isVisible());
    form.EditBeginTime->setFocus();
    form.EditBeginTime->selectAll();
    // Only digits are typed, and the box puts them around its fixed colons, giving 00:00:03.
    QTest::keyClicks(form.EditBeginTime, QStringLiteral("000003"));
    QTest::keyClick(form.EditBeginTime, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(track.CutBegin, 3000);

    // The same window is opened again and must read the track afresh, so it shows the 3 seconds
    // just saved.
    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.EditBeginTime->text(), QStringLiteral("00:00:03"));
    QTest::mouseClick(form.ButtonClear, Qt::LeftButton);
    EXPECT_EQ(form.EditBeginTime->text(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(form.IsModified);
    // Sent to the other time box, so Esc has to work from there too and not only from the box that
    // was edited.
    QTest::keyClick(form.EditEndTime, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(track.CutBegin, 3000) << "Esc writes nothing";
}

// Enter or Space on the Cancel the user tabbed to cancels (Enter there used
// to save), Enter in a time box saves.
TEST_F(DlgCutMusicTest, EnterAndSpacePressTheFocusedButtonAndEnterInATimeSaves) {
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutEnd = 12000;
    // Each case uses its own window, so the target is described by a function that finds it in the
    // given form. The lambdas capture nothing and name QWidget* as their return type, which lets
    // both buttons and edit boxes fit the same function pointer.
    const struct {
        QWidget* (*Target)(TFormCutMusic&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormCutMusic& f) -> QWidget* { return f.ButtonCancel; }, Qt::Key_Return, {"ButtonCancel"}},
        {[](TFormCutMusic& f) -> QWidget* { return f.ButtonCancel; }, Qt::Key_Space, {"ButtonCancel"}},
        {[](TFormCutMusic& f) -> QWidget* { return f.EditEndTime; }, Qt::Key_Return, {"ButtonSave"}},
    };
    for (const auto& c : cases) {
        TFormCutMusic form;
        QWidget* target = c.Target(form);
        SCOPED_TRACE(qPrintable(target->objectName()));
        form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
        ASSERT_TRUE(form.isVisible());
        // The list must match exactly: one button and one click. A key handled both by the button
        // and by the dialog would show up as a second entry.
        EXPECT_EQ(wctest::clickedByKey(form, target, c.Key), c.Clicked);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(DlgCutMusicTest, LosingFocusWritesNothing) {
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutBegin = 1000;
    track.CutEnd = 9000;
    TFormCutMusic form;
    int hidden = 0;
    form.OnHide = [&] { ++hidden; };
    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    // Widens the working copy to the whole file first, so a window that saved on losing focus
    // would visibly change the cut of 1000 to 9000.
    form.ButtonClearClick();
    EXPECT_EQ(form.EditTrack().CutEnd, form.ProgressBar->Max());
    // Sent directly to the window, so the result does not depend on how the desktop moves the
    // focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(track.CutBegin, 1000);
    EXPECT_EQ(track.CutEnd, 9000);
}

// Times typed key by key, over a selection or over the digits from the
// start, land as typed: the half-typed texts on the way do not throw the
// typing off, and the Save button right after the last digit writes them.
// The cut buttons take the play position.
TEST_F(DlgCutMusicTest, TypedTimesAndTheCutButtons) {
    // The cut end is not set on this track; the first typed value supplies it.
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    TFormCutMusic form;
    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    ASSERT_TRUE(form.isVisible());
    form.EditEndTime->setFocus();
    form.EditEndTime->selectAll();
    // Over a selection, the first digit replaces the old text, and the incomplete time left behind
    // must not be reformatted before the next digit arrives.
    QTest::keyClicks(form.EditEndTime, QStringLiteral("000005"));
    EXPECT_EQ(form.EditEndTime->text(), QStringLiteral("00:00:05"));
    // Nothing comes between the last digit and the click, so a value taken over only after a delay
    // would be lost here.
    QTest::mouseClick(form.ButtonSave, Qt::LeftButton);
    EXPECT_EQ(track.CutEnd, 5000);

    track.CutEnd = 12000;
    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    ASSERT_EQ(form.EditEndTime->text(), QStringLiteral("00:00:12"));
    // Now without a selection: the click puts the cursor in the box, Home moves it to the first
    // digit, and typing overwrites the digits one by one.
    QTest::mouseClick(form.EditEndTime, Qt::LeftButton);
    QTest::keyClick(form.EditEndTime, Qt::Key_Home);
    QTest::keyClicks(form.EditEndTime, QStringLiteral("000009"));
    EXPECT_EQ(form.EditEndTime->text(), QStringLiteral("00:00:09"));
    EXPECT_EQ(form.ProgressBar->CutEnd(), 9000);
    // The end already stands at 9 seconds, so a begin of 3 keeps the range in order while it is
    // typed.
    QTest::keyClick(form.EditBeginTime, Qt::Key_Home);
    QTest::keyClicks(form.EditBeginTime, QStringLiteral("000003"));
    EXPECT_EQ(form.ProgressBar->CutBegin(), 3000);
    QTest::mouseClick(form.ButtonSave, Qt::LeftButton);
    EXPECT_EQ(track.CutBegin, 3000);
    EXPECT_EQ(track.CutEnd, 9000);

    form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
    // Sets the play position by hand instead of playing; the left button takes it as the begin and
    // the right button as the end. Both positions lie inside the saved cut of 3000 to 9000.
    form.ProgressBar->SetPosition(4000);
    QTest::mouseClick(form.ButtonCutLeft, Qt::LeftButton);
    form.ProgressBar->SetPosition(7000);
    QTest::mouseClick(form.ButtonCutRight, Qt::LeftButton);
    EXPECT_EQ(form.EditBeginTime->text(), QStringLiteral("00:00:04"));
    EXPECT_EQ(form.EditEndTime->text(), QStringLiteral("00:00:07"));
    // The reset button is not necessarily enabled right after the cuts, and a click on a disabled
    // button would do nothing.
    ASSERT_TRUE(wctest::waitFor([&] { return form.ButtonClear->isEnabled(); }));
    QTest::mouseClick(form.ButtonClear, Qt::LeftButton);
    EXPECT_EQ(form.EditTrack().CutBegin, 0);
    // Compared with the bar's own maximum, because the decoded length need not be exactly 12000.
    EXPECT_EQ(form.EditTrack().CutEnd, form.ProgressBar->Max());
    QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(track.CutBegin, 3000) << "Cancel writes nothing";
    EXPECT_EQ(track.CutEnd, 9000);
}

// The window (one size only) in English and German: every text translated
// and fitting.
TEST_F(DlgCutMusicTest, ScreenshotsInEnglishAndGerman) {
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutBegin = 1000;
    track.CutEnd = 9000;
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        // The language has to be in force before the window is built and must outlast it, hence
        // its place above the form.
        auto language = wctest::BuiltProgramLanguage(index);
        TFormCutMusic form;
        form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
        // The size is also the minimum, so this one picture covers the smallest layout as well.
        EXPECT_EQ(form.minimumSize(), form.size());
        const QPoint save = form.ButtonSave->mapTo(&form, form.ButtonSave->rect().center());
        // Two things finish independently, the extraction of the waveform and the painting of the
        // buttons. The picture is kept only when both are done.
        const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
            return form.WaveComplete() && QColor(s.pixel(save)) != QColor(Qt::black);
        });
        wctest::saveScreenshot(shot, QStringLiteral("DlgCutMusic-%1").arg(QLatin1String(code)));
        for (const wctest::TMisfit& m : wctest::misfits(&form, QLatin1String(code))) {
            ADD_FAILURE() << qPrintable(m.describe());
        }
        if (index == 0) {
            EXPECT_EQ(wctest::cyrillicTexts(&form), QStringList());
        }
        // Texts may each fit their own control while the controls cover one another, so overlaps
        // are checked separately.
        EXPECT_EQ(wctest::overlaps(&form, QLatin1String(code)), QStringList());
        form.ButtonCancel->click();
    }
}

// A playlist entry gives and takes only its file and cut.
TEST_F(DlgCutMusicTest, PlaylistEntryCopiesOnlyFileAndCut) {
    // The fade, volume and leading silence are given values that differ from a new track's 0, 100
    // and 0. This makes it visible if one of them is copied into the window or overwritten on the
    // way back.
    TBassTrack entry;
    entry.FileName = dir->file(QStringLiteral("tone.mp3"));
    entry.CutBegin = 500;
    entry.CutEnd = 6000;
    entry.FaderIn = 700;
    entry.VolumeTrack = 40;
    entry.BeforeSilent = 900;
    TFormCutMusic form;
    // The form of the call for playlist entries takes no track list, since there are no timeline
    // silences to adjust.
    form.StartCutMusic(nullptr, &entry, &player, nullptr, true);
    EXPECT_EQ(form.EditTrack().CutBegin, 500);
    EXPECT_EQ(form.EditTrack().FaderIn, 0);
    EXPECT_EQ(form.EditTrack().VolumeTrack, 100);
    EXPECT_EQ(form.EditTrack().SilenceDuration, 0);
    form.ProgressBar->SetPosition(3000);
    // The handlers are called directly, so this test is about the data written back and not about
    // mouse input.
    form.ButtonCutRightClick();
    form.ButtonSaveClick();
    // Only the end was moved, so it alone changes; the begin of 500 returns as it was.
    EXPECT_EQ(entry.CutEnd, 3000);
    EXPECT_EQ(entry.CutBegin, 500);
    EXPECT_EQ(entry.FaderIn, 700);
    EXPECT_EQ(entry.VolumeTrack, 40);
    EXPECT_EQ(entry.BeforeSilent, 900);
}

// The window beside the last item of a list, inside the screen; its waveform
// drawn once the extraction reports.
TEST_F(DlgCutMusicTest, PlacedByTheListAndDrawsTheWave) {
    QListWidget list;
    for (int i = 0; i < 5; ++i)
        list.addItem(QStringLiteral("Track %1").arg(i));
    list.resize(300, 200);
    list.move(200, 200);
    list.show();
    // The window is placed beside the current row, so the row must be selected before opening.
    list.setCurrentRow(4);
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutEnd = 12000;
    TFormCutMusic form;
    form.StartCutMusic(&list, &track, nullptr, &player, nullptr, false);
    // The item's rectangle is relative to the list's viewport and has to be converted to screen
    // coordinates to be compared with a window position.
    const QPoint corner = list.viewport()->mapToGlobal(list.visualRect(list.currentIndex()).bottomRight());
    const QRect area = list.screen()->availableGeometry();
    // Uses the real window size, which may differ from the designed one. The arithmetic has its
    // own test above; here it matters that the window passes the right corner and screen area.
    const QPoint want = PlaceCutMusicWindow(corner, true, form.size(), area);
    EXPECT_EQ(form.pos(), want);
    EXPECT_TRUE(area.contains(form.frameGeometry()));

    // Counts the pixels in the wave's light grey inside its box. A single horizontal line gives at
    // most one per column, so only a count above the box width proves real peaks.
    auto waveDrawn = [&form](const QImage& shot) {
        const QRect box = form.PaintBoxWaveData->geometry();
        int wave = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                wave += QColor(shot.pixel(x, y)) == QColor(0xC0, 0xC0, 0xC0);
        return wave > box.width(); // more than one line's worth
    };
    EXPECT_FALSE(form.WaveComplete() && waveDrawn(wctest::grabShown(form)));
    ASSERT_TRUE(wctest::waitFor([&] { return form.WaveComplete(); }));
    // The end of the extraction does not mean the wave is painted yet, so the picture is taken
    // again until the grey pixels appear.
    const QImage shot = wctest::grabWhen(form, waveDrawn);
    EXPECT_TRUE(waveDrawn(shot));
    wctest::saveScreenshot(shot, QStringLiteral("DlgCutMusic"));
}

// The window's one fixed size (its default is its minimum) in English and
// German: every caption in the language and within its control.
TEST_F(DlgCutMusicTest, ShotInEnglishAndGerman) {
    TMusicTrack track(nullptr);
    track.FileName = dir->file(QStringLiteral("tone.mp3"));
    track.CutEnd = 12000;
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        const wctest::LanguageScope language(index);
        TFormCutMusic form;
        form.StartCutMusic(nullptr, &track, nullptr, &player, nullptr, false);
        ASSERT_TRUE(form.isVisible());
        // Finds the labels by type, so one added to the window later is checked without changing
        // this test.
        for (QLabel* label : form.findChildren<QLabel*>()) {
            wctest::expectShownInLanguage(label->text());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << qPrintable(label->objectName());
        }
        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            wctest::expectShownInLanguage(button->text());
            // Strictly less, unlike the labels, because a button also needs room for its frame.
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << qPrintable(button->objectName());
        }
        // The bottom row in its order, nothing overlapping, all within the window.
        const QWidget* row[] = {form.ButtonClear,    form.ButtonCutLeft, form.EditBeginTime, form.EditEndTime,
                                form.ButtonCutRight, form.ButtonSave,    form.ButtonCancel};
        // QRect::right() is the last pixel inside the widget, so neighbours that touch still pass
        // and a shared column does not.
        for (size_t i = 1; i < std::size(row); ++i)
            EXPECT_LT(row[i - 1]->geometry().right(), row[i]->x()) << qPrintable(row[i]->objectName());
        // Leaves a margin of at least 12 pixels at the right edge, even when the longer German
        // captions have widened the row.
        EXPECT_LE(form.ButtonCancel->geometry().right(), form.width() - 12);
        if (index == 0)
            EXPECT_EQ(form.width(), 495) << "English keeps the designed width";
        else
            EXPECT_LE(form.width(), 495 + 40) << "German widens it only by what its captions need";
        // Waits so that the saved picture shows the finished waveform and not an empty box.
        ASSERT_TRUE(wctest::waitFor([&] { return form.WaveComplete(); }));
        wctest::saveScreenshot(wctest::grabShown(form),
                               QStringLiteral("DlgCutMusic-%1").arg(QLatin1String(code)));
    }
}

} // namespace
