/*
 * Presents a whole slide as one layer, a textured quad whose picture is drawn by another slide.
 * Most methods pass straight through to that slide and return a neutral value while none is set,
 * so layerSlideSetSlide has to come first for them to matter. Each frame updateGeometry measures
 * the quad on screen, sizes the texture to match, rebuilds the quad if the size or context changed
 * and, on context 0, draws the slide into an offscreen target that BindTexture later puts on the
 * quad. Context 1 shows a fixed placeholder image instead.
 */
#include "LayerSlide.h"

#include "FrameRenderer.h"
#include "GLExtensions.h"
#include "LayerSelected.h"
#include "ProgramFolder.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideRender.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Smallest power of two not below v: 700 gives 1024, 512 stays 512, and zero or negative values
// give 1. The cap at 2^30 stops the shift before it reaches the sign bit of an int32_t.
int32_t nextPowerOfTwo(int32_t v) {
    int32_t p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Compares the layers' name field, not their class, and returns the first match in list order;
// null when there is no slide or no such layer.
TLayer* firstNamed(TSlideRender* s, const char* kind) {
    if (!s) return nullptr;
    for (TLayer* l : s->Layers())
        if (l->name == QLatin1String(kind)) return l;
    return nullptr;
}

// The scene's compositor of a context, when the scene exists.
TSlidesAnimation* sceneCompositor(int32_t aGpuNum) {
    // IsGpu is tested before the array is indexed, so an unsuitable context number yields null.
    // Callers have to cope with null, which is also the answer while no scene exists.
    if (!SlideContainer || !IsGpu(aGpuNum)) return nullptr;
    return SlideContainer->mSlideAnimation[size_t(aGpuNum)].get();
}

} // namespace

TLayerSlide::TLayerSlide() {
    name = "slide";
    // A provisional size only; updateGeometry replaces it with the measured one.
    mWidth = mHeight = mWidth2 = mHeight2 = 512;
    mSaveProportion = false;
}

// The current slide and the next one get different pictures, so the two sides of a transition can
// be told apart.
QString TLayerSlide::placeholderPath() const {
    return ProgramFolder() + QStringLiteral("Resources/Wipecrafter/") +
           (mCurrentSlide ? QStringLiteral("A.png") : QStringLiteral("B.png"));
}

// ---- forwarding ------------------------------------------------------------------

bool TLayerSlide::useClipPlanes() {
    return mSlide && mSlide->useClipPlanes();
}
void TLayerSlide::setGlobalAlpha(double aAlpha) {
    if (mSlide) mSlide->setGlobalAlpha(aAlpha);
}
double TLayerSlide::GetTimeLength() const {
    return mSlide ? mSlide->GetTimeLength() : 0;
}
double TLayerSlide::GetBeginTime() const {
    return mSlide ? mSlide->GetBeginTime() : 0;
}
void TLayerSlide::SetBeginTime(double value) {
    if (mSlide) mSlide->mBeginTime = value;
}
double TLayerSlide::GetAnimationLength() const {
    return mSlide ? mSlide->GetAnimationLength() : 0;
}
TSlideAnimation TLayerSlide::GetAnimation() const {
    return mSlide ? mSlide->GetAnimation() : saEmpty;
}
QString TLayerSlide::GetAnimationString() const {
    return mSlide ? mSlide->GetAnimationString() : QString();
}
double TLayerSlide::GetAnimationParam(int32_t num) const {
    return mSlide ? mSlide->GetAnimationParam(num) : 0;
}
int32_t TLayerSlide::GetGradientNum() const {
    return mSlide ? mSlide->GetGradientNum() : 0;
}
int32_t TLayerSlide::GetBrushNum() const {
    return mSlide ? mSlide->GetBrushNum() : 0;
}
void TLayerSlide::SetGradientNum(int32_t num) {
    if (mSlide) mSlide->SetGradientNum(num);
}
void TLayerSlide::SetBrushNum(int32_t num) {
    if (mSlide) mSlide->SetBrushNum(num);
}
TRynEasingMode TLayerSlide::GetMode() const {
    return mSlide ? mSlide->GetMode() : em_Linear;
}
TRynDirectionMode TLayerSlide::GetDirection() const {
    return mSlide ? mSlide->GetDirection() : em_DirectionForward;
}
int32_t TLayerSlide::GetDirectionMultiNumber() const {
    return mSlide ? mSlide->GetDirectionMultiNumber() : 0;
}

