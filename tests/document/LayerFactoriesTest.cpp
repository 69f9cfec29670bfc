// Layer factories and fit placement: fit, cover and cover-when-wide with the
// desktop margin, the mask and living-photo placement, file checks, the light
// overlays' opacity file, the project's easing, the video background without
// a file and the particle factory without a preset reader.
#include "LayerFactories.h"

#include "BackgroundData.h"
#include "DocUtilTestSupport.h"
#include "EffectsAndCropData.h"
#include "KeyFrameRects.h"
#include "LayerOrder.h"
#include "MaskData.h"
#include "Slide.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TextFiles.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

namespace {

// Tests the factories that add layers to a slide and the functions that place a layer on the
// output. The fixture fixes the desktop and output sizes, which makes the margin and the expected
// rectangles computable by hand. A placement is not applied at once: it waits in the first key
// frame as fractions of the output, together with the output size it was made for, and
// expectPlacement reads it there. The factory tests also check the slide's count and the layers'
// renderLevel, since a refused layer must leave the slide as it was and a new foreground layer
// must end up in front.
class LayerFactoriesTest : public docutiltest::TexturedScene {
protected:
    void SetUp() override {
        TexturedScene::SetUp();
        SetDesktopScreenSizeSource([] { return TPoint{1000, 500}; }); // k = 0.01
        output(1920, 1080);
    }
    // The desktop source and the preset applier are set through free functions and would outlive
    // the test. The applier of the particle test captures that test's locals by reference, so it
    // must be dropped before another test can call it.
    void TearDown() override {
        SetDesktopScreenSizeSource({});
        SetParticlePresetApplier({});
        TexturedScene::TearDown();
    }
};

void expectPlacement(const TLayer& layer, double l, double t, double r, double b, const char* name) {
    const TKeyFrame& kf = *layer.mKeyFrames[0];
    EXPECT_TRUE(kf.IsFoundNewPosition) << name;
    EXPECT_FALSE(kf.IsFoundNewScale) << name;
    EXPECT_EQ(kf.NewPositionScreenSize, (TPoint{1920, 1080})) << name;
    EXPECT_NEAR(kf.NewPosition.Left, l, 1e-4) << name;
    EXPECT_NEAR(kf.NewPosition.Top, t, 1e-4) << name;
    EXPECT_NEAR(kf.NewPosition.Right, r, 1e-4) << name;
    EXPECT_NEAR(kf.NewPosition.Bottom, b, 1e-4) << name;
}

// Fit for a square picture: the side becomes 1080, centred from 420 to 1500 across, and the margin
// is 1 % of 1080, or 10.8 pixels, on each side.
TEST_F(LayerFactoriesTest, FitCoverAndCoverWhenWideWithTheDesktopMargin) {
    // On 1920 x 1080, widened by 1 % of the rectangle on every side.
    const double fitL = (420 - 10.8) / 1920, fitR = (1500 + 10.8) / 1920, fitT = -10.8 / 1080,
                 fitB = 1090.8 / 1080;
    // Cover for a square picture: the side becomes 1920, so the top is (1080 - 1920) / 2 = -420
    // and the bottom 1500; the margin is now 1 % of 1920, or 19.2, which gives -439.2 and 1519.2.
    const double coverL = -19.2 / 1920, coverR = 1939.2 / 1920, coverT = -439.2 / 1080,
                 coverB = 1519.2 / 1080;
    // The last mode picks between the other two by shape: the square is covered, but the 500 x
    // 1000 picture is fitted as 540 x 1080, from 690 to 1230, with a side margin of 1 % of 540, or
    // 5.4.
    struct Case {
        const char* name;
        uint32_t w, h;
        int mode;
        double l, t, r, b;
    } cases[] = {
        {"fit, square", 1000, 1000, fpmFit, fitL, fitT, fitR, fitB},
        {"cover, square", 1000, 1000, fmpStretch, coverL, coverT, coverR, coverB},
        {"cover when wide, square", 1000, 1000, fmpStretchOnlyHorz, coverL, coverT, coverR, coverB},
        {"cover when wide, tall", 500, 1000, fmpStretchOnlyHorz, (690 - 5.4) / 1920, fitT,
         (1230 + 5.4) / 1920, fitB},
    };
    for (const Case& c : cases) {
        TLayerImage layer;
        layer.mWidth = c.w;
        layer.mHeight = c.h;
        PlaceLayerByFitMode(0, &layer, c.mode, 1.0f);
        expectPlacement(layer, c.l, c.t, c.r, c.b, c.name);
    }
    // Scale changes the fitted size about its centre; the margin stays k of
    // the fitted size.
    TLayerImage scaled;
    scaled.mWidth = scaled.mHeight = 1000;
    FitLayerToScreen(0, &scaled, 0.5f);
    // Half of 1080 is 540, so the rectangle runs from 690 to 1230 and from 270 to 810. The margin
    // is still 10.8, taken before scaling, rather than 5.4.
    expectPlacement(scaled, (690 - 10.8) / 1920, (270 - 10.8) / 1080, (1230 + 10.8) / 1920,
                    (810 + 10.8) / 1080, "half size");
    // A cropped clip counts by its crop, not its frame.
    TVeyLayerVideo video;
    video.mWidth = 1000;
    video.mHeight = 1000;
    video.mFrameCoordinatesMode = 1;
    // The crop is 1000 x 500. Covering the output makes it 2160 x 1080, from -120 to 2040 across,
    // and 1 % of 2160 adds 21.6: -141.6 and 2061.6. The uncropped square would give the cover
    // numbers above instead.
    video.mBeginX = 100, video.mEndX = 1100, video.mBeginY = 400, video.mEndY = 900; // 2 : 1
    FillScreenWithLayer(0, &video, 1.0f);
    expectPlacement(video, -141.6 / 1920, fitT, 2061.6 / 1920, fitB, "cropped clip");
    // No picture size, no output, an unknown mode: nothing is placed.
    TLayerImage empty;
    FitLayerToScreen(0, &empty, 1.0f);
    EXPECT_FALSE(empty.mKeyFrames[0]->IsFoundNewPosition);
    TLayerImage unknown;
    unknown.mWidth = unknown.mHeight = 10;
    PlaceLayerByFitMode(0, &unknown, 7, 1.0f);
    EXPECT_FALSE(unknown.mKeyFrames[0]->IsFoundNewPosition);
    // Empties only the output with index 1. The layer has a size by now, so the missing output is
    // the one thing left to stop the placement.
    output(0, 0, 1);
    FitLayerToScreen(1, &unknown, 1.0f);
    EXPECT_FALSE(unknown.mKeyFrames[0]->IsFoundNewPosition);
}

TEST_F(LayerFactoriesTest, WithoutADesktopTheOutputGivesTheMargin) {
    SetDesktopScreenSizeSource([] { return TPoint{}; });
    TLayerImage layer;
    layer.mWidth = 1920;
    layer.mHeight = 1080;
    FitLayerToScreen(0, &layer, 1.0f);
    // k = 10 / 1920 of the output instead of a division by zero.
    const double k = 10.0 / 1920;
    // The picture has the shape of the output, so fitting gives exactly 0 to 1 on both axes and
    // only the margin is left to see.
    expectPlacement(layer, -k, -k, 1 + k, 1 + k, "no desktop");
}

TEST_F(LayerFactoriesTest, MasksAndLivingPhotosStartAtFourTenthsOfTheOutput) {
    // The same 16:9 shape as the output, so both axes give equal fractions. Four tenths centred
    // runs from 0.3 to 0.7; the margin is 0.01 of the full fitted size, not of the reduced one,
    // hence 0.29 and 0.71.
    const QString wide = picture(QStringLiteral("wide.png"), 192, 108);
    TSlide slide;
    TVeyLayerMask* mask = AddMaskLayer(0, &slide, wide, nullptr);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->MaskData->FileName, wide);
    EXPECT_FALSE(mask->FirstCreateGeometry);
    // 768 x 432 centred, widened by 1 % on every side.
    expectPlacement(*mask, 0.29, 0.29, 0.71, 0.71, "mask");
    TVeyLayerAnimatedImage* living =
        AddAnimatedImageLayer(0, &slide, wide, nullptr, 1.5f, {}, {}, {}, QString(), QString(), QString());
    ASSERT_TRUE(living);
    expectPlacement(*living, 0.29, 0.29, 0.71, 0.71, "living photo");
    EXPECT_EQ(living->GetImageFileName(), wide);
    EXPECT_EQ(slide.Count(), 2);
    EXPECT_GT(living->renderLevel, mask->renderLevel);
}

