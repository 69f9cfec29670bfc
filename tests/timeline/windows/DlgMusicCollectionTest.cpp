/*
 * Drives the sound picking window TFormAudioCollection with key and mouse events over a temporary
 * program folder of generated tones. The suite builds that folder once; around each test the
 * fixture points the program folder at it, opens a player and afterwards puts the former folder
 * back. The tests go from the listed files and the preselected row, through the keys and the play
 * column, to the result and the SelectFileName a caller reads. The fixture's player is lent to the
 * window, so the tests also follow whose OnEndPlaying handler is in force.
 */
#include "DlgMusicCollection.h"
#include "AudioTestMedia.h"
#include "BassPlayer.h"
#include "ButtonKeysCheck.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A program folder of its own with a few sounds in Audio/Transitions/.
class DlgMusicCollectionTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share these files. A test that adds a sound has to
    // take it away again, or the exact list expected in the first test changes.
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        const QString sounds = dir->path() + QStringLiteral("/Audio/Transitions/");
        QDir().mkpath(sounds);
        ASSERT_TRUE(audiotest::makeTone(sounds + QStringLiteral("Magic Mirror.mp3"), 1));
        ASSERT_TRUE(audiotest::makeTone(sounds + QStringLiteral("Bell.mp3"), 1, 2, 44100, 800));
        // The extension in capitals checks that the list takes MP3 as well as mp3.
        ASSERT_TRUE(audiotest::makeTone(sounds + QStringLiteral("Whoosh.MP3"), 3, 2, 44100, 300));
        ASSERT_TRUE(wctest::writeFileBytes(sounds + QStringLiteral("notes.txt"), "not a sound"));
        // A real sound, but outside Audio/Transitions/, so the list can't contain it.
        ASSERT_TRUE(audiotest::makeTone(dir->file(QStringLiteral("elsewhere.mp3")), 1));
        // The row pictures come from the program folder's artwork.
        const QString controls = QStringLiteral("/Resources/Controls/");
        // QFile::copy creates no folders, so the target path has to exist first.
        QDir().mkpath(dir->path() + controls);
        for (const char* name : {"Audio.Play.png", "Audio.Stop.png"})
            ASSERT_TRUE(QFile::copy(wctest::programDir() + controls + QLatin1String(name),
                                    dir->path() + controls + QLatin1String(name)));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        previous = ProgramFolder();
        SetProgramFolder(dir->path() + QLatin1Char('/'));
        ASSERT_TRUE(player.Init(1));
        // Counts the ends that reach the caller's own handler, to tell them from the ends the
        // window handles itself.
        player.OnEndPlaying = [this](TBassPlayer*) { ++callerEnds; };
    }
    void TearDown() override {
        SetProgramFolder(previous);
        player.FreeBass();
    }

    static wctest::TempDir* dir;
    QString previous;
    TBassPlayer player;
    int callerEnds = 0;
};
wctest::TempDir* DlgMusicCollectionTest::dir = nullptr;

TEST_F(DlgMusicCollectionTest, ListsTheShippedSoundsAndPreselects) {
    TFormAudioCollection form;
    form.SetAudioPath(1);
    // The order is not alphabetical, Whoosh comes before Magic Mirror, and the row numbers used in
    // these tests depend on it. notes.txt must not appear.
    EXPECT_EQ(form.AudioFiles, QStringList({"Bell.mp3", "Whoosh.MP3", "Magic Mirror.mp3"}));
    form.SelectFileName = dir->path() + QStringLiteral("/Audio/Transitions/Whoosh.MP3");
    form.SetBassPlayer(&player);
    form.show();
    EXPECT_EQ(form.ListBoxAudio->currentRow(), 1);
    form.hide();

    TFormAudioCollection other;
    other.SetAudioPath(1);
    // A preselected file that is not in the list falls back to the first row.
    other.SelectFileName = dir->file(QStringLiteral("elsewhere.mp3"));
    other.show();
    EXPECT_EQ(other.ListBoxAudio->currentRow(), 0);

    TFormAudioCollection none;
    none.SetAudioPath(2);
    EXPECT_TRUE(none.AudioPath.isEmpty());
    EXPECT_EQ(none.ListBoxAudio->count(), 0);
}

