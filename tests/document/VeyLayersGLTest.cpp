// The application's layer classes on headless EGL: fills drawn by kind, the
// replace of video files made by the ffmpeg tool, and texture rebuilds racing
// a render loop.
#include "VeyOpenGLLayers.h"

#include "BackgroundData.h"
#include "LayerSceneDriver.h"
#include "MyTimer.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using wctest::LayerScene;
using wctest::Rgba;
using wctest::screenPixel;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

// A clip of Seconds seconds, W x H, in one colour.
QString makeClip(const wctest::TempDir& dir, const QString& name, double seconds, int w, int h) {
    const QString file = dir.file(name);
    const QStringList args{
        "-f",       "lavfi",
        "-i",       QStringLiteral("color=c=red:s=%1x%2:r=5:d=%3").arg(w).arg(h).arg(seconds),
        "-c:v",     "libx264",
        "-pix_fmt", "yuv420p"};
    return wctest::makeWithFfmpeg(args, file) ? file : QString();
}

// A rectangle covering the middle of the screen.
std::unique_ptr<TVeyLayerRectangle> bigRectangle() {
    auto r = std::make_unique<TVeyLayerRectangle>();
    r->SetKeyFrameValue(KeyFrameValueScaleX, 4);
    r->SetKeyFrameValue(KeyFrameValueScaleY, 4);
    return r;
}

class VeyLayersGL : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

TEST_F(VeyLayersGL, ShapeFillByKind) {
    wctest::runLayerScene([](LayerScene& s) {
        auto shape = bigRectangle();
        shape->BackgroundData->SingleColor = 0x0000FF; // red in the low byte
        shape->UpdateTexture(SlideContainer.get(), true);
        EXPECT_FALSE(shape->mTextureId.valid());
        const std::vector<TLayer*> layers{shape.get()};
        s.drawn(layers, 0, 0, 0, 10);
        EXPECT_TRUE(wctest::nearRgba(screenPixel(s.gl(), 0.5, 0.5), kRed, 3));

        shape->BackgroundData->BackgroundType = btGradient;
        shape->BackgroundData->GradientColor1 = 0x00FF00;
        shape->BackgroundData->GradientColor2 = 0x00FF00;
        shape->UpdateTexture(SlideContainer.get(), true);
        EXPECT_TRUE(shape->mTextureId.valid());
        EXPECT_EQ(shape->mColor.x, 1);
        EXPECT_EQ(shape->mColor.z, 1);
        ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
        EXPECT_TRUE(wctest::nearRgba(screenPixel(s.gl(), 0.5, 0.5), kGreen, 3));
        // A clone makes its own texture of the copied fill.
        const std::unique_ptr<TLayer> clone = shape->Allocate();
        clone->Copy(*shape, true);
        auto& copy = dynamic_cast<TVeyLayerRectangle&>(*clone);
        EXPECT_TRUE(copy.mTextureId.valid());
        EXPECT_EQ(copy.BackgroundData->GradientColor1, 0x00FF00);
        s.release({clone.get()});
        s.release(layers);
    });
}

