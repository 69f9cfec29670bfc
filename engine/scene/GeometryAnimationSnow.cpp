/*
 * Simulates falling flakes, each a small textured quad that sways, spins, drifts with the wind and
 * fades as it falls. createGeometry sets up the flakes with random properties and picks a texture
 * tile for each; its quads have no area until updateGeometry first places their corners. Each
 * update moves the flakes and uploads the mesh. Flakes keep state between updates (their wrap
 * offset, column and spin direction), so a frame depends on the ones before it as well as on the
 * time.
 */
#include "GeometryAnimationSnow.h"

#include "GLExtensions.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives 256 for 192, and 1 for anything up to 1, so the results can be divided by. The second test
// stops the loop for huge or infinite input.
double smallestPowerOfTwo(double v) {
    double p = 1;
    while (p < v && p < 1e9)
        p *= 2;
    return p;
}

double radians(double degrees) {
    return degrees * M_PI / 180;
}

} // namespace

void TGeometryAnimationSnow::setupFlake(TSnowParticle& p, int i, int n, double U) {
    p.mWindAngle = _WindAngle;
    p.mRotVelocity = Single(RandomBetween(_MaxRotVelocity, _MinRotVelocity));
    p.mUseMinMaxRot = _UseMinMaxRot;
    p.mMinRotAngle = Single(RandomBetween(_MinMaxRotAngle, _MinMinRotAngle));
    p.mMaxRotAngle = Single(RandomBetween(_MaxMaxRotAngle, _MaxMinRotAngle));
    p.mDirAngle = true;
    // Depth only sets the size here; the drawn z is the same for all flakes. Early flakes sit near
    // _MaxZ and later ones move towards _MinZ with the square of i. For a range of 0 to 10 and
    // _Size 1, flake 0 has size 0.5 and the flake at n / 2 has z 7.5 and size 0.625.
    const double z = _MinZ + (double(_MaxZ) - _MinZ) * (1 - double(i) * i / (double(n) * n));
    p.mMaxX = Single(U);
    p.mMinX = Single(-U);
    p.mStartY = Single(-U);
    p.mEndY = Single(U);
    p.mMinAlphaY = Single(-U + 2 * U * _MinAlphaY);
    p.mMaxAlphaY = Single(-U + 2 * U * _MaxAlphaY);
    p.mSize = Single(std::max(0.075, _Size - (z - _MinZ) * _Size / (20 - double(_MinZ))));
    p.mZ = -5;
    p.mTranslateY = Single(Random(1000) / 1000.0 * (double(p.mEndY) - p.mStartY));
    p.mStartX = Single(RandomBetween(p.mMaxX, p.mMinX));
    p.mPeriod = Single(RandomBetween(_MaxPeriod, _MinPeriod));
    p.mStartAngle = Single(Random(1000) / 1000.0 * 2 * M_PI);
    p.mVelocity = Single(RandomBetween(_MaxVelocity, _MinVelocity));
    p.mBeginTime = 0;
    // Time for one fall from start to end. It is also the span over which mPeriod full sways are
    // made; a still flake gets 0 and doesn't sway.
    p.mEndTime = p.mVelocity != 0 ? Single((double(p.mEndY) - p.mStartY) / p.mVelocity) : 0;
    p.mAmplitude = Single(RandomBetween(_MaxAmplitude, _MinAmplitude) * p.mSize / _Size);
}

void TGeometryAnimationSnow::createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                                            double) {
    mWasCreated = true;
    mGeometry.clear();
    mParticles.clear();
    const int n = std::clamp(_NumParticles, 0, kMaxSnowParticles);
    if (!GeometryBoxUsable(aabb) || n == 0) {
        Update();
        return;
    }
    // The texture is taken as a row of square tiles, each as wide as the padded height. At 256 x
    // 64, k is 4 and tile 1 covers u from 0.25 to 0.5.
    const double W2 = smallestPowerOfTwo(tw2), H2 = smallestPowerOfTwo(th2), k = W2 / H2;
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    // Half the box diagonal, 2.5 for a 4 x 3 box. A square reaching this far each way still covers
    // a box centred on the origin however the wind angle rotates the fall.
    const double U = std::sqrt(BW * BW + BH * BH) / 2;
    mParticles.resize(size_t(n));
    mGeometry.vertices.reserve(size_t(4) * n);
    mGeometry.indices.reserve(size_t(6) * n);
    for (int i = 0; i < n; ++i) {
        TSnowParticle& p = mParticles[size_t(i)];
        setupFlake(p, i, n, U);
        const Cardinal b = Cardinal(4 * i);
        p.mVertexIndex = {b, b + 1, b + 2, b + 3};
        mGeometry.indices.insert(mGeometry.indices.end(), {b, b + 1, b + 3, b + 3, b + 1, b + 2});
        // A draw from 0 to 99.9 chooses the tile by percentage. With _Tex1Proc 50 and _Tex2Proc
        // 30, up to 50 gives tile 0, up to 80 gives tile 1 and the rest tile 2.
        const double l = Random(1000) / 10.0;
        double q = 0;
        if (_Tex1Proc < l && l <= double(_Tex1Proc) + _Tex2Proc)
            q = 1;
        else if (l > double(_Tex1Proc) + _Tex2Proc)
            q = 2;
        // A texture too narrow for the tile takes the last tile it holds.
        if (tw2 < q * H2) q = std::trunc(tw2 / H2);
        const double uv[4][2] = {{q / k, 0}, {(q + 1) / k, 0}, {(q + 1) / k, 1}, {q / k, 1}};
        for (const auto& c : uv) {
            TCustomVertex v = AnimationVertex(0, 0, -5);
            StandardMapping(v, aabb, tw, th);
            v.texCoord = {Single(c[0]), Single(c[1])};
            mGeometry.vertices.push_back(v);
        }
    }
    Update();
}

