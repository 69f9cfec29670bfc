/*
 * Checks a volume envelope, a list of time and volume points that GetVolume interpolates between,
 * and then the free functions that test points, lines and rectangles against each other. The
 * envelope tests build a map, query it and compare with values worked out by hand. One of them
 * compares the map, which keeps its last segment between calls, with a fresh copy that has none.
 * Times are in the unit of the points and volumes are percentages up to 100.
 */
#include "VolumeMapControl.h"

#include "Numbers.h"

#include <gtest/gtest.h>

namespace {

// Adds the points in the order given and leaves sorting to the caller; the sort test relies on
// this when it lists them out of order.
TVolumeMapControl envelope(std::initializer_list<TVolumePoint> points) {
    TVolumeMapControl map;
    for (const TVolumePoint& p : points)
        map.AddPoint(p, false);
    return map;
}

// What GetVolume answers without any cached segment.
int uncachedVolume(const TVolumeMapControl& map, int64_t time) {
    // Copying into a new object on each call keeps earlier queries on map from influencing the
    // answer.
    TVolumeMapControl fresh;
    fresh.Assign(&map);
    return fresh.GetVolume(time);
}

} // namespace

// Between the points the value is linear: at 250 of 1000 it is 100 - 100 * 0.25 = 75. One map
// answers all cases, so going from 2000 back to 0 also checks a backward jump.
TEST(VolumeMapControl, InterpolatesBetweenPointsAndIsFlatOutside) {
    TVolumeMapControl map = envelope({{0, 100}, {1000, 0}});
    struct Case {
        int64_t time;
        int volume;
    } cases[] = {{250, 75}, {500, 50}, {2000, 0}, {0, 100}, {1000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(map.GetVolume(c.time), c.volume) << c.time;

    TVolumeMapControl late = envelope({{500, 40}, {1500, 90}});
    EXPECT_EQ(late.GetVolume(100), 40);
    // With no points the volume is the full 100; a single point holds for times before it as well.
    EXPECT_EQ(TVolumeMapControl().GetVolume(123), 100);
    EXPECT_EQ(envelope({{700, 30}}).GetVolume(5), 30);
}

TEST(VolumeMapControl, HalvesRoundToEven) {
    // 1/4 of the way from 0 to 10 is 2.5 -> 2; 3/4 is 7.5 -> 8.
    TVolumeMapControl map = envelope({{0, 0}, {4, 10}});
    // Rounding halves up would give 3 here, and truncating would give 7 below, so the pair pins
    // the rounding down.
    EXPECT_EQ(map.GetVolume(1), 2);
    EXPECT_EQ(map.GetVolume(3), 8);
}

TEST(VolumeMapControl, CachedSweepAnswersLikeAnUncachedSearch) {
    RandSeed(20261213);
    TVolumeMapControl map;
    for (int i = 0; i < 40; ++i)
        map.AddPoint({int64_t(i) * 250 + Random(200), Random(101)}, true);
    for (int pass = 0; pass < 3; ++pass) {
        int64_t time = -100;
        for (int step = 0; step < 400; ++step) {
            // Pass 0 moves forward, pass 1 runs backward from -100 and so stays ahead of the first
            // point, and pass 2 adds jumps of up to about 1000 either way.
            time += pass == 1 ? -Random(60) : Random(60) + (pass == 2 ? Random(2000) - 1000 : 0);
            ASSERT_EQ(map.GetVolume(time), uncachedVolume(map, time)) << "pass " << pass << " time " << time;
        }
    }
}

TEST(VolumeMapControl, TwoPointsAtOneTimeNeverDivideByZero) {
    TVolumeMapControl map = envelope({{0, 100}, {1000, 20}, {1000, 80}, {2000, 0}});
    // Reach the second point of the pair from the cached start.
    EXPECT_EQ(map.GetVolume(999), 20);
    // Either volume of the pair is accepted at the shared time. At 1500 the answer must start from
    // the second one: halfway from 80 to 0 is 40, while from 20 it would be 10.
    const int atPair = map.GetVolume(1000);
    EXPECT_TRUE(atPair == 20 || atPair == 80) << atPair;
    EXPECT_EQ(map.GetVolume(1500), 40);
}

TEST(VolumeMapControl, AddDefPointKeepsTheShape) {
    TVolumeMapControl map = envelope({{0, 100}, {1000, 0}});
    // The returned index is the place before sorting, so the new point is then read at 1, not at
    // 2.
    EXPECT_EQ(map.AddDefPoint(500), 2); // appended at 2, then sorted
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map.GetPoint(1).Time, 500);
    EXPECT_EQ(map.GetPoint(1).Volume, 50);
    map.AddDefPoint(3000);
    EXPECT_EQ(map.GetPoint(3).Volume, 0);

    // Without neighbours to interpolate from, the new point gets the default 100.
    TVolumeMapControl empty;
    EXPECT_EQ(empty.AddDefPoint(500), 0);
    EXPECT_EQ(empty.GetPoint(0).Time, 500);
    EXPECT_EQ(empty.GetPoint(0).Volume, 100);
}

TEST(VolumeMapControl, RefusesNegativeTimesAndOutOfRangeIndices) {
    TVolumeMapControl map = envelope({{10, 30}});
    EXPECT_EQ(map.AddPoint({-1, 50}, true), -1);
    EXPECT_EQ(map.Count(), 1);
    // A bad index yields a default point instead of reading outside the list.
    EXPECT_EQ(map.GetPoint(5).Volume, 100);
    EXPECT_EQ(map.GetPoint(-1).Time, 0);
    map.SetPoint(3, {1, 1});
    EXPECT_FALSE(map.DelPoint(1));
    EXPECT_TRUE(map.DelPoint(0));
    // A limit other than the default is set first, so that the reset by Clear shows.
    map.SetMaxDuration(5);
    map.AddPoint({1, 1}, false);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.MaxDuration(), 2147483647);
}