// Draws this layer itself, not the slide behind it; of the pass only the context number is used.
// The slide's own picture is made in drawSlideIntoTarget or layerSlideRender.
bool TLayerSlide::renderSlide(const TRenderPass& pass) {
    render(pass.gpuNum());
    return true;
}

void TLayerSlide::layerSlideSetAnimation(const QString& aName) {
    if (mSlide) mSlide->SetAnimation(aName);
}
void TLayerSlide::layerSlideSetTimeLength(double aTime) {
    if (mSlide) mSlide->mTimeLength = aTime;
}
void TLayerSlide::layerSlideSetAnimationLength(double aTime) {
    if (mSlide) mSlide->mAnimationLength = aTime;
}
void TLayerSlide::layerSlideSetAnimationParam(int32_t num, double value) {
    // Indices outside 0 to 3 are ignored rather than written.
    if (mSlide && num >= 0 && num < 4) mSlide->mAnimationParam[size_t(num)] = value;
}
void TLayerSlide::layerSlideHandleWheel(int32_t x, int32_t y, int32_t wheel) {
    if (mSlide) mSlide->handleWheel(x, y, wheel);
}
int32_t TLayerSlide::layerSlideHandleMove(int32_t x, int32_t y, double& Angle) {
    // Cleared first so that the caller reads a defined angle even when no slide is set.
    Angle = 0;
    return mSlide ? mSlide->handleMove(x, y, Angle) : 0;
}
int32_t TLayerSlide::layerSlideHandleButtonLeft(int32_t x, int32_t y, bool state) {
    return mSlide ? mSlide->handleButtonLeft(x, y, state) : 0;
}
int32_t TLayerSlide::layerSlideHandleButtonRight(int32_t x, int32_t y, bool state) {
    return mSlide ? mSlide->handleButtonRight(x, y, state) : 0;
}
int32_t TLayerSlide::layerSlideGetSelected() {
    return mSlide ? mSlide->getSelected() : 0;
}
bool TLayerSlide::layerSlideWasAddOrDelete() {
    return mSlide && mSlide->wasAddOrDelete();
}
int32_t TLayerSlide::layerSlideGetLayersCount() {
    return mSlide ? mSlide->Count() : 0;
}
void TLayerSlide::layerSlideSetSelected(int32_t aNum) {
    if (mSlide) mSlide->setSelected(aNum);
}
void TLayerSlide::layerSlideDeleteSelectedKeyFrame(int32_t aNum) {
    if (mSlide) mSlide->DeleteSelectedKeyFrame(aNum);
}
void TLayerSlide::layerSlideDeleteSelected() {
    if (mSlide) mSlide->DeleteSelected();
}
int32_t TLayerSlide::layerSlideAdd(TLayer* aValue) {
    // Takes ownership at once: if there is no slide the layer is deleted on return, so after a
    // result of -1 the caller must not touch the pointer again.
    std::unique_ptr<TLayer> owned(aValue);
    if (!mSlide || !owned) return -1;
    return mSlide->Add(std::move(owned));
}
TLayer* TLayerSlide::layerSlideGetSnowLayer() {
    return firstNamed(mSlide, "snow");
}
TLayer* TLayerSlide::layerSlideGetLayer(int32_t num) {
    return mSlide && num >= 0 && num < mSlide->Count() ? mSlide->GetItems(num) : nullptr;
}
TLayer* TLayerSlide::layerSlideGetBackgroundLayer() {
    return firstNamed(mSlide, "background");
}
TLayer* TLayerSlide::layerSlideGetVideoBackgroundLayer() {
    return firstNamed(mSlide, "videobackground");
}
TLayerSelected* TLayerSlide::layerSlideGetSelection() {
    // The slide keeps ownership of the selection; the pointer is only borrowed.
    return mSlide ? mSlide->mSelected.get() : nullptr;
}

// Draws the slide directly into whatever target is bound, without the quad or the offscreen
// texture.
void TLayerSlide::layerSlideRender(int32_t aGpuNum, double aTime, const TAABB2& mBox,
                                   const TAABB2& mRamkaBox) {
    if (!mSlide) return;
    TRenderPass pass;
    pass.gpu = TGpu(aGpuNum);
    // Time is counted from the slide's own start, so the end time is simply its length: with a
    // start of 10 and a length of 5, a time of 12 becomes 2 out of 5.
    pass.time = aTime - mSlide->mBeginTime;
    pass.endTime = mSlide->mTimeLength;
    pass.screenBox = mBox;
    pass.ramkaBox = mRamkaBox;
    mSlide->renderSlide(pass);
}

