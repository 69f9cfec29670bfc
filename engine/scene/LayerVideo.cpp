/*
 * Loads video clips as layer pictures or alpha masks and keeps their playback in step with the
 * scene clock. Loading stores one texture id per graphics context, two at most, along with the
 * shared size, duration and crop fields. On each update the clock values go through a pure
 * planning function, and the resulting plan becomes run, pause or still-frame requests for the
 * picture and for a mask that is itself a video. Geometry building turns the crop into vertices
 * and texture coordinates and writes the crop back in source pixels. The background variant fits
 * the clip to the screen box and rebuilds its quad when that box changes.
 */
#include "LayerVideo.h"

#include "GLExtensions.h"
#include "LayerBackground.h"
#include "MyTimer.h"
#include "RingWalk.h"
#include "SourceDataUtils.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include <QFileInfo>

namespace {

// Counted from mReplacedAt on the steady clock, so a change of the system time neither stretches
// nor shortens the wait.
constexpr auto kReplaceQuiet = std::chrono::milliseconds(200);
constexpr Cardinal kAlphaFormat = GL_ALPHA;

// Doubles from 1 until v is reached, so 640 gives 1024, an exact power such as 512 stays as it is,
// and 0 gives 1. The result is therefore never 0 and can be divided by.
uint32_t powerOfTwoAtLeast(uint32_t v) {
    uint32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// The geometry maths runs in double, and this is where it narrows to Single. The alpha comes
// separately because the layer colour holds only three components.
TCustomVertex vertex(double x, double y, double z, double u, double v, double u2, double v2,
                     const TVector3& c, double alpha) {
    TCustomVertex p{};
    p.position = {Single(x), Single(y), Single(z)};
    p.texCoord = {Single(u), Single(v)};
    p.texCoord2 = {Single(u2), Single(v2)};
    p.color = {c.x, c.y, c.z, Single(alpha)};
    return p;
}

} // namespace

// Works purely on its input: the caller must store plan.pass and hand it back as lastPass, or
// every frame after the first wrap would look like a new pass. With an end time of 0 the plan
// keeps its default action.
TVideoControlPlan PlanVideoControl(const TVideoControlInput& in) {
    TVideoControlPlan plan;
    plan.pass = in.lastPass;
    if (in.endTime == 0) return plan;
    const double speed = in.speed > 0 ? in.speed : 1.0;
    const double start = in.startPosition;
    // The trim cannot run past the clip: start 2, length 6 and maxLength 10 end at 8, while length
    // 9 would be cut to 10. A start beyond the clip's end gives a span of 0, not a negative one.
    const double end = std::min(start + double(in.length), double(in.maxLength));
    const double span = std::max(end - start, 0.0);
    // From here on positions count played seconds from the start, not source seconds. Source 2 to
    // 8 at speed 2 lasts 3 seconds, so stop is 5.
    const double stop = start + span / speed;
    double t = start + (in.time - in.beginTime - in.begin);
    if (in.repeat && t > stop) {
        // Whole milliseconds, as the back-ends count.
        const int64_t s = int64_t(1000 * start), e = int64_t(1000 * stop);
        // With start 2, stop 5 and t 9, s is 2000, e 5000 and f 9000. The pass is 7000 / 3000 = 2,
        // the remainder 1000 puts f at 3000, and t becomes 3.0.
        int64_t f = int64_t(1000 * t);
        int32_t pass = 1;
        // A range shorter than a millisecond can make e equal s. Skipping the division then leaves
        // t at or past the stop, and the plan holds there.
        if (e != s) {
            pass = int32_t((f - s) / (e - s));
            f = s + (f - s) % (e - s);
        }
        t = f / 1000.0;
        if (pass != in.lastPass) {
            plan.newPass = true;
            plan.pass = pass;
        }
    }
    plan.start = start;
    plan.length = std::max(in.endTime / speed, stop - start);
    // The stop itself is outside the range, so a clip that does not repeat pauses exactly on it. A
    // time before the start, as during the layer's own begin delay, holds the first position.
    if (start <= t && t < stop) {
        plan.action = in.clockPaused ? TVideoControlPlan::Pause : TVideoControlPlan::Run;
        plan.position = t;
    } else {
        plan.action = TVideoControlPlan::Pause;
        plan.position = t < start ? start : stop;
    }
    return plan;
}

// ---- video layer -----------------------------------------------------------------

TLayerVideo::TLayerVideo() {
    name = "video";
}

// Ends the video threads by id in both contexts. A still mask is passed over, as it is a plain
// image with no video thread to end.
TLayerVideo::~TLayerVideo() {
    for (int gpu = 0; gpu < 2; ++gpu) {
        TTextureContainerGroup* g = group(gpu);
        if (!g) continue;
        if (IsValidID(mTextureId[gpu]))
            g->destroyVideoThread(int(mTextureId[gpu].ID), int(mTextureId[gpu].group));
        if (IsValidID(mMaskId[gpu]) && !TTextureContainerGroup::isImage(mMaskId[gpu].group))
            g->destroyVideoThread(int(mMaskId[gpu].ID), int(mMaskId[gpu].group));
    }
}

// Judges by context 0 alone; loadMask fills context 1 from the same path, so both hold the same
// kind of mask.
bool TLayerVideo::maskIsVideo() const {
    return mMaskId.valid() && !TTextureContainerGroup::isImage(mMaskId[0].group);
}

// Loads through context 0 first, which yields the size, duration and sound flag, and then repeats
// the load for context 1 if that group exists. Success depends on context 0 only. The trim length
// and the crop fall back to the whole clip, while mStartPosition is kept.
bool TLayerVideo::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                            uint32_t aBytesType, bool aTransparent) {
    mWidth = mHeight = 0;
    mTransparent = aTransparent;
    // Must be tested before the ids are invalidated: only a load over an existing clip starts the
    // quiet period that updateGeometry respects, not a first load.
    if (mTextureId.valid()) {
        mFirstAfterReplace = true;
        mReplacedAt = std::chrono::steady_clock::now();
    }
    mTextureId.invalidate();
    mPlaceholderId.invalidate();
    // Positions in a plan are compared with this value; -1 marks that no paused frame is on show,
    // so the new clip gets its own.
    mPausedFrameTime = {-1.0, -1.0};
    bool ok = false;
    if (TTextureContainerGroup* g0 = group(0)) {
        double duration = 0;
        bool sound = true;
        mTextureId[0] = g0->loadVideoTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, aTransparent,
                                             0, 0, duration, mWidth, mHeight, mWidth2, mHeight2, sound);
        mIsSound = sound;
        // A clip without sound switches the layer's sound off, but a clip with sound does not
        // switch it back on, so a muted layer stays muted.
        if (!sound) mSound = false;
        mMaxLength = Single(duration);
        if (mTextureId.valid()) {
            if (TTextureContainerGroup* g1 = group(1)) {
                // The sizes measured for context 0 go in: the cache measures
                // the clip only when they are 0, and reads them otherwise.
                double d1 = duration;
                Cardinal w1 = mWidth, h1 = mHeight, w21 = 0, h21 = 0;
                bool s1 = sound;
                mTextureId[1] = g1->loadVideoTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType,
                                                     aTransparent, 0, 0, d1, w1, h1, w21, h21, s1);
            }
            mLength = mMaxLength;
            ok = true;
        }
    }
    // Keeps the path of a clip that could not be loaded and is empty after a success.
    mClipAway = ok ? QString() : aPath;
    if (!ok && isGifFile(aPath)) showPlaceholder(aPath);
    // Comes after the placeholder branch, because that branch can change mWidth and mHeight and
    // the crop has to span the picture really shown.
    mBeginX = mBeginY = 0;
    mEndX = Single(mWidth);
    mEndY = Single(mHeight);
    return ok;
}

