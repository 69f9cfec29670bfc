/*
 * Gives a picture's mip chain storage in OpenGL, uploads pixels into it and reads them back for
 * bitmaps or for a copy. The allocate variants and Copy create the name through specify, which
 * also records the description; update, read and readLevel0 later take sizes and formats from
 * those fields, so allocation has to come first. The calls bind the texture to GL_TEXTURE_2D and
 * leave it bound, and they share the context's pixel-store state. deallocate gives the name up,
 * unless a per-thread flag says the context takes its objects with it.
 */
#include "Texture.h"

#include "DriverQuirks.h"
#include "GLExtensions.h"
#include "GLObjectLife.h"

#include <algorithm>
#include <vector>

namespace {

// Each thread follows its own flag; while this is null, names are deleted in the normal way.
thread_local const std::atomic<bool>* tGLObjectsDieWithContext = nullptr;

// Components per pixel of a client pixel format.
Cardinal formatComponents(Cardinal format) {
    // glGetTexImage writes as many components as the client format names, so read-back buffers are
    // sized from this and not from mColorNum. An unlisted format counts as one component.
    switch (format) {
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    default:
        return 1;
    }
}

// Clears the OpenGL error state (errors queue up in some drivers).
void clearErrors() {
    // The cap of 16 keeps this from looping forever when glGetError goes on returning an error, as
    // it may without a current context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

TTexture::TTexture() {
    InitID(mDataId);
}

// The OpenGL name is not released here, since the context may not be current; deallocate must have
// run before.
TTexture::~TTexture() = default;

Cardinal TTexture::chainLevels(Cardinal w, Cardinal h) {
    // Counting stops when the shorter side reaches zero: 8 x 4 gives 8x4, 4x2 and 2x1, so 3. A
    // zero side gives 0.
    Cardinal n = 0;
    while ((w >> n) > 0 && (h >> n) > 0)
        ++n;
    return n;
}

size_t TTexture::componentBytes(Cardinal bytesType) {
    return bytesType == GL_UNSIGNED_INT ? 4 : 1;
}

void TTexture::specify(bool fill, bool anisotropy, bool wrapAsPassed, TLevels levels, Cardinal aWidth,
                       Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter,
                       Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat, bool aTransparent,
                       Cardinal aAlias) {
    // A name already held is overwritten and not deleted, so deallocate has to come first, as in
    // Copy.
    clearErrors();
    mOpaque = false;
    mWidth = aWidth;
    mHeight = aHeight;
    mColorNum = aColorNum;
    mMinFilter = aMinFilter;
    mMagFilter = aMagFilter;
    mWrap = aWrap;
    mBytesType = aBytesType;
    mFormat = aFormat;
    mTransparent = aTransparent;
    mAlias = aAlias;
    // The bare counts 2 to 4 are legacy internal formats OpenGL accepts; a count of 1 would mean
    // luminance, so a single component is stored as alpha instead.
    mIinternalFormat = aColorNum == 1 ? GL_ALPHA : aColorNum;

    glEnable(GL_TEXTURE_2D);
    GLuint id = 0;
    glGenTextures(1, &id);
    mId = id;
    bind();
    // Rows are packed without padding. Under the default alignment of 4, a row of two 3-byte
    // pixels would be read as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(aMagFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(aMinFilter));
    const bool nearest =
        aMagFilter == GL_NEAREST && (aMinFilter == GL_NEAREST || aMinFilter == GL_NEAREST_MIPMAP_NEAREST);
    // The context decides the anisotropy (none on a software rasteriser).
    if (anisotropy && TextureAnisotropy() > 1 && !(nearest && wc::gl::quirks::kAnisotropyOverridesNearest))
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, TextureAnisotropy());
    // Unless passed through, every mode but GL_REPEAT becomes clamp-to-edge; mWrap still keeps the
    // value the caller gave.
    const GLint wrap = wrapAsPassed ? GLint(aWrap) : (aWrap == GL_REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    const Cardinal n = chainLevels(aWidth, aHeight);
    if (levels == TLevels::Level0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(mIinternalFormat), GLsizei(aWidth), GLsizei(aHeight), 0, aFormat,
                     aBytesType, nullptr);
    } else if (aAlias + 1 < n) {
        // For 8 x 8 with alias 1, n is 4 and the maximum level 2: 4x4, 2x2 and 1x1 become levels 0
        // to 2. The limit matters because a chain such as 8 x 4 ends at 2x1, and OpenGL would
        // otherwise expect a 1x1 level and treat the texture as incomplete for mipmapped filters.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(n - aAlias - 1));
        std::vector<uint8_t> zeros;
        for (Cardinal i = aAlias; i < n; ++i) {
            const Cardinal w = aWidth >> i, h = aHeight >> i;
            // Without the fill a null pointer is passed, which reserves the level but leaves its
            // contents undefined.
            if (fill) zeros.assign(size_t(w) * h * aColorNum * componentBytes(aBytesType), 0);
            glTexImage2D(GL_TEXTURE_2D, GLint(i - aAlias), GLint(mIinternalFormat), GLsizei(w), GLsizei(h), 0,
                         aFormat, aBytesType, fill ? zeros.data() : nullptr);
        }
    }
    error = glGetError();
}

void TTexture::allocate(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter,
                        Cardinal aMagFilter, Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat,
                        bool aTransparent, Cardinal aAlias) {
    specify(false, true, false, TLevels::Chain, aWidth, aHeight, aColorNum, aMinFilter, aMagFilter, aWrap,
            aBytesType, aFormat, aTransparent, aAlias);
}

void TTexture::allocateLevel0(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aFilter,
                              Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat) {
    specify(false, false, true, TLevels::Level0, aWidth, aHeight, aColorNum, aFilter, aFilter, aWrap,
            aBytesType, aFormat, false, 0);
}

void TTexture::allocateAndFill(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter,
                               Cardinal aMagFilter, Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat,
                               bool aTransparent, Cardinal aAlias) {
    specify(true, false, true, TLevels::Chain, aWidth, aHeight, aColorNum, aMinFilter, aMagFilter, aWrap,
            aBytesType, aFormat, aTransparent, aAlias);
}

bool TTexture::update(const TID& aDataId, const void* data, size_t length, bool aOpaque) {
    // Cleared up front, so that a failed upload never leaves the texture marked opaque; mDataId
    // and mEmpty keep their old values in that case.
    mOpaque = false;
    bind();
    // Runs after bind so that the code fetched at the end comes from this upload.
    clearErrors();
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t pixelBytes = size_t(mColorNum) * componentBytes(mBytesType);
    const size_t level0 = size_t(mWidth) * mHeight * pixelBytes;
    // Level 0 is read whole by OpenGL: data that cannot hold it would be read
    // past its end.
    if (!bytes || length < level0 || level0 == 0) return false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mAlias == 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(mWidth), GLsizei(mHeight), mFormat, mBytesType,
                        bytes);
    // Skipped top levels still take their place in the data. For 4 x 4 RGBA bytes the levels take
    // 64, 16 and 4 bytes; with alias 1, level 1 is read from offset 64 into OpenGL level 0.
    size_t offset = level0;
    for (Cardinal i = 1; (mWidth >> i) > 0 && (mHeight >> i) > 0; ++i) {
        const Cardinal w = mWidth >> i, h = mHeight >> i;
        const size_t size = size_t(w) * h * pixelBytes;
        // offset never exceeds length here, so the unsigned subtraction cannot wrap. With 80 bytes
        // for that 4 x 4 chain, levels 0 and 1 fit and the loop ends before the last.
        if (length - offset < size) break;
        if (i >= mAlias)
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i - mAlias), 0, 0, GLsizei(w), GLsizei(h), mFormat,
                            mBytesType, bytes + offset);
        offset += size;
    }
    error = glGetError();
    if (error != GL_NO_ERROR) return false; // a failed upload does not hold the picture
    mDataId = aDataId;
    mEmpty = false;
    mOpaque = aOpaque;
    return true;
}

