/*
 * Holds a picture at AA times its logical size so that lines drawn into it come out smoothed when
 * it is reduced again. LoadBMP copies the rows and lets UpSample enlarge them, DrawLine paints
 * whole blocks through WritePixelAA, and SaveBMP calls DownSample, which averages through
 * ReadPixelAA. The methods share pix, AA and the cached sizes, which must agree whenever a pixel
 * is addressed.
 */
#include "UPixels.h"

#include "UBinaryMask.h"

#include <algorithm>
#include <cstring>

// Must run after each change of w, h or AA, since the bounds checks rely on these values. With w =
// 4 and AA = 2, absW is 8, absW3 is 24 and w3 is 12.
void TPixels::RecalcSize() {
    absW = AA * w;
    absH = AA * h;
    absW3 = 3 * AA * w;
    w3 = 3 * w;
}

void TPixels::CreateEmpty(int W, int H, uint8_t fillByte, uint8_t aa) {
    AA = aa;
    w = std::max(W, 0);
    h = std::max(H, 0);
    RecalcSize();
    pix.assign(size_t(absH), std::vector<uint8_t>(size_t(absW3), 0));
    for (int y = 0; y <= absH - AA; ++y)
        std::fill(pix[size_t(y)].begin(), pix[size_t(y)].end(), fillByte);
}

void TPixels::LoadBMP(const QImage& bmp, uint8_t aa) {
    const QImage img =
        bmp.format() == QImage::Format_BGR888 ? bmp : bmp.convertToFormat(QImage::Format_BGR888);
    w = img.width();
    h = img.height();
    AA = aa;
    RecalcSize();
    // The rows are still at logical size here although absW and absH already describe the enlarged
    // grid; UpSample closes that gap.
    pix.assign(size_t(h), std::vector<uint8_t>(size_t(w3)));
    for (int y = 0; y < h; ++y)
        if (w3 > 0) std::memcpy(pix[size_t(y)].data(), img.constScanLine(y), size_t(w3));
    if (AA > 1) UpSample();
}

void TPixels::SaveBMP(QImage& bmp) {
    // This changes the object, not just the output: afterwards AA is 1 and the supersampled detail
    // is gone.
    if (AA != 1) DownSample();
    if (bmp.format() != QImage::Format_BGR888) bmp = bmp.convertToFormat(QImage::Format_BGR888);
    const int rows = std::min(bmp.height(), h);
    const int bytes = std::min(3 * bmp.width(), w3);
    for (int y = 0; y < rows; ++y)
        if (bytes > 0) std::memcpy(bmp.scanLine(y), pix[size_t(y)].data(), size_t(bytes));
}

void TPixels::WritePixelSafe(int absX, int absY, uint8_t r, uint8_t g, uint8_t b) {
    if (absX >= 0 && absX <= absW - AA && absY >= 0 && absY <= absH - AA) WritePixel(absX, absY, r, g, b);
}

// Clamps the colour only, so -5 becomes 0 and 300 becomes 255; the caller must keep the position
// inside the stored grid.
void TPixels::WriteIntPixel(int absX, int absY, int16_t r, int16_t g, int16_t b) {
    auto c = [](int16_t v) { return uint8_t(std::clamp<int>(v, 0, 255)); };
    WritePixel(absX, absY, c(r), c(g), c(b));
}

void TPixels::WritePixelAA(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (AA == 0) return;
    if (AA == 1) {
        if (x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1) WritePixel(x, y, r, g, b);
        return;
    }
    // The first stored position outside ends the block: the last stored row
    // and column are never written from here.
    for (int j = 0; j < AA; ++j) {
        const int ay = AA * y + j;
        for (int i = 0; i < AA; ++i) {
            const int ax = AA * x + i;
            if (ax < 0 || ax > absW - 2 || ay < 0 || ay > absH - 2) return;
            WritePixel(ax, ay, r, g, b);
        }
    }
}

