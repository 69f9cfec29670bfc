// Picture layers driven frame by frame in the slide renderer's order on
// headless EGL (tests/support/LayerSceneDriver.h), with the pixels read back.
#include "FrameRenderer.h"
#include "LayerImage.h"
#include "LayerSceneDriver.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using wctest::LayerScene;
using wctest::Rgba;
using wctest::screenPixel;

namespace {

const Rgba kRed{255, 0, 0, 255};

// A picture layer of a w x h picture of one colour, loaded on both contexts.
std::unique_ptr<TLayerImage> solidLayer(const QString& name, const Rgba& color, int w = 64, int h = 48) {
    auto layer = std::make_unique<TLayerImage>();
    const QString path = wctest::writePicture(name, w, h, [&](int, int) { return color; });
    EXPECT_TRUE(layer->loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
    layer->createGeometry(true);
    return layer;
}

void setValue(TLayer& layer, TKeyFrameValues id, double value) {
    layer.SetKeyFrameValue(id, value);
}

int redChannel(const wctest::GLTestContext& t, double fx, double fy) {
    return screenPixel(t, fx, fy).r;
}

} // namespace

TEST(LayerImageGLTest, PictureLandsWhereItsKeyFramesPutIt) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = solidLayer("place", kRed);
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        // Half a screen height is 5 tan 25 = 2.33 units: move right and down
        // by 0.7 units (0.15 of the screen).
        setValue(*layer, KeyFrameValueTranslateX, 0.7);
        setValue(*layer, KeyFrameValueTranslateY, 0.7);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const auto& t = s.gl();
        // The picture spans x 0.65 +- 0.343 and y 0.65 +- 0.257 of the screen.
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.65, 0.65), kRed, 2))
            << ::testing::PrintToString(screenPixel(t, 0.65, 0.65));
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.40, 0.50), kRed, 2));
        EXPECT_EQ(screenPixel(t, 0.2, 0.2), Rgba{});
        EXPECT_EQ(screenPixel(t, 0.5, 0.30), Rgba{});
        // Across the right edge (x = 0.993, 63.6 px) the picture fades over
        // about five pixels: full, partial, none.
        const int y = int((1 - 0.65) * t.height());
        EXPECT_GE(t.pixel(56, y).r, 250);
        int partial = 0;
        for (int x = 57; x < 64; ++x)
            partial += t.pixel(x, y).r > 10 && t.pixel(x, y).r < 245;
        EXPECT_GE(partial, 2);
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
    });
}

TEST(LayerImageGLTest, BlendModesOverAKnownBackground) {
    // Red over (100, 150, 200).
    const struct {
        int mode;
        Rgba expected;
    } cases[] = {{0, {255, 0, 0, 0}},     {1, {255, 150, 200, 0}},  {2, {155, 0, 0, 0}},
                 {3, {100, 0, 0, 0}},     {4, {100, 0, 0, 0}},      {5, {255, 150, 200, 0}},
                 {6, {255, 150, 200, 0}}, {7, {255, 150, 200, 0}},  {8, {200, 0, 0, 0}},
                 {9, {139, 88, 157, 0}},  {10, {255, 150, 200, 0}}, {11, {155, 150, 200, 0}}};
    wctest::runLayerScene([&](LayerScene& s) {
        auto layer = solidLayer("blend", kRed);
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        s.underlay = [] {
            glClearColor(100 / 255.f, 150 / 255.f, 200 / 255.f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        for (const auto& c : cases) {
            layer->mRenderMode = c.mode;
            layer->mRenderModeEnabled = true;
            ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
            Rgba got = screenPixel(s.gl(), 0.5, 0.5);
            got.a = 0;
            EXPECT_TRUE(wctest::nearRgba(got, c.expected, 3))
                << "mode " << c.mode << " got " << ::testing::PrintToString(got);
            GLint equation = 0, source = 0, dest = 0;
            glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
            glGetIntegerv(GL_BLEND_SRC_RGB, &source);
            glGetIntegerv(GL_BLEND_DST_RGB, &dest);
            EXPECT_EQ(equation, GL_FUNC_ADD) << c.mode;
            EXPECT_EQ(source, GL_SRC_ALPHA) << c.mode;
            EXPECT_EQ(dest, GL_ONE_MINUS_SRC_ALPHA) << c.mode;
        }
    });
}

TEST(LayerImageGLTest, ShadowIsOffsetAndColoured) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = solidLayer("shadow", kRed);
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        setValue(*layer, KeyFrameValueShadowColorX, 0);
        setValue(*layer, KeyFrameValueShadowColorY, 0);
        setValue(*layer, KeyFrameValueShadowColorZ, 1);
        setValue(*layer, KeyFrameValueShadowColorW, 1);
        setValue(*layer, KeyFrameValueShadowVecX, 0.8);
        setValue(*layer, KeyFrameValueShadowVecY, 0.8);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const auto& t = s.gl();
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.5, 0.5), kRed, 2)); // picture over shadow
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.2, 0.3), kRed, 2)); // picture alone
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.92, 0.85), Rgba{0, 0, 255, 255}, 2)); // shadow alone
        EXPECT_EQ(screenPixel(t, 0.08, 0.92), Rgba{});
        EXPECT_EQ(screenPixel(t, 0.1, 0.1), Rgba{});
    });
}

