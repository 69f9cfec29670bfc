/*
 * Does the geometry on plain values: boxes, vectors, rotations, rays and segments, array edits and
 * the curves built on them, with no shared state. Products are mostly formed in double and rounded
 * to Single when stored. Rays built from two distinct points carry a direction of length one, so
 * ray parameters read as distances. The spline builders add neighbours beyond the ends and sample
 * Catmull-Rom spans, while OffsetPolyline shifts edges sideways and joins them with the same ray
 * solver that the intersection tests use.
 */
#include "SimpleTypes.h"

#include "Exception.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void assertionFailed(int line) {
    throw EAssertionFailed(QStringLiteral("Assertion failure (SimpleTypes, line %1)").arg(line));
}

// The do/while form makes the check a single statement, so it can stand in an if without braces.
#define WC_ASSERT(condition)                                                                                 \
    do {                                                                                                     \
        if (!(condition)) assertionFailed(__LINE__);                                                         \
    } while (false)

TVector2 scaled(const TVector2& v, double k) {
    return {Single(v.x * k), Single(v.y * k)};
}

// Radians of an angle in degrees, rounded to float as the stored meshes were built.
double radiansOf(Single angleDeg) {
    return Single(angleDeg * kPi / 180.0);
}

} // namespace

// ---- TAABB2 -------------------------------------------------------------------

void TAABB2::clear() {
    // The box starts inside out, so that the first point within 100000 of the origin on both axes
    // replaces all four bounds.
    min = {100000.0f, 100000.0f};
    max = {-100000.0f, -100000.0f};
}

void TAABB2::expandBy(Single x, Single y) {
    if (x > max.x) max.x = x;
    if (y > max.y) max.y = y;
    // Not an else of the tests above: the first point after clear must set both the maximum and
    // the minimum.
    if (x < min.x) min.x = x;
    if (y < min.y) min.y = y;
}

TVector3 TAABB2::Corner(int i) const {
    const TVector2 c = Corner2(i);
    return {c.x, c.y, 0.0f};
}

// Bit 0 of i picks x and i / 2 picks y: 0 is (min, min), 1 (max, min), 2 (min, max) and 3 (max,
// max).
TVector2 TAABB2::Corner2(int i) const {
    return {(i & 1) ? max.x : min.x, (i / 2 == 0) ? min.y : max.y};
}

// ---- Vectors ------------------------------------------------------------------

double Vec2Dot(const TVector2& a, const TVector2& b) {
    return double(a.x) * b.x + double(a.y) * b.y;
}

