// The layer base and the picture layer on the processor: key-frame value
// corrections, outline and rounded shape, ring scales, placements, show and
// hide windows and the register of live ids.
#include "GeometryAnimation.h"
#include "LayerIds.h"
#include "LayerImage.h"
#include "Numbers.h"
#include "TextureContainerGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Corners go in as min x, min y, max x, max y, and are narrowed to Single, so the tests compare
// derived boxes with a tolerance.
TAABB2 box(double x0, double y0, double x1, double y1) {
    TAABB2 b;
    b.min = {Single(x0), Single(y0)};
    b.max = {Single(x1), Single(y1)};
    return b;
}

// A picture layer as if a w x h picture had been loaded.
std::unique_ptr<TLayerImage> pictureLayer(uint32_t w, uint32_t h, bool reflection = false) {
    auto layer = std::make_unique<TLayerImage>();
    layer->mWidth = w;
    layer->mHeight = h;
    // Both pictures used in these tests, 400 x 300 and 200 x 100, fit inside the 512 x 512 texture
    // without filling it.
    layer->mWidth2 = 512;
    layer->mHeight2 = 512;
    layer->mReflection = reflection;
    // This comes last because the outline is built from the sizes and the reflection flag set
    // above.
    layer->createGeometry(true);
    return layer;
}

// Runs one frame on context 0: update evaluates the key frames at time 0 of a layer spanning 0..1,
// then updateGeometry builds meshes from those values. A value set with SetKeyFrameValue reaches
// the geometry only in that order.
void refresh(TLayerImage& layer) {
    // One entry per context. 640 x 480 has the same 4:3 shape as the screen box passed below.
    // These are globals, so they stay set after the test that called this.
    GpuWindowWidth = {640, 640};
    GpuWindowHeight = {480, 480};
    layer.update(0, 0, 1);
    layer.updateGeometry(0, box(-2, -1.5, 2, 1.5), 0, 0, 1, 0, 2);
}

} // namespace

// An angle beyond half a turn is brought back by one full turn: 190 - 360 = -170, -200 + 360 =
// 160, 540 - 360 = 180. Both 180 and -180 are kept as given, so the limits belong to the range.
TEST(LayerTest, AngleOXYIsCorrectedOnceEachWay) {
    const struct {
        double in, stored;
    } cases[] = {{190, -170}, {-200, 160}, {540, 180}, {180, 180}, {-180, -180}, {45, 45}};
    auto layer = std::make_unique<TLayerImage>();
    for (const auto& c : cases) {
        layer->SetKeyFrameValue(KeyFrameValueAngleOXY, c.in);
        EXPECT_DOUBLE_EQ(layer->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAngleOXY], c.stored)
            << c.in;
    }
    // Other values are stored as given.
    layer->SetKeyFrameValue(KeyFrameValueAngleOYZ, 190);
    // 190 is the input that became -170 above, so this shows that the correction is tied to the
    // OXY angle alone.
    EXPECT_DOUBLE_EQ(layer->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAngleOYZ], 190);
}

// The 400 x 300 picture becomes half extents 0.8 x 0.6, which keeps its 4:3 ratio. Reflection
// raises the outline from 4 to 28 points but must leave its extent unchanged, so both cases share
// the same bounds.
TEST(LayerTest, OutlineSpansTheHalfExtentsWithFourOrTwentyEightPoints) {
    for (bool reflection : {false, true}) {
        auto layer = pictureLayer(400, 300, reflection);
        EXPECT_NEAR(layer->pw, 0.8, 1e-9);
        EXPECT_NEAR(layer->ph, 0.6, 1e-9);
        const TCustomVertexArray& outline = layer->mGeomDirka.beginVertices;
        ASSERT_EQ(outline.size(), reflection ? 28u : 4u);
        TAABB2 extent;
        for (const TCustomVertex& v : outline)
            extent.expandBy(v.position);
        EXPECT_NEAR(extent.min.x, -0.8, 1e-6);
        EXPECT_NEAR(extent.min.y, -0.6, 1e-6);
        EXPECT_NEAR(extent.max.x, 0.8, 1e-6);
        EXPECT_NEAR(extent.max.y, 0.6, 1e-6);
        // The walk starts bottom-left with texture (0, 0) and z at the layer's depth.
        EXPECT_FLOAT_EQ(outline[0].position.x, -0.8f);
        EXPECT_FLOAT_EQ(outline[0].texCoord.x, 0);
        EXPECT_FLOAT_EQ(outline[0].position.z, -5);
    }
}

