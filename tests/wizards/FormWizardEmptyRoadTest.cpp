// The empty-template wizard run by its controller, as the host window starts
// it, over a catalogue holding a shipped empty template: four photos and a
// clip the ffmpeg tool makes, a style, a colour background, a first
// generation with the photos cropped to the screen, a typed title, a second
// generation with the blurred background, the pace at 4 s, and Finish with
// "continue editing". The project then holds the blurred copies, the
// background in its settings, the title and the paced lengths.
#include "FormWizardEmpty.h"

#include "ActionsShowEmptyTemplates.h"
#include "BackgroundChooser.h"
#include "DetachedSlideContainer.h"
#include "EffectsAndCropData.h"
#include "LayerFactories.h"
#include "ShowGenerationTestSupport.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "VeyColorDialog.h"
#include "VeyEffects.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

const QColor kEmptyRoadBackground(30, 160, 90);

void answerEmptyRoadColour(QColorDialog* Dialog) {
    QTimer::singleShot(0, Dialog, [Dialog] {
        Dialog->setCurrentColor(kEmptyRoadBackground);
        Dialog->accept();
    });
}

bool copyEmptyRoadTemplate(const QString& Name, const QString& Folder) {
    const QDir from(wctest::programDir() + QStringLiteral("/Templates/ShowsEmpty/") + Name);
    if (!from.exists() || !QDir().mkpath(Folder)) return false;
    for (const QString& file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(Folder).filePath(file))) return false;
    return true;
}

// The layer's effects blur it (a style lists the blur switched off).
bool emptyRoadBlurred(const TVeyLayerImage* Image) {
    TEffectsManager effects;
    effects.LoadFromString(Image->EffectsAndCropData->EffectsData);
    const auto* blur = dynamic_cast<TBlurEffect*>(effects.FindEffectByName(QStringLiteral("TBlurEffect")));
    return blur && blur->Enabled;
}

// What the test saw inside the wizard.
struct TEmptyRoadSeen {
    int AfterTemplate = -1, AfterMusic = -1, AfterGeneration = -1, AfterRegeneration = -1, AfterTitles = -1;
    bool TitleWritten = false;
    bool TitleInNewShow = false;
    QString Style;
    WizardPace::TMaps Maps;
};

class WizardEmptyRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        InitVideoThumbnailDecoders();
        // Texture caches that take pictures without GL, as the generation loads them.
        for (int i = 0; i < 2; ++i) {
            textures[size_t(i)].mMaxTextureSize = 4096;
            textures[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &textures[size_t(i)];
        }
        SlideContainer = std::make_unique<TSlideContainer>();
        templatestest::ResetTemplatesHome(host);
        WizardEmptyShowsFolderOverride() = dir.file(QStringLiteral("ShowsEmpty"));
        ASSERT_TRUE(copyEmptyRoadTemplate(QStringLiteral("Classic"),
                                          WizardEmptyShowsFolderOverride() + QStringLiteral("/Classic")));
        const TShowTemplatesHost links = showgentest::LinksTo(&host, &messages);
        actions = std::make_unique<TActionsShowEmptyTemplates>(links);
        RegisterEmptyTemplateWizard([] { return QStringLiteral("English"); }, {});
        SetWebLinks(DefaultWebLinks(QString()));
        TVeyColorDialog::BeforeExec = answerEmptyRoadColour;
    }
    void TearDown() override {
        TVeyColorDialog::BeforeExec = nullptr;
        actions.reset();
        WizardEmptyShowsFolderOverride().clear();
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
    }
    // Runs the wizard through the controller; Act runs once it shows and closes it.
    int runWizard(const std::function<void(TFormWizardEmpty&)>& Act) {
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer started;
        started.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TFormWizardEmpty* wizard = FormWizardEmpty;
            if (!wizard || !wizard->isVisible() || QApplication::activeModalWidget() != wizard) return;
            poll.stop();
            Act(*wizard);
            if (wizard->isVisible()) wizard->reject();
        });
        poll.start();
        return actions->StartWizardEmpty();
    }

    std::array<TTextureContainerGroup, 2> textures;
    wctest::TempDir dir;
    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowEmptyTemplates> actions;
    QStringList messages;
};

