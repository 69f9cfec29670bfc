// The route frame's times and width: travel and stay read from the stops,
// changes moving the later stops, the width's limits and the grouping of
// rapid edits into one undo step (injected clock).
#include "AnimPathTimes.h"

#include <gtest/gtest.h>

namespace {

TArrayVector4 threeStops() {
    return {{0, 0, 0.0f, 0.1f}, {1, 1, 0.4f, 0.5f}, {2, 2, 0.8f, 0.9f}};
}

void expectStop(const TVector4& p, float z, float w) {
    EXPECT_NEAR(p.z, z, 1e-5);
    EXPECT_NEAR(p.w, w, 1e-5);
}

} // namespace

TEST(AnimPathTimes, TravelLongerMovesThisAndLaterStops) {
    TArrayVector4 points = threeStops();
    int travel = 0, stay = 0;
    GetPointTimes(points, 10.0, 1, travel, stay);
    EXPECT_EQ(travel, 3000);
    EXPECT_EQ(stay, 1000);
    SetPointTimes(points, 10.0, 1, 4000, 1000);
    expectStop(points[0], 0.0f, 0.1f);
    expectStop(points[1], 0.5f, 0.6f);
    expectStop(points[2], 0.9f, 1.0f);
}

TEST(AnimPathTimes, StayLongerMovesDepartureAndLaterStops) {
    TArrayVector4 points = threeStops();
    SetPointTimes(points, 10.0, 0, 0, 2000);
    expectStop(points[0], 0.0f, 0.2f);
    expectStop(points[1], 0.5f, 0.6f);
    expectStop(points[2], 0.9f, 1.0f);
}

TEST(AnimPathTimes, OutsideTheStopsNothingHappens) {
    TArrayVector4 points = threeStops();
    int travel = 7, stay = 7;
    GetPointTimes(points, 10.0, 3, travel, stay);
    EXPECT_EQ(travel, 0);
    EXPECT_EQ(stay, 0);
    SetPointTimes(points, 10.0, -1, 9000, 9000);
    SetPointTimes(points, 0.0, 0, 9000, 9000);
    expectStop(points[2], 0.8f, 0.9f);
}

TEST(AnimPathTimes, WidthLimits) {
    EXPECT_EQ(ClampRouteWidthPercent(3), 5);
    EXPECT_EQ(ClampRouteWidthPercent(150), 100);
    EXPECT_EQ(ClampRouteWidthPercent(40), 40);
}

TEST(AnimPathTimes, EditsWithinThreeSecondsMakeOneUndoStep) {
    uint32_t now = 1000;
    TUndoGrouping grouping([&] { return now; });
    EXPECT_TRUE(grouping.TakeStep());
    now += 1500;
    EXPECT_FALSE(grouping.TakeStep());
    now += 1500; // 3000 after the step: still the same one
    EXPECT_FALSE(grouping.TakeStep());
    now += 500;
    EXPECT_TRUE(grouping.TakeStep());
    now += 3500;
    EXPECT_TRUE(grouping.TakeStep());
    now = 0xFFFFFF00u; // the tick count wraps
    EXPECT_TRUE(grouping.TakeStep());
    now += 0x200;
    EXPECT_FALSE(grouping.TakeStep());
}
