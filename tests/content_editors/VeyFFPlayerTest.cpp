// The preview player over the built video library: opening and reopening,
// play to the end and the restart, volume and mute, two players at once with
// their own frames, and files or a library that do not open.
#include "VeyFFPlayer.h"

#include "OutputLibraries.h"

#include "TestSupport.h"
#include "Waiting.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A 3-s 320 x 240 clip of one colour with a tone, made by the ffmpeg tool.
QString makeClip(const wctest::TempDir& dir, const QString& name, const QString& colour) {
    // Both inputs are generated: 75 frames of one colour (3 s at 25 a second) and a 440 Hz tone.
    // If the tool fails, that is a non-fatal failure and the path is still returned, so the test
    // goes on to its own open.
    const QString file = dir.file(name);
    EXPECT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=%1:s=320x240:d=3:r=25").arg(colour),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:d=3"), QStringLiteral("-shortest"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       file));
    return file;
}

// The colour in the middle of the panel as drawn now.
QColor middleOf(QWidget& panel) {
    // The middle is taken from the grabbed image, not from the widget: on a scaled screen the
    // image has more pixels than the widget has units.
    const QImage shot = panel.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Lossy video does not give the exact colour back, so each channel may be off by up to 39: against
// 255, 0, 0 a red of 216 passes and 215 does not.
bool near(const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
}

// The sink is static and its lambda captures this fixture, so TearDown has to clear it: a message
// after the fixture was gone would go to a dead list. messages starts empty for each test, which
// the counts below rely on.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        TMyFFPlayer::SetOpenErrorSink([this](const QString& text) { messages << text; });
    }
    void TearDown() override { TMyFFPlayer::SetOpenErrorSink(nullptr); }
    wctest::TempDir dir;
    QStringList messages;
};

} // namespace

TEST_F(Player, OpensOnceAndReopensOnlyThroughReOpen) {
    const QString clip = makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("red"));
    QWidget panel;
    panel.resize(160, 120);
    TMyFFPlayer player(&panel);
    EXPECT_EQ(player.FrameSize(), QPoint(-1, -1));
    ASSERT_TRUE(player.OpenFile(clip, false));
    EXPECT_TRUE(player.Opening());
    EXPECT_EQ(player.FrameSize(), QPoint(320, 240));
    // Times are in microseconds: 3 s is 3e6, and the clip may be 0.1 s off.
    EXPECT_NEAR(double(player.Duration()), 3e6, 1e5);
    EXPECT_FALSE(
        player.OpenFile(QString(clip).replace(QStringLiteral("clip.mp4"), QStringLiteral("CLIP.MP4")), false))
        << "the open file, whatever its letter case";
    EXPECT_EQ(player.FileName(), clip);
    // Moved to 1.5 s first, so that the time under 0.1 s after ReOpen shows a real return to the
    // start.
    player.Seek(1500000, false);
    EXPECT_NEAR(double(player.Time()), 1.5e6, 1e5);
    player.ReOpen();
    EXPECT_EQ(player.FileName(), clip);
    EXPECT_TRUE(player.Paused());
    EXPECT_LT(player.Time(), 100000) << "reopened at its start";
    ASSERT_TRUE(wctest::waitFor([&] { return !player.CurrentFrame().isNull(); }));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Player, PlaysToTheEndWithinItsDurationAndRestartsFromTheStart) {
    const QString clip = makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("green"));
    QWidget panel;
    TMyFFPlayer player(&panel);
    ASSERT_TRUE(player.OpenFile(clip, false));
    player.PlayPause();
    EXPECT_TRUE(player.Playing());
    // last serves the failure text; outside keeps a time seen beyond the duration during the
    // polls, since such a time could be gone again by the end.
    int64_t outside = -1, last = 0;
    ASSERT_TRUE(wctest::waitFor([&] {
        const int64_t t = player.Time();
        if (t < 0 || t > player.Duration()) outside = t;
        last = t;
        return player.PlayState() == psEnd;
    })) << "stuck at "
        << last;
    EXPECT_EQ(outside, -1) << "a time outside 0..Duration";
    EXPECT_EQ(player.Time(), player.Duration());
    EXPECT_FALSE(player.Playing()) << "at the end it no longer counts as playing";

    // At the end the file is reopened at its start and the resume is left to a timer. A QTimer
    // fires from the event loop, which does not run between these checks, so Playing is still
    // false until the first wait.
    player.PlayPause();
    EXPECT_EQ(player.FileName(), clip) << "reopened";
    EXPECT_LT(player.Time(), 100000);
    EXPECT_TRUE(player.BugRemoveTimer->isActive()) << "the resume comes 55 ms later";
    EXPECT_EQ(player.BugRemoveTimer->interval(), 55);
    EXPECT_FALSE(player.Playing());
    ASSERT_TRUE(wctest::waitFor([&] { return player.Playing(); }));
    ASSERT_TRUE(wctest::waitFor([&] { return player.Time() > 200000; })) << "plays on from the start";
    EXPECT_LT(player.Time(), 2500000);
}

