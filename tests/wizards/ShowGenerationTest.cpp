// The show generation over small template shows the tests build, into the
// real scene with a stand-in host window: video slides (the clip's rotation
// and crop, the slide stretched to a longer clip, the music lowered), the
// music cycled or the slides timed to it, the empty templates' fill modes
// by slide kind, and a show saved as a user template generating again.

#include "ShowGeneration.h"
#include "../engine/render/SceneThreadFixture.h"
#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"
#include "ShowGenerationTestSupport.h"
#include "ShowWizardLink.h"
#include "WizardStyleTestSupport.h"

#include "BackgroundData.h"
#include "DetachedSlideContainer.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "OutputLibraries.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyEffects.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Generates shows from small template slides held in memory and checks what lands in the global
// SlideContainer: slides, layers, music and the calls made on the host. Most tests shape
// templateShow through templateSlide, run generate, which fills the files member and calls
// GenerateShowFromTemplate, then read the photo places back with placesOf; the rest drive the two
// template controllers or the generator directly. Template show, settings and file list are
// members, so successive generations in one test share them, while GoogleTest builds a new fixture
// for each test. SetUp must have made the project and set the screen size before a template slide
// is built.
class ShowGeneration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        FFMpegWrapper::LoadVideoLibraryWhenUsed();
        // No context tells the largest texture: the pictures' descriptions take it from here.
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 4096;
        templatestest::ResetTemplatesHome(host);
        host.NewProject(true, true);
        // No render thread lays out a screen here, so the size is written by hand: 640 by 360, a
        // 16:9 screen. The expected scale of a quarter-turned clip, 360 / 640, rests on these two
        // numbers. The old size is kept for TearDown.
        TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
        oldW = compositor.mScreenWidth.load();
        oldH = compositor.mScreenHeight.load();
        compositor.mScreenWidth = 640;
        compositor.mScreenHeight = 360;
        templateShow.Clear();
        place = picture(QStringLiteral("place.png"), Qt::gray, 400, 300);
    }
    // GoogleTest runs TearDown even when SetUp skipped or failed, so the scene is checked before
    // it is used.
    void TearDown() override {
        if (!SlideContainer) return;
        TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
        compositor.mScreenWidth = oldW;
        compositor.mScreenHeight = oldH;
        host.NewProject(true, true);
    }

    QString picture(const QString& Name, QColor Colour, int Width, int Height) {
        return wizardstyletest::plainPicture(dir, Name, Colour, Width, Height);
    }
    // ffmpeg's generated test pattern, 32x24 at 2 frames a second, so 3 s is just 6 frames. The
    // file is named by its length and reused, since several cases of one test ask for the same
    // clip. The picture is wider than high, which the quarter-turn cases rely on. A failed
    // encoding is reported here, but the path is still returned.
    QString clip(int Seconds) {
        const QString file = dir.file(QStringLiteral("clip%1.mp4").arg(Seconds));
        if (QFileInfo::exists(file)) return file;
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=32x24:r=2:d=%1").arg(Seconds),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
    // A template slide of Groups photo places (4 s, its places turned 10 and
    // 20 degrees at its two key frames, a show animation from 0.3 for 0.6).
    TSlide* templateSlide(int Groups) {
        auto* slide = new TSlide();
        templateShow.Add(slide, true);
        slide->mTimeLength = 4;
        slide->mAnimationLength = 1;
        for (int g = 1; g <= Groups; ++g) {
            TVeyLayerImage* layer = AddImageLayer(0, slide, place, false, 0, &settings, 0.5f);
            EXPECT_NE(layer, nullptr);
            // EXPECT_NE records the failure and goes on, and an ASSERT cannot be used in a
            // function that returns a value, so a missing layer has to be skipped by hand.
            if (!layer) continue;
            // Group numbers start at 1 because placesOf takes layers with a GroupID above 0 as
            // photo places.
            layer->GroupID = g;
            layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAngleOXY] = 10;
            // The second key frame starts as a copy of the first, so the two differ in time and
            // angle and nothing else. Times are fractions of the slide: 0.5 of 4 s is 2 s.
            auto second = std::make_unique<TKeyFrame>();
            second->Assign(layer->mKeyFrames[0]);
            second->time = 0.5;
            second->KeyFrameValue[KeyFrameValueAngleOXY] = 20;
            layer->mKeyFrames.Add(std::move(second));
            layer->ShowAnimationEnabled = true;
            // Also fractions of the slide: from 1.2 s, for 2.4 s, on a slide of 4 s.
            layer->ShowAnimationStart = 0.3;
            layer->ShowAnimationLength = 0.6;
        }
        return slide;
    }
    // Each call replaces the show in the scene, so a test can generate several times and count
    // just the latest slides. The file list is refilled as well, so its Added marks belong to the
    // last run. The fill mode is needed in two places, in the file list and in the options, and
    // both take it from Options. Without Music the list gets no tracks.
    void generate(const QStringList& Lines, const QStringList& Crop = {},
                  const TShowGenerateOptions& Options = {}, TTrackList* Music = nullptr, bool Sync = false) {
        files.Fill(Lines, Crop, Music, nullptr, Sync, Options.FillMode, false, nullptr, nullptr, nullptr);
        GenerateShowFromTemplate(&host, SlideContainer.get(), &templateShow, &settings, files, Options,
                                 nullptr);
    }
    // Places come in layer order, which lets a caller take the last one as the topmost photo.
    // Image layers without a group are left out.
    static std::vector<TLayerImage*> placesOf(TSlide* Slide) {
        std::vector<TLayerImage*> places;
        for (TLayer* layer : Slide->Layers())
            if (auto* image = dynamic_cast<TLayerImage*>(layer); image && image->GroupID > 0)
                places.push_back(image);
        return places;
    }
    // No file is made at this path: the tests use the track's length alone. CutEnd equals
    // Duration, so the end of the track is not trimmed. Times are in milliseconds.
    static void addTrack(TTrackList& List, int64_t Ms) {
        auto track = std::make_unique<TMusicTrack>(&List);
        track->FileName = QStringLiteral("/music/%1.mp3").arg(Ms);
        track->Duration = track->CutEnd = Ms;
        List.AddTrack(std::move(track), true);
    }

    // The scene's globals: texture descriptions and meshes (nothing is drawn).
    wctest::SceneGlobals globals;
    // Members are destroyed in reverse order, so the host, the template show and the settings,
    // declared after globals, go while the scene's globals still exist.
    templatestest::TTemplateHost host;
    TDetachedSlideContainer templateShow;
    TSlideShowSettings settings;
    TGenerateManagerFiles files;
    wctest::TempDir dir;
    // The picture in the template's places. Several tests also use it as the user's photo, where
    // the file name does not matter.
    QString place;
    int oldW = 0, oldH = 0;
};