void TLayerSlide::layerSlideSelectLayer(int32_t aGpuNum) {
    if (mSlide) mSlide->SelectLayer(aGpuNum);
}

TAnimatableSlide* TLayerSlide::layerSlideGetSlide() {
    return mSlide;
}

void TLayerSlide::layerSlideSetSlide(TAnimatableSlide* Current, TAnimatableSlide* Next) {
    // The cast gives null for a null slide or one of another type, and the forwarding methods then
    // return their defaults. The pointer is borrowed, so it must be set again before the slide it
    // points to is destroyed.
    mSlide = dynamic_cast<TSlideRender*>(mCurrentSlide ? Current : Next);
}

// ---- own behaviour ---------------------------------------------------------------

void TLayerSlide::Copy(const TLayer& el, bool ReleaseOldTexture) {
    // These fields are copied only from another slide layer; any other kind gets just the image
    // part. The slide pointer is not taken over here, so the copy needs its own layerSlideSetSlide
    // call.
    if (const auto* src = dynamic_cast<const TLayerSlide*>(&el)) {
        mCurrentSlide = src->mCurrentSlide;
        mIncreaseBeginSmoothingTime = src->mIncreaseBeginSmoothingTime;
        mDecreaseEndSmoothingTime = src->mDecreaseEndSmoothingTime;
        mSavedScreenBoxWidth = src->mSavedScreenBoxWidth;
        mSavedScreenBoxHeight = src->mSavedScreenBoxHeight;
    }
    TLayerImage::Copy(el, ReleaseOldTexture);
}

void TLayerSlide::resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                         int32_t aWindowHeight) {
    TLayerImage::resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
    if (mSlide) mSlide->resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

void TLayerSlide::createGeometry(bool aFirstLoad) {
    TLayerImage::createGeometry(aFirstLoad);
    // Makes the next updateGeometry take the screen box as the layer's bounds again and rebuild
    // the quad, even if the size has not changed.
    mQuadBuilt = false;
}

// Scales smoothing down linearly near both ends of the time span. The two settings are fractions
// of the span: with a span of 10 and a begin fraction of 0.2 the ramp lasts 2, so at 1 after the
// start smoothing is halved. Where the ramps overlap, the one at the beginning wins.
void TLayerSlide::correctSmoothing(Single& smoothing, Single aTime, Single aBeginTime, Single aEndTime) {
    const double span = double(aEndTime) - aBeginTime;
    if (!(span > 0)) return; // an empty span has no ramp
    const double in = span * mIncreaseBeginSmoothingTime, out = span * mDecreaseEndSmoothingTime;
    if (in > double(aTime) - aBeginTime)
        smoothing = Single(smoothing * (double(aTime) - aBeginTime) / in);
    else if (out > double(aEndTime) - aTime)
        smoothing = Single(smoothing * (double(aEndTime) - aTime) / out);
}

// Finds the window rectangle covered by the layer by projecting the four corners of its box
// through the OpenGL matrices in force now. The right context must be current and its matrices and
// viewport already set, or the measured size is meaningless.
void TLayerSlide::calcSize(TVector2& minViewport, TVector2& maxViewport) const {
    double view[16], proj[16];
    GLint vp[4] = {0, 0, 0, 0};
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, vp);
    const TVector3 c = getCenter();
    const double sx = GetKeyFrameValue(KeyFrameValueScaleX), sy = GetKeyFrameValue(KeyFrameValueScaleY);
    // Start values far outside any usual window, so the first projected corner replaces them all.
    double minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    for (int i = 0; i < 4; ++i) {
        const TVector2 p = aabb.Corner2(i);
        double wx = 0, wy = 0, wz = 0;
        // Each corner is scaled about the centre, not the origin: with the centre at 2, a corner
        // at 4 and a scale of 0.5 it lands at 3.
        gluProject(c.x + (p.x - c.x) * sx, c.y + (p.y - c.y) * sy, z, view, proj, vp, &wx, &wy, &wz);
        // OpenGL counts window rows from the bottom; this turns them to count from the top.
        wy = vp[3] - wy - 1;
        minX = std::min(minX, wx);
        minY = std::min(minY, wy);
        maxX = std::max(maxX, wx);
        maxY = std::max(maxY, wy);
    }
    minViewport = {Single(minX), Single(minY)};
    maxViewport = {Single(maxX), Single(maxY)};
}

