/*
 * Bends or flips a textured sheet over a run whose progress goes from 0 to 1: a page that rolls
 * up, a card that turns about an axis, and ripples. For each kind, createGeometry lays out the
 * mesh and the motion constants, then updateGeometry recomputes vertices for the given time and
 * uploads them, so it relies on an earlier createGeometry. The roll cuts the box into strips
 * across its path, while the turn and the waves share one regular grid. An unusable box leaves
 * empty meshes, and the updates then return early.
 */
#include "GeometryAnimationSheets.h"

#include "GLExtensions.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinStrips = 2;
// Two vertices per line make 65534 at this limit, so the highest strip index, 65533, still fits in
// 16 bits.
constexpr int kMaxStrips = 32767;

// Both faces, depth tested and written: sheets that bend towards the viewer.
void depthDrawState() {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace

// Aims at a thousand steps across and square cells, then shrinks both counts if their product
// passes the limit. A 16:9 box would give about 1000 x 562, so x becomes trunc(sqrt(65535 *
// 1.778)) = 341 and y = trunc(341 / 1.778) = 191, or 65131 vertices. The step returned stays a
// thousandth of the width even then; callers work out the real spacing from the counts.
bool SheetGridSize(const TAABB2& aabb, Single& step, int& fx, int& fy) {
    fx = fy = 0;
    step = 0;
    if (!GeometryBoxUsable(aabb)) return false;
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    step = Single(BW / 1000);
    double x = std::trunc(BW / step), y = std::trunc(BH / step);
    if (x * y > kMaxSheetGridVertices) {
        const double A = BW / BH;
        x = std::trunc(std::sqrt(kMaxSheetGridVertices * A));
        y = std::trunc(x / A);
    }
    // Steps divide by FX - 1 and FY - 1; extreme aspects keep at least two
    // points each way and stay within the bound.
    fx = std::clamp(ClampToInt<int>(x), 2, int(kMaxSheetGridVertices / 2));
    // With fx at its top value of 32767 this bound is 65535 / 32767 = 2, so the range never turns
    // empty and fx * fy stays within the limit.
    fy = std::clamp(ClampToInt<int>(y), 2, int(kMaxSheetGridVertices) / fx);
    return true;
}

// Needs fx and fy of at least 2, because the spacing divides by one less than each. Vertices are
// stored row by row, so point (r, c) is at r * fx + c; the update methods index the mesh the same
// way, and changing the layout here would break them.
void BuildSheetGrid(TGeometry& mesh, const TAABB2& aabb, int fx, int fy, double tw, double th,
                    bool reversed) {
    mesh.clear();
    const double wx = (double(aabb.max.x) - aabb.min.x) / (fx - 1),
                 wy = (double(aabb.max.y) - aabb.min.y) / (fy - 1);
    mesh.vertices.reserve(size_t(fx) * size_t(fy));
    for (int r = 0; r < fy; ++r)
        for (int c = 0; c < fx; ++c) {
            TCustomVertex v = AnimationVertex(aabb.min.x + c * wx, aabb.min.y + r * wy);
            StandardMapping(v, aabb, tw, th);
            mesh.vertices.push_back(v);
        }
    mesh.indices.reserve(size_t(6) * size_t(fx - 1) * size_t(fy - 1));
    for (int r = 0; r + 1 < fy; ++r)
        for (int c = 0; c + 1 < fx; ++c) {
            const Cardinal a = Cardinal(r * fx + c), b = Cardinal((r + 1) * fx + c);
            if (reversed)
                mesh.indices.insert(mesh.indices.end(), {b + 1, a + 1, a, a, b, b + 1});
            else
                mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, b + 1, b, a});
        }
}

// ---- Page roll ------------------------------------------------------------------

TGeometryAnimationRulon::TGeometryAnimationRulon() {
    // Parameter 0 picks the direction, parameter 1 is the roll's radius as a share of the box
    // width, and parameter 2 is the number of lines the sheet is cut into.
    mParam[0] = 0;
    mParam[1] = 0.04;
    mParam[2] = 1000;
}

