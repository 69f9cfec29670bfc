#pragma once
// The value types every part of the engine passes around, and the small
// geometry routines that work on them. Nothing here holds global state, takes
// a lock or touches OpenGL: every routine may be called from any thread on data
// the caller owns.
//
// Arithmetic runs in double and is stored back as float; lengths are rounded to
// float before they are compared or divided by, so results match the stored
// meshes bit for bit wherever the callers compare them.

#include <cstdint>
#include <vector>

using Single = float;
using Double = double;
using Cardinal = uint32_t;

struct TVector2 {
    Single x = 0;
    Single y = 0;
};

struct TVector3 {
    Single x = 0;
    Single y = 0;
    Single z = 0;
};

// RGBA colour, or a 2-D point with two extra per-point values (the path layer
// keeps a point's incoming width in z and its outgoing width in w).
struct TVector4 {
    Single x = 0;
    Single y = 0;
    Single z = 0;
    Single w = 0;
};

// Origin and direction (unit length when built by RayFromPoints).
struct TRay2 {
    TVector2 Point;
    TVector2 Vec;
};

// A segment as a ray and the distance along it.
struct TSegment {
    TRay2 ray;
    Single Length = 0;
};

// One vertex of every mesh and GPU vertex buffer: 14 consecutive floats in this
// order with nothing between them; the interleaved buffer layout depends on it.
struct TCustomVertex {
    TVector3 position;
    TVector3 normal;
    TVector2 texCoord;
    TVector2 texCoord2;
    TVector4 color;
};
static_assert(sizeof(TCustomVertex) == 56, "TCustomVertex must be 14 packed floats");
static_assert(sizeof(TVector2) == 8 && sizeof(TVector3) == 12 && sizeof(TVector4) == 16);

// Growable sequences; new elements are zero-filled when grown.
using TArrayVector2 = std::vector<TVector2>;
using TArrayArrayVector2 = std::vector<TArrayVector2>;
using TArraySingle = std::vector<Single>;
using TArrayVector3 = std::vector<TVector3>;
using TArrayVector4 = std::vector<TVector4>;
using TArrayCardinal = std::vector<Cardinal>;

// 2-D bounding box. Valid (not empty) only when max exceeds min on both axes;
// the cleared state is min (100000, 100000), max (-100000, -100000), so the
// first point added sets both corners.
class TAABB2 {
public:
    TAABB2() { clear(); }

    TVector2 min;
    TVector2 max;

    void Copy(const TAABB2& other) {
        min = other.min;
        max = other.max;
    }
    void clear();
    bool valid() const { return max.x > min.x && max.y > min.y; }
    // Each test stands alone, so one point can move both corners.
    void expandBy(const TVector3& p) { expandBy(p.x, p.y); }
    void expandBy(const TVector2& p) { expandBy(p.x, p.y); }
    void expandBy(Single x, Single y);
    bool contains(double x, double y) const { return min.x <= x && x <= max.x && min.y <= y && y <= max.y; }
    // Corners 0..3: (min, min), (max, min), (min, max), (max, max). Corner fills
    // only x and y of its result.
    TVector3 Corner(int i) const;
    TVector2 Corner2(int i) const;
};

// The pass a layer is drawing.
enum TRenderMode : uint8_t { rmSimple, rmShadow, rmReflection, rmReturnSimple, rmNum };