void TLayerSlide::BindTexture(int32_t aGpuNum, bool& wasLoad) {
    if (aGpuNum == 1) {
        TLayerImage::BindTexture(aGpuNum, wasLoad);
        return;
    }
    wasLoad = true;
    glActiveTexture(GL_TEXTURE0);
    TTextureContainerGroup* g = group(aGpuNum);
    // The checks run left to right, so the target array is indexed only with a valid context. If
    // nothing can be bound, texturing is switched off so that the quad does not show a texture
    // left over from an earlier draw.
    if (!g || !IsGpu(aGpuNum) || !g->GetFrameRenderer().BindTexture(mFrameRenderer[size_t(aGpuNum)], 0))
        glDisable(GL_TEXTURE_2D);
}

void TLayerSlide::buildQuad(const TAABB2& screenBox, int32_t aGpuNum) {
    // The context and size noted here are what updateGeometry compares against to decide whether
    // the quad is still good.
    mLastGpuNum = uint32_t(aGpuNum);
    mSavedScreenBoxWidth[size_t(aGpuNum)] = Single(mWidth);
    mSavedScreenBoxHeight[size_t(aGpuNum)] = Single(mHeight);
    mFirstRender = 2;
    init(false);
    // The three opacities multiply and go into the vertex colours: 0.5, 1 and 0.5 give 0.25.
    const Single alpha = Single(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha *
                                GetKeyFrameValue(KeyFrameValueAlphaImage));
    const TVector2 corners[4] = {{screenBox.min.x, screenBox.min.y},
                                 {screenBox.max.x, screenBox.min.y},
                                 {screenBox.max.x, screenBox.max.y},
                                 {screenBox.min.x, screenBox.max.y}};
    const TVector2 uv[4] = {{0, 0}, {Single(w), 0}, {Single(w), Single(h)}, {0, Single(h)}};
    const TVector2 uv2[4] = {{0, 0}, {Single(wm), 0}, {Single(wm), Single(hm)}, {0, Single(hm)}};
    TCustomVertexArray quad(4);
    for (int i = 0; i < 4; ++i) {
        quad[size_t(i)].position = {corners[i].x, corners[i].y, Single(z)};
        quad[size_t(i)].normal = {0, 0, -1};
        quad[size_t(i)].texCoord = uv[i];
        quad[size_t(i)].texCoord2 = uv2[i];
        quad[size_t(i)].color = {mColor.x, mColor.y, mColor.z, alpha};
    }
    loading(quad);
    mQuadBuilt = true;
}

// Draws the slide into the offscreen target of context 0. The caller must have checked that mSlide
// is set and must have created the target.
void TLayerSlide::drawSlideIntoTarget(int32_t, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                      Single aBeginAnimationTime, int32_t mode) {
    const double begin = mSlide->mBeginTime, end = begin + mSlide->mTimeLength;
    // Moves the scene's time onto the slide's own: with a time of 12, a layer start of 10 and an
    // animation start of 1, local is 3.
    const double local = double(aTime) + aBeginAnimationTime - aBeginTime;
    // Runs before the readiness test, so a slide that is still loading gets its geometry update
    // all the same.
    mSlide->updateGeometry(0, mode, screenBox, local, begin, end, aBeginAnimationTime);
    // A slide that is not ready draws nothing: never into whatever target
    // happens to be bound.
    if (!mSlide->wasLoad(mTime, 0)) return;
    TTextureContainerGroup* g = group(0);
    if (!g) return;
    TFrameRendererContainer& renderers = g->GetFrameRenderer();
    const int32_t target = mFrameRenderer[0];
    if (!renderers.IsValid(target)) return;
    // The viewport is saved because drawing into the texture needs its own; it is put back at the
    // end so the rest of the scene keeps its place in the window.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    renderers.BeforeRenderToTexture(target, 0);
    // With depth testing and depth writes off, the slide's layers simply cover each other in
    // drawing order.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Mirrors the slide vertically for the texture; the matrix push and pop keep this from
    // reaching later drawing.
    glScaled(1, -1, 1);
    TSlidesAnimation* sa = sceneCompositor(0);
    TRenderPass pass;
    pass.time = local;
    pass.beginTime = begin;
    pass.endTime = end;
    pass.beginAnimationTime = aBeginAnimationTime;
    // The scene's own boxes are preferred; without a compositor the layer's box serves for both.
    pass.screenBox = sa ? sa->mBox : screenBox;
    pass.ramkaBox = sa ? sa->mRamkaBox : screenBox;
    mSlide->renderSlide(pass);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    renderers.AfterRenderToTexture(target, 0, true);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The target is created with a mipmapped minifying filter, so the smaller levels must be
    // rebuilt after every draw or a shrunken quad would show an older picture. The function
    // pointer is null where the extension is absent.
    if (renderers.BindTexture(target, 0) && glext::glGenerateMipmapEXT)
        glext::glGenerateMipmapEXT(GL_TEXTURE_2D);
}

