// The slide effects from the editor's add menus: the default snow, other
// effects from the snow gallery and glow effects from the glow gallery, each
// one undo step that undo takes back, drawn by the preview while it plays;
// cancelled galleries and presets whose texture is missing add nothing.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "DlgGalleryEffects.h"
#include "FrameSnowLayer.h"
#include "GeometryAnimationSnow.h"
#include "ImageButton.h"
#include "LayerFactories.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "TThumbnailGrid.h"
#include "VeyEffectLayers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

class SlideEffects : public EditorFixture {
protected:
    // White flakes need a dark slide to be seen.
    TSlide* darkSlide(double Length) {
        TSlide* slide = SlideContainer->GetItems(0);
        slide->mTimeLength = Length;
        TBackgroundData navy;
        navy.BackgroundType = btColor;
        navy.SingleColor = 0x401010;
        AddBackgroundLayer(slide, &navy, SlideContainer.get());
        SlideContainer->updateSlideTime();
        return slide;
    }
    int layers(TSlide* Slide) const { return int(Slide->Layers().size()); }
    int records() const { return editor->HistoryManager->Count(); }
    // Pixels of the preview's frame that differ clearly from Base.
    static int changedPixels(const QImage& Base, const QImage& Frame) {
        if (Base.size() != Frame.size()) return -1;
        int changed = 0;
        for (int y = 0; y < Base.height(); y += 2)
            for (int x = 0; x < Base.width(); x += 2)
                if (editortest::colourDistance(Base.pixelColor(x, y), Frame.pixelColor(x, y)) > 30) ++changed;
        return changed;
    }
    // Plays the slide and waits for a frame that shows the effect.
    bool playsVisibly(const QImage& Empty) {
        editor->ButtonPlayClick(editor->ButtonPlay);
        const bool seen = waitFor([&] { return changedPixels(Empty, editor->PanelPlayer->Frame()) > 5; });
        editor->ButtonStopClick();
        return seen;
    }
};

TEST_F(SlideEffects, TheMenusOfferTheEffects) {
    slideWithBackground();
    TFormEditor& e = open(false);
    for (QAction* a : {e.AddArea.ItemAddSnow, e.AddArea.ItemAddOtherSnow, e.AddArea.ItemAddParticles,
                       e.AddArea.ItemSnowMode, e.AddArea.ItemParticlesMode})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_FALSE(e.ButtonSnowMode->isHidden());
}

// The add-layer button pauses the playing preview before its menu drops
// down under it; the slide-effects button drops its own menu the same way.
TEST_F(SlideEffects, TheAddLayerButtonPausesThenDropsItsMenuAsDoesTheEffectsButton) {
    slideWithBackground(5.0);
    TFormEditor& e = open();
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.ButtonPlay->Down());
    const struct {
        QPushButton* button;
        QMenu* menu;
        bool pauses;
    } cases[] = {{e.ButtonAddLayer, e.PopupMenuLayers, true},
                 {e.ButtonSnowMode, e.AddArea.PopupMenuEffects, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return c.menu->isVisible(); }));
        if (c.pauses) {
            EXPECT_FALSE(e.ButtonPlay->Down()) << "the preview plays on under the menu";
        }
        c.menu->close();
        ASSERT_TRUE(waitFor([&] { return !c.menu->isVisible(); }));
    }
}

// The start-mode lists of the slide sound and the video pause the playing
// preview as their list drops down.
TEST_F(SlideEffects, TheStartListsPauseThePreviewAsTheyDropDown) {
    slideWithBackground(5.0);
    TFormEditor& e = open();
    for (QComboBox* box : {e.ComboBoxAudioStart, e.PagesArea.ComboBoxVideoStart}) {
        SCOPED_TRACE(box->objectName().toStdString());
        e.ButtonPlayClick(e.ButtonPlay);
        ASSERT_TRUE(e.ButtonPlay->Down());
        box->setEnabled(true); // as with a sound or a video on the slide
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return box->view()->isVisible(); }));
        EXPECT_FALSE(e.ButtonPlay->Down()) << "the preview plays on under the list";
        box->hidePopup();
        ASSERT_TRUE(waitFor([&] { return !box->view()->isVisible(); }));
    }
}

