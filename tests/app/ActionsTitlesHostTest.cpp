// The templates controller inside the host window, with the real storyboard,
// project and preview: a transition edited in a new project and in a show
// with frames leaves the show, its frames, the clock and the modified flag as
// they were; a template pasted into the show becomes a slide with its frame
// and one undo step. Also the effects page's play picture, which previews an
// effect in the editor and applies it from the editor's add button. The
// slide editor is a fake launcher.
#include "ActionsTitles.h"

#include "ActionsEffectsPage.h"
#include "ActionsHistorySlideShow.h"
#include "DlgCropPhotoEffects.h"
#include "LayerSlide.h"
#include "ProgramFolder.h"
#include "ProjectTestSupport.h"
#include "TThumbnailGrid.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>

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

// ---- the effects page's play picture in the host window ----------------------------------

namespace {

class EffectsInHost : public projecttest::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_NE(form->ActionsEffects, nullptr);
        // The shipped catalogue where the program keeps its copy, read again.
        const QString catalogue = AppDataManager->AppDirectory + QStringLiteral("Templates/Effects2");
        ASSERT_TRUE(QDir().mkpath(catalogue));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-rT"),
                                     ProgramFolder() + QStringLiteral("Templates/Effects2"), catalogue}),
                  0);
        effects().ReloadEffectsForChangeLang();
        effects().MessageBox = [](const QString&, int Flags) { return (Flags & MB_YESNO) ? IDYES : IDOK; };
        effects().CropDialog = [](const QString&, const TFloatRect&, TFloatRect&, double) {
            return kCropEffectsNoDialog;
        };
        SetTemplateEditorLauncher([this](const QString&, bool, bool PreviewOnly) {
            ++editorRuns;
            EXPECT_TRUE(PreviewOnly);
            return editorAnswer;
        });
    }
    void TearDown() override {
        SetTemplateEditorLauncher(nullptr);
        ProjectFixture::TearDown();
    }
    TActionsEffects& effects() { return *form->ActionsEffects; }
    int editorRuns = 0, editorAnswer = 2;
};

} // namespace

// The play picture shows over a moving effect's preview only; it previews the
// effect in the editor, and the editor's add button applies it to the
// selected slide through the page's apply button.
TEST_F(EffectsInHost, ThePlayPicturePreviewsTheEffectAndTheEditorsAddButtonApplies) {
    addPictures(2);
    select({1});
    effects().ShowEffects(kEffectsListAll, -1);
    TThumbnailGrid& browser = *form->BrowserEffects;
    QPushButton& play = *form->ButtonPlayEffect;
    // A pseudo-effect (first on top) has no preview and no play picture.
    browser.SetSelectedIndex(0);
    effects().OnSelectPreview();
    EXPECT_FALSE(play.isVisibleTo(form->PanelRight));
    // An effect of the catalogue (after the three pseudo-effects): the play
    // picture shows when it moves.
    ASSERT_GT(browser.Count(), 3) << "the shipped catalogue";
    browser.SetSelectedIndex(3);
    effects().OnSelectPreview();
    EXPECT_EQ(play.isVisibleTo(form->PanelRight), effects().IsAnimationEffect(-1));
    effects().UpdateButtons();
    ASSERT_TRUE(form->ButtonApplyEffect->isEnabled());

    // The editor closed without its add button: the show stays as it was.
    const std::vector<TSlide*> before = slides();
    project().IsModified = false;
    play.click();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(play.property("Tag").toInt(), 1);
    EXPECT_EQ(slides(), before);
    EXPECT_FALSE(slides()[1]->mIsEffectApply);
    EXPECT_FALSE(project().IsModified);

    // Its add button: the effect goes onto the selected slide.
    editorAnswer = 10;
    play.click();
    EXPECT_EQ(editorRuns, 2);
    EXPECT_EQ(play.property("Tag").toInt(), 2);
    EXPECT_TRUE(SlideContainer->GetItems(1)->mIsEffectApply);
    EXPECT_FALSE(SlideContainer->GetItems(0)->mIsEffectApply);
    EXPECT_TRUE(project().IsModified);
}