TEST_F(LayerFactoriesTest, FileLayersNeedAFileWithAFolder) {
    const QString photo = picture(QStringLiteral("photo.png"));
    const QString previous = QDir::currentPath();
    // With the temporary folder current, the bare name does lead to an existing file, so the null
    // result below comes from the absent folder part and not from an absent file.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TSlide slide;
    EXPECT_EQ(AddImageLayer(0, &slide, QStringLiteral("photo.png"), false, fpmFit, nullptr, 1.0f), nullptr);
    // The current folder belongs to the whole process and must not stay inside a temporary one.
    QDir::setCurrent(previous);
    EXPECT_EQ(AddImageLayer(0, &slide, dir.file("missing.png"), false, fpmFit, nullptr, 1.0f), nullptr);
    EXPECT_EQ(AddClipartLayer(0, &slide, QString(), nullptr, 1.0f), nullptr);
    EXPECT_EQ(AddMaskLayer(0, &slide, dir.file("missing.png"), nullptr), nullptr);
    EXPECT_EQ(AddSunlightLayer(0, &slide, QStringLiteral("photo.png"), nullptr), nullptr);
    // Refused calls must not leave a partly built layer in the slide.
    EXPECT_EQ(slide.Count(), 0);

    TVeyLayerImage* image = AddImageLayer(0, &slide, photo, true, fmpStretch, nullptr, 1.0f);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->EffectsAndCropData->FileName, photo);
    EXPECT_TRUE(image->EffectsAndCropData->IsBestQualityForPreview);
    EXPECT_TRUE(image->mTextureId.valid());
    EXPECT_FALSE(image->FirstCreateGeometry);
    EXPECT_TRUE(image->mKeyFrames[0]->IsFoundNewPosition);
    TVeyLayerClipart* clipart = AddClipartLayer(0, &slide, photo, nullptr, 1.0f);
    ASSERT_TRUE(clipart);
    // Going to the front means one level above the highest so far.
    EXPECT_EQ(clipart->renderLevel, image->renderLevel + 1);
}

