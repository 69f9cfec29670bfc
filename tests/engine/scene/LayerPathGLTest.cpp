// The path layer drawn on headless EGL through the scene driver: the ribbon
// grows with the layer's time; in the paused editor each stop's departure
// time is drawn as a readable label just above the stop.
#include "AnimTextLibrary.h"
#include "LayerPath.h"
#include "LayerSceneDriver.h"
#include "MyTimer.h"
#include "TestSupport.h"

#include <QDir>

#include <GL/gl.h>
#include <gtest/gtest.h>

using wctest::LayerScene;
using wctest::Rgba;

TEST(LayerPathGLTest, RibbonGrowsWithTheLayersTime) {
    wctest::runLayerScene(
        [](LayerScene& s) {
            const QString green = wctest::writePicture("pgreen", 32, 32, [](int, int) {
                return Rgba{0, 255, 0, 255};
            });
            TLayerPath l;
            ASSERT_TRUE(l.loadImage(green, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
            l.createGeometry(true);
            const std::vector<TLayer*> layers{&l};
            auto greenPixels = [&](double time) {
                EXPECT_TRUE(s.drawn(layers, 0, time, 0, 10));
                const std::vector<uint8_t> px = s.gl().readRgba(0, 0, s.gl().width(), s.gl().height());
                int n = 0;
                for (size_t i = 0; i + 3 < px.size(); i += 4)
                    n += px[i + 1] > 150 && px[i] < 100 && px[i + 2] < 100;
                return n;
            };
            const int early = greenPixels(0.5), half = greenPixels(5), whole = greenPixels(10);
            EXPECT_LT(early, half);
            EXPECT_LT(half, whole);
            EXPECT_GT(whole, 200);
            EXPECT_EQ(wctest::GLTestContext::error(), 0u);
            s.release(layers);
        },
        128, 128);
}

TEST(LayerPathGLTest, PausedEditorDrawsReadableTimeLabelsAtTheirStops) {
    LoadTextAnimationLibrary(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    ContextTimers[1] = std::make_unique<TMyTimer>();
    ContextTimers[1]->Pause();
    constexpr int kSide = 256;
    wctest::runLayerScene(
        [](LayerScene& s) {
            const QString red = wctest::writePicture("pred", 32, 32, [](int, int) {
                return Rgba{255, 0, 0, 255};
            });
            TLayerPath l;
            ASSERT_TRUE(l.loadImage(red, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
            // Two stops on a level line a little below the middle: labels "5.0" and "10.0".
            const float stopY = 0.6f;
            l.mPointsArray = {{-1.6f, stopY, 0, 0.5f}, {1.6f, stopY, 1, 1}};
            l.createGeometry(true);
            l.mRenderText = true;
            const std::vector<TLayer*> layers{&l};
            ASSERT_TRUE(s.drawn(layers, 1, 10, 0, 10));
            l.renderSelection(1, 0);
            glFinish();
            const std::vector<uint8_t> px = s.gl().readRgba(0, 0, kSide, kSide);
            const TAABB2 box = s.screenBox();
            // Pixel column and row (from the top) of a point at the mesh plane; the camera looks with y down.
            const auto column = [&](double x) { return (x - box.min.x) / (box.max.x - box.min.x) * kSide; };
            const double stopRow = (stopY - box.min.y) / (box.max.y - box.min.y) * kSide;
            for (int half = 0; half < 2; ++half) {
                SCOPED_TRACE(half == 0 ? "first stop" : "second stop");
                int left = kSide, right = -1, top = kSide, bottom = -1;
                for (int row = 0; row < kSide; ++row)
                    for (int x = half * kSide / 2; x < (half + 1) * kSide / 2; ++x) {
                        // readRgba rows run from the bottom.
                        const uint8_t* p = &px[(size_t(kSide - 1 - row) * kSide + size_t(x)) * 4];
                        if (p[1] > 150 && p[0] < 100 && p[2] < 100) {
                            left = std::min(left, x), right = std::max(right, x);
                            top = std::min(top, row), bottom = std::max(bottom, row);
                        }
                    }
                ASSERT_GE(right, 0) << "no label drawn";
                // Readable: digits of about a normal interface text's size, not specks.
                EXPECT_GE(bottom - top + 1, 10);
                EXPECT_GE(right - left + 1, 18);
                // At the stop: centred over it, just above it.
                const double stopColumn = column(l.mPointsArray[size_t(half)].x);
                EXPECT_NEAR((left + right) / 2.0, stopColumn, 6);
                EXPECT_LT(bottom, stopRow);
                EXPECT_GT(bottom, stopRow - 16);
            }
            EXPECT_EQ(wctest::GLTestContext::error(), 0u);
            s.release(layers);
        },
        kSide, kSide);
    ContextTimers[1].reset();
    UnloadTextAnimationLibrary();
}