// The order matters: the start and end points must be set before CreateParticlesGeometry, which
// walks between them, and that call must fill mParticles and mVertices before CreateRulon can give
// each vertex its times.
void TGeometryAnimationRulon::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                             double) {
    mWasCreated = true;
    if (!GeometryBoxUsable(aabb)) {
        mGeometry.clear();
        mParticles.clear();
        mVertices.clear();
        Update();
        return;
    }
    for (int d = 0; d < 8; ++d)
        if (mParam[0] == d) mDirection = d;
    // Any other value keeps the last direction; it is laid out on this box.
    const double x0 = aabb.min.x, y0 = aabb.min.y, x1 = aabb.max.x, y1 = aabb.max.y;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // Start and end of the roll's path for each direction: even rows join the middles of opposite
    // sides, odd rows join opposite corners.
    const double table[8][4] = {{x0, my, x1, my}, {x0, y0, x1, y1}, {mx, y0, mx, y1}, {x1, y0, x0, y1},
                                {x1, my, x0, my}, {x1, y1, x0, y0}, {mx, y1, mx, y0}, {x0, y1, x1, y0}};
    const double* e = table[mDirection];
    mStartRulon = {Single(e[0]), Single(e[1])};
    mEndRulon = {Single(e[2]), Single(e[3])};
    mDirAngle = Single(std::atan2(double(mEndRulon.y) - mStartRulon.y, double(mEndRulon.x) - mStartRulon.x));
    // At least two lines (the strips divide by n - 1), at most what a
    // document value may reasonably ask for.
    const double n = std::isfinite(mParam[2]) ? std::trunc(mParam[2]) : kMinStrips;
    CreateParticlesGeometry(int(std::clamp(n, double(kMinStrips), double(kMaxStrips))), aabb, tw, th);
    CreateRulon(mStartRulon, mEndRulon, Single((x1 - x0) * mParam[1]));
}

// Walks n points from start to end and, at each, casts two opposite rays at right angles to the
// path; where they meet the box gives the two ends of a line. Both ends of a line project to the
// same place on the path, so they get equal times and move as one.
void TGeometryAnimationRulon::CreateParticlesGeometry(int aNum, const TAABB2& aabb, double tw, double th) {
    const int n = std::clamp(aNum, kMinStrips, kMaxStrips);
    mGeometry.clear();
    mGeometry.vertices.assign(size_t(2 * n), AnimationVertex(0, 0));
    const TVector2 delta = Vec2Sub(mEndRulon, mStartRulon);
    TVector2 D = delta;
    Vec2Normalize(D);
    const TVector2 c00{aabb.min.x, aabb.min.y}, c10{aabb.max.x, aabb.min.y}, c11{aabb.max.x, aabb.max.y},
        c01{aabb.min.x, aabb.max.y};
    // Edges y = minY, x = minX, y = maxY, x = maxX, and the reverse order.
    const TVector2 edges1[4][2] = {{c00, c10}, {c00, c01}, {c01, c11}, {c10, c11}};
    const TVector2 edges2[4][2] = {{c01, c11}, {c10, c11}, {c00, c10}, {c00, c01}};
    // Returns the first edge in list order that the ray meets, not the nearest one, so the order
    // of edges1 and edges2 decides the result where a ray touches more than one edge, as at a
    // corner.
    auto firstHit = [](const TRay2& ray, const TVector2(&edges)[4][2], TVector2& hit) {
        for (const auto& edge : edges)
            if (RaySegmentIntersection(ray, edge[0], edge[1], hit)) return true;
        return false;
    };
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        const double f = double(i) / (n - 1);
        const TVector2 P{Single(mStartRulon.x + delta.x * f), Single(mStartRulon.y + delta.y * f)};
        TVector2 a, b;
        // Both ends are written together or not at all, which keeps the first ray's end at an even
        // index and the second ray's at the odd index after it. The strip indices below count on
        // that pairing.
        if (firstHit(TRay2{P, {-D.y, D.x}}, edges1, a) && firstHit(TRay2{P, {D.y, -D.x}}, edges2, b)) {
            mGeometry.vertices[next].position.x = a.x;
            mGeometry.vertices[next++].position.y = a.y;
            mGeometry.vertices[next].position.x = b.x;
            mGeometry.vertices[next++].position.y = b.y;
        }
    }
    mGeometry.indices.reserve(size_t(6 * (n - 1)));
    // Strips are indexed from the end of the path back to its start. For n = 1000 the first p is
    // 1996, joining vertices 1996 to 1999, the last two lines.
    for (int p = 2 * n - 4; p >= 0; p -= 2) {
        const Cardinal q = Cardinal(p);
        mGeometry.indices.insert(mGeometry.indices.end(), {q, q + 1, q + 3, q + 3, q + 2, q});
    }
    mParticles.assign(mGeometry.vertices.size(), {});
    for (size_t i = 0; i < mGeometry.vertices.size(); ++i) {
        mParticles[i].mVertexIndex = Cardinal(i);
        StandardMapping(mGeometry.vertices[i], aabb, tw, th);
        mGeometry.vertices[i].texCoord2 = {0, 0};
    }
    // The copy at rest is the source for every later frame. AnimateRulon reads it and writes
    // mGeometry, so errors don't build up and time may jump or run backwards.
    mVertices = mGeometry.vertices;
    Update();
}