double Vec3Dot(const TVector3& a, const TVector3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// Positive when b lies counter-clockwise of a with y pointing up: (1, 0) and (0, 1) give 1.
// PointInTriangle relies on this sign.
Single Vec2Cross(const TVector2& a, const TVector2& b) {
    return Single(double(a.x) * b.y - double(a.y) * b.x);
}

TVector3 Vec3Cross(const TVector3& a, const TVector3& b) {
    return {Single(double(a.y) * b.z - double(a.z) * b.y), Single(double(a.z) * b.x - double(a.x) * b.z),
            Single(double(a.x) * b.y - double(a.y) * b.x)};
}

TVector2 Vec2Add(const TVector2& a, const TVector2& b) {
    return {a.x + b.x, a.y + b.y};
}

TVector2 Vec2Sub(const TVector2& a, const TVector2& b) {
    return {a.x - b.x, a.y - b.y};
}

TVector3 Vec3Add(const TVector3& a, const TVector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

TVector3 Vec3Sub(const TVector3& a, const TVector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

TVector2 Vec2Negate(const TVector2& a) {
    return {-a.x, -a.y};
}

TVector3 Vec3Negate(const TVector3& a) {
    return {-a.x, -a.y, -a.z};
}

// A quarter turn clockwise with y up: (1, 0) becomes (0, -1). This decides the side to which
// OffsetPolyline moves a route.
TVector2 Vec2Perp(const TVector2& a) {
    return {a.y, -a.x};
}

// The perpendicular of (dx, dy) brought to the given length: (3, 4) with length 10 has d = 5 and
// gives (8, -6). The direction must not be zero, because d is the divisor.
void Vec2PerpScaled(Single dx, Single dy, Single length, Single& outX, Single& outY) {
    const Single d = Single(std::sqrt(double(dx) * dx + double(dy) * dy));
    outX = Single(double(dy) * length / d);
    outY = Single(-double(dx) * length / d);
}

Single Vec2Length(const TVector2& a) {
    return Single(std::sqrt(double(a.x) * a.x + double(a.y) * a.y));
}

Single Vec3Length(const TVector3& a) {
    return Single(std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z));
}

// Changes v as well as result. A vector no longer than 1e-5 is kept unchanged, so the outcome is
// not of length one in that case.
void Vec2Normalize(TVector2& v, TVector2& result) {
    const Single len = Vec2Length(v);
    if (len > 1e-5f) {
        v.x = Single(double(v.x) / len);
        v.y = Single(double(v.y) / len);
    }
    result = v;
}

void Vec2Normalize(TVector2& v) {
    TVector2 unused;
    Vec2Normalize(v, unused);
}

// Has no test for short vectors, unlike the plane version: the caller must pass a vector of
// non-zero length.
void Vec3Normalize(TVector3& v) {
    const Single len = Vec3Length(v);
    v.x = Single(double(v.x) / len);
    v.y = Single(double(v.y) / len);
    v.z = Single(double(v.z) / len);
}

TVector2 Vec2RotateDeg(const TVector2& v, Single angleDeg) {
    const double a = radiansOf(angleDeg);
    const double c = std::cos(a), s = std::sin(a);
    return {Single(c * v.x - s * v.y), Single(s * v.x + c * v.y)};
}

// Lets a caller turn many points by one angle with a single sine and cosine.
TTurn TurnOfDeg(Single angleDeg) {
    const double a = radiansOf(angleDeg);
    return {std::cos(a), std::sin(a)};
}

TVector3 RotateZ(const TVector3& v, TTurn t) {
    return {Single(t.c * v.x - t.s * v.y), Single(t.s * v.x + t.c * v.y), v.z};
}

// The signs of the sine are swapped against RotateZ: a turn of 90 degrees takes the z axis (0, 0,
// 1) to (1, 0, 0).
TVector3 RotateY(const TVector3& v, TTurn t) {
    return {Single(t.c * v.x + t.s * v.z), v.y, Single(-t.s * v.x + t.c * v.z)};
}

TVector3 RotateX(const TVector3& v, TTurn t) {
    return {v.x, Single(t.c * v.y - t.s * v.z), Single(t.s * v.y + t.c * v.z)};
}

TVector3 RotateZDeg(const TVector3& v, Single angleDeg) {
    return RotateZ(v, TurnOfDeg(angleDeg));
}

TVector3 RotateYDeg(const TVector3& v, Single angleDeg) {
    return RotateY(v, TurnOfDeg(angleDeg));
}

TVector3 RotateXDeg(const TVector3& v, Single angleDeg) {
    return RotateX(v, TurnOfDeg(angleDeg));
}

// The matrix is stored by columns, with the translation in m[12] to m[14]. Elements 3, 7, 11 and
// 15 are not read and nothing is divided by w, so it suits affine matrices only.
TVector3 Vec3Transform(const TVector3& v, const double* m) {
    return {Single(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12]),
            Single(v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13]),
            Single(v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14])};
}

double AngleFromCosSin(double aCos, double aSin) {
    if (aCos >= 0) return std::asin(aSin);
    if (aSin > 0) return kPi - std::asin(aSin);
    return -kPi - std::asin(aSin);
}

double AngleFromCosSin2Pi(double aCos, double aSin) {
    double a = AngleFromCosSin(aCos, aSin);
    // Moves the lower half circle up by a full turn: -pi/2 becomes 3pi/2.
    if (a < 0) a += 2 * kPi;
    return a;
}

TVector2 QuarticBezierPoint(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                            const TVector2& p4, Single t) {
    const double u = 1.0 - t;
    // The weights carry the factors 1, 4, 6, 4, 1 and add up to 1: t = 0 gives p0 and t = 1 gives
    // p4, while the inner three points only pull the curve.
    const double b0 = u * u * u * u, b1 = 4 * t * u * u * u, b2 = 6.0 * t * t * u * u,
                 b3 = 4.0 * t * t * t * u, b4 = double(t) * t * t * t;
    return {Single(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x + b4 * p4.x),
            Single(b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y + b4 * p4.y)};
}

