#pragma once
// Column-major 4x4 matrices as the fixed pipeline takes them, for the layer
// transforms worked out on the processor.

#include <array>
#include <cmath>

namespace matrix4 {

using Matrix = std::array<double, 16>;

// a x b.
inline Matrix mul(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[size_t(k * 4 + row)] * b[size_t(c * 4 + k)];
            r[size_t(c * 4 + row)] = s;
        }
    return r;
}

inline Matrix translation(double x, double y, double z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Rotation by deg about the unit axis (x, y, z), as glRotated builds it.
inline Matrix rotation(double deg, double x, double y, double z) {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0,
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0,
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
}

} // namespace matrix4
