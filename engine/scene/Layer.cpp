/*
 * Holds what a scene layer does whatever it shows: it keeps a counted ID and pooled batches,
 * measures its box, and carries its placement from screen fractions through key-frame values to an
 * OpenGL matrix. A pending placement waits in a key frame until updateScreen turns it into
 * translate and scale values; PositionOf goes the opposite way. Both treat aabb as centred on the
 * origin, as CalcAABB leaves it, so the box must be measured before updateScreen runs.
 * CalcTransformAABB repeats on the CPU the scaling, OXY turn and translation of
 * pushLayerTransform, so the two must change together.
 */
#include "Layer.h"

#include "GeometryAnimation.h"
#include "LayerIds.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

std::vector<QString> SlideAnimationNames;

namespace {

// The first operand is widened before the subtraction, so the difference is taken in double
// precision. Reversed corners give a negative result, which is why callers test for sizes above 0.
double boxWidth(const TAABB2& b) {
    return double(b.max.x) - b.min.x;
}
double boxHeight(const TAABB2& b) {
    return double(b.max.y) - b.min.y;
}

// A pending placement recorded on a screen of SX x SY pixels, re-expressed
// for a screen of the box's aspect (the vertical offset stays 0).
TFloatRect reexpressed(TFloatRect r, const TPoint& size, const TAABB2& screenBox) {
    const double sx = size.X, sy = size.Y;
    const double height = boxHeight(screenBox);
    // Without a height on either side there is no aspect to convert to, and the fractions go back
    // unchanged.
    if (height <= 0 || sy <= 0) return r;
    // Width in pixels of a screen with the recorded height and the box's aspect; the two screens
    // are laid middle on middle. From 1920 x 1080 to a 4:3 box w2 is 1440, so a Left of 0 becomes
    // (0 - 240) / 1440, about -0.17, while 0.5 stays 0.5.
    const double w2 = sy * boxWidth(screenBox) / height;
    if (w2 <= 0) return r;
    r.Left = TFloat((r.Left * sx - (sx - w2) / 2) / w2);
    r.Right = TFloat((r.Right * sx - (sx - w2) / 2) / w2);
    return r;
}

} // namespace

// The one list that the constructor, the destructor and CopyBatches walk. A batch member left out
// of it would be neither initialised, freed nor shared. The array is static, so the returned span
// stays valid after the call.
std::span<TGeometryBatch TLayer::*const> TLayer::batchMembers() {
    static constexpr TGeometryBatch TLayer::*kBatches[] = {&TLayer::mShadowBatch,
                                                           &TLayer::mShadowBatchAlias,
                                                           &TLayer::mBorderBatch,
                                                           &TLayer::mBorderShadowBatch,
                                                           &TLayer::mBorderReflectionBatch,
                                                           &TLayer::mBackgroundBatch,
                                                           &TLayer::mBackgroundShadowBatch,
                                                           &TLayer::mBackgroundReflectionBatch,
                                                           &TLayer::mGeometryBatch,
                                                           &TLayer::mGeometryBatchAlias,
                                                           &TLayer::mDirkaBatch,
                                                           &TLayer::mDirkaShadowBatch,
                                                           &TLayer::mDirkaReflectionBatch,
                                                           &TLayer::mGeometryZBatch,
                                                           &TLayer::mGeometryZAliasBatch,
                                                           &TLayer::mBorderAliasBatch,
                                                           &TLayer::mBackgroundAliasBatch};
    return kBatches;
}

TLayer::TLayer() {
    mUniqueId = LayerIds::Acquire();
    for (auto member : batchMembers())
        InitBatch(this->*member);
}

TLayer::~TLayer() {
    // The meshes' space in the pools goes back for later layers.
    for (auto member : batchMembers())
        FreeGeometryBatch(this->*member);
    LayerIds::Release(mUniqueId);
}

void TLayer::RandomUniqueId() {
    // The old ID is still held while the new one is taken, and goes back afterwards.
    const uint32_t fresh = LayerIds::Acquire();
    LayerIds::Release(mUniqueId);
    mUniqueId = fresh;
    mNotMaskShow = false;
}

// Joins an ID that another layer may hold too, as Copy does, hence Retain and not Acquire. The new
// ID is retained before the old one is released, and setting the same ID again leaves the count
// alone.
void TLayer::SetUniqueId(uint32_t id) {
    if (id == mUniqueId) return;
    LayerIds::Retain(id);
    LayerIds::Release(mUniqueId);
    mUniqueId = id;
}

void TLayer::SetKeyFrameValue(TKeyFrameValues aId, double aValue) {
    // Brings the angle into -180..180 by a single turn: 190 becomes -170, and 180 stays. Input
    // beyond 540 either way would still be out of range afterwards.
    if (aId == KeyFrameValueAngleOXY) {
        if (aValue > 180) aValue -= 360;
        if (aValue < -180) aValue += 360;
    }
    mKeyFrames.SetKeyFrameValue(aId, aValue);
}