TEST(LayerImageGLTest, ReflectionFadesBelowThePicture) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = std::make_unique<TLayerImage>();
        layer->mReflection = true;
        const QString path = wctest::writePicture("reflect", 64, 48, [](int, int) { return kRed; });
        ASSERT_TRUE(layer->loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
        layer->createGeometry(true);
        setValue(*layer, KeyFrameValueScaleX, 1.5);
        setValue(*layer, KeyFrameValueScaleY, 1.5);
        setValue(*layer, KeyFrameValueTranslateY, -0.8); // picture in the upper half
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const auto& t = s.gl();
        // Picture: y 0.33 +- 0.19; below it the reflection, faint and fading.
        EXPECT_GE(redChannel(t, 0.5, 0.33), 250);
        int strongest = 0;
        for (double fy = 0.56; fy < 0.95; fy += 0.02)
            strongest = std::max(strongest, redChannel(t, 0.5, fy));
        EXPECT_GT(strongest, 20);
        EXPECT_LT(strongest, 120);
        EXPECT_EQ(screenPixel(t, 0.5, 0.05), Rgba{});  // nothing above
        EXPECT_EQ(screenPixel(t, 0.05, 0.75), Rgba{}); // nor beside
    });
}

TEST(LayerImageGLTest, BlurIsRenderedBeforeTheLayerCountsAsLoaded) {
    wctest::runLayerScene([](LayerScene& s) {
        auto sharp = solidLayer("sharp", kRed);
        auto blurred = solidLayer("blurred", kRed);
        for (TLayerImage* l : {sharp.get(), blurred.get()}) {
            setValue(*l, KeyFrameValueScaleX, 2);
            setValue(*l, KeyFrameValueScaleY, 2);
        }
        ASSERT_TRUE(s.drawn({sharp.get()}, 0, 0, 0, 10));
        const auto& t = s.gl();
        const int y = t.height() / 2;
        const auto soft = [&] {
            int count = 0;
            for (int x = 0; x < t.width(); ++x)
                count += t.pixel(x, y).r > 10 && t.pixel(x, y).r < 245;
            return count;
        };
        const int sharpSoft = soft();

        // Blur 0.5: not loaded until both passes have run for the context.
        setValue(*blurred, KeyFrameValueBlur, 0.5);
        int frames = 0;
        while (!s.frame({blurred.get()}, 0, 0, 0, 10) && frames < 10)
            ++frames;
        EXPECT_GE(frames, 1);
        EXPECT_FLOAT_EQ(blurred->mLastBlurValue[0], 0.5f);
        EXPECT_EQ(blurred->mLastBlurValue[1], 0.f);
        EXPECT_LT(blurred->mFrameRenderer2[0], TLayerImage::kNoTarget);
        EXPECT_GE(sharp->mFrameRenderer2[0], TLayerImage::kNoTarget); // no blur, no targets

        // A strong blur softens the edges visibly.
        setValue(*blurred, KeyFrameValueBlur, 40);
        ASSERT_TRUE(s.drawn({blurred.get()}, 0, 0, 0, 10));
        EXPECT_TRUE(wctest::nearRgba(screenPixel(t, 0.5, 0.5), kRed, 8));
        EXPECT_GT(soft(), sharpSoft + 2);
    });
}

