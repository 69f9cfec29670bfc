#pragma once
// A grid of on/off cells: the border mask of the mosaic effect. Cell (x, y) is
// cells[y][x]; h rows of w cells. Not thread-safe.

#include <QImage>

#include <cstdint>
#include <vector>

class TBinaryMask {
public:
    // True is stored as -1, false as 0 (LongBool).
    using TCell = int32_t;

    std::vector<std::vector<TCell>> cells;
    int w = 0;
    int h = 0;

    void ChangeResolution(int W, int H, bool state);
    void Clear(bool state);

    void WriteCell(int x, int y, bool state) { cells[size_t(y)][size_t(x)] = state ? -1 : 0; }
    void WriteCellSafe(int x, int y, bool state) {
        if (x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1) WriteCell(x, y, state);
    }
    void InverseCell(int x, int y) { WriteCell(x, y, !ReadCell(x, y)); }
    bool ReadCell(int x, int y) const { return cells[size_t(y)][size_t(x)] != 0; }

    struct TRectI {
        int Left, Top, Right, Bottom;
    };
    // Becomes the cells r.Left..r.Right-1 of rows r.Top.. of m (the area must lie inside m).
    void CopyRectFrom(const TBinaryMask& m, const TRectI& r);
    // Copies every cell of m to (x + i, y + j); the caller keeps m inside this grid.
    void DrawOnPos(const TBinaryMask& m, int x, int y);
    // A line of the given brush width; every write is bounds-checked.
    void DrawLine(int x1, int y1, int x2, int y2, int width, bool state);

    // 24-bit pictures (QImage::Format_BGR888, bytes blue, green, red); other
    // formats are converted first. A cell is true when the three bytes sum above 381.
    void LoadBMP(const QImage& bmp);
    // Writes 255 (true) or 0 (false) into all three bytes, over the common size.
    // The picture is converted to Format_BGR888 when it is not.
    void SaveBMP(QImage& bmp) const;
};

// The line walk shared by the binary mask and the pixel grid: plot(x, y) for
// every cell the brush covers. firstStep and lastStep shrink the interior loop
// (the mask uses lo and -lo; the pixel grid 1 and -1). The cell ranges are cut
// to [0, gridW) x [0, gridH) because nothing outside is ever written.
template <class Plot>
void WalkMaskLine(int x1, int y1, int x2, int y2, int width, bool pixelGrid, int gridW, int gridH, Plot plot);

#include "UBinaryMaskLine.inl"