// A clip on a one-place template slide of 4 s, by its crop data and length.
TEST_F(ShowGeneration, AVideoSlideTakesTheClipsRotationCropAndLength) {
    struct TCase {
        const char* Name;
        const char* Crop;
        int Seconds;
        double Angles[2]; // of the place's two key frames afterwards
        bool Cropped;
        double Length;    // of the slide
        double TimeScale; // of key-frame and animation times
    };
    // In the crop string the first four fields are left, top, right and bottom as shares of the
    // picture, and the last is the clip's rotation in degrees. The template's angles 10 and 20 are
    // shifted by it: 90 gives 10 - 90 = -80 and 20 - 90 = -70, while 270 gives 10 + 90 = 100 and
    // 20 + 90 = 110. A 3 s clip fits into the 4 s slide, so the length stays 4.
    const TCase cases[] = {
        {"turned 90: 90 less", "0||0||1||1||0||-1||90", 3, {-80, -70}, false, 4, 1},
        {"turned 180: 180 more", "0||0||1||1||0||-1||180", 3, {190, 200}, false, 4, 1},
        {"turned 270: 90 more", "0||0||1||1||0||-1||270", 3, {100, 110}, false, 4, 1},
        {"a partial crop is applied", "0.1||0.2||0.9||0.8||0||-1||0", 3, {10, 20}, true, 4, 1},
        {"2 s longer: the slide grows, the times stay", "", 6, {10, 20}, false, 6, 1},
        {"8 s longer: the times shrink with it", "", 12, {10, 20}, false, 12, 4.0 / 12},
    };
    // This call also adds the one template slide that all the cases share, so it must run once,
    // before the loop. The scale is read from the template because the generated scales are
    // compared as ratios to it.
    const double templateScale =
        templateSlide(1)->Layers()[0]->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString video = clip(c.Seconds);
        generate({QStringLiteral("video=") + video}, {QLatin1String(c.Crop)});
        ASSERT_EQ(SlideContainer->Count(), 1);
        TSlide* slide = SlideContainer->GetItems(0);
        const std::vector<TLayerImage*> places = placesOf(slide);
        ASSERT_EQ(places.size(), 1u);
        // The template's place is a picture layer. For a clip it is replaced by a video layer that
        // has to keep both key frames, which the count below checks.
        auto* layer = dynamic_cast<TVeyLayerVideo*>(places[0]);
        ASSERT_NE(layer, nullptr) << "the photo place became a video layer";
        EXPECT_TRUE(files.FileList[0].Added);
        ASSERT_EQ(layer->mKeyFrames.Count(), 2);
        EXPECT_NEAR(layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAngleOXY], c.Angles[0], 1e-6);
        EXPECT_NEAR(layer->mKeyFrames[1]->KeyFrameValue[KeyFrameValueAngleOXY], c.Angles[1], 1e-6);
        // Turned a quarter, the clip (wider than high) is scaled by the screen's 360 / 640.
        const bool quarter = QByteArray(c.Crop).endsWith("||90") || QByteArray(c.Crop).endsWith("||270");
        EXPECT_NEAR(layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX] / templateScale,
                    quarter ? 360.0 / 640 : 1.0, 1e-4);
        // A default TVideoCrop stands for an uncropped clip, so equality is expected in every case
        // but the partial crop.
        EXPECT_EQ(layer->VideoCrop == TVideoCrop{}, !c.Cropped);
        if (c.Cropped) {
            EXPECT_NEAR(layer->VideoCrop.Left, 0.1, 1e-6);
            EXPECT_NEAR(layer->VideoCrop.Bottom, 0.8, 1e-6);
        }
        // The tolerance leaves room for an encoded clip whose length is not exactly the seconds
        // asked for.
        EXPECT_NEAR(slide->mTimeLength, c.Length, 0.3);
        // For the 12 s clip the time becomes 0.5 * 4 / 12 = 0.167, and 0.167 of 12 s is again 2 s:
        // the key frame keeps its moment in seconds. The 6 s clip keeps the fraction 0.5 instead,
        // so its key frame moves to 3 s.
        EXPECT_NEAR(layer->mKeyFrames[1]->time, 0.5 * c.TimeScale, 0.02);
        EXPECT_NEAR(layer->ShowAnimationStart, 0.3 * c.TimeScale, 0.02);
        EXPECT_NEAR(layer->ShowAnimationLength, 0.6 * c.TimeScale, 0.02);
        ASSERT_NE(slide->AudioParams, nullptr);
        EXPECT_EQ(slide->AudioParams->MusicVolume, 40) << "the music at 40 % under a clip";
    }
    // A photo slide beside it keeps the template's music volume.
    generate({QStringLiteral("photo=") + place, QStringLiteral("video=") + clip(3)});
    // Both slides come from the same template slide, so the volume lowered for the clip must not
    // reach the template or the photo slide next to it.
    ASSERT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(SlideContainer->GetItems(0)->AudioParams->MusicVolume, 100);
    EXPECT_EQ(SlideContainer->GetItems(1)->AudioParams->MusicVolume, 40);
}

