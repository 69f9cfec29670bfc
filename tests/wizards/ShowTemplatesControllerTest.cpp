// The show-template controller against a stand-in of the host window and the
// real scene: the category order and names, the detached container a template
// show is read into, the rating counter, saving as a show template when the
// media cannot be copied, and exporting into a numbered folder.

#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"

#include "DetachedSlideContainer.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "KilledSave.h"
#include "LayerFactories.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "SceneState.h"
#include "ShowGenerationTestSupport.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "VeyOpenGLLayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShowTemplatesController : public ::testing::Test {
protected:
    // The program registers its layer classes at start; without them the
    // reader skips every layer of a show as of an unknown class.
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        if (!SlideContainer) SlideContainer = std::make_unique<TSlideContainer>();
        templatestest::ResetTemplatesHome(host);
        TShowTemplatesHost links = showgentest::LinksTo(&host, &messages);
        links.TickMs = [this] { return now; };
        links.MainFormActive = [this] { return mainActive; };
        links.RateTemplate = [this](bool& Shown) {
            Shown = true;
            ++ratePrompts;
            return rateAnswer;
        };
        actions = std::make_unique<TActionsShowTemplates>(links);
    }
    void TearDown() override {
        CopyShowMediaFile = [](const QString& Source, const QString& Target) {
            return QFile::copy(Source, Target);
        };
        if (SlideContainer) ClearActiveShowTemplate(SlideContainer.get());
    }
    static QString showsHome() { return AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/"); }
    // A picture of the user's own on the first slide that stays a picture in
    // the template (a PNG is no replaceable photo): the writer lists it for
    // copying. The program's own pictures are never copied.
    void addOwnSticker() {
        ASSERT_TRUE(userFolder.isValid());
        const QString picture = userFolder.filePath(QStringLiteral("sticker.png"));
        QImage sticker(32, 16, QImage::Format_ARGB32);
        sticker.fill(Qt::red);
        ASSERT_TRUE(sticker.save(picture));
        auto layer = std::make_unique<TVeyLayerImage>();
        layer->EffectsAndCropData->FileName = picture;
        SlideContainer->GetItems(0)->Add(std::move(layer));
    }

    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowTemplates> actions;
    QStringList messages;
    int64_t now = 1;
    bool mainActive = true;
    int ratePrompts = 0;
    int rateAnswer = 1;
    QTemporaryDir userFolder;
};

TEST_F(ShowTemplatesController, ListsTheCategoriesInDisplayOrder) {
    for (const QString& name :
         {QStringLiteral("Aardvark"), QStringLiteral("User"), CAPTION_BUSINESS_FOLDER_5MIN,
          QStringLiteral("Zebra"), CAPTION_UNIVERAL_FOLDER_5MIN})
        ASSERT_TRUE(QDir().mkpath(showsHome() + name + QStringLiteral("/T1")));
    QStringList categories;
    actions->GetCategoryList(categories);
    EXPECT_EQ(categories,
              (QStringList{CAPTION_UNIVERAL_FOLDER_5MIN, QStringLiteral("Aardvark"), QStringLiteral("Zebra"),
                           CAPTION_BUSINESS_FOLDER_5MIN, QStringLiteral("User")}));
    QStringList templates;
    actions->GetTemplatesList(QStringLiteral("Zebra"), templates);
    EXPECT_EQ(templates, QStringList{QStringLiteral("Zebra\\T1")});
    actions->GetTemplatesList(QString(), templates);
    EXPECT_EQ(templates.size(), 5);
    EXPECT_EQ(templates.first(), CAPTION_UNIVERAL_FOLDER_5MIN + QStringLiteral("\\T1"));
    // Names from the shipped Lang.dat, the folder's own name without one; cached by index.
    EXPECT_EQ(actions->GetCategoryLocalName(0, CAPTION_UNIVERAL_FOLDER_5MIN), QStringLiteral("Universal"));
    EXPECT_EQ(actions->GetCategoryLocalName(1, QStringLiteral("Aardvark")), QStringLiteral("Aardvark"));
    EXPECT_EQ(actions->GetCategoryLocalName(0, QStringLiteral("other")), QStringLiteral("Universal"));
}

