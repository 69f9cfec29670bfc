#pragma once
// One particle of the particles transition: a square cell that spirals about
// an axis from its start point into its place, and the routines that set it up
// and place its quad at a time.

#include "SimpleTypes.h"

#include <array>

struct TParticleForAnimation {
    std::array<Cardinal, 4> mVertexIndex{}; // its quad in its batch mesh (32-bit)
    std::array<TVector2, 4> mVertexSize{};  // corner offsets from the centre
    int mBuffer = 0;                        // batch index
    Single mMinusAngle = 1;                 // spin direction
    Single mStartTime = 0;
    Single mTime = 0; // flight duration; 0 rests in the cell
    Single mValue = 0;
    Single mValueY = 0;
    TVector3 mStartPosition;
    TVector3 mEndPosition;
    TVector3 mPosition; // the cell's centre in the finished picture
    TVector3 mVelocity;
    TVector3 mRadiusVelocity;
    Single mSizeX = 0;
    Single mSizeY = 0;
    Single mRotationVelocity = 0;
    Single mRotationNumCircles = 0;
    TVector3 mRotationAxis;
    TVector3 mRotationCenter;
};

// v rotated about the unit axis by angle radians (Rodrigues' formula).
TVector3 RotateAboutAxis(const TVector3& v, const TVector3& axis, double angle);

// Stores the quad's vertex indices and batch, then derives the velocities from
// start, rotation centre, end and flight time, and the corner offsets.
void SetupParticle(TParticleForAnimation& p, const std::array<Cardinal, 4>& vertexIndex, int buffer);

// The particle's centre at time x (clamped to its flight).
TVector3 ParticlePosition(const TParticleForAnimation& p, double x);
// The four corner positions at time x.
std::array<TVector3, 4> PlaceParticleQuad(const TParticleForAnimation& p, double x);
