/*
 * Registers pictures and clips as textures, has them decoded, uploads the pixels and drops them
 * again. Registration measures a source, packs the texture description into a group number and
 * returns an ID counted by the path container. Pixels then travel through a slot whose state is 0
 * when free, 1 while waiting for pixels and 2 when they are ready. The load thread or a clip's
 * callback fills the slot under mCS, and updateTexture empties it on the render thread. Releasing
 * everything is a request in mReleaseAll, which Frame carries out on the render thread before the
 * caller goes on.
 */
#include "TextureContainerGroup.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "Exception.h"
#include "GLExtensions.h"
#include "LoadThread.h"
#include "MaskData.h"
#include "RenderWake.h"
#include "SourceDataUtils.h"
#include "TextData.h"
#include "Threads.h"
#include "VeyLog.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// Indexed by GPU number. The entries are null before CreateTextureGroups and again once
// DestroyTextureGroups has taken them out, so users of TextureGroupOf have to allow for null.
std::array<TTextureContainerGroup*, kGpuCount> TextureContainerGroups{nullptr, nullptr};
std::array<int, kGpuCount> GpuWindowWidth{640, 640};
std::array<int, kGpuCount> GpuWindowHeight{480, 480};

TTextureContainerGroup* TextureGroupOf(int32_t aGpuNum) {
    return IsGpu(aGpuNum) ? TextureContainerGroups[size_t(aGpuNum)] : nullptr;
}

namespace {

// The limit pictures are sized by: the contexts' own once a render thread has
// set it (Init). A show is often built before any context exists (a project
// opened at start, a preview whose start is held, a template opened before
// its preview runs); until then the largest cap of ClampTextureSize stands
// in, which sizes every picture exactly as any real limit at least that large
// does, so the pictures registered early match what the decoder makes later.
constexpr Cardinal kPictureLimitBeforeContext = 4096;

int textureSizingLimit(const std::atomic<Cardinal>& known) {
    const Cardinal limit = known.load();
    return int(limit != 0 ? limit : kPictureLimitBeforeContext);
}

// Whether a picture is beyond the contexts' limit; before the limit is known
// nothing is, and the upload checks again once it is.
bool beyondKnownTextureLimit(const std::atomic<Cardinal>& known, Cardinal width, Cardinal height) {
    const Cardinal limit = known.load();
    return limit != 0 && (width > limit || height > limit);
}

// Guards textMaskDrawer, which may be replaced while another thread is about to draw.
std::mutex textMaskLock;
TTextMaskDrawer textMaskDrawer;

// Copies the drawer under the lock and calls the copy outside it, so a long drawing does not block
// SetTextMaskDrawer. Without a drawer the result is a null image, which registration treats as a
// picture without size.
QImage drawTextMask(const QString& str, int size) {
    TTextMaskDrawer drawer;
    {
        std::lock_guard guard(textMaskLock);
        drawer = textMaskDrawer;
    }
    return drawer ? drawer(str, size) : QImage();
}

// The position of a value in these four tables is the code that createGroup stores and the getters
// read back, so the order must match on both sides. Filters and formats have four bits in the
// group number, wraps and types two; four types already fill their field.
constexpr Cardinal kMinFilters[] = {GL_NEAREST_MIPMAP_NEAREST,
                                    GL_LINEAR_MIPMAP_NEAREST,
                                    GL_NEAREST_MIPMAP_LINEAR,
                                    GL_LINEAR_MIPMAP_LINEAR,
                                    GL_NEAREST,
                                    GL_LINEAR};
constexpr Cardinal kWraps[] = {GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_EDGE};
constexpr Cardinal kTypes[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_FLOAT};
constexpr Cardinal kFormats[] = {GL_COLOR_INDEX, GL_RED,  GL_GREEN, GL_BLUE,      GL_ALPHA,          GL_RGB,
                                 GL_BGR,         GL_RGBA, GL_BGRA,  GL_LUMINANCE, GL_LUMINANCE_ALPHA};

// Whether every pixel of the w x h region at the start of B, G, R, A rows of
// `stride` pixels has alpha 255.
bool allOpaque(const uint8_t* bgra, size_t w, size_t h, size_t stride) {
    // Ands all alpha bytes together: a single 254 leaves 254 and the answer is false. Stepping by
    // stride keeps the padding to the right of the picture out of the test.
    uint8_t all = 255;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            all &= bgra[4 * (y * stride + x) + 3];
    return all == 255;
}

template <size_t N> int codeOf(const Cardinal (&table)[N], Cardinal value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value) return int(i);
    return -1;
}
// A code past the end of its table, such as 3 for the three wraps, gives kInvalidGroup instead of
// reading beyond it.
template <size_t N> Cardinal valueOf(const Cardinal (&table)[N], Cardinal code) {
    return code < N ? table[code] : kInvalidGroup;
}
// The exponent of an exact power of two up to 16384, else -1: 2048 gives 11, while 100 and 32768
// give -1. The result has to fit the four bits createGroup gives each side.
int log2Exact(Cardinal size) {
    for (int i = 0; i <= 14; ++i)
        if ((1u << i) == size) return i;
    return -1;
}
// Rounds up: 300 becomes 512, 512 stays and 0 becomes 1. Stopping at 0x80000000 is needed because
// one more shift would give 0 and the loop would never end.
Cardinal powerOfTwo(Cardinal size) {
    Cardinal result = 1;
    while (result < size && result < 0x80000000u)
        result <<= 1;
    return result;
}
// A null image has depth 0, which loadTexture takes as a failed measurement.
int depthOf(const QImage& image) {
    return image.isNull() ? 0 : image.depth();
}

// The back-end of a description: the GIF player for kind 2.
bool isGif(uint32_t k2) {
    return TTextureContainerGroup::getKind(k2) == 2;
}

} // namespace

void SetTextMaskDrawer(TTextMaskDrawer Drawer) {
    std::lock_guard guard(textMaskLock);
    textMaskDrawer = std::move(Drawer);
}

TTextureContainerGroup::TTextureContainerGroup() {
    for (int i = 0; i < kVideoSlots; ++i)
        resetSlot(i);
}

// Stops the decoder of each claimed slot before the object goes, since their callbacks write into
// this group's buffers.
TTextureContainerGroup::~TTextureContainerGroup() {
    Clear(); // the textures go without GL calls
    for (int i = 0; i < mNumVideoToUpdate.load(); ++i) {
        if (mVideoId[i] != kFreeSlot)
            VideoBackendDestroyGraph(Cardinal(mVideoId[i]), Cardinal(mVideoGroup[i]), mThisGpuNum);
        resetSlot(i);
    }
    mNumVideoToUpdate = 0;
}

// Volume and speed are kept in thousandths, so 1000 means 1.0, and a last time of -1 means that no
// frame time is waiting to be read. The pixel buffer is left alone here; freeIdleVideoBuffers
// drops it on the render thread.
void TTextureContainerGroup::resetSlot(int i) {
    mVideoId[i] = kFreeSlot;
    mVideoGroup[i] = kFreeSlot;
    mVideoStart[i] = 0;
    mVideoState[i] = 0;
    mVideoVolume[i] = 1000;
    mVideoSpeed[i] = 1000;
    mVideoLastTime[i] = -1.0;
    mVideoHeld[i] = false;
}

void TTextureContainerGroup::Init(bool IsVideoMode) {
    mIsVideoMode = IsVideoMode;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // The smaller of the contexts' limits (another render thread may be
    // setting its own at the same time).
    Cardinal limit = mMaxTextureSize.load();
    // A failed exchange loads the present value into limit and the condition is tested again.
    // Contexts reporting 16384 and 8192 therefore end at 8192 in either order.
    while ((limit == 0 || limit > Cardinal(size)) &&
           !mMaxTextureSize.compare_exchange_weak(limit, Cardinal(size))) {
    }
}

