/*
 * Gives the transition families their common ground: the screen's world rectangle, masks,
 * background and easing. resizeScene turns the stored screen rectangle into mBox and the sizes
 * behind tw, th and CalcUV, and marks the meshes for rebuilding, so it must run before a frame is
 * composed. The mask loaders append to a list and give the slide an index, which wasLoad later
 * uses to load the picture or pace the clip. The GL work needs the instance's own context to be
 * current.
 */
#include "SlideAnimation.h"

#include "AnimatableSlide.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "LayerBackground.h"
#include "MyTimer.h"
#include "TextureContainerGroup.h"

#include <GL/glu.h>

#include <cmath>

TMaskClipPause MaskClipPause = &VideoBackendPauseGraph;

TSlidesAnimation::TSlidesAnimation() {
    CreateAnimations();
}

TSlidesAnimation::~TSlidesAnimation() = default;

void TSlidesAnimation::AddRef(int32_t) {
    ++mNumRef;
}

// Users before the last just lower the count. Setting it to 0 at the end keeps a surplus Release
// from leaving it negative, which would make a later AddRef count wrong.
void TSlidesAnimation::Release(int32_t) {
    if (--mNumRef > 0) return;
    for (TTexture* t : {&mFirstRenderTexture, &mSecondRenderTexture, &mThirdRenderTexture})
        if (t->isValid()) t->deallocate();
    mFBO.clear();
    mTargetColour.clear();
    mNumRef = 0;
}

// ---- screen geometry ----

namespace {

// 1920 gives 2048, 1024 stays 1024, and 0 or less gives 1. The cap at 2^30 stops the doubling
// before a signed int overflows.
int powerOfTwoNotBelow(int n) {
    int r = 1;
    while (r < n && r < (1 << 30))
        r *= 2;
    return r;
}

} // namespace

// Reads the viewport and both matrices from GL, so the scene's own projection and view must be set
// when it is called.
void TSlidesAnimation::resizeScene() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
        mViewport[size_t(i)] = viewport[i];
    glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
    glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
    const int width = mScreenWidth.load(), height = mScreenHeight.load();
    const int x = mScreenX.load(), y = mScreenY.load();
    double wx = 0, wy = 0, wz = 0;
    // Finds the window depth of the point at z = -5. Unprojecting the screen corners at that same
    // depth gives the rectangle in the plane where renderBackground puts its quad.
    gluProject(0, 0, -5, mViewMatrix.data(), mProjMatrix.data(), viewport, &wx, &wy, &wz);
    // The minimum corner takes y + height and the maximum takes y, so world y grows as window y
    // falls.
    gluUnProject(x, y + height, wz, mViewMatrix.data(), mProjMatrix.data(), viewport, &mMinX, &mMinY, &minZ);
    gluUnProject(x + width, y, wz, mViewMatrix.data(), mProjMatrix.data(), viewport, &mMaxX, &mMaxY, &mMaxZ);
    mCenterX = (mMinX + mMaxX) / 2;
    mCenterY = (mMinY + mMaxY) / 2;
    mCenterZ = (minZ + mMaxZ) / 2;
    mNewBox.min = {Single(mMinX), Single(mMinY)};
    mNewBox.max = {Single(mMaxX), Single(mMaxY)};
    if (mNewBox.min.x == mBox.min.x && mNewBox.min.y == mBox.min.y && mNewBox.max.x == mBox.max.x &&
        mNewBox.max.y == mBox.max.y)
        return;
    mBox.Copy(mNewBox);
    mScreenWidth2 = powerOfTwoNotBelow(width);
    mScreenHeight2 = powerOfTwoNotBelow(height);
    // Only meshes that already exist are marked; they are rebuilt later, when they are next
    // updated.
    mAnimations.ForEachMade([](TGeometryAnimation* made) { made->setNotCreated(); });
    // Before the owner's first resize the width is 0: the radii keep their
    // previous values instead of becoming infinite.
    if (width > 0) {
        // Scales the radius by the screen's aspect: at 1920 x 1080 a radius of 15 becomes 8.4375
        // vertically.
        m3DBarabanRadiusY = height * m3DBarabanRadius / width;
        m3DMoveRadiusY = height * m3DMoveRadius / width;
    }
}

