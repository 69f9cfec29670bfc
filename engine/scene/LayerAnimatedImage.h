#pragma once
// The living photo: a still picture in which chosen regions flow while the
// rest stays frozen. The editor supplies a triangle mesh over the picture with
// a flow direction per point and a freeze mask (held in the background slot);
// each frame the mesh is rendered into a direction texture (the layer's render
// target) and the picture is drawn through the animating shader, which moves
// its texture coordinates along those directions over time.

#include "LayerImage.h"

#include <functional>

using TBezie = std::array<TVector2, 5>;

class TLayerAnimatedImage : public TLayerImage {
public:
    TLayerAnimatedImage();
    ~TLayerAnimatedImage() override;

    std::vector<TVector2> mPointsArray; // mesh points, picture fractions 0..1
    std::vector<TVector3> mColorsArray; // per point: flow x, y in -1..1, weight z
    std::vector<int32_t> mIndicesArray; // three point indices per triangle
    Single mAnimationSpeed = 0, mAnimationStep = 0;
    std::array<Single, 2> mSavedScreenBoxWidth{}, mSavedScreenBoxHeight{};
    std::array<bool, 2> mMaskWasLoad{};
    TAABB2 aabbAnim;
    Cardinal mSavedWidth2 = 0, mSavedHeight2 = 0;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerAnimatedImage>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void BindMask(int32_t aGpuNum, bool& wasLoad) override;
    void renderLayer(int32_t aGpuNum) override;
    // One immediate-mode vertex of the direction mesh.
    void Vertex(const TVector2& v);
    // The point at k on `current` (0..1), on `minus` at k + 1 (k < 0), on `plus` at k - 1 (k > 1).
    static TVector2 Point(const TBezie& current, const TBezie& minus, const TBezie& plus, Single k);
};

// The direction-map pass shared by the living-photo layer and the editor's
// preview: clears the bound target to no flow (0.5, 0.5, 0) and draws the mesh
// with red and green the flow mapped from [-1, 1] to [0, 1] and blue its
// strength times the freeze mask's grey. BindMask binds the mask on the
// active unit (called for units 0 and 1); false leaves the unit untextured.
// Vertex issues one vertex's texture coordinates and position.
void DrawDirectionMesh(const std::vector<TVector2>& Points, const std::vector<TVector3>& Colors,
                       const std::vector<int32_t>& Indices, const std::function<bool()>& BindMask,
                       const std::function<void(const TVector2&)>& Vertex);