// One template slide serves all ten photos here; the generator starts the template again when its
// slides run out. The same photo ten times is enough, since only lengths are checked.
TEST_F(ShowGeneration, TheMusicIsCycledOrTheSlidesAreTimedToIt) {
    templateSlide(1);
    QStringList photos;
    for (int i = 0; i < 10; ++i)
        photos << QStringLiteral("photo=") + place;
    // 5 s of music under a show of 10 slides of 4 s: repeated until it covers the show.
    TTrackList short5;
    addTrack(short5, 5000);
    generate(photos, {}, {}, &short5);
    ASSERT_EQ(SlideContainer->Count(), 10);
    SlideContainer->updateSlideTime();
    const int64_t show = SlideContainer->GetTimeInMs();
    ASSERT_GT(show, 5000);
    TTrackList* music = host.TimeLineTracks();
    // The division rounds up. A show of 31000 ms, say, needs (31000 + 4999) / 5000 = 7 tracks, or
    // 35 s of music.
    EXPECT_EQ(music->Count(), int((show + 4999) / 5000));
    EXPECT_GE(music->GetAllTimeLength(true), show);
    // With one track fewer the music would end before the show, so nothing is repeated needlessly.
    // In the example above, 30000 is less than 31000.
    EXPECT_LT(music->GetAllTimeLength(true) - 5000, show);
    // 60 s with the slides timed to the music: 6 s, then 7.2 s, transitions 1.2 s.
    TTrackList minute;
    addTrack(minute, 60000);
    generate(photos, {}, {}, &minute, true);
    ASSERT_EQ(SlideContainer->Count(), 10);
    // The same list pointer is read after the second run: the repeated 5 s tracks must be gone and
    // the one long track left as it is.
    EXPECT_EQ(music->Count(), 1);
    // 60 s over 10 slides is 6 s each. Every slide after the first overlaps its predecessor by its
    // 1.2 s transition, so it needs 6 + 1.2 = 7.2 s. The sum agrees with the music: 6 + 9 * (7.2 -
    // 1.2) = 60.
    EXPECT_NEAR(SlideContainer->GetItems(0)->mTimeLength, 6.0, 1e-6);
    for (int i = 1; i < 10; ++i) {
        EXPECT_NEAR(SlideContainer->GetItems(i)->mTimeLength, 7.2, 1e-6) << i;
        EXPECT_NEAR(SlideContainer->GetItems(i)->mAnimationLength, 1.2, 1e-6) << i;
    }
}

