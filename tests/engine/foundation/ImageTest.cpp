/*
 * Checks the raw pixel buffer, its chain of halved levels, its export to bitmaps and files, and
 * the edge analysis built on top. Level 0 and the smaller levels lie one after another in mBytes,
 * so a level is found by adding up the sizes before it. Rows are stored bottom first, which is why
 * exports turn them over. The analysis needs size, channel count and bytes set before analize,
 * whose position lists and gradients the getters then read.
 */
#include "Image.h"

#include "Numbers.h"
#include "TBitmap32.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void fillGrey(TImage& image, uint32_t w, uint32_t h, uint8_t value) {
    image.mWidth = w;
    image.mHeight = h;
    image.mColorNum = 1;
    image.allocateMemory();
    // Fills level 0 only; the smaller levels that allocateMemory appended keep their contents
    // until fastCalcLods computes them.
    std::fill(image.mBytes.begin(), image.mBytes.begin() + w * h, value);
}

} // namespace

struct ChainCase {
    uint32_t w, h, c;
    size_t bytes;
};

class TImageChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TImageChainTest, AllocateMemorySizesLevelZeroAndTheMipChain) {
    const ChainCase k = GetParam();
    TImage image;
    image.mWidth = k.w;
    image.mHeight = k.h;
    image.mColorNum = k.c;
    image.allocateMemory();
    EXPECT_EQ(image.mBytes.size(), k.bytes);
}

// Both sides halve, rounding down, until one would reach 0. So 4 x 2 with 4 channels has 32 bytes
// plus 2 x 1 · 4 = 8, and 5 x 3 with 3 channels has 45 plus 2 x 1 · 3 = 6. A zero side gives no
// bytes at all.
INSTANTIATE_TEST_SUITE_P(Sizes, TImageChainTest,
                         ::testing::Values(ChainCase{1, 1, 4, 4}, ChainCase{8, 8, 1, 64 + 16 + 4 + 1},
                                           ChainCase{4, 2, 4, 32 + 8}, ChainCase{5, 3, 3, 45 + 6},
                                           ChainCase{0, 4, 4, 0}));

TEST(TImageTest, AllocateMemoryKeepsExistingBytes) {
    TImage image;
    image.mWidth = 2;
    image.mHeight = 2;
    image.mColorNum = 1;
    image.mBytes = {1, 2, 3, 4};
    image.allocateMemory();
    ASSERT_EQ(image.mBytes.size(), 5u);
    EXPECT_EQ(image.mBytes[0], 1);
    EXPECT_EQ(image.mBytes[3], 4);
}

TEST(TImageTest, FastCalcLodsAveragesEachTwoByTwoBlock) {
    TImage image;
    image.mWidth = 4;
    image.mHeight = 4;
    image.mColorNum = 1;
    // Room for level 0 alone: fastCalcLods has to grow the buffer to 21 bytes itself.
    image.mBytes.resize(16);
    for (int i = 0; i < 16; ++i)
        image.mBytes[i] = uint8_t(4 * i); // value(x, y) = 4 (x + 4 y)
    image.fastCalcLods(4, 4);
    ASSERT_EQ(image.mBytes.size(), 16u + 4 + 1);
    // Block (l, i): (4(2l + 8i) + 4(2l + 1 + 8i) + 4(2l + 4 + 8i) + 4(2l + 5 + 8i)) >> 2 = 8l + 32i + 10.
    EXPECT_EQ(image.mBytes[16], 10);
    EXPECT_EQ(image.mBytes[17], 18);
    EXPECT_EQ(image.mBytes[18], 42);
    EXPECT_EQ(image.mBytes[19], 50);
    EXPECT_EQ(image.mBytes[20], (10 + 18 + 42 + 50) >> 2);
}

TEST(TImageTest, FastCalcLodsWritesOnlyTheUsedRegionAndPerChannel) {
    TImage image;
    image.mWidth = 4;
    image.mHeight = 4;
    image.mColorNum = 2;
    image.mBytes.assign(16 * 2, 0);
    // Channel 0 = 100 everywhere, channel 1 = 7 on the top-left 2x2 block only.
    for (int p = 0; p < 16; ++p)
        image.mBytes[p * 2] = 100;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.mBytes[(y * 4 + x) * 2 + 1] = 7;
    image.allocateMemory();
    // Marks the bytes after level 0 so that untouched ones can be told apart. A used region of 2 x
    // 2 is one pixel on level 1, so just its two channel bytes change; offsets 2 and 6 are pixels
    // (1, 0) and (1, 1), still marked.
    std::fill(image.mBytes.begin() + 32, image.mBytes.end(), 0xEE);
    image.fastCalcLods(2, 2);
    const size_t level1 = 32;
    EXPECT_EQ(image.mBytes[level1 + 0], 100);
    EXPECT_EQ(image.mBytes[level1 + 1], 7);
    // Outside the used region the level keeps its bytes.
    EXPECT_EQ(image.mBytes[level1 + 2], 0xEE);
    EXPECT_EQ(image.mBytes[level1 + 3 * 2], 0xEE);
}

