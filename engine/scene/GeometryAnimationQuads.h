#pragma once
// Kinds whose mesh is one textured quad (or, for the layer blur, rings over
// the box). They do not move vertices: the owner makes the effect with
// texture combining, blending or a shader.

#include "GeometryAnimation.h"

// A quad that fills the view at depth 0, behind the slide plane, plus
// immediate-mode parts of it: sub-rectangles, quads and pie sectors.
class TGeometryAnimationAlpha : public TGeometryAnimation {
public:
    TGeometryAnimationAlpha();
    Single _Alpha = 1;
    double mMinX = 0, mMinY = 0;
    double mCenterX = 0, mCenterY = 0, mCenterZ = 0;
    double mMaxX = 0, mMaxY = 0;
    double mTw = 0, mTh = 0, mTw2 = 0, mTh2 = 0;

    // Reads the viewport's aspect from the current context.
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void renderSize(int aGpuNum, Single aMinX, Single aMinY, Single aMaxX, Single aMaxY, Single aColor,
                    Single aAlpha) override;
    void renderVertices(int aGpuNum, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3, Single aColor,
                        Single aAlpha) override;
    void renderVerticesUV(int aGpuNum, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3, TVector2 aUV0,
                          TVector2 aUV1, TVector2 aUV2, TVector2 aUV3, Single aColor, Single aAlpha) override;
    void renderVerticesUV2(int aGpuNum, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3, TVector2 aUV0,
                           TVector2 aUV1, TVector2 aUV2, TVector2 aUV3, Single aColor, Single aAlpha0,
                           Single aAlpha1, Single aAlpha2, Single aAlpha3) override;
    // Degrees; 0 points towards smaller y, angles grow towards larger x.
    void renderAngle(int aGpuNum, Single aStartAngle, Single aEndAngle) override;
    // Where the ray from the centre at aAngle meets the quad's border.
    void calcAngleEndPoint(Single aAngle, Single& outX, Single& outY, Single& outU, Single& outV) const;

private:
    void emitPoint(double fx, double fy, double u, double v, double u2, double v2) const;
};

class TGeometryAnimationBlur : public TGeometryAnimation {
public:
    Single mBeginTw = 0, mBeginTh = 0; // texture offsets
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// The blur pass of a picture layer: three rings over the box whose outer edge
// fades out; only its own operations build and update it.
class TGeometryAnimationLayerBlur : public TGeometryAnimation {
public:
    Single mBeginTw = 0, mBeginTh = 0;
    Single mStartWidth = 0, mStartHeight = 0;
    void createGeometry(const TAABB2&, double, double, double, double, double) override {}
    void updateGeometry(int, double, const TAABB2&, double, double) override {}
    void createGeometryBlur(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                            Single pixelSizeX, Single pixelSizeY);
    void updateGeometryBlur(int aGpuNum, double time, const TAABB2& aabb, double tw, double th,
                            Single pixelSizeX, Single pixelSizeY);
    void UpdateBatches();
};

// A quad with a second coordinate set for a gradient mask; it fades out to
// the middle of the run and back in.
class TGeometryAnimationGradient : public TGeometryAnimation {
public:
    Single mBeginU = 0, mBeginV = 0;
    void setBeginUV(Single u, Single v) {
        mBeginU = u;
        mBeginV = v;
    }
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};
