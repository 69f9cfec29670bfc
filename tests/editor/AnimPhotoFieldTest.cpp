// The living-photo motion field (sectors, the nearest force, anchors, no
// force) and the mesh built with the real curve library: its triangles,
// crossing paths, a missing library and a generation with nothing changed.
#include "AnimPhotoTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>

using namespace animphoto_test;

namespace {

// Strength 1 makes this a flowing force, while the anchors below carry 0 on a segment of no
// length. The order of a and b matters, since the flow points from a to b.
TForce pathForce(TVector2 a, TVector2 b, int32_t id) {
    return TForce{SegmentFromPoints(a, b), 1, id};
}

// A sector i is within h of m when the shorter way round the circle is strictly less than h. From
// 358 to 2 is 4 steps across the wrap, so h 5 takes it in; 357 is exactly 5 away and is left out,
// as is 7 on the other side.
TEST(AnimPhotoField, SectorRangesCloseTheCircle) {
    struct Case {
        int i, m, h;
        bool within;
    } cases[] = {{358, 2, 5, true},  {359, 2, 5, true}, {0, 2, 5, true},     {6, 2, 5, true},
                 {357, 2, 5, false}, {7, 2, 5, false},  {180, 2, 5, false},  {2, 2, 1, true},
                 {3, 2, 1, false},   {1, 359, 3, true}, {357, 359, 3, true}, {2, 359, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MotionField::SectorWithin(c.i, c.m, c.h), c.within)
            << c.i << " around " << c.m << " h " << c.h;
}

TEST(AnimPhotoField, APointOnAPathTakesItsDirectionAtFullStrength) {
    const TArrayForces forces{pathForce({0.2f, 0.5f}, {0.8f, 0.5f}, 1),
                              pathForce({0.5f, 0.2f}, {0.5f, 0.3f}, 2)};
    Single d = 0;
    // The point is 0.0005 from the first path and about 0.2 from the end of the second, so the
    // second must not bend the direction.
    const TVector3 f = MotionField::EvaluateFlowAtPoint(forces, {0.5f, 0.5005f}, d);
    EXPECT_LT(d, MotionField::kOnForce);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.y, 0, 1e-5);
    // The strength drops by the distance itself, so it is about 0.9995 here.
    EXPECT_NEAR(f.z, 1 - d, 1e-5);
}

TEST(AnimPhotoField, AnEqualDistanceKeepsTheEarlierForce) {
    // The same segment twice, pulling opposite ways: whichever comes first wins.
    const TForce right = pathForce({0.4f, 0.6f}, {0.6f, 0.6f}, 1);
    const TForce left = pathForce({0.6f, 0.6f}, {0.4f, 0.6f}, 2);
    Single d = 0;
    EXPECT_GT(MotionField::EvaluateFlowAtPoint({right, left}, {0.5f, 0.5f}, d).x, 0.5f);
    // Swapping the list turns the sign, so the winner comes from list order and not from direction
    // or id. A search that let a later equal distance win would fail both checks.
    EXPECT_LT(MotionField::EvaluateFlowAtPoint({left, right}, {0.5f, 0.5f}, d).x, -0.5f);
    EXPECT_NEAR(d, 0.1f, 1e-5);
}

TEST(AnimPhotoField, AnchorsAloneAndNoForceGiveRest) {
    Single d = 0;
    const TVector3 none = MotionField::EvaluateFlowAtPoint({}, {0.3f, 0.3f}, d);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    // With nothing to measure to, d is overwritten with kFar and does not keep its starting 0.
    EXPECT_EQ(d, MotionField::kFar);

    const TArrayForces anchors{{SegmentFromPoints({0.2f, 0.2f}, {0.2f, 0.2f}), 0, 1},
                               {SegmentFromPoints({0.7f, 0.4f}, {0.7f, 0.4f}), 0, 2}};
    // The last point sits exactly on the first anchor, where a division by the distance or by the
    // segment's length would give NaN or infinity.
    for (const TVector2 p : {TVector2{0.5f, 0.5f}, TVector2{0.21f, 0.2f}, TVector2{0.2f, 0.2f}}) {
        const TVector3 f = MotionField::EvaluateFlowAtPoint(anchors, p, d);
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
        EXPECT_EQ(f.x, 0);
        EXPECT_EQ(f.y, 0);
        EXPECT_EQ(f.z, 0);
    }
}

TEST(AnimPhotoField, AnAnchorBesideAPathSlowsTheFlow) {
    TArrayForces forces{pathForce({0.2f, 0.5f}, {0.8f, 0.5f}, 1)};
    Single d = 0;
    const Single alone = MotionField::EvaluateFlowAtPoint(forces, {0.5f, 0.4f}, d).x;
    // The sample point is 0.1 from the path and 0.05 from this anchor, so the still force is the
    // nearer one and has to weaken the flow.
    forces.push_back({SegmentFromPoints({0.5f, 0.35f}, {0.5f, 0.35f}), 0, 2});
    const Single held = MotionField::EvaluateFlowAtPoint(forces, {0.5f, 0.4f}, d).x;
    EXPECT_GT(alone, 0);
    EXPECT_LT(held, alone);
}

// ---- mesh with libVeilmotion

class AnimPhotoMesh : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no mesh test starts without the
    // library.
    void SetUp() override {
        ensureTempFolder();
        ASSERT_TRUE(loadCurveLibrary());
        layer.SetPictureSize(QSize(200, 200));
    }
    // A path drawn as a straight stroke of picture fractions.
    void drawPath(TVector2 a, TVector2 b, int points = 20) {
        layer.CurrentVector.clear();
        for (int k = 0; k < points; ++k) {
            // Dividing by points - 1 puts the last sample on b: with 20 points, k = 19 gives t =
            // 1. At least 2 points are needed, or this becomes 0 / 0.
            const float t = float(k) / float(points - 1);
            layer.CurrentVector.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        // CurrentVector was filled directly and not by paint calls, so the changed flag is set by
        // hand. FinishVector then turns the stroke into a stored path and its forces.
        layer.IsModifiedVectors = true;
        layer.FinishVector();
    }
    // Colours run parallel to points, and indices come in threes that must stay inside the point
    // list. A failed ASSERT leaves this helper but not the calling test, which goes on.
    void expectWholeTriangles() {
        ASSERT_FALSE(layer.TriIndices.empty());
        EXPECT_EQ(layer.TriIndices.size() % 3, 0u);
        EXPECT_EQ(layer.TriColors.size(), layer.TriPoints.size());
        for (int32_t i : layer.TriIndices)
            ASSERT_TRUE(i >= 0 && i < int32_t(layer.TriPoints.size())) << i;
    }
    TAnimationViewLayer layer;
};

TEST_F(AnimPhotoMesh, OnePathGivesTrianglesOverItsOffsetLinesAndTheGridAwayFromIt) {
    drawPath({0.2f, 0.3f}, {0.8f, 0.7f});
    ASSERT_EQ(layer.VectorPointsArrayIds.size(), 1u);
    ASSERT_GE(layer.VectorPointsArray[0].size(), 2u);
    // A force spans two neighbouring points, so n points give n - 1 forces.
    EXPECT_EQ(layer.Forses.size(), layer.VectorPointsArray[0].size() - 1);
    ASSERT_TRUE(layer.GenerateFinalArrays());
    expectWholeTriangles();

    // The sum of the first path's four offset lines is also the index of the first grid point in
    // TriPoints.
    size_t offsetPoints = 0;
    for (const auto* l : {&layer.VectorPointsArrayPlus, &layer.VectorPointsArrayPlusPlus,
                          &layer.VectorPointsArrayMinus, &layer.VectorPointsArrayMinusMinus})
        offsetPoints += (*l)[0].size();
    ASSERT_GT(layer.TriPoints.size(), offsetPoints);
    // The offset lines lead; then come grid points, none within 0.05 of a force.
    for (size_t k = offsetPoints; k < layer.TriPoints.size(); ++k) {
        Single d = 0;
        layer.EvaluateFlowAtPoint(layer.TriPoints[k], d);
        ASSERT_GT(d, MotionField::kNear) << "grid point " << k;
    }
    // Points beside the path flow along it, down and to the right.
    const TVector3 beside = layer.TriColors[0];
    // Colour 0 belongs to point 0, which lies on an offset line. The path runs from (0.2, 0.3) to
    // (0.8, 0.7), so both x and y must be positive.
    EXPECT_GT(beside.x, 0);
    EXPECT_GT(beside.y, 0);
    EXPECT_GT(beside.z, 0);
}

TEST_F(AnimPhotoMesh, TwoCrossingPathsStillGiveAMesh) {
    drawPath({0.1f, 0.5f}, {0.9f, 0.5f});
    drawPath({0.5f, 0.1f}, {0.5f, 0.9f});
    // Ids start at 1 and follow the drawing order; the two paths meet at (0.5, 0.5).
    ASSERT_EQ(layer.VectorPointsArrayIds, (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(layer.GenerateFinalArrays());
    expectWholeTriangles();
}

TEST_F(AnimPhotoMesh, WithoutTheLibraryGenerationFailsAndTheFlagsStay) {
    layer.BeginPaintAnchor(100, 100);
    layer.EndPaint(100, 100, false);
    layer.FreezBitmap.SetSize(200, 200);
    layer.FreezBitmap.Clear(0x80FFFFFFu);
    // The library is shared by the whole test process, so the results are kept in locals and it is
    // loaded again before they are checked.
    CurveWrapper::UnloadCurveLibrary();
    std::vector<bool> waits;
    layer.OnGenerateWait = [&](bool on) { waits.push_back(on); };
    QString mask, d1 = QStringLiteral("keep1"), d2 = QStringLiteral("keep2");
    const bool threaded = layer.GenerateAll(mask, d1, d2, true, true, false);
    const bool direct = layer.GenerateAll(mask, d1, d2, false, true, false);
    ASSERT_TRUE(loadCurveLibrary());
    EXPECT_FALSE(threaded);
    EXPECT_FALSE(direct);
    // Two failed calls leave one on/off pair: the direct call signals no wait, and the threaded
    // one ends its wait even though it fails.
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    EXPECT_TRUE(layer.IsModifiedVectors);
    EXPECT_TRUE(layer.IsModifiedFreez);
    EXPECT_FALSE(layer.IsWorkThreadGenerateArrays);
    EXPECT_EQ(d1, QStringLiteral("keep1"));
    EXPECT_EQ(d2, QStringLiteral("keep2"));
    EXPECT_TRUE(layer.TriIndices.empty());
    // Nor can a path be finished without it.
    CurveWrapper::UnloadCurveLibrary();
    drawPath({0.1f, 0.1f}, {0.9f, 0.9f});
    ASSERT_TRUE(loadCurveLibrary());
    // The failed finish stores no path and still empties the stroke, so its points cannot leak
    // into the next one.
    EXPECT_TRUE(layer.VectorPointsArrayIds.empty());
    EXPECT_TRUE(layer.CurrentVector.empty());
}

TEST_F(AnimPhotoMesh, AThreadedGenerationWritesTheFilesOnceAndKeepsTheNames) {
    drawPath({0.2f, 0.2f}, {0.8f, 0.4f});
    layer.BeginPaintAnchor(40, 160);
    layer.EndPaint(40, 160, false);
    layer.FreezBitmap.SetSize(200, 200);
    layer.FreezBitmap.Clear(0x40FFFFFFu);
    QString maskShown;
    layer.OnFreezMaskFile = [&](const QString& f) { maskShown = f; };
    QString mask, d1, d2;
    ASSERT_TRUE(layer.GenerateAll(mask, d1, d2, true, true, false));
    EXPECT_FALSE(layer.IsModifiedVectors);
    EXPECT_FALSE(layer.IsModifiedFreez);
    ASSERT_TRUE(QFileInfo(mask).isFile());
    EXPECT_EQ(maskShown, mask);
    ASSERT_TRUE(QFileInfo(d1).isFile());
    ASSERT_TRUE(QFileInfo(d2).isFile());
    expectWholeTriangles();

    // The grid file is what the living-photo layer reads.
    TAnimationViewLayer reader;
    // Reading both files into a fresh layer and comparing its streams with the source proves the
    // round trip, not just that the files exist.
    ASSERT_TRUE(reader.LoadBynaryDataFile1(d1, true));
    ASSERT_TRUE(reader.LoadBynaryDataFile2(d2, false));
    EXPECT_EQ(data1(reader), data1(layer));
    EXPECT_EQ(data2(reader), data2(layer));

    const int filesBefore = TempManager->Counter;
    // GenerateAll writes through its arguments, so the names are copied before the second call.
    // With both changed flags down, that call must succeed without taking new temporary files.
    const QString m0 = mask, a0 = d1, b0 = d2;
    ASSERT_TRUE(layer.GenerateAll(mask, d1, d2, true, true, false));
    EXPECT_EQ(TempManager->Counter, filesBefore);
    EXPECT_EQ(mask, m0);
    EXPECT_EQ(d1, a0);
    EXPECT_EQ(d2, b0);
}

} // namespace
