/*
 * Exercises the player against the shared audio output: opening and playing files, seeking, fades,
 * the end of a stream and the moment the device is opened. The sound files are made once for the
 * whole suite, while each test creates its own players. Every player that opens the output holds
 * it, and the count of holds is checked within tests and again after each one. The end of a stream
 * reaches the player as an event on the main thread, so a test has to wait with waitFor() for it
 * to arrive.
 */
#include "BassPlayer.h"
#include "AudioOutput.h"
#include "AudioTestMedia.h"
#include "BassPlaylist.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class BassPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.wav"), 10));
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.mp3"), 10));
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.flac"), 10));
        // Six channels at 48000 Hz, unlike the stereo files at 44100 Hz, so playing it needs a
        // conversion of both.
        ASSERT_TRUE(audiotest::makeTone(dir->file("six.flac"), 10, 6, 48000));
        ASSERT_TRUE(audiotest::makeTone(dir->file("short.wav"), 1));
        // The suffix promises a sound file and the content is plain text, so opening has to fail
        // on the content.
        ASSERT_TRUE(wctest::writeFileBytes(dir->file("text.mp3"), "not a sound file at all\n"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The players are locals of the test body and are gone when this runs, so a count above 0
    // means that a destructor did not give its hold back.
    void TearDown() override { EXPECT_EQ(Audio::Holds(), 0) << "a player kept its hold of the output"; }

    static wctest::TempDir* dir;
};
wctest::TempDir* BassPlayerTest::dir = nullptr;

TEST_F(BassPlayerTest, PlaysEveryFormat) {
    for (const char* name : {"tone.wav", "tone.mp3", "tone.flac", "six.flac"}) {
        TBassPlayer player;
        ASSERT_TRUE(player.Init(1)) << name;
        EXPECT_TRUE(player.IsBassLoaded());
        player.SetFileName(dir->file(QString::fromLatin1(name)));
        ASSERT_NE(player.Open(), 0u) << name;
        EXPECT_EQ(player.Mode(), bsmOpen);
        // The 60 ms leave room for formats whose length does not come out at exactly 10 seconds.
        EXPECT_NEAR(double(player.Length()), 10000.0, 60.0) << name;
        ASSERT_TRUE(player.Play()) << name;
        EXPECT_EQ(player.Mode(), bsmPlay);
        EXPECT_TRUE(wctest::waitFor([&] { return player.Position() > 200; })) << name;
        EXPECT_TRUE(player.Pause());
        EXPECT_EQ(player.Mode(), bsmPause);
        // Two reads in a row have to agree: a paused position stands still.
        const int64_t paused = player.Position();
        EXPECT_EQ(player.Position(), paused);
    }
}

TEST_F(BassPlayerTest, PositionIsClampedAndSeeks) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    player.SetFileName(dir->file("tone.mp3"));
    ASSERT_NE(player.Open(), 0u);
    player.SetPosition(4000);
    EXPECT_EQ(player.Position(), 4000);
    // 60000 lies far past the 10-second file and is cut to its length; the negative value below is
    // raised to 0.
    player.SetPosition(60000);
    EXPECT_EQ(player.Position(), player.Length());
    player.SetPosition(-5);
    EXPECT_EQ(player.Position(), 0);
    // Stop() rewinds but does not close: the mode is bsmPause, not bsmClose.
    player.Stop();
    EXPECT_EQ(player.Mode(), bsmPause);
    EXPECT_EQ(player.Position(), 0);
}

TEST_F(BassPlayerTest, OpenShortensFadesThatDoNotFit) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    player.SetFileName(dir->file("tone.wav"));
    player.SetMinPosition(2000);
    player.SetMaxPosition(6000);
    player.SetFaderIn(3000);
    player.SetFaderOut(3000);
    // The span is 6000 - 2000 = 4000 ms and the two fades ask for 6000, so Open() cuts both to
    // 2000. They have to be set before it.
    ASSERT_NE(player.Open(), 0u);
    EXPECT_EQ(player.FaderIn(), 2000);
    EXPECT_EQ(player.FaderOut(), 2000);
}

TEST_F(BassPlayerTest, UnreadableFileLeavesThePlayerClosed) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    // One player goes through all three cases, so a failed Open() must not spoil the next try.
    for (const QString& file : {dir->file("text.mp3"), dir->file("missing.wav"), QString()}) {
        player.SetFileName(file);
        EXPECT_EQ(player.Open(), 0u) << file.toStdString();
        EXPECT_EQ(player.Mode(), bsmClose);
        // With the output running but no stream open, Play() returns false. It throws only where
        // the output could not be started.
        EXPECT_FALSE(player.Play());
        EXPECT_EQ(player.Position(), 0);
    }
}