namespace {

// One coordinate of the span from p1 (t = 0) to p2 (t = 1); p0 and p3 only shape the slopes at its
// ends. The powers of t are rounded to Single before use, which affects the last digits of the
// points.
double catmullRom(double p0, double p1, double p2, double p3, Single t) {
    const double t2 = Single(double(t) * t);
    const double t3 = Single(double(t) * t * t);
    return 0.5 *
           (2 * p1 + t * (p2 - p0) + t2 * (2 * p0 - 5 * p1 + 4 * p2 - p3) + t3 * (p3 + 3 * p1 - p0 - 3 * p2));
}

// The derivative by t of catmullRom: at t = 0 it is half of p2 - p0, so neighbouring spans meet
// with the same slope.
double catmullRomDerivative(double p0, double p1, double p2, double p3, Single t) {
    return 0.5 * ((p2 - p0) + 2.0 * t * (2 * p0 - 5 * p1 + 4 * p2 - p3) +
                  3.0 * double(t) * t * (p3 + 3 * p1 - p0 - 3 * p2));
}

} // namespace

TVector2 CatmullRomPoint(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                         Single t) {
    return {Single(catmullRom(p0.x, p1.x, p2.x, p3.x, t)), Single(catmullRom(p0.y, p1.y, p2.y, p3.y, t))};
}

TVector2 CatmullRomTangent(const TVector2& p0, const TVector2& p1, const TVector2& p2, const TVector2& p3,
                           Single t) {
    TVector2 d{Single(catmullRomDerivative(p0.x, p1.x, p2.x, p3.x, t)),
               Single(catmullRomDerivative(p0.y, p1.y, p2.y, p3.y, t))};
    // Where the curve hardly moves the derivative is too short to normalize, and the tangent stays
    // near zero instead of having length one.
    Vec2Normalize(d);
    return d;
}

bool PointInTriangle(const TVector2& p, const TVector2& a, const TVector2& b, const TVector2& c) {
    // Each value tells on which side of one edge p lies. For a = (0, 0), b = (1, 0), c = (0, 1)
    // and p = (0.25, 0.25) they are 0.25, 0.5 and 0.25, all of one sign, so p is inside.
    const Single d[3] = {Vec2Cross(Vec2Sub(p, b), Vec2Sub(a, b)), Vec2Cross(Vec2Sub(p, c), Vec2Sub(b, c)),
                         Vec2Cross(Vec2Sub(p, a), Vec2Sub(c, a))};
    bool negative = false, positive = false;
    for (Single x : d) {
        // The tolerance applies to the cross product, which grows with the edge length, and is
        // therefore not a distance.
        if (std::fabs(x) <= 1e-4f) continue; // on the edge
        if (x < 0)
            negative = true;
        else
            positive = true;
    }
    // Only mixed signs mean outside, so the triangle may be wound either way.
    return !(negative && positive);
}

// ---- Rays and segments --------------------------------------------------------

Single RayFromPoints(const TVector2& a, const TVector2& b, TRay2& ray) {
    TVector2 d = Vec2Sub(b, a);
    const Single len = Vec2Length(d);
    // For nearly equal points the direction stays as short as it is; the returned length tells the
    // caller so.
    if (len > 1e-5f) d = {Single(double(d.x) / len), Single(double(d.y) / len)};
    ray.Point = a;
    ray.Vec = d;
    return len;
}

TSegment SegmentFromPoints(const TVector2& a, const TVector2& b) {
    TSegment s;
    s.Length = RayFromPoints(a, b, s.ray);
    return s;
}

// The signed distance along the ray to the foot of the perpendicular from p, given a direction of
// length one; negative behind the start.
Single RayProject(const TRay2& ray, const TVector2& p) {
    return Single(Vec2Dot(Vec2Sub(p, ray.Point), ray.Vec));
}

