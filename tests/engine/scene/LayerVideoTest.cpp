// Video layers on the processor: the clip control of each frame and the crop
// of the frame fitted into the layer box.
#include "LayerVideo.h"

#include <gtest/gtest.h>

namespace {

TVideoControlInput clip(double start, double length, double maxLength, bool repeat, double time) {
    TVideoControlInput in;
    in.startPosition = start;
    in.length = length;
    in.maxLength = maxLength;
    in.repeat = repeat;
    in.time = time;
    in.beginTime = 0;
    in.endTime = 10;
    return in;
}

TAABB2 videoExtentOf(const TCustomVertexArray& vs) {
    TAABB2 e;
    for (const TCustomVertex& v : vs)
        e.expandBy(v.position);
    return e;
}

} // namespace

TEST(LayerVideoTest, ClipControlOfAFrame) {
    using P = TVideoControlPlan;
    const struct {
        const char* what;
        TVideoControlInput in;
        bool newPass;
        int pass;
        P::TAction action;
        double position;
    } cases[] = {
        // Start 1.0 s, length 2.0 s: 3.5 s in, the wanted 4.5 s wraps to 2.5 s in pass 1.
        {"wrap", clip(1, 2, 10, true, 3.5), true, 1, P::Run, 2.5},
        {"same pass again",
         [] {
             auto c = clip(1, 2, 10, true, 3.6);
             c.lastPass = 1;
             return c;
         }(),
         false, 1, P::Run, 2.6},
        {"second pass",
         [] {
             auto c = clip(1, 2, 10, true, 5.25);
             c.lastPass = 1;
             return c;
         }(),
         true, 2, P::Run, 2.25},
        // Zero span with repeat: pass 1, paused on the stop.
        {"zero span", clip(1, 0, 10, true, 3), true, 1, P::Pause, 1},
        {"zero span later",
         [] {
             auto c = clip(1, 0, 10, true, 5);
             c.lastPass = 1;
             return c;
         }(),
         false, 1, P::Pause, 1},
        // A length beyond the clip ends at the clip's end.
        {"clamped", clip(1, 5, 3, false, 2.5), false, 0, P::Pause, 3},
        {"before start",
         [] {
             auto c = clip(1, 2, 10, false, 0);
             c.begin = 0.5;
             return c;
         }(),
         false, 0, P::Pause, 1},
        {"paused clock",
         [] {
             auto c = clip(0, 2, 10, false, 1.25);
             c.clockPaused = true;
             return c;
         }(),
         false, 0, P::Pause, 1.25},
        // Speed 0 plays at 1 (no division by zero): 1 s in is position 1.
        {"speed 0",
         [] {
             auto c = clip(0, 4, 10, false, 1);
             c.speed = 0;
             return c;
         }(),
         false, 0, P::Run, 1},
        {"speed 2",
         [] {
             auto c = clip(0, 4, 10, false, 2.5);
             c.speed = 2;
             return c;
         }(),
         false, 0, P::Pause, 2},
        {"no end time",
         [] {
             auto c = clip(0, 4, 10, false, 1);
             c.endTime = 0;
             return c;
         }(),
         false, 0, P::None, 0},
    };
    for (const auto& c : cases) {
        const P p = PlanVideoControl(c.in);
        EXPECT_EQ(p.newPass, c.newPass) << c.what;
        EXPECT_EQ(p.pass, c.pass) << c.what;
        EXPECT_EQ(p.action, c.action) << c.what;
        EXPECT_NEAR(p.position, c.position, 1e-9) << c.what;
    }
    // A pause hands the start and the longer of the slide and the span.
    const P p = PlanVideoControl([] {
        auto c = clip(1, 2, 10, false, 0);
        c.begin = 0.5;
        return c;
    }());
    EXPECT_DOUBLE_EQ(p.start, 1);
    EXPECT_DOUBLE_EQ(p.length, 10);
}