// The pivot as it lies after scaling about the middle of the given box. With X from -2 to 2,
// mCenterPosX 1 and a scale of 0.5, the pivot moves from 2 to 1. For a box centred on the origin
// this agrees with scaling about the origin, which is what both transforms below do.
TVector3 TLayer::getCenter(double aMinX, double aMinY, double aMaxX, double aMaxY) const {
    const double midX = (aMinX + aMaxX) / 2, midY = (aMinY + aMaxY) / 2;
    const double pivotX = aMinX + (aMaxX - aMinX) * mCenterPosX;
    const double pivotY = aMinY + (aMaxY - aMinY) * mCenterPosY;
    return {Single(midX + (pivotX - midX) * GetKeyFrameValue(KeyFrameValueScaleX)),
            Single(midY + (pivotY - midY) * GetKeyFrameValue(KeyFrameValueScaleY)), Single(z)};
}

void TLayer::CalcTransformAABB(TAABB2& aabbTransform, double& zTransform, bool Rotate) const {
    zTransform = GetKeyFrameValue(KeyFrameValueTranslateZ) + z;
    const double sx = GetKeyFrameValue(KeyFrameValueScaleX), sy = GetKeyFrameValue(KeyFrameValueScaleY);
    const double dx = GetKeyFrameValue(KeyFrameValueTranslateX) + fTranslateX;
    const double dy = GetKeyFrameValue(KeyFrameValueTranslateY);
    // getCenter already includes the scale, so the pivot needs just the translation added to match
    // the corners, which are scaled and moved before they turn about it. Of the three angles, OXY
    // alone enters this box.
    const TVector3 c = getCenter();
    const double px = c.x + dx, py = c.y + dy;
    const double a = GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegToRad;
    const double ca = std::cos(a), sa = std::sin(a);
    aabbTransform.clear();
    for (int i = 0; i < 4; ++i) {
        const TVector2 p = aabb.Corner2(i);
        double x = p.x * sx + dx, y = p.y * sy + dy;
        if (Rotate) {
            const double rx = x - px, ry = y - py;
            x = px + rx * ca - ry * sa;
            y = py + rx * sa + ry * ca;
        }
        aabbTransform.expandBy(Single(x), Single(y));
    }
}

void TLayer::init(bool aFirstLoad) {
    for (TGeometry* g :
         {&mGeomBorderAlias, &mGeomZ, &mGeomZAlias, &geomAlias, &geom, &mGeomBackground, &mGeomDirka,
          &mGeomBorder, &mGeomShadow, &mGeomDirkaReflection, &mGeomBackgroundShadow,
          &mGeomBackgroundReflection, &mGeomBorderShadow, &mGeomBorderReflection})
        g->clear();
    aabb.clear();
    // Ratio of a size to its second size, 300 of 400 giving 0.75; a second size of 0 gives 0
    // instead of a division by zero.
    const auto share = [](uint32_t a, uint32_t b) { return b == 0 ? 0.0 : double(a) / b; };
    w = share(mWidth, mWidth2);
    h = share(mHeight, mHeight2);
    wm = share(mMaskWidth, mMaskWidth2);
    hm = share(mMaskHeight, mMaskHeight2);
    wb = share(mBackgroundWidth, mBackgroundWidth2);
    hb = share(mBackgroundHeight, mBackgroundHeight2);
    // pw and ph are the sides as parts of the diagonal: 3 by 4 gives 0.6 and 0.8. A layer without
    // size gets 0 for both.
    const double diagonal = std::sqrt(double(mWidth) * mWidth + double(mHeight) * mHeight);
    pw = diagonal > 0 ? mWidth / diagonal : 0;
    ph = diagonal > 0 ? mHeight / diagonal : 0;
    if (aFirstLoad) {
        // With an empty span at 0 all key frames fall on time 0, so the first one's values are
        // taken as they are. Recording them as built for both contexts makes isChanged answer
        // false until a value really moves.
        mKeyFrames.update(0, 0, 0);
        for (auto& v : mKeyFrames.KeyFrameValue)
            v.OldValue[0] = v.OldValue[1] = v.value;
    }
}

void TLayer::CopyBatches(const TLayer& el) {
    for (auto member : batchMembers()) {
        TGeometryBatch& mine = this->*member;
        // Equal batches are skipped, which also covers copying a layer onto itself: freeing first
        // could give up the very batch about to be retained. Otherwise this layer becomes a
        // further holder, to match the free in its destructor.
        if (mine == el.*member) continue;
        FreeGeometryBatch(mine);
        mine = el.*member;
        RetainGeometryBatch(mine);
    }
}