TEST_F(ShowTemplatesController, ReadsATemplateShowWithoutTouchingTheMainShow) {
    const QString show = ProgramFolder() + QStringLiteral("Templates/Shows/") + CAPTION_UNIVERAL_FOLDER_5MIN +
                         QStringLiteral("/Memories/9-16/ShowTemplate.tmpfs");
    ASSERT_TRUE(QFileInfo(show).isFile()) << show.toStdString();
    SlideContainer->SetAspect(5);
    SlideContainer->mLayerBorderClientEndX = 0.75;
    CurrentProjectFolder = QStringLiteral("/main/project/");
    {
        TDetachedSlideContainer detached;
        EXPECT_TRUE(detached.Detached());
        TSlideShowSettings settings;
        TTrackList tracks, records;
        ASSERT_TRUE(detached.LoadFromFile(show, &settings, &tracks, &records));
        EXPECT_EQ(detached.GetAspectType(), 7);
        EXPECT_GT(detached.Count(), 1);
        int placeholders = 0;
        actions->CountShowTemplatePlaceholders(&detached, &settings, placeholders);
        EXPECT_GT(placeholders, 0);
        TShowTemplatePlan plan;
        actions->PlanShowFromTemplate(&detached, &settings, nullptr, plan);
        EXPECT_EQ(int(plan.Slides.size()) + (settings.SaveFirstSlide ? 1 : 0) +
                      (settings.SaveLastSlide ? 1 : 0),
                  15);
        EXPECT_GT(plan.Duration, 0);
    }
    EXPECT_EQ(SlideContainer->GetAspectType(), 5);
    EXPECT_EQ(SceneState().GetAspectType(), 5);
    EXPECT_DOUBLE_EQ(SlideContainer->mLayerBorderClientEndX, 0.75);
    EXPECT_EQ(CurrentProjectFolder, QStringLiteral("/main/project/"));
    SlideContainer->SetAspect(2);
    SlideContainer->mLayerBorderClientEndX = 1;
    CurrentProjectFolder.clear();
}

TEST_F(ShowTemplatesController, CountsThePlayingTimeForTheRating) {
    TSlideContainer& scene = *SlideContainer;
    const auto start = [&] {
        scene.ActiveTemplateShow = QStringLiteral("Universal\\Memories");
        scene.ActiveTemplateShowTimeCounter = 0;
        scene.ActiveTemplateShowTimeCounterMax = 10000;
    };
    const auto play = [&](int64_t Ms) {
        actions->PlayCounterTimerForRate();
        now += Ms;
        actions->StopCounterTimerForRate();
    };
    start();
    play(1000); // not counted
    EXPECT_EQ(scene.ActiveTemplateShowTimeCounter, 0);
    play(3000);
    EXPECT_EQ(scene.ActiveTemplateShowTimeCounter, 3000);
    EXPECT_EQ(ratePrompts, 0);
    // At 40 % of the show the prompt comes; another answer than 1 starts counting again.
    rateAnswer = 2;
    play(1001);
    EXPECT_EQ(ratePrompts, 1);
    EXPECT_EQ(scene.ActiveTemplateShowTimeCounter, 0);
    EXPECT_EQ(scene.ActiveTemplateShow, QStringLiteral("Universal\\Memories"));
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("StopBrowsersDrag")));
    // Answered (1): the show's template fields are cleared, no more prompts.
    rateAnswer = 1;
    play(5000);
    EXPECT_EQ(ratePrompts, 2);
    EXPECT_TRUE(scene.ActiveTemplateShow.isEmpty());
    EXPECT_EQ(scene.ActiveTemplateShowTimeCounterMax, 0);
    play(5000);
    EXPECT_EQ(ratePrompts, 2);
    // Another window in front: never asked.
    start();
    mainActive = false;
    play(5000);
    EXPECT_EQ(ratePrompts, 2);
}

TEST_F(ShowTemplatesController, SavingAsTemplateRemovesTheFolderWhenMediaCannotBeCopied) {
    const QString folder = showsHome() + QStringLiteral("User/Trip");
    QDir(folder).removeRecursively();
    addOwnSticker();
    int copies = 0;
    CopyShowMediaFile = [&copies](const QString&, const QString&) {
        ++copies;
        return false;
    };
    EXPECT_FALSE(actions->SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, nullptr,
                                         true, false));
    EXPECT_GE(copies, 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(MSG_ERR_EXPORT_PROJECT));
    // Copied: the template is there with its show and media.
    CopyShowMediaFile = [](const QString& Source, const QString& Target) {
        return QFile::copy(Source, Target);
    };
    EXPECT_TRUE(actions->SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, nullptr,
                                        true, false));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ShowTemplate.tmpfs")).isFile());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name).size(), 1);
    // An existing template folder is never written into.
    messages.clear();
    EXPECT_FALSE(actions->SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, nullptr,
                                         true, false));
    EXPECT_EQ(messages.size(), 1);
    QStringList templates;
    actions->GetTemplatesList(QStringLiteral("User"), templates);
    EXPECT_EQ(templates, QStringList{QStringLiteral("User\\Trip")});
    host.NewProject(true, true);
}

