#pragma once
// The camera layer: no picture and no mesh; its key frames animate a view
// transform that the slide multiplies onto the model-view matrix before the
// layers drawn after it (one push per camera, in list order).

#include "LayerImage.h"

class TLayerCamera : public TLayerImage {
public:
    TLayerCamera();

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerCamera>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    // Multiplies transform() onto the current matrix.
    void render(int32_t aGpuNum) override;
    void renderShadow(int32_t) override {}
    void updateGeometry(int32_t, const TAABB2&, Single, Single, Single, Single, int32_t) override {}
    void createGeometry(bool) override {}

    // Column-major: translate by the layer depth, by the key-frame translation,
    // turn about z, x, y, translate back by the depth. Scale, alpha and
    // colour take no part.
    std::array<double, 16> transform() const;
};
