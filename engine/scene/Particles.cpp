/*
 * Works out where a spiralling particle is at a given time. SetupParticle must run after the
 * start, rotation centre, cell position, size and flight time are filled in; it turns them into
 * velocities and corner offsets. ParticlePosition then computes the centre from those alone,
 * keeping no progress between calls, so times may be asked for in any order. PlaceParticleQuad
 * adds the offsets to that centre.
 */
#include "Particles.h"

#include <algorithm>
#include <cmath>

// The axis must have length 1, or the result is distorted as well as turned. A quarter turn about
// z takes (1, 0, 0) to (0, 1, 0).
TVector3 RotateAboutAxis(const TVector3& v, const TVector3& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double ax = axis.x, ay = axis.y, az = axis.z;
    return {Single(v.x * (c + ax * ax * k) + v.y * (ax * ay * k - az * s) + v.z * (ax * az * k + ay * s)),
            Single(v.x * (ay * ax * k + az * s) + v.y * (c + ay * ay * k) + v.z * (ay * az * k - ax * s)),
            Single(v.x * (az * ax * k - ay * s) + v.y * (az * ay * k + ax * s) + v.z * (c + az * az * k))};
}

void SetupParticle(TParticleForAnimation& p, const std::array<Cardinal, 4>& vertexIndex, int buffer) {
    p.mVertexIndex = vertexIndex;
    p.mBuffer = buffer;
    p.mEndPosition = p.mPosition;
    if (p.mTime > 0) {
        const double inv = 1.0 / p.mTime;
        const TVector3 toEnd = Vec3Sub(p.mEndPosition, p.mRotationCenter);
        const TVector3 toCentre = Vec3Sub(p.mRotationCenter, p.mStartPosition);
        p.mVelocity = {Single(toEnd.x * inv), Single(toEnd.y * inv), Single(toEnd.z * inv)};
        p.mRadiusVelocity = {Single(toCentre.x * inv), Single(toCentre.y * inv), Single(toCentre.z * inv)};
        p.mRotationVelocity = Single(p.mRotationNumCircles * 6.2854 * inv);
    } else {
        p.mVelocity = p.mRadiusVelocity = {0, 0, 0};
        p.mRotationVelocity = 0;
    }
    const Single hx = p.mSizeX / 2, hy = p.mSizeY / 2;
    // Corners run round the quad's edge, in step with the order of mVertexIndex.
    p.mVertexSize = {TVector2{-hx, -hy}, TVector2{hx, -hy}, TVector2{hx, hy}, TVector2{-hx, hy}};
}

TVector3 ParticlePosition(const TParticleForAnimation& p, double x) {
    // A flight of no length has nowhere to come from: the particle rests in its cell.
    if (!(p.mTime > 0)) return p.mPosition;
    const double b = std::clamp(x, double(p.mStartTime), double(p.mStartTime) + p.mTime) - p.mStartTime;
    // The offset from the rotation centre shrinks to zero as b reaches mTime, while the last step
    // carries the centre to the end point. So the flight ends in the cell whatever angle was
    // turned.
    TVector3 v{Single(p.mStartPosition.x + b * p.mRadiusVelocity.x - p.mRotationCenter.x),
               Single(p.mStartPosition.y + b * p.mRadiusVelocity.y - p.mRotationCenter.y),
               Single(p.mStartPosition.z + b * p.mRadiusVelocity.z - p.mRotationCenter.z)};
    v = RotateAboutAxis(v, p.mRotationAxis, p.mMinusAngle * b * p.mRotationVelocity);
    return {Single(v.x + p.mRotationCenter.x + b * p.mVelocity.x),
            Single(v.y + p.mRotationCenter.y + b * p.mVelocity.y),
            Single(v.z + p.mRotationCenter.z + b * p.mVelocity.z)};
}

std::array<TVector3, 4> PlaceParticleQuad(const TParticleForAnimation& p, double x) {
    const TVector3 c = ParticlePosition(p, x);
    std::array<TVector3, 4> corners;
    for (size_t k = 0; k < 4; ++k)
        corners[k] = {c.x + p.mVertexSize[k].x, c.y + p.mVertexSize[k].y, c.z};
    return corners;
}
