// The gradient: the colour ramp with MulDiv rounding, every style's grid size
// and index rule at chosen pixels, the property writers and copying.
#include "GR32_RynGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// With black to white the ramp is the identity (T[i] has every channel i), so a
// pixel's red byte is the ramp index the style chose.
int Index(const TGR32_Gradient& g, int x, int y) {
    return RedComponent(g.Bitmap().Pixel(x, y));
}

// Counts how many writes get through the property setters. Each override bumps the shared counter
// and then calls the base store, so the value still lands in the gradient. Without that forwarding
// a later write would be compared with a stale value and the counts would mean nothing.
class CountingGradient : public TGR32_Gradient {
public:
    int stores = 0;

protected:
    void StoreColor1(TColor32 v) override {
        ++stores;
        TGR32_Gradient::StoreColor1(v);
    }
    void StoreShift(TGR32_GradientShift v) override {
        ++stores;
        TGR32_Gradient::StoreShift(v);
    }
    void StoreRotation(TGR32_GradientRotation v) override {
        ++stores;
        TGR32_Gradient::StoreRotation(v);
    }
    void StoreStyle(TGR32_GradientStyle v) override {
        ++stores;
        TGR32_Gradient::StoreStyle(v);
    }
};

// Expected ramp index for a pixel dx, dy away from the radial centre. The farthest corner gives
// sqrt(180² + 180²) = 254.56, rounded to 255, the last ramp entry. The root of a whole number
// never falls exactly on a half, so the tie rule of nearbyint does not matter.
int Radial(int dx, int dy) {
    return int(std::nearbyint(std::sqrt(double(dx * dx + dy * dy))));
}
// Distance from the middle of a 362-pixel side. The side is even, so pixels 180 and 181 both give
// 0, and the ends 0 and 361 both give 180. For pixel (200, 30) of gsRadialC, M gives 19 and 150,
// and Radial(19, 150) is 151.
int M(int v) {
    return v <= 180 ? 180 - v : v - 181;
}

} // namespace

TEST(GR32_RynGradientTest, DefaultsAndRamp) {
    TGR32_Gradient g;
    EXPECT_EQ(g.Color1(), 0xFFFFFAAAu);
    EXPECT_EQ(g.Color2(), 0xFFAAFAFFu);
    EXPECT_EQ(g.Style(), gsLinearV);
    g.Draw();
    ASSERT_EQ(g.Bitmap().Width(), 1);
    ASSERT_EQ(g.Bitmap().Height(), 256);
    EXPECT_EQ(g.Bitmap().Pixel(0, 0), 0xFFFFFAAAu);
    EXPECT_EQ(g.Bitmap().Pixel(0, 255), 0xFFAAFAFFu);
    // D = (-85, 0, 85); 85·128 div 255 = 42.
    EXPECT_EQ(g.Bitmap().Pixel(0, 128), 0xFFD5FAD4u);

    // Each case changes one property and checks one ramp entry. In "shift 50 top" the first colour
    // moves by 43 in red and blue: FF - 43 = D4 and AA + 43 = D5. Truncating to 42 would give D5
    // and D4 instead, so this case pins the rounding.
    struct Case {
        const char* what;
        std::function<void(TGR32_Gradient&)> set;
        int index;
        TColor32 want;
    } cases[] = {
        {"reverse top", [](TGR32_Gradient& x) { x.SetReverse(true); }, 0, 0xFFAAFAFFu},
        {"shift 100 top", [](TGR32_Gradient& x) { x.SetShift(100); }, 0, 0xFFAAFAFFu},
        {"shift 100 bottom", [](TGR32_Gradient& x) { x.SetShift(100); }, 255, 0xFFAAFAFFu},
        {"shift -100 bottom", [](TGR32_Gradient& x) { x.SetShift(-100); }, 255, 0xFFFFFAAAu},
        // MulDiv(-85, 50, 100) = -43 and MulDiv(85, 50, 100) = 43: halves away from zero.
        {"shift 50 top", [](TGR32_Gradient& x) { x.SetShift(50); }, 0, 0xFFD4FAD5u},
        {"rotation 100 top", [](TGR32_Gradient& x) { x.SetRotation(100); }, 0, 0xFFAAFAFFu},
        {"rotation 100 bottom", [](TGR32_Gradient& x) { x.SetRotation(100); }, 255, 0xFFFFFAAAu},
        // g = MulDiv(255, 50, 100) = 128, m = 127: the far colour at 127.
        {"rotation 50 peak", [](TGR32_Gradient& x) { x.SetRotation(50); }, 127, 0xFFAAFAFFu},
        {"rotation 50 end", [](TGR32_Gradient& x) { x.SetRotation(50); }, 255, 0xFFFFFAAAu},
        {"rotation -50 start", [](TGR32_Gradient& x) { x.SetRotation(-50); }, 0, 0xFFAAFAFFu},
        {"rotation -50 dip", [](TGR32_Gradient& x) { x.SetRotation(-50); }, 128, 0xFFFFFAAAu},
        {"rotation -50 end", [](TGR32_Gradient& x) { x.SetRotation(-50); }, 255, 0xFFAAFAFFu},
        {"rotation -100 end", [](TGR32_Gradient& x) { x.SetRotation(-100); }, 255, 0xFFFFFAAAu},
    };
    for (const auto& c : cases) {
        // A fresh gradient per case keeps one setting from adding to the next.
        TGR32_Gradient x;
        c.set(x);
        EXPECT_EQ(x.BuildRamp()[size_t(c.index)], c.want) << c.what;
    }
}

