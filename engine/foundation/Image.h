#pragma once
// TImage: the engine's own pixel buffer in processor memory. The texture code
// fills it from decoded pictures and video frames, appends a chain of mip
// levels and uploads it to OpenGL; it can also be turned back into a desktop
// bitmap (QImage) or a BMP file for saving frames.
//
// Layout of mBytes: level 0 (mHeight rows of exactly mWidth * mColorNum bytes,
// row 0 is the BOTTOM row of the picture, the OpenGL order), then mip level 1,
// 2, ... without gaps; level L is (mWidth >> L) x (mHeight >> L) and the chain
// stops before the first level with a zero dimension.
//
// Not thread-safe: one owner at a time.

#include "SimpleTypes.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;

class TImage {
public:
    TImage() = default;
    virtual ~TImage();
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    uint32_t mWidth = 0;             // width of level 0 in pixels
    uint32_t mHeight = 0;            // height of level 0 in pixels
    uint32_t mColorNum = 0;          // bytes per pixel: 1 (grey), 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> mBytes;     // level 0 followed by the mip chain
    bool mOpaque = false;            // every pixel of every level has alpha 1 (a 4-byte picture)
    std::vector<int32_t> mLodValues; // scratch space
    std::unique_ptr<QImage> Bitmap;  // the last bitmap made by saveAsBitmap

    // Bytes of level 0 plus the whole mip chain for the current size.
    static size_t chainSize(uint32_t width, uint32_t height, uint32_t colorNum);
    // Byte offset of mip level `level` inside mBytes (level 0 is at 0).
    size_t levelOffset(uint32_t level) const;

    // Sizes mBytes for level 0 and the mip chain; bytes within the new size stay.
    void allocateMemory();
    // Gives back every byte and forgets the size, so the next user sizes it
    // again (allocateMemory) instead of writing into an empty buffer.
    void Free();
    // Computes the mip chain from the used region aWidth x aHeight at the
    // start (row 0, column 0) of level 0: each new byte is the sum of the 2x2
    // block of the previous level shifted right by 2; a level's used region is
    // half the previous one's, at least 1 x 1. Bytes beyond a level's used
    // region stay, unless aPadByEdges: then every level is filled there with
    // the region's last column and row before the next is made, so that an
    // opaque picture stays opaque in every texel a filter may reach. Sizes
    // mBytes first.
    void fastCalcLods(uint32_t aWidth, uint32_t aHeight, bool aPadByEdges = false);
    // Copies size, colour count and all bytes.
    void Copy(const TImage& el);

    // Replaces Bitmap by an upright w x h bitmap of the region at pixel (x, y);
    // Bitmap stays empty when there are no bytes or the region cannot be filled.
    void saveAsBitmap(int x, int y, int w, int h);
    // When `bitmap` holds a bitmap, replaces it by a new w x h bitmap of the
    // region at (0, 0); an empty pointer stays empty.
    void saveAsBMP(std::unique_ptr<QImage>& bitmap, int w, int h);
    // Sizes the 32-bit bitmap to w x h when it differs and copies w * mColorNum
    // bytes of each of the first h rows into it, turning the rows over.
    void saveAsBMP(TBitmap32* bitmap32, int w, int h);
    // Saves the region at (0, 0) or at (x, y) as a BMP file; false on failure.
    bool saveAsBMP(const QString& fileName, int w, int h);
    bool saveAsBMP(const QString& fileName, int x, int y, int w, int h);

    // The desktop bitmap of a region (rows turned upright, bytes of each pixel
    // copied unchanged: 1 byte -> 8-bit grey palette, 4 -> 32-bit B,G,R,A
    // memory order, other counts -> 24-bit B,G,R memory order). A null image
    // when the region lies outside the bytes.
    QImage makeBitmap(int x, int y, int w, int h) const;
};

// A grey picture analysed into edge directions and dark and light pixels, from
// which the particle layer draws random emission points. Positions are
// x + y * mWidth of level 0; y grows with the row index of mBytes.
class TImageWithGradient : public TImage {
public:
    std::vector<Cardinal> mGradientPositions;
    std::vector<Cardinal> mWhitePositions;
    std::vector<Cardinal> mBlackPositions;
    std::vector<TVector2> mGradients; // one per pixel of level 0 after analize

    // Grey value of a pixel: the byte itself for one channel, 0 for two,
    // 0.3 * b0 + 0.59 * b1 + 0.11 * b2 (truncated) for three or four.
    int getBlackAndWhiteValue(int aY, int aX) const;
    bool isBlack(int aX, int aY) const { return getBlackAndWhiteValue(aY, aX) < 128; }
    bool isWhite(int aX, int aY) const { return getBlackAndWhiteValue(aY, aX) > 127; }
    // Edge analysis with a 3-10-3 gradient kernel: interior pixels whose
    // gradient length reaches aMinLength go to mGradientPositions with their
    // unit gradient, the others to the white (grey >= 128) or black list.
    void analize(int aMinLength);
    // A uniformly chosen edge pixel: writes its coordinates and returns its unit
    // gradient; with no edge pixels nothing is written and (0, 0) is returned.
    TVector2 getRandomGradient(int& outX, int& outY) const;
    bool getRandomWhitePos(int& outX, int& outY) const;
    bool getRandomBlackPos(int& outX, int& outY) const;
    // The stored gradient of an interior pixel whose two components are both
    // positive; false otherwise.
    bool getGradient(int aX, int aY, TVector2& outGradient) const;
};
