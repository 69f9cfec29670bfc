#pragma once
// Fills a face bounded by closed contours (holes wind against the outside, as
// in font outlines) with triangles.

#include <array>
#include <cstdint>
#include <vector>

using TessPoint = std::array<double, 2>;
using TessContour = std::vector<TessPoint>;

struct TessMesh {
    // The contours' points in order, then any points added where edges cross.
    std::vector<TessPoint> points;
    std::vector<uint32_t> indices; // three per triangle
};

// Non-zero winding decides what is inside. False (mesh emptied) when GLU fails.
bool TessellateContours(const std::vector<TessContour>& contours, TessMesh& mesh);
