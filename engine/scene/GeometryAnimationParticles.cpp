/*
 * Cuts the picture into a grid of cells, gives each one a start point near one edge and a time of
 * its own, and moves them with PlaceParticleQuad. createGeometry chooses the grid, spreads whole
 * columns over several meshes and records in each particle which mesh and vertices it owns.
 * updateGeometry turns progress into time and rewrites those vertices, and render draws the
 * batches. Mesh i is uploaded to batch i, so the two lists have to be built together.
 */
#include "GeometryAnimationParticles.h"

#include "GLExtensions.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>

TGeometryAnimationParticles::TGeometryAnimationParticles() {
    mParam[0] = 0.1;
    mParam[4] = 0.75;
    mParam[5] = -0.75;
    mParam[6] = 0.75;
    mParam[7] = 2.5;
    mParam[8] = 10;
}

TGeometryAnimationParticles::~TGeometryAnimationParticles() {
    for (TGeometryBatch& b : mBatches)
        FreeGeometryBatch(b);
}

void TGeometryAnimationParticles::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                                 double time) {
    mCanRecreate = false;
    if (mParam[3] == 1) {
        // Edge and side drawn from the seedable generator, so runs replay.
        mParam1 = Single(Random(4));
        mParam2 = Single(Random(2));
    } else {
        mParam1 = Single(mParam[1]);
        mParam2 = Single(mParam[2]);
    }
    mParamWidth = Single(mParam[4]);
    mParamMinHeight = Single(mParam[5]);
    mParamMaxHeight = Single(mParam[6]);
    mParamGravity = Single(mParam[7]);
    mWasCreated = true;
    mAllTime = Single(time);
    // Written this way round, the test also replaces NaN. The raised value is stored back into the
    // parameter.
    if (!(mParam[0] >= 0.01)) mParam[0] = 0.01;
    mGeometries.clear();
    mParticles.clear();
    mNumPointsFigureX = mNumPointsFigureY = 0;
    if (!GeometryBoxUsable(aabb)) {
        UpdateBuffers();
        return;
    }
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    const double minX = aabb.min.x, minY = aabb.min.y;
    // Cell size from the parameter, raised where the cells would pass the
    // vertex bound; at least one cell each way.
    double size = mParam[0];
    int FX = 1, FY = 1;
    for (;;) {
        // A size of 0.1 makes a cell 1% of the box; the larger side is then used both ways, so
        // cells come out roughly square. A 10 by 5 box with size 0.3 gives D = 0.3 and 33 by 16
        // cells. Each retry enlarges the cell by 1.25, which leaves about 0.64 of the cells.
        mWidth = BW * size / 10;
        mHeight = BH * size / 10;
        const double D = std::max(mWidth, mHeight);
        FX = std::max(1, ClampToInt<int>(std::trunc(BW / D)));
        FY = std::max(1, ClampToInt<int>(std::trunc(BH / D)));
        if (double(FX) * FY * 4 <= kMaxGridVertices) break;
        size *= 1.25;
    }
    // G is the number of columns that fit in about 3000 vertices, but at least 5. With 16 rows
    // that is 3000 / 64 = 46, so 33 columns need one mesh. B ends up at least 1, which the
    // division below needs.
    const int G = std::max(5, 3000 / (4 * FY));
    int B = FX / G;
    if (int64_t(B) * G < int64_t(FX) * FY * 4) ++B;
    const int I = FX / B;
    // Rounded down so that all meshes hold the same number of columns; the cell width is then
    // worked out again, so the cells still cover the whole box. For example 100 columns in 8
    // meshes become 12 each, 96 in all.
    FX = I * B;
    mNumPointsFigureX = FX;
    mNumPointsFigureY = FY;
    mNumVert = 4;
    mWidthX = BW / FX;
    mWidthY = BH / FY;
    const double WX = mWidthX, WY = mWidthY;

    mGeometries.resize(size_t(B));
    // The old batches are released before the resize, which could otherwise drop entries still
    // holding their GL objects.
    for (TGeometryBatch& b : mBatches)
        FreeGeometryBatch(b);
    mBatches.resize(size_t(B));
    for (TGeometryBatch& b : mBatches)
        InitBatch(b);
    mParticles.reserve(size_t(FX) * size_t(FY));
    const double T = time, G2 = mParamGravity;
    const int edge = int(mParam1), f = int(mParam2);
    const double sign = f == 1 ? 1 : -1;
    for (int j = 0; j < B; ++j) {
        TGeometry& mesh = mGeometries[size_t(j)];
        mesh.vertices.reserve(size_t(4) * FY * I);
        mesh.indices.reserve(size_t(6) * FY * I);
        for (int m = j * I; m < (j + 1) * I; ++m)
            for (int r = 0; r < FY; ++r) {
                const Cardinal q = Cardinal(mesh.vertices.size());
                const double xs[4] = {minX + m * WX, minX + (m + 1) * WX, minX + (m + 1) * WX, minX + m * WX};
                const double ys[4] = {minY + r * WY, minY + r * WY, minY + (r + 1) * WY, minY + (r + 1) * WY};
                for (int k = 0; k < 4; ++k) {
                    TCustomVertex v = AnimationVertex(xs[k], ys[k]);
                    StandardMapping(v, aabb, tw, th);
                    mesh.vertices.push_back(v);
                }
                mesh.indices.insert(mesh.indices.end(), {q, q + 2, q + 1, q, q + 3, q + 2});

                TParticleForAnimation p;
                p.mSizeX = Single(WX);
                p.mSizeY = Single(WY);
                const double x = minX + (m + 0.5) * WX, y = minY + (r + 0.5) * WY, z = -5;
                p.mPosition = {Single(x), Single(y), Single(z)};
                p.mMinusAngle = 1;
                // Random disorder in the arrival order, counted in columns, or in rows for the
                // other two edges.
                double Q = RandomBetween(mParam[8], 0);
                const double nx = (x - minX) / BW, ny = (y - minY) / BH;
                double J = 0, K = 0;
                double value = 0, valueY = 0;
                TVector3 start;
                switch (edge) {
                case 0:
                case 1:
                    p.mRotationAxis = {0, 1, 0};
                    // Opposite edges spin in opposite directions, and f = 1 reverses both.
                    p.mMinusAngle = Single((edge == 0) == (f == 0) ? 1 : -1);
                    // Keeps Q from exceeding the column number, so J stays between 0 and FY * (FX
                    // - 1) and the time below does not fall under 0.
                    if (m < Q) Q = Random(m);
                    J = edge == 0 ? FY * ((FX - 1 - m) + Q) : FY * (m - Q);
                    // Position within the column, which staggers its cells one after the other; J
                    // counts whole columns.
                    K = FY - 1 - r;
                    value = edge == 0 ? 1 - nx : nx;
                    valueY = 1 - ny;
                    break;
                default:
                    p.mRotationAxis = {1, 0, 0};
                    p.mMinusAngle = Single((edge == 3) == (f == 0) ? 1 : -1);
                    if (r < Q) Q = Random(r);
                    J = FX - 1 - m;
                    K = edge == 2 ? FX * ((FY - 1 - r) + Q) : FX * (r - Q);
                    value = edge == 2 ? 1 - ny : ny;
                    valueY = 1 - nx;
                    break;
                }
                if (f == 1) valueY = 1 - valueY;
                p.mValue = Single(value);
                p.mValueY = Single(valueY);
                // Grows from 1 to 4 times the gravity parameter, so with 2.5 a cell starts 2.5 to
                // 10 units away along the edge. Negative unless f is 1.
                const double offset = sign * (value + 1) * (valueY + 1) * G2;
                if (edge == 0 || edge == 1) {
                    const double ex = edge == 0 ? minX : aabb.max.x;
                    p.mRotationCenter = {Single(ex), Single(y), Single(z)};
                    start = {Single(ex), Single(y + offset), Single(z)};
                    start.x = Single(start.x + RandomBetween(mParamWidth, -mParamWidth));
                    start.y = Single(start.y + RandomBetween(mParamMaxHeight, mParamMinHeight));
                } else {
                    const double ey = edge == 2 ? minY : aabb.max.y;
                    p.mRotationCenter = {Single(x), Single(ey), Single(z)};
                    start = {Single(x + offset), Single(ey), Single(z)};
                    start.y = Single(start.y + RandomBetween(mParamWidth, -mParamWidth));
                    start.x = Single(start.x + RandomBetween(mParamMaxHeight, mParamMinHeight));
                }
                start.z = Single(start.z + RandomBetween(mParamWidth, -mParamWidth));
                p.mStartPosition = start;
                // Cells beside the arrival edge get the smallest times. With 33 by 16 cells, T =
                // 2, edge 0 and Q = 0, cell (0, 0) has J + K = 512 + 15 = 527 and gets 2 / 528,
                // while the last cell gets the full 2. The inner maximum keeps the clamp limits in
                // order for a negative T.
                p.mTime = Single(std::clamp(T - (J + K) * T / (double(FX) * FY), 0.0, std::max(T, 0.0)));
                p.mStartTime = 0;
                // The magnitude runs from about 0.1 next to the arrival edge to about 2.1 at the
                // far side, so cells with a longer way turn more.
                p.mRotationNumCircles = Single(-(0.1 + (1 - value) * 2));
                SetupParticle(p, {q, q + 1, q + 2, q + 3}, j);
                // Puts the cell at its time 0 position, so the mesh is right even before the first
                // update.
                const std::array<TVector3, 4> at = PlaceParticleQuad(p, 0);
                for (size_t k = 0; k < 4; ++k)
                    mesh.vertices[q + k].position = at[k];
                mParticles.push_back(p);
            }
    }
    UpdateBuffers();
}

