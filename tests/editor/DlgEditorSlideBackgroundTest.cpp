// The Slide page's background panel and the fill commands of the shape and
// text pages, with the real editor and its render thread: the switches of
// the background's kind and class with their undo records, the choosers
// answered by the test, and the preview's pixels after each kind.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgGalleryText.h"
#include "DlgGalleryVideoBackground.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "PagesShapeFill.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using editortest::colourDistance;
using editortest::waitFor;

class SlideBackground : public editortest::EditorFixture {
protected:
    void TearDown() override {
        GalleryAnswer() = nullptr;
        GalleryCategoryAnswer() = nullptr;
        GalleryVideoBackgroundAnswer() = nullptr;
        GalleryTextAnswer() = nullptr;
        EditorFixture::TearDown();
    }
    // The only slide with a red colour background, the editor shown.
    TFormEditor& openOnColour(bool Show = true) {
        TSlide* slide = slideWithBackground(3.0);
        TVeyLayerBackground* bg = GetStaticBackgroundLayer(slide);
        bg->BackgroundData->BackgroundType = btColor;
        bg->BackgroundData->SingleColor = TColor(0x0000FF);
        bg->BackgroundData->GradientColor1 = TColor(0x0000FF);
        bg->BackgroundData->GradientColor2 = TColor(0xFF0000);
        bg->BackgroundData->TextureFile.clear();
        bg->BackgroundData->PhotoFile.clear();
        bg->UpdateTexture(SlideContainer.get(), true);
        TFormEditor& e = open(Show);
        e.KeyFrameArea.ChooseColor = [this](QColor& C) {
            if (!colourAnswer.isValid()) return false;
            C = colourAnswer;
            return true;
        };
        return e;
    }
    TSlide* slide() const { return SlideContainer->GetItems(0); }
    TVeyLayerBackground* still() const { return GetStaticBackgroundLayer(slide()); }
    int records() const { return editor->HistoryManager->Count(); }
    int checkedKind() const {
        for (int k = 0; k < 5; ++k)
            if (editor->RadioButtonBg[k]->isChecked()) return k;
        return -1;
    }
    // A short clip the video-background layer can play.
    QString clip() {
        const QString file = dir.file(QStringLiteral("bg.mp4"));
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("color=c=blue:s=64x48:d=2:r=10"),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
    // The preview's share of pixels near Colour, once a frame after the change arrived.
    double previewShare(const QColor& Colour) {
        QImage frame;
        const QRect player(editor->PanelPlayer->mapTo(editor.get(), QPoint(0, 0)),
                           editor->PanelPlayer->size());
        int near = 0, total = 0;
        frame = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect probe = player.adjusted(player.width() / 4, player.height() / 4, -player.width() / 4,
                                            -player.height() / 4);
        for (int y = probe.top(); y <= probe.bottom(); y += 3)
            for (int x = probe.left(); x <= probe.right(); x += 3, ++total)
                near += colourDistance(frame.pixelColor(x, y), Colour) < 60;
        return total ? double(near) / total : 0;
    }
    bool previewShows(const QColor& Colour, double Share = 0.6) {
        return waitFor([&] {
            editor->RenderThread->renderOneFrameAndStop();
            return previewShare(Colour) > Share;
        });
    }
    QColor colourAnswer;
};

TEST(SlideBackgroundPanel, RowHeightsFollowTheShownKind) {
    const std::array<int, 4> expected[5] = {
        {28, 28, 28, 28}, {58, 28, 28, 28}, {28, 61, 28, 28}, {28, 28, 66, 28}, {28, 28, 28, 66}};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(SlideBackgroundPanelHeights(kind), expected[kind]) << kind;
}

TEST_F(SlideBackground, ThePanelShowsTheKindWithItsControlsAndHeights) {
    TFormEditor& e = openOnColour(false);
    const auto show = [&](int Type) {
        still()->BackgroundData->BackgroundType = Type;
        e.BackgroundToComponents();
    };
    show(btGradient);
    EXPECT_FALSE(e.PanelSlideBackground->isHidden());
    EXPECT_EQ(checkedKind(), 1);
    EXPECT_FALSE(e.ComboBoxBgGradient->isHidden());
    EXPECT_TRUE(e.ShapeBgSingleColor->isHidden());
    EXPECT_EQ(e.PanelBg[1]->height(), 58);
    show(btPhoto);
    EXPECT_EQ(checkedKind(), 3);
    EXPECT_FALSE(e.PanelSlideBgImage->isHidden());
    EXPECT_EQ(e.PanelBg[3]->maximumHeight(), 66);
    EXPECT_EQ(e.PanelBg[1]->maximumHeight(), 28);
    // A slide without a background hides the panel.
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide()->DeleteLayer(still());
    }
    e.BackgroundToComponents();
    EXPECT_TRUE(e.PanelSlideBackground->isHidden());
}