// The log tells a missing file from one that exists but cannot be decoded. The picture goes into
// its own id pair, leaving mTextureId invalid, so the video control calls skip it.
void TLayerVideo::showPlaceholder(const QString& aPath) {
    if (AppLog)
        AppLog->LogW(
            QStringLiteral("GIF %1: the animated-picture player cannot decode it (%2); \"No image\" is shown")
                .arg(aPath, QFileInfo(aPath).isFile() ? QStringLiteral("damaged or not a GIF")
                                                      : QStringLiteral("no such file")));
    // The failed clip's sizes are dropped first, since the same fields are handed to the
    // placeholder's load.
    mWidth = mHeight = mWidth2 = mHeight2 = 0;
    loadBoth(mPlaceholderId, PlaceholderPictureFile(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
             GL_UNSIGNED_BYTE, false, 0, mWidth, mHeight, mWidth2, mHeight2);
}

// The suffix test also catches a missing or damaged file, whatever IsAnimatedFile answers for it;
// that second test lets in animated files with another extension.
bool TLayerVideo::isGifFile(const QString& aPath) {
    return QFileInfo(aPath).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0 ||
           TTextureContainerGroup::IsAnimatedFile(aPath);
}

void TLayerVideo::BindTexture(int32_t aGpuNum, bool& wasLoad) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (showsPlaceholder() && g && IsValidID(mPlaceholderId[aGpuNum])) {
        wasLoad = g->bind(mPlaceholderId[aGpuNum]);
        return;
    }
    TLayerImage::BindTexture(aGpuNum, wasLoad);
}

