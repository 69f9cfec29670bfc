// The cell masks: the brush line, picture exchange and block copies.
#include "UBinaryMask.h"
#include "UIndexMask.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <ctime>
#include <set>

namespace {

std::set<std::pair<int, int>> Cells(const TBinaryMask& m, bool state) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.ReadCell(x, y) == state) s.emplace(x, y);
    return s;
}

std::set<std::pair<int, int>> Line(int x1, int y1, int x2, int y2, int width, int w = 12, int h = 12) {
    TBinaryMask m;
    m.ChangeResolution(w, h, false);
    m.DrawLine(x1, y1, x2, y2, width, true);
    return Cells(m, true);
}

} // namespace

TEST(TBinaryMaskTest, LineTable) {
    // Horizontal, width 3: rows 4..6 of columns -1..11 that lie inside.
    std::set<std::pair<int, int>> horiz;
    for (int y = 4; y <= 6; ++y)
        for (int x = 0; x <= 11; ++x)
            horiz.emplace(x, y);
    EXPECT_EQ(Line(0, 5, 10, 5, 3), horiz);
    // Width 0 and width 1 are the same single-cell line.
    EXPECT_EQ(Line(1, 1, 9, 6, 0), Line(1, 1, 9, 6, 1));
    // Vertical (dx = 0), given bottom to top, width 2: brush -0..+1.
    std::set<std::pair<int, int>> vert;
    for (int y = 2; y <= 9; ++y)
        for (int x = 3; x <= 4; ++x)
            vert.emplace(x, y);
    EXPECT_EQ(Line(3, 8, 3, 2, 2), vert);
    // (0,0)-(4,2), width 1: y = rnd(x / 2) with halves to even.
    EXPECT_EQ(Line(0, 0, 4, 2, 1), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}));
    // Steep: (1,0)-(2,4): x = rnd(1 + y / 4).
    EXPECT_EQ(Line(2, 4, 1, 0, 1), (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}}));
}

TEST(TBinaryMaskTest, HugeBrushFromDamagedDataFinishesQuickly) {
    TBinaryMask m;
    m.ChangeResolution(40, 30, true);
    // This thread's processor time: other work on the machine does not count.
    const auto cpuSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + ts.tv_nsec / 1e9;
    };
    const double start = cpuSeconds();
    m.DrawLine(-1000000, 5, 1000000, 7, 2000000000, false);
    const double took = cpuSeconds() - start;
    EXPECT_TRUE(Cells(m, true).empty());
    EXPECT_LT(took, 5.0);
    // A negative width gives an empty brush: nothing is drawn, down to the
    // most negative width.
    for (int width : {-1, -4, std::numeric_limits<int>::min()}) {
        m.ChangeResolution(40, 30, true);
        m.DrawLine(2, 5, 30, 9, width, false);
        m.DrawLine(3, 1, 3, 20, width, false);
        EXPECT_TRUE(Cells(m, false).empty()) << width;
    }
}

TEST(TBinaryMaskTest, PictureExchangeAndCopies) {
    QImage img(2, 1, QImage::Format_BGR888);
    uchar* s = img.scanLine(0);
    s[0] = 127;
    s[1] = 127;
    s[2] = 127; // 381: false
    s[3] = 128;
    s[4] = 127;
    s[5] = 127; // 382: true
    TBinaryMask m;
    m.LoadBMP(img);
    EXPECT_FALSE(m.ReadCell(0, 0));
    EXPECT_TRUE(m.ReadCell(1, 0));
    EXPECT_EQ(m.cells[0][1], -1); // true is stored as -1
    m.InverseCell(0, 0);
    m.SaveBMP(img);
    EXPECT_EQ(img.constScanLine(0)[0], 255);
    EXPECT_EQ(img.constScanLine(0)[4], 255);

    TBinaryMask big;
    big.ChangeResolution(5, 4, false);
    big.WriteCell(2, 1, true);
    big.WriteCellSafe(9, 9, true); // ignored
    TBinaryMask part;
    part.CopyRectFrom(big, {1, 1, 4, 3});
    EXPECT_EQ(part.w, 3);
    EXPECT_EQ(part.h, 2);
    EXPECT_TRUE(part.ReadCell(1, 0));
    TBinaryMask target;
    target.ChangeResolution(6, 6, false);
    target.DrawOnPos(part, 2, 3);
    EXPECT_TRUE(target.ReadCell(3, 3));
    EXPECT_EQ(Cells(target, true).size(), 1u);

    TIndexMask idx;
    idx.ChangeResolution(3, 2, 7);
    EXPECT_EQ(idx.cells[1][2], 7);
    idx.Clear(0);
    EXPECT_EQ(idx.cells[0][0], 0);
}
