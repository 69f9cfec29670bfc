// Clip sound when no sound driver starts: the library falls back to SDL's
// dummy driver, so the clip still plays with its sound clock and frames.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> gFrames{0};
bool countFrame(uint32_t, uint32_t, int32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) {
    ++gFrames;
    return true;
}

// Runs in its own process: SDL has not started when the driver is spoiled.
TEST(ClipSoundTest, UnusableSoundDriverFallsBackToTheDummyDriver) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    ClipdeckLibrary& lib = ClipdeckLibrary::instance();
    ASSERT_TRUE(lib.handle) << lib.error;
    wctest::TempDir dir;
    ASSERT_TRUE(
        wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=2", "-f", "lavfi",
                                       "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v",
                                       "libx264", "-c:a", "aac", "-shortest"}),
                               dir.file(QStringLiteral("clip.mp4"))));
    lib.enableLog();
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(1, 0, 0, countFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(1, 0, 0, u16(dir.file(QStringLiteral("clip.mp4"))).c_str(), 0, 1, 1.0,
                                        1.0, 0));
    ASSERT_TRUE(lib.runGraph(1, 0, 0, 0.0, 1, 1.0, 1.0));
    // The clock and the frames move on.
    double position = 0;
    wctest::waitFor(
        [&] { return lib.getCurPos(1, 0, 0, &position) && position > 0.2 && gFrames.load() > 3; });
    EXPECT_GT(position, 0.2);
    EXPECT_TRUE(lib.destroyGraphBuilder(1, 0, 0));
    EXPECT_GT(gFrames.load(), 3);

    // Six channels of 48000 Hz played at 1.5 times the speed: the device is
    // asked for 48000 x 1.5 = 72000 Hz, and the sound still plays.
    ASSERT_TRUE(
        wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=2", "-f", "lavfi",
                                       "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v",
                                       "libx264", "-c:a", "aac", "-ac", "6", "-shortest"}),
                               dir.file(QStringLiteral("six.mp4"))));
    gFrames = 0;
    ASSERT_TRUE(lib.createGraphBuilder(2, 0, 0, countFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(2, 0, 0, u16(dir.file(QStringLiteral("six.mp4"))).c_str(), 0, 1, 1.0,
                                        1.5, 0));
    ASSERT_TRUE(lib.runGraph(2, 0, 0, 0.0, 1, 1.0, 1.5));
    wctest::waitFor(
        [&] { return lib.getCurPos(2, 0, 0, &position) && position > 0.3 && gFrames.load() > 3; });
    EXPECT_GT(position, 0.3);
    EXPECT_TRUE(lib.destroyGraphBuilder(2, 0, 0));

    QFile log(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/VEYSoftware/ZIVOrodi.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_FALSE(text.contains("Failed to open audio")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Audio Freq] = (48000.000000,48000.000000)")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Audio Freq] = (72000.000000,")) << text.toStdString();
}

} // namespace
