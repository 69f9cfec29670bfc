/*
 * Checks the slide base class from both sides: what it answers when nothing is overridden, and how
 * a derived kind is driven through base pointers. A slide is also a list of slides, so the second
 * test fills one with timed kinds, fetches an item back and reads its timing through the virtual
 * getters. Those getters feed the easing that turns a time into progress, and a counter raised in
 * the destructor tells when the list frees its items.
 */
#include "AnimatableSlide.h"

#include <gtest/gtest.h>

namespace {

// A slide kind as the renderer sees it: its own span and transition easing.
class TimedSlide : public TAnimatableSlide {
public:
    // The counter belongs to the test and must outlive the slide; null turns counting off.
    explicit TimedSlide(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~TimedSlide() override {
        if (mDestroyed) ++*mDestroyed;
    }
    double GetBeginTime() const override { return mBegin; }
    void SetBeginTime(double value) override { mBegin = value; }
    double GetTimeLength() const override { return 4; }
    double GetAnimationLength() const override { return 1; }
    TSlideAnimation GetAnimation() const override { return saCircle; }
    TRynEasingMode GetMode() const override { return em_QuadIn; }
    TRynDirectionMode GetDirection() const override { return em_DirectionForward; }
    int32_t GetDirectionMultiNumber() const override { return 1; }
    bool wasLoad(double, int32_t) override { return true; }

private:
    double mBegin = 0;
    int* mDestroyed;
};

// The progress of the transition into a slide at time aTime, as the renderer
// eases it: 0 to 1 over the transition's length from the slide's begin time.
double transitionProgress(const TAnimatableSlide& slide, double aTime) {
    TRynEasing easing;
    const double begin = slide.GetBeginTime();
    return easing.CallValue(slide.GetMode(), slide.GetDirection(), slide.GetDirectionMultiNumber(), aTime,
                            begin, begin + slide.GetAnimationLength(), 0, 1);
}

} // namespace

TEST(AnimatableSlide, TheBaseHasNothingToDraw) {
    TAnimatableSlide s;
    EXPECT_EQ(s.ID, -1);
    EXPECT_EQ(s.GetTimeLength(), 0.0);
    EXPECT_EQ(s.GetBeginTime(), 0.0);
    EXPECT_EQ(s.GetAnimationLength(), 0.0);
    EXPECT_EQ(s.GetAnimation(), saEmpty);
    EXPECT_TRUE(s.GetAnimationString().isEmpty());
    EXPECT_EQ(s.GetAnimationParam(3), 0.0);
    EXPECT_EQ(s.GetGradientNum(), -1);
    EXPECT_EQ(s.GetBrushNum(), -1);
    EXPECT_EQ(s.GetDirectionMultiNumber(), -1);
    EXPECT_EQ(s.GetMode(), em_Linear);
    EXPECT_EQ(s.GetDirection(), em_DirectionForward);
    EXPECT_FALSE(s.useClipPlanes());
    for (int gpu : {0, 1})
        for (double t : {0.0, 1.5, 100.0})
            EXPECT_FALSE(s.wasLoad(t, gpu));
    const TRenderPass pass{.time = 1, .endTime = 2};
    EXPECT_FALSE(s.beforeRender(pass));
    EXPECT_FALSE(s.renderSlide(pass));
    // The base setters drop their values, so a kind that needs a begin time overrides getter and
    // setter as a pair.
    s.SetBeginTime(5);
    s.SetGradientNum(2);
    EXPECT_EQ(s.GetBeginTime(), 0.0);
    EXPECT_EQ(s.GetGradientNum(), -1);
    EXPECT_EQ(s.Count(), 0);
}

TEST(AnimatableSlide, RendererDrivesKindsThroughTheBase) {
    int destroyed = 0;
    {
        TAnimatableSlide show;
        const int index = show.Add(std::make_unique<TimedSlide>(&destroyed));
        show.Add(std::make_unique<TimedSlide>(&destroyed));
        // A borrowed pointer: the list keeps ownership, so it is valid just until its item is
        // deleted.
        TAnimatableSlide* slide = show.GetItems(index);
        slide->SetBeginTime(10);
        EXPECT_TRUE(slide->wasLoad(10, 1));
        EXPECT_EQ(slide->GetAnimation(), saCircle);
        EXPECT_DOUBLE_EQ(slide->GetBeginTime() + slide->GetTimeLength(), 14);
        EXPECT_DOUBLE_EQ(transitionProgress(*slide, 9), 0);
        // Quadratic ease-in, half way through a transition of length 1: 0.5 * 0.5 = 0.25.
        EXPECT_DOUBLE_EQ(transitionProgress(*slide, 10.5), 0.25);
        EXPECT_DOUBLE_EQ(transitionProgress(*slide, 11), 1);
        EXPECT_DOUBLE_EQ(transitionProgress(show, 0.5), 1); // a transition of no length is complete
        // Deleting by index destroys that item at once; the other lives until the list leaves its
        // block.
        show.Delete(1);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2); // the list frees what it owns
}
