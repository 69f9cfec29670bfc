// The slide editor's text items with its render thread on headless EGL: each
// adds its layer with one undo record (the styles gallery switched off), a
// second 3-D text shows the overlap note unless it was turned off, and the
// preview draws the new text.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "AnimTextLibrary.h"
#include "DlgAnimTextWizard.h"
#include "DlgGalleryText.h"
#include "Registry.h"
#include "RenderThread.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SharedValues.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

class AddText : public EditorFixture {
protected:
    // The letters of animated text come from the program's text animator.
    static void SetUpTestSuite() {
        LoadTextAnimationLibrary(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    }
    static void TearDownTestSuite() { UnloadTextAnimationLibrary(); }
    void TearDown() override {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(QLatin1String(kHideTextStylesValue));
        EditorFixture::TearDown();
    }
    int layers(TSlide* Slide) const { return int(Slide->Layers().size()); }
    int records() const { return editor->HistoryManager->Count(); }
    // The number of colours in the middle of the preview's scene area.
    int sceneColours() {
        const QImage frame = editor->PanelPlayer->Frame();
        const TRenderThread& t = *editor->RenderThread;
        const QRect area(t.mX + t.mWidth / 4, frame.height() - t.mY - t.mHeight * 3 / 4, t.mWidth / 2,
                         t.mHeight / 2);
        return editortest::distinctColours(frame, area);
    }
};

TEST_F(AddText, EachItemAddsItsLayerWithOneRecordAndThePreviewDrawsIt) {
    WriteSharedBool(QLatin1String(kHideTextStylesValue), true);
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), false);
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    for (QAction* a : {e.AddArea.ItemAddText, e.AddArea.ItemAdd3DText, e.AddArea.ItemAddParticlesText,
                       e.AddArea.ItemAddText2})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    const int emptyColours = sceneColours(); // open() waited for the first frame

    struct TStep {
        QAction* Item;
        const char* Kind;
    };
    const TStep steps[] = {{e.AddArea.ItemAddText, "text"},
                           {e.AddArea.ItemAdd3DText, "3-D text"},
                           {e.AddArea.ItemAddParticlesText, "glowing text"},
                           {e.AddArea.ItemAddText2, "text from the form's menu"}};
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Kind);
        const int before = layers(slide), recordsBefore = records();
        s.Item->trigger();
        EXPECT_EQ(layers(slide), before + 1);
        EXPECT_EQ(records(), recordsBefore + 1);
    }
    EXPECT_TRUE(dynamic_cast<TVeyLayerText*>(slide->Layers()[1]));
    EXPECT_TRUE(dynamic_cast<TVeyLayer3DText*>(slide->Layers()[2]));
    EXPECT_TRUE(dynamic_cast<TVeyLayerParticles*>(slide->Layers()[3]));
    EXPECT_TRUE(e.IsModified);
    EXPECT_TRUE(waitFor([&] { return sceneColours() > emptyColours + 2; }))
        << "the texts are drawn over the empty slide (" << emptyColours << " colours before)";

    // A second 3-D text: the note first; ticked, never again.
    bool noted = false;
    wctest::whenModalShown([&](QWidget* w) {
        if (w->objectName() != QLatin1String("FormAfter3dText")) return false;
        noted = true;
        w->findChild<QCheckBox*>()->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("ButtonEdit"))->click();
        return true;
    });
    e.AddArea.ItemAdd3DText->trigger();
    EXPECT_TRUE(noted);
    const int before = layers(slide);
    e.AddArea.ItemAdd3DText->trigger(); // no note: a modal left open would block here
    EXPECT_EQ(layers(slide), before + 1);
}

TEST_F(AddText, AnimatedTextComesFromTheWizardWithOneRecordAndIsDrawn) {
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const int emptyColours = sceneColours();
    EXPECT_TRUE(e.AddArea.ItemAnimText->isVisible());
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });

    // Cancelled: nothing added, nothing recorded.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard&) { return 2; };
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemAnimText->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);

    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        EXPECT_TRUE(w.StylesInRun());
        return 1;
    };
    e.AddArea.ItemAnimText->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    auto* text = dynamic_cast<TVeyLayerAnimText*>(slide->GetCurrentLayer());
    ASSERT_TRUE(text) << "the new animated text is selected";
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpAnimText);
    EXPECT_TRUE(e.IsModified);
    EXPECT_EQ(text->mText, QStringLiteral("ТЕКСТ"));
    // The letters fade in from the slide's start: with the position bar in
    // the middle of the slide the paused preview draws them.
    e.TrackBarChangePosMoving(int32_t((e.TrackBar->Min() + e.TrackBar->Max()) / 2));
    EXPECT_TRUE(waitFor([&] { return sceneColours() > emptyColours + 2; }))
        << "the animated text is not drawn over the empty slide (" << emptyColours << " colours before)";
}

} // namespace
