/*
 * Checks easing curves against a table of precomputed values, first directly through
 * RynEasingCurve and then through TRynEasing::CallValue, which maps a time span onto a change of
 * value. CallValue returns the end values itself at or outside the span, and only a call that
 * reaches a curve records its mode, direction and sweep count in the object. Further tests cover
 * the multi-sweep direction, where the span is split into sweeps that alternate between forward
 * and backward. The last ones drive TRynPositionEasing, which needs Init to set its segment before
 * CallValue writes a point on it.
 */
#include "RynEasing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// One mode with its expected curve values. The outer entries need not be 0 and 1: em_CurveOut ends
// at 0.5 and em_CurveSine runs from -0.5 to 1.5.
struct CurveRow {
    TRynEasingMode mode;
    std::array<double, 5> f; // at t = 0, 0.25, 0.5, 0.75, 1
};

// Computed from the curve definitions independently of this code (back
// overshoot 0.7, bounce depth 1.3, elastic amplitude 1.3 and period 0.8).
const CurveRow kCurves[] = {
    {em_Linear, {0, 0.25, 0.5, 0.75, 1}},
    {em_BackIn, {0, -0.0171875, 0.0375, 0.3234375, 1}},
    {em_BackOut, {0, 0.6765625, 0.9625, 1.0171875, 1}},
    {em_BackInOut, {0, -0.00421875, 0.5, 1.00421875, 1}},
    {em_BackOutIn, {0, 0.48125, 0.5, 0.51875, 1}},
    {em_BounceIn, {0, 0.035546875, 0.3046875, 0.52734375, 1}},
    {em_BounceOut, {0, 0.47265625, 0.6953125, 0.964453125, 1}},
    {em_BounceInOut, {0, 0.15234375, 0.5, 0.84765625, 1}},
    {em_BounceOutIn, {0, 0.1953125, 0.5, 0.8046875, 1}},
    {em_CircIn, {0, 0.0317541634481, 0.133974596216, 0.338562172234, 1}},
    {em_CircOut, {0, 0.661437827766, 0.866025403784, 0.968245836552, 1}},
    {em_CircInOut, {0, 0.0669872981078, 0.5, 0.933012701892, 1}},
    {em_CircOutIn, {0, 0.433012701892, 0.5, 0.566987298108, 1}},
    {em_CubicIn, {0, 0.015625, 0.125, 0.421875, 1}},
    {em_CubicOut, {0, 0.578125, 0.875, 0.984375, 1}},
    {em_CubicInOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {em_CubicOutIn, {0, 0.4375, 0.5, 0.5625, 1}},
    {em_ExpoIn, {0, 0.00452427172802, 0.03025, 0.175776695297, 1}},
    {em_ExpoOut, {0, 0.824046528008, 0.96971875, 0.995470204, 1}},
    {em_ExpoInOut, {0, 0.015125, 0.50025, 0.9848671875, 1}},
    {em_ExpoOutIn, {0, 0.484859375, 0.5, 0.515125, 1}},
    {em_QuadIn, {0, 0.0625, 0.25, 0.5625, 1}},
    {em_QuadOut, {0, 0.4375, 0.75, 0.9375, 1}},
    {em_QuadInOut, {0, 0.125, 0.5, 0.875, 1}},
    {em_QuadOutIn, {0, 0.375, 0.5, 0.625, 1}},
    {em_QuartIn, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {em_QuartOut, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {em_QuartInOut, {0, 0.03125, 0.5, 0.96875, 1}},
    {em_QuartOutIn, {0, 0.46875, 0.5, 0.53125, 1}},
    {em_QuintIn, {0, 0.0009765625, 0.03125, 0.2373046875, 1}},
    {em_QuintOut, {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {em_QuintInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {em_QuintOutIn, {0, 0.484375, 0.5, 0.515625, 1}},
    {em_SineIn, {0, 0.0761204674887, 0.292893218813, 0.617316567635, 1}},
    {em_SineOut, {0, 0.382683432365, 0.707106781187, 0.923879532511, 1}},
    {em_SineInOut, {0, 0.146446609407, 0.5, 0.853553390593, 1}},
    {em_SineOutIn, {0, 0.353553390593, 0.5, 0.646446609407, 1}},
    {em_ElasticIn, {0, -0.00452289300215, 0.0120233920237, 0.220306324034, 1}},
    {em_ElasticOut, {0, 1.02388258444, 1.03594110655, 1.00631335579, 1}},
    {em_ElasticInOut, {0, 0.00601169601183, 0.5, 1.01797055327, 1}},
    {em_ElasticOutIn, {0, 0.5406249111, 0.5, 0.528666053838, 1}},
    {em_CurveIn, {0, 0.0804481869955, 0.393933982822, 0.75, 1}},
    {em_CurveOut, {0, 0.25, 0.393933982822, 0.396926627054, 0.5}},
    {em_CurveSine, {-0.5, -0.207106781187, 0.5, 1.20710678119, 1.5}},
    {em_CurveCosine, {0.5, 1.20710678119, 1.5, 1.20710678119, 0.5}},
};

// Must stay in step with the columns of CurveRow::f, as both are read with the same index. The
// quarters are exact in binary, so the times add no rounding of their own.
constexpr double kTimes[5] = {0, 0.25, 0.5, 0.75, 1};

// Both parameterised tests below run once for each row of kCurves.
class CurveTable : public ::testing::TestWithParam<CurveRow> {};

} // namespace

// Takes the raw curve, so here the table's own values are expected at t = 0 and t = 1 too.
TEST_P(CurveTable, CurveValuesAtQuarterSteps) {
    const CurveRow& row = GetParam();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(RynEasingCurve(row.mode, kTimes[i]), row.f[size_t(i)], 1e-9) << "t = " << kTimes[i];
}

// Inside the span the value follows the curve; at its ends the end values hold
// whatever the curve gives there.
TEST_P(CurveTable, CallValueMapsTheSpanOntoTheChange) {
    // With em_QuadIn and i = 1 the time is 2 + 0.25 * 4 = 3, and the expected value is 10 + 20 *
    // 0.0625 = 11.25.
    const CurveRow& row = GetParam();
    TRynEasing easing;
    const double startTime = 2, endTime = 6, startValue = 10, endValue = 30;
    for (int i = 0; i < 5; ++i) {
        const double time = startTime + kTimes[i] * (endTime - startTime);
        double expected = startValue + (endValue - startValue) * row.f[size_t(i)];
        // The outer columns of the table are overridden here. For em_CurveSine the curve would
        // give 10 + 20 * -0.5 = 0 at the start, and for em_CurveOut 20 at the end, but CallValue
        // must return 10 and 30.
        if (i == 0) expected = startValue;
        if (i == 4) expected = endValue;
        EXPECT_NEAR(easing.CallValue(row.mode, em_DirectionForward, 5, time, startTime, endTime, startValue,
                                     endValue),
                    expected, 1e-8)
            << "t = " << kTimes[i];
    }
    // The three inner times reached the curve, so the mode was recorded; the call at the end time
    // leaves it in place.
    EXPECT_EQ(easing.mMode, row.mode);
}

// A new curve needs only a new row in kCurves to be run through both tests.
INSTANTIATE_TEST_SUITE_P(RynEasing, CurveTable, ::testing::ValuesIn(kCurves));

TEST(RynEasing, WorkedExamples) {
    TRynEasing e;
    // Time 1.5 is halfway from 1 to 2, where the curve gives 0.5: 4 + 4 * 0.5 = 6.
    EXPECT_DOUBLE_EQ(e.CallValue(em_SineInOut, em_DirectionForward, 5, 1.5, 1, 2, 4, 8), 6.0);
    EXPECT_DOUBLE_EQ(e.CallValue(em_BounceOut, em_DirectionForward, 5, 0.5, 0, 1, 0, 1), 0.6953125);
    EXPECT_NEAR(e.CallValue(em_ElasticOut, em_DirectionForward, 5, 0.5, 0, 1, 0, 1), 1.0359, 1e-4);
    // CurveOut tends to half the change near the end, then jumps to the end value.
    EXPECT_NEAR(e.CallValue(em_CurveOut, em_DirectionForward, 5, 0.99, 0, 1, 0, 1), 0.4921, 1e-4);
    // Compared exactly, because at the end time the end value is returned as it is and not
    // computed through the curve.
    EXPECT_EQ(e.CallValue(em_CurveOut, em_DirectionForward, 5, 1, 0, 1, 0, 1), 1.0);
    // CurveSine starts half a change below the start; CurveCosine peaks at 1.5 changes.
    EXPECT_NEAR(e.CallValue(em_CurveSine, em_DirectionForward, 5, 1e-9, 0, 1, 10, 12), 10 - 1, 1e-6);
    // The change is 2, so the curve value 0.5 at the middle gives 10 + 2 * 0.5 = 11.
    EXPECT_NEAR(e.CallValue(em_CurveSine, em_DirectionForward, 5, 0.5, 0, 1, 10, 12), 11, 1e-12);
    EXPECT_NEAR(e.CallValue(em_CurveCosine, em_DirectionForward, 5, 1e-9, 0, 1, 10, 12), 11, 1e-6);
    EXPECT_NEAR(e.CallValue(em_CurveCosine, em_DirectionForward, 5, 0.5, 0, 1, 10, 12), 13, 1e-12);
}

// The defaults are checked first because they serve as the marker: as long as they are still
// there, no call has gone through a curve.
TEST(RynEasing, EndsAndUnmovedValuesSkipTheCurve) {
    TRynEasing e;
    EXPECT_EQ(e.mMode, em_SineInOut);
    EXPECT_EQ(e.mDirection, em_DirectionForward);
    EXPECT_EQ(e.mDirectionMultiNumber, 5);
    // The time is inside the span here; it is the equal start and end value that makes the curve
    // unnecessary. The next two calls lie before and after the span.
    EXPECT_EQ(e.CallValue(em_BackIn, em_DirectionMulti, 7, 0.5, 0, 1, 3, 3), 3.0);
    EXPECT_EQ(e.CallValue(em_BackIn, em_DirectionMulti, 7, -1, 0, 1, 3, 4), 3.0);
    EXPECT_EQ(e.CallValue(em_BackIn, em_DirectionMulti, 7, 2, 0, 1, 3, 4), 4.0);
    // None of these reached a curve, so nothing was recorded.
    EXPECT_EQ(e.mMode, em_SineInOut);
    EXPECT_EQ(e.mDirection, em_DirectionForward);
    EXPECT_EQ(e.mDirectionMultiNumber, 5);
    // The result is dropped on purpose. Time 0.5 lies inside the span and the values differ, so
    // this call records its three settings.
    e.CallValue(em_BackIn, em_DirectionMulti, 7, 0.5, 0, 1, 3, 4);
    EXPECT_EQ(e.mMode, em_BackIn);
    EXPECT_EQ(e.mDirection, em_DirectionMulti);
    EXPECT_EQ(e.mDirectionMultiNumber, 7);
    TRynEasing copy;
    copy.Copy(e);
    EXPECT_EQ(copy.mMode, em_BackIn);
    EXPECT_EQ(copy.mDirectionMultiNumber, 7);
}

// em_Number and the cast value 200 name no curve, so 0.3 of the way from 0 to 10 must come out as
// 3.
TEST(RynEasing, UnknownModesAreLinear) {
    TRynEasing e;
    EXPECT_DOUBLE_EQ(e.CallValue(em_Number, em_DirectionForward, 5, 0.3, 0, 1, 0, 10), 3.0);
    EXPECT_DOUBLE_EQ(e.CallValue(TRynEasingMode(200), em_DirectionForward, 5, 0.3, 0, 1, 0, 10), 3.0);
}

// The expected value is for em_QuadIn over a span and a change of 1, so it equals the eased share
// itself.
struct SweepCase {
    int sweeps;
    double time;
    double expected;
};
class MultiSweep : public ::testing::TestWithParam<SweepCase> {};
// The phase is the time's share of the span multiplied by the sweep count. Its whole part is the
// sweep and its fraction goes into the curve. Odd sweeps give 1 - curve(fraction), not curve(1 -
// fraction): phase 1.25 gives 1 - 0.0625 = 0.9375, where the other form would give 0.5625.
TEST_P(MultiSweep, OddSweepsRunBackwards) {
    TRynEasing e;
    const SweepCase& c = GetParam();
    EXPECT_NEAR(e.CallValue(em_QuadIn, em_DirectionMulti, c.sweeps, c.time, 0, 1, 0, 1), c.expected, 1e-9)
        << "time " << c.time;
}
// The last two rows show the jump of an even count: at 0.99 the phase is 3.96 and the value about
// 0.078, yet at the end time the end value 1 is returned.
INSTANTIATE_TEST_SUITE_P(RynEasing, MultiSweep,
                         ::testing::Values(SweepCase{5, 0.1, 0.25},    // phase 0.5, forward
                                           SweepCase{5, 0.25, 0.9375}, // phase 1.25, backward from the end
                                           SweepCase{5, 0.3, 0.75},    // phase 1.5, backward
                                           SweepCase{5, 0.5, 0.25},    // phase 2.5, forward
                                           SweepCase{5, 0.95, 0.5625}, // phase 4.75, forward again
                                           SweepCase{4, 0.99,
                                                     1 - 0.9216},    // an even count ends near the start
                                           SweepCase{4, 1.0, 1.0})); // until the end time

// A span shorter than a thousandth has no whole thousandths to count sweeps
// in: the sweep is the whole part of the phase instead of a division by zero.
TEST(RynEasing, MultiSweepOverASpanBelowAThousandth) {
    TRynEasing e;
    // Phase 0.0001 / 0.0005 * 2 = 0.4 is in the forward sweep. The next call has phase 1.6, a
    // backward sweep with fraction 0.6, and so gives 1 - 0.6 = 0.4 as well.
    EXPECT_NEAR(e.CallValue(em_Linear, em_DirectionMulti, 2, 0.0001, 0, 0.0005, 0, 1), 0.4, 1e-9);
    EXPECT_NEAR(e.CallValue(em_Linear, em_DirectionMulti, 2, 0.0004, 0, 0.0005, 0, 1), 0.4, 1e-9);
    EXPECT_NEAR(e.CallValue(em_Linear, em_DirectionMulti, 2, 0.0002, 0, 0.0005, 0, 1), 0.8, 1e-9);
    // The same sweeps as a span of 1 scaled down.
    EXPECT_NEAR(e.CallValue(em_QuadIn, em_DirectionMulti, 5, 0.3 * 0.0002, 0, 0.0002, 0, 1),
                e.CallValue(em_QuadIn, em_DirectionMulti, 5, 0.3, 0, 1, 0, 1), 1e-9);
}

TEST(RynPositionEasing, MovesAlongTheSegment) {
    TRynPositionEasing p;
    // The starting direction differs from the base class, which begins with em_DirectionForward.
    EXPECT_EQ(p.mDirection, em_DirectionMulti);
    EXPECT_EQ(p.mDirectionMultiNumber, 5);
    EXPECT_TRUE(p.mFirstInit);
    // The arguments are the start point and then the end point. Init also clears mFirstInit, which
    // tells a segment that has been set from a fresh object.
    p.Init(0, 0, 10, 20);
    EXPECT_FALSE(p.mFirstInit);
    // Set to values off the segment, so that a call that failed to write them would show.
    double x = -1, y = -1;
    p.CallValue(em_Linear, em_DirectionForward, 1, 0.25, 0, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Phase 1.5 is in the backward sweep: 1 - 0.5 * 0.5 = 0.75 of the segment, hence (7.5, 15).
    p.CallValue(em_QuadIn, em_DirectionMulti, 2, 0.75, 0, 1, x, y); // second sweep: backward
    EXPECT_DOUBLE_EQ(x, 7.5);
    EXPECT_DOUBLE_EQ(y, 15);
    EXPECT_EQ(p.mMode, em_QuadIn);
    p.CallValue(em_QuadIn, em_DirectionForward, 1, 0, 0, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    // A time past the end holds the end point, just as the scalar easing holds its end value.
    p.CallValue(em_QuadIn, em_DirectionForward, 1, 3, 0, 1, x, y);
    EXPECT_DOUBLE_EQ(y, 20);

    // Copied through the base, as a list of easings copies them.
    TRynPositionEasing copy;
    // The call goes through a base reference, so the end point and mFirstInit arrive only if Copy
    // is dispatched to the derived class.
    TRynEasing& asBase = copy;
    asBase.Copy(p);
    EXPECT_EQ(copy.mX1, 10);
    EXPECT_EQ(copy.mY1, 20);
    EXPECT_FALSE(copy.mFirstInit);
    EXPECT_EQ(copy.mMode, em_QuadIn);
}

// em_ElasticOut overshoots its target, but over a segment of no length even an overshoot must
// leave the point where it is.
TEST(RynPositionEasing, IdenticalEndsGiveThatPointAtEveryTime) {
    TRynPositionEasing p;
    p.Init(3, 4, 3, 4);
    // Covers times before, at, inside and after the span, so both the held ends and the curve path
    // are taken.
    for (double t : {-1.0, 0.0, 0.3, 0.5, 0.99, 1.0, 2.0}) {
        // Left without a value, so CallValue has to write both coordinates at each of these times,
        // the ones outside the span included.
        double x, y;
        p.CallValue(em_ElasticOut, em_DirectionMulti, 3, t, 0, 1, x, y);
        EXPECT_DOUBLE_EQ(x, 3) << t;
        EXPECT_DOUBLE_EQ(y, 4) << t;
    }
}