TEST_F(SlideBackground, CancelledChoosersLeaveTheBackgroundAndRecordNothing) {
    TFormEditor& e = openOnColour(false);
    int galleries = 0;
    GalleryAnswer() = [&](TFormGallery&) { return ++galleries, 2; };
    GalleryCategoryAnswer() = [&](TFormGalleryCategory&) { return ++galleries, 2; };
    e.RadioButtonBg[2]->click();      // "Текстура" without a texture: the choice, cancelled
    e.RadioButtonBg[3]->click();      // "Изображение" without a picture: the gallery, cancelled
    e.ShapeBgSingleColorMouseDown(0); // the colour dialog, cancelled
    EXPECT_EQ(galleries, 2);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(still()->BackgroundData->BackgroundType, btColor);
    EXPECT_EQ(checkedKind(), 0);
    EXPECT_FALSE(e.IsModified);
}

TEST_F(SlideBackground, KindsSwitchTheLayersClassWithOneRecordAndShowInThePreview) {
    TFormEditor& e = openOnColour();
    EXPECT_TRUE(previewShows(Qt::red));

    // Gradient: its colours on screen, one record.
    e.RadioButtonBg[1]->click();
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(still()->BackgroundData->BackgroundType, btGradient);
    EXPECT_TRUE(previewShows(Qt::red, 0.05) && previewShows(Qt::blue, 0.05));

    // A picture from the gallery, then the same picture again: no record.
    const QString green = picture(QStringLiteral("green.png"), Qt::green);
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& G) {
        G.GalleryFile = green;
        return 1;
    };
    e.ButtonBgSelectGallery->click();
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(still()->BackgroundData->PhotoFile, green);
    EXPECT_EQ(checkedKind(), 3);
    EXPECT_TRUE(previewShows(Qt::green));
    e.ButtonBgSelectGallery->click();
    EXPECT_EQ(records(), 2);

    // A video: the layer becomes a video background, one record.
    const QString video = clip();
    GalleryVideoBackgroundAnswer() = [&](TFormGalleryVideoBackground& G) {
        G.GalleryFile = video;
        return 1;
    };
    e.RadioButtonBg[4]->click();
    EXPECT_EQ(records(), 3);
    ASSERT_NE(GetVideoBackgroundLayer(slide()), nullptr);
    EXPECT_EQ(GetVideoBackgroundLayer(slide())->VideoFileName, video);
    EXPECT_EQ(still(), nullptr);
    EXPECT_EQ(checkedKind(), 4);
    EXPECT_TRUE(previewShows(Qt::blue));

    // Back to a colour: the static layer returns with the slide's old
    // settings, one record; undo gives the video again.
    e.RadioButtonBg[0]->click();
    EXPECT_EQ(records(), 4);
    ASSERT_NE(still(), nullptr);
    EXPECT_EQ(still()->BackgroundData->BackgroundType, btColor);
    EXPECT_EQ(checkedKind(), 0);
    EXPECT_TRUE(previewShows(Qt::red));
    e.HistoryManager->Undo();
    EXPECT_NE(GetVideoBackgroundLayer(slide()), nullptr);

    // A picture on a video background turns it static first.
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& G) {
        G.GalleryFile = green;
        return 1;
    };
    e.ButtonBgSelectGalleryClick(e.ButtonBgSelectGallery);
    ASSERT_NE(still(), nullptr);
    EXPECT_EQ(still()->BackgroundData->BackgroundType, btPhoto);
    EXPECT_EQ(GetVideoBackgroundLayer(slide()), nullptr);
}

TEST_F(SlideBackground, ColoursAndTheGradientListEachMakeARecord) {
    TFormEditor& e = openOnColour(false);
    still()->BackgroundData->BackgroundType = btGradient;
    e.BackgroundToComponents();
    // The second colour set to the first one's value is applied.
    colourAnswer = QColor(Qt::red);
    e.ShapeBgSingleColorMouseDown(2);
    EXPECT_EQ(still()->BackgroundData->GradientColor2, TColor(0x0000FF));
    EXPECT_EQ(records(), 1);
    // The same colour again: nothing.
    e.ShapeBgSingleColorMouseDown(2);
    EXPECT_EQ(records(), 1);
    // Every change of the style list records.
    e.ComboBoxBgGradient->setCurrentIndex(5);
    EXPECT_EQ(still()->BackgroundData->GradientType, 5);
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(still()->BackgroundData->BackgroundType, btGradient);
    // The texture size waits for its timer, then makes one record.
    still()->BackgroundData->BackgroundType = btTexture;
    still()->BackgroundData->TextureFile = picture(QStringLiteral("tex.png"), Qt::yellow);
    e.BackgroundToComponents();
    e.TrackBarBgTextureSize->setValue(20);
    e.TrackBarBgTextureSize->setValue(22);
    EXPECT_EQ(still()->BackgroundData->TextureSize, 10);
    EXPECT_TRUE(waitFor([&] { return still()->BackgroundData->TextureSize == 22; }));
    EXPECT_EQ(records(), 3);
}