TEST_F(VeyLayersGL, ReplaceVideoKeepsTheTrimmedLengthAndTheCropProportion) {
    wctest::TempDir dir;
    const QString ten = makeClip(dir, "ten.mp4", 10, 64, 48);
    const QString three = makeClip(dir, "three.mp4", 3, 64, 48);
    const QString wide = makeClip(dir, "wide.mp4", 1, 1920, 1080);
    ASSERT_FALSE(ten.isEmpty() || three.isEmpty() || wide.isEmpty());
    ContextTimers[0] = std::make_unique<TMyTimer>();
    wctest::runLayerScene([&](LayerScene& s) {
        TVeyLayerVideo v;
        // A new layer plays untrimmed: the whole file.
        ASSERT_TRUE(v.ReplaceVideo(ten, true, true));
        EXPECT_NEAR(v.mLength, 10, 0.3);
        EXPECT_FALSE(v.FirstCreateGeometry);
        EXPECT_TRUE(v.mFirstAfterReplace);
        // Trimmed to 4 s: kept by a long file, cut to a short one.
        v.mLength = 4;
        v.mStartPosition = 1;
        ASSERT_TRUE(v.ReplaceVideo(ten, true, true));
        EXPECT_FLOAT_EQ(v.mLength, 4);
        EXPECT_EQ(v.mStartPosition, 0);
        ASSERT_TRUE(v.ReplaceVideo(three, true, true));
        EXPECT_NEAR(v.mLength, 3, 0.3);
        EXPECT_FLOAT_EQ(v.mLength, v.mMaxLength);
        // Untrimmed now: the whole of the next file.
        ASSERT_TRUE(v.ReplaceVideo(ten, true, true));
        EXPECT_NEAR(v.mLength, 10, 0.3);
        // A file that does not load keeps the timing.
        v.mLength = 2;
        EXPECT_FALSE(v.ReplaceVideo(dir.file("missing.mp4"), true, true));
        EXPECT_FALSE(v.mTextureId.valid());
        EXPECT_FLOAT_EQ(v.mLength, 2);
        // A square crop of a 16:9 frame.
        v.VideoProportions = 1;
        ASSERT_TRUE(v.ReplaceVideo(wide, true, true));
        EXPECT_EQ(v.VideoCrop, (TVideoCrop{0.21875f, 0, 0.78125f, 1}));
        EXPECT_EQ(v.mFrameCoordinatesMode, 1);
        EXPECT_EQ(v.mBeginX, 420);
        EXPECT_EQ(v.mBeginY, 0);
        EXPECT_EQ(v.mEndX, 1500);
        EXPECT_EQ(v.mEndY, 1080);
        // Free proportion: the whole frame.
        v.VideoProportions = -1;
        v.VideoCropSaveProportions = 4;
        ASSERT_TRUE(v.ReplaceVideo(wide, true, true));
        EXPECT_EQ(v.VideoCrop, TVideoCrop{});
        EXPECT_EQ(v.VideoCropSaveProportions, 0);
        EXPECT_EQ(v.mFrameCoordinatesMode, 0);

        // A video background repeats silently whatever it was set to.
        TVeyLayerVideoBackground bg;
        bg.mPovtor = false;
        bg.mSound = true;
        ASSERT_TRUE(bg.ReplaceVideo(three, true, true));
        EXPECT_TRUE(bg.mPovtor);
        EXPECT_FALSE(bg.mSound);
        EXPECT_EQ(bg.VideoFileName, three);
        s.release({&v, &bg});
    });
    ContextTimers[0].reset();
}

TEST_F(VeyLayersGL, RenderLoopNeverSeesAHalfRebuiltLayer) {
    wctest::TempDir dir;
    const QString clipA = makeClip(dir, "a.mp4", 2, 64, 48);
    const QString clipB = makeClip(dir, "b.mp4", 3, 32, 32);
    ASSERT_FALSE(clipA.isEmpty() || clipB.isEmpty());
    ContextTimers[0] = std::make_unique<TMyTimer>();
    wctest::runLayerScene([&](LayerScene& s) {
        auto shape = bigRectangle();
        shape->BackgroundData->SingleColor = 0x0000FF;
        shape->UpdateTexture(SlideContainer.get(), true);
        TVeyLayerVideo video;
        ASSERT_TRUE(video.ReplaceVideo(clipA, true, true));
        const std::vector<TLayer*> layers{shape.get(), &video};
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0}, rounds{0};
        // The user interface switches the fill and the clip meanwhile.
        std::thread ui([&] {
            for (int i = 0; i < 300 && !stop; ++i) {
                shape->BackgroundData->BackgroundType = i % 2 ? btGradient : btColor;
                shape->UpdateTexture(SlideContainer.get(), true);
                video.ReplaceVideo(i % 2 ? clipB : clipA, true, true);
                rounds = i + 1;
            }
        });
        for (int frame = 0; rounds < 300 && frame < 20000; ++frame) {
            std::lock_guard guard(SlideContainer->lock());
            // Under the scene lock a rebuild is whole: red without a texture
            // or white with one; a loaded clip has its file's size and, being
            // untrimmed, plays all of it.
            if (shape->mTextureId.valid() != (shape->mColor.y == 1)) ++torn;
            if (video.mTextureId.valid() && (!(video.mWidth == 64 || video.mWidth == 32) ||
                                             std::fabs(video.mLength - video.mMaxLength) > 1e-6f))
                ++torn;
            s.frame(layers, 0, 0.5, 0, 10);
        }
        stop = true;
        ui.join();
        EXPECT_EQ(rounds.load(), 300);
        EXPECT_EQ(torn.load(), 0);
        s.release(layers);
    });
    ContextTimers[0].reset();
}

} // namespace
