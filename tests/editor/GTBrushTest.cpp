// The soft brushes on pixels: what a stamp at a corner reaches, freezing
// twice, defrosting to zero and not below, a white mask, an odd mask's centre.
#include "GTBrush.h"

#include <gtest/gtest.h>

namespace {

// A square mask of one grey level (blue is the weight: 0 full, 255 none).
void fillMask(TBitmap32& mask, int side, uint8_t grey) {
    mask.SetSize(side, side);
    mask.Clear(0xFF000000u | grey * 0x010101u);
}

// A brush of the colour with a square mask of one grey, and a transparent
// destination of the given size.
struct Stamp {
    Stamp(TColor32 colour, int side, uint8_t grey, int w, int h) {
        fillMask(mask, side, grey);
        brush.SetColor(colour);
        brush.SetMask(mask);
        dest.SetSize(w, h);
        dest.Clear(0);
    }
    TBitmap32 mask, dest;
    TPaintLayerBrush brush;
};

int countAlpha(const TBitmap32& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += (b.Pixel(x, y) >> 24) != 0;
    return n;
}

TEST(GTBrush, AStampAtACornerPaintsOnlyWhatFallsInside) {
    Stamp s(0xFFFFFFFFu, 6, 0, 10, 8);
    TBitmap32& dest = s.dest;
    s.brush.Paint(dest, 0, 0, 0, 0);
    // Half sizes 3: mask columns 3..5 land on 0..2.
    EXPECT_EQ(countAlpha(dest), 9);
    EXPECT_EQ(dest.Pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(dest.Pixel(3, 0), 0u);
    // Mask columns 0..3 land on 6..9, rows 0..3 on 4..7.
    s.brush.Paint(dest, 9, 7, 9, 7);
    EXPECT_EQ(countAlpha(dest), 9 + 16);
    EXPECT_EQ(dest.Pixel(6, 4), 0xFFFFFFFFu);
    EXPECT_EQ(dest.Pixel(5, 4), 0u);
}

TEST(GTBrush, FreezingTwiceRaisesTheAlphaFurther) {
    Stamp s(0xFFFFFFFFu, 3, 128, 5, 5);
    TBitmap32& dest = s.dest;
    s.brush.Paint(dest, 2, 2, 2, 2);
    const uint32_t once = dest.Pixel(2, 2) >> 24;
    s.brush.Paint(dest, 2, 2, 2, 2);
    const uint32_t twice = dest.Pixel(2, 2) >> 24;
    EXPECT_NEAR(int(once), 127, 1);
    EXPECT_GT(twice, once);
    EXPECT_LT(twice, 255u);
    EXPECT_EQ(dest.Pixel(0, 0), 0u); // beyond the 3 x 3 stamp
}

TEST(GTBrush, DefrostStopsAtZeroAndAWhiteMaskChangesNothing) {
    TBitmap32 mask, white, dest;
    fillMask(mask, 3, 100);
    fillMask(white, 3, 255);
    dest.SetSize(3, 3);
    dest.Clear(0xC8FFFFFFu); // alpha 200
    TPaintLayerBrush defrost;
    defrost.SetColor(0x00FFFFFFu);
    defrost.SetMask(white);
    defrost.Paint(dest, 1, 1, 1, 1);
    EXPECT_EQ(dest.Pixel(1, 1), 0xC8FFFFFFu);
    defrost.SetMask(mask);
    defrost.Paint(dest, 1, 1, 1, 1);
    EXPECT_EQ(dest.Pixel(1, 1) >> 24, 200u - 155u);
    defrost.Paint(dest, 1, 1, 1, 1);
    EXPECT_EQ(dest.Pixel(1, 1), 0x00FFFFFFu);
    EXPECT_EQ(dest.Pixel(0, 2), 0x00FFFFFFu);
}

TEST(GTBrush, AnOddMaskIsCentredOnItsMiddlePixel) {
    TBitmap32 mask, dest;
    fillMask(mask, 5, 255);
    mask.SetPixel(2, 2, 0xFF000000u);
    TPaintLayerBrush freeze;
    freeze.SetColor(0xFFFFFFFFu);
    freeze.SetMask(mask);
    EXPECT_EQ(freeze.HalfWidth(), 2);
    dest.SetSize(9, 9);
    dest.Clear(0);
    freeze.Paint(dest, 6, 3, 6, 3);
    EXPECT_EQ(countAlpha(dest), 1);
    EXPECT_EQ(dest.Pixel(6, 3), 0xFFFFFFFFu);
}

TEST(GTBrush, TheBaseBrushBlendsItsSourceIntoTheDestination) {
    TBitmap32 mask, source, dest;
    fillMask(mask, 3, 0);
    source.SetSize(4, 4);
    source.Clear(0xFF0000FFu);
    dest.SetSize(4, 4);
    dest.Clear(0xFF000000u);
    TGTBrush b;
    b.SetMask(mask);
    b.SetSource(source);
    // The buffer is a copy of the source: blended over itself it stays.
    b.Paint(dest, 1, 1, 2, 2);
    EXPECT_EQ(dest.Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(dest.Pixel(0, 0), 0xFF000000u);
}

} // namespace