// Packs the description into one number: bits 0-3 and 4-7 hold the exponents of width and height,
// 8-9 the components less one, 10-13 the minifying filter, 14 the magnifying filter, 16-17 the
// wrap, 18-19 the type, 20-23 the format, 24 transparency, 26-27 the alias, and the kind from 28
// up. A 512 x 256 texture with 4 components starts as 9 + 8 * 16 + 3 * 256 = 905. Equal
// descriptions give equal numbers, which is why textures of one group can replace each other.
Cardinal TTextureContainerGroup::createGroup(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum,
                                             Cardinal aMinFilter, Cardinal aMagFilter, Cardinal aWrap,
                                             Cardinal aBytesType, Cardinal aFormat, bool aTransparent,
                                             Cardinal aAlias, Cardinal aVideoOrImage) {
    const int w = log2Exact(aWidth), h = log2Exact(aHeight);
    const int minCode = codeOf(kMinFilters, aMinFilter);
    const int magCode = aMagFilter == GL_NEAREST ? 1 : aMagFilter == GL_LINEAR ? 0 : -1;
    const int wrap = codeOf(kWraps, aWrap), type = codeOf(kTypes, aBytesType),
              format = codeOf(kFormats, aFormat);
    // Sides that are no power of two and values outside the tables are refused, so callers round
    // the sizes up first.
    if (w < 0 || h < 0 || minCode < 0 || magCode < 0 || wrap < 0 || type < 0 || format < 0 || aColorNum < 1 ||
        aColorNum > 4)
        return kInvalidGroup;
    // aAlias must stay below 4: it is shifted in unmasked, and the kind begins at bit 28.
    return Cardinal(w) | (Cardinal(h) << 4) | ((aColorNum - 1) << 8) | (Cardinal(minCode) << 10) |
           (Cardinal(magCode) << 14) | (Cardinal(wrap) << 16) | (Cardinal(type) << 18) |
           (Cardinal(format) << 20) | (Cardinal(aTransparent) << 24) | (aAlias << 26) | (aVideoOrImage << 28);
}

Cardinal TTextureContainerGroup::getMinFilter(Cardinal g) {
    return valueOf(kMinFilters, (g >> 10) & 0xF);
}
Cardinal TTextureContainerGroup::getMagFilter(Cardinal g) {
    return (g >> 14) & 1 ? GL_NEAREST : GL_LINEAR;
}
Cardinal TTextureContainerGroup::getWrap(Cardinal g) {
    return valueOf(kWraps, (g >> 16) & 3);
}
Cardinal TTextureContainerGroup::getBytesType(Cardinal g) {
    return valueOf(kTypes, (g >> 18) & 3);
}
Cardinal TTextureContainerGroup::getFormat(Cardinal g) {
    return valueOf(kFormats, (g >> 20) & 0xF);
}

// ---- containers ----

TTextureContainer* TTextureContainerGroup::findContainer(Cardinal aGroup) {
    std::lock_guard guard(mListLock);
    for (TTextureContainer* container : *this)
        if (container->getGroup() == aGroup) return container;
    return nullptr;
}

TTextureContainer* TTextureContainerGroup::findOrAddContainer(Cardinal aGroup) {
    // Search and insertion happen under one lock, or two threads could each add a container for
    // the same group. findContainer takes mListLock again on the same thread, so that lock has to
    // be recursive.
    std::lock_guard guard(mListLock);
    if (TTextureContainer* container = findContainer(aGroup)) return container;
    return GetItems(Add(std::make_unique<TTextureContainer>(aGroup)));
}

// Null covers both a group without a container and a texture not uploaded yet; wasLoad and bind
// take either case as not loaded.
TTexture* TTextureContainerGroup::findTexture(Cardinal aGroup, Cardinal aDataId) {
    std::lock_guard guard(mListLock);
    TTextureContainer* container = findContainer(aGroup);
    if (!container) return nullptr;
    for (TTexture* texture : *container)
        if (texture->getDataId().ID == aDataId && texture->getDataId().group == aGroup) return texture;
    return nullptr;
}

// Keeps the pictures that could not be decoded, so updateTexture stops asking for them. The mark
// goes when the picture is registered again, with its last reference, or in ReleaseAll.
void TTextureContainerGroup::markFailed(Cardinal aID, Cardinal aGroup, bool failed) {
    std::lock_guard guard(mListLock);
    if (failed)
        mFailed.insert({aID, aGroup});
    else
        mFailed.erase({aID, aGroup});
}

bool TTextureContainerGroup::isFailed(const TID& aID) {
    std::lock_guard guard(mListLock);
    return mFailed.count({aID.ID, aID.group}) != 0;
}

// ---- registration ----

TID TTextureContainerGroup::loadTexture(const QString& aPath, Cardinal aMinFilter, Cardinal aMagFilter,
                                        Cardinal aWrap, Cardinal aBytesType, bool aTransparent,
                                        Cardinal aAlias, Cardinal aFormat, Cardinal& outWidth,
                                        Cardinal& outHeight, Cardinal& outWidth2, Cardinal& outHeight2) {
    TID result;
    InitID(result);
    if (aPath.isEmpty()) return result;
    // readImageThread holds the same lock for a whole decode, so registering a picture waits for a
    // decode in progress.
    std::lock_guard lock(mCS);
    mPath = aPath;
    // Must be the limit readBitmapFromPath uses. The rounded size becomes part of the group, and
    // updateTexture refuses a decoded buffer whose size differs from it.
    const int limit = textureSizingLimit(mMaxTextureSize);
    int width = 0, height = 0, depth = 0;
    QString usedFile;
    switch (DataStringKind(aPath)) {
    case TDataStringKind::Background: {
        TBackgroundData data;
        if (data.LoadFromString(aPath)) {
            const QImage image = data.CreateBitmap(true, true);
            width = image.width(), height = image.height(), depth = depthOf(image);
        }
        break;
    }
    case TDataStringKind::Text: {
        TTextData data;
        if (data.LoadFromString(aPath)) {
            const QImage image = data.CreateBitmap(true, limit, mIsVideoMode);
            width = image.width(), height = image.height(), depth = depthOf(image);
        }
        break;
    }
    case TDataStringKind::TextMask: {
        // The drawer has no mode that only measures, so the mask is drawn in full here and once
        // more when it is decoded.
        const QImage image = drawTextMask(aPath, ClampTextureSize(limit, mIsVideoMode, false));
        width = image.width(), height = image.height(), depth = depthOf(image);
        break;
    }
    case TDataStringKind::Image: {
        TEffectsAndCropData data;
        if (data.LoadFromString(aPath)) {
            // Lowercased so that noteUsedFile counts names differing only in case as one file.
            usedFile = data.FileName.toLower();
            data.GetImageInfo(SharedImageLoader.get(), limit, mIsVideoMode, width, height, depth);
        }
        break;
    }
    case TDataStringKind::Mask: {
        TMaskData data;
        if (data.LoadFromString(aPath)) {
            usedFile = data.FileName.toLower();
            data.GetImageInfo(SharedImageLoader.get(), limit, mIsVideoMode, width, height, depth);
        }
        break;
    }
    case TDataStringKind::AnimPath: {
        TAnimPathData data;
        if (data.LoadFromString(aPath))
            data.GetImageInfo(SharedImageLoader.get(), limit, mIsVideoMode, width, height, depth);
        break;
    }
    case TDataStringKind::File: {
        TEffectsAndCropData data;
        data.FileName = aPath;
        usedFile = aPath.toLower();
        data.GetImageInfo(SharedImageLoader.get(), limit, mIsVideoMode, width, height, depth);
        break;
    }
    }
    // Also catches data strings that could not be read, since their sizes are still 0 here.
    if (width <= 0 || height <= 0 || depth <= 0) return result;
    noteUsedFile(usedFile);
    if (beyondKnownTextureLimit(mMaxTextureSize, Cardinal(width), Cardinal(height))) return result;
    // The texture gets rounded sides while the caller also learns the true ones: a 1200 x 800
    // picture lies in a 2048 x 1024 texture and covers only part of it.
    const Cardinal width2 = powerOfTwo(Cardinal(width)), height2 = powerOfTwo(Cardinal(height));
    Cardinal format = 0, colorNum = 0;
    bool transparent = false;
    // Any other depth leaves 0 components, which createGroup answers with kInvalidGroup unless
    // aFormat sets a count below.
    switch (depth) {
    case 8:
        format = GL_ALPHA, colorNum = 1, transparent = true;
        break;
    case 24:
        format = GL_BGR, colorNum = 3;
        break;
    case 32:
        format = GL_BGRA, colorNum = 4, transparent = true;
        break;
    default:
        break;
    }
    // A format from the caller replaces the one derived from the depth, and for these three the
    // component count follows. A 32-bit picture asked for as GL_ALPHA becomes a one-component
    // texture and stays transparent; other formats keep the count of the depth.
    if (aFormat != 0) {
        format = aFormat;
        if (aFormat == GL_ALPHA) colorNum = 1;
        if (aFormat == GL_BGR) colorNum = 3;
        if (aFormat == GL_BGRA) colorNum = 4;
    }
    if (aTransparent) transparent = true;
    outWidth = Cardinal(width), outHeight = Cardinal(height), outWidth2 = width2, outHeight2 = height2;
    const Cardinal group = createGroup(width2, height2, colorNum, aMinFilter, aMagFilter, aWrap, aBytesType,
                                       format, transparent, aAlias, 0);
    result = mPathContainer.addPath(group, aPath);
    if (IsValidID(result)) {
        // Each successful registration takes one reference, so each needs its own Release.
        mPathContainer.AddRef(result);
        markFailed(result.ID, result.group, false); // registered again: try to decode anew
    }
    return result;
}

