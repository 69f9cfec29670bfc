#pragma once
// The particles transition: the picture is cut into cells that fly in column
// by column (or row by row) from one edge, spiralling, and settle into place.
// The cells are drawn from several batch meshes of whole columns.

#include "GeometryAnimation.h"
#include "Particles.h"

#include <vector>

class TGeometryAnimationParticles : public TGeometryAnimation {
public:
    TGeometryAnimationParticles();
    ~TGeometryAnimationParticles() override;
    double mWidth = 0, mWidthX = 0, mWidthY = 0, mHeight = 0;
    int mNumVert = 4;
    int mNumPointsFigureX = 0; // cells across (after batching) and down
    int mNumPointsFigureY = 0;
    Single mParam1 = 0; // arrival edge 0 to 3
    Single mParam2 = 0; // 1 mirrors the fall side and the spin
    Single mParamWidth = 0, mParamMinHeight = 0, mParamMaxHeight = 0, mParamGravity = 0;
    Single mUpdateTime = 0;
    Single mAllTime = 0;
    std::vector<TGeometry> mGeometries;
    std::vector<TGeometryBatch> mBatches;
    std::vector<TParticleForAnimation> mParticles;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;
    void UpdateBuffers();
};
