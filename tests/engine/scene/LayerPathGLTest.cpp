// The path layer drawn on headless EGL through the scene driver: the ribbon
// grows with the layer's time.
#include "LayerPath.h"
#include "LayerSceneDriver.h"
#include "TestSupport.h"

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