TID TTextureContainerGroup::loadVideoTexture(const QString& aPath, Cardinal aMinFilter, Cardinal aMagFilter,
                                             Cardinal aWrap, Cardinal aBytesType, bool aTransparent,
                                             Cardinal aAlias, Cardinal aFormat, double& outLength,
                                             Cardinal& outWidth, Cardinal& outHeight, Cardinal& outWidth2,
                                             Cardinal& outHeight2, bool& outSound) {
    TID result;
    InitID(result);
    // Kind 2 is a GIF by its content, kind 1 any other clip; the kind later decides which back-end
    // plays it.
    Cardinal kind = IsAnimatedFile(aPath) ? 2 : 1;
    if (aPath.isEmpty()) return result;
    std::lock_guard lock(mCS);
    mPath = aPath;
    mWidePath = aPath.toStdU16String();
    // The file is probed only when both sizes are 0. A caller that already knows a size saves the
    // probe, and outLength and outSound then stay as they were passed in.
    if (outWidth == 0 && outHeight == 0) {
        int w = 0, h = 0;
        double length = 0;
        bool sound = false;
        try {
            const bool ok = kind == 2 ? FreeImageWrapper::getVideoSize(mWidePath.c_str(), w, h, length, sound)
                                      : VideoBackendGetVideoSize(mWidePath.c_str(), w, h, length, sound);
            if (!ok || w <= 0 || h <= 0) {
                mPath.clear();
                return result;
            }
        } catch (const std::exception&) {
            return result;
        }
        outWidth = Cardinal(w), outHeight = Cardinal(h), outLength = length, outSound = sound;
    }
    if (beyondKnownTextureLimit(mMaxTextureSize, outWidth, outHeight)) return result;
    outWidth2 = powerOfTwo(outWidth), outHeight2 = powerOfTwo(outHeight);
    Cardinal format = GL_BGR, colorNum = 3;
    bool transparent = false;
    // With a format from the caller, transparency is expressed by kind 3, which also replaces the
    // GIF kind, and not by the transparent flag. Formats other than GL_ALPHA and GL_BGR get 4
    // components. The count matters because takeVideoFrame skips frames that would give a
    // different one.
    if (aFormat != 0) {
        format = aFormat;
        if (aTransparent) kind = 3;
        colorNum = aFormat == GL_ALPHA ? 1 : aFormat == GL_BGR ? 3 : 4;
    } else if (kind == 2 || aTransparent) {
        format = GL_BGRA, colorNum = 4, transparent = aTransparent;
    }
    const Cardinal group = createGroup(outWidth2, outHeight2, colorNum, aMinFilter, aMagFilter, aWrap,
                                       aBytesType, format, transparent, aAlias, kind);
    result = mPathContainer.addPath(group, aPath);
    if (IsValidID(result)) mPathContainer.AddRef(result);
    noteUsedFile(aPath.toLower());
    return result;
}

void TTextureContainerGroup::noteUsedFile(const QString& Lowered) {
    // Only group 0 collects names, so a file used in both groups is listed once.
    if (mThisGpuNum == 0 && !Lowered.isEmpty() && !PathList.contains(Lowered)) PathList.append(Lowered);
}

QString TTextureContainerGroup::getPath(const TID& aID) {
    return mPathContainer.getPath(aID);
}

bool TTextureContainerGroup::isReleased(const TID& aID) {
    return mPathContainer.isRelease(aID);
}

// A clip whose group already has a container is started here, without waiting for loadVideo. A
// slot fresh from resetSlot gives start 0, volume 1.0 and speed 1.0; a slot already in use gives
// its stored values.
void TTextureContainerGroup::AddRef(const TID& aID) {
    mPathContainer.AddRef(aID);
    if (isImage(aID.group) || !findContainer(aID.group)) return;
    const int slot = findVideoSlot(aID.ID, aID.group, true);
    if (slot < 0) return;
    runVideoThread(int(aID.ID), int(aID.group), mVideoStart[slot] / 1000.0, mVideoVolume[slot] / 1000.0,
                   mVideoSpeed[slot] / 1000.0);
}

// Does more than count only when the last reference goes. The texture is then marked empty, not
// deleted, so that updateTexture can fill it with another picture of the same group and spare an
// allocation.
void TTextureContainerGroup::Release(const TID& aID) {
    mPathContainer.Release(aID);
    if (!mPathContainer.isRelease(aID)) return;
    markFailed(aID.ID, aID.group, false);
    if (TTexture* texture = findTexture(aID.group, aID.ID)) texture->setEmpty();
    // A decoder whose first frame never came has no texture yet, but runs:
    // it goes with the last reference all the same.
    if (!isImage(aID.group) && IsValidID(aID)) destroyVideoThread(int(aID.ID), int(aID.group));
}

bool TTextureContainerGroup::wasLoad(const TID& aID) {
    return findTexture(aID.group, aID.ID) != nullptr;
}

// Returns 0 when the texture is not uploaded or has pixels that are not opaque, so a caller needs
// only one test before drawing without blending.
Cardinal TTextureContainerGroup::opaqueTextureName(const TID& aID) {
    const TTexture* texture = findTexture(aID.group, aID.ID);
    return texture && texture->mOpaque ? texture->getId() : 0;
}

bool TTextureContainerGroup::bind(const TID& aID) {
    TTexture* texture = findTexture(aID.group, aID.ID);
    if (!texture) return false;
    texture->bind();
    return true;
}

// All pictures of the group pass through the one slot named here, so one picture is decoded at a
// time and the others wait for later calls. The time, volume and speed have no effect on a
// picture.
bool TTextureContainerGroup::load(const TID& aID, int aGpuNum) {
    return updateTexture(aID, aGpuNum, true, 0, 1, 1, mImageId, mImageGroup, mImageState, mImage2);
}

