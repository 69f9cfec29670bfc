// Applying effects of the shipped catalogue to a show without GL: the split
// of a complex slide, the replace-time flag, which pictures count as the
// user's, a cancelled crop under one undo record, photo filters only, the
// pseudo-effects' runners, random effects with and without the progress
// dialog, a second apply while one runs, and the preview in the editor.
#include "ActionsEffectsPage.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsTitles.h"
#include "BuildFolders.h"
#include "DlgCropPhotoEffects.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "MyTimer.h"
#include "OutputLibraries.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Adds to the shared fake host the parts these tests need: the history manager of the fixture, and
// the two calls around a change of the slide list. Both go to one helper, with false to give the
// shown pair's references back and true to take them.
class TEffectsHost : public templatestest::TTemplateHost {
public:
    // Not owned. It stays null until SetUp points it at the fixture's manager, so an apply before
    // that would find no history to record into.
    THistorySlideShowManager* History = nullptr;
    THistorySlideShowManager* HistoryManager() const override { return History; }
    void ReleaseShownPair() override { templatestest::ShownPairRefs(false); }
    void TakeShownPair() override { templatestest::ShownPairRefs(true); }
};

// Each test starts with a show of one slide (index 0) and a private copy of the shipped effects.
// Dialogs, messages and usage events of the TActionsEffects object are replaced by callbacks that
// record what they were asked and answer from fixture fields. Slides added by slideOf therefore
// start at index 1, and host.Frames holds one selection flag per slide in the same order.
class EffectsApply : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp here, but TearDown still runs, so TearDown has to cope with
        // effects and the timer never having been made.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        templatestest::ResetTemplatesHome(host);
        host.FirstEmpty = false;
        history.SetSlideShow(SlideContainer.get());
        history.SetOwnerForm(&host);
        host.History = &history;
        // The time source always returns 0, so the timer does not advance by itself; the editor
        // test can set 2.5 and expect exactly 2.5 afterwards.
        ContextTimers[0] = std::make_unique<TMyTimer>([] { return int64_t(0); }, 1.0);
        const QString shipped =
            QString::fromUtf8(wcbuild::ProgramDir) + QStringLiteral("/Templates/Effects2");
        // Tests work on a copy in the temporary folder, so nothing they do reaches the shipped
        // catalogue. The copy lands in dir/Effects2, which is the root set on the next line; any
        // exit code but 0 stops the test before it runs on an empty catalogue.
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), shipped, dir.path()}), 0);
        root = dir.path() + QStringLiteral("/Effects2/");
        effects = std::make_unique<TActionsEffects>(&host, root);
        effects->MiniTrackingEffects.reset(); // no counter files written by the run
        effects->MiniTrackingEffects = std::make_unique<TMiniTrackingEffects>();
        // Every text is recorded in order. Only a yes/no question gets the configurable answer; a
        // plain notice is always confirmed with OK.
        effects->MessageBox = [this](const QString& text, int flags) {
            messages << text;
            return (flags & MB_YESNO) ? answer : IDOK;
        };
        // Recorded as name=value, for example "AdEffect=01_Sunrise", so one string comparison
        // checks both.
        effects->SendUsageEvent = [this](const QString& e, const QString& v) { events << e + '=' + v; };
        // Answers come from the front of cropAnswers, one per call; once the list is empty the
        // reply is that no dialog was needed. Only the answer Chosen writes the output rectangle,
        // 0.1 to 0.9 on both axes, so a test can recognise that crop later.
        effects->CropDialog = [this](const QString& file, const TFloatRect&, TFloatRect& out, double) {
            crops << QFileInfo(file).fileName();
            // Runs while the apply that asked for the crop is still in progress. The tests of a
            // second apply and of the progress dialog's cancel use this moment to interfere.
            if (whileCrop) whileCrop();
            const int a = cropAnswers.isEmpty() ? kCropEffectsNoDialog : cropAnswers.takeFirst();
            if (a == kCropEffectsChosen) out = FloatRect(0.1f, 0.1f, 0.9f, 0.9f);
            return a;
        };
        // The first slide of a new project is replaced by the test's.
        SlideContainer->GetItems(0)->Add(std::make_unique<TVeyLayerBackground>());
        // One unselected frame for slide 0. Flags and slides must stay the same in number, because
        // a slide is selected by the flag at its index.
        host.Frames.assign(1, false);
    }
    // The launchers and the timer are globals that outlive the test. A launcher left registered
    // would hold references to local variables of a finished test, so all three are cleared here,
    // after the effects object that could still call them.
    void TearDown() override {
        effects.reset();
        SetPanZoomEditorLauncher(nullptr);
        SetAnimPathWizardLauncher(nullptr);
        SetTemplateEditorLauncher(nullptr);
        ContextTimers[0].reset();
    }
    // Writes a small one-colour picture and returns its path. Tests tell pictures apart by file
    // name, so the colour may be the same for all.
    QString photo(const QString& name, QColor c = Qt::blue) {
        const QString file = photos.file(name);
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(c);
        EXPECT_TRUE(img.save(file));
        return file;
    }
    // A slide of the given pictures appended with its frame.
    TSlide* slideOf(const QStringList& files, double length = 5.0) {
        auto* slide = new TSlide();
        slide->mTimeLength = length;
        // The background goes in first and each picture adds one layer, so a slide of one photo
        // holds two layers; the undo and photo filter tests rely on that count.
        slide->Add(std::make_unique<TVeyLayerBackground>());
        for (const QString& f : files)
            EXPECT_NE(AddImageLayer(0, slide, f, false, 0, &host.Settings, 1.0f), nullptr);
        // Slide and frame flag are appended together, which keeps the index of a slide valid in
        // both lists. The returned pointer lets a test follow the slide when its index changes.
        SlideContainer->Add(slide, true);
        host.Frames.push_back(false);
        return slide;
    }
    // Only sets the flag and never clears the others, so calls add up to a multiple selection.
    void select(int frame) { host.Frames.at(size_t(frame)) = true; }
    // Takes "category/effect" relative to the copied catalogue and returns the template file
    // inside that folder.
    QString effect(const char* path) const {
        return root + QString::fromLatin1(path) + QStringLiteral("/Template.tmpfs");
    }
    // The pictures the placeholders of a slide show.
    static QStringList placeholderFiles(TSlide* slide) {
        // A placeholder is an image layer with a GroupID other than 0; photos added by slideOf
        // have none. An empty result therefore means that no effect was applied, even when the
        // slide shows photos.
        QStringList out;
        for (TLayer* l : slide->Layers())
            if (auto* image = dynamic_cast<TVeyLayerImage*>(l); image && image->GroupID != 0)
                out << QFileInfo(image->EffectsAndCropData->FileName).fileName();
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the scene, the host and the
    // history declared before effects outlive it; effects holds a pointer to the host and the host
    // one to the history.
    historytest::TTestScene scene;
    TEffectsHost host;
    THistorySlideShowManager history;
    wctest::TempDir dir, photos;
    QString root;
    std::unique_ptr<TActionsEffects> effects;
    QStringList messages, events, crops;
    // Taken from the front, one per crop dialog; an empty list means every picture is accepted
    // without a dialog.
    QList<int> cropAnswers;
    std::function<void()> whileCrop;
    // The reply to yes/no questions. Yes by default, so a test sets it only to check a refusal.
    int answer = IDYES;
};

