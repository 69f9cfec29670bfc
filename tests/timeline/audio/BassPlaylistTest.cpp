/*
 * Drives TBassPlaylist with generated tones and checks where each span lands on the show's time
 * axis and in its file. A test adds spans, seeks to a show time, then reads the chosen track and
 * the player's position, before or after Play. The seek must come first, because it picks the span
 * and works out how much of its silence is left. Silence running out and spans ending happen
 * later, so those tests poll with waitFor.
 */
#include "BassPlaylist.h"
#include "AudioOutput.h"
#include "AudioTestMedia.h"
#include "Threads.h"

#include <gtest/gtest.h>

namespace {

class BassPlaylistTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.wav"), 10));
        ASSERT_TRUE(audiotest::makeTone(dir->file("short.wav"), 1));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Runs after the test body has destroyed its playlists, so one that left an audio hold behind
    // fails here.
    void TearDown() override { EXPECT_EQ(Audio::Holds(), 0); }

    // All times are milliseconds: the silence lies before the sound on the show's axis, while the
    // two cut values are positions inside the file.
    static std::unique_ptr<TBassTrack> span(const QString& name, int64_t silence, int64_t cutBegin,
                                            int64_t cutEnd) {
        auto t = std::make_unique<TBassTrack>();
        t->FileName = dir->file(name);
        t->BeforeSilent = silence;
        t->CutBegin = cutBegin;
        t->CutEnd = cutEnd;
        return t;
    }
    // A (no silence, 10000 ms) and B (2000 ms of silence, 5000 ms from 1000 ms of its file).
    static void fillAB(TBassPlaylist& list) {
        list.Add(span("tone.wav", 0, 0, 10000));
        list.Add(span("tone.wav", 2000, 1000, 6000));
    }

    static wctest::TempDir* dir;
};
wctest::TempDir* BassPlaylistTest::dir = nullptr;

TEST_F(BassPlaylistTest, SeekFindsTheSpanAndItsSilence) {
    TBassPlaylist list;
    fillAB(list);
    // In B's leading silence: B waits 1000 ms, then plays from its cut's start.
    list.SeekToTime(11000);
    // An entry is where the sound starts, after the silence: A's 10000 + 2000 = 12000 for B.
    ASSERT_EQ(list.TracksTimes(), (std::vector<int64_t>{0, 12000}));
    EXPECT_EQ(list.IndexTrack(), 1);
    EXPECT_EQ(list.SilentForPlay(), 1000);
    EXPECT_EQ(list.BassPlayer()->Position(), 1000);
    list.Play();
    EXPECT_TRUE(list.SilenceTimerPending());
    EXPECT_FALSE(list.IsPlaying());
    EXPECT_TRUE(wctest::waitFor([&] { return list.IsPlaying(); }));
    EXPECT_LT(list.BassPlayer()->Position(), 1000 + 500);
    // Inside B: at once, 1000 ms into its cut.
    list.SeekToTime(13000);
    EXPECT_EQ(list.SilentForPlay(), 0);
    // 13000 - 12000 = 1000 ms into B, added to the cut's start at 1000 in the file.
    EXPECT_EQ(list.BassPlayer()->Position(), 2000);
    list.Play();
    EXPECT_TRUE(list.IsPlaying());
    EXPECT_FALSE(list.SilenceTimerPending());
    // After the last span: silent.
    list.SeekToTime(20000);
    EXPECT_EQ(list.IndexTrack(), -1);
    EXPECT_EQ(list.BassPlayer()->Mode(), bsmClose);
    list.Play();
    EXPECT_FALSE(list.IsPlaying());
}

TEST_F(BassPlaylistTest, ShortSilenceIsNotWaitedFor) {
    TBassPlaylist list;
    fillAB(list);
    // 12000 - 11996 leaves 4 ms of silence, for which Play sets no timer and starts the sound at
    // once.
    list.SeekToTime(11996);
    EXPECT_EQ(list.SilentForPlay(), 4);
    list.Play();
    EXPECT_FALSE(list.SilenceTimerPending());
    EXPECT_TRUE(list.IsPlaying());
}