TEST_F(Player, VolumeUnmutesAndClosingWhileMutedKeepsIt) {
    const QString clip = makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("blue"));
    TMyFFPlayer player;
    EXPECT_EQ(player.Volume(), 128);
    ASSERT_TRUE(player.OpenFile(clip, true));
    player.SetMute(true);
    EXPECT_TRUE(player.Mute());
    player.SetVolume(64);
    EXPECT_FALSE(player.Mute()) << "a change of volume unmutes";
    EXPECT_EQ(player.Volume(), 64);
    player.SetVolume(500);
    EXPECT_EQ(player.Volume(), 128) << "0..128";
    // The clamp left 128, so 64 is set again: being neither the default nor 0, it shows that
    // closing kept the volume and not a muted level.
    player.SetVolume(64);
    player.SetMute(true);
    player.CloseFile();
    EXPECT_EQ(player.Volume(), 64);
    EXPECT_TRUE(player.Mute());
    EXPECT_TRUE(player.FileName().isEmpty());
    EXPECT_EQ(player.Time(), 0);
    EXPECT_EQ(player.Duration(), 0);
}

TEST_F(Player, TwoPlayersShowTheirOwnClipsAtOnce) {
    const QString red = makeClip(dir, QStringLiteral("red.mp4"), QStringLiteral("red"));
    const QString blue = makeClip(dir, QStringLiteral("blue.mp4"), QStringLiteral("blue"));
    QWidget panelA, panelB;
    panelA.resize(160, 120);
    panelB.resize(160, 120);
    TMyFFPlayer a(&panelA), b(&panelB);
    // True starts playing at once, while the opens with false above wait for PlayPause.
    ASSERT_TRUE(a.OpenFile(red, true));
    ASSERT_TRUE(b.OpenFile(blue, true));
    EXPECT_TRUE(a.Playing());
    EXPECT_TRUE(b.Playing());
    // Frames may have been shown during opening, so progress is counted from here, and both
    // players must have moved on by the same poll.
    const uint64_t shownA = a.FramesShown(), shownB = b.FramesShown();
    ASSERT_TRUE(wctest::waitFor([&] { return a.FramesShown() > shownA + 5 && b.FramesShown() > shownB + 5; }))
        << "both play";
    QColor colourA, colourB;
    // Both panels are grabbed on each try, since the drawn frame may lag behind, and the colours
    // are declared outside so that the failure text can show the last pair.
    ASSERT_TRUE(wctest::waitFor([&] {
        colourA = middleOf(panelA);
        colourB = middleOf(panelB);
        return near(colourA, 255, 0, 0) && near(colourB, 0, 0, 255);
    })) << colourA.name().toStdString()
        << " " << colourB.name().toStdString();
}

TEST_F(Player, AFileThatIsNoVideoGivesOneMessageAndNoFile) {
    const QString fake = dir.file(QStringLiteral("notes.mp4"));
    ASSERT_TRUE(wctest::writeFileBytes(fake, "these are notes, not a video\n"));
    QWidget panel;
    TMyFFPlayer player(&panel);
    EXPECT_FALSE(player.OpenFile(fake, false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Не удалось загрузить файл")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QLatin1Char('('))) << "with the reason";
    EXPECT_EQ(player.FrameSize(), QPoint(-1, -1));
    EXPECT_TRUE(player.FileName().isEmpty());
    EXPECT_FALSE(player.Opening());
    player.PlayPause(); // nothing open: nothing happens
    EXPECT_FALSE(player.Playing());
}

// Last in the file: it unloads the library for the rest of the run and
// loads it back.
TEST_F(Player, WithoutTheLibraryTheSameMessageAndNoCrash) {
    const QString clip = makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("red"));
    FFMpegWrapper::UnloadVideoLibrary();
    // Opening loads the library by itself, as the last open shows, so loading is barred here;
    // otherwise the open below could bring it back.
    TMyFFPlayer::SetLibraryLoading(false);
    {
        TMyFFPlayer player;
        EXPECT_FALSE(player.OpenFile(clip, true));
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(player.FrameSize(), QPoint(-1, -1));
        player.PlayPause();
        player.Seek(1000000, true);
        EXPECT_EQ(player.Time(), 0);
    }
    // The bar is static and would outlast this test; once it is lifted, the next open loads the
    // library.
    TMyFFPlayer::SetLibraryLoading(true);
    TMyFFPlayer player;
    EXPECT_TRUE(player.OpenFile(clip, false)) << "the program folder's library once it is back";
}
