// The effect kernels against values worked out by hand from their integer
// formulas, and the guards against values from damaged documents.
#include "EffectKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

namespace {

TColor32 Apply1(TColor32 c, const std::function<void(TBitmap32&)>& f) {
    TBitmap32 b(1, 1);
    b.Clear(c);
    f(b);
    return b.Pixel(0, 0);
}

} // namespace

TEST(EffectKernelsTest, SimpleTonesTable) {
    // (100, 150, 200): luma (6100 + 26100 + 4200) >> 8 = 142; sepia (191, 128, 86).
    const TColor32 px = 0x406496C8u;
    struct Case {
        const char* what;
        std::function<void(TBitmap32&)> f;
        TColor32 want;
    } cases[] = {
        {"grey", [](TBitmap32& b) { ApplyGrayScale(b); }, 0x408E8E8Eu},
        {"negative", [](TBitmap32& b) { ApplyNegative(b); }, 0x409B6937u},
        {"old photo 0", [](TBitmap32& b) { ApplyOldPhoto(b, 0); }, 0x40BF8056u},
        {"old photo +100", [](TBitmap32& b) { ApplyOldPhoto(b, 100); }, 0x40D8B198u},
        {"old photo -100", [](TBitmap32& b) { ApplyOldPhoto(b, -100); }, 0x40754E35u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Apply1(px, c.f), c.want) << c.what;
    // Bright luma: R = 255, G = l - 14, B = l - 56.
    // Amount above 255 counts as 255: G 241 + (14·255 >> 8), B 199 + (56·255 >> 8).
    EXPECT_EQ(Apply1(0xFFFFFFFFu, [](TBitmap32& b) { ApplyOldPhoto(b, 1000); }), 0xFFFFFEFEu);
    EXPECT_EQ(Apply1(0xFFFFFFFFu, [](TBitmap32& b) { ApplyOldPhoto(b, 0); }), 0xFFFFF1C7u);
    // The most negative amount (a damaged document) darkens like -255.
    EXPECT_EQ(Apply1(px, [](TBitmap32& b) { ApplyOldPhoto(b, std::numeric_limits<int>::min()); }),
              Apply1(px, [](TBitmap32& b) { ApplyOldPhoto(b, -255); }));
}

TEST(EffectKernelsTest, MaskBlendTable) {
    struct Case {
        TColor32 pixel, colour;
        int b;
        TColor32 want;
    } cases[] = {
        {0x40C86432u, 0xFF000000u, 0, 0xFF000000u},   // weight 255: the colour, alpha too
        {0x40C86432u, 0xFF000000u, 255, 0x40C86432u}, // weight 0: unchanged
        {0x40C86432u, 0x80000000u, 28, 0x40793C1Eu},  // w 100: 155·(200,100,50) >> 8
        {0xFF000000u, 0xFFFFFFFFu, 55, 0xFFC7C7C7u},  // w 200: 200·255 >> 8 = 199
        {0xFF000000u, 0x10FFFFFFu, 100, 0xFF000000u}, // negative weight clamps to 0
    };
    for (const auto& c : cases) {
        TColor32 p = c.pixel;
        BlendMaskPixel(p, c.colour, c.b);
        EXPECT_EQ(p, c.want) << std::hex << c.pixel << " " << c.colour << " " << std::dec << c.b;
    }
    TBitmap32 bmp(2, 1), mask(2, 1);
    mask.SetPixel(0, 0, clWhite32);
    mask.SetPixel(1, 0, clBlack32);
    bmp.Clear(0xFF646464u);
    ApplyVignette(bmp, mask, clBlack32, 1); // vignette: dark mask darkens
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFF646464u);
    EXPECT_EQ(bmp.Pixel(1, 0), clBlack32);
    bmp.Clear(0xFF646464u);
    ApplyVignette(bmp, mask, clBlack32, 0); // old photo: bright mask darkens
    EXPECT_EQ(bmp.Pixel(0, 0), clBlack32);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFF646464u);
    TBitmap32 empty;
    ApplyVignette(bmp, empty, clBlack32, 1);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFF646464u);
}

