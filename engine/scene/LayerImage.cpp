/*
 * Loads a layer's textures, builds its ring meshes and keeps them in step with the key frames.
 * loading makes a face mesh and a border mesh for the picture, its shadow and its reflection, and
 * uploads all six. updateGeometry then calls updateGeometryDirkaAndBorder with mode 0, 1 and 2 for
 * those three pairs, and each call rewrites its meshes only if something differs from the values
 * last recorded. mGlobalAlpha and mAlphaMirror act as extra inputs of these calls: they are
 * changed between them and put back afterwards. Textures and recorded values are kept per context,
 * so each context has to be updated itself.
 */
#include "LayerImage.h"

#include "GeometryAnimation.h"
#include "GeometryAnimationQuads.h"
#include "GeometryContainer.h"
#include "Matrix4.h"
#include "RingWalk.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr Cardinal kTriangleStrip = 5;
constexpr Cardinal kDynamicDraw = 35048;
constexpr Cardinal kAlphaFormat = 6406;

using matrix4::mul;
using matrix4::rotation;
using matrix4::translation;

// The camera of the render thread: from (0, 0, -10) to the origin, up (0, -1, 0).
const std::array<double, 16> kCameraLookAt = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, -10, 1};

TCustomVertex outlineVertex(double x, double y, double z, double u, double v, double u2, double v2,
                            const TVector3& color) {
    TCustomVertex p{};
    p.position = {Single(x), Single(y), Single(z)};
    p.texCoord = {Single(u), Single(v)};
    p.texCoord2 = {Single(u2), Single(v2)};
    p.color = {color.x, color.y, color.z, 1};
    return p;
}

// The upload rule of the ring meshes: rewrite in place while the batch holds
// as many indices, else place anew (context 0's batch is kept).
void uploadRings(const TGeometry& geometry, TGeometryBatch& batch) {
    UploadGeometry(geometry, batch, kTriangleStrip, kDynamicDraw);
}

// The indices of the face band of a mesh of three rings (centre, contour,
// smoothed rim) when its two inner rings are opaque, else 0: the strip runs
// the face first, k + 1 pairs, and then the rim.
Cardinal opaqueFaceIndices(const TGeometry& rings) {
    const size_t k = rings.beginVertices.size();
    // The size tests make sure the mesh really has the expected layout. With k = 4 it needs 12
    // vertices and 20 indices, and the answer is the first 10 indices. The loop then covers the
    // first 2k vertices, centre and contour; the faded rim is left out.
    if (k == 0 || rings.vertices.size() != 3 * k || rings.indices.size() != 4 * (k + 1)) return 0;
    for (size_t i = 0; i < 2 * k; ++i)
        if (rings.vertices[i].color.w != 1) return 0;
    return Cardinal(2 * (k + 1));
}

} // namespace

TTextureContainerGroup* TLayerImage::group(int aGpuNum) {
    return TextureGroupOf(aGpuNum);
}

// The blur mesh object exists from the start, so updateGeometry can ask wasCreated without testing
// the pointer.
TLayerImage::TLayerImage() : mBlurGeometry(std::make_unique<TGeometryAnimationLayerBlur>()) {
    mTextureId.invalidate();
    mBackgroundId.invalidate();
    mMaskId.invalidate();
    ShowGradient.invalidate();
    HideGradient.invalidate();
    numPoints = 100;
    radius3 = 0.05;
    mSaveProportion = true;
    mKeyFrames.SetKeyFrameValue(KeyFrameValueAlpha, 1);
    name = "image";
}

TLayerImage::~TLayerImage() {
    // Its render targets may serve layers made later.
    for (int gpu = 0; gpu < int(mFrameRenderer.size()); ++gpu) {
        TTextureContainerGroup* g = group(gpu);
        if (!g) continue;
        const size_t i = size_t(gpu);
        for (int32_t target :
             {mFrameRenderer[i], mFrameRenderer2[i], mFrameRendererShadow[i], mFrameRendererReflection[i]})
            g->GetFrameRenderer().Forget(target, this);
    }
}

void TLayerImage::Copy(const TLayer& source, bool ReleaseOldTexture) {
    TLayer::Copy(source, ReleaseOldTexture);
    const auto* el = dynamic_cast<const TLayerImage*>(&source);
    // A source that is not an image layer hands over its TLayer part only, and the image fields
    // here keep their values.
    if (!el) return;
    mTextureId = el->mTextureId;
    mBackgroundId = el->mBackgroundId;
    mMaskId = el->mMaskId;
    mColor = el->mColor;
    GroupID = el->GroupID;
    ShowAnimation = el->ShowAnimation;
    HideAnimation = el->HideAnimation;
    ShowAnimationParam = el->ShowAnimationParam;
    HideAnimationParam = el->HideAnimationParam;
    ShowGradient = el->ShowGradient;
    HideGradient = el->HideGradient;
    ShowAnimationLength = el->ShowAnimationLength;
    HideAnimationLength = el->HideAnimationLength;
    ShowAnimationEnabled = el->ShowAnimationEnabled;
    HideAnimationEnabled = el->HideAnimationEnabled;
    ShowAnimationStart = el->ShowAnimationStart;
    HideAnimationStart = el->HideAnimationStart;
    mShowGradientWidth = el->mShowGradientWidth;
    mShowGradientHeight = el->mShowGradientHeight;
    mShowGradientWidth2 = el->mShowGradientWidth2;
    mShowGradientHeight2 = el->mShowGradientHeight2;
    mHideGradientWidth = el->mHideGradientWidth;
    mHideGradientHeight = el->mHideGradientHeight;
    mHideGradientWidth2 = el->mHideGradientWidth2;
    mHideGradientHeight2 = el->mHideGradientHeight2;
    mWindowWidth = el->mWindowWidth.load();
    mWindowHeight = el->mWindowHeight.load();
    // Zeroed records differ from the smoothing of 5 that updateGeometry starts with, so the copy
    // rebuilds its rings at its first update instead of trusting the source's state.
    mWasSmoothing = {};
}

