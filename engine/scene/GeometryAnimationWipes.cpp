/*
 * Reveals or hides a picture by reshaping a small mesh: a soft diagonal edge, turning slats, or a
 * disc with a soft rim. In each case createGeometry reads the parameters and fixes the vertex
 * layout, and updateGeometry moves the vertices for the given progress, returning early if the
 * expected layout is not there. The four line wipes share one routine written for a single start
 * corner and get the others by swapping the box's edges. Pairs of wipes own two line objects, pass
 * parameters and progress on to them and draw them in turn.
 */
#include "GeometryAnimationWipes.h"

#include <algorithm>
#include <cmath>

namespace {

// Stores the edges as given, without sorting them. The line wipes rely on this: min may lie above
// max, and a GeometryBoxUsable that insisted on the usual order would leave Line2 to Line4 empty.
TAABB2 boxOf(double minX, double minY, double maxX, double maxY) {
    TAABB2 b;
    b.min = {Single(minX), Single(minY)};
    b.max = {Single(maxX), Single(maxY)};
    return b;
}

// The wipe boxes of Line2 to Line4: the same box with the start corner moved.
TAABB2 line2Box(const TAABB2& a) {
    return boxOf(a.max.x, a.min.y, a.min.x, a.max.y);
}
TAABB2 line3Box(const TAABB2& a) {
    return boxOf(a.max.x, a.max.y, a.min.x, a.min.y);
}
TAABB2 line4Box(const TAABB2& a) {
    return boxOf(a.min.x, a.max.y, a.max.x, a.min.y);
}

// Slats are bounded so that a document value cannot ask for an unbounded mesh.
constexpr double kMaxSlats = kMaxGridVertices / 4;

} // namespace

// ---- Line wipes ---------------------------------------------------------------

TGeometryAnimationLine::TGeometryAnimationLine() {
    mParam[0] = 0.1;
}

// The width is read here only, so a changed mParam[0] takes effect with the next createGeometry.
void TGeometryAnimationLine::createLine(const TAABB2& aabb) {
    mWasCreated = true;
    mWidth = mParam[0];
    mGeometry.clear();
    if (GeometryBoxUsable(aabb)) {
        // Vertices 0 to 3 are the corners, 4 and 5 the ends of the opaque edge, 6 and 7 the ends
        // of the transparent edge. Positions come from updateLine.
        static const double alphas[8] = {1, 0, 0, 0, 1, 1, 0, 0};
        for (double a : alphas)
            mGeometry.vertices.push_back(AnimationVertex(0, 0, -5, a));
        // One fixed list of ten triangles serves the whole run, because updateLine moves the
        // vertices and never changes the indices.
        mGeometry.indices = {0, 5, 1, 0, 4, 5, 0, 4, 3, 6, 2, 1, 7, 2, 6,
                             3, 2, 7, 4, 7, 6, 4, 6, 5, 5, 6, 1, 3, 7, 4};
    }
    Update();
}

void TGeometryAnimationLine::createGeometry(const TAABB2& aabb, double, double, double, double, double) {
    createLine(aabb);
}

