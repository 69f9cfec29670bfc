/*
 * Converts floating-point values to integers with a defined result for NaN and out-of-range input,
 * scales integers, and draws random numbers. The 64-bit conversions round first and then pass
 * clampInt64; the 32-bit ones use ClampToInt. The draws advance one shared seed under randomLock.
 */
#include "Numbers.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace {

int64_t clampInt64(double value) {
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

std::mutex randomLock;
uint32_t randomSeed = 0;

// The caller must hold randomLock. Unsigned arithmetic wraps modulo 2^32; seed 0 yields 1, then
// 0x08088406.
uint32_t nextRandom() {
    randomSeed = randomSeed * 0x08088405u + 1u;
    return randomSeed;
}

} // namespace

int64_t Round(double value) {
    // nearbyint rounds with the current mode, which is round-to-nearest-even
    // unless someone changed it; rint/nearbyint never raise on NaN here.
    return clampInt64(std::nearbyint(value));
}

int64_t Trunc(double value) {
    return clampInt64(std::trunc(value));
}

int32_t RoundInt(double value) {
    // Rounding must come first because ClampToInt truncates: 2.7 becomes 3 here but 2 in TruncInt.
    return ClampToInt<int32_t>(std::nearbyint(value));
}

int32_t TruncInt(double value) {
    return ClampToInt<int32_t>(value);
}

int64_t Floor(double value) {
    return clampInt64(std::floor(value));
}

int64_t Ceil(double value) {
    return clampInt64(std::ceil(value));
}

double Frac(double value) {
    return value - std::trunc(value);
}

int Sign(double value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int Sign(int64_t value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Half away from zero: compare twice the remainder with the divisor.
    const int64_t twiceRem = 2 * (remainder < 0 ? -remainder : remainder);
    const int64_t absDen = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    // The direction comes from the operands, since the quotient may be 0: -2 * 1 / 3 leaves
    // remainder -2, twice its size reaches 3, and the result is -1.
    if (twiceRem >= absDen) quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int32_t>::max() || quotient < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(quotient);
}

void RandSeed(uint32_t seed) {
    std::lock_guard<std::mutex> guard(randomLock);
    randomSeed = seed;
}

uint32_t GetRandSeed() {
    std::lock_guard<std::mutex> guard(randomLock);
    return randomSeed;
}

void Randomize() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    RandSeed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

int32_t Random(int32_t range) {
    if (range <= 0) return 0;
    std::lock_guard<std::mutex> guard(randomLock);
    // The upper half of the 64-bit product is always below range: a draw of 0x80000000 with range
    // 10 gives 5.
    return static_cast<int32_t>((static_cast<uint64_t>(nextRandom()) * static_cast<uint32_t>(range)) >> 32);
}

double Random() {
    std::lock_guard<std::mutex> guard(randomLock);
    return static_cast<double>(nextRandom()) / 4294967296.0;
}

int32_t RandomRange(int32_t from, int32_t to) {
    if (from > to) return Random(from - to) + to;
    // Equal bounds return from and leave the seed unchanged, as Random(0) returns before drawing.
    return Random(to - from) + from;
}