// The empty templates frame a slide of one place; a slide of two keeps the
// template's layout whatever the mode.
TEST_F(ShowGeneration, FillModesFrameOnePlaceSlidesOnly) {
    // The order matters: the first photo fills the one-place slide and the other two the two-place
    // slide, so three photos give exactly two slides.
    templateSlide(1);
    templateSlide(2);
    // At 90 by 360 the photo is far narrower than the 400 by 300 place, so fitting it and filling
    // with it both have to change the scale. A photo of the place's own shape could hide a mode
    // that does nothing.
    const QString tall = picture(QStringLiteral("tall.png"), Qt::red, 90, 360);
    const QStringList lines(3, QStringLiteral("photo=") + tall);
    const double templateScale =
        templateShow.GetItems(0)->Layers()[0]->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX];
    for (TGenOptFillMode mode : {gofmDefault, gofmBlackBorders, gofmFill, gofmBlurBorders}) {
        SCOPED_TRACE(int(mode));
        TShowGenerateOptions options;
        options.FillMode = mode;
        options.TakeTemplateAspect = false;
        generate(lines, {}, options);
        ASSERT_EQ(SlideContainer->Count(), 2);
        TSlide* one = SlideContainer->GetItems(0);
        TSlide* two = SlideContainer->GetItems(1);
        const std::vector<TLayerImage*> onePlaces = placesOf(one);
        // The blurred copy: the slide's first layer, the same photo, 80 % opaque.
        auto* first = dynamic_cast<TVeyLayerImage*>(one->Layers().front());
        ASSERT_NE(first, nullptr);
        // The opacity of the front layer tells the modes apart: exactly 0.8 with blurred borders,
        // and some other value in the three other modes.
        const bool blurred = mode == gofmBlurBorders;
        EXPECT_EQ(first->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] == 0.8, blurred);
        if (blurred) {
            EXPECT_EQ(first->EffectsAndCropData->FileName, tall);
            // The layer stores its effects as a string, so they are loaded into a manager to reach
            // the blur and its strength.
            TEffectsManager effects;
            effects.LoadFromString(first->EffectsAndCropData->EffectsData);
            const auto* blur =
                dynamic_cast<const TBlurEffect*>(effects.FindEffectByName(QStringLiteral("TBlurEffect")));
            ASSERT_NE(blur, nullptr);
            EXPECT_TRUE(blur->Enabled);
            EXPECT_EQ(blur->BlurValue(), 30);
        }
        // The last place is the photo itself in every mode, even if the blurred copy at the front
        // belongs to the group too.
        const TLayerImage* photo = onePlaces.back();
        const double scale = photo->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX];
        // The other modes are checked for having rescaled the photo, not for a particular scale.
        if (mode == gofmDefault)
            EXPECT_DOUBLE_EQ(scale, templateScale);
        else
            EXPECT_NE(scale, templateScale);
        // Both places of the second slide keep the template's scale in all four modes.
        for (TLayerImage* layer : placesOf(two))
            EXPECT_DOUBLE_EQ(layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX], templateScale);
    }
}