TEST(EffectKernelsTest, HslTable) {
    struct Case {
        TColor32 in;
        int h, s, l;
        TColor32 want;
    } cases[] = {
        {0xFF4D4D4Du, 0, 0, 0, 0xFF4D4D4Du},       // grey unchanged
        {0xFFC86432u, 0, 0, 0, 0xFFC86432u},       // (200,100,50): h 20, s 153, l 125 and back
        {0xFFC86432u, 60, 0, 0, 0xFF96C732u},      // h 80: (q(40), m2 >> 8, m1 >> 8) = (150, 199, 50)
        {0xFFC86432u, 0, 1, 0, 0xFFCB632Eu},       // S 1 becomes 15: s 161 -> (203, 99, 46)
        {0xFFC86432u, 0, -255, 0, 0xFF7D7D7Du},    // s 153 -> 1: (125, 125, 125)
        {0xFFFF0000u, -180, 0, 0, 0xFF00FEFDu},    // red turned to h 180: (0, 254, 253)
        {0xFF646464u, 0, 0, 100, 0xFFA0A0A0u},     // T[100] = 100 + (155·100 >> 8) = 160
        {0xFF646464u, 0, 0, -100, 0xFF3D3D3Du},    // T[100] = 100 - (100·100 >> 8) = 61
        {0x7F646464u, 999, 999, 999, 0x7FFEFEFEu}, // L held to 255: T[100] = 100 + (155·255 >> 8); alpha kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(Apply1(c.in, [&](TBitmap32& b) { ApplyHsl(b, c.h, c.s, c.l); }), c.want)
            << std::hex << c.in << std::dec << " " << c.h << " " << c.s << " " << c.l;
}

TEST(EffectKernelsTest, NeutralSettingsKeepEveryColour) {
    // H = S = L = 0 changes colours only by the rounding of the conversion and
    // greys not at all; the identity tables change nothing.
    TBitmap32 b(18, 18 * 18);
    for (int r = 0; r < 18; ++r)
        for (int g = 0; g < 18; ++g)
            for (int bl = 0; bl < 18; ++bl)
                b.SetPixel(bl, r * 18 + g, Color32(r * 15, g * 15, bl * 15, 200));
    TBitmap32 orig;
    orig.Assign(b);
    ApplyHsl(b, 0, 0, 0);
    int worst = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 o = orig.Pixel(x, y), n = b.Pixel(x, y);
            worst = std::max({worst, std::abs(RedComponent(o) - RedComponent(n)),
                              std::abs(GreenComponent(o) - GreenComponent(n)),
                              std::abs(BlueComponent(o) - BlueComponent(n))});
            ASSERT_EQ(AlphaComponent(n), 200);
            if (RedComponent(o) == GreenComponent(o) && GreenComponent(o) == BlueComponent(o)) {
                ASSERT_EQ(n, o);
            }
        }
    // The truncated hue and the sectors that divide by 256 lose a few levels:
    // (0, 105, 255) comes back as (0, 101, 253) by hand. A wrong sector or
    // table would be off by far more.
    EXPECT_LE(worst, 6);
    EXPECT_EQ(Apply1(0xFF0069FFu, [](TBitmap32& x) { ApplyHsl(x, 0, 0, 0); }), 0xFF0065FDu);
    b.Assign(orig);
    TBCSCorrectLut lut;
    BuildBcsTables(lut, 0, 0, 0);
    ApplyBcs(b, lut);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            ASSERT_EQ(b.Pixel(x, y), orig.Pixel(x, y));
}

