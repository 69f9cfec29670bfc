#pragma once
// Meshes in CPU memory. TGeometry: vertices and 32-bit indices, with the boxes
// that map positions to two sets of texture coordinates and the "ring"
// machinery with which a picture layer builds framed, feathered and shadowed
// shapes from a contour. TSmallGeometry: the compact form with 16-bit indices
// that the geometry container keeps in its pools and uploads.
//
// A mesh is used by one thread at a time (the one that owns the layer or pool).

#include "ObjectList.h"
#include "SimpleTypes.h"

#include <cstdint>
#include <vector>

using TCustomVertexArray = std::vector<TCustomVertex>;
using TArrayWord = std::vector<uint16_t>;

// What both mesh forms share: the vertices, the indices (32-bit in TGeometry,
// 16-bit in TSmallGeometry) and the allocated counts recorded by the owner
// (not used by the mesh itself).
template <typename Index> class TMeshStorage {
public:
    virtual ~TMeshStorage() = default;

    TCustomVertexArray vertices;
    // How the indices are drawn (triangles, lines, strip) is up to whoever
    // loads the mesh into the container.
    std::vector<Index> indices;
    Cardinal indicesSize = 0;
    Cardinal verticesSize = 0;

    // Both arrays emptied.
    void clear() {
        vertices.clear();
        indices.clear();
    }
    Cardinal sizeOfVertices() const { return Cardinal(vertices.size()); }
    Cardinal sizeOfIndices() const { return Cardinal(indices.size()); }
    Cardinal sizeOfAllocatedVertices() const { return verticesSize; }
    Cardinal sizeOfAllocatedIndices() const { return indicesSize; }
    void setAllocatedVerticesSize(Cardinal size) { verticesSize = size; }
    void setAllocatedIndicesSize(Cardinal size) { indicesSize = size; }
    static constexpr Cardinal getVertexSize() { return sizeof(TCustomVertex); }
    static constexpr Cardinal getFloatNum() { return sizeof(TCustomVertex) / sizeof(Single); }
    // The first vertex, for upload; null for an empty mesh.
    const Single* getRealPtr() const { return vertices.empty() ? nullptr : &vertices[0].position.x; }

protected:
    // Both arrays and both allocated counts.
    void copyStorage(const TMeshStorage& el) {
        vertices = el.vertices;
        indices = el.indices;
        indicesSize = el.indicesSize;
        verticesSize = el.verticesSize;
    }
};

class TGeometry : public TMeshStorage<Cardinal> {
public:
    // The contour the rings were built from (one ring's worth of vertices).
    TCustomVertexArray beginVertices;
    TAABB2 tc;  // box of the first texture coordinates
    TAABB2 tc2; // box of the second texture coordinates
    TAABB2 pos; // position box of the contour
    // Rotations in degrees applied to positions before they map to texCoord.
    Single m_tc_angle_deg_OXY = 0;
    Single m_tc_angle_deg_OYZ = 0;
    Single m_tc_angle_deg_OXZ = 0;
    TVector2 m_tc_center; // centre of those rotations, relative to pos.min
    Single tc_angle = 0;
    // Size of pos when the rings or the contour mesh were built.
    double width = 0;
    double height = 0;
    int numRings = 0;

    // Both arrays, allocated sizes, numRings, beginVertices, the three boxes,
    // width and height (not the texture angles, centre or tc_angle).
    void Copy(const TGeometry& el);

