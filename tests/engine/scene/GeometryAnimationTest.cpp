// Geometry animations on the CPU: mesh sizes, positions and alphas at given
// progress values, seeded randomness that replays, the guarded document values
// (no NaN, within the bounds), and the owners' lists. No GPU context exists
// here, so uploads are skipped and only the meshes are checked.
#include "GeometryAnimation.h"
#include "GeometryAnimationLists.h"
#include "GeometryAnimationParalax.h"
#include "GeometryAnimationParticles.h"
#include "GeometryAnimationQuads.h"
#include "GeometryAnimationSheets.h"
#include "GeometryAnimationSnow.h"
#include "GeometryAnimationTiles.h"
#include "GeometryAnimationWipes.h"
#include "Numbers.h"
#include "Particles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <tuple>
#include <typeinfo>

namespace {

// Narrows the double bounds to Single and keeps them in the order given. Nothing is sorted or
// checked, so box(0, 0, 0, 5) is a valid way to get a box of zero width.
TAABB2 box(double x0, double y0, double x1, double y1) {
    TAABB2 b;
    b.min = {Single(x0), Single(y0)};
    b.max = {Single(x1), Single(y1)};
    return b;
}

// Reads each vertex as 14 consecutive Singles starting at position.x, so the count has to follow
// the layout of TCustomVertex: a field added or removed there changes what this loop covers. A
// mesh with no vertices and no indices passes, so tests that need content check the sizes as well.
bool finiteMesh(const TGeometry& g) {
    for (const TCustomVertex& v : g.vertices) {
        const Single* f = &v.position.x;
        for (int i = 0; i < 14; ++i)
            if (!std::isfinite(f[i])) return false;
    }
    // An index equal to the vertex count is already out of range, hence >= and not >.
    for (Cardinal i : g.indices)
        if (i >= g.vertices.size()) return false;
    return true;
}

// Uses the whole of both textures (extents 1) and does nothing but create. The tests call
// updateGeometry themselves to place the mesh at a progress value. The time is the run length,
// which matters to the particle tests and is 0 elsewhere unless given.
void build(TGeometryAnimation& a, const TAABB2& b, double time = 0) {
    a.createGeometry(b, 1, 1, 1, 1, time);
}

} // namespace

// The larger bound comes first and the draw counts in thousandths of the gap: 1.0005 - 1 gives
// 0.5, which truncates to an empty range and leaves the second bound. Callers that pass the
// smaller bound first therefore get the second one without any scatter, which the explosion test
// below relies on.
TEST(GeometryAnimationBase, RandomBetweenTakesTheSecondBoundForAnEmptyRange) {
    TRandomSeedScope seed(7);
    EXPECT_EQ(RandomBetween(2, 2), 2);
    EXPECT_EQ(RandomBetween(1, 3), 3);      // a < b: r is drawn from an empty range
    EXPECT_EQ(RandomBetween(1.0005, 1), 1); // trunc(0.5) = 0
    // The range is half open: a draw of 0 gives 0.9 itself, while 1.1 is not reached.
    for (int i = 0; i < 200; ++i) {
        const double v = RandomBetween(1.1, 0.9);
        EXPECT_GE(v, 0.9);
        EXPECT_LT(v, 1.1);
    }
    // Two draws in a row show that the seed restarts a whole sequence and not just one value. The
    // declarators are evaluated from left to right, so a is the first draw and b the second, the
    // order in which they are compared.
    RandSeed(99);
    const double a = RandomBetween(10, 0), b = RandomBetween(10, 0);
    RandSeed(99);
    EXPECT_EQ(RandomBetween(10, 0), a);
    EXPECT_EQ(RandomBetween(10, 0), b);
}

// Entries not listed in an expected array are zero-filled by the aggregate initialisation, so the
// loop over all ten also proves that a kind leaves its remaining parameters at 0.
TEST(GeometryAnimationBase, DefaultParametersOfTheKinds) {
    const struct {
        std::unique_ptr<TGeometryAnimation> a;
        std::array<double, 10> expected;
    } cases[] = {
        {std::make_unique<TGeometryAnimationLine>(), {0.1}},
        {std::make_unique<TGeometryAnimationFourLine>(), {0.1}},
        {std::make_unique<TGeometryAnimationJaluzeHor>(), {20}},
        {std::make_unique<TGeometryAnimationCircle>(), {0.4}},
        {std::make_unique<TGeometryAnimationMozaikRomb>(), {10}},
        {std::make_unique<TGeometryAnimationExplosion>(), {10, 4, 1}},
        {std::make_unique<TGeometryAnimationRulon>(), {0, 0.04, 1000}},
        {std::make_unique<TGeometryAnimationTurn>(), {}},
        {std::make_unique<TGeometryAnimationWave2>(), {0.5, 0.5, 10}},
        {std::make_unique<TGeometryAnimationParticles>(), {0.1, 0, 0, 0, 0.75, -0.75, 0.75, 2.5, 10}},
        {std::make_unique<TGeometryAnimationParalax>(), {3, 2, -8, -5, 1, 0.3, 0.1}},
        {std::make_unique<TGeometryAnimationSnow>(), {}},
    };
    for (const auto& c : cases) {
        // Binding a reference first gives typeid a plain polymorphic lvalue, so the trace names
        // the actual kind and not the base class.
        const auto& animation = *c.a;
        SCOPED_TRACE(typeid(animation).name());
        for (size_t i = 0; i < 10; ++i)
            EXPECT_DOUBLE_EQ(c.a->mParam[i], c.expected[i]) << i;
        EXPECT_EQ(c.a->mSourceAlphaFactor, 770u);
        EXPECT_EQ(c.a->mDestAlphaFactor, 771u);
        // Constructing an animation makes no mesh. Both flags have to be false until
        // createGeometry has run.
        EXPECT_FALSE(c.a->wasCreated());
        EXPECT_FALSE(c.a->isValid());
    }
    // The two waves differ in the window of phases they show. Wave2 is limited to -pi .. 0, while
    // the lower limit of Wave lies far below the phases it reaches in the ripple test (about -7.5
    // pi), so there its ripple is not cut off.
    TGeometryAnimationWave wave;
    TGeometryAnimationWave2 wave2;
    EXPECT_EQ(wave.mStartAngle, -10000000);
    EXPECT_FLOAT_EQ(wave2.mStartAngle, Single(-M_PI));
    EXPECT_EQ(wave2.mEndAngle, 0);
}

// Snow and the gradient are added by hand because the freshly built transition list does not bring
// them along. Indexing the list makes each entry on demand, so the loop also runs through the
// creation of the kinds.
TEST(GeometryAnimationBase, AnEmptyBoxBuildsAnEmptyMeshInEveryKind) {
    TTransitionAnimationList list;
    BuildTransitionAnimations(list);
    list.Add(std::make_unique<TGeometryAnimationSnow>());
    list.Add(std::make_unique<TGeometryAnimationGradient>());
    // One box without width and one without height, since a guard on a single side would let the
    // other divide by zero. The second box reuses the objects of the first, so building again over
    // an existing animation is covered too.
    for (const TAABB2& b : {box(0, 0, 0, 5), box(1, 1, 4, 1)}) {
        for (int i = 0; i < list.Count(); ++i) {
            TGeometryAnimation& a = *list[i];
            SCOPED_TRACE(typeid(a).name());
            // The parallax needs a GL context; the alpha quad fills the view whatever the box.
            if (dynamic_cast<TGeometryAnimationParalax*>(&a) || dynamic_cast<TGeometryAnimationAlpha*>(&a))
                continue;
            build(a, b, 1);
            // The update has to cope with a mesh that has no vertices. Creation still counts as
            // done for an empty box, so wasCreated says nothing about whether there is anything to
            // draw.
            a.updateGeometry(0, 0.5, b, 1, 1);
            EXPECT_TRUE(a.wasCreated());
            EXPECT_TRUE(a.mGeometry.indices.empty());
        }
    }
}

// ---- Line wipes -------------------------------------------------------------

TEST(GeometryAnimationLine, AlphaAndEdgesAtStartMiddleAndEnd) {
    const TAABB2 b = box(-2, -1, 2, 1);
    TGeometryAnimationLine line;
    // Vertices 0 to 3 are the box corners and 4 to 7 the ends of the two edges of the soft band.
    // The 30 indices make ten triangles.
    build(line, b);
    ASSERT_EQ(line.mGeometry.vertices.size(), 8u);
    ASSERT_EQ(line.mGeometry.indices.size(), 30u);
    const auto& v = line.mGeometry.vertices;

    // Before the wipe starts, the band is collapsed into the start corner (-2, -1): its four
    // points coincide and cover no area.
    line.updateGeometry(0, 0, b, 1, 1);
    for (int i = 4; i < 8; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].position.x, -2) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].position.y, -1) << i;
    }
    EXPECT_EQ(v[1].color.w, 0);
    EXPECT_EQ(v[3].color.w, 0);

    // With the default width W = 0.1 the leading edge is at s = (W + 1) t = 0.55 and the trailing
    // one at s - W = 0.45. The stretch by W + 1 is what lets the trailing edge arrive at 1 exactly
    // when t does.
    line.updateGeometry(0, 0.5, b, 1, 1); // s = 0.55, e = 0.45
    EXPECT_NEAR(v[1].color.w, 0.5, 1e-5);
    EXPECT_NEAR(v[3].color.w, 0.5, 1e-5);
    // An edge reaches the diagonal at 0.5. Beyond that its end runs along the top side, so 0.55
    // gives x = -2 + 0.05 x 8 = -1.6 at y = 1.
    EXPECT_NEAR(v[7].position.x, -2 + 0.05 * 4 * 2, 1e-5); // leading edge past the diagonal
    EXPECT_FLOAT_EQ(v[7].position.y, 1);
    // Before the diagonal the end is still on the bottom side: 0.45 gives x = -2 + 0.45 x 8 = 1.6
    // at y = -1.
    EXPECT_NEAR(v[5].position.x, -2 + 0.45 * 4 * 2, 1e-5); // trailing edge before it
    EXPECT_FLOAT_EQ(v[5].position.y, -1);

    line.updateGeometry(0, 1, b, 1, 1);
    EXPECT_EQ(v[1].color.w, 1);
    EXPECT_EQ(v[3].color.w, 1);
    EXPECT_FLOAT_EQ(v[4].position.x, 2); // trailing edge in the end corner
    EXPECT_FLOAT_EQ(v[5].position.y, 1);
}

