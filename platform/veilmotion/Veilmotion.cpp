// libVeilmotion.so. CGAL is header-only and slow to compile: it stays in this
// one source file.
#include "Veilmotion.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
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

// Whether every point lies on one line (or on fewer than two places); else
// the indices of three points that span a triangle.
bool allOnOneLine(const std::vector<Kernel::Point_2>& p, std::array<size_t, 3>& corner) {
    size_t second = 1;
    while (second < p.size() && p[second] == p[0])
        ++second;
    for (size_t i = second + 1; i < p.size(); ++i)
        if (CGAL::orientation(p[0], p[second], p[i]) != CGAL::COLLINEAR) {
            corner = {0, second, i};
            return false;
        }
    return true;
}

bool triangulate(const float* points, int32_t pointCount, int32_t* indices, int32_t& indexCount) {
    if (!points || !indices || pointCount < 3 || indexCount < 0 || indexCount > VEILMOTION_MAX_INDICES)
        return false;
    if (pointCount > VEILMOTION_MAX_POINTS) return false;
    if (!allFinite(points, pointCount)) return false;
    for (int32_t e = 0; e + 1 < indexCount; e += 2)
        if (indices[e] < 0 || indices[e + 1] < 0 || indices[e] >= pointCount || indices[e + 1] >= pointCount)
            return false;
    const size_t n = size_t(pointCount);
    std::vector<Kernel::Point_2> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = Kernel::Point_2(points[2 * i], points[2 * i + 1]);

    // Points on one line have no triangle, whatever the constraints. The
    // triangulation would find that out only by walking the whole line for
    // every point (it keeps no hint while it has one dimension).
    std::array<size_t, 3> corner{};
    if (allOnOneLine(p, corner)) {
        indexCount = 0;
        return true;
    }

    // Three points that span a triangle go first, so the triangulation has
    // two dimensions from the start; the rest follow in spatial order, each
    // located from the face of the one before.
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (i != corner[0] && i != corner[1] && i != corner[2]) order.push_back(i);
    using SortTraits =
        CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Kernel::Point_2>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(p)));
    order.insert(order.begin(), corner.begin(), corner.end());

    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles(n);
    Cdt::Face_handle hint;
    for (const size_t i : order) {
        handles[i] = cdt.insert(p[i], hint);
        hint = handles[i]->face();
    }
    // A repeated point keeps the index it was first given.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        v->info() = pointCount;
    for (size_t i = 0; i < n; ++i)
        handles[i]->info() = std::min(handles[i]->info(), int32_t(i));

    const size_t vertices = cdt.number_of_vertices();
    for (int32_t e = 0; e + 1 < indexCount; e += 2) {
        const Cdt::Vertex_handle a = handles[size_t(indices[e])], b = handles[size_t(indices[e + 1])];
        if (a != b) cdt.insert_constraint(a, b);
    }
    // Crossing constraints would add their intersections as new points: the
    // caller's arrays have no room for them (and they have no index).
    if (cdt.number_of_vertices() != vertices) return false;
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

extern "C" VEILMOTION_EXPORT bool createTriangulatedMask(float* points, float* /*colors*/,
                                                         int32_t* pointCount, int32_t* indices,
                                                         int32_t* indexCount) {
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
        for (int32_t i = 0; i < *count; ++i)
            line[size_t(i)] = {points[2 * i], points[2 * i + 1]};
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