TEST(EffectKernelsTest, BcsTables) {
    TBCSCorrectLut lut;
    BuildBcsTables(lut, 0, 0, 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(lut.CLut[size_t(i)], i);
        EXPECT_EQ(lut.BCLut[size_t(i)], i);
        EXPECT_EQ(lut.SLut[size_t(768 + i)], i + 1);
    }
    for (int s = 0; s < 768; ++s)
        EXPECT_EQ(lut.SLut[size_t(s)], -1);
    EXPECT_EQ(Apply1(0x80C86432u, [&](TBitmap32& b) { ApplyBcs(b, lut); }), 0x80C86432u);

    BuildBcsTables(lut, -100, 0, 0);
    EXPECT_EQ(Apply1(0xFFC86432u, [&](TBitmap32& b) { ApplyBcs(b, lut); }), 0xFF010101u);

    // Contrast 50: f = 1 / cos(pi / 4), pivot 170.
    BuildBcsTables(lut, 0, 50, 0);
    EXPECT_EQ(lut.CLut[0], 0);
    EXPECT_EQ(lut.CLut[100], 71);
    EXPECT_EQ(lut.CLut[170], 170);
    EXPECT_EQ(lut.CLut[200], 212);
    EXPECT_EQ(lut.CLut[255], 255);
    BuildBcsTables(lut, 0, -50, 0);
    EXPECT_EQ(lut.CLut[0], 50);
    EXPECT_EQ(lut.CLut[255], 230);
    BuildBcsTables(lut, 0, 500, 0);     // limited to 99
    EXPECT_EQ(lut.CLut[171], 170 + 64); // rnd(1 / cos(99 pi / 200)) = rnd(63.66)

    // Saturation 100: S[v] = 2 (v + 1); (200,100,50) sums to 350, base -118.
    BuildBcsTables(lut, 0, 0, 100);
    EXPECT_EQ(lut.SLut[350], -118);
    EXPECT_EQ(Apply1(0xFFC86432u, [&](TBitmap32& b) { ApplyBcs(b, lut); }), 0xFFFF5400u);
}

TEST(EffectKernelsTest, PixelizeBlocksAndGuards) {
    TBitmap32 b(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            b.SetPixel(x, y, Color32(10 * x + y, y, x, 255));
    TBitmap32 orig;
    orig.Assign(b);
    ApplyPixelize(b, 4, 4);
    // Block columns 0..3, band rows 0..3: red (10·1.5 + 1.5)·16 = 264, / 16 = 16.
    EXPECT_EQ(b.Pixel(0, 0), Color32(16, 1, 1, 255));
    EXPECT_EQ(b.Pixel(3, 3), Color32(16, 1, 1, 255));
    // The last block is one column (8), the band rows 4..7: red 342 / 4 = 85.
    EXPECT_EQ(b.Pixel(8, 5), Color32(85, 5, 8, 255));
    // Band of one row (8), block columns 4..7: red (10·5.5 + 8)·4 / 4 = 63.
    EXPECT_EQ(b.Pixel(6, 8), Color32(63, 8, 5, 255));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(b.Pixel(9, i), orig.Pixel(9, i));
        EXPECT_EQ(b.Pixel(i, 9), orig.Pixel(i, 9));
    }
    // Block size 0 or below is taken as 1: every processed pixel keeps its value.
    b.Assign(orig);
    ApplyPixelize(b, 0, -3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(b.Pixel(x, y), orig.Pixel(x, y));
}

TEST(EffectKernelsTest, BoxBlurWindowsAndGuards) {
    TBitmap32 b(3, 1);
    b.Clear(clBlack32);
    b.SetPixel(2, 0, clWhite32);
    ApplyBoxBlur(b, 0);
    EXPECT_EQ(b.Pixel(2, 0), clWhite32);
    ApplyBoxBlur(b, -5); // from a damaged document: no change
    EXPECT_EQ(b.Pixel(2, 0), clWhite32);
    // Radius 1 over [0, 0, 255]: windows {0,0,0}, {0,0,255}, {0,255,255}.
    ApplyBoxBlur(b, 1);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFF555555u);
    EXPECT_EQ(b.Pixel(2, 0), 0xFFAAAAAAu);

    // Vertical pass too: a single bright row spreads over its neighbours.
    TBitmap32 v(1, 5);
    v.Clear(0x00000000u);
    v.SetPixel(0, 2, 0xFFFFFFFFu);
    ApplyBoxBlur(v, 1);
    EXPECT_EQ(v.Pixel(0, 1), 0x55555555u);
    EXPECT_EQ(v.Pixel(0, 2), 0x55555555u);
    EXPECT_EQ(v.Pixel(0, 0), 0u);

    // A huge radius is held to the picture's size; a one-colour picture stays so.
    TBitmap32 u(7, 4);
    u.Clear(0xFF336699u);
    ApplyBoxBlur(u, 2000000000);
    EXPECT_EQ(u.Pixel(3, 2), 0xFF336699u);
}

