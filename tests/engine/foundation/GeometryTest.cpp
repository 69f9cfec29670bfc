/*
 * Builds tiny meshes and compares their vertex and index lists exactly. Vertices are appended to a
 * pool, and the indices that come with them are shifted by the pool's size at that moment, so an
 * expectation depends on what was added earlier in the same test. The ring tests start from one
 * four-corner square, where 4 · ring + corner finds a vertex, and then change rings in place. The
 * rest covers copying, the variant with 16-bit indices and the owning list.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TCustomVertex vertexAt(float x, float y, float z = 0) {
    TCustomVertex v{};
    v.position = {x, y, z};
    v.color = {1, 1, 1, 1};
    return v;
}

// The square (−1,−1)..(1,1) with texture coordinates over (0,0)..(1,1).
TCustomVertexArray square() {
    // Corners run counter-clockwise from the lower left, so corner 1 is (1,−1) and corner 2 is
    // (1,1); the ring tests pick vertices by these numbers.
    TCustomVertexArray c{vertexAt(-1, -1), vertexAt(1, -1), vertexAt(1, 1), vertexAt(-1, 1)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        c[size_t(i)].texCoord = {uv[i][0], uv[i][1]};
        c[size_t(i)].texCoord2 = {uv[i][0], uv[i][1]};
    }
    return c;
}

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

TEST(Geometry, VertexFormat) {
    TGeometry g;
    EXPECT_EQ(g.getVertexSize(), 56u);
    EXPECT_EQ(g.getFloatNum(), 14u);
    EXPECT_EQ(g.getRealPtr(), nullptr);
    g.add(vertexAt(3, 4));
    EXPECT_EQ(g.getRealPtr()[1], 4.0f);
    EXPECT_EQ(TSmallGeometry::getVertexSize(), 56u);
    g.setAllocatedVerticesSize(10);
    g.setAllocatedIndicesSize(20);
    EXPECT_EQ(g.sizeOfAllocatedVertices(), 10u);
    EXPECT_EQ(g.sizeOfAllocatedIndices(), 20u);
}

TEST(Geometry, PrimitivesIndexTheVerticesTheyAppend) {
    TGeometry g;
    EXPECT_EQ(g.add(vertexAt(0, 0)), 0u);
    g.add(vertexAt(0, 0), vertexAt(1, 0));
    EXPECT_EQ(g.indices, (TArrayCardinal{1, 2}));
    g.clear();
    g.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1), vertexAt(0, 1));
    // A quad becomes two triangles over the diagonal 0–2: (0,1,2) and (3,2,0). The triangle added
    // next starts at the pool size, 4.
    EXPECT_EQ(g.indices, (TArrayCardinal{0, 1, 2, 3, 2, 0}));
    g.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1));
    EXPECT_EQ(g.sizeOfVertices(), 7u);
    EXPECT_EQ(g.indices, (TArrayCardinal{0, 1, 2, 3, 2, 0, 4, 5, 6}));
}

TEST(Geometry, PolygonIsAFanAndTwoVerticesGiveNoTriangle) {
    TGeometry g;
    g.add(TCustomVertexArray{vertexAt(0, 0), vertexAt(1, 0)});
    EXPECT_EQ(g.sizeOfVertices(), 2u);
    EXPECT_EQ(g.sizeOfIndices(), 0u);
    g.add(
        TCustomVertexArray{vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1), vertexAt(0, 1), vertexAt(-1, 0)});
    // Each triangle starts at the polygon's first vertex: five corners at 2..6 give 5 − 2 = 3
    // triangles.
    EXPECT_EQ(g.indices, (TArrayCardinal{2, 3, 4, 2, 4, 5, 2, 5, 6}));
}

TEST(Geometry, ArraysAndMeshesAreRebased) {
    TGeometry a, b;
    a.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1));
    b.add(vertexAt(5, 5));
    b.add(a);
    EXPECT_EQ(b.sizeOfVertices(), 4u);
    EXPECT_EQ(b.indices, (TArrayCardinal{1, 2, 3}));
    // Both ranges are half open: 1..2 takes source vertex 1 alone, 0..2 takes the two leading
    // indices. Each index loses the range start and gains the pool size: 1 − 1 + 4 = 4.
    b.add(TCustomVertexArray{vertexAt(0, 0), vertexAt(1, 1)}, 1, 2, TArrayCardinal{1, 1, 0}, 0, 2);
    EXPECT_EQ(b.sizeOfVertices(), 5u);
    EXPECT_EQ(b.indices, (TArrayCardinal{1, 2, 3, 4, 4}));
}

TEST(Geometry, ReferencedRangeTakesOnlyTheVerticesItUses) {
    TCustomVertexArray src;
    for (int i = 0; i < 10; ++i)
        src.push_back(vertexAt(float(i), 0));
    const TArrayCardinal idx{9, 7, 3, 5, 5, 5, 5};
    TGeometry g;
    g.add(vertexAt(-1, -1));
    g.add(src, idx, 4, 7); // 5, 5, 5: a single vertex
    g.add(src, idx, 3, 3); // empty
    EXPECT_EQ(g.sizeOfVertices(), 1u);
    // The smallest and largest index, 3 and 7, bound the copied block, so source vertices 4 and 6
    // come along although no index names them. That makes 1 + 5 = 6 vertices, and index 7 becomes
    // 1 + (7 − 3) = 5.
    g.add(src, idx, 1, 4); // 7, 3, 5
    ASSERT_EQ(g.sizeOfVertices(), 6u);
    EXPECT_EQ(g.vertices[1].position.x, 3.0f);
    EXPECT_EQ(g.vertices[5].position.x, 7.0f);
    EXPECT_EQ(g.indices, (TArrayCardinal{1 + 4, 1 + 0, 1 + 2}));
}

TEST(Geometry, OptimizePointsDuplicatesAtTheFirst) {
    TGeometry g;
    g.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1));
    // Vertex 3 repeats vertex 2, and vertex 4 lies 0.000001 from vertex 1, close enough to count
    // as the same. Their indices are redirected to 2 and 1; as the vertices stay, index 5 keeps
    // its value.
    g.add(vertexAt(1, 1), vertexAt(1, 0.000001f), vertexAt(2, 2));
    g.optimize();
    EXPECT_EQ(g.sizeOfVertices(), 6u); // nothing removed
    EXPECT_EQ(g.indices, (TArrayCardinal{0, 1, 2, 2, 1, 5}));
}

TEST(Geometry, RingsAreZigZagBandsAroundTheCentre) {
    TGeometry g;
    // Four corners at two scales give 8 vertices, ring after ring. The band is one strip
    // alternating between the rings, and its first pair 0, 4 is repeated to close it: 2 · (4 + 1)
    // = 10 indices.
    g.createRings(square(), {1.0f, 0.5f}, 0, 0, 0, 0.5f, 0.5f);
    ASSERT_EQ(g.sizeOfVertices(), 8u);
    ASSERT_EQ(g.sizeOfIndices(), 10u);
    EXPECT_EQ(g.indices, (TArrayCardinal{0, 4, 1, 5, 2, 6, 3, 7, 0, 4}));
    EXPECT_EQ(g.beginVertices.size(), 4u);
    EXPECT_DOUBLE_EQ(g.width, 2);
    EXPECT_DOUBLE_EQ(g.height, 2);
    // Ring 1 is the contour halved about the centre, textured by its place in the box.
    EXPECT_FLOAT_EQ(g.vertices[5].position.x, 0.5f);
    EXPECT_FLOAT_EQ(g.vertices[5].position.y, -0.5f);
    EXPECT_FLOAT_EQ(g.vertices[5].texCoord.x, 0.75f);
    EXPECT_FLOAT_EQ(g.vertices[5].texCoord.y, 0.25f);
    EXPECT_FLOAT_EQ(g.vertices[5].texCoord2.x, 0.75f);
    EXPECT_FLOAT_EQ(g.vertices[0].texCoord.x, 0.0f);

    // The scale applies to the original contour corner (1,−1), giving (2,−0.25); scaling the
    // current point (0.5,−0.5) would give (1,−0.125). The texture coordinate follows past the box
    // without clamping: (2 + 1) / 2 = 1.5.
    g.ChangeRingScale(1, 2.0f, 0.25f);
    EXPECT_FLOAT_EQ(g.vertices[5].position.x, 2.0f);
    EXPECT_FLOAT_EQ(g.vertices[5].position.y, -0.25f);
    EXPECT_FLOAT_EQ(g.vertices[5].texCoord.x, 1.5f);
    g.ChangeRingScale(7, 3.0f); // no such ring: nothing happens
    EXPECT_FLOAT_EQ(g.vertices[5].position.x, 2.0f);

    g.SetRingColor(0, {0.5f, 0.25f, 0, 1});
    // Vertex 3 is the last of ring 0 and vertex 4 the first of ring 1, so this pair shows that the
    // colour stops at the ring boundary.
    EXPECT_EQ(g.vertices[3].color.x, 0.5f);
    EXPECT_EQ(g.vertices[4].color.x, 1.0f);
}

TEST(Geometry, RotatedTextureMapping) {
    TGeometry g;
    g.createRings(square(), {1.0f}, 90, 0, 0, 0.5f, 0.5f);
    // A quarter turn about the box centre: corner (1,−1) samples where (1,1) would.
    const TVector2 uv = g.transformToTc(1, -1);
    EXPECT_NEAR(uv.x, 1.0, 1e-6);
    EXPECT_NEAR(uv.y, 1.0, 1e-6);
}

TEST(Geometry, ContourShapeFadesOutAtItsEdge) {
    TGeometry g;
    // The centre is vertex 0, the inner ring 1..4 and the outer ring 5..8. The fan needs 4
    // triangles and the band between the rings 4 · 2, so (4 + 8) · 3 = 36 indices.
    g.createWithContur(square(), 2);
    ASSERT_EQ(g.sizeOfVertices(), 9u);
    ASSERT_EQ(g.sizeOfIndices(), 36u);
    EXPECT_FLOAT_EQ(g.vertices[0].position.x, 0);
    EXPECT_FLOAT_EQ(g.vertices[0].texCoord.x, 0.5f);
    EXPECT_FLOAT_EQ(g.vertices[2].position.x, 0.5f); // inner ring: contour / factor
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.vertices[size_t(i)].color.w, 1.0f);
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(g.vertices[size_t(i)].color.w, 0.0f);
    const TArrayCardinal firstFan{0, 1, 2};
    EXPECT_EQ(TArrayCardinal(g.indices.begin(), g.indices.begin() + 3), firstFan);
    EXPECT_EQ(TArrayCardinal(g.indices.begin() + 9, g.indices.begin() + 12), (TArrayCardinal{0, 4, 1}));
    // First band: a = 1, b = 2: (1, 6, 5) and (2, 6, 1).
    EXPECT_EQ(TArrayCardinal(g.indices.begin() + 12, g.indices.begin() + 18),
              (TArrayCardinal{1, 6, 5, 2, 6, 1}));
    // The last band segment wraps round: a = 4, b = 1 gives (a, b + 4, a + 4) = (4,5,8) and (b, b
    // + 4, a) = (1,5,4).
    EXPECT_EQ(TArrayCardinal(g.indices.end() - 6, g.indices.end()), (TArrayCardinal{4, 5, 8, 1, 5, 4}));
}

TEST(Geometry, GradientRingColourNeverLeavesNegativeAlpha) {
    TGeometry g;
    g.createRings(square(), {1.0f}, 0, 0, 0, 0.5f, 0.5f);
    TAABB2 box;
    box.expandBy(-1.0f, -1.0f);
    box.expandBy(1.0f, 1.0f);
    // The box supplies the heights at which the two colours are reached in full. The top alpha of
    // −1 is raised to 0, while blue stays at 2.
    g.SetGradientRingColor(0, {0, 0, 0, 1}, {1, 0.5f, 2, -1}, box, kIdentity);
    // y = −1 is the bottom colour, y = 1 the top one.
    EXPECT_FLOAT_EQ(g.vertices[0].color.x, 0);
    EXPECT_FLOAT_EQ(g.vertices[0].color.w, 1);
    EXPECT_FLOAT_EQ(g.vertices[2].color.x, 1);
    EXPECT_FLOAT_EQ(g.vertices[2].color.y, 0.5f);
    EXPECT_FLOAT_EQ(g.vertices[2].color.z, 2); // other channels are not clamped
    EXPECT_FLOAT_EQ(g.vertices[2].color.w, 0);
}

TEST(Geometry, TexCoordScaleAndRingPosition) {
    TGeometry g;
    g.createRings(square(), {1.0f, 1.0f}, 0, 0, 0, 0.5f, 0.5f);
    g.SetRingScaleTexCoord(2, 4);
    EXPECT_FLOAT_EQ(g.tc.min.x, -1);
    EXPECT_FLOAT_EQ(g.tc.max.x, 1);
    EXPECT_FLOAT_EQ(g.tc.min.y, -1.5f);
    EXPECT_FLOAT_EQ(g.tc.max.y, 2.5f);
    EXPECT_FLOAT_EQ(g.vertices[0].texCoord.y, -1.5f);

    // Ring 1 at half size, moved right by a quarter of the width (0.5): the
    // point (1, 1)·0.5 + (0.5, 0) = (1, 0.5); corner (−1,−1) → (0, −0.5).
    g.ChangeRingPos(1, 0.75f, 0.5f, 0.5f, 0.5f, 1, 1);
    EXPECT_FLOAT_EQ(g.vertices[6].position.x, 1);
    EXPECT_FLOAT_EQ(g.vertices[6].position.y, 0.5f);
    EXPECT_FLOAT_EQ(g.vertices[4].position.x, 0);
    // The second texture travels with the ring: still the corner's coordinates.
    EXPECT_FLOAT_EQ(g.vertices[6].texCoord2.x, 1);
    EXPECT_FLOAT_EQ(g.vertices[6].texCoord2.y, 1);
    // Clamped into the contour box.
    g.ChangeRingPos(1, 1.5f, 0.5f, 1, 1, 1, 1);
    // An offset of (1.5 − 0.5) · 2 = 2 would carry the corner to x = 3; it stops at the box edge.
    EXPECT_FLOAT_EQ(g.vertices[6].position.x, 1);
}

TEST(Geometry, CopyTakesBoxesAndRingsButNotTextureAngles) {
    TGeometry a;
    a.createRings(square(), {1.0f, 0.5f}, 30, 0, 0, 0.5f, 0.5f);
    a.numRings = 2;
    a.setAllocatedIndicesSize(99);
    TGeometry b;
    b.Copy(a);
    EXPECT_EQ(b.vertices.size(), 8u);
    EXPECT_EQ(b.indices, a.indices);
    EXPECT_EQ(b.numRings, 2);
    EXPECT_EQ(b.sizeOfAllocatedIndices(), 99u);
    EXPECT_EQ(b.beginVertices.size(), 4u);
    EXPECT_EQ(b.pos.max.x, 1.0f);
    EXPECT_EQ(b.tc.max.y, 1.0f);
    EXPECT_DOUBLE_EQ(b.width, 2);
    // The source was built with 30°, so 0 means the angle stayed behind. A copy that must map
    // textures like its source needs copyRingsOf.
    EXPECT_EQ(b.m_tc_angle_deg_OXY, 0.0f);
}

// A picture layer copies rings it built already into its reflection and
// shadow: the copy must be what building them again gives, to the byte,
// over a geometry that held other rings before.
TEST(Geometry, CopiedRingsEqualRingsBuiltAgain) {
    TGeometry built, again, copied;
    const TArraySingle scales{1.0f, 0.8f, 0.35f};
    built.createRings(square(), scales, 30, 12, -40, 0.3f, 0.6f);
    again.createRings(square(), {2.0f}, 5, 0, 0, 0.5f, 0.5f);
    again.createRings(square(), scales, 30, 12, -40, 0.3f, 0.6f);
    copied.createRings(square(), {2.0f}, 5, 0, 0, 0.5f, 0.5f);
    // Both targets get the same count by hand, so the byte comparison holds only if copyRingsOf
    // leaves the target's numRings at 7.
    copied.numRings = again.numRings = 7;
    copied.copyRingsOf(built);
    // Joins the raw bytes into one string, so even a last-bit difference in a float fails, as does
    // 0 against −0, which == would accept. A field added to TGeometry is not compared until it is
    // appended here.
    const auto bytes = [](const TGeometry& g) {
        std::string b(reinterpret_cast<const char*>(g.vertices.data()),
                      g.vertices.size() * sizeof(TCustomVertex));
        b.append(reinterpret_cast<const char*>(g.indices.data()), g.indices.size() * sizeof(g.indices[0]));
        b.append(reinterpret_cast<const char*>(g.beginVertices.data()),
                 g.beginVertices.size() * sizeof(TCustomVertex));
        for (const TAABB2* box : {&g.tc, &g.tc2, &g.pos})
            b.append(reinterpret_cast<const char*>(box), sizeof(TAABB2));
        for (Single v : {g.m_tc_angle_deg_OXY, g.m_tc_angle_deg_OYZ, g.m_tc_angle_deg_OXZ, g.m_tc_center.x,
                         g.m_tc_center.y, g.tc_angle})
            b.append(reinterpret_cast<const char*>(&v), sizeof v);
        for (double v : {g.width, g.height})
            b.append(reinterpret_cast<const char*>(&v), sizeof v);
        b.append(reinterpret_cast<const char*>(&g.numRings), sizeof g.numRings);
        return b;
    };
    EXPECT_EQ(bytes(copied), bytes(again));
    // The copy also answers the texture mapping as the built one does.
    EXPECT_EQ(copied.transformToTc(0.25f, -0.5f).x, again.transformToTc(0.25f, -0.5f).x);
    EXPECT_EQ(copied.transformToTc(0.25f, -0.5f).y, again.transformToTc(0.25f, -0.5f).y);
}

TEST(SmallGeometry, TakesMeshesWithSixteenBitIndices) {
    TGeometry big;
    big.add(vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1));
    TSmallGeometry s;
    s.add(TCustomVertexArray{vertexAt(9, 9)}, TArrayWord{});
    ASSERT_TRUE(s.add(big));
    EXPECT_EQ(s.indices, (TArrayWord{1, 2, 3}));
    TSmallGeometry other;
    ASSERT_TRUE(other.add(s));
    // The two indices in the range are 2 and 3, so two vertices are copied; with 4 already present
    // they become 4 and 5.
    ASSERT_TRUE(other.add(s.vertices, s.indices, 1, 3)); // refers to vertices 2..3
    EXPECT_EQ(other.sizeOfVertices(), 6u);
    EXPECT_EQ(other.indices, (TArrayWord{1, 2, 3, 4, 5}));
    TSmallGeometry copy;
    copy.Copy(other);
    EXPECT_EQ(copy.indices, other.indices);
}

// A 32-bit index that does not fit in 16 bits is refused, never cut: the add
// reports false and appends nothing.
TEST(SmallGeometry, RefusesIndicesBeyondSixteenBits) {
    TSmallGeometry s;
    const TCustomVertexArray two{vertexAt(0, 0), vertexAt(1, 1)};
    // 70000 exceeds 65535, the largest 16-bit value. The vertices are held back as well, so a
    // caller that gets false finds the mesh unchanged.
    EXPECT_FALSE(s.add(two, TArrayCardinal{0, 70000}));
    EXPECT_EQ(s.sizeOfVertices(), 0u);
    EXPECT_EQ(s.sizeOfIndices(), 0u);
    EXPECT_TRUE(s.add(two, TArrayCardinal{0, 1, 65535}));

    // Rebasing onto a full pool overflows just the same.
    TSmallGeometry full;
    // This fills positions 0..65534, leaving 65535 as the last one a 16-bit index can name.
    ASSERT_TRUE(full.add(TCustomVertexArray(65535), TArrayWord{}));
    EXPECT_TRUE(full.add(TCustomVertexArray{vertexAt(0, 0)}, TArrayWord{0}));  // index 65535
    EXPECT_FALSE(full.add(TCustomVertexArray{vertexAt(0, 0)}, TArrayWord{0})); // 65536
    EXPECT_FALSE(full.add(TCustomVertexArray{vertexAt(0, 0)}, TArrayCardinal{0}));
    EXPECT_EQ(full.sizeOfVertices(), 65536u);
    EXPECT_EQ(full.sizeOfIndices(), 1u);
}

TEST(GeometryArray, OwnsItsMeshes) {
    TGeometryArray list;
    auto g = std::make_unique<TGeometry>();
    g->add(vertexAt(1, 2));
    TGeometry* raw = g.get();
    // Add takes over the pointer and returns the item's position. The mesh itself does not move,
    // so raw still identifies it.
    EXPECT_EQ(list.Add(std::move(g)), 0);
    list.Add(std::make_unique<TGeometry>());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0), raw);
    EXPECT_EQ(list[0]->sizeOfVertices(), 1u);
    list.SetItems(1, std::make_unique<TGeometry>());
    EXPECT_THROW(list.GetItems(2), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
}
