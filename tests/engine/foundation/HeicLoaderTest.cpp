/*
 * Exercises HEIC decoding and size queries through a library that is loaded at run time from the
 * LibAV folder below the program folder. Test pictures are made on the spot with the external
 * heif-enc tool. The loaded library and the program folder are shared by the whole process, so a
 * test that switches folders has to unload first, and the fixture restores both afterwards.
 */
#include "HeicLoader.h"

#include "ProgramFolder.h"
#include "TBitmap32.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A 64 x 32 HEIC picture, left half red and right half blue, made with heif-enc.
QString makeHeic(const wctest::TempDir& dir) {
    QImage png(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            png.setPixel(x, y, x < 32 ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
    // source.png stays in the folder next to the result; the damaged-file test encodes it a second
    // time, as AVIF.
    if (!png.save(dir.file("source.png"))) return QString();
    const QString heic = dir.file("picture.heic");
    if (!wctest::runProgram(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95"),
                                                         dir.file("source.png"), QStringLiteral("-o"), heic}))
        return QString();
    return heic;
}

class HeicLoaderTest : public ::testing::Test {
protected:
    // Unloading comes first so that the next test loads afresh from the restored folder instead of
    // keeping a library taken from a temporary or stub folder.
    void TearDown() override {
        UnloadHeicLibrary();
        SetProgramFolder(wctest::programDir());
    }
    wctest::TempDir dir;
};

} // namespace

TEST_F(HeicLoaderTest, DecodesThroughTheLibraryWithTheLargestSide) {
    const QString heic = makeHeic(dir);
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc could not make the test picture";
    ASSERT_TRUE(LoadHeicLibrary());

    TBitmap32 bitmap;
    ASSERT_TRUE(LoadHeicBitmap32(heic, &bitmap, 0));
    ASSERT_EQ(bitmap.Width(), 64);
    ASSERT_EQ(bitmap.Height(), 32);
    // Both samples lie 24 pixels from the colour border at x = 32, and the tolerance of 12 allows
    // for lossy compression.
    const TColor32 left = bitmap.Pixel(8, 16);
    const TColor32 right = bitmap.Pixel(56, 16);
    EXPECT_NEAR(RedComponent(left), 220, 12);
    EXPECT_NEAR(BlueComponent(left), 0, 12);
    EXPECT_NEAR(BlueComponent(right), 220, 12);
    EXPECT_EQ(AlphaComponent(left), 255);

    ASSERT_TRUE(LoadHeicBitmap32(heic, &bitmap, 16));
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Height(), 8);

    QImage image;
    // A limit above the longest side, 100 against 64, does not enlarge the picture.
    ASSERT_TRUE(LoadHeicVclBitmap(heic, &image, 100));
    EXPECT_EQ(image.size(), QSize(64, 32));

    int w = 0, h = 0;
    ASSERT_TRUE(GetHeicImageInfo(heic, 16, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    ASSERT_TRUE(GetHeicImageInfo(heic, 0, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
}

TEST_F(HeicLoaderTest, DamagedOrMissingFilesGiveFalse) {
    QFile bad(dir.file("bad.heic"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    TBitmap32 bitmap;
    EXPECT_FALSE(LoadHeicBitmap32(dir.file("bad.heic"), &bitmap, 0));
    EXPECT_FALSE(LoadHeicBitmap32(dir.file("none.heic"), &bitmap, 0));
    EXPECT_FALSE(LoadHeicBitmap32(dir.file("bad.heic"), nullptr, 0));
    // The −1 shows that a failed query leaves the caller's width untouched.
    int w = -1, h = -1;
    EXPECT_FALSE(GetHeicImageInfo(dir.file("bad.heic"), 0, w, h));
    EXPECT_EQ(w, -1);

    // An AVIF picture whose declared size is gone still decodes in the
    // library, but has no size to report: both calls refuse it alike.
    const QString source = makeHeic(dir);
    ASSERT_FALSE(source.isEmpty()) << "heif-enc could not make the test picture";
    const QString heic = dir.file("sizeless.avif");
    ASSERT_TRUE(
        wctest::runProgram(QStringLiteral("heif-enc"),
                           {QStringLiteral("--avif"), dir.file("source.png"), QStringLiteral("-o"), heic}));
    QFile file(heic);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Every item's size box: width and height follow version and flags.
    qsizetype ispe = bytes.indexOf("ispe");
    // Without this check a file lacking the box would skip the loop and be tested undamaged.
    ASSERT_GE(ispe, 0);
    for (; ispe >= 0; ispe = bytes.indexOf("ispe", ispe + 1))
        bytes.replace(ispe + 8, 8, QByteArray(8, '\0'));
    // Reading left the position at the end of the file. The changed bytes have the same length as
    // before, so writing from the start covers the old content completely.
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_FALSE(GetHeicImageInfo(heic, 0, w, h));
    EXPECT_FALSE(LoadHeicBitmap32(heic, &bitmap, 0));
    QImage image;
    EXPECT_FALSE(LoadHeicVclBitmap(heic, &image, 0));
}

TEST_F(HeicLoaderTest, MissingLibraryIsRetriedOnTheNextCall) {
    const QString heic = makeHeic(dir);
    ASSERT_FALSE(heic.isEmpty());
    wctest::TempDir program;
    // A library that is already loaded would go on answering, and the empty folder would never be
    // consulted.
    UnloadHeicLibrary();
    SetProgramFolder(program.path());
    TBitmap32 bitmap;
    EXPECT_FALSE(LoadHeicLibrary());
    EXPECT_FALSE(LoadHeicBitmap32(heic, &bitmap, 0));
    int w = 0, h = 0;
    EXPECT_FALSE(GetHeicImageInfo(heic, 0, w, h));

    // Beside the program it is not looked for; in LibAV it is found.
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libPixbridge.so"),
                            program.file(QStringLiteral("libPixbridge.so"))));
    EXPECT_FALSE(LoadHeicLibrary());
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("LibAV"))));
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libPixbridge.so"),
                            program.file(QStringLiteral("LibAV/libPixbridge.so"))));
    // No explicit load precedes this call: decoding loads the library by itself, even after the
    // failed attempts above.
    EXPECT_TRUE(LoadHeicBitmap32(heic, &bitmap, 0));
    EXPECT_EQ(bitmap.Width(), 64);
}

TEST_F(HeicLoaderTest, MissingEntryPointsGiveFalseWhileOthersWork) {
    UnloadHeicLibrary();
    SetProgramFolder(wctest::testsBinDir() + QStringLiteral("/pixbridge-stub"));
    ASSERT_TRUE(LoadHeicLibrary());
    TBitmap32 bitmap;
    EXPECT_FALSE(LoadHeicBitmap32(dir.file("x.heic"), &bitmap, 0));
    QImage image;
    EXPECT_FALSE(LoadHeicVclBitmap(dir.file("x.heic"), &image, 0));
    int w = 0, h = 0;
    // x.heic is never created, so 7 x 5 can come only from the stub library. It offers the size
    // query but not the two decoders, and each call fails or works on its own.
    ASSERT_TRUE(GetHeicImageInfo(dir.file("x.heic"), 0, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    UnloadHeicLibrary(); // no ClearHeicCacheImages in this library: still fine
}
