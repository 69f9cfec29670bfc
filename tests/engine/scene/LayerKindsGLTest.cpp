// Layer kinds driven frame by frame in the slide renderer's order on
// headless EGL (tests/support/LayerSceneDriver.h), with the pixels read back.
#include "LayerBackground.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "LayerSceneDriver.h"
#include "SceneState.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using wctest::LayerScene;
using wctest::Rgba;
using wctest::screenPixel;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

QString solidPicture(const QString& name, const Rgba& color, int w = 64, int h = 48) {
    return wctest::writePicture(name, w, h, [&](int, int) { return color; });
}

template <class Layer>
std::unique_ptr<Layer> loaded(const QString& path) {
    auto layer = std::make_unique<Layer>();
    EXPECT_TRUE(layer->loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
    layer->createGeometry(true);
    return layer;
}

bool near(const Rgba& a, const Rgba& b) { return wctest::nearRgba(a, b, 3); }

} // namespace

TEST(LayerKindsGLTest, MaskShowsItsLayersOnlyInsideItsPicture) {
    wctest::runLayerScene([](LayerScene& s) {
        auto red = loaded<TLayerImage>(solidPicture("mred", kRed));
        red->SetKeyFrameValue(KeyFrameValueScaleX, 3);
        red->SetKeyFrameValue(KeyFrameValueScaleY, 3);
        red->RandomUniqueId();
        // Mask picture: white on the left half, black on the right.
        const QString maskPath =
            wctest::writePicture("mmask", 64, 48, [](int x, int) { return x < 32 ? kWhite : kBlack; });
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
        EXPECT_TRUE(near(screenPixel(t, 0.35, 0.5), kRed)) << ::testing::PrintToString(screenPixel(t, 0.35, 0.5));
        const Rgba right = screenPixel(t, 0.65, 0.5);
        EXPECT_LT(right.r, 20) << ::testing::PrintToString(right);
        // Outside the mask's box nothing of the red layer shows.
        EXPECT_LT(screenPixel(t, 0.5, 0.05).r, 20);
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
        s.release(layers);
    });
}