// The placeholder id is counted here in addition to the base class's work, and Release drops it
// again. The two must stay paired for each context.
void TLayerVideo::AddRef(int32_t aGpuNum) {
    TLayerImage::AddRef(aGpuNum);
    if (TTextureContainerGroup* g = group(aGpuNum); g && IsValidID(mPlaceholderId[aGpuNum]))
        g->AddRef(mPlaceholderId[aGpuNum]);
}

// Follows the same two-context order as loadImage, but asks for an alpha texture. The layer then
// takes its size, crop and length from the mask and is set to repeat. Loading a mask also clears
// mTransparent, which sends renderAllLayer down the base class path.
bool TLayerVideo::loadMask(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                           uint32_t aBytesType) {
    mMaskWidth = mMaskHeight = 0;
    mTransparent = false;
    mMaskId.invalidate();
    bool ok = false;
    if (TTextureContainerGroup* g0 = group(0)) {
        double duration = 0;
        bool sound = true;
        // An alpha source; the invert flag rides on the transparency argument.
        mMaskId[0] = g0->loadVideoTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, mMaskInvert, 0,
                                          kAlphaFormat, duration, mMaskWidth, mMaskHeight, mMaskWidth2,
                                          mMaskHeight2, sound);
        if (!sound) mSound = false;
        mMaxLength = Single(duration);
        if (mMaskId.valid()) {
            if (TTextureContainerGroup* g1 = group(1)) {
                double d1 = duration;
                Cardinal w1 = mMaskWidth, h1 = mMaskHeight, w21 = 0, h21 = 0;
                bool s1 = sound;
                mMaskId[1] = g1->loadVideoTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType,
                                                  mMaskInvert, 0, kAlphaFormat, d1, w1, h1, w21, h21, s1);
            }
            mLength = mMaxLength;
            ok = true;
        }
    }
    mMaskClipAway = ok ? QString() : aPath;
    mWidth = mMaskWidth;
    mHeight = mMaskHeight;
    mWidth2 = mMaskWidth2;
    mHeight2 = mMaskHeight2;
    mBeginX = mBeginY = 0;
    mEndX = Single(mWidth);
    mEndY = Single(mHeight);
    mPovtor = true;
    return ok;
}

// Clips are loaded anew from their paths instead of sharing the source's ids; a still mask and the
// placeholder are taken over by id. If el is not a video layer, only the base part is copied.
void TLayerVideo::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* src = dynamic_cast<const TLayerVideo*>(&el);
    if (!src) return;
    // Whatever ids the base copy left are dropped here, so that a clip whose reload fails does not
    // keep pointing at the source layer's video.
    mTextureId.invalidate();
    mMaskId.invalidate();
    mTransparent = src->mTransparent;
    mPlaceholderId = src->mPlaceholderId;
    mClipAway = src->mClipAway;
    mMaskClipAway = src->mMaskClipAway;
    if (TTextureContainerGroup* g0 = group(0)) {
        if (src->mTextureId.valid()) {
            TID id = src->mTextureId[0];
            loadImage(g0->getPath(id), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                      mTransparent);
        }
        if (src->maskIsVideo()) {
            TID id = src->mMaskId[0];
            loadMask(g0->getPath(id), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
        } else {
            mMaskId = src->mMaskId;
        }
    }
    // After the reloads, so the copied trim wins.
    mFirstAfterReplace = false;
    // The reloads set mLength and mMaxLength to the full duration, may clear mSound, and in
    // loadMask force mPovtor on. Assigning these fields any earlier would lose the source's
    // settings.
    mMaxLength = src->mMaxLength;
    mBegin = src->mBegin;
    mLength = src->mLength;
    mStartPosition = src->mStartPosition;
    mPovtor = src->mPovtor;
    mSound = src->mSound;
    mNumPovtor = src->mNumPovtor;
    mSoundVolume = src->mSoundVolume;
    mSpeed = src->mSpeed;
}