TEST(LayerVideoTest, CropModesFitTheFrameIntoTheBox) {
    // A 400 x 300 frame: the box spans 1.6 x 1.2 layer units.
    const struct {
        int mode;
        float bx, by, ex, ey;
        double width, height;
    } cases[] = {
        {1, 100, 90, 300, 210, 0.8, 0.48},    // crop at its own relative size
        {1, 100, 60, 300, 240, 4.0 / 3, 1.2}, // taller than the box at its aspect: fitted to the height
        {2, 100, 90, 300, 210, 1.6, 0.96},    // fitted to the width
        {2, 150, 0, 250, 300, 0.4, 1.2},      // fitted to the height
        {0, 100, 90, 300, 210, 1.6, 1.2},     // the whole frame
    };
    for (const auto& c : cases) {
        TLayerVideo v;
        v.mWidth = 400;
        v.mHeight = 300;
        v.mFrameCoordinatesMode = c.mode;
        v.mBeginX = c.bx;
        v.mBeginY = c.by;
        v.mEndX = c.ex;
        v.mEndY = c.ey;
        v.createGeometry(true);
        const TAABB2 e = videoExtentOf(v.mGeomDirka.beginVertices);
        EXPECT_NEAR(e.max.x - e.min.x, c.width, 1e-5) << c.mode << " " << c.by;
        EXPECT_NEAR(e.max.y - e.min.y, c.height, 1e-5) << c.mode << " " << c.by;
        EXPECT_NEAR(e.max.x + e.min.x, 0, 1e-5); // centred
        if (c.mode == 0) {
            // The crop becomes the whole frame, centred in the 512 x 512 texture.
            EXPECT_FLOAT_EQ(v.mBeginX, 0);
            EXPECT_FLOAT_EQ(v.mEndY, 300);
            EXPECT_NEAR(v.BeginTexCoordX, 56.0 / 512, 1e-6);
            EXPECT_NEAR(v.BeginTexCoordY, 106.0 / 512, 1e-6);
        } else {
            EXPECT_NEAR(v.BeginTexCoordX, (c.bx + 56) / 512, 1e-5);
            EXPECT_NEAR(v.BeginTexCoordWidth, (c.ex - c.bx) / 512, 1e-5);
        }
    }
}

TEST(LayerVideoTest, SpeedIsKeptAsStoredAndCopied) {
    TLayerVideo a;
    a.mSpeed = 0;
    a.mStartPosition = 1.5f;
    a.mPovtor = true;
    EXPECT_DOUBLE_EQ(a.playSpeed(), 1);
    TLayerVideoBackground b;
    b.Copy(a, true);
    EXPECT_DOUBLE_EQ(b.mSpeed, 0);
    EXPECT_FLOAT_EQ(b.mStartPosition, 1.5f);
    EXPECT_TRUE(b.mPovtor);
    // The copy of a full-screen clip starts from the unit box.
    EXPECT_FLOAT_EQ(b.mScreenAabb.max.x, 1);
}

// A full-screen clip of 400 x 200 in a 512 x 256 texture on a 4 x 3 screen box:
// the quad always covers the box; the crop mode picks the part of the frame it
// shows. Fitted to the height the frame is 6 wide, a quarter of it left and
// right of the box; fitted to the width it is 2 high, a sixth of the box above
// and below it. The frame sits centred in its texture (56 and 28 texels in).
TEST(LayerVideoTest, FullScreenClipChoosesThePartOfTheFrameItShows) {
    const struct {
        int mode;
        double uLeft, uRight, vTop, vBottom, beginX, endX;
    } cases[] = {
        {0, 56, 456, 28, 228, 0, 400},
        {2, 56 - 100, 456 + 100, 28, 228, -100, 500},
        {3, 56, 456, 28 + 100.0 / 3, 228 - 100.0 / 3, 0, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TLayerVideoBackground v;
        v.mWidth = 400, v.mHeight = 200, v.mWidth2 = 512, v.mHeight2 = 256;
        v.mFrameCoordinatesMode = c.mode;
        v.mEndX = 400, v.mEndY = 200;
        v.mScreenAabb.min = {-2, -1.5f};
        v.mScreenAabb.max = {2, 1.5f};
        v.createGeometry(true);
        const TCustomVertexArray& q = v.mGeomDirka.beginVertices;
        ASSERT_EQ(q.size(), 4u);
        EXPECT_EQ(q[0].position.x, -2);
        EXPECT_EQ(q[2].position.y, 1.5f);
        EXPECT_NEAR(q[0].texCoord.x, c.uLeft / 512, 1e-5);
        EXPECT_NEAR(q[1].texCoord.x, c.uRight / 512, 1e-5);
        EXPECT_NEAR(q[0].texCoord.y, c.vTop / 256, 1e-5);
        EXPECT_NEAR(q[2].texCoord.y, c.vBottom / 256, 1e-5);
        EXPECT_NEAR(v.mBeginX, c.beginX, 1e-3);
        EXPECT_NEAR(v.mEndX, c.endX, 1e-3);
        EXPECT_FALSE(v.mScreenAabb.valid()); // used up: the next frame rebuilds with the real box
    }
}