TEST_F(SlideEffects, DefaultSnowIsOneUndoStepAndPlays) {
    TSlide* slide = darkSlide(3.0);
    TFormEditor& e = open();
    const QImage empty = e.PanelPlayer->Frame();
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemAddSnow->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    auto* snow = dynamic_cast<TVeyLayerSnow*>(slide->GetCurrentLayer());
    ASSERT_NE(snow, nullptr);
    EXPECT_TRUE(snow->PresetName.isEmpty()) << "the default preset leaves the name empty";
    TSnowLayerPreset preset;
    preset.LoadFromFile(ProgramFolder() + SnowGroupFolder(0) + QStringLiteral("Default.stf"));
    EXPECT_EQ(snow->m_NumParticles, preset.LayerParams->Count);
    // The preview's render thread builds the flakes of the preset.
    e.ButtonPlayClick(e.ButtonPlay);
    EXPECT_TRUE(waitFor([&] { return snow->mRebuildCount > 0; }));
    e.ButtonStopClick();
    EXPECT_EQ(snow->Effect->_NumParticles, preset.LayerParams->Count);
    // The flakes reach the preview's pixels, not only the layer's mesh.
    EXPECT_TRUE(playsVisibly(empty)) << "no snow in the preview";

    e.HistoryManager->Undo();
    EXPECT_EQ(layers(slide), before);
}

// The effects button's "snow, leaves, clouds" opens the gallery on snow,
// the add menu's "Other effects" on the others (snow has an item of its own);
// a tab button and a click on a thumbnail choose, OK adds.
TEST_F(SlideEffects, OtherEffectsComeFromTheSnowGallery) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open(); // textures are registered once the preview's context exists
    const QString leaves = ProgramFolder() + SnowGroupFolder(1) + QStringLiteral("Effect 2.jpg");
    QList<int> opened;
    GallerySnowAnswer() = [&](TFormGallerySnow& g) {
        opened << g.ActiveGroup();
        if (opened.size() == 1) return 2; // cancelled
        EXPECT_TRUE(g.ButtonTypeLayer[3]->isChecked());
        g.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&g, wctest::waitBoundMs()));
        QTest::mouseClick(g.ButtonTypeLayer[1], Qt::LeftButton);
        const int at = g.Files().indexOf(leaves);
        EXPECT_GE(at, 0);
        QTest::mouseClick(g.View->viewport(), Qt::LeftButton, {}, g.View->ItemRect(at).center());
        QTest::mouseClick(g.ButtonOk, Qt::LeftButton);
        return g.result();
    };
    const auto forget = qScopeGuard([] { GallerySnowAnswer() = {}; });
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemSnowMode->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);
    e.AddArea.ItemAddOtherSnow->trigger();
    EXPECT_EQ(opened, (QList<int>{0, 3}));
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    auto* snow = dynamic_cast<TVeyLayerSnow*>(slide->GetCurrentLayer());
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->PresetName, QStringLiteral("Effect 2"));
    EXPECT_TRUE(SnowLayerTextureFile(snow, 0).endsWith(QLatin1String("Category 2/2.png")))
        << SnowLayerTextureFile(snow, 0).toStdString();
}

TEST_F(SlideEffects, APresetWithoutItsTextureAddsNothing) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open(false);
    // A copy of a gallery preset beside which its texture is missing.
    const QString stf = ProgramFolder() + SnowGroupFolder(0) + QStringLiteral("Effect 1.stf");
    ASSERT_TRUE(QFile::copy(stf, dir.file(QStringLiteral("Lost.stf"))));
    e.AddArea.ChooseSnowPreview = [&](int) { return dir.file(QStringLiteral("Lost.jpg")); };
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemAddOtherSnow->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);
}

TEST_F(SlideEffects, AGlowEffectFromTheGalleryIsOneUndoStepAndPlays) {
    TSlide* slide = darkSlide(3.0);
    // open() waited for the first frame; a paused preview draws no other
    // until asked, so that frame is the empty slide.
    TFormEditor& e = open();
    const QImage empty = e.PanelPlayer->Frame();
    const QString preset =
        ProgramFolder() + QStringLiteral("Resources/Particles/Gallery/Fire shapes/Burning circle.ftf");
    e.AddArea.ChooseFirePreset = [&] { return preset; };
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemParticlesMode->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    auto* glow = dynamic_cast<TVeyLayerParticles*>(slide->GetCurrentLayer());
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->mMaskPath.endsWith(QLatin1String("Masks/Circle.png"))) << glow->mMaskPath.toStdString();
    EXPECT_TRUE(playsVisibly(empty)) << "no particles in the preview";

    e.HistoryManager->Undo();
    EXPECT_EQ(layers(slide), before);

    e.AddArea.ChooseFirePreset = [] { return QString(); };
    e.AddArea.ItemAddParticles->trigger();
    EXPECT_EQ(layers(slide), before);
}

} // namespace
