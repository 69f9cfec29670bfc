#include "LayerShapes.h"

#include <cmath>

namespace {

// A point at angle a (degrees; 0 is the top, y grows downwards) on radii
// (rx, ry) around (cx, cy), with its shares (fx, fy) of the shape's extent.
TCustomVertex at(double x, double y, double fx, double fy) {
    TCustomVertex v{};
    v.position = {Single(x), Single(y), 0};
    v.texCoord = {Single(fx), Single(fy)};
    return v;
}

double sinDeg(double a) {
    return std::sin(a * kDegToRad);
}
double cosDeg(double a) {
    return std::cos(a * kDegToRad);
}

// n points on the ellipse (rx, ry) from the top, clockwise on screen; a
// closed outline spends its last point on repeating the first exactly.
TCustomVertexArray ellipse(int n, double rx, double ry, bool closed) {
    TCustomVertexArray out;
    const int steps = closed ? n - 1 : n;
    for (int i = 0; i < n; ++i) {
        if (closed && i == n - 1 && i > 0) {
            out.push_back(out.front());
            break;
        }
        const double a = steps > 0 ? i * 360.0 / steps : 0;
        const double x = sinDeg(a) * rx, y = -cosDeg(a) * ry;
        out.push_back(at(x, y, rx != 0 ? (x + rx) / (2 * rx) : 0, ry != 0 ? (y + ry) / (2 * ry) : 0));
    }
    return out;
}

} // namespace

TLayerShape::TLayerShape() {
    mSaveProportion = false;
}

void TLayerShape::createGeometry(bool aFirstLoad) {
    init(aFirstLoad);
    TCustomVertexArray shape = outline();
    for (TCustomVertex& v : shape) {
        const double fx = v.texCoord.x, fy = v.texCoord.y;
        v.position.z = Single(z);
        v.texCoord = {Single(w * fx), Single(h * fy)};
        v.texCoord2 = {Single(wm * fx), Single(hm * fy)};
        v.color = {mColor.x, mColor.y, mColor.z, 1};
    }
    loading(shape);
}

TLayerRectangle::TLayerRectangle() {
    name = "rectangle";
    numPoints = 100;
    radius1 = 1.0;
    radius2 = 0.6;
    radius3 = 0.044;
}

TCustomVertexArray TLayerRectangle::outline() const {
    const int n = numPoints;
    const double r1 = radius1, r2 = radius2, r3 = radius3;
    const double dx = (r1 - 2 * r3) / 2, dy = (r2 - 2 * r3) / 2;
    TCustomVertexArray out;
    for (int i = 0; i < n; ++i) {
        // The last point repeats the first; the corner follows the index.
        const double a = n > 1 ? i * 360.0 / (n - 1) : 0;
        double x = sinDeg(a) * r3, y = -cosDeg(a) * r3;
        if (i < n / 4) {
            x += dx;
            y -= dy;
        } else if (i < n / 2) {
            x += dx;
            y += dy;
        } else if (i < 3 * n / 4) {
            x -= dx;
            y += dy;
        } else {
            x -= dx;
            y -= dy;
        }
        out.push_back(at(x, y, r1 != 0 ? (r1 / 2 + x) / r1 : 0, r2 != 0 ? (r2 / 2 + y) / r2 : 0));
    }
    return out;
}

TLayerTriangle::TLayerTriangle() {
    name = "triangle";
    numPoints = 3;
    radius1 = 1.0;
}

TCustomVertexArray TLayerTriangle::outline() const {
    return ellipse(numPoints, radius1, radius1, false);
}

TLayerEllipce::TLayerEllipce() {
    name = "ellipse";
    numPoints = 100;
    radius1 = 1.0;
    radius2 = 0.8;
}

TCustomVertexArray TLayerEllipce::outline() const {
    return ellipse(numPoints, radius1, radius2, true);
}

TLayerStar::TLayerStar() {
    name = "star";
    numPoints = 5;
    radius1 = 1.0;
    radius2 = 0.5;
}

TCustomVertexArray TLayerStar::outline() const {
    const int n = numPoints;
    const double ro = radius1, ri = radius2;
    TCustomVertexArray out;
    const auto point = [&](double a, double r) {
        const double x = sinDeg(a) * r, y = -cosDeg(a) * r;
        // Both kinds of point share the outer circle's texture square.
        out.push_back(at(x, y, ro != 0 ? (x + ro) / (2 * ro) : 0, ro != 0 ? (y + ro) / (2 * ro) : 0));
    };
    for (int k = 0; k < n; ++k) {
        point(k * 360.0 / n, ro);
        point(180.0 / n + k * 360.0 / n, ri);
    }
    return out;
}