// A layer's render targets go with it: the next layer that needs targets
// draws into the same slots, so their list does not grow with every layer
// ever drawn in a context.
TEST(LayerImageGLTest, AGoneLayersTargetsServeTheNextLayer) {
    wctest::runLayerScene([](LayerScene& s) {
        const auto blurredLayer = [&](const QString& name, const Rgba& color) {
            auto layer = solidLayer(name, color);
            setValue(*layer, KeyFrameValueScaleX, 2);
            setValue(*layer, KeyFrameValueScaleY, 2);
            setValue(*layer, KeyFrameValueBlur, 0.5);
            EXPECT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
            return layer;
        };
        TFrameRendererContainer& targets = TextureGroupOf(0)->GetFrameRenderer();
        auto first = blurredLayer("first", kRed);
        const int made = targets.Count();
        ASSERT_GT(made, 0);
        s.release({first.get()});
        first.reset();

        const Rgba green{0, 255, 0, 255};
        auto second = blurredLayer("second", green);
        EXPECT_EQ(targets.Count(), made);
        EXPECT_LT(second->mFrameRenderer2[0], TLayerImage::kNoTarget);
        EXPECT_TRUE(wctest::nearRgba(screenPixel(s.gl(), 0.5, 0.5), green, 8))
            << ::testing::PrintToString(screenPixel(s.gl(), 0.5, 0.5));
        s.release({second.get()});
    });
}

// The renderer sorts see-through layers by what isTransparent says: the layer's
// own opacity first, then the picture's description (a channel of alpha, or
// loaded as see-through).
TEST(LayerImageGLTest, TransparencyFollowsOpacityThenThePicture) {
    wctest::runLayerScene([](LayerScene&) {
        QImage rgb(32, 32, QImage::Format_RGB32); // a photograph: no alpha (every PNG counts as having it)
        rgb.fill(Qt::red);
        const QString rgbPath = QDir::temp().filePath(QStringLiteral("opaque-rgb.jpg"));
        ASSERT_TRUE(rgb.save(rgbPath));
        const auto load = [](TLayerImage& layer, const QString& path, bool transparent) {
            EXPECT_TRUE(
                layer.loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, transparent));
            layer.createGeometry(true);
        };

        TLayerImage empty;
        empty.update(0, 0, 10); // the key frame's opacity 1 on screen
        EXPECT_FALSE(empty.isTransparent());
        TLayerImage opaque;
        load(opaque, rgbPath, false);
        EXPECT_FALSE(opaque.isTransparent());
        opaque.setGlobalAlpha(0.5);
        EXPECT_TRUE(opaque.isTransparent());
        opaque.setGlobalAlpha(1);
        setValue(opaque, KeyFrameValueAlpha, 0.5);
        opaque.update(0, 0, 10);
        EXPECT_TRUE(opaque.isTransparent());

        TLayerImage asked;
        load(asked, rgbPath, true);
        EXPECT_TRUE(asked.isTransparent());
        TLayerImage withAlpha;
        load(withAlpha, wctest::writePicture("alpha", 32, 32, [](int, int) { return kRed; }), false);
        EXPECT_TRUE(withAlpha.isTransparent());
    });
}

