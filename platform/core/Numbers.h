#pragma once
// The number semantics the engine relies on: rounding, truncation and
// float-to-integer conversion that are defined for every input, and one
// seedable random sequence.
//
// Floating point: arithmetic must yield infinities and NaNs instead of trapping.
// On x86-64 every floating-point exception is masked by default (SSE MXCSR), so
// no thread needs a control word set; the conversions below never invoke
// undefined behaviour on such values either.
//
// All routines are thread-safe; the random generator is one process-wide
// sequence guarded by a lock so that tests can seed it and replay it.

#include <cstdint>
#include <limits>

// Nearest integer, halves to even (banker's rounding). NaN gives 0; values out
// of range clamp to the int64 limits.
int64_t Round(double value);

// Towards zero. NaN gives 0; out of range clamps.
int64_t Trunc(double value);

// Float to a narrower integer type without undefined behaviour: NaN gives 0,
// infinities and values out of range clamp to the limits of T. Truncates.
template <typename T> T ClampToInt(double value) {
    if (value != value) return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Round() narrowed to a 32-bit int with clamping.
int32_t RoundInt(double value);
// Trunc() narrowed to a 32-bit int with clamping.
int32_t TruncInt(double value);

int64_t Floor(double value);
int64_t Ceil(double value);

// Fractional part with the sign of the argument: Frac(-1.25) == -0.25.
double Frac(double value);

// -1, 0 or 1.
int Sign(double value);
int Sign(int64_t value);

// number * numerator / denominator computed in 64 bits, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit in 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The process-wide pseudo-random generator (a 32-bit linear congruential
// sequence: seed = seed * 0x08088405 + 1).
void RandSeed(uint32_t seed);
uint32_t GetRandSeed();
// Seeds from the clock.
void Randomize();
// Integer in [0, range); 0 when range <= 0.
int32_t Random(int32_t range);
// Float in [0, 1).
double Random();
// Integer in [min(a, b), max(a, b)).
int32_t RandomRange(int32_t from, int32_t to);

// Sets (and restores on scope exit) a known seed, for tests and reproducible runs.
class TRandomSeedScope {
public:
    explicit TRandomSeedScope(uint32_t seed) : saved(GetRandSeed()) { RandSeed(seed); }
    ~TRandomSeedScope() { RandSeed(saved); }
    TRandomSeedScope(const TRandomSeedScope&) = delete;
    TRandomSeedScope& operator=(const TRandomSeedScope&) = delete;

private:
    uint32_t saved;
};