void TGeometryAnimationLine::updateLine(double t, const TAABB2& aabb, double tw, double th) {
    if (mGeometry.vertices.size() != 8 || !GeometryBoxUsable(aabb)) return;
    const double x0 = aabb.min.x, y0 = aabb.min.y, x1 = aabb.max.x, y1 = aabb.max.y;
    const double W = mWidth;
    // Positions along the diagonal run from 0 at the start corner to 1 at the far one: s is the
    // transparent front, e the opaque edge W behind it. The extra W lets e reach 1 at t = 1. With
    // W = 0.1 and t = 0.5, s is 0.55 and e 0.45.
    const double s = (W + 1) * t;
    const double e = std::max(0.0, s - W);
    double cornerAlpha = 0;
    // The two side corners lie at 0.5 on the diagonal, so they fade while the band passes them: s
    // = 0.55 with W = 0.1 gives 0.5. With W = 0, s equals e and the division is not reached.
    if (s < 0.5)
        cornerAlpha = 0;
    else if (e >= 0.5)
        cornerAlpha = 1;
    else
        cornerAlpha = (s - 0.5) / W;
    TCustomVertexArray& v = mGeometry.vertices;
    auto at = [&](int i, double x, double y) {
        v[size_t(i)].position.x = Single(x);
        v[size_t(i)].position.y = Single(y);
    };
    at(0, x0, y0);
    at(1, x1, y0);
    at(2, x1, y1);
    at(3, x0, y1);
    v[1].color.w = v[3].color.w = Single(cornerAlpha);
    // Both edges are lines across the diagonal. Until the middle, their ends slide along the two
    // sides at the start corner; after it, along the two opposite sides. At s = 0.5 both formulas
    // give the side corners, so there is no jump.
    if (s >= 0.5) {
        at(7, x0 + (s - 0.5) * (x1 - x0) * 2, y1);
        at(6, x1, y0 + (s - 0.5) * (y1 - y0) * 2);
    } else {
        at(7, x0, y0 + (y1 - y0) * s * 2);
        at(6, x0 + (x1 - x0) * s * 2, y0);
    }
    if (e >= 0.5) {
        at(5, x1, y0 + (e - 0.5) * (y1 - y0) * 2);
        at(4, x0 + (e - 0.5) * (x1 - x0) * 2, y1);
    } else {
        at(5, x0 + (x1 - x0) * e * 2, y0);
        at(4, x0, y0 + (y1 - y0) * e * 2);
    }
    for (TCustomVertex& p : v) {
        // With swapped edges x0 is the picture's right side, so measuring from x0 would mirror it.
        // The variants measured from x1 and y1 undo that, and mTcMode must therefore match the box
        // helper its class uses. v runs against y.
        const double uFrom0 = tw * (p.position.x - x0) / (x1 - x0),
                     uFrom1 = tw * (p.position.x - x1) / (x0 - x1);
        const double vFrom0 = th - th * (p.position.y - y0) / (y1 - y0);
        const double vFrom1 = th - th * (p.position.y - y1) / (y0 - y1);
        const bool mirrorU = mTcMode == 1 || mTcMode == 2, mirrorV = mTcMode == 2 || mTcMode == 3;
        p.texCoord = {Single(mirrorU ? uFrom1 : uFrom0), Single(mirrorV ? vFrom1 : vFrom0)};
        p.texCoord2 = p.texCoord;
    }
    Update();
}

void TGeometryAnimationLine::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    updateLine(time, aabb, tw, th);
}

// The same box helper has to be used in createGeometry and updateGeometry, together with the
// mTcMode set here.
void TGeometryAnimationLine2::createGeometry(const TAABB2& aabb, double, double, double, double, double) {
    mTcMode = 1;
    createLine(line2Box(aabb));
}
void TGeometryAnimationLine2::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    updateLine(time, line2Box(aabb), tw, th);
}
void TGeometryAnimationLine3::createGeometry(const TAABB2& aabb, double, double, double, double, double) {
    mTcMode = 2;
    createLine(line3Box(aabb));
}
void TGeometryAnimationLine3::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    updateLine(time, line3Box(aabb), tw, th);
}
void TGeometryAnimationLine4::createGeometry(const TAABB2& aabb, double, double, double, double, double) {
    mTcMode = 3;
    createLine(line4Box(aabb));
}
void TGeometryAnimationLine4::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    updateLine(time, line4Box(aabb), tw, th);
}

TGeometryAnimationLinePair::TGeometryAnimationLinePair(std::unique_ptr<TGeometryAnimationLine> line1,
                                                       std::unique_ptr<TGeometryAnimationLine> line2,
                                                       bool scaleTime)
    : mLine1(std::move(line1)), mLine2(std::move(line2)), mScaleTime(scaleTime) {}

// The pair's own mesh stays unused; the two lines hold the geometry. When those are pairs
// themselves, the width travels one level further down by the same route.
void TGeometryAnimationLinePair::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                double th2, double time) {
    mWasCreated = true;
    mLine1->mParam[0] = mParam[0];
    mLine2->mParam[0] = mParam[0];
    mLine1->createGeometry(aabb, tw, th, tw2, th2, time);
    mLine2->createGeometry(aabb, tw, th, tw2, th2, time);
}

void TGeometryAnimationLinePair::updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw,
                                                double th) {
    // Each wipe covers half the diagonal (plus its band), so the two meet.
    const double t = mScaleTime ? (mLine1->mWidth + 0.5) * time : time;
    // With a width of 0.1 the scaled progress ends at 0.6, where s is 0.66 and e 0.56. Both opaque
    // parts are then past the middle and leave no gap between them.
    mLine1->updateGeometry(aGpuNum, t, aabb, tw, th);
    mLine2->updateGeometry(aGpuNum, t, aabb, tw, th);
}

void TGeometryAnimationLinePair::render(int aGpuNum) {
    for (TGeometryAnimationLine* line : {mLine1.get(), mLine2.get()}) {
        // The lines draw with their own blend factors, so the pair's are copied over at each
        // render, in case they were changed after creation.
        line->mSourceAlphaFactor = mSourceAlphaFactor;
        line->mDestAlphaFactor = mDestAlphaFactor;
        line->render(aGpuNum);
    }
}

TGeometryAnimationDoubleLine::TGeometryAnimationDoubleLine()
    : TGeometryAnimationLinePair(std::make_unique<TGeometryAnimationLine>(),
                                 std::make_unique<TGeometryAnimationLine3>(), true) {}
