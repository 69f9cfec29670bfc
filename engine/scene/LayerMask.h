#pragma once
// Mask layers show other layers of their slide only through their own mask
// picture: each frame the slide renders the scene under the mask and the
// masked layers into the mask's render texture (between
// beforeMaskRenderInTexture and afterMaskRenderInTexture), and the mask then
// draws that texture as its picture, modulated by its mask (a still picture
// for "mask", a video for "videomask"). The masked layers stay hidden in the
// ordinary pass.
//
// Both kinds are one design on two bases: TMaskLayer<Base> holds the id list
// and the mask pass; the base gives the update and the drawing.

#include "LayerImage.h"
#include "LayerVideo.h"

#include <vector>

// The unique ids of the masked layers, in drawing order.
class TLayerIdList {
public:
    std::vector<uint32_t> mLayersIds;

    // Appends id unless present.
    void addId(uint32_t id);
    // Past the last element (or at it on an empty list) appends through addId;
    // else inserts at Index without a duplicate check. A negative Index counts as 0.
    void insertLayer(int Index, uint32_t id);
    // Removes every occurrence, keeping the order of the rest.
    void eraseId(uint32_t id);
    int IndexOfId(uint32_t Id) const;
    void ClearIds() { mLayersIds.clear(); }
    bool hasId(uint32_t id) const { return IndexOfId(id) >= 0; }
    // Drag and drop inside the list as the editor shows it (reversed,
    // front-most first); absent ids change nothing.
    void moveIds(uint32_t SrcId, uint32_t DstId, bool CursorPosBottom);
    // With two or more ids: rewrites the list with the slide's layers it
    // holds, in drawing order (lower renderLevel first, then the farther
    // layer first); ids of layers gone from the slide drop out.
    void SortLayersIds(const std::vector<TLayer*>& LayerList);
};

// The mask pass on any picture-layer base; see LayerMask.cpp.
namespace maskpass {
// aMaskWindow: the second texture coordinates of the mask quad (u0, v0, u1, v1).
void before(TLayerImage& layer, int32_t aGpuNum, const std::array<double, 4>& aMaskWindow, bool aHaveIds,
            std::array<Single, 2>& savedWidth, std::array<Single, 2>& savedHeight);
void after(TLayerImage& layer, int32_t aGpuNum);
void bind(TLayerImage& layer, int32_t aGpuNum, bool aHaveIds, bool& wasLoad);
} // namespace maskpass

template <class Base> class TMaskLayer : public Base, public TLayerIdList {
public:
    std::array<Single, 2> mSavedScreenBoxWidth{}, mSavedScreenBoxHeight{};

    void addLayer(uint32_t id) override { addId(id); }
    void eraseLayer(uint32_t id) override { eraseId(id); }
    void MoveLayers(uint32_t SrcId, uint32_t DstId, bool CursorPosBottom) override {
        moveIds(SrcId, DstId, CursorPosBottom);
    }
    void beforeDeleteLayer() override {
        Base::beforeDeleteLayer();
        ClearIds();
    }
    bool haveSomeLayers() override { return !mLayersIds.empty(); }
    bool containLayerMask(uint32_t id) override { return id != this->mUniqueId && hasId(id); }
    void beforeMaskRenderInTexture(int32_t aGpuNum) override {
        maskpass::before(*this, aGpuNum, maskWindow(), haveSomeLayers(), mSavedScreenBoxWidth,
                         mSavedScreenBoxHeight);
    }
    void afterMaskRenderInTexture(int32_t aGpuNum) override { maskpass::after(*this, aGpuNum); }
    void BindTexture(int32_t aGpuNum, bool& wasLoad) override {
        maskpass::bind(*this, aGpuNum, haveSomeLayers(), wasLoad);
    }

protected:
    TMaskLayer() {
        this->mScreenAabb.min = {0, 0};
        this->mScreenAabb.max = {0, 0};
    }
    // The mask's texture window on the quad.
    virtual std::array<double, 4> maskWindow() const { return {0, 0, this->wm, this->hm}; }
    void copyIds(const TLayer& el) {
        if (const auto* src = dynamic_cast<const TLayerIdList*>(&el)) mLayersIds = src->mLayersIds;
    }
};

class TLayerMask : public TMaskLayer<TLayerImage> {
public:
    TLayerMask() { name = "mask"; }
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerMask>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override {
        TLayerImage::Copy(el, ReleaseOldTexture);
        copyIds(el);
    }
};

class TLayerVideoMask : public TMaskLayer<TLayerVideo> {
public:
    TLayerVideoMask() { name = "videomask"; }
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerVideoMask>(); }
    // The ids and the invert flag first, so the reopened mask video gets it.
    void Copy(const TLayer& el, bool ReleaseOldTexture) override {
        copyIds(el);
        if (const auto* src = dynamic_cast<const TLayerVideo*>(&el)) mMaskInvert = src->mMaskInvert;
        TLayerVideo::Copy(el, ReleaseOldTexture);
    }

protected:
    std::array<double, 4> maskWindow() const override {
        return {BeginTexCoordX, BeginTexCoordY, BeginTexCoordX + BeginTexCoordWidth,
                BeginTexCoordY + BeginTexCoordHeight};
    }
};
