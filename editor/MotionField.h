#pragma once
// The motion field of a living photo: force segments made by the paths and
// anchors the user draws, and the flow they give at any point. All positions
// are picture fractions (0..1 across width and height, y downwards);
// distances are measured in those units, aspect not corrected.

#include "SimpleTypes.h"

#include <vector>

// Value of a force: 1 pulls along a path, 0 is an anchor that holds still.
struct TForce {
    TSegment Segment;
    int32_t Value = 0;
    int32_t IdVector = 0;
};
using TArrayForces = std::vector<TForce>;

namespace MotionField {

constexpr int kSectors = 360;
// A point nearer than this to a force lies on it.
constexpr Single kOnForce = 0.001f;
// Within this distance a force counts fully; grid points this near are left out.
constexpr Single kNear = 0.05f;
constexpr Single kFar = 3.4e38f;

// Whether sector i is less than h sectors from m, the circle closed at 360.
bool SectorWithin(int i, int m, int h);

// Flow x, flow y (each −1..1) and strength (0..1) at P, and the distance of
// the nearest force seen (kFar without one). No force at all gives (0, 0, 0).
TVector3 EvaluateFlowAtPoint(const TArrayForces& Forces, const TVector2& P, Single& Distance);

} // namespace MotionField