// The shape is a closed line of 100 points, 25 of them on the first corner's arc. With half
// extents 0.8 x 0.6 and an arc radius of 0.05, that corner's centre lies 0.05 inside both edges,
// at (0.75, -0.55).
TEST(LayerTest, RoundedShapeHasCornerArcsOfRadius3AndCloses) {
    auto layer = pictureLayer(400, 300);
    const TCustomVertexArray& shape = layer->mGeomDirkaShadow.beginVertices;
    ASSERT_EQ(shape.size(), 100u);
    // Compared exactly, not within a tolerance: the last point has to repeat the first one or the
    // line would not close.
    EXPECT_EQ(shape.front().position.x, shape.back().position.x);
    EXPECT_EQ(shape.front().position.y, shape.back().position.y);
    // The first quarter turns about the corner (+radius1/2, -radius2/2).
    const double cx = layer->radius1 / 2, cy = -layer->radius2 / 2;
    for (int i = 0; i < 25; ++i)
        EXPECT_NEAR(std::hypot(shape[size_t(i)].position.x - cx, shape[size_t(i)].position.y - cy), 0.05,
                    1e-5)
            << i;
    // Rounding only cuts the corners; the shape still reaches the full half extents of the
    // picture.
    TAABB2 extent;
    for (const TCustomVertex& v : shape)
        extent.expandBy(v.position);
    EXPECT_NEAR(extent.max.x, 0.8, 1e-4);
    EXPECT_NEAR(extent.max.y, 0.6, 1e-4);
}

// On each axis the box takes the largest distance from zero and uses it on both sides. Here x runs
// from -0.3 to 0.8 and gives -0.8..0.8, and y runs from -0.1 to 0.2 and gives -0.2..0.2.
TEST(LayerTest, CalcAABBIsSymmetricAboutZero) {
    auto layer = std::make_unique<TLayerImage>();
    layer->mGeomDirka.vertices = {AnimationVertex(-0.3, -0.1), AnimationVertex(0.8, 0.2)};
    layer->CalcAABB();
    EXPECT_FLOAT_EQ(layer->aabb.min.x, -0.8f);
    EXPECT_FLOAT_EQ(layer->aabb.max.x, 0.8f);
    EXPECT_FLOAT_EQ(layer->aabb.min.y, -0.2f);
    EXPECT_FLOAT_EQ(layer->aabb.max.y, 0.2f);
}

TEST(LayerTest, PlacementFromAnotherScreenIsReexpressedAndReadsBack) {
    auto layer = pictureLayer(400, 300);
    const TAABB2 screen = box(-2, -1.5, 2, 1.5); // 4:3
    // A new layer already has one key frame, so index 0 is valid without adding any.
    TKeyFrame& k = *layer->mKeyFrames[0];
    k.IsFoundNewPosition = true;
    k.NewPosition = FloatRect(0.25f, 0.25f, 0.75f, 0.75f);
    k.NewPositionScreenSize = {1600, 900};
    // Before updateScreen the answer comes from the pending placement. It was recorded on a 16:9
    // screen and is read on a 4:3 one, so its half width grows by (16/9) / (4/3) = 4/3, from 0.25
    // to 1/3 about the centre 0.5, giving 1/6..5/6. The heights stay as recorded.
    const TFloatRect pending = layer->GetPosition(0, screen);
    EXPECT_NEAR(pending.Left, 1.0 / 6, 1e-6);
    EXPECT_NEAR(pending.Right, 5.0 / 6, 1e-6);
    EXPECT_NEAR(pending.Top, 0.25, 1e-6);
    EXPECT_NEAR(pending.Bottom, 0.75, 1e-6);
    // Applies the placement to the key frame and clears the flag. The next GetPosition therefore
    // works back from the stored values and must land on the same rectangle.
    layer->updateScreen(screen);
    EXPECT_FALSE(k.IsFoundNewPosition);
    const TFloatRect applied = layer->GetPosition(0, screen);
    EXPECT_NEAR(applied.Left, 1.0 / 6, 1e-5);
    EXPECT_NEAR(applied.Right, 5.0 / 6, 1e-5);
    EXPECT_NEAR(applied.Top, 0.25, 1e-5);
    EXPECT_NEAR(applied.Bottom, 0.75, 1e-5);
    // Outside the key frames: the empty rectangle.
    EXPECT_EQ(layer->GetPosition(-1, screen), TFloatRect{});
    EXPECT_EQ(layer->GetPosition(layer->mKeyFrames.Count(), screen), TFloatRect{});
}

