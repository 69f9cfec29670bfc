// The glow and snow settings' rules: the sliders' curves both ways, ordered
// and giving-way pairs, chances that keep adding up to 100, the wind on its
// knob and the preset that goes with each snow texture.
#include "EffectFrameRules.h"

#include <gtest/gtest.h>

TEST(GlowSliders, CurvesGoBothWays) {
    EXPECT_NEAR(ParticleSizeFromSlider(1), 0.02744, 1e-9);
    EXPECT_NEAR(ParticleSizeFromSlider(100), 1.78766, 1e-9);
    EXPECT_EQ(ParticleCountFromSlider(1), 1);
    EXPECT_EQ(ParticleCountFromSlider(100), 849);
    EXPECT_NEAR(ParticleSpeedFromSlider(100), 1.8027, 1e-4);
    // A fresh set's 0.3, 0.5 and 300 show as 33, 51 and 58.
    EXPECT_EQ(ParticleSliderFromSize(0.3), 33);
    EXPECT_EQ(ParticleSliderFromSpeed(0.5), 51);
    EXPECT_EQ(ParticleSliderFromCount(300), 58);
    for (int v : {1, 37, 100}) {
        EXPECT_EQ(ParticleSliderFromSize(ParticleSizeFromSlider(v)), v);
        EXPECT_EQ(ParticleSliderFromSpeed(ParticleSpeedFromSlider(v)), v);
    }
    EXPECT_EQ(ParticleSliderFromSize(0), -13) << "a zero size reads without a fault";
}

TEST(EffectPairs, OrderedOnApplyAndGivingWayWhileTyped) {
    // Life time "от" 80 and "до" 20 are stored as 0.16 and 0.64.
    const auto [lo, hi] = OrderedPair(80, 20, 0, 999);
    EXPECT_NEAR(ParticleLifeTimeFromPercent(lo), 0.16, 1e-12);
    EXPECT_NEAR(ParticleLifeTimeFromPercent(hi), 0.64, 1e-12);
    EXPECT_EQ(OrderedPair(-5, 1200, 0, 999), std::make_pair(0, 999));
    EXPECT_EQ(PairGivingWay(50, 20, true), std::make_pair(20, 20));
    EXPECT_EQ(PairGivingWay(10, 5, false), std::make_pair(10, 10));
    EXPECT_EQ(PairGivingWay(10, 30, false), std::make_pair(10, 30));
}

TEST(EffectChances, AlwaysAddUpToAHundred) {
    struct {
        std::array<int, 3> Before;
        int Changed;
        std::array<int, 3> After;
    } const cases[] = {
        {{70, 50, 10}, 1, {70, 30, 0}},  // glow: 70/20/10 with 50 typed into the second
        {{60, 33, 34}, 0, {60, 33, 7}},  // snow: 33/33/34 with 60 typed into the first
        {{60, 33, 50}, 2, {17, 33, 50}}, // then 50 typed into the third
        {{150, 0, 0}, 0, {100, 0, 0}},
    };
    for (const auto& c : cases) {
        std::array<int, 3> chances = c.Before;
        BalanceChances(chances, c.Changed);
        EXPECT_EQ(chances, c.After);
        EXPECT_EQ(chances[0] + chances[1] + chances[2], 100);
    }
}

TEST(SnowWind, TheKnobShowsWhereTheObjectsComeFrom) {
    EXPECT_EQ(SnowKnobFromWind(30), 210);
    EXPECT_EQ(SnowDirectionFromKnob(SnowKnobFromWind(30)), 210);
    EXPECT_EQ(SnowWindFromDirection(180), 0);
    EXPECT_EQ(SnowDirectionFromKnob(SnowKnobFromWind(200)), 20);
    EXPECT_EQ(ClampSnowCount(3), 10);
    EXPECT_EQ(ClampSnowCount(900), 700);
}

TEST(SnowPresets, EachTextureOfOtherEffectsHasItsPreset) {
    EXPECT_EQ(SnowPresetForTexture(3, 17, false), 26);
    EXPECT_EQ(SnowPresetForTexture(3, 24, false), 19);
    EXPECT_EQ(SnowPresetForTexture(3, 26, true), 31);
    EXPECT_EQ(SnowPresetForTexture(3, 27, false), -1);
    EXPECT_EQ(SnowPresetForTexture(1, 0, true), 3) << "leaves after a group change";
    EXPECT_EQ(SnowPresetForTexture(1, 0, false), -1);
    EXPECT_EQ(SnowPresetForTexture(0, 2, true), 7);
    // Every target exists among the 32 shipped presets of "Другие".
    for (int t = 0; t < 27; ++t)
        EXPECT_LT(SnowPresetForTexture(3, t, false), 32) << t;
}
