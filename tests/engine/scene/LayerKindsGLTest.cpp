// Layer kinds driven frame by frame in the slide renderer's order on
// headless EGL (tests/support/LayerSceneDriver.h), with the pixels read back.
#include "GeometryAnimationSnow.h"
#include "LayerAnimatedImage.h"
#include "LayerBackground.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "LayerParticles.h"
#include "LayerSceneDriver.h"
#include "LayerSnow.h"
#include "LayerVideo.h"
#include "MyTimer.h"
#include "SceneState.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using wctest::LayerScene;
using wctest::Rgba;
using wctest::screenPixel;

namespace {

const Rgba kKindsRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kKindsWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

QString solidPicture(const QString& name, const Rgba& color, int w = 64, int h = 48) {
    return wctest::writePicture(name, w, h, [&](int, int) { return color; });
}

template <class Layer> std::unique_ptr<Layer> loaded(const QString& path) {
    auto layer = std::make_unique<Layer>();
    EXPECT_TRUE(layer->loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
    layer->createGeometry(true);
    return layer;
}

bool near(const Rgba& a, const Rgba& b) {
    return wctest::nearRgba(a, b, 3);
}

// Frames of the layers at aTime on context 0 until the middle of the screen
// shows want (a clip's frame comes from its own thread).
bool showsColourAt(LayerScene& s, const std::vector<TLayer*>& layers, double time, const Rgba& want) {
    Rgba got;
    if (wctest::waitFor([&] {
            s.frame(layers, 0, time, 0, 10);
            got = screenPixel(s.gl(), 0.5, 0.5);
            return wctest::nearRgba(got, want, 40);
        }))
        return true;
    ADD_FAILURE() << "at " << time << " got " << ::testing::PrintToString(got);
    return false;
}

} // namespace

TEST(LayerKindsGLTest, MaskShowsItsLayersOnlyInsideItsPicture) {
    wctest::runLayerScene([](LayerScene& s) {
        auto red = loaded<TLayerImage>(solidPicture("mred", kKindsRed));
        red->SetKeyFrameValue(KeyFrameValueScaleX, 3);
        red->SetKeyFrameValue(KeyFrameValueScaleY, 3);
        red->RandomUniqueId();
        // Mask picture: white on the left half, black on the right.
        const QString maskPath =
            wctest::writePicture("mmask", 64, 48, [](int x, int) { return x < 32 ? kKindsWhite : kBlack; });
        TLayerMask mask;
        ASSERT_TRUE(mask.loadMask(maskPath, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE));
        mask.mWidth = 64;
        mask.mHeight = 48;
        mask.createGeometry(true);
        mask.SetKeyFrameValue(KeyFrameValueScaleX, 2);
        mask.SetKeyFrameValue(KeyFrameValueScaleY, 2);
        mask.addLayer(red->mUniqueId);
        red->mNotMaskShow = true; // masked layers are hidden in the ordinary pass
        const std::vector<TLayer*> layers{red.get(), &mask};
        ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
        ASSERT_TRUE(s.frame(layers, 0, 0, 0, 10));
        const auto& t = s.gl();
        EXPECT_TRUE(near(screenPixel(t, 0.35, 0.5), kKindsRed))
            << ::testing::PrintToString(screenPixel(t, 0.35, 0.5));
        const Rgba right = screenPixel(t, 0.65, 0.5);
        EXPECT_LT(right.r, 20) << ::testing::PrintToString(right);
        // Outside the mask's box nothing of the red layer shows.
        EXPECT_LT(screenPixel(t, 0.5, 0.05).r, 20);
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
        s.release(layers);
    });
}

TEST(LayerKindsGLTest, VideoLayerShowsTheFrameOfTheWantedTime) {
    // One colour per second: red, green, blue.
    wctest::TempDir dir;
    const QString clip = dir.file(QStringLiteral("rgb.mp4"));
    QStringList args;
    for (const char* c : {"red", "lime", "blue"})
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("color=c=%1:s=64x48:r=25:d=1").arg(c);
    args << "-filter_complex"
         << "[0][1][2]concat=n=3:v=1"
         << "-c:v"
         << "libx264"
         << "-pix_fmt"
         << "yuv420p";
    ASSERT_TRUE(wctest::makeWithFfmpeg(args, clip));
    // The player's clock stands still: the layer pauses on the wanted time.
    ContextTimers[0] = std::make_unique<TMyTimer>();
    ContextTimers[0]->Pause();
    wctest::runLayerScene([&](LayerScene& s) {
        auto video = std::make_unique<TLayerVideo>();
        ASSERT_TRUE(video->loadImage(clip, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
        EXPECT_NEAR(video->mMaxLength, 3.0, 0.1);
        EXPECT_NEAR(video->mLength, video->mMaxLength, 1e-6);
        video->createGeometry(true);
        video->SetKeyFrameValue(KeyFrameValueScaleX, 2);
        video->SetKeyFrameValue(KeyFrameValueScaleY, 2);
        const std::vector<TLayer*> layers{video.get()};
        const auto colourAt = [&](double time, const Rgba& want) {
            return showsColourAt(s, layers, time, want);
        };
        EXPECT_TRUE(colourAt(1.5, Rgba{0, 255, 0, 255}));
        EXPECT_TRUE(colourAt(2.5, Rgba{0, 0, 255, 255}));
        EXPECT_TRUE(colourAt(0.5, kKindsRed));
        s.release(layers);
        video.reset();
    });
    ContextTimers[0].reset();
}

namespace {

// Lit pixels (any channel above 40) in the columns [x0, x1) of the screen.
int litPixels(const wctest::GLTestContext& t, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = t.pixel(x, y);
            n += p.r > 40 || p.g > 40 || p.b > 40;
        }
    return n;
}

std::unique_ptr<TLayerSnow> snowLayer() {
    auto snow = std::make_unique<TLayerSnow>();
    EXPECT_TRUE(snow->loadImage(solidPicture("flake", kKindsWhite, 32, 32), GL_LINEAR, GL_LINEAR,
                                GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
    snow->m_NumParticles = 3000;
    snow->m_Size = 2;
    snow->createGeometry(true);
    return snow;
}

} // namespace

TEST(LayerKindsGLTest, SnowRebuildsOnlyOnAParameterOrBoxChange) {
    wctest::runLayerScene([](LayerScene& s) {
        auto snow = snowLayer();
        const std::vector<TLayer*> layers{snow.get()};
        ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
        const int built = snow->mRebuildCount;
        EXPECT_EQ(built, 1);
        EXPECT_GT(litPixels(s.gl(), 0, 64), 100);
        // Time and alpha move the flakes without a rebuild.
        s.frame(layers, 0, 1, 0, 10);
        snow->mGlobalAlpha = 0.5;
        s.frame(layers, 0, 2, 0, 10);
        EXPECT_EQ(snow->mRebuildCount, built);
        // A parameter change rebuilds once.
        snow->updateParameters(-5, 20, 10, 13, 0.1f, 0.2f, 0.9f, 3, 1, 30, 0, 2.2f, -30, -30, 30, 30, false,
                               0.5f, 1, 500, 33.3f, 33.3f);
        s.frame(layers, 0, 2, 0, 10);
        s.frame(layers, 0, 3, 0, 10);
        EXPECT_EQ(snow->mRebuildCount, built + 1);
        EXPECT_EQ(snow->Effect->_NumParticles, 500);
        // A degenerate box leaves the request pending and the flakes untouched.
        snow->EffectUpdate = 1;
        snow->updateGeometry(0, TAABB2{}, 3, 0, 10, 0, 0);
        EXPECT_EQ(snow->mRebuildCount, built + 1);
        EXPECT_EQ(snow->EffectUpdate.load(), 1);
        s.release(layers);
    });
}

TEST(LayerKindsGLTest, SnowIsKeptToTheWhiteOfItsMask) {
    wctest::runLayerScene([](LayerScene& s) {
        auto snow = snowLayer();
        const QString maskPath = wctest::writePicture(
            "snowmask", 64, 64, [](int x, int) { return x < 32 ? kKindsWhite : kBlack; });
        ASSERT_TRUE(snow->loadMask(maskPath, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE));
        snow->mWidth = snow->mHeight = 32;
        snow->createGeometry(true);
        const std::vector<TLayer*> layers{snow.get()};
        ASSERT_TRUE(s.drawn(layers, 0, 1, 0, 10));
        ASSERT_TRUE(s.frame(layers, 0, 1, 0, 10));
        const auto& t = s.gl();
        EXPECT_GT(litPixels(t, 0, 28), 100);
        EXPECT_LT(litPixels(t, 36, 64), 5);

        // Without its mask one more pass renders the plain quad: the flakes fill both halves again.
        snow->mMaskId.invalidate();
        ASSERT_TRUE(s.frame(layers, 0, 1, 0, 10));
        EXPECT_FALSE(snow->mMaskWasValid);
        EXPECT_GT(litPixels(t, 36, 64), 100);

        // Hidden before its show begins (half way through the slide), it draws nothing.
        snow->ShowAnimationEnabled = true;
        snow->ShowAnimationStart = 0.5;
        ASSERT_TRUE(s.frame(layers, 0, 1, 0, 10));
        EXPECT_TRUE(snow->mNotShow);
        EXPECT_LT(litPixels(t, 0, 64), 5);
        s.release(layers);
    });
}

namespace {

// The screen's middle row.
std::vector<Rgba> middleRow(const wctest::GLTestContext& t) {
    std::vector<Rgba> row;
    for (int x = 0; x < t.width(); ++x)
        row.push_back(t.pixel(x, t.height() / 2));
    return row;
}

int changedPixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += std::abs(a[i].r - b[i].r) > 30 || std::abs(a[i].b - b[i].b) > 30;
    return n;
}

} // namespace

TEST(LayerKindsGLTest, AnimatedImageFlowsOnlyWhereItsMeshSaysSo) {
    wctest::runLayerScene([](LayerScene& s) {
        const QString path =
            wctest::writePicture("living", 64, 48, [](int x, int) { return x < 32 ? kKindsRed : kBlue; });
        for (bool flow : {false, true}) {
            auto layer = loaded<TLayerAnimatedImage>(path);
            layer->SetKeyFrameValue(KeyFrameValueScaleX, 2);
            layer->SetKeyFrameValue(KeyFrameValueScaleY, 2);
            layer->mAnimationSpeed = 0.2f;
            layer->mAnimationStep = 0.3f;
            if (flow) {
                // Two triangles over the whole picture, all flowing to the right at full weight.
                layer->mPointsArray = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                layer->mColorsArray.assign(4, TVector3{1, 0, 1});
                layer->mIndicesArray = {0, 1, 2, 0, 2, 3};
            }
            const std::vector<TLayer*> layers{layer.get()};
            // The first drawn frame makes the direction target; compare settled frames.
            ASSERT_TRUE(s.drawn(layers, 0, 0.5, 0, 10));
            ASSERT_TRUE(s.frame(layers, 0, 0.5, 0, 10));
            const auto early = middleRow(s.gl());
            ASSERT_TRUE(s.frame(layers, 0, 2.0, 0, 10));
            const auto late = middleRow(s.gl());
            // The picture is there at all: red on the left, blue on the right.
            EXPECT_GT(early[16].r, 200) << flow;
            EXPECT_GT(early[48].b, 200) << flow;
            if (flow)
                EXPECT_GE(changedPixels(early, late), 3);
            else
                EXPECT_EQ(changedPixels(early, late), 0);
            EXPECT_EQ(wctest::GLTestContext::error(), 0u);
            s.release(layers);
        }
    });
}

TEST(LayerKindsGLTest, BackgroundCoversTheScreenAtEveryAspect) {
    for (const auto& size : {std::pair{64, 64}, std::pair{96, 54}, std::pair{54, 96}}) {
        wctest::runLayerScene(
            [](LayerScene& s) {
                auto bg = loaded<TLayerBackground>(solidPicture("bgsolid", kBlue, 30, 20));
                const std::vector<TLayer*> layers{bg.get()};
                ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
                const auto& t = s.gl();
                // Full cover inside the picture layer's edge smoothing (about five pixels)...
                for (const auto& [fx, fy] :
                     {std::pair{0.12, 0.12}, {0.88, 0.12}, {0.5, 0.5}, {0.12, 0.88}, {0.88, 0.88}})
                    EXPECT_TRUE(near(screenPixel(t, fx, fy), kBlue))
                        << t.width() << "x" << t.height() << " at " << fx << "," << fy;
                // ...and still some at the very corners.
                for (const auto& [fx, fy] : {std::pair{0.0, 0.0}, {0.99, 0.0}, {0.0, 0.99}, {0.99, 0.99}})
                    EXPECT_GT(screenPixel(t, fx, fy).b, 30)
                        << t.width() << "x" << t.height() << " at " << fx << "," << fy;
                s.release(layers);
            },
            size.first, size.second);
    }
}

TEST(LayerKindsGLTest, FrameDrawsOnlyWithAValidScenePicture) {
    wctest::runLayerScene([](LayerScene& s) {
        SceneState().Reset();
        TLayerRamka frame;
        frame.createGeometry(true);
        const std::vector<TLayer*> layers{&frame};
        s.frame(layers, 0, 0, 0, 10);
        EXPECT_EQ(screenPixel(s.gl(), 0.5, 0.5), Rgba{});
        // The scene's frame picture: registered once, as the scene does.
        Cardinal w, h, w2, h2;
        const TID id = TextureContainerGroups[0]->loadTexture(solidPicture("frame", kKindsRed, 32, 32),
                                                              GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                                              GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
        ASSERT_TRUE(IsValidID(id));
        TSceneState& st = SceneState();
        st.mLayerBorderImage = id;
        st.mLayerBorderWidth = w;
        st.mLayerBorderHeight = h;
        st.mLayerBorderWidth2 = w2;
        st.mLayerBorderHeight2 = h2;
        // The id is mirrored at the update after the frame's load check: the
        // next frames load and draw it.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.5, 0.5), kKindsRed))
            << ::testing::PrintToString(screenPixel(s.gl(), 0.5, 0.5));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.02, 0.98), kKindsRed));
        s.release(layers);
        SceneState().Reset();
    });
}

TEST(LayerKindsGLTest, CameraMovesTheLayersDrawnAfterIt) {
    wctest::runLayerScene([](LayerScene& s) {
        auto red = loaded<TLayerImage>(solidPicture("camred", kKindsRed));
        auto bg = loaded<TLayerBackground>(solidPicture("cambg", kBlue, 16, 16));
        TLayerCamera cam;
        const std::vector<TLayer*> layers{bg.get(), &cam, red.get()};
        ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
        // Unmoved: the red picture sits in the middle over the blue background.
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.5, 0.5), kKindsRed));
        // A camera shift of 1.4 units (0.3 of the screen) to the right moves the red layer, not the
        // background.
        cam.SetKeyFrameValue(KeyFrameValueTranslateX, 1.4);
        ASSERT_TRUE(s.frame(layers, 0, 0, 0, 10));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.5, 0.5), kBlue))
            << ::testing::PrintToString(screenPixel(s.gl(), 0.5, 0.5));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.8, 0.5), kKindsRed));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.02, 0.02), kBlue));
        // A second camera composes inside the first: a quarter turn about z
        // carries the shifted picture from the right to below (y grows down).
        TLayerCamera turn;
        turn.SetKeyFrameValue(KeyFrameValueAngleOXY, 90);
        const std::vector<TLayer*> two{bg.get(), &cam, &turn, red.get()};
        ASSERT_TRUE(s.frame(two, 0, 0, 0, 10));
        EXPECT_TRUE(near(screenPixel(s.gl(), 0.8, 0.5), kKindsRed))
            << "the first camera's shift stays outermost";
        s.release(two);
    });
}