// Saved as a template and killed at each step: the listing shows no template
// or the whole one, the name can be saved again, and the next save takes
// away what the killed one left.
TEST_F(ShowTemplatesController, AKilledSaveAsTemplateLeavesNoHalfTemplate) {
    const QString category = showsHome() + QStringLiteral("User/");
    addOwnSticker();
    QImage cover(64, 36, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    auto save = [&] {
        return actions->SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, &cover,
                                       true, false);
    };
    auto whole = [&category] {
        const QString folder = category + QStringLiteral("Trip/");
        return QFileInfo(folder + QStringLiteral("ShowTemplate.tmpfs")).isFile() &&
               QFileInfo(folder + QStringLiteral("Preview.jpg")).isFile() &&
               QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size() == 1;
    };
    int steps = 0;
    for (;; ++steps) {
        QDir(category).removeRecursively();
        const bool killed = wctest::killedAtStep(steps, [&] { save(); });
        QStringList listed;
        actions->GetTemplatesList(QStringLiteral("User"), listed);
        SCOPED_TRACE(steps);
        if (!listed.isEmpty()) {
            EXPECT_EQ(listed, QStringList{QStringLiteral("User\\Trip")});
            EXPECT_TRUE(whole());
        }
        if (!killed) break;
        if (listed.isEmpty()) {
            EXPECT_TRUE(save()) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(whole());
        }
        EXPECT_EQ(QDir(category).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Trip")});
    }
    EXPECT_GE(steps, 3);
    host.NewProject(true, true);
}

// The category is a file, so the template's folder cannot be made: the error,
// and nothing written in its stead (not into the data folder itself).
TEST_F(ShowTemplatesController, SavingAsTemplateWhereNoFolderCanBeMadeWritesNothing) {
    ASSERT_TRUE(QDir().mkpath(showsHome()));
    for (const QString& folder : {AppDataManager->AppDirectory, showsHome()})
        for (const char* name : {"ShowTemplate.tmpfs", "Preview.jpg"})
            QFile::remove(folder + QLatin1String(name));
    QFile blocker(showsHome() + QStringLiteral("User"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QImage cover(64, 36, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    EXPECT_FALSE(actions->SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, &cover,
                                         true, false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(MSG_ERR_EXPORT_PROJECT));
    for (const QString& folder : {AppDataManager->AppDirectory, showsHome()}) {
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("ShowTemplate.tmpfs")))
            << folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Preview.jpg"))) << folder.toStdString();
    }
    EXPECT_TRUE(QFileInfo(showsHome() + QStringLiteral("User")).isFile());
    QFile::remove(showsHome() + QStringLiteral("User"));
}

TEST_F(ShowTemplatesController, ExportsIntoTheFirstFreeNumberedFolder) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString base = temp.path();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Trip")));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Trip (2)")));
    // A picture of the user's own goes with the project, under Images.
    const QString picture = temp.filePath(QStringLiteral("sticker.png"));
    QImage sticker(32, 16, QImage::Format_ARGB32);
    sticker.fill(Qt::red);
    ASSERT_TRUE(sticker.save(picture));
    auto layer = std::make_unique<TVeyLayerImage>();
    layer->EffectsAndCropData->FileName = picture;
    SlideContainer->GetItems(0)->Add(std::move(layer));
    const QString file = actions->ExportProject(base, QStringLiteral("Trip"));
    EXPECT_EQ(file, base + QStringLiteral("/Trip (3)/Trip.qvxp"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(messages, QStringList{MSG_INF_EXPORT_PROJECT_FINISH});
    TDetachedSlideContainer back;
    TSlideShowSettings settings;
    TTrackList tracks, records;
    EXPECT_TRUE(back.LoadFromFile(file, &settings, &tracks, &records));
    ASSERT_EQ(back.Count(), SlideContainer->Count());
    const QStringList images = QDir(base + QStringLiteral("/Trip (3)/Images")).entryList(QDir::Files);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(QImage(base + QStringLiteral("/Trip (3)/Images/") + images[0]).size(), QSize(32, 16));
    QStringList read;
    for (TLayer* l : back.GetItems(0)->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l)) read << image->EffectsAndCropData->FileName;
    EXPECT_EQ(read, QStringList{base + QStringLiteral("/Trip (3)/Images/") + images[0]})
        << "the read project names its copy";
    host.NewProject(true, true);
}

} // namespace