// The kinds of slide transition; also a layer's show and hide animations. The
// ordinal is stored in documents and compared, so the order is fixed.
enum TSlideAnimation : uint8_t {
    saEmpty,
    saAlphaNew,
    saAlphaNewBackground,
    saGradientMask,
    saGradientMaskBackground,
    saMozaikaBox,
    saMozaikaBoxBackground,
    saMozaikaRomb,
    saMozaikaRombBackground,
    saMozaikaAngle,
    saMozaikaBackground,
    saBlur,
    saCircle,
    saCircleBackground,
    saCircle2,
    saCircle2Background,
    saLine,
    saLineBackground,
    saLine2,
    saLine2Background,
    saLine3,
    saLine3Background,
    saLine4,
    saLine4Background,
    saDoubleLine,
    saDoubleLineBackground,
    saDoubleLine2,
    saDoubleLine2Background,
    saFourLine,
    saFourLineBackground,
    saJaluseVert,
    saJaluseVertBackground,
    saJaluseHor,
    saJaluseHorBackground,
    saVitesnenieLeft,
    saVitesnenieLeftBackground,
    saVitesnenieRight,
    saVitesnenieRightBackground,
    saVitesnenieUp,
    saVitesnenieUpBackground,
    saVitesnenieDown,
    saVitesnenieDownBackground,
    saSdvigLeft,
    saSdvigLeftBackground,
    saSdvigRight,
    saSdvigRightBackground,
    saSdvigUp,
    saSdvigUpBackground,
    saSdvigDown,
    saSdvigDownBackground,
    sa3DBarabanLeft,
    sa3DBarabanRight,
    sa3DBarabanUp,
    sa3DBarabanDown,
    sa3DOborotLeft,
    sa3DOborotRight,
    sa3DOborotUp,
    sa3DOborotDown,
    sa3DMoveLeft,
    sa3DMoveRight,
    sa3DMoveUp,
    sa3DMoveDown,
    saRulonTop,
    saRulonRight,
    saRulonBottomRight,
    saRulonBottomLeft,
    saPageTop,
    saPageRight,
    saPageBottomRight,
    saPageBottomLeft,
    saExplosionVersion1,
    saExplosionVersion2,
    saExplosionVersion3,
    saExplosionVersion4,
    saAlpha,
    saAlphaBackground,
    saTransitionSlide,
    saParticles,
    saParalax,
    saSegmentsVersion1,
    saSegmentsVersion2,
    saSegmentsVersion3,
    saSegmentsVersion4,
    saBookVersion1,
    saBookVersion2,
    saBookVersion3,
    saBookVersion4,
    saPartsPartitionsVersion1,
    saPartsPartitionsVersion2,
    saRoundPartitionsVersion1,
    saRoundPartitionsVersion2,
    saRadarVersion1,
    saRadarVersion2,
    saWave,
    saWave2Version1,
    saWave2Version2,
    saWave2Version3,
    saWave2Version4,
    saWave2Version5,
    saWave2Version6,
    saWave2Version7,
    saWave2Version8,
    saTurn,
    saHalfTurn1,
    saHalfTurn2,
    saHalfTurn3,
    saHalfTurn4,
    saShaderBlur1,
    saShaderBlur2,
    saShaderBlur3,
    saShaderBlur4,
    saBrushVersion1,
    saBrushVersion2,
    saBrushVersion3,
    saBrushVersion4,
    saVideoMask,
    saVideoMaskInvert,
    // The count of kinds; passed where no particular transition is given.
    saNum
};
static_assert(saAlpha == 74 && saParticles == 77 && saTurn == 102 && saShaderBlur1 == 107);
static_assert(saVideoMask == 115 && saVideoMaskInvert == 116 && saNum == 117);

// ---- Vectors ----------------------------------------------------------------

double Vec2Dot(const TVector2& a, const TVector2& b);
double Vec3Dot(const TVector3& a, const TVector3& b);
// a.x·b.y − a.y·b.x
Single Vec2Cross(const TVector2& a, const TVector2& b);
TVector3 Vec3Cross(const TVector3& a, const TVector3& b);
TVector2 Vec2Add(const TVector2& a, const TVector2& b);
TVector2 Vec2Sub(const TVector2& a, const TVector2& b);
TVector3 Vec3Add(const TVector3& a, const TVector3& b);
TVector3 Vec3Sub(const TVector3& a, const TVector3& b);
TVector2 Vec2Negate(const TVector2& a);
TVector3 Vec3Negate(const TVector3& a);
// (y, −x): a quarter turn clockwise in a y-up frame.
TVector2 Vec2Perp(const TVector2& a);
// (dy·L/‖d‖, −dx·L/‖d‖); no guard against a zero direction (the caller's duty).
void Vec2PerpScaled(Single dx, Single dy, Single length, Single& outX, Single& outY);
Single Vec2Length(const TVector2& a);
Single Vec3Length(const TVector3& a);
// Normalises v in place only when its length exceeds 1e-5 (a shorter vector
// is left unchanged) and copies the result to `result`.
void Vec2Normalize(TVector2& v, TVector2& result);
void Vec2Normalize(TVector2& v);
// Divides by the length in place, with no test for zero.
void Vec3Normalize(TVector3& v);
TVector2 Vec2RotateDeg(const TVector2& v, Single angleDeg);
TVector3 RotateZDeg(const TVector3& v, Single angleDeg);
TVector3 RotateYDeg(const TVector3& v, Single angleDeg);
TVector3 RotateXDeg(const TVector3& v, Single angleDeg);
// The cosine and sine of an angle in degrees, for turning many vectors by
// it: RotateZ(v, TurnOfDeg(a)) equals RotateZDeg(v, a) to the bit.
struct TTurn {
    double c = 1, s = 0;
};
TTurn TurnOfDeg(Single angleDeg);
TVector3 RotateZ(const TVector3& v, TTurn t);
TVector3 RotateY(const TVector3& v, TTurn t);
TVector3 RotateX(const TVector3& v, TTurn t);
// A point through a 4×4 matrix of 16 doubles in OpenGL (column-major) order;
// no division by w.
TVector3 Vec3Transform(const TVector3& v, const double* m);
// Angle in radians from a cosine and a sine: in (−π, π].
double AngleFromCosSin(double aCos, double aSin);
// The same in [0, 2π).
double AngleFromCosSin2Pi(double aCos, double aSin);
TVector2 QuarticBezierPoint(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                            const TVector2& p4, Single t);
// The uniform Catmull-Rom span from p1 to p2 with neighbours p0 and p3, t in [0, 1].
TVector2 CatmullRomPoint(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                         Single t);
// Its derivative at t, normalised by Vec2Normalize.
TVector2 CatmullRomTangent(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                           Single t);
// Inside or on the triangle a, b, c.
bool PointInTriangle(const TVector2& p, const TVector2& a, const TVector2& b, const TVector2& c);