TEST(LayerKindsGLTest, ParticlesAreBornOnlyOnTheWhiteOfTheirMask) {
    wctest::runLayerScene([](LayerScene& s) {
        TLayerParticles particles;
        ASSERT_TRUE(particles.loadImage(solidPicture("spark", kKindsWhite, 16, 16), GL_LINEAR, GL_LINEAR,
                                        GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE));
        // White only in the left quarter of the mask.
        particles.loadParticleMask(wctest::writePicture(
            "sparkmask", 64, 64, [](int x, int) { return x < 16 ? kKindsWhite : kBlack; }));
        particles.mOptions = poPosionWhite;
        particles.mIncreaseParticles = false;
        particles.createGeometry(true);
        const std::vector<TLayer*> layers{&particles};
        ASSERT_TRUE(s.drawn(layers, 0, 1, 0, 10));
        ASSERT_TRUE(s.frame(layers, 0, 1.02, 0, 10));
        const auto& t = s.gl();
        // The layer spans 0.29..0.71 of the screen width; its white quarter ends at 0.39.
        EXPECT_GT(litPixels(t, 0, 28), 20);
        EXPECT_EQ(litPixels(t, 32, 64), 0);
        s.release(layers);
    });
}

TEST(LayerKindsGLTest, GifLayerShowsTheFrameOfTheWantedTimeWhilePaused) {
    wctest::TempDir dir;
    const QString gif = dir.file(QStringLiteral("rgb.gif"));
    ASSERT_TRUE(wctest::makeRgbGif(gif));
    ContextTimers[0] = std::make_unique<TMyTimer>();
    ContextTimers[0]->Pause();
    wctest::runLayerScene([&](LayerScene& s) {
        auto layer = std::make_unique<TLayerVideo>();
        ASSERT_TRUE(
            layer->loadImage(gif, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false));
        EXPECT_NEAR(layer->mMaxLength, 1.5, 0.01);
        layer->createGeometry(true);
        layer->SetKeyFrameValue(KeyFrameValueScaleX, 2);
        layer->SetKeyFrameValue(KeyFrameValueScaleY, 2);
        const std::vector<TLayer*> layers{layer.get()};
        EXPECT_TRUE(showsColourAt(s, layers, 0.25, kKindsRed));
        EXPECT_TRUE(showsColourAt(s, layers, 0.75, Rgba{0, 255, 0, 255}));
        EXPECT_TRUE(showsColourAt(s, layers, 1.25, kBlue));
        s.release(layers);
        layer.reset();
    });
    ContextTimers[0].reset();
}

