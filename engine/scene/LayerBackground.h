#pragma once
// Full-screen picture layers: the slide's static background ("background")
// and the frame drawn around the slide content ("ramka"). Their mesh is one
// quad over the screen box the scene hands them each frame, whatever the key
// frames say about position and size; they rebuild only when that box (and,
// for the frame, the scene's frame picture) changes. Neither casts a shadow.

#include "LayerImage.h"

// The screen and window sizes, origin and first-render state of a copied
// full-screen layer; the box is reset to (-1, -1)-(1, 1).
void CopyScreenFields(TLayerImage& to, const TLayerImage& from);

// The screen quad over the layer's mScreenAabb with its current texture
// shares; the box is then emptied, so a quad built outside the frame loop (a
// factory right after loading) is rebuilt with the real box at the next update.
void BuildScreenQuad(TLayerImage& layer);

class TLayerBackground : public TLayerImage {
public:
    TLayerBackground();

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerBackground>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void renderShadow(int32_t) override {}
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;

protected:
    // Stores the box, rebuilds and stores it again (the rebuild empties it).
    void rebuildFor(const TAABB2& screenBox);
};

class TLayerRamka : public TLayerBackground {
public:
    TLayerRamka();
    ~TLayerRamka() override;

    // Client rectangle last mirrored from the scene state.
    double mClientBeginX = 0, mClientBeginY = 0, mClientEndX = 0, mClientEndY = 0;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerRamka>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void render(int32_t aGpuNum) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;

private:
    // The context-0 references this layer holds on the mirrored frame picture
    // and mask: exactly one per mirrored id, given back when it changes and
    // when the layer goes.
    TID mHeldImage, mHeldMask;
    void hold(TID& held, const TID& wanted);
};