// ---- the slot state machine (render thread) ----

bool TTextureContainerGroup::updateTexture(const TID& aID, int aGpuNum, bool aImageOrVideo,
                                           double aStartVideoTime, double aVideoVolume, double aVideoSpeed,
                                           std::atomic<int>& aImageID, std::atomic<int>& aImageGroup,
                                           std::atomic<int>& aImageState, TImage& aImage) {
    // True ends the caller's wait. It stands for a picture nobody references any more, and further
    // down for one that is loaded or has failed.
    if (aImageOrVideo && aGpuNum == 0 && isReleased(aID)) return true;
    if (!IsValidID(aID) || mReleaseAll.load() != 0) return false;
    if (aImageOrVideo) {
        if (findTexture(aID.group, aID.ID)) return true;
        // A picture that cannot be produced stops the wait instead of holding the slot.
        if (isFailed(aID)) return true;
    }
    // State 1 without a group belongs to no picture. readImageThread skips group 0, so the slot
    // would stay taken if it were not freed here.
    if (aImageState.load() == 1 && aImageGroup.load() == 0) aImageState = 0;
    // The waiting pixels need not belong to aID, because all pictures share a slot. They are
    // uploaded under their own ID first; after that the slot can be claimed for aID.
    if (aImageState.load() == 2) {
        const Cardinal waitingGroup = Cardinal(aImageGroup.load());
        const Cardinal waitingId = Cardinal(aImageID.load());
        TID waiting;
        waiting.ID = waitingId;
        waiting.group = waitingGroup;
        TTextureContainer* container = findContainer(waitingGroup);
        if (!container) {
            // Only creates the container. The state stays 2, so the pixels are kept and uploaded
            // at the next call.
            findOrAddContainer(waitingGroup);
        } else {
            if (aGpuNum == 0 && aImageOrVideo && isReleased(waiting)) {
                aImageState = 0;
                return true;
            }
            TTexture* texture = nullptr;
            {
                std::lock_guard guard(mListLock);
                // Any empty texture of the container will do for a picture, since a container
                // holds one description. A clip looks for its own texture first, so that each new
                // frame overwrites the previous one and no texture is added per frame.
                if (aImageOrVideo) {
                    const Cardinal empty = container->findEmpty();
                    if (empty != kInvalidGroup && int(empty) < container->Count())
                        texture = container->GetItems(int(empty));
                } else {
                    texture = findTexture(waitingGroup, waitingId);
                    if (!texture) {
                        const Cardinal empty = container->findEmpty();
                        if (empty != kInvalidGroup && int(empty) < container->Count())
                            texture = container->GetItems(int(empty));
                    }
                }
            }
            const bool mips = haveMipMaps(waitingGroup);
            if (!texture) {
                const Cardinal w2 = getWidth(waitingGroup), h2 = getHeight(waitingGroup);
                // Frees the slot and ends the wait, as a texture beyond the contexts' limit could
                // not be created however often it is tried.
                if (w2 > mMaxTextureSize.load() || h2 > mMaxTextureSize.load()) {
                    aImageState = 0;
                    return true;
                }
                // The buffer must hold the description's whole chain in its
                // component count: anything less would be read past its end.
                const Cardinal c = getColorNum(waitingGroup);
                // A picture brings all its smaller levels along, while a clip brings just the base
                // level: 512 x 256 with 3 components needs 393216 bytes.
                const size_t need = aImageOrVideo ? TImage::chainSize(w2, h2, c) : size_t(w2) * h2 * c;
                if (aImage.mColorNum != c || aImage.mWidth != w2 || aImage.mHeight != h2 ||
                    aImage.mBytes.size() < need) {
                    aImageGroup = 0;
                    aImageState = 0;
                    return false;
                }
                // Owned by this function until the container takes it after a successful upload,
                // so the container never lists a texture without pixels from here.
                auto fresh = std::make_unique<TTexture>();
                if (aImageOrVideo)
                    fresh->allocate(w2, h2, c, getMinFilter(waitingGroup), getMagFilter(waitingGroup),
                                    getWrap(waitingGroup), getBytesType(waitingGroup),
                                    getFormat(waitingGroup), getTransparent(waitingGroup),
                                    getAlias(waitingGroup));
                else
                    fresh->allocateAndFill(w2, h2, c, getMinFilter(waitingGroup), getMagFilter(waitingGroup),
                                           getWrap(waitingGroup), getBytesType(waitingGroup),
                                           getFormat(waitingGroup), getTransparent(waitingGroup),
                                           getAlias(waitingGroup));
                // A chain of one level gets no storage from allocate (1-pixel
                // sides); such a picture is given its one level here.
                if (fresh->isValid() && getAlias(waitingGroup) == 0 && TTexture::chainLevels(w2, h2) == 1) {
                    fresh->bind();
                    glTexImage2D(GL_TEXTURE_2D, 0, GLint(fresh->mIinternalFormat), GLsizei(w2), GLsizei(h2),
                                 0, getFormat(waitingGroup), getBytesType(waitingGroup), nullptr);
                }
                const size_t length = aImageOrVideo ? aImage.mBytes.size() : size_t(w2) * h2 * c;
                if (fresh->isValid() &&
                    fresh->update(waiting, aImage.mBytes.data(), length, aImage.mOpaque)) {
                    // Builds the smaller levels from the frame just uploaded. It acts on the
                    // texture bound at this moment, so nothing may bind another one between update
                    // and this call.
                    if (!aImageOrVideo && mips && glext::glGenerateMipmapEXT)
                        glext::glGenerateMipmapEXT(GL_TEXTURE_2D);
                    {
                        std::lock_guard guard(mListLock);
                        container->Add(std::move(fresh));
                    }
                    aImageState = 0;
                    // A clip has its frame now. For a picture the answer stays false because the
                    // upload may have been for another ID; the next call finds aID's texture at
                    // the top if it was the one.
                    return !aImageOrVideo;
                }
                // Freed explicitly, because letting the object go makes no GL calls of its own.
                fresh->deallocate();
                aImageGroup = 0;
                aImageState = 0;
            } else {
                // A clip's length stops at the base level even when its buffer also has room for
                // the chain; the smaller levels come from glGenerateMipmapEXT.
                const size_t length =
                    aImageOrVideo ? aImage.mBytes.size()
                                  : std::min(aImage.mBytes.size(),
                                             size_t(aImage.mWidth) * aImage.mHeight * aImage.mColorNum);
                if (aImage.mColorNum == texture->mColorNum &&
                    texture->update(waiting, aImage.mBytes.data(), length, aImage.mOpaque)) {
                    if (!aImageOrVideo && mips && glext::glGenerateMipmapEXT)
                        glext::glGenerateMipmapEXT(GL_TEXTURE_2D);
                    aImageState = 0;
                    return !aImageOrVideo;
                }
            }
        }
    }
    // Adds the container before any pixels arrive. AddRef starts a clip by itself only if this
    // container is there.
    findOrAddContainer(aID.group);
    // A busy slot is left as it is, and aID gets its turn in a later call.
    if (aImageState.load() == 0) {
        // ID and group are stored before the state turns 1, which is what tells the load thread
        // that there is work.
        aImageID = int(aID.ID);
        aImageGroup = int(aID.group);
        // Waiting before the clip starts: its first frame may arrive (state 2)
        // before runVideoThread returns, and must not be marked waiting again.
        aImageState = 1;
        if (aImageOrVideo)
            WakeLoadThread();
        else
            runVideoThread(int(aID.ID), int(aID.group), aStartVideoTime, aVideoVolume, aVideoSpeed);
    }
    // For a clip the answer is whether an earlier frame can be drawn in the meantime.
    if (!aImageOrVideo) return findTexture(aID.group, aID.ID) != nullptr;
    return false;
}