// The user's show saved as a template in the User category is listed there
// and is read and generated again.
TEST_F(ShowGeneration, AShowSavedAsUserTemplateGeneratesAgain) {
    QStringList messages;
    TActionsShowTemplates actions(showgentest::LinksTo(&host, &messages));
    // The user's show: three slides of one photo each.
    for (int i = 0; i < 3; ++i) {
        TSlide* slide = host.NewSlide(-1, false, 0);
        slide->mTimeLength = 4;
        ASSERT_NE(AddImageLayer(0, slide, picture(QStringLiteral("own%1.jpg").arg(i), Qt::blue, 64, 48),
                                false, 0, host.ProjectSettings(), 1.0f),
                  nullptr);
    }
    // The test expects all three slides in the saved template, the first and the last included.
    host.ProjectSettings()->SaveFirstSlide = true;
    host.ProjectSettings()->SaveLastSlide = true;
    ASSERT_TRUE(actions.SaveToTemplate(QStringLiteral("User"), QStringLiteral("Trip"), true, true, nullptr,
                                       true, false))
        << messages.join(QLatin1Char('\n')).toStdString();
    QStringList listed;
    actions.GetTemplatesList(QStringLiteral("User"), listed);
    // The listed name joins category and template with a backslash, the same form the controllers
    // take for the active template.
    EXPECT_EQ(listed, QStringList{QStringLiteral("User\\Trip")});

    // The saved show is read into a container and settings of its own, so what is generated below
    // comes from the file and not from the user's show still in the scene.
    TDetachedSlideContainer saved;
    TSlideShowSettings savedSettings;
    TTrackList tracks, records;
    ASSERT_TRUE(saved.LoadFromFile(AppDataManager->AppDirectory +
                                       QStringLiteral("Templates/Shows/User/Trip/ShowTemplate.tmpfs"),
                                   &savedSettings, &tracks, &records));
    ASSERT_EQ(saved.Count(), 3);
    int placeholders = 0;
    actions.CountShowTemplatePlaceholders(&saved, &savedSettings, placeholders);
    EXPECT_EQ(placeholders, 3) << "every photo of the user's show became a place";
    const QString fresh = picture(QStringLiteral("fresh.png"), Qt::green, 64, 48);
    // Five photos go through a template of three one-place slides, so the template has to start
    // again after the third. Five slides and no file left over show that the second round stops
    // when the photos end.
    TGenerateManagerFiles again;
    again.Fill(QStringList(5, QStringLiteral("photo=") + fresh), {}, nullptr, nullptr, false, gofmDefault,
               false, nullptr, nullptr, nullptr);
    GenerateShowFromTemplate(&host, SlideContainer.get(), &saved, &savedSettings, again, {}, nullptr);
    EXPECT_EQ(SlideContainer->Count(), 5);
    EXPECT_EQ(again.NoAddedCount(), 0);
    for (int i = 0; i < SlideContainer->Count(); ++i) {
        const std::vector<TLayerImage*> places = placesOf(SlideContainer->GetItems(i));
        ASSERT_EQ(places.size(), 1u) << i;
        // The cast is unchecked; it holds because the file list contains photos and no clips.
        EXPECT_EQ(static_cast<TVeyLayerImage*>(places[0])->EffectsAndCropData->FileName, fresh) << i;
    }
    // The template was saved under the application's data directory and not in the fixture's
    // temporary one, so it is removed here to keep it out of later listings of the User category.
    QDir(AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/User/Trip")).removeRecursively();
}

// The stand-in wizard: answers Execute with its result, after making
// Frames timeline frames (the show it generated).
class TFakeShowWizard : public TShowWizardWindow {
public:
    // The wizard keeps a reference to the host and a pointer to the test's string, so both must
    // outlive it.
    TFakeShowWizard(templatestest::TTemplateHost& Host, int Result, int Frames, QString* OpenedId)
        : mHost(Host), mResult(Result), mFrames(Frames), mOpenedId(OpenedId) {}
    // The controller receives the window as a unique_ptr and owns it, so the id is written to a
    // string the test can still read after the window is gone.
    void SetAutoOpenTemplateID(const QString& ID) override { *mOpenedId = ID; }
    int Execute() override {
        // The number of frames is what matters here, not their values. assign replaces the frames
        // of the previous case, so 0 really leaves none.
        mHost.Frames.assign(size_t(mFrames), false);
        return mResult;
    }
    // This number comes back as the final 3 in the expected reports.
    int ContentType() const override { return 3; }
    void LoadTempProjectEvent(TFormProgress*) override {}

private:
    templatestest::TTemplateHost& mHost;
    int mResult, mFrames;
    QString* mOpenedId;
};

// Both controllers run the wizard their library registered (here a
// stand-in) and act on its result.
TEST_F(ShowGeneration, TheWizardsResultDecidesWhatFollows) {
    // Modal is what the wizard returns and Expected is what the controller makes of it. With
    // frames made, the results 1 and 10 both become 1, and 10 also starts saving the video. With
    // none, the template controller hands the result through, 10 staying 10, while the
    // empty-template controller turns 0 into 2.
    struct TCase {
        const char* Name;
        bool Empty; // the empty-template controller
        int Modal, Frames;
        int Expected;
        bool SaveVideo;
    };
    const TCase cases[] = {
        {"a show made", false, 1, 3, 1, false},
        {"a show made, the video to be saved", false, 10, 3, 1, true},
        {"no frame made: the wizard's result", false, 10, 0, 10, false},
        {"cancelled", false, 2, 0, 2, false},
        {"empty: a show made", true, 1, 3, 1, false},
        {"empty: a show made, the video to be saved", true, 10, 3, 1, true},
        {"empty: cancelled", true, 0, 0, 2, false},
    };
    QStringList messages;
    TActionsShowTemplates actions(showgentest::LinksTo(&host, &messages));
    TActionsShowEmptyTemplates emptyActions(showgentest::LinksTo(&host, &messages));
    QStringList reports;
    actions.OnStartNewProject = [&](const QString& Kind, int Type) {
        reports << Kind + QString::number(Type);
    };
    // The copied handler keeps its reference to reports, so both controllers write to the same
    // list.
    emptyActions.OnStartNewProject = actions.OnStartNewProject;
    QString opened;
    int modal = 0, frames = 0;
    // modal and frames are captured by reference, so the factories are registered once and each
    // case sets the values the next wizard will use.
    SetShowWizardFactory([&](QWidget*, TActionsShowTemplates*) -> std::unique_ptr<TShowWizardWindow> {
        return std::make_unique<TFakeShowWizard>(host, modal, frames, &opened);
    });
    SetShowEmptyWizardFactory(
        [&](QWidget*, TActionsShowEmptyTemplates*) -> std::unique_ptr<TShowWizardWindow> {
            return std::make_unique<TFakeShowWizard>(host, modal, frames, &opened);
        });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        modal = c.Modal;
        frames = c.Frames;
        // SetUp has already made a new project on this host, and the checks below look for that
        // very call, so the record must be emptied before each case.
        host.Calls.clear();
        host.StartScreen = false;
        reports.clear();
        opened.clear();
        const int result =
            c.Empty ? emptyActions.StartWizardEmpty() : actions.StartWizard(QStringLiteral("id7"));
        // A result of 1 means a show was made. It must then stay in the scene, so the new project,
        // the cleared preview and the start screen are all expected in the opposite case.
        const bool made = c.Expected == 1;
        EXPECT_EQ(result, c.Expected);
        EXPECT_EQ(opened, c.Empty ? QString() : QStringLiteral("id7"));
        EXPECT_EQ(host.Calls.contains(QStringLiteral("NewProject 1 1")), !made)
            << "nothing made: a new project";
        EXPECT_EQ(host.Calls.contains(QStringLiteral("ShowClearPreview")), !made);
        EXPECT_EQ(host.Calls.contains(QStringLiteral("ClickSaveVideo")), c.SaveVideo);
        EXPECT_EQ(host.StartScreen, !made) << "shown while the wizard runs, hidden after a show";
        EXPECT_EQ(reports, made ? QStringList{(c.Empty ? QStringLiteral("FnConstructor")
                                                       : QStringLiteral("FnFiveMinutes")) +
                                              QStringLiteral("3")}
                                : QStringList());
        // Whatever way the controller leaves, each lock it put on the timeline's painting must
        // have been released.
        EXPECT_EQ(host.TimeLinePaintLocks, 0);
    }
    // The factories outlive this test while their lambdas refer to its local variables, so they
    // must be removed before it returns. That also allows the check of both controllers with no
    // wizard registered: 0 from one, 2 from the other.
    SetShowWizardFactory({});
    SetShowEmptyWizardFactory({});
    EXPECT_EQ(actions.StartWizard(), 0) << "without a wizard";
    EXPECT_EQ(emptyActions.StartWizardEmpty(), 2);
}

