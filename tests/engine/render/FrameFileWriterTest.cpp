// Exported frames written as picture files by worker threads: every frame
// reaches its own file with its own pixels, converted as asked; a frame that
// cannot be written fails alone; finish waits for the last one; the memory
// of written frames comes back for the next ones without a frame in flight
// being overwritten.
#include "FrameFileWriter.h"

#include "TestSupport.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QImage numbered(int n) {
    QImage frame(48, 32, QImage::Format_ARGB32);
    frame.fill(qRgba(n * 5, 255 - n * 5, 40, 128));
    return frame;
}

} // namespace

TEST(FrameFileWriterTest, EveryFrameReachesItsFileConverted) {
    wctest::TempDir dir;
    constexpr int kFrames = 40;
    {
        // Few workers and a short queue: add has to wait for them.
        TFrameFileWriter writer("png", -1, QImage::Format_RGB32, 3, 2);
        for (int n = 0; n < kFrames; ++n)
            writer.add(dir.file(QStringLiteral("f%1.png").arg(n)), numbered(n));
        EXPECT_TRUE(writer.finish());
        EXPECT_EQ(writer.written(), kFrames);
        EXPECT_EQ(writer.failed(), 0);
    }
    for (int n = 0; n < kFrames; ++n) {
        const QImage back(dir.file(QStringLiteral("f%1.png").arg(n)));
        ASSERT_FALSE(back.isNull()) << n;
        EXPECT_FALSE(back.hasAlphaChannel()) << n;
        EXPECT_EQ(back.pixel(10, 10), qRgb(n * 5, 255 - n * 5, 40)) << n;
    }
}

TEST(FrameFileWriterTest, AFrameThatCannotBeWrittenFailsAlone) {
    wctest::TempDir dir;
    TFrameFileWriter writer("png");
    writer.add(dir.file(QStringLiteral("a.png")), numbered(1));
    writer.add(dir.file(QStringLiteral("missing/b.png")), numbered(2));
    writer.add(dir.file(QStringLiteral("c.png")), QImage()); // nothing to encode
    writer.add(dir.file(QStringLiteral("d.png")), numbered(4));
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.written(), 2);
    EXPECT_EQ(writer.failed(), 2);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("d.png"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("c.png"))));
}

TEST(FrameFileWriterTest, FramesDrawnIntoSparesKeepTheirOwnPixels) {
    // As the export hands frames over: each drawn into a spare and moved in;
    // a spare is never a picture still waiting to be encoded.
    wctest::TempDir dir;
    constexpr int kFrames = 30;
    const QImage like = numbered(0);
    TFrameFileWriter writer("png", -1, QImage::Format_RGB32, 3, 2);
    int reused = 0;
    std::vector<const uchar*> given;
    for (int n = 0; n < kFrames; ++n) {
        QImage frame = writer.spare(like);
        ASSERT_EQ(frame.size(), like.size());
        ASSERT_EQ(frame.format(), QImage::Format_ARGB32); // written as RGB32 in place, labelled back
        if (std::find(given.begin(), given.end(), frame.constBits()) != given.end()) ++reused;
        given.push_back(frame.constBits());
        frame.fill(numbered(n).pixel(0, 0));
        writer.add(dir.file(QStringLiteral("f%1.png").arg(n)), std::move(frame));
    }
    EXPECT_TRUE(writer.finish());
    EXPECT_GT(reused, 0);
    for (int n = 0; n < kFrames; ++n)
        EXPECT_EQ(QImage(dir.file(QStringLiteral("f%1.png").arg(n))).pixel(5, 5),
                  qRgb(n * 5, 255 - n * 5, 40))
            << n;
}