// Enter or Space on the Cancel the user tabbed to cancels (Enter there used
// to add the sound), Enter in the list adds the chosen sound.
TEST_F(DlgMusicCollectionTest, EnterAndSpacePressTheFocusedButtonAndEnterInTheListAdds) {
    // Target is an object name for findChild, Clicked the buttons the key must press, Result what
    // the window ends with: 1 for added, 2 for cancelled.
    const struct {
        const char* Target;
        Qt::Key Key;
        QStringList Clicked;
        int Result;
    } cases[] = {
        {"ButtonCancel", Qt::Key_Return, {"ButtonCancel"}, 2},
        {"ButtonCancel", Qt::Key_Space, {"ButtonCancel"}, 2},
        {"ListBoxAudio", Qt::Key_Return, {"ButtonAdd"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        TFormAudioCollection form;
        form.SetAudioPath(1);
        form.SetBassPlayer(&player);
        auto* target = form.findChild<QWidget*>(QLatin1String(c.Target));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(wctest::clickedByKey(form, target, c.Key), c.Clicked);
        EXPECT_EQ(form.result(), c.Result);
    }
}

// The play column plays; the text only selects and stops; a sound that ends
// turns its row's picture back; the caller's end handler comes back.
TEST_F(DlgMusicCollectionTest, PlaysFromThePlayColumn) {
    {
        // The window lives in a block of its own, because the caller's handler is looked at after
        // the window is gone.
        TFormAudioCollection form;
        form.SetAudioPath(1);
        form.SetBassPlayer(&player);
        form.show();
        QWidget* rows = form.ListBoxAudio->viewport();
        const QRect row = form.ListBoxAudio->visualItemRect(form.ListBoxAudio->item(0));
        // The two points are neighbours: kPlayColumn is the last x that plays and kPlayColumn + 1
        // the first that counts as text, so a boundary off by one pixel shows up here.
        const QPoint text(TFormAudioCollection::kPlayColumn + 1, row.center().y());
        const QPoint play(TFormAudioCollection::kPlayColumn, row.center().y());
        // Starts on another row, so that the click on row 0 has a selection to change.
        form.ListBoxAudio->setCurrentRow(1);
        QTest::mouseClick(rows, Qt::LeftButton, {}, text);
        EXPECT_EQ(form.ListBoxAudio->currentRow(), 0);
        EXPECT_NE(player.Mode(), bsmPlay);
        // The hand over the play picture only. Under a display server the
        // move is the real pointer's, whose event comes back later.
        QTest::mouseMove(rows, play);
        QTRY_COMPARE_WITH_TIMEOUT(rows->cursor().shape(), Qt::PointingHandCursor, wctest::kWaitBoundMs);
        QTest::mouseMove(rows, text);
        QTRY_COMPARE_WITH_TIMEOUT(rows->cursor().shape(), Qt::ArrowCursor, wctest::kWaitBoundMs);
        QTest::mouseClick(rows, Qt::LeftButton, {}, play);
        ASSERT_EQ(player.Mode(), bsmPlay);
        EXPECT_TRUE(form.RowPlaying(0));
        // The playing row's picture stops it; its text only stops it too.
        QTest::mouseClick(rows, Qt::LeftButton, {}, play);
        EXPECT_NE(player.Mode(), bsmPlay);
        QTest::mouseClick(rows, Qt::LeftButton, {}, play);
        ASSERT_EQ(player.Mode(), bsmPlay);
        QTest::mouseClick(rows, Qt::LeftButton, {}, text);
        EXPECT_NE(player.Mode(), bsmPlay);
        QTest::mouseClick(rows, Qt::LeftButton, {}, play);
        ASSERT_EQ(player.Mode(), bsmPlay);
        // The picture is drawn 6 pixels right and 3 below the row's corner; 12 more each way is
        // its pixel (12, 12). The point is mapped to the form because the whole form is grabbed.
        const QPoint picture =
            form.ListBoxAudio->viewport()->mapTo(&form, row.topLeft() + QPoint(6 + 12, 3 + 12));
        // Compares one pixel only. QColor made from a pixel value ignores alpha, so just the
        // colour counts.
        auto pictureIs = [&](const QImage& want) {
            return [&form, picture, want](const QImage& shot) {
                return QColor(shot.pixel(picture)) == QColor(want.pixel(12, 12));
            };
        };
        // The predicate is applied again to the returned shot, so the check rests on the picture
        // and not on the wait.
        EXPECT_TRUE(pictureIs(form.ImgStop)(wctest::grabWhen(form, pictureIs(form.ImgStop))));
        const QImage playing = wctest::grabShown(form);
        wctest::saveScreenshot(playing, QStringLiteral("DlgMusicCollection"));
        // Bell lasts a second: its end turns the picture back to play.
        ASSERT_TRUE(wctest::waitFor([&] { return player.Mode() == bsmClose; }));
        EXPECT_TRUE(pictureIs(form.ImgPlay)(wctest::grabWhen(form, pictureIs(form.ImgPlay))));
        // The tone has ended, yet the count is still 0: while the window has the player, its own
        // handler takes the end.
        EXPECT_EQ(callerEnds, 0);
    }
    ASSERT_TRUE(player.OnEndPlaying);
    player.OnEndPlaying(&player);
    EXPECT_EQ(callerEnds, 1);
}

TEST_F(DlgMusicCollectionTest, ChoosingAndAFileDeletedMeanwhile) {
    const QString sounds = dir->path() + QStringLiteral("/Audio/Transitions/");
    {
        TFormAudioCollection form;
        form.SetAudioPath(1);
        form.show();
        form.ListBoxAudio->setCurrentRow(0);
        QTest::mouseClick(form.ButtonAdd, Qt::LeftButton);
        EXPECT_EQ(form.result(), 1);
        EXPECT_EQ(form.SelectFileName, sounds + QStringLiteral("Bell.mp3"));
    }
    // Copied before the window lists the folder and removed after, so the row exists while its
    // file does not.
    ASSERT_TRUE(QFile::copy(sounds + QStringLiteral("Bell.mp3"), sounds + QStringLiteral("Gone.mp3")));
    TFormAudioCollection form;
    form.SetAudioPath(1);
    form.show();
    const int gone = int(form.AudioFiles.indexOf(QStringLiteral("Gone.mp3")));
    ASSERT_GE(gone, 0);
    ASSERT_TRUE(QFile::remove(sounds + QStringLiteral("Gone.mp3")));
    const QRect row = form.ListBoxAudio->visualItemRect(form.ListBoxAudio->item(gone));
    const QPoint text(80, row.center().y());
    QTest::mouseClick(form.ListBoxAudio->viewport(), Qt::LeftButton, {}, text);
    // Click, double click and release together give the event sequence of a user's double click.
    QTest::mouseDClick(form.ListBoxAudio->viewport(), Qt::LeftButton, {}, text);
    QTest::mouseRelease(form.ListBoxAudio->viewport(), Qt::LeftButton, {}, text);
    EXPECT_EQ(form.ListBoxAudio->currentRow(), gone);
    // The same result as Cancel, with an empty name, so the caller never gets the path of a file
    // that is gone.
    EXPECT_EQ(form.result(), 2);
    EXPECT_TRUE(form.SelectFileName.isEmpty());
}

} // namespace
