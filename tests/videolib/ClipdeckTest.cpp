// The clip exports of libClipdeck.so: clip table, playback with frame
// delivery, frame-at-time decoding, clip sizes and bad input.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

// The exports as the program's binding declares them: argument and result
// types of every entry point. A change here breaks the binding.
static_assert(std::is_same_v<FrameReadyCallback, bool (*)(uint32_t, uint32_t, int32_t, const uint8_t*,
                                                          uint32_t, uint32_t, uint32_t)>);
static_assert(std::is_same_v<decltype(&changeVolume), bool (*)()>);
static_assert(std::is_same_v<decltype(&createGraphBuilder),
                             bool (*)(uint32_t, uint32_t, int32_t, FrameReadyCallback, uint8_t*)>);
static_assert(std::is_same_v<decltype(&destroyGraphBuilder), bool (*)(uint32_t, uint32_t, int32_t)>);
static_assert(std::is_same_v<decltype(&detectBPM), double (*)(const char16_t*, double, double)>);
static_assert(std::is_same_v<decltype(&disableLog), void (*)()>);
static_assert(std::is_same_v<decltype(&enableLog), void (*)()>);
static_assert(std::is_same_v<decltype(&exportSound),
                             bool (*)(const char16_t*, const char16_t*, double, double, double, double)>);
static_assert(std::is_same_v<decltype(&getCurPos), bool (*)(uint32_t, uint32_t, int32_t, double*)>);
static_assert(std::is_same_v<decltype(&getDuration), bool (*)(uint32_t, uint32_t, int32_t, double*)>);
static_assert(
    std::is_same_v<decltype(&getGraphSize), bool (*)(uint32_t, uint32_t, int32_t, uint32_t*, int32_t*)>);
static_assert(std::is_same_v<decltype(&getVideoSize),
                             bool (*)(const char16_t*, uint32_t*, int32_t*, double*, uint8_t*)>);
static_assert(
    std::is_same_v<decltype(&initTextureRenderer), bool (*)(uint32_t, uint32_t, int32_t, const char16_t*,
                                                            double, uint8_t, double, double, uint8_t)>);
static_assert(std::is_same_v<decltype(&isExportSoundEnded), bool (*)()>);
static_assert(std::is_same_v<decltype(&isIdle), uint8_t (*)()>);
static_assert(std::is_same_v<decltype(&isSoundFound), bool (*)()>);
static_assert(std::is_same_v<decltype(&pauseGraph), bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t,
                                                             uint32_t, float, float, double)>);
static_assert(std::is_same_v<decltype(&progressSound), void (*)(float*)>);
static_assert(std::is_same_v<decltype(&runGraph),
                             bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t, double, double)>);
static_assert(std::is_same_v<decltype(&setCurPos), bool (*)(uint32_t, uint32_t, int32_t, double)>);
static_assert(std::is_same_v<decltype(&stopGraph), bool (*)(uint32_t, uint32_t, int32_t, float, uint8_t)>);
static_assert(std::is_same_v<decltype(&stopSoundExport), void (*)()>);
static_assert(std::is_same_v<decltype(&update), void (*)()>);
static_assert(sizeof(bool) == 1, "Boolean results are one byte");

