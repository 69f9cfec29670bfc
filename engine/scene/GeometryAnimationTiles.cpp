/*
 * Cuts a box into squares, rhombs or hexagons and animates the pieces, either by switching their
 * alpha on in a random order or by throwing them outward while they tumble. BuildTiling writes the
 * pieces row by row with vertices of their own, so piece i starts at vertex i times the vertices
 * per piece, and both animations find their pieces by that rule. createGeometry sizes the grid to
 * fit kMaxGridVertices and has to run before updateGeometry, which returns early without pieces.
 * The mosaic carries its shown count from frame to frame, while the explosion recomputes positions
 * from a copy at rest.
 */
#include "GeometryAnimationTiles.h"

#include "GLExtensions.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Tiles per row and rows of a tiling as BuildTiling lays them out.
void tilingCounts(int shape, double bw, double bh, double s, int& fx, int& fy) {
    // Shape 0 matches neither branch and keeps the counts passed in. Rhombs ignore them and count
    // from the box and the tile size; hexagons derive theirs from them, so fx and fy must be set
    // before the call.
    if (shape == 1) {
        // Rhomb rows lie half a size apart, hence the larger factor for rows. A 200 x 100 box with
        // s = 20 gives 29 columns and 29 rows.
        fx = ClampToInt<int>(std::trunc(bw / s) * 2 + 9);
        fy = ClampToInt<int>(std::trunc(bh / s) * 4 + 9);
    } else if (shape == 2) {
        // Hexagon columns and rows are closer together than one size and start before the box's
        // edge, so more are needed than the plain grid has: 10 x 5 becomes 21 x 11.
        fx = ClampToInt<int>(double(fx) * 2 + 1);
        fy = ClampToInt<int>(double(fy) * 2 + 1);
    }
}

// Works in doubles so that the product of two large counts cannot overflow before it is compared
// with the bound.
double tileVertexCount(int shape, double fx, double fy) {
    return fx * fy * (shape == 2 ? 8 : 4);
}

// The piece or tile size from a document value: 0 or below takes the kind's
// default; a size so small that the grid would pass the vertex bound is raised.
double usableSize(double value, double defaultValue) {
    // NaN and infinity take the default too, so the callers do not divide by a zero or undefined
    // width.
    return std::isfinite(value) && value > 0 ? value : defaultValue;
}

} // namespace

// Replaces whatever the mesh held. Tiles get separate vertices even where their edges coincide,
// because the callers fade or move one tile without touching its neighbours.
int BuildTiling(TGeometry& mesh, int shape, const TAABB2& aabb, int fx, int fy, double wx, double wy,
                double alpha) {
    const double minX = aabb.min.x, minY = aabb.min.y;
    const int per = shape == 2 ? 8 : 4;
    mesh.clear();
    mesh.vertices.reserve(size_t(fx) * size_t(fy) * size_t(per));
    mesh.indices.reserve(size_t(fx) * size_t(fy) * (shape == 2 ? 18 : 6));
    const double S = wx;
    for (int r = 0; r < fy; ++r)
        for (int c = 0; c < fx; ++c) {
            const Cardinal b = Cardinal(mesh.vertices.size());
            auto put = [&](double x, double y) { mesh.vertices.push_back(AnimationVertex(x, y, -5, alpha)); };
            if (shape == 0) {
                // The right edge of one tile and the left edge of the next come from the same
                // product, so squares meet without a gap.
                put(minX + c * wx, minY + r * wy);
                put(minX + (c + 1) * wx, minY + r * wy);
                put(minX + (c + 1) * wx, minY + (r + 1) * wy);
                put(minX + c * wx, minY + (r + 1) * wy);
            } else if (shape == 1) {
                // Odd rows shift by half a size and interlock with the even ones. With S = 10 and
                // the box at 0, tile (0, 0) has its right corner at (5, 0) and its bottom one at
                // (0, 5), which are the top and left corners of the first tile in row 1.
                const double L = minX + c * S - S / 2 + (r % 2) * S / 2;
                const double T = minY + (r / 2.0) * S - S / 2;
                put(L + S / 2, T);
                put(L + S, T + S / 2);
                put(L + S / 2, T + S);
                put(L, T + S / 2);
            } else {
                // Hexagons stand on a corner: S high, S * sqrt(3) / 2 wide, with rows 0.75 * S
                // apart and odd rows shifted by half a width so that they nest.
                const double cx =
                    c * S * std::sqrt(3.0) / 2 - S / 2 + minX + (r % 2) * S * std::sqrt(3.0) / 4;
                const double cy = r * S * 0.75 - S / 2 + minY;
                put(cx, cy);
                // The seventh rim point repeats the first, so the fan of six triangles closes
                // without wrapping its indices.
                for (int j = 0; j < 7; ++j) {
                    const double a = j * M_PI / 3;
                    put(cx + std::sin(a) * S / 2, cy - std::cos(a) * S / 2);
                }
            }
            if (shape == 2) {
                for (Cardinal j = 2; j <= 7; ++j)
                    mesh.indices.insert(mesh.indices.end(), {b + j - 1, b + j, b});
            } else {
                mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
            }
        }
    return per;
}

