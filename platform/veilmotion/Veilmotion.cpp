// libVeilmotion.so. CGAL is header-only and slow to compile: it stays in this
// one source file.
#include "Veilmotion.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

// A NaN or infinite coordinate breaks CGAL's predicates (a triangulation
// left with dangling faces) and OpenCV's simplification (it never ends): a
// damaged document must not get that far.
bool allFinite(const float* points, int32_t count) {
    for (int32_t i = 0; i < 2 * count; ++i)
        if (!std::isfinite(points[i])) return false;
    return true;
}

bool triangulate(const float* points, int32_t pointCount, int32_t* indices, int32_t& indexCount) {
    if (!points || !indices || pointCount < 3 || indexCount < 0 || indexCount > VEILMOTION_MAX_INDICES) return false;
    if (!allFinite(points, pointCount)) return false;
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles(static_cast<size_t>(pointCount));
    for (int32_t i = 0; i < pointCount; ++i) {
        const size_t before = cdt.number_of_vertices();
        handles[size_t(i)] = cdt.insert(Kernel::Point_2(points[2 * i], points[2 * i + 1]));
        // A repeated point keeps the index it was first given.
        if (cdt.number_of_vertices() > before) handles[size_t(i)]->info() = i;
    }
    for (int32_t e = 0; e + 1 < indexCount; e += 2) {
        const int32_t a = indices[e], b = indices[e + 1];
        if (a < 0 || b < 0 || a >= pointCount || b >= pointCount) return false;
        if (handles[size_t(a)] != handles[size_t(b)]) cdt.insert_constraint(handles[size_t(a)], handles[size_t(b)]);
    }
    // Crossing constraints would add their intersections as new points: the
    // caller's arrays have no room for them.
    if (cdt.number_of_vertices() > size_t(pointCount)) return false;
    std::vector<int32_t> triangles;
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face)
        for (int k = 0; k < 3; ++k) {
            const int32_t index = face->vertex(k)->info();
            if (index < 0 || index >= pointCount) return false;
            triangles.push_back(index);
        }
    if (triangles.size() > size_t(VEILMOTION_MAX_INDICES)) return false;
    std::copy(triangles.begin(), triangles.end(), indices);
    indexCount = int32_t(triangles.size());
    return true;
}

} // namespace

extern "C" VEILMOTION_EXPORT bool createTriangulatedMask(float* points, float* /*colors*/, int32_t* pointCount,
                                                         int32_t* indices, int32_t* indexCount) {
    try {
        if (!pointCount || !indexCount) return false;
        return triangulate(points, *pointCount, indices, *indexCount);
    } catch (...) {
        return false;
    }
}

extern "C" VEILMOTION_EXPORT bool simplifyPolyline(float* points, int32_t* count, int32_t parameter) {
    try {
        if (!points || !count || *count < 0 || parameter <= 0) return false;
        if (*count < 3) return true;
        if (!allFinite(points, *count)) return false;
        std::vector<cv::Point2f> line(static_cast<size_t>(*count));
        for (int32_t i = 0; i < *count; ++i) line[size_t(i)] = {points[2 * i], points[2 * i + 1]};
        std::vector<cv::Point2f> kept;
        cv::approxPolyDP(line, kept, 1.0 / parameter, false);
        for (size_t i = 0; i < kept.size(); ++i) {
            points[2 * i] = kept[i].x;
            points[2 * i + 1] = kept[i].y;
        }
        *count = int32_t(kept.size());
        return true;
    } catch (...) {
        return false;
    }
}