// ---- decoding (load thread) ----

bool TTextureContainerGroup::IsBlankBitmap(const QImage& bitmap) {
    // What counts as blank depends on the depth: with alpha, every pixel fully transparent; at 24
    // bits, every byte 255, that is plain white. A 32-bit picture without alpha and an 8-bit one
    // are never blank. A null image is, which lets the retry loops start from one.
    if (bitmap.isNull()) return true;
    if (bitmap.depth() == 32) {
        if (!bitmap.hasAlphaChannel()) return false;
        for (int y = 0; y < bitmap.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            for (int x = 0; x < bitmap.width(); ++x)
                if (qAlpha(line[x]) != 0) return false;
        }
        return true;
    }
    if (bitmap.depth() == 24) {
        for (int y = 0; y < bitmap.height(); ++y) {
            // Reads width * 3 bytes of each row, so the padding at the row's end cannot spoil the
            // test.
            const uchar* line = bitmap.constScanLine(y);
            for (int x = 0; x < bitmap.width() * 3; ++x)
                if (line[x] != 255) return false;
        }
        return true;
    }
    return false;
}

// Looks at the first three bytes and not at the extension, so a GIF with a single frame also
// counts. A file that cannot be opened gives false.
bool TTextureContainerGroup::IsAnimatedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(3) == "GIF";
}

// The path is taken by reference because a text is written back into it after drawing. readBitmap
// passes a copy, so the registered key, which the ID is found by, does not change.
QImage TTextureContainerGroup::readBitmapFromPath(QString& path) {
    const int limit = textureSizingLimit(mMaxTextureSize);
    switch (DataStringKind(path)) {
    case TDataStringKind::Background: {
        TBackgroundData data;
        return data.LoadFromString(path) ? data.CreateBitmap(true, false) : QImage();
    }
    case TDataStringKind::Text: {
        QImage image;
        // A blank result is drawn again from the string saved after the previous attempt. After
        // three attempts the last image is returned even when blank, so an empty text still ends.
        for (int attempt = 0; attempt < 3; ++attempt) {
            TTextData data;
            if (!data.LoadFromString(path)) return QImage();
            image = data.CreateBitmap(false, limit, mIsVideoMode);
            path = data.SaveToString();
            if (!IsBlankBitmap(image)) break;
        }
        return image;
    }
    case TDataStringKind::TextMask: {
        QImage image;
        // The image starts out null and therefore blank, which guarantees at least one call of the
        // drawer.
        for (int attempt = 0; attempt < 3 && IsBlankBitmap(image); ++attempt)
            image = drawTextMask(path, ClampTextureSize(limit, mIsVideoMode, false));
        return image;
    }
    case TDataStringKind::Image: {
        TEffectsAndCropData data;
        return data.LoadFromString(path) ? data.GetImage(SharedImageLoader.get(), limit, mIsVideoMode)
                                         : QImage();
    }
    case TDataStringKind::Mask: {
        TMaskData data;
        return data.LoadFromString(path) ? data.GetImage(SharedImageLoader.get(), limit, mIsVideoMode)
                                         : QImage();
    }
    case TDataStringKind::AnimPath: {
        TAnimPathData data;
        return data.LoadFromString(path) ? data.GetImage(SharedImageLoader.get(), limit, mIsVideoMode, false)
                                         : QImage();
    }
    case TDataStringKind::File:
        break;
    }
    // A plain file name takes the same way as an image string, with the crop and effect values at
    // their defaults.
    TEffectsAndCropData data;
    data.FileName = path;
    return data.GetImage(SharedImageLoader.get(), limit, mIsVideoMode);
}

// Finds the source of the picture in the slot by its ID. An unknown path gives a null image, which
// readImageThread records as a failure.
QImage TTextureContainerGroup::readBitmap() {
    TID id;
    id.ID = Cardinal(mImageId.load());
    id.group = Cardinal(mImageGroup.load());
    QString path = getPath(id);
    if (path.isEmpty()) return QImage();
    return readBitmapFromPath(path);
}

// Decodes the picture waiting in the slot and leaves its pixels ready for upload. False means
// there was nothing to do; true means the slot was dealt with, even when the picture failed. mCS
// is held throughout, so ReleaseAll, which only tries that lock, cannot free the staging buffer
// while it is being filled.
bool TTextureContainerGroup::readImageThread() {
    std::lock_guard lock(mCS);
    const Cardinal group = Cardinal(mImageGroup.load());
    if (group == 0 || !isImage(group) || mImageState.load() != 1) return false;
    const Cardinal id = Cardinal(mImageId.load());
    QImage bitmap;
    try {
        bitmap = readBitmap();
    } catch (...) {
        // The decoder's error goes to the load thread; the slot must not stay taken.
        markFailed(id, group, true);
        mImageState = 0;
        throw;
    }
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) {
        // Nothing to show: the layer stops waiting and the slot is free for
        // the next picture of the group.
        markFailed(id, group, true);
        mImageState = 0;
        return true;
    }
    // The component count comes from the description made at registration and not from the decoded
    // picture, because the upload accepts only that count.
    const Cardinal c = getColorNum(group);
    const Cardinal w = Cardinal(bitmap.width()), h = Cardinal(bitmap.height());
    // The pixel layout of the description: BGR for 3 components, BGRA for 4,
    // and for 1 the first byte of the picture's own pixels (blue of BGR(A)).
    QImage source;
    if (c == 3)
        source = bitmap.convertToFormat(QImage::Format_BGR888);
    else if (c == 4)
        source = bitmap.convertToFormat(QImage::Format_ARGB32);
    else if (bitmap.depth() == 8)
        source = bitmap;
    else
        source =
            bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    // Differs from c only for a one-component texture made from a larger pixel: with a 32-bit
    // source it is 4, and the loop below takes bytes 0, 4, 8 and so on.
    const size_t srcStep = size_t(source.depth() / 8);
    mImage.mWidth = w, mImage.mHeight = h, mImage.mColorNum = c;
    // The same rounding as at registration, so the buffer's size equals the one in the group.
    mImage2.mWidth = powerOfTwo(w), mImage2.mHeight = powerOfTwo(h), mImage2.mColorNum = c;
    // Clearing the whole chain gives transparent padding and removes what the previous picture
    // left in the reused buffer.
    mImage2.mBytes.assign(TImage::chainSize(mImage2.mWidth, mImage2.mHeight, c), 0);
    // Rows are as long as the rounded width. A picture 1200 wide with 4 components fills 4800 of
    // the 8192 bytes in each row.
    const size_t rowBytes = size_t(mImage2.mWidth) * c;
    for (Cardinal y = 0; y < h; ++y) {
        const uchar* src = source.constScanLine(int(y));
        uint8_t* dst =
            mImage2.mBytes.data() + y * rowBytes; // top row first: the layers' coordinates expect it
        if (srcStep == c)
            std::memcpy(dst, src, size_t(w) * c);
        else
            for (Cardinal x = 0; x < w; ++x)
                dst[x] = src[x * srcStep];
    }
    // A picture whose pixels all have alpha 1 gets its padding from its edges,
    // so that it has alpha 1 in every texel of every level and is drawn
    // without blending; others keep their transparent padding.
    mImage2.mOpaque = c == 4 && allOpaque(mImage2.mBytes.data(), w, h, mImage2.mWidth);
    // Works from the finished base level, so it has to come after the copying. mOpaque is decided
    // before it from the picture's own area only, as the zeroed padding would make the test fail.
    mImage2.fastCalcLods(w, h, mImage2.mOpaque);
    int expected = 1;
    // A render thread waiting for its first slides uploads the picture now.
    if (mImageState.compare_exchange_strong(expected, 2)) WakeRenderThreads();
    return true;
}

// ---- release ----