TVector2 RayPointAt(const TRay2& ray, Single t) {
    return {Single(ray.Point.x + double(t) * ray.Vec.x), Single(ray.Point.y + double(t) * ray.Vec.y)};
}

// Goes from p through its foot on the line and as far again: for the x axis, (3, 2) has the foot
// (3, 0) and lands on (3, -2).
TVector2 RayMirrorPoint(const TRay2& ray, const TVector2& p) {
    const TVector2 f = RayPointAt(ray, RayProject(ray, p));
    return {Single(2.0 * f.x - p.x), Single(2.0 * f.y - p.y)};
}

namespace {

// Solves a.Point + s·a.Vec = b.Point + t·b.Vec; false when |det| < 0.001.
bool solveRays(const TRay2& a, const TRay2& b, double& s, double& t) {
    // For directions of length one this is the sine of the angle between them up to sign, so lines
    // within about 0.06 degrees of parallel are refused. A zero direction is refused as well.
    const double det = double(b.Vec.x) * a.Vec.y - double(a.Vec.x) * b.Vec.y;
    if (std::fabs(det) < 0.001) return false;
    const double dx = double(b.Point.x) - a.Point.x, dy = double(b.Point.y) - a.Point.y;
    s = (double(b.Vec.x) * dy - dx * b.Vec.y) / det;
    t = (double(a.Vec.x) * dy - double(a.Vec.y) * dx) / det;
    return true;
}

} // namespace

// Treats both rays as endless lines: a crossing behind either start counts too. The point is
// computed along b, whereas IntersectLines computes it along a, so the two may differ by rounding.
bool RaysIntersection(const TRay2& a, const TRay2& b, TVector2& result) {
    double s, t;
    if (!solveRays(a, b, s, t)) return false;
    result = {Single(b.Point.x + t * b.Vec.x), Single(b.Point.y + t * b.Vec.y)};
    return true;
}

bool IntersectLines(const TRay2& a, const TRay2& b, TVector2& result) {
    double s, t;
    if (!solveRays(a, b, s, t)) return false;
    result = {Single(a.Point.x + s * a.Vec.x), Single(a.Point.y + s * a.Vec.y)};
    return true;
}

bool RaySegmentIntersection(const TRay2& ray, const TVector2& a, const TVector2& b, TVector2& result) {
    TVector2 u = Vec2Sub(b, a);
    const Single len = Vec2Length(u);
    // With u of length one, v below is a distance from a and can be compared with len. When a
    // equals b, u stays zero and the solver refuses it.
    Vec2Normalize(u);
    double s, v;
    if (!solveRays(ray, TRay2{a, u}, s, v)) return false;
    // The crossing must lie ahead of the ray's start and between a and b, both ends included and
    // without tolerance.
    if (s < 0 || v < 0 || v > len) return false;
    result = {Single(a.x + v * u.x), Single(a.y + v * u.y)};
    return true;
}

bool SegmentsIntersect(const TSegment& s1, const TSegment& s2) {
    double t1, t2;
    // Parallel segments count as not crossing, even when they overlap.
    if (!solveRays(s1.ray, s2.ray, t1, t2)) return false;
    // The slack of 0.001 lets segments that just touch at an end count as crossing despite
    // rounding.
    return t1 >= -0.001 && t1 < s1.Length + 0.001 && t2 >= -0.001 && t2 < s2.Length + 0.001;
}

Single SegmentDistance(const TSegment& s, const TVector2& p) {
    // A segment this short has no usable direction, so it is taken as a point.
    if (s.Length < 1e-4f) return Vec2Length(Vec2Sub(p, s.ray.Point));
    const Single t = RayProject(s.ray, p);
    if (t >= -0.001f && t < s.Length + 0.001f) return Vec2Length(Vec2Sub(RayPointAt(s.ray, t), p));
    // The foot falls outside the segment, so the nearer end decides.
    return std::min(Vec2Length(Vec2Sub(p, SegmentBegin(s))), Vec2Length(Vec2Sub(p, SegmentEnd(s))));
}

TVector2 SegmentBegin(const TSegment& s) {
    return s.ray.Point;
}

TVector2 SegmentEnd(const TSegment& s) {
    return RayPointAt(s.ray, s.Length);
}