// Asks for everything the layer needs and tells whether it can be shown. Videos are requested but
// do not hold the answer back; still masks, the placeholder, the background and the enabled show
// and hide gradients do.
bool TLayerVideo::wasLoad(double, int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return false;
    const TID picture = mTextureId[aGpuNum];
    // The video's answer is not waited for.
    if (IsValidID(picture)) g->loadVideo(picture, aGpuNum, mStartPosition, mSoundVolume, playSpeed());
    bool ready = true;
    const TID mask = mMaskId[aGpuNum];
    if (IsValidID(mask)) {
        if (TTextureContainerGroup::isImage(mask.group))
            ready = g->load(mask, aGpuNum);
        else
            g->loadVideo(mask, aGpuNum, mStartPosition, mSoundVolume, playSpeed());
    }
    // An id that is not set counts as loaded, so optional textures cannot block the layer.
    const auto loaded = [&](const TContextTexture& t) {
        return !IsValidID(t[aGpuNum]) || g->load(t[aGpuNum], aGpuNum);
    };
    // The short circuit means that a texture is requested only once those before it are ready. A
    // layer with several pending textures may therefore need several calls before it answers true.
    ready = ready && loaded(mPlaceholderId);
    ready = ready && loaded(mBackgroundId);
    if (ready && ShowAnimationEnabled) ready = loaded(ShowGradient);
    if (ready && HideAnimationEnabled) ready = loaded(HideGradient);
    return ready;
}

// Stops picture and video mask at the start position. Both calls share one try block, so a throw
// from the picture's call also skips the mask's, and nothing reaches the caller.
void TLayerVideo::pauseVideo(int32_t aGpuNum) {
    TLayerImage::pauseVideo(aGpuNum);
    if (!IsGpu(aGpuNum)) return;
    try {
        const TID picture = mTextureId[aGpuNum];
        if (IsValidID(picture))
            VideoBackendStopGraph(picture.ID, picture.group, aGpuNum, mStartPosition, false);
        const TID mask = mMaskId[aGpuNum];
        if (IsValidID(mask) && !TTextureContainerGroup::isImage(mask.group))
            VideoBackendStopGraph(mask.ID, mask.group, aGpuNum, mStartPosition, false);
    } catch (...) {
    }
}

// After the references are dropped, a hand-made pause plan of length 0 goes through applyPlan, so
// the clip stands at mStartPosition when the layer next appears.
void TLayerVideo::Release(int32_t aGpuNum) {
    TLayerImage::Release(aGpuNum);
    if (!IsGpu(aGpuNum)) return;
    if (TTextureContainerGroup* g = group(aGpuNum); g && IsValidID(mPlaceholderId[aGpuNum]))
        g->Release(mPlaceholderId[aGpuNum]);
    // The source rests on its first frame.
    TVideoControlPlan rest;
    rest.action = TVideoControlPlan::Pause;
    rest.position = rest.start = mStartPosition;
    rest.length = 0;
    applyPlan(rest, aGpuNum);
}

// Sends the same plan to the picture and to a video mask, which keeps the two in step. Sound
// settings go along only with a run, and an action other than Run or Pause makes no call.
void TLayerVideo::applyPlan(const TVideoControlPlan& plan, int32_t aGpuNum) {
    const auto apply = [&](const TID& id) {
        if (!IsValidID(id)) return;
        if (plan.action == TVideoControlPlan::Run)
            VideoBackendRunGraph(id.ID, id.group, aGpuNum, plan.position, mSound, mSoundVolume, playSpeed());
        else if (plan.action == TVideoControlPlan::Pause)
            VideoBackendPauseGraph(id.ID, id.group, aGpuNum, plan.position, false, 0, Single(plan.length),
                                   Single(plan.start), playSpeed());
    };
    // A failing back-end call is ignored for this frame.
    try {
        apply(mTextureId[aGpuNum]);
        if (IsValidID(mMaskId[aGpuNum]) && !TTextureContainerGroup::isImage(mMaskId[aGpuNum].group))
            apply(mMaskId[aGpuNum]);
    } catch (...) {
    }
}

// The box is centred on the origin and unscaled; calcCoordinates applies the scale key frames
// itself.
void TLayerVideo::getLayerCoordinates(Single& BeginX, Single& BeginY, Single& Width, Single& Height) {
    BeginX = Single(-pw);
    BeginY = Single(-ph);
    Width = Single(2 * pw);
    Height = Single(2 * ph);
}

