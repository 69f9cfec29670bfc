/*
 * Keeps an on/off grid, converts it from and to 24-bit pictures and draws lines into it. Resizing
 * goes through ChangeResolution, which discards the old cells, so LoadBMP and CopyRectFrom replace
 * the whole grid. DrawLine leaves the walk to WalkMaskLine and sends its cells through
 * WriteCellSafe.
 */
#include "UBinaryMask.h"

#include <algorithm>

void TBinaryMask::ChangeResolution(int W, int H, bool state) {
    w = std::max(W, 0);
    h = std::max(H, 0);
    cells.assign(size_t(h), std::vector<TCell>(size_t(w)));
    Clear(state);
}

void TBinaryMask::Clear(bool state) {
    for (auto& row : cells)
        std::fill(row.begin(), row.end(), state ? -1 : 0);
}

// A width of 0 or less leaves this grid as it was. m must be another grid, because the resize
// wipes this one before m is read.
void TBinaryMask::CopyRectFrom(const TBinaryMask& m, const TRectI& r) {
    const int cw = r.Right - r.Left;
    if (cw <= 0) return;
    ChangeResolution(cw, r.Bottom - r.Top, false);
    for (int i = 0; i < h; ++i) {
        const auto& src = m.cells[size_t(r.Top + i)];
        std::copy_n(src.begin() + r.Left, cw, cells[size_t(i)].begin());
    }
}

void TBinaryMask::DrawOnPos(const TBinaryMask& m, int x, int y) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i)
            cells[size_t(y + j)][size_t(x + i)] = m.cells[size_t(j)][size_t(i)];
}

void TBinaryMask::DrawLine(int x1, int y1, int x2, int y2, int width, bool state) {
    WalkMaskLine(x1, y1, x2, y2, width, false, w, h, [&](int x, int y) { WriteCellSafe(x, y, state); });
}

void TBinaryMask::LoadBMP(const QImage& bmp) {
    const QImage img =
        bmp.format() == QImage::Format_BGR888 ? bmp : bmp.convertToFormat(QImage::Format_BGR888);
    ChangeResolution(img.width(), img.height(), false);
    for (int y = 0; y < h; ++y) {
        const uchar* p = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Three bytes of 127 sum to 381 and stay false; 128, 127, 127 sum to 382 and give
            // true.
            const int sum = p[3 * x] + p[3 * x + 1] + p[3 * x + 2];
            cells[size_t(y)][size_t(x)] = sum > 381 ? -1 : 0;
        }
    }
}

void TBinaryMask::SaveBMP(QImage& bmp) const {
    if (bmp.format() != QImage::Format_BGR888) bmp = bmp.convertToFormat(QImage::Format_BGR888);
    const int rows = std::min(bmp.height(), h);
    const int cols = std::min(bmp.width(), w);
    for (int y = 0; y < rows; ++y) {
        uchar* p = bmp.scanLine(y);
        for (int x = 0; x < cols; ++x) {
            // 255 sums to 765 and 0 to 0, so LoadBMP reads a saved mask back unchanged.
            const uchar v = cells[size_t(y)][size_t(x)] != 0 ? 255 : 0;
            p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = v;
        }
    }
}