// The layer's name selects the rule. A "rectangle" scales both axes by the border value 1.2. An
// "image" keeps the rim equally thick on all sides: at 200 x 100 the half width is twice the half
// height, so 0.2 of the width equals 0.4 of the height, and y scales by 1.4.
TEST(LayerTest, BorderRingThicknessByKind) {
    const struct {
        const char* kind;
        double rx, ry;
    } cases[] = {{"image", 1.2, 1.4}, {"rectangle", 1.2, 1.2}};
    for (const auto& c : cases) {
        auto layer = pictureLayer(200, 100);
        layer->name = c.kind;
        layer->SetKeyFrameValue(KeyFrameValueBorder, 1.2);
        refresh(*layer);
        const TGeometry& rim = layer->mGeomBorder;
        const size_t n = rim.beginVertices.size();
        // The rim mesh holds four rings of n points each, in the outline's order, so point i of
        // the last ring sits at 3 * n + i. The check must stop the test on a mismatch, because the
        // loop below indexes by it.
        ASSERT_EQ(rim.vertices.size(), 4 * n);
        for (size_t i = 0; i < n; ++i) {
            const TCustomVertex& outer = rim.vertices[3 * n + i];
            // The ratio can be taken because the outline without reflection is just the four
            // corners, none of which has a zero coordinate.
            EXPECT_NEAR(outer.position.x / rim.beginVertices[i].position.x, c.rx, 1e-4) << c.kind;
            EXPECT_NEAR(outer.position.y / rim.beginVertices[i].position.y, c.ry, 1e-4) << c.kind;
        }
    }
}

TEST(LayerTest, OnlyAnOutlineChangeDoesNotRebuild) {
    auto layer = pictureLayer(400, 300);
    // Brings context 0's record of drawn values up to date, so the first pass below differs from
    // it in the smoothing factors and not in the key-frame values.
    refresh(*layer);
    const TAABB2 screen = box(-2, -1.5, 2, 1.5);
    // One pass evaluates the key frames and reports whether the meshes were rebuilt. Its arguments
    // stay fixed, so after the first call only a changed key-frame value can turn the answer to
    // true.
    const auto pass = [&] {
        layer->update(0, 0, 1);
        return layer->updateGeometryDirkaAndBorder(layer->aabb, false, 0, 5, 1.5f, 1.5f, layer->mDirkaBatch,
                                                   layer->mBorderBatch, layer->mGeomDirka, layer->mGeomBorder,
                                                   0, screen, 0, 0, 1);
    };
    EXPECT_TRUE(pass()); // new smoothing factors
    EXPECT_FALSE(pass());
    layer->SetKeyFrameValue(KeyFrameValueConturX, 1.7);
    EXPECT_FALSE(pass());
    layer->SetKeyFrameValue(KeyFrameValueAlpha, 0.5);
    EXPECT_TRUE(pass());
    // Context 1 keeps its own record.
    EXPECT_NE(layer->GetKeyFrameOldValue(KeyFrameValueAlpha, 1), 0.5);
}

// Show covers 0..0.6 and hide 0.5..0.7, so they overlap. The whole span of 0.7 is then divided in
// proportion to the two lengths: 0.7 * 0.6 / 0.8 = 0.525 for show and 0.7 * 0.2 / 0.8 = 0.175 for
// hide.
TEST(LayerTest, OverlappingShowAndHideShareTheirWindow) {
    auto layer = std::make_unique<TLayerImage>();
    layer->ShowAnimationStart = 0;
    layer->ShowAnimationLength = 0.6;
    layer->HideAnimationStart = 0.5;
    layer->HideAnimationLength = 0.2;
    EXPECT_NEAR(layer->GetTrueShowAnimationLength(), 0.525, 1e-12);
    EXPECT_NEAR(layer->GetTrueHideAnimationLength(), 0.175, 1e-12);
    // Show now ends at 0.3, before hide begins at 0.5, so both keep their own lengths.
    layer->ShowAnimationLength = 0.3;
    EXPECT_DOUBLE_EQ(layer->GetTrueShowAnimationLength(), 0.3);
    EXPECT_DOUBLE_EQ(layer->GetTrueHideAnimationLength(), 0.2);
}

