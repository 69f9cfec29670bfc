#pragma once
// The rules by which the glow and snow settings turn what the user types or
// slides into parameter values and back: the sliders' curves, the ordered
// min-max pairs, the three texture-cell chances that always add up to 100,
// the snow's wind direction on its knob and the preset that goes with a
// snow texture. Kept apart from the windows so that each rule is tested on
// its own.

#include <array>
#include <utility>

// The integer nearest to V; 0 for a value that is not finite, huge ones held.
int NearestInt(double V);

// The glow sliders (1..100): size, speed and particle count.
double ParticleSizeFromSlider(int Value);
int ParticleSliderFromSize(double Size);
double ParticleSpeedFromSlider(int Value);
int ParticleSliderFromSpeed(double Speed);
int ParticleCountFromSlider(int Value);
int ParticleSliderFromCount(int Count);
// Life times are shown as percent of 0.8 seconds.
double ParticleLifeTimeFromPercent(int Percent);
int ParticlePercentFromLifeTime(double LifeTime);

// The extra-parameters dialog's pairs on apply: the smaller first, each
// clamped to Lo..Hi.
std::pair<int, int> OrderedPair(int First, int Second, int Lo, int Hi);
// A pair read while one of its edits is typed in: the edit being typed in
// gives way to its partner (the minimum is raised to the maximum shown, or
// the maximum to the minimum shown).
std::pair<int, int> PairGivingWay(int MinShown, int MaxShown, bool MinIsTyped);

// After chance Changed (0..2) was typed, the others follow so that the three
// add up to 100, each held to 0..100; the typed one is cut back when the
// other two leave no room.
void BalanceChances(std::array<int, 3>& Chances, int Changed);

// The snow's wind: the knob shows the direction the objects come from.
int SnowKnobFromWind(int WindAngle);
int SnowDirectionFromKnob(int KnobAngle);
int SnowWindFromDirection(int Direction);
// The snow count field's bounds.
int ClampSnowCount(int Count);
// The preset item that goes with texture item Texture of group Group, -1
// when the selection stays as it is: in groups 0..2 a fixed preset after a
// group change only, in group 3 one per texture.
int SnowPresetForTexture(int Group, int Texture, bool FromGroupChange);