// A generation the user stops at its first slide leaves a new empty project.
TEST_F(ShowGeneration, AStoppedGenerationLeavesANewEmptyProject) {
    templateSlide(1);
    TFormProgress progress(nullptr);
    struct TStoppingHost : templatestest::TTemplateHost {
        TFormProgress* Progress = nullptr;
        TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int Animation) override {
            // Stop is set before the slide is made, so the generator finds it as soon as it is
            // back from its first NewSlide. The four photos would otherwise give four slides.
            Progress->Stop = true;
            return TTemplateHost::NewSlide(InsertIndex, EditTemplateMode, Animation);
        }
    } stopping;
    stopping.Progress = &progress;
    templatestest::ResetTemplatesHome(stopping);
    files.Fill(QStringList(4, QStringLiteral("photo=") + place), {}, nullptr, nullptr, false, gofmDefault,
               false, nullptr, nullptr, nullptr);
    GenerateShowFromTemplate(&stopping, SlideContainer.get(), &templateShow, &settings, files, {}, &progress);
    EXPECT_EQ(stopping.Calls.count(QStringLiteral("NewSlide")), 1) << "the walk ends at the first slide";
    ASSERT_EQ(SlideContainer->Count(), 1);
    // The one slide left belongs to the new project and has no layers; the slide begun by the
    // generation would have had a photo place.
    EXPECT_EQ(SlideContainer->GetItems(0)->Count(), 0) << "the partly built show discarded";
    EXPECT_EQ(stopping.Calls.count(QStringLiteral("NewProject 1 1")), 1);
    // The step that finishes a complete generation must not be reached after a stop.
    EXPECT_FALSE(stopping.Calls.contains(QStringLiteral("UpdateAttachSlides")));
}