TEST(LayerTest, SetShowAnimationTypeTakesTheEntrysDefaults) {
    auto layer = std::make_unique<TLayerImage>();
    // The 7 and the cleared flag are markers: they survive setting the same kind again, and
    // setting a different kind replaces them.
    layer->ShowAnimationParam[0] = 7;
    layer->mFirstAnimateShow = false;
    layer->SetShowAnimationType(saAlpha); // the current kind: nothing
    EXPECT_EQ(layer->ShowAnimationParam[0], 7);
    EXPECT_FALSE(layer->mFirstAnimateShow);
    layer->SetShowAnimationType(saLine);
    EXPECT_EQ(layer->ShowAnimation, saLine);
    EXPECT_EQ(layer->ShowAnimationParam, layer->mShowAnimations[LayerAnimationIndex(saLine)]->mParam);
    EXPECT_TRUE(layer->mFirstAnimateShow);
    // Marks the parameters again, so that a copy of the new entry's defaults would be noticed.
    layer->ShowAnimationParam[0] = 9;
    layer->SetShowAnimationType(saTurn); // no layer mesh: kind stored, parameters kept
    EXPECT_EQ(layer->ShowAnimation, saTurn);
    EXPECT_EQ(layer->ShowAnimationParam[0], 9);
    // Hide kinds take their defaults from a table of their own, not from the show table.
    layer->SetHideAnimationType(saCircle);
    EXPECT_EQ(layer->HideAnimationParam, layer->mHideAnimations[LayerAnimationIndex(saCircle)]->mParam);
}

// The show window is 20 + 0.3 * 10 = 23 s to 25 s, its length being the layer's default. Before it
// the layer is hidden; at 24 s it is half way, so mdt is 0.5; after it no animation runs. A layer
// named "text" is hidden over the same time, but inside the window it reports no running
// animation.
TEST(LayerTest, ShowWindowOfASlideAtTwentySeconds) {
    // Show from 0.3 of a 10 s slide beginning at 20 s, for 0.2 of it.
    const struct {
        const char* kind;
        double time;
        bool hidden;
        TSlideAnimation running;
        // Compared only in the row where an animation runs; the zeros elsewhere are fillers.
        double dt;
    } cases[] = {{"image", 22.9, true, saEmpty, 0},  {"image", 24, false, saLine, 0.5},
                 {"image", 25.1, false, saEmpty, 0}, {"text", 22.9, true, saEmpty, 0},
                 {"text", 24, false, saEmpty, 0},    {"text", 25.1, false, saEmpty, 0}};
    for (const auto& c : cases) {
        auto layer = std::make_unique<TLayerImage>();
        layer->name = c.kind;
        layer->ShowAnimationEnabled = true;
        layer->ShowAnimationStart = 0.3;
        layer->SetShowAnimationType(saLine);
        const bool advanced = layer->updateAnimation(box(-2, -1.5, 2, 1.5), 0, Single(c.time), 20, 30);
        EXPECT_EQ(layer->mNotShow, c.hidden) << c.kind << " " << c.time;
        EXPECT_EQ(layer->mCurrentAnimation, c.running) << c.kind << " " << c.time;
        EXPECT_EQ(advanced, c.running != saEmpty);
        if (c.running != saEmpty) {
            // True means the show animation is the one running; the hide test below expects false.
            EXPECT_TRUE(layer->mFirstOrSecond);
            EXPECT_NEAR(layer->mdt, c.dt, 1e-5);
        }
    }
}