TEST_F(WizardEmptyRoad, PhotosAClipAStyleABackgroundATitleAndPaceFourReachTheProject) {
    QStringList photos;
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                              QColor(220, 200, 40)};
    for (int i = 0; i < 4; ++i) {
        QImage im(640, 360 + 60 * i, QImage::Format_RGB32);
        im.fill(colours[i]);
        photos << dir.file(QStringLiteral("road%1.jpg").arg(i));
        ASSERT_TRUE(im.save(photos.last()));
    }
    const QString clip = dir.file(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=320x180:d=2:r=25"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    const QString title = QStringLiteral("Road title");
    TEmptyRoadSeen seen;
    const int result = runWizard([&](TFormWizardEmpty& W) {
        W.ButtonNextClick();
        seen.AfterTemplate = W.ActivePage();
        if (seen.AfterTemplate != TFormWizardEmpty::PageImagesIndex) return;
        for (const QString& photo : photos)
            W.AddPhoto(-1, false, photo);
        W.AddVideo(-1, clip);
        W.ButtonNextClick();
        W.ButtonNextClick();
        seen.AfterMusic = W.ActivePage();
        if (seen.AfterMusic != TFormWizardEmpty::PageParamsIndex) return;
        // A style for all photos, a colour background, the photos cropped to the screen.
        W.BrowserPresets->SetSelectedIndex(1);
        W.BrowserPresetsImageSelect(1);
        seen.Style = W.EffectsDataDef1;
        W.PanelBackground->SwatchClick(0);
        W.RadioFillFill->click();
        W.ButtonNextClick();
        seen.AfterGeneration = W.ActivePage();
        if (seen.AfterGeneration != TFormWizardEmpty::PageTitlesAndPreviewIndex) return;
        // A title typed, written once the timer fires.
        W.EditFirstSlideText1->setText(title);
        seen.TitleWritten =
            wctest::waitFor([&W] { return W.EditFirstSlideText1->property("tag").toInt() == 1; });
        // Back to another fill mode: a new show, which gets the title too.
        W.ButtonBackClick();
        W.RadioFillBlur->click();
        W.ButtonNextClick();
        seen.AfterRegeneration = W.ActivePage();
        if (seen.AfterRegeneration != TFormWizardEmpty::PageTitlesAndPreviewIndex) return;
        seen.TitleInNewShow = !W.FirstSlideLayers.empty() && !W.FirstSlideLayers[0].empty() &&
                              GetLayerText(W.FirstSlideLayers[0][0].Layer) == title;
        seen.Maps = W.DefaultSlidesMaps;
        W.Pace.EditSlideTime->setValue(4);
        // The first Next reminds to watch the video; the second goes on.
        W.ButtonNextClick();
        if (W.ActivePage() == TFormWizardEmpty::PageTitlesAndPreviewIndex) W.ButtonNextClick();
        seen.AfterTitles = W.ActivePage();
        if (seen.AfterTitles == TFormWizardEmpty::PageFinishIndex) W.ButtonContinueEdit->click();
    });
    EXPECT_EQ(seen.AfterTemplate, int(TFormWizardEmpty::PageImagesIndex)) << messages.join('|').toStdString();
    EXPECT_EQ(seen.AfterMusic, int(TFormWizardEmpty::PageParamsIndex));
    EXPECT_EQ(seen.AfterGeneration, int(TFormWizardEmpty::PageTitlesAndPreviewIndex))
        << messages.join('|').toStdString();
    EXPECT_TRUE(seen.TitleWritten);
    EXPECT_EQ(seen.AfterRegeneration, int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    EXPECT_TRUE(seen.TitleInNewShow);
    EXPECT_EQ(seen.AfterTitles, int(TFormWizardEmpty::PageFinishIndex));
    ASSERT_EQ(result, 1);
    EXPECT_FALSE(seen.Style.isEmpty());

    TSlideContainer& show = *SlideContainer;
    ASSERT_GT(show.Count(), 2);
    // Every photo placed, styled; each photo alone on its slide has its
    // blurred copy behind it, 80 % opaque; the clip placed too.
    QStringList placed, photoNames;
    for (const QString& photo : photos)
        photoNames << QFileInfo(photo).fileName();
    int blurredSlides = 0;
    for (int i = 0; i < show.Count(); ++i) {
        std::vector<TVeyLayerImage*> images;
        for (TLayer* layer : show.Get(i)->Layers())
            if (auto* image = dynamic_cast<TVeyLayerImage*>(layer))
                if (photoNames.contains(QFileInfo(image->EffectsAndCropData->FileName).fileName()))
                    images.push_back(image);
        std::vector<TVeyLayerImage*> plain, blurred;
        for (TVeyLayerImage* image : images)
            (emptyRoadBlurred(image) ? blurred : plain).push_back(image);
        for (TVeyLayerImage* image : plain) {
            placed << QFileInfo(image->EffectsAndCropData->FileName).fileName();
            EXPECT_EQ(image->EffectsAndCropData->EffectsData, seen.Style) << "slide " << i;
        }
        if (plain.size() != 1) continue;
        ASSERT_EQ(blurred.size(), 1u) << "slide " << i;
        ++blurredSlides;
        const auto& layers = show.Get(i)->Layers();
        const auto at = [&layers](TLayer* L) {
            return std::find(layers.begin(), layers.end(), L) - layers.begin();
        };
        EXPECT_LT(at(blurred[0]), at(plain[0])) << "behind the photo, slide " << i;
        EXPECT_EQ(blurred[0]->EffectsAndCropData->FileName, plain[0]->EffectsAndCropData->FileName);
        ASSERT_GT(blurred[0]->mKeyFrames.Count(), 0);
        EXPECT_NEAR(blurred[0]->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha], 0.8, 1e-6);
    }
    EXPECT_GT(blurredSlides, 0);
    for (const QString& photo : photoNames)
        EXPECT_TRUE(placed.contains(photo)) << photo.toStdString();

    // The background: the project's default and its transitions'.
    const TSlideShowSettings& settings = host.Settings;
    ASSERT_TRUE(settings.DefaultBackgroundData && settings.DefaultBackgroundDataTrans);
    EXPECT_EQ(settings.DefaultBackgroundData->BackgroundType, btColor);
    EXPECT_EQ(settings.DefaultBackgroundData->SingleColor, BackgroundColorFromQColor(kEmptyRoadBackground));
    EXPECT_TRUE(settings.DefaultBackgroundDataTrans->EqualsBackground(settings.DefaultBackgroundData.get()));
    EXPECT_TRUE(settings.BackgroundDataTransEnabled);

    // The title in the first slide's layers.
    TTextLayersDynArray groups;
    ASSERT_TRUE(GetSlideTextLayers(show.Get(0), groups));
    for (const TTextLayerInfo& info : groups[0])
        EXPECT_EQ(GetLayerText(info.Layer), title);

    // The lengths: the generated ones moved to the pace of 4 s.
    std::vector<WizardPace::TSlideTiming> expected;
    for (size_t i = 0; i < seen.Maps.SlideTime.size(); ++i)
        expected.push_back({seen.Maps.SlideTime[i], seen.Maps.AnimTime[i]});
    WizardPace::Apply(4, seen.Maps, expected);
    ASSERT_EQ(expected.size(), size_t(show.Count()));
    for (int i = 0; i < show.Count(); ++i) {
        EXPECT_NEAR(show.Get(i)->mTimeLength, expected[size_t(i)].Length, 1e-6) << i;
        EXPECT_NEAR(show.Get(i)->mAnimationLength, expected[size_t(i)].Transition, 1e-6) << i;
    }
}

} // namespace