TEST(TImageTest, FastCalcLodsPaddedByEdgesRepeatsTheLastColumnAndRowOnEveryLevel) {
    // A 3 x 3 picture of value 10 (x + 3 y) in a 4 x 4 level: the padding is
    // the last column and row; level 1's used 1 x 1 region fills its 2 x 2,
    // and level 2 averages that, not the zeros it replaced.
    TImage image;
    image.mWidth = 4;
    image.mHeight = 4;
    image.mColorNum = 1;
    image.mBytes.assign(16, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.mBytes[size_t(y * 4 + x)] = uint8_t(10 * (x + 3 * y));
    image.fastCalcLods(3, 3, true);
    // The last row repeats row 2 after that row was widened, so the corner becomes 80 as well.
    const uint8_t expected0[16] = {0, 10, 20, 20, 30, 40, 50, 50, 60, 70, 80, 80, 60, 70, 80, 80};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.mBytes[size_t(i)], expected0[i]) << i;
    const uint8_t block = image.mBytes[16]; // (0 + 10 + 30 + 40) / 4
    EXPECT_EQ(block, 20);
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ(image.mBytes[size_t(i)], block) << i;
    EXPECT_EQ(image.mBytes[20], block);
}

TEST(TImageTest, FastCalcLodsWithARegionLargerThanThePictureStaysInside) {
    TImage image;
    fillGrey(image, 4, 2, 80);
    image.fastCalcLods(1000, 1000); // would address rows beyond level 0
    ASSERT_EQ(image.mBytes.size(), 8u + 2);
    EXPECT_EQ(image.mBytes[8], 80);
    EXPECT_EQ(image.mBytes[9], 80);
}

TEST(TImageTest, CopyTakesSizeAndBytes) {
    TImage a;
    fillGrey(a, 2, 2, 9);
    TImage b;
    b.Copy(a);
    EXPECT_EQ(b.mWidth, 2u);
    EXPECT_EQ(b.mHeight, 2u);
    EXPECT_EQ(b.mColorNum, 1u);
    EXPECT_EQ(b.mBytes, a.mBytes);
}

TEST(TImageTest, SaveAsBitmapTurnsRowsUprightAndKeepsByteOrder) {
    TImage image;
    image.mWidth = 3;
    image.mHeight = 2;
    image.mColorNum = 3;
    image.allocateMemory();
    for (size_t i = 0; i < 18; ++i)
        image.mBytes[i] = uint8_t(i + 1);
    image.saveAsBitmap(0, 0, 3, 2);
    ASSERT_TRUE(image.Bitmap);
    EXPECT_EQ(image.Bitmap->depth(), 24);
    EXPECT_EQ(image.Bitmap->width(), 3);
    // The top line is the image's last row (bytes 10..18), bytes unchanged.
    const uint8_t* top = image.Bitmap->constScanLine(0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(top[i], 10 + i);
    EXPECT_EQ(image.Bitmap->constScanLine(1)[0], 1);

    // The rectangle starts at column 1 of row 1, which is byte (1 · 3 + 1) · 3 = 12, and that byte
    // holds 13.
    image.saveAsBitmap(1, 1, 2, 1);
    ASSERT_TRUE(image.Bitmap);
    EXPECT_EQ(image.Bitmap->constScanLine(0)[0], 13);
}

TEST(TImageTest, SaveAsBitmapFormatsFollowTheColourCount) {
    for (uint32_t c : {1u, 4u}) {
        TImage image;
        image.mWidth = 2;
        image.mHeight = 2;
        image.mColorNum = c;
        image.allocateMemory();
        image.saveAsBitmap(0, 0, 2, 2);
        ASSERT_TRUE(image.Bitmap);
        EXPECT_EQ(image.Bitmap->depth(), int(c * 8));
    }
}

TEST(TImageTest, SaveAsBitmapOutsideTheBytesOrEmptyLeavesNoBitmap) {
    TImage empty;
    empty.saveAsBitmap(0, 0, 1, 1);
    EXPECT_FALSE(empty.Bitmap);
    TImage image;
    fillGrey(image, 2, 2, 1);
    image.saveAsBitmap(0, 0, 2, 2);
    ASSERT_TRUE(image.Bitmap);
    // The region would reach column and row 3 of a 2 x 2 picture. The bitmap from the successful
    // call is dropped, so a caller cannot mistake it for the new result.
    image.saveAsBitmap(1, 1, 2, 2);
    EXPECT_FALSE(image.Bitmap);
}

TEST(TImageTest, SaveAsBMPIntoAnOwnedBitmapOnlyWhenGiven) {
    TImage image;
    fillGrey(image, 4, 4, 50);
    std::unique_ptr<QImage> none;
    image.saveAsBMP(none, 2, 2);
    EXPECT_FALSE(none);
    auto given = std::make_unique<QImage>(10, 10, QImage::Format_RGB32);
    // The bitmap passed in is brought to the requested size, whatever size and format it had; an
    // empty pointer stays empty.
    image.saveAsBMP(given, 2, 3);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->size(), QSize(2, 3));
}

