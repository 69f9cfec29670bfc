// Layer factories racing a render loop on headless EGL: every frame, drawn
// under the scene lock, sees each added layer whole (in front, with the
// project's easing) while the user interface keeps adding.
#include "LayerFactories.h"

#include "LayerSceneDriver.h"
#include "MyTimer.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TestSupport.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using wctest::LayerScene;

namespace {

class LayerFactoriesGL : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

// Whether every layer of the list stands in front of the one before it and
// carries the project's easing: what a finished factory leaves.
bool wholeList(const TSlide& slide, TRynEasingMode mode) {
    const std::vector<TLayer*> layers = slide.Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (i > 0 && layers[i]->renderLevel <= layers[i - 1]->renderLevel) return false;
        if (layers[i]->mKeyFrames.animation.mMode != mode) return false;
        for (const TAnimationValue& v : layers[i]->mKeyFrames.KeyFrameValue)
            if (v.mMode != mode) return false;
    }
    return true;
}

TEST_F(LayerFactoriesGL, RenderLoopNeverSeesAHalfAddedLayer) {
    const QString photo = wctest::writePicture(QStringLiteral("factory.png"), 16, 8, [](int x, int) {
        return wctest::Rgba{x * 16, 128, 64, 255};
    });
    ContextTimers[0] = std::make_unique<TMyTimer>();
    wctest::runLayerScene([&](LayerScene& s) {
        auto slide = std::make_unique<TSlide>();
        TSlideShowSettings settings;
        settings.DefaultAnimationMode = em_CircIn;
        constexpr int kAdds = 40;
        std::atomic<int> added{0}, failed{0};
        std::thread ui([&] {
            for (int i = 0; i < kAdds; ++i) {
                TLayer* layer = nullptr;
                switch (i % 4) {
                case 0:
                    layer = AddRectangleLayer(slide.get(), &settings);
                    break;
                case 1:
                    layer = AddImageLayer(0, slide.get(), photo, false, fpmFit, &settings, 0.5f);
                    break;
                case 2:
                    layer = AddMaskLayer(0, slide.get(), photo, &settings);
                    break;
                default:
                    layer = AddEllipseLayer(slide.get(), &settings);
                    break;
                }
                if (!layer) ++failed;
                added = i + 1;
            }
        });
        int torn = 0, frames = 0, seen = 0, shrank = 0;
        while (added < kAdds && frames < 20000) {
            {
                std::lock_guard guard(SlideContainer->lock());
                const int count = slide->Count();
                if (count < seen) ++shrank;
                seen = count;
                if (!wholeList(*slide, em_CircIn)) ++torn;
                s.frame(*slide, 0, 0.5, 0, 10);
                ++frames;
            }
            // Let the user interface have the lock between frames, as a
            // render thread does while it waits for its next frame.
            std::this_thread::yield();
        }
        ui.join();
        EXPECT_EQ(failed.load(), 0);
        EXPECT_EQ(torn, 0) << frames;
        EXPECT_EQ(shrank, 0);
        EXPECT_EQ(slide->Count(), kAdds);
        EXPECT_TRUE(wholeList(*slide, em_CircIn));
        slide.reset();
    });
    ContextTimers[0].reset();
}

} // namespace