TEST_F(LayerFactoriesTest, LightOverlayOpacityComesFromParamsDat) {
    struct Case {
        const char* name;
        const char* params; // null: no file
        double alpha;
    } cases[] = {
        {"no file", nullptr, 1.0},
        {"100", "glow.png=100", 1.0},
        {"no number", "glow.png=half", 1.0},
        {"50", "other.png=20\r\nGLOW.PNG = 50", 0.5},
        {"no line for it", "other.png=20", 1.0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the Params.dat of one case cannot be read by the
        // next.
        wctest::TempDir folder;
        const QString file = folder.file(QStringLiteral("glow.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.save(file);
        if (c.params) WriteTextFile(folder.file(QStringLiteral("Params.dat")), QString::fromLatin1(c.params));
        TSlide slide;
        TVeyLayerSunlight* light = AddSunlightLayer(0, &slide, file, nullptr);
        ASSERT_TRUE(light) << c.name;
        // The file's value is a percentage: 50 becomes 0.5. The matching line is found whatever
        // its case and despite spaces around the equals sign, and text that is no number leaves
        // the overlay opaque.
        EXPECT_DOUBLE_EQ(light->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha], c.alpha) << c.name;
        // Filling the output whatever its aspect.
        expectPlacement(*light, -19.2 / 1920, -439.2 / 1080, 1939.2 / 1920, 1519.2 / 1080, c.name);
    }
}

TEST_F(LayerFactoriesTest, NewLayersTakeTheProjectsEasingOnlyWithSettings) {
    TSlide slide;
    TSlideShowSettings settings;
    settings.DefaultAnimationMode = em_CircIn;
    const TKeyFrames defaults;
    // Lists the layer's own animation mode first and then that of each key frame value;
    // classDefault below is built in the same order, so the vectors can be compared directly.
    auto easings = [](const TLayer& l) {
        std::vector<int> modes{int(l.mKeyFrames.animation.mMode)};
        for (const TAnimationValue& v : l.mKeyFrames.KeyFrameValue)
            modes.push_back(int(v.mMode));
        return modes;
    };
    std::vector<int> classDefault{int(defaults.animation.mMode)};
    for (const TAnimationValue& v : defaults.KeyFrameValue)
        classDefault.push_back(int(v.mMode));
    const std::vector<int> project(classDefault.size(), int(em_CircIn));

    // The order matters: the casts further down rely on the text layer being at index 1 and the 3D
    // text at index 2.
    TLayer* withSettings[] = {AddEllipseLayer(&slide, &settings), AddTextLayer(&slide, "Hello", &settings),
                              Add3DTextLayer(&slide, "3D", &settings),
                              AddShapeLayer(QString(), &slide, &settings),
                              AddAnimPathLayer(&slide, QString(), QString(), QString(), &settings)};
    for (TLayer* l : withSettings) {
        ASSERT_TRUE(l);
        EXPECT_EQ(easings(*l), project) << l->name.toStdString();
    }
    TLayer* without = AddStarLayer(&slide, nullptr);
    ASSERT_TRUE(without);
    // Null settings must leave the modes as a newly made TKeyFrames has them.
    EXPECT_EQ(easings(*without), classDefault);
    // Each went to the front as it came.
    const std::vector<TLayer*> layers = slide.Layers();
    EXPECT_EQ(layers.back(), without);
    for (size_t i = 1; i < layers.size(); ++i)
        EXPECT_GT(layers[i]->renderLevel, layers[i - 1]->renderLevel);
    EXPECT_EQ(static_cast<TVeyLayerText*>(withSettings[1])->TextData->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(static_cast<TVeyLayer3DText*>(withSettings[2])->fText, QStringLiteral("3D"));
    // The rectangle starts at twice the size.
    TLayer* rectangle = AddRectangleLayer(&slide, nullptr);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX], 2.0);
    EXPECT_EQ(rectangle->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleY], 2.0);
    EXPECT_EQ(slide.Layers().back(), rectangle);
}