TEST_F(SlideBackground, ShapeTextureSizeChangesOnReleaseAndACancelledColourRecordsNothing) {
    TSlide* s = slideWithBackground(3.0);
    auto shape = std::make_unique<TVeyLayerRectangle>();
    TVeyLayerRectangle* rect = shape.get();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        s->Add(std::move(shape));
    }
    TFormEditor& e = open(false);
    e.KeyFrameArea.ChooseColor = [](QColor&) { return false; };
    selectLayer(rect);
    ASSERT_EQ(e.PagesArea.CurrentLayer(), rect);
    QSlider* bar = e.PagesArea.TrackBarShapeBgTexSize;
    const int before = ShapeFillOf(rect)->TextureSize;
    bar->setSliderDown(true);
    bar->setValue(before == 15 ? 16 : 15);
    EXPECT_EQ(ShapeFillOf(rect)->TextureSize, before);
    EXPECT_EQ(records(), 0);
    bar->setSliderDown(false); // the release
    EXPECT_EQ(ShapeFillOf(rect)->TextureSize, bar->value());
    EXPECT_EQ(records(), 1);
    e.ShapeShapeBgSingleColorMouseDown(e.PagesArea.ShapeShapeBgSingleColor);
    EXPECT_EQ(records(), 1);
    // A texture from the gallery.
    const QString tex = picture(QStringLiteral("tex.png"), Qt::yellow);
    GalleryAnswer() = [&](TFormGallery& G) {
        G.GalleryFile = tex;
        return 1;
    };
    e.PagesArea.RadioButtonShapeBg3->click();
    EXPECT_EQ(ShapeFillOf(rect)->BackgroundType, btTexture);
    EXPECT_EQ(ShapeFillOf(rect)->TextureFile, tex);
    EXPECT_EQ(records(), 2);
}

TEST_F(SlideBackground, TextStylesAreSavedNumberedWithTheirPreviewsAndAppliedFromTheGallery) {
    const bool made = !AppDataManager;
    if (made) InitAppDataManager();
    struct TDrop {
        bool Made;
        ~TDrop() {
            if (Made) AppDataManager.reset();
        }
    } drop{made};
    TSlide* s = slideWithBackground(3.0);
    TVeyLayerText* text = AddTextLayer(s, QStringLiteral("Hi"), nullptr);
    TFormEditor& e = open(false);
    selectLayer(text);
    const QString folder = AppDataManager->AppDirectory + QStringLiteral("Resources/TextStyles/Base/User/");
    QDir(folder).removeRecursively();
    // No to the question saves nothing.
    answers << IDNO;
    e.ButtonTextStylesSave->click();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("UserStyle_1.txtst")));
    answers << IDYES << IDOK << IDYES << IDOK;
    e.ButtonTextStylesSave->click();
    e.ButtonTextStylesSave->click();
    EXPECT_EQ(asked.count(QStringLiteral("Стиль текста успешно сохранен.")), 2);
    for (const char* name : {"UserStyle_1", "UserStyle_2"}) {
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1String(name) + QStringLiteral(".txtst"))) << name;
        const QImage preview(folder + QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_FALSE(preview.isNull()) << name;
        EXPECT_EQ(preview.size(), QSize(133, 133));
        // The sample text's pixels stand out of the plain background.
        const QColor background = preview.pixelColor(2, 2);
        int text = 0;
        for (int y = 0; y < 133; ++y)
            for (int x = 0; x < 133; ++x)
                text += colourDistance(preview.pixelColor(x, y), background) > 150;
        EXPECT_GT(text, 40) << name;
    }
    // The style button opens the gallery on the flat text's tab; the chosen
    // style is one undo step.
    int tab = -1;
    GalleryTextAnswer() = [&](TFormGalleryText& G) {
        tab = G.Tab();
        for (int i = 0; i < G.Files().size(); ++i)
            if (G.FileOf(i).endsWith(QStringLiteral("UserStyle_2.png"))) G.View->SetSelectedIndex(i);
        G.ButtonOkClick();
        return G.result();
    };
    const int before = records();
    e.ButtonTextStyles->click();
    EXPECT_EQ(tab, TFormGalleryText::TabText);
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(e.IsModified);
}

} // namespace
