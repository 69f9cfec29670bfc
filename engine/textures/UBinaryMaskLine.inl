// The brush line of TBinaryMask::DrawLine and TPixels::DrawLine (included by UBinaryMask.h).
#pragma once

#include "Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

template <class Plot>
void WalkMaskLine(int x1, int y1, int x2, int y2, int width, bool pixelGrid, int gridW, int gridH, Plot plot) {
    // Every negative width gives an empty brush; -1 stands for them all so
    // that the most negative width from a damaged document cannot overflow.
    width = std::max(width, -1);
    const int lo = (width - 1) / 2;  // truncates toward zero: width 0 and 1 both give 0
    const int hi = width / 2;
    // Fills cells [xa, xb] x [ya, yb], cut to the grid (a huge brush from a
    // damaged document must not loop over cells that can never be written).
    auto fill = [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
        xa = std::max<int64_t>(xa, 0);
        ya = std::max<int64_t>(ya, 0);
        xb = std::min<int64_t>(xb, int64_t(gridW) - 1);
        yb = std::min<int64_t>(yb, int64_t(gridH) - 1);
        for (int64_t y = ya; y <= yb; ++y)
            for (int64_t x = xa; x <= xb; ++x) plot(int(x), int(y));
    };
    fill(int64_t(x1) - lo, int64_t(y1) - lo, int64_t(x1) + hi, int64_t(y1) + hi);
    fill(int64_t(x2) - lo, int64_t(y2) - lo, int64_t(x2) + hi, int64_t(y2) + hi);
    const int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        if (y1 > y2) std::swap(y1, y2);
        fill(int64_t(x1) - lo, int64_t(y1) - lo, int64_t(x1) + hi, int64_t(y2) + hi);
        return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int from = pixelGrid ? 1 : lo;
    const int to = pixelGrid ? 1 : lo;
    if (std::abs(dx) > std::abs(dy)) {
        const double k = double(dy) / double(dx);
        const double c = y1 - x1 * k;
        if (x1 > x2) std::swap(x1, x2);
        double acc = x1 * k + c;
        // Columns left of the grid plot nothing but still advance the accumulator.
        for (int64_t x = int64_t(x1) + from; x <= int64_t(x2) - to; ++x) {
            const int64_t y = Round(acc);
            acc += k;
            if (x < 0) continue;
            if (x >= gridW) break;
            fill(x, y - lo, x, y + hi);
        }
    } else {
        const double m = dy != 0 ? double(dx) / double(dy) : 0.0;
        const double c = dy != 0 ? x1 - y1 * m : 0.0;
        double acc = y1 * m + c;
        for (int64_t y = int64_t(y1) + from; y <= int64_t(y2) - to; ++y) {
            const int64_t x = Round(acc);
            acc += m;
            if (y < 0) continue;
            if (y >= gridH) break;
            fill(x - lo, y, x + hi, y);
        }
    }
}
