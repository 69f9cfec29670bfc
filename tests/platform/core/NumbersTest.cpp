/*
 * Pins down the numeric helpers at their edges: halves, signs, NaN, infinities, values beyond the
 * target type and division by zero. The conversions give a defined result for each of these
 * instead of relying on a raw cast, which C++ leaves undefined when the value does not fit. The
 * random functions are tested through their shared seed, which makes a sequence repeatable.
 */
#include "Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

struct RoundCase {
    double value;
    int64_t rounded;
    int64_t truncated;
};

class RoundTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTable, RoundsHalvesToEvenAndTruncatesTowardsZero) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
}

// The halves show the tie rule: 1.5 and 2.5 both round to 2, the even neighbour. Rounding and
// truncation part ways at -2.6, giving -3 and -2. Values as large as 1e300 saturate at the 64-bit
// limits.
INSTANTIATE_TEST_SUITE_P(Numbers, RoundTable,
                         ::testing::Values(RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 1}, RoundCase{2.5, 2, 2},
                                           RoundCase{3.5, 4, 3}, RoundCase{-0.5, 0, 0},
                                           RoundCase{-1.5, -2, -1}, RoundCase{-2.5, -2, -2},
                                           RoundCase{2.4999, 2, 2}, RoundCase{-2.6, -3, -2},
                                           RoundCase{1e300, std::numeric_limits<int64_t>::max(),
                                                     std::numeric_limits<int64_t>::max()},
                                           RoundCase{-1e300, std::numeric_limits<int64_t>::min(),
                                                     std::numeric_limits<int64_t>::min()}));

TEST(Numbers, NanAndInfinityNeverReachUndefinedConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN has no nearest integer and becomes 0, while infinities and finite values out of range
    // stop at the nearer limit, as 300 does at 255 for a byte.
    EXPECT_EQ(Round(nan), 0);
    EXPECT_EQ(Trunc(nan), 0);
    EXPECT_EQ(RoundInt(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncInt(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ClampToInt<uint8_t>(300.0), 255);
    EXPECT_EQ(ClampToInt<uint8_t>(-3.0), 0);
    EXPECT_EQ(ClampToInt<int16_t>(nan), 0);
    EXPECT_EQ(RoundInt(3e9), std::numeric_limits<int32_t>::max());
}

TEST(Numbers, FracKeepsTheSignAndSignIsThreeWay) {
    EXPECT_DOUBLE_EQ(Frac(1.25), 0.25);
    EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
    EXPECT_EQ(Sign(-0.1), -1);
    EXPECT_EQ(Sign(0.0), 0);
    EXPECT_EQ(Sign(int64_t{7}), 1);
}

TEST(Numbers, MulDivRoundsHalvesAwayFromZeroAndRefusesDivisionByZero) {
    EXPECT_EQ(MulDiv(10, 3, 4), 8);   // 7.5 -> 8
    EXPECT_EQ(MulDiv(-10, 3, 4), -8); // -7.5 -> -8
    EXPECT_EQ(MulDiv(10, 3, -4), -8);
    EXPECT_EQ(MulDiv(5, 1, 3), 2); // 1.67
    EXPECT_EQ(MulDiv(4, 1, 3), 1); // 1.33
    // The result -1 reports both a zero divisor and an overflow, so it cannot be told apart from a
    // genuine quotient of -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);         // does not fit in 32 bits
    EXPECT_EQ(MulDiv(0x40000000, 4, 8), 0x20000000); // intermediate needs 64 bits
}

TEST(Numbers, RandomIsOneSeedableSequence) {
    {
        TRandomSeedScope seed(0);
        // The generator's documented first steps from seed 0.
        EXPECT_EQ(Random(100), 0); // seed 1
        EXPECT_EQ(GetRandSeed(), 1u);
        Random(100);
        // Each step multiplies the seed by the constant and adds 1 in unsigned 32-bit arithmetic:
        // 0 leads to 1, then 1 leads to 0x08088406.
        EXPECT_EQ(GetRandSeed(), 1u * 0x08088405u + 1u);
    }
    TRandomSeedScope seed(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = Random(10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        seen.insert(v);
        const double f = Random();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        // The bounds may come in either order: the lower one is included and the higher one
        // excluded, so this yields -3 to 4.
        const int32_t r = RandomRange(5, -3);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 5);
    }
    // All ten possible values turned up, so the range is covered and not merely respected.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(Random(0), 0);

    RandSeed(777);
    const int32_t first = Random(1000000);
    RandSeed(777);
    EXPECT_EQ(Random(1000000), first);
}

} // namespace