bool TTextureContainerGroup::waitReleaseDone(int TimeoutMs) {
    // The render thread rings when it is done.
    return WaitForThreadState([this] { return mReleaseAllIsDone.load() == 1; },
                              std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(std::max(TimeoutMs, 0)),
                              std::chrono::milliseconds(50));
}

// Asks the render thread to drop all textures and clips, waits, then forgets the paths. After
// success mReleaseAll stays 1 and nothing loads until canBind. On a timeout the result is false
// and the path container is untouched, since the render thread may still be using its entries; the
// request stays raised.
bool TTextureContainerGroup::ReleaseAll(int TimeoutMs) {
    PathList.clear();
    // Cleared before the request is raised. The other way round, an answer given in between would
    // be wiped out and the wait would run to its end.
    mReleaseAllIsDone = 0;
    mReleaseAll = 1;
    mFrameRenderer.ReleaseAll();
    WakeRenderThreads();
    if (!waitReleaseDone(TimeoutMs)) return false;
    mPathContainer.ReleaseAll();
    std::lock_guard guard(mListLock);
    for (TTextureContainer* container : *this)
        for (TTexture* texture : *container)
            texture->setEmpty();
    mFailed.clear();
    // The last decoded picture's staging copy (a power-of-two copy of the
    // largest picture read) is not kept for the next use of the group. A
    // load in progress keeps it; it is reused by the next picture anyway.
    std::unique_lock staging(mCS, std::try_to_lock);
    if (staging.owns_lock() && mImageState.load() == 0) {
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(mImage2.mBytes);
        std::vector<int32_t>().swap(mImage2.mLodValues);
    }
    return true;
}

// Request 2 stops the clips and leaves the picture textures in place. Unlike ReleaseAll it lowers
// the request itself, so loading goes on at once; after a timeout the request stays raised.
bool TTextureContainerGroup::releaseAllVideo(int TimeoutMs) {
    mReleaseAllIsDone = 0;
    mReleaseAll = 2;
    WakeRenderThreads();
    if (!waitReleaseDone(TimeoutMs)) return false;
    mReleaseAll = 0;
    return true;
}

// Has to follow ReleaseAll before the group is used again: until then updateTexture and loadVideo
// refuse every request.
void TTextureContainerGroup::canBind() {
    mReleaseAll = 0;
    mFrameRenderer.canBind();
}

// The render thread's regular upkeep and the place where release requests are answered. While a
// request stands, each call runs through the release again, with little left to do after the
// first.
void TTextureContainerGroup::Frame() {
    mFrameRenderer.Frame();
    const int request = mReleaseAll.load();
    if (request == 0) {
        freeIdleVideoBuffers();
        return;
    }
    for (int i = 0; i < mNumVideoToUpdate.load(); ++i) {
        if (mVideoId[i] != kFreeSlot)
            VideoBackendDestroyGraph(Cardinal(mVideoId[i]), Cardinal(mVideoGroup[i]), mThisGpuNum);
        mVideoState[i] = 0;
        mVideoVolume[i] = 1000;
        mVideoSpeed[i] = 1000;
    }
    // With the count at 0, takeVideoFrame finds no slot for a late frame, and freeIdleVideoBuffers
    // below takes every buffer as idle.
    mNumVideoToUpdate = 0;
    freeIdleVideoBuffers();
    if (request == 1) {
        // Textures are deleted here because GL calls need the render thread's context. deallocate
        // comes before Clear, which only drops the objects.
        std::lock_guard guard(mListLock);
        for (TTextureContainer* container : *this) {
            for (TTexture* texture : *container)
                texture->deallocate();
            container->Clear();
        }
    }
    // Set after all the work is done, since the waiting thread goes on to clear the paths as soon
    // as it reads 1. The bell spares it the rest of its polling interval.
    mReleaseAllIsDone = 1;
    ThreadStateBell().ring();
}

// ---- video slots ----