// The blur against its definition worked out the slow way: every window
// summed afresh, the horizontal means truncated to bytes before the vertical
// ones, edge pixels repeated. Sizes and radii reach the edge cases of the
// running sums: windows wider than the row, fewer rows than the ring, rows
// whose byte count is no multiple of the vector width, the clamped radius,
// and windows too wide for 16-bit sums or without a 16-bit quotient.
TEST(EffectKernelsTest, BoxBlurMatchesWindowMeans) {
    auto slowBlur = [](const TBitmap32& src, int r) {
        const int w = src.Width(), h = src.Height();
        r = std::min(r, std::max(w, h));
        const int n = 2 * r + 1;
        std::vector<uint8_t> across(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    int s = 0;
                    for (int k = -r; k <= r; ++k)
                        s += int((src.Pixel(std::clamp(x + k, 0, w - 1), y) >> (8 * c)) & 0xFF);
                    across[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t(s / n);
                }
        std::vector<TColor32> out(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                TColor32 v = 0;
                for (int c = 0; c < 4; ++c) {
                    int s = 0;
                    for (int k = -r; k <= r; ++k)
                        s += across[(size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) + size_t(x)) * 4 +
                                    size_t(c)];
                    v |= TColor32(s / n) << (8 * c);
                }
                out[size_t(y) * size_t(w) + size_t(x)] = v;
            }
        return out;
    };
    struct Case {
        int w, h, r;
    } cases[] = {
        {37, 23, 1},
        {37, 23, 7},
        {37, 23, 18},
        {37, 23, 36},
        {37, 23, 500},
        {3, 50, 30},
        {70, 2, 20},
        {1, 1, 3},
        {16, 16, 5},
        {5, 9, 4},
        // Windows of 203 and 301 pixels: 32-bit sums.
        {210, 5, 101},
        {150, 4, 150},
    };
    uint32_t noise = 99;
    for (const Case& c : cases) {
        TBitmap32 b(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                noise = noise * 1664525u + 1013904223u;
                b.SetPixel(x, y, noise);
            }
        const std::vector<TColor32> want = slowBlur(b, c.r);
        ApplyBoxBlur(b, c.r);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                wrong += b.Pixel(x, y) != want[size_t(y) * size_t(c.w) + size_t(x)];
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h << " r " << c.r;
    }
    // Window sums that are exact multiples of the window are where a quotient
    // by multiplication would come out one short: a one-colour picture stays
    // as it is, up to the largest sums.
    for (const TColor32 colour : {0xFFFFFFFFu, 0x01FE7F80u})
        for (const int r : {1, 2, 3, 50, 127, 128, 300}) {
            TBitmap32 u(301, 3);
            u.Clear(colour);
            ApplyBoxBlur(u, r);
            EXPECT_EQ(u.Pixel(150, 1), colour) << r;
            EXPECT_EQ(u.Pixel(300, 2), colour) << r;
        }
}

TEST(EffectKernelsTest, RotatePointAndHelpers) {
    EXPECT_EQ(ClampInt(0, -4, 9), 0);
    EXPECT_EQ(ClampInt(0, 14, 9), 9);
    EXPECT_EQ(PointDelta(Point(1, 2), Point(4, 8)), Point(3, 6));
    EXPECT_EQ(MosaicRotatePoint(Point(10, 0), Point(5, 5), 90), Point(10, 10));
    EXPECT_EQ(MosaicRotatePoint(Point(0, 0), Point(5, 5), 45), Point(5, -2)); // rnd(-7.07) = -7
}