// ---- Rays and segments --------------------------------------------------------

// Ray from a towards b (direction normalised when the distance exceeds 1e-5);
// returns the distance.
Single RayFromPoints(const TVector2& a, const TVector2& b, TRay2& ray);
TSegment SegmentFromPoints(const TVector2& a, const TVector2& b);
// Parameter of the point's projection on the ray.
Single RayProject(const TRay2& ray, const TVector2& p);
TVector2 RayPointAt(const TRay2& ray, Single t);
// Mirror image of p across the ray's line.
TVector2 RayMirrorPoint(const TRay2& ray, const TVector2& p);
// Intersection of the lines of two rays, as a point on the second ray; false
// (and `result` untouched) when the lines are parallel (|det| < 0.001).
bool RaysIntersection(const TRay2& a, const TRay2& b, TVector2& result);
// The same in double precision, as a point on the first ray.
bool IntersectLines(const TRay2& a, const TRay2& b, TVector2& result);
// Where the ray (forward only) crosses the segment from a to b.
bool RaySegmentIntersection(const TRay2& ray, const TVector2& a, const TVector2& b, TVector2& result);
bool SegmentsIntersect(const TSegment& s1, const TSegment& s2);
Single SegmentDistance(const TSegment& s, const TVector2& p);
TVector2 SegmentBegin(const TSegment& s);
TVector2 SegmentEnd(const TSegment& s);
TVector2 SegmentCenter(const TSegment& s);
void SegmentAssign(TSegment& dest, const TSegment& source);

// ---- Array editing ----------------------------------------------------------
// Each checks its precondition and throws EAssertionFailed ("Assertion
// failure") when it does not hold.

// Removes element i (0 <= i < size).
void DeleteVector4(TArrayVector4& a, int i);
void DeleteCardinal(TArrayCardinal& a, int i);
// Inserts before index i (0 <= i <= size; i equal to the size appends).
void InsertVector4(TArrayVector4& a, int i, const TVector4& value);
void InsertCardinal(TArrayCardinal& a, int i, Cardinal value);
void CopyArrayVector2(const TArrayVector2& source, TArrayVector2& dest);

// ---- Curves -----------------------------------------------------------------

// Samples a Catmull-Rom spline through `points` about every `step` scene units;
// data[k].z / .w are the incoming / outgoing width of point k. Fills points,
// unit tangents and widths, each ending with (samples + 1) elements. Returns
// true; an empty or one-point input gives empty outputs. False (outputs
// emptied) when data has fewer entries than points or step is not positive:
// the spans would read past the data or ask for unbounded samples.
bool BuildSplineByStep(const TArrayVector2& points, const TArrayVector4& data, Single step,
                       TArrayVector2& outPoints, TArrayVector2& outTangents, TArraySingle& outWidths);
// `samplesPerSpan` samples per span plus the final point: outputs of
// samplesPerSpan·(n − 1) + 1 elements. Returns false (outputs emptied) for
// fewer than two points or no samples.
bool BuildSplineBySamples(const TArrayVector2& points, int samplesPerSpan, TArrayVector2& outPoints,
                          TArrayVector2& outTangents);
// The polyline moved sideways by `distance` (to the Vec2Perp side), mitred at
// inner points; same count as the input. Collinear inner points continue
// straight. With `dropReversed`, points where the offset line would run
// backwards are removed from a private copy and the offset rebuilt (so the
// result may then hold fewer points). False for fewer than two points or a
// direction that reverses onto itself.
bool OffsetPolyline(const TArrayVector2& points, Single distance, bool dropReversed, TArrayVector2& result);
// Phantom points of an open polyline: before[i] = 2·P[0] − P[n−1−i],
// after[j] = 2·P[n−1] − P[n−1−j].
void ExtendOpenCurve(const TArrayVector2& points, TArrayVector2& before, TArrayVector2& after);
// The same for per-point data: x and y as points, z and w mirrored about the end value.
void ExtendOpenCurve4(const TArrayVector4& points, TArrayVector4& before, TArrayVector4& after);
