#pragma once
// Wipes drawn with the base render: the diagonal line wipes (single ones from
// each corner, and composites of two or four that meet in the middle), the
// blinds whose slats turn edge-on, and the circle that grows from (or shrinks
// to) a centre point with a soft rim.

#include "GeometryAnimation.h"

#include <memory>

class TGeometryAnimationLine : public TGeometryAnimation {
public:
    TGeometryAnimationLine();
    double mWidth = 0.1; // soft band, in units of the diagonal progress
    int mTcMode = 0;     // which corner the texture mapping starts from

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;

protected:
    // The single wipe from aabb.min towards aabb.max (the box may be mirrored).
    void createLine(const TAABB2& aabb);
    void updateLine(double time, const TAABB2& aabb, double tw, double th);
};

// The same wipe from the corners (maxX, minY), (maxX, maxY) and (minX, maxY).
class TGeometryAnimationLine2 : public TGeometryAnimationLine {
public:
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};
class TGeometryAnimationLine3 : public TGeometryAnimationLine {
public:
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};
class TGeometryAnimationLine4 : public TGeometryAnimationLine {
public:
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// Two wipes with no mesh of their own; DoubleLine and DoubleLine2 scale the
// progress so that their wipes meet in the middle, FourLine passes it on.
class TGeometryAnimationLinePair : public TGeometryAnimationLine {
public:
    std::unique_ptr<TGeometryAnimationLine> mLine1;
    std::unique_ptr<TGeometryAnimationLine> mLine2;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
    void render(int aGpuNum) override;

protected:
    TGeometryAnimationLinePair(std::unique_ptr<TGeometryAnimationLine> line1,
                               std::unique_ptr<TGeometryAnimationLine> line2, bool scaleTime);

private:
    bool mScaleTime;
};
class TGeometryAnimationDoubleLine : public TGeometryAnimationLinePair {
public:
    TGeometryAnimationDoubleLine();
};
class TGeometryAnimationDoubleLine2 : public TGeometryAnimationLinePair {
public:
    TGeometryAnimationDoubleLine2();
};
class TGeometryAnimationFourLine : public TGeometryAnimationLinePair {
public:
    TGeometryAnimationFourLine();
};

// Blinds: slats across the box (Vert: horizontal slats stacked down the box,
// turning about their middle line; Hor: the axes exchanged). They hide as the
// progress grows.
class TGeometryAnimationJaluze : public TGeometryAnimation {
public:
    double mWidth = 0;  // slat thickness
    int mNumJaluze = 0; // slat count

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;

protected:
    explicit TGeometryAnimationJaluze(bool vertical);

private:
    void placeFlat(const TAABB2& aabb);
    bool mVertical;
};
class TGeometryAnimationJaluzeVert : public TGeometryAnimationJaluze {
public:
    TGeometryAnimationJaluzeVert() : TGeometryAnimationJaluze(true) {}
};
class TGeometryAnimationJaluzeHor : public TGeometryAnimationJaluze {
public:
    TGeometryAnimationJaluzeHor() : TGeometryAnimationJaluze(false) {}
};

class TGeometryAnimationCircle : public TGeometryAnimation {
public:
    TGeometryAnimationCircle();
    double mWidth = 0.4; // soft rim, scene units
    TVector3 mCenter;
    double mRadius = 0;     // centre to the farthest corner
    bool mDirection = true; // true: the disc grows; false: it shrinks
    int mNumPoints = 100;

    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double time) override;
    void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};