// The four kinds differ in the corner they start from, but the picture must not turn with them.
// Extents below 1 (0.5 and 0.25) show that the mapping is scaled to the used part of the texture.
TEST(GeometryAnimationLine, EachWipeStartsAtItsCornerWithTheStandardMapping) {
    const TAABB2 b = box(0, 0, 4, 2);
    const double tw = 0.5, th = 0.25;
    const struct {
        std::unique_ptr<TGeometryAnimationLine> a;
        TVector2 start;
    } cases[] = {{std::make_unique<TGeometryAnimationLine>(), {0, 0}},
                 {std::make_unique<TGeometryAnimationLine2>(), {4, 0}},
                 {std::make_unique<TGeometryAnimationLine3>(), {4, 2}},
                 {std::make_unique<TGeometryAnimationLine4>(), {0, 2}}};
    for (const auto& c : cases) {
        const auto& animation = *c.a;
        SCOPED_TRACE(typeid(animation).name());
        c.a->createGeometry(b, tw, th, 0, 0, 0);
        c.a->updateGeometry(0, 0.3, b, tw, th);
        const auto& v = c.a->mGeometry.vertices;
        EXPECT_EQ(v[0].position.x, c.start.x);
        EXPECT_EQ(v[0].position.y, c.start.y);
        // Texture coordinates follow from the position alone, with v running against y: the point
        // (2, 1) maps to (0.25, 0.125). This must hold for the moving band vertices as well, or
        // the picture would slide along with the wipe.
        for (const TCustomVertex& p : v) {
            EXPECT_NEAR(p.texCoord.x, tw * p.position.x / 4, 1e-6);
            EXPECT_NEAR(p.texCoord.y, th - th * p.position.y / 2, 1e-6);
            EXPECT_EQ(p.texCoord2.x, p.texCoord.x);
        }
    }
}

// A composite owns its sub-wipes and has an empty mesh itself. The width is set before the build
// because that is when it reaches the sub-wipes.
TEST(GeometryAnimationLine, CompositesScaleTheProgressSoTheWipesMeet) {
    const TAABB2 b = box(0, 0, 2, 2);
    TGeometryAnimationDoubleLine pair;
    pair.mParam[0] = 0.2;
    build(pair, b);
    EXPECT_TRUE(pair.mGeometry.vertices.empty()); // no mesh of its own
    EXPECT_DOUBLE_EQ(pair.mLine1->mWidth, 0.2);
    pair.updateGeometry(0, 1, b, 1, 1); // each wipe at (0.2 + 0.5) / 1.2 of its way
    const double s = 0.7 * 1.2;         // (W + 1) t of the sub-wipe
    EXPECT_NEAR(pair.mLine1->mGeometry.vertices[7].position.x, (s - 0.5) * 4, 1e-5);
    // The second wipe runs from the opposite side, so the x values of the two edge vertices add up
    // to 2, the width of the box.
    EXPECT_NEAR(pair.mLine2->mGeometry.vertices[7].position.x, 2 - (s - 0.5) * 4, 1e-5);

    TGeometryAnimationFourLine four;
    build(four, b);
    four.updateGeometry(0, 1, b, 1, 1);
    // The four-line wipe is nested: its second part is itself a pair. The cast gives null if that
    // changes, and the assertion stops the test before the pointer is used.
    auto* second = dynamic_cast<TGeometryAnimationLinePair*>(four.mLine2.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mLine1->mGeometry.vertices[0].position.x, 2); // Line2 starts at (maxX, minY)
    // The factor has to pass through two levels, from the four-line wipe to its pair and from
    // there to the single wipe, so setting it at the top is enough for a caller.
    four.mSourceAlphaFactor = 1;
    four.render(0); // no context: only copies the factors down
    EXPECT_EQ(second->mLine2->mSourceAlphaFactor, 1u);
}

// ---- Blinds and circle --------------------------------------------------------

TEST(GeometryAnimationJaluze, SlatsTurnEdgeOnAtTheMiddleAndVanishAfter) {
    const TAABB2 b = box(0, 0, 4, 3);
    TGeometryAnimationJaluzeVert vert;
    // The count is truncated, not rounded: 3.7 gives 3 slats of height 1, with 4 vertices and 6
    // indices each.
    vert.mParam[0] = 3.7;
    build(vert, b);
    ASSERT_EQ(vert.mNumJaluze, 3);
    ASSERT_EQ(vert.mGeometry.vertices.size(), 12u);
    EXPECT_EQ(vert.mGeometry.indices.size(), 18u);
    // At the middle a slat has made a quarter turn, so all four corners lie on its own middle
    // line: 0.5, 1.5 and 2.5. It is still opaque here and merely darkened to 0.25; the alpha drops
    // to 0 just after, at 0.51.
    vert.updateGeometry(0, 0.5, b, 1, 1);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
            const TCustomVertex& v = vert.mGeometry.vertices[size_t(4 * k + j)];
            EXPECT_NEAR(v.position.y, k + 0.5, 1e-6);
            EXPECT_EQ(v.color.w, 1);
            EXPECT_NEAR(v.color.x, 0.25, 1e-6);
        }
    vert.updateGeometry(0, 0.51, b, 1, 1);
    for (const TCustomVertex& v : vert.mGeometry.vertices)
        EXPECT_EQ(v.color.w, 0);
    // Progress may jump back. The update has to restore a flat slat from any earlier state,
    // including the alpha-0 one just before. Vertex 5 is corner 1 of slat 1, at (4, 1) in the
    // plane z = -5.
    vert.updateGeometry(0, 0, b, 1, 1);
    EXPECT_FLOAT_EQ(vert.mGeometry.vertices[5].position.x, 4);
    EXPECT_FLOAT_EQ(vert.mGeometry.vertices[5].position.y, 1);
    EXPECT_FLOAT_EQ(vert.mGeometry.vertices[5].position.z, -5);

    // Two slats across a width of 4 are 2 wide each. Slat 1 covers x = 2 .. 4 and turns about 3;
    // edge on, its corner 4 lies half a slat behind the plane, at z = -6.
    TGeometryAnimationJaluzeHor hor;
    hor.mParam[0] = 2;
    build(hor, b);
    hor.updateGeometry(0, 0.5, b, 1, 1);
    EXPECT_NEAR(hor.mGeometry.vertices[4].position.x, 3, 1e-6); // slat 1 turns about x = 3
    EXPECT_NEAR(hor.mGeometry.vertices[4].position.z, -5 - 1, 1e-6);
}

// 0.5 truncates to 0, and converting NaN to an integer is undefined in C++, so the count must be
// caught before the conversion. Zero slats would also leave nothing to divide the box height by.
TEST(GeometryAnimationJaluze, SlatCountsBelowOneTakeOneSlat) {
    for (double count : {0.0, -4.0, 0.5, std::nan("")}) {
        TGeometryAnimationJaluzeVert vert;
        vert.mParam[0] = count;
        build(vert, box(0, 0, 2, 2));
        EXPECT_EQ(vert.mNumJaluze, 1) << count;
        vert.updateGeometry(0, 0.3, box(0, 0, 2, 2), 1, 1);
        EXPECT_TRUE(finiteMesh(vert.mGeometry));
    }
}

TEST(GeometryAnimationCircle, RadiusReachesTheFarthestCorner) {
    const TAABB2 b = box(0, 0, 3, 4);
    TGeometryAnimationCircle circle;
    // Entry 0 is the width of the soft rim, here 0.5 on a radius of 5 (the 3-4-5 triangle of the
    // box).
    circle.mParam[0] = 0.5;
    build(circle, b); // centre (0, 0) is a corner: R is the diagonal
    EXPECT_DOUBLE_EQ(circle.mRadius, 5);
    // One centre vertex is followed by an inner and an outer ring of 100 points each. Every
    // segment has three triangles, one from the centre to the inner ring and two across the rim,
    // which makes 9 indices.
    const size_t n = 100;
    ASSERT_EQ(circle.mGeometry.vertices.size(), 2 * n + 1);
    EXPECT_EQ(circle.mGeometry.indices.size(), 9 * n);
    const auto& v = circle.mGeometry.vertices;
    auto radius = [&](size_t i) { return std::hypot(v[i].position.x, v[i].position.y); };

    // Up to c = 0.5 / 5 = 0.1 only the rim grows: the outer ring has reached its full width while
    // the inner one is still a point at the centre.
    circle.updateGeometry(0, 0.1, b, 1, 1); // t = c = w / R
    EXPECT_NEAR(radius(1 + 10), 0, 1e-6);
    EXPECT_NEAR(radius(n + 1 + 10), 0.5, 1e-6);
    circle.updateGeometry(0, 1, b, 1, 1);
    EXPECT_NEAR(radius(n + 1 + 30), 5, 1e-5); // r + q = R
    EXPECT_EQ(v[n + 1].color.w, 0);
    EXPECT_EQ(v[1].color.w, 1);
    EXPECT_NEAR(v[0].position.y, -5.0 / n, 1e-5); // the contour's average

    // The closing circle covers the box opaquely at 0 and is gone at 1 (no
    // soft spot left at the centre); its rim keeps its width on the way.
    TGeometryAnimationCircle closing;
    closing.mParam[0] = 0.5;
    closing.mDirection = false;
    build(closing, b);
    const auto& cv = closing.mGeometry.vertices;
    auto cr = [&](size_t i) { return std::hypot(cv[i].position.x, cv[i].position.y); };
    // The outer radius is 5.5 (1 - t) and the inner one lies 0.5 inside it, held at 0. At 0.5 that
    // is 2.75 and 2.25; at 0.95 the outer is 0.275 and the inner would be -0.225, so it stays 0
    // instead of turning the ring inside out.
    for (const auto& [t, inner, outer] :
         {std::tuple{0.0, 5.0, 5.5}, {0.5, 2.25, 2.75}, {0.95, 0.0, 0.275}, {1.0, 0.0, 0.0}}) {
        closing.updateGeometry(0, t, b, 1, 1);
        EXPECT_NEAR(cr(1 + 20), inner, 1e-5) << t;
        EXPECT_NEAR(cr(n + 1 + 20), outer, 1e-5) << t;
    }

    // Without a rim c is 0, and so is the progress here; a quotient of the two would be 0 / 0 and
    // put NaN into the mesh.
    TGeometryAnimationCircle noRim;
    noRim.mParam[0] = 0;
    build(noRim, b);
    noRim.updateGeometry(0, 0, b, 1, 1);
    EXPECT_TRUE(finiteMesh(noRim.mGeometry));
}

// ---- Mosaic ---------------------------------------------------------------------