void TLayerSlide::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                 Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) {
    mTime = aTime;
    mBeginTime = aBeginTime;
    mEndTime = aEndTime;
    TSlidesAnimation* sa = sceneCompositor(aGpuNum);
    const int32_t mode = sa ? sa->mJustRenderToTexture : 0;
    if (screenBox.valid() && mode != 2 && IsGpu(aGpuNum)) {
        // calcSize measures aabb, so before the first quad exists the box has to come from the
        // screen box.
        if (!mQuadBuilt) aabb = screenBox;
        TVector2 lo, hi;
        calcSize(lo, hi);
        // At least one pixel, so a layer scaled to nothing still gets a usable texture size. A
        // measured 700 by 394 leads to a power-of-two size of 1024 by 512.
        mLayerWidth = std::max(1, int32_t(hi.x - lo.x));
        mLayerHeight = std::max(1, int32_t(hi.y - lo.y));
        mLayerWidth2 = nextPowerOfTwo(mLayerWidth);
        mLayerHeight2 = nextPowerOfTwo(mLayerHeight);
        mWidth = uint32_t(mLayerWidth);
        mHeight = uint32_t(mLayerHeight);
        mWidth2 = uint32_t(mLayerWidth2);
        mHeight2 = uint32_t(mLayerHeight2);
        if (aGpuNum == 1) {
            // The placeholder is loaded once and its size remembered, because mWidth and mHeight
            // are overwritten with the window size on every call. Restoring them below also means
            // that a change of window size alone does not rebuild the quad on this context.
            if (!IsValidID(mTextureId[1])) {
                loadImage(placeholderPath(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                          GL_UNSIGNED_BYTE, false);
                mTextureWidth = mWidth;
                mTextureHeight = mHeight;
            }
            mWidth = mTextureWidth;
            mHeight = mTextureHeight;
            mWidth2 = uint32_t(nextPowerOfTwo(int32_t(mWidth)));
            mHeight2 = uint32_t(nextPowerOfTwo(int32_t(mHeight)));
        } else if (TTextureContainerGroup* g = group(aGpuNum)) {
            TFrameRendererContainer& renderers = g->GetFrameRenderer();
            // The target is kept from frame to frame and only resized; a new one is added when the
            // stored id is not valid.
            if (renderers.IsValid(mFrameRenderer[0]))
                renderers.Resize(mFrameRenderer[0], mLayerWidth, mLayerHeight, mLayerWidth2, mLayerHeight2);
            else
                mFrameRenderer[0] = renderers.AddTexture(
                    static_cast<const TLayerImage*>(this), 1, Cardinal(mLayerWidth), Cardinal(mLayerHeight),
                    Cardinal(mLayerWidth2), Cardinal(mLayerHeight2), 3, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
                    GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGB);
        }
        const size_t gi = size_t(aGpuNum);
        // Sizes are compared as Single, the type buildQuad stores, so an unchanged size matches
        // exactly and the quad is left alone.
        if (!mQuadBuilt || Single(mWidth) != mSavedScreenBoxWidth[gi] ||
            Single(mHeight) != mSavedScreenBoxHeight[gi] || uint32_t(aGpuNum) != mLastGpuNum)
            buildQuad(screenBox, aGpuNum);
        // Comes after the target has been created or resized above, since drawSlideIntoTarget
        // gives up without a valid one.
        if (aGpuNum == 0 && mSlide)
            drawSlideIntoTarget(aGpuNum, screenBox, aTime, aBeginTime, aBeginAnimationTime, mode);
    }
    // Runs in every case, also when the screen box is invalid or the mode is 2 and the whole block
    // above was skipped.
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
}
