#pragma once
// Kinds that move a whole sheet: the page roll, the card turn with its front
// and back meshes, and the two ripple kinds on a fine grid.

#include "GeometryAnimation.h"

#include <array>
#include <vector>

// Fine grids (turn, waves) stay within the 16-bit range of one pool.
constexpr double kMaxSheetGridVertices = 65535;

struct TRulonParticle {
    Cardinal mVertexIndex = 0;
    Single mBeginTime = 0; // progress at which the roll reaches the vertex
    Single mEndTime = 0;   // progress at which it has turned half a turn
};

class TGeometryAnimationRulon : public TGeometryAnimation {
public:
    TGeometryAnimationRulon();
    TVector2 mStartRulon;
    TVector2 mEndRulon;
    TVector2 mDir;
    Single mDirAngle = 0;
    Single mLen = 0;
    std::vector<TRulonParticle> mParticles;
    TCustomVertexArray mVertices; // at rest

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;

    // The strip mesh of aNum lines across the box, perpendicular to the roll.
    void CreateParticlesGeometry(int aNum, const TAABB2& aabb, double tw, double th);
    void CreateRulon(TVector2 aStartRulon, TVector2 aEndRulon, Single aRadius);
    void AnimateRulon(Single aTime, Single aRadius, Single aDirectionAngle);

private:
    int mDirection = 0; // the last direction named by parameter 0
};

class TGeometryAnimationTurn : public TGeometryAnimation {
public:
    TGeometryAnimationTurn();
    ~TGeometryAnimationTurn() override;
    int mNumPointsFigureX = 0;
    int mNumPointsFigureY = 0;
    Single mWidth = 0;
    Single mWidthX = 0;
    Single mWidthY = 0;
    std::array<TGeometry, 2> mGeometries; // 0 front, 1 back (reversed winding)
    std::array<TGeometryBatch, 2> mBatches;
    TVector2 mStartPoint; // turn axis, box-relative
    TVector2 mEndPoint;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void UpdateBuffers();
    // Front faces culled: each mesh shows only while it faces the viewer.
    void renderTurn(int aGpuNum, int buffer);
};

class TGeometryAnimationWave : public TGeometryAnimation {
public:
    TGeometryAnimationWave();
    int mNumPointsFigureX = 0;
    int mNumPointsFigureY = 0;
    Single mWidth = 0;
    Single mWidthX = 0;
    Single mWidthY = 0;
    Single mStartAmplitude0 = 0, mMiddleAmplitude0 = 0, mEndAmplitude0 = 0;
    Single mStartAmplitude1 = 0, mMiddleAmplitude1 = 0, mEndAmplitude1 = 0;
    Single mStartPhase = 0, mEndPhase = 0;
    Single mStartPeriod = 0, mMiddlePeriod = 0, mEndPeriod = 0;
    Single mStartAngle = -10000000, mEndAngle = 10000000;
    Single mCenterX = 0.5, mCenterY = 0.5;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;

protected:
    bool mSingleFront = false; // Wave2: one front from a corner or an edge middle
};

class TGeometryAnimationWave2 : public TGeometryAnimationWave {
public:
    TGeometryAnimationWave2();
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
};

// The grid of the turn and the waves: about a thousand points across, reduced
// to kMaxSheetGridVertices keeping the aspect, at least 2 x 2. Returns false
// (counts 0) for an unusable box.
bool SheetGridSize(const TAABB2& aabb, Single& step, int& fx, int& fy);
// FX x FY vertices at rest, white, z = -5, standard mapping; per cell the
// triangles (a, a+1, b+1), (b+1, b, a), or reversed.
void BuildSheetGrid(TGeometry& mesh, const TAABB2& aabb, int fx, int fy, double tw, double th, bool reversed);
