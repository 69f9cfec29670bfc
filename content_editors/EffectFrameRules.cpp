/*
 * Pure arithmetic behind effect controls: slider positions to particle values and back, ordering
 * of pairs, balancing of chances, wind angles and the choice of a snow preset. Nothing here keeps
 * state or touches a widget. The slider functions come in inverse pairs that share their
 * constants, so a change to one must be made in the other.
 */
#include "EffectFrameRules.h"

#include <algorithm>
#include <cmath>

int NearestInt(double V) {
    // Clamping first keeps the result within int; NaN and infinities give 0. Halves round away
    // from zero, so 2.5 gives 3.
    return std::isfinite(V) ? int(std::lround(std::clamp(V, -1.0e9, 1.0e9))) : 0;
}

double ParticleSizeFromSlider(int Value) {
    // Slider 87 gives 100 * 100 * 0.00014 = 1.4, and ParticleSliderFromSize takes 1.4 back to 87.
    return (Value + 13.0) * (Value + 13.0) * 0.00014;
}

int ParticleSliderFromSize(double Size) {
    return NearestInt(std::fabs(std::sqrt(std::max(0.0, Size) / 0.00014)) - 13);
}

double ParticleSpeedFromSlider(int Value) {
    // Slider 116 gives a root of 0.1 and a speed of 2.4.
    const double root = (Value + 4.0) / 10 / 120;
    return root * root * 240;
}

int ParticleSliderFromSpeed(double Speed) {
    return NearestInt(std::fabs(std::sqrt(std::max(0.0, Speed) / 240)) * 120 * 10 - 4);
}

int ParticleCountFromSlider(int Value) {
    // Slider 0 gives 0.72, rounded to 1, and slider 97 gives 800.
    return NearestInt((Value + 3.0) * (Value + 3.0) * 0.08);
}

int ParticleSliderFromCount(int Count) {
    return NearestInt(std::fabs(std::sqrt(std::max(0, Count) / 0.08)) - 3);
}

double ParticleLifeTimeFromPercent(int Percent) {
    return Percent / 100.0 * 0.8;
}

int ParticlePercentFromLifeTime(double LifeTime) {
    return NearestInt(LifeTime / 0.8 * 100);
}

std::pair<int, int> OrderedPair(int First, int Second, int Lo, int Hi) {
    // Sorted first, then held to the range: 80 and 20 within 0 to 50 give 20 and 50. Lo must not
    // exceed Hi.
    return {std::clamp(std::min(First, Second), Lo, Hi), std::clamp(std::max(First, Second), Lo, Hi)};
}

std::pair<int, int> PairGivingWay(int MinShown, int MaxShown, bool MinIsTyped) {
    if (MinIsTyped) return {std::min(MinShown, MaxShown), MaxShown};
    return {MinShown, std::max(MinShown, MaxShown)};
}

void BalanceChances(std::array<int, 3>& Chances, int Changed) {
    const auto rest = [&](int i, int j) {
        return std::clamp(100 - Chances[size_t(i)] - Chances[size_t(j)], 0, 100);
    };
    for (int& c : Chances)
        c = std::clamp(c, 0, 100);
    switch (Changed) {
    case 0:
        // An untyped chance absorbs the difference first, and the typed one is cut only if that
        // isn't enough. From 90, 30, 10 the third falls to 0 and the first to 70. The second step
        // brings the sum to exactly 100.
        Chances[2] = rest(0, 1);
        Chances[0] = rest(1, 2);
        break;
    case 1:
        Chances[2] = rest(0, 1);
        Chances[1] = rest(0, 2);
        break;
    default:
        Chances[0] = rest(1, 2);
        Chances[2] = rest(0, 1);
        break;
    }
}

int SnowKnobFromWind(int WindAngle) {
    return WindAngle + 180;
}

int SnowDirectionFromKnob(int KnobAngle) {
    // A full turn folds to 0, so wind 180 becomes knob 360, direction 0 and then wind -180, which
    // is the same heading.
    return KnobAngle % 360;
}

int SnowWindFromDirection(int Direction) {
    return Direction - 180;
}

int ClampSnowCount(int Count) {
    return std::clamp(Count, 10, 700);
}

int SnowPresetForTexture(int Group, int Texture, bool FromGroupChange) {
    // For groups 0 to 2 a preset is chosen only when the group itself changes; picking another
    // texture within them returns -1, no preset.
    if (Group == 0) return FromGroupChange ? 7 : -1;
    if (Group == 1 || Group == 2) return FromGroupChange ? 3 : -1;
    if (Group != 3) return -1;
    // Group "Другие": each kind of object has the preset made for it.
    struct TRange {
        int From, To, Preset;
    };
    // Ranges are inclusive and don't overlap, so their order doesn't matter: texture 18 falls in
    // 17 to 20 and gives preset 26. Textures outside 0 to 26 give -1.
    static constexpr TRange table[] = {{0, 0, 0},    {1, 3, 4},    {4, 4, 8},    {5, 5, 23},   {6, 9, 12},
                                       {10, 10, 30}, {11, 11, 16}, {12, 12, 13}, {13, 13, 22}, {14, 14, 6},
                                       {15, 15, 19}, {24, 24, 19}, {16, 16, 25}, {17, 20, 26}, {21, 23, 28},
                                       {25, 25, 18}, {26, 26, 31}};
    for (const TRange& r : table)
        if (Texture >= r.From && Texture <= r.To) return r.Preset;
    return -1;
}
