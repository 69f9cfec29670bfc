#pragma once
// Parallax: the picture cut into a few panels of random sizes, pushed to
// random depths and scaled so that from the camera the whole still looks
// flat; the arrangement travels along the view axis, so the panels shift
// against each other and settle into the flat picture at progress 1. Panels
// cast soft shadows on the background and get smoothed outlines.
//
// createGeometry and render read the current viewport and matrices (the scene
// camera of the render thread).

#include "GeometryAnimation.h"

class TGeometryAnimationParalax : public TGeometryAnimation {
public:
    TGeometryAnimationParalax();
    ~TGeometryAnimationParalax() override;
    int mNumBoxX = 0;
    int mNumBoxY = 0;
    TGeometry mBeginGeometry; // flat (x, y) and the placed depth per vertex
    TGeometry mGeometryAlias; // the same vertices, outline indices
    Single mBeginZ = 0;
    Single mShadowDZ = 0.0001f;
    TGeometryBatch mAliasBatch;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;
    // Quads into mBatch, outlines into mAliasBatch.
    void updateParalax();

private:
    void renderShadows();
};