namespace {

void setAnimationType(TSlideAnimation aAnim, TSlideAnimation& kind, std::array<double, 10>& params,
                      TLayerAnimationList& list, bool& firstFlag) {
    // Setting the kind that is already set changes nothing, so parameters adjusted since then
    // survive. A new kind takes the parameters of its list entry, or keeps the present ones if the
    // list has no such entry, and raises the flag for a first run.
    if (aAnim == kind) return;
    kind = aAnim;
    const int entry = LayerAnimationIndex(aAnim);
    if (entry >= 0 && entry < list.Count()) params = list[entry]->mParam;
    firstFlag = true;
}

// Show and hide lengths when they overlap: shrunk in proportion to share the
// window from the show's start to the hide's end.
void trueLengths(double showStart, double showLength, double hideStart, double hideLength, double& show,
                 double& hide) {
    show = showLength;
    hide = hideLength;
    if (showStart + showLength > hideStart && showLength + hideLength > 0) {
        // Example: a show from 0 lasting 6 and a hide from 4 lasting 4 overlap. The window is 4 +
        // 4 - 0 = 8, so the show gets 8 * 6 / 10 = 4.8 and the hide 3.2, which together fill it
        // exactly. The test on the sum of the lengths keeps the divisor above zero.
        const double total = hideStart + hideLength - showStart;
        show = total * showLength / (showLength + hideLength);
        hide = total * hideLength / (showLength + hideLength);
    }
}

} // namespace

void TLayerImage::SetShowAnimationType(TSlideAnimation aAnim) {
    setAnimationType(aAnim, ShowAnimation, ShowAnimationParam, mShowAnimations, mFirstAnimateShow);
}

void TLayerImage::SetHideAnimationType(TSlideAnimation aAnim) {
    setAnimationType(aAnim, HideAnimation, HideAnimationParam, mHideAnimations, mFirstAnimateHide);
}

double TLayerImage::GetTrueShowAnimationLength() const {
    double show, hide;
    trueLengths(ShowAnimationStart, ShowAnimationLength, HideAnimationStart, HideAnimationLength, show, hide);
    return show;
}

double TLayerImage::GetTrueHideAnimationLength() const {
    double show, hide;
    trueLengths(ShowAnimationStart, ShowAnimationLength, HideAnimationStart, HideAnimationLength, show, hide);
    return hide;
}

// ---- textures -------------------------------------------------------------------

void TLayerImage::loadBoth(TContextTexture& target, const QString& aPath, uint32_t aMinFilter,
                           uint32_t aMagFilter, uint32_t aWrap, uint32_t aBytesType, bool aTransparent,
                           uint32_t aFormat, uint32_t& outWidth, uint32_t& outHeight, uint32_t& outWidth2,
                           uint32_t& outHeight2) {
    // Clearing the ids first means a failed load leaves the target invalid rather than pointing at
    // the previous picture. Any reference to that picture must therefore be given back before this
    // call.
    target.invalidate();
    TTextureContainerGroup* g0 = group(0);
    if (!g0) return;
    target[0] = g0->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, aTransparent, 0, aFormat,
                                outWidth, outHeight, outWidth2, outHeight2);
    if (!target.valid()) return;
    // Context 1 is tried only after context 0 has the picture. Its sizes go into locals, so the
    // sizes reported to the caller are those of context 0.
    if (TTextureContainerGroup* g1 = group(1)) {
        Cardinal w1, h1, w21, h21;
        target[1] = g1->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, aTransparent, 0,
                                    aFormat, w1, h1, w21, h21);
    }
}

bool TLayerImage::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                            uint32_t aBytesType, bool aTransparent) {
    loadBoth(mTextureId, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, aTransparent, 0, mWidth, mHeight,
             mWidth2, mHeight2);
    mBeginX = mBeginY = 0;
    mEndX = Single(mWidth);
    mEndY = Single(mHeight);
    mTransparent = aTransparent;
    return mTextureId.valid();
}

bool TLayerImage::loadMask(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                           uint32_t aBytesType) {
    loadBoth(mMaskId, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, kAlphaFormat, mMaskWidth,
             mMaskHeight, mMaskWidth2, mMaskHeight2);
    // The mask's size becomes the layer's size too, so whichever of picture and mask is loaded
    // last decides mWidth and mHeight.
    mWidth = mMaskWidth;
    mHeight = mMaskHeight;
    mWidth2 = mMaskWidth2;
    mHeight2 = mMaskHeight2;
    mBeginX = mBeginY = 0;
    mEndX = Single(mMaskWidth);
    mEndY = Single(mMaskHeight);
    return mMaskId.valid();
}

