/*
 * Builds and edits indexed meshes. The add overloads append shapes and shift their indices by the
 * number of vertices already held, while createRings and createWithContur replace the whole mesh
 * from a contour. Both builders first record the contour's bounds, which the texture mapping
 * functions then use to turn positions into coordinates. Ring edits find their vertices through
 * ringRange and start again from the stored contour, so createRings or copyRingsOf must come
 * first. The 16-bit variant shares the range helpers but refuses any addition whose indices would
 * not fit.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

// ---- TGeometry ----------------------------------------------------------------

void TGeometry::Copy(const TGeometry& el) {
    copyStorage(el);
    numRings = el.numRings;
    beginVertices = el.beginVertices;
    tc.Copy(el.tc);
    tc2.Copy(el.tc2);
    pos.Copy(el.pos);
    width = el.width;
    height = el.height;
}

// Adds no index: the caller uses the returned position to refer to the vertex, which is not drawn
// through the index list until then.
Cardinal TGeometry::add(const TCustomVertex& vert0) {
    vertices.push_back(vert0);
    return Cardinal(vertices.size() - 1);
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1) {
    const Cardinal base = Cardinal(vertices.size());
    vertices.push_back(vert0);
    vertices.push_back(vert1);
    // The base was read before the vertices went in, so it names the first new one.
    indices.insert(indices.end(), {base, base + 1});
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2) {
    const Cardinal base = Cardinal(vertices.size());
    vertices.insert(vertices.end(), {vert0, vert1, vert2});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2,
                    const TCustomVertex& vert3) {
    const Cardinal base = Cardinal(vertices.size());
    vertices.insert(vertices.end(), {vert0, vert1, vert2, vert3});
    // The two triangles share the diagonal from vert0 to vert2, so six indices serve four
    // vertices: in an empty geometry 0, 1, 2 and 3, 2, 0.
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 2, base});
}

void TGeometry::add(const TCustomVertexArray& polygon) {
    const Cardinal base = Cardinal(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    // Fans out from the first vertex, which suits convex polygons. Five vertices give the
    // triangles 0-1-2, 0-2-3 and 0-3-4; fewer than three are stored without any index.
    for (Cardinal j = 2; j < polygon.size(); ++j)
        indices.insert(indices.end(), {base, base + j - 1, base + j});
}

void TGeometry::add(const TCustomVertexArray& verts, const TArrayCardinal& idx) {
    add(verts, 0, int(verts.size()), idx, 0, int(idx.size()));
}

void TGeometry::add(const TGeometry& geom) {
    add(geom.vertices, geom.indices);
}

namespace {

// The vertices an index range refers to: false when it is empty or names a
// single vertex.
template <typename Index>
bool referencedVertices(const TCustomVertexArray& verts, const std::vector<Index>& idx, int& indexBegin,
                        int& indexEnd, int& vertexBegin, int& vertexEnd) {
    // The index limits are references, so callers go on with the clipped values.
    indexBegin = std::max(indexBegin, 0);
    indexEnd = std::min(indexEnd, int(idx.size()));
    if (indexBegin >= indexEnd) return false;
    const auto [lo, hi] = std::minmax_element(idx.begin() + indexBegin, idx.begin() + indexEnd);
    // Equal smallest and largest indices mean one vertex repeated, which spans no line or
    // triangle.
    if (!(*lo < *hi)) return false;
    vertexBegin = int(std::min<size_t>(*lo, verts.size()));
    // The vertex range is half open, hence the + 1: indices 7, 5, 6, 9 give 5 to 10. Unused
    // vertices inside the range are included.
    vertexEnd = int(std::min<size_t>(size_t(*hi) + 1, verts.size()));
    return true;
}

void clipRange(int& begin, int& end, size_t size) {
    begin = std::clamp(begin, 0, int(size));
    // The end is held at or above the clipped begin, so a reversed range becomes empty instead of
    // negative: 5 to 3 in a size of 10 becomes 5 to 5.
    end = std::clamp(end, begin, int(size));
}

} // namespace

void TGeometry::add(const TCustomVertexArray& verts, const TArrayCardinal& idx, int indexBegin,
                    int indexEnd) {
    int vertexBegin, vertexEnd;
    // Copies only the stretch of vertices the indices refer to, which keeps a small part of a
    // large mesh from bringing all its vertices along.
    if (!referencedVertices(verts, idx, indexBegin, indexEnd, vertexBegin, vertexEnd)) return;
    add(verts, vertexBegin, vertexEnd, idx, indexBegin, indexEnd);
}

void TGeometry::add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd,
                    const TArrayCardinal& idx, int indexBegin, int indexEnd) {
    clipRange(vertexBegin, vertexEnd, verts.size());
    clipRange(indexBegin, indexEnd, idx.size());
    // The shift may wrap below zero, and the unsigned addition wraps it back. With 4 vertices held
    // and vertexBegin 10 it stands for -6, so index 12, the third copied vertex, becomes 6.
    const Cardinal shift = Cardinal(vertices.size()) - Cardinal(vertexBegin);
    vertices.insert(vertices.end(), verts.begin() + vertexBegin, verts.begin() + vertexEnd);
    indices.reserve(indices.size() + size_t(indexEnd - indexBegin));
    for (int i = indexBegin; i < indexEnd; ++i)
        indices.push_back(idx[size_t(i)] + shift);
}

void TGeometry::optimize() {
    const size_t n = vertices.size();
    // Redirects indices from a later vertex to an earlier one at nearly the same position. Only
    // positions are compared, so the earlier vertex's colour and texture coordinates win. No
    // vertex is removed, which keeps ring positions valid, and the time grows with the square of
    // the vertex count.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const TVector3 d = Vec3Sub(vertices[i].position, vertices[j].position);
            if (Vec3Length(d) < 1e-5f) std::replace(indices.begin(), indices.end(), Cardinal(j), Cardinal(i));
        }
    }
}

TVector2 TGeometry::transformToTc(Single x, Single y) const {
    // Works out the three turns for a single point; loops over many vertices with the same angles
    // can prepare them once and call the other overload.
    const TTurn turns[3] = {TurnOfDeg(m_tc_angle_deg_OXY), TurnOfDeg(m_tc_angle_deg_OYZ),
                            TurnOfDeg(m_tc_angle_deg_OXZ)};
    return transformToTc(x, y, turns);
}

// Maps a position to the first texture. The point is taken relative to the lower corner of the
// bounds, turned about m_tc_center and then scaled into the tc box. The order Z, X, Y matters,
// since turns about different axes do not commute. Without turning, x = 15 in bounds 10 to 30
// gives u = 0.25. Width and height must not be zero.
TVector2 TGeometry::transformToTc(Single x, Single y, const TTurn (&turns)[3]) const {
    const TVector3 c{m_tc_center.x, m_tc_center.y, 0};
    TVector3 q = Vec3Sub(TVector3{Single(x - pos.min.x), Single(y - pos.min.y), 0}, c);
    q = RotateZ(q, turns[0]);
    q = RotateX(q, turns[1]);
    q = RotateY(q, turns[2]);
    q = Vec3Add(q, c);
    const double u = q.x / width, v = q.y / height;
    return {Single(tc.min.x + (tc.max.x - tc.min.x) * u), Single(tc.min.y + (tc.max.y - tc.min.y) * v)};
}

// The second texture takes no part in the turning: bounds map straight onto the tc2 box.
TVector2 TGeometry::transformToTc2(Single x, Single y) const {
    const double u = (x - pos.min.x) / width, v = (y - pos.min.y) / height;
    return {Single(tc2.min.x + (tc2.max.x - tc2.min.x) * u), Single(tc2.min.y + (tc2.max.y - tc2.min.y) * v)};
}

bool TGeometry::ringRange(int ring, size_t& first, size_t& count) const {
    count = beginVertices.size();
    if (ring < 0 || count == 0) return false;
    // Rings lie one after another, each as long as the contour. For a contour of 4, ring 2 starts
    // at vertex 8 and needs 12 vertices to exist; otherwise the callers change nothing.
    first = size_t(ring) * count;
    return first + count <= vertices.size();
}

void TGeometry::createRings(const TCustomVertexArray& contour, const TArraySingle& ringScales,
                            Single angleOXY, Single angleOYZ, Single angleOXZ, Single centerX,
                            Single centerY) {
    // The boxes only grow through expandBy, so leftovers from an earlier contour must go first.
    tc.clear();
    tc2.clear();
    pos.clear();
    beginVertices = contour;
    for (const TCustomVertex& v : contour) {
        tc.expandBy(v.texCoord);
        tc2.expandBy(v.texCoord2);
        pos.expandBy(v.position);
    }
    // Angles, size and centre must be set before the vertex loop, because transformToTc and
    // transformToTc2 read them.
    m_tc_angle_deg_OXY = angleOXY;
    m_tc_angle_deg_OYZ = angleOYZ;
    m_tc_angle_deg_OXZ = angleOXZ;
    width = pos.max.x - pos.min.x;
    height = pos.max.y - pos.min.y;
    // This centre is measured from the lower corner of the bounds, whereas cx and cy below are
    // positions. For bounds 10 to 30 and centerX 0.5 it is 10, while cx is 20.
    m_tc_center = {Single(centerX * width), Single(centerY * height)};
    const double cx = (pos.min.x + pos.max.x) * double(centerX);
    const double cy = (pos.min.y + pos.max.y) * double(centerY);

    const size_t k = contour.size();
    const size_t rings = ringScales.size();
    // The same turns for every vertex: worked out once.
    const TTurn turns[3] = {TurnOfDeg(angleOXY), TurnOfDeg(angleOYZ), TurnOfDeg(angleOXZ)};
    vertices.assign(rings * k, TCustomVertex{});
    for (size_t r = 0; r < rings; ++r) {
        for (size_t s = 0; s < k; ++s) {
            TCustomVertex& v = vertices[r * k + s];
            // Scale 1 repeats the contour and scale 0 collapses the ring onto the centre; depth is
            // not scaled. Texture coordinates come from the scaled position, so the picture lies
            // continuously across the rings instead of shrinking with each.
            v.position = {Single(cx + (contour[s].position.x - cx) * ringScales[r]),
                          Single(cy + (contour[s].position.y - cy) * ringScales[r]), contour[s].position.z};
            v.color = contour[s].color;
            v.texCoord = transformToTc(v.position.x, v.position.y, turns);
            v.texCoord2 = transformToTc2(v.position.x, v.position.y);
        }
    }
    indices.clear();
    // A band needs two neighbouring rings, so a single ring keeps its vertices but gets no
    // indices.
    if (k == 0 || rings < 2) return;
    indices.reserve((rings - 1) * (k + 1) * 2);
    for (size_t f = 1; f < rings; ++f) {
        // Runs one step past the end, with s % k returning to the first pair to close the band.
        // For k = 4 the first band is 0, 4, 1, 5, 2, 6, 3, 7, 0, 4: strip order, 2 * (k + 1)
        // indices per band.
        for (size_t s = 0; s <= k; ++s) {
            indices.push_back(Cardinal((f - 1) * k + s % k));
            indices.push_back(Cardinal(f * k + s % k));
        }
    }
}

// Takes over everything createRings sets without computing it again, including the contour and
// bounds, so later ring edits work as on a geometry built here. numRings stays as it is, as it
// does in createRings.
void TGeometry::copyRingsOf(const TGeometry& built) {
    if (&built == this) return;
    tc = built.tc;
    tc2 = built.tc2;
    pos = built.pos;
    beginVertices = built.beginVertices;
    m_tc_angle_deg_OXY = built.m_tc_angle_deg_OXY;
    m_tc_angle_deg_OYZ = built.m_tc_angle_deg_OYZ;
    m_tc_angle_deg_OXZ = built.m_tc_angle_deg_OXZ;
    width = built.width;
    height = built.height;
    m_tc_center = built.m_tc_center;
    vertices = built.vertices;
    indices = built.indices;
}

void TGeometry::createWithContur(const TCustomVertexArray& contour, Single factor) {
    tc.clear();
    tc2.clear();
    pos.clear();
    vertices.clear();
    indices.clear();
    const size_t n = contour.size();
    // An empty contour leaves an empty mesh; going on would read contour[0] and divide by zero.
    if (n == 0) return;
    for (const TCustomVertex& v : contour) {
        tc.expandBy(v.texCoord);
        tc2.expandBy(v.texCoord2);
        pos.expandBy(v.position);
    }
    width = pos.max.x - pos.min.x;
    height = pos.max.y - pos.min.y;

    double sx = 0, sy = 0, su = 0, sv = 0;
    for (const TCustomVertex& v : contour) {
        sx += v.position.x;
        sy += v.position.y;
        su += v.texCoord.x;
        sv += v.texCoord.y;
    }
    // Starts as a copy of the first contour vertex, which supplies the colour and depth that are
    // not averaged.
    TCustomVertex centre = contour[0];
    centre.position.x = Single(sx / n);
    centre.position.y = Single(sy / n);
    centre.texCoord = {Single(su / n), Single(sv / n)};

    vertices.reserve(2 * n + 1);
    // The indices below rely on this layout: the centre at 0, the inner ring at 1 to n, the outer
    // ring at n + 1 to 2n.
    vertices.push_back(centre);
    for (const TCustomVertex& v : contour) {
        TCustomVertex inner = v;
        // Shrinks towards the origin, not towards the averaged centre, so the contour is expected
        // to surround the origin. The factor must not be zero.
        inner.position.x = Single(double(v.position.x) / factor);
        inner.position.y = Single(double(v.position.y) / factor);
        vertices.push_back(inner);
    }
    for (const TCustomVertex& v : contour) {
        TCustomVertex outer = v;
        // Zero alpha on the outer ring makes the colour fade out between the inner ring and the
        // contour.
        outer.color.w = 0;
        vertices.push_back(outer);
    }
    // Done last, when bounds and final positions are known. The turning angles and centre are not
    // set in this method, so those already held apply.
    for (TCustomVertex& v : vertices) {
        v.texCoord = transformToTc(v.position.x, v.position.y);
        v.texCoord2 = transformToTc2(v.position.x, v.position.y);
    }

    const Cardinal cn = Cardinal(n);
    // Three indices per contour point for the inner fan and six for the fading band.
    indices.reserve(9 * n);
    // The remainder brings the last triangle back to the first inner vertex: for n = 4 it is 0, 4,
    // 1.
    for (Cardinal j = 1; j <= cn; ++j)
        indices.insert(indices.end(), {0u, j, (j % cn) + 1});
    for (Cardinal r = 0; r < cn; ++r) {
        const Cardinal a = r + 1, b = (a % cn) + 1;
        // Two triangles join each inner edge to the outer edge beside it. For n = 4 and r = 3, a
        // is 4 and b wraps to 1, giving 4, 5, 8 and 1, 5, 4.
        indices.insert(indices.end(), {a, cn + b, cn + a, b, cn + b, a});
    }
}

void TGeometry::SetRingColor(int ring, const TVector4& color) {
    size_t first, count;
    if (!ringRange(ring, first, count)) return;
    for (size_t i = first; i < first + count; ++i)
        vertices[i].color = color;
}

void TGeometry::SetGradientRingColor(int ring, const TVector4& colorBottom, const TVector4& colorTop,
                                     const TAABB2& box, const double* matrix) {
    size_t first, count;
    if (!ringRange(ring, first, count)) return;
    const double span = double(box.max.y) - box.min.y;
    for (size_t i = first; i < first + count; ++i) {
        const double y = Vec3Transform(vertices[i].position, matrix).y;
        // The fraction is 0 at the bottom of the box and 1 at the top, measured on the transformed
        // vertex, so the box must be in the matrix's target space and have height. It is not
        // limited: a vertex outside the box continues the gradient.
        const double k = (y - box.min.y) / span;
        TVector4& c = vertices[i].color;
        c.x = Single(colorBottom.x + (colorTop.x - colorBottom.x) * k);
        c.y = Single(colorBottom.y + (colorTop.y - colorBottom.y) * k);
        c.z = Single(colorBottom.z + (colorTop.z - colorBottom.z) * k);
        c.w = Single(colorBottom.w + (colorTop.w - colorBottom.w) * k);
        // Continuing past the box can push alpha below zero: from 1 at the bottom to 0 at the top,
        // a fraction of 1.2 gives -0.2. Only this lower limit is enforced.
        if (c.w < 0) c.w = 0;
    }
}

void TGeometry::ChangeRingScale(int ring, Single ringScale) {
    ChangeRingScale(ring, ringScale, ringScale);
}

void TGeometry::ChangeRingScale(int ring, Single ringScaleX, Single ringScaleY) {
    size_t first, count;
    if (!ringRange(ring, first, count)) return;
    const double cx = (double(pos.min.x) + pos.max.x) / 2, cy = (double(pos.min.y) + pos.max.y) / 2;
    for (size_t s = 0; s < count; ++s) {
        TCustomVertex& v = vertices[first + s];
        // Scales the stored contour rather than the current positions, so repeated calls do not
        // accumulate: scale 2 twice is still 2. The middle of the bounds stays fixed, and
        // texCoord2 is left as it was.
        v.position.x = Single(cx + (beginVertices[s].position.x - cx) * ringScaleX);
        v.position.y = Single(cy + (beginVertices[s].position.y - cy) * ringScaleY);
        v.texCoord = transformToTc(v.position.x, v.position.y);
    }
}

void TGeometry::SetRingScaleTexCoord(Single ringScaleX, Single ringScaleY) {
    const double cx = (double(pos.min.x) + pos.max.x) / 2;
    const double cy = (double(tc.min.y) + tc.max.y) / 2;
    tc.min = {Single(cx - ringScaleX / 2.0), Single(cy - ringScaleY / 2.0)};
    tc.max = {Single(cx + ringScaleX / 2.0), Single(cy + ringScaleY / 2.0)};
    // The tc box is shared by the whole mesh, so every ring is mapped again. Later ring edits use
    // the changed box too.
    for (TCustomVertex& v : vertices)
        v.texCoord = transformToTc(v.position.x, v.position.y);
}

void TGeometry::ChangeRingPos(int ring, Single ringPosX, Single ringPosY, Single ringScaleX,
                              Single ringScaleY, Single conturX, Single conturY) {
    size_t first, count;
    if (!ringRange(ring, first, count)) return;
    // Position 0.5 means no shift and the others count in fractions of the size: 0.75 with width
    // 20 moves the ring by 5.
    const double shiftX = (ringPosX - 0.5) * width, shiftY = (ringPosY - 0.5) * height;
    for (size_t i = 0; i < count; ++i) {
        TCustomVertex& v = vertices[first + i];
        double x = beginVertices[i].position.x * double(ringScaleX) + shiftX;
        double y = beginVertices[i].position.y * double(ringScaleY) + shiftY;
        // Keeps the ring inside the bounds divided by conturX, which must not be zero: bounds -10
        // to 10 with conturX 2 hold x within -5 to 5. Points beyond are flattened onto that edge.
        x = std::min(std::max(x, double(pos.min.x) / conturX), double(pos.max.x) / conturX);
        y = std::min(std::max(y, double(pos.min.y) / conturY), double(pos.max.y) / conturY);
        v.position.x = Single(x);
        v.position.y = Single(y);
        // The second texture travels with the ring.
        if (ringScaleX != 0 && ringScaleY != 0)
            v.texCoord2 =
                transformToTc2(Single((x - shiftX) / ringScaleX), Single((y - shiftY) / ringScaleY));
        else
            v.texCoord2 = transformToTc2(Single(x - shiftX), Single(y - shiftY));
        // Taken from the final position, so the first texture stays in place while the ring moves
        // across it.
        v.texCoord = transformToTc(v.position.x, v.position.y);
    }
}

// ---- TSmallGeometry -----------------------------------------------------------

namespace {

// Appends vertices [vertexBegin, vertexEnd) and the rebased indices
// [indexBegin, indexEnd); refuses (appending nothing) when any rebased index
// would not fit in 16 bits.
template <typename Index>
bool addSmallRange(TSmallGeometry& g, const TCustomVertexArray& verts, int vertexBegin, int vertexEnd,
                   const std::vector<Index>& idx, int indexBegin, int indexEnd) {
    clipRange(vertexBegin, vertexEnd, verts.size());
    clipRange(indexBegin, indexEnd, idx.size());
    // Signed 64-bit arithmetic lets the check below see both a negative result, from an index
    // under vertexBegin, and one that is too large.
    const int64_t shift = int64_t(g.vertices.size()) - vertexBegin;
    // All indices are checked before anything is appended, so a refusal leaves the geometry
    // unchanged. With 65530 vertices held and vertexBegin 0, index 5 becomes 65535 and fits, but
    // index 6 is refused.
    for (int i = indexBegin; i < indexEnd; ++i) {
        const int64_t value = int64_t(idx[size_t(i)]) + shift;
        if (value < 0 || value > 0xFFFF) return false;
    }
    g.vertices.insert(g.vertices.end(), verts.begin() + vertexBegin, verts.begin() + vertexEnd);
    g.indices.reserve(g.indices.size() + size_t(indexEnd - indexBegin));
    for (int i = indexBegin; i < indexEnd; ++i)
        g.indices.push_back(uint16_t(int64_t(idx[size_t(i)]) + shift));
    return true;
}

template <typename Index>
bool addSmallReferenced(TSmallGeometry& g, const TCustomVertexArray& verts, const std::vector<Index>& idx,
                        int indexBegin, int indexEnd) {
    int vertexBegin, vertexEnd;
    // Having nothing to add counts as success, so false is left to mean that an index did not fit.
    if (!referencedVertices(verts, idx, indexBegin, indexEnd, vertexBegin, vertexEnd)) return true;
    return addSmallRange(g, verts, vertexBegin, vertexEnd, idx, indexBegin, indexEnd);
}

} // namespace

bool TSmallGeometry::add(const TCustomVertexArray& verts, const TArrayWord& idx) {
    return addSmallRange(*this, verts, 0, int(verts.size()), idx, 0, int(idx.size()));
}

bool TSmallGeometry::add(const TCustomVertexArray& verts, const TArrayWord& idx, int indexBegin,
                         int indexEnd) {
    return addSmallReferenced(*this, verts, idx, indexBegin, indexEnd);
}

bool TSmallGeometry::add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd,
                         const TArrayWord& idx, int indexBegin, int indexEnd) {
    return addSmallRange(*this, verts, vertexBegin, vertexEnd, idx, indexBegin, indexEnd);
}

bool TSmallGeometry::add(const TCustomVertexArray& verts, const TArrayCardinal& idx) {
    return addSmallRange(*this, verts, 0, int(verts.size()), idx, 0, int(idx.size()));
}

bool TSmallGeometry::add(const TCustomVertexArray& verts, const TArrayCardinal& idx, int indexBegin,
                         int indexEnd) {
    // Large source indices can still fit, because the lowest one used is subtracted: 70000 to
    // 70002 become 0 to 2 in an empty geometry.
    return addSmallReferenced(*this, verts, idx, indexBegin, indexEnd);
}

bool TSmallGeometry::add(const TCustomVertexArray& verts, int vertexBegin, int vertexEnd,
                         const TArrayCardinal& idx, int indexBegin, int indexEnd) {
    return addSmallRange(*this, verts, vertexBegin, vertexEnd, idx, indexBegin, indexEnd);
}

bool TSmallGeometry::add(const TSmallGeometry& geom) {
    return add(geom.vertices, geom.indices);
}

bool TSmallGeometry::add(const TGeometry& geom) {
    // Narrows 32-bit indices to 16 bits, so the result must be checked: on false none of the
    // geometry was taken over.
    return add(geom.vertices, geom.indices);
}
