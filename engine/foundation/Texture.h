#pragma once
// One OpenGL 2-D texture of one GPU context, with the description it was made
// with, the identity of the picture it holds, the reference count kept by the
// texture cache and the "empty" mark that lets the cache reuse the slot.
//
// Thread contract: every operation that touches OpenGL runs on the render or
// load thread whose context is current. The OpenGL texture is deleted by
// `deallocate` on that thread before the object is freed; a texture that was
// never allocated (mId 0) is valid to keep, copy and free anywhere.
//
// Mip chain: a w x h picture has n = 1 + floor(log2(min(w, h))) levels, level
// i of (w >> i) x (h >> i). The texture stores chain levels mAlias .. n - 1 as
// its own levels 0 .. n - 1 - mAlias. Data handed to `update` is the whole
// chain as TImage lays it out (level 0, then each smaller level).

#include "ID.h"
#include "Image.h"
#include "SimpleTypes.h"

#include <QString>

#include <cstddef>
#include <memory>

class TBitmap32;

class TTexture {
public:
    TTexture();
    ~TTexture();

    Cardinal mFormat = 0; // pixel format of the client data (GL_RGB, GL_RGBA, GL_BGRA …)
    Cardinal mWidth = 0;  // full picture (chain level 0)
    Cardinal mHeight = 0;
    Cardinal mId = 0;       // OpenGL texture name; 0 = none
    Cardinal mColorNum = 0; // components per pixel, 1 to 4
    Cardinal mMinFilter = 0;
    Cardinal mMagFilter = 0;
    Cardinal mWrap = 0;
    Cardinal mAlias = 0;           // top chain levels skipped
    Cardinal mBytesType = 0;       // GL_UNSIGNED_BYTE or GL_UNSIGNED_INT
    Cardinal mIinternalFormat = 0; // the component count, or GL_ALPHA for one component
    bool mTransparent = false;
    bool mOpaque = false; // the last upload had alpha 1 in every pixel of every level
    TID mDataId;
    int mNumRef = 0;
    Cardinal error = 0; // the last OpenGL error code seen
    bool mEmpty = true;
    std::unique_ptr<TImage> mVideoImage; // read-back buffer of saveAsBMPVideo

    // Creates the texture with storage for its levels but no data.
    void allocate(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter,
                  Cardinal aMagFilter, Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat,
                  bool aTransparent, Cardinal aAlias);
    // The same with every level filled with zeros (no anisotropy; the wrap
    // mode is used as passed).
    void allocateAndFill(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter,
                         Cardinal aMagFilter, Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat,
                         bool aTransparent, Cardinal aAlias);
    // A render target: storage for level 0 alone (maximum level 0), no
    // anisotropy, filtered and wrapped as passed. Drawn into and read back,
    // never sampled shrunk, so a chain would only cost its storage.
    void allocateLevel0(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aFilter,
                        Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat);
    // Uploads a picture's mip chain (`length` bytes) into the texture. True when
    // OpenGL reported no error; only then does the texture hold aDataId and
    // count as filled. Data too short for level 0 uploads nothing (false);
    // data too short for a later level uploads the levels that fit.
    // aOpaque tells that every pixel of the data has alpha 1.
    bool update(const TID& aDataId, const void* data, size_t length, bool aOpaque = false);
    void deallocate();
    bool bind();
    void bindEmpty();
    // Reads level 0 in mFormat / mBytesType into caller memory, which must hold it.
    void read(void* data);
    // Copies the lower-left mWidth x mHeight pixels of the read buffer into level 0.
    void copyScrean();
    // Level 0 (or a region of it) as a BMP file; false when it cannot be written.
    bool saveAsBMP(const QString& FileName);
    bool saveAsBMP(const QString& FileName, int w, int h);
    bool saveAsBMP(const QString& FileName, int x, int y, int w, int h);
    // Reads level 0 into mVideoImage and copies w x h of it into the bitmap;
    // failures are swallowed.
    void saveAsBMPVideo(TBitmap32* Bitmap, int w, int h);
    // Copies the description, mTransparent, mDataId, mNumRef and mEmpty; a
    // texture that holds a GL name is copied into a new name of this object's
    // own (the context must be current), so each object deletes only its own.
    // A name this object held before is deleted first.
    void Copy(const TTexture& el);

    bool isValid() const { return mId != 0; }
    bool isTransparent() const { return mTransparent; }
    bool isEmpty() const { return mEmpty; }
    Cardinal getId() const { return mId; }
    const TID& getDataId() const { return mDataId; }
    void setEmpty() { mEmpty = true; }

    // Levels of the chain of a w x h picture (0 for an empty picture).
    static Cardinal chainLevels(Cardinal w, Cardinal h);
    // Bytes of one component of the given type.
    static size_t componentBytes(Cardinal bytesType);

private:
    enum class TLevels { Chain, Level0 };
    void specify(bool fill, bool anisotropy, bool wrapAsPassed, TLevels levels, Cardinal aWidth,
                 Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter,
                 Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat, bool aTransparent, Cardinal aAlias);
    // Reads level 0 as bytes into `image`, which is (re)sized to mWidth x
    // mHeight with the components of mFormat when it differs.
    void readLevel0(TImage& image);
};