// Slide 1 holds a and b, slide 2 holds c. After the apply the show is start slide, a, b, c: four
// slides, with the new one directly behind the slide it was split from.
TEST_F(EffectsApply, AComplexSlideBecomesOneSlidePerPhotoWithItsOwnFrame) {
    TSlide* two = slideOf({photo("a.jpg"), photo("b.jpg")}, 7.5);
    // Set along with the 7.5 seconds so that the slide made for b must copy both lengths from the
    // slide it came from; the checks below look at the new slide, not at slide 1.
    two->mAnimationLength = 1.5;
    slideOf({photo("c.jpg")});
    select(1);
    // Slide -1 stands for the selected frames, here frame 1 alone. An index of 0 or more addresses
    // that slide directly.
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, effect("01_Nature/01_Sunrise")));
    EXPECT_EQ(messages, QStringList{MSG_QUE_APPLY_EFFECTS});
    ASSERT_EQ(SlideContainer->Count(), 4);
    EXPECT_EQ(placeholderFiles(SlideContainer->GetItems(1)), QStringList{"a.jpg"});
    TSlide* split = SlideContainer->GetItems(2);
    EXPECT_EQ(placeholderFiles(split), QStringList{"b.jpg"});
    EXPECT_DOUBLE_EQ(split->mTimeLength, 7.5);
    EXPECT_DOUBLE_EQ(split->mAnimationLength, 1.5);
    EXPECT_TRUE(split->mIsEffectApply);
    // The host must be told to add a frame at the new slide's index 2; otherwise the four slides
    // would be left with three frames.
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("InsertFrame 2")));
    EXPECT_EQ(host.Frames.size(), 4u);
    EXPECT_EQ(placeholderFiles(SlideContainer->GetItems(3)), QStringList()) << "the unselected slide";
    // One crop question per photo, in layer order, although both came from one slide.
    EXPECT_EQ(crops, QStringList({"a.jpg", "b.jpg"}));
    // One event for the whole run, not one per slide made; its value is the name of the effect's
    // folder.
    EXPECT_EQ(events, QStringList{"AdEffect=01_Sunrise"});
    EXPECT_TRUE(host.Modified);
    // The answer No leaves the complex slide alone.
    messages.clear();
    answer = IDNO;
    TSlide* other = slideOf({photo("d.jpg"), photo("e.jpg")});
    // The new slide has index 4, so the count of five checked next is the four from before plus
    // this one, with nothing split off.
    EXPECT_FALSE(effects->ApplyEffect(TEffectSender::Browser, SlideContainer->IndexOf(other),
                                      effect("01_Nature/01_Sunrise")));
    EXPECT_EQ(SlideContainer->Count(), 5);
}