// ---- Mosaic -------------------------------------------------------------------

TGeometryAnimationMozaik::TGeometryAnimationMozaik(int shape) : mShape(shape) {
    mParam[0] = 10;
}

void TGeometryAnimationMozaik::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                              double) {
    mWasCreated = true;
    mNumShow = 0;
    mFirstShow = true;
    mNumVert = mShape == 2 ? 8 : 4;
    mGeometry.clear();
    mOrder.clear();
    mNumPointsFigureX = mNumPointsFigureY = 0;
    // With an empty mesh and an empty mOrder, updateGeometry has nothing to do and returns at
    // once.
    if (!GeometryBoxUsable(aabb)) {
        Update();
        return;
    }
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    mWidth = BW * usableSize(mParam[0], 10) / 100;
    int fx = 1, fy = 1;
    for (;;) {
        // At least one tile each way keeps the divisions below valid. A 200 x 100 box at 10
        // percent gives a width of 20 and a 10 x 5 grid.
        fx = std::max(1, ClampToInt<int>(std::trunc(BW / mWidth)));
        fy = std::max(1, ClampToInt<int>(std::trunc(BH / mWidth)));
        mWidthX = BW / fx;
        mWidthY = BH / fy;
        // Squares may stretch to fill the box exactly; rhombs and hexagons need one size for both
        // directions to interlock, and the larger one still covers the box.
        if (mShape != 0) mWidthX = mWidthY = std::max(mWidthX, mWidthY);
        tilingCounts(mShape, BW, BH, mWidthX, fx, fy);
        if (tileVertexCount(mShape, fx, fy) <= kMaxGridVertices) break;
        // Wider tiles mean fewer of them, so the loop repeats until the mesh fits the bound.
        mWidth *= 1.25;
    }
    mNumPointsFigureX = fx;
    mNumPointsFigureY = fy;
    BuildTiling(mGeometry, mShape, aabb, fx, fy, mWidthX, mWidthY, 0);
    for (TCustomVertex& v : mGeometry.vertices) {
        StandardMapping(v, aabb, tw, th);
        v.texCoord2 = {0, 0};
    }
    // Only sizes the list. The real order is drawn by the first updateGeometry, because mFirstShow
    // is set above.
    mOrder.assign(size_t(fx) * size_t(fy), 0);
    Update();
}

// Needs mOrder in the same row by row sequence as the tiles in the mesh, since the index i serves
// both.
void TGeometryAnimationMozaik::setTilesAlpha(int fromOrder, int toOrder, Single alpha) {
    for (size_t i = 0; i < mOrder.size(); ++i)
        if (mOrder[i] >= fromOrder && mOrder[i] < toOrder)
            for (size_t k = 0; k < size_t(mNumVert); ++k)
                mGeometry.vertices[i * size_t(mNumVert) + k].color.w = alpha;
}

