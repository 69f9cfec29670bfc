// Key-frame screen rectangles: the aspect correction of pending placements,
// the pan-and-zoom frames, scene points and the guards against empty sizes.
#include "KeyFrameRects.h"

#include "LayerImage.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class KeyFrameRectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        SetDesktopScreenSizeSource([] { return TPoint{1000, 500}; }); // k = 0.01
        output(1920, 1080);
    }
    void TearDown() override {
        SetDesktopScreenSizeSource({});
        SlideContainer.reset();
    }
    static void output(int w, int h, int gpu = 0) {
        SlideContainer->mSlideAnimation[size_t(gpu)]->mScreenWidth = w;
        SlideContainer->mSlideAnimation[size_t(gpu)]->mScreenHeight = h;
    }
    TLayerImage layer;
};

void expectRect(const TFloatRect& got, double l, double t, double r, double b, double tol = 1e-3) {
    EXPECT_NEAR(got.Left, l, tol);
    EXPECT_NEAR(got.Top, t, tol);
    EXPECT_NEAR(got.Right, r, tol);
    EXPECT_NEAR(got.Bottom, b, tol);
}

TEST_F(KeyFrameRectsTest, PendingPlacementFollowsTheOutputAspect) {
    SetKeyFrameNewPositionForSize(&layer, Rect(0, 0, 1920, 1080), 0, TPoint{1920, 1080});
    const TKeyFrame& kf = *layer.mKeyFrames[0];
    EXPECT_TRUE(kf.IsFoundNewPosition);
    EXPECT_FALSE(kf.IsFoundNewScale);
    EXPECT_EQ(kf.NewPositionScreenSize, (TPoint{1920, 1080}));

    const TRect fallback = Rect(1, 2, 3, 4);
    TRect r;
    GetKeyFrameScreenRect(0, &layer, 0, r, fallback);
    EXPECT_EQ(r, Rect(0, 0, 1920, 1080));
    // At 4:3 the stored 16:9 width overhangs by 240 pixels each side.
    output(1440, 1080);
    GetKeyFrameScreenRect(0, &layer, 0, r, fallback);
    EXPECT_EQ(r, Rect(-240, 0, 1680, 1080));
    // Outside the key frames, no layer, no output: the default.
    GetKeyFrameScreenRect(0, &layer, 1, r, fallback);
    EXPECT_EQ(r, fallback);
    GetKeyFrameScreenRect(0, nullptr, 0, r, fallback);
    EXPECT_EQ(r, fallback);
    output(1440, 0);
    GetKeyFrameScreenRect(0, &layer, 0, r, fallback);
    EXPECT_EQ(r, fallback);
    // An empty size stores nothing.
    SetKeyFrameNewPositionForSize(&layer, Rect(0, 0, 5, 5), 0, TPoint{0, 0});
    EXPECT_EQ(layer.mKeyFrames[0]->NewPositionScreenSize, (TPoint{1920, 1080}));
}

TEST_F(KeyFrameRectsTest, SceneValuesGiveTheRectangleOnlyInAValidBox) {
    layer.aabb.min = {-1, -1};
    layer.aabb.max = {1, 1};
    TKeyFrame& kf = *layer.mKeyFrames[0];
    kf.KeyFrameValue[KeyFrameValueTranslateX] = 2; // a quarter of the 8-unit box to the right
    kf.KeyFrameValue[KeyFrameValueTranslateY] = 0;
    kf.KeyFrameValue[KeyFrameValueScaleX] = 1;
    kf.KeyFrameValue[KeyFrameValueScaleY] = 1;
    const TRect fallback = Rect(7, 7, 8, 8);
    TRect r;
    GetKeyFrameScreenRect(0, &layer, 0, r, fallback); // box still empty
    EXPECT_EQ(r, fallback);
    layer.mScreenAabb.min = {-4, -2};
    layer.mScreenAabb.max = {4, 2};
    GetKeyFrameScreenRect(0, &layer, 0, r, fallback);
    // cx = 0.75, half width 2/8/2 = 0.125; cy = 0.5, half height 2/4/2 = 0.25.
    EXPECT_EQ(r, Rect(1200, 270, 1680, 810));
    // The video form uses the caller's box.
    TAABB2 empty;
    GetVideoKeyFrameRect(0, &layer, 0, r, empty, fallback);
    EXPECT_EQ(r, fallback);
    GetVideoKeyFrameRect(0, &layer, 0, r, layer.mScreenAabb, fallback);
    EXPECT_EQ(r, Rect(1200, 270, 1680, 810));
}

TEST_F(KeyFrameRectsTest, PanZoomFramesRoundTripWithinTheMargin) {
    const double k = ScreenFrameMargin();
    ASSERT_DOUBLE_EQ(k, 0.01);
    const TFloatRect output = FloatRect(0, 0, 1920, 1080);
    // The layer over the whole output shows the whole picture, widened by k.
    TFloatRect frame;
    LayerRectToPanZoomRect(output, output, 4000, frame, 3000);
    expectRect(frame, -40, -30, 4040, 3030);
    // A frame placed and read back differs from itself by the margins only.
    const TFloatRect wanted = FloatRect(1000, 500, 2920, 1580);
    TFloatRect layerRect, back;
    PanZoomRectToLayerRect(output, wanted, 4000, layerRect, 3000);
    LayerRectToPanZoomRect(output, layerRect, 4000, back, 3000);
    const double slack = 3 * k * 4000;
    EXPECT_NEAR(back.Left, wanted.Left, slack);
    EXPECT_NEAR(back.Right, wanted.Right, slack);
    EXPECT_NEAR(back.Top, wanted.Top, slack);
    EXPECT_NEAR(back.Bottom, wanted.Bottom, slack);
    // Empty frames and layers give finite rectangles.
    PanZoomRectToLayerRect(output, FloatRect(5, 5, 5, 9), 4000, layerRect, 3000);
    LayerRectToPanZoomRect(output, FloatRect(5, 5, 5, 5), 4000, back, 3000);
    for (float v : {layerRect.Left, layerRect.Right, back.Left, back.Bottom})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(KeyFrameRectsTest, MarginWithoutADesktopComesFromTheOutput) {
    SetDesktopScreenSizeSource([] { return TPoint{}; });
    EXPECT_DOUBLE_EQ(ScreenFrameMargin(), 10.0 / 1920);
    output(0, 0);
    EXPECT_EQ(ScreenFrameMargin(), 0.0);
}

TEST_F(KeyFrameRectsTest, ScreenPointToScene) {
    TSlidesAnimation& c = *SlideContainer->mSlideAnimation[0];
    c.mBox.min = {-8, -4.5f};
    c.mBox.max = {8, 4.5f};
    double x = 1, y = 1;
    ScreenPointToScene(0, TPoint{500, 200}, TPoint{1000, 400}, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
    // The slide is 711.1 pixels wide at full height: its right edge.
    ScreenPointToScene(0, TPoint{500 + 400 * 16 / 9 / 2, 400}, TPoint{1000, 400}, x, y);
    EXPECT_NEAR(x, 8, 0.05);
    EXPECT_DOUBLE_EQ(y, 4.5);
    const struct {
        int gpu;
        TPoint area;
    } nothing[] = {{2, {1000, 400}}, {-1, {1000, 400}}, {0, {0, 400}}, {1, {1000, 400}} /* empty box */};
    for (const auto& n : nothing) {
        x = y = 1;
        ScreenPointToScene(n.gpu, TPoint{10, 10}, n.area, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

} // namespace