// Turns the crop into texture coordinates and a placed rectangle, then emits the ring's vertices.
// Fewer than two steps give an empty array. The crop is computed in the scaled box, but the
// rectangle itself is placed in the unscaled one.
void TLayerVideo::calcCoordinates(TCustomVertexArray& vertices, int n) {
    vertices.clear();
    if (n < 2) return;
    const double sx = GetKeyFrameValue(KeyFrameValueScaleX), sy = GetKeyFrameValue(KeyFrameValueScaleY);
    Single bx, by, W, H;
    getLayerCoordinates(bx, by, W, H);
    const double bx2 = bx * sx, by2 = by * sy, W2 = W * sx, H2 = H * sy;
    const double cx = bx2 + W2 / 2, cy = by2 + H2 / 2;
    const bool crop = mFrameCoordinatesMode != 0 && mWidth > 0 && mHeight > 0 && W2 != 0 && H2 != 0;
    double X0 = bx2, Y0 = by2, Wc = W2, Hc = H2;
    // Maps source pixels into the scaled box around its centre. For a 400 pixel wide frame in a
    // box 4 wide centred on 0, a crop from 100 to 300 gives X0 = -1 and Wc = 2.
    if (crop) {
        X0 = (mBeginX - mWidth / 2.0) * W2 / mWidth + cx;
        Y0 = (mBeginY - mHeight / 2.0) * H2 / mHeight + cy;
        Wc = (double(mEndX) - mBeginX) * W2 / mWidth;
        Hc = (double(mEndY) - mBeginY) * H2 / mHeight;
    }
    // The reverse mapping. With a crop it returns the values that came in; without one it resets
    // the crop to the whole frame, 0 to mWidth and 0 to mHeight.
    if (W2 != 0 && H2 != 0) {
        mBeginX = Single((X0 - cx) * mWidth / W2 + mWidth / 2.0);
        mBeginY = Single((Y0 - cy) * mHeight / H2 + mHeight / 2.0);
        mEndX = Single(mWidth * Wc / W2 + mBeginX);
        mEndY = Single(mHeight * Hc / H2 + mBeginY);
    }
    // A clip's frame sits in the middle of its texture, a still picture at the top left.
    const bool centred = !showsPlaceholder();
    // A frame 640 wide in a 1024 wide texture starts at (1024 - 640) / 2 / 1024 = 0.1875. The
    // placeholder needs no such offset.
    const double offX = centred && mWidth2 ? (double(mWidth2) - mWidth) / 2 / mWidth2 : 0;
    const double offY = centred && mHeight2 ? (double(mHeight2) - mHeight) / 2 / mHeight2 : 0;
    BeginTexCoordX = Single(W2 != 0 ? (X0 - bx2) * w / W2 + offX : offX);
    BeginTexCoordY = Single(H2 != 0 ? (Y0 - by2) * h / H2 + offY : offY);
    BeginTexCoordWidth = Single(W2 != 0 ? w * Wc / W2 : 0);
    BeginTexCoordHeight = Single(H2 != 0 ? h * Hc / H2 : 0);
    // A video mask is sampled with the picture's own coordinates, crop and offset included. A
    // still mask starts at 0 and spans wm by hm, whatever the crop.
    const bool videoMask = IsValidID(mMaskId[0]) && !TTextureContainerGroup::isImage(mMaskId[0].group);
    const double m0 = videoMask ? BeginTexCoordX : 0, m1 = videoMask ? BeginTexCoordY : 0;
    const double mW = videoMask ? BeginTexCoordWidth : wm, mH = videoMask ? BeginTexCoordHeight : hm;

    // The placed rectangle: the layer box, or the fitted crop.
    double px = bx, py = by, pW = W, pH = H;
    if (crop) {
        const double B = W * (double(mEndX) - mBeginX) / mWidth, C = H * (double(mEndY) - mBeginY) / mHeight;
        double nw = W, nh = H;
        // D is the crop's aspect ratio as it lies in the box. In a 4 by 2 box, a crop of 2 by 2
        // has D = 1; filling the width would need a height of 4, so it becomes 2 by 2. A crop of 4
        // by 1 has D = 4 and stays 4 by 1. An empty or reversed crop skips this and fills the box.
        if (B > 0 && C > 0) {
            const double D = B / C;
            if ((mFrameCoordinatesMode == 2 && H * D <= 2 * pw) || W / D > 2 * ph) {
                nw = H * D;
                nh = H;
            } else if (mFrameCoordinatesMode == 1) {
                nw = B;
                nh = C;
            } else {
                nw = W;
                nh = W / D;
            }
        }
        // Centres the fitted rectangle: a width of 2 in a box from -2 to 2 starts at -1.
        px = bx + W / 2.0 - nw / 2;
        py = by + H / 2.0 - nh / 2;
        pW = nw;
        pH = nh;
    }
    const auto point = [&](double fx, double fy) {
        vertices.push_back(vertex(px + pW * fx, py + pH * fy, z, BeginTexCoordX + BeginTexCoordWidth * fx,
                                  BeginTexCoordY + BeginTexCoordHeight * fy, m0 + mW * fx, m1 + mH * fy,
                                  mColor, 1));
    };
    WalkRing(n, point);
}