void TTexture::deallocate() {
    if (!mId) return;
    GLuint id = mId;
    // When the objects die with the context, the name is merely forgotten.
    if (!wc::gl::GLObjectsDieWithContext()) glDeleteTextures(1, &id);
    mWidth = 0;
    mHeight = 0;
    mId = 0;
}

bool TTexture::bind() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mId);
    error = glGetError();
    return error == GL_NO_ERROR;
}

void TTexture::bindEmpty() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TTexture::read(void* data) {
    bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, mFormat, mBytesType, data);
}

void TTexture::copyScrean() {
    mOpaque = false;
    bind();
    // The internal format names components, not their order: a BGR(A) client
    // format is no internal format at all.
    GLenum internal = mFormat;
    if (internal == GL_BGRA) internal = GL_RGBA;
    if (internal == GL_BGR) internal = GL_RGB;
    glCopyTexImage2D(GL_TEXTURE_2D, 0, internal, 0, 0, GLsizei(mWidth), GLsizei(mHeight), 0);
}

void TTexture::readLevel0(TImage& image) {
    // The buffer is reallocated only on a change of size or components, so successive video frames
    // of one texture reuse it.
    if (image.mWidth != mWidth || image.mHeight != mHeight || image.mColorNum != formatComponents(mFormat)) {
        image.mWidth = mWidth;
        image.mHeight = mHeight;
        image.mColorNum = formatComponents(mFormat);
        image.allocateMemory();
    }
    bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Always bytes: the picture holds 8-bit components whatever the client type.
    glGetTexImage(GL_TEXTURE_2D, 0, mFormat, GL_UNSIGNED_BYTE, image.mBytes.data());
}