TEST(GeometryAnimationMozaik, GridOfTheBoxAndTileCounts) {
    const TAABB2 b = box(0, 0, 20, 9);
    TGeometryAnimationMozaikBox squares;
    // The default tile size is 10 % of the width, so 2. Nine units of height hold 4 whole rows,
    // and the rows are stretched to 9 / 4 = 2.25 so that the grid ends exactly on the box.
    build(squares, b);
    EXPECT_DOUBLE_EQ(squares.mWidth, 2);
    EXPECT_EQ(squares.mNumPointsFigureX, 10);
    EXPECT_EQ(squares.mNumPointsFigureY, 4);
    EXPECT_DOUBLE_EQ(squares.mWidthX, 2);
    EXPECT_DOUBLE_EQ(squares.mWidthY, 2.25);
    EXPECT_EQ(squares.mGeometry.vertices.size(), 160u);
    // Tiles are stored row by row with four vertices each: tile 11 is row 1, column 1, and its
    // corner 2 is the far one, at (2 x 2, 2 x 2.25).
    EXPECT_FLOAT_EQ(squares.mGeometry.vertices[4 * 11 + 2].position.x, 4); // tile (1, 1), corner 2
    EXPECT_FLOAT_EQ(squares.mGeometry.vertices[4 * 11 + 2].position.y, 4.5);

    TGeometryAnimationMozaikRomb rombs;
    build(rombs, b);
    EXPECT_EQ(rombs.mNumPointsFigureX, 8 * 2 + 9); // S = 2.25
    EXPECT_EQ(rombs.mNumPointsFigureY, 4 * 4 + 9);
    TGeometryAnimationMozaikAngle hexagons;
    build(hexagons, b);
    EXPECT_EQ(hexagons.mNumPointsFigureX, 21);
    EXPECT_EQ(hexagons.mNumPointsFigureY, 9);
    EXPECT_EQ(hexagons.mGeometry.vertices.size(), 21u * 9 * 8);
    EXPECT_EQ(hexagons.mGeometry.indices.size(), 21u * 9 * 18);
}

TEST(GeometryAnimationMozaik, TilesShowInOrderUpAndDown) {
    TRandomSeedScope seed(1234);
    const TAABB2 b = box(0, 0, 20, 9);
    TGeometryAnimationMozaikBox m;
    build(m, b);
    const int N = 40;
    // Checks the rule that ties the order to the mesh and returns the number of visible tiles:
    // tile i is opaque exactly when its place in the order is below mNumShow. Only the first
    // vertex of each tile is read.
    auto shown = [&] {
        int count = 0;
        for (size_t i = 0; i < m.mOrder.size(); ++i) {
            const bool on = m.mGeometry.vertices[4 * i].color.w == 1;
            EXPECT_EQ(on, m.mOrder[i] < m.mNumShow) << i;
            count += on;
        }
        return count;
    };
    // Any progress above 0 and below 0.001 shows no tile yet, because tile k waits for k / 40 <= t
    // - 0.001. The order is already there after this update, so it can be copied for the later
    // comparisons.
    m.updateGeometry(0, 0.0005, b, 1, 1);
    EXPECT_EQ(shown(), 0);
    std::vector<int> order = m.mOrder;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(sorted[size_t(i)], i); // a permutation
    // Upwards, k <= 40 x 0.499 = 19.96 gives the tiles 0 to 19, so 20. At 0.9 the bound is 35.96,
    // which gives 36.
    m.updateGeometry(0, 0.5, b, 1, 1);
    EXPECT_EQ(shown(), 20); // k / 40 <= 0.499
    m.updateGeometry(0, 0.9, b, 1, 1);
    EXPECT_EQ(shown(), 36);
    m.updateGeometry(0, 1, b, 1, 1);
    EXPECT_EQ(shown(), 40); // the whole picture at 1, even the tile k = 39 a frame at 0.9 + 0.001 would miss
    // Downwards a count of k is reduced only while t is below (k - 1) / 40. From 40 it passes 39
    // and 38 and stops at 37, as 36 / 40 is not above 0.9. The same progress thus shows 36 tiles
    // on the way up and 37 on the way down, which keeps a tile from flickering at its threshold.
    m.updateGeometry(0, 0.9, b, 1, 1);
    EXPECT_EQ(shown(), 37);            // back only below (k - 1) / 40
    m.updateGeometry(0, 0.3, b, 1, 1); // a hide runs the progress down
    EXPECT_EQ(shown(), 13);
    // The order has to survive the whole run up and down. A new one in between would make tiles
    // jump.
    EXPECT_EQ(m.mOrder, order);
    // The downward rule alone would leave one tile, since 0 is not below (1 - 1) / 40. Reaching 0
    // therefore has to clear the count itself.
    m.updateGeometry(0, 0, b, 1, 1); // back at 0 with tiles shown: a new order
    EXPECT_EQ(shown(), 0);
    // A run met first at its end (a seek, or a hide's first frame) shows every tile.
    build(m, b);
    m.updateGeometry(0, 1, b, 1, 1);
    EXPECT_EQ(shown(), N);

    // The same seed replays the same order.
    TGeometryAnimationMozaikBox again;
    // The order depends on the generator alone, so the seed is set right before the build and the
    // first update uses the same progress as above. An extra draw in either step would break the
    // replay.
    RandSeed(1234);
    build(again, b);
    again.updateGeometry(0, 0.0005, b, 1, 1);
    EXPECT_EQ(again.mOrder, order);
}

TEST(GeometryAnimationMozaik, TileSizesFromADocumentAreGuarded) {
    const TAABB2 b = box(0, 0, 20, 9);
    // Zero, negative and NaN sizes fall back to the default instead of being clamped to a tiny
    // tile, so the grid is the usual 10 columns.
    for (double size : {0.0, -3.0, std::nan("")}) {
        TGeometryAnimationMozaikBox m;
        m.mParam[0] = size;
        build(m, b);
        EXPECT_EQ(m.mNumPointsFigureX, 10) << size; // the default 10 %
    }
    // Tiny tiles are raised to the vertex bound; extreme aspects keep one row.
    const struct {
        TAABB2 b;
        double size;
    } cases[] = {{box(0, 0, 20, 9), 1e-9}, {box(0, 0, 1000, 0.001), 10}, {box(0, 0, 0.001, 1000), 10}};
    // Each tile shape has its own number of vertices per tile and its own grid formula, so every
    // shape is run against every extreme box. A lower bound is checked along with the upper one,
    // since a guard that emptied the mesh would satisfy the limit too.
    for (int shape = 0; shape < 3; ++shape)
        for (const auto& c : cases) {
            std::unique_ptr<TGeometryAnimationMozaik> m;
            if (shape == 0) m = std::make_unique<TGeometryAnimationMozaikBox>();
            if (shape == 1) m = std::make_unique<TGeometryAnimationMozaikRomb>();
            if (shape == 2) m = std::make_unique<TGeometryAnimationMozaikAngle>();
            m->mParam[0] = c.size;
            build(*m, c.b);
            EXPECT_GE(m->mNumPointsFigureX, 1);
            EXPECT_GE(m->mNumPointsFigureY, 1);
            EXPECT_LE(m->mGeometry.vertices.size(), size_t(kMaxGridVertices)) << shape;
            EXPECT_GT(m->mGeometry.vertices.size(), 0u);
            EXPECT_TRUE(finiteMesh(m->mGeometry));
        }
}

// ---- Explosion -------------------------------------------------------------------

TEST(GeometryAnimationExplosion, GridCapsOfTheShapes) {
    const TAABB2 b = box(0, 0, 100, 100);
    TGeometryAnimationExplosion squares;
    build(squares, b);
    // Square pieces stop at 100 each way: 10000 pieces with 4 vertices each.
    EXPECT_EQ(squares.mNumPointsFigureX, 100);
    EXPECT_EQ(squares.mNumPointsFigureY, 100);
    EXPECT_EQ(squares.mGeometry.vertices.size(), 40000u);
    EXPECT_EQ(squares.mParticles.size(), 10000u);

    TGeometryAnimationExplosion hexagons;
    // Entry 3 selects the shape; 2 gives the eight-vertex pieces.
    hexagons.mParam[3] = 2;
    build(hexagons, b);
    EXPECT_EQ(hexagons.mNumPointsFigureX, 45 * 2 + 1);
    EXPECT_EQ(hexagons.mNumPointsFigureY, 45 * 2 + 1);
    EXPECT_EQ(hexagons.mGeometry.vertices.size(), 91u * 91 * 8); // beyond 16-bit indices
    const TExplosionParticle& last = hexagons.mParticles.back();
    // The last piece starts at vertex 66240. Stored in 16 bits this would wrap to 704 and draw a
    // piece from the start of the mesh, so the last index is compared with the full value.
    EXPECT_EQ(last.mFirstVertex, 91u * 91 * 8 - 8);
    EXPECT_EQ(hexagons.mGeometry.indices.back(), last.mFirstVertex);
    hexagons.updateGeometry(0, 1, b, 1, 1);
    EXPECT_TRUE(finiteMesh(hexagons.mGeometry));
}

TEST(GeometryAnimationExplosion, PiecesLeaveFromTheCentreAndReturnWhenReversed) {
    TRandomSeedScope seed(5);
    const TAABB2 b = box(-2, -2, 2, 2);
    TGeometryAnimationExplosion e;
    build(e, b);
    const TCustomVertexArray rest = e.mGeometry.vertices;
    // At 0 the vertices must be byte for byte those of the build: no piece may be sent through a
    // rotation that leaves rounding noise behind.
    e.updateGeometry(0, 0, b, 1, 1);
    EXPECT_EQ(0, std::memcmp(rest.data(), e.mGeometry.vertices.data(), rest.size() * sizeof(TCustomVertex)));
    // With the default entries 4 and 1 the second bounds are 1.1 x 4 = 4.4 and 1.1 x 1 = 1.1, the
    // same for all pieces. Swapping the two bounds in the animation would bring in scatter and
    // change every flight.
    for (const TExplosionParticle& p : e.mParticles) {
        // "Between 0.9 x and 1.1 x" with the smaller bound first: always the second.
        EXPECT_FLOAT_EQ(p.mVelocity, 4.4f);
        EXPECT_FLOAT_EQ(p.mAngleVelocity, 1.1f);
        // The start delay is at most 0.9, which leaves each piece some time to fly. The factor
        // 1.0001 allows for Single rounding.
        EXPECT_LE(p.mBeginTime, 0.9f * 1.0001f);
    }
    // The corner piece of a full texture starts near 0.9, the centre ones at once.
    EXPECT_NEAR(e.mParticles.front().mBeginTime, 0.9 * (1 - 1.0 / 100), 1e-5); // 100 x 100 pieces
    // Halfway, the corner piece is still waiting for its start near 0.891 and has not moved at
    // all, while the pieces around the middle are in flight.
    e.updateGeometry(0, 0.5, b, 1, 1);
    EXPECT_EQ(e.mGeometry.vertices[0].position.x, rest[0].position.x);
    // First vertex of the piece in row 50, column 50 of the 100 x 100 grid, four vertices per
    // piece.
    const size_t middle = (50 * 100 + 50) * 4;
    EXPECT_NE(e.mGeometry.vertices[middle].position.z, rest[middle].position.z);
    EXPECT_TRUE(finiteMesh(e.mGeometry));

    TGeometryAnimationExplosion reversed;
    RandSeed(5);
    build(reversed, b);
    // The flag is set after the build and still takes effect, so it is the update that reads it.
    // The comparison uses 0.5 because there the forward and the reversed run are at the same point
    // of the flight; at 1 the reversed run has to be at rest again, byte for byte.
    reversed.mReverse = true;
    reversed.updateGeometry(0, 0.5, b, 1, 1);
    EXPECT_EQ(0, std::memcmp(e.mGeometry.vertices.data(), reversed.mGeometry.vertices.data(),
                             rest.size() * sizeof(TCustomVertex))); // same seed, same flight
    reversed.updateGeometry(0, 1, b, 1, 1);
    EXPECT_EQ(
        0, std::memcmp(rest.data(), reversed.mGeometry.vertices.data(), rest.size() * sizeof(TCustomVertex)));
}

