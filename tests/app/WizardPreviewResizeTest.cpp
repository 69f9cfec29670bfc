// The host's preview while a slideshow wizard holds its output: a resized
// wizard tells the preview its player's new room, and the real render
// thread (headless EGL) then draws at the wizard panel's new size; the host
// window's own fitting leaves that size alone, and the output goes back to
// the host panel's size when the wizard closes.
#include "ActionsOpenGL.h"
#include "FormWizard.h"
#include "FormWizardEmpty.h"
#include "MainForm.h"
#include "PanelEngine3D.h"
#include "RenderThread.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"
#include "VeyTempManager.h"
#include "VideoThumbnail.h"
#include "Waiting.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using wctest::waitFor;

// Both wizards' folders in a temporary directory, and the preview links
// cleared again afterwards.
class WizardPreviewResize : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WizardShowsFolderOverride() = dir.filePath(QStringLiteral("Shows"));
        WizardEmptyShowsFolderOverride() = dir.filePath(QStringLiteral("ShowsEmpty"));
        ASSERT_TRUE(QDir().mkpath(WizardShowsFolderOverride()));
        ASSERT_TRUE(QDir().mkpath(WizardEmptyShowsFolderOverride()));
        InitVideoThumbnailDecoders();
    }
    void TearDown() override {
        WizardPreview() = TWizardPreviewLinks();
        WizardShowsFolderOverride().clear();
        WizardEmptyShowsFolderOverride().clear();
    }
    QTemporaryDir dir;
};

// One wizard on its player page, as the test sees it.
struct TOpenWizard {
    std::shared_ptr<QDialog> Window;
    TPanelEngine3D* Panel = nullptr;
};

TOpenWizard openTemplateWizard() {
    auto wizard = std::make_shared<TFormWizard>();
    wizard->SetActivePage(TFormWizard::PageTitlesAndPreviewIndex);
    return {wizard, wizard->Player.PanelPlayer};
}

TOpenWizard openEmptyWizard() {
    auto wizard = std::make_shared<TFormWizardEmpty>(nullptr, [] { return QStringLiteral("English"); });
    wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
    return {wizard, wizard->PanelPlayer};
}

} // namespace

// Both wizards, offscreen: every resize of the window reaches the link with
// the player area's new size, larger and smaller alike.
TEST_F(WizardPreviewResize, EachWizardTellsThePreviewItsPlayersNewRoom) {
    if (!SlideContainer) SlideContainer = std::make_unique<TSlideContainer>();
    struct Case {
        const char* Name;
        std::function<TOpenWizard()> Open;
    };
    const Case cases[] = {{"template wizard", openTemplateWizard},
                          {"empty-template wizard", openEmptyWizard}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<QSize> told;
        WizardPreview().PlayerResized = [&told](QSize Room) { told.push_back(Room); };
        const TOpenWizard wizard = c.Open();
        ASSERT_NE(wizard.Panel, nullptr);
        wizard.Window->resize(900, 650);
        wizard.Window->show();
        for (const QSize size : {QSize(1200, 860), QSize(1000, 700)}) {
            SCOPED_TRACE(size.width());
            const size_t before = told.size();
            wizard.Window->resize(size);
            const QWidget* area = wizard.Panel->parentWidget();
            ASSERT_TRUE(waitFor([&] {
                return wizard.Window->size() == size && told.size() > before && told.back() == area->size();
            })) << "told "
                << (told.empty() ? 0 : told.back().width()) << ", area " << area->width();
        }
        wizard.Window->hide();
        WizardPreview().PlayerResized = nullptr;
    }
}

// The real host window with its render thread: the empty-template wizard
// takes the output, and the frames follow the wizard's panel as the wizard is
// resized, stay at that size when the host window fits its own panel (as a
// new project from the wizard does), and go back to the host panel's size
// when the wizard hides.
TEST_F(WizardPreviewResize, TheRenderThreadFollowsTheWizardsPanel) {
    RegisterVeyLayerClasses();
    if (!TempManager) InitTempManager();
    auto form = std::make_unique<TMainForm>();
    TActionsOpenGL* gl = form->ActionsOpenGL;
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(gl->RenderThread(), nullptr);
    TRenderThread& thread = *gl->RenderThread();
    form->PanelRight->resize(482, 400);
    form->PanelPlayerBottom->setGeometry(0, 360, 482, 40);
    gl->MainFormOnResize();
    ASSERT_TRUE(thread.waitUntilCreated(wctest::waitBoundMs())) << "no headless OpenGL context";
    const auto drawsAt = [&](TPanelEngine3D* Panel) {
        const QSize size = Panel->size();
        return gl->PanelPlayer() == Panel && thread.mWindowWidth == size.width() &&
               thread.mWindowHeight == size.height() && Panel->Frame().size() == size;
    };
    ASSERT_TRUE(waitFor([&] { return drawsAt(form->PanelPlayer); }));
    const QSize hostSize = form->PanelPlayer->size();

    {
        const TOpenWizard wizard = openEmptyWizard();
        wizard.Window->resize(900, 650);
        wizard.Window->show();
        ASSERT_TRUE(waitFor([&] { return drawsAt(wizard.Panel); })) << "the wizard took the output";

        for (const QSize size : {QSize(1200, 860), QSize(1000, 700)}) {
            SCOPED_TRACE(size.width());
            const QSize panelBefore = wizard.Panel->size();
            wizard.Window->resize(size);
            ASSERT_TRUE(waitFor([&] { return wizard.Panel->size() != panelBefore && drawsAt(wizard.Panel); }))
                << "panel " << wizard.Panel->width() << "x" << wizard.Panel->height() << ", thread "
                << thread.mWindowWidth << "x" << thread.mWindowHeight;
            // The panel is fitted into its area at the show's proportions.
            const QRect room =
                TActionsOpenGL::PlayerArea(wizard.Panel->parentWidget()->size(), nullptr, nullptr);
            EXPECT_TRUE(room.contains(wizard.Panel->geometry()));
            EXPECT_TRUE(std::abs(wizard.Panel->width() - room.width()) <= 1 ||
                        std::abs(wizard.Panel->height() - room.height()) <= 1)
                << wizard.Panel->width() << "x" << wizard.Panel->height() << " in " << room.width() << "x"
                << room.height();
            EXPECT_NEAR(double(wizard.Panel->width()) / wizard.Panel->height(), SlideContainer->GetAspect(),
                        0.02);
        }

        // The host window fitting its own panel does not take the size away.
        const QSize wizardPanel = wizard.Panel->size();
        ASSERT_NE(wizardPanel, hostSize);
        gl->MainFormOnResize();
        EXPECT_EQ(thread.mWindowWidth, wizardPanel.width());
        EXPECT_EQ(thread.mWindowHeight, wizardPanel.height());

        wizard.Window->hide();
        ASSERT_TRUE(waitFor([&] { return drawsAt(form->PanelPlayer); })) << "the output went back";
        EXPECT_EQ(form->PanelPlayer->size(), hostSize);
    }
    form.reset();
}
