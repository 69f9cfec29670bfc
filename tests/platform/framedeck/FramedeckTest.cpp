// The GIF player as the texture cache drives it, through FreeImageWrapper.
#include "OutputLibraries.h"

#include "TestSupport.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TDelivered {
    char colour; // 'r', 'g', 'b' or '?'
    double at;   // seconds since the recorder was reset
    int slot;
    std::thread::id thread; // that offered it
};

std::mutex recordLock;
std::vector<TDelivered> delivered;
Clock::time_point recordStart;
bool answer = true;
uint32_t lastWidth = 0, lastHeight = 0, lastBits = 0;

bool record(uint32_t, uint32_t, int32_t slot, const uint8_t* px, uint32_t w, uint32_t h, uint32_t bits) {
    std::lock_guard guard(recordLock);
    // BGRA, top row first: the colour of the top-left pixel.
    const char colour = px[2] > 128 ? 'r' : px[1] > 128 ? 'g' : px[0] > 128 ? 'b' : '?';
    delivered.push_back({colour, std::chrono::duration<double>(Clock::now() - recordStart).count(), slot,
                         std::this_thread::get_id()});
    lastWidth = w, lastHeight = h, lastBits = bits;
    return answer;
}

void resetRecord(bool take = true) {
    std::lock_guard guard(recordLock);
    delivered.clear();
    recordStart = Clock::now();
    answer = take;
}

std::vector<TDelivered> recorded() {
    std::lock_guard guard(recordLock);
    return delivered;
}

std::string colours(const std::vector<TDelivered>& list) {
    std::string out;
    for (const auto& d : list)
        out += d.colour;
    return out;
}

class Framedeck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FreeImageWrapper::LoadVideoLibrary(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libFramedeck.so")));
        sDir = new wctest::TempDir;
        // Three frames of 10 hundredths: red, green, blue.
        const QString frames = QStringLiteral("color=c=black:s=32x16:r=10:d=0.3,format=rgb24,geq=r='255*eq("
                                              "N\\,0)':g='255*eq(N\\,1)':b='255*eq(N\\,2)'");
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), frames},
            sDir->file(QStringLiteral("rgb.gif"))));
        // The same with every delay set to 0.
        QFile in(sDir->file(QStringLiteral("rgb.gif")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        int patched = 0;
        for (int i = 0; (i = bytes.indexOf(QByteArray("\x21\xF9\x04", 3), i)) >= 0; i += 3, ++patched)
            bytes[i + 4] = 0, bytes[i + 5] = 0;
        ASSERT_EQ(patched, 3);
        ASSERT_TRUE(wctest::writeFileBytes(sDir->file(QStringLiteral("zero.gif")), bytes));
        ASSERT_TRUE(wctest::writeFileBytes(sDir->file(QStringLiteral("bad.gif")),
                                           QByteArray("GIF89a") + QByteArray(200, '\x5A')));
        // The same frames on canvases (logical screen, bytes 6..9) of 4096 x 16
        // and 4097 x 4097: every frame fills the canvas, so the second is more
        // than the player decodes.
        for (auto [w, h, file] : {std::tuple{4096, 16, "wide.gif"}, std::tuple{4097, 4097, "huge.gif"}}) {
            QByteArray canvas = bytes;
            canvas[6] = char(w & 0xFF), canvas[7] = char(w >> 8), canvas[8] = char(h & 0xFF),
            canvas[9] = char(h >> 8);
            ASSERT_TRUE(wctest::writeFileBytes(sDir->file(QLatin1String(file)), canvas));
        }
    }
    static void TearDownTestSuite() { delete sDir; }
    void SetUp() override { ASSERT_TRUE(FreeImageWrapper::IsLoaded()); }
    static std::u16string name(const char* file) {
        return sDir->file(QString::fromLatin1(file)).toStdU16String();
    }
    // For "nothing more comes": the player's thread gives no sign of that.
    static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Waits until a frame of that colour came.
    static bool waitForColour(char colour) {
        return wctest::waitFor([colour] { return colours(recorded()).find(colour) != std::string::npos; });
    }
    static bool waitForFrames(size_t count) {
        return wctest::waitFor([count] { return recorded().size() >= count; });
    }
    static wctest::TempDir* sDir;
};
wctest::TempDir* Framedeck::sDir = nullptr;

