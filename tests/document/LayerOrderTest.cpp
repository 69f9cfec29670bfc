// Layer order and lookup: front and back, steps with mask blocks,
// normalisation, background lookups and the switch, the main photo, and the
// reset of the show.
#include "LayerOrder.h"

#include "BackgroundData.h"
#include "LayerBackground.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class LayerOrderTest : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

// A layer that counts the texture references it is given per context.
class RefCountingLayer : public TLayerImage {
public:
    std::array<int, 2> refs{};
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<RefCountingLayer>(); }
    void AddRef(int32_t gpu) override { ++refs[size_t(gpu)]; }
    void Release(int32_t gpu) override { --refs[size_t(gpu)]; }
};

TEST_F(LayerOrderTest, ClearSlideShowLeavesOneNewSlideWhoseReferencesTheNextFramesGive) {
    TSlideContainer& show = *SlideContainer;
    show.AddSlide(new TSlide());
    show.AddSlide(new TSlide());
    const int32_t lastId = show[2]->ID;
    show.SetAspect(1);
    CurrentProjectFolder = QStringLiteral("/projects/old/");
    show.ActiveTemplateShow = QStringLiteral("Wedding");
    show.ActiveTemplateShowId = QStringLiteral("42");
    show.ActiveTemplateShowUserName = QStringLiteral("mine");
    show.ActiveTemplateShowTimeCounter = 7;
    show.ActiveTemplateShowTimeCounterMax = 9;
    // Both contexts drew the first slide: their previous index is 0, the
    // index the new slide takes.
    show.updateRenderSlide(0, 0, true);
    show.SetSelectedSlide(0);
    show.updateRenderSlide(1, 0, false);

    ASSERT_TRUE(ClearSlideShow(nullptr));
    ASSERT_EQ(show.Count(), 1);
    EXPECT_GT(show[0]->ID, lastId);
    EXPECT_EQ(show[0]->Count(), 0);
    EXPECT_EQ(show.GetAspectType(), 2);
    EXPECT_TRUE(CurrentProjectFolder.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShow.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShowId.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShowUserName.isEmpty());
    EXPECT_EQ(show.ActiveTemplateShowTimeCounter, 0);
    EXPECT_EQ(show.ActiveTemplateShowTimeCounterMax, 0);

    // The next frame of each context gives the new slide exactly one
    // reference: none taken by the reset, none missed by a context whose
    // previous index happens to match.
    auto layer = std::make_unique<RefCountingLayer>();
    RefCountingLayer* counting = layer.get();
    show[0]->Add(std::move(layer));
    show.updateRenderSlide(0, 0, true);
    show.updateRenderSlide(1, 0, false);
    EXPECT_EQ(counting->refs, (std::array<int, 2>{1, 1}));
}

} // namespace
