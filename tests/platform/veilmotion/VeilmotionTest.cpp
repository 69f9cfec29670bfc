// The curve library as the living-photo editor calls it: through CurveWrapper.
#include "OutputLibraries.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

class Veilmotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CurveWrapper::LoadCurveLibrary(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libVeilmotion.so")));
    }
    void SetUp() override { ASSERT_TRUE(CurveWrapper::IsLoaded()); }
};

TEST_F(Veilmotion, KeepsTheConstraintDiagonalAndWritesCountsBack) {
    // A flat kite: unconstrained Delaunay would join the near points 1 and 3.
    std::vector<float> points{-1, 0, 0, -0.2f, 1, 0, 0, 0.2f};
    std::vector<float> colours(12, 0.5f);
    std::vector<int32_t> indices(CurveWrapper::kMaxIndices, -7);
    indices[0] = 0, indices[1] = 2;
    int32_t pointCount = 4, indexCount = 2;
    ASSERT_TRUE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                     indices.data(), indexCount));
    EXPECT_EQ(pointCount, 4);
    ASSERT_EQ(indexCount, 6);
    for (int t = 0; t < 2; ++t) {
        const std::vector<int32_t> tri(indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
        EXPECT_NE(std::find(tri.begin(), tri.end(), 0), tri.end());
        EXPECT_NE(std::find(tri.begin(), tri.end(), 2), tri.end());
    }
    EXPECT_EQ(indices[6], -7);

    // Without the constraint the short diagonal wins.
    indexCount = 0;
    ASSERT_TRUE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                     indices.data(), indexCount));
    for (int t = 0; t < 2; ++t) {
        const std::vector<int32_t> tri(indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
        EXPECT_NE(std::find(tri.begin(), tri.end(), 1), tri.end());
        EXPECT_NE(std::find(tri.begin(), tri.end(), 3), tri.end());
    }
}

TEST_F(Veilmotion, RefusesWhatWouldNotFitOrNeedNewPoints) {
    // Crossing constraints would need their intersection as a new point.
    std::vector<float> square{0, 0, 1, 0, 1, 1, 0, 1};
    std::vector<float> colours(12, 0);
    std::vector<int32_t> indices(CurveWrapper::kMaxIndices, -7);
    indices[0] = 0, indices[1] = 2, indices[2] = 1, indices[3] = 3;
    int32_t pointCount = 4, indexCount = 4;
    EXPECT_FALSE(CurveWrapper::createTriangulatedMask(square.data(), colours.data(), pointCount,
                                                      indices.data(), indexCount));
    EXPECT_EQ(indexCount, 4);
    // A constraint naming a point that does not exist.
    indices[3] = 9;
    EXPECT_FALSE(CurveWrapper::createTriangulatedMask(square.data(), colours.data(), pointCount,
                                                      indices.data(), indexCount));

    // 40,000 scattered points make about 80,000 triangles: far beyond the room.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<float> cloud(80000);
    for (float& v : cloud)
        v = unit(random);
    std::vector<float> cloudColours(120000, 0);
    std::fill(indices.begin(), indices.end(), -7);
    pointCount = 40000, indexCount = 0;
    EXPECT_FALSE(CurveWrapper::createTriangulatedMask(cloud.data(), cloudColours.data(), pointCount,
                                                      indices.data(), indexCount));
    EXPECT_EQ(pointCount, 40000);
    EXPECT_EQ(indexCount, 0);
    EXPECT_EQ(std::count(indices.begin(), indices.end(), -7), CurveWrapper::kMaxIndices);
}

