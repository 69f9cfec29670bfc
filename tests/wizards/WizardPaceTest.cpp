// The pace of a generated show: the template's common slide time, the
// slides moving together with the chosen time, transitions shrinking in
// proportion with their floor, the second pass, slides added later, the
// slider's rounding, and the same rule applied to a real show under its lock.
#include "WizardPace.h"

#include "Slide.h"
#include "SlideContainer.h"

#include <gtest/gtest.h>

using namespace WizardPace;

namespace {

std::vector<TSlideTiming> uniform(int Count, double Length, double Transition) {
    return std::vector<TSlideTiming>(size_t(Count), TSlideTiming{Length, Transition});
}

void expectTimings(const std::vector<TSlideTiming>& Got, const std::vector<TSlideTiming>& Want) {
    ASSERT_EQ(Got.size(), Want.size());
    for (size_t i = 0; i < Got.size(); ++i) {
        EXPECT_NEAR(Got[i].Length, Want[i].Length, 1e-9) << "slide " << i;
        EXPECT_NEAR(Got[i].Transition, Want[i].Transition, 1e-9) << "slide " << i;
    }
}

} // namespace

TEST(WizardPace, TheDefaultIsTheTemplatesMostCommonSlideTime) {
    const struct {
        std::vector<double> lengths;
        double want;
    } cases[] = {
        {{5, 5, 5, 8}, 5},
        {{30, 30}, 20},           // at most 20
        {{}, 7},                  // no slides
        {{4, 6, 6, 4}, 4},        // a tie goes to the first met
        {{3.0004, 3.0001, 9}, 3}, // compared in whole milliseconds
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DefaultSlideTime(c.lengths), c.want);
}

TEST(WizardPace, SlidesMoveTogetherAndKeepTheirDifference) {
    std::vector<TSlideTiming> show = {{5, 1}, {5, 1}, {5, 1}, {8, 1}};
    const TMaps maps = MapsOf(show, DefaultSlideTime({5, 5, 5, 8}));
    Apply(7, maps, show);
    expectTimings(show, {{7, 1}, {7, 1}, {7, 1}, {10, 1}});
    // Out of range paces are clamped.
    Apply(50, maps, show);
    EXPECT_DOUBLE_EQ(show[0].Length, 20);
    Apply(0.5, maps, show);
    EXPECT_DOUBLE_EQ(show[0].Length, 2);
}

TEST(WizardPace, ATransitionThatDoesNotFitShrinksAndTheSlideGrowsToItsTransitions) {
    // Three 5-s slides with 2-s transitions, pace 2: the first keeps its
    // transition (nothing before it); the others shrink to 2 x 2 / 5; the
    // second pass then lengthens the second slide to 0.8 + 2.
    std::vector<TSlideTiming> show = uniform(3, 5, 2);
    Apply(2, MapsOf(show, 5), show);
    expectTimings(show, {{2, 2}, {2.8, 0.8}, {2, 0.8}});
}

TEST(WizardPace, ATemplateSlideOfNoLengthGetsTheFloorInsteadOfADivisionByZero) {
    std::vector<TSlideTiming> show = {{5, 1}, {0, 3}};
    Apply(2, MapsOf(show, 5), show);
    EXPECT_DOUBLE_EQ(show[1].Transition, 0.5);
    EXPECT_DOUBLE_EQ(show[1].Length, 1.5); // lengthened to 0.5 + 1
    EXPECT_TRUE(std::isfinite(show[1].Length));
}

TEST(WizardPace, SlidesAddedAfterTheGenerationTakeThePaceOrTheirTransitions) {
    std::vector<TSlideTiming> generated = uniform(2, 6, 1);
    const TMaps maps = MapsOf(generated, 6);
    std::vector<TSlideTiming> show = {{6, 1}, {6, 1}, {9, 1.5}, {9, 4}};
    Apply(3, maps, show);
    expectTimings(show, {{3, 1}, {3, 1}, {3, 1.5}, {5.5, 4}});
}

TEST(WizardPace, TheSliderAndTheEditConvertWithHalvesToEven) {
    const struct {
        int position;
        double seconds;
    } bars[] = {{-30, 8}, {-26, 6}, {-10, 2}, {-14, 4}, {-80, 20}, {-8, 2}, {-21, 5}};
    for (const auto& b : bars)
        EXPECT_DOUBLE_EQ(SecondsOfBar(b.position), b.seconds) << b.position;
    EXPECT_EQ(BarOfSeconds(7.25), -29);
    EXPECT_EQ(BarOfSeconds(5), -20);
    EXPECT_EQ(BarOfSeconds(2.5), -10);
}

TEST(WizardPace, AShowTakesThePaceAndItsTotalFollows) {
    TSlideContainer show; // starts with one slide
    show.Add(new TSlide(), true);
    show.Add(new TSlide(), true);
    const double lengths[] = {5.0, 5.0, 8.0};
    for (int i = 0; i < 3; ++i) {
        show[i]->mTimeLength = lengths[i];
        show[i]->mAnimationLength = 1;
    }
    show.updateSlideTime();
    const double before = show.mAllTime;
    const TMaps maps = MapsOf(TimingsOf(show), DefaultSlideTime({5, 5, 8}));
    ApplyToShow(4, maps, show);
    expectTimings(TimingsOf(show), {{4, 1}, {4, 1}, {7, 1}});
    EXPECT_NEAR(before - show.mAllTime, 3, 1e-9);
}
