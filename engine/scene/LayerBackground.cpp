/*
 * Builds a textured quad over a screen box and decides when it has to be built again. The
 * background compares the incoming box with the stored one, calls rebuildFor on a difference, and
 * then lets the base image update run its key-frame work. The frame layer replaces that update: it
 * mirrors the scene state's picture ids and client rectangle, and stops once it has rebuilt. Both
 * paths end in BuildScreenQuad, which leaves the layer marked as not created until rebuildFor
 * marks it again.
 */
#include "LayerBackground.h"

#include "SceneState.h"
#include "TextureContainerGroup.h"

namespace {

TAABB2 unitBox() {
    TAABB2 b;
    b.min = {-1, -1};
    b.max = {1, 1};
    return b;
}

bool sameBox(const TAABB2& a, const TAABB2& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// The cast forces a floating division: share(600, 1024) gives about 0.586, where integer division
// would give 0. A zero b yields 0 instead of a division by zero.
double share(Cardinal a, Cardinal b) {
    return b == 0 ? 0.0 : double(a) / b;
}

} // namespace

TLayerBackground::TLayerBackground() {
    blur = false;
    renderLevel = -1;
    name = "background";
    mScreenAabb = unitBox();
    mSaveProportion = false;
}

// The sizes are read with load and stored one at a time, so the group is not one consistent
// snapshot if another thread resizes the source meanwhile.
void CopyScreenFields(TLayerImage& to, const TLayerImage& el) {
    to.mScreenWidth = el.mScreenWidth.load();
    to.mScreenHeight = el.mScreenHeight.load();
    to.mScreenX = el.mScreenX.load();
    to.mScreenY = el.mScreenY.load();
    to.mWindowWidth = el.mWindowWidth.load();
    to.mWindowHeight = el.mWindowHeight.load();
    to.mFirstRender = el.mFirstRender;
    to.mScreenAabb = unitBox();
}

void TLayerBackground::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    if (const auto* src = dynamic_cast<const TLayerImage*>(&el)) CopyScreenFields(*this, *src);
}

void BuildScreenQuad(TLayerImage& layer) {
    const double alpha = layer.GetKeyFrameValue(KeyFrameValueAlpha) * layer.mGlobalAlpha *
                         layer.GetKeyFrameValue(KeyFrameValueAlphaImage);
    const TAABB2& s = layer.mScreenAabb;
    // The corners run round the box from (min, min), and fx and fy follow the same order, so
    // corner 2 at (max, max) takes texture place (w, h). Changing one table means changing the
    // others.
    const double px[4] = {s.min.x, s.max.x, s.max.x, s.min.x};
    const double py[4] = {s.min.y, s.min.y, s.max.y, s.max.y};
    const double fx[4] = {0, 1, 1, 0}, fy[4] = {0, 0, 1, 1};
    TCustomVertexArray quad(4);
    for (size_t i = 0; i < 4; ++i) {
        TCustomVertex& v = quad[i];
        v.position = {Single(px[i]), Single(py[i]), Single(layer.z)};
        v.texCoord = {Single(layer.w * fx[i]), Single(layer.h * fy[i])};
        v.texCoord2 = {Single(layer.wm * fx[i]), Single(layer.hm * fy[i])};
        v.color = {layer.mColor.x, layer.mColor.y, layer.mColor.z, Single(alpha)};
    }
    layer.loading(quad);
    // loading has just set this flag; clearing it makes updateGeometryDirkaAndBorder return early
    // until rebuildFor has stored a real box.
    layer.mWasCreate = false;
    layer.mScreenAabb.clear();
}

void TLayerBackground::createGeometry(bool) {
    mFirstRender = 2;
    init(true);
    BuildScreenQuad(*this);
}

void TLayerBackground::rebuildFor(const TAABB2& screenBox) {
    mScreenAabb = screenBox;
    // Virtual, so the frame layer gets its own version here, which also takes fresh texture shares
    // from the scene.
    createGeometry(false);
    mScreenAabb = screenBox;
    mWasCreate = true;
}

