/*
 * Sizes and fills the grid of integer labels; a negative size counts as 0 and leaves it empty.
 */
#include "UIndexMask.h"

#include <algorithm>

void TIndexMask::ChangeResolution(int W, int H, int32_t index) {
    w = std::max(W, 0);
    h = std::max(H, 0);
    cells.assign(size_t(h), std::vector<int32_t>(size_t(w)));
    Clear(index);
}

void TIndexMask::Clear(int32_t index) {
    for (auto& row : cells)
        std::fill(row.begin(), row.end(), index);
}