// Turns distance along the path into progress: the front covers mLen in one unit of time, and a
// vertex needs half the roll's circumference of travel to turn over. With a path of 2 and a radius
// of 0.08, a vertex halfway along begins at 1 / 2 = 0.5 and ends at (0.251 + 1) / 2, about 0.626.
void TGeometryAnimationRulon::CreateRulon(TVector2 aStartRulon, TVector2 aEndRulon, Single aRadius) {
    mStartRulon = aStartRulon;
    mEndRulon = aEndRulon;
    TVector2 delta = Vec2Sub(aEndRulon, aStartRulon);
    mLen = Vec2Length(delta);
    Vec2Normalize(delta, mDir);
    for (TRulonParticle& p : mParticles) {
        const TCustomVertex& v = mVertices[p.mVertexIndex];
        const double a =
            (double(v.position.x) - aStartRulon.x) * mDir.x + (double(v.position.y) - aStartRulon.y) * mDir.y;
        p.mBeginTime = mLen > 0 ? Single(a / mLen) : 0;
        p.mEndTime = mLen > 0 ? Single((aRadius * M_PI + a) / mLen) : 0;
    }
}

// Places each vertex by its own stage: at rest before the front arrives, then carried round an
// axis that moves along with the front. It must be given the radius that CreateRulon used, because
// the turn times already contain it.
void TGeometryAnimationRulon::AnimateRulon(Single aTime, Single aRadius, Single aDirectionAngle) {
    const double t = aTime, R = aRadius, cA = std::cos(aDirectionAngle), sA = std::sin(aDirectionAngle);
    for (const TRulonParticle& p : mParticles) {
        const TCustomVertex& rest = mVertices[p.mVertexIndex];
        TCustomVertex& v = mGeometry.vertices[p.mVertexIndex];
        const double tb = p.mBeginTime, te = p.mEndTime;
        if (t < tb) {
            v.position = rest.position;
            v.color = {1, 1, 1, 1};
            continue;
        }
        double Rc = 0;
        if (t < te)
            Rc = R;
        else if (t < 2 * te && te > 0)
            Rc = R * std::pow((2 * te - t) / te, 3);
        // A roll of radius 0 has no turn to make: the vertex turns away as
        // the front passes it.
        const double turn = te > tb ? (t - tb) / (te - tb) : 1;
        const double phi = M_PI * turn;
        // The second term is the distance the front has moved since it reached the vertex; the
        // first makes up for the axis drawing closer as Rc shrinks. At turn 0 both are 0 and the
        // vertex is exactly at its rest position.
        const double s = (R - Rc) + M_PI * R * turn;
        // The axis lies Rc ahead of the vertex along the path, so in the rotated frame a1 is in
        // effect -Rc and b1 is 0. Turning by phi then swings the vertex from behind the axis to in
        // front of it, with z lowest at a quarter turn, Rc below rest.
        const double cx = rest.position.x + Rc * mDir.x, cy = rest.position.y + Rc * mDir.y;
        const double a1 = cA * (rest.position.x - cx) + sA * (rest.position.y - cy);
        const double b1 = -sA * (rest.position.x - cx) + cA * (rest.position.y - cy);
        const double c1 = std::cos(phi) * a1;
        v.position.x = Single(s * mDir.x + cA * c1 - sA * b1 + cx);
        v.position.y = Single(s * mDir.y + sA * c1 + cA * b1 + cy);
        v.position.z = Single(std::sin(phi) * a1 + rest.position.z);
        // Brightness follows the sine of the turn: black as the roll takes the vertex up, full at
        // a quarter turn, dark again near half a turn. Alpha drops to 0 past 0.9 of the half turn,
        // so the part already rolled over disappears.
        const Single shade = Single(std::sin(phi));
        v.color = {shade, shade, shade, phi <= 0.9 * M_PI ? 1.0f : 0.0f};
    }
}

