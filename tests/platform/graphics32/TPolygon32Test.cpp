// Polygons and thick lines filled into a bitmap, checked at pixel centres.
#include "TPolygon32.h"
#include "TLine32.h"

#include <gtest/gtest.h>

// Fills polygons and strokes lines into small bitmaps, then reads single pixels back on either
// side of an expected edge. Each test clears its bitmap before drawing, so an untouched pixel
// shows a known colour. Without antialiasing a pixel is painted when its centre lies inside the
// outline; with it, alpha follows the covered share.
TEST(TPolygon32Test, FillsPixelsWhoseCentresLieInside) {
    TBitmap32 b(10, 10);
    b.Clear(clBlack32);
    TPolygon32 p;
    p.AddPoints({{2, 2}, {6, 2}, {6, 6}, {2, 6}});
    p.DrawFill(b, clRed32);
    EXPECT_EQ(b.Pixel(2, 2), clRed32);
    EXPECT_EQ(b.Pixel(5, 5), clRed32);
    // Its centre (6.5, 6.5) is past the edge at 6, while (5, 5) has its centre at 5.5, inside.
    EXPECT_EQ(b.Pixel(6, 6), clBlack32);
    EXPECT_EQ(b.Pixel(1, 3), clBlack32);
    // Blended through the bitmap's combine mode.
    p.DrawFill(b, 0x800000FFu);
    EXPECT_EQ(b.Pixel(3, 3), BlendReg(0x800000FFu, clRed32));
    // The clip rectangle limits the fill.
    b.SetClipRect(Rect(0, 0, 4, 10));
    p.DrawFill(b, clGreen32);
    EXPECT_EQ(b.Pixel(3, 3), clGreen32);
    // The clip's right edge is exclusive, so column 4 keeps the earlier blend.
    EXPECT_EQ(b.Pixel(4, 3), BlendReg(0x800000FFu, clRed32));
}

TEST(TPolygon32Test, FillRulesAndPatternFiller) {
    TBitmap32 b(10, 10);
    // Two nested squares turning the same way: even-odd leaves a hole, winding fills it.
    TPolygon32 p;
    p.AddPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.NewLine();
    p.AddPoints({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    b.Clear(clBlack32);
    p.DrawFill(b, clWhite32);
    // (5, 5) lies inside both squares: two is even, hence the hole.
    EXPECT_EQ(b.Pixel(5, 5), clBlack32);
    EXPECT_EQ(b.Pixel(1, 1), clWhite32);
    p.FillMode = pfWinding;
    b.Clear(clBlack32);
    p.DrawFill(b, clWhite32);
    EXPECT_EQ(b.Pixel(5, 5), clWhite32);

    TBitmap32 pattern(2, 1);
    pattern.SetPixel(0, 0, clRed32);
    pattern.SetPixel(1, 0, clBlue32);
    TBitmapPolygonFiller filler;
    filler.Pattern = &pattern;
    // Pixel x takes pattern column (x - 1) mod 2.
    filler.OffsetX = 1;
    b.Clear(clBlack32);
    p.DrawFill(b, filler);
    EXPECT_EQ(b.Pixel(1, 4), clRed32); // (1 - 1) mod 2 = 0
    EXPECT_EQ(b.Pixel(2, 4), clBlue32);
    EXPECT_EQ(b.Pixel(0, 4), clBlue32); // negative offsets wrap
}

TEST(TPolygon32Test, AntialiasedEdgesAreHalfCovered) {
    TBitmap32 b(4, 4);
    b.Clear(0);
    TPolygon32 p;
    p.Antialiased = true;
    p.AddPoints({{0, 0}, {2.5f, 0}, {2.5f, 4}, {0, 4}});
    p.DrawFill(b, clWhite32);
    EXPECT_EQ(b.Pixel(1, 1), clWhite32);
    // The edge at 2.5 covers half of column 2, so alpha is about 255 / 2.
    EXPECT_NEAR(AlphaComponent(b.Pixel(2, 1)), 128, 3);
    EXPECT_EQ(b.Pixel(3, 1), 0u);
}

TEST(TLine32Test, ThickLineCoversItsStroke) {
    TBitmap32 b(12, 12);
    b.Clear(clBlack32);
    TLine32 line;
    line.Antialiased = false;
    line.SetPoints({{1, 5}, {9, 5}});
    line.Draw(b, 2, clWhite32); // y 4 .. 6, x 1 .. 9
    EXPECT_EQ(b.Pixel(1, 4), clWhite32);
    EXPECT_EQ(b.Pixel(8, 5), clWhite32);
    // Centre 9.5 is past the end point at 9: the stroke isn't lengthened by a cap.
    EXPECT_EQ(b.Pixel(9, 5), clBlack32);
    EXPECT_EQ(b.Pixel(5, 3), clBlack32);
    EXPECT_EQ(b.Pixel(5, 6), clBlack32);
    const TPolygon32 outline = line.GetOutline(2);
    const TFloatRect r = outline.GetBoundsRect();
    // Half the width lies on each side of the line: 5 - 1 and 5 + 1.
    EXPECT_FLOAT_EQ(r.Top, 4);
    EXPECT_FLOAT_EQ(r.Bottom, 6);
    // Removes the first stroke, which would otherwise still show white at (5, 5).
    b.Clear(clBlack32);
    line.Draw(b, 0, clWhite32); // no width, nothing drawn
    EXPECT_EQ(b.Pixel(5, 5), clBlack32);
}
