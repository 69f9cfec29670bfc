// The clip decoder on its own: frame numbers of the frame-at-time path follow
// the stream's own frame rate, also outside 1 to 30 frames per second.
#include "FFMPEG.h"

#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace {

std::u16string u16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

TEST(FFMPEGTest, FrameNumbersFollowTheStreamFrameRate) {
    // rate (as ffmpeg's -r takes it), the time of a frame, its number there.
    struct Case {
        const char* rate;
        double time;
        double number;
    };
    const Case cases[] = {{"60", 0.5, 30}, {"50", 0.5, 25}, {"25", 0.48, 12}, {"1/2", 2.0, 1}};
    wctest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const QString clip = dir.file(QStringLiteral("clip.mkv"));
        const QString source = QStringLiteral("testsrc=s=64x48:r=%1:d=4").arg(QString::fromUtf8(c.rate));
        ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            source, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                           clip));
        Clipdeck::CFFMPEG decoder(nullptr, 0, 0, 0);
        ASSERT_TRUE(decoder.Load(u16(clip), false));
        Clipdeck::FrameRecord record;
        bool eof = false;
        bool found = false;
        for (int i = 0; i < 300 && !found; ++i) {
            ASSERT_TRUE(decoder.ReadNextVideoFrame(record, eof)) << i;
            found = std::fabs(record.start.load() - c.time) < 1e-6;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(record.frameNumber, c.number);
        // The picture was converted into the record.
        EXPECT_EQ(record.width, 64);
        EXPECT_EQ(record.height, 48);
        EXPECT_EQ(record.pixels[0].size(), size_t(64 * 48 * 3));
    }
}

} // namespace