// Builds two vertex sets: the ring from calcCoordinates and a rounded rectangle laid over the
// ring's bounds. The power-of-two sizes come first because calcCoordinates derives the centring
// offsets from them.
void TLayerVideo::createGeometry(bool) {
    mWidth2 = powerOfTwoAtLeast(mWidth);
    mHeight2 = powerOfTwoAtLeast(mHeight);
    init(true);
    mWasSmoothing = {};
    TCustomVertexArray ring;
    calcCoordinates(ring, mReflection ? 8 : 2);
    TAABB2 pos, tc, tc2;
    for (const TCustomVertex& v : ring) {
        pos.expandBy(v.position);
        tc.expandBy(v.texCoord);
        tc2.expandBy(v.texCoord2);
    }
    const double cw = (double(pos.max.x) - pos.min.x) / 2, ch = (double(pos.max.y) - pos.min.y) / 2;
    // radius1 and radius2 are the straight parts between the corners, so E and F below equal the
    // full width and height. A box 4 wide with radius3 = 0.5 gives radius1 = 3 and E = 4.
    radius1 = (cw - radius3) * 2;
    radius2 = (ch - radius3) * 2;
    const double cx = (double(pos.min.x) + pos.max.x) / 2, cy = (double(pos.min.y) + pos.max.y) / 2;
    const double E = 2 * radius3 + radius1, F = 2 * radius3 + radius2;
    // At least two points, since the angle step divides by n - 1.
    const int n = std::max(numPoints, 2);
    TCustomVertexArray shape;
    for (int i = 0; i < n; ++i) {
        // With n = 9 the step is 45 degrees. The last point uses exactly 0 instead of 360, which
        // keeps rounding error out of the sine; it still lands on the left corner because of its
        // index, so the edge between last and first point is straight.
        const double a = (i == n - 1 ? 0 : i * 360.0 / (n - 1)) * M_PI / 180;
        double x = std::sin(a) * radius3, y = -std::cos(a) * radius3;
        // Each quarter of the points is pushed to its own corner. For n = 9, point 2 sits at 90
        // degrees, and its x of radius3 + radius1 / 2 lies exactly on the right edge.
        const double sxn = i < n / 2 ? 1 : -1, syn = (i < n / 4 || i >= 3 * n / 4) ? -1 : 1;
        x += sxn * radius1 / 2;
        y += syn * radius2 / 2;
        // The position as a fraction of the full size, 0 at the left or top edge and 1 at the
        // opposite one, so the outline samples the same texture area as the ring. A size of 0
        // gives 0 instead of a division by zero.
        const double fx = E != 0 ? (x + E / 2) / E : 0, fy = F != 0 ? (y + F / 2) / F : 0;
        shape.push_back(vertex(cx + x, cy + y, z, tc.min.x + (double(tc.max.x) - tc.min.x) * fx,
                               tc.min.y + (double(tc.max.y) - tc.min.y) * fy,
                               tc2.min.x + (double(tc2.max.x) - tc2.min.x) * fx,
                               tc2.min.y + (double(tc2.max.y) - tc2.min.y) * fy, mColor, 1));
    }
    loading(ring, shape);
    mUpdateAfterCreate = {true, true};
    mFirstAnimateShow = mFirstAnimateHide = true;
}

