/*
 * Keeps an ordered, searchable list of layer ids and runs a three-step OpenGL pass that renders
 * into a texture and later binds it. The list functions all work on mLayersIds, and its order is
 * the drawing order, so moving and sorting rewrite that vector. In the pass, before opens the
 * render target and prepares the quad, after closes the target and builds mipmaps, and bind
 * selects the result for drawing. The three share the layer's mFrameRenderer slot for the given
 * GPU, and each before needs a matching after because the modelview matrix stays pushed between
 * them.
 */
#include "LayerMask.h"

#include "FrameRenderer.h"
#include "GLExtensions.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <algorithm>

// ---- id list ------------------------------------------------------------------

int TLayerIdList::IndexOfId(uint32_t Id) const {
    const auto it = std::find(mLayersIds.begin(), mLayersIds.end(), Id);
    return it == mLayersIds.end() ? -1 : int(it - mLayersIds.begin());
}

void TLayerIdList::addId(uint32_t id) {
    if (!hasId(id)) mLayersIds.push_back(id);
}

void TLayerIdList::insertLayer(int Index, uint32_t id) {
    // The size is cast to int before subtracting, so an empty list gives -1 instead of wrapping
    // round, and Index 0 then appends.
    if (Index > int(mLayersIds.size()) - 1) {
        addId(id);
        return;
    }
    mLayersIds.insert(mLayersIds.begin() + std::max(Index, 0), id);
}

void TLayerIdList::eraseId(uint32_t id) {
    std::erase(mLayersIds, id);
}

void TLayerIdList::moveIds(uint32_t SrcId, uint32_t DstId, bool CursorPosBottom) {
    const int high = int(mLayersIds.size()) - 1;
    const int si = IndexOfId(SrcId), di = IndexOfId(DstId);
    if (si < 0 || di < 0) return;
    // s and d are rows in the reversed view, so row 0 is the last element. With ids A B C D,
    // dropping A (row 3) on the bottom half of D (row 0) makes d 1 and to 2; erasing A and
    // inserting at 2 gives B C A D, shown as D A C B.
    const int s = high - si;
    int d = high - di;
    if (d == high) {
        if (!CursorPosBottom && s != d) --d;
    } else if (CursorPosBottom && s > d) {
        ++d;
    } else if (!CursorPosBottom && s < d) {
        --d;
    }
    const int from = high - s, to = high - d;
    if (to == from || from < 0 || to > high) return;
    const uint32_t id = mLayersIds[size_t(from)];
    // Erasing first makes to an index into the shortened list, and lets the append path in
    // insertLayer pass its duplicate check.
    eraseId(id);
    insertLayer(to, id);
}

void TLayerIdList::SortLayersIds(const std::vector<TLayer*>& LayerList) {
    if (mLayersIds.size() < 2) return;
    std::vector<TLayer*> held;
    for (TLayer* l : LayerList)
        if (l && hasId(l->mUniqueId)) held.push_back(l);
    const auto depth = [](const TLayer* l) { return l->GetKeyFrameValue(KeyFrameValueTranslateZ) + l->z; };
    // Stability keeps layers of equal level and depth in their slide order, so ties don't swap
    // between calls.
    std::stable_sort(held.begin(), held.end(), [&](const TLayer* a, const TLayer* b) {
        if (a->renderLevel != b->renderLevel) return a->renderLevel < b->renderLevel;
        return depth(a) > depth(b); // the nearer (smaller depth) comes after
    });
    mLayersIds.clear();
    for (const TLayer* l : held)
        mLayersIds.push_back(l->mUniqueId);
}

// ---- mask pass ------------------------------------------------------------------

