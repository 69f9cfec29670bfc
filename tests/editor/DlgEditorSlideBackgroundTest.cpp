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
#include "InterfaceTexts.h"
#include "KeyFrameRects.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "PagesShapeFill.h"
#include "SlideAnimation.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TextData.h"
#include "TextStyle.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>

#include <functional>
#include <iostream>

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
    QTest::mouseClick(e.ShapeBgGradient2, Qt::LeftButton);
    EXPECT_EQ(still()->BackgroundData->GradientColor2, TColor(0x0000FF));
    EXPECT_EQ(records(), 1);
    // The same colour again: nothing.
    QTest::mouseClick(e.ShapeBgGradient2, Qt::LeftButton);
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
    // The handle taken with the mouse and dragged: nothing until the release.
    bar->resize(200, 24);
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    const QPoint handle =
        bar->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, bar).center();
    const QPoint to = handle + QPoint(handle.x() < 100 ? 40 : -40, 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    ASSERT_NE(bar->value(), before) << "the handle followed the mouse";
    EXPECT_EQ(ShapeFillOf(rect)->TextureSize, before);
    EXPECT_EQ(records(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    EXPECT_EQ(ShapeFillOf(rect)->TextureSize, bar->value());
    EXPECT_EQ(records(), 1);
    QTest::mouseClick(e.PagesArea.ShapeShapeBgSingleColor, Qt::LeftButton);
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

// ---- texture fills in the preview ------------------------------------------------------

// A tileable picture of horizontal stripes, 16 rows red and 16 rows blue.
QString stripesPicture(wctest::TempDir& Dir) {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (y / 16) % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    const QString file = Dir.file(QStringLiteral("stripes.png"));
    EXPECT_TRUE(image.save(file));
    return file;
}

// What the preview shows inside a layer's box: the shares of red and blue
// and the changes between them down a column a quarter in (clear of the
// selection frame's handles).
struct TStripesSeen {
    double Red = 0, Blue = 0;
    int Changes = 0;
};

TStripesSeen stripesIn(const TFormEditor& E, const TFloatRect& Box) {
    const QImage frame = E.PanelPlayer->Frame();
    const TRenderThread& t = *E.RenderThread;
    const auto at = [&](double Fx, double Fy) {
        const int x = t.mX + int(t.mWidth * Fx), y = frame.height() - t.mY - t.mHeight + int(t.mHeight * Fy);
        return frame.valid(x, y) ? frame.pixelColor(x, y) : QColor();
    };
    TStripesSeen seen;
    const double w = Box.Right - Box.Left, h = Box.Bottom - Box.Top;
    int total = 0;
    for (int j = 1; j < 40; ++j)
        for (int i = 1; i < 40; ++i, ++total) {
            const QColor c = at(Box.Left + w * i / 40, Box.Top + h * j / 40);
            seen.Red += colourDistance(c, Qt::red) < 120;
            seen.Blue += colourDistance(c, Qt::blue) < 120;
        }
    seen.Red /= total, seen.Blue /= total;
    int last = -1;
    for (int j = 0; j < 400; ++j) {
        const QColor c = at(Box.Left + w / 4, Box.Top + h * (j + 0.5) / 400);
        const int kind = colourDistance(c, Qt::red) < 120 ? 0 : colourDistance(c, Qt::blue) < 120 ? 1 : -1;
        if (kind < 0) continue;
        seen.Changes += last >= 0 && kind != last;
        last = kind;
    }
    return seen;
}

// A green slide with Layer on it in the shown editor; the texture gallery
// answers with the stripes.
class TextureFills : public SlideBackground {
protected:
    TFormEditor& openWith(TLayer* (*Add)(TSlide*)) {
        // Layers made before the render thread reads the context's limit.
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 2048;
        TSlide* s = slideWithBackground(3.0);
        bg = GetStaticBackgroundLayer(s);
        bg->BackgroundData->BackgroundType = btColor;
        bg->BackgroundData->SingleColor = TColor(0x00FF00);
        bg->UpdateTexture(SlideContainer.get(), true);
        layer = Add(s);
        stripes = stripesPicture(dir);
        GalleryAnswer() = [this](TFormGallery& G) {
            G.GalleryFile = stripes;
            return 1;
        };
        return open();
    }
    TFloatRect boxOf(TLayer* L) const {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return L->GetCurrentPosition(SlideContainer->mSlideAnimation[1]->mBox);
    }
    // Waits, without the selection frame, until Check holds of the stripes
    // the preview shows in the box Where gives.
    template <class W, class C> bool shows(W Where, C Check) {
        const bool ok = waitFor([&] {
            last = stripesIn(*editor, Where());
            return Check(last);
        });
        return ok;
    }
    TVeyLayerBackground* bg = nullptr;
    TLayer* layer = nullptr;
    QString stripes;
    TStripesSeen last;
};

bool stripedAcross(const TStripesSeen& S) {
    return S.Red > 0.25 && S.Blue > 0.25 && S.Changes >= 3;
}

TEST_F(TextureFills, AShapesTextureAndTheSlidesDrawTheirStripesInThePreview) {
    TFormEditor& e = openWith([](TSlide* S) -> TLayer* {
        auto* rect = static_cast<TVeyLayerRectangle*>(AddRectangleLayer(S, nullptr));
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        rect->radius3 = 0;
        rect->createGeometry(false);
        return rect;
    });
    auto* rect = static_cast<TVeyLayerRectangle*>(layer);
    // The texture through the shape's radio button and the gallery, two tiles
    // across the shape (stripes wide enough to stay apart on screen).
    selectLayer(rect);
    e.PagesArea.RadioButtonShapeBg3->click();
    ASSERT_EQ(rect->BackgroundData->BackgroundType, btTexture);
    ASSERT_EQ(rect->BackgroundData->TextureFile, stripes);
    QSlider* size = e.PagesArea.TrackBarShapeBgTexSize;
    size->setSliderDown(true);
    size->setValue(size->minimum());
    size->setSliderDown(false);
    ASSERT_EQ(rect->BackgroundData->TextureSize, 2);
    EXPECT_TRUE(shows([&] { return boxOf(rect); }, stripedAcross))
        << "shape: red " << last.Red << ", blue " << last.Blue << ", changes " << last.Changes;

    // The slide's texture background, in the widest band of the slide beside the shape.
    e.RadioButtonBg[2]->click();
    ASSERT_EQ(bg->BackgroundData->BackgroundType, btTexture);
    ASSERT_EQ(bg->BackgroundData->TextureFile, stripes);
    const TFloatRect r = boxOf(rect);
    const TFloatRect bands[] = {{0, 0, 1, r.Top}, {0, r.Bottom, 1, 1}, {0, 0, r.Left, 1}, {r.Right, 0, 1, 1}};
    const auto area = [](const TFloatRect& R) { return (R.Right - R.Left) * (R.Bottom - R.Top); };
    TFloatRect band = bands[0];
    for (const TFloatRect& b : bands)
        if (area(b) > area(band)) band = b;
    ASSERT_GT(area(band), 0.1) << "no free part of the slide";
    EXPECT_TRUE(shows([&] { return band; },
                      [](const TStripesSeen& S) { return S.Red > 0.25 && S.Blue > 0.25 && S.Changes >= 2; }))
        << "background: red " << last.Red << ", blue " << last.Blue << ", changes " << last.Changes;
}

TEST_F(TextureFills, ATextsTextureDrawsItsStripesInItsLetters) {
    // The text over most of the slide, so that its letters cross several stripes.
    TFormEditor& e = openWith([](TSlide* S) -> TLayer* {
        TVeyLayerText* text = AddTextLayer(S, QStringLiteral("HHH"), nullptr);
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        SetKeyFrameNewPositionRelative(text, FloatRect(0.1f, 0.1f, 0.9f, 0.9f), 0);
        return text;
    });
    auto* text = static_cast<TVeyLayerText*>(layer);
    selectLayer(text);
    e.PagesArea.RadioButtonText3->click();
    ASSERT_EQ(text->TextData->FillMode(), tfmTexture);
    ASSERT_EQ(text->TextData->FillTextureName(), stripes);
    // Two tiles across the text.
    QSlider* size = e.PagesArea.TrackBarTextTextureSize;
    size->setValue(2);
    ASSERT_TRUE(waitFor([&] { return text->TextData->FillTextureSize() == 2; }));
    // Both colours in the letters, the green slide between them.
    EXPECT_TRUE(
        shows([&] { return boxOf(text); },
              [](const TStripesSeen& S) { return S.Red > 0.03 && S.Blue > 0.03 && S.Red + S.Blue < 0.9; }))
        << "text: red " << last.Red << ", blue " << last.Blue << ", changes " << last.Changes;
}

// The text style catalogue, saved under the application-data folder.
class TextStyles : public SlideBackground {
protected:
    void SetUp() override {
        SlideBackground::SetUp();
        made = !AppDataManager;
        if (made) InitAppDataManager();
    }
    void TearDown() override {
        SlideBackground::TearDown();
        if (made) AppDataManager.reset();
    }
    // The editor with a text layer of its own selected.
    TFormEditor& openOnText() {
        TSlide* s = slideWithBackground(3.0);
        TVeyLayerText* text = AddTextLayer(s, QStringLiteral("Hi"), nullptr);
        TFormEditor& e = open(false);
        selectLayer(text);
        return e;
    }
    bool made = false;
};

TEST_F(TextStyles, AreSavedNumberedWithTheirPreviewsAndAppliedFromTheGallery) {
    TFormEditor& e = openOnText();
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

// A style folder that cannot take the files: the user hears why, no success
// message shows, and no file is left behind (nor in the data folder's root).
TEST_F(TextStyles, OneThatCannotBeSavedSaysWhyAndLeavesNothing) {
    TFormEditor& e = openOnText();
    const QString kinds = AppDataManager->AppDirectory + QStringLiteral("Resources/TextStyles/Base/");
    const QString folder = kinds + QStringLiteral("User");
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    });
    const auto styleFiles = [&] {
        QStringList found = QDir(folder).entryList({QStringLiteral("UserStyle*")}, QDir::Files);
        found += QDir(AppDataManager->AppDirectory).entryList({QStringLiteral("UserStyle*")}, QDir::Files);
        return found;
    };
    struct Case {
        const char* name;
        std::function<bool()> block; // false: the machine does not honour it
    };
    const Case cases[] = {
        {"a file where the folder belongs",
         [&] {
             QFile f(folder);
             return f.open(QIODevice::WriteOnly);
         }},
        {"a read-only folder",
         [&] {
             QDir().mkpath(folder);
             QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return !QFileInfo(folder).isWritable();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kinds));
        if (!c.block()) {
            std::cout << "skipped: running with rights over every folder" << std::endl;
            continue;
        }
        asked.clear();
        answers << IDYES << IDOK;
        e.ButtonTextStylesSave->click();
        EXPECT_EQ(asked.count(QStringLiteral("Стиль текста успешно сохранен.")), 0);
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[1].startsWith(MSG_ERR_CREATE_FILE)) << qPrintable(asked[1]);
        EXPECT_TRUE(asked[1].contains(QStringLiteral("User"))) << "names the place";
        EXPECT_EQ(styleFiles(), QStringList());
    }
}

// Between two key frames the layer has no current key frame: the saved style
// takes the shadow the text shows there.
TEST_F(SlideBackground, AStyleSavedBetweenKeyFramesKeepsTheShadow) {
    const bool made = !AppDataManager;
    if (made) InitAppDataManager();
    const auto drop = qScopeGuard([made] {
        if (made) AppDataManager.reset();
    });
    TSlide* s = slideWithBackground(3.0);
    TVeyLayerText* text = AddTextLayer(s, QStringLiteral("Hi"), nullptr);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrame* first = text->mKeyFrames.GetItems(0);
        first->KeyFrameValue[KeyFrameValueShadowColorW] = 0.6;
        first->KeyFrameValue[KeyFrameValueShadowVecX] = 0.25;
        auto second = std::make_unique<TKeyFrame>();
        second->KeyFrameValue = first->KeyFrameValue;
        second->time = 0.8;
        text->mKeyFrames.Add(std::move(second));
    }
    TFormEditor& e = open();
    selectLayer(text);
    ContextTimers[1]->SetTime(s->mBeginTime + 0.5 * s->mTimeLength);
    e.TrackBar->SetPosition((e.TrackBar->Min() + e.TrackBar->Max()) / 2);
    ASSERT_TRUE(waitFor([&] {
        if (e.RenderThread->isStopped()) e.RenderThread->renderOneFrameAndStop();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return text->mKeyFrames.GetCurrent() == nullptr;
    }));
    const QString folder = AppDataManager->AppDirectory + QStringLiteral("Resources/TextStyles/Base/User/");
    QDir(folder).removeRecursively();
    answers << IDYES << IDOK;
    e.ButtonTextStylesSave->click();
    TTextStyle saved;
    saved.LoadFromFile(folder + QStringLiteral("UserStyle_1.txtst"));
    EXPECT_NEAR(saved.ShadowTrans, 0.6, 1e-6);
    EXPECT_NEAR(saved.ShadowPosX, 0.25, 1e-6);
}

} // namespace