TEST_F(BassPlayerTest, EndAndSpanEndCloseOnTheUserInterfaceThread) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    int ended = 0;
    bool onMainThread = false;
    player.OnEndPlaying = [&](TBassPlayer* p) {
        ++ended;
        onMainThread = IsMainThread();
        // The player is closed before the handler is called, so a handler finds it ready to be
        // opened again.
        EXPECT_EQ(p->Mode(), bsmClose);
    };
    // The file's own end.
    player.SetFileName(dir->file("short.wav"));
    ASSERT_NE(player.Open(), 0u);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(wctest::waitFor([&] { return ended == 1; }));
    EXPECT_TRUE(onMainThread);
    // The end of a span inside the file.
    player.SetFileName(dir->file("tone.wav"));
    // Playing from 2000 to 2300 takes about 300 ms, far from the end of the 10-second file, so
    // only the span can end it.
    player.SetMaxPosition(2300);
    ASSERT_NE(player.Open(), 0u);
    player.SetPosition(2000);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(wctest::waitFor([&] { return ended == 2; }));
    EXPECT_EQ(player.Mode(), bsmClose);
    // Closing at the end also drops the span, so it has to be set again before the next Open().
    EXPECT_EQ(player.MaxPosition(), 0);
}

TEST_F(BassPlayerTest, EndOfAClosedStreamIsDropped) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    int ended = 0;
    player.OnEndPlaying = [&](TBassPlayer*) { ++ended; };
    player.SetFileName(dir->file("short.wav"));
    const uint32_t first = player.Open();
    ASSERT_NE(first, 0u);
    // Starting at 800 ms leaves only 200 ms of the one-second file to wait for.
    player.SetPosition(800);
    ASSERT_TRUE(player.Play());
    // The stream ends in the mixer; its event waits for this thread.
    ASSERT_TRUE(wctest::waitFor([&] { return !Audio::ChannelIsPlaying(first); }, wctest::kWaitBoundMs,
                                wctest::WhileWaiting::Nothing));
    // Reopened before the event ran: the event belongs to the old stream.
    ASSERT_NE(player.Open(), 0u);
    // The reopened stream has a new handle, which sets it apart from the one the waiting event
    // belongs to.
    EXPECT_NE(player.StreamHandle, first);
    // The queue has to be empty before ended is checked; otherwise 0 could just mean that the
    // event has not run yet.
    EXPECT_TRUE(wctest::waitFor([] { return !SynchronizePending(); }));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(player.Mode(), bsmOpen);
}

TEST_F(BassPlayerTest, FreeBassOfOnePlayerLeavesTheOtherPlaying) {
    TBassPlayer first, second;
    ASSERT_TRUE(first.Init(1));
    ASSERT_TRUE(second.Init(2));
    // Holds are counted per player, so the output stays open until the last one is given back.
    EXPECT_EQ(Audio::Holds(), 2);
    for (TBassPlayer* p : {&first, &second}) {
        p->SetFileName(dir->file("tone.wav"));
        ASSERT_NE(p->Open(), 0u);
        ASSERT_TRUE(p->Play());
    }
    EXPECT_TRUE(first.FreeBass());
    EXPECT_FALSE(first.IsBassLoaded());
    EXPECT_EQ(first.Mode(), bsmClose);
    EXPECT_EQ(Audio::Holds(), 1);
    // The position has to advance by 300 ms after the other player let go, which shows that the
    // sound still runs and not just that the mode says so.
    const int64_t from = second.Position();
    EXPECT_TRUE(wctest::waitFor([&] { return second.Position() > from + 300; }));
    EXPECT_EQ(second.Mode(), bsmPlay);
    // A second FreeBass gives nothing back twice.
    EXPECT_FALSE(first.FreeBass());
    EXPECT_EQ(Audio::Holds(), 1);
}

TEST_F(BassPlayerTest, MuteRemembersTheVolume) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    player.SetFileName(dir->file("tone.wav"));
    ASSERT_NE(player.Open(), 0u);
    player.SetVolume(70);
    EXPECT_EQ(player.Volume(), 70);
    player.SetMute(true);
    // Muting sets the channel itself to 0, and the 70 comes back without being set again.
    EXPECT_EQ(Audio::ChannelGetVolume(player.StreamHandle), 0.0f);
    player.SetMute(false);
    EXPECT_EQ(player.Volume(), 70);
}

