/*
 * Checks the thumbnail functions against real clips that the ffmpeg tool makes once, before the
 * first test. The fixture keeps the clips' folder and the result of making them in static members,
 * and starts the decoders that the tests share. The tests then ask for a frame by file, size and
 * decoder choice, and check the returned flag, the duration in microseconds and the picture.
 * Failures matter as much as successes: the tests pin down which outputs a failed call may change.
 */
#include "VideoThumbnail.h"

#include "TBitmap32.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Clips made once for the suite: the red channel of frame N is 4 N, so the
// decoded colour tells which frame the thumbnail came from.
class VideoThumbnailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        // The chain stops at the first clip that fails, and ok keeps the result for SetUp. In
        // clip.mp4, quantiser 0 and unsubsampled chroma keep the colours exact enough to tell
        // neighbouring frames apart. Red stops rising at 255, from frame 64 on, so only earlier
        // frames can be told apart.
        ok = wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("nullsrc=s=64x48:r=25:d=10"), QStringLiteral("-vf"),
                                     QStringLiteral("geq=r='min(4*N,255)':g=64:b=0,format=yuv444p"),
                                     QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                                     QStringLiteral("0"), QStringLiteral("-g"), QStringLiteral("25")},
                                    dir->file("clip.mp4")) &&
             wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("testsrc=s=1920x1080:r=25:d=1"), QStringLiteral("-c:v"),
                                     QStringLiteral("libx264"), QStringLiteral("-preset"),
                                     QStringLiteral("ultrafast")},
                                    dir->file("hd.mp4")) &&
             wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("testsrc=s=30x20:r=10:d=1"), QStringLiteral("-c:v"),
                                     QStringLiteral("mpeg4")},
                                    dir->file("odd.avi")) &&
             wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=d=2")},
                                    dir->file("sound.wav"));
        InitVideoThumbnailDecoders();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // A fatal failure here keeps the test body from running, so no test works on clips that were
    // not made.
    void SetUp() override { ASSERT_TRUE(ok) << "the ffmpeg tool could not make the clips"; }

    static wctest::TempDir* dir;
    static bool ok;
};
wctest::TempDir* VideoThumbnailTest::dir = nullptr;
bool VideoThumbnailTest::ok = false;

} // namespace

// One twentieth of 10 s is 0.5 s, and at 25 frames a second frame 12 is the one showing then, from
// 0.48 to 0.52 s.
TEST_F(VideoThumbnailTest, FrameAtOneTwentiethAndTheDuration) {
    for (bool dedicated : {false, true}) {
        int64_t duration = -1;
        QImage bitmap;
        ASSERT_TRUE(GetVideoFrameThumbnail(dedicated, dir->file("clip.mp4"), 0, duration, &bitmap));
        EXPECT_EQ(duration, 10000000);
        ASSERT_EQ(bitmap.size(), QSize(64, 48));
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB888);
        // Frame 12 of 250 (0.48 s): red 48; its neighbours would give 44 or 52.
        EXPECT_NEAR(qRed(bitmap.pixel(32, 24)), 48, 2);
        EXPECT_NEAR(qGreen(bitmap.pixel(32, 24)), 64, 2);
    }
}

TEST_F(VideoThumbnailTest, SizeFitsTheSquareKeepingTheAspect) {
    int64_t duration = 0;
    QImage bitmap;
    // The longer side gets the 128 pixels, and the height follows as 1080 * 128 / 1920 = 72.
    ASSERT_TRUE(GetVideoFrameThumbnail(false, dir->file("hd.mp4"), 128, duration, &bitmap));
    EXPECT_EQ(bitmap.size(), QSize(128, 72));
    EXPECT_EQ(duration, 1000000);
    // A size of -1 gives the clip's own size, as 0 does.
    ASSERT_TRUE(GetVideoFrameThumbnail(false, dir->file("hd.mp4"), -1, duration, &bitmap));
    EXPECT_EQ(bitmap.size(), QSize(1920, 1080));
    // A width that is not a multiple of four comes out whole.
    ASSERT_TRUE(GetVideoFrameThumbnail(false, dir->file("odd.avi"), 0, duration, &bitmap));
    EXPECT_EQ(bitmap.size(), QSize(30, 20));
    // Small clips are enlarged too: 30 becomes 45, and 20 * 45 / 30 = 30.
    ASSERT_TRUE(GetVideoFrameThumbnail(false, dir->file("odd.avi"), 45, duration, &bitmap));
    EXPECT_EQ(bitmap.size(), QSize(45, 30));
}