void TGeometryAnimationParticles::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    if (mParticles.empty() || !GeometryBoxUsable(aabb)) return;
    // True only in the middle of the transition, with both limits excluded.
    mCanRecreate = time > 0.1 && time < 0.8;
    // Progress 0 to 1 is scaled by the duration given to createGeometry, because the particle
    // times are in that unit.
    mUpdateTime = Single(time * mAllTime);
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    for (const TParticleForAnimation& p : mParticles) {
        TGeometry& mesh = mGeometries[size_t(p.mBuffer)];
        const std::array<TVector3, 4> at = PlaceParticleQuad(p, mUpdateTime);
        for (size_t k = 0; k < 4; ++k) {
            TCustomVertex& v = mesh.vertices[p.mVertexIndex[k]];
            v.position = at[k];
            v.color.w = 1;
            // Taken from the resting place and not from the flying position, so the cell carries
            // its own piece of the picture along. The y direction is flipped.
            v.texCoord = {Single(tw * (p.mPosition.x + p.mVertexSize[k].x - aabb.min.x) / BW),
                          Single(th - th * (p.mPosition.y + p.mVertexSize[k].y - aabb.min.y) / BH)};
            v.texCoord2 = v.texCoord;
        }
    }
    UpdateBuffers();
}

// Needs at least as many batches as meshes. With an unusable box the mesh list is empty and
// nothing is uploaded.
void TGeometryAnimationParticles::UpdateBuffers() {
    for (size_t i = 0; i < mGeometries.size(); ++i)
        UploadGeometry(mGeometries[i], mBatches[i], GL_TRIANGLES);
}

void TGeometryAnimationParticles::render(int aGpuNum) {
    glEnable(GL_BLEND);
    // Turning cells show their back, which culling would remove.
    glDisable(GL_CULL_FACE);
    glext::glBlendEquation(GL_FUNC_ADD);
    setBlendAndAlphaTest();
    for (const TGeometryBatch& b : mBatches)
        RenderGeometryBatch(aGpuNum, b);
}