// Fitting and filling a placeholder to the screen of context 0 (640 x 360):
// a 4:3 picture placed at a quarter of the screen's width in a 16:9 place,
// its placement still pending as a template's is until it is first drawn.
// The placement takes the picture's proportions: fitted 480 x 360, covering
// 640 x 480 and 10 % more.
TEST(ShowTemplatesFit, ScalesPlaceholdersToFitOrCoverTheScreen) {
    struct TCase {
        const char* Name;
        bool Fill;
        uint32_t Width, Height;
        int32_t Group;
        float CropTop;         // the picture cropped to its middle band (and as much off the bottom)
        float PlacedWidth;     // of the pending placement, in screen widths
        double ExpectedWidth;  // of the placement afterwards, in screen widths
        double ExpectedHeight; // in screen heights
        double ExpectedScale;  // the factor on the key frame's scales
    };
    const TCase cases[] = {
        {"fit: 480 x 360", false, 400, 300, 1, 0, 0.25f, 0.75, 1.0, 3.0},
        {"fill: 640 x 480, 10 % more", true, 400, 300, 1, 0, 0.25f, 1.1, 1.1 * 480 / 360, 4.4},
        {"cropped to 16:9, fit: the whole screen", false, 400, 300, 1, 0.125f, 0.25f, 1.0, 1.0, 4.0},
        {"a picture of no size stays", false, 0, 300, 1, 0, 0.25f, 0.25, 0.25, 1},
        {"not a placeholder", true, 400, 300, 0, 0, 0.25f, 0.25, 0.25, 1},
        // Nothing to scale from: no factor of infinity or NaN.
        {"a placement of no width stays", true, 400, 300, 1, 0, 0.0f, 0.0, 0.25, 1},
    };
    TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
    const int oldW = compositor.mScreenWidth.load(), oldH = compositor.mScreenHeight.load();
    compositor.mScreenWidth = 640;
    compositor.mScreenHeight = 360;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSlide slide;
        auto owned = std::make_unique<TVeyLayerImage>();
        TVeyLayerImage* layer = owned.get();
        slide.Add(std::move(owned));
        layer->GroupID = c.Group;
        layer->mWidth = c.Width;
        layer->mHeight = c.Height;
        layer->EffectsAndCropData->ImageCrop = FloatRect(0, c.CropTop, 1, 1 - c.CropTop);
        TKeyFrame& key = *layer->mKeyFrames[0];
        key.NewPosition = FloatRect(0.25f, 0.25f, 0.25f + c.PlacedWidth, 0.5f);
        key.NewPositionScreenSize = TPoint{640, 360};
        key.IsFoundNewPosition = true;
        key.KeyFrameValue[KeyFrameValueScaleX] = key.KeyFrameValue[KeyFrameValueScaleY] = 1;
        FitSlidePlaceholdersToScreen(SlideContainer.get(), &slide, c.Fill);
        EXPECT_NEAR(key.NewPosition.Width(), c.ExpectedWidth, 1e-3);
        EXPECT_NEAR(key.NewPosition.Height(), c.ExpectedHeight, 1e-3);
        // Scaled about its centre, the same both ways.
        EXPECT_NEAR((key.NewPosition.Left + key.NewPosition.Right) / 2, 0.25 + c.PlacedWidth / 2, 1e-4);
        EXPECT_NEAR((key.NewPosition.Top + key.NewPosition.Bottom) / 2, 0.375, 1e-4);
        EXPECT_NEAR(key.KeyFrameValue[KeyFrameValueScaleX], c.ExpectedScale, 1e-3);
        EXPECT_NEAR(key.KeyFrameValue[KeyFrameValueScaleY], c.ExpectedScale, 1e-3);
    }
    compositor.mScreenWidth = oldW;
    compositor.mScreenHeight = oldH;
}