void TTextureContainerGroup::freeIdleVideoBuffers() {
    // A frame buffer is a power-of-two frame with its mip chain (2 MB for a
    // small clip): kept for a freed slot, a session of many clips would hold
    // them all for as long as the program runs. Freed here, on the render
    // thread, the only reader of the buffers; the frame callback writes them
    // under mCS, so a busy lock leaves them to the next upkeep.
    std::unique_lock lock(mCS, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const int used = mNumVideoToUpdate.load();
    // A slot is idle at or above the count, or below it when its ID was given back.
    for (int i = 0; i < kVideoSlots; ++i)
        if ((i >= used || mVideoId[i] == kFreeSlot) && !mVideoImage[i].mBytes.empty()) mVideoImage[i].Free();
}

// Returns the clip's slot, or -1. When claiming, a freed slot below the count is taken before the
// count grows: with three slots in use and slot 1 free the result is 1, with none free it is 3 and
// the count becomes 4. If all kVideoSlots are taken the result is -1 even when claiming.
int TTextureContainerGroup::findVideoSlot(Cardinal aID, Cardinal aGroup, bool claim) {
    const int used = mNumVideoToUpdate.load();
    for (int i = 0; i < used; ++i)
        if (Cardinal(mVideoId[i]) == aID && Cardinal(mVideoGroup[i]) == aGroup) return i;
    if (!claim) return -1;
    int slot = -1;
    for (int i = 0; i < used && slot < 0; ++i)
        if (mVideoId[i] == kFreeSlot) slot = i;
    if (slot < 0) {
        if (used >= kVideoSlots) return -1;
        slot = used;
        mNumVideoToUpdate = used + 1;
    }
    mVideoId[slot] = int(aID);
    mVideoGroup[slot] = int(aGroup);
    return slot;
}

bool TTextureContainerGroup::loadVideo(const TID& aID, int aGpuNum, double aStartTime, double aVideoVolume,
                                       double aVideoSpeed) {
    if (!IsValidID(aID) || mReleaseAll.load() != 0) return false;
    // Has to be asked before claiming, as afterwards the clip is always found.
    const bool known = findVideoSlot(aID.ID, aID.group, false) >= 0;
    const int slot = findVideoSlot(aID.ID, aID.group, true);
    if (slot < 0) return false;
    // The first call stores its values in thousandths, so a start of 1.5 s becomes 1500. Later
    // calls leave them alone, and AddRef and showVideoFrameAt use the stored ones.
    if (!known) {
        mVideoStart[slot] = int(aStartTime * 1000);
        mVideoVolume[slot] = int(aVideoVolume * 1000);
        mVideoSpeed[slot] = int(aVideoSpeed * 1000);
    }
    return updateTexture(aID, aGpuNum, false, aStartTime, aVideoVolume, aVideoSpeed, mVideoId[slot],
                         mVideoGroup[slot], mVideoState[slot], mVideoImage[slot]);
}

// Creates the clip's graph, then opens the file with it. The slot must already carry the ID,
// because frames may arrive before this returns and are matched by it. If opening fails the graph
// is destroyed while the slot keeps state 1, so updateTexture does not start the clip again on
// each call; an exception also frees the slot.
void TTextureContainerGroup::runVideoThread(int aImageID, int aImageGroup, double aStartTime,
                                            double aVideoVolume, double aVideoSpeed) {
    const uint32_t k1 = uint32_t(aImageID), k2 = uint32_t(aImageGroup);
    try {
        if (!VideoBackendCreateGraph(k1, k2, mThisGpuNum, VideoFrameReady)) return;
        TID id;
        id.ID = k1;
        id.group = k2;
        mWidePath = getPath(id).toStdU16String();
        if (!VideoBackendInitRenderer(k1, k2, mThisGpuNum, mWidePath.c_str(), aStartTime, mSound,
                                      aVideoVolume, aVideoSpeed))
            VideoBackendDestroyGraph(k1, k2, mThisGpuNum);
    } catch (const std::exception&) {
        destroyVideoThread(aImageID, aImageGroup);
    }
}

// Stops the decoder and gives back each slot with this ID and group. Destroying a clip that has no
// slot does no more than tell the back-end.
void TTextureContainerGroup::destroyVideoThread(int aImageID, int aImageGroup) {
    VideoBackendDestroyGraph(uint32_t(aImageID), uint32_t(aImageGroup), mThisGpuNum);
    for (int i = 0; i < mNumVideoToUpdate.load(); ++i)
        if (mVideoId[i] == aImageID && mVideoGroup[i] == aImageGroup) resetSlot(i);
}

// Shows one chosen frame of a running clip. The slot is held so that the clip's own frames are
// ignored, the back-end is asked for the frame and delivers it into the slot during that call, and
// the frame is then uploaded. After success the clip stays held until resumeVideoFrames.
bool TTextureContainerGroup::showVideoFrameAt(const TID& aID, int aGpuNum, double aTime, float aLength,
                                              float aStart, double aSpeed) {
    if (!IsValidID(aID) || isImage(aID.group) || mReleaseAll.load() != 0) return false;
    const int slot = findVideoSlot(aID.ID, aID.group, false);
    if (slot < 0) return false;
    mVideoHeld[slot] = true;
    // A frame still waiting for its upload gives way to the one asked for.
    int waiting = 2;
    // Turning 2 into 1 also makes the test after the call meaningful: a state of 2 then shows that
    // a frame has arrived.
    mVideoState[slot].compare_exchange_strong(waiting, 1);
    bool delivered = false;
    // takeVideoFrame compares its own thread with this one to tell the frame asked for from those
    // of the clip's thread. It is set just for the call and cleared afterwards, also after a
    // standard exception.
    mFrameAtTimeThread = std::this_thread::get_id();
    try {
        delivered =
            VideoBackendPauseGraph(aID.ID, aID.group, aGpuNum, aTime, true, 0, aLength, aStart, aSpeed);
    } catch (const std::exception&) {
        delivered = false;
    }
    mFrameAtTimeThread = std::thread::id();
    if (!delivered || mVideoState[slot].load() != 2) {
        // No frame for that time here (past the clip's end, say): the clip's
        // own thread may still bring one.
        mVideoHeld[slot] = false;
        return false;
    }
    // The shown frame's time stays readable while the clip is held: a save
    // waiting for its videos' frames takes it as it is.
    mVideoLastTime[slot] = aTime * aSpeed;
    return updateTexture(aID, aGpuNum, false, mVideoStart[slot] / 1000.0, mVideoVolume[slot] / 1000.0,
                         mVideoSpeed[slot] / 1000.0, mVideoId[slot], mVideoGroup[slot], mVideoState[slot],
                         mVideoImage[slot]);
}

// Lets the clip's own frames in again. The held frame stays in the texture until the next one is
// uploaded.
void TTextureContainerGroup::resumeVideoFrames(const TID& aID) {
    if (!IsValidID(aID)) return;
    const int slot = findVideoSlot(aID.ID, aID.group, false);
    if (slot >= 0) mVideoHeld[slot] = false;
}

// Reading normally consumes the time: it turns to -1, and takeVideoFrame may then record the next
// one. -1 is also the answer when the clip has no slot.
double TTextureContainerGroup::GetLastTimeForVideoID(const TID& aID) {
    for (int i = 0; i < kVideoSlots; ++i)
        if (Cardinal(mVideoId[i]) == aID.ID && Cardinal(mVideoGroup[i]) == aID.group)
            return mVideoHeld[i].load() ? mVideoLastTime[i].load() : mVideoLastTime[i].exchange(-1.0);
    return -1.0;
}

// Copies a delivered frame into the buffer of its clip and marks it ready for upload. True means
// the frame was stored, is not wanted, or belongs to no slot. False means that a matching slot did
// not take it, because the previous frame is not uploaded yet or the pixels do not suit the
// texture.
bool TTextureContainerGroup::takeVideoFrame(uint32_t k1, uint32_t k2, const uint8_t* pixels, uint32_t w,
                                            uint32_t h, uint32_t b) {
    // The clip's position is asked before the lock: a frame-at-time decode
    // runs this callback holding the back-end's lock and then waits for ours,
    // so asking the back-end while holding ours would lock both threads.
    double position = -1.0;
    // The back-end is asked for a position only when the last recorded one has been read, which
    // saves the call for most frames of a clip nobody queries.
    for (int i = 0; i < mNumVideoToUpdate.load(); ++i)
        if (Cardinal(mVideoId[i]) == k1 && Cardinal(mVideoGroup[i]) == k2 && mVideoLastTime[i].load() < 0) {
            position = VideoBackendGetCurPos(k1, k2, mThisGpuNum);
            break;
        }
    std::lock_guard lock(mCS);
    bool answer = true;
    const Cardinal format = getFormat(k2);
    // A texture of alpha values fed with coloured pixels: one byte of each pixel is picked out
    // below. Frames of 8 bits are copied as they are.
    const bool alphaOut = format == GL_ALPHA && b != 8;
    for (int i = 0; i < mNumVideoToUpdate.load(); ++i) {
        if (Cardinal(mVideoId[i]) != k1 || Cardinal(mVideoGroup[i]) != k2) continue;
        // From here false is the answer unless the frame is stored or deliberately ignored.
        answer = false;
        const bool asked = std::this_thread::get_id() == mFrameAtTimeThread.load();
        // A paused frame is shown: the clip's thread is thanked and ignored.
        if (mVideoHeld[i].load() && !asked) {
            answer = true;
            continue;
        }
        // The frame asked for replaces one still waiting for its upload: the
        // clip's thread may have put one there between the asking and this
        // call, and shown instead it would stay as the paused frame.
        if (mVideoState[i].load() == 2 && !asked) continue;
        // Only the depths a back-end delivers, and only as many components as
        // the clip's texture has: anything else would be read or written out of bounds.
        if (!pixels || (b != 8 && b != 16 && b != 24 && b != 32)) continue;
        // Components written per pixel: 16-bit input is expanded to 3, alpha output needs 1,
        // otherwise 24 bits give 3 and 32 bits give 4.
        const Cardinal c = b == 16 ? 3 : alphaOut ? 1 : b / 8;
        if (c != getColorNum(k2)) continue;
        TImage& image = mVideoImage[i];
        const Cardinal W = getWidth(k2), H = getHeight(k2);
        // Allocates when the shape differs, so a running clip reuses its buffer from frame to
        // frame.
        if (image.mWidth != W || image.mHeight != H || image.mColorNum != c) {
            image.mWidth = W, image.mHeight = H, image.mColorNum = c;
            image.allocateMemory();
        }
        if (mVideoLastTime[i].load() < 0 && position >= 0) mVideoLastTime[i] = position;
        uint8_t* dst = image.mBytes.data();
        const size_t rowBytes = size_t(W) * c;
        // Frames larger than the texture are cut at the bottom and right, since the buffer has
        // just W x H pixels in its base level.
        const Cardinal rows = std::min(h, H);
        if (b == 16) {
            const Cardinal cols = std::min(w, W);
            for (Cardinal y = 0; y < rows; ++y) {
                const uint8_t* src = pixels + size_t(y) * w * 2;
                uint8_t* out = dst + y * rowBytes;
                // Two pixels share four bytes: brightness, U, brightness, V. The loop therefore
                // goes in pairs, and an odd last column is not written.
                for (Cardinal x = 0; x + 1 < cols; x += 2) {
                    const uint8_t* p = src + size_t(x) * 2;
                    const double u = p[1] - 128.0, v = p[3] - 128.0;
                    for (int k = 0; k < 2; ++k) {
                        // Limited-range BT.601 conversion to B, G, R, with black at 16. A
                        // brightness of 126 with U and V at 128 gives 1.164383 * 110 = 128.08, so
                        // all three bytes become 128. Strong colours can leave the range, hence
                        // the clamp before the narrowing.
                        const double yy = 1.164383 * ((k ? p[2] : p[0]) - 16.0);
                        const auto clamp = [](double value) {
                            return uint8_t(std::clamp(value, 0.0, 255.0));
                        };
                        uint8_t* px = out + size_t(x + k) * 3;
                        px[0] = clamp(yy + 2.017232 * u);
                        px[1] = clamp(yy - 0.391762 * u - 0.812968 * v);
                        px[2] = clamp(yy + 1.596027 * v);
                    }
                }
            }
        } else {
            // These frames are centred in the rounded texture: 300 x 200 in 512 x 256 starts at
            // left 106 and top 28.
            const bool centre = !isImage(k2);
            const Cardinal top = centre && h < H ? Cardinal((H - h) * 0.5) : 0;
            const Cardinal left = centre && w < W ? Cardinal((W - w) * 0.5) : 0;
            // Counted from the left offset, so a row cannot run on into the next one.
            const Cardinal cols = std::min(w, W - left);
            const size_t srcStep = b / 8;
            for (Cardinal y = 0; y < rows && top + y < H; ++y) {
                const uint8_t* src = pixels + size_t(y) * w * srcStep;
                uint8_t* out = dst + (top + y) * rowBytes + size_t(left) * c;
                if (!alphaOut) {
                    std::memcpy(out, src, size_t(cols) * c);
                } else if (isInvertedGroup(k2)) {
                    // The first byte of the pixel, inverted: 255 becomes alpha 0 and 0 becomes
                    // alpha 255.
                    for (Cardinal x = 0; x < cols; ++x)
                        out[x] = uint8_t(255 - src[x * srcStep]);
                } else {
                    // Here the second byte of the pixel serves as alpha, which is green in B, G, R
                    // order.
                    for (Cardinal x = 0; x < cols; ++x)
                        out[x] = src[x * srcStep + 1];
                }
            }
        }
        // Set once the pixels are complete, as updateTexture uploads the buffer when it sees 2.
        mVideoState[i] = 2;
        answer = true;
    }
    return answer;
}

// The callback handed to the back-ends; slot is the GPU number they were given with the graph. If
// that group no longer exists the frame is answered with true and dropped.
extern "C" bool VideoFrameReady(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                                uint32_t height, uint32_t bitsPerPixel) {
    try {
        TTextureContainerGroup* group = TextureGroupOf(slot);
        return !group || group->takeVideoFrame(k1, k2, pixels, width, height, bitsPerPixel);
    } catch (...) {
        return true; // nothing may cross back into the library
    }
}

// ---- dispatchers ----

bool VideoBackendCreateGraph(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback) {
    // Only kind 2 goes to the GIF player; ordinary clips and kind 3 go to FFMpegWrapper. The kind
    // is part of k2, so the later calls for a clip reach the back-end that created its graph.
    return isGif(k2) ? FreeImageWrapper::createGraphBuilder(k1, k2, slot, Callback)
                     : FFMpegWrapper::createGraphBuilder(k1, k2, slot, Callback);
}
bool VideoBackendDestroyGraph(uint32_t k1, uint32_t k2, int32_t slot) {
    return isGif(k2) ? FreeImageWrapper::destroyGraphBuilder(k1, k2, slot)
                     : FFMpegWrapper::destroyGraphBuilder(k1, k2, slot);
}
bool VideoBackendInitRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, double StartTime,
                              bool Sound, double Volume, double Speed) {
    // The GIF player takes no start time, volume or speed, so those values have no effect for kind
    // 2.
    return isGif(k2) ? FreeImageWrapper::initTextureRenderer(k1, k2, slot, File, Sound)
                     : FFMpegWrapper::initTextureRenderer(k1, k2, slot, File, StartTime, Sound, Volume, Speed,
                                                          false);
}
bool VideoBackendRunGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sound, double Volume,
                          double Speed) {
    return isGif(k2) ? FreeImageWrapper::runGraph(k1, k2, slot, Time, Sound)
                     : FFMpegWrapper::runGraph(k1, k2, slot, Time, Sound, Volume, Speed);
}
bool VideoBackendPauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, int Value,
                            float Length, float Start, double Speed) {
    return isGif(k2)
               ? FreeImageWrapper::pauseGraph(k1, k2, slot, Time, Sync, uint32_t(Value), Length, Start)
               : FFMpegWrapper::pauseGraph(k1, k2, slot, Time, Sync, uint32_t(Value), Length, Start, Speed);
}
double VideoBackendGetCurPos(uint32_t k1, uint32_t k2, int32_t slot) {
    return isGif(k2) ? FreeImageWrapper::getCurPos(k1, k2, slot) : FFMpegWrapper::getCurPos(k1, k2, slot);
}
// There is no group number yet to tell the kind from, so loadVideoTexture decides by the file's
// content and measures GIFs through FreeImageWrapper itself.
bool VideoBackendGetVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Sound) {
    return FFMpegWrapper::getVideoSize(File, Width, Height, Duration, Sound);
}
bool VideoBackendStopGraph(uint32_t k1, uint32_t k2, int32_t slot, float Time, bool Sync) {
    return FFMpegWrapper::stopGraph(k1, k2, slot, Time, Sync);
}
void VideoBackendDisableLogs() {
    FFMpegWrapper::disableLog();
    FreeImageWrapper::disableLog();
}

