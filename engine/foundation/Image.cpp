/*
 * Builds mip chains, desktop bitmaps and edge maps from one contiguous byte buffer. The methods
 * share the public size fields and mBytes: a caller sets the size, calls allocateMemory, writes
 * level 0 and then lets fastCalcLods fill in the smaller levels. The bitmap and file routes read
 * level 0 alone and turn its bottom-up rows over. The gradient class reads level 0 as grey values;
 * its random picks and gradient lookup answer from what analize stored, so analize has to run
 * again after the pixels change.
 */
#include "Image.h"

#include "Numbers.h"
#include "TBitmap32.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

TImage::~TImage() = default;

// An 8 x 4 picture of 3 bytes takes 96 + 24 + 6 = 126 bytes: the next level would be 1 x 0, so the
// chain ends at 2 x 1 and not at 1 x 1.
size_t TImage::chainSize(uint32_t width, uint32_t height, uint32_t colorNum) {
    size_t total = size_t(width) * height * colorNum;
    if (width == 0 || height == 0) return total;
    // Level stays below 32 because shifting a 32-bit value by 32 or more is undefined.
    for (uint32_t level = 1; level < 32; ++level) {
        const uint32_t w = width >> level;
        const uint32_t h = height >> level;
        if (w == 0 || h == 0) break;
        total += size_t(w) * h * colorNum;
    }
    return total;
}

// For 8 x 4 with 3 bytes, level 2 starts at 96 + 24 = 120. Levels past the end of the chain add
// nothing, so asking for one gives the end of the chain.
size_t TImage::levelOffset(uint32_t level) const {
    size_t offset = 0;
    for (uint32_t l = 0; l < level && l < 32; ++l)
        offset += size_t(mWidth >> l) * (mHeight >> l) * mColorNum;
    return offset;
}

// Growing may move the buffer, so pointers into mBytes must be taken again afterwards; added bytes
// are zero.
void TImage::allocateMemory() {
    mBytes.resize(chainSize(mWidth, mHeight, mColorNum));
}

void TImage::Free() {
    mWidth = mHeight = mColorNum = 0;
    mOpaque = false;
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(mBytes);
    std::vector<int32_t>().swap(mLodValues);
    Bitmap.reset();
}

namespace {

// Fills a fullW x fullH level beyond its usedW x usedH region with the
// region's last column and row.
void padLevel(uint8_t* level, size_t fullW, size_t fullH, size_t usedW, size_t usedH, size_t c) {
    usedW = std::min(usedW, fullW);
    usedH = std::min(usedH, fullH);
    // An empty region has no last column or row to repeat, and usedW - 1 would wrap around.
    if (usedW == 0 || usedH == 0) return;
    const size_t stride = fullW * c;
    for (size_t y = 0; y < usedH; ++y) {
        uint8_t* row = level + y * stride;
        const uint8_t* last = row + (usedW - 1) * c;
        for (size_t x = usedW; x < fullW; ++x)
            std::memcpy(row + x * c, last, c);
    }
    // Runs after the columns are filled, so the copied row is already full width and the corner
    // beyond both edges is covered too.
    for (size_t y = usedH; y < fullH; ++y)
        std::memcpy(level + y * stride, level + (usedH - 1) * stride, stride);
}

} // namespace

void TImage::fastCalcLods(uint32_t aWidth, uint32_t aHeight, bool aPadByEdges) {
    allocateMemory();
    if (mWidth == 0 || mHeight == 0 || mColorNum == 0) return;
    // A used region larger than the picture would read and write past the
    // level's rows; it can only mean the whole picture.
    aWidth = std::min(aWidth, mWidth);
    aHeight = std::min(aHeight, mHeight);
    const size_t c = mColorNum;
    size_t srcOffset = 0;
    // Level 0 is padded before any averaging, since the first 2x2 blocks may already reach beyond
    // the used region.
    if (aPadByEdges) padLevel(mBytes.data(), mWidth, mHeight, aWidth, aHeight, c);
    for (uint32_t level = 1; level < 32; ++level) {
        const size_t srcFullW = mWidth >> (level - 1);
        const size_t srcFullH = mHeight >> (level - 1);
        const size_t dstFullW = mWidth >> level;
        const size_t dstFullH = mHeight >> level;
        if (dstFullW == 0 || dstFullH == 0) break;
        const size_t dstOffset = srcOffset + srcFullW * srcFullH * c;
        // An odd size drops its last column: 5 used columns become 2, made from columns 0 to 3. A
        // size of 1 stays 1, and its block then also reads column 1, outside the used region but
        // still inside the level, which is at least 2 wide here.
        aWidth = std::max<uint32_t>(aWidth / 2, 1);
        aHeight = std::max<uint32_t>(aHeight / 2, 1);
        const uint8_t* src = mBytes.data() + srcOffset;
        uint8_t* dst = mBytes.data() + dstOffset;
        const size_t srcStride = srcFullW * c;
        for (size_t i = 0; i < aHeight; ++i) {
            const uint8_t* row0 = src + (2 * i) * srcStride;
            const uint8_t* row1 = row0 + srcStride;
            uint8_t* out = dst + i * dstFullW * c;
            for (size_t l = 0; l < aWidth; ++l) {
                const size_t a = 2 * l * c;
                const size_t b = a + c;
                // The sum of four bytes is at most 1020, so it needs the wider type; the shift
                // rounds down, 255 + 255 + 255 + 254 = 1019 giving 254.
                for (size_t ch = 0; ch < c; ++ch)
                    out[l * c + ch] =
                        uint8_t((unsigned(row0[a + ch]) + row0[b + ch] + row1[a + ch] + row1[b + ch]) >> 2);
            }
        }
        if (aPadByEdges) padLevel(dst, dstFullW, dstFullH, aWidth, aHeight, c);
        srcOffset = dstOffset;
    }
}