TEST_F(BassPlaylistTest, ShowLengthCutsTheLastSpan) {
    TBassPlaylist list;
    fillAB(list);
    // B starts at 12000, so only 3000 of its 5000 ms fit before the show's end; MaxPosition counts
    // from the file's start.
    list.MaxDurationPlayList = 15000;
    list.SeekToTime(13000);
    EXPECT_EQ(list.BassPlayer()->MaxPosition(), 1000 + 3000);
}

TEST_F(BassPlaylistTest, ShortFileMovesTheNextSilence) {
    TBassPlaylist list;
    // The cut claims 3000 ms of a one-second file. Seeking corrects CutEnd to about 1000, and the
    // 2000 ms lost go to the next silence: 2500 + 1000 = 3500.
    list.Add(span("short.wav", 0, 0, 3000));
    list.Add(span("tone.wav", 500, 0, 2000));
    list.SeekToTime(0);
    EXPECT_NEAR(double(list.GetTrack(0)->CutEnd), 1000.0, 30.0);
    // The next span keeps its place on the show's axis.
    EXPECT_EQ(list.GetTrack(0)->CutEnd + list.GetTrack(1)->BeforeSilent, 3500);
    EXPECT_EQ(list.TracksTimes()[1], 3500);
}

TEST_F(BassPlaylistTest, DurationAndFaders) {
    TBassPlaylist list;
    list.Add(span("tone.wav", 1000, 0, 4000));
    list.Add(span("tone.wav", 500, 0, 2000));
    EXPECT_EQ(list.GetDuration(), 7500);
    EXPECT_FALSE(list.FoundFaders());
    list.GetTrack(1)->FaderOut = 10;
    EXPECT_TRUE(list.FoundFaders());
    TBassPlaylist copy;
    copy.Assign(&list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_TRUE(copy.GetTrack(1)->EqualsTrack(list.GetTrack(1)));
    EXPECT_NE(copy.GetTrack(1), list.GetTrack(1));
}

TEST_F(BassPlaylistTest, EveryThirdSpanResyncsWithTheShowClock) {
    TBassPlaylist list;
    for (int i = 0; i < 5; ++i)
        list.Add(span("short.wav", 0, 0, 250));
    std::vector<int> resyncedInto;
    list.OnFixTime = [&](TBassPlaylist* l) {
        // The callback runs while IndexTrack still names the span that ended, so + 1 gives the one
        // about to start.
        resyncedInto.push_back(l->IndexTrack() + 1);
        // The show clock reads 760, 10 ms into the span at index 3.
        return int64_t(3 * 250 + 10);
    };
    list.SeekToTime(0);
    list.Play();
    ASSERT_TRUE(wctest::waitFor([&] { return list.IndexTrack() == 4; }));
    EXPECT_EQ(resyncedInto, (std::vector<int>{3}));
}

TEST_F(BassPlaylistTest, EndEventAfterCloseDoesNothing) {
    TBassPlaylist list;
    list.Add(span("short.wav", 0, 0, 1000));
    list.Add(span("tone.wav", 0, 0, 5000));
    list.SeekToTime(900);
    // Kept because the test watches the stream itself, not the playlist's view of it.
    const uint32_t stream = list.BassPlayer()->StreamHandle;
    list.Play();
    // Waits without running queued calls, so the end event is still pending when Close comes.
    ASSERT_TRUE(wctest::waitFor([&] { return !Audio::ChannelIsPlaying(stream); }, wctest::kWaitBoundMs,
                                wctest::WhileWaiting::Nothing));
    list.Close();
    // Lets the late event through; had it acted, IndexTrack would have moved on to 1.
    EXPECT_TRUE(wctest::waitFor([] { return !SynchronizePending(); }));
    EXPECT_EQ(list.IndexTrack(), 0);
    EXPECT_EQ(list.BassPlayer()->Mode(), bsmClose);
    EXPECT_FALSE(list.IsPlaying());
}

} // namespace