TEST(GeometryAnimationExplosion, PieceSizesFromADocumentAreGuarded) {
    // Zero and negative sizes are replaced by the default 10. The tiny but positive 1e-12 is a
    // legal size and has to be stopped by the vertex limit instead, once for each shape because
    // they use different numbers of vertices.
    const struct {
        TAABB2 b;
        double size, shape;
        int fx; // pieces across, 0 when not checked
    } cases[] = {{box(0, 0, 16, 9), 0, 0, 100},       {box(0, 0, 16, 9), -1, 0, 100},
                 {box(0, 0, 16, 9), 1e-12, 0, 0},     {box(0, 0, 16, 9), 1e-12, 1, 0},
                 {box(0, 0, 16, 9), 1e-12, 2, 0},     {box(0, 0, 16, 9), 10, -1, 0},
                 {box(0, 0, 1e4, 1e-3), 1e-12, 0, 0}, {box(0, 0, 1e-3, 1e4), 10, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.shape);
        TGeometryAnimationExplosion e;
        e.mParam[0] = c.size;
        e.mParam[3] = c.shape;
        build(e, c.b);
        if (c.fx) {
            EXPECT_EQ(e.mNumPointsFigureX, c.fx); // the default size 10
        }
        EXPECT_GE(e.mNumPointsFigureX, 1);
        EXPECT_GE(e.mNumPointsFigureY, 1);
        EXPECT_LE(e.mGeometry.vertices.size(), size_t(kMaxGridVertices));
        e.updateGeometry(0, 0.7, c.b, 1, 1);
        EXPECT_TRUE(finiteMesh(e.mGeometry));
    }
}

// ---- Page roll ------------------------------------------------------------------

TEST(GeometryAnimationRulon, StripMeshAndTimingOfTheRoll) {
    const TAABB2 b = box(0, 0, 16, 9);
    TGeometryAnimationRulon r;
    build(r, b);
    // 1000 lines of two vertices, with 999 strips between them at 6 indices each.
    EXPECT_EQ(r.mGeometry.vertices.size(), 2000u);
    EXPECT_EQ(r.mGeometry.indices.size(), 5994u);
    EXPECT_TRUE(finiteMesh(r.mGeometry));
    // R = 16 x 0.04 = 0.64; with 1001 lines, line 500 lies on the middle.
    TGeometryAnimationRulon odd;
    odd.mParam[2] = 1001;
    build(odd, b);
    const TRulonParticle& middle = odd.mParticles[1000];
    EXPECT_FLOAT_EQ(odd.mVertices[middle.mVertexIndex].position.x, 8);
    // The roll crosses the width of 16 in one unit of progress and so arrives at x = 8 at 0.5. The
    // half turn takes the time to roll half a circumference, 0.64 pi / 16 = 0.126, and ends near
    // 0.626.
    EXPECT_NEAR(middle.mBeginTime, 0.5, 1e-6);
    EXPECT_NEAR(middle.mEndTime, 0.5 + 0.64 * M_PI / 16, 1e-6);
    odd.updateGeometry(0, 0.4999, b, 1, 1);
    EXPECT_EQ(odd.mGeometry.vertices[1000].position.x, 8); // at rest until the roll arrives
    odd.updateGeometry(0, middle.mEndTime, b, 1, 1);
    const TCustomVertex& turned = odd.mGeometry.vertices[1000];
    EXPECT_EQ(turned.color.w, 0); // past 0.9 of a half turn
    EXPECT_NEAR(turned.color.x, 0, 1e-5);
    EXPECT_NEAR(turned.position.z, -5, 1e-4); // half a turn: back in the plane, carried over the roll
    // The roll has moved on by half its circumference, 2.01, and the vertex is set off by a
    // diameter of 1.28 on top, which puts it near 11.29.
    EXPECT_NEAR(turned.position.x, 8 + 0.64 * M_PI + 2 * 0.64, 1e-3);

    r.updateGeometry(0, 0, b, 1, 1);
    const TCustomVertex& first = r.mGeometry.vertices[0]; // on the start line: rolls at once, black
    EXPECT_EQ(first.color.x, 0);
    EXPECT_EQ(r.mGeometry.vertices[1000].color.x, 1); // at rest
    // The last line is reached only at progress 1, so it has no time left to turn and stays
    // visible, unlike the lines that have passed 0.9 of a half turn.
    r.updateGeometry(0, 1, b, 1, 1);
    EXPECT_EQ(r.mGeometry.vertices[1999].color.w, 1); // the last strip stays on the cylinder
    EXPECT_TRUE(finiteMesh(r.mGeometry));
}

TEST(GeometryAnimationRulon, FewStripsAndNoRadiusAreGuarded) {
    const TAABB2 b = box(0, 0, 4, 4);
    // Counts of one and less are raised until there is one strip, which takes two lines or 4
    // vertices. The huge count is cut to 32767 lines, so that the 65534 vertices can still be
    // addressed with 16-bit indices.
    for (double strips : {1.0, 0.0, -5.0, 1e9}) {
        TGeometryAnimationRulon r;
        r.mParam[2] = strips;
        r.mParam[0] = 1;
        build(r, b);
        EXPECT_GE(r.mGeometry.vertices.size(), 4u) << strips;
        EXPECT_LE(r.mGeometry.vertices.size(), 2u * 32767);
        r.updateGeometry(0, 0.5, b, 1, 1);
        EXPECT_TRUE(finiteMesh(r.mGeometry));
    }
    // With radius 0 a half turn takes no time, so begin and end time coincide and dividing by
    // their difference would give NaN or infinity. A vertex switches directly from resting to
    // turned away.
    TGeometryAnimationRulon flat;
    flat.mParam[1] = 0;
    flat.mParam[2] = 10;
    build(flat, b);
    flat.updateGeometry(0, 0.5, b, 1, 1);
    EXPECT_TRUE(finiteMesh(flat.mGeometry));
    // The ten lines begin at i / 9, so at 0.5 five of them (0 to 4 ninths) are gone and the other
    // five are still opaque.
    for (const TRulonParticle& p : flat.mParticles) {
        const TCustomVertex& v = flat.mGeometry.vertices[p.mVertexIndex];
        EXPECT_EQ(v.color.w, p.mBeginTime <= 0.5f ? 0 : 1); // passed vertices turn away
    }
}

// ---- Turn ----------------------------------------------------------------------

TEST(GeometryAnimationTurn, GridAxesAndMirror) {
    const TAABB2 square = box(-1, -1, 1, 1);
    TGeometryAnimationTurn t;
    build(t, square);
    // 255 x 255 points make 65025 vertices, which 16-bit indices can address; one more line each
    // way would give 65536.
    EXPECT_EQ(t.mNumPointsFigureX, 255);
    EXPECT_EQ(t.mNumPointsFigureY, 255);
    EXPECT_EQ(t.mGeometries[0].indices.size(), 6u * 254 * 254);
    // Front and back are separate meshes over the same points, and the opposite winding makes each
    // face its own side. They live in mGeometries, so the inherited mGeometry stays empty.
    EXPECT_EQ(t.mGeometries[1].indices[0], t.mGeometries[0].indices[2]); // reversed winding
    EXPECT_TRUE(t.mGeometry.vertices.empty());

    // Entries 5 and 7 name the same axis. Comparing the back mesh before and after the middle
    // shows that the two runs do not differ in either half.
    TGeometryAnimationTurn five, seven;
    five.mParam[0] = 5;
    seven.mParam[0] = 7;
    const TAABB2 b = box(0, 0, 4, 2);
    build(five, b);
    build(seven, b);
    for (double at : {0.25, 0.75}) {
        five.updateGeometry(0, at, b, 1, 1);
        seven.updateGeometry(0, at, b, 1, 1);
        EXPECT_EQ(0, std::memcmp(five.mGeometries[1].vertices.data(), seven.mGeometries[1].vertices.data(),
                                 five.mGeometries[1].vertices.size() * sizeof(TCustomVertex)));
    }
    // Axis 1 (the vertical middle line): at 1 every point sits on its mirror
    // image and the back shows unmirrored; at 0.5 every point is on the axis.
    TGeometryAnimationTurn v;
    v.mParam[0] = 1;
    build(v, b);
    v.updateGeometry(0, 1, b, 1, 1);
    const int fx = v.mNumPointsFigureX;
    // The point that started at x = 0 has landed at x = 4. The back takes its u from the new place
    // (1), so its picture reads the right way round, while the front keeps the u = 0 it was built
    // with.
    const TCustomVertex& corner = v.mGeometries[1].vertices[0];
    EXPECT_NEAR(corner.position.x, 4, 1e-5);
    EXPECT_NEAR(corner.texCoord.x, 1, 1e-5);
    EXPECT_NEAR(v.mGeometries[0].vertices[0].texCoord.x, 0, 1e-6);
    v.updateGeometry(0, 0.5, b, 1, 1);
    for (int c : {0, fx / 3, fx - 1})
        EXPECT_NEAR(v.mGeometries[0].vertices[size_t(c)].position.x, 2, 1e-5);
    EXPECT_EQ(v.mGeometries[0].vertices[0].color.w, 1); // the border is opaque again at g = 1
    // In motion the outermost points are transparent and the next ones inwards opaque, which gives
    // the sheet a soft edge. Index fx + 1 is row 1, column 1, the first point inside the border.
    v.updateGeometry(0, 0.25, b, 1, 1);
    EXPECT_EQ(v.mGeometries[0].vertices[0].color.w, 0);
    EXPECT_EQ(v.mGeometries[0].vertices[size_t(fx + 1)].color.w, 1);
}