// The empty templates' per-photo effect settings and crop, and the settings' background.
TEST_F(ShowGeneration, PhotosTakeTheirEffectsAndSlidesTheSettingsBackground) {
    TBackgroundData black;
    // The template slide gets a background layer of its own first, so the test can tell that the
    // settings' colour has replaced it.
    ASSERT_NE(AddBackgroundLayer(templateSlide(1), &black, &templateShow), nullptr);
    settings.DefaultBackgroundData->BackgroundType = btColor;
    settings.DefaultBackgroundData->SingleColor = 0x123456;
    const QStringList lines(3, QStringLiteral("photo=") + place);
    // The lists run parallel to the photos, one entry each. An empty entry or the word none leaves
    // the template's effects in place, and an opacity that is not a number, such as x, counts as
    // 255.
    const QStringList effects1 = {QStringLiteral("first effects"), QStringLiteral("none"), QString()};
    const QStringList effects2 = {QStringLiteral("first colours"), QString(),
                                  QStringLiteral("third colours")};
    const QStringList opacity = {QStringLiteral("128"), QStringLiteral("x"), QStringLiteral("255")};
    const QStringList crops = {QString(), QStringLiteral("0.1||0.2||0.9||0.8||0||-1||0"), QString()};
    // The flag before the three lists is true here, whereas generate passes false and no lists.
    files.Fill(lines, crops, nullptr, nullptr, false, gofmDefault, true, &effects1, &effects2, &opacity);
    TShowGenerateOptions options;
    options.ApplyBackgroundFromSettings = true;
    const QString templateEffects =
        static_cast<TVeyLayerImage*>(placesOf(templateShow.GetItems(0))[0])->EffectsAndCropData->EffectsData;
    GenerateShowFromTemplate(&host, SlideContainer.get(), &templateShow, &settings, files, options, nullptr);
    ASSERT_EQ(SlideContainer->Count(), 3);
    struct TExpected {
        QString Effects, Colours;
        int Opacity;
        TFloatRect Crop;
    };
    const TFloatRect whole = FloatRect(0, 0, 1, 1);
    // Row by row: the first photo has both effect strings and opacity 128; the second keeps the
    // template's effects, falls back to 255 for x and takes the crop; the third has just its
    // colours set. Photos with an empty crop string show the whole picture, 0 to 1 both ways.
    const TExpected expected[] = {
        {QStringLiteral("first effects"), QStringLiteral("first colours"), 128, whole},
        {templateEffects, QString(), 255, FloatRect(0.1f, 0.2f, 0.9f, 0.8f)},
        {templateEffects, QStringLiteral("third colours"), 255, whole}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TSlide* slide = SlideContainer->GetItems(i);
        const auto* photo = static_cast<TVeyLayerImage*>(placesOf(slide)[0]);
        EXPECT_EQ(photo->EffectsAndCropData->EffectsData, expected[i].Effects);
        EXPECT_EQ(photo->EffectsAndCropData->EffectsQtData, expected[i].Colours);
        EXPECT_EQ(photo->EffectsAndCropData->EffectsAlpha, expected[i].Opacity);
        const TFloatRect& crop = photo->EffectsAndCropData->ImageCrop;
        EXPECT_NEAR(crop.Left, expected[i].Crop.Left, 1e-6);
        EXPECT_NEAR(crop.Top, expected[i].Crop.Top, 1e-6);
        EXPECT_NEAR(crop.Right, expected[i].Crop.Right, 1e-6);
        EXPECT_NEAR(crop.Bottom, expected[i].Crop.Bottom, 1e-6);
        TVeyLayerBackground* background = GetStaticBackgroundLayer(slide);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->BackgroundData->BackgroundType, btColor);
        EXPECT_EQ(background->BackgroundData->SingleColor, 0x123456);
    }
}