void TLayer::updateScreen(const TAABB2& screenBox) {
    const double W = boxWidth(screenBox), H = boxHeight(screenBox);
    const double aw = boxWidth(aabb), ah = boxHeight(aabb);
    for (int i = 0; i < mKeyFrames.Count(); ++i) {
        TKeyFrame& k = *mKeyFrames[i];
        if (k.IsFoundNewPosition) {
            k.IsFoundNewPosition = false;
            // A placement sets the scale as well, so a scale pending beside it is dropped.
            k.IsFoundNewScale = false;
            TFloatRect r = k.NewPosition;
            if (k.NewPositionScreenSize.X > 0) r = reexpressed(r, k.NewPositionScreenSize, screenBox);
            // Fractions count from the screen's edge, translation from its middle. On a screen 4
            // wide, 0.5..1 has its middle at 0.75 and gives a translation of 1; a box 2 wide then
            // gets the scale 4 * 0.5 / 2 = 1.
            k.KeyFrameValue[KeyFrameValueTranslateX] = W * ((r.Left + r.Right) / 2.0 - 0.5);
            k.KeyFrameValue[KeyFrameValueTranslateY] = H * ((r.Top + r.Bottom) / 2.0 - 0.5);
            // An empty box has no scale that would fit; the old one stays.
            if (aw > 0) k.KeyFrameValue[KeyFrameValueScaleX] = W * (r.Right - r.Left) / aw;
            if (ah > 0) k.KeyFrameValue[KeyFrameValueScaleY] = H * (r.Bottom - r.Top) / ah;
        } else if (k.IsFoundNewScale) {
            k.IsFoundNewPosition = false;
            k.IsFoundNewScale = false;
            k.KeyFrameValue[KeyFrameValueScaleX] = k.NewScale.X;
            k.KeyFrameValue[KeyFrameValueScaleY] = k.NewScale.Y;
        }
    }
}

// The reverse of updateScreen's conversion: translation 1 and scale 1 for a box 2 wide on a screen
// 4 wide give 0.5..1 again. Rotation and fTranslateX are left out.
TFloatRect TLayer::PositionOf(const std::array<double, SizeOfKeyFrameState>& v,
                              const TAABB2& screenBox) const {
    const double W = boxWidth(screenBox), H = boxHeight(screenBox);
    if (W <= 0 || H <= 0) return {};
    const double cx = v[KeyFrameValueTranslateX] / W + 0.5, cy = v[KeyFrameValueTranslateY] / H + 0.5;
    const double wd = boxWidth(aabb) * v[KeyFrameValueScaleX] / W,
                 ht = boxHeight(aabb) * v[KeyFrameValueScaleY] / H;
    return FloatRect(TFloat(cx - wd / 2), TFloat(cy - ht / 2), TFloat(cx + wd / 2), TFloat(cy + ht / 2));
}

TFloatRect TLayer::GetCurrentPosition(const TAABB2& screenBox) {
    if (TKeyFrame* k = mKeyFrames.GetCurrent(); k && mKeyFrames.mCurrentNum >= 0)
        return PositionOf(k->KeyFrameValue, screenBox);
    // No key frame is selected, as when the playhead stands between two, so the interpolated
    // values are used.
    std::array<double, SizeOfKeyFrameState> values{};
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        values[size_t(i)] = mKeyFrames.KeyFrameValue[size_t(i)].value;
    return PositionOf(values, screenBox);
}

TFloatRect TLayer::GetPosition(int KeyFrameIndex, const TAABB2& screenBox) {
    if (KeyFrameIndex < 0 || KeyFrameIndex >= mKeyFrames.Count()) return {};
    const TKeyFrame& k = *mKeyFrames[KeyFrameIndex];
    // A placement not yet applied is reported from its own fractions, since the translate and
    // scale values are still the old ones. The flag stays set for updateScreen.
    if (k.IsFoundNewPosition)
        return k.NewPositionScreenSize.X >= 1 ? reexpressed(k.NewPosition, k.NewPositionScreenSize, screenBox)
                                              : k.NewPosition;
    return PositionOf(k.KeyFrameValue, screenBox);
}

