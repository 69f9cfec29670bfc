#pragma once
// A grid of integer cells: the region labels of the mosaic effect. Cell (x, y)
// is cells[y][x]; h rows of w cells. Not thread-safe.

#include <cstdint>
#include <vector>

class TIndexMask {
public:
    std::vector<std::vector<int32_t>> cells;
    int w = 0;
    int h = 0;

    void ChangeResolution(int W, int H, int32_t index);
    void Clear(int32_t index);
};