// Bitmap and mLodValues of the target stay as they were.
void TImage::Copy(const TImage& el) {
    mWidth = el.mWidth;
    mHeight = el.mHeight;
    mColorNum = el.mColorNum;
    mBytes = el.mBytes;
    mOpaque = el.mOpaque;
}

QImage TImage::makeBitmap(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || mColorNum == 0) return QImage();
    // Summed in 64 bits so that a large offset plus size cannot wrap and pass the check.
    if (uint64_t(x) + uint64_t(w) > mWidth || uint64_t(y) + uint64_t(h) > mHeight) return QImage();
    if (size_t(mWidth) * mHeight * mColorNum > mBytes.size()) return QImage();
    QImage::Format format;
    int bpp;
    if (mColorNum == 1) {
        format = QImage::Format_Indexed8;
        bpp = 1;
    } else if (mColorNum == 4) {
        // Little-endian ARGB32 is B, G, R, A in memory, like the 32-bit
        // device-independent bitmap the bytes were laid out for.
        format = QImage::Format_ARGB32;
        bpp = 4;
    } else {
        format = QImage::Format_BGR888;
        bpp = 3;
    }
    QImage image(w, h, format);
    if (image.isNull()) return QImage();
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgb(i, i, i);
        image.setColorTable(grey);
    }
    const size_t c = mColorNum;
    // With 2 bytes per pixel the target has 3: two are copied and the third stays zero.
    const size_t copyBytes = std::min<size_t>(c, size_t(bpp));
    for (int i = 0; i < h; ++i) {
        const uint8_t* src = mBytes.data() + (size_t(y + i) * mWidth + size_t(x)) * c;
        uint8_t* dst = image.scanLine(h - 1 - i);
        if (copyBytes == size_t(bpp) && c == size_t(bpp)) {
            std::memcpy(dst, src, size_t(w) * c);
        } else {
            std::memset(dst, 0, size_t(w) * bpp);
            for (int px = 0; px < w; ++px)
                std::memcpy(dst + px * bpp, src + px * c, copyBytes);
        }
    }
    return image;
}

void TImage::saveAsBitmap(int x, int y, int w, int h) {
    // Dropped first, so a failed call does not leave the previous picture behind.
    Bitmap.reset();
    if (mBytes.empty()) return;
    QImage image = makeBitmap(x, y, w, h);
    if (!image.isNull()) Bitmap = std::make_unique<QImage>(std::move(image));
}

void TImage::saveAsBMP(std::unique_ptr<QImage>& bitmap, int w, int h) {
    if (!bitmap) return;
    // If the region cannot be filled, the pointer ends up holding a null image, not empty.
    bitmap = std::make_unique<QImage>(makeBitmap(0, 0, w, h));
}

void TImage::saveAsBMP(TBitmap32* bitmap32, int w, int h) {
    if (!bitmap32) return;
    if (bitmap32->Width() != w || bitmap32->Height() != h) bitmap32->SetSize(w, h);
    if (bitmap32->Empty() || mColorNum == 0) return;
    // Rows and columns beyond the picture's own bytes are left as they are
    // instead of being read from outside the buffer.
    const int rows = std::min<int64_t>(h, mHeight);
    // With w = 100 and a 64 pixel wide picture of 4 bytes, 256 of the 400 bytes of each line are
    // written.
    const size_t rowBytes = size_t(std::min<int64_t>(w, mWidth)) * mColorNum;
    const size_t lineBytes = size_t(bitmap32->Width()) * 4;
    for (int i = 0; i < rows; ++i) {
        const size_t start = size_t(i) * mWidth * mColorNum;
        if (start + rowBytes > mBytes.size()) break;
        std::memcpy(bitmap32->ScanLine(h - 1 - i), mBytes.data() + start, std::min(rowBytes, lineBytes));
    }
}

bool TImage::saveAsBMP(const QString& fileName, int w, int h) {
    return saveAsBMP(fileName, 0, 0, w, h);
}

