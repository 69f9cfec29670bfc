// The selection gizmo: pointer classification against the boxes of the last
// frame, gestures applied with fixed matrices, route point insertion, large
// selections, and the user interface clicking while frames run.
#include "LayerSelected.h"
#include "FakeLayer.h"
#include "LayerPath.h"
#include "SceneLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using wctest::FakeLayer;

namespace {

// Scene (x, y) maps to window (20x + 100, 20y + 99), +y down, on 200 x 200;
// a fake layer's box (-1, -1)..(1, 1) becomes (80, 79)..(120, 119).
void fixedMatrices(TLayerSelected& g) {
    g.resize(0, 0, 200, 200, 200, 200);
    // There is no perspective: nothing feeds w, so depth does not change a layer's size on screen.
    // The second matrix negates y, which turns the scene's +y into window down. For x = 1 it gives
    // 0.2, and 100 + 0.2 * 100 = 120. The vertical centre lands on 99, not 100, because rows count
    // from 0 to 199.
    g.setMatrices({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                  {0.2, 0, 0, 0, 0, -0.2, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 1}, {0, 0, 200, 200});
}

double kf(const TLayer& l, TKeyFrameValues id) {
    return const_cast<TLayer&>(l).mKeyFrames.GetCurrent()->KeyFrameValue[id];
}

// Press at p, move to q, one frame before and after.
void drag(TLayerSelected& g, TLayer& l, int px, int py, int qx, int qy, int expectCode) {
    // The press is classified against the boxes of the last frame, so a frame has to run before
    // it.
    g.update();
    EXPECT_EQ(g.handleButtonLeft(px, py, true), expectCode);
    g.update();
    double angle = 0;
    g.handleMove(qx, qy, angle);
    // The gesture takes effect in a frame, not in handleMove. The layer's own update then follows,
    // so that a later g.update() can build the box from the changed values.
    g.update();
    l.update(0, 0, 1);
}

} // namespace

TEST(LayerSelectedTest, ClassificationOfOneAndOfTwoLayers) {
    FakeLayer a(nullptr, "image", "a"), b(nullptr, "image", "b");
    TLayerSelected g;
    g.resize(0, 0, 200, 100, 400, 400);
    g.AddLayer(&a);
    // The box is set by hand and no frame runs, so the table depends on this rectangle alone.
    g.SetBoxes({{100, 100, 200, 200}});
    // The edge and corner points lie 2 px inside the box. (150, 90) is the rotation handle, 0.1 *
    // 100 = 10 px above the top edge at 100. (130, 130) is inside, but near neither the centre nor
    // an edge.
    const struct {
        int x, y, press, move;
    } cases[] = {
        {150, 150, kGizmoCentre, kGizmoMove},
        {102, 102, 2, 2},
        {198, 102, 3, 3},
        {102, 198, 4, 4},
        {198, 198, 5, 5},
        {150, 102, 6, 6},
        {150, 198, 7, 7},
        {102, 150, 8, 8},
        {198, 150, 9, 9},
        {150, 90, kGizmoRotate, kGizmoRotate},
        {50, 50, 0, 0},
        {130, 130, 1, 1},
    };
    for (const auto& c : cases) {
        double angle = 0;
        EXPECT_EQ(g.hitTest(c.x, c.y, true), c.press) << c.x << "," << c.y;
        // No button has gone down through handleButtonLeft, so the move merely reports what is
        // under the pointer. It differs from the press at the centre alone.
        EXPECT_EQ(g.handleMove(c.x, c.y, angle), c.move) << c.x << "," << c.y;
    }
    EXPECT_EQ(g.hitTest(150, 150, false), 0) << "only a press classifies";

    // The box is not set again, so the points keep their places and the count of layers makes the
    // difference: with one layer (102, 102) gave 2 and (150, 90) gave kGizmoRotate.
    g.AddLayer(&b);
    g.AddLayer(&b); // once only
    EXPECT_EQ(g.Count(), 2);
    EXPECT_EQ(g.hitTest(102, 102, true), kGizmoMove) << "no handles with two layers";
    EXPECT_EQ(g.hitTest(150, 90, true), 0);
}

TEST(LayerSelectedTest, ReleaseEndsTheGestureAndAPressOnNothingClears) {
    FakeLayer a(nullptr, "image", "a");
    TLayerSelected g;
    fixedMatrices(g);
    g.AddLayer(&a);
    g.update();
    EXPECT_EQ(g.handleButtonLeft(100, 99, true), kGizmoCentre);
    EXPECT_EQ(g.State(), kGizmoCentre);
    EXPECT_EQ(g.handleButtonLeft(100, 99, false), 0);
    EXPECT_EQ(g.State(), 0);
    // (5, 5) lies outside the box (80, 79)..(120, 119). Such a press must empty the boxes together
    // with the selection, or a later click could hit the box of a layer no longer selected.
    EXPECT_EQ(g.handleButtonLeft(5, 5, true), 0);
    EXPECT_EQ(g.Count(), 0);
    EXPECT_TRUE(g.Boxes().empty());
}

TEST(LayerSelectedTest, NothingIsAppliedForDepthZeroOrInCameraView) {
    FakeLayer a(nullptr, "image", "a");
    a.z = 0;
    TLayerSelected g;
    fixedMatrices(g);
    g.AddLayer(&a);
    // The result tells whether the frame had something to work on. Layers left at FakeLayer's own
    // depth of -5 give true, as the test with 300 layers shows.
    EXPECT_FALSE(g.update());
    a.z = -5;
    g.UseCamera = true;
    EXPECT_EQ(g.hitTest(100, 99, true), 0);
}

// A lone snow layer has no box on screen, yet takes the depth step too; a
// small step of a fine wheel counts as a whole one.
TEST(LayerSelectedTest, WheelStopsAtDepthMinusFive) {
    for (const char* kind : {"image", "snow"}) {
        SCOPED_TRACE(kind);
        FakeLayer a(nullptr, kind, "a"); // z -5, TranslateZ 0
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(&a);
        g.handleWheel(0, 0, -120);
        g.update();
        EXPECT_DOUBLE_EQ(kf(a, KeyFrameValueTranslateZ), 0) << "would go below -5";
        // Both turns arrive before a single frame and add up: 120 is one step of 0.1 and 15 is
        // another, which makes 0.2. The step refused above must not stay pending, or the sum would
        // be 0.1.
        g.handleWheel(0, 0, 120);
        g.handleWheel(0, 0, 15);
        g.update();
        EXPECT_NEAR(kf(a, KeyFrameValueTranslateZ), 0.2, 1e-9);
        g.update(); // steps are applied once
        EXPECT_NEAR(kf(a, KeyFrameValueTranslateZ), 0.2, 1e-9);
    }
}

TEST(LayerSelectedTest, GesturesWithFixedMatrices) {
    {
        FakeLayer a(nullptr, "image", "a");
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(&a);
        drag(g, a, 100, 99, 120, 109, kGizmoCentre);
        // At 20 px per unit, the drag of (20, 10) px is a shift of (1.0, 0.5).
        EXPECT_NEAR(kf(a, KeyFrameValueTranslateX), 1.0, 1e-4);
        EXPECT_NEAR(kf(a, KeyFrameValueTranslateY), 0.5, 1e-4);
        g.update(); // the next frame's box follows the layer
        ASSERT_EQ(g.Boxes().size(), 1u);
        EXPECT_NEAR(g.Boxes()[0].minX, 100, 0.01) << "the box follows the layer";
    }
    {
        FakeLayer a(nullptr, "image", "a");
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(&a);
        drag(g, a, 118, 117, 138, 137, 5); // bottom-right corner, one box size outwards
        // Scaling is about the centre, 20 px from each edge of the 40 px box. Dragging the corner
        // 20 px out gives (20 + 20) / 20 = 2.
        EXPECT_NEAR(kf(a, KeyFrameValueScaleX), 2.0, 1e-4);
        EXPECT_NEAR(kf(a, KeyFrameValueScaleY), 2.0, 1e-4);
    }
    {
        FakeLayer a(nullptr, "image", "a");
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(&a);
        // The rotation handle sits 0.1 screen heights (20 px) above the box.
        drag(g, a, 100, 59, 140, 99, kGizmoRotate);
        // The pointer goes from 40 px straight above the box centre (100, 99) to 40 px right of
        // it: a quarter turn, positive when clockwise on screen.
        EXPECT_NEAR(kf(a, KeyFrameValueAngleOXY), 90, 1e-3);
    }
}

TEST(LayerSelectedTest, ScaleThatWouldVanishOrFlipIsIgnored) {
    // The factor is 1 + shift / 20, with 20 px from centre to edge. A shift of -10 gives 0.5,
    // while -60 gives -2, which would mirror the layer, so the scale stays at 1. An edge handle
    // leaves the other axis alone.
    const struct {
        int px, py, qx, qy, code;
        double scaleX, scaleY;
    } cases[] = {
        {118, 99, 108, 99, 9, 0.5, 1}, // right edge halfway in
        {118, 99, 58, 99, 9, 1, 1},    // past the other edge: k <= 0
        {118, 117, 58, 57, 5, 1, 1},   // corner: g <= -1
        {118, 117, 108, 107, 5, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        FakeLayer a(nullptr, "image", "a");
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(&a);
        drag(g, a, c.px, c.py, c.qx, c.qy, c.code);
        EXPECT_NEAR(kf(a, KeyFrameValueScaleX), c.scaleX, 1e-4) << c.qx;
        EXPECT_NEAR(kf(a, KeyFrameValueScaleY), c.scaleY, 1e-4) << c.qx;
    }
}

namespace {

// A straight route along y = 0 from x -3 to 3 in a box (-4, -4)..(4, 4) and
// a filled shape covering |y| < 0.5 (what Contains tests).
std::unique_ptr<TLayerPath> straightPath(TArrayVector4 points) {
    auto p = std::make_unique<TLayerPath>();
    // A layer at depth zero takes no gestures, so the route gets the same depth as the fake
    // layers.
    p->z = -5;
    p->aabb.min = {-4, -4};
    p->aabb.max = {4, 4};
    p->mPointsArray = std::move(points);
    // Runs once the points are in place: mTextId and mTextArray have to hold one entry per point,
    // which the insertion test checks again afterwards.
    p->UpdateTextArrays();
    TCustomVertex v[4];
    v[0].position = {-4, -0.5f, 0};
    v[1].position = {4, -0.5f, 0};
    v[2].position = {4, 0.5f, 0};
    v[3].position = {-4, 0.5f, 0};
    p->mGeomDirka.vertices.assign(v, v + 4);
    p->mGeomDirka.indices = {0, 1, 2, 0, 2, 3};
    p->update(0, 0, 1);
    return p;
}

// Window position of a route point at (x, y) with the box above: 20 px per unit.
int wx(double x) {
    return int(std::lround(20 * x + 100));
}
int wy(double y) {
    return int(std::lround(20 * y + 99));
}

} // namespace

TEST(LayerSelectedTest, RoutePointDragAndInsertion) {
    // Each point carries two parameters, z and w, and a segment runs from the w of its first point
    // to the z of its second. Halfway between x -1 and 1 that is (0.4 + 0.6) / 2 = 0.5, and at x 2
    // it is (0.7 + 0.9) / 2 = 0.8.
    const TArrayVector4 line = {
        {-3, 0, 0, 0.1f}, {-1, 0, 0.3f, 0.4f}, {1, 0, 0.6f, 0.7f}, {3, 0, 0.9f, 1.0f}};
    {
        auto p = straightPath(line);
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(p.get());
        drag(g, *p, wx(-1), wy(0), wx(-1) + 10, wy(0) + 20, kGizmoPathPoint + 1);
        EXPECT_EQ(p->mSeletedPoint, 1);
        EXPECT_NEAR(p->mPointsArray[1].x, -0.5, 1e-3);
        EXPECT_NEAR(p->mPointsArray[1].y, 1.0, 1e-3);
    }
    // The field at is the index the new point will take, or -1 for none. x = -3.6 is inside the
    // filled shape, which starts at -4, but before the route's first point at -3. With equal
    // points there is no length to divide by.
    const struct {
        const char* what;
        TArrayVector4 points;
        double x, y;
        int at;
        double param;
    } cases[] = {
        {"inside the second segment", line, 0, 0, 2, 0.5},
        {"outside the shape", line, 0, 2, -1, 0},
        {"before the first point", line, -3.6, 0, -1, 0},
        {"a zero-length last segment is skipped",
         {line[0], line[1], line[2], line[3], line[3]},
         2,
         0,
         3,
         0.8},
        {"a single point has no segment", {line[0]}, -3, 0, -1, 0},
        {"all points equal", {line[1], line[1], line[1]}, -1, 0, -1, 0},
    };
    for (const auto& c : cases) {
        auto p = straightPath(c.points);
        TLayerSelected g;
        fixedMatrices(g);
        g.AddLayer(p.get());
        g.update();
        // The right button returns -1 even when a point will be added; the outcome is read from
        // AddPointIndex and PointToAdd.
        EXPECT_EQ(g.handleButtonRight(wx(c.x), wy(c.y), true), -1) << c.what;
        EXPECT_EQ(g.AddPointIndex(), c.at) << c.what;
        if (c.at < 0) continue;
        EXPECT_NEAR(g.PointToAdd().z, c.param, 1e-3) << c.what;
        const size_t before = p->mPointsArray.size();
        // The click just records the point, and the next frame inserts it. The index then falls
        // back to -1, so that a further frame does not insert it again.
        g.update();
        ASSERT_EQ(p->mPointsArray.size(), before + 1) << c.what;
        // One pixel is 0.05 units, so the tolerance allows for a click rounded to whole pixels.
        EXPECT_NEAR(p->mPointsArray[size_t(c.at)].x, c.x, 0.06) << c.what;
        EXPECT_EQ(p->mTextId.size(), before + 1);
        EXPECT_EQ(p->mTextArray.Count(), int(before + 1));
        EXPECT_EQ(g.AddPointIndex(), -1);
    }
}

TEST(LayerSelectedTest, ThreeHundredSelectedLayersGetABoxEach) {
    // The gizmo is given raw addresses. Separate heap objects keep theirs while the vector grows,
    // and the vector, declared first, outlives the gizmo.
    std::vector<std::unique_ptr<FakeLayer>> layers;
    TLayerSelected g;
    fixedMatrices(g);
    for (int i = 0; i < 300; ++i) {
        layers.push_back(std::make_unique<FakeLayer>(nullptr, "image", "l"));
        g.AddLayer(layers.back().get());
    }
    EXPECT_TRUE(g.update());
    EXPECT_EQ(g.Boxes().size(), 300u);
    double angle = 0;
    EXPECT_EQ(g.handleMove(100, 99, angle), kGizmoMove);
}

TEST(LayerSelectedTest, ClicksWhileTheRenderThreadRunsFrames) {
    std::vector<std::unique_ptr<FakeLayer>> layers;
    for (int i = 0; i < 8; ++i)
        layers.push_back(std::make_unique<FakeLayer>(nullptr, "image", "l"));
    TLayerSelected g;
    fixedMatrices(g);
    std::atomic<bool> stop{false};
    std::thread render([&] {
        while (!stop.load()) {
            // The lock is taken anew for each frame, so the scene is free between frames.
            std::lock_guard<TSceneLock> frame(SceneLock());
            g.update();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        g.AddLayer(layers[size_t(i % 8)].get());
        double angle = 0;
        g.handleMove(90 + i % 30, 99, angle);
        // Even rounds press at x 5, off the boxes, which clears the selection; odd rounds press at
        // the box centre. What a press hits depends on how far the other thread has got, so the
        // results are not checked.
        g.handleButtonLeft(i % 2 ? 100 : 5, 99, true);
        g.handleButtonLeft(100, 99, false);
        if (i % 50 == 0) g.ClearSelection();
    }
    stop = true;
    // The thread uses g and stop by reference, so it has to end before they go out of scope.
    render.join();
    EXPECT_LE(g.Count(), 8);
}
