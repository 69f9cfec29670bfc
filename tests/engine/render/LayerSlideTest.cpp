// The slide layer on the processor: neutral answers without a slide, editing
// forwarded to a real inner slide, the A/B binding, begin-time chains and
// the smoothing ramps.
#include "LayerSlide.h"
#include "FakeLayer.h"
#include "LayerSelected.h"
#include "Slide.h"

#include <gtest/gtest.h>

using wctest::FakeLayer;
using wctest::LayerLog;

TEST(LayerSlideTest, WithoutASlideEveryQueryIsNeutral) {
    TLayerSlide l;
    // Starts at a value other than 0, so that the check below proves handleMove writes the angle
    // even without a slide.
    double angle = 5;
    EXPECT_EQ(l.name, "slide");
    EXPECT_EQ(l.GetTimeLength(), 0);
    EXPECT_EQ(l.GetAnimation(), saEmpty);
    EXPECT_TRUE(l.GetAnimationString().isEmpty());
    EXPECT_FALSE(l.useClipPlanes());
    EXPECT_EQ(l.layerSlideGetLayersCount(), 0);
    EXPECT_EQ(l.layerSlideHandleMove(1, 1, angle), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(l.layerSlideHandleButtonLeft(1, 1, true), 0);
    EXPECT_FALSE(l.layerSlideWasAddOrDelete());
    EXPECT_EQ(l.layerSlideGetLayer(0), nullptr);
    EXPECT_EQ(l.layerSlideGetBackgroundLayer(), nullptr);
    EXPECT_EQ(l.layerSlideGetSelection(), nullptr);
    EXPECT_EQ(l.layerSlideAdd(new FakeLayer(nullptr, "image", "x")), -1); // freed, not leaked
    // These calls have no result to compare; they must simply return with no slide to work on.
    l.layerSlideSetTimeLength(3);
    l.layerSlideDeleteSelected();
    l.layerSlideRender(0, 0, TAABB2(), TAABB2());
}

TEST(LayerSlideTest, EditingIsForwardedToTheInnerSlide) {
    TSlide inner;
    LayerLog log;
    TLayerSlide l;
    // The slide is a local of the test and is declared before the layer, so it is still there when
    // the layer is destroyed.
    l.layerSlideSetSlide(&inner, nullptr);
    ASSERT_EQ(l.layerSlideGetSlide(), &inner);

    EXPECT_EQ(l.layerSlideAdd(new FakeLayer(&log, "image", "a")), 0);
    auto* bg = new FakeLayer(&log, "background", "bg");
    bg->renderLevel = 0;
    // The background's render level sorts it ahead of the image, so it takes index 0 and the image
    // moves to 1. An index kept from before an add may therefore mean another layer.
    EXPECT_EQ(l.layerSlideAdd(bg), 0) << "index after sorting";
    EXPECT_EQ(l.layerSlideGetLayersCount(), 2);
    EXPECT_TRUE(l.layerSlideWasAddOrDelete());
    EXPECT_EQ(l.layerSlideGetBackgroundLayer(), bg);

    // Index 1 is the image after the sorting above. Deleting it has to empty the selection too,
    // which would otherwise keep a pointer to a freed layer.
    l.layerSlideSetSelected(1);
    EXPECT_EQ(l.layerSlideGetSelected(), 1);
    EXPECT_EQ(l.layerSlideGetSelection()->Count(), 1);
    l.layerSlideDeleteSelected();
    EXPECT_EQ(inner.Count(), 1);
    EXPECT_EQ(l.layerSlideGetSelection()->Count(), 0);

    l.layerSlideSetTimeLength(6);
    l.layerSlideSetAnimationLength(1.5);
    l.layerSlideSetAnimationParam(2, 0.25);
    l.layerSlideSetAnimationParam(9, 1); // ignored
    // Set through the layer, but read from the inner slide below, which shows that the layer keeps
    // no separate copy of the begin time.
    l.SetBeginTime(4);
    EXPECT_DOUBLE_EQ(inner.mTimeLength, 6);
    EXPECT_DOUBLE_EQ(l.GetAnimationLength(), 1.5);
    EXPECT_DOUBLE_EQ(l.GetAnimationParam(2), 0.25);
    EXPECT_DOUBLE_EQ(inner.mBeginTime, 4);

    // Drops what the earlier steps may have logged, since the comparison below is with the exact
    // list of calls.
    log.calls.clear();
    l.layerSlideRender(0, 5, TAABB2(), TAABB2());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"render:bg"})) << "the image layer was deleted";
}