bool TTexture::saveAsBMP(const QString& FileName) {
    return saveAsBMP(FileName, 0, 0, int(mWidth), int(mHeight));
}

bool TTexture::saveAsBMP(const QString& FileName, int w, int h) {
    return saveAsBMP(FileName, 0, 0, w, h);
}

bool TTexture::saveAsBMP(const QString& FileName, int x, int y, int w, int h) {
    if (!mId || mWidth == 0 || mHeight == 0) return false;
    TImage image;
    readLevel0(image);
    return image.saveAsBMP(FileName, x, y, w, h);
}

void TTexture::saveAsBMPVideo(TBitmap32* Bitmap, int w, int h) {
    try {
        if (!mId || !Bitmap || mWidth == 0 || mHeight == 0) return;
        // Made at the texture's size on first use and kept for the next frames.
        if (!mVideoImage) mVideoImage = std::make_unique<TImage>();
        readLevel0(*mVideoImage);
        // The request is cut to the texture's size: 1920 asked of a 1280-wide texture copies 1280.
        mVideoImage->saveAsBMP(Bitmap, std::min<int>(w, int(mWidth)), std::min<int>(h, int(mHeight)));
    } catch (...) {
        // A frame that cannot be read back is simply not shown.
    }
}

void TTexture::Copy(const TTexture& el) {
    // Copying onto itself would otherwise delete the source's own name below.
    if (&el == this) return;
    // Each object deletes the name it holds: a shared name would be deleted
    // twice, the second time perhaps under a texture made meanwhile. The copy
    // therefore gets a texture of its own with the same levels.
    if (mId != 0) deallocate();
    if (el.mId != 0) {
        specify(false, true, false, TLevels::Chain, el.mWidth, el.mHeight, el.mColorNum, el.mMinFilter,
                el.mMagFilter, el.mWrap, el.mBytesType, el.mFormat, el.mTransparent, el.mAlias);
        const size_t pixelBytes = size_t(el.mColorNum) * componentBytes(el.mBytesType);
        std::vector<uint8_t> level;
        const Cardinal n = chainLevels(el.mWidth, el.mHeight);
        // specify gives storage only to chains of two levels or more.
        for (Cardinal i = el.mAlias; el.mAlias + 1 < n && i < n; ++i) {
            const Cardinal w = el.mWidth >> i, h = el.mHeight >> i;
            level.resize(size_t(w) * h * pixelBytes);
            // Pixels travel through client memory, one level at a time. Both transfers act on
            // whatever is bound, so the source must be bound for the read and this texture for the
            // write.
            glBindTexture(GL_TEXTURE_2D, el.mId);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, GLint(i - el.mAlias), el.mFormat, el.mBytesType, level.data());
            glBindTexture(GL_TEXTURE_2D, mId);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i - el.mAlias), 0, 0, GLsizei(w), GLsizei(h), el.mFormat,
                            el.mBytesType, level.data());
        }
        error = glGetError();
    } else {
        // No name is created for a source without one; mId stays 0 and only the description is
        // taken over.
        mWidth = el.mWidth;
        mHeight = el.mHeight;
    }
    mFormat = el.mFormat;
    mColorNum = el.mColorNum;
    mMinFilter = el.mMinFilter;
    mMagFilter = el.mMagFilter;
    mWrap = el.mWrap;
    mAlias = el.mAlias;
    mBytesType = el.mBytesType;
    mIinternalFormat = el.mIinternalFormat;
    mTransparent = el.mTransparent;
    mDataId = el.mDataId;
    mNumRef = el.mNumRef;
    mEmpty = el.mEmpty;
}

bool wc::gl::GLObjectsDieWithContext() {
    return tGLObjectsDieWithContext && tGLObjectsDieWithContext->load();
}

void wc::gl::FollowGLObjectsDieWithContext(const std::atomic<bool>* aFlag) {
    // The pointer is kept, not the value, so later changes of the flag are seen; it must outlive
    // its use on this thread. Null ends the following.
    tGLObjectsDieWithContext = aFlag;
}
