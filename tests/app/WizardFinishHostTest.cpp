// A wizard's finish buttons on the wired host window: going on editing (1)
// brings the storyboard's frames in line with the slide lengths the wizard
// gave the show; saving as a video (10) leaves the storyboard to the save.
#include "ProjectTestSupport.h"

#include "WizardFrame.h"

using projecttest::ProjectFixture;

namespace {

using WizardFinishHost = ProjectFixture;

TEST_F(WizardFinishHost, GoingOnEditingRetimesTheStoryboardSavingAsVideoDoesNot) {
    addPictures(3);
    ASSERT_EQ(frames().Count(), 3);
    // The wizard's pace changes the show's slides, not the storyboard's frames.
    TSlide* slide = SlideContainer->GetItems(1);
    const int before = frames().GetFrame(1)->Duration;
    slide->mTimeLength += 2.5;
    const int after = qRound(slide->mTimeLength * 1000);
    ASSERT_NE(before, after);
    RefreshHostBeforeWizardFinish(10);
    EXPECT_EQ(frames().GetFrame(1)->Duration, before);
    RefreshHostBeforeWizardFinish(1);
    EXPECT_EQ(frames().GetFrame(1)->Duration, after);
    expectFramesInStep();
}

} // namespace