void TGeometryAnimationRulon::updateGeometry(int, double time, const TAABB2& aabb, double, double) {
    if (mParticles.empty()) return;
    // The radius repeats the product used in createGeometry. A new value of parameter 1 or a new
    // box width needs createGeometry again, or the distance and the turn times no longer agree.
    AnimateRulon(Single(time), Single((double(aabb.max.x) - aabb.min.x) * mParam[1]), mDirAngle);
    Update();
}

void TGeometryAnimationRulon::render(int aGpuNum) {
    if (!isValid()) return;
    setBlendAndAlphaTest();
    depthDrawState();
    RenderGeometryBatch(aGpuNum, mBatch);
}

// ---- Turn -------------------------------------------------------------------------

TGeometryAnimationTurn::TGeometryAnimationTurn() {
    InitBatch(mBatches[0]);
    InitBatch(mBatches[1]);
    mEndPoint = {1, 1};
}

TGeometryAnimationTurn::~TGeometryAnimationTurn() {
    // These two batches belong to this class and are used in place of the single mesh and batch of
    // the other kinds here, so it releases them itself.
    for (TGeometryBatch& b : mBatches)
        FreeGeometryBatch(b);
}

void TGeometryAnimationTurn::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                            double) {
    mWasCreated = true;
    static const Single axes[8][4] = {{0, 0, 1, 1}, {0.5, 0, 0.5, 1}, {1, 0, 0, 1}, {0, 0.5, 1, 0.5},
                                      {1, 1, 0, 0}, {0.5, 1, 0.5, 0}, {0, 1, 1, 0}, {0.5, 1, 0.5, 0}};
    // The fraction is cut off, so 2.9 selects axis 2. A non-finite or out-of-range value leaves
    // the axis as it was.
    const double axis = std::isfinite(mParam[0]) ? std::trunc(mParam[0]) : -1;
    if (axis >= 0 && axis < 8) {
        const Single* a = axes[int(axis)];
        mStartPoint = {a[0], a[1]};
        mEndPoint = {a[2], a[3]};
    }
    if (!SheetGridSize(aabb, mWidth, mNumPointsFigureX, mNumPointsFigureY)) {
        mGeometries[0].clear();
        mGeometries[1].clear();
        UpdateBuffers();
        return;
    }
    mWidthX = Single((double(aabb.max.x) - aabb.min.x) / (mNumPointsFigureX - 1));
    mWidthY = Single((double(aabb.max.y) - aabb.min.y) / (mNumPointsFigureY - 1));
    // Both meshes have the same points and differ only in winding, so the culling in renderTurn
    // can show one where it hides the other.
    BuildSheetGrid(mGeometries[0], aabb, mNumPointsFigureX, mNumPointsFigureY, tw, th, false);
    BuildSheetGrid(mGeometries[1], aabb, mNumPointsFigureX, mNumPointsFigureY, tw, th, true);
    UpdateBuffers();
}