// A complex slide of a photo and a clip: the photo's slide takes the
// effect, the clip's own slide keeps it over the default background with
// the parameters it had.
TEST_F(EffectsApply, AVideoInAComplexSlideGetsItsOwnSlideWithItsSavedParameters) {
    // Must come before a clip is opened: the video layer added below needs the FFmpeg libraries.
    FFMpegWrapper::LoadVideoLibraryWhenUsed();
    const QString clip = photos.file(QStringLiteral("clip.mp4"));
    // The clip is generated: 32 by 24 pixels, 2 frames a second for 3 seconds, so six frames. No
    // video file has to be kept with the tests.
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=32x24:r=2:d=3"), QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p")},
                                       clip));
    TSlide* mixed = slideOf({photo("a.jpg")}, 6.0);
    TVeyLayerVideo* video = AddVideoLayer(0, mixed, clip, 0, &host.Settings, false, 1.0f);
    ASSERT_NE(video, nullptr);
    // Speed and repeat get values of their own, so that their appearance on the new slide proves
    // they were copied with the clip.
    video->mSpeed = 1.5;
    video->mPovtor = true;
    select(1);
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, effect("01_Nature/01_Sunrise")));
    EXPECT_EQ(messages, QStringList{MSG_QUE_APPLY_EFFECTS}) << "the complex slide's question only";
    // Start slide, the photo with its effect, then the clip's own slide.
    ASSERT_EQ(SlideContainer->Count(), 3);
    EXPECT_EQ(placeholderFiles(SlideContainer->GetItems(1)), QStringList{"a.jpg"});
    TSlide* own = SlideContainer->GetItems(2);
    // The clip's slide is an ordinary slide, not marked as having an effect, yet it takes over the
    // 6.0 seconds of the mixed slide.
    EXPECT_FALSE(own->mIsEffectApply);
    EXPECT_DOUBLE_EQ(own->mTimeLength, 6.0);
    TVeyLayerVideo* copied = nullptr;
    // Counted rather than just found, so a second background under the clip fails the test as well
    // as a missing one.
    int backgrounds = 0;
    for (TLayer* l : own->Layers()) {
        if (auto* v = dynamic_cast<TVeyLayerVideo*>(l)) copied = v;
        backgrounds += dynamic_cast<TVeyLayerBackground*>(l) != nullptr;
    }
    EXPECT_EQ(backgrounds, 1) << "the default background";
    ASSERT_NE(copied, nullptr);
    EXPECT_DOUBLE_EQ(copied->mSpeed, 1.5);
    EXPECT_TRUE(copied->mPovtor);
    // The video layer is followed through its texture ID to the path registered for it, which
    // shows that the copy plays the same clip.
    EXPECT_EQ(QFileInfo(TextureContainerGroups[0]->getPath(copied->mTextureId[0])).fileName(),
              QStringLiteral("clip.mp4"));
    EXPECT_EQ(crops, QStringList{"a.jpg"}) << "no crop is asked for a clip";
}