namespace {

// One delivered frame as the callback saw it.
struct Delivered {
    uint32_t k1, k2;
    int32_t slot;
    uint32_t width, height, bpp;
    int index; // the frame's number, read back from its colour
    std::chrono::steady_clock::time_point at;
};

std::mutex gMutex;
std::vector<Delivered> gDelivered;

// The test clips paint frame n with red 5 n and blue 255 - 5 n.
int frameIndexOf(const uint8_t* pixel) {
    const int red = pixel[2];
    const int blue = pixel[0];
    return int(std::lround((red + (255 - blue)) / 10.0));
}

bool recordFrame(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                 uint32_t height, uint32_t bpp) {
    const uint8_t* centre = pixels + (size_t(height / 2) * width + width / 2) * (bpp / 8);
    std::lock_guard lock(gMutex);
    gDelivered.push_back(
        {k1, k2, slot, width, height, bpp, frameIndexOf(centre), std::chrono::steady_clock::now()});
    return true;
}

// Refuses the first 25 offers (busy), then takes frames.
std::atomic<int> gRefusals{0};
bool busyAtFirst(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                 uint32_t height, uint32_t bpp) {
    if (gRefusals.fetch_add(1) < 25) return false;
    return recordFrame(k1, k2, slot, pixels, width, height, bpp);
}

std::vector<Delivered> delivered() {
    std::lock_guard lock(gMutex);
    return gDelivered;
}

size_t deliveredCount() {
    std::lock_guard lock(gMutex);
    return gDelivered.size();
}

using wctest::waitFor;

bool lastIndexIs(int index) {
    std::lock_guard lock(gMutex);
    return !gDelivered.empty() && gDelivered.back().index == index;
}

void clearDelivered() {
    std::lock_guard lock(gMutex);
    gDelivered.clear();
}

class ClipdeckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new wctest::TempDir;
        const char* colours = "color=c=black:s=160x120:r=25:d=2,format=rgb24,geq=r='5*N':g='128':b='255-5*N'";
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i", colours, "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "libx264", "-pix_fmt",
                    "yuv420p", "-g", "10", "-c:a", "aac", "-shortest"}),
            sDir->file("colours.mp4")));
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i", colours, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10"}),
            sDir->file("silent.mp4")));
        ASSERT_TRUE(wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}),
                                           sDir->file("sound.wav")));
        // 50 frames at 60 frames per second: frame n holds [n/60, (n+1)/60).
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i",
                    "color=c=black:s=160x120:r=60:d=1,format=rgb24,geq=r='5*N':g='128':b='255-5*N'",
                    "-frames:v", "50", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "15"}),
            sDir->file("fast.mp4")));
        // Clips whose first frame is not at 0, and a raw stream without times
        // or duration: the same 50 colour-coded frames at 25 per second.
        const char* colours2 =
            "color=c=black:s=160x120:r=25:d=2,format=rgb24,geq=r='5*N':g='128':b='255-5*N'";
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i", colours2, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10",
                    "-output_ts_offset", "600", "-f", "mpegts"}),
            sDir->file("late.ts")));
        ASSERT_TRUE(wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", colours2, "-c:v", "libx264",
                                                   "-pix_fmt", "yuv420p", "-g", "10", "-use_editlist", "0"}),
                                           sDir->file("noedit.mp4")));
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i", colours2, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10"}),
            sDir->file("raw.h264")));
        // 100 frames per second at 1280x720: the first frame holds only 10 ms.
        ASSERT_TRUE(wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i",
                                                   "color=c=black:s=160x90:r=100:d=0.5,format=rgb24,geq=r='5*"
                                                   "N':g='128':b='255-5*N',scale=1280:720",
                                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "50"}),
                                           sDir->file("fast720.mp4")));
        // Moved to the front of the file, then cut in the middle of its data.
        ASSERT_TRUE(
            wctest::makeWithFfmpeg(ffArgs({"-f", "lavfi", "-i", colours2, "-c:v", "libx264", "-pix_fmt",
                                           "yuv420p", "-g", "10", "-movflags", "+faststart"}),
                                   sDir->file("whole.mp4")));
        {
            QFile whole(sDir->file("whole.mp4"));
            ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
            const QByteArray bytes = whole.readAll();
            const qsizetype data = bytes.indexOf("mdat");
            ASSERT_GT(data, 0);
            ASSERT_TRUE(
                writeBytes(sDir->file("truncated.mp4"), bytes.left(data + (bytes.size() - data) / 2)));
        }
        ASSERT_TRUE(writeBytes(sDir->file("empty.mp4"), QByteArray()));
        ASSERT_TRUE(writeBytes(sDir->file("text.mp4"), QByteArray("Not a clip at all.\n").repeated(50)));
        ASSERT_TRUE(writeBytes(sDir->file("huge.y4m"), y4mClaimingSize(16000, 16000)));
        QFile damaged(sDir->file("damaged.mp4"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        QFile good(sDir->file("colours.mp4"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        // A header cut short and then garbage: the file cannot be read.
        QByteArray bytes = good.read(200);
        bytes.append(QByteArray(4096, '\x5a'));
        damaged.write(bytes);
    }
    static void TearDownTestSuite() {
        delete sDir;
        sDir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(lib.handle) << lib.error;
        clearDelivered();
    }

    static std::u16string file(const char* name) { return u16(sDir->file(QString::fromUtf8(name))); }

    ClipdeckLibrary& lib = ClipdeckLibrary::instance();
    static wctest::TempDir* sDir;
};
wctest::TempDir* ClipdeckTest::sDir = nullptr;

TEST_F(ClipdeckTest, ClipTableKeysByThePairAndRefusesUnknownSlots) {
    uint8_t created = 9;
    // 1 x 0xFFFFFFFF + 0 and 0 x 0xFFFFFFFF + 0xFFFFFFFF are different clips.
    EXPECT_TRUE(lib.createGraphBuilder(1, 0, 0, recordFrame, &created));
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(lib.createGraphBuilder(0, 0xFFFFFFFFu, 0, recordFrame, &created));
    EXPECT_EQ(created, 1);

    // The same pair on the other slot shares the entry.
    EXPECT_FALSE(lib.createGraphBuilder(1, 0, 1, recordFrame, &created));
    EXPECT_EQ(created, 0);

    // Only slots 0 and 1 exist.
    created = 9;
    EXPECT_FALSE(lib.createGraphBuilder(7, 7, 2, recordFrame, &created));
    EXPECT_FALSE(lib.createGraphBuilder(7, 7, -1, recordFrame, &created));
    EXPECT_FALSE(lib.destroyGraphBuilder(1, 0, 2));
    double position = 0;
    EXPECT_FALSE(lib.getCurPos(7, 7, 0, &position));

    // Releasing one of two slots keeps the clip; the last one removes it.
    EXPECT_TRUE(lib.destroyGraphBuilder(1, 0, 0));
    EXPECT_TRUE(lib.getCurPos(1, 0, 0, &position));
    EXPECT_TRUE(lib.destroyGraphBuilder(1, 0, 1));
    EXPECT_FALSE(lib.getCurPos(1, 0, 0, &position));
    EXPECT_TRUE(lib.getCurPos(0, 0xFFFFFFFFu, 0, &position));
    EXPECT_TRUE(lib.destroyGraphBuilder(0, 0xFFFFFFFFu, 0));

    // Unknown clips: false everywhere, except destroy.
    EXPECT_TRUE(lib.destroyGraphBuilder(42, 42, 0));
    EXPECT_FALSE(lib.runGraph(42, 42, 0, 0, 0, 1, 1));
    EXPECT_FALSE(lib.pauseGraph(42, 42, 0, 0, 1, 0, 1, 0, 1));
    EXPECT_FALSE(lib.stopGraph(42, 42, 0, 0, 0));
    EXPECT_FALSE(lib.initTextureRenderer(42, 42, 0, file("colours.mp4").c_str(), 0, 0, 1, 1, 1));
    EXPECT_FALSE(lib.getDuration(42, 42, 0, &position));
}

TEST_F(ClipdeckTest, PlaybackDeliversFramesFromTheFirstInOrder) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(10, 20, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(10, 20, 0, file("colours.mp4").c_str(), 0, 1, 1.0, 1.0, 0));
    // Paused at the start, the first frame (timestamp 0) is shown.
    ASSERT_TRUE(waitFor([] { return deliveredCount() > 0; }));
    EXPECT_EQ(delivered().front().index, 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(lib.runGraph(10, 20, 1, 0.0, 1, 1.0, 1.0));
    // The clock runs on wall time; the frames follow it as the machine allows.
    double position = -1;
    EXPECT_TRUE(waitFor([&] {
        std::set<int> indexes;
        for (const Delivered& f : delivered())
            indexes.insert(f.index);
        return lib.getCurPos(10, 20, 0, &position) && position > 0.5 && indexes.size() >= 5;
    }));
    // Never ahead of the wall clock, however long the frames took.
    EXPECT_LT(position,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() + 0.1);
    double duration = 0;
    EXPECT_TRUE(lib.getDuration(10, 20, 0, &duration));
    EXPECT_NEAR(duration, 2.0, 0.05);
    uint32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(lib.getGraphSize(10, 20, 0, &width, &height)); // reports false, yet writes the size
    EXPECT_EQ(width, 160u);
    EXPECT_EQ(height, 120);
    const auto frames = delivered();
    EXPECT_TRUE(lib.stopGraph(10, 20, 1, 1.0f, 0));
    EXPECT_TRUE(lib.destroyGraphBuilder(10, 20, 0));

    ASSERT_GE(frames.size(), 5u);
    int previous = -1;
    int distinct = 0;
    for (const Delivered& f : frames) {
        EXPECT_EQ(f.k1, 10u);
        EXPECT_EQ(f.k2, 20u);
        EXPECT_EQ(f.width, 160u);
        EXPECT_EQ(f.height, 120u);
        EXPECT_EQ(f.bpp, 24u);
        EXPECT_GE(f.index, previous) << "frames arrive in order";
        distinct += f.index != previous;
        previous = f.index;
    }
    EXPECT_GE(distinct, 5);
    // Deliveries follow the slot of the last runGraph (before it: the slot
    // the clip was created on).
    EXPECT_EQ(frames.back().slot, 1);
    // A taken frame is not offered again every cycle.
    EXPECT_LT(frames.size(), size_t(distinct) * 3 + 2);
}

TEST_F(ClipdeckTest, PausedPlayerSeeksToTheFrameOfTheTime) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(11, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(11, 0, 0, file("colours.mp4").c_str(), 0, 0, 1.0, 1.0, 0));
    // Forward past a key frame, then back: frame n holds [n/25, (n+1)/25).
    for (double t : {1.5, 0.3, 1.02}) {
        ASSERT_TRUE(lib.pauseGraph(11, 0, 0, t, 0, 0, 2.0f, 0.0f, 1.0));
        const int expected = int(std::floor(t * 25 + 1e-9));
        waitFor([&] { return lastIndexIs(expected); });
        ASSERT_FALSE(delivered().empty());
        EXPECT_EQ(delivered().back().index, expected) << t;
    }
    EXPECT_TRUE(lib.destroyGraphBuilder(11, 0, 0));
}

// Asked to play from a time at or past the clip's end (here the end of a
// one-second cut), the player stands at the end instead: frame n holds
// [n/25, (n+1)/25), so the end at 1.0 s shows frame 25.
TEST_F(ClipdeckTest, PlayFromPastTheEndStandsAtTheEnd) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(197, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(197, 0, 0, file("colours.mp4").c_str(), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(lib.pauseGraph(197, 0, 0, 0.3, 0, 0, 1.0f, 0.0f, 1.0));
    ASSERT_TRUE(waitFor([&] { return lastIndexIs(7); }));
    ASSERT_TRUE(lib.runGraph(197, 0, 0, 3.0, 0, 1.0, 1.0));
    EXPECT_TRUE(waitFor([&] { return lastIndexIs(25); }));
    EXPECT_TRUE(lib.destroyGraphBuilder(197, 0, 0));
    for (const Delivered& f : delivered())
        EXPECT_LE(f.index, 25) << "nothing past the end is shown";
}

TEST_F(ClipdeckTest, TakenFrameIsNotOfferedAgain) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(13, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(13, 0, 0, file("silent.mp4").c_str(), 0, 0, 1.0, 1.0, 0));
    // Paused at the start: the first frame after a start comes in two offers,
    // and once taken it is not offered again while the clip stands still.
    // Only time shows that (a frame offered again comes in 10-ms steps; no
    // event marks that none will).
    ASSERT_TRUE(waitFor([] { return deliveredCount() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(deliveredCount(), 2u);
    // The same after a pause elsewhere.
    ASSERT_TRUE(lib.pauseGraph(13, 0, 0, 1.01, 0, 0, 2.0f, 0.0f, 1.0));
    ASSERT_TRUE(waitFor([] { return lastIndexIs(25); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(lib.destroyGraphBuilder(13, 0, 0));
    int shown = 0;
    for (const Delivered& f : delivered())
        shown += f.index == 25;
    EXPECT_LE(shown, 2);
}

TEST_F(ClipdeckTest, SpeedChangeRestartsThePlayer) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(14, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(14, 0, 0, file("colours.mp4").c_str(), 0, 0, 1.0, 1.0, 0));
    // A new speed ends the playback thread; the pauses that follow (the
    // program pauses on every frame it draws) start it again at that speed:
    // clip time (0.3 - 0) x 2 + 0 is frame 15.
    EXPECT_TRUE(waitFor([&] {
        lib.pauseGraph(14, 0, 0, 0.3, 0, 0, 2.0f, 0.0f, 2.0);
        return lastIndexIs(15);
    }));
    clearDelivered();
    ASSERT_TRUE(lib.runGraph(14, 0, 0, 0.3, 0, 1.0, 2.0));
    double position = 0;
    EXPECT_TRUE(waitFor(
        [&] { return lib.getCurPos(14, 0, 0, &position) && position > 1.2 && deliveredCount() >= 3; }));
    EXPECT_TRUE(lib.destroyGraphBuilder(14, 0, 0));
    int previous = 15;
    for (const Delivered& f : delivered()) {
        EXPECT_GE(f.index, previous) << "frames arrive in order from the new speed's time";
        previous = f.index;
    }
}

TEST_F(ClipdeckTest, RefusedFrameIsOfferedAgain) {
    // Paused at the start, the first frame is refused 25 times in a row (more
    // than two offers of 10 calls): it stays ready and is taken later.
    gRefusals = 0;
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(12, 0, 0, busyAtFirst, &created));
    ASSERT_TRUE(lib.initTextureRenderer(12, 0, 0, file("silent.mp4").c_str(), 0, 0, 1.0, 1.0, 0));
    waitFor([] { return deliveredCount() > 0; });
    EXPECT_TRUE(lib.destroyGraphBuilder(12, 0, 0));
    ASSERT_FALSE(delivered().empty());
    EXPECT_EQ(delivered().front().index, 0);
    EXPECT_GE(gRefusals.load(), 26);
}

TEST_F(ClipdeckTest, SeveralClipsWithSoundPlayTogether) {
    // Each clip opens its own sound device; SDL is shared and counted.
    for (int round = 0; round < 2; ++round) {
        for (uint32_t k = 60; k < 63; ++k) {
            uint8_t created = 0;
            ASSERT_TRUE(lib.createGraphBuilder(k, 0, 0, recordFrame, &created));
            ASSERT_TRUE(lib.initTextureRenderer(k, 0, 0, file("colours.mp4").c_str(), 0, 1, 0.5, 1.0, 0));
            ASSERT_TRUE(lib.runGraph(k, 0, 0, 0.0, 1, 0.5, 1.0));
        }
        auto clipsWithFrames = [] {
            std::set<uint32_t> keys;
            for (const Delivered& f : delivered())
                keys.insert(f.k1);
            return keys.size();
        };
        waitFor([&] { return clipsWithFrames() == 3; });
        for (uint32_t k = 60; k < 63; ++k)
            EXPECT_TRUE(lib.destroyGraphBuilder(k, 0, 0));
        for (uint32_t k = 60; k < 63; ++k) {
            bool any = false;
            for (const Delivered& f : delivered())
                any = any || f.k1 == k;
            EXPECT_TRUE(any) << k << " in round " << round;
        }
        clearDelivered();
    }
}

TEST_F(ClipdeckTest, FrameAtTimeDeliversTheFrameThatHoldsTheTime) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(30, 0x01000000u, 0, recordFrame, &created)); // bits 24-25: BGRA
    ASSERT_TRUE(lib.initTextureRenderer(30, 0x01000000u, 0, file("silent.mp4").c_str(), 0, 0, 1, 1, 1));
    // Forward, a jump back (seek) and the last frame; frame n holds [n/25, (n+1)/25).
    const double times[] = {0.0, 0.02, 0.1, 0.5, 1.0, 1.52, 0.22, 1.97, 0.9};
    size_t expectedCount = 0;
    for (double t : times) {
        ASSERT_TRUE(lib.pauseGraph(30, 0x01000000u, 0, t, 1, 0, 2.0f, 0.0f, 1.0)) << t;
        const auto frames = delivered();
        ASSERT_EQ(frames.size(), ++expectedCount) << t;
        EXPECT_EQ(frames.back().index, int(std::floor(t * 25 + 1e-9))) << t;
        EXPECT_EQ(frames.back().bpp, 32u);
        EXPECT_EQ(frames.back().slot, 0);
    }
    // With a start and speed: clip time (time - start) x speed + start.
    ASSERT_TRUE(lib.pauseGraph(30, 0x01000000u, 0, 0.7, 1, 0, 2.0f, 0.5f, 2.0));
    EXPECT_EQ(delivered().back().index, int(std::floor(((0.7 - 0.5) * 2 + 0.5) * 25)));
    // stopGraph decodes at the time as given.
    ASSERT_TRUE(lib.stopGraph(30, 0x01000000u, 0, 1.3f, 1));
    EXPECT_EQ(delivered().back().index, int(std::floor(1.3f * 25)));
    // At or past the end: nothing to do.
    const size_t before = delivered().size();
    EXPECT_TRUE(lib.pauseGraph(30, 0x01000000u, 0, 5.0, 1, 0, 2.0f, 0.0f, 1.0));
    EXPECT_EQ(delivered().size(), before);
    // A pause without sync does not start the thread while the decoder is open.
    EXPECT_TRUE(lib.pauseGraph(30, 0x01000000u, 0, 0.5, 0, 0, 2.0f, 0.0f, 1.0));
    EXPECT_TRUE(lib.destroyGraphBuilder(30, 0x01000000u, 0));
}

TEST_F(ClipdeckTest, FrameAtTimeWhilePlayingUsesItsOwnDecoder) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(31, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(31, 0, 0, file("colours.mp4").c_str(), 0, 0, 1, 1, 0));
    ASSERT_TRUE(lib.runGraph(31, 0, 0, 0.0, 0, 1.0, 1.0));
    for (int i = 0; i < 20; ++i) {
        const double t = 0.03 + i * 0.08; // never on a frame boundary
        ASSERT_TRUE(lib.pauseGraph(31, 0, 1, t, 1, 0, 2.0f, 0.0f, 1.0)) << t;
    }
    EXPECT_TRUE(lib.destroyGraphBuilder(31, 0, 0));
    std::vector<int> synced;
    for (const Delivered& f : delivered())
        if (f.slot == 1) synced.push_back(f.index);
    ASSERT_EQ(synced.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(synced[size_t(i)], int(std::floor((0.03 + i * 0.08) * 25))) << i;
}

TEST_F(ClipdeckTest, ClipAbove30FramesPerSecondKeepsItsOwnTiming) {
    // At 60 frames per second every frame holds 1/60 s; timing it as a
    // 25-frame clip would show the wrong frame for most times below.
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(32, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(32, 0, 0, file("fast.mp4").c_str(), 0, 0, 1, 1, 1));
    for (int n = 0; n < 50; ++n) {
        const double t = (n + 0.5) / 60;
        ASSERT_TRUE(lib.pauseGraph(32, 0, 0, t, 1, 0, 50 / 60.0f, 0.0f, 1.0)) << n;
        ASSERT_FALSE(delivered().empty());
        EXPECT_EQ(delivered().back().index, n) << t;
    }
    ASSERT_TRUE(lib.pauseGraph(32, 0, 0, 0.105, 1, 0, 50 / 60.0f, 0.0f, 1.0));
    EXPECT_EQ(delivered().back().index, 6);
    EXPECT_TRUE(lib.destroyGraphBuilder(32, 0, 0));
    clearDelivered();

    // The playback thread: paused at times, then playing in order.
    ASSERT_TRUE(lib.createGraphBuilder(33, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(33, 0, 0, file("fast.mp4").c_str(), 0, 0, 1, 1, 0));
    for (double t : {0.505, 0.205, 0.755}) {
        ASSERT_TRUE(lib.pauseGraph(33, 0, 0, t, 0, 0, 50 / 60.0f, 0.0f, 1.0));
        const int expected = int(std::floor(t * 60));
        EXPECT_TRUE(waitFor([&] { return lastIndexIs(expected); })) << t;
    }
    // Back to the start (as the program does before it plays), then play.
    ASSERT_TRUE(lib.pauseGraph(33, 0, 0, 0.0, 0, 0, 50 / 60.0f, 0.0f, 1.0));
    EXPECT_TRUE(waitFor([] { return lastIndexIs(0); }));
    clearDelivered();
    ASSERT_TRUE(lib.runGraph(33, 0, 0, 0.0, 0, 1.0, 1.0));
    double position = 0;
    EXPECT_TRUE(waitFor([&] { return lib.getCurPos(33, 0, 0, &position) && position > 0.8; }));
    EXPECT_TRUE(lib.destroyGraphBuilder(33, 0, 0));
    const auto frames = delivered();
    std::set<int> distinct;
    int previous = -1;
    for (const Delivered& f : frames) {
        EXPECT_GE(f.index, previous) << "frames arrive in order";
        previous = f.index;
        distinct.insert(f.index);
    }
    EXPECT_GE(distinct.size(), 5u);
}

// Calls back into the library from the frame callback, as a caller may do
// while a synchronous pause holds the clip lock.
std::atomic<int> gReentered{0};
bool reenteringFrame(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t bpp) {
    double position = -1;
    if (ClipdeckLibrary::instance().getCurPos(k1, k2, slot, &position)) ++gReentered;
    return recordFrame(k1, k2, slot, pixels, width, height, bpp);
}

TEST_F(ClipdeckTest, FrameCallbackMayCallTheLibrary) {
    gReentered = 0;
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(34, 0, 0, reenteringFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(34, 0, 0, file("silent.mp4").c_str(), 0, 0, 1, 1, 1));
    EXPECT_TRUE(lib.pauseGraph(34, 0, 0, 0.5, 1, 0, 2.0f, 0.0f, 1.0));
    EXPECT_TRUE(lib.stopGraph(34, 0, 0, 0.7f, 1));
    EXPECT_TRUE(lib.destroyGraphBuilder(34, 0, 0));
    EXPECT_EQ(gReentered.load(), 2);
}

// Destroys its clip from inside a frame-at-time decode on slot 1, then reads
// the frame it was given, as a caller that drops a clip on its last frame.
bool destroyingFrame(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t bpp) {
    if (slot == 1) ClipdeckLibrary::instance().destroyGraphBuilder(k1, k2, 0);
    return recordFrame(k1, k2, slot, pixels, width, height, bpp);
}

TEST_F(ClipdeckTest, FrameCallbackMayDestroyItsPlayingClip) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(35, 0, 0, destroyingFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(35, 0, 0, file("silent.mp4").c_str(), 0, 0, 1, 1, 0));
    ASSERT_TRUE(lib.runGraph(35, 0, 0, 0.0, 0, 1.0, 1.0));
    EXPECT_TRUE(lib.pauseGraph(35, 0, 1, 0.5, 1, 0, 2.0f, 0.0f, 1.0));
    double position = 0;
    EXPECT_FALSE(lib.getCurPos(35, 0, 0, &position)); // gone
    // The delivery thread's frames (slot 0) may still come in meanwhile.
    std::vector<int> decoded;
    for (const Delivered& d : delivered())
        if (d.slot == 1) decoded.push_back(d.index);
    EXPECT_EQ(decoded, std::vector<int>{12}); // 0.5 s at 25 frames per second
}

TEST_F(ClipdeckTest, ExportsExactlyTheTwentyTwoNames) {
    QString symbols;
    ASSERT_TRUE(wctest::runProgram(QStringLiteral("nm"),
                                   {QStringLiteral("-D"), QStringLiteral("--defined-only"), ClipdeckPath()},
                                   &symbols));
    std::set<std::string> names;
    for (const QString& line : symbols.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3) names.insert(parts[2].toStdString());
    }
    const std::set<std::string> expected = {"changeVolume",        "createGraphBuilder",
                                            "destroyGraphBuilder", "detectBPM",
                                            "disableLog",          "enableLog",
                                            "exportSound",         "getCurPos",
                                            "getDuration",         "getGraphSize",
                                            "getVideoSize",        "initTextureRenderer",
                                            "isExportSoundEnded",  "isIdle",
                                            "isSoundFound",        "pauseGraph",
                                            "progressSound",       "runGraph",
                                            "setCurPos",           "stopGraph",
                                            "stopSoundExport",     "update"};
    EXPECT_EQ(names, expected);
}

TEST_F(ClipdeckTest, VideoSizeWithAndWithoutSound) {
    struct Case {
        const char* name;
        bool ok;
        uint8_t hasAudio;
    };
    const Case cases[] = {{"colours.mp4", true, 1},  {"silent.mp4", true, 0},   {"sound.wav", false, 0},
                          {"missing.mp4", false, 0}, {"damaged.mp4", false, 0}, {"empty.mp4", false, 0},
                          {"text.mp4", false, 0},    {"huge.y4m", false, 0}};
    for (const Case& c : cases) {
        uint32_t width = 0;
        int32_t height = 0;
        double duration = 0;
        uint8_t hasAudio = 7;
        EXPECT_EQ(lib.getVideoSize(file(c.name).c_str(), &width, &height, &duration, &hasAudio), c.ok)
            << c.name;
        if (c.ok) {
            EXPECT_EQ(width, 160u) << c.name;
            EXPECT_EQ(height, 120) << c.name;
            EXPECT_NEAR(duration, 2.0, 0.05) << c.name;
            EXPECT_EQ(hasAudio, c.hasAudio) << c.name;
        }
    }
}

TEST_F(ClipdeckTest, MissingOrDamagedClipsFailWithoutACrash) {
    for (const char* name :
         {"missing.mp4", "damaged.mp4", "sound.wav", "empty.mp4", "text.mp4", "huge.y4m"}) {
        uint8_t created = 0;
        ASSERT_TRUE(lib.createGraphBuilder(50, 1, 0, recordFrame, &created));
        EXPECT_FALSE(lib.initTextureRenderer(50, 1, 0, file(name).c_str(), 0, 0, 1, 1, 1)) << name;
        EXPECT_FALSE(lib.pauseGraph(50, 1, 0, 0.5, 1, 0, 1.0f, 0.0f, 1.0)) << name;
        // The playback thread ends at once on a file it cannot open.
        lib.initTextureRenderer(50, 1, 0, file(name).c_str(), 0, 0, 1, 1, 0);
        EXPECT_TRUE(lib.runGraph(50, 1, 0, 0.0, 1, 1.0, 1.0));
        EXPECT_TRUE(lib.destroyGraphBuilder(50, 1, 0));
    }
    EXPECT_TRUE(delivered().empty());
}

} // namespace

namespace {

TEST_F(ClipdeckTest, FrameAtTimeOnClipsThatDoNotStartAtZero) {
    // An MPEG-TS whose first frame stands at 601.4 s, an MP4 without an edit
    // list whose first frame is at 0.08 s, and a raw stream without times or
    // duration: time t shows frame floor(t x 25) in every one.
    uint32_t key = 70;
    for (const char* name : {"late.ts", "noedit.mp4", "raw.h264"}) {
        SCOPED_TRACE(name);
        clearDelivered();
        uint8_t created = 0;
        ASSERT_TRUE(lib.createGraphBuilder(key, 0, 0, recordFrame, &created));
        ASSERT_TRUE(lib.initTextureRenderer(key, 0, 0, file(name).c_str(), 0, 0, 1, 1, 1));
        for (int n = 0; n < 50; ++n) {
            const double t = (n + 0.5) / 25;
            ASSERT_TRUE(lib.pauseGraph(key, 0, 0, t, 1, 0, 2.0f, 0.0f, 1.0)) << t;
            ASSERT_EQ(deliveredCount(), size_t(n + 1)) << t;
            EXPECT_EQ(delivered().back().index, n) << t;
        }
        // A jump back and forth again.
        for (double t : {0.3, 1.7, 0.02}) {
            ASSERT_TRUE(lib.pauseGraph(key, 0, 0, t, 1, 0, 2.0f, 0.0f, 1.0)) << t;
            EXPECT_EQ(delivered().back().index, int(std::floor(t * 25))) << t;
        }
        // Past the last picture: true, and nothing is delivered.
        const size_t before = deliveredCount();
        EXPECT_TRUE(lib.pauseGraph(key, 0, 0, 5.0, 1, 0, 2.0f, 0.0f, 1.0));
        EXPECT_EQ(deliveredCount(), before);
        // An earlier time after that decodes again: frame floor(0.5 x 25).
        EXPECT_TRUE(lib.pauseGraph(key, 0, 0, 0.5, 1, 0, 2.0f, 0.0f, 1.0));
        ASSERT_EQ(deliveredCount(), before + 1);
        EXPECT_EQ(delivered().back().index, 12);
        EXPECT_TRUE(lib.destroyGraphBuilder(key, 0, 0));
        ++key;
    }
}

TEST_F(ClipdeckTest, PausedPlayerShowsTheFrameOfTheTimeOnEveryContainer) {
    // The paused preview agrees with frame-at-time on the same clips.
    uint32_t key = 80;
    for (const char* name : {"late.ts", "noedit.mp4", "raw.h264"}) {
        SCOPED_TRACE(name);
        uint8_t created = 0;
        ASSERT_TRUE(lib.createGraphBuilder(key, 0, 0, recordFrame, &created));
        ASSERT_TRUE(lib.initTextureRenderer(key, 0, 0, file(name).c_str(), 0, 0, 1, 1, 0));
        for (double t : {1.02, 0.3}) {
            ASSERT_TRUE(lib.pauseGraph(key, 0, 0, t, 0, 0, 2.0f, 0.0f, 1.0));
            const int expected = int(std::floor(t * 25));
            EXPECT_TRUE(waitFor([&] { return lastIndexIs(expected); })) << t;
        }
        EXPECT_TRUE(lib.destroyGraphBuilder(key, 0, 0));
        ++key;
    }
}

TEST_F(ClipdeckTest, PlayingStartsWithTheFirstFrame) {
    // Played at once after the player starts: the clock waits for the first
    // frame, which holds only 10 ms, so it is shown. The clock follows the
    // system's ticks, though: it waits one second at most, and a machine
    // late beyond that drops the frames the clock has passed. So a later
    // first frame is wrong only when it came within that second.
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(90, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(90, 0, 0, file("fast720.mp4").c_str(), 0, 0, 1, 1, 0));
    const auto played = std::chrono::steady_clock::now();
    ASSERT_TRUE(lib.runGraph(90, 0, 0, 0.0, 0, 1.0, 1.0));
    double position = 0;
    EXPECT_TRUE(waitFor(
        [&] { return deliveredCount() > 0 && lib.getCurPos(90, 0, 0, &position) && position > 0.3; }));
    EXPECT_TRUE(lib.destroyGraphBuilder(90, 0, 0));
    ASSERT_FALSE(delivered().empty());
    const Delivered first = delivered().front();
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(first.at - played).count();
    EXPECT_TRUE(first.index == 0 || after >= 1000)
        << "frame " << first.index << " came first, " << after << " ms after play";
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

TEST_F(ClipdeckTest, PlayingClipRestsBetweenFrames) {
    // A small clip playing at 25 frames per second needs a sliver of a core;
    // a loop that never rests takes a whole one.
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(91, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(91, 0, 0, file("colours.mp4").c_str(), 0, 0, 1, 1, 0));
    ASSERT_TRUE(lib.runGraph(91, 0, 0, 0.0, 1, 0.5, 1.0));
    // Measured over a second of clip time once it plays: a loaded machine
    // stretches both the wall time and (less) the CPU time, never the share.
    double position = 0;
    ASSERT_TRUE(waitFor(
        [&] { return deliveredCount() > 0 && lib.getCurPos(91, 0, 0, &position) && position > 0.3; }));
    const double until = std::min(position + 1.0, 1.9); // the clip holds 2 s
    const double cpu = processCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitFor([&] { return lib.getCurPos(91, 0, 0, &position) && position > until; }))
        << "still playing while measured";
    const double used = processCpuSeconds() - cpu;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    EXPECT_TRUE(lib.destroyGraphBuilder(91, 0, 0));
    EXPECT_LT(used, 0.4 * elapsed) << used << " s of CPU in " << elapsed << " s";
}

TEST_F(ClipdeckTest, SlotsBeyondTheTwoAreRefused) {
    // A third slot would get frame-at-time state that no destroy frees and a
    // later clip of the same pair would find again.
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(92, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(92, 0, 0, file("silent.mp4").c_str(), 0, 0, 1, 1, 1));
    for (int32_t slot : {2, -1, 7}) {
        EXPECT_FALSE(lib.pauseGraph(92, 0, slot, 0.5, 1, 0, 2.0f, 0.0f, 1.0)) << slot;
        EXPECT_FALSE(lib.stopGraph(92, 0, slot, 0.5f, 1)) << slot;
        EXPECT_FALSE(lib.pauseGraph(92, 0, slot, 0.5, 0, 0, 2.0f, 0.0f, 1.0)) << slot;
        EXPECT_FALSE(lib.runGraph(92, 0, slot, 0.5, 0, 1.0, 1.0)) << slot;
    }
    EXPECT_TRUE(delivered().empty());
    EXPECT_TRUE(lib.pauseGraph(92, 0, 1, 0.5, 1, 0, 2.0f, 0.0f, 1.0));
    EXPECT_TRUE(lib.destroyGraphBuilder(92, 0, 0));
}

TEST_F(ClipdeckTest, ClipCutInTheMiddleShowsWhatItHolds) {
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(93, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(93, 0, 0, file("truncated.mp4").c_str(), 0, 0, 1, 1, 1));
    // The first half is there; what the cut took away is no frame, and no crash.
    ASSERT_TRUE(lib.pauseGraph(93, 0, 0, 0.22, 1, 0, 2.0f, 0.0f, 1.0));
    EXPECT_EQ(delivered().back().index, 5);
    lib.pauseGraph(93, 0, 0, 1.9, 1, 0, 2.0f, 0.0f, 1.0);
    EXPECT_NE(delivered().back().index, 47) << "frame 47 lies beyond the cut";
    EXPECT_TRUE(lib.destroyGraphBuilder(93, 0, 0));
    clearDelivered();
    // Played to its end, the player ends by itself.
    ASSERT_TRUE(lib.createGraphBuilder(94, 0, 0, recordFrame, &created));
    ASSERT_TRUE(lib.initTextureRenderer(94, 0, 0, file("truncated.mp4").c_str(), 0, 0, 1, 1, 0));
    ASSERT_TRUE(lib.runGraph(94, 0, 0, 0.0, 1, 1.0, 1.0));
    EXPECT_TRUE(waitFor([&] { return deliveredCount() > 3; }));
    EXPECT_TRUE(lib.destroyGraphBuilder(94, 0, 0));
    for (const Delivered& f : delivered())
        EXPECT_LT(f.index, 40);
}

TEST_F(ClipdeckTest, HugePictureIsRefusedQuickly) {
    // 16000 x 16000 claimed by a 4 kB file: refused before anything is
    // allocated for it, so the clip lock is held only briefly.
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(95, 0, 0, recordFrame, &created));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(lib.initTextureRenderer(95, 0, 0, file("huge.y4m").c_str(), 0, 0, 1, 1, 1));
    EXPECT_FALSE(lib.pauseGraph(95, 0, 0, 0.0, 1, 0, 1.0f, 0.0f, 1.0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.0);
    EXPECT_TRUE(lib.destroyGraphBuilder(95, 0, 0));
    EXPECT_TRUE(delivered().empty());
}

} // namespace
