// The templates controller inside the host window, with the real storyboard,
// project and preview: a transition edited in a new project and in a show
// with frames leaves the show, its frames, the clock and the modified flag as
// they were; a template pasted into the show becomes a slide with its frame
// and one undo step. The slide editor is a fake launcher.
#include "ActionsTitles.h"

#include "ActionsHistorySlideShow.h"
#include "LayerSlide.h"
#include "ProgramFolder.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TitlesInHost : public projecttest::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_NE(form->ActionsTitles, nullptr);
        SetTemplateEditorLauncher([this](const QString&, bool transition, bool) {
            TSlide* last = SlideContainer->GetItems(SlideContainer->Count() - 1);
            int slideLayers = 0;
            for (TLayer* l : last->Layers())
                slideLayers += dynamic_cast<TLayerSlide*>(l) ? 1 : 0;
            seen << QStringLiteral("%1 slides, %2 slide layers, %3")
                        .arg(SlideContainer->Count())
                        .arg(slideLayers)
                        .arg(transition);
            return 1;
        });
    }
    void TearDown() override {
        SetTemplateEditorLauncher(nullptr);
        ProjectFixture::TearDown();
    }
    TActionsTitles& titles() { return *form->ActionsTitles; }
    QStringList seen;
};

TEST_F(TitlesInHost, ANewTransitionInANewProjectLeavesTheEmptyProject) {
    ASSERT_TRUE(board().FirstSlideEmpty);
    EXPECT_EQ(titles().EditTemplate(TTemplateSender::NewTransition, false), 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("1 slides, 2 slide layers, 1")});
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(SlideContainer->GetItems(0)->Count(), 0);
    EXPECT_EQ(frames().Count(), 0);
    EXPECT_TRUE(board().FirstSlideEmpty);
    EXPECT_FALSE(project().IsModified);
}

TEST_F(TitlesInHost, EditingKeepsTheShowItsFramesClockAndFlag) {
    addPictures(2);
    const std::vector<TSlide*> before = slides();
    project().IsModified = false;
    ContextTimers[0]->SetTime(4.25);
    EXPECT_EQ(titles().EditTemplate(TTemplateSender::NewTransition, false), 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("3 slides, 2 slide layers, 1")});
    EXPECT_EQ(slides(), before);
    EXPECT_EQ(frames().Count(), 2);
    EXPECT_FALSE(board().FirstSlideEmpty);
    EXPECT_FALSE(project().IsModified);
    EXPECT_NEAR(ContextTimers[0]->Get(), 4.25, 1e-9);
}

TEST_F(TitlesInHost, APastedTemplateBecomesASlideWithItsFrameAndOneUndoStep) {
    addPictures(1);
    project().IsModified = false;
    const QString file = ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs");
    EXPECT_TRUE(titles().PasteTemplate(TTemplateSender::Other, file, -1, false, false));
    EXPECT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(frames().Count(), 2);
    EXPECT_TRUE(project().IsModified);
    EXPECT_TRUE(project().HistoryManager->UndoActive());
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace
