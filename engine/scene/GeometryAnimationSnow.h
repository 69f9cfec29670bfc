#pragma once
// The flakes of the snow layer (also its leaves and bubbles): textured quads
// that fall along the wind, sway, spin or swing, fade over a band of their
// fall and wrap around. Time is the owner's running time, not a progress;
// flakes live in scene coordinates about the origin.

#include "GeometryAnimation.h"

#include <array>
#include <vector>

struct TSnowParticle {
    std::array<Cardinal, 4> mVertexIndex{}; // 32-bit: many flakes exceed one pool
    Single mBeginTime = 0, mEndTime = 0;
    Single mMaxX = 0, mMinX = 0;
    Single mWindAngle = 0;
    Single mMinAlphaY = 0, mMaxAlphaY = 0;
    Single mRotVelocity = 0;
    Single mMinRotAngle = 0, mMaxRotAngle = 0;
    bool mUseMinMaxRot = false;
    bool mDirAngle = true; // swinging up towards the upper limit
    Single mLastRotTime = 0;
    Single mZ = -5;
    Single mAmplitude = 0;
    Single mVelocity = 0;
    Single mStartX = 0;
    Single mStartY = 0;
    Single mTranslateY = 0;
    Single mPeriod = 0;
    Single mStartAngle = 0;
    Single mEndY = 0;
    Single _GlobalAlpha = 1;
    Single mSize = 0;
};

// Bound on the flake count a document may ask for.
constexpr int kMaxSnowParticles = 100000;

class TGeometryAnimationSnow : public TGeometryAnimation {
public:
    std::vector<TSnowParticle> mParticles;
    Single _MinZ = -5, _MaxZ = 20;
    Single _MinAmplitude = 0.1f, _MaxAmplitude = 0.2f;
    Single _MinVelocity = 10, _MaxVelocity = 13;
    Single _MinPeriod = 0.9f, _MaxPeriod = 3;
    Single _Size = 0.7f;
    Single _WindAngle = 30;
    Single _MinRotVelocity = 0, _MaxRotVelocity = 2.2f;
    Single _MinMinRotAngle = -30, _MinMaxRotAngle = -30;
    Single _MaxMinRotAngle = 30, _MaxMaxRotAngle = 30;
    Single _MinAlphaY = 0.5f, _MaxAlphaY = 1;
    Single _Tex1Proc = 33.3f, _Tex2Proc = 33.3f;
    bool _UseMinMaxRot = false;
    int _NumParticles = 100;
    Single _GlobalAlpha = 1;

    // tw2, th2: the flake texture's size in pixels.
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;

    // Alpha of a corner at fall position y.
    static Single FlakeAlpha(const TSnowParticle& p, double y);

private:
    void setupFlake(TSnowParticle& p, int i, int n, double halfDiagonal);
    void updateFlake(TSnowParticle& p, double x);
};