TEST_F(LayerFactoriesTest, BackgroundFactoriesAddBehindWithoutFront) {
    TSlide slide;
    AddEllipseLayer(&slide, nullptr);
    TLayer* shape = AddEllipseLayer(&slide, nullptr);
    // An empty file name still yields a layer here, unlike the file factories, which return null.
    TVeyLayerVideoBackground* video = AddVideoBackgroundLayer(&slide, QString(), SlideContainer.get());
    ASSERT_TRUE(video);
    // No picture and no geometry without a file.
    EXPECT_FALSE(video->mTextureId.valid());
    // The flag stays set while no geometry has been built; the image and mask factories return
    // with it cleared.
    EXPECT_TRUE(video->FirstCreateGeometry);
    EXPECT_EQ(video->geom.sizeOfVertices(), 0u);
    TVeyLayerBackground* still = AddBackgroundLayer(&slide, nullptr, SlideContainer.get());
    ASSERT_TRUE(still);
    // Comparing the saved strings covers the saved settings at once: without a source the data
    // must equal a default object's.
    EXPECT_EQ(still->BackgroundData->SaveToString(), TBackgroundData().SaveToString());
    EXPECT_EQ(slide.Count(), 4);
    // Neither went to the front: they keep their classes' level.
    EXPECT_EQ(shape->renderLevel, 100001);
    EXPECT_EQ(video->renderLevel, TVeyLayerVideoBackground().renderLevel);
    EXPECT_EQ(still->renderLevel, TVeyLayerBackground().renderLevel);
}

TEST_F(LayerFactoriesTest, ParticlesNeedARegisteredPresetReader) {
    const QString preset = dir.file(QStringLiteral("glow.fire"));
    WriteTextFile(preset, QStringLiteral("preset"));
    TSlide slide;
    // No applier is registered yet, so even an existing preset file gives no layer.
    EXPECT_EQ(AddParticlesLayer(0, &slide, preset, nullptr), nullptr);
    QStringList applied;
    bool accept = false;
    // accept is captured by reference, so changing it later alters the answer without registering
    // again. The text in the preset file is never parsed, as this function replaces the reader.
    SetParticlePresetApplier([&](const QString& file, TVeyLayerParticles&) {
        applied << file;
        return accept;
    });
    EXPECT_EQ(AddParticlesLayer(0, &slide, preset, nullptr), nullptr);
    EXPECT_EQ(AddParticlesLayer(0, &slide, dir.file("missing.fire"), nullptr), nullptr);
    // One entry only: the missing file was refused before the applier was asked, while the
    // existing one was passed on and then turned down.
    EXPECT_EQ(applied, QStringList{preset});
    EXPECT_EQ(slide.Count(), 0);
    accept = true;
    TVeyLayerParticles* particles = AddParticlesLayer(0, &slide, preset, nullptr);
    ASSERT_TRUE(particles);
    // Only the accepted preset adds a layer; the earlier refusals left the count at zero.
    EXPECT_EQ(slide.Count(), 1);
}

} // namespace