// A mask video loops for as long as the layer lasts, and a copy of an inverted
// video mask reopens its mask video inverted too.
TEST(LayerKindsGLTest, VideoMaskLoopsAndItsCopyKeepsTheInversion) {
    wctest::TempDir dir;
    const QString clip = dir.file(QStringLiteral("mask.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        {"-f", "lavfi", "-i", "color=c=white:s=64x48:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"},
        clip));
    wctest::runLayerScene([&](LayerScene& s) {
        TLayerVideoMask mask;
        mask.mMaskInvert = true;
        EXPECT_FALSE(mask.mPovtor);
        ASSERT_TRUE(mask.loadMask(clip, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE));
        EXPECT_TRUE(mask.mPovtor);
        EXPECT_EQ(mask.mWidth, 64u);
        EXPECT_TRUE(TTextureContainerGroup::isInvertedGroup(mask.mMaskId[0].group));
        mask.addLayer(12345);

        TLayerVideoMask copy;
        copy.Copy(mask, true);
        EXPECT_TRUE(copy.mMaskInvert);
        EXPECT_TRUE(copy.containLayerMask(12345));
        ASSERT_TRUE(IsValidID(copy.mMaskId[0]));
        EXPECT_TRUE(TTextureContainerGroup::isInvertedGroup(copy.mMaskId[0].group));
        s.release({&mask, &copy});
    });
}
