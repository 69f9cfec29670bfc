#pragma once
// Tilings of the box into squares, rhombs or hexagons: the mosaic shows them
// one by one in a random order; the explosion blows them apart from the centre.

#include "GeometryAnimation.h"

#include <vector>

// Builds the tiles of one shape (0 squares, 1 rhombs, 2 hexagons) into a mesh:
// squares fx x fy of wx x wy; rhombs and hexagons take wx as their size and
// reach beyond the box's right and bottom edges. Vertices white with alpha,
// z = -5, positions only. Returns the vertices per tile (4 or 8).
int BuildTiling(TGeometry& mesh, int shape, const TAABB2& aabb, int fx, int fy, double wx, double wy,
                double alpha);

class TGeometryAnimationMozaik : public TGeometryAnimation {
public:
    double mWidth = 0;
    double mWidthX = 0;
    double mWidthY = 0;
    int mNumVert = 4;
    int mNumPointsFigureX = 0;
    int mNumPointsFigureY = 0;
    int mNumShow = 0; // tiles with an order number below it are shown
    std::vector<int> mOrder;
    bool mFirstShow = true;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;

protected:
    TGeometryAnimationMozaik(int shape);

private:
    // Alpha of the tiles whose order number is in [fromOrder, toOrder).
    void setTilesAlpha(int fromOrder, int toOrder, Single alpha);
    int mShape;
};
class TGeometryAnimationMozaikBox : public TGeometryAnimationMozaik {
public:
    TGeometryAnimationMozaikBox() : TGeometryAnimationMozaik(0) {}
};
class TGeometryAnimationMozaikRomb : public TGeometryAnimationMozaik {
public:
    TGeometryAnimationMozaikRomb() : TGeometryAnimationMozaik(1) {}
};
class TGeometryAnimationMozaikAngle : public TGeometryAnimationMozaik {
public:
    TGeometryAnimationMozaikAngle() : TGeometryAnimationMozaik(2) {}
};

// One piece of the explosion. Its vertices are consecutive in the mesh.
struct TExplosionParticle {
    Cardinal mFirstVertex = 0; // 32-bit: explosion meshes may exceed 65 535 vertices
    int mNumVertex = 0;
    Single mVelocity = 0;
    Single mAngleVelocity = 0;
    TVector3 mMoveDirection;
    TVector3 mPosition;
    Single mDirAngle = 0;
    Single mAngle = 0;
    TVector3 mCenterVert;
    TVector2 mVec; // texture centre of the piece from the picture's texture centre
    Single mBeginTime = 0;
};

class TGeometryAnimationExplosion : public TGeometryAnimation {
public:
    TGeometryAnimationExplosion();
    double mWidth = 0;
    double mWidthX = 0;
    double mWidthY = 0;
    int mNumVert = 4;
    int mNumPointsFigureX = 0; // pieces across and down as built
    int mNumPointsFigureY = 0;
    std::vector<TExplosionParticle> mParticles;
    TCustomVertexArray mVertices; // every vertex at rest
    bool mReverse = false;        // assemble instead of blowing apart

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;
};