// Both slides start at 9 seconds. Forest carries the replace-time flag and imposes its length;
// Sunrise does not, so its slide stays at 9.
TEST_F(EffectsApply, ReplaceTimeTakesTheEffectsLengthOthersKeepTheSlides) {
    TSlide* a = slideOf({photo("a.jpg")}, 9.0);
    TSlide* b = slideOf({photo("b.jpg")}, 9.0);
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::None, 1, effect("01_Nature/04_Forest")));
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::None, 2, effect("01_Nature/01_Sunrise")));
    // The template is read into a loose slide and its length is the expected value, so the test
    // does not repeat a number from the catalogue.
    TSlide read;
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &read, effect("01_Nature/04_Forest"), false, true,
                                      false, false, false));
    EXPECT_DOUBLE_EQ(a->mTimeLength, read.mTimeLength);
    EXPECT_DOUBLE_EQ(b->mTimeLength, 9.0);
    EXPECT_TRUE(events.isEmpty()) << "no sender, no usage event";
}

TEST_F(EffectsApply, StandardPreviewsCountOtherProgramPicturesDoNot) {
    const QString preview = ProgramFolder() + QStringLiteral("Resources/Previews/1.jpg");
    const QString gray = ProgramFolder() + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
    // Both files must exist first. Otherwise a count of 0 for the gray picture could come from a
    // missing file and would prove nothing about the folder rule.
    ASSERT_TRUE(QFileInfo(preview).isFile());
    ASSERT_TRUE(QFileInfo(gray).isFile());
    TSlide* fromPreviews = slideOf({preview});
    // A picture from Resources/Previews counts like a user's photo, though it lies inside the
    // program folder.
    EXPECT_EQ(ExtractImagesPath(fromPreviews).Count(), 1);
    TSlide* fromProgram = slideOf({gray});
    EXPECT_EQ(ExtractImagesPath(fromProgram).Count(), 0);
    // Slide 2 is the one with the gray picture. With no picture to put into the effect, the apply
    // fails, changes nothing and gives one notice.
    EXPECT_FALSE(effects->ApplyEffect(TEffectSender::None, 2, effect("01_Nature/01_Sunrise")));
    EXPECT_EQ(messages, QStringList{MSG_INF_APPLY_EFFECTS_VIDEO}) << "told after the operation";
    EXPECT_TRUE(placeholderFiles(fromProgram).isEmpty());
}

TEST_F(EffectsApply, ACancelledCropEndsTheRunAndOneUndoRestoresTheChangedSlides) {
    TSlide* a = slideOf({photo("a.jpg")});
    TSlide* b = slideOf({photo("b.jpg")});
    select(1);
    select(2);
    // The first picture's crop is accepted, the second one's dialog is cancelled.
    cropAnswers = {kCropEffectsChosen, kCropEffectsCancelled};
    // Still true: slide 1 was changed before the cancel, and that change is kept.
    EXPECT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, effect("01_Nature/01_Sunrise")));
    EXPECT_EQ(placeholderFiles(a), QStringList{"a.jpg"});
    EXPECT_TRUE(placeholderFiles(b).isEmpty());
    // The chosen crop is the placeholder's.
    for (TLayer* l : a->Layers()) {
        // Left is 0.1 only if the rectangle returned by the crop callback reached the placeholder.
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l); image && image->GroupID) {
            EXPECT_FLOAT_EQ(image->EffectsAndCropData->ImageCrop.Left, 0.1f);
        }
    }
    EXPECT_EQ(history.Count(), 1) << "one record for the whole run";
    // A run that ends early must still unlock the history, or later operations would leave no
    // record.
    EXPECT_FALSE(history.IsLocked());
    history.Undo();
    // Read again by index and not through the pointer a, so the check does not depend on the undo
    // keeping the same slide object.
    EXPECT_TRUE(placeholderFiles(SlideContainer->GetItems(1)).isEmpty());
    EXPECT_EQ(SlideContainer->GetItems(1)->Count(), 2) << "background and the photo again";
}

