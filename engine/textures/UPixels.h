#pragma once
// A grid of 24-bit pixels (bytes blue, green, red) that may be held supersampled
// by an integer factor AA: logical pixel (x, y) covers the stored block of rows
// AA*y .. AA*y+AA-1 and columns AA*x .. AA*x+AA-1. Methods taking absX/absY
// address stored pixels, those taking x/y logical pixels. Each row is its own
// array so a scanline is copied as one block. Not thread-safe.
//
// 24-bit pictures are QImage::Format_BGR888 (other formats are converted).

#include <QImage>

#include <cstdint>
#include <vector>

class TPixels {
public:
    TPixels() { RecalcSize(); }

    std::vector<std::vector<uint8_t>> pix;
    int w = 0, h = 0;       // logical size
    int absW = 0, absH = 0; // stored size
    int absW3 = 0;          // bytes of a stored row
    int w3 = 0;             // bytes of a logical row
    uint8_t AA = 1;

    void RecalcSize();
    // Allocates the stored grid; rows 0 .. absH - AA are filled with fillByte,
    // the last AA - 1 rows stay 0.
    void CreateEmpty(int W, int H, uint8_t fillByte, uint8_t aa);
    void LoadBMP(const QImage& bmp, uint8_t aa);
    // Down-samples when AA != 1, then copies the logical rows into the picture
    // (over the common size; the picture is converted to 24 bits when it is not).
    void SaveBMP(QImage& bmp);

    void WritePixel(int absX, int absY, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &pix[size_t(absY)][size_t(3 * absX)];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
    void WritePixelSafe(int absX, int absY, uint8_t r, uint8_t g, uint8_t b);
    void WriteIntPixel(int absX, int absY, int16_t r, int16_t g, int16_t b);
    void WritePixelAA(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    void ReadPixel(int absX, int absY, uint8_t& r, uint8_t& g, uint8_t& b) const {
        const uint8_t* p = &pix[size_t(absY)][size_t(3 * absX)];
        b = p[0];
        g = p[1];
        r = p[2];
    }
    // The truncated mean of the stored window one pixel right of and below the
    // logical pixel's block (see the mosaic smoothing). Outputs untouched
    // outside the logical grid.
    void ReadPixelAA(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const;

    void DownSample();
    void UpSample();
    void DrawLine(int x1, int y1, int x2, int y2, int width, uint8_t r, uint8_t g, uint8_t b);
};
