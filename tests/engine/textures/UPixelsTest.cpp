// The supersampled pixel grid: block writes, the shifted smoothing window,
// down- and up-sampling and the brush line.
#include "UPixels.h"

#include <gtest/gtest.h>

namespace {

int R(const TPixels& p, int absX, int absY) {
    uint8_t r, g, b;
    p.ReadPixel(absX, absY, r, g, b);
    return r;
}

} // namespace

TEST(TPixelsTest, CreateEmptyLeavesTheLastStoredRowsZero) {
    TPixels p;
    p.CreateEmpty(3, 2, 255, 2);
    EXPECT_EQ(p.absW, 6);
    EXPECT_EQ(p.absH, 4);
    EXPECT_EQ(p.absW3, 18);
    EXPECT_EQ(p.w3, 9);
    for (int y = 0; y < 3; ++y)
        for (uint8_t v : p.pix[size_t(y)])
            EXPECT_EQ(v, 255);
    for (uint8_t v : p.pix[3])
        EXPECT_EQ(v, 0);
}

TEST(TPixelsTest, WritePixelAAStopsAtTheLastStoredRowAndColumn) {
    TPixels p;
    p.CreateEmpty(3, 2, 0, 2);
    p.WritePixelAA(2, 0, 9, 9, 9); // block columns 4, 5; column 5 is the last
    EXPECT_EQ(R(p, 4, 0), 9);
    EXPECT_EQ(R(p, 5, 0), 0);
    EXPECT_EQ(R(p, 4, 1), 0);      // the call ended at (5, 0)
    p.WritePixelAA(0, 1, 7, 7, 7); // block rows 2, 3; row 3 is the last
    EXPECT_EQ(R(p, 0, 2), 7);
    EXPECT_EQ(R(p, 1, 2), 7);
    EXPECT_EQ(R(p, 0, 3), 0);
    p.WritePixelAA(-1, 0, 1, 1, 1); // outside: nothing
    p.AA = 0;
    p.WritePixelAA(0, 0, 5, 5, 5); // AA 0 writes nothing
    EXPECT_EQ(R(p, 0, 0), 0);
}

TEST(TPixelsTest, ReadPixelAAIsTheMeanOfFourLogicalNeighbours) {
    TPixels p;
    p.CreateEmpty(4, 4, 0, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.WritePixelAA(x, y, uint8_t(10 * x + 50 * y + (x == 1 && y == 1)), 0, 0);
    uint8_t r = 99, g = 99, b = 99;
    p.ReadPixelAA(0, 0, r, g, b);
    EXPECT_EQ(r, (0 + 10 + 50 + 61) / 4); // 30, truncated
    p.ReadPixelAA(1, 0, r, g, b);
    EXPECT_EQ(r, (10 + 20 + 61 + 70) / 4);
    r = 99;
    p.ReadPixelAA(4, 0, r, g, b); // outside: untouched
    EXPECT_EQ(r, 99);
    // The last logical column: the window is held inside the stored grid
    // (column 7 twice instead of 7, 8) rather than reading past the row; the
    // last stored column is never written by WritePixelAA, so it reads 0.
    p.ReadPixelAA(3, 0, r, g, b);
    EXPECT_EQ(r, 0);
}

TEST(TPixelsTest, DownSampleRepeatsTheEdges) {
    TPixels p;
    p.CreateEmpty(5, 4, 0, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            p.WritePixelAA(x, y, uint8_t(20 * x), uint8_t(40 * y), 0);
    uint8_t r11, g11, b11;
    p.ReadPixelAA(1, 1, r11, g11, b11);
    p.DownSample();
    ASSERT_EQ(p.AA, 1);
    ASSERT_EQ(p.absW, 5);
    ASSERT_EQ(p.pix.size(), 4u);
    EXPECT_EQ(R(p, 1, 1), r11);
    EXPECT_EQ(R(p, 1, 1), (20 + 40 + 20 + 40) / 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(R(p, 3, y), R(p, 2, y));
        EXPECT_EQ(R(p, 4, y), R(p, 2, y));
    }
    EXPECT_EQ(p.pix[3], p.pix[2]);
}

TEST(TPixelsTest, DownSampleOfNarrowGridsStaysInside) {
    for (int w : {0, 1, 2}) {
        TPixels p;
        p.CreateEmpty(w, 3, 100, 2);
        p.DownSample(); // reads column w - 3 in the general rule; must not here
        EXPECT_EQ(p.AA, 1);
        EXPECT_EQ(p.w3, 3 * w);
        EXPECT_EQ(p.pix.size(), 3u);
    }
    TPixels p;
    p.CreateEmpty(4, 1, 100, 2);
    p.DownSample();
    EXPECT_EQ(p.pix.size(), 1u);
}

TEST(TPixelsTest, LoadUpSampleAndSaveRoundTrip) {
    QImage img(3, 2, QImage::Format_BGR888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(x, y, qRgb(10 * x + y, 2 * x, 3 * y));
    TPixels p;
    p.LoadBMP(img, 2);
    EXPECT_EQ(p.absW, 6);
    EXPECT_EQ(R(p, 5, 3), 21); // block of logical (2, 1)
    EXPECT_EQ(R(p, 4, 2), 21);
    TPixels q;
    q.LoadBMP(img, 1);
    QImage out(3, 2, QImage::Format_BGR888);
    out.fill(0);
    q.SaveBMP(out);
    EXPECT_EQ(out, img);
    // Bytes in the order blue, green, red.
    const uchar* s = out.constScanLine(1);
    EXPECT_EQ(s[3 * 2 + 2], 21);
    EXPECT_EQ(s[3 * 2 + 0], 3);
}

TEST(TPixelsTest, DrawLineLagsOneColumnBehindTheMaskLine) {
    // (0,0)-(4,2), width 1: the interior runs x = 1 .. 3 with the accumulator
    // starting at x = 0, so it sits one column behind: (1,0) (2,0) (3,1).
    TPixels p;
    p.CreateEmpty(6, 4, 0, 1);
    p.DrawLine(0, 0, 4, 2, 1, 255, 0, 0);
    std::vector<std::pair<int, int>> set;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            if (R(p, x, y) == 255) set.emplace_back(x, y);
    const std::vector<std::pair<int, int>> want{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}};
    EXPECT_EQ(set, want);
}