// Moves each point in two straight stages: from rest to a halfway place near the axis, then on to
// its mirror image across the axis. The sheet stays flat at z = -5, and the look of turning comes
// only from x and y. Both stages meet at the halfway place when t is 0.5.
void TGeometryAnimationTurn::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    const int fx = mNumPointsFigureX, fy = mNumPointsFigureY;
    if (fx < 2 || fy < 2 || mGeometries[0].vertices.size() != size_t(fx) * size_t(fy) ||
        !GeometryBoxUsable(aabb))
        return;
    const double minX = aabb.min.x, minY = aabb.min.y, BW = double(aabb.max.x) - minX,
                 BH = double(aabb.max.y) - minY;
    const double wx = BW / (fx - 1), wy = BH / (fy - 1);
    const double Sx = mStartPoint.x, Sy = mStartPoint.y, dx = mEndPoint.x - Sx, dy = mEndPoint.y - Sy;
    const double dd = dx * dx + dy * dy;
    const bool firstHalf = t < 0.5;
    const double g = firstHalf ? t / 0.5 : (t - 0.5) / 0.5;
    // Gives the outline alpha 1 at the start, middle and end of the run and 0 while the sheet
    // moves: it falls to 0 by g = 1/30, that is t = 1/60, and comes back in the last thirtieth of
    // each half. The outer cells then fade towards the edge.
    const Single borderAlpha = Single(g < 0.5 ? std::max(0.0, 1 - 30 * g) : std::max(0.0, 1 - 30 * (1 - g)));
    for (int r = 0; r < fy; ++r)
        for (int c = 0; c < fx; ++c) {
            const double px = minX + c * wx, py = minY + r * wy;
            const double nx = (px - minX) / BW, ny = (py - minY) / BH;
            // Position along the axis, 0 at its start point and 1 at its end, in box-relative
            // units. It gives the foot of the perpendicular from the point, and doubling that foot
            // minus the point gives the mirror image.
            const double w = dd > 0 ? ((nx - Sx) * dx + (ny - Sy) * dy) / dd : 0;
            const double fxp = Sx + w * dx, fyp = Sy + w * dy;
            const double mxp = 2 * fxp - nx, myp = 2 * fyp - ny;
            // The cosine changes sign along the axis, so the halfway sheet is twisted rather than
            // a bare line. With parameter 1 at 0.1 and an upright axis through x = 0.5, the point
            // (1, 0) passes through (0.4, 0) and the point (1, 1) through (0.6, 1).
            const double k = std::cos(M_PI * w) * mParam[1];
            const double qx = fxp + k * (mxp - nx), qy = fyp + k * (myp - ny);
            const double pqx = minX + BW * qx, pqy = minY + BH * qy, pmx = minX + BW * mxp,
                         pmy = minY + BH * myp;
            double x, y;
            if (firstHalf) {
                x = px + g * (pqx - px);
                y = py + g * (pqy - py);
            } else {
                x = pqx + g * (pmx - pqx);
                y = pqy + g * (pmy - pqy);
            }
            const bool border = r == 0 || c == 0 || r == fy - 1 || c == fx - 1;
            for (int m = 0; m < 2; ++m) {
                TCustomVertex& v = mGeometries[size_t(m)].vertices[size_t(r * fx + c)];
                v.position = {Single(x), Single(y), -5};
                // The back samples the texture at the mirrored point, where the vertex ends up, so
                // its picture is the right way round when the turn is complete.
                const double u = m == 0 ? nx : mxp, vv = m == 0 ? ny : myp;
                v.texCoord = {Single(tw * u), Single(th - th * vv)};
                v.texCoord2 = v.texCoord;
                v.color.w = border ? borderAlpha : 1;
            }
        }
    UpdateBuffers();
}

void TGeometryAnimationTurn::UpdateBuffers() {
    UploadGeometry(mGeometries[0], mBatches[0], GL_TRIANGLES);
    UploadGeometry(mGeometries[1], mBatches[1], GL_TRIANGLES);
}