// ---- Waves ---------------------------------------------------------------------

TEST(GeometryAnimationWave, FlatAtTheStartAndTransparentAtTheEnd) {
    const TAABB2 b = box(-2, -1, 2, 1);
    TGeometryAnimationWave w;
    build(w, b);
    EXPECT_LE(w.mGeometry.vertices.size(), 65535u);
    EXPECT_EQ(w.mGeometry.vertices.size(), size_t(w.mNumPointsFigureX) * w.mNumPointsFigureY);
    // At the start the wave must match the still picture exactly: z is the plane -5 and not merely
    // close to it, or the picture would jump when the animation begins.
    w.updateGeometry(0, 0, b, 1, 1);
    for (const TCustomVertex& v : w.mGeometry.vertices) {
        ASSERT_EQ(v.position.z, -5);
        ASSERT_EQ(v.color.w, 1);
    }
    w.updateGeometry(0, 0.5, b, 1, 1);
    bool rippled = false;
    for (const TCustomVertex& v : w.mGeometry.vertices)
        rippled |= std::abs(v.position.z + 5) > 0.1;
    EXPECT_TRUE(rippled);
    w.updateGeometry(0, 1, b, 1, 1);
    for (const TCustomVertex& v : w.mGeometry.vertices)
        ASSERT_EQ(v.color.w, 0);

    TGeometryAnimationWave2 front;
    build(front, b); // start position 10: the middle of the edge y = minY
    // The centre is held as a fraction of the box, not in scene units.
    EXPECT_EQ(front.mCenterX, 0.5f);
    EXPECT_EQ(front.mCenterY, 0);
    front.updateGeometry(0, 0, b, 1, 1);
    size_t shown = 0;
    for (const TCustomVertex& v : front.mGeometry.vertices)
        shown += v.color.w == 1;
    EXPECT_GT(shown, front.mGeometry.vertices.size() * 9 / 10);
    size_t lastHidden = 0;
    // The counts are compared with the previous step, so the loop has to go through rising
    // progress values. An equal count is allowed.
    for (double t : {0.0, 0.5, 1.0}) {
        front.updateGeometry(0, t, b, 1, 1);
        size_t hidden = 0;
        for (const TCustomVertex& v : front.mGeometry.vertices)
            hidden += v.color.w == 0;
        EXPECT_GE(hidden, lastHidden) << t; // spreading from the start position
        lastHidden = hidden;
    }
    // The first row of the grid lies on y = minY, so fx / 2 is the middle of that edge and back()
    // is the corner farthest along both axes.
    const size_t fx = size_t(front.mNumPointsFigureX);
    EXPECT_EQ(front.mGeometry.vertices[fx / 2].color.w, 0); // the start: the middle of y = minY
    EXPECT_EQ(front.mGeometry.vertices.back().color.w, 1);  // the far corner: not reached
    EXPECT_GT(lastHidden, front.mGeometry.vertices.size() / 3);
    EXPECT_TRUE(finiteMesh(front.mGeometry));
}

// A grid cell needs two lines of points in each direction. Deriving the count from the side length
// alone would give a side of 0.001 fewer than that, while the long side has to stay within 65535
// vertices.
TEST(GeometryAnimationWave, GridsOfThinBoxesKeepTwoPointsEachWay) {
    for (const TAABB2& b : {box(0, 0, 2, 0.001), box(0, 0, 0.001, 100)}) {
        TGeometryAnimationWave w;
        build(w, b);
        EXPECT_GE(w.mNumPointsFigureX, 2);
        EXPECT_GE(w.mNumPointsFigureY, 2);
        EXPECT_LE(w.mGeometry.vertices.size(), 65535u);
        w.updateGeometry(0, 0.4, b, 1, 1);
        EXPECT_TRUE(finiteMesh(w.mGeometry));
    }
}

// The ripple of single vertices worked out from the wave's definition with the
// default parameters: height 0.5, period factor 0.5, phase travel 10 (Wave) or
// the start corner (maxX, minY) (Wave2, entry 2 = 0).
TEST(GeometryAnimationWave, RippleOfSingleVerticesFollowsTheWave) {
    const TAABB2 b = box(-2, -1, 2, 1);
    const double H = std::sqrt(5.0); // half the diagonal
    TGeometryAnimationWave w;
    build(w, b);
    const size_t fx = size_t(w.mNumPointsFigureX), fy = size_t(w.mNumPointsFigureY);
    // One point near the middle, one off to the side and one close to a corner but clear of the
    // border, which does not ripple. Integer division keeps them on real rows and columns.
    const size_t probes[] = {fy / 2 * fx + fx / 2, fy / 3 * fx + fx / 5, (fy - 5) * fx + fx - 9};
    // t = 0.25: amplitude 0.25 everywhere, wave number 0.75 pi, phase -2.5 pi.
    // t = 0.75: amplitude 0.25, wave number 0.5 pi, phase -7.5 pi.
    for (const auto& [t, amp, k, phase] : {std::tuple{0.25, 0.25, 0.75 * M_PI, -2.5 * M_PI},
                                           std::tuple{0.75, 0.25, 0.5 * M_PI, -7.5 * M_PI}}) {
        w.updateGeometry(0, t, b, 1, 1);
        for (size_t i : probes) {
            const TCustomVertex& v = w.mGeometry.vertices[i];
            // The box is centred on the origin, so the position is already the vector from the
            // centre. Divided by half the diagonal, it runs from 0 to 1 at the corners.
            const double rho = std::hypot(v.position.x, v.position.y) / H;
            // Worked for t = 0.25 and rho = 0.5: 0.75 pi x 2 pi x 0.5 - 2.5 pi = -0.452. The
            // height is 0.25 sin(-0.452) = -0.109, so z is about -5.109; the cosine is positive,
            // so no slope shading applies and the alpha is the plain fade, 0.75.
            const double arg = k * 2 * M_PI * rho + phase;
            EXPECT_NEAR(v.position.z, amp * std::sin(arg) - 5, 1e-4) << t << " " << i;
            EXPECT_NEAR(v.color.w, (1 - std::max(0.0, -amp * k * std::cos(arg))) * (1 - t), 1e-4)
                << t << " " << i;
        }
        // The border never ripples; it only fades.
        EXPECT_EQ(w.mGeometry.vertices[fx / 2].position.z, -5);
        EXPECT_FLOAT_EQ(w.mGeometry.vertices[fx / 2].color.w, Single(1 - t));
    }

    TGeometryAnimationWave2 front;
    front.mParam[2] = 0;
    build(front, b);
    // Period 0.5 pi throughout, phase 0 .. -0.5 pi (pi sqrt 5 + pi), window -pi .. 0;
    // at 0.4 the height is 0.8 of its middle value 0.5.
    const double k = 0.5 * M_PI, endPhase = -0.5 * M_PI * (M_PI * H + M_PI);
    const double t = 0.4;
    front.updateGeometry(0, t, b, 1, 1);
    int rippled = 0;
    for (size_t i = 0; i < front.mGeometry.vertices.size(); i += 97) {
        const TCustomVertex& v = front.mGeometry.vertices[i];
        // Measured from the start corner (2, -1) but still divided by half the diagonal, so the
        // value reaches 2 at the opposite corner.
        const double rho = std::hypot(v.position.x - 2, v.position.y + 1) / H;
        // With t = 0.4 the phase is about -6.39 and the argument 9.87 rho - 6.39. Points nearer
        // than rho = 0.33 are below -pi and already gone, those beyond 0.65 are above 0 and not
        // reached yet, and the ripple fills the ring between.
        const double arg = k * 2 * M_PI * rho + t * endPhase;
        const double u = (v.position.x + 2) / 4, vv = 1 - (v.position.y + 1) / 2;
        if (arg < -M_PI - 0.01) {
            EXPECT_EQ(v.color.w, 0) << i;
        } else if (arg >= 0.01) {
            EXPECT_EQ(v.color.w, 1) << i;
        } else {
            ++rippled;
            const double e = 0.4 * std::sin(arg); // the height rises to 0.5 at the middle of the run
            EXPECT_NEAR(v.position.z, e - 5, 1e-4) << i;
            // The shading joins the two sides without a step: it is 0 at -pi, where the hidden
            // part begins, and 1 from -pi / 2 up to the untouched picture.
            EXPECT_NEAR(v.color.w, 1 - std::max(0.0, -std::cos(arg)), 1e-4) << i;
            // The picture is refracted inside the front: shifted by 0.05 e, right (x of the
            // centre >= 1) and down (its y below 1).
            EXPECT_NEAR(v.texCoord.x, u - 0.05 * e, 1e-4) << i;
            EXPECT_NEAR(v.texCoord.y, vv + 0.05 * e, 1e-4) << i;
            // The second set of coordinates is not refracted and stays with the vertex.
            EXPECT_NEAR(v.texCoord2.x, u, 1e-4) << i;
        }
    }
    // The branch that checks the ripple is entered only for sampled points inside the ring.
    // Without this count the test would pass even if no sample ever got there.
    EXPECT_GT(rippled, 10);
}

// ---- Particles ------------------------------------------------------------------

TEST(GeometryAnimationParticles, BatchingDropsTheColumnsThatDoNotFill) {
    TRandomSeedScope seed(3);
    const TAABB2 b = box(0, 0, 100, 56);
    TGeometryAnimationParticles p;
    build(p, b, 2);
    // The columns are shared out evenly over 8 meshes. Of 100 columns 12 go into each, which makes
    // 96, and the 4 left over are dropped. The cells are widened to 100 / 96 so that the picture
    // still fills the box.
    EXPECT_EQ(p.mNumPointsFigureX, 96);
    EXPECT_EQ(p.mNumPointsFigureY, 56);
    EXPECT_EQ(p.mGeometries.size(), 8u);
    EXPECT_EQ(p.mGeometries[0].vertices.size(), 4u * 12 * 56);
    EXPECT_EQ(p.mParticles.size(), 96u * 56);
    EXPECT_NEAR(p.mWidthX, 100.0 / 96, 1e-12);
}