TEST(GR32_RynGradientTest, StylesAtChosenPixels) {
    // Along with the size, the pixels pin the seams between a style's regions. For gsArrowL the
    // listed values fit 255 - x - y in the upper half and y - x in the lower, so (128, 127) and
    // (128, 128) both give 0.
    struct Case {
        TGR32_GradientStyle style;
        int w, h;
        std::vector<std::array<int, 3>> px; // x, y, expected ramp index
    } cases[] = {
        {gsRadialC,
         362,
         362,
         {{0, 0, 255},
          {361, 361, 255},
          {180, 180, 0},
          {181, 181, 0},
          {1, 0, Radial(179, 180)},
          {200, 30, Radial(M(200), M(30))}}},
        {gsRadialT, 362, 181, {{180, 0, 0}, {0, 180, 255}, {300, 50, Radial(M(300), 50)}}},
        {gsRadialB, 362, 181, {{181, 180, 0}, {10, 20, Radial(M(10), 160)}}},
        {gsRadialL, 181, 362, {{0, 180, 0}, {50, 300, Radial(50, M(300))}}},
        {gsRadialR, 181, 362, {{180, 181, 0}, {50, 300, Radial(130, M(300))}}},
        {gsRadialTL, 181, 181, {{0, 0, 0}, {180, 180, 255}, {30, 40, 50}}},
        {gsRadialTR, 181, 181, {{180, 0, 0}, {150, 40, 50}}},
        {gsRadialBL, 181, 181, {{0, 180, 0}, {30, 140, 50}}},
        {gsRadialBR, 181, 181, {{180, 180, 0}, {0, 0, 255}}},
        {gsLinearH, 256, 1, {{0, 0, 0}, {77, 0, 77}, {255, 0, 255}}},
        {gsLinearV, 1, 256, {{0, 0, 0}, {0, 200, 200}}},
        {gsReflectedH, 1, 512, {{0, 0, 255}, {0, 255, 0}, {0, 256, 0}, {0, 511, 255}, {0, 300, 44}}},
        {gsReflectedV, 512, 1, {{0, 0, 255}, {255, 0, 0}, {256, 0, 0}, {511, 0, 255}}},
        {gsDiagonalLF, 128, 129, {{0, 0, 0}, {127, 128, 255}, {10, 20, 30}}},
        {gsDiagonalLB, 128, 129, {{0, 0, 127}, {127, 0, 0}, {0, 128, 255}}},
        {gsDiagonalRF, 256, 256, {{0, 0, 255}, {100, 154, 1}, {100, 155, 0}, {255, 255, 255}}},
        {gsDiagonalRB, 256, 256, {{5, 5, 0}, {0, 255, 255}, {30, 10, 20}}},
        {gsCustom, 256, 256, {{5, 5, 0}, {30, 10, 20}}},
        {gsArrowL, 129, 256, {{0, 0, 255}, {128, 127, 0}, {0, 200, 200}, {128, 128, 0}}},
        {gsArrowR, 129, 256, {{0, 127, 0}, {128, 0, 255}, {128, 255, 255}, {10, 200, 82}}},
        {gsArrowU, 256, 129, {{0, 0, 255}, {127, 128, 0}, {200, 0, 200}, {128, 128, 0}}},
        {gsArrowD, 256, 129, {{127, 0, 0}, {0, 128, 255}, {255, 128, 255}, {200, 10, 82}}},
        {gsDiamond, 256, 256, {{0, 0, 255}, {127, 127, 1}, {200, 10, 190}, {10, 200, 190}, {255, 255, 255}}},
        {gsButterfly,
         256,
         256,
         {{0, 0, 128}, {127, 127, 128}, {128, 0, 255}, {0, 255, 127}, {255, 128, 1}, {10, 200, 82}}},
    };
    for (const auto& c : cases) {
        TGR32_Gradient g;
        g.SetColor1(0xFF000000u);
        g.SetColor2(0xFFFFFFFFu);
        g.SetStyle(c.style);
        g.Draw();
        // The size is asserted before any pixel is read, so no lookup uses coordinates meant for
        // another grid. A failure here ends the whole test, and the styles after it are not
        // checked.
        ASSERT_EQ(g.Bitmap().Width(), c.w) << int(c.style);
        ASSERT_EQ(g.Bitmap().Height(), c.h) << int(c.style);
        for (const auto& p : c.px)
            EXPECT_EQ(Index(g, p[0], p[1]), p[2])
                << "style " << int(c.style) << " at " << p[0] << "," << p[1];
    }
}

