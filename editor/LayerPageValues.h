#pragma once
// How the layer pages show stored layer values and turn typed ones back:
// reflection size and opacity, video volume and speed with their track-bar
// positions, a shape's rounding and thickness. Pure functions, so the pages'
// write-backs and their tests share one rule.

#include <QString>

namespace layerpage {

// Reflection size: stored −2..1, shown 0..100 %.
int ReflectionSizePercent(double Gradient);
double ReflectionSizeFromPercent(int Percent);
// Reflection opacity: stored 0..1, shown 0..100 %.
int ReflectionAlphaPercent(double Alpha);
double ReflectionAlphaFromPercent(int Percent);

// Video volume: percent 0..500 stored as 0..5; the track bar (−50..50) has
// 100 % in its middle.
double VideoVolumeFromPercent(int Percent);
int VideoVolumePosition(int Percent);
int VideoVolumeFromPosition(int Position);
// Video speed: percent 10..250 stored as 0.1..2.5; 100 % in the middle.
double VideoSpeedFromPercent(int Percent);
int VideoSpeedPosition(int Percent);
int VideoSpeedFromPosition(int Position);

// A rectangle's rounding (radius3, 0..0.3) as 0..100 %, a star's thickness
// (radius2) as percent.
int RectangleRoundingPercent(double Radius3);
double RectangleRoundingFromPercent(int Percent);
int StarThicknessPercent(double Radius2);
double StarThicknessFromPercent(int Percent);

// The 3-D text size a typed text asks for: Shown when the text is no number.
// Scale is the factor for the current key frame's scale, 1 when the change
// is within 0.5 or the old size is not above 0.
double Text3DSizeScale(double OldSize, const QString& Typed);

} // namespace layerpage
