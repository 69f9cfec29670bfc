// The bitmap layer's colours, custom combining, dashed lines, arrow heads,
// change notification and the draft resampler, checked pixel by pixel.
#include "SystemColors.h"
#include "TBitmap32.h"
#include "TLine32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TBitmap32Colours, IntensityToAlphaOnARamp) {
    // Ramp of greys and three primaries: alpha = (61 R + 174 G + 21 B) >> 8.
    TBitmap32 src(6, 1), dst(6, 1);
    const TColor32 in[] = {Gray32(0), Gray32(128), Gray32(255), clRed32, clGreen32, clBlue32};
    const int want[] = {0, 128, 255, 60, 173, 20};
    for (int x = 0; x < 6; ++x)
        src.SetPixel(x, 0, in[x]);
    dst.Clear(0x00123456u);
    IntensityToAlpha(dst, src);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(dst.Pixel(x, 0), SetAlpha(0x123456u, want[x])) << x;
    }
    IntensityToAlpha(dst, src, true);
    EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255);
    EXPECT_EQ(AlphaComponent(dst.Pixel(3, 0)), 195);
    // Different sizes: only the overlap.
    TBitmap32 small(2, 1);
    small.Clear(0);
    IntensityToAlpha(small, src);
    EXPECT_EQ(small.Pixel(1, 0), 0x80000000u);
}

TEST(TBitmap32Colours, PlatformColoursAndSystemFallbacks) {
    // Red in the low byte; alpha always opaque.
    EXPECT_EQ(Color32(TColor(0x00332211)), 0xFF112233u);
    EXPECT_EQ(WinColor(0x80112233u), TColor(0x00332211));
    // No application here: the fixed light scheme.
    EXPECT_EQ(Color32(clWindow), 0xFFFFFFFFu);
    EXPECT_EQ(Color32(clBtnFace), 0xFFF0F0F0u);
    EXPECT_EQ(Color32(TColor(clSystemColor | 200)), clBlack32); // unknown index
}

TEST(TBitmap32Custom, CombineCallbackRunsOncePerPixel) {
    TBitmap32 src(3, 2), dst(5, 4);
    src.Clear(0x40102030u);
    dst.Clear(0xFF000000u);
    src.DrawMode = dmCustom;
    src.MasterAlpha = 77;
    int calls = 0;
    src.OnPixelCombine = [&](TColor32 F, TColor32& B, TColor32 M) {
        ++calls;
        EXPECT_EQ(F, 0x40102030u);
        EXPECT_EQ(M, 77u);
        B = B + 1; // counts how often a pixel was combined
    };
    src.DrawTo(dst, 1, 1);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF000001u);
    EXPECT_EQ(dst.Pixel(3, 2), 0xFF000001u);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF000000u);
    // Without a handler dmCustom blends.
    src.OnPixelCombine = nullptr;
    src.MasterAlpha = 255;
    dst.Clear(clBlack32);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), BlendReg(0x40102030u, clBlack32));
}

namespace {

// The row's pixels as letters: W white, K black, . untouched (transparent).
std::string Row(const TBitmap32& b, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) {
        const TColor32 c = b.Pixel(x, y);
        s += c == clWhite32 ? 'W' : c == clBlack32 ? 'K' : c == 0 ? '.' : '?';
    }
    return s;
}

} // namespace

TEST(TBitmap32Stipple, DashedLinesFollowThePattern) {
    TBitmap32 b(12, 6);
    b.Clear(0);
    b.SetStipple({clWhite32, clWhite32, clBlack32, clBlack32});
    b.HorzLineTSP(0, 0, 9);
    EXPECT_EQ(Row(b, 0, 0, 12), "WWKKWWKKWW..");
    // The counter carries on across calls, and runs backwards with the line.
    b.HorzLineTSP(9, 1, 6);
    EXPECT_EQ(Row(b, 1, 0, 12), "......WWKK..");
    // Clipped pixels still use up the pattern.
    b.SetClipRect(Rect(3, 0, 12, 6));
    b.ResetStippleCounter();
    b.LineFSP(0, 2, 9, 2, true);
    EXPECT_EQ(Row(b, 2, 0, 12), "...KWWKKWW..");
    b.ResetClipRect();
    // Half steps: each colour twice as long, mixed where the counter falls
    // between a white and a black entry (1.5).
    b.StippleStep = 0.5f;
    b.ResetStippleCounter();
    b.HorzLineTSP(0, 3, 11);
    EXPECT_EQ(Row(b, 3, 0, 12).substr(0, 3), "WWW");
    EXPECT_EQ(b.Pixel(3, 3), CombineReg(clBlack32, clWhite32, 128));
    EXPECT_EQ(b.Pixel(4, 3), clBlack32);
    // A frame walks clockwise and closes: every border pixel drawn once.
    TBitmap32 f(6, 5);
    f.Clear(0);
    f.StippleStep = 1;
    f.SetStipple({clWhite32, clBlack32});
    f.FrameRectTSP(0, 0, 6, 5);
    EXPECT_EQ(Row(f, 0, 0, 6), "WKWKWK");
    EXPECT_EQ(Row(f, 2, 0, 6), "W....K");
    EXPECT_EQ(Row(f, 4, 0, 6), "WKWKWK");
}