// The motion path runs through the layer's middle from key frame to key frame,
// also when the layer turns about its left edge.
TEST(LayerImageGLTest, MotionPathFollowsTheMiddleOfTheLayer) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = solidLayer("path", kRed); // box 1.6 x 1.2 about 0
        layer->mCenterPosX = 0;
        layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
        layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = -1;
        layer->mKeyFrames[1]->time = 1;
        layer->mKeyFrames[1]->KeyFrameValue[KeyFrameValueTranslateX] = 1;
        layer->mKeyFrames.KeyFrameValue[KeyFrameValueTranslateX].mMode = em_Linear;
        s.underlay = [&] {
            glDisable(GL_TEXTURE_2D);
            layer->renderTrajectory();
        };
        ASSERT_TRUE(s.drawn({}, 0, 0, 0, 10));
        const auto& t = s.gl();
        // Half the screen is 5 tan 25 = 2.33 units: x = -1 .. 1 is 0.285 .. 0.715
        // of the width, on the middle row.
        const auto greenAt = [&](double fx) {
            for (int y = t.height() / 2 - 2; y <= t.height() / 2 + 1; ++y)
                if (t.pixel(int(fx * t.width()), y).g > 200) return true;
            return false;
        };
        for (double fx : {0.3, 0.5, 0.7})
            EXPECT_TRUE(greenAt(fx)) << fx;
        for (double fx : {0.1, 0.2, 0.8, 0.9})
            EXPECT_FALSE(greenAt(fx)) << fx;
        EXPECT_EQ(screenPixel(t, 0.5, 0.2), Rgba{});
    });
}

TEST(LayerImageGLTest, ExposureBrightens) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = solidLayer("grey", Rgba{100, 100, 100, 255});
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const int plain = redChannel(s.gl(), 0.5, 0.5);
        EXPECT_NEAR(plain, 100, 2);
        setValue(*layer, KeyFrameValueExposition, 0.5);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        EXPECT_GT(redChannel(s.gl(), 0.5, 0.5), plain + 60);
    });
}

TEST(LayerImageGLTest, LineWipeShowsThePictureHalfWay) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = solidLayer("wipe", kRed);
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        layer->ShowAnimationEnabled = true;
        layer->ShowAnimationStart = 0.3;
        layer->SetShowAnimationType(saLine);
        const auto& t = s.gl();
        const auto redCount = [&] {
            int count = 0;
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x)
                    count += t.pixel(x, y).r > 128;
            return count;
        };
        // A 10 s slide from 20 s: hidden until 23 s, wiping in until 25 s.
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 22.9, 20, 30));
        EXPECT_EQ(redCount(), 0);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 25.5, 20, 30));
        const int full = redCount();
        EXPECT_GT(full, 500);
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 24, 20, 30));
        EXPECT_EQ(layer->mCurrentAnimation, saLine);
        const int half = redCount();
        EXPECT_GT(half, full / 5);
        EXPECT_LT(half, full * 4 / 5);
    });
}