bool TLayerImage::loadBackground(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                 uint32_t aWrap, uint32_t aBytesType) {
    loadBoth(mBackgroundId, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, mBackgroundWidth,
             mBackgroundHeight, mBackgroundWidth2, mBackgroundHeight2);
    return mBackgroundId.valid();
}

namespace {

// Leaves the ids in place; the gradient loaders follow with loadBoth, which clears them.
void releaseBoth(TContextTexture& t) {
    for (int i = 0; i < 2; ++i)
        if (TTextureContainerGroup* g = TextureContainerGroups[size_t(i)]; g && IsValidID(t[i]))
            g->Release(t[i]);
}

} // namespace

bool TLayerImage::loadShowGradientImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                        uint32_t aWrap, uint32_t aBytesType) {
    // Has to come before loadBoth, which wipes the ids this release needs.
    releaseBoth(ShowGradient);
    loadBoth(ShowGradient, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, kAlphaFormat,
             mShowGradientWidth, mShowGradientHeight, mShowGradientWidth2, mShowGradientHeight2);
    return ShowGradient.valid();
}

bool TLayerImage::loadHideGradientImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                        uint32_t aWrap, uint32_t aBytesType) {
    releaseBoth(HideGradient);
    loadBoth(HideGradient, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, kAlphaFormat,
             mHideGradientWidth, mHideGradientHeight, mHideGradientWidth2, mHideGradientHeight2);
    return HideGradient.valid();
}

// Tells whether everything this context needs for drawing is there. An id that is not set counts
// as loaded, and a gradient matters only while its animation is enabled, so an unused one does not
// hold the layer back.
bool TLayerImage::wasLoad(double, int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return false;
    const auto loaded = [&](const TContextTexture& t) {
        return !IsValidID(t[aGpuNum]) || g->load(t[aGpuNum], aGpuNum);
    };
    if (!loaded(mTextureId) || !loaded(mMaskId)) return false;
    mBackgroundWasLoad = loaded(mBackgroundId);
    if (!mBackgroundWasLoad) return false;
    if (ShowAnimationEnabled && !loaded(ShowGradient)) return false;
    if (HideAnimationEnabled && !loaded(HideGradient)) return false;
    const double blurValue = GetKeyFrameValue(KeyFrameValueBlur);
    // A blur that has moved by more than 0.01 from the last recorded value keeps the layer
    // waiting: 0.5 to 0.6 does, 0.5 to 0.505 does not. The pass counter is restarted only while
    // mBlurPassFirst is set; resetting it at every poll would send the passes back to 0 each time.
    if (std::abs(blurValue) > 0.01 && std::abs(blurValue - mLastBlurValue[size_t(aGpuNum)]) > 0.01) {
        if (mBlurPassFirst[size_t(aGpuNum)]) {
            mBlurPass[size_t(aGpuNum)] = 0;
            mBlurPassFirst[size_t(aGpuNum)] = false;
        }
        return false;
    }
    return true;
}

// One walk serves both taking and giving back, so the two cover the same targets and textures. The
// ids must not change between an AddRef and its Release, or the counts would move on different
// objects.
void TLayerImage::holdResources(int32_t aGpuNum, bool aTake) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    TFrameRendererContainer& renderers = g->GetFrameRenderer();
    const size_t gpu = size_t(aGpuNum);
    for (int32_t target : {mFrameRenderer[gpu], mFrameRenderer2[gpu], mFrameRendererShadow[gpu],
                           mFrameRendererReflection[gpu]}) {
        if (!renderers.IsValid(target)) continue;
        if (aTake)
            renderers.AddRef(target);
        else
            renderers.Release(target);
    }
    for (const TContextTexture* t : {&ShowGradient, &HideGradient, &mTextureId, &mMaskId, &mBackgroundId}) {
        if (!IsValidID((*t)[aGpuNum])) continue;
        if (aTake)
            g->AddRef((*t)[aGpuNum]);
        else
            g->Release((*t)[aGpuNum]);
    }
}

void TLayerImage::AddRef(int32_t aGpuNum) {
    holdResources(aGpuNum, true);
}

void TLayerImage::Release(int32_t aGpuNum) {
    holdResources(aGpuNum, false);
}

void TLayerImage::ReleaseResources(int32_t) {
    // Forgetting the smoothing makes the next update rebuild the rings and send them to their
    // batches again.
    mWasSmoothing = {};
}

void TLayerImage::CanAlocateResources(int32_t aGpuNum) {
    mWasSmoothing = {};
    TLayer::CanAlocateResources(aGpuNum);
}

bool TLayerImage::isTransparent() {
    // The comparison is exact: a combined alpha of 0.999 already counts as transparent. At full
    // alpha the picture decides, and a layer without a picture counts as opaque.
    if (GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha != 1) return true;
    if (!mTextureId.valid()) return false;
    return TTextureContainerGroup::getTransparent(mTextureId[0].group);
}