namespace maskpass {

void before(TLayerImage& layer, int32_t aGpuNum, const std::array<double, 4>& mw, bool aHaveIds,
            std::array<Single, 2>& savedWidth, std::array<Single, 2>& savedHeight) {
    if (!IsGpu(aGpuNum)) return;
    const size_t gpu = size_t(aGpuNum);
    std::array<GLfloat, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    // A copy, so the scale computations below use the box as it was before the render target was
    // opened, while the viewport is read afterwards.
    const TAABB2 S = layer.mScreenAabb;
    layer.beforeRenderInTextureSimple(layer.mFrameRenderer[gpu], S, true, aGpuNum);
    const std::array<int32_t, 4> vp = layer.mViewport;
    TAABB2 T;
    double zT = 0;
    layer.CalcTransformAABB(T, zT, false);
    const double sx = layer.GetKeyFrameValue(KeyFrameValueScaleX),
                 sy = layer.GetKeyFrameValue(KeyFrameValueScaleY);
    const double SW = double(S.max.x) - S.min.x, SH = double(S.max.y) - S.min.y;
    savedWidth[gpu] = Single(SW * sx);
    savedHeight[gpu] = Single(SH * sy);
    // Width of T as a fraction of the texture: 200 wide in a 400 wide box, with a 512 viewport and
    // mLayerWidth2 of 1024, gives 256 / 1024 = 0.25. A zero divisor yields 0.
    layer.w =
        layer.mLayerWidth2 && SW != 0 ? ((double(T.max.x) - T.min.x) * vp[2] / SW) / layer.mLayerWidth2 : 0;
    layer.h =
        layer.mLayerHeight2 && SH != 0 ? ((double(T.max.y) - T.min.y) * vp[3] / SH) / layer.mLayerHeight2 : 0;

    const double alpha = layer.GetKeyFrameValue(KeyFrameValueAlpha) * layer.mGlobalAlpha *
                         layer.GetKeyFrameValue(KeyFrameValueAlphaImage);
    const double tx = layer.GetKeyFrameValue(KeyFrameValueTranslateX) + layer.fTranslateX;
    const double ty = layer.GetKeyFrameValue(KeyFrameValueTranslateY);
    const double px[4] = {-layer.pw, layer.pw, layer.pw, -layer.pw};
    const double py[4] = {-layer.ph, -layer.ph, layer.ph, layer.ph};
    const double mu[4] = {mw[0], mw[2], mw[2], mw[0]}, mv[4] = {mw[1], mw[1], mw[3], mw[3]};
    TCustomVertexArray quad(4);
    for (size_t i = 0; i < 4; ++i) {
        TCustomVertex& v = quad[i];
        v.position = {Single(px[i]), Single(py[i]), Single(layer.z)};
        v.color = {layer.mColor.x, layer.mColor.y, layer.mColor.z, Single(alpha)};
        v.texCoord2 = {Single(mu[i]), Single(mv[i])};
        // Each corner samples the render texture where it lands on the screen.
        const double X = px[i] * sx + tx, Y = py[i] * sy + ty;
        // The corner's offset in the box becomes viewport pixels, then a texture fraction: X = 0
        // with S from -200 to 200, viewport 512 and mLayerWidth2 1024 gives 0.25. The rotation
        // angles take no part here; they go to loading.
        const double u =
            SW != 0 && layer.mLayerWidth2 ? (X - S.min.x) / (SW * layer.mLayerWidth2) * vp[2] : 0;
        const double v2 =
            SH != 0 && layer.mLayerHeight2 ? (Y - S.min.y) / (SH * layer.mLayerHeight2) * vp[3] : 0;
        v.texCoord = {Single(u), Single(v2)};
    }
    layer.loading(quad, quad, Single(layer.GetKeyFrameValue(KeyFrameValueAngleOXY)),
                  Single(layer.GetKeyFrameValue(KeyFrameValueAngleOYZ)),
                  Single(layer.GetKeyFrameValue(KeyFrameValueAngleOXZ)), layer.mCenterPosX,
                  layer.mCenterPosY);
    // Alpha is forced to 1 either way; without ids the target is cleared to white instead of the
    // current clear colour.
    if (aHaveIds)
        glClearColor(clear[0], clear[1], clear[2], 1);
    else
        glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // Popped in after, which returns early on the same IsGpu test, so the matrix stack stays
    // balanced.
    glPushMatrix();
    // The render texture is upside down relative to the screen.
    glScaled(1, -1, 1);
    glViewport(0, 0, layer.mLayerWidth, layer.mLayerHeight);
}

void after(TLayerImage& layer, int32_t aGpuNum) {
    if (!IsGpu(aGpuNum)) return;
    // The drawing since before may have left another matrix mode selected, and the pop must hit
    // the modelview stack.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    const int32_t slot = layer.mFrameRenderer[size_t(aGpuNum)];
    layer.afterRenderInTextureSimple(slot, aGpuNum);
    TTextureContainerGroup* g = TextureContainerGroups[size_t(aGpuNum)];
    if (!g) return;
    // Mipmaps are generated for whichever texture is bound, so the slot is bound first; a null
    // entry point skips the step.
    if (g->GetFrameRenderer().BindTexture(slot, 0) && glext::glGenerateMipmapEXT)
        glext::glGenerateMipmapEXT(GL_TEXTURE_2D);
}

void bind(TLayerImage& layer, int32_t aGpuNum, bool aHaveIds, bool& wasLoad) {
    // Set even when binding fails below, so the caller can't read it as proof that a texture is
    // bound.
    wasLoad = true;
    glext::glActiveTextureARB(GL_TEXTURE0);
    TTextureContainerGroup* g = TextureGroupOf(aGpuNum);
    // The null check on g comes first, so mFrameRenderer is indexed only once a group was found.
    const bool bound = g && g->GetFrameRenderer().BindTexture(layer.mFrameRenderer[size_t(aGpuNum)], 0);
    // Without a picture the mask draws untextured.
    if (!bound || !aHaveIds) glDisable(GL_TEXTURE_2D);
}

} // namespace maskpass