// Copies settings, sizes and key frames, and shares the source's ID. Meshes and batches are not
// touched here; CopyBatches takes over the latter. The key frames bring their last built values
// along, so isChanged answers for the copy as for the source.
void TLayer::Copy(const TLayer& el, bool) {
    aabb.Copy(el.aabb);
    ID = el.ID;
    aabbShadow.Copy(el.aabbShadow);
    aabbReflection.Copy(el.aabbReflection);
    SetUniqueId(el.mUniqueId);
    mNotMaskShow = el.mNotMaskShow;
    z = el.z;
    renderLevel = el.renderLevel;
    name = el.name;
    mKeyFrames.Copy(el.mKeyFrames);
    mGlobalAlpha = el.mGlobalAlpha;
    mSaveProportion = el.mSaveProportion;
    mAlphaMirror = el.mAlphaMirror;
    mReflection = el.mReflection;
    mReflectionAlpha = el.mReflectionAlpha;
    mReflectionGradient = el.mReflectionGradient;
    mCenterPosX = el.mCenterPosX;
    mCenterPosY = el.mCenterPosY;
    mRenderMode = el.mRenderMode;
    mRenderModeEnabled = el.mRenderModeEnabled;
    mCheckMask = el.mCheckMask;
    blur = el.blur;
    alias = el.alias;
    radius1 = el.radius1;
    radius2 = el.radius2;
    radius3 = el.radius3;
    numPoints = el.numPoints;
    mBeginX = el.mBeginX;
    mBeginY = el.mBeginY;
    mEndX = el.mEndX;
    mEndY = el.mEndY;
    mFrameCoordinatesMode = el.mFrameCoordinatesMode;
    mWidth = el.mWidth;
    mHeight = el.mHeight;
    mWidth2 = el.mWidth2;
    mHeight2 = el.mHeight2;
    mBackgroundWidth = el.mBackgroundWidth;
    mBackgroundHeight = el.mBackgroundHeight;
    mBackgroundWidth2 = el.mBackgroundWidth2;
    mBackgroundHeight2 = el.mBackgroundHeight2;
    mMaskWidth = el.mMaskWidth;
    mMaskHeight = el.mMaskHeight;
    mMaskWidth2 = el.mMaskWidth2;
    mMaskHeight2 = el.mMaskHeight2;
    mOpaqueIndices = el.mOpaqueIndices;
    mOpaqueShadowIndices = el.mOpaqueShadowIndices;
    w = el.w;
    h = el.h;
    wm = el.wm;
    hm = el.hm;
    wb = el.wb;
    hb = el.hb;
    pw = el.pw;
    ph = el.ph;
    UserName = el.UserName;
    Visible = el.Visible;
}

void TLayer::updateGeometry(int32_t, const TAABB2&, Single, Single, Single, Single, int32_t) {}

void TLayer::renderAllLayer(int32_t aGpuNum, Single) {
    // The shadow goes first, so the layer's own picture is drawn after it.
    renderShadow(aGpuNum);
    render(aGpuNum);
}

// Grows the box until it is centred on the origin. The order matters, as each min is taken from
// the max already widened: -1..3 becomes -3..3, and -5..3 first gets the max 5, then keeps -5.
void TLayer::MakeSymmetric(TAABB2& box) {
    box.max.x = std::max(box.max.x, -box.min.x);
    box.min.x = std::min(box.min.x, -box.max.x);
    box.max.y = std::max(box.max.y, -box.min.y);
    box.min.y = std::min(box.min.y, -box.max.y);
}

void TLayer::CalcAABB() {
    aabb.clear();
    // The box follows the border and mGeomDirka vertices; shadows and reflections don't enlarge
    // it.
    for (const TGeometry* g : {&mGeomBorder, &mGeomDirka})
        for (const TCustomVertex& v : g->vertices)
            aabb.expandBy(v.position);
    MakeSymmetric(aabb);
}

bool TLayer::wasLoad(double, int32_t) {
    return false;
}

// Leaves a matrix pushed, so the caller must pop it. OpenGL applies the calls to a vertex from
// last to first: scale, pivot to the origin, the turns OXZ, OYZ and OXY, then back with the
// translation. As scaling comes before the pivot is subtracted, the pivot must be the scaled one
// from getCenter. Angles stay in degrees here, as glRotated expects.
void TLayer::pushLayerTransform() const {
    const TVector3 c = getCenter();
    glPushMatrix();
    glTranslated(c.x, c.y, c.z);
    glTranslated(GetKeyFrameValue(KeyFrameValueTranslateX) + fTranslateX,
                 GetKeyFrameValue(KeyFrameValueTranslateY), GetKeyFrameValue(KeyFrameValueTranslateZ));
    glRotated(GetKeyFrameValue(KeyFrameValueAngleOXY), 0, 0, 1);
    glRotated(GetKeyFrameValue(KeyFrameValueAngleOYZ), 1, 0, 0);
    glRotated(GetKeyFrameValue(KeyFrameValueAngleOXZ), 0, 1, 0);
    glTranslated(-c.x, -c.y, -c.z);
    glScaled(GetKeyFrameValue(KeyFrameValueScaleX), GetKeyFrameValue(KeyFrameValueScaleY),
             GetKeyFrameValue(KeyFrameValueScaleZ));
}