// Without a group or a picture, texturing is switched off and wasLoad is left untouched, so the
// caller must give it a starting value.
void TLayerImage::BindTexture(int32_t aGpuNum, bool& wasLoad) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g || !IsValidID(mTextureId[aGpuNum])) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    wasLoad = g->bind(mTextureId[aGpuNum]);
}

void TLayerImage::BindMask(int32_t aGpuNum, bool& wasLoad) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g || !IsValidID(mMaskId[aGpuNum])) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    wasLoad = g->bind(mMaskId[aGpuNum]);
}

void TLayerImage::resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                         int32_t aWindowHeight) {
    mFirstRender = 1;
    mWindowWidth = aWindowWidth;
    mWindowHeight = aWindowHeight;
    mScreenWidth = aWidth;
    mScreenHeight = aHeight;
    mScreenX = aX;
    mScreenY = aY;
}

// ---- geometry -------------------------------------------------------------------

void TLayerImage::calcCoordinates(TCustomVertexArray& vertices, int n) {
    vertices.clear();
    // Fewer than two points gives no outline, and the caller receives an empty array.
    if (n < 2) return;
    // Positions run from -pw to pw while texture places run from 0 to w. With pw = 2 and w = 0.5,
    // fx = 0.25 gives x = -1 and a texture place of 0.125.
    const auto point = [&](double fx, double fy) {
        // fx, fy: place along the rectangle, 0..1 from the bottom-left corner.
        vertices.push_back(
            outlineVertex(-pw + 2 * pw * fx, -ph + 2 * ph * fy, z, w * fx, h * fy, wm * fx, hm * fy, mColor));
    };
    WalkRing(n, point);
}

// Builds two outlines: the plain rectangle for the picture and its reflection, and a rectangle
// with rounded corners for the shadow. The argument is not used; init is called with true either
// way.
void TLayerImage::createGeometry(bool) {
    init(true);
    mWasSmoothing = {};
    TCustomVertexArray contour;
    calcCoordinates(contour, mReflection ? 8 : 2);
    // These are the straight parts between the corner centres. With pw = 1 and radius3 = 0.05,
    // radius1 is 1.9 and E below comes back to the full width of 2.
    radius1 = (pw - radius3) * 2;
    radius2 = (ph - radius3) * 2;
    TCustomVertexArray shape;
    const double E = 2 * radius3 + radius1, F = 2 * radius3 + radius2;
    // At least two points, so that the division by n - 1 below has a divisor.
    const int n = std::max(numPoints, 2);
    for (int i = 0; i < n; ++i) {
        const double a = (i == n - 1 ? 0 : i * 360.0 / (n - 1)) * kDegToRad;
        double x = std::sin(a) * radius3, y = -std::cos(a) * radius3;
        // A small circle is cut into quarters and each is pushed out to its own corner. With n =
        // 100, points 0 to 24 go right and to negative y, 25 to 49 right and to positive y, and
        // the rest to the left in the same way; the gaps between the quarters become the straight
        // sides.
        if (i < n / 4) {
            x += radius1 / 2;
            y -= radius2 / 2;
        } else if (i < n / 2) {
            x += radius1 / 2;
            y += radius2 / 2;
        } else if (i < 3 * n / 4) {
            x -= radius1 / 2;
            y += radius2 / 2;
        } else {
            x -= radius1 / 2;
            y -= radius2 / 2;
        }
        const double fx = E != 0 ? (x + E / 2) / E : 0, fy = F != 0 ? (y + F / 2) / F : 0;
        shape.push_back(outlineVertex(x, y, z, w * fx, h * fy, wm * fx, hm * fy, mColor));
    }
    // The last point closes the shape exactly on the first.
    if (shape.size() > 1) shape.back() = shape.front();
    loading(contour, shape);
    // One flag per context, because each context must rebuild once after the new mesh, whichever
    // of them updates first.
    mUpdateAfterCreate = {true, true};
    mFirstAnimateShow = mFirstAnimateHide = true;
}

void TLayerImage::loading(const TCustomVertexArray& contour) {
    // Passing the same object twice matters: the full version compares the addresses and then
    // copies the shadow rings instead of building them.
    loading(contour, contour, 0, 0, 0, 0.5f, 0.5f);
}

void TLayerImage::loading(const TCustomVertexArray& contour, const TCustomVertexArray& shape) {
    loading(contour, shape, 0, 0, 0, 0.5f, 0.5f);
}