// The template slides' transition masks go with them: a gradient and a brush,
// loaded into the main show's own transition renderer.
TEST_F(ShowGeneration, SlidesTakeTheirTemplatesGradientAndBrushMasks) {
    const QString gradient =
        wizardstyletest::plainPicture(dir, QStringLiteral("gradient.png"), Qt::gray, 64, 36);
    const QString brush = wizardstyletest::plainPicture(dir, QStringLiteral("brush.png"), Qt::white, 32, 32);
    TSlide* withGradient = templateSlide(1);
    // The animation type decides which number of the slide applies: mGradientNum for a gradient
    // mask, mBrushNum for a brush.
    withGradient->mAnimation = saGradientMask;
    templateShow.loadGradientMaskEx(withGradient, gradient);
    TSlide* withBrush = templateSlide(1);
    withBrush->mAnimation = saBrushVersion2;
    templateShow.loadBrushMaskEx(withBrush, brush);
    // These numbers refer to the template show's own masks, and a negative one would mean that
    // nothing was loaded, leaving the checks below without meaning.
    ASSERT_GE(withGradient->mGradientNum, 0);
    ASSERT_GE(withBrush->mBrushNum, 0);
    generate(QStringList(2, QStringLiteral("photo=") + place));
    ASSERT_EQ(SlideContainer->Count(), 2);
    const TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
    const TSlide* first = SlideContainer->GetItems(0);
    const TSlide* second = SlideContainer->GetItems(1);
    EXPECT_EQ(first->mAnimation, saGradientMask);
    // The generated slide's number is an index into the main compositor's list and need not equal
    // the template's. So the test follows it to the texture and compares the picture's path, after
    // checking the range so that a wrong number fails instead of reading past the end.
    ASSERT_GE(first->mGradientNum, 0);
    ASSERT_LT(size_t(first->mGradientNum), compositor.mMasks.size());
    EXPECT_EQ(TextureContainerGroups[0]->getPath(compositor.mMasks[size_t(first->mGradientNum)].ID[0]),
              gradient);
    EXPECT_EQ(second->mAnimation, saBrushVersion2);
    ASSERT_GE(second->mBrushNum, 0);
    ASSERT_LT(size_t(second->mBrushNum), compositor.mBrushTextures.size());
    EXPECT_EQ(TextureContainerGroups[0]->getPath(compositor.mBrushTextures[size_t(second->mBrushNum)].ID[0]),
              brush);
}

// A generated show of more than 3 slides remembers its template for the
// rating; a shorter one forgets the earlier one's with the template
// controller and leaves it with the empty-template controller.
TEST_F(ShowGeneration, OnlyAShowOfMoreThanThreeSlidesRemembersItsTemplate) {
    struct TCase {
        const char* Name;
        bool Empty;
        int Photos;
        const char* Expected; // the scene's template afterwards
    };
    // The limit lies between 3 and 4 slides, so each controller is tried on both sides of it. With
    // one photo place in the template, the number of photos is the number of slides.
    const TCase cases[] = {
        {"4 slides", false, 4, "Cat\\New"},
        {"3 slides: forgotten", false, 3, ""},
        {"empty, 4 slides", true, 4, "Cat\\New"},
        {"empty, 3 slides: the earlier one stays", true, 3, "Cat\\Earlier"},
    };
    templateSlide(1);
    QStringList messages;
    TActionsShowTemplates actions(showgentest::LinksTo(&host, &messages));
    TActionsShowEmptyTemplates emptyActions(showgentest::LinksTo(&host, &messages));
    TTrackList music, voices;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts as if an earlier show had been remembered, which is what makes
        // forgetting it and leaving it distinguishable. The maximum of 1 is a value that a newly
        // remembered show must overwrite with its own length.
        SlideContainer->ActiveTemplateShow = QStringLiteral("Cat\\Earlier");
        SlideContainer->ActiveTemplateShowTimeCounterMax = 1;
        const QStringList lines(c.Photos, QStringLiteral("photo=") + place);
        const QString name = QStringLiteral("Cat\\New");
        ASSERT_TRUE(
            c.Empty ? emptyActions.GenerateSlideShow(&templateShow, lines, {}, &music, &voices, &settings,
                                                     false, gofmDefault, false, nullptr, nullptr, nullptr,
                                                     name, QStringLiteral("n1"), QStringLiteral("New"))
                    : actions.GenerateSlideShow(&templateShow, lines, {}, &music, &voices, &settings, false,
                                                name, QStringLiteral("n1"), QStringLiteral("New"), false));
        ASSERT_EQ(SlideContainer->Count(), c.Photos);
        EXPECT_EQ(SlideContainer->ActiveTemplateShow, QString::fromUtf8(c.Expected));
        // Id and length are compared where the new name was taken over, which is in the two cases
        // of 4 slides.
        if (SlideContainer->ActiveTemplateShow == name) {
            EXPECT_EQ(SlideContainer->ActiveTemplateShowId, QStringLiteral("n1"));
            EXPECT_EQ(SlideContainer->ActiveTemplateShowTimeCounterMax, SlideContainer->GetTimeInMs());
        }
    }
    // The remembered template sits in the global scene, so it is cleared to keep it out of later
    // tests.
    ClearActiveShowTemplate(SlideContainer.get());
}

} // namespace