void TGeometryAnimationMozaik::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    const int N = int(mOrder.size());
    if (N == 0 || !GeometryBoxUsable(aabb)) return;
    // Texture coordinates follow the current box and texture size, but the second set stays as
    // createGeometry left it.
    for (TCustomVertex& v : mGeometry.vertices) {
        const TVector2 keep = v.texCoord2;
        StandardMapping(v, aabb, tw, th);
        v.texCoord2 = keep;
    }
    // Returning to 0 after tiles were shown starts a new run with a new order. It also hides the
    // tile with order number 0, which the backward loop below would keep at t = 0.
    if (mFirstShow || (mNumShow > 0 && t == 0)) {
        mFirstShow = false;
        mNumShow = 0;
        for (TCustomVertex& v : mGeometry.vertices)
            v.color.w = 0;
        for (int i = 0; i < N; ++i)
            mOrder[size_t(i)] = i;
        // Swapping keeps mOrder a permutation of 0 to N - 1, so raising the shown count by one
        // reveals exactly one tile.
        for (int i = 0; i < N; ++i)
            std::swap(mOrder[size_t(i)], mOrder[size_t(Random(N))]);
    }
    // Back while the progress falls below the last shown tile, forward while
    // it passes the next one; only one of the two moves. The whole picture at
    // 1, whatever the frames before showed: a run seen first (or last) at
    // its end must not leave tiles out.
    int show = mNumShow;
    // With N = 4 and two tiles shown, t = 0.2 lies below 1/4 and hides one. The forward loop asks
    // for 0.001 more than this limit, so a progress hovering at a threshold does not make a tile
    // flicker.
    while (show > 0 && t < double(show - 1) / N)
        --show;
    // The 0.001 margin is why t >= 1 needs its own test: with 2000 tiles the last threshold is
    // 0.9995, above 0.999, and the tile would stay hidden.
    while (show < N && (t >= 1 || double(show) / N <= t - 0.001))
        ++show;
    // One pass over the tiles however many change (a jump to the end of a
    // run of thousands of tiles would otherwise cost a pass per tile).
    if (show != mNumShow)
        setTilesAlpha(std::min(show, mNumShow), std::max(show, mNumShow), show > mNumShow ? 1 : 0);
    mNumShow = show;
    Update();
}

// ---- Explosion ------------------------------------------------------------------

TGeometryAnimationExplosion::TGeometryAnimationExplosion() {
    mParam[0] = 10;
    mParam[1] = 4;
    mParam[2] = 1;
    mParam[3] = 0;
}