// The shared lengths of 0.525 and 0.175 also move the start of the hide from 0.5 to 0.525. At 0.6,
// where the show's own length would just be ending, the hide is already running.
TEST(LayerTest, HideAfterSharedWindowLeavesTheLayerHidden) {
    auto layer = std::make_unique<TLayerImage>();
    layer->ShowAnimationEnabled = layer->HideAnimationEnabled = true;
    layer->ShowAnimationLength = 0.6;
    layer->HideAnimationStart = 0.5;
    layer->HideAnimationLength = 0.2;
    layer->updateAnimation(box(-1, -1, 1, 1), 0, 0.6f, 0, 1); // inside the hide (0.525 .. 0.7)
    EXPECT_FALSE(layer->mFirstOrSecond);
    EXPECT_EQ(layer->mCurrentAnimation, saAlpha);
    // While hiding, mdt counts down from 1 to 0: 0.1 of the 0.175 is left, about 0.571.
    EXPECT_NEAR(layer->mdt, (0.7 - 0.6) / 0.175, 1e-5);
    layer->updateAnimation(box(-1, -1, 1, 1), 0, 0.75f, 0, 1);
    EXPECT_TRUE(layer->mNotShow);
}

TEST(LayerIdsTest, LiveLayersNeverShareAnId) {
    std::vector<std::unique_ptr<TLayerImage>> layers;
    {
        // The same seed twice draws the same first number: the register must
        // draw again instead of handing out a held id.
        TRandomSeedScope seed(1234);
        layers.push_back(std::make_unique<TLayerImage>());
    }
    {
        TRandomSeedScope seed(1234);
        // The first layer is still alive in the vector, so its id is still held when the same seed
        // draws it again.
        layers.push_back(std::make_unique<TLayerImage>());
    }
    EXPECT_NE(layers[0]->mUniqueId, layers[1]->mUniqueId);
    for (int i = 0; i < 2000; ++i)
        layers.push_back(std::make_unique<TLayerImage>());
    std::set<uint32_t> ids;
    for (const auto& l : layers) {
        EXPECT_LT(l->mUniqueId, 1000000000u);
        ids.insert(l->mUniqueId);
    }
    // The set drops duplicates, so equal sizes mean that no two live layers share an id.
    EXPECT_EQ(ids.size(), layers.size());

    // An id read from a document is held; a fresh id avoids it; a copy shares
    // it, and it is free only after both let go.
    const uint32_t stored = 4242;
    layers[0]->SetUniqueId(stored);
    auto copy = std::make_unique<TLayerImage>();
    copy->Copy(*layers[0], true);
    EXPECT_EQ(copy->mUniqueId, stored);
    EXPECT_EQ(LayerIds::Holds(stored), 2);
    copy->mNotMaskShow = true;
    // Drawing a new id gives up the copy's hold on the shared one and also clears mNotMaskShow.
    copy->RandomUniqueId();
    EXPECT_NE(copy->mUniqueId, stored);
    EXPECT_FALSE(copy->mNotMaskShow);
    EXPECT_EQ(LayerIds::Holds(stored), 1);
    layers.clear();
    // The copy is still alive here, but it let go of the stored id above, so destroying the
    // original releases the last hold.
    EXPECT_EQ(LayerIds::Holds(stored), 0);
}

// The Up table climbs strictly to its peak at index 78, then falls strictly back to its starting
// value at 255. For the Down table only the peak at 232 and the last entry are fixed; its slopes
// are not checked.
TEST(LayerTest, ToneTablesFollowTheirAnchors) {
    EXPECT_FLOAT_EQ(LayerValuesUp[0], -0.0087f);
    EXPECT_FLOAT_EQ(LayerValuesUp[78], 0.9854f);
    EXPECT_FLOAT_EQ(LayerValuesUp[255], -0.0087f);
    EXPECT_FLOAT_EQ(LayerValuesDown[232], 0.686f);
    EXPECT_FLOAT_EQ(LayerValuesDown[255], 0.4609f);
    for (int i = 0; i < 256; ++i) {
        EXPECT_LE(LayerValuesUp[i], LayerValuesUp[78]);
        EXPECT_LE(LayerValuesDown[i], LayerValuesDown[232]);
        if (i > 0 && i <= 78) {
            EXPECT_GT(LayerValuesUp[i], LayerValuesUp[i - 1]) << i;
        } else if (i > 78) {
            EXPECT_LT(LayerValuesUp[i], LayerValuesUp[i - 1]) << i;
        }
    }
}