// Draws nothing for a buffer other than 0 or 1, or while that batch is not valid. Culling is
// switched off again afterwards.
void TGeometryAnimationTurn::renderTurn(int aGpuNum, int buffer) {
    if (buffer < 0 || buffer > 1 || !IsValidBatch(mBatches[size_t(buffer)])) return;
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    setBlendAndAlphaTest();
    RenderGeometryBatch(aGpuNum, mBatches[size_t(buffer)]);
    glDisable(GL_CULL_FACE);
}

// ---- Waves -------------------------------------------------------------------------

TGeometryAnimationWave::TGeometryAnimationWave() {
    // Parameter 0 is the height of the waves halfway through the run, parameter 1 scales the ring
    // density and parameter 2 sets how far the phase moves.
    mParam[0] = 0.5;
    mParam[1] = 0.5;
    mParam[2] = 10;
    mParam[3] = 0;
}

TGeometryAnimationWave2::TGeometryAnimationWave2() {
    // Limits the wave to the half period from -pi to 0, which leaves one travelling front instead
    // of a train of rings.
    mStartAngle = Single(-M_PI);
    mEndAngle = 0;
    mSingleFront = true;
}

void TGeometryAnimationWave::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                            double) {
    // Amplitude is 0 at both ends of the run and peaks in the middle, so the sheet starts and
    // finishes flat.
    mStartAmplitude0 = mEndAmplitude0 = mStartAmplitude1 = mEndAmplitude1 = 0;
    mMiddleAmplitude0 = mMiddleAmplitude1 = Single(mParam[0]);
    mStartPhase = 0;
    mEndPhase = Single(-M_PI * mParam[2]);
    mStartPeriod = Single(M_PI);
    mMiddlePeriod = mEndPeriod = Single(M_PI * mParam[1]);
    mWasCreated = true;
    if (!SheetGridSize(aabb, mWidth, mNumPointsFigureX, mNumPointsFigureY)) {
        mGeometry.clear();
        Update();
        return;
    }
    mWidthX = Single((double(aabb.max.x) - aabb.min.x) / (mNumPointsFigureX - 1));
    mWidthY = Single((double(aabb.max.y) - aabb.min.y) / (mNumPointsFigureY - 1));
    BuildSheetGrid(mGeometry, aabb, mNumPointsFigureX, mNumPointsFigureY, tw, th, false);
    Update();
}

void TGeometryAnimationWave2::createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                                             double time) {
    // The base call has to come first, since it sets the periods and the phase that are replaced
    // below.
    TGeometryAnimationWave::createGeometry(aabb, tw, th, tw2, th2, time);
    mStartPeriod = mMiddlePeriod = mEndPeriod = Single(M_PI * mParam[1]);
    mStartPhase = 0;
    const double w = (double(aabb.max.x) - aabb.min.x) / 2, v = (double(aabb.max.y) - aabb.min.y) / 2;
    const double g = std::sqrt(w * w + v * v);
    struct Start {
        Single cx, cy;
        double h;
    };
    const Start starts[7] = {{1, 0, g}, {1, 0.5, w}, {1, 1, g}, {0.5, 1, v},
                             {0, 1, g}, {0, 0.5, w}, {0, 0, g}};
    // Used when parameter 2 is not a whole number from 0 to 6, which includes the inherited
    // default of 10: the front starts at the middle of the minimum-y edge.
    Start s{0.5, 0, v};
    for (int i = 0; i < 7; ++i)
        if (mParam[2] == i) s = starts[i];
    mCenterX = s.cx;
    mCenterY = s.cy;
    // The distance h sets how far the phase runs. A 4 x 3 box has half sides 2 and 1.5 and a half
    // diagonal of 2.5, so a corner start ends at -3.5 * pi times the period.
    mEndPhase = Single(-double(mStartPeriod) * (M_PI * s.h - mStartAngle));
}

