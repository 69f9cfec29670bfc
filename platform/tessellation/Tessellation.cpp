/*
 * Turns closed contours into an indexed triangle list by driving GLU's tessellator.
 * TessellateContours copies the contour points into the mesh and hands GLU, with each vertex, a
 * pointer to that point's index; the callbacks get those pointers back and read the index out.
 * Between begin and end the indices gather in a run, which flushRun turns into triangles. The
 * state travels as GLU's polygon data, so nothing is global.
 */
#include "Tessellation.h"

#include <GL/glu.h>

#include <cstddef>
#include <deque>

namespace {

// GLU hands back vertex data pointers; they index into points so the
// contours' own points keep their order and added points follow.
struct TessState {
    TessMesh* mesh;
    std::deque<uintptr_t> ids; // stable storage for the ids given to GLU
    GLenum type = 0;
    std::vector<uint32_t> run;
    bool failed = false;
};

void flushRun(TessState& s) {
    const auto& r = s.run;
    auto& out = s.mesh->indices;
    if (s.type == GL_TRIANGLES) {
        for (std::size_t i = 0; i + 2 < r.size(); i += 3)
            out.insert(out.end(), {r[i], r[i + 1], r[i + 2]});
    } else if (s.type == GL_TRIANGLE_FAN) {
        for (std::size_t i = 1; i + 1 < r.size(); ++i)
            out.insert(out.end(), {r[0], r[i], r[i + 1]});
    } else if (s.type == GL_TRIANGLE_STRIP) {
        // Every second triangle of a strip swaps its first two corners so that all keep one
        // winding: 0 1 2 3 gives (0, 1, 2) and (2, 1, 3).
        for (std::size_t i = 0; i + 2 < r.size(); ++i) {
            if (i % 2 == 0)
                out.insert(out.end(), {r[i], r[i + 1], r[i + 2]});
            else
                out.insert(out.end(), {r[i + 1], r[i], r[i + 2]});
        }
    }
    s.run.clear();
}

void GLAPIENTRY onBegin(GLenum type, void* data) {
    auto& s = *static_cast<TessState*>(data);
    s.type = type;
    s.run.clear();
}
void GLAPIENTRY onVertex(void* vertex, void* data) {
    static_cast<TessState*>(data)->run.push_back(uint32_t(*static_cast<uintptr_t*>(vertex)));
}
void GLAPIENTRY onEnd(void* data) {
    flushRun(*static_cast<TessState*>(data));
}
void GLAPIENTRY onError(GLenum, void* data) {
    static_cast<TessState*>(data)->failed = true;
}
// The index is taken before the push, so it names the new point. GLU keeps the pointer into ids,
// which stays valid because a deque does not move its elements on push_back.
void GLAPIENTRY onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** outData, void* data) {
    auto& s = *static_cast<TessState*>(data);
    s.ids.push_back(s.mesh->points.size());
    s.mesh->points.push_back({coords[0], coords[1]});
    *outData = &s.ids.back();
}
// Forces plain triangles (no strips or fans to unpick).
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

} // namespace

bool TessellateContours(const std::vector<TessContour>& contours, TessMesh& mesh) {
    mesh = {};
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    TessState s{&mesh, {}, 0, {}, false};
    using Fn = void(GLAPIENTRY*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(onBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Fn>(onEnd));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(onError));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(onCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(onEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);

    // GLU reads through these pointers until the polygon ends. A separate, finished copy lets
    // onCombine grow mesh.points without moving them.
    std::vector<std::array<GLdouble, 3>> coords;
    for (const auto& c : contours) {
        for (const auto& p : c) {
            s.ids.push_back(mesh.points.size());
            mesh.points.push_back(p);
        }
    }
    coords.reserve(mesh.points.size());
    for (const auto& p : mesh.points)
        coords.push_back({p[0], p[1], 0});

    gluTessBeginPolygon(tess, &s);
    // k runs on across contours in step with ids and coords: after a contour of 4 points the next
    // one starts at k = 4.
    std::size_t k = 0;
    for (const auto& c : contours) {
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i < c.size(); ++i, ++k)
            gluTessVertex(tess, coords[k].data(), &s.ids[k]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Triangles may have been stored before the error came, so a partial mesh is dropped.
    if (s.failed) mesh = {};
    return !s.failed;
}
