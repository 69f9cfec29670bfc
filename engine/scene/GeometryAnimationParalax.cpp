/*
 * Cuts the picture into panels at random depths in front of a full background quad, then draws
 * them with outlines and shadows. createGeometry places the vertices through the current camera
 * and keeps a second copy with the flat x and y; updateGeometry afterwards moves only the depths
 * and refreshes the texture coordinates. The quad mesh and the outline mesh share vertex numbers,
 * and vertices 0 to 3 belong to the background, which renderShadows relies on. createGeometry has
 * to run first, since updateGeometry returns while there are no indices.
 */
#include "GeometryAnimationParalax.h"

#include "GLExtensions.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Panel counts come from a document; the depth sort is quadratic in them.
constexpr int kMaxPanels = 64;

// A snapshot of the GL state at construction: later matrix changes do not reach it, so each user
// builds its own once the matrices are set.
struct Camera {
    GLint viewport[4]{};
    GLdouble modelView[16]{};
    GLdouble projection[16]{};

    Camera() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
    }
    bool project(double x, double y, double z, double& wx, double& wy, double& wz) const {
        return gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz) == GL_TRUE;
    }
    bool unproject(double wx, double wy, double wz, double& x, double& y, double& z) const {
        return gluUnProject(wx, wy, wz, modelView, projection, viewport, &x, &y, &z) == GL_TRUE;
    }
    // The point at depth z that covers the same screen point as (x, y, flatZ).
    TVector3 placeAt(double x, double y, double flatZ, double z) const {
        // The second projection is needed for its window depth wz2. Unprojecting the flat point's
        // window x and y at that depth slides the point along its view ray. The requested z is
        // returned instead of oz, so the corners of a panel share exactly one depth. When a
        // projection fails, x and y stay as they were.
        double wx, wy, wz, dx, dy, wz2, ox, oy, oz;
        if (!project(x, y, flatZ, wx, wy, wz) || !project(x, y, z, dx, dy, wz2) ||
            !unproject(wx, wy, wz2, ox, oy, oz))
            return {Single(x), Single(y), Single(z)};
        return {Single(ox), Single(oy), Single(z)};
    }
};

} // namespace

TGeometryAnimationParalax::TGeometryAnimationParalax() {
    InitBatch(mAliasBatch);
    // In order: columns, rows, near depth, far depth, length of the travel, shadow opacity and the
    // cap on shadow growth.
    const double defaults[7] = {3, 2, -8, -5, 1, 0.3, 0.1};
    std::copy(defaults, defaults + 7, mParam.begin());
}

TGeometryAnimationParalax::~TGeometryAnimationParalax() {
    FreeGeometryBatch(mAliasBatch);
}