// For an effect whose mode is photo filters only, the slide keeps its layers, its photo gets the
// filters, and the slide is not marked as an effect slide.
TEST_F(EffectsApply, PhotoEffectsOnlyGivesTheFiltersToTheUsersPhotosAlone) {
    TSlide* s = slideOf({photo("a.jpg")});
    const int layers = s->Count();
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::None, 1, effect("03_Frames/01_Vignette")));
    EXPECT_EQ(s->Count(), layers) << "no layer of the effect comes along";
    int filtered = 0;
    for (TLayer* l : s->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l)) {
            // The filters have to sit on the photo's own layer; the count after the loop makes
            // sure that there was such a layer to look at.
            EXPECT_TRUE(image->EffectsAndCropData->IsEffectsActive());
            ++filtered;
        }
    EXPECT_EQ(filtered, 1);
    EXPECT_FALSE(s->mIsEffectApply);
}

// A pseudo-effect is passed as a constant in place of a template path and hands the work to a
// registered launcher.
TEST_F(EffectsApply, PseudoEffectsRunTheirRunnersAndAnAbsentOneChangesNothing) {
    TSlide* s = slideOf({photo("a.jpg")});
    // No runner registered: nothing runs, nothing changes.
    EXPECT_FALSE(effects->ApplyEffect(TEffectSender::TimeLine, 1, kPanZoomDialog));
    // A run that did nothing must leave no empty undo record either.
    EXPECT_EQ(history.Count(), 0);
    QStringList runs;
    // Notes "slide index:file name" for each call and returns 1, which the apply reports as
    // success.
    SetPanZoomEditorLauncher([&](TSlide* slide, const QString& file) {
        runs << QStringLiteral("%1:%2").arg(SlideContainer->IndexOf(slide)).arg(QFileInfo(file).fileName());
        return 1;
    });
    // The timeline's button counts nothing, even with an effect selected in the browser.
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::TimeLine, 1, kPanZoomDialog));
    // One call for slide 1 with an empty file name, hence "1:".
    EXPECT_EQ(runs, QStringList{"1:"});
    EXPECT_TRUE(effects->MiniTrackingEffects->ApplyEffectsList.isEmpty());
    EXPECT_TRUE(s->Modified);
    // The travel map runs without any slide.
    int wizard = 0;
    SetAnimPathWizardLauncher([&] {
        ++wizard;
        return 1;
    });
    // All flags are cleared, so with -1 there is no slide to work on; the travel map must run all
    // the same.
    host.Frames.assign(host.Frames.size(), false);
    EXPECT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, kAnimPathDialog));
    EXPECT_EQ(wizard, 1);
}

// From inside the first apply's crop question, the three ways to start another operation are
// tried: a direct apply, random effects and the editor. Each has to be refused without touching
// the show.
TEST_F(EffectsApply, ASecondApplyWhileOneRunsIsIgnored) {
    slideOf({photo("a.jpg")});
    TSlide* b = slideOf({photo("b.jpg")});
    // Starts as true so that false afterwards proves two things: the hook ran, and the inner call
    // was refused.
    bool nested = true;
    whileCrop = [&] {
        nested = effects->ApplyEffect(TEffectSender::Browser, 2, effect("01_Nature/01_Sunrise"));
        effects->RandomEffects(kEffectsListAll);
        EXPECT_FALSE(effects->EditEffect(TEffectSender::Browser, true));
    };
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, 1, effect("02_Motion/01_ZoomIn")));
    EXPECT_FALSE(nested);
    EXPECT_TRUE(placeholderFiles(b).isEmpty());
    // The refused calls must not add records; only the outer apply's record exists.
    EXPECT_EQ(history.Count(), 1);
    // Removed before the next apply, which would otherwise run the hook and its nested calls
    // again.
    whileCrop = nullptr;
    EXPECT_TRUE(effects->ApplyEffect(TEffectSender::Browser, 2, effect("01_Nature/01_Sunrise")))
        << "free again afterwards";
}

