// The clip decoder with the frame-at-time decode on top, as a caller sees
// it: the frame delivered for a time is the one shown at that time, whatever
// the stream's frame rate, also outside 1 to 30 frames per second.
#include "FFMPEG.h"
#include "SyncFrame.h"

#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