void TGeometryAnimationExplosion::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                                 double) {
    mWasCreated = true;
    mGeometry.clear();
    mParticles.clear();
    mVertices.clear();
    mNumPointsFigureX = mNumPointsFigureY = 0;
    if (!GeometryBoxUsable(aabb)) {
        Update();
        return;
    }
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    const double A = Single(BW / BH);
    // The size is in thousandths of the box width here, not hundredths as in the mosaic: 10 on a
    // width of 200 gives 2.
    mWidth = BW * usableSize(mParam[0], 10) / 1000;
    // A negative shape value names no shape: it counts from the other end.
    int shape = int(std::fmod(std::trunc(std::isfinite(mParam[3]) ? mParam[3] : 0), 3.0));
    if (shape < 0) shape += 3;
    mNumVert = shape == 2 ? 8 : 4;
    double fxd = std::trunc(BW / mWidth), fyd = std::trunc(BH / mWidth);
    if (shape == 2) {
        // tilingCounts roughly doubles hexagons both ways, so one grid cell costs about 4 * 8 = 32
        // vertices. A square box at 100 x 100 cells would need 320000 and is cut to 45 x 45.
        if (fxd * fyd * 32 > 65534) {
            fxd = std::trunc(std::sqrt(65534 * A / 32));
            fyd = std::trunc(fxd / A);
        }
    } else if (fxd * fyd * 4 > 65535) {
        fxd = std::trunc(std::sqrt(65535 * A / 4));
        fyd = std::trunc(fxd / A);
    }
    int fx = std::max(1, ClampToInt<int>(fxd)), fy = std::max(1, ClampToInt<int>(fyd));
    double S = std::max(BW / fx, BH / fy);
    mWidthX = mWidthY = S;
    int tfx = fx, tfy = fy;
    for (;;) {
        tfx = fx;
        tfy = fy;
        tilingCounts(shape, BW, BH, S, tfx, tfy);
        if (tileVertexCount(shape, tfx, tfy) <= kMaxGridVertices) break;
        // Extreme aspects: widen the pieces until the mesh fits the bound.
        S *= 1.25;
        fx = std::max(1, ClampToInt<int>(std::trunc(BW / S)));
        fy = std::max(1, ClampToInt<int>(std::trunc(BH / S)));
        mWidthX = mWidthY = S;
    }
    mNumPointsFigureX = tfx;
    mNumPointsFigureY = tfy;
    BuildTiling(mGeometry, shape, aabb, tfx, tfy, S, S, 1);
    for (TCustomVertex& v : mGeometry.vertices)
        StandardMapping(v, aabb, tw, th);
    // Updates compute from this copy, so rounding errors do not build up from frame to frame.
    mVertices = mGeometry.vertices;

    // Half the diagonal of a unit square, the measure against which distances from the picture's
    // centre are taken.
    const double h = std::sqrt(2.0) / 2;
    mParticles.resize(size_t(tfx) * size_t(tfy));
    for (size_t i = 0; i < mParticles.size(); ++i) {
        TExplosionParticle& p = mParticles[i];
        p.mFirstVertex = Cardinal(i * size_t(mNumVert));
        p.mNumVertex = mNumVert;
        double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30, u0 = 1e30, u1 = -1e30, v0 = 1e30, v1 = -1e30;
        for (int k = 0; k < mNumVert; ++k) {
            const TCustomVertex& v = mVertices[p.mFirstVertex + Cardinal(k)];
            x0 = std::min(x0, double(v.position.x));
            x1 = std::max(x1, double(v.position.x));
            y0 = std::min(y0, double(v.position.y));
            y1 = std::max(y1, double(v.position.y));
            u0 = std::min(u0, double(v.texCoord.x));
            u1 = std::max(u1, double(v.texCoord.x));
            v0 = std::min(v0, double(v.texCoord.y));
            v1 = std::max(v1, double(v.texCoord.y));
        }
        p.mCenterVert = {Single((x0 + x1) / 2), Single((y0 + y1) / 2), -5};
        // A spread of 10 percent either way keeps the pieces from moving in step: a value of 4
        // gives 3.6 to 4.4.
        p.mVelocity = Single(RandomBetween(0.9 * mParam[1], 1.1 * mParam[1]));
        p.mAngleVelocity = Single(RandomBetween(0.9 * mParam[2], 1.1 * mParam[2]));
        p.mVec = {Single((u0 + u1) / 2 - tw / 2), Single((v0 + v1) / 2 - th / 2)};
        p.mAngle = 0;
        p.mPosition = {0, 0, 0};
        const double L = Vec2Length(p.mVec);
        // Pieces near the centre go mainly along negative z, those further out mainly sideways. y
        // changes sign from texture to scene. For mVec = (0.3, 0.4), L is 0.5 and the vector
        // before normalising is about (0.21, -0.28, -0.29).
        TVector3 dir{Single(L * p.mVec.x / h), Single(-L * p.mVec.y / h), Single(-(h - L) / h)};
        if (Vec3Length(dir) > 0) Vec3Normalize(dir);
        p.mMoveDirection = dir;
        // The piece at the very centre has no direction of its own: arccos(1).
        const double ratio = L > 0 ? std::clamp(p.mVec.y / L, -1.0, 1.0) : 1.0;
        // For x > 0 the angle points along the piece's outward direction in the scene: (0.6, 0.8)
        // gives about -0.93 radians, the direction (0.6, -0.8). For x < 0 it points the opposite
        // way, which updateGeometry makes up for by negating the spin.
        double angle = p.mVec.x > 0 ? std::acos(ratio) : M_PI - std::acos(ratio);
        p.mDirAngle = Single(angle - M_PI / 2);
        // The blast spreads from the centre: a piece at L = 0.5 starts at about 0.64.
        p.mBeginTime = Single(0.9 * L / h);
    }
    Update();
}