TEST(GeometryAnimationParticles, FromStartPointsIntoTheCellsForEveryEdge) {
    const TAABB2 b = box(-2, -1, 2, 1);
    for (int edge = 0; edge < 4; ++edge)
        for (int mirror = 0; mirror < 2; ++mirror) {
            SCOPED_TRACE(edge * 10 + mirror);
            TRandomSeedScope seed(11);
            TGeometryAnimationParticles p;
            p.mParam[1] = edge;
            p.mParam[2] = mirror;
            build(p, b, 3);
            p.updateGeometry(0, 0, b, 1, 1);
            const TParticleForAnimation& q = p.mParticles[p.mParticles.size() / 2];
            const TCustomVertex& v0 = p.mGeometries[size_t(q.mBuffer)].vertices[q.mVertexIndex[0]];
            // The vertex is the particle's position plus its corner offset, so subtracting the
            // offset gives back the point the flight starts from. This works at 0 because the cell
            // is still unturned there.
            EXPECT_NEAR(v0.position.x - q.mVertexSize[0].x, q.mStartPosition.x, 1e-4);
            EXPECT_NEAR(v0.position.y - q.mVertexSize[0].y, q.mStartPosition.y, 1e-4);
            p.updateGeometry(0, 1, b, 1, 1);
            // After the run every cell has to sit in its place with corner 2 half a cell up and
            // right. The texture coordinate then matches the position across the box, so the cells
            // join into the whole picture.
            for (const TParticleForAnimation& r : p.mParticles) {
                const TCustomVertex& v = p.mGeometries[size_t(r.mBuffer)].vertices[r.mVertexIndex[2]];
                ASSERT_NEAR(v.position.x, r.mPosition.x + r.mSizeX / 2, 1e-3);
                ASSERT_NEAR(v.position.y, r.mPosition.y + r.mSizeY / 2, 1e-3);
                ASSERT_NEAR(v.texCoord.x, (v.position.x + 2) / 4, 1e-3);
            }
            EXPECT_TRUE(p.mCanRecreate == false);
            // Going back from the end into the run sets the flag again, which is false at 1.
            p.updateGeometry(0, 0.5, b, 1, 1);
            EXPECT_TRUE(p.mCanRecreate);
            for (const TGeometry& g : p.mGeometries)
                EXPECT_TRUE(finiteMesh(g));
        }
}

// Without jitter or spread the flights follow the arrival table alone: from the
// left edge, 10 x 5 cells of 0.4, a run of 2 and a distance of 2.5. A cell in
// column m, row r starts on x = minX, (1 - nx + 1)(1 - ny + 1) 2.5 above its row,
// and flies for 2 - (5 (9 - m) + 4 - r) 2 / 50: the columns nearest the edge land
// first.
TEST(GeometryAnimationParticles, FlightsFollowTheArrivalTable) {
    const TAABB2 b = box(-2, -1, 2, 1);
    TGeometryAnimationParticles p;
    p.mParam[0] = 1;
    // Entries 4 to 6 and 8 are the sources of scatter and are cleared. Entry 7 keeps its default
    // 2.5, which is the distance in the formula.
    p.mParam[4] = p.mParam[5] = p.mParam[6] = 0;
    p.mParam[8] = 0;
    build(p, b, 2);
    ASSERT_EQ(p.mNumPointsFigureX, 10);
    ASSERT_EQ(p.mNumPointsFigureY, 5);
    const auto vertex = [&](const TParticleForAnimation& q, int k) -> const TCustomVertex& {
        return p.mGeometries[size_t(q.mBuffer)].vertices[q.mVertexIndex[size_t(k)]];
    };
    p.updateGeometry(0, 0, b, 1, 1);
    for (const TParticleForAnimation& q : p.mParticles) {
        // Recovers the column from the resting place instead of relying on the storage order,
        // which is split over several meshes. lround removes the Single noise around the whole
        // number.
        const int m = int(std::lround((q.mPosition.x + 2) / 0.4 - 0.5));
        const int r = int(std::lround((q.mPosition.y + 1) / 0.4 - 0.5));
        const double nx = (m + 0.5) / 10, ny = (r + 0.5) / 5;
        const double startY = q.mPosition.y - (2 - nx) * (2 - ny) * 2.5;
        // Two ends of the table: the last cell (column 9, row 4) uses the full run of 2, the first
        // one (column 0, row 0) lands after 2 - 49 x 0.04 = 0.04.
        EXPECT_NEAR(q.mTime, 2 - (5 * (9 - m) + 4 - r) * 2.0 / 50, 1e-5) << m << " " << r;
        EXPECT_NEAR(vertex(q, 0).position.x, -2 - 0.2, 1e-4) << m << " " << r;
        EXPECT_NEAR(vertex(q, 0).position.y, startY - 0.2, 1e-4) << m << " " << r;
    }
    p.updateGeometry(0, 0.5, b, 1, 1); // one time unit into the run
    for (const TParticleForAnimation& q : p.mParticles) {
        const int m = int(std::lround((q.mPosition.x + 2) / 0.4 - 0.5));
        const int r = int(std::lround((q.mPosition.y + 1) / 0.4 - 0.5));
        const double flight = 2 - (5 * (9 - m) + 4 - r) * 2.0 / 50;
        // A flight of at most one unit is over by now and is held at its place by the minimum.
        // That is columns 0 to 4, since column 4, row 4 takes exactly 1, while column 5 onwards is
        // still on its way.
        const double done = std::min(1.0, 1 / flight);
        const double nx = (m + 0.5) / 10, ny = (r + 0.5) / 5;
        const double startY = q.mPosition.y - (2 - nx) * (2 - ny) * 2.5;
        // The radius vector lies along the turning axis, so the turn leaves it
        // alone: the cell moves straight from (minX, start line) to its place.
        EXPECT_NEAR(vertex(q, 2).position.y, startY + done * (q.mPosition.y - startY) + 0.2, 1e-3)
            << m << " " << r;
        EXPECT_NEAR(vertex(q, 2).position.x, -2 + done * (q.mPosition.x + 2) + 0.2, 1e-3) << m << " " << r;
        EXPECT_NEAR(vertex(q, 2).position.z, -5, 1e-3) << m << " " << r;
    }
}

TEST(GeometryAnimationParticles, RandomEdgeReplaysAndDegenerateValuesRest) {
    const TAABB2 b = box(0, 0, 4, 3);
    TGeometryAnimationParticles a, c;
    // Entry 3 lets the animation draw the edge and the mirroring itself. Seeding right before each
    // build makes both objects draw the same pair, and the same jitter after it, so the meshes
    // agree byte for byte.
    a.mParam[3] = 1;
    c.mParam[3] = 1;
    RandSeed(77);
    build(a, b, 1);
    a.updateGeometry(0, 0.3, b, 1, 1);
    RandSeed(77);
    build(c, b, 1);
    c.updateGeometry(0, 0.3, b, 1, 1);
    EXPECT_EQ(a.mParam1, c.mParam1);
    EXPECT_EQ(a.mParam2, c.mParam2);
    ASSERT_EQ(a.mGeometries.size(), c.mGeometries.size());
    for (size_t i = 0; i < a.mGeometries.size(); ++i)
        EXPECT_EQ(0, std::memcmp(a.mGeometries[i].vertices.data(), c.mGeometries[i].vertices.data(),
                                 a.mGeometries[i].vertices.size() * sizeof(TCustomVertex)));

    TGeometryAnimationParticles zero; // run length 0: every flight has no time
    // The size is raised to 0.01 and written back, so later readers of the parameter see the value
    // in use. With no time to fly, the cells are in place at progress 0 already, where dividing by
    // the flight time would have given NaN.
    zero.mParam[0] = 0;
    build(zero, b, 0);
    EXPECT_DOUBLE_EQ(zero.mParam[0], 0.01); // raised and stored back
    zero.updateGeometry(0, 0, b, 1, 1);
    for (const TParticleForAnimation& r : zero.mParticles) {
        const TCustomVertex& v = zero.mGeometries[size_t(r.mBuffer)].vertices[r.mVertexIndex[0]];
        ASSERT_NEAR(v.position.x, r.mPosition.x - r.mSizeX / 2, 1e-4);
    }
    EXPECT_LE(zero.mParticles.size() * 4, size_t(kMaxGridVertices));
    for (const TAABB2& thin : {box(0, 0, 100, 0.01), box(0, 0, 0.01, 100)}) {
        TGeometryAnimationParticles p;
        build(p, thin, 1);
        EXPECT_GE(p.mNumPointsFigureX, 1);
        EXPECT_GE(p.mNumPointsFigureY, 1);
        p.updateGeometry(0, 0.5, thin, 1, 1);
        for (const TGeometry& g : p.mGeometries)
            EXPECT_TRUE(finiteMesh(g));
    }
}

TEST(Particles, RotationAndPlacement) {
    // A quarter turn takes x to y about z, so positive angles are right-handed.
    const TVector3 r = RotateAboutAxis({1, 0, 0}, {0, 0, 1}, M_PI / 2);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    // A rotation keeps the length and the part along the axis, here y = 2, whatever the angle.
    const TVector3 s = RotateAboutAxis({1, 2, 3}, {0, 1, 0}, 0.7);
    EXPECT_NEAR(Vec3Length(s), Vec3Length({1, 2, 3}), 1e-5);
    EXPECT_NEAR(s.y, 2, 1e-6);

    TParticleForAnimation p;
    p.mPosition = {1, 1, -5};
    p.mStartPosition = {-3, 2, -4};
    p.mRotationCenter = {-2, 1, -5};
    p.mRotationAxis = {0, 1, 0};
    p.mTime = 2;
    // An uneven number of turns makes sure that the end points are met by construction and not
    // because the flight happens to come full circle.
    p.mRotationNumCircles = -1.3f;
    p.mSizeX = 0.2f;
    p.mSizeY = 0.4f;
    SetupParticle(p, {4, 5, 6, 7}, 3);
    EXPECT_EQ(p.mVertexIndex[3], 7u);
    EXPECT_EQ(p.mBuffer, 3);
    // Times -1 and 5 lie outside the flight of 0 .. 2 and have to give its two ends, as a particle
    // may be asked for before it starts and after it lands.
    const TVector3 start = ParticlePosition(p, -1); // clamped to the flight
    EXPECT_NEAR(start.x, -3, 1e-5);
    EXPECT_NEAR(start.z, -4, 1e-5);
    const TVector3 end = ParticlePosition(p, 5);
    EXPECT_NEAR(end.x, 1, 1e-5);
    EXPECT_NEAR(end.y, 1, 1e-5);
    EXPECT_NEAR(end.z, -5, 1e-5);
    // At the end of the flight the quad is unturned, so corner 2 is the resting place plus half
    // the sizes: (1 + 0.1, 1 + 0.2).
    const auto quad = PlaceParticleQuad(p, 2);
    EXPECT_NEAR(quad[2].x, 1.1, 1e-5);
    EXPECT_NEAR(quad[2].y, 1.2, 1e-5);
}

// ---- Quads ---------------------------------------------------------------------