TEST_F(Framedeck, MeasuresAndRefusesDamagedFilesAndOtherSlots) {
    int w = 0, h = 0;
    double duration = 0;
    bool audio = true;
    ASSERT_TRUE(FreeImageWrapper::getVideoSize(name("rgb.gif").c_str(), w, h, duration, audio));
    EXPECT_EQ((std::array{w, h}), (std::array{32, 16}));
    EXPECT_NEAR(duration, 0.3, 0.001);
    EXPECT_FALSE(audio);
    EXPECT_FALSE(FreeImageWrapper::getVideoSize(name("bad.gif").c_str(), w, h, duration, audio));
    EXPECT_FALSE(FreeImageWrapper::getVideoSize(name("missing.gif").c_str(), w, h, duration, audio));
    ASSERT_TRUE(FreeImageWrapper::getVideoSize(name("wide.gif").c_str(), w, h, duration, audio));
    EXPECT_EQ((std::array{w, h}), (std::array{4096, 16}));
    EXPECT_FALSE(FreeImageWrapper::getVideoSize(name("huge.gif").c_str(), w, h, duration, audio));

    EXPECT_FALSE(FreeImageWrapper::createGraphBuilder(1, 1, 2, record));
    EXPECT_FALSE(FreeImageWrapper::initTextureRenderer(1, 1, 0, name("rgb.gif").c_str(), false)); // no entry
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(1, 1, 0, record));
    EXPECT_FALSE(FreeImageWrapper::createGraphBuilder(1, 1, 1, record)); // exists: only marks the slot
    EXPECT_FALSE(FreeImageWrapper::initTextureRenderer(1, 1, 0, name("bad.gif").c_str(), false));
    EXPECT_FALSE(FreeImageWrapper::initTextureRenderer(1, 1, 0, name("huge.gif").c_str(), false));
    FreeImageWrapper::destroyGraphBuilder(1, 1, 0);
    FreeImageWrapper::destroyGraphBuilder(1, 1, 1);
}

TEST_F(Framedeck, PlaysFramesInOrderAtTheirDelaysAndLoops) {
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(2, 2, 1, record));
    ASSERT_TRUE(FreeImageWrapper::initTextureRenderer(2, 2, 1, name("rgb.gif").c_str(), false));
    ASSERT_TRUE(waitForFrames(6));
    FreeImageWrapper::destroyGraphBuilder(2, 2, 1);
    const auto list = recorded();
    sleepMs(150);
    EXPECT_EQ(recorded().size(), list.size()); // destroyed: nothing more comes
    EXPECT_EQ(colours(list).substr(0, 6), "rgbrgb");
    EXPECT_EQ((std::array{lastWidth, lastHeight, lastBits}), (std::array<uint32_t, 3>{32, 16, 32}));
    EXPECT_EQ(list[0].slot, 1);
    // The pace: a loaded machine makes frames late (a late frame is followed
    // by a shorter gap), never early: frame n (from 0) comes no sooner than
    // n times 100 ms after the player started, which was after the record's
    // start (less a little for the clock's grain).
    EXPECT_GE(list.back().at, (list.size() - 1) * 0.1 - 0.02) << "not rushing";
}

// The library goes only once no clip of it is registered (playing or not),
// and the next clip opens it again and plays.
TEST_F(Framedeck, UnloadedOnlyWithoutAClipAndOpenedAgainByTheNext) {
    const auto mapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libFramedeck.so");
    };
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(5, 5, 0, record));
    EXPECT_FALSE(UnloadMediaLibrariesWhenUnused()) << "a clip is registered";
    ASSERT_TRUE(FreeImageWrapper::initTextureRenderer(5, 5, 0, name("rgb.gif").c_str(), false));
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_FALSE(UnloadMediaLibrariesWhenUnused()) << "a clip plays";
    EXPECT_TRUE(mapped());
    FreeImageWrapper::destroyGraphBuilder(5, 5, 0);
    EXPECT_TRUE(UnloadMediaLibrariesWhenUnused());
    EXPECT_FALSE(mapped());

    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(5, 5, 0, record));
    ASSERT_TRUE(FreeImageWrapper::initTextureRenderer(5, 5, 0, name("rgb.gif").c_str(), false));
    EXPECT_TRUE(waitForColour('g')) << "opened again, it plays";
    FreeImageWrapper::destroyGraphBuilder(5, 5, 0);
}