TEST(VolumeMapControl, SortIsStableAndAssignCopiesEverything) {
    TVolumeMapControl map = envelope({{300, 1}, {100, 2}, {300, 3}, {100, 4}});
    map.Sort();
    // Equal times keep their insertion order: 2 before 4 at time 100, then 1 before 3 at time 300.
    const int expected[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map.GetPoint(i).Volume, expected[i]);
    map.SetMaxDuration(777);
    TVolumeMapControl copy;
    copy.Assign(&map);
    EXPECT_EQ(copy.MaxDuration(), 777);
    EXPECT_EQ(copy.Count(), 4);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(VolumeLineGeometry, PointsOnLines) {
    // The last argument is the tolerance. At x = 5 the line has y = 5, so 6 is within 1 and 8 is
    // not; (11, 11) fails because the tolerance does not lengthen the segment.
    EXPECT_TRUE(IsPointOnLine({5, 6}, {0, 0}, {10, 10}, 1));
    EXPECT_FALSE(IsPointOnLine({5, 8}, {0, 0}, {10, 10}, 1));
    EXPECT_FALSE(IsPointOnLine({11, 11}, {0, 0}, {10, 10}, 1));
    EXPECT_TRUE(IsPointOnLine({5, 4}, {10, 0}, {0, 10}, 1)); // ends in either order
    EXPECT_TRUE(IsPointOnLine({3, 7}, {3, 5}, {3, 50}, 2));  // vertical: compared with A
    EXPECT_DOUBLE_EQ(GetYOnLine(5, {0, 0}, {10, 20}), 10);
    // An x outside the segment gives 0, and a vertical segment gives the y of its first point.
    EXPECT_DOUBLE_EQ(GetYOnLine(11, {0, 0}, {10, 20}), 0);
    EXPECT_DOUBLE_EQ(GetYOnLine(3, {3, 7}, {3, 9}), 7);
}

TEST(VolumeLineGeometry, CrossingSegments) {
    EXPECT_TRUE(IsLineCrossLine({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_FALSE(IsLineCrossLine({0, 0}, {10, 0}, {0, 5}, {10, 5}));
    EXPECT_TRUE(IsLineCrossLine({0, 0}, {10, 0}, {10, 0}, {20, 5})); // touching
    // Far coordinates, where 32-bit products overflow.
    EXPECT_TRUE(IsLineCrossLine({0, 0}, {60000, 60000}, {0, 60000}, {60000, 0}));
    EXPECT_FALSE(IsLineCrossLine({0, 0}, {60000, 1}, {0, 60000}, {60000, 59999}));
    // Here even the x difference, 4000000000, exceeds 32 bits, so widening only the products would
    // not be enough.
    EXPECT_FALSE(IsLineCrossLine({-2000000000, 0}, {2000000000, 1}, {-2000000000, 5}, {2000000000, 6}));
}

TEST(VolumeLineGeometry, Rectangles) {
    const QRect r(QPoint(10, 10), QPoint(20, 20));
    // Built from swapped corners, this QRect has a negative width and height, so the functions
    // must order the edges themselves. Points on an edge count as inside.
    const QRect flipped(QPoint(20, 20), QPoint(10, 10));
    EXPECT_TRUE(IsPointInRect({10, 20}, r));
    EXPECT_TRUE(IsPointInRect({15, 15}, flipped));
    EXPECT_FALSE(IsPointInRect({21, 15}, r));
    EXPECT_TRUE(IsLineInRect({0, 15}, {30, 15}, r)); // straight through, no end inside
    EXPECT_TRUE(IsLineInRect({15, 15}, {100, 100}, r));
    EXPECT_FALSE(IsLineInRect({0, 0}, {30, 5}, r));
}