// The host window's player puts its hold off: the device opens with the first
// call that needs it, never for a player given back unused, and a device that
// cannot open fails that first call as Init's failure did.
TEST_F(BassPlayerTest, InitOnFirstUseOpensTheOutputWhenFirstNeeded) {
    {
        TBassPlayer player;
        player.InitOnFirstUse(7);
        // Nothing is held yet. The window number is only kept, and Open() below takes the hold.
        EXPECT_EQ(Audio::Holds(), 0);
        EXPECT_EQ(player.LastWindowForInit, 7);
        player.SetFileName(dir->file("tone.wav"));
        ASSERT_NE(player.Open(), 0u);
        EXPECT_EQ(Audio::Holds(), 1);
        EXPECT_TRUE(player.IsInitBassComplete);
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(wctest::waitFor([&] { return player.Position() > 200; }));
    }
    {
        TBassPlayer unused;
        unused.InitOnFirstUse(8);
        // FreeBass() succeeds for a hold that was only promised, and IsBassLoaded() afterwards
        // does not open the device.
        EXPECT_TRUE(unused.FreeBass());
        EXPECT_FALSE(unused.IsBassLoaded());
        EXPECT_EQ(Audio::Holds(), 0);
    }
    {
        TBassPlayer asked;
        asked.InitOnFirstUse(9);
        // Asking whether the output is loaded counts as a first use and opens it.
        EXPECT_TRUE(asked.IsBassLoaded());
        EXPECT_EQ(asked.ErrorCode(), 0);
        EXPECT_EQ(Audio::Holds(), 1);
        // An explicit Init replaces the put-off hold, never adds a second.
        EXPECT_TRUE(asked.Init(10));
        EXPECT_EQ(Audio::Holds(), 1);
    }
    // The driver's name is kept to be put back, since the environment is shared by all tests of
    // the process.
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    TBassPlayer failing;
    failing.InitOnFirstUse(11);
    failing.SetFileName(dir->file("tone.wav"));
    EXPECT_THROW(failing.Open(), EBassPlayerError);
    // Restored before the checks. IsBassLoaded() is still false with the real driver named again,
    // so the failed first use is not tried a second time.
    qputenv("SDL_AUDIODRIVER", saved);
    EXPECT_FALSE(failing.IsBassLoaded());
    EXPECT_EQ(Audio::Holds(), 0);
}

TEST_F(BassPlayerTest, NamedDriverThatDoesNotExistLeavesTheLayerStopped) {
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    TBassPlayer player;
    // Init() reports the failure by its result, while Play() and Open() throw without an output.
    EXPECT_FALSE(player.Init(1));
    qputenv("SDL_AUDIODRIVER", saved);
    EXPECT_FALSE(player.IsBassLoaded());
    EXPECT_THROW(player.Play(), EBassPlayerError);
    player.SetFileName(dir->file("tone.wav"));
    EXPECT_THROW(player.Open(), EBassPlayerError);
}

// Owners clear and close their players from destructors at exit: a player
// that never opened a stream forgets its settings without starting the
// output, and without throwing where the output cannot start.
TEST_F(BassPlayerTest, ClearingAndClosingWhatNeverOpenedTouchesNoDevice) {
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    // The first pass uses the working driver, where an opened device would show up in the holds.
    // The second uses one that cannot start, where trying to open it could throw.
    for (const QByteArray& driver : {saved, QByteArray("no-such-driver")}) {
        SCOPED_TRACE(driver.toStdString());
        qputenv("SDL_AUDIODRIVER", driver);
        TBassPlayer single;
        single.InitOnFirstUse(3);
        single.SetFileName(dir->file("tone.wav"));
        single.SetFaderIn(500);
        single.SetMaxVolume(40);
        // ClearParams() goes back to the defaults: the fade from 500 to 0, the maximum volume from
        // 40 to 100, and the file name to empty.
        EXPECT_NO_THROW(single.ClearParams());
        EXPECT_TRUE(single.FileName().isEmpty());
        EXPECT_EQ(single.FaderIn(), 0);
        EXPECT_EQ(single.MaxVolume(), 100);
        TBassPlaylist list(nullptr, 4);
        EXPECT_NO_THROW(list.Close());
        // Checked while both objects are still alive, so 0 means that neither took a hold, not
        // that one was given back.
        EXPECT_EQ(Audio::Holds(), 0);
    }
    qputenv("SDL_AUDIODRIVER", saved);
}

} // namespace