TEST(GeometryAnimationQuads, GradientFadesToTheMiddleAndBack) {
    const TAABB2 b = box(0, 0, 4, 2);
    TGeometryAnimationGradient g;
    // The offset is set before the build, which adds it to the second texture's extents: 0.1 + 0.5
    // and 0.2 + 0.25 at the far corner.
    g.setBeginUV(0.1f, 0.2f);
    g.createGeometry(b, 1, 1, 0.5, 0.25, 0);
    ASSERT_EQ(g.mGeometry.vertices.size(), 4u);
    EXPECT_NEAR(g.mGeometry.vertices[2].texCoord2.x, 0.6, 1e-6); // (maxX, maxY): not flipped
    EXPECT_NEAR(g.mGeometry.vertices[2].texCoord2.y, 0.45, 1e-6);
    EXPECT_NEAR(g.mGeometry.vertices[2].texCoord.y, 0, 1e-6);
    // The alpha follows |1 - 2t|: it reaches 0 at the middle of the run and is back at 1 at its
    // end. The update must not touch the mask coordinates on the way.
    for (const auto& [t, alpha] : {std::pair{0.0, 1.0}, {0.25, 0.5}, {0.5, 0.0}, {1.0, 1.0}}) {
        g.updateGeometry(0, t, b, 1, 1);
        for (const TCustomVertex& v : g.mGeometry.vertices)
            EXPECT_NEAR(v.color.w, alpha, 1e-6) << t;
        EXPECT_NEAR(g.mGeometry.vertices[2].texCoord2.x, 0.6, 1e-6);
    }

    TGeometryAnimationBlur blur;
    blur.createGeometry(b, 0.5, 0.5, 0, 0, 0);
    // Changed after the build, so it is the update that has to carry the new offset into the mesh.
    blur.mBeginTw = 0.25f;
    blur.updateGeometry(0, 0.3, b, 0.5, 0.5);
    EXPECT_NEAR(blur.mGeometry.vertices[0].texCoord.x, 0.25, 1e-6);
    EXPECT_NEAR(blur.mGeometry.vertices[0].texCoord.y, 0.5, 1e-6);

    TGeometryAnimationLayerBlur layer;
    layer.createGeometry(b, 1, 1, 1, 1, 0);
    EXPECT_TRUE(layer.mGeometry.vertices.empty()); // only its own operations build it
    layer.createGeometryBlur(b, 1, 1, 0, 0, 10, 10);
    // Three rings of four corners each. Only the last one, vertices 8 to 11, fades out to 0.
    EXPECT_EQ(layer.mGeometry.vertices.size(), 12u);
    EXPECT_EQ(layer.mGeometry.vertices[8].color.w, 0); // the outer ring fades out
    layer.updateGeometryBlur(0, 0, box(0, 0, 8, 2), 1, 1, 10, 10);
    EXPECT_TRUE(finiteMesh(layer.mGeometry));

    // A layer box is symmetric about 0. Grown twice as wide, the outer ring
    // follows the box and the inner one stays a tenth of it (pixel size 10).
    TGeometryAnimationLayerBlur grown;
    grown.createGeometryBlur(box(-2, -1, 2, 1), 1, 1, 0, 0, 10, 10);
    grown.updateGeometryBlur(0, 0, box(-4, -1, 4, 1), 0.5, 1, 10, 10);
    const auto& gv = grown.mGeometry.vertices;
    ASSERT_EQ(gv.size(), 12u);
    // Because the box is symmetric about 0, absolute values let one check cover the four corners
    // of a ring, whatever order they are stored in.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::abs(gv[4 + i].position.x), 0.4, 1e-5) << i;
        EXPECT_NEAR(std::abs(gv[4 + i].position.y), 0.1, 1e-5) << i;
        EXPECT_NEAR(std::abs(gv[8 + i].position.x), 4, 1e-5) << i;
        EXPECT_NEAR(std::abs(gv[8 + i].position.y), 1, 1e-5) << i;
        // Texture by the new box: u = 0.5 (x + 4) / 8, v = 1 - (y + 1) / 2.
        EXPECT_NEAR(gv[8 + i].texCoord.x, 0.5 * (gv[8 + i].position.x + 4) / 8, 1e-5) << i;
        EXPECT_NEAR(gv[8 + i].texCoord.y, 1 - (gv[8 + i].position.y + 1) / 2, 1e-5) << i;
    }
}

TEST(GeometryAnimationQuads, AlphaBorderPointsOfAngles) {
    TGeometryAnimationAlpha a;
    // The bounds are set directly, without building a mesh, because the end point depends on
    // nothing but these fields and the texture extents.
    a.mMinX = -4;
    a.mMaxX = 4;
    a.mMinY = -2;
    a.mMaxY = 2;
    a.mTw = a.mTh = 1;
    // Angle 0 points down and the angles grow counterclockwise. At 45 degrees the ray from the
    // centre leaves through the bottom edge at (2, -2), which gives u = (2 + 4) / 8 = 0.75 and v =
    // 1. The aspect of the box does not bend the angle.
    const struct {
        Single angle;
        Single x, y, u, v;
    } cases[] = {{0, 0, -2, 0.5, 1},
                 {90, 4, 0, 1, 0.5},
                 {180, 0, 2, 0.5, 0},
                 {270, -4, 0, 0, 0.5},
                 {45, 2, -2, 0.75, 1}};
    for (const auto& c : cases) {
        Single x, y, u, v;
        a.calcAngleEndPoint(c.angle, x, y, u, v);
        EXPECT_NEAR(x, c.x, 1e-5) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-5) << c.angle;
        EXPECT_NEAR(u, c.u, 1e-5) << c.angle;
        EXPECT_NEAR(v, c.v, 1e-5) << c.angle;
    }
}

// ---- Snow ------------------------------------------------------------------------