TEST(TImageTest, SaveAsBMPIntoBitmap32TurnsRowsOver) {
    TImage image;
    image.mWidth = 2;
    image.mHeight = 2;
    image.mColorNum = 4;
    image.allocateMemory();
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::copy(bytes, bytes + 16, image.mBytes.begin());
    TBitmap32 bitmap;
    image.saveAsBMP(&bitmap, 2, 2);
    ASSERT_EQ(bitmap.Width(), 2);
    // Row 0 (bytes 1..8) lands on the bottom line; bytes B, G, R, A in memory.
    EXPECT_EQ(bitmap.Pixel(0, 1), 0x04030201u);
    // Row 1 is the top line, and its second pixel holds bytes 13..16. Read as a little-endian
    // number, the last byte, alpha, becomes the highest: 0x100F0E0D.
    EXPECT_EQ(bitmap.Pixel(1, 0), 0x100F0E0Du);
    // The cast selects the TBitmap32 overload, which a bare nullptr would not name.
    image.saveAsBMP(static_cast<TBitmap32*>(nullptr), 2, 2); // nothing to do, no crash
}

TEST(TImageTest, SaveAsBMPFileWritesAnUprightBitmap) {
    wctest::TempDir dir;
    TImage image;
    image.mWidth = 2;
    image.mHeight = 2;
    image.mColorNum = 3;
    image.allocateMemory();
    // Bottom row blue (B, G, R memory order of the 24-bit bitmap), top row red.
    const uint8_t bytes[12] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    std::copy(bytes, bytes + 12, image.mBytes.begin());
    ASSERT_TRUE(image.saveAsBMP(dir.file("a.bmp"), 2, 2));
    const QImage read(dir.file("a.bmp"));
    ASSERT_EQ(read.size(), QSize(2, 2));
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(read.pixel(0, 1), qRgb(0, 0, 255));
    // With four numbers the first two are the corner and the last two the size. Pixel (1, 1) is in
    // the last stored row, the red one; the next call asks for 2 x 2 from the same corner, leaves
    // the picture and is refused.
    EXPECT_TRUE(image.saveAsBMP(dir.file("b.bmp"), 1, 1, 1, 1));
    EXPECT_EQ(QImage(dir.file("b.bmp")).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_FALSE(image.saveAsBMP(dir.file("c.bmp"), 1, 1, 2, 2));
    // Saving over an existing file replaces it and leaves nothing else behind;
    // a folder that does not exist gives false.
    ASSERT_TRUE(image.saveAsBMP(dir.file("b.bmp"), 0, 0, 1, 1));
    EXPECT_EQ(QImage(dir.file("b.bmp")).pixel(0, 0), qRgb(0, 0, 255));
    // c.bmp is absent from the list, so the refused save created no file either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.bmp", "b.bmp"}));
    EXPECT_FALSE(image.saveAsBMP(dir.file("none/d.bmp"), 1, 1));
}

TEST(TImageWithGradientTest, GreyValuesByChannelCount) {
    TImageWithGradient image;
    image.mWidth = 1;
    image.mHeight = 1;
    image.mColorNum = 3;
    image.mBytes = {100, 200, 50};
    EXPECT_EQ(image.getBlackAndWhiteValue(0, 0), 153); // 30 + 118 + 5.5, truncated
    EXPECT_TRUE(image.isWhite(0, 0));
    // Two channels have no grey formula: the value is 0 even for bytes of 255, so such a pixel
    // counts as black.
    image.mColorNum = 2;
    image.mBytes = {255, 255};
    EXPECT_EQ(image.getBlackAndWhiteValue(0, 0), 0);
    EXPECT_TRUE(image.isBlack(0, 0));
    image.mColorNum = 1;
    image.mBytes = {127};
    EXPECT_TRUE(image.isBlack(0, 0));
}

TEST(TImageWithGradientTest, UniformWhitePutsEveryInteriorPixelInTheWhiteList) {
    TImageWithGradient image;
    fillGrey(image, 5, 4, 255);
    image.analize(10);
    // Border pixels lack a full 3 x 3 neighbourhood and are left out. Positions are x + 5 · y, so
    // x = 1..3 and y = 1..2 give 6..8 and 11..13.
    EXPECT_EQ(image.mWhitePositions, (std::vector<Cardinal>{6, 7, 8, 11, 12, 13}));
    EXPECT_TRUE(image.mBlackPositions.empty());
    EXPECT_TRUE(image.mGradientPositions.empty());
    // Gradients are kept for every pixel, 5 · 4, so a position from the lists indexes them
    // directly.
    EXPECT_EQ(image.mGradients.size(), 20u);
    int x = -1, y = -1;
    EXPECT_FALSE(image.getRandomBlackPos(x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    ASSERT_TRUE(image.getRandomWhitePos(x, y));
    EXPECT_TRUE(x >= 1 && x <= 3 && y >= 1 && y <= 2);
}

TEST(TImageWithGradientTest, TinyPicturesHaveNoInterior) {
    TImageWithGradient image;
    fillGrey(image, 2, 2, 0);
    image.analize(1);
    EXPECT_TRUE(image.mWhitePositions.empty());
    EXPECT_TRUE(image.mBlackPositions.empty());
    EXPECT_TRUE(image.mGradientPositions.empty());
}

TEST(TImageWithGradientTest, ZeroMinimumLengthOnAFlatPictureGivesNoNaN) {
    TImageWithGradient image;
    fillGrey(image, 3, 3, 0);
    // With a minimum of 0 even a gradient of length 0 is long enough, and scaling it to unit
    // length would divide 0 by 0. The single interior pixel of the 3 x 3 picture shows the
    // outcome.
    image.analize(0);
    // A flat pixel has no direction: it counts as dark instead of as an edge.
    EXPECT_TRUE(image.mGradientPositions.empty());
    EXPECT_EQ(image.mBlackPositions.size(), 1u);
}

TEST(TImageWithGradientTest, DiagonalEdgeGivesAUnitGradient) {
    TImageWithGradient image;
    image.mWidth = 7;
    image.mHeight = 7;
    image.mColorNum = 1;
    image.allocateMemory();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            image.mBytes[y * 7 + x] = (x + y <= 5) ? 255 : 0;
    // The sum 3315 applies to both axes, so the length is about 4688, far above the minimum of
    // 100. Differences are taken as lower coordinate minus higher, so the result points towards
    // the white corner.
    image.analize(100);
    // Pixel (3, 3): gx = gy = 3*255 + 10*255 = 3315 -> (1/sqrt 2, 1/sqrt 2).
    TVector2 g;
    ASSERT_TRUE(image.getGradient(3, 3, g));
    EXPECT_NEAR(g.x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(g.y, std::sqrt(0.5), 1e-6);
    EXPECT_FALSE(image.getGradient(0, 3, g)); // border
    EXPECT_FALSE(image.getGradient(6, 3, g));
    // Pixel (1, 1) is inside the white corner with no edge near.
    EXPECT_FALSE(image.getGradient(1, 1, g));

    // Fixes the random sequence so that the same edge pixel is picked on each run.
    TRandomSeedScope seed(7);
    int x = -1, y = -1;
    const TVector2 r = image.getRandomGradient(x, y);
    ASSERT_GE(x, 1);
    EXPECT_NEAR(std::hypot(r.x, r.y), 1.0, 1e-5);
    // The reported x and y must name an entry of the edge list, which rules out a valid gradient
    // returned with the wrong coordinates.
    EXPECT_EQ(std::find(image.mGradientPositions.begin(), image.mGradientPositions.end(),
                        Cardinal(x + y * 7)) != image.mGradientPositions.end(),
              true);
}

TEST(TImageWithGradientTest, GradientPointingLeftIsNotReportedByGetGradient) {
    TImageWithGradient image;
    image.mWidth = 6;
    image.mHeight = 4;
    image.mColorNum = 1;
    image.allocateMemory();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.mBytes[y * 6 + x] = x < 3 ? 0 : 255;
    image.analize(100);
    // Left column minus right column: dark on the left gives (-1, 0).
    ASSERT_FALSE(image.mGradientPositions.empty());
    const TVector2 g = image.mGradients[image.mGradientPositions[0]];
    EXPECT_FLOAT_EQ(g.x, -1.0f);
    EXPECT_FLOAT_EQ(g.y, 0.0f);
    // The edge is in the list and its gradient is stored, yet getGradient answers false for it and
    // leaves the output at 5. Code that needs left-pointing gradients has to read mGradients
    // through mGradientPositions, as done above.
    TVector2 out{5, 5};
    EXPECT_FALSE(image.getGradient(2, 1, out));
    EXPECT_FLOAT_EQ(out.x, 5.0f);
}