namespace {

// A layer whose own box is 1.6 x 1.2 about 0 and whose current values are set
// directly, as if the key frames had just been evaluated.
std::unique_ptr<TLayerImage> boxedLayer() {
    auto layer = std::make_unique<TLayerImage>();
    layer->aabb = box(-0.8, -0.6, 0.8, 0.6);
    return layer;
}

void setCurrent(TLayer& layer, TKeyFrameValues id, double value) {
    // Writes the list's evaluated value, not one stored in a key frame. The tests that use it
    // never call update afterwards, which would evaluate the key frames again.
    layer.mKeyFrames.KeyFrameValue[size_t(id)].value = value;
}

} // namespace

// A pivot on the left edge, scaled twice as wide, sits twice as far from the
// middle; the transformed box is moved, then turned about the moved pivot.
TEST(LayerTest, PivotAndTransformedBox) {
    auto layer = boxedLayer();
    // 0 puts the pivot on the left edge, at -0.8 in the layer's own box; scaled by 2 that is -1.6.
    // The vertical pivot keeps its default in the middle, hence y = 0.
    layer->mCenterPosX = 0;
    setCurrent(*layer, KeyFrameValueScaleX, 2);
    setCurrent(*layer, KeyFrameValueScaleY, 1);
    const TVector3 c = layer->getCenter();
    EXPECT_FLOAT_EQ(c.x, -1.6f);
    EXPECT_FLOAT_EQ(c.y, 0);
    EXPECT_FLOAT_EQ(c.z, -5);

    setCurrent(*layer, KeyFrameValueTranslateX, 1);
    // The layer's own offset adds to the key-frame translate: 1 + 0.5 = 1.5. The scaled box
    // -1.6..1.6 therefore moves to -0.1..3.1, and the depth goes from -5 to -3.
    layer->fTranslateX = 0.5;
    setCurrent(*layer, KeyFrameValueTranslateZ, 2);
    setCurrent(*layer, KeyFrameValueAngleOXY, 90);
    TAABB2 moved;
    double z = 0;
    // With false the angle of 90 is ignored and the box is only scaled and moved.
    layer->CalcTransformAABB(moved, z, false);
    EXPECT_DOUBLE_EQ(z, -3);
    EXPECT_NEAR(moved.min.x, -0.1, 1e-6);
    EXPECT_NEAR(moved.max.x, 3.1, 1e-6);
    EXPECT_NEAR(moved.min.y, -0.6, 1e-6);
    EXPECT_NEAR(moved.max.y, 0.6, 1e-6);
    // A quarter turn about (-0.1, 0): x' = -0.1 - y, y' = x + 0.1.
    TAABB2 turned;
    layer->CalcTransformAABB(turned, z, true);
    // y from -0.6 to 0.6 gives x' from 0.5 down to -0.7, and x from -0.1 to 3.1 gives y' from 0 to
    // 3.2, so width and height change places.
    EXPECT_NEAR(turned.min.x, -0.7, 1e-6);
    EXPECT_NEAR(turned.max.x, 0.5, 1e-6);
    EXPECT_NEAR(turned.min.y, 0, 1e-6);
    EXPECT_NEAR(turned.max.y, 3.2, 1e-6);
}

