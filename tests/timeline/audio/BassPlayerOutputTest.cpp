// The player's output as written by SDL's disk driver (floating-point stereo
// at the device's rate, paced in real time), read back after the device closed.
#include "AudioOutput.h"
#include "AudioTestMedia.h"
#include "BassPlayer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ffmpeg's sine source has an amplitude of 1/8, and its mono-to-stereo mix
// puts it into both channels 3 dB lower.
const double kToneRms = 0.125 / std::sqrt(2.0) / std::sqrt(2.0);

class BassPlayerOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.wav"), 25));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // Plays minPos..maxPos with the given set-up, waits for the end, and
    // returns the RMS of the left channel in 10-ms windows.
    std::vector<double> play(int64_t minPos, int64_t maxPos, const std::function<void(TBassPlayer&)>& setUp) {
        std::vector<double> windows;
        int rate = 0;
        {
            TBassPlayer player;
            EXPECT_TRUE(player.Init(1));
            rate = Audio::DeviceRate();
            player.SetFileName(dir->file("tone.wav"));
            player.SetMinPosition(minPos);
            player.SetMaxPosition(maxPos);
            setUp(player);
            bool ended = false;
            player.OnEndPlaying = [&](TBassPlayer*) { ended = true; };
            EXPECT_NE(player.Open(), 0u);
            player.SetPosition(minPos);
            EXPECT_TRUE(player.Play());
            EXPECT_TRUE(wctest::waitFor([&] { return ended; }, 60000));
        }
        EXPECT_EQ(Audio::Holds(), 0);
        QFile file(qEnvironmentVariable("SDL_DISKAUDIOFILE"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        const size_t frames = size_t(bytes.size()) / (2 * sizeof(float));
        const size_t window = size_t(rate / 100);
        for (size_t start = 0; window > 0 && start + window <= frames; start += window) {
            double sum = 0;
            for (size_t i = start; i < start + window; ++i)
                sum += double(samples[2 * i]) * samples[2 * i];
            windows.push_back(std::sqrt(sum / double(window)));
        }
        return windows;
    }

    static wctest::TempDir* dir;
};
wctest::TempDir* BassPlayerOutputTest::dir = nullptr;

// Least-squares line through the windows first..last (relative levels);
// returns the largest distance of a window from it and the line's slope.
double worstFromLine(const std::vector<double>& level, size_t first, size_t last, double& slope) {
    const double n = double(last - first + 1);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = first; i <= last; ++i) {
        sx += double(i);
        sy += level[i];
        sxx += double(i) * double(i);
        sxy += double(i) * level[i];
    }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;
    double worst = 0;
    for (size_t i = first; i <= last; ++i)
        worst = std::max(worst, std::abs(level[i] - (offset + slope * double(i))));
    return worst;
}

TEST_F(BassPlayerOutputTest, FadesAreLinearRamps) {
    const auto rms = play(10000, 20000, [](TBassPlayer& p) {
        p.SetFaderIn(3000);
        p.SetFaderOut(3000);
    });
    std::vector<double> level;
    for (double r : rms)
        level.push_back(r / kToneRms);
    size_t begin = 0, end = level.size();
    while (begin < end && level[begin] < 0.01)
        ++begin;
    while (end > begin && level[end - 1] < 0.01)
        --end;
    // About 10 s of sound (in 10-ms windows), full in the middle.
    ASSERT_NEAR(double(end - begin), 1000.0, 20.0);
    EXPECT_NEAR(level[begin + 500], 1.0, 0.03);
    // Rising over the first 3 s, falling over the last 3 s: straight lines
    // from 0 to full. The level moves in steps of the user-interface thread's
    // 55-ms timer (0.018 of the ramp each); on a busy machine a step may come
    // a few ticks late, so a window may lie that much off the line, but the
    // level never moves against the ramp.
    double slope = 0;
    EXPECT_LT(worstFromLine(level, begin + 10, begin + 290, slope), 0.07);
    EXPECT_NEAR(slope * 300, 1.0, 0.05);
    for (size_t i = begin + 11; i <= begin + 290; ++i)
        EXPECT_GE(level[i], level[i - 1] - 0.01) << i - begin;
    EXPECT_LT(worstFromLine(level, end - 290, end - 10, slope), 0.07);
    EXPECT_NEAR(slope * 300, -1.0, 0.05);
    for (size_t i = end - 289; i <= end - 10; ++i)
        EXPECT_LE(level[i], level[i - 1] + 0.01) << end - i;
}

TEST_F(BassPlayerOutputTest, MuteWritesSilenceAndMaxVolumeHalves) {
    const auto muted = play(1000, 2000, [](TBassPlayer& p) { p.SetMute(true); });
    ASSERT_GT(muted.size(), 90u);
    EXPECT_EQ(*std::max_element(muted.begin(), muted.end()), 0.0);

    const auto half = play(1000, 2000, [](TBassPlayer& p) { p.SetMaxVolume(50); });
    // 1 s of sound at half the level (the windows at its two ends hold it in part).
    size_t loud = 0, atHalf = 0;
    for (double r : half)
        if (r > 0.01 * kToneRms) {
            ++loud;
            atHalf += std::abs(r / kToneRms - 0.5) <= 0.03;
        }
    EXPECT_NEAR(double(loud), 100.0, 3.0);
    EXPECT_GE(atHalf, loud - 2);
}

} // namespace
