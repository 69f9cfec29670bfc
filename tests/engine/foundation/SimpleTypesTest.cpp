#include "SimpleTypes.h"
#include "IO.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const TVector2& actual, double x, double y, double tol = 1e-5) {
    EXPECT_NEAR(actual.x, x, tol);
    EXPECT_NEAR(actual.y, y, tol);
}

void expectNear(const TVector3& actual, double x, double y, double z, double tol = 1e-5) {
    EXPECT_NEAR(actual.x, x, tol);
    EXPECT_NEAR(actual.y, y, tol);
    EXPECT_NEAR(actual.z, z, tol);
}

} // namespace

// ---- Types --------------------------------------------------------------------

TEST(SimpleTypes, VertexIsFourteenPackedFloatsInOrder) {
    EXPECT_EQ(sizeof(TCustomVertex), 56u);
    EXPECT_EQ(offsetof(TCustomVertex, position), 0u);
    EXPECT_EQ(offsetof(TCustomVertex, normal), 12u);
    EXPECT_EQ(offsetof(TCustomVertex, texCoord), 24u);
    EXPECT_EQ(offsetof(TCustomVertex, texCoord2), 32u);
    EXPECT_EQ(offsetof(TCustomVertex, color), 40u);
    TArrayVector4 grown;
    grown.resize(3);
    EXPECT_EQ(grown[2].w, 0.0f); // new elements are zero-filled
    TVector3Array io(2);
    EXPECT_EQ(io[1].z, 0.0f);
}

struct Ordinal {
    int value;
    int expected;
};
class SlideAnimationOrdinals : public ::testing::TestWithParam<Ordinal> {};
TEST_P(SlideAnimationOrdinals, AreFixed) {
    EXPECT_EQ(GetParam().value, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    SimpleTypes, SlideAnimationOrdinals,
    ::testing::Values(Ordinal{saEmpty, 0}, Ordinal{saAlphaNew, 1}, Ordinal{saBlur, 11}, Ordinal{saLine, 16},
                      Ordinal{saSdvigLeft, 42}, Ordinal{sa3DBarabanLeft, 50}, Ordinal{saPageTop, 66},
                      Ordinal{saExplosionVersion1, 70}, Ordinal{saAlpha, 74}, Ordinal{saParticles, 77},
                      Ordinal{saWave, 93}, Ordinal{saTurn, 102}, Ordinal{saShaderBlur1, 107},
                      Ordinal{saBrushVersion1, 111}, Ordinal{saVideoMask, 115},
                      Ordinal{saVideoMaskInvert, 116}, Ordinal{saNum, 117}, Ordinal{rmSimple, 0},
                      Ordinal{rmReflection, 2}, Ordinal{rmNum, 4}));

// ---- TAABB2 -------------------------------------------------------------------

TEST(AABB2, ClearedBoxIsEmptyUntilItHasArea) {
    TAABB2 box;
    EXPECT_FALSE(box.valid());
    EXPECT_EQ(box.min.x, 100000.0f);
    EXPECT_EQ(box.max.y, -100000.0f);
    box.expandBy(3.0f, 4.0f);
    expectNear(box.min, 3, 4);
    expectNear(box.max, 3, 4);
    EXPECT_FALSE(box.valid()); // max equals min
    box.expandBy(TVector2{5, 4});
    EXPECT_FALSE(box.valid()); // still no height
    box.expandBy(TVector3{1, 6, 99});
    EXPECT_TRUE(box.valid());
    expectNear(box.min, 1, 4);
    expectNear(box.max, 5, 6);
    EXPECT_TRUE(box.contains(1, 6));
    EXPECT_TRUE(box.contains(3, 5));
    EXPECT_FALSE(box.contains(0.99, 5));
    TAABB2 copy;
    copy.Copy(box);
    expectNear(copy.max, 5, 6);
    box.clear();
    EXPECT_FALSE(box.valid());
}

TEST(AABB2, CornersRunMinMaxThenAcrossThenDown) {
    TAABB2 box;
    box.expandBy(0.0f, 0.0f);
    box.expandBy(2.0f, 1.0f);
    const double expected[4][2] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        expectNear(box.Corner2(i), expected[i][0], expected[i][1]);
        const TVector3 c = box.Corner(i);
        EXPECT_EQ(c.x, box.Corner2(i).x);
        EXPECT_EQ(c.y, box.Corner2(i).y);
    }
}

// ---- Vectors ------------------------------------------------------------------