// Only z, alpha and texture coordinates change; x and y keep their grid places. Amplitude and ring
// density run linearly to their middle values at t = 0.5 and on to the end values, while the phase
// moves evenly over the whole run.
void TGeometryAnimationWave::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    const int fx = mNumPointsFigureX, fy = mNumPointsFigureY;
    if (fx < 2 || fy < 2 || mGeometry.vertices.size() != size_t(fx) * size_t(fy) || !GeometryBoxUsable(aabb))
        return;
    double A0, A1, K;
    if (t >= 0.5) {
        const double s = (t - 0.5) * 2;
        A0 = mMiddleAmplitude0 + s * (mEndAmplitude0 - mMiddleAmplitude0);
        A1 = mMiddleAmplitude1 + s * (mEndAmplitude1 - mMiddleAmplitude1);
        K = mMiddlePeriod + s * (mEndPeriod - mMiddlePeriod);
    } else {
        const double s = t * 2;
        A0 = mStartAmplitude0 + s * (mMiddleAmplitude0 - mStartAmplitude0);
        A1 = mStartAmplitude1 + s * (mMiddleAmplitude1 - mStartAmplitude1);
        K = mStartPeriod + s * (mMiddlePeriod - mStartPeriod);
    }
    const double phase = mStartPhase + t * (mEndPhase - mStartPhase);
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    const double Cx = aabb.min.x + BW * mCenterX, Cy = aabb.min.y + BH * mCenterY;
    const double H = std::sqrt(BW * BW / 4 + BH * BH / 4);
    const double sigmaX = Cx >= 1 ? 1 : -1, sigmaY = Cy >= 1 ? 1 : -1;
    const double lo = double(mStartAngle) - 0.01, hi = double(mEndAngle) + 0.01;
    for (int r = 0; r < fy; ++r)
        for (int c = 0; c < fx; ++c) {
            TCustomVertex& v = mGeometry.vertices[size_t(r * fx + c)];
            StandardMapping(v, aabb, tw, th);
            // Distance from the centre in half diagonals: a corner is at 1 when the centre is the
            // box's middle, and the far corner is at 2 when the wave starts from a corner. As the
            // phase falls, a given alpha is found at a larger rho, which is what carries the wave
            // outwards.
            const double rho = std::hypot(v.position.x - Cx, v.position.y - Cy) / H;
            const double a = A0 + (A1 - A0) * rho;
            const double alpha = K * 2 * M_PI * rho + phase;
            if (!mSingleFront) {
                const bool border = r == 0 || c == 0 || r == fy - 1 || c == fx - 1;
                // Border points stay at the rest depth so that the outline of the sheet doesn't
                // wobble.
                if (alpha < lo || alpha >= hi || border) {
                    v.position.z = -5;
                    v.color.w = Single(1 - t);
                } else {
                    // Darkens the falling side of each wave in proportion to its steepness, on top
                    // of the steady fade that reaches 0 at t = 1.
                    v.color.w = Single((1 - std::max(0.0, -a * K * std::cos(alpha))) * (1 - t));
                    v.position.z = Single(a * std::sin(alpha) - 5);
                }
            } else if (alpha < lo) {
                v.position.z = -5;
                v.color.w = 0; // the front has passed
            } else if (alpha >= hi) {
                v.position.z = -5;
                v.color.w = 1; // not reached yet
            } else {
                const double e = a * std::sin(alpha);
                // Joins the two outer cases smoothly: alpha is 1 from angle 0 to -pi/2, about 0.29
                // at -3pi/4 and 0 at -pi.
                v.color.w = Single(1 - std::max(0.0, -std::cos(alpha)));
                v.position.z = Single(e - 5);
                // The shift doesn't pile up from frame to frame, because StandardMapping has
                // already reset the coordinates for this vertex.
                v.texCoord.x = Single(v.texCoord.x - 0.05 * e * sigmaX);
                v.texCoord.y = Single(v.texCoord.y - 0.05 * e * sigmaY);
            }
        }
    Update();
}

void TGeometryAnimationWave::render(int aGpuNum) {
    if (!isValid()) return;
    setBlendAndAlphaTest();
    depthDrawState();
    RenderGeometryBatch(aGpuNum, mBatch);
}