TEST(GR32_RynGradientTest, RadialEndColourOnlyInTheCorners) {
    TGR32_Gradient g;
    g.SetStyle(gsRadialC);
    g.Draw();
    // With the default colours entry 255 is unique, because the division truncates: 85·254 div 255
    // = 84, one short of the full 85. Comparing colours therefore counts exactly the pixels of
    // index 255.
    const TColor32 end = g.BuildRamp()[255];
    int count = 0;
    for (int y = 0; y < 362; ++y)
        for (int x = 0; x < 362; ++x)
            count += g.Bitmap().Pixel(x, y) == end;
    // A corner's direct neighbour is already nearer: sqrt(179² + 180²) = 253.85 rounds to 254.
    EXPECT_EQ(count, 4);
}

TEST(GR32_RynGradientTest, WritersStoreOnlyChanges) {
    CountingGradient g;
    // The limit applies before the comparison with the current value, which is why 300 further
    // down counts as no change.
    g.SetShift(150);
    EXPECT_EQ(g.Shift(), 100);
    EXPECT_EQ(g.stores, 1);
    g.SetShift(100);
    g.SetShift(300); // also 100 once limited
    g.SetColor1(g.Color1());
    // gsLinearV is the default style, so this write changes nothing.
    g.SetStyle(gsLinearV);
    EXPECT_EQ(g.stores, 1);
    g.SetRotation(-101);
    EXPECT_EQ(g.Rotation(), -100);
    EXPECT_EQ(g.stores, 2);
}

TEST(GR32_RynGradientTest, AssignEqualsAndStretch) {
    TGR32_Gradient a, b;
    a.SetColor1(0xFF102030u);
    a.SetStyle(gsDiamond);
    a.SetShift(-20);
    a.SetRotation(30);
    a.SetReverse(true);
    // Checked before Assign, so that the equality afterwards shows the copy worked.
    EXPECT_FALSE(a.EqualsEx(&b));
    b.Assign(a);
    EXPECT_TRUE(a.EqualsEx(&b));
    TPersistent other;
    EXPECT_FALSE(a.EqualsEx(&other));
    EXPECT_FALSE(a.EqualsEx(nullptr));

    TGR32_Gradient v;
    TBitmap32 dest;
    v.Draw(dest, Rect(0, 0, 10, 20));
    ASSERT_EQ(dest.Width(), 10);
    ASSERT_EQ(dest.Height(), 20);
    EXPECT_EQ(dest.Pixel(0, 0), dest.Pixel(9, 0)); // rows of one colour
    // Row 19 samples 19.5 · 12.8 = 249.6, so ramp entry 249, far from the entry 6 used by row 0.
    EXPECT_NE(dest.Pixel(0, 0), dest.Pixel(0, 19));
    EXPECT_EQ(dest.Pixel(0, 0), v.Bitmap().Pixel(0, 6)); // nearest: row 0 samples 0.5 · 12.8
}