TEST(LayerSlideTest, TheTransitionSlideShowsThisSlideAndTheNext) {
    TSlide a, b;
    a.mTransitionSlide = std::make_unique<TSlide>();
    auto la = std::make_unique<TLayerSlide>();
    auto lb = std::make_unique<TLayerSlide>();
    lb->mCurrentSlide = false;
    // The raw pointers are taken before the layers are moved into the transition slide, which owns
    // them from then on.
    TLayerSlide* pa = la.get();
    TLayerSlide* pb = lb.get();
    a.mTransitionSlide->Add(std::move(la));
    a.mTransitionSlide->Add(std::move(lb));
    // The slide itself is not passed: a layer with mCurrentSlide set is bound to a, and one
    // without it to the slide given as the next.
    a.updateSlideRef(nullptr, &b);
    EXPECT_EQ(pa->layerSlideGetSlide(), &a);
    EXPECT_EQ(pb->layerSlideGetSlide(), &b);
    EXPECT_TRUE(pa->placeholderPath().endsWith("Resources/Wipecrafter/A.png"));
    EXPECT_TRUE(pb->placeholderPath().endsWith("Resources/Wipecrafter/B.png"));

    // A new layer starts with mCurrentSlide true, as the first layer above shows, so the false
    // found in the copy can come only from Copy.
    auto copy = pb->Allocate();
    copy->Copy(*pb, false);
    EXPECT_FALSE(static_cast<TLayerSlide&>(*copy).mCurrentSlide);
}

TEST(LayerSlideTest, SlideLayersChainTheirBeginTimes) {
    TSlide show, s1, s2, s3;
    s1.mTimeLength = 5;
    s1.mAnimationLength = 1;
    s2.mTimeLength = 4;
    s2.mAnimationLength = 2;
    // No animation length is needed here: the overlap is taken from the earlier slide of each
    // pair, so this one would matter just for a fourth slide.
    s3.mTimeLength = 3;
    TSlide* slides[] = {&s1, &s2, &s3};
    for (TSlide* s : slides) {
        auto l = std::make_unique<TLayerSlide>();
        l->layerSlideSetSlide(s, nullptr);
        // The begin times follow the order of the layers, so they are added without sorting.
        show.AddWithoutSort(std::move(l));
    }
    show.updateSlideTime();
    EXPECT_DOUBLE_EQ(s1.mBeginTime, 0);
    EXPECT_DOUBLE_EQ(s2.mBeginTime, 4); // 5 - 1
    EXPECT_DOUBLE_EQ(s3.mBeginTime, 6); // 4 + 4 - 2
}

TEST(LayerSlideTest, SmoothingRampsInAndOut) {
    TLayerSlide l;
    // The value climbs from 0 over the first unit of time and falls back over the last. At 0.5 it
    // is 5 * 0.5 = 2.5, and at 9.5 the remaining 10 - 9.5 = 0.5 gives 2.5 again. In between it is
    // left as it was.
    const struct {
        float time, begin, end, expected;
    } cases[] = {
        {0, 0, 10, 0},       {0.5f, 0, 10, 2.5f}, {1, 0, 10, 5}, {5, 0, 10, 5},
        {9.5f, 0, 10, 2.5f}, {10, 0, 10, 0},      {3, 3, 3, 5}, // an empty span keeps it
    };
    for (const auto& c : cases) {
        // correctSmoothing changes its argument in place, so each case starts again from the full
        // value.
        Single s = 5;
        l.correctSmoothing(s, c.time, c.begin, c.end);
        EXPECT_NEAR(s, c.expected, 1e-5) << c.time << " in " << c.begin << ".." << c.end;
    }
}