void TLayerImage::loading(const TCustomVertexArray& contour, const TCustomVertexArray& shape, Single angleOXY,
                          Single angleOYZ, Single angleOXZ, Single centerX, Single centerY) {
    const double conturX = GetKeyFrameValue(KeyFrameValueConturX);
    const double border = GetKeyFrameValue(KeyFrameValueBorder);
    const Single inv = conturX != 0 ? Single(1 / conturX) : 1;
    // The position of a scale here is the ring number that updateGeometryDirkaAndBorder changes
    // later, so the order is fixed. With a contur value of 1.25 and a border of 1.5, inv is 0.8,
    // the face rings are 0, 1 and 0.8, and the border rings 0.8, 1, 1.2 and 1.5. A contur of 0
    // falls back to 1.
    const TArraySingle face{0, 1, inv};
    const TArraySingle rim{inv, 1, Single(border * inv), Single(border)};
    const auto rings = [&](TGeometry& g, const TCustomVertexArray& outline, const TArraySingle& scales) {
        g.createRings(outline, scales, angleOXY, angleOYZ, angleOXZ, centerX, centerY);
    };
    // The reflections have the rings of the picture, and so have the shadows
    // when their shape is the contour itself: built once, copied.
    const bool shapeIsContour = &shape == &contour;
    rings(mGeomDirka, contour, face);
    mGeomDirkaReflection.copyRingsOf(mGeomDirka);
    if (shapeIsContour)
        mGeomDirkaShadow.copyRingsOf(mGeomDirka);
    else
        rings(mGeomDirkaShadow, shape, face);
    rings(mGeomBorder, contour, rim);
    mGeomBorderReflection.copyRingsOf(mGeomBorder);
    if (shapeIsContour)
        mGeomBorderShadow.copyRingsOf(mGeomBorder);
    else
        rings(mGeomBorderShadow, shape, rim);
    CalcAABB();
    // The counts belong to the previous mesh; they stay 0 until an update has coloured the new one
    // and measured it.
    mOpaqueFaceIndices = {};
    uploadRings(mGeomDirka, mDirkaBatch);
    uploadRings(mGeomDirkaShadow, mDirkaShadowBatch);
    uploadRings(mGeomDirkaReflection, mDirkaReflectionBatch);
    uploadRings(mGeomBorder, mBorderBatch);
    uploadRings(mGeomBorderShadow, mBorderShadowBatch);
    uploadRings(mGeomBorderReflection, mBorderReflectionBatch);
    // Set after the uploads, since updateGeometryDirkaAndBorder leaves the meshes alone until this
    // is true.
    mWasCreate = true;
}

void TLayerImage::correctSmoothing(Single&, Single, Single, Single) {}

void TLayerImage::computeViewMatrix(const TAABB2& box) {
    // The turns go round the middle of the box: it is moved to the origin, turned and moved back
    // before the camera is applied. With all angles 0 the moves cancel and the camera matrix alone
    // is left.
    const TVector3 c = getCenter(box);
    std::array<double, 16> m = mul(kCameraLookAt, translation(c.x, c.y, c.z));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOXY), 0, 0, 1));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOYZ), 1, 0, 0));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOXZ), 0, 1, 0));
    mViewMatrix = mul(m, translation(-c.x, -c.y, -c.z));
}

// Runs the picture first, then the shadow and the reflection, and after them the blur mesh, the
// animation and the blur passes, which are reserved for rmSimple.
void TLayerImage::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                 Single aEndTime, Single, int32_t aJustRenderToTexture) {
    if (!IsGpu(aGpuNum)) return;
    Single smoothing = 5;
    correctSmoothing(smoothing, aTime, aBeginTime, aEndTime);
    if (!mNotRenderToTextureInUpdate) computeViewMatrix(aabb);
    const double sx = GetKeyFrameValue(KeyFrameValueScaleX) * (double(aabb.max.x) - aabb.min.x);
    const double sy = GetKeyFrameValue(KeyFrameValueScaleY) * (double(aabb.max.y) - aabb.min.y);
    // A tilted layer looks narrower, so its smoothed edge must be wider in the layer's own units:
    // a 60 degree turn gives a factor of 0.5 and doubles the edge. The floor of 0.1 limits this to
    // ten times when the layer is seen edge-on.
    const double f =
        std::min(std::max(std::abs(std::cos(GetKeyFrameValue(KeyFrameValueAngleOYZ) * kDegToRad)), 0.1),
                 std::max(std::abs(std::cos(GetKeyFrameValue(KeyFrameValueAngleOXZ) * kDegToRad)), 0.1));
    // A layer of no size, or a window not yet measured, gets no widening.
    const auto scaleOf = [&](double screenSpan, int window, double size) {
        // Turns the smoothing from pixels into a ring scale. A span of 2, a window of 1000, a size
        // of 0.5 and f = 1 give 5 * 2 / 500 + 1 = 1.02.
        const double d = f * window * size;
        return d > 0 ? Single(smoothing * screenSpan / d + 1) : Single(1);
    };
    const Single aScaleX =
        scaleOf(double(screenBox.max.x) - screenBox.min.x, GpuWindowWidth[size_t(aGpuNum)], sx);
    const Single aScaleY =
        scaleOf(double(screenBox.max.y) - screenBox.min.y, GpuWindowHeight[size_t(aGpuNum)], sy);
    // Read before the three calls below, because a rebuild overwrites the recorded values. The
    // blur passes at the end thus go by the blur of the build before this one.
    const double builtBlur = GetKeyFrameOldValue(KeyFrameValueBlur, aGpuNum);

    // The result is handed to the shadow and reflection calls as their starting answer. They
    // depend on it: a rebuild here records the key-frame values as seen, so the later modes could
    // no longer notice the change themselves.
    const bool ok = updateGeometryDirkaAndBorder(aabb, false, 0, smoothing, aScaleX, aScaleY, mDirkaBatch,
                                                 mBorderBatch, mGeomDirka, mGeomBorder, aGpuNum, screenBox,
                                                 aTime, aBeginTime, aEndTime);
    const double savedAlpha = mGlobalAlpha;
    mGlobalAlpha = savedAlpha * GetKeyFrameOldValue(KeyFrameValueShadowColorW, aGpuNum);
    updateGeometryDirkaAndBorder(aabbShadow, ok, 1, smoothing, aScaleX, aScaleY, mDirkaShadowBatch,
                                 mBorderShadowBatch, mGeomDirkaShadow, mGeomBorderShadow, aGpuNum, screenBox,
                                 aTime, aBeginTime, aEndTime);
    mAlphaMirror = mReflectionGradient;
    mGlobalAlpha = mReflectionAlpha * savedAlpha;
    updateGeometryDirkaAndBorder(aabbReflection, ok, 2, smoothing, aScaleX, aScaleY, mDirkaReflectionBatch,
                                 mBorderReflectionBatch, mGeomDirkaReflection, mGeomBorderReflection, aGpuNum,
                                 screenBox, aTime, aBeginTime, aEndTime);
    mAlphaMirror = 1;
    // Both inputs must be back to normal here. Left as they are, the next update would multiply
    // the reduced alpha again and the layer would fade a little more each time.
    mGlobalAlpha = savedAlpha;
    if (mRenderingMode != rmSimple) return;
    const double tw = mLayerWidth2 ? double(mLayerWidth) / mLayerWidth2 : 0;
    const double th = mLayerHeight2 ? double(mLayerHeight) / mLayerHeight2 : 0;
    if (mBlurGeometry->wasCreated())
        mBlurGeometry->updateGeometryBlur(aGpuNum, aTime, aabb, tw, th, aScaleX, aScaleY);
    if (aJustRenderToTexture != 2) updateAnimation(mScreenAabb, aGpuNum, aTime, aBeginTime, aEndTime);
    // The passes take only the context, so the edge scales are handed over through the two
    // members.
    if (std::abs(builtBlur) > 0.01 && aJustRenderToTexture != 2) {
        mBlurScaleX = aScaleX;
        mBlurScaleY = aScaleY;
        renderBlurPasses(aGpuNum);
    }
}