// After the base update it plans the playback and sends the plan. An end time of 0, a context
// number out of range or a running quiet period ends the call before any video control.
void TLayerVideo::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                 Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) {
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
    CalcAABB();
    if (aEndTime == 0 || !IsGpu(aGpuNum)) return;
    if (mFirstAfterReplace) {
        // The back-end settles on the new clip; no control call meanwhile.
        if (std::chrono::steady_clock::now() - mReplacedAt < kReplaceQuiet) return;
        mFirstAfterReplace = false;
    }
    TVideoControlInput in;
    in.startPosition = mStartPosition;
    in.length = mLength;
    in.maxLength = mMaxLength;
    in.speed = mSpeed;
    in.begin = mBegin;
    in.repeat = mPovtor;
    in.lastPass = mNumPovtor;
    in.time = aTime;
    in.beginTime = aBeginTime;
    in.endTime = aEndTime;
    in.clockPaused = ContextTimers[aGpuNum] && ContextTimers[aGpuNum]->isPause();
    const TVideoControlPlan plan = PlanVideoControl(in);
    // On a wrap, a pause at the new position goes out ahead of the regular call, with the trimmed
    // span as its length: source 2 to 8 at speed 2 gives 3. Storing the pass afterwards keeps this
    // to one time per wrap.
    if (plan.newPass) {
        TVideoControlPlan wrap = plan;
        wrap.action = TVideoControlPlan::Pause;
        const double speed = playSpeed();
        const double end = std::min(double(mStartPosition) + mLength, double(mMaxLength));
        wrap.length = std::max(end - mStartPosition, 0.0) / speed;
        applyPlan(wrap, aGpuNum);
        mNumPovtor = plan.pass;
    }
    LastTimeFromUpdateGeometry = plan.position;
    applyPlan(plan, aGpuNum);
    // Only a stopped clock asks for a still frame. A clip held before its start or after its end
    // while the clock runs takes the other branch.
    if (in.clockPaused && plan.action == TVideoControlPlan::Pause) {
        showPausedFrame(plan, aGpuNum);
    } else {
        // Playing: the clip's own frames show.
        mPausedFrameTime[size_t(aGpuNum)] = -1.0;
        if (TTextureContainerGroup* g = group(aGpuNum)) {
            g->resumeVideoFrames(mTextureId[aGpuNum]);
            if (maskIsVideo()) g->resumeVideoFrames(mMaskId[aGpuNum]);
        }
    }
}

// Fetches the exact frame for a paused position and remembers it per context in mPausedFrameTime.
// While the position stays the same and the lead texture is loaded, later frames make no new
// request.
void TLayerVideo::showPausedFrame(const TVideoControlPlan& plan, int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    const TID picture = mTextureId[aGpuNum], mask = mMaskId[aGpuNum];
    const bool maskVideo = IsValidID(mask) && !TTextureContainerGroup::isImage(mask.group);
    // A video mask layer has no picture of its own: its mask leads.
    const TID lead = IsValidID(picture) ? picture : mask;
    double& shown = mPausedFrameTime[size_t(aGpuNum)];
    if (!IsValidID(lead) || TTextureContainerGroup::isImage(lead.group) ||
        (shown == plan.position && g->wasLoad(lead)))
        return;
    const auto show = [&](const TID& id) {
        return g->showVideoFrameAt(id, aGpuNum, plan.position, Single(plan.length), Single(plan.start),
                                   playSpeed());
    };
    try {
        bool ok = !IsValidID(picture) || show(picture);
        // show(mask) stands first so that the mask is asked for even when the picture's request
        // failed.
        if (maskVideo) ok = show(mask) && ok;
        // Until a frame came, the next frame asks again.
        shown = ok ? plan.position : -1.0;
    } catch (...) {
        shown = -1.0;
    }
}

// Draws a transparent clip itself, shadow first. Opaque clips and layers with an enabled render
// mode other than 0 go to the base class.
void TLayerVideo::renderAllLayer(int32_t aGpuNum, Single aTime) {
    if (!mTransparent || (mRenderMode != 0 && mRenderModeEnabled)) {
        TLayerImage::renderAllLayer(aGpuNum, aTime);
        return;
    }
    // A transparent clip carries premultiplied alpha.
    glEnable(GL_BLEND);
    glext::glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // The colour is already multiplied by its alpha, so the source factor is one. Half-transparent
    // white is stored as 0.5 and gives 0.5 over black; multiplying by alpha again would darken it
    // to 0.25.
    glext::glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    renderShadow(aGpuNum);
    render(aGpuNum);
    // Puts the plain alpha blend back, as the premultiplied factors would otherwise stay in force
    // for whatever is drawn next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- video background ------------------------------------------------------------------

TLayerVideoBackground::TLayerVideoBackground() {
    blur = false;
    renderLevel = -1;
    name = "videobackground";
    mScreenAabb.min = {-1, -1};
    mScreenAabb.max = {1, 1};
    mSaveProportion = false;
}

// The second cast is to TLayerImage, so the screen fields are also taken from an image layer that
// is not a video.
void TLayerVideoBackground::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerVideo::Copy(el, ReleaseOldTexture);
    if (const auto* src = dynamic_cast<const TLayerImage*>(&el)) CopyScreenFields(*this, *src);
}

void TLayerVideoBackground::getLayerCoordinates(Single& BeginX, Single& BeginY, Single& Width,
                                                Single& Height) {
    BeginX = mScreenAabb.min.x;
    BeginY = mScreenAabb.min.y;
    Width = mScreenAabb.max.x - mScreenAabb.min.x;
    Height = mScreenAabb.max.y - mScreenAabb.min.y;
}