TGeometryAnimationDoubleLine2::TGeometryAnimationDoubleLine2()
    : TGeometryAnimationLinePair(std::make_unique<TGeometryAnimationLine2>(),
                                 std::make_unique<TGeometryAnimationLine4>(), true) {}
// The inner pairs already scale the progress; scaling here as well would stop the wipes before
// they meet.
TGeometryAnimationFourLine::TGeometryAnimationFourLine()
    : TGeometryAnimationLinePair(std::make_unique<TGeometryAnimationDoubleLine>(),
                                 std::make_unique<TGeometryAnimationDoubleLine2>(), false) {}

// ---- Blinds -------------------------------------------------------------------

TGeometryAnimationJaluze::TGeometryAnimationJaluze(bool vertical) : mVertical(vertical) {
    mParam[0] = 20;
}

// Slats are stacked along y when mVertical is set, along x otherwise. It relies on mWidth from
// createGeometry and does not measure the box anew. A height of 100 from 0 with 20 slats puts slat
// 3 at 15 to 20.
void TGeometryAnimationJaluze::placeFlat(const TAABB2& aabb) {
    const double minX = aabb.min.x, minY = aabb.min.y, maxX = aabb.max.x, maxY = aabb.max.y;
    for (int k = 0; k < mNumJaluze; ++k) {
        TCustomVertex* q = &mGeometry.vertices[size_t(4 * k)];
        const double a = (mVertical ? minY : minX) + mWidth * k,
                     b = (mVertical ? minY : minX) + mWidth * (k + 1);
        const double pts[4][2] = {{minX, a}, {maxX, a}, {maxX, b}, {minX, b}};
        const double ptsHor[4][2] = {{a, minY}, {a, maxY}, {b, maxY}, {b, minY}};
        for (int j = 0; j < 4; ++j) {
            const double* p = mVertical ? pts[j] : ptsHor[j];
            q[j].position = {Single(p[0]), Single(p[1]), -5};
        }
    }
}

void TGeometryAnimationJaluze::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                              double) {
    mWasCreated = true;
    mGeometry.clear();
    // A count below one slat (or beyond the bound) would divide by zero or
    // ask for an unbounded mesh.
    mNumJaluze = int(std::clamp(std::trunc(std::isfinite(mParam[0]) ? mParam[0] : 1), 1.0, kMaxSlats));
    // The slat count is at least 1 while the mesh is empty, so the size test in updateGeometry
    // fails and nothing is indexed.
    if (!GeometryBoxUsable(aabb)) {
        mWidth = 0;
        Update();
        return;
    }
    mWidth = (mVertical ? double(aabb.max.y) - aabb.min.y : double(aabb.max.x) - aabb.min.x) / mNumJaluze;
    mGeometry.vertices.assign(size_t(4 * mNumJaluze), AnimationVertex(0, 0));
    mGeometry.indices.reserve(size_t(6 * mNumJaluze));
    for (Cardinal k = 0; k < Cardinal(mNumJaluze); ++k)
        mGeometry.indices.insert(mGeometry.indices.end(),
                                 {4 * k, 4 * k + 2, 4 * k + 1, 4 * k, 4 * k + 3, 4 * k + 2});
    placeFlat(aabb);
    for (TCustomVertex& v : mGeometry.vertices)
        StandardMapping(v, aabb, tw, th);
    Update();
}

void TGeometryAnimationJaluze::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    if (mGeometry.vertices.size() != size_t(4 * mNumJaluze) || !GeometryBoxUsable(aabb) || mNumJaluze < 1)
        return;
    // The turn below reads its distances from the positions, so they must be flat first; otherwise
    // the angles of successive frames would add up.
    placeFlat(aabb);
    const double a = t * M_PI;
    const double ca = std::cos(a), sa = std::sin(a);
    // Slats darken as they turn: at t = 0.25 the colour is 0.5625.
    const double shade = (1 - t) * (1 - t);
    // At t = 0.5 the slats stand edge on. Switching them off beyond that point is not seen as a
    // jump, and their backs do not show.
    const Single alpha = a <= M_PI / 2 ? 1 : 0;
    for (int k = 0; k < mNumJaluze; ++k) {
        const double c = (mVertical ? aabb.min.y : aabb.min.x) + mWidth * (k + 0.5);
        for (int j = 0; j < 4; ++j) {
            TCustomVertex& v = mGeometry.vertices[size_t(4 * k + j)];
            Single& along = mVertical ? v.position.y : v.position.x;
            // Turns the slat about its own centre line. For the slat from 15 to 20 at t = 0.25,
            // the edge at 15 has d = -2.5 and moves to about 15.73, with z about -6.77.
            const double d = along - c;
            along = Single(c + ca * d);
            v.position.z = Single(sa * d - 5);
            v.color = {Single(shade), Single(shade), Single(shade), alpha};
            // Mapped after the move, from the turned position rather than the flat one.
            StandardMapping(v, aabb, tw, th);
        }
    }
    Update();
}