bool TImage::saveAsBMP(const QString& fileName, int x, int y, int w, int h) {
    const QImage image = makeBitmap(x, y, w, h);
    if (image.isNull()) return false;
    // Written beside the target and renamed over it: an interrupted save never
    // leaves a half-written file in place of the old one.
    QSaveFile file(fileName);
    // Returning before the commit discards the temporary file and leaves the old one in place.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP")) return false;
    return file.commit();
}

// Takes the row first, then the column. The bytes 200, 100, 50 give 60 + 59 + 5.5 = 124.5,
// truncated to 124, which isBlack counts as black.
int TImageWithGradient::getBlackAndWhiteValue(int aY, int aX) const {
    if (aX < 0 || aY < 0 || uint32_t(aX) >= mWidth || uint32_t(aY) >= mHeight) return 0;
    const size_t index = (size_t(aY) * mWidth + size_t(aX)) * mColorNum;
    if (index + mColorNum > mBytes.size()) return 0;
    const uint8_t* p = mBytes.data() + index;
    switch (mColorNum) {
    case 1:
        return p[0];
    case 3:
    case 4:
        return TruncInt(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]);
    default:
        return 0;
    }
}

void TImageWithGradient::analize(int aMinLength) {
    mGradientPositions.clear();
    mWhitePositions.clear();
    mBlackPositions.clear();
    // Pixels that are no edge, the border included, keep the zero vector.
    mGradients.assign(size_t(mWidth) * mHeight, TVector2{});
    if (mWidth < 3 || mHeight < 3) return;
    for (uint32_t y = 1; y + 1 < mHeight; ++y) {
        for (uint32_t x = 1; x + 1 < mWidth; ++x) {
            auto G = [&](uint32_t px, uint32_t py) { return getBlackAndWhiteValue(int(py), int(px)); };
            // Left minus right, so gx is positive where the left side is brighter. A step from 0
            // on the left to 255 on the right gives -16 * 255 = -4080.
            const int gx = 3 * G(x - 1, y - 1) + 10 * G(x - 1, y) + 3 * G(x - 1, y + 1) -
                           3 * G(x + 1, y - 1) - 10 * G(x + 1, y) - 3 * G(x + 1, y + 1);
            const int gy = 3 * G(x - 1, y - 1) + 10 * G(x, y - 1) + 3 * G(x + 1, y - 1) -
                           3 * G(x - 1, y + 1) - 10 * G(x, y + 1) - 3 * G(x + 1, y + 1);
            const double len = std::sqrt(double(gx) * gx + double(gy) * gy);
            const Cardinal pos = x + y * mWidth;
            // The second test prevents a division by zero in flat areas when aMinLength is zero or
            // negative.
            if (len >= aMinLength && len > 0) {
                mGradients[pos] = TVector2{Single(gx / len), Single(gy / len)};
                mGradientPositions.push_back(pos);
            } else if (G(x, y) >= 128) {
                mWhitePositions.push_back(pos);
            } else {
                mBlackPositions.push_back(pos);
            }
        }
    }
}

TVector2 TImageWithGradient::getRandomGradient(int& outX, int& outY) const {
    if (mGradientPositions.empty() || mWidth == 0) return TVector2{};
    const Cardinal pos = mGradientPositions[size_t(Random(int32_t(mGradientPositions.size())))];
    // Undoes x + y * mWidth: with a width of 10, position 37 is x = 7, y = 3.
    outX = int(pos % mWidth);
    outY = int(pos / mWidth);
    return pos < mGradients.size() ? mGradients[pos] : TVector2{};
}

namespace {
bool randomPos(const std::vector<Cardinal>& list, uint32_t width, int& outX, int& outY) {
    // On failure the outputs are left untouched, so callers must check the result before using
    // them.
    if (list.empty() || width == 0) return false;
    const Cardinal pos = list[size_t(Random(int32_t(list.size())))];
    outX = int(pos % width);
    outY = int(pos / width);
    return true;
}
} // namespace

bool TImageWithGradient::getRandomWhitePos(int& outX, int& outY) const {
    return randomPos(mWhitePositions, mWidth, outX, outY);
}

bool TImageWithGradient::getRandomBlackPos(int& outX, int& outY) const {
    return randomPos(mBlackPositions, mWidth, outX, outY);
}

bool TImageWithGradient::getGradient(int aX, int aY, TVector2& outGradient) const {
    // Compared as signed 64-bit numbers, because mWidth - 2 would wrap for pictures narrower than
    // 2 pixels.
    if (aX <= 0 || aY <= 0 || int64_t(aX) > int64_t(mWidth) - 2 || int64_t(aY) > int64_t(mHeight) - 2)
        return false;
    const size_t pos = size_t(aX) + size_t(aY) * mWidth;
    if (pos >= mGradients.size()) return false;
    const TVector2 g = mGradients[pos];
    // This also rejects pixels that are no edge, whose stored vector is zero. Both components are
    // positive where brightness falls towards higher x and higher y.
    if (g.x > 0 && g.y > 0) {
        outGradient = g;
        return true;
    }
    return false;
}