// First looks for a reason to rebuild, then records the new values and rewrites ring scales,
// texture places, colours and the box. Returns false when nothing changed; a mesh not yet created
// gives true, with only the screen box stored.
bool TLayerImage::updateGeometryDirkaAndBorder(TAABB2& a_aabb, bool aStartResult, int aMode, Single smoothing,
                                               Single aScaleX, Single aScaleY, TGeometryBatch& aDirkaBatch,
                                               TGeometryBatch& aBorderBatch, TGeometry& aGeomDirka,
                                               TGeometry& aGeomBorder, int32_t aGpuNum,
                                               const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                               Single aEndTime) {
    mScreenAabb.Copy(screenBox);
    if (!mWasCreate) return true;
    bool rebuild = aStartResult;
    if (mRenderingMode == rmSimple) {
        mLastTime = aTime;
        mLastBeginTime = aBeginTime;
        mLastEndTime = aEndTime;
    }
    // The edge is widened only for layers with blur set. A mask sets the contour factors cx and cy
    // to 1 but leaves gx and gy as they are.
    const Single gx = blur ? aScaleX : 1, gy = blur ? aScaleY : 1;
    const bool hasMask = mMaskId.valid();
    const Single cx = hasMask ? 1 : gx, cy = hasMask ? 1 : gy;
    // Three modes per context: context 1 with mode 2 uses slot 5.
    const size_t gpu = size_t(aGpuNum), slot = gpu * 3 + size_t(aMode);

    if (mUpdateAfterCreate[gpu]) {
        mUpdateAfterCreate[gpu] = false;
        rebuild = true;
    }
    for (int i = 0; i < SizeOfKeyFrameState; ++i) {
        const TKeyFrameValues id = KeyFrameValueAt(i);
        // The two contur values are left out because this method stores its own cx and cy as their
        // old values, so comparing them with the key frames would keep reporting a change. They
        // are checked against cx and cy below.
        if (id != KeyFrameValueConturX && id != KeyFrameValueConturY && IsKeyFrameValueNew(id, aGpuNum))
            rebuild = true;
    }
    if (aMode == 0 && (GetKeyFrameOldValue(KeyFrameValueConturX, aGpuNum) != cx ||
                       GetKeyFrameOldValue(KeyFrameValueConturY, aGpuNum) != cy))
        rebuild = true;
    if (aMode == 1 && GetKeyFrameValue(KeyFrameValueShadowColorW) != mLastShadow[gpu]) {
        mLastShadow[gpu] = GetKeyFrameValue(KeyFrameValueShadowColorW);
        rebuild = true;
    }
    const double alpha = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha;
    // Kept per slot because mGlobalAlpha differs between the modes. With one shared record the
    // three calls would keep overwriting each other's value and force a rebuild at every update.
    if (alpha != mLastAlpha[slot]) {
        mLastAlpha[slot] = alpha;
        rebuild = true;
    }
    if (mAlphaMirror != mLastMirror[slot]) {
        mLastMirror[slot] = mAlphaMirror;
        rebuild = true;
    }
    if (mCenterPosX != mLastCenterPosX[slot] || mCenterPosY != mLastCenterPosY[slot]) {
        mLastCenterPosX[slot] = mCenterPosX;
        mLastCenterPosY[slot] = mCenterPosY;
        rebuild = true;
    }
    if (smoothing != mWasSmoothing[size_t(aMode)]) {
        mWasSmoothing[size_t(aMode)] = smoothing;
        rebuild = true;
    }
    if (!rebuild) return false;

    // Must follow all the tests above, which compare against the old values. From here on old
    // gives the current key-frame values.
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        UpdateOldValue(KeyFrameValueAt(i), aGpuNum);
    if (aMode == 0) {
        // Has to come after the loop, which would otherwise replace cx and cy with the plain
        // key-frame values.
        SetKeyFrameOldValue(KeyFrameValueConturX, aGpuNum, cx);
        SetKeyFrameOldValue(KeyFrameValueConturY, aGpuNum, cy);
    }
    const auto old = [&](TKeyFrameValues id) { return GetKeyFrameOldValue(id, aGpuNum); };
    const double R = old(KeyFrameValueBorder), S = old(KeyFrameValueShadowContur);
    const double oldCx = old(KeyFrameValueConturX), oldCy = old(KeyFrameValueConturY);
    const double kx = oldCx != 0 ? 1 / oldCx : 1, ky = oldCy != 0 ? 1 / oldCy : 1;
    const double scaleX = GetKeyFrameValue(KeyFrameValueScaleX),
                 scaleY = GetKeyFrameValue(KeyFrameValueScaleY);
    double bx = R, by;
    // Makes the border equally thick on both axes. With R = 1.1 on a 200 by 100 picture at equal
    // scales, by is 0.1 * 200 / 100 + 1 = 1.2, so both borders are 20 units beyond the box size. A
    // zero height or scale takes a simpler form without that divisor.
    if (mHeight != 0 && scaleY != 0)
        by = (R - 1) * mWidth * scaleX / (mHeight * scaleY) + 1;
    else
        by = scaleY != 0 ? (R - 1) * scaleX / scaleY + 1 : R;
    double ox = 1, oy = 1, tx = gx, ty = gy;
    if (aMode == 1) {
        mShowBorder = false;
        // The shadow's face is stretched to the outer size of the border, so it stands for picture
        // and border together. tx and ty then carry the shadow's own contour relative to that
        // size.
        ox = bx;
        oy = by;
        tx = bx != 0 ? S / bx : 1;
        ty = by != 0 ? S / by : 1;
    }
    // Face ring 1 and border ring 0 get the same scale, and so do face ring 2 and border ring 1.
    // The two meshes share these edges, and scaling one alone would open a gap or an overlap.
    aGeomDirka.ChangeRingScale(1, Single(kx), Single(ky));
    aGeomBorder.ChangeRingScale(0, Single(kx), Single(ky));
    aGeomDirka.ChangeRingScale(2, Single(ox), Single(oy));
    aGeomBorder.ChangeRingScale(1, Single(ox), Single(oy));
    const Single maskX = Single(GetKeyFrameValue(KeyFrameValueMaskPosX));
    const Single maskY = Single(GetKeyFrameValue(KeyFrameValueMaskPosY));
    const double maskSX = GetKeyFrameValue(KeyFrameValueMaskScaleX),
                 maskSY = GetKeyFrameValue(KeyFrameValueMaskScaleY);
    aGeomDirka.ChangeRingPos(0, maskX, maskY, 0, 0, Single(tx), Single(ty));

    bool moving = false;
    if ((isPictureKind() || name == "snow") && hasMask)
        for (int i = 0; i < mKeyFrames.Count() && !moving; ++i) {
            // Every key frame is examined, not just the present value, so the layer stays on the
            // same branch while an animated mask passes through its rest place of scale 1 and
            // position 0.5.
            const auto& v = mKeyFrames[i]->KeyFrameValue;
            moving = v[KeyFrameValueMaskScaleX] != 1 || v[KeyFrameValueMaskScaleY] != 1 ||
                     v[KeyFrameValueMaskPosX] != 0.5 || v[KeyFrameValueMaskPosY] != 0.5;
        }
    const bool shapeKind =
        name == "ellipse" || name == "snow" || name == "rectangle" || name == "star" || name == "triangle";
    if (moving) {
        aGeomDirka.ChangeRingPos(1, maskX, maskY, Single(maskSX * aScaleX / tx),
                                 Single(maskSY * aScaleY / ty), Single(tx), Single(ty));
        aGeomBorder.ChangeRingPos(0, 0.5f, 0.5f, Single(aScaleX / tx), Single(aScaleY / ty), Single(tx),
                                  Single(ty));
        // Doubles the widening for the outer ring: a scale of 1.02 becomes 1.04.
        const double aX2 = (aScaleX - 1) * 2 + 1, aY2 = (aScaleY - 1) * 2 + 1;
        // True when the mask lies wholly beside the picture. With maskX = 1.4 and maskSX = 0.6 its
        // near edge is at 1.4 - 0.3 = 1.1, past 1, and the outer ring then uses tx and ty in place
        // of ox and oy.
        const bool outside = maskX + maskSX / 2 < 0 || maskX - maskSX / 2 > 1 || maskY + maskSY / 2 < 0 ||
                             maskY - maskSY / 2 > 1;
        aGeomDirka.ChangeRingPos(2, maskX, maskY, Single(maskSX * aX2 / tx), Single(maskSY * aY2 / ty),
                                 Single(outside ? tx : ox), Single(outside ? ty : oy));
        aGeomBorder.ChangeRingPos(1, 0.5f, 0.5f, Single(aX2 / tx), Single(aY2 / ty), Single(ox), Single(oy));
    } else if (isPictureKind() || (aMode == 1 && shapeKind)) {
        // Reached by picture kinds in each mode and by the named shapes for their shadow; other
        // layers keep the texture places from loading on these rings.
        aGeomDirka.ChangeRingPos(1, maskX, maskY, Single(maskSX * aScaleX / tx),
                                 Single(maskSY * aScaleY / ty), Single(tx), Single(ty));
        aGeomBorder.ChangeRingPos(0, 0.5f, 0.5f, Single(1 / tx), Single(1 / ty), Single(tx), Single(ty));
    }

    const double A = old(KeyFrameValueAlpha) * mGlobalAlpha;
    const TVector3 face =
        aMode == 1 ? TVector3{Single(old(KeyFrameValueShadowColorX)), Single(old(KeyFrameValueShadowColorY)),
                              Single(old(KeyFrameValueShadowColorZ))}
                   : mColor;
    const TVector3 rim =
        aMode == 1 ? face
                   : TVector3{Single(old(KeyFrameValueConturColorX)), Single(old(KeyFrameValueConturColorY)),
                              Single(old(KeyFrameValueConturColorZ))};
    const auto color = [&](TGeometry& g, int ring, const TVector3& c, double a) {
        // The second colour has its alpha multiplied by mAlphaMirror. At 1 the two are equal and
        // the ring has one even colour; the reflection uses a different factor to fade.
        g.SetGradientRingColor(ring, TVector4{c.x, c.y, c.z, Single(a)},
                               TVector4{c.x, c.y, c.z, Single(a * mAlphaMirror)}, aabb, mViewMatrix.data());
    };
    // The image alpha weakens the face alone; the border keeps A.
    const double faceAlpha = A * old(KeyFrameValueAlphaImage);
    color(aGeomDirka, 0, face, faceAlpha);
    color(aGeomDirka, 1, face, faceAlpha);
    // Alpha 0 on the outer face ring, and on the first and last border rings, makes the edges fade
    // out over the width of a band. Border rings 1 and 2 carry the full alpha between them.
    color(aGeomDirka, 2, face, 0);
    color(aGeomBorder, 0, rim, 0);
    color(aGeomBorder, 1, rim, A);
    color(aGeomBorder, 2, rim, A);
    color(aGeomBorder, 3, rim, 0);

    if (R > 1 && isPictureKind()) {
        by = std::max(by, oy);
        bx = std::max(bx, ox);
        // Ring 2 is drawn in by the smoothing so that the fade to ring 3 stays within the border:
        // 1.1 with gx = 1.02 gives about 1.078 against 1.1. The lower limit ox keeps it from
        // crossing ring 1.
        aGeomBorder.ChangeRingScale(2, Single(std::max(bx / gx, ox)), Single(std::max(by / gy, oy)));
        aGeomBorder.ChangeRingScale(3, Single(bx), Single(by));
    } else if (R > 1) {
        aGeomBorder.ChangeRingScale(2, Single(std::max(R / gx, ox)), Single(std::max(R / gy, oy)));
        aGeomBorder.ChangeRingScale(3, Single(R), Single(R));
    } else {
        // Without a border the last two rings coincide, so the band between them has no area.
        aGeomBorder.ChangeRingScale(2, Single(1 / gx), Single(1 / gy));
        aGeomBorder.ChangeRingScale(3, Single(1 / gx), Single(1 / gy));
    }

    // Measured anew from both meshes once their rings have their final scales. In mode 0 this is
    // aabb itself, so the colours above were still laid over the box from before.
    a_aabb.clear();
    for (const TGeometry* g : {&aGeomBorder, &aGeomDirka})
        for (const TCustomVertex& v : g->vertices)
            a_aabb.expandBy(v.position);
    MakeSymmetric(a_aabb);

    if (TGeometryContainer* c = GeometryContainers[gpu].get()) {
        // Must follow the colouring, since it reads the alpha of the vertices. Only the picture's
        // face is measured; shadow and reflection leave the count alone.
        if (aMode == 0) mOpaqueFaceIndices[gpu] = opaqueFaceIndices(aGeomDirka);
        if (IsValidBatch(aDirkaBatch)) c->Update(aDirkaBatch, aGeomDirka);
        if (IsValidBatch(aBorderBatch)) c->Update(aBorderBatch, aGeomBorder);
    }
    return true;
}
