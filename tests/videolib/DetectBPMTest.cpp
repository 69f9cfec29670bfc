// Tempo detection of libClipdeck.so on generated sound.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class DetectBPMTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lib.handle) << lib.error; }
    ClipdeckLibrary& lib = ClipdeckLibrary::instance();
    wctest::TempDir dir;
};

TEST_F(DetectBPMTest, ClickTrackAt120BeatsPerMinute) {
    // A short, decaying 150 Hz click every 0.5 s.
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        ffArgs({"-f", "lavfi", "-i", "aevalsrc='sin(2*PI*150*t)*exp(-mod(t,0.5)*60)':s=44100:d=20"}),
        dir.file("clicks.wav")));
    const double bpm = lib.detectBPM(u16(dir.file("clicks.wav")).c_str(), 0.0, 20.0);
    EXPECT_NEAR(bpm, 120.0, 2.0);
}

// A stretch shorter than two minutes is analysed for two minutes from its
// start: the clicks at 100 beats per minute begin only 45 s in, after the
// 30 s asked for, and are found all the same.
TEST_F(DetectBPMTest, AShortStretchIsAnalysedForTwoMinutes) {
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        ffArgs(
            {"-f", "lavfi", "-i", "aevalsrc='gte(t,45)*sin(2*PI*150*t)*exp(-mod(t,0.6)*60)':s=44100:d=125"}),
        dir.file("late.wav")));
    EXPECT_NEAR(lib.detectBPM(u16(dir.file("late.wav")).c_str(), 0.0, 30.0), 100.0, 2.0);
}

TEST_F(DetectBPMTest, SilenceMissingAndSoundlessGiveZero) {
    ASSERT_TRUE(wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "10"}),
                                       dir.file("silence.wav")));
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        ffArgs({"-f", "lavfi", "-i", "color=c=gray:s=160x120:r=25:d=1", "-c:v", "libx264"}),
        dir.file("mute.mp4")));
    for (const char* name : {"silence.wav", "missing.wav", "mute.mp4"})
        EXPECT_EQ(lib.detectBPM(u16(dir.file(name)).c_str(), 0.0, 30.0), 0.0) << name;
}

TEST_F(DetectBPMTest, SampleRateBeyondAnyRealSoundGivesZeroAtOnce) {
    // 2^31 - 1 samples per second in a 4 kB file would size the analysis
    // blocks and their tables by the billions.
    ASSERT_TRUE(writeBytes(dir.file("hostile.wav"), wavClaimingRate(0x7FFFFFFF)));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(lib.detectBPM(u16(dir.file("hostile.wav")).c_str(), 0.0, 30.0), 0.0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0);
    // The highest rate a real recording uses is still analysed.
    ASSERT_TRUE(writeBytes(dir.file("high.wav"), wavClaimingRate(384000)));
    EXPECT_EQ(lib.detectBPM(u16(dir.file("high.wav")).c_str(), 0.0, 30.0), 0.0);
}

} // namespace
