// Slide and layer utilities: the transition background, the layer lists and
// their mask grouping, display names, video counts, the slide's own clip,
// placeholder info and the visible span of a layer.
#include "SlideLayerUtils.h"

#include "BackgroundData.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

namespace {

class SlideLayerUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

TEST_F(SlideLayerUtilsTest, TransitionBackgroundIsUsedOnlyWhenEnabledAndNotPlainBlack) {
    struct Case {
        const char* name;
        bool enabled;
        int32_t type;
        uint32_t colour;
        bool hadLayer;
        bool use;
        bool layerAfter;
    } cases[] = {
        {"enabled, black", true, btColor, 0, false, false, true},
        {"enabled, red", true, btColor, 0x0000FF, false, true, true},
        {"enabled, black gradient", true, btGradient, 0, false, true, true},
        {"disabled, no layer", false, btColor, 0x0000FF, false, false, false},
        {"disabled, a layer", false, btColor, 0x0000FF, true, false, true},
    };
    for (const Case& c : cases) {
        SlideContainer = std::make_unique<TSlideContainer>();
        TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
        if (c.hadLayer) compositor.mBackgroundLayer = std::make_unique<TVeyLayerBackground>();
        TSlideShowSettings settings;
        settings.BackgroundDataTransEnabled = c.enabled;
        settings.DefaultBackgroundDataTrans->BackgroundType = c.type;
        settings.DefaultBackgroundDataTrans->SingleColor = c.colour;
        ApplyTransitionBackground(SlideContainer.get(), &settings);
        EXPECT_EQ(compositor.mBackgroundUse, c.use) << c.name;
        auto* layer = dynamic_cast<TVeyLayerBackground*>(compositor.mBackgroundLayer.get());
        ASSERT_EQ(layer != nullptr, c.layerAfter) << c.name;
        if (layer) {
            EXPECT_TRUE(layer->BackgroundData->EqualsData(settings.DefaultBackgroundDataTrans.get())) << c.name;
        }
        // The context-1 compositor is never touched.
        EXPECT_FALSE(SlideContainer->mSlideAnimation[1]->mBackgroundLayer) << c.name;
    }
    // Without either argument nothing happens.
    ApplyTransitionBackground(nullptr, nullptr);
    ApplyTransitionBackground(SlideContainer.get(), nullptr);
}

} // namespace