// The quad always covers the whole screen box; the fit shows only in the texture coordinates.
// mScreenAabb must hold the target box on entry and is cleared at the end, which is why the code
// works on the copy S.
void TLayerVideoBackground::createGeometry(bool) {
    mFirstRender = 2;
    init(true);
    const TAABB2 S = mScreenAabb;
    const double SW = double(S.max.x) - S.min.x, SH = double(S.max.y) - S.min.y;
    const double scx = (double(S.min.x) + S.max.x) / 2, scy = (double(S.min.y) + S.max.y) / 2;
    double x0 = S.min.x, y0 = S.min.y, ww = SW, hh = SH;
    const bool sized = mWidth > 0 && mHeight > 0;
    if (sized && mFrameCoordinatesMode == 1) {
        x0 = SW * (mBeginX - mWidth / 2.0) / mWidth + scx;
        y0 = SH * (mBeginY - mHeight / 2.0) / mHeight + scy;
        ww = SW * (double(mEndX) - mBeginX) / mWidth;
        hh = SH * (double(mEndY) - mBeginY) / mHeight;
    } else if (sized && mFrameCoordinatesMode >= 2) {
        // Mode 2 matches the frame's height to the screen, higher modes its width, both keeping
        // the frame's proportions. A 400 by 400 frame on a 4 by 2 screen centred on 0 in mode 2
        // gives ww = 2 and x0 = -1.
        if (mFrameCoordinatesMode == 2) {
            ww = double(mWidth) * SH / mHeight;
            hh = SH;
        } else {
            ww = SW;
            hh = double(mHeight) * SW / mWidth;
        }
        x0 = scx - ww / 2;
        y0 = scy - hh / 2;
    }
    // Stores the visible part in source pixels; the mode 2 example above gives mBeginX = 100 and
    // mEndX = 300.
    if (SW != 0 && SH != 0) {
        mBeginX = Single((x0 - scx) * mWidth / SW + mWidth / 2.0);
        mBeginY = Single((y0 - scy) * mHeight / SH + mHeight / 2.0);
        mEndX = Single(mWidth * ww / SW + mBeginX);
        mEndY = Single(mHeight * hh / SH + mBeginY);
    }
    const double alpha =
        GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha * GetKeyFrameValue(KeyFrameValueAlphaImage);
    const double offX = mWidth2 ? (double(mWidth2) - mWidth) / 2 / mWidth2 : 0;
    const double offY = mHeight2 ? (double(mHeight2) - mHeight) / 2 / mHeight2 : 0;
    const auto share = [](double a, double span, double f) { return span != 0 ? a * f / span : 0.0; };
    // The rectangle's edges as fractions of the screen box. In the same example uL is 0.25 and uR
    // 0.75, so the middle half of the frame is stretched over the screen.
    const double uL = share(x0 - S.min.x, SW, 1), uR = share(x0 + ww - S.min.x, SW, 1);
    const double vT = share(y0 - S.min.y, SH, 1), vB = share(y0 + hh - S.min.y, SH, 1);
    const double px[4] = {S.min.x, S.max.x, S.max.x, S.min.x}, py[4] = {S.min.y, S.min.y, S.max.y, S.max.y};
    const double us[4] = {uL, uR, uR, uL}, vs[4] = {vT, vT, vB, vB};
    TCustomVertexArray quad;
    for (size_t i = 0; i < 4; ++i)
        quad.push_back(vertex(px[i], py[i], z, us[i] * w + offX, vs[i] * h + offY, us[i] * wm, vs[i] * hm,
                              mColor, alpha));
    loading(quad);
    mWasCreate = false;
    mScreenAabb.clear();
}

// Rebuilds the quad only when the screen box differs from the stored one, then lets the video
// layer handle playback.
void TLayerVideoBackground::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime,
                                           Single aBeginTime, Single aEndTime, Single aBeginAnimationTime,
                                           int32_t aJustRenderToTexture) {
    const TAABB2& s = mScreenAabb;
    if (screenBox.min.x != s.min.x || screenBox.min.y != s.min.y || screenBox.max.x != s.max.x ||
        screenBox.max.y != s.max.y) {
        mGpuNum = aGpuNum;
        mScreenAabb = screenBox;
        createGeometry(false);
        // Stored a second time because createGeometry clears the box. Without this the comparison
        // would fail on the next frame and rebuild the quad each time; mWasCreate is set here for
        // the same reason, having been reset there.
        mScreenAabb = screenBox;
        mWasCreate = true;
    }
    TLayerVideo::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
}