void TLayerBackground::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime,
                                      Single aBeginTime, Single aEndTime, Single aBeginAnimationTime,
                                      int32_t aJustRenderToTexture) {
    // The rebuild comes before the base update, which then rescales and colours the rings of the
    // new quad rather than those of the old one.
    if (!sameBox(screenBox, mScreenAabb)) rebuildFor(screenBox);
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
}

// ---- frame -------------------------------------------------------------------

TLayerRamka::TLayerRamka() {
    blur = false;
    mScreenAabb = unitBox();
    renderLevel = 200000;
    mSaveProportion = false;
    name = "ramka";
    // hold reads the old id before it replaces it, so both need a defined value before the first
    // update.
    InitID(mHeldImage);
    InitID(mHeldMask);
}

TLayerRamka::~TLayerRamka() {
    hold(mHeldImage, TID{});
    hold(mHeldMask, TID{});
}

void TLayerRamka::hold(TID& held, const TID& wanted) {
    // Without this return an unchanged id would be released and then taken again, and the release
    // could drop the last reference in between.
    if (held == wanted) return;
    if (TTextureContainerGroup* g = group(0)) {
        if (IsValidID(held)) g->Release(held);
        if (IsValidID(wanted)) g->AddRef(wanted);
    }
    held = wanted;
}

void TLayerRamka::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerBackground::Copy(el, ReleaseOldTexture);
    // The copy mirrors the scene's frame afresh at its first update; it holds
    // no reference of the source.
    mTextureId.invalidate();
    mMaskId.invalidate();
}

void TLayerRamka::render(int32_t aGpuNum) {
    // Testing slot 0 is enough for both contexts, because updateGeometry writes the same id into
    // both slots.
    if (IsValidID(mTextureId[0])) TLayerImage::render(aGpuNum);
}

void TLayerRamka::createGeometry(bool aFirstLoad) {
    mFirstRender = 2;
    init(aFirstLoad);
    const TSceneState& s = SceneState();
    // These four shares must be set before BuildScreenQuad, which multiplies them into the texture
    // places of the corners.
    w = share(s.mLayerBorderWidth, s.mLayerBorderWidth2);
    h = share(s.mLayerBorderHeight, s.mLayerBorderHeight2);
    wm = share(s.mLayerBorderMaskWidth, s.mLayerBorderMaskWidth2);
    hm = share(s.mLayerBorderMaskHeight, s.mLayerBorderMaskHeight2);
    BuildScreenQuad(*this);
}

void TLayerRamka::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single, Single, Single, Single,
                                 int32_t) {
    if (!IsGpu(aGpuNum)) return;
    bool changed = false;
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        changed = changed || IsKeyFrameValueNew(KeyFrameValueAt(i), aGpuNum);
    const TSceneState& s = SceneState();
    if (!changed && sameBox(screenBox, mScreenAabb) && mClientBeginX == s.mLayerBorderClientBeginX &&
        mClientBeginY == s.mLayerBorderClientBeginY && mClientEndX == s.mLayerBorderClientEndX &&
        mClientEndY == s.mLayerBorderClientEndY && mTextureId[0] == s.mLayerBorderImage &&
        mMaskId[0] == s.mLayerBorderMask)
        return;
    // Records the current values as seen by this context; otherwise the test above would find them
    // new again and rebuild at every update.
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        UpdateOldValue(KeyFrameValueAt(i), aGpuNum);
    mClientBeginX = s.mLayerBorderClientBeginX;
    mClientBeginY = s.mLayerBorderClientBeginY;
    mClientEndX = s.mLayerBorderClientEndX;
    mClientEndY = s.mLayerBorderClientEndY;
    hold(mHeldImage, s.mLayerBorderImage);
    hold(mHeldMask, s.mLayerBorderMask);
    // The scene keeps one registration of the frame, drawn on either context.
    mTextureId.id = {s.mLayerBorderImage, s.mLayerBorderImage};
    mMaskId.id = {s.mLayerBorderMask, s.mLayerBorderMask};
    // Comes last because the rebuild reads the scene's sizes. The base update is not called, so
    // the quad stays as createGeometry made it.
    rebuildFor(screenBox);
}
