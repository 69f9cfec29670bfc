#pragma once
// libVeilmotion.so: mask triangulation and polyline simplification for the
// living-photo editor. Points are pairs of floats (picture fractions).

#include <cstdint>

#if defined(VEILMOTION_BUILD)
#define VEILMOTION_EXPORT __attribute__((visibility("default")))
#else
#define VEILMOTION_EXPORT
#endif

extern "C" {

// Room the caller gives the index array.
#define VEILMOTION_MAX_INDICES 100000
// The most points an outline may have: as many as the index array has room
// for, far beyond any mask a user draws. A longer one is refused unread.
#define VEILMOTION_MAX_POINTS 100000

// Constrained Delaunay triangulation of *pointCount points. On entry the first
// *indexCount indices are the constraint edges as index pairs; on exit they
// are three indices per triangle and both counts are written back. No point
// is added. False, with nothing written, when the triangles would not fit in
// VEILMOTION_MAX_INDICES indices or the input is unusable (more than
// VEILMOTION_MAX_POINTS points, a point not finite, a constraint naming no
// point). Points all on one line give no triangle (true, *indexCount 0).
VEILMOTION_EXPORT bool createTriangulatedMask(float* points, float* colors, int32_t* pointCount,
                                              int32_t* indices, int32_t* indexCount);
// Douglas-Peucker with tolerance 1 / parameter; the kept points are moved to
// the front and *count is cut to them. False, with nothing changed, for a
// parameter below 1 or a point not finite.
VEILMOTION_EXPORT bool simplifyPolyline(float* points, int32_t* count, int32_t parameter);

} // extern "C"