// Turns the point about the centre, then maps mBox to the used part of the texture. u runs from 0
// to tw(), while v runs from th() at mBox.min.y down to 0 at mBox.max.y. The box must have an
// area, as its sides are divisors.
void TSlidesAnimation::CalcUV(Single Angle, Single x, Single y, Single& u, Single& v) const {
    const Single a = Single(Angle * M_PI / 180);
    const double dx = x - mCenterX, dy = y - mCenterY;
    const double x2 = std::cos(a) * dx - std::sin(a) * dy + mCenterX;
    const double y2 = std::sin(a) * dx + std::cos(a) * dy + mCenterY;
    const double bw = double(mBox.max.x) - mBox.min.x, bh = double(mBox.max.y) - mBox.min.y;
    u = Single(tw() * (x2 - mBox.min.x) / bw);
    v = Single(th() * (1 - (y2 - mBox.min.y) / bh));
}

// The share of the power-of-two texture that the screen fills: 1920 of 2048 gives 0.9375. Until
// resizeScene has set the size it is 0 instead of a division by zero.
double TSlidesAnimation::tw() const {
    return mScreenWidth2 > 0 ? double(mScreenWidth.load()) / mScreenWidth2 : 0;
}

double TSlidesAnimation::th() const {
    return mScreenHeight2 > 0 ? double(mScreenHeight.load()) / mScreenHeight2 : 0;
}

bool TSlidesAnimation::renderTexturesAtViewportSize() const {
    // The test for > 0 keeps this false before the first resize, when both sides are still 0 and
    // would compare equal.
    return mViewport[2] > 0 && mViewport[2] == mScreenWidth.load() && mViewport[3] == mScreenHeight.load();
}

// ---- geometry animation list ----

void TSlidesAnimation::CreateAnimations() {
    mAnimations.Clear();
    BuildTransitionAnimations(mAnimations);
}

void TSlidesAnimation::DestroyAnimations() {
    mAnimations.Clear();
}

void TSlidesAnimation::RecreateAnimations() {
    DestroyAnimations();
    CreateAnimations();
}

// ---- masks ----

void TSlidesAnimation::loadMask(std::vector<TGradientMask>& list, TAnimatableSlide* CurrentSlide,
                                const QString& aStr, bool video, bool transparent, Cardinal format,
                                bool brush) {
    TGradientMask entry;
    if (video) entry.wasLoaded = {kMaskNotPaused, kMaskNotPaused};
    // Both contexts register the picture, because each binds its own identity. A context without a
    // cache keeps the default one.
    for (int gpu = 0; gpu < 2; ++gpu) {
        TTextureContainerGroup* group = TextureContainerGroups[size_t(gpu)];
        if (!group) continue;
        // Both caches report the same picture size; context 0's is kept.
        TGradientMask seen;
        if (video) {
            bool sound = false;
            entry.ID[size_t(gpu)] = group->loadVideoTexture(
                aStr, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, transparent, 0, format,
                seen.length, seen.width, seen.height, seen.width2, seen.height2, sound);
        } else {
            entry.ID[size_t(gpu)] = group->loadTexture(aStr, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                                       GL_UNSIGNED_BYTE, transparent, 0, format, seen.width,
                                                       seen.height, seen.width2, seen.height2);
        }
        if (gpu == 0 || entry.width == 0) {
            entry.length = seen.length;
            entry.width = seen.width;
            entry.height = seen.height;
            entry.width2 = seen.width2;
            entry.height2 = seen.height2;
        }
    }
    // Entries are compared by context 0's identity alone. A match drops the new entry and reuses
    // the old index. Slides hold on to these indices, so removing or reordering entries would
    // point them at other masks.
    size_t index = 0;
    while (index < list.size() && !(list[index].ID[0] == entry.ID[0]))
        ++index;
    if (index == list.size()) list.push_back(entry);
    // Without a slide the mask is just registered. Otherwise the index goes to the number that
    // belongs to the list: brushes and gradients are counted separately, while gradient and video
    // masks share one numbering.
    if (!CurrentSlide) return;
    if (brush)
        CurrentSlide->SetBrushNum(int32_t(index));
    else
        CurrentSlide->SetGradientNum(int32_t(index));
}