void TGeometryAnimationParalax::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                               double) {
    mWasCreated = true;
    mGeometry.clear();
    mBeginGeometry.clear();
    mGeometryAlias.clear();
    // Fractions are cut off and the result is held to 1 to kMaxPanels; NaN and infinity give 1,
    // because converting them to int would be undefined.
    auto count = [](double v) {
        return std::isfinite(v) ? int(std::clamp(std::trunc(v), 1.0, double(kMaxPanels))) : 1;
    };
    // One column or row at least: the ranges divide by the count - 0.5.
    mNumBoxX = count(mParam[0]);
    mNumBoxY = count(mParam[1]);
    mBeginZ = 0;
    mShadowDZ = 0.0001f;
    if (!GeometryBoxUsable(aabb)) {
        updateParalax();
        return;
    }
    const Camera cam;
    const int nx = mNumBoxX, ny = mNumBoxY;
    const double minX = aabb.min.x, minY = aabb.min.y, maxX = aabb.max.x, maxY = aabb.max.y;
    const double BW = maxX - minX, BH = maxY - minY;
    const double winL = minX + 0.375 * BW, winR = minX + 0.625 * BW, winT = minY + 0.375 * BH,
                 winB = minY + 0.625 * BH;
    // Smaller z is nearer the camera. The far limit leaves one mShadowDZ step per panel, matching
    // the step renderShadows adds per shadow: 3 by 2 panels with the default -5 give -5.0006.
    const double zNear = mParam[2] + mBeginZ, zFar = mParam[3] + mBeginZ - nx * ny * double(mShadowDZ);
    const size_t quads = size_t(nx) * size_t(ny) + 1;
    mGeometry.vertices.assign(4 * quads, TCustomVertex{});
    mBeginGeometry.vertices.assign(4 * quads, TCustomVertex{});

    auto putQuad = [&](size_t quad, const double(&flat)[4][2], double z) {
        for (size_t k = 0; k < 4; ++k) {
            // The mapping is taken at the flat position, before placeAt moves the vertex, so a
            // panel keeps its own piece of the picture at whatever depth it gets.
            TCustomVertex v = AnimationVertex(flat[k][0], flat[k][1], mBeginZ - 5);
            StandardMapping(v, aabb, tw, th);
            TCustomVertex begin = v;
            v.position = cam.placeAt(flat[k][0], flat[k][1], mBeginZ - 5, z);
            begin.position.z = v.position.z;
            begin.texCoord2 = {0, 0};
            mGeometry.vertices[4 * quad + k] = v;
            mBeginGeometry.vertices[4 * quad + k] = begin;
        }
    };
    std::vector<Cardinal> groups; // first vertex of each drawn quad
    const double background[4][2] = {{minX, maxY}, {maxX, maxY}, {maxX, minY}, {minX, minY}};
    putQuad(0, background, -5);
    groups.push_back(0);
    double x = 0;
    size_t quad = 1;
    for (int c = 0; c < nx; ++c) {
        // With 3 columns a width lies between 0.286 and 0.4 of BW, so two of them use at most 0.8
        // and the last column, which takes the rest, is never empty. Rows work the same way.
        const double w = c == nx - 1 ? BW - x : RandomBetween(BW / (nx - 0.5), BW / (nx + 0.5));
        double y = 0;
        for (int r = 0; r < ny; ++r, ++quad) {
            const double h = r == ny - 1 ? BH - y : RandomBetween(BH / (ny - 0.5), BH / (ny + 0.5));
            const double z = RandomBetween(zFar, zNear);
            const double x0 = minX + x, y0 = minY + y;
            // Advanced before the test below, so that a dropped panel still leaves its gap and the
            // next row starts in the right place.
            y += h;
            // The window is the middle quarter of the box in each direction, and touching its
            // border is not enough to be dropped. A single 1 by 1 panel covers it and goes,
            // leaving the background alone. Dropped panels keep their zeroed vertices, so 4 * quad
            // stays valid, but no index refers to them.
            if (x0 < winR && x0 + w > winL && y0 < winB && y0 + h > winT)
                continue; // over the middle: dropped
            const double flat[4][2] = {{x0, y0 + h}, {x0 + w, y0 + h}, {x0 + w, y0}, {x0, y0}};
            putQuad(quad, flat, z);
            groups.push_back(Cardinal(4 * quad));
        }
        x += w;
    }
    // Farther quads first.
    for (size_t p = 0; p < groups.size(); ++p)
        for (size_t q = p + 1; q < groups.size(); ++q)
            if (mGeometry.vertices[groups[p]].position.z < mGeometry.vertices[groups[q]].position.z)
                std::swap(groups[p], groups[q]);
    // This order is fixed at creation and stays right later, because updateGeometry shifts all
    // depths by the same amount. Each quad also yields its four edges as line pairs.
    for (Cardinal a : groups) {
        mGeometry.indices.insert(mGeometry.indices.end(), {a, a + 1, a + 2, a + 3});
        mGeometryAlias.indices.insert(mGeometryAlias.indices.end(),
                                      {a, a + 1, a + 1, a + 2, a + 2, a + 3, a + 3, a});
    }
    for (TCustomVertex& v : mGeometry.vertices)
        v.color = {1, 1, 1, 1};
    // Copied after the colours are set; updateGeometry later refreshes depth and texture
    // coordinates in the copy, not its x, y or colour.
    mGeometryAlias.vertices = mGeometry.vertices;
    updateParalax();
}

void TGeometryAnimationParalax::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    if (mGeometry.indices.empty() || !GeometryBoxUsable(aabb)) return;
    const double d = mParam[4];
    for (size_t i = 0; i < mGeometry.vertices.size(); ++i) {
        const TCustomVertex& begin = mBeginGeometry.vertices[i];
        TCustomVertex& v = mGeometry.vertices[i];
        // At t = 0 everything stands d nearer the camera, at t = 1 at its placed depth: with d = 1
        // the background goes from -6 to -5. The x and y stay as placed for the final depth, so
        // the panels line up only at the end.
        v.position.z = Single(begin.position.z - d + t * d);
        TCustomVertex flat = begin;
        StandardMapping(flat, aabb, tw, th);
        v.texCoord = flat.texCoord;
        v.texCoord2 = begin.texCoord2;
        TCustomVertex& line = mGeometryAlias.vertices[i];
        line.position.z = v.position.z;
        line.texCoord = v.texCoord;
        line.texCoord2 = v.texCoord2;
    }
    updateParalax();
}

void TGeometryAnimationParalax::updateParalax() {
    UploadGeometry(mGeometry, mBatch, GL_QUADS);
    UploadGeometry(mGeometryAlias, mAliasBatch, GL_LINES);
}

void TGeometryAnimationParalax::render(int aGpuNum) {
    if (!isValid()) return;
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    // Undone by the opposite translation at the end instead of a matrix push, so nothing between
    // the two may return early.
    glTranslatef(0, 0, -mBeginZ);
    glEnable(GL_DEPTH_TEST);
    TGeometryAnimation::render(aGpuNum);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    RenderGeometryBatch(aGpuNum, mAliasBatch);
    glDisable(GL_LINE_SMOOTH);
    renderShadows();
    glTranslatef(0, 0, mBeginZ);
}