// The show holds two slides with a photo in the first half and three in the second, one on each
// side of the limit for the dialog.
TEST_F(EffectsApply, RandomEffectsUseTheProgressDialogFromThreeSlidesAndStopOnCancel) {
    // The first slide of the show holds a photo too.
    ASSERT_NE(AddImageLayer(0, SlideContainer->GetItems(0), photo("a.jpg"), false, 0, &host.Settings, 1.0f),
              nullptr);
    slideOf({photo("b.jpg")});
    int dialogs = 0;
    // In place of showing a window, the callback fires the form's progress event once, which does
    // the work, and returns the form's result.
    effects->RunProgressDialog = [&](TFormProgress& form) {
        ++dialogs;
        form.OnProgressEvent(&form);
        return form.ModalResult();
    };
    int draws = 0;
    // Makes the choice predictable and counts it: the draws give 0, 1, 2 and so on, wrapped to the
    // number of effects on offer.
    effects->RandomDraw = [&](int count) { return draws++ % count; };
    effects->ShowEffects(kEffectsListAll, -1);
    effects->RandomEffects(kEffectsListAll);
    EXPECT_EQ(dialogs, 0);
    // One draw per slide.
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(messages, QStringList{MSG_QUE_RANDOM_EFFECTS});
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(SlideContainer->GetItems(i)->Modified) << i;

    // Three slides: the dialog; its cancel during the second slide ends the run after it.
    TSlide* c = slideOf({photo("c.jpg")});
    // Back to 0, so that the value 2 in the hook below means the second slide of this run.
    draws = 0;
    // Points at the form only while its dialog callback runs; the crop hook needs it to reach the
    // Stop flag.
    TFormProgress* running = nullptr;
    effects->RunProgressDialog = [&](TFormProgress& form) {
        ++dialogs;
        running = &form;
        form.OnProgressEvent(&form);
        return form.ModalResult();
    };
    // Cleared so that a set flag at the end could only come from this run.
    c->Modified = false;
    whileCrop = [&] {
        // After the second draw the second slide is being worked on. Stop set now lets that slide
        // finish and ends the run before the third.
        if (running && draws == 2) running->Stop = true;
    };
    effects->RandomEffects(kEffectsListAll);
    // The counter still stood at 0 after the two-slide run, so 1 is this run's only dialog.
    EXPECT_EQ(dialogs, 1);
    // A third draw would have been for slide c.
    EXPECT_LE(draws, 2);
    EXPECT_FALSE(c->Modified) << "the third slide was not reached";
}

TEST_F(EffectsApply, EditEffectLeavesTheShowAndNamesTheApplyButton) {
    slideOf({photo("a.jpg")});
    QString caption;
    int slidesSeen = 0;
    // Caption and slide count are taken while the editor is open, because both are put back before
    // EditEffect returns. The returned 10 makes EditEffect succeed.
    SetTemplateEditorLauncher([&](const QString&, bool, bool) {
        caption = TemplateEditorAddButtonCaption();
        slidesSeen = SlideContainer->Count();
        return 10;
    });
    // Cleared, so that the temporary preview slide would be noticed if it marked the show as
    // changed.
    host.Modified = false;
    ContextTimers[0]->SetTime(2.5);
    const int before = SlideContainer->Count();
    // No browser: GetEffectName(-1) has no selection, so nothing opens.
    EXPECT_FALSE(effects->EditEffect(TEffectSender::Browser, true));
    EXPECT_EQ(SlideContainer->Count(), before);
    TThumbnailGrid grid;
    TEffectsPage page;
    page.Browser = &grid;
    effects->BindPage(page);
    effects->ShowEffects(0, -1);
    grid.SetSelectedIndex(3); // after the three pseudo-effects: the first effect
    ASSERT_TRUE(effects->GetEffectName(-1).endsWith(QStringLiteral("Template.tmpfs")));
    EXPECT_TRUE(effects->EditEffect(TEffectSender::Browser, true));
    EXPECT_EQ(caption, CAPTION_APPLY_EFFECT);
    // During the edit the show has one slide more, the preview; the next checks require the slide
    // count, the modified flag and the timer's 2.5 to be as before.
    EXPECT_EQ(slidesSeen, before + 1);
    EXPECT_EQ(SlideContainer->Count(), before);
    EXPECT_FALSE(host.Modified);
    EXPECT_DOUBLE_EQ(ContextTimers[0]->Get(), 2.5);
    // The caption belongs to one edit only and must not remain for the next use of the editor.
    EXPECT_TRUE(TemplateEditorAddButtonCaption().isEmpty());
}