TEST_F(VideoThumbnailTest, MissingFileOrBitmapLeavesEverythingAlone) {
    int64_t duration = 77;
    QImage bitmap(5, 5, QImage::Format_RGB888);
    EXPECT_FALSE(GetVideoFrameThumbnail(false, dir->file("none.mp4"), 0, duration, &bitmap));
    EXPECT_EQ(duration, 77);
    EXPECT_EQ(bitmap.size(), QSize(5, 5));
    // The clip is readable here, yet the duration stays 77 instead of becoming 10000000.
    EXPECT_FALSE(GetVideoFrameThumbnail(false, dir->file("clip.mp4"), 0, duration, nullptr));
    EXPECT_EQ(duration, 77);

    TBitmap32 bitmap32(5, 5);
    EXPECT_FALSE(GetVideoFrameThumbnail32(false, dir->file("none.mp4"), 0, duration, &bitmap32));
    EXPECT_TRUE(bitmap32.Empty()); // emptied first in every case
    EXPECT_EQ(duration, 77);
}

TEST_F(VideoThumbnailTest, NoVideoStreamGivesFalseWithTheDuration) {
    int64_t duration = 0;
    QImage bitmap(5, 5, QImage::Format_RGB888);
    // Unlike a missing file, a file that opens but has only sound still reports its length, and
    // the old picture is cleared.
    EXPECT_FALSE(GetVideoFrameThumbnail(false, dir->file("sound.wav"), 0, duration, &bitmap));
    EXPECT_EQ(duration, 2000000);
    EXPECT_TRUE(bitmap.isNull());

    QFile damaged(dir->file("damaged.mp4"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, '\x17'));
    // Closing flushes the bytes to disk before the decoder reads them.
    damaged.close();
    EXPECT_FALSE(GetVideoFrameThumbnail(false, dir->file("damaged.mp4"), 0, duration, &bitmap));
}

TEST_F(VideoThumbnailTest, Bitmap32FormAndMissingDecoders) {
    int64_t duration = 0;
    TBitmap32 bitmap32;
    ASSERT_TRUE(GetVideoFrameThumbnail32(true, dir->file("clip.mp4"), 32, duration, &bitmap32));
    EXPECT_EQ(bitmap32.Width(), 32);
    EXPECT_EQ(bitmap32.Height(), 24);
    EXPECT_EQ(AlphaComponent(bitmap32.Pixel(3, 3)), 255);

    // Without decoders a request for a good clip fails and leaves the duration and picture as they
    // were.
    FreeVideoThumbnailDecoders();
    EXPECT_EQ(GetThumbnailDecoder(false), nullptr);
    duration = 5;
    QImage bitmap(2, 2, QImage::Format_RGB888);
    EXPECT_FALSE(GetVideoFrameThumbnail(false, dir->file("clip.mp4"), 0, duration, &bitmap));
    EXPECT_EQ(duration, 5);
    EXPECT_EQ(bitmap.size(), QSize(2, 2));
    // The decoders are shared by the whole suite, so they must be started again for any test that
    // runs after this one.
    InitVideoThumbnailDecoders();
    EXPECT_NE(GetThumbnailDecoder(true), nullptr);
    EXPECT_NE(GetThumbnailDecoder(true), GetThumbnailDecoder(false));
}