TEST(Vectors, ProductsAndPerpendiculars) {
    EXPECT_DOUBLE_EQ(Vec2Dot({1, 2}, {3, 4}), 11.0);
    EXPECT_DOUBLE_EQ(Vec3Dot({1, 2, 3}, {4, 5, 6}), 32.0);
    EXPECT_FLOAT_EQ(Vec2Cross({1, 0}, {0, 1}), 1.0f);
    expectNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    expectNear(Vec3Cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
    expectNear(Vec2Perp({1, 0}), 0, -1);
    expectNear(Vec2Sub({1, 2}, {4, 6}), -3, -4);
    expectNear(Vec3Negate({1, -2, 3}), -1, 2, -3);
    Single px, py;
    Vec2PerpScaled(3, 4, 10, px, py);
    EXPECT_FLOAT_EQ(px, 8.0f);
    EXPECT_FLOAT_EQ(py, -6.0f);
    EXPECT_FLOAT_EQ(Vec2Length({3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(Vec3Length({2, 3, 6}), 7.0f);
}

TEST(Vectors, NormalizeLeavesTinyVectorsAlone) {
    TVector2 tiny{0, 1e-6f}, out;
    Vec2Normalize(tiny, out);
    EXPECT_EQ(tiny.y, 1e-6f);
    EXPECT_EQ(out.y, 1e-6f);
    TVector2 v{3, 4};
    Vec2Normalize(v, out);
    expectNear(v, 0.6, 0.8);
    expectNear(out, 0.6, 0.8);
    TVector3 w{0, 0, 2};
    Vec3Normalize(w);
    expectNear(w, 0, 0, 1);
}

TEST(Vectors, RotationsInDegreesAboutEachAxis) {
    expectNear(Vec2RotateDeg({1, 0}, 90), 0, 1);
    expectNear(RotateZDeg({1, 0, 5}, 90), 0, 1, 5);
    expectNear(RotateYDeg({1, 7, 0}, 90), 0, 7, -1);
    expectNear(RotateXDeg({4, 0, 1}, 90), 4, -1, 0);
    expectNear(RotateZDeg({1, 1, 0}, 180), -1, -1, 0);
}

TEST(Vectors, TransformUsesColumnMajorOrderWithoutW) {
    // Scale by 2 in x, then translate by (10, 20, 30); w of 5 is ignored.
    const double m[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 5};
    expectNear(Vec3Transform({1, 2, 3}, m), 12, 22, 33);
}

struct AngleCase {
    double c, s, angle, angle2Pi;
};
class AngleFromCosSinTable : public ::testing::TestWithParam<AngleCase> {};
TEST_P(AngleFromCosSinTable, CoversEveryQuadrant) {
    const AngleCase& a = GetParam();
    EXPECT_NEAR(AngleFromCosSin(a.c, a.s), a.angle, 1e-12);
    EXPECT_NEAR(AngleFromCosSin2Pi(a.c, a.s), a.angle2Pi, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(
    Vectors, AngleFromCosSinTable,
    ::testing::Values(AngleCase{1, 0, 0, 0}, AngleCase{0, 1, kPi / 2, kPi / 2},
                      AngleCase{0, -1, -kPi / 2, 3 * kPi / 2}, AngleCase{-1, 0, -kPi, kPi},
                      AngleCase{-std::sqrt(0.5), std::sqrt(0.5), 3 * kPi / 4, 3 * kPi / 4},
                      AngleCase{-std::sqrt(0.5), -std::sqrt(0.5), -3 * kPi / 4, 5 * kPi / 4}));

TEST(Curves, BezierAndCatmullRomPassTheirEnds) {
    const TVector2 p[5] = {{0, 0}, {1, 2}, {2, -1}, {3, 5}, {4, 0}};
    expectNear(QuarticBezierPoint(p[0], p[1], p[2], p[3], p[4], 0), 0, 0);
    expectNear(QuarticBezierPoint(p[0], p[1], p[2], p[3], p[4], 1), 4, 0);
    // At t = 0.5 the weights are 1/16, 4/16, 6/16, 4/16, 1/16.
    expectNear(QuarticBezierPoint(p[0], p[1], p[2], p[3], p[4], 0.5f), 2, (8 - 6 + 20) / 16.0);
    expectNear(CatmullRomPoint(p[0], p[1], p[2], p[3], 0), 1, 2);
    expectNear(CatmullRomPoint(p[0], p[1], p[2], p[3], 1), 2, -1);
    // Midpoint: 0.5·(2·P1 + (P2 − P0)/2 + (2P0 − 5P1 + 4P2 − P3)/4 + (P3 + 3P1 − P0 − 3P2)/8).
    expectNear(CatmullRomPoint(p[0], p[1], p[2], p[3], 0.5f), 1.5,
               0.5 * (4 + (-1) / 2.0 + (-10 - 4 - 5) / 4.0 + (5 + 6 + 3) / 8.0));
    // Evenly spaced collinear points: a straight, evenly paced span.
    expectNear(CatmullRomPoint({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0.25f), 1.25, 1.25);
    expectNear(CatmullRomTangent({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0.25f), std::sqrt(0.5), std::sqrt(0.5));
}

TEST(Curves, PointInTriangleCountsTheEdgeAsInside) {
    const TVector2 a{0, 0}, b{4, 0}, c{0, 4};
    EXPECT_TRUE(PointInTriangle({1, 1}, a, b, c));
    EXPECT_TRUE(PointInTriangle({2, 0}, a, b, c));
    EXPECT_TRUE(PointInTriangle({0, 0}, a, b, c));
    EXPECT_FALSE(PointInTriangle({3, 3}, a, b, c));
    EXPECT_FALSE(PointInTriangle({-1, 1}, a, b, c));
    EXPECT_TRUE(PointInTriangle({1, 1}, c, b, a)); // either winding
    EXPECT_TRUE(PointInTriangle({9, 9}, a, a, a)); // degenerate: every product ignored
}

// ---- Rays and segments --------------------------------------------------------

TEST(Rays, BuildProjectMirror) {
    TRay2 ray;
    EXPECT_FLOAT_EQ(RayFromPoints({1, 1}, {4, 5}, ray), 5.0f);
    expectNear(ray.Vec, 0.6, 0.8);
    EXPECT_FLOAT_EQ(RayProject(ray, {4, 5}), 5.0f);
    expectNear(RayPointAt(ray, 10), 7, 9);
    TRay2 tiny;
    RayFromPoints({1, 1}, {1, 1.000001f}, tiny);
    EXPECT_NEAR(tiny.Vec.y, 1e-6, 1e-7); // left unnormalised
    TRay2 xAxis;
    RayFromPoints({0, 0}, {1, 0}, xAxis);
    expectNear(RayMirrorPoint(xAxis, {1, 2}), 1, -2);
    const TSegment s = SegmentFromPoints({0, 0}, {0, 10});
    EXPECT_FLOAT_EQ(s.Length, 10.0f);
    expectNear(SegmentBegin(s), 0, 0);
    expectNear(SegmentEnd(s), 0, 10);
    expectNear(SegmentCenter(s), 0, 5);
    TSegment copy;
    SegmentAssign(copy, s);
    EXPECT_EQ(copy.Length, s.Length);
}

TEST(Rays, IntersectionsReportParallelLinesAndLeaveTheOutput) {
    TRay2 a, b, c;
    RayFromPoints({0, 0}, {1, 0}, a);
    RayFromPoints({2, 5}, {2, 4}, b);
    RayFromPoints({0, 3}, {7, 3}, c);
    TVector2 p{-7, -7};
    ASSERT_TRUE(RaysIntersection(a, b, p));
    expectNear(p, 2, 0);
    p = {-7, -7};
    ASSERT_TRUE(IntersectLines(a, b, p));
    expectNear(p, 2, 0);
    p = {-7, -7};
    EXPECT_FALSE(RaysIntersection(a, c, p));
    EXPECT_FALSE(IntersectLines(a, c, p));
    expectNear(p, -7, -7);
}

TEST(Rays, RaySegmentIntersectionOnlyAheadAndWithinTheSegment) {
    TRay2 ray;
    RayFromPoints({0, 0}, {1, 0}, ray);
    TVector2 p{};
    ASSERT_TRUE(RaySegmentIntersection(ray, {2, -1}, {2, 1}, p));
    expectNear(p, 2, 0);
    EXPECT_FALSE(RaySegmentIntersection(ray, {-2, -1}, {-2, 1}, p)); // behind
    EXPECT_FALSE(RaySegmentIntersection(ray, {2, 1}, {2, 3}, p));    // misses the segment
    EXPECT_FALSE(RaySegmentIntersection(ray, {2, 1}, {5, 1}, p));    // parallel
}

TEST(Rays, SegmentsCrossAndDistances) {
    const TSegment s1 = SegmentFromPoints({0, 0}, {4, 0});
    EXPECT_TRUE(SegmentsIntersect(s1, SegmentFromPoints({2, -1}, {2, 1})));
    EXPECT_TRUE(SegmentsIntersect(s1, SegmentFromPoints({4, -1}, {4, 1}))); // touching the end
    EXPECT_FALSE(SegmentsIntersect(s1, SegmentFromPoints({5, -1}, {5, 1})));
    EXPECT_FALSE(SegmentsIntersect(s1, SegmentFromPoints({0, 1}, {4, 1})));
    EXPECT_FLOAT_EQ(SegmentDistance(s1, {2, 3}), 3.0f);
    EXPECT_FLOAT_EQ(SegmentDistance(s1, {7, 4}), 5.0f); // beyond the end: to the end point
    EXPECT_FLOAT_EQ(SegmentDistance(s1, {-3, -4}), 5.0f);
    EXPECT_FLOAT_EQ(SegmentDistance(SegmentFromPoints({1, 1}, {1, 1}), {4, 5}), 5.0f);
}

// ---- Array editing ------------------------------------------------------------

TEST(ArrayEditing, InsertAndDeleteShiftTheTail) {
    TArrayCardinal a{1, 2, 3};
    InsertCardinal(a, 3, 4);
    EXPECT_EQ(a, (TArrayCardinal{1, 2, 3, 4}));
    InsertCardinal(a, 0, 0);
    EXPECT_EQ(a, (TArrayCardinal{0, 1, 2, 3, 4}));
    DeleteCardinal(a, 2);
    EXPECT_EQ(a, (TArrayCardinal{0, 1, 3, 4}));
    TArrayVector4 v{{1, 1, 1, 1}, {3, 3, 3, 3}};
    InsertVector4(v, 1, {2, 2, 2, 2});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].w, 2.0f);
    DeleteVector4(v, 0);
    EXPECT_EQ(v[0].x, 2.0f);
    TArrayVector2 dest{{9, 9}};
    CopyArrayVector2({{1, 2}, {3, 4}}, dest);
    ASSERT_EQ(dest.size(), 2u);
    expectNear(dest[1], 3, 4);
}

TEST(ArrayEditing, BrokenPreconditionsRaiseTheAssertionError) {
    TArrayCardinal a{1, 2};
    EXPECT_THROW(InsertCardinal(a, 3, 9), EAssertionFailed);
    EXPECT_THROW(InsertCardinal(a, -1, 9), EAssertionFailed);
    EXPECT_THROW(DeleteCardinal(a, 2), EAssertionFailed);
    TArrayCardinal empty;
    try {
        DeleteCardinal(empty, 0);
        FAIL() << "no assertion error";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Assertion failure")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SimpleTypes")));
        EXPECT_EQ(e.ClassName(), QStringLiteral("EAssertionFailed"));
    }
    TArrayVector4 v;
    EXPECT_THROW(DeleteVector4(v, 0), EAssertionFailed);
    EXPECT_THROW(InsertVector4(v, 1, {}), EAssertionFailed);
    EXPECT_EQ(a, (TArrayCardinal{1, 2})); // untouched
}

// ---- Curves -------------------------------------------------------------------

TEST(Curves, PhantomPointsMirrorThroughTheEnds) {
    const TArrayVector2 p{{0, 0}, {1, 0}, {3, 1}};
    TArrayVector2 before, after;
    ExtendOpenCurve(p, before, after);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    expectNear(before[0], -3, -1);
    expectNear(before[1], -1, 0); // 2·P0 − P1
    expectNear(before[2], 0, 0);
    expectNear(after[0], 3, 1);
    expectNear(after[1], 5, 2); // 2·P2 − P1
    expectNear(after[2], 6, 2);

    const TArrayVector4 d{{0, 0, 1, 2}, {1, 0, 3, 5}};
    TArrayVector4 before4, after4;
    ExtendOpenCurve4(d, before4, after4);
    EXPECT_FLOAT_EQ(before4[0].x, -1);
    EXPECT_FLOAT_EQ(before4[0].z, -1); // 2·1 − 3
    EXPECT_FLOAT_EQ(before4[0].w, -1); // 2·2 − 5
    EXPECT_FLOAT_EQ(after4[0].x, 1);
    EXPECT_FLOAT_EQ(after4[1].z, 5); // 2·3 − 1
    EXPECT_FLOAT_EQ(after4[1].w, 8); // 2·5 − 2
}

struct StepCase {
    float lengthInSteps;
    size_t samples;
    bool straight;
};
class SplineByStepTable : public ::testing::TestWithParam<StepCase> {};
TEST_P(SplineByStepTable, SampleCountFollowsTheSpanLength) {
    const float step = 0.5f;
    const StepCase& c = GetParam();
    const float len = c.lengthInSteps * step;
    const TArrayVector2 pts{{0, 0}, {len, 0}};
    const TArrayVector4 data{{0, 0, 1, 2}, {len, 0, 6, 9}};
    TArrayVector2 outPts, outTan;
    TArraySingle widths;
    ASSERT_TRUE(BuildSplineByStep(pts, data, step, outPts, outTan, widths));
    ASSERT_EQ(outPts.size(), c.samples + 1);
    ASSERT_EQ(outTan.size(), c.samples + 1);
    ASSERT_EQ(widths.size(), c.samples + 1);
    for (size_t j = 0; j < c.samples; ++j) {
        const double t = double(j) / double(c.samples - 1);
        // Collinear, evenly spaced (phantoms included): both samplings lie on the line.
        expectNear(outPts[j], len * t, 0, 1e-4);
        expectNear(outTan[j], 1, 0);
        EXPECT_NEAR(widths[j], 2 + (6 - 2) * t, 1e-5); // outgoing width to incoming width
    }
    expectNear(outPts.back(), len, 0, 1e-4);
    EXPECT_FLOAT_EQ(widths.back(), 6); // the last point's incoming width
}
INSTANTIATE_TEST_SUITE_P(Curves, SplineByStepTable,
                         ::testing::Values(StepCase{0.1f, 0, true},   // 0.05: shorter than 0.1
                                           StepCase{3, 10, true},     // below 5 steps: at least 10 samples
                                           StepCase{20.5f, 20, false} // truncated step count
                                           ));

TEST(Curves, SplineByStepBendsBetweenPointsAndClosesOnTheFirst) {
    // A bent route: the Catmull-Rom samples leave the straight chord.
    const TArrayVector2 pts{{0, 0}, {10, 0}, {10, 10}};
    const TArrayVector4 data{{0, 0, 1, 1}, {10, 0, 1, 1}, {10, 10, 1, 1}};
    TArrayVector2 outPts, outTan;
    TArraySingle widths;
    ASSERT_TRUE(BuildSplineByStep(pts, data, 1, outPts, outTan, widths));
    ASSERT_EQ(outPts.size(), 21u); // two spans of 10 samples, both emit the shared point
    expectNear(outPts[9], 10, 0, 1e-4);
    expectNear(outPts[10], 10, 0, 1e-4);
    EXPECT_GT(std::fabs(outPts[5].y), 0.01);

    // A closed square: 4 spans of 10 samples, then the first point again.
    const TArrayVector2 sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    TArrayVector4 sqData;
    for (const TVector2& p : sq)
        sqData.push_back({p.x, p.y, 3, 4});
    sqData[0].z = 7;
    ASSERT_TRUE(BuildSplineByStep(sq, sqData, 1, outPts, outTan, widths));
    ASSERT_EQ(outPts.size(), 41u);
    expectNear(outPts.back(), outPts.front().x, outPts.front().y);
    EXPECT_FLOAT_EQ(widths.back(), 7);
    // Symmetric neighbours at the closing corner: its tangent bisects the corner.
    expectNear(outTan.front(), std::sqrt(0.5), -std::sqrt(0.5));
}

// Data shorter than the points would be read past its end, and a step of zero
// would ask for unbounded samples: both are refused with empty outputs.
TEST(Curves, SplineByStepRefusesMissingDataAndNoStep) {
    const TArrayVector2 pts{{0, 0}, {10, 0}, {10, 10}};
    const TArrayVector4 data{{0, 0, 1, 1}, {10, 0, 1, 1}, {10, 10, 1, 1}};
    TArrayVector2 outPts{{1, 1}}, outTan{{1, 1}};
    TArraySingle widths{1};
    EXPECT_FALSE(BuildSplineByStep(pts, {data[0], data[1]}, 1, outPts, outTan, widths));
    EXPECT_TRUE(outPts.empty() && outTan.empty() && widths.empty());
    EXPECT_FALSE(BuildSplineByStep(pts, data, 0, outPts, outTan, widths));
    EXPECT_FALSE(BuildSplineByStep(pts, data, -1, outPts, outTan, widths));
    EXPECT_TRUE(outPts.empty());
}

TEST(Curves, SplineBySamplesSizesAndEnds) {
    const TArrayVector2 pts{{0, 0}, {4, 0}, {4, 4}};
    TArrayVector2 outPts, outTan;
    ASSERT_TRUE(BuildSplineBySamples(pts, 4, outPts, outTan));
    ASSERT_EQ(outPts.size(), 9u);
    ASSERT_EQ(outTan.size(), 9u);
    expectNear(outPts[0], 0, 0);
    expectNear(outPts[4], 4, 0);
    expectNear(outPts[8], 4, 4);
    // The phantom before the first point mirrors the third: 2·P0 − P2 = (−4, −4).
    expectNear(outPts[1], CatmullRomPoint({-4, -4}, pts[0], pts[1], pts[2], 0.25f).x,
               CatmullRomPoint({-4, -4}, pts[0], pts[1], pts[2], 0.25f).y);
    EXPECT_FALSE(BuildSplineBySamples({{1, 1}}, 4, outPts, outTan));
    EXPECT_FALSE(BuildSplineBySamples(pts, 0, outPts, outTan));
}

// Two points have no third point to mirror: the second one stands in, so a
// straight two-point route samples evenly along its line (and nothing is read
// past the input).
TEST(Curves, SplineBySamplesOnTwoPointsMirrorsTheSecond) {
    TArrayVector2 outPts, outTan;
    ASSERT_TRUE(BuildSplineBySamples({{0, 0}, {4, 0}}, 4, outPts, outTan));
    ASSERT_EQ(outPts.size(), 5u);
    for (int j = 0; j <= 4; ++j) {
        expectNear(outPts[size_t(j)], j, 0);
        expectNear(outTan[size_t(j)], 1, 0);
    }
}

TEST(Curves, OffsetPolylineMitresCorners) {
    TArrayVector2 out;
    EXPECT_FALSE(OffsetPolyline({{1, 1}}, 1, false, out));
    ASSERT_TRUE(OffsetPolyline({{0, 0}, {10, 0}}, 1, false, out));
    ASSERT_EQ(out.size(), 2u);
    expectNear(out[0], 0, -1); // Vec2Perp side
    expectNear(out[1], 10, -1);
    ASSERT_TRUE(OffsetPolyline({{0, 0}, {10, 0}, {10, 10}}, 1, false, out));
    ASSERT_EQ(out.size(), 3u);
    expectNear(out[1], 11, -1, 1e-4);
    expectNear(out[2], 11, 10);
}

// Straight routes of the path layer have collinear inner points: they continue
// straight instead of failing.
TEST(Curves, OffsetPolylineContinuesThroughCollinearPoints) {
    TArrayVector2 out;
    ASSERT_TRUE(OffsetPolyline({{0, 0}, {5, 0}, {10, 0}}, 1, false, out));
    ASSERT_EQ(out.size(), 3u);
    expectNear(out[0], 0, -1);
    expectNear(out[1], 5, -1);
    expectNear(out[2], 10, -1);
    ASSERT_TRUE(OffsetPolyline({{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 2, false, out));
    ASSERT_EQ(out.size(), 4u);
    expectNear(out[1], 5, -2);
    expectNear(out[2], 12, -2, 1e-4);
    expectNear(out[3], 12, 10);
    // A route that turns straight back onto itself still has no offset line.
    EXPECT_FALSE(OffsetPolyline({{0, 0}, {10, 0}, {5, 0}}, 1, false, out));
}

TEST(Curves, OffsetPolylineDropsPointsWhereTheOffsetRunsBackwards) {
    // A narrow U offset to its inside: the third offset point would run back.
    const TArrayVector2 u{{0, 0}, {10, 0}, {10, 2}, {0, 2}};
    TArrayVector2 out;
    ASSERT_TRUE(OffsetPolyline(u, -5, false, out));
    ASSERT_EQ(out.size(), 4u);
    expectNear(out[1], 5, 5, 1e-4);
    expectNear(out[2], 5, -3, 1e-4);
    ASSERT_TRUE(OffsetPolyline(u, -5, true, out));
    // Without (10,2) the mitre at (10,0) runs back as well, so that point goes
    // too and the offset of the remaining chord (0,0)-(0,2) is left.
    ASSERT_EQ(out.size(), 2u);
    expectNear(out[0], -5, 0);
    expectNear(out[1], -5, 2);
}
