/*
 * Converts layer values to the whole percents the pages show and back. Only video volume and speed
 * are clamped, so callers must keep the other percents in range themselves.
 */
#include "LayerPageValues.h"

#include "CommonUtils.h"

#include <algorithm>
#include <cmath>

namespace layerpage {

int ReflectionSizePercent(double Gradient) {
    return int(std::lround((Gradient + 2) / 3 * 100));
}

double ReflectionSizeFromPercent(int Percent) {
    return double(Percent) / 100 * 3 - 2;
}

int ReflectionAlphaPercent(double Alpha) {
    return int(std::lround(Alpha * 100));
}

double ReflectionAlphaFromPercent(int Percent) {
    return double(Percent) / 100;
}

double VideoVolumeFromPercent(int Percent) {
    return std::clamp(double(Percent) / 100, 0.0, 5.0);
}

int VideoVolumePosition(int Percent) {
    return MapValueToPosition(std::clamp(Percent, 0, 500), 100, 500, -50, 0, 50);
}

int VideoVolumeFromPosition(int Position) {
    return MapPositionToValue(Position, -50, 0, 50, 100, 500);
}

double VideoSpeedFromPercent(int Percent) {
    return std::clamp(double(Percent) / 100, 0.1, 2.5);
}

int VideoSpeedPosition(int Percent) {
    // Shifted down by 10 so that the mapped range starts at 0: 10..250 becomes 0..240 and 100
    // lands on 90, the middle. VideoSpeedFromPosition adds the 10 back.
    return MapValueToPosition(std::clamp(Percent, 10, 250) - 10, 90, 240, -50, 0, 50);
}

int VideoSpeedFromPosition(int Position) {
    return MapPositionToValue(Position, -50, 0, 50, 90, 240) + 10;
}

int RectangleRoundingPercent(double Radius3) {
    return int(std::lround(Radius3 / 0.3 * 100));
}

double RectangleRoundingFromPercent(int Percent) {
    return double(Percent) / 100 * 0.3;
}

int StarThicknessPercent(double Radius2) {
    return int(std::lround(Radius2 * 100));
}

double StarThicknessFromPercent(int Percent) {
    return double(Percent) / 100;
}

double Text3DSizeScale(double OldSize, const QString& Typed) {
    if (!(OldSize > 0)) return 1;
    bool ok = false;
    const int typed = Typed.trimmed().toInt(&ok);
    // Text that is no number falls back to the rounded old size, which is within 0.5 and so gives
    // 1. Old size 40 with 60 typed gives 1.5.
    const double wanted = ok ? double(typed) : std::round(OldSize);
    if (std::abs(wanted - OldSize) <= 0.5 || wanted <= 0) return 1;
    return wanted / OldSize;
}

} // namespace layerpage
