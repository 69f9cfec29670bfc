// Draws the shipped masks and brushes of the slide transitions:
//   MakeTransitionMasks FOLDER
// writes FOLDER/0.jpg .. 59.jpg (grey-level masks: where a mask is brighter
// the incoming slide shows earlier) and FOLDER/Brush/1.png .. 4.png (eight
// stroke stages stacked from top to bottom, the stroke in alpha). The build
// runs it into the program folder's Resources/Transitions/; nothing it makes
// is committed.
#include "GeneratorMain.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr int kMaskW = 256, kMaskH = 192;
constexpr int kBrushW = 256, kBrushStage = 64;
// The files' headers say 100 dpi, as they always have; the offscreen
// screen would make it 96.
constexpr int kMaskDotsPerMeter = 3937;
constexpr double kPi = 3.14159265358979323846;

double frac(double v) {
    return v - std::floor(v);
}

// A smooth value noise in 0..1, the same on every run.
double hashAt(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffff) / 65535.0;
}
double noise(double x, double y, int seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy, sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hashAt(ix, iy, seed), b = hashAt(ix + 1, iy, seed);
    const double c = hashAt(ix, iy + 1, seed), d = hashAt(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// The masks as functions of (u, v) in 0..1 giving a grey level in 0..1.
using TMask = std::function<double(double, double)>;

std::vector<TMask> masks() {
    std::vector<TMask> m;
    // Linear ramps in eight directions.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4, dx = std::cos(a), dy = std::sin(a);
        const double lo = std::min(0.0, dx) + std::min(0.0, dy), hi = std::max(0.0, dx) + std::max(0.0, dy);
        m.push_back([=](double u, double v) { return (u * dx + v * dy - lo) / (hi - lo); });
    }
    const auto radius = [](double u, double v) {
        return std::hypot(u - 0.5, v - 0.5) / std::hypot(0.5, 0.5);
    };
    m.push_back([=](double u, double v) { return 1 - radius(u, v); }); // from the centre out
    m.push_back([=](double u, double v) { return radius(u, v); });     // from the edges in
    m.push_back([](double u, double v) { return 1 - (std::fabs(u - 0.5) + std::fabs(v - 0.5)); });
    m.push_back([](double u, double v) { return std::fabs(u - 0.5) + std::fabs(v - 0.5); });
    m.push_back([](double u, double v) { return 1 - 2 * std::max(std::fabs(u - 0.5), std::fabs(v - 0.5)); });
    m.push_back([](double u, double) { return 1 - 2 * std::fabs(u - 0.5); }); // barn doors
    m.push_back([](double, double v) { return 1 - 2 * std::fabs(v - 0.5); });
    // Clocks: one, two and four hands, both ways.
    for (int hands : {1, 2, 4})
        for (int way : {1, -1})
            m.push_back([=](double u, double v) {
                const double a = std::atan2(u - 0.5, 0.5 - v) / (2 * kPi);
                return 1 - frac(way * a * hands);
            });
    // Spirals.
    for (int turns : {1, 2, 3})
        m.push_back([=](double u, double v) {
            const double a = std::atan2(u - 0.5, 0.5 - v) / (2 * kPi) + 0.5;
            return 1 - frac(a + turns * 2 * std::hypot(u - 0.5, v - 0.5)) * 0.5 - radius(u, v) * 0.5;
        });
    // Blinds, vertical and horizontal, in three widths.
    for (int n : {4, 8, 16}) {
        m.push_back([=](double u, double) { return 1 - frac(u * n); });
        m.push_back([=](double, double v) { return 1 - frac(v * n); });
    }
    // Checkers: the squares of one colour first, each opening from its side.
    for (int n : {4, 8}) {
        m.push_back([=](double u, double v) {
            const bool odd = (int(u * n) + int(v * n)) % 2;
            return (odd ? 0.5 : 1.0) - frac(u * n) * 0.5;
        });
    }
    // Waves across and down.
    for (int n : {2, 4}) {
        m.push_back([=](double u, double v) {
            return std::clamp(u * 0.8 + 0.1 * std::sin(v * n * 2 * kPi), 0.0, 1.0);
        });
        m.push_back([=](double u, double v) {
            return std::clamp(v * 0.8 + 0.1 * std::sin(u * n * 2 * kPi), 0.0, 1.0);
        });
    }
    // Soft noise at three scales, and noise over a ramp.
    for (int s : {4, 8, 16})
        m.push_back([=](double u, double v) { return noise(u * s, v * s * 0.75, s); });
    m.push_back(
        [](double u, double v) { return std::clamp(0.7 * u + 0.3 * noise(u * 8, v * 6, 3), 0.0, 1.0); });
    m.push_back(
        [](double u, double v) { return std::clamp(0.7 * v + 0.3 * noise(u * 8, v * 6, 5), 0.0, 1.0); });
    // Stripes in diagonals, rings, a cross, corners, a plus and an hourglass.
    for (int n : {6, 12})
        m.push_back([=](double u, double v) { return 1 - frac((u + v) * n / 2); });
    for (int n : {4, 8})
        m.push_back([=](double u, double v) { return 1 - frac(radius(u, v) * n); });
    m.push_back([](double u, double v) { return 1 - 2 * std::min(std::fabs(u - 0.5), std::fabs(v - 0.5)); });
    m.push_back([](double u, double v) { return 2 * std::min(std::fabs(u - 0.5), std::fabs(v - 0.5)); });
    for (int corner = 0; corner < 4; ++corner)
        m.push_back([=](double u, double v) {
            const double cu = corner % 2, cv = corner / 2;
            return 1 - std::hypot(u - cu, v - cv) / std::sqrt(2.0);
        });
    m.push_back([](double u, double v) { return std::fabs(v - 0.5) * 2 - std::fabs(u - 0.5); });
    m.push_back([](double u, double v) { return std::fabs(u - 0.5) * 2 - std::fabs(v - 0.5); });
    // Pixel blocks opening in a fixed random order.
    for (int n : {4, 8, 16, 32})
        m.push_back([=](double u, double v) { return hashAt(int(u * n), int(v * n), n); });
    // A five-pointed star growing from the centre, square rings and a zigzag.
    m.push_back([=](double u, double v) {
        const double a = std::atan2(u - 0.5, 0.5 - v);
        return 1 - radius(u, v) * (1 + 0.35 * std::cos(5 * a));
    });
    m.push_back(
        [](double u, double v) { return 1 - frac(std::max(std::fabs(u - 0.5), std::fabs(v - 0.5)) * 8); });
    m.push_back([](double u, double v) {
        return std::clamp(u * 0.8 + 0.2 * std::fabs(frac(v * 6) - 0.5) * 2, 0.0, 1.0);
    });
    return m;
}

// A brush stage: stroke k of 8 along a wobbling band, its end advancing with k.
QImage brush(int kind) {
    QImage im(kBrushW, kBrushStage * 8, QImage::Format_ARGB32);
    im.setDotsPerMeterX(kMaskDotsPerMeter);
    im.setDotsPerMeterY(kMaskDotsPerMeter);
    im.fill(Qt::transparent);
    for (int k = 0; k < 8; ++k) {
        const double reach = (k + 1) / 8.0;
        for (int y = 0; y < kBrushStage; ++y) {
            for (int x = 0; x < kBrushW; ++x) {
                const double u = (x + 0.5) / kBrushW, v = (y + 0.5) / kBrushStage;
                const double wobble = 0.08 * std::sin(u * (3 + kind) * kPi + kind);
                const double across = std::fabs(v - 0.5 - wobble) * 2; // 0 in the middle of the band
                const double bristles = 0.25 * noise(u * 40, v * (6 + 2 * kind), kind * 11 + k);
                const double end = reach + 0.05 * noise(v * 10, 0, kind) - u;
                double a = std::clamp((0.9 - across - bristles) * 6, 0.0, 1.0);
                a *= std::clamp(end * 20, 0.0, 1.0);
                im.setPixel(x, y + k * kBrushStage, qRgba(255, 255, 255, int(std::lround(a * 255))));
            }
        }
    }
    return im;
}

// The masks and the brushes in Folder.
int drawMasksAndBrushes(const QString& folder) {
    if (!wcgen::MakeFolder(folder + QStringLiteral("/Brush"))) return 1;
    const std::vector<TMask> list = masks();
    if (list.size() != 60) {
        wcgen::Fail(QStringLiteral("%1 masks, 60 expected").arg(list.size()));
        return 1;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        QImage im(kMaskW, kMaskH, QImage::Format_Grayscale8);
        im.setDotsPerMeterX(kMaskDotsPerMeter);
        im.setDotsPerMeterY(kMaskDotsPerMeter);
        for (int y = 0; y < kMaskH; ++y) {
            uchar* line = im.scanLine(y);
            for (int x = 0; x < kMaskW; ++x) {
                const double g = list[i]((x + 0.5) / kMaskW, (y + 0.5) / kMaskH);
                line[x] = uchar(std::lround(std::clamp(g, 0.0, 1.0) * 255));
            }
        }
        wcgen::SaveImage(im, folder + QStringLiteral("/%1.jpg").arg(i), "JPG", 95);
    }
    for (int kind = 1; kind <= 4; ++kind)
        wcgen::SaveImage(brush(kind), folder + QStringLiteral("/Brush/%1.png").arg(kind));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeTransitionMasks", "FOLDER", 1,
                               [](const QStringList& Args) { return drawMasksAndBrushes(Args[0]); });
}