// Writes positions only and ignores the box, so a changed box or texture size needs createGeometry
// again.
void TGeometryAnimationExplosion::updateGeometry(int, double time, const TAABB2&, double, double) {
    if (mParticles.empty()) return;
    const double p = mReverse ? 1 - time : time;
    for (TExplosionParticle& piece : mParticles) {
        TCustomVertex* out = &mGeometry.vertices[piece.mFirstVertex];
        const TCustomVertex* rest = &mVertices[piece.mFirstVertex];
        // Pieces are put back at rest, not just skipped, because progress may run backwards, as it
        // does with mReverse.
        if (p <= piece.mBeginTime) {
            for (int k = 0; k < piece.mNumVertex; ++k)
                out[k].position = rest[k].position;
            continue;
        }
        const double d = p - piece.mBeginTime;
        // mAngleVelocity counts full turns per unit of progress: at 1, a d of 0.25 is a quarter
        // turn.
        double angle = M_PI * d * piece.mAngleVelocity * 2;
        if (piece.mVec.x < 0) angle = -angle;
        piece.mAngle = Single(angle);
        // The travel d * s is v * d + v * d * d / 2, which is 0 at the start, so no piece jumps.
        // With v = 4 and d = 0.5, s is 5 and the travel 2.5.
        const double s = d * piece.mVelocity * 0.5 + piece.mVelocity;
        piece.mPosition = {Single(d * s * piece.mMoveDirection.x), Single(d * s * piece.mMoveDirection.y),
                           Single(d * s * piece.mMoveDirection.z)};
        const double cb = std::cos(piece.mDirAngle), sb = std::sin(piece.mDirAngle);
        const double cg = std::cos(angle), sg = std::sin(angle);
        for (int k = 0; k < piece.mNumVertex; ++k) {
            const double qx = rest[k].position.x - piece.mCenterVert.x,
                         qy = rest[k].position.y - piece.mCenterVert.y,
                         qz = rest[k].position.z - piece.mCenterVert.z;
            // Turns the piece so that its flight direction lies along the first axis, tilts that
            // axis against z, then turns back. The piece thus tumbles about a line in the picture
            // plane across its flight.
            const double a = cb * qx + sb * qy, b = -sb * qx + cb * qy;
            const double c = cg * a - sg * qz, z = sg * a + cg * qz;
            const double x = cb * c - sb * b, y = sb * c + cb * b;
            out[k].position = {Single(x + piece.mCenterVert.x + piece.mPosition.x),
                               Single(y + piece.mCenterVert.y + piece.mPosition.y),
                               Single(z + piece.mCenterVert.z + piece.mPosition.z)};
        }
    }
    Update();
}

void TGeometryAnimationExplosion::render(int aGpuNum) {
    if (!isValid()) return;
    setBlendAndAlphaTest();
    // Tumbling pieces show their backs, and they pass in front of each other at different depths,
    // so culling goes off and depth testing on.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    RenderGeometryBatch(aGpuNum, mBatch);
}