void TPixels::ReadPixelAA(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const {
    if (x < 0 || x > w - 1 || y < 0 || y > h - 1) return;
    if (AA == 0) return;
    if (AA == 1) {
        ReadPixel(x, y, r, g, b);
        return;
    }
    // The window reaches one stored pixel past the block; at the grid's last
    // logical row or column it is held inside the grid instead of reading
    // past the rows.
    int sr = 0, sg = 0, sb = 0;
    for (int j = 1; j <= AA; ++j) {
        // Offsets run from 1 to AA: with AA = 2, logical row 1 covers stored rows 2 and 3 but
        // reads 3 and 4.
        const int ay = std::min(AA * y + j, absH - 1);
        for (int i = 1; i <= AA; ++i) {
            const int ax = std::min(AA * x + i, absW - 1);
            uint8_t pr, pg, pb;
            ReadPixel(ax, ay, pr, pg, pb);
            sr += pr;
            sg += pg;
            sb += pb;
        }
    }
    const int n = AA * AA;
    // The division truncates: four samples summing to 101 give 25.
    r = uint8_t(sr / n);
    g = uint8_t(sg / n);
    b = uint8_t(sb / n);
}

// Builds the reduced picture in a separate grid. The last two columns repeat the value of column w
// - 3, and the last row repeats row h - 2. With w = 5, columns 0 to 2 take their own mean and
// columns 3 and 4 take that of column 2.
void TPixels::DownSample() {
    std::vector<std::vector<uint8_t>> out(size_t(h), std::vector<uint8_t>(size_t(w3), 0));
    auto put = [&](int x, int y, int fromX, int fromY) {
        uint8_t r = 0, g = 0, b = 0;
        ReadPixelAA(fromX, fromY, r, g, b);
        uint8_t* p = &out[size_t(y)][size_t(3 * x)];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    };
    if (w >= 3 && h >= 2) {
        for (int y = 0; y <= h - 2; ++y) {
            for (int x = 0; x <= w - 3; ++x)
                put(x, y, x, y);
            put(w - 2, y, w - 3, y);
            put(w - 1, y, w - 3, y);
        }
        for (int x = 0; x <= w - 3; ++x)
            put(x, h - 1, x, h - 2);
        put(w - 2, h - 1, w - 3, h - 2);
        put(w - 1, h - 1, w - 3, h - 2);
    } else {
        // Too small for the edge repair (it reads column w - 3 and row h - 2):
        // every pixel takes its own smoothed value.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, x, y);
    }
    // AA and the sizes change only after the last read, because ReadPixelAA locates its window
    // with the old ones.
    AA = 1;
    RecalcSize();
    pix = std::move(out);
}

// Expects pix at logical size with AA and the stored sizes already set, as LoadBMP leaves them.
// ReadPixel applies no factor, so x and y address the small grid directly.
void TPixels::UpSample() {
    std::vector<std::vector<uint8_t>> out(size_t(absH), std::vector<uint8_t>(size_t(absW3), 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t r, g, b;
            ReadPixel(x, y, r, g, b);
            for (int j = 0; j < AA; ++j)
                for (int i = 0; i < AA; ++i) {
                    uint8_t* p = &out[size_t(AA * y + j)][size_t(3 * (AA * x + i))];
                    p[0] = b;
                    p[1] = g;
                    p[2] = r;
                }
        }
    pix = std::move(out);
}

// Coordinates and width count logical pixels, so with AA = 3 one brush cell paints up to 9 stored
// pixels.
void TPixels::DrawLine(int x1, int y1, int x2, int y2, int width, uint8_t r, uint8_t g, uint8_t b) {
    // The brush cells are logical pixels; WritePixelAA does the bounds checks.
    WalkMaskLine(x1, y1, x2, y2, width, true, w, h, [&](int x, int y) { WritePixelAA(x, y, r, g, b); });
}