TEST(EffectsApplyRoutines, UsageValueAndEmptyCrops) {
    // The value is the name of the folder that holds the template, cut before a part in
    // parentheses: "Sunrise (new)" gives "Sunrise". For "(x)" nothing would remain, so the whole
    // path is returned, and a name without folders is returned as it is.
    const struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"/x/Effects2/Cat/Sunrise (new)/Template.tmpfs", "Sunrise"},
        {"/x/Effects2/Cat/Sunrise/Template.tmpfs", "Sunrise"},
        {"/x/Effects2/Cat/(x)/Template.tmpfs", "/x/Effects2/Cat/(x)/Template.tmpfs"},
        {"PanZoomDialog", "PanZoomDialog"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectUsageValue(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Value)) << c.Name;
}

TEST_F(EffectsApply, AZeroSizeCropIsTheWholePicture) {
    TSlide effectSlide;
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &effectSlide, effect("01_Nature/01_Sunrise"),
                                      false, true, false, false, false));
    // A living photo's all-zero crop: the placeholder shows the picture, in
    // its own proportions when no crop was chosen, whole when one was asked for.
    for (const bool adaptive : {false, true}) {
        // A fresh target for each pass, so the second pass does not see the layers of the first.
        TSlide target;
        // The crop passed is all zeros. Taken literally it would show an area of no size, so the
        // copy has to replace it.
        ASSERT_TRUE(CopyEffectSlide(&target, &effectSlide, photo("a.jpg"), TFloatRect{}, QString(), false,
                                    adaptive, 0, &host.Settings));
        int seen = 0;
        for (TLayer* l : target.Layers()) {
            auto* image = dynamic_cast<TVeyLayerImage*>(l);
            if (!image || !image->GroupID) continue;
            const TFloatRect crop = image->EffectsAndCropData->ImageCrop;
            EXPECT_GT(crop.Width(), 0.5f) << adaptive;
            EXPECT_GT(crop.Height(), 0.5f) << adaptive;
            if (adaptive) {
                // When a crop was asked for, the result is exactly the full rectangle; otherwise
                // it is only required to cover more than half of each side.
                EXPECT_EQ(crop, FloatRect(0, 0, 1, 1));
            }
            ++seen;
        }
        // Exactly one placeholder was examined; without this the loop would pass on a slide that
        // has none.
        EXPECT_EQ(seen, 1);
    }
    EXPECT_GT(GetOptimalProportions(&effectSlide), 1.0f);
}

} // namespace

namespace {

// The references held on the picture of a slide's only photo, in the show's
// texture cache (context 0).
int photoRefs(TSlide* Slide) {
    // Takes the first image layer with a valid texture, finds the path list of the texture's group
    // and reads the count at the texture's ID within that list.
    for (TLayer* l : Slide->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l); image && IsValidID(image->mTextureId[0])) {
            const TID id = image->mTextureId[0];
            TPathContainerGroup& paths = TextureContainerGroups[0]->mPathContainer;
            for (int i = 0; i < paths.Count(); ++i)
                if (TPathContainer* list = paths.Items(i); list->getGroup() == id.group)
                    return list->GetItems(int(id.ID))->mNumRef;
        }
    // No such picture: -1 cannot be mistaken for a real count, and the test's check for more than
    // 0 catches it.
    return -1;
}

} // namespace