void TGeometryAnimationParalax::renderShadows() {
    const TCustomVertexArray& v = mGeometry.vertices;
    if (v.size() < 4) return;
    // The first four vertices are the background quad; its extent is the area shadows are clipped
    // to.
    double bx0 = 1e30, bx1 = -1e30, by0 = 1e30, by1 = -1e30;
    for (size_t k = 0; k < 4; ++k) {
        bx0 = std::min(bx0, double(v[k].position.x));
        bx1 = std::max(bx1, double(v[k].position.x));
        by0 = std::min(by0, double(v[k].position.y));
        by1 = std::max(by1, double(v[k].position.y));
    }
    const double opacity = mParam[5];
    if (!(opacity > 0.001) || !(bx1 > bx0) || !(by1 > by0)) return;
    const Camera cam;
    const double zb = v[0].position.z, beginZb = mBeginGeometry.vertices[0].position.z;
    // Shadows shrink as the panels settle. With the defaults, t = 0 has the background at -6
    // instead of -5, giving 1 / 14 or 0.071; at t = 1 growth is 0.
    const double growth = std::min(std::abs((zb - beginZb) / (zb + 20)), mParam[6]);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    double s = mShadowDZ;
    // The background's window depth, to unproject the shadow corners onto it.
    double bwx, bwy, bwz;
    // Leaving here still needs glEnd, since the quad list is already open.
    if (!cam.project((bx0 + bx1) / 2, (by0 + by1) / 2, zb, bwx, bwy, bwz)) {
        glEnd();
        return;
    }
    for (size_t a = 0; a + 3 < mGeometry.indices.size(); a += 4) {
        const Cardinal first = mGeometry.indices[a];
        // Skips the background itself and panels that are not in front of it. One vertex is enough
        // to test, as all four share a depth.
        if (first == 0 || !(v[first].position.z < zb)) continue;
        double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
        for (Cardinal k = 0; k < 4; ++k) {
            x0 = std::min(x0, double(v[first + k].position.x));
            x1 = std::max(x1, double(v[first + k].position.x));
            y0 = std::min(y0, double(v[first + k].position.y));
            y1 = std::max(y1, double(v[first + k].position.y));
        }
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const double hx = (x1 - x0) / 2 * (1 + growth), hy = (y1 - y0) / 2 * (1 + growth);
        const double qz = v[first].position.z;
        double corners[2][2];
        bool ok = true;
        for (int k = 0; k < 2 && ok; ++k) {
            double wx = 0, wy = 0, wz = 0, ox = 0, oy = 0, oz = 0;
            const double px = k == 0 ? cx - hx : cx + hx, py = k == 0 ? cy - hy : cy + hy;
            // Finds where the enlarged panel, seen from the camera, falls on the background: same
            // window position, but the background's window depth.
            ok = cam.project(px, py, qz, wx, wy, wz) && cam.unproject(wx, wy, bwz, ox, oy, oz);
            corners[k][0] = ox;
            corners[k][1] = oy;
        }
        if (!ok) continue;
        // The minimum and maximum make the result independent of which way the axes run; the rest
        // clips the shadow to the background.
        double sx0 = std::max(bx0, std::min(corners[0][0], corners[1][0]));
        double sx1 = std::min(bx1, std::max(corners[0][0], corners[1][0]));
        double sy0 = std::max(by0, std::min(corners[0][1], corners[1][1]));
        double sy1 = std::min(by1, std::max(corners[0][1], corners[1][1]));
        if (!(sx1 > sx0) || !(sy1 > sy0)) continue;
        const double icx = (sx0 + sx1) / 2, icy = (sy0 + sy1) / 2;
        const double ihx = std::max(0.001, (sx1 - sx0) * 0.9) / 2,
                     ihy = std::max(0.001, (sy1 - sy0) * 0.9) / 2;
        const double outer[4][2] = {{sx0, sy0}, {sx1, sy0}, {sx1, sy1}, {sx0, sy1}};
        const double inner[4][2] = {
            {icx - ihx, icy - ihy}, {icx + ihx, icy - ihy}, {icx + ihx, icy + ihy}, {icx - ihx, icy + ihy}};
        for (int k = 0; k < 4; ++k) {
            const int n = (k + 1) % 4;
            // Four border quads fade from alpha 0 on the outer rectangle to full opacity on the
            // inner one, which is 0.9 of its size; the modulo joins the last side to the first.
            glColor4f(0, 0, 0, 0);
            glVertex3d(outer[k][0], outer[k][1], zb - s);
            glVertex3d(outer[n][0], outer[n][1], zb - s);
            glColor4f(0, 0, 0, Single(opacity));
            glVertex3d(inner[n][0], inner[n][1], zb + s);
            glVertex3d(inner[k][0], inner[k][1], zb + s);
        }
        glColor4f(0, 0, 0, Single(opacity));
        for (const auto& p : inner)
            glVertex3d(p[0], p[1], zb + s);
        // Each shadow gets its own depth offset, so overlapping shadows do not share a plane.
        s += mShadowDZ;
    }
    glEnd();
}