TVector2 SegmentCenter(const TSegment& s) {
    return RayPointAt(s.ray, s.Length / 2);
}

void SegmentAssign(TSegment& dest, const TSegment& source) {
    dest = source;
}

// ---- Array editing ------------------------------------------------------------

void DeleteVector4(TArrayVector4& a, int i) {
    WC_ASSERT(!a.empty());
    WC_ASSERT(i >= 0 && size_t(i) < a.size());
    a.erase(a.begin() + i);
}

void DeleteCardinal(TArrayCardinal& a, int i) {
    WC_ASSERT(!a.empty());
    WC_ASSERT(i >= 0 && size_t(i) < a.size());
    a.erase(a.begin() + i);
}

void InsertVector4(TArrayVector4& a, int i, const TVector4& value) {
    // An index equal to the size is allowed and appends.
    WC_ASSERT(i >= 0 && size_t(i) <= a.size());
    a.insert(a.begin() + i, value);
}

void InsertCardinal(TArrayCardinal& a, int i, Cardinal value) {
    WC_ASSERT(i >= 0 && size_t(i) <= a.size());
    a.insert(a.begin() + i, value);
}

void CopyArrayVector2(const TArrayVector2& source, TArrayVector2& dest) {
    dest = source;
}

// ---- Curves -------------------------------------------------------------------

void ExtendOpenCurve(const TArrayVector2& points, TArrayVector2& before, TArrayVector2& after) {
    const size_t n = points.size();
    before.assign(n, TVector2{});
    after.assign(n, TVector2{});
    if (n == 0) return;
    const TVector2& first = points[0];
    const TVector2& last = points[n - 1];
    for (size_t i = 0; i < n; ++i) {
        // Runs backwards so that the mirrored points continue the route in order: for 0, 1, 3 on
        // one axis, before becomes -3, -1, 0 and after becomes 3, 5, 6. The last of before and the
        // first of after therefore repeat the end points themselves.
        const TVector2& p = points[n - 1 - i];
        before[i] = {Single(2.0 * first.x - p.x), Single(2.0 * first.y - p.y)};
        after[i] = {Single(2.0 * last.x - p.x), Single(2.0 * last.y - p.y)};
    }
}

void ExtendOpenCurve4(const TArrayVector4& points, TArrayVector4& before, TArrayVector4& after) {
    const size_t n = points.size();
    before.assign(n, TVector4{});
    after.assign(n, TVector4{});
    if (n == 0) return;
    // Mirrors all four components, so z and w are continued beyond the ends like the position.
    auto mirror = [](const TVector4& end, const TVector4& p) {
        return TVector4{Single(2.0 * end.x - p.x), Single(2.0 * end.y - p.y), Single(2.0 * end.z - p.z),
                        Single(2.0 * end.w - p.w)};
    };
    for (size_t i = 0; i < n; ++i) {
        before[i] = mirror(points[0], points[n - 1 - i]);
        after[i] = mirror(points[n - 1], points[n - 1 - i]);
    }
}

namespace {

bool isClosed(const TArrayVector2& p) {
    // The comparison is exact: a route whose ends differ by mere rounding counts as open.
    return p.size() >= 2 && p.front().x == p.back().x && p.front().y == p.back().y;
}

// Point k of the polyline with its neighbours beyond the ends: wrapped for a
// closed polyline, the given phantom points for an open one.
struct SplinePoints {
    const TArrayVector2& p;
    bool closed;
    TVector2 before; // P[-1]
    TVector2 after;  // P[n]

    TVector2 at(long k) const {
        const long n = long(p.size());
        if (closed) {
            // The last point repeats the first, so the period is n - 1. With five points, k = -1
            // gives point 3 and k = 5 gives point 1; m is added because % keeps the sign of a
            // negative k.
            const long m = n - 1;
            return p[size_t(((k % m) + m) % m)];
        }
        if (k < 0) return before;
        if (k >= n) return after;
        return p[size_t(k)];
    }
};

TVector2 mirrorThrough(const TVector2& center, const TVector2& p) {
    return {Single(2.0 * center.x - p.x), Single(2.0 * center.y - p.y)};
}

} // namespace