void TSlidesAnimation::loadGradientMask(TAnimatableSlide* CurrentSlide, const QString& aStr) {
    loadMask(mMasks, CurrentSlide, aStr, false, false, GL_ALPHA, false);
}

void TSlidesAnimation::loadVideoMask(TAnimatableSlide* CurrentSlide, const QString& aStr) {
    loadMask(mMasks, CurrentSlide, aStr, true, false, GL_ALPHA, false);
}

void TSlidesAnimation::loadVideoMaskInvert(TAnimatableSlide* CurrentSlide, const QString& aStr) {
    loadMask(mMasks, CurrentSlide, aStr, true, true, GL_ALPHA, false);
}

void TSlidesAnimation::loadBrushMask(TAnimatableSlide* CurrentSlide, const QString& aStr) {
    loadMask(mBrushTextures, CurrentSlide, aStr, false, true, GL_BGRA, true);
}

void TSlidesAnimation::getMaskId(int32_t mask, int32_t gpuNum, TID& result) const {
    if (mask < 0 || size_t(mask) >= mMasks.size() || !IsGpu(gpuNum)) return;
    result = mMasks[size_t(mask)].ID[size_t(gpuNum)];
}

// Asks for the slide first, then its gradient mask, then its brush, and goes on only while
// everything so far is ready.
bool TSlidesAnimation::wasLoad(double aTime, TAnimatableSlide* CurrentSlide, int32_t gpuNum) {
    if (!CurrentSlide || !IsGpu(gpuNum)) return false;
    bool result = CurrentSlide->wasLoad(aTime, gpuNum);
    TTextureContainerGroup* group = TextureContainerGroups[size_t(gpuNum)];
    const int32_t g = CurrentSlide->GetGradientNum();
    if (result && g >= 0 && size_t(g) < mMasks.size()) {
        TGradientMask& mask = mMasks[size_t(g)];
        const TID& id = mask.ID[size_t(gpuNum)];
        // A mask that cannot be loaded here counts as ready; otherwise the show would wait for it
        // forever.
        if (!IsValidID(id) || !group) {
            result = true;
        } else if (TTextureContainerGroup::isImage(id.group)) {
            result = group->load(id, 1);
        } else {
            const double AL = CurrentSlide->GetAnimationLength();
            // A transition of length 0 has no clip speed and nothing to pause.
            if (AL > 0) {
                // The clip is fitted to the transition: 4 seconds of clip in a transition of 2
                // seconds play at speed 2.
                const double speed = mask.length / AL;
                result = group->loadVideo(id, 1, 0.0, 1.0, speed);
                // Seconds since the transition began. With begin 10, length 8 and transition 2,
                // show time 16.5 gives 0.5, and times before 16 come out negative.
                Single t =
                    Single((aTime - CurrentSlide->GetBeginTime()) - CurrentSlide->GetTimeLength() + AL);
                const int32_t ms = int32_t(std::trunc(double(t) * 1000));
                const bool paused = ContextTimers[gpuNum] && ContextTimers[gpuNum]->isPause();
                // The clip is held while the transition has not started or the context's timer is
                // paused. Comparing milliseconds avoids asking again for a position that is
                // already held.
                if ((t <= 0.001f || paused) && ms != mask.wasLoaded[size_t(gpuNum)]) {
                    if (t < 0) t = 0;
                    MaskClipPause(id.ID, id.group, gpuNum, t, false, 0, Single(mask.length), 0, speed);
                    mask.wasLoaded[size_t(gpuNum)] = ms;
                    // Clearing the other context's slot makes it ask for its own pause when its
                    // turn comes.
                    mask.wasLoaded[size_t(1 - gpuNum)] = kMaskNotPaused;
                }
            } else {
                result = group->loadVideo(id, 1, 0.0, 1.0, 1.0);
            }
        }
    }
    const int32_t b = CurrentSlide->GetBrushNum();
    if (result && b >= 0 && size_t(b) < mBrushTextures.size()) {
        const TID& id = mBrushTextures[size_t(b)].ID[size_t(gpuNum)];
        result = (!IsValidID(id) || !group) ? true : group->load(id, 1);
    }
    return result;
}