TEST(TLine32Arrows, HeadsAndEdgeColour) {
    TBitmap32 b(60, 30);
    b.Clear(clBlack32);
    TLine32 line(jsMitered, esButt);
    line.Antialiased = false;
    line.SetPoints({{5.5f, 15}, {55, 15}});
    line.ArrowEnd.Style = asFourPoint;
    line.ArrowEnd.Size = 16;
    line.ArrowStart.Style = asCircle;
    line.ArrowStart.Size = 10.5f;
    const TColor32 fill = 0xFFFF0000u, edge = 0xFF00FF00u;
    line.Draw(b, 3, fill, edge); // the shaft covers y 13.5 to 16.5
    // The head is wide near its back (16 px across at x 39), the line thin.
    EXPECT_EQ(b.Pixel(42, 10), fill);
    EXPECT_EQ(b.Pixel(42, 20), fill);
    EXPECT_EQ(b.Pixel(25, 12), clBlack32);
    EXPECT_EQ(b.Pixel(25, 15), fill);
    // The tip reaches the end point; nothing beyond it.
    EXPECT_NE(b.Pixel(53, 15), clBlack32);
    EXPECT_EQ(b.Pixel(57, 15), clBlack32);
    // The circle (radius 5.25) at the start, edged.
    EXPECT_EQ(b.Pixel(5, 10), fill);
    EXPECT_EQ(b.Pixel(5, 9), edge);
    EXPECT_EQ(b.Pixel(5, 8), clBlack32);
    // The line's own edge runs along it.
    EXPECT_EQ(b.Pixel(25, 13), edge);
    EXPECT_EQ(b.Pixel(25, 14), fill);
}

TEST(TLine32Arrows, QuadraticSplineNeedsAnEvenCountOfFour) {
    auto fp = [](float x, float y) { return FixedPoint(x, y); };
    EXPECT_TRUE(GetQSplinePoints({fp(0, 0), fp(10, 0)}).empty());
    EXPECT_TRUE(GetQSplinePoints({fp(0, 0), fp(10, 0), fp(20, 0)}).empty());
    const TArrayOfFixedPoint s = GetQSplinePoints({fp(0, 0), fp(10, 10), fp(20, 10), fp(30, 0)});
    ASSERT_EQ(s.size(), 17u);
    EXPECT_EQ(s.front(), fp(0, 0));
    EXPECT_EQ(s.back(), fp(30, 0));
    // The join between the pieces is the midpoint of the inner points.
    EXPECT_EQ(s[8], fp(15, 10));
    EXPECT_EQ(Fixed(1.5f), 0x18000);
}

TEST(TBitmap32Notify, ChangedOncePerOutermostEndUpdate) {
    TBitmap32 b(4, 4);
    int count = 0;
    const int key = b.AddChangeListener([&] { ++count; });
    b.Clear(clRed32);
    EXPECT_EQ(count, 1);
    b.BeginUpdate();
    b.BeginUpdate();
    b.FillRectS(0, 0, 2, 2, clBlue32);
    b.LineS(0, 0, 3, 3, clGreen32);
    b.EndUpdate();
    EXPECT_EQ(count, 1);
    b.EndUpdate();
    EXPECT_EQ(count, 2);
    // Nothing changed inside: nothing told.
    b.BeginUpdate();
    b.EndUpdate();
    EXPECT_EQ(count, 2);
    // Drawing onto it tells it; an unbalanced EndUpdate is harmless.
    TBitmap32 src(2, 2);
    src.DrawTo(b, 1, 1);
    EXPECT_EQ(count, 3);
    b.EndUpdate();
    b.RemoveChangeListener(key);
    b.Clear(0);
    EXPECT_EQ(count, 3);
}

TEST(TBitmap32Draft, BoxAveragesAndFlatAreasStayFlat) {
    // Shrinking by 2: each target pixel is the mean of its 2 x 2 box.
    TBitmap32 src(4, 2), dst(2, 1);
    src.Clear(clBlack32);
    src.SetPixel(0, 0, clWhite32);
    src.SetPixel(1, 1, clWhite32);
    src.SetPixel(2, 0, 0x00FFFFFFu); // transparent white adds no colour
    src.SetResampler(std::make_unique<TDraftResampler>());
    src.DrawTo(dst, dst.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(dst.Pixel(1, 0), 0xBF000000u);
    // Growing repeats the nearest pixel.
    TBitmap32 big(8, 4);
    src.DrawTo(big, big.BoundsRect());
    EXPECT_EQ(big.Pixel(0, 0), clWhite32);
    EXPECT_EQ(big.Pixel(1, 1), clWhite32);
    EXPECT_EQ(big.Pixel(2, 0), clBlack32);
    // Flat picture at awkward factors: within one grey level everywhere.
    TBitmap32 flat(997, 601);
    flat.Clear(0xFF7A7A7Au);
    flat.SetResampler(std::make_unique<TDraftResampler>());
    for (const TRect r : {Rect(0, 0, 333, 211), Rect(3, 5, 1500, 700), Rect(0, 0, 1, 1)}) {
        TBitmap32 out(r.Right, r.Bottom);
        out.Clear(0);
        flat.DrawTo(out, r);
        for (int y = r.Top; y < r.Bottom; y += 7)
            for (int x = r.Left; x < r.Right; x += 5) {
                const TColor32 c = out.Pixel(x, y);
                ASSERT_LE(std::abs(int(RedComponent(c)) - 0x7A), 1) << x << "," << y;
                ASSERT_EQ(AlphaComponent(c), 255);
            }
    }
}