// The fade subtracts the share of the band already crossed, so with a global alpha of 0.5 a flake
// is gone halfway through it.
Single TGeometryAnimationSnow::FlakeAlpha(const TSnowParticle& p, double y) {
    if (y < p.mMinAlphaY) return p._GlobalAlpha;
    // An empty band has no fade: visible before it, invisible from it on.
    if (y <= p.mMaxAlphaY && p.mMaxAlphaY > p.mMinAlphaY)
        return Single(
            std::max(0.0, p._GlobalAlpha - (y - p.mMinAlphaY) / (double(p.mMaxAlphaY) - p.mMinAlphaY)));
    return 0;
}

void TGeometryAnimationSnow::updateFlake(TSnowParticle& p, double x) {
    const double s = p.mSize, R = double(p.mEndY) - p.mStartY;
    // Each wrap moves by at least R + 3s > 0; a running time far out of range
    // is brought back in one step rather than one fall at a time.
    const double step = R + 3 * s;
    if (step > 0) {
        const double pos = p.mVelocity * x + p.mTranslateY;
        if (pos < p.mStartY - 2 * s)
            p.mTranslateY += Single(std::ceil((p.mStartY - 2 * s - pos) / step) * step);
        double now = p.mVelocity * x + p.mTranslateY;
        while (now < p.mStartY - 2 * s) {
            p.mTranslateY += Single(step);
            now = p.mVelocity * x + p.mTranslateY;
        }
        if (p.mEndY + 2 * s < now) {
            const double wraps = std::ceil((now - p.mEndY - 2 * s) / step);
            p.mTranslateY -= Single(wraps * step);
            // A flake that has fallen out returns in a new random column, so the pattern doesn't
            // repeat.
            p.mStartX = Single(RandomBetween(p.mMaxX, p.mMinX));
            while (p.mEndY + 2 * s < p.mVelocity * x + p.mTranslateY)
                p.mTranslateY -= Single(step);
        }
    }
    const double span = double(p.mEndTime) - p.mBeginTime;
    const double px =
        (span != 0 ? std::sin(M_PI * p.mPeriod * 2 * (x - p.mBeginTime) / span + p.mStartAngle) : 0) *
            p.mAmplitude +
        p.mStartX;
    const double py = p.mVelocity * x + p.mTranslateY;
    const double w = radians(p.mWindAngle);
    const double cx = std::cos(w) * px - std::sin(w) * py, cy = std::sin(w) * px + std::cos(w) * py;
    double theta;
    const double swing = std::abs(2 * M_PI * p.mRotVelocity * x / 5);
    if (!p.mUseMinMaxRot) {
        theta = swing + p.mStartAngle;
    } else {
        // Swings between the two angles: turned counts from the last reversal, and reaching a
        // limit clamps the angle, flips the direction and restarts the count. The cosine below
        // slows the swing near both limits; a quarter of the way through gives only about 0.15 of
        // the angle.
        const double a = radians(p.mMinRotAngle), b = radians(p.mMaxRotAngle);
        const double turned = std::abs((x - p.mLastRotTime) * 2 * M_PI * p.mRotVelocity / 5);
        double tc;
        if (!p.mDirAngle) {
            tc = b - turned;
            if (tc < a) {
                tc = a;
                p.mDirAngle = true;
                p.mLastRotTime = Single(x);
            }
        } else {
            tc = a + turned;
            if (tc > b) {
                tc = b;
                p.mDirAngle = false;
                p.mLastRotTime = Single(x);
            }
        }
        const double u = b != a ? (tc - a) / (b - a) : 0;
        theta = a + (b - a) * (1 - std::cos(M_PI * u)) / 2;
    }
    const double ct = std::cos(theta), st = std::sin(theta);
    const double offs[4][2] = {{-s / 2, -s / 2}, {s / 2, -s / 2}, {s / 2, s / 2}, {-s / 2, s / 2}};
    for (size_t k = 0; k < 4; ++k) {
        TCustomVertex& v = mGeometry.vertices[p.mVertexIndex[k]];
        const double dx = offs[k][0], dy = offs[k][1];
        v.position = {Single(cx + ct * dx - st * dy), Single(cy + st * dx + ct * dy), p.mZ};
        // Uses the corner's own height after wind and spin, so a flake can fade across its quad.
        v.color.w = FlakeAlpha(p, v.position.y);
    }
}

void TGeometryAnimationSnow::updateGeometry(int, double time, const TAABB2& aabb, double tw, double th) {
    if (mParticles.empty() || !GeometryBoxUsable(aabb)) return;
    for (TSnowParticle& p : mParticles) {
        // Copied on each update, so a change of the overall alpha shows without building the
        // flakes again.
        p._GlobalAlpha = _GlobalAlpha;
        updateFlake(p, time);
    }
    for (TCustomVertex& v : mGeometry.vertices) {
        // StandardMapping overwrites texCoord, which holds the flake's tile, so it is saved and
        // put back.
        const TVector2 flake = v.texCoord;
        StandardMapping(v, aabb, tw, th);
        v.texCoord = flake;
    }
    Update();
}

void TGeometryAnimationSnow::render(int aGpuNum) {
    if (!isValid()) return;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    setBlendAndAlphaTest();
    // All flakes share one depth, so they are drawn in index order without the depth test, which
    // is switched back on afterwards.
    glDisable(GL_DEPTH_TEST);
    RenderGeometryBatch(aGpuNum, mBatch);
    glEnable(GL_DEPTH_TEST);
}