// Samples each span by its length and blends a width along it. The length comes from x and y of
// data, not from points; the width runs from w of the span's first entry to z of its second. Fewer
// than two points give empty outputs and still true.
bool BuildSplineByStep(const TArrayVector2& points, const TArrayVector4& data, Single step,
                       TArrayVector2& outPoints, TArrayVector2& outTangents, TArraySingle& outWidths) {
    outPoints.clear();
    outTangents.clear();
    outWidths.clear();
    const size_t n = points.size();
    if (n < 2) return true;
    // Every span reads the data of both its ends, and a step of zero would ask
    // for an unbounded number of samples.
    if (data.size() < n || !(step > 0)) return false;

    const bool closed = isClosed(points);
    SplinePoints sp{points, closed, {}, {}};
    if (!closed) {
        TArrayVector2 before, after;
        ExtendOpenCurve(points, before, after);
        // These entries mirror the second point through the first and the last but one through the
        // last.
        sp.before = before[n - 2];
        sp.after = after[1];
    }

    const long spans = long(n) - 1;
    for (long k = 0; k < spans; ++k) {
        const TVector4& d1 = data[size_t(k)];
        const TVector4& d2 = data[size_t(k + 1)];
        const Single len = Vec2Length(TVector2{d2.x - d1.x, d2.y - d1.y});
        const int64_t m = Trunc(double(len) / step);
        // A span up to 0.1 long gets no samples, any other at least 10. With step 10, a length of
        // 200 gives 20 samples, while 35 gives m = 3 and so 10 samples on a straight line, since m
        // is below 5.
        const int64_t s = len <= 0.1f ? 0 : std::max<int64_t>(m, 10);
        const TVector2 p0 = sp.at(k - 1), p1 = sp.at(k), p2 = sp.at(k + 1), p3 = sp.at(k + 2);
        TVector2 lineDir = Vec2Sub(p2, p1);
        Vec2Normalize(lineDir);
        for (int64_t j = 0; j < s; ++j) {
            // The loop runs only with s at 10 or more, so the divisor is never zero. t reaches 1,
            // so the joint of two sampled spans appears twice, once with the tangent of each.
            const Single t = Single(double(j) / double(s - 1));
            if (m < 5) {
                outPoints.push_back(
                    {Single(p1.x + double(p2.x - p1.x) * t), Single(p1.y + double(p2.y - p1.y) * t)});
                outTangents.push_back(lineDir);
            } else {
                outPoints.push_back(CatmullRomPoint(p0, p1, p2, p3, t));
                outTangents.push_back(CatmullRomTangent(p0, p1, p2, p3, t));
            }
            outWidths.push_back(Single(d1.w + double(d2.z - d1.w) * t));
        }
    }

    if (closed) {
        // Every span was too short to sample, so the first point alone stands for the route.
        if (outPoints.empty()) {
            outPoints.push_back(sp.at(0));
            outTangents.push_back(CatmullRomTangent(sp.at(-1), sp.at(0), sp.at(1), sp.at(2), 0.0f));
        } else {
            outPoints.push_back(outPoints.front());
            outTangents.push_back(outTangents.front());
        }
        outWidths.push_back(data[0].z);
    } else {
        const long k = spans - 1;
        // Adds the exact end of an open route, which would be lost when the last span is too short
        // for samples. Otherwise it repeats that span's final position.
        outPoints.push_back(CatmullRomPoint(sp.at(k - 1), sp.at(k), sp.at(k + 1), sp.at(k + 2), 1.0f));
        outTangents.push_back(CatmullRomTangent(sp.at(k - 1), sp.at(k), sp.at(k + 1), sp.at(k + 2), 1.0f));
        outWidths.push_back(data[n - 1].z);
    }
    return true;
}

