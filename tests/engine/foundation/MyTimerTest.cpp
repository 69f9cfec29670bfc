#include "MyTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A clock driven by a counter the test moves by hand: milliseconds.
struct ManualClock : ::testing::Test {
    int64_t now = 1000000;
    TMyTimer timer{[this] { return now; }, 1000.0};
    void advance(double seconds) { now += int64_t(seconds * 1000); }
};

} // namespace

TEST_F(ManualClock, FirstGetStartsTheClock) {
    advance(10); // time before the first reading does not count
    EXPECT_DOUBLE_EQ(timer.Get(), 0.0);
    advance(1.5);
    EXPECT_DOUBLE_EQ(timer.Get(), 1.5);
    EXPECT_FALSE(timer.isPause());
    EXPECT_FALSE(timer.wasSetTime());
}

TEST_F(ManualClock, StopReadsZeroStandsStillAndReportsOnce) {
    timer.Get();
    advance(7);
    timer.Stop();
    EXPECT_TRUE(timer.isPause());
    advance(3);
    EXPECT_DOUBLE_EQ(timer.Get(), 0.0);
    EXPECT_TRUE(timer.wasSetTime());
    EXPECT_FALSE(timer.wasSetTime());
    timer.Play();
    advance(2);
    EXPECT_DOUBLE_EQ(timer.Get(), 2.0);
}

TEST_F(ManualClock, SetTimeOnAPausedClockHoldsUntilPlay) {
    timer.Get();
    timer.Pause();
    timer.SetTime(5);
    EXPECT_TRUE(timer.wasSetTime());
    EXPECT_DOUBLE_EQ(timer.Get(), 5.0);
    advance(1);
    EXPECT_DOUBLE_EQ(timer.Get(), 5.0);
    EXPECT_TRUE(timer.isPause());
    timer.Play();
    advance(1);
    EXPECT_DOUBLE_EQ(timer.Get(), 6.0);
}

TEST_F(ManualClock, SetTimeOnARunningClockGoesOnFromThere) {
    timer.Get();
    advance(4);
    timer.SetTime(10);
    EXPECT_FALSE(timer.isPause());
    advance(0.5);
    EXPECT_DOUBLE_EQ(timer.Get(), 10.5);
}

TEST_F(ManualClock, PausedIntervalsAreNotCounted) {
    timer.Get();
    advance(2);
    timer.Pause();
    advance(1);
    timer.Pause(); // a second pause keeps the first one's reading
    advance(1);
    EXPECT_DOUBLE_EQ(timer.Get(), 2.0);
    timer.Play();
    advance(1);
    timer.Play(); // nothing on a running clock
    advance(1);
    EXPECT_DOUBLE_EQ(timer.Get(), 4.0);
    timer.Pause();
    advance(5);
    timer.Play();
    advance(0.25);
    EXPECT_DOUBLE_EQ(timer.Get(), 4.25);
}

// A pause already taken must not be subtracted again from a time set later,
// whether the clock runs or stands when the time is set.
TEST_F(ManualClock, SetTimeAfterAPausedIntervalStartsAfresh) {
    for (bool pausedWhenSet : {false, true}) {
        SCOPED_TRACE(pausedWhenSet ? "set while paused" : "set while running");
        TMyTimer t{[this] { return now; }, 1000.0};
        t.Get();
        advance(2);
        t.Pause();
        advance(3); // not counted
        t.Play();
        advance(1);
        ASSERT_DOUBLE_EQ(t.Get(), 3.0);
        if (pausedWhenSet) {
            t.Pause();
            advance(4);
        }
        t.SetTime(10);
        EXPECT_DOUBLE_EQ(t.Get(), 10.0);
        advance(0.5);
        EXPECT_DOUBLE_EQ(t.Get(), pausedWhenSet ? 10.0 : 10.5);
        t.Play();
        advance(1);
        EXPECT_DOUBLE_EQ(t.Get(), pausedWhenSet ? 11.0 : 11.5);
        // A later pause counts from the set time on.
        t.Pause();
        advance(2);
        t.Play();
        advance(1);
        EXPECT_DOUBLE_EQ(t.Get(), pausedWhenSet ? 12.0 : 12.5);
    }
}

// Paused before the first reading started it: the clock stands at 0 (not at
// the counter's own origin) and goes on from 0 once played.
TEST_F(ManualClock, PauseBeforeTheFirstReadingHoldsAtZero) {
    advance(50);
    timer.Pause();
    advance(2);
    EXPECT_DOUBLE_EQ(timer.Get(), 0.0);
    timer.Play();
    advance(1.5);
    EXPECT_DOUBLE_EQ(timer.Get(), 1.5);
}

TEST(MyTimer, WithoutAFrequencyOneTickIsOneSecond) {
    int64_t now = 0;
    TMyTimer timer([&] { return now; }, 0);
    timer.Start();
    now = 3;
    EXPECT_DOUBLE_EQ(timer.Get(), 3.0);
}

TEST(MyTimer, RealClockMovesForwardAndContextClocksStartEmpty) {
    EXPECT_EQ(ContextTimers[0], nullptr);
    EXPECT_EQ(ContextTimers[1], nullptr);
    TMyTimer timer;
    const double first = timer.Get();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    EXPECT_GE(timer.Get(), first);
}

// The render thread reads while the user interface pauses and resumes: the
// reading never runs backwards.
TEST(MyTimer, ReadingNeverRunsBackwardsUnderConcurrentPauseAndPlay) {
    std::atomic<int64_t> now{0};
    TMyTimer timer([&] { return now.fetch_add(1) + 1; }, 1000.0);
    timer.Get();
    std::atomic<bool> done{false};
    auto toggler = [&] {
        for (int i = 0; i < 2000; ++i) {
            timer.Pause();
            timer.Play();
        }
    };
    std::thread a(toggler), b(toggler);
    bool monotonic = true;
    double last = timer.Get();
    std::thread reader([&] {
        while (!done) {
            const double t = timer.Get();
            if (t < last) monotonic = false;
            last = t;
        }
    });
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_TRUE(monotonic);
}