TEST_F(Framedeck, DelaysOfZeroPlayAsTenHundredths) {
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(3, 3, 0, record));
    ASSERT_TRUE(FreeImageWrapper::initTextureRenderer(3, 3, 0, name("zero.gif").c_str(), false));
    ASSERT_TRUE(waitForFrames(4));
    FreeImageWrapper::destroyGraphBuilder(3, 3, 0);
    const auto list = recorded();
    EXPECT_GE(list.back().at, (list.size() - 1) * 0.1 - 0.02);
}

TEST_F(Framedeck, PauseDeliversTheFrameAtItsTimeAndRefusedFramesAreOfferedAgain) {
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::createGraphBuilder(4, 4, 0, record));
    ASSERT_TRUE(FreeImageWrapper::initTextureRenderer(4, 4, 0, name("rgb.gif").c_str(), false));
    ASSERT_TRUE(FreeImageWrapper::pauseGraph(4, 4, 0, 0.15, false, 0, 0, 0));
    // The first pause's frame comes from the player's thread (after any the
    // start may hand over): it must be in before the record is cleared, or it
    // counts as the second pause's.
    ASSERT_TRUE(waitForColour('g'));
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::pauseGraph(4, 4, 0, 0.75, false, 0, 0, 0)); // looped: 0.15
    ASSERT_TRUE(waitForColour('g'));
    sleepMs(150); // and no second one follows
    EXPECT_EQ(colours(recorded()), "g");
    EXPECT_NEAR(FreeImageWrapper::getCurPos(4, 4, 0), 0.75, 1e-9);

    resetRecord();
    EXPECT_TRUE(FreeImageWrapper::pauseGraph(4, 4, 0, 0.25, true, 0, 0, 0)); // on this thread
    EXPECT_EQ(colours(recorded()), "b");

    // Times a damaged document may carry: infinite, NaN and before the start
    // are the start; a far time still lands inside the loop.
    const double inf = std::numeric_limits<double>::infinity();
    const double odd[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN(), -1.0, 1e300};
    for (const double far : odd) {
        resetRecord();
        EXPECT_TRUE(FreeImageWrapper::pauseGraph(4, 4, 0, far, true, 0, 0, 0)) << far;
        const std::string got = colours(recorded());
        EXPECT_EQ(got.size(), 1u) << far;
        EXPECT_TRUE(far == 1e300 || got == "r") << far << " -> " << got;
    }
    for (const double far : odd) {
        ASSERT_TRUE(FreeImageWrapper::runGraph(4, 4, 0, far, false));
        const double at = FreeImageWrapper::getCurPos(4, 4, 0);
        EXPECT_TRUE(std::isfinite(at) && at >= (far == 1e300 ? far : 0.0)) << far << " -> " << at;
    }
    resetRecord();
    ASSERT_TRUE(FreeImageWrapper::pauseGraph(4, 4, 0, 0.0, false, 0, 0, 0));
    ASSERT_TRUE(waitForColour('r'));

    // A frame that is never taken is offered 1 + 10 times, 10 ms apart.
    resetRecord(false);
    EXPECT_FALSE(FreeImageWrapper::pauseGraph(4, 4, 0, 0.0, true, 0, 0, 0));
    // The offers made on this thread (the player's thread may still hand over
    // a frame of its own, late on a busy machine).
    std::vector<TDelivered> refused;
    for (const TDelivered& d : recorded())
        if (d.thread == std::this_thread::get_id()) refused.push_back(d);
    ASSERT_EQ(refused.size(), 11u);
    EXPECT_GE(refused.back().at - refused.front().at, 0.09);
    FreeImageWrapper::destroyGraphBuilder(4, 4, 0);
}

} // namespace