TEST(EffectKernelsTest, LabelRegionsAndAverage) {
    TBinaryMask m;
    m.ChangeResolution(6, 3, true);
    for (int y = 0; y < 3; ++y)
        m.WriteCell(2, y, false); // a wall at column 2
    TIndexMask idx;
    const int last = LabelMaskRegions(m, idx);
    EXPECT_EQ(last, 3); // two regions, one more than found
    EXPECT_EQ(idx.cells[0][0], 1);
    EXPECT_EQ(idx.cells[2][1], 1);
    EXPECT_EQ(idx.cells[0][2], 0);
    EXPECT_EQ(idx.cells[1][4], 2);
    EXPECT_TRUE(m.cells[1][4] == 0); // filled cells are cleared

    // A large region fills completely under one label. (The fronts are
    // growable arrays; a front beyond 10,001 points needs a grid over 10,000
    // cells on both sides, too large to build here.)
    TBinaryMask big;
    big.ChangeResolution(300, 300, true);
    TIndexMask bigIdx;
    EXPECT_EQ(LabelMaskRegions(big, bigIdx), 2);
    EXPECT_EQ(bigIdx.cells[299][299], 1);
    EXPECT_EQ(bigIdx.cells[0][0], 1);

    TPixels src;
    src.CreateEmpty(6, 3, 0, 1);
    src.WritePixel(0, 0, 10, 0, 0);
    src.WritePixel(1, 0, 21, 0, 0);
    TPixels dst;
    dst.CreateEmpty(6, 3, 255, 1);
    AverageMosaicCells(last, idx, src, dst);
    uint8_t r, g, b;
    dst.ReadPixel(0, 2, r, g, b);
    EXPECT_EQ(r, 31 / 6); // region 1 has 6 cells
    dst.ReadPixel(2, 1, r, g, b);
    EXPECT_EQ(r, 0); // border: black
    EXPECT_EQ(g, 0);
}

TEST(EffectKernelsTest, MosaicSquareCellsWithBorders) {
    TBitmap32 b(20, 20);
    b.Clear(0x80FF0000u);
    // count 4: area 100, t 10; borders on rows and columns 0 and 10.
    ApplyMosaic(b, 4, 0, 1, 0, false);
    EXPECT_EQ(b.Pixel(5, 5), clRed32); // alpha becomes 255
    EXPECT_EQ(b.Pixel(15, 15), clRed32);
    EXPECT_EQ(b.Pixel(5, 10), clBlack32);
    EXPECT_EQ(b.Pixel(10, 5), clBlack32);
    EXPECT_EQ(b.Pixel(0, 7), clBlack32);
    EXPECT_EQ(b.Pixel(19, 19), clRed32);
    // Smoothed: pixel (x, y) mixes (x..x+1, y..y+1): (9, 5) and (10, 5) are half red.
    b.Clear(clRed32);
    ApplyMosaic(b, 4, 0, 1, 0, true);
    EXPECT_EQ(b.Pixel(5, 5), clRed32);
    EXPECT_EQ(b.Pixel(8, 5), clRed32);
    EXPECT_EQ(b.Pixel(9, 5), 0xFF7F0000u);
    EXPECT_EQ(b.Pixel(10, 5), 0xFF7F0000u);
    EXPECT_EQ(b.Pixel(11, 5), clRed32);
}

TEST(EffectKernelsTest, MosaicWithoutBordersAndBadCounts) {
    TBitmap32 b(9, 7);
    b.Clear(0x40123456u);
    ApplyMosaic(b, 30, 0, 3, 2, true); // no border: one region of the one colour
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(b.Pixel(x, y), 0xFF123456u) << x << "," << y;
    // Hexagonal cells on a one-colour picture keep the colour inside the cells.
    TBitmap32 h(60, 60);
    h.Clear(0xFF00FF00u);
    ApplyMosaic(h, 10, 0, 2, 1, false);
    int green = 0, black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            green += h.Pixel(x, y) == 0xFF00FF00u;
            black += h.Pixel(x, y) == 0xFF000000u;
        }
    EXPECT_EQ(green + black, 3600);
    EXPECT_GT(green, 2000);
    EXPECT_GT(black, 100);
    // A negative border width (down to the most negative) draws no border.
    TBitmap32 n(12, 12);
    n.Clear(0xFF00FF00u);
    ApplyMosaic(n, 4, 0, std::numeric_limits<int>::min(), 0, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(n.Pixel(x, y), 0xFF00FF00u) << x << "," << y;
    // No cells, or a picture too small for a cell: the picture stays, opaque.
    for (int count : {0, -5, 1000000}) {
        TBitmap32 p(3, 3);
        p.Clear(0x20ABCDEFu);
        ApplyMosaic(p, count, 0, 1, 0, false);
        EXPECT_EQ(p.Pixel(1, 1), 0xFFABCDEFu) << count;
    }
}
