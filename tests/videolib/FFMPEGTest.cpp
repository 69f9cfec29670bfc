// The clip decoder with the frame-at-time decode on top, as a caller sees
// it: the frame delivered for a time is the one shown at that time, whatever
// the stream's frame rate, also outside 1 to 30 frames per second.
#include "FFMPEG.h"
#include "SyncFrame.h"

#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::u16string u16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

struct Frame {
    uint32_t width, height, bpp;
    int index; // the frame's number, read back from its colour
};
std::vector<Frame> gFrames;

// The clips paint frame n with red 5 n and blue 255 - 5 n.
bool takeFrame(uint32_t, uint32_t, int32_t, const uint8_t* pixels, uint32_t width, uint32_t height,
               uint32_t bpp) {
    const uint8_t* centre = pixels + (size_t(height / 2) * width + width / 2) * (bpp / 8);
    gFrames.push_back({width, height, bpp, int(std::lround((centre[2] + (255 - centre[0])) / 10.0))});
    return true;
}

TEST(FFMPEGTest, FramesAreDeliveredAtTheirTimesAtAnyFrameRate) {
    struct Case {
        const char* rate; // as ffmpeg's -r takes it
        double fps;
        int frames;
    };
    const Case cases[] = {{"60", 60, 50}, {"50", 50, 50}, {"25", 25, 30}, {"1/2", 0.5, 2}};
    wctest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const QString clip = dir.file(QStringLiteral("clip.mkv"));
        const QString source =
            QStringLiteral("color=c=black:s=64x48:r=%1,format=rgb24,geq=r='5*N':g='128':b='255-5*N'")
                .arg(QString::fromUtf8(c.rate));
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
             QStringLiteral("-frames:v"), QString::number(c.frames), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            clip));
        Clipdeck::CFFMPEG decoder(takeFrame, 1, 2, 0);
        ASSERT_TRUE(decoder.Load(u16(clip), false));
        Clipdeck::SyncFrameState state;
        gFrames.clear();
        // Every frame, a little after its start and a little before its end.
        for (int n = 0; n < c.frames; ++n)
            for (double within : {0.1, 0.9}) {
                const double t = (n + within) / c.fps;
                ASSERT_TRUE(Clipdeck::DecodeFrameAtTime(state, t, decoder, 3, 0)) << t;
                ASSERT_FALSE(gFrames.empty());
                EXPECT_EQ(gFrames.back().index, n) << t;
            }
        EXPECT_EQ(gFrames.size(), size_t(2 * c.frames));
        EXPECT_EQ(gFrames.back().width, 64u);
        EXPECT_EQ(gFrames.back().height, 48u);
        EXPECT_EQ(gFrames.back().bpp, 24u);
    }
}

// Threads of this process now.
int liveThreads() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A one-frame H.264 clip of Size ("WxH") in Dir.
QString h264Clip(const wctest::TempDir& dir, const QString& size) {
    const QString clip = dir.file(QStringLiteral("clip-%1.mkv").arg(size));
    const bool made = wctest::makeWithFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=%1:rate=25").arg(size), QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")},
        clip);
    return made ? clip : QString();
}

// A clip's picture decoder takes threads by the picture's size: a small clip
// decodes on the caller's thread, a large one on up to one thread a core
// (FFmpeg's own count started about nine for every clip); a count given in
// the environment stands.
TEST(FFMPEGTest, PictureDecoderThreadsFollowThePictureSize) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    struct Case {
        int width, height, threads;
    };
    const Case cases[] = {{0, 0, 1},       {64, 48, 1},         {640, 360, 1},      {1280, 720, 2},
                          {1920, 1080, 4}, {3840, 2160, cores}, {8192, 8192, cores}};
    for (const Case& c : cases)
        EXPECT_EQ(Clipdeck::PictureDecoderThreads(c.width, c.height), std::min(c.threads, cores))
            << c.width << "x" << c.height;

    wctest::TempDir dir;
    struct Opened {
        const char* size;
        const char* given; // WC_DECODER_THREADS, or none
        int started;       // threads the open decoder added (one alone decodes on the caller's)
    };
    const Opened opened[] = {
        {"640x360", nullptr, 0}, {"1920x1080", nullptr, std::min(4, cores)}, {"640x360", "3", 3}};
    for (const Opened& o : opened) {
        SCOPED_TRACE(std::string(o.size) + " " + (o.given ? o.given : "-"));
        const QString clip = h264Clip(dir, QString::fromLatin1(o.size));
        ASSERT_FALSE(clip.isEmpty());
        if (o.given) setenv("WC_DECODER_THREADS", o.given, 1);
        const int before = liveThreads();
        {
            Clipdeck::CFFMPEG decoder(takeFrame, 1, 2, 0);
            const bool loaded = decoder.Load(u16(clip), false);
            unsetenv("WC_DECODER_THREADS");
            ASSERT_TRUE(loaded);
            Clipdeck::SyncFrameState state;
            gFrames.clear();
            ASSERT_TRUE(Clipdeck::DecodeFrameAtTime(state, 0.01, decoder, 3, 0));
            EXPECT_EQ(gFrames.size(), 1u);
            EXPECT_EQ(liveThreads() - before, o.started);
        }
        EXPECT_EQ(liveThreads(), before);
    }
}

} // namespace