TEST(GeometryAnimationSnow, TilesSizesAndFade) {
    TRandomSeedScope seed(21);
    const TAABB2 b = box(-8, -4.5, 8, 4.5);
    TGeometryAnimationSnow snow;
    // A share of 100 gives the first tile to every flake, so the tile check does not depend on the
    // draws.
    snow._Tex1Proc = 100;
    snow.createGeometry(b, 1, 1, 192, 64, 0);
    ASSERT_EQ(snow.mParticles.size(), 100u);
    EXPECT_EQ(snow.mGeometry.vertices.size(), 400u);
    EXPECT_EQ(snow.mGeometry.indices.size(), 600u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(snow.mGeometry.vertices[4 * i].texCoord.x, 0);    // tile 0
    EXPECT_NEAR(snow.mGeometry.vertices[1].texCoord.x, 0.25, 1e-6); // W2 256, H2 64: k = 4
    EXPECT_FLOAT_EQ(snow.mParticles[0].mSize, 0.075f); // the farthest flake is raised to the floor
    // The size grows with the square of the flake's number, 0.7 (i / 100)^2. Flake 99 gets about
    // 0.686, while flake 0 would get 0 and vanish without the floor.
    EXPECT_NEAR(snow.mParticles[99].mSize, 0.7 - 25 * (1 - 0.99 * 0.99) * 0.7 / 25, 1e-5);

    TGeometryAnimationSnow narrow;
    narrow._Tex1Proc = narrow._Tex2Proc = 0; // every flake asks for tile 2
    narrow.createGeometry(b, 1, 1, 64, 64, 0);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(narrow.mGeometry.vertices[4 * i].texCoord.x, 1); // the last tile

    TSnowParticle p;
    p._GlobalAlpha = 0.8f;
    p.mMinAlphaY = p.mMaxAlphaY = 1;
    // With an empty band the fade is a step: full alpha below it, 0 from the limit on. Dividing by
    // the band's height of 0 must not happen.
    EXPECT_EQ(TGeometryAnimationSnow::FlakeAlpha(p, 0.5), 0.8f);
    EXPECT_EQ(TGeometryAnimationSnow::FlakeAlpha(p, 1), 0);
    EXPECT_EQ(TGeometryAnimationSnow::FlakeAlpha(p, 2), 0);
    p.mMaxAlphaY = 3;
    // The fade is subtracted from the flake's own alpha and not multiplied with it: 0.8 - (1.5 -
    // 1) / (3 - 1) = 0.55, where a product would give 0.6.
    EXPECT_NEAR(TGeometryAnimationSnow::FlakeAlpha(p, 1.5), 0.55, 1e-6);
}

TEST(GeometryAnimationSnow, FallWrapsAndReplays) {
    const TAABB2 b = box(-8, -4.5, 8, 4.5);
    // Half the diagonal of the box. A field of this radius still covers the box when the fall is
    // tilted by the wind.
    const double U = std::hypot(16, 9) / 2;
    // Wrapping draws new sideways positions: a run replays from its seed.
    auto run = [&] {
        TGeometryAnimationSnow snow;
        snow._MinAlphaY = snow._MaxAlphaY = 0.5f; // an empty band
        // The seed comes before the creation, which draws the flakes, and the updates go on
        // drawing from the same sequence. Both runs therefore need the same times in the same
        // order.
        RandSeed(4);
        snow.createGeometry(b, 1, 1, 64, 64, 0);
        std::vector<TCustomVertexArray> frames;
        // The times include one far ahead, where a flake has to wrap many times within a single
        // update, and one before the start, where it leaves at the other end.
        for (double x : {0.0, 0.5, 3.0, 1000.0, -20.0}) {
            snow.updateGeometry(0, x, b, 1, 1);
            frames.push_back(snow.mGeometry.vertices);
            EXPECT_TRUE(finiteMesh(snow.mGeometry));
            for (const TSnowParticle& p : snow.mParticles) {
                // Wrapping rewrites mTranslateY, so the fall has to be computed from the particle
                // after the update. It may pass the field by twice the flake's size, so that a
                // flake is out of sight before it moves to the other side.
                const double py = p.mVelocity * x + p.mTranslateY;
                EXPECT_GE(py, -U - 2 * p.mSize - 1e-3) << x;
                EXPECT_LE(py, U + 2 * p.mSize + 1e-3) << x;
            }
            for (const TCustomVertex& v : snow.mGeometry.vertices)
                EXPECT_EQ(v.color.w, v.position.y < 0 ? 1 : 0);
        }
        return frames;
    };
    const auto first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(0, std::memcmp(first[i].data(), second[i].data(), first[i].size() * sizeof(TCustomVertex)))
            << i;
    TGeometryAnimationSnow many;
    // Four vertices for each of 2^30 flakes would be 2^32, more than a 32-bit count can hold, so
    // the number has to be cut before any size is computed from it.
    many._NumParticles = 1 << 30;
    many.createGeometry(b, 1, 1, 64, 64, 0);
    EXPECT_EQ(many.mParticles.size(), size_t(kMaxSnowParticles));
}

// One flake followed by hand: sway, fall, wind and spin from its drawn values,
// then a swing between -30 and 30 degrees at 2.5 turns per five time units.
TEST(GeometryAnimationSnow, AFlakeSwaysFallsWithTheWindAndTurns) {
    TRandomSeedScope seed(9);
    const TAABB2 b = box(-8, -4.5, 8, 4.5);
    const auto corners = [](const TGeometryAnimationSnow& snow) {
        std::array<TVector2, 4> c;
        for (size_t k = 0; k < 4; ++k)
            c[k] = {snow.mGeometry.vertices[k].position.x, snow.mGeometry.vertices[k].position.y};
        return c;
    };
    // The turn of corner 0 about the flake's middle.
    const auto turnOf = [](const std::array<TVector2, 4>& c) {
        // Corners 0 and 2 are opposite, so their average is the middle. Corner 0 of an unturned
        // flake lies at -3 pi / 4 from it, and adding 3 pi / 4 makes that a turn of 0.
        const double mx = (c[0].x + c[2].x) / 2, my = (c[0].y + c[2].y) / 2;
        return std::atan2(c[0].y - my, c[0].x - mx) + 3 * M_PI / 4;
    };
    // Angles that differ by whole turns are the same; remainder brings the difference into -pi ..
    // pi before it is compared.
    const auto sameAngle = [](double a, double b) {
        return std::abs(std::remainder(a - b, 2 * M_PI)) < 1e-4;
    };

    TGeometryAnimationSnow snow;
    snow._NumParticles = 1;
    snow.createGeometry(b, 1, 1, 64, 64, 0);
    // A copy and not a reference, because an update may change the particle, while the expected
    // values have to come from the drawn state.
    const TSnowParticle p = snow.mParticles[0];           // as drawn
    // Solves the fall equation for py = 0.5, so the flake is well inside its range whatever was
    // drawn. A wrap would draw a new sideways position and spoil the calculation.
    const double x = (0.5 - p.mTranslateY) / p.mVelocity; // half a unit below the middle: no wrap
    const double py = p.mVelocity * x + p.mTranslateY;
    ASSERT_GT(py, p.mStartY - 2 * p.mSize); // no wrap at this time
    ASSERT_LT(py, p.mEndY + 2 * p.mSize);
    snow.updateGeometry(0, x, b, 1, 1);
    const double px =
        std::sin(M_PI * p.mPeriod * 2 * x / p.mEndTime + p.mStartAngle) * p.mAmplitude + p.mStartX;
    const double w = 30 * M_PI / 180;
    const auto c = corners(snow);
    // Sway and fall are worked out upright and then turned together by the wind angle of 30
    // degrees about the origin.
    EXPECT_NEAR((c[0].x + c[2].x) / 2, std::cos(w) * px - std::sin(w) * py, 1e-4);
    EXPECT_NEAR((c[0].y + c[2].y) / 2, std::sin(w) * px + std::cos(w) * py, 1e-4);
    EXPECT_NEAR(std::hypot(c[2].x - c[0].x, c[2].y - c[0].y), p.mSize * std::sqrt(2.0), 1e-5);
    EXPECT_TRUE(sameAngle(turnOf(c), std::abs(2 * M_PI * p.mRotVelocity * x / 5) + p.mStartAngle))
        << turnOf(c);

    TGeometryAnimationSnow swing;
    swing._NumParticles = 1;
    swing._UseMinMaxRot = true;
    // Equal limits leave nothing to draw, so the speed is exactly 2.5, or half a turn (pi) per
    // time unit.
    swing._MinRotVelocity = swing._MaxRotVelocity = 2.5f;
    swing.createGeometry(b, 1, 1, 64, 64, 0);
    const double a = -M_PI / 6, span = M_PI / 3;
    // The turn runs linearly in tc between the limits and is then eased by a cosine, which keeps
    // both limits in place and slows the swing near them. After 0.2 the linear angle is 36 of 60
    // degrees along the way, which eases to about 9.3 degrees.
    const auto eased = [&](double tc) { return a + span * (1 - std::cos(M_PI * (tc - a) / span)) / 2; };
    const struct {
        double time, turn;
    } steps[] = {{0.2, eased(a + 0.2 * M_PI)},         // rising from the lower limit
                 {0.5, M_PI / 6},                      // past the upper limit: held there, turns back
                 {0.6, eased(M_PI / 6 - 0.1 * M_PI)}}; // falling
    // The swing keeps its angle and direction from one update to the next, so the steps depend on
    // each other and on their order: 0.5 goes 54 degrees beyond the 36 already covered and is held
    // at 30, and 0.6 comes 18 degrees back from there.
    for (const auto& step : steps) {
        swing.updateGeometry(0, step.time, b, 1, 1);
        EXPECT_TRUE(sameAngle(turnOf(corners(swing)), step.turn))
            << step.time << " " << turnOf(corners(swing));
    }
}

// ---- Lists ------------------------------------------------------------------------

TEST(GeometryAnimationLists, EntriesOfBothListsAndTheKindTables) {
    // The layer list has its full count from construction, while the transition list is filled by
    // BuildTransitionAnimations.
    TLayerAnimationList layer;
    TTransitionAnimationList transition;
    BuildTransitionAnimations(transition);
    ASSERT_EQ(layer.Count(), kLayerAnimationCount);
    ASSERT_EQ(transition.Count(), kTransitionAnimationCount);
    // Both lists have a circle at 8, but with opposite directions. Index 15 even holds different
    // kinds, so an index is meaningful only together with its list.
    EXPECT_TRUE(dynamic_cast<TGeometryAnimationCircle*>(layer[8])->mDirection);
    EXPECT_FALSE(dynamic_cast<TGeometryAnimationCircle*>(transition[8])->mDirection);
    EXPECT_NE(dynamic_cast<TGeometryAnimationBlur*>(layer[15]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationGradient*>(layer[19]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationParalax*>(layer[20]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationAlpha*>(transition[15]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationWave2*>(transition[21]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationTurn*>(transition[22]), nullptr);
    EXPECT_NE(dynamic_cast<TGeometryAnimationMozaikAngle*>(transition[11]), nullptr);

    // An index of -1 means that the kind has no entry in that list. Several kinds can share one
    // entry: the radar, half-turn and brush kinds all lead to 15.
    const struct {
        TSlideAnimation kind;
        int layerIndex, transitionIndex;
    } cases[] = {{saLine, 0, 0},
                 {saLine3Background, -1, 2},
                 {saCircle2, 8, 8},
                 {saMozaikaBackground, -1, 11},
                 {saJaluseHor, 13, 13},
                 {saAlpha, 15, -1},
                 {saAlphaNew, -1, 15},
                 {saRadarVersion2, -1, 15},
                 {saHalfTurn3, -1, 15},
                 {saBrushVersion4, -1, 15},
                 {saBlur, -1, 14},
                 {saPageBottomLeft, -1, 16},
                 {saExplosionVersion3, -1, 17},
                 {saParticles, 18, -1},
                 {saParalax, 20, -1},
                 {saWave, -1, 20},
                 {saWave2Version8, -1, 21},
                 {saTurn, -1, 22},
                 {saGradientMask, 19, 23},
                 {saVideoMaskInvert, -1, 23},
                 {sa3DMoveUp, -1, -1},
                 {saTransitionSlide, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerAnimationIndex(c.kind), c.layerIndex) << int(c.kind);
        EXPECT_EQ(TransitionAnimationIndex(c.kind), c.transitionIndex) << int(c.kind);
    }
    // Mask n lives at index 23 + n. Asking for mask 2 first therefore extends the list to 26
    // entries, and mask 0 then finds its place at 23 without growing it again. A negative mask
    // gives null and not an entry from before the masks.
    TGeometryAnimationGradient* mask2 = TransitionGradient(transition, 2);
    ASSERT_NE(mask2, nullptr);
    EXPECT_EQ(transition.Count(), 26);
    EXPECT_EQ(transition[25], mask2);
    EXPECT_EQ(TransitionGradient(transition, 0), transition[23]);
    EXPECT_EQ(transition.Count(), 26);
    EXPECT_EQ(TransitionGradient(transition, -1), nullptr);
}

// A layer's entry is made on its first use and is the same object from then
// on, even when the interface and the render thread first ask at once.
TEST(GeometryAnimationLists, ALayersEntryIsMadeOnceWhoeverAsksFirst) {
    // Only the very first access can collide, so each round needs a fresh list, and many rounds
    // raise the chance that the two threads really meet.
    for (int round = 0; round < 50; ++round) {
        TLayerAnimationList layer;
        TGeometryAnimation* seen[2] = {};
        // The other thread spins on this flag until the main thread is ready to ask too; without
        // it, starting the thread would take long enough to separate the two calls.
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go.load()) {
            }
            seen[1] = layer[19];
        });
        go = true;
        seen[0] = layer[19];
        // The join has to come before seen[1] is read: it makes the plain write of the other
        // thread visible here.
        other.join();
        ASSERT_EQ(seen[0], seen[1]);
        EXPECT_EQ(layer[19], seen[0]);
        EXPECT_NE(dynamic_cast<TGeometryAnimationGradient*>(seen[0]), nullptr);
    }
}

// A slide's transition list makes only the entries its transitions ask for;
// a recreated list starts empty again, its additions gone.
TEST(GeometryAnimationLists, ATransitionListMakesOnlyTheEntriesAskedFor) {
    TTransitionAnimationList list;
    EXPECT_EQ(list.Count(), 0);
    BuildTransitionAnimations(list);
    // Counts through ForEachMade because indexing would make the very entries that are being
    // counted.
    auto made = [&] {
        int n = 0;
        list.ForEachMade([&](TGeometryAnimation*) { ++n; });
        return n;
    };
    EXPECT_EQ(list.Count(), kTransitionAnimationCount);
    EXPECT_EQ(made(), 0);
    TGeometryAnimation* page = list[16];
    EXPECT_NE(dynamic_cast<TGeometryAnimationRulon*>(page), nullptr);
    EXPECT_EQ(list[16], page);
    // The gradient is an addition behind the fixed entries: it raises the count by one and is made
    // at once, so together with the page roll two entries exist.
    ASSERT_NE(TransitionGradient(list, 0), nullptr);
    EXPECT_EQ(made(), 2);
    EXPECT_EQ(list.Count(), kTransitionAnimationCount + 1);
    // Building again drops the made entries along with the addition, so page no longer refers to
    // an entry of the list from here on.
    BuildTransitionAnimations(list);
    EXPECT_EQ(list.Count(), kTransitionAnimationCount);
    EXPECT_EQ(made(), 0);
    // The count itself is the first index out of range. It has to throw and not extend the list,
    // as only TransitionGradient adds entries on request here.
    EXPECT_THROW(list.GetItems(kTransitionAnimationCount), EListError);
}