// A placement in screen fractions becomes scene-unit translate and scale; a
// pending scale alone replaces the scale; with no key frame selected the
// position reads the values on screen.
TEST(LayerTest, PlacementBecomesTranslateAndScale) {
    auto layer = boxedLayer();
    const TAABB2 screen = box(-2, -1.5, 2, 1.5);
    TKeyFrame& first = *layer->mKeyFrames[0];
    first.IsFoundNewPosition = true;
    // With no recorded screen size the fractions apply to the current screen as they are, without
    // the aspect correction.
    first.NewPosition = FloatRect(0.5f, 0.0f, 1.0f, 0.6f); // no screen size recorded
    layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
    TKeyFrame& second = *layer->mKeyFrames[1];
    second.time = 1;
    second.IsFoundNewScale = true;
    second.NewScale = TFloatPoint{2, 3};
    // One call settles the pending changes of both key frames, not just the selected one.
    layer->updateScreen(screen);

    // The rectangle's centre (0.75, 0.3) is measured from the screen's middle and multiplied by
    // the screen size 4 x 3, giving a translate of (1, -0.6). Its size of 2 x 1.8 units over the
    // layer's 1.6 x 1.2 box gives scales of 1.25 and 1.5.
    EXPECT_NEAR(first.KeyFrameValue[KeyFrameValueTranslateX], 4 * (0.75 - 0.5), 1e-6);
    EXPECT_NEAR(first.KeyFrameValue[KeyFrameValueTranslateY], 3 * (0.3 - 0.5), 1e-6);
    EXPECT_NEAR(first.KeyFrameValue[KeyFrameValueScaleX], 4 * 0.5 / 1.6, 1e-6);
    EXPECT_NEAR(first.KeyFrameValue[KeyFrameValueScaleY], 3 * 0.6 / 1.2, 1e-6);
    EXPECT_FALSE(second.IsFoundNewScale);
    EXPECT_EQ(second.KeyFrameValue[KeyFrameValueScaleX], 2);
    EXPECT_EQ(second.KeyFrameValue[KeyFrameValueScaleY], 3);
    EXPECT_EQ(second.KeyFrameValue[KeyFrameValueTranslateX], 0);

    // Deselects the key frame, so the position must come from the values set below and not from
    // those just stored in the first key frame.
    layer->mKeyFrames.SetCurrent(-1);
    setCurrent(*layer, KeyFrameValueTranslateX, -1);
    setCurrent(*layer, KeyFrameValueTranslateY, 0);
    setCurrent(*layer, KeyFrameValueScaleX, 1);
    setCurrent(*layer, KeyFrameValueScaleY, 2.5);
    const TFloatRect r = layer->GetCurrentPosition(screen);
    // Centre (0.25, 0.5); 1.6 of 4 wide, 3 of 3 high.
    EXPECT_NEAR(r.Left, 0.25 - 0.2, 1e-6);
    EXPECT_NEAR(r.Right, 0.25 + 0.2, 1e-6);
    EXPECT_NEAR(r.Top, 0, 1e-6);
    EXPECT_NEAR(r.Bottom, 1, 1e-6);
}

// Copy carries the settings a duplicate must share, but not the per-editor
// state or the offset a kind computes for itself.
TEST(LayerTest, CopyCarriesSettingsNotEditorState) {
    auto source = boxedLayer();
    source->z = -7;
    source->renderLevel = 12;
    source->mReflection = true;
    source->mCenterPosY = 0.25f;
    source->UserName = QStringLiteral("Sky");
    source->Visible = false;
    source->fTranslateX = 3;
    source->mRenderTrajectory = true;
    source->UserIcon = 4;
    source->mScreenAabb = box(0, 0, 9, 9);
    source->mKeyFrames.Add(std::make_unique<TKeyFrame>());
    auto copy = std::make_unique<TLayerImage>();
    // The qualified name runs the base layer's copy itself, without virtual dispatch to the
    // picture layer's own.
    copy->TLayer::Copy(*source, true);
    EXPECT_EQ(copy->z, -7);
    EXPECT_EQ(copy->renderLevel, 12);
    EXPECT_TRUE(copy->mReflection);
    EXPECT_EQ(copy->mCenterPosY, 0.25f);
    EXPECT_EQ(copy->UserName, QStringLiteral("Sky"));
    EXPECT_FALSE(copy->Visible);
    EXPECT_EQ(copy->mUniqueId, source->mUniqueId);
    // One default key frame plus the added one. The copy's own default frame is replaced, not kept
    // alongside, or there would be three.
    EXPECT_EQ(copy->mKeyFrames.Count(), 2);
    EXPECT_FLOAT_EQ(copy->aabb.max.x, 0.8f);
    // The copy keeps its own starting value here, as it does for the trajectory flag, the icon and
    // the screen box below, although the source changed all four.
    EXPECT_EQ(copy->fTranslateX, 0);
    EXPECT_FALSE(copy->mRenderTrajectory);
    EXPECT_EQ(copy->UserIcon, 0);
    EXPECT_NE(copy->mScreenAabb.max.x, 9.0f);
}