TEST_F(Veilmotion, LinesRepeatsAndTheLongestOutline) {
    std::vector<int32_t> indices(CurveWrapper::kMaxIndices, -7);
    auto line = [](int n) {
        std::vector<float> xy;
        for (int i = 0; i < n; ++i)
            xy.insert(xy.end(), {float(i) / float(n), 0.25f});
        return xy;
    };
    // The longest outline, all on one line, with its first edges as
    // constraints: no triangle (this once took minutes).
    std::vector<float> points = line(CurveWrapper::kMaxOutlinePoints);
    std::vector<float> colours(points.size() / 2 * 3, 0);
    for (int32_t i = 0; i < 1000; ++i)
        indices[size_t(2 * i)] = i, indices[size_t(2 * i + 1)] = i + 1;
    int32_t pointCount = CurveWrapper::kMaxOutlinePoints, indexCount = 2000;
    ASSERT_TRUE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                     indices.data(), indexCount));
    EXPECT_EQ((std::array{pointCount, indexCount}), (std::array{CurveWrapper::kMaxOutlinePoints, 0}));

    // One point more is refused unread.
    points.insert(points.end(), {0.5f, 0.5f});
    colours.insert(colours.end(), {0, 0, 0});
    std::fill(indices.begin(), indices.end(), -7);
    pointCount = CurveWrapper::kMaxOutlinePoints + 1, indexCount = 0;
    EXPECT_FALSE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                      indices.data(), indexCount));
    EXPECT_EQ((std::array{pointCount, indexCount, indices[0]}),
              (std::array{CurveWrapper::kMaxOutlinePoints + 1, 0, -7}));

    // A line with its middle point stepped off it: a fan around that point,
    // whichever order the points are taken in.
    points = line(20000);
    points[10000 * 2 + 1] = 0.75f;
    pointCount = 20000, indexCount = 0;
    ASSERT_TRUE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                     indices.data(), indexCount));
    ASSERT_EQ(indexCount, 3 * 19998);
    for (int32_t t = 0; t < indexCount; t += 3)
        ASSERT_TRUE(indices[size_t(t)] == 10000 || indices[size_t(t) + 1] == 10000 ||
                    indices[size_t(t) + 2] == 10000)
            << t;

    // A repeated point keeps the index it was first given.
    std::vector<float> square{0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0};
    pointCount = 6, indexCount = 0;
    ASSERT_TRUE(CurveWrapper::createTriangulatedMask(square.data(), colours.data(), pointCount,
                                                     indices.data(), indexCount));
    ASSERT_EQ(indexCount, 6);
    for (int32_t i = 0; i < indexCount; ++i)
        EXPECT_LT(indices[size_t(i)], 4);
}

TEST_F(Veilmotion, RefusesPointsThatAreNotFinite) {
    // An outline with its edges as constraints and one damaged point: CGAL
    // would be left with a dangling face and crash on the next constraint.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        for (const int at : {0, 5}) {
            std::vector<float> points{0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
            points[size_t(at)] = bad;
            std::vector<float> colours(15, 0);
            std::vector<int32_t> indices(CurveWrapper::kMaxIndices, -7);
            const int32_t outline[] = {0, 1, 1, 2, 2, 3, 3, 0};
            std::copy(std::begin(outline), std::end(outline), indices.begin());
            int32_t pointCount = 5, indexCount = 8;
            EXPECT_FALSE(CurveWrapper::createTriangulatedMask(points.data(), colours.data(), pointCount,
                                                              indices.data(), indexCount))
                << bad << " at " << at;
            EXPECT_EQ((std::array{pointCount, indexCount, indices[8]}), (std::array{5, 8, -7}));

            // The same points as a polyline: simplifying would never end.
            int32_t count = 5;
            const std::vector<float> before = points;
            EXPECT_FALSE(CurveWrapper::simplifyPolyline(points.data(), count, 100)) << bad << " at " << at;
            EXPECT_EQ(count, 5);
            EXPECT_EQ(std::memcmp(points.data(), before.data(), before.size() * sizeof(float)), 0);
        }
    }
}

TEST_F(Veilmotion, SimplifiesANoisyStraightLineToItsEnds) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.001f, 0.001f);
    std::vector<float> line;
    for (int i = 0; i < 100; ++i)
        line.insert(line.end(), {i / 99.0f, 0.5f + noise(random)});
    const float endX = line[198], endY = line[199], startY = line[1];
    int32_t count = 100;
    ASSERT_TRUE(CurveWrapper::simplifyPolyline(line.data(), count, 100));
    ASSERT_EQ(count, 2);
    EXPECT_EQ((std::array{line[0], line[1], line[2], line[3]}), (std::array{0.0f, startY, endX, endY}));

    // A corner sharper than the tolerance stays.
    std::vector<float> corner{0, 0, 0.5f, 0.5f, 1, 0};
    count = 3;
    ASSERT_TRUE(CurveWrapper::simplifyPolyline(corner.data(), count, 100));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(CurveWrapper::simplifyPolyline(corner.data(), count, 0));
}

} // namespace