// The show's render thread holds a reference on the textures of the two
// slides it shows; an apply, a replaced effect and the preview in the editor
// give those back once before they change the slide list (none kept, none
// given twice), and the next frame moves them to the new pair.
TEST_F(EffectsApply, TheRenderThreadsReferencesAreGivenBackOnceByEveryOperation) {
    slideOf({photo("a.jpg"), photo("b.jpg")}, 4.0);
    TSlide* neighbour = slideOf({photo("c.jpg")}, 4.0);
    TSlide* far = slideOf({photo("d.jpg")}, 4.0);
    // Begin times must be computed first, because the frame helper picks its moment from
    // mBeginTime.
    SlideContainer->updateSlideTime();
    // Starting values are measured, not assumed; all later checks are differences of one reference
    // from them.
    const int held = photoRefs(neighbour), farHeld = photoRefs(far);
    ASSERT_GT(held, 0) << "registered by its layer";
    // A frame in the complex slide: it and the next one are referenced.
    auto frame = [&](int Slide) {
        // The scene lock is held while the slide is looked up and the render pair is moved, so
        // both see the same slide list.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        const TSlide* shown = SlideContainer->GetItems(Slide);
        // A quarter of a second before the slide ends, at 3.75 of its 4 seconds, the pair is this
        // slide and the next one.
        SlideContainer->updateRenderSlide(0, shown->mBeginTime + shown->mTimeLength - 0.25, false);
    };
    frame(1);
    ASSERT_EQ(SlideContainer->PreviousRenderNum(0), 1);
    // With slide 1 shown the pair is (1, 2), so the neighbour at index 2 has one reference more.
    ASSERT_EQ(photoRefs(neighbour), held + 1);

    // The complex slide split in two: the old pair given back once.
    select(1);
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, effect("01_Nature/01_Sunrise")));
    // The order is now start, a, b, neighbour, far, so the neighbour moved from index 2 to 3.
    ASSERT_EQ(SlideContainer->Count(), 5);
    EXPECT_EQ(photoRefs(neighbour), held) << "the shown pair's reference kept or given twice";
    EXPECT_EQ(photoRefs(far), farHeld);
    // The next frame: the neighbour is now two slides on, outside the pair.
    frame(1);
    EXPECT_EQ(photoRefs(neighbour), held);
    // The pair (3, 4) holds the neighbour and the far slide, one reference each.
    frame(3);
    EXPECT_EQ(photoRefs(neighbour), held + 1);
    EXPECT_EQ(photoRefs(far), farHeld + 1);

    // The effect slide's effect replaced by another while it is shown.
    host.Frames.assign(host.Frames.size(), false);
    TSlide* split = SlideContainer->GetItems(2);
    // Measured while the pair is still (3, 4), so this count has no reference from the render
    // thread in it.
    const int splitHeld = photoRefs(split);
    frame(1);
    EXPECT_EQ(photoRefs(split), splitHeld + 1) << "the pair moved from (3, 4) to (1, 2)";
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, 1, effect("02_Motion/01_ZoomIn")));
    // Slide 2 must still be the same object, or the counts before and after would belong to
    // different slides.
    EXPECT_EQ(SlideContainer->GetItems(2), split);
    EXPECT_EQ(photoRefs(split), splitHeld + 1) << "given back and taken again once";
    EXPECT_EQ(photoRefs(neighbour), held);

    // The preview in the editor: its temporary slide comes and goes.
    TThumbnailGrid grid;
    TEffectsPage page;
    page.Browser = &grid;
    effects->BindPage(page);
    effects->ShowEffects(0, -1);
    grid.SetSelectedIndex(3);
    int slidesSeen = 0;
    SetTemplateEditorLauncher([&](const QString&, bool, bool) {
        slidesSeen = SlideContainer->Count();
        // With 2 as the editor's result EditEffect returns false, unlike the 10 of the test above;
        // the preview slide has to disappear in this case too.
        return 2;
    });
    const int count = SlideContainer->Count();
    TSlide* second = SlideContainer->GetItems(2);
    // Includes the render thread's reference, since the pair is still (1, 2).
    const int secondHeld = photoRefs(second);
    EXPECT_FALSE(effects->EditEffect(TEffectSender::Browser, true));
    EXPECT_EQ(slidesSeen, count + 1);
    EXPECT_EQ(SlideContainer->Count(), count);
    // No frame is rendered after the edit, so the reference given back is not taken again and the
    // count stays one lower.
    EXPECT_EQ(photoRefs(second), secondHeld - 1) << "given back once before the preview slide came";
}