TEST(LayerImageGLTest, EachContextDrawsItsOwnPictureWhenRegistersDrift) {
    wctest::runLayerScene([](LayerScene& s) {
        // Context 1's register gets a picture of the same description first,
        // so the layer's picture has another id there than on context 0.
        const QString decoy = wctest::writePicture("decoy", 64, 48, [](int, int) {
            return Rgba{0, 0, 255, 255};
        });
        Cardinal w, h, w2, h2;
        const TID decoyId = TextureContainerGroups[1]->loadTexture(
            decoy, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
        ASSERT_TRUE(IsValidID(decoyId));
        auto layer = solidLayer("own", kRed);
        setValue(*layer, KeyFrameValueScaleX, 2);
        setValue(*layer, KeyFrameValueScaleY, 2);
        EXPECT_FALSE(layer->mTextureId[0] == layer->mTextureId[1]);
        for (int gpu : {0, 1}) {
            for (int i = 0; i < 10 && !layer->wasLoad(0, gpu); ++i)
                s.frame({layer.get()}, gpu, 0, 0, 10);
            ASSERT_TRUE(s.frame({layer.get()}, gpu, 0, 0, 10));
            EXPECT_TRUE(wctest::nearRgba(screenPixel(s.gl(), 0.5, 0.5), kRed, 2)) << "context " << gpu;
        }
    });
}

// A picture whose pixels all have alpha 1 is drawn without blending inside
// its contour; its pixels must be those blending gives, edges and smoothed
// rim included. An alpha test of "at most 1" lets every fragment through as
// "above 0" does for the pixels (a fragment of alpha 0 blends to nothing),
// but is not one the drawing leaves out, so it makes the reference frame.
TEST(LayerImageGLTest, OpaquePictureDrawsAsBlendingDrawsIt) {
    wctest::runLayerScene([](LayerScene& s) {
        auto layer = std::make_unique<TLayerImage>();
        // 50 x 30: padded to 64 x 32, so the right and bottom edges meet the padding.
        const QString path = wctest::writePicture("opaque-face", 50, 30, [](int x, int y) {
            return Rgba{uint8_t(5 * x), uint8_t(8 * y), 90, 255};
        });
        ASSERT_TRUE(layer->loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                     GL_UNSIGNED_BYTE, false));
        layer->createGeometry(true);
        setValue(*layer, KeyFrameValueScaleX, 1.5);
        setValue(*layer, KeyFrameValueScaleY, 1.5);
        setValue(*layer, KeyFrameValueTranslateX, 0.3);
        GLenum alphaFunc = GL_GREATER;
        GLfloat alphaRef = 0;
        s.underlay = [&] {
            glClearColor(100 / 255.f, 150 / 255.f, 200 / 255.f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(alphaFunc, alphaRef);
        };
        const auto& t = s.gl();
        alphaFunc = GL_LEQUAL, alphaRef = 1;
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const std::vector<uint8_t> blended = t.readRgba(0, 0, t.width(), t.height());
        alphaFunc = GL_GREATER, alphaRef = 0;
        ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
        const std::vector<uint8_t> fast = t.readRgba(0, 0, t.width(), t.height());
        ASSERT_EQ(fast.size(), blended.size());
        int differing = 0, shown = 0, rim = 0;
        for (size_t i = 0; i < fast.size(); i += 4) {
            for (size_t c = 0; c < 4; ++c)
                differing += fast[i + c] != blended[i + c];
            const bool underlay = fast[i + 2] == 200 && fast[i] == 100;
            shown += fast[i + 2] == 90;
            rim += !underlay && fast[i + 2] > 90 && fast[i + 2] < 200;
        }
        EXPECT_EQ(differing, 0);
        // The frame shows the picture, the underlay and the rim between them.
        EXPECT_GT(shown, 300);
        EXPECT_GT(rim, 20);
        s.release({layer.get()});
    });
}

// Blending stays where a fragment's alpha is below 1: the layer's alpha, a
// picture's own alpha.
TEST(LayerImageGLTest, SeeThroughPicturesStillBlend) {
    const struct {
        const char* name;
        uint8_t pictureAlpha;
        double layerAlpha;
    } cases[] = {{"half-layer", 255, 0.5}, {"half-picture", 128, 1}};
    wctest::runLayerScene([&](LayerScene& s) {
        s.underlay = [] {
            glClearColor(100 / 255.f, 150 / 255.f, 200 / 255.f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        for (const auto& c : cases) {
            auto layer = solidLayer(c.name, Rgba{255, 0, 0, c.pictureAlpha});
            setValue(*layer, KeyFrameValueScaleX, 2);
            setValue(*layer, KeyFrameValueScaleY, 2);
            setValue(*layer, KeyFrameValueAlpha, c.layerAlpha);
            ASSERT_TRUE(s.drawn({layer.get()}, 0, 0, 0, 10));
            Rgba got = screenPixel(s.gl(), 0.5, 0.5);
            got.a = 0;
            EXPECT_TRUE(wctest::nearRgba(got, Rgba{178, 75, 100, 0}, 3))
                << c.name << " got " << ::testing::PrintToString(got);
            s.release({layer.get()});
        }
    });
}