bool TSlidesAnimation::wasLoadTextures(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide, int32_t,
                                       int32_t aGpuNum, double aTime) {
    bool result = wasLoad(aTime, CurrentSlide, aGpuNum);
    // A missing next slide is fine, as after the last one; a missing current slide makes wasLoad
    // return false.
    if (result && NextSlide) result = wasLoad(aTime, NextSlide, aGpuNum);
    return result;
}

// ---- transition background ----

bool TSlidesAnimation::choosedBackgroundRender(int32_t aGpuNum) {
    // With no background to wait for, the answer is true and nothing is drawn.
    if (!mBackgroundUse || !mBackgroundLayer) return true;
    // The result is only reported: the layer is drawn even if it was not loaded yet.
    const bool result = mBackgroundLayer->wasLoad(0.0, aGpuNum);
    mBackgroundLayer->updateGeometry(aGpuNum, mBox, 0, 0, 0, 0, mJustRenderToTexture);
    mBackgroundLayer->render(aGpuNum);
    return result;
}

void TSlidesAnimation::renderBackground(int32_t aGpuNum) {
    if (mBackgroundUse) {
        choosedBackgroundRender(aGpuNum);
        return;
    }
    // The plain quad takes its colour from glColor, so texturing has to be off, as
    // renderBackgroundFlat arranges. The colour stays set afterwards.
    glColor3f(mSlideAnimationBackgroundColor.x, mSlideAnimationBackgroundColor.y,
              mSlideAnimationBackgroundColor.z);
    glBegin(GL_QUADS);
    glVertex3f(mBox.min.x, mBox.min.y, -5);
    glVertex3f(mBox.max.x, mBox.min.y, -5);
    glVertex3f(mBox.max.x, mBox.max.y, -5);
    glVertex3f(mBox.min.x, mBox.max.y, -5);
    glEnd();
}

// The texture switches are restored by the attribute pop, but depth test and depth writes end up
// on whatever they were before. Callers that need them off must switch them off again.
void TSlidesAnimation::renderBackgroundFlat(int32_t aGpuNum) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glPushAttrib(GL_TEXTURE_BIT);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    renderBackground(aGpuNum);
    glPopAttrib();
    // The pop also brings back the unit that was active at the push, so unit 0 is selected
    // explicitly.
    glext::glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// ---- ease curves ----

double bezierCurve7(double t, const std::array<double, 8>& P) {
    // Binomial coefficients of 7. For t from 0 to 1 the weights sum to 1, so the result stays
    // within the range of P; it starts at P[0] and ends at P[7], since pow(0, 0) is 1.
    static constexpr double C[8] = {1, 7, 21, 35, 35, 21, 7, 1};
    double sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += C[k] * std::pow(1 - t, 7 - k) * std::pow(t, k) * P[size_t(k)];
    return sum;
}

// Values k and 7 - k sum to 1, so f(t) + f(1 - t) = 1, which DrawBook's weights depend on. It
// lingers at the ends and rushes through the middle: 0.25 gives about 0.083 and 0.5 gives 0.5.
double steepEaseCurve(double t) {
    return bezierCurve7(t, {0, 0.01, 0.02, 0.03, 0.97, 0.98, 0.99, 1});
}

double softEaseCurve(double t) {
    return bezierCurve7(t, {0, 0.01, 0.3, 0.4, 0.6, 0.7, 0.99, 1});
}

double reciprocal(int32_t, int32_t b, Single) {
    // The 1.0 forces floating division: b = 4 gives 0.25, where integers would give 0.
    return 1.0 / b;
}