    // Building; each appends, indices referring to vertex numbers after appending.
    Cardinal add(const TCustomVertex& vert0);
    // One line.
    void add(const TCustomVertex& vert0, const TCustomVertex& vert1);
    // One triangle.
    void add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2);
    // A quad as the triangles (0, 1, 2) and (3, 2, 0).
    void add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2,
             const TCustomVertex& vert3);
    // A polygon as a triangle fan from its first vertex (none for fewer than three).
    void add(const TCustomVertexArray& polygon);
    void add(const TCustomVertexArray& verts, const TArrayCardinal& idx);
    void add(const TGeometry& geom);
    // Only what the index range [indexBegin, indexEnd) refers to: vertices
    // min..max of those indices, the indices rebased; nothing when the range is
    // empty or refers to a single vertex.
    void add(const TCustomVertexArray& verts, const TArrayCardinal& idx, int indexBegin, int indexEnd);
    // Vertices [vertexBegin, vertexEnd) and indices [indexBegin, indexEnd), each
    // index plus (old vertex count − vertexBegin). Ranges are clipped to the arrays.
    void add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd, const TArrayCardinal& idx,
             int indexBegin, int indexEnd);

    // Points every index of a vertex to the first vertex at the same position
    // (closer than 1e-5); no vertex is removed. Quadratic: for small meshes.
    void optimize();
    // Concentric rings from a contour, one per scale, indexed as one triangle
    // strip of zig-zag bands. centerX/centerY are fractions of the box.
    void createRings(const TCustomVertexArray& contour, const TArraySingle& ringScales, Single angleOXY,
                     Single angleOYZ, Single angleOXZ, Single centerX, Single centerY);
    // What createRings sets, taken from a geometry that built the same rings
    // (the same contour, scales, angles and centre): equal to building them.
    void copyRingsOf(const TGeometry& built);
    // A filled shape from a closed contour whose edge fades out between an inner
    // ring (the contour divided by factor) and the contour itself.
    void createWithContur(const TCustomVertexArray& contour, Single factor);
    // First texture coordinate of a position.
    TVector2 transformToTc(Single x, Single y) const;
    // Ring operations ignore a ring that lies outside the vertices.
    void SetRingColor(int ring, const TVector4& color);
    // Vertical colour gradient across a ring, from the y of each position
    // through a 4×4 matrix (16 doubles) against box; alpha never below 0.
    void SetGradientRingColor(int ring, const TVector4& colorBottom, const TVector4& colorTop,
                              const TAABB2& box, const double* matrix);
    void ChangeRingScale(int ring, Single ringScale);
    void ChangeRingScale(int ring, Single ringScaleX, Single ringScaleY);
    void SetRingScaleTexCoord(Single ringScaleX, Single ringScaleY);
    void ChangeRingPos(int ring, Single ringPosX, Single ringPosY, Single ringScaleX, Single ringScaleY,
                       Single conturX, Single conturY);

private:
    // transformToTc with the turns of the three texture angles worked out.
    TVector2 transformToTc(Single x, Single y, const TTurn (&turns)[3]) const;
    TVector2 transformToTc2(Single x, Single y) const;
    // First vertex and vertex count of a ring; false when it lies outside.
    bool ringRange(int ring, size_t& first, size_t& count) const;
};

// 16-bit indices: one small geometry addresses at most 65536 vertices. Every
// add checks that each stored index (after rebasing) fits in 16 bits; when one
// does not, it appends nothing and returns false, so no index is ever cut.
class TSmallGeometry : public TMeshStorage<uint16_t> {
public:
    // The arrays and the two allocated counts.
    void Copy(const TSmallGeometry& el) { copyStorage(el); }

    bool add(const TCustomVertexArray& verts, const TArrayWord& idx);
    bool add(const TCustomVertexArray& verts, const TArrayWord& idx, int indexBegin, int indexEnd);
    bool add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd, const TArrayWord& idx,
             int indexBegin, int indexEnd);
    bool add(const TCustomVertexArray& verts, const TArrayCardinal& idx);
    bool add(const TCustomVertexArray& verts, const TArrayCardinal& idx, int indexBegin, int indexEnd);
    bool add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd, const TArrayCardinal& idx,
             int indexBegin, int indexEnd);
    bool add(const TSmallGeometry& geom);
    bool add(const TGeometry& geom);
};

// An owning list of meshes.
using TGeometryArray = TObjectList<TGeometry>;