// ---- Circle ---------------------------------------------------------------------

TGeometryAnimationCircle::TGeometryAnimationCircle() {
    mParam[0] = 0.4;
}

void TGeometryAnimationCircle::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                              double) {
    mWasCreated = true;
    mWidth = mParam[0];
    // Centre and width are taken over here; updateGeometry works from the stored values, so
    // changing the parameters needs a new createGeometry.
    mCenter = {Single(mParam[1]), Single(mParam[2]), Single(mParam[3])};
    mGeometry.clear();
    // Fewer than two points would divide by zero below, where the circle is split into mNumPoints
    // - 1 steps.
    if (!GeometryBoxUsable(aabb) || mNumPoints < 2) {
        Update();
        return;
    }
    // The distance to the furthest corner makes the circle cover the whole box wherever the centre
    // lies. With the centre on one corner of a 3 x 4 box it is 5.
    mRadius = 0;
    for (int i = 0; i < 4; ++i) {
        const TVector2 c = aabb.Corner2(i);
        mRadius = std::max(mRadius, std::hypot(double(c.x) - mCenter.x, double(c.y) - mCenter.y));
    }
    TCustomVertexArray contour;
    for (int i = 0; i < mNumPoints; ++i) {
        // Dividing by one less than the count puts the last point on top of the first, which
        // closes the ring.
        const double a = i * 2 * M_PI / (mNumPoints - 1);
        contour.push_back(
            AnimationVertex(mCenter.x + std::sin(a) * mRadius, mCenter.y - std::cos(a) * mRadius));
    }
    // The inner ring is rewritten by every update; only the layout matters here.
    mGeometry.createWithContur(contour, mWidth != 0 ? Single(mWidth) : 1);
    for (TCustomVertex& v : mGeometry.vertices)
        StandardMapping(v, aabb, tw, th);
    Update();
}

void TGeometryAnimationCircle::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    const size_t n = size_t(mNumPoints);
    if (mGeometry.vertices.size() != 2 * n + 1 || !GeometryBoxUsable(aabb)) return;
    // c is the progress at which a growing disc is as wide as its rim. R is above 0 because the
    // corners of a usable box cannot all coincide with the centre.
    const double w = mWidth, R = mRadius, c = w / R;
    double r = 0, q = w;
    if (mDirection) {
        // The outer edge is at t * R in both branches. With R = 5 and w = 1, t = 0.1 gives a rim
        // of 0.5 around nothing; t = 0.6 gives an opaque radius of 2 and an outer edge at 3.
        if (t <= c) {
            r = 0;
            q = c > 0 ? w * t / c : 0;
        } else {
            r = (t - c) * R;
        }
    } else {
        // The disc covers the box at 0 and shrinks to nothing at 1: the rim's
        // outer edge runs from R + w down to the centre, and the rim narrows
        // only once the opaque part is gone. (A rim kept at w would leave a
        // soft spot of the picture at the centre when the run ends.)
        const double outer = std::max(0.0, (1 - t) * (R + w));
        // With R = 5 and w = 1, t = 0.5 gives outer = 3, a rim of 1 and an opaque radius of 2; at
        // t = 0.9 outer is 0.6 and the rim takes up all of it.
        q = std::min(std::max(w, 0.0), outer);
        r = outer - q;
    }
    for (size_t i = 0; i < n; ++i) {
        const double a = double(i) * 2 * M_PI / double(n - 1);
        const double sx = std::sin(a), cy = std::cos(a);
        // Vertex 0 comes before the rings and is not moved here; the inner ring fills 1 to n, the
        // outer one n + 1 to 2n. Alpha falls from 1 to 0 between them, which makes the soft rim.
        TCustomVertex& inner = mGeometry.vertices[1 + i];
        inner.position.x = Single(mCenter.x + sx * r);
        inner.position.y = Single(mCenter.y - cy * r);
        inner.color.w = 1;
        TCustomVertex& outer = mGeometry.vertices[n + 1 + i];
        outer.position.x = Single(mCenter.x + sx * (r + q));
        outer.position.y = Single(mCenter.y - cy * (r + q));
        outer.color.w = 0;
    }
    // The rings have moved, so their texture coordinates are renewed; with the old ones the
    // picture would scale with the disc.
    for (TCustomVertex& v : mGeometry.vertices)
        StandardMapping(v, aabb, tw, th);
    Update();
}