bool BuildSplineBySamples(const TArrayVector2& points, int samplesPerSpan, TArrayVector2& outPoints,
                          TArrayVector2& outTangents) {
    outPoints.clear();
    outTangents.clear();
    const size_t n = points.size();
    // Unlike BuildSplineByStep, fewer than two points are a failure here; the outputs are already
    // empty by then.
    if (n < 2 || samplesPerSpan <= 0) return false;

    const bool closed = isClosed(points);
    SplinePoints sp{points, closed, {}, {}};
    if (!closed) {
        // The phantom before the first point mirrors the third point (the
        // routes stored so far were built that way); a two-point route has no
        // third point, so it mirrors the second.
        sp.before = mirrorThrough(points[0], points[n >= 3 ? 2 : 1]);
        sp.after = mirrorThrough(points[n - 1], points[n - 2]);
    }

    const long spans = long(n) - 1;
    outPoints.reserve(size_t(samplesPerSpan) * size_t(spans) + 1);
    outTangents.reserve(outPoints.capacity());
    for (long k = 0; k < spans; ++k) {
        const TVector2 p0 = sp.at(k - 1), p1 = sp.at(k), p2 = sp.at(k + 1), p3 = sp.at(k + 2);
        for (int j = 0; j < samplesPerSpan; ++j) {
            // t stops short of 1 (four samples give 0, 0.25, 0.5, 0.75), because the joint comes
            // as t = 0 of the next span. The final point is added after the loop.
            const Single t = Single(double(j) / samplesPerSpan);
            outPoints.push_back(CatmullRomPoint(p0, p1, p2, p3, t));
            outTangents.push_back(CatmullRomTangent(p0, p1, p2, p3, t));
        }
    }
    if (closed) {
        outPoints.push_back(outPoints.front());
        outTangents.push_back(outTangents.front());
    } else {
        const long k = spans - 1;
        outPoints.push_back(CatmullRomPoint(sp.at(k - 1), sp.at(k), sp.at(k + 1), sp.at(k + 2), 1.0f));
        outTangents.push_back(CatmullRomTangent(sp.at(k - 1), sp.at(k), sp.at(k + 1), sp.at(k + 2), 1.0f));
    }
    return true;
}

// Moves a route sideways by distance, to the side Vec2Perp points to, or to the other side when
// negative. Inner points are the crossings of neighbouring shifted edges: (0, 0), (10, 0), (10,
// 10) with distance 1 becomes (0, -1), (11, -1), (11, 10). On false after the first check, result
// may be partly filled and must not be used.
bool OffsetPolyline(const TArrayVector2& points, Single distance, bool dropReversed, TArrayVector2& result) {
    const size_t n = points.size();
    if (n < 2) return false;
    result.assign(n, TVector2{});

    TVector2 dir = Vec2Sub(points[1], points[0]);
    Vec2Normalize(dir);
    TVector2 normal = Vec2Perp(dir);
    result[0] = Vec2Add(points[0], scaled(normal, distance));
    TRay2 lineA{result[0], dir};

    for (size_t i = 1; i + 1 < n; ++i) {
        TVector2 c = Vec2Sub(points[i + 1], points[i]);
        Vec2Normalize(c);
        const TVector2 nextNormal = Vec2Perp(c);
        // Anchored at the far end of the next edge and pointing back along it. The direction does
        // not matter to the crossing, as the solver takes whole lines, so it can serve as lineA in
        // the next round.
        const TRay2 lineB{Vec2Add(points[i + 1], scaled(nextNormal, distance)), Vec2Negate(c)};
        if (!RaysIntersection(lineA, lineB, result[i])) {
            // Parallel lines. A straight continuation (the route goes on in the
            // same direction) has its offset point beside the inner point; only
            // a route that turns back onto itself has no offset line.
            if (Vec2Dot(dir, c) <= 0) return false;
            result[i] = Vec2Add(points[i], scaled(nextNormal, distance));
        }
        // A shifted edge that runs against its original has been eaten up by the offset. Its end
        // point is dropped and the whole route is computed again, so result can hold fewer points
        // than the input. Each retry has one inner point less, and with two points left the loop
        // no longer runs, so the recursion ends.
        if (dropReversed && Vec2Dot(Vec2Sub(result[i], result[i - 1]), dir) < 0) {
            TArrayVector2 reduced = points;
            reduced.erase(reduced.begin() + long(i));
            return OffsetPolyline(reduced, distance, dropReversed, result);
        }
        lineA = lineB;
        dir = c;
        normal = nextNormal;
    }
    result[n - 1] = Vec2Add(points[n - 1], scaled(normal, distance));
    return true;
}