// ---- start-up ----

void CreateTextureGroups() {
    // Opened when first needed, not before the first window: a library
    // lacking an entry point is then logged and left unbound, and start-up
    // creates the groups either way.
    FFMpegWrapper::LoadVideoLibraryWhenUsed();
    FreeImageWrapper::LoadVideoLibraryWhenUsed();
    CurveWrapper::LoadCurveLibraryWhenUsed();
    // An existing loader and existing groups are kept, so a second call creates no second set.
    if (!SharedImageLoader) SharedImageLoader = std::make_unique<TImageLoader>();
    for (int i = 0; i < 2; ++i) {
        if (!TextureContainerGroups[size_t(i)])
            TextureContainerGroups[size_t(i)] = new TTextureContainerGroup();
        // The group passes this number to the back-ends with each graph, and VideoFrameReady uses
        // it to find the group again.
        TextureContainerGroups[size_t(i)]->mThisGpuNum = i;
        GpuWindowWidth[size_t(i)] = 640;
        GpuWindowHeight[size_t(i)] = 480;
    }
    // The group is looked up at each query and not captured, so the answer follows a limit set
    // later by Init. If the group is gone the defaults of TTextureLimit apply.
    SetGroup0TextureLimitSource([] {
        TTextureLimit limit;
        if (TTextureContainerGroup* group = TextureContainerGroups[0]) {
            limit.MaxTextureSize = textureSizingLimit(group->mMaxTextureSize);
            limit.IsVideoMode = group->mIsVideoMode;
        }
        return limit;
    });
    VideoBackendDisableLogs();
}

// The load and render threads must have stopped using the groups and the shared loader before this
// call, because both are deleted here without a lock.
void DestroyTextureGroups() {
    SetGroup0TextureLimitSource(nullptr);
    // The groups stop their decoders through the back-ends: those must still
    // be loaded then, or the playback threads would run on in unloaded code.
    for (int i = 1; i >= 0; --i) {
        // Out of the callback's reach before it goes.
        TTextureContainerGroup* group = TextureContainerGroups[size_t(i)];
        TextureContainerGroups[size_t(i)] = nullptr;
        delete group;
    }
    FFMpegWrapper::UnloadVideoLibrary();
    FreeImageWrapper::UnloadVideoLibrary();
    CurveWrapper::UnloadCurveLibrary();
    SharedImageLoader.reset();
}
