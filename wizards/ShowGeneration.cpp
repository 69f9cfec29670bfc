/*
 * Builds a show's slides, tracks and settings out of a template show and a list of user files.
 * GenerateShowFromTemplate empties the scene, lets WalkShowTemplate choose the template slides,
 * and has a run object fill one new slide per step. The file list is the shared state: placed
 * files are marked in it, and the walk goes by what is left. The tracks come after the slides,
 * because the music is cycled to the finished show's length or the slides are timed to the music.
 */
#include "ShowGeneration.h"

#include "BackgroundData.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "FitPhotosMode.h"
#include "HostWindowLink.h"
#include "ImageUtils.h"
#include "KeyFrameRects.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "LayerVideo.h"
#include "ShowTemplateWalk.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "SourceDataUtils.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyEffects.h"
#include "VeyLog.h"
#include "VeyOpenGLLayers.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <cmath>
#include <exception>

namespace {

// The scene lock for one slide's building.
struct TShowSlideLock {
    // Pairs beginLock with endLock by scope, so an early return or an exception still gives the
    // lock back.
    explicit TShowSlideLock(TSlideContainer* Scene) : mScene(Scene) { mScene->beginLock(); }
    ~TShowSlideLock() { mScene->endLock(); }
    TShowSlideLock(const TShowSlideLock&) = delete;
    TShowSlideLock& operator=(const TShowSlideLock&) = delete;
    TSlideContainer* mScene;
};

bool generationStopped(const TFormProgress* Progress) {
    return Progress && Progress->Stop.load();
}

void setGenerationProgress(TFormProgress* Progress, const TGenerateManagerFiles& Files) {
    // An empty list would mean a division by zero. With 3 of 8 files added and a maximum of 100
    // the bar goes to 38 (37.5 rounded away from zero).
    if (!Progress || !Progress->ProgressBar || Files.Count() == 0) return;
    Progress->ProgressBar->setValue(
        int(std::lround(double(Files.AddedCount()) / Files.Count() * Progress->ProgressBar->maximum())));
}

// The template slide's transition mask (gradient or brush) loaded for Slide.
void copyTemplateMask(TSlideContainer* Scene, TSlideContainer* TemplateShow, const TSlide* Template,
                      TSlide* Slide) {
    const TSlidesAnimation* compositor = TemplateShow->mSlideAnimation[0].get();
    TTextureContainerGroup* group = TextureContainerGroups[0];
    if (!compositor || !group) return;
    if (Template->mAnimation == saGradientMask && Template->mGradientNum >= 0 &&
        size_t(Template->mGradientNum) < compositor->mMasks.size())
        Scene->loadGradientMaskEx(Slide,
                                  group->getPath(compositor->mMasks[size_t(Template->mGradientNum)].ID[0]));
    // The range test needs saBrushVersion1 to saBrushVersion4 to stay consecutive in their
    // enumeration, with no other animation between them.
    if (Template->mAnimation >= saBrushVersion1 && Template->mAnimation <= saBrushVersion4 &&
        Template->mBrushNum >= 0 && size_t(Template->mBrushNum) < compositor->mBrushTextures.size())
        Scene->loadBrushMaskEx(Slide,
                               group->getPath(compositor->mBrushTextures[size_t(Template->mBrushNum)].ID[0]));
}

void sortGeneratedSlide(TSlide* Slide) {
    Slide->Sort();
    if (Slide->mTransitionSlide) Slide->mTransitionSlide->Sort();
    Slide->Modified = true;
}

bool isPhotoPlaceholder(const TLayer* Layer, int32_t& Group) {
    const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer);
    // Group is written only when the answer is true; a number outside the template range marks an
    // ordinary image, which keeps its picture.
    if (!image || image->GroupID < kFirstTemplateGroup || image->GroupID > kLastTemplateGroup) return false;
    Group = image->GroupID;
    return true;
}

// An image layer whose effects or crop are active gets its picture rendered again.
void refreshEffectedImage(TSlideContainer* Scene, TLayer* Layer) {
    auto* image = dynamic_cast<TVeyLayerImage*>(Layer);
    if (!image || !image->EffectsAndCropData || !image->EffectsAndCropData->IsActive()) return;
    image->EffectsAndCropData->UpdateCropFileName();
    image->UpdateTexture(Scene, true, true);
}

class TShowGenerationRun {
public:
    TShowGenerationRun(THostWindowLink* Host, TSlideContainer* Scene, TSlideContainer* TemplateShow,
                       const TSlideShowSettings* TemplateSettings, TGenerateManagerFiles& Files,
                       const TShowGenerateOptions& Options, TFormProgress* Progress)
        : mHost(Host), mScene(Scene), mTemplate(TemplateShow), mTemplateSettings(TemplateSettings),
          mFiles(Files), mOptions(Options), mProgress(Progress) {}

    // Appends one slide and fills it from template slide Index. False ends the walk: either no
    // slide could be made, or the user stopped, in which case the slide may be half filled and the
    // caller replaces the project.
    bool fill(int Index, TShowSlideKind Kind, bool Final) {
        TSlide* slide = nullptr;
        {
            // The inner block ends the lock before the stop test, hence also before the walk's
            // idle step processes events.
            TShowSlideLock lock(mScene);
            slide = mHost->NewSlide(-1, false, saNum);
            if (!slide) return false;
            const TSlide* source = mTemplate->GetItems(Index);
            // A Copy slide goes through fillPhoto too: it has no placeholder groups, so the loop
            // there only refreshes its images.
            if (Kind == TShowSlideKind::Video)
                fillVideo(source, slide, Final);
            else
                fillPhoto(source, slide, Final);
            if (mOptions.ApplyBackgroundFromSettings && mTemplateSettings) applySettingsBackground(slide);
        }
        return !generationStopped(mProgress);
    }

private:
    void applySettingsBackground(TSlide* Slide) {
        TVeyLayerBackground* still = GetStaticBackgroundLayer(Slide);
        if (!still || !still->BackgroundData || !mTemplateSettings->DefaultBackgroundData) return;
        still->BackgroundData->Assign(mTemplateSettings->DefaultBackgroundData.get());
        still->UpdateTexture(mScene, true);
    }

    void fillPhoto(const TSlide* Template, TSlide* Slide, bool Final) {
        Slide->Copy(Template, true, true, false);
        sortGeneratedSlide(Slide);
        copyTemplateMask(mScene, mTemplate, Template, Slide);
        // Comes before the loop, which uses each GroupID as the placeholder's number on this
        // slide.
        RenumberTemplatePlaceholders(Slide);
        // Read once, before a file is marked, so that the groups count from the same photo: with
        // begin 4, group 1 asks for offset 0 and group 3 for offset 2.
        const int begin = mFiles.GetNextPhoto();
        int firstPlaced = -1;
        for (TLayer* layer : Slide->Layers()) {
            int32_t group = 0;
            if (!isPhotoPlaceholder(layer, group)) {
                refreshEffectedImage(mScene, layer);
                continue;
            }
            setGenerationProgress(mProgress, mFiles);
            if (generationStopped(mProgress)) return;
            const int photo = PhotoForPlaceholder(mFiles, begin, group, Final);
            if (photo < 0) continue;
            TShowFileHolder& file = mFiles.FileList[size_t(photo)];
            file.Added = true;
            // The cast holds because isPhotoPlaceholder accepted this same layer through a
            // dynamic_cast.
            auto* image = static_cast<TVeyLayerImage*>(layer);
            TEffectsAndCropData& data = *image->EffectsAndCropData;
            // An empty string or "none" leaves the template's own effects on the layer, whereas
            // the opacity below is taken from the file in either case.
            if (!file.EffectsData1.isEmpty() && file.EffectsData1 != QLatin1String("none"))
                data.EffectsData = file.EffectsData1;
            if (!file.EffectsData2.isEmpty() && file.EffectsData2 != QLatin1String("none"))
                data.EffectsQtData = file.EffectsData2;
            data.EffectsAlpha = file.EffectOpacity;
            if (!file.CropData.isEmpty())
                data.ReplaceImageFileName(file.FileName, file.CropData, true, mOptions.CropIgnoresFileName);
            else
                data.ReplaceImageFileName(file.FileName, QString(), true, false);
            image->UpdateTexture(mScene, true, true);
            if (firstPlaced < 0) firstPlaced = photo;
        }
        // Framing a slide of one photo place; a slide of several keeps the template's layout.
        if (mOptions.FillMode == gofmDefault || CountTemplatePlaceholders(Slide) >= 2) return;
        FitShowSlidePlaceholders(mScene, Slide, mOptions.FillMode == gofmFill);
        // Has to follow the fitting: the background layer gets GroupID 1 and would otherwise be
        // measured and scaled like a placeholder.
        if (mOptions.FillMode == gofmBlurBorders && firstPlaced >= 0)
            AddBlurredShowBackground(mScene, Slide, mFiles.FileList[size_t(firstPlaced)], mTemplateSettings);
    }

    void fillVideo(const TSlide* Template, TSlide* Slide, bool Final) {
        double videoLength = -1;
        CopyTemplateSlide(Slide, Template, true, true);
        sortGeneratedSlide(Slide);
        copyTemplateMask(mScene, mTemplate, Template, Slide);
        RenumberTemplatePlaceholders(Slide);
        int v = mFiles.GetNextVideo();
        // The final step may come when the videos are used up, so one is picked again; elsewhere
        // -1 leaves the slide as copied.
        if (v == -1 && Final) v = mFiles.GetRandomVideo();
        int rotation = 0;
        bool first = true, placed = false;
        if (v != -1) {
            TShowFileHolder& file = mFiles.FileList[size_t(v)];
            for (TLayer* layer : Slide->Layers()) {
                auto* video = dynamic_cast<TVeyLayerVideo*>(layer);
                if (!video || video->GroupID <= 0) {
                    refreshEffectedImage(mScene, layer);
                    continue;
                }
                setGenerationProgress(mProgress, mFiles);
                if (generationStopped(mProgress)) return;
                file.Added = true;
                placed = true;
                video->ReplaceVideo(file.FileName, true, true);
                // The same file goes into each video place of the slide, so only the first keeps
                // its sound; otherwise it would play several times over.
                if (!first) video->mSound = false;
                if (!file.CropData.isEmpty()) {
                    const TCropInfo crop = CropInfoFromString(file.CropData);
                    rotation = crop.Rotation;
                    // The crop's rotation becomes an angle added to each key frame, so a turn the
                    // template animates is kept: with 90, key frames at 10 and 30 go to -80 and
                    // -60. A value other than 90, 180 or 270 turns nothing.
                    const double turn = rotation == 90    ? -90
                                        : rotation == 180 ? 180
                                        : rotation == 270 ? 90
                                                          : 0;
                    if (turn != 0)
                        for (TKeyFrame* kf : video->mKeyFrames)
                            kf->KeyFrameValue[KeyFrameValueAngleOXY] += turn;
                    if (IsPartialRect(crop.Rect)) {
                        video->VideoCrop = {crop.Rect.Left, crop.Rect.Top, crop.Rect.Right, crop.Rect.Bottom};
                        video->VideoProportions = crop.Proportion;
                        video->VideoCropSaveProportions = crop.ProportionIndex;
                        video->UpdateCropVideo(true);
                    }
                }
                if (first) videoLength = video->GetLengthWithSpeed();
                first = false;
            }
        }
        ScaleSlideToVideoLength(Slide, videoLength);
        // The music drops to 40 % under the clip, 100 becoming 40; a slide that got no clip keeps
        // its volume.
        if (placed && Slide->AudioParams)
            Slide->AudioParams->MusicVolume = int32_t(std::lround(Slide->AudioParams->MusicVolume * 0.4));
        // A quarter turn swaps width and height, so the key frames are refitted before the framing
        // below measures them; a half turn keeps the sides.
        if (rotation == 90 || rotation == 270) FitTemplateVideoKeyFrames(mScene, Slide);
        // Video slides are framed whatever their places; the blurred borders only fit.
        if (mOptions.FillMode != gofmDefault)
            FitShowSlidePlaceholders(mScene, Slide, mOptions.FillMode == gofmFill);
    }

    THostWindowLink* mHost;
    TSlideContainer* mScene;
    TSlideContainer* mTemplate;
    const TSlideShowSettings* mTemplateSettings;
    // Held by reference, so the Added marks set while filling are the ones the walk and the caller
    // see. The options are a copy.
    TGenerateManagerFiles& mFiles;
    TShowGenerateOptions mOptions;
    TFormProgress* mProgress;

public:
    // Only lengthens: a clip no longer than the slide, or the -1 of a slide without a clip,
    // changes nothing.
    static void ScaleSlideToVideoLength(TSlide* Slide, double VideoLength) {
        if (VideoLength <= Slide->mTimeLength) return;
        const double old = Slide->mTimeLength;
        Slide->mTimeLength = VideoLength;
        // Up to 5 added seconds leave the layers untouched. Beyond that their times are scaled by
        // old / new: from 5 s to 20 s k is 0.25 and a key frame at 0.8 moves to 0.2. As shares of
        // the slide's length, both are 4 s after its start.
        if (VideoLength - old <= 5.0 || VideoLength <= 0) return;
        const double k = old / VideoLength;
        for (TLayer* layer : Slide->Layers()) {
            for (TKeyFrame* kf : layer->mKeyFrames)
                kf->time *= k;
            if (auto* image = dynamic_cast<TLayerImage*>(layer)) {
                if (image->ShowAnimationEnabled) {
                    image->ShowAnimationStart *= k;
                    image->ShowAnimationLength *= k;
                }
                if (image->HideAnimationEnabled) {
                    image->HideAnimationStart *= k;
                    image->HideAnimationLength *= k;
                }
            }
        }
    }
};

} // namespace

void GenerateShowFromTemplate(THostWindowLink* Host, TSlideContainer* Scene, TSlideContainer* TemplateShow,
                              const TSlideShowSettings* TemplateSettings, TGenerateManagerFiles& Files,
                              const TShowGenerateOptions& Options, TFormProgress* Progress) {
    if (!Host || !Scene || !TemplateShow) return;
    Host->NewProject(Options.ClearTempManager, true);
    TShowTemplateShape shape;
    shape.Count = TemplateShow->Count();
    shape.SaveFirstSlide = TemplateSettings && TemplateSettings->SaveFirstSlide;
    shape.SaveLastSlide = TemplateSettings && TemplateSettings->SaveLastSlide;
    // Renumbers the template's slide in place before counting. The walk calls this again at each
    // step, and once up front for a reserved last slide.
    shape.Groups = [TemplateShow](int Index) {
        TSlide* slide = TemplateShow->GetItems(Index);
        RenumberTemplatePlaceholders(slide);
        return int(CountTemplatePlaceholders(slide));
    };
    {
        // This lock ends with its block: run.fill takes its own for each slide, and the idle step
        // must find none held.
        TShowSlideLock lock(Scene);
        GiveBackRenderRefs(Scene);
        Scene->Clear();
        if (Options.TakeTemplateAspect) Scene->SetAspect(TemplateShow->GetAspectType());
    }
    Host->SetFirstSlideEmpty(false);
    TShowGenerationRun run(Host, Scene, TemplateShow, TemplateSettings, Files, Options, Progress);
    // Runs on both the normal and the failing path. Standard exceptions from its try block are
    // logged, not passed on, since one leaving it inside the catch block below would take the
    // place of the original error.
    const auto finish = [&] {
        TShowSlideLock lock(Scene);
        try {
            // A walk that appended nothing, as with an empty template, still leaves one blank
            // slide.
            if (Scene->Count() == 0) Scene->Add(new TSlide(), true);
            GiveBackRenderRefs(Scene);
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("show generation: ") + QString::fromUtf8(e.what()));
        }
    };
    // A lambda called on the spot: its value is the outcome, and its try block covers the walk,
    // tracks and settings together. A stopped walk returns normally, so the outcome is read only
    // after finish has run.
    const bool stoppedOrCancelled = [&] {
        try {
            WalkShowTemplate(
                shape, Files,
                [&](int Index, TShowSlideKind Kind, bool Final) { return run.fill(Index, Kind, Final); },
                [&] {
                    // Events are processed only for the dialog, whose Stop flag is read right
                    // after them.
                    if (Progress) QCoreApplication::processEvents();
                    return !generationStopped(Progress);
                });
            GenerateShowTracks(Host, Scene, Files.TrackList, Files.RecordsTrackList, Files.SyncMusic);
            if (TemplateSettings && Host->ProjectSettings()) {
                Host->ProjectSettings()->Assign(TemplateSettings);
                ApplyTransitionBackground(Scene, Host->ProjectSettings());
            }
        } catch (...) {
            // The half-built scene is tidied and replaced by a new project before the error goes
            // on to the caller.
            finish();
            Host->NewProject(true, true);
            throw;
        }
        finish();
        // The dialog's result stays 0 while it runs; Cancel ends it with 2.
        return generationStopped(Progress) || (Progress && Progress->ModalResult() == 2);
    }();
    if (stoppedOrCancelled) {
        Host->NewProject(true, true);
        // A dialog still open would wait for ever: it ends as cancelled.
        if (Progress && Progress->isVisible()) Progress->SetModalResult(2);
        return;
    }
    Host->SetFirstSlideEmpty(false);
    Host->UpdateAttachSlides(false);
    Host->UpdateRatio();
    Host->MainFormOnResize();
    Host->UpdateProportions();
    Host->SetUpdateSlides();
    Host->SetIsModified(true);
    if (Progress) Progress->SetModalResult(QDialog::Accepted);
}

void GenerateShowTracks(THostWindowLink* Host, TSlideContainer* Scene, TTrackList* TrackList,
                        TTrackList* RecordsTrackList, bool SyncMusic) {
    if (!Host || !Scene) return;
    TTrackList* music = Host->TimeLineTracks();
    if (TrackList) music->Assign(TrackList, true);
    if (RecordsTrackList) Host->TimeLineRecords()->Assign(RecordsTrackList, true);
    // Tested after the voice records, which are thus taken over in a show without music too.
    if (!TrackList || TrackList->Count() == 0) return;
    if (!SyncMusic) {
        Scene->updateSlideTime();
        const int64_t show = Scene->GetTimeInMs();
        // Cycling the wizard's tracks until the show is covered; an empty track cannot cover anything.
        if (TrackList->GetAllTimeLength(true) <= 0) return;
        // Taking lengths as plain sums, tracks of 60 s and 90 s under a show of 400 s start at 150
        // s and grow to 210, 300, 360 and 450 s, where the loop ends. The total tested above is
        // positive, so each round over the tracks adds time.
        for (int next = 0; music->GetAllTimeLength(true) < show; next = (next + 1) % TrackList->Count()) {
            auto track = std::make_unique<TMusicTrack>(music);
            track->Assign(TrackList->GetTrack(next));
            music->AddTrack(std::move(track), true);
        }
        return;
    }
    int64_t c = 0, t = 0;
    // False without slides or with music of no length; the slides then keep their times.
    if (!ShowMusicTiming(music->GetAllTimeLength(true), Scene->Count(), c, t)) return;
    TShowSlideLock lock(Scene);
    for (int i = 0; i < Scene->Count(); ++i) {
        TSlide* slide = Scene->GetItems(i);
        // 60 000 ms over 10 slides give c 6000 and t 1200: slide 0 lasts 6 s, the others 7.2 s,
        // each transition 1.2 s. If transitions overlap the slides, 6 + 9 * 7.2 - 9 * 1.2 is the
        // music's 60 s.
        slide->mTimeLength = double(i == 0 ? c : c + t) / 1000.0;
        slide->mAnimationLength = double(t) / 1000.0;
    }
    Scene->updateSlideTime();
}

namespace {

// The key frame whose size the fitting measures: the first that zooms in
// both ways, else the first.
int showFitReferenceKeyFrame(const TLayer* Layer) {
    for (int i = 0; i < Layer->mKeyFrames.Count(); ++i) {
        const auto& v = Layer->mKeyFrames[i]->KeyFrameValue;
        if (v[KeyFrameValueScaleX] > 1 && v[KeyFrameValueScaleY] > 1) return i;
    }
    return 0;
}

// Scales a key frame by Factor about its centre: its values, and a placement
// still pending (which the renderer would otherwise put back unscaled). A
// pending placement is a rectangle the picture is stretched into: it takes
// the picture's own proportions (HeightPerWidth, in pixels) on a screen of
// ScreenAspect, or a fitted photo would keep the shape of the template's
// place.
void scaleShowKeyFrame(TKeyFrame& Key, float Factor, double HeightPerWidth, double ScreenAspect) {
    Key.KeyFrameValue[KeyFrameValueScaleX] *= Factor;
    Key.KeyFrameValue[KeyFrameValueScaleY] *= Factor;
    if (Key.IsFoundNewScale) {
        Key.NewScale.X *= Factor;
        Key.NewScale.Y *= Factor;
    }
    if (Key.IsFoundNewPosition) {
        TFloatRect& r = Key.NewPosition;
        // The aspect is that of the screen the placement was recorded on; ScreenAspect serves when
        // no size was recorded.
        const TPoint recorded = Key.NewPositionScreenSize;
        const double aspect =
            recorded.X > 0 && recorded.Y > 0 ? double(recorded.X) / recorded.Y : ScreenAspect;
        const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
        // Width and height are shares of the screen, hence the aspect. A place 0.5 wide, Factor
        // 1.2, 16:9 and a 3:2 photo give hw 0.3 and hh 0.356: on 1920 by 1080 that is 1152 by 768
        // pixels, 3:2 again. The place's old height plays no part.
        const double hw = r.Width() * double(Factor) / 2, hh = hw * aspect * HeightPerWidth;
        r = FloatRect(TFloat(cx - hw), TFloat(cy - hh), TFloat(cx + hw), TFloat(cy + hh));
    }
}

// The size the layer shows: its picture's or clip's size within its crop (a
// photo put into a place of fixed proportions is cropped to them), scaled
// by 100 so that the proportions keep their precision.
void showCroppedSize(const TLayer* Layer, int& W, int& H) {
    double cw = 1, ch = 1;
    if (const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer); image && image->EffectsAndCropData) {
        const TFloatRect& crop = image->EffectsAndCropData->ImageCrop;
        cw = crop.Right - crop.Left;
        ch = crop.Bottom - crop.Top;
    } else if (const auto* video = dynamic_cast<const TVeyLayerVideo*>(Layer)) {
        cw = video->VideoCrop.Right - video->VideoCrop.Left;
        ch = video->VideoCrop.Bottom - video->VideoCrop.Top;
    }
    // An empty, inverted or oversized crop in either direction counts as the whole picture.
    if (cw <= 0 || cw > 1 || ch <= 0 || ch > 1) cw = ch = 1;
    // A width of 101 cropped to half gives 5050, where unscaled rounding would turn 50.5 into 51.
    W = int(std::lround(W * cw * 100));
    H = int(std::lround(H * ch * 100));
}

} // namespace

void FitShowSlidePlaceholders(TSlideContainer* Scene, TSlideRender* Slide, bool Fill) {
    if (!Scene || !Slide || !Scene->mSlideAnimation[0]) return;
    const TSlidesAnimation& compositor = *Scene->mSlideAnimation[0];
    const int sw = compositor.mScreenWidth.load(), sh = compositor.mScreenHeight.load();
    if (sw <= 0 || sh <= 0) return;
    const TFloatRect screen = FloatRect(0, 0, TFloat(sw), TFloat(sh));
    for (TLayer* layer : Slide->Layers()) {
        auto* image = dynamic_cast<TLayerImage*>(layer);
        if (!image || image->GroupID <= 0) continue;
        if (!dynamic_cast<TVeyLayerImage*>(layer) && !dynamic_cast<TVeyLayerVideo*>(layer)) continue;
        int w = int(layer->mWidth), h = int(layer->mHeight);
        if (layer->mFrameCoordinatesMode == 1) {
            w = int(std::lround(std::fabs(double(layer->mEndX) - layer->mBeginX)));
            h = int(std::lround(std::fabs(double(layer->mEndY) - layer->mBeginY)));
        }
        if (w <= 0 || h <= 0) continue;
        showCroppedSize(layer, w, h);
        // Comes after the crop, which changes the proportions: on 1920 by 1080 a 3:2 picture fits
        // at 1620 by 1080 and covers at 1920 by 1280.
        const TFloatRect target = Fill ? GetCoverRectF(screen, w, h) : GetFitRectF(screen, w, h);
        TRect current{};
        GetVideoKeyFrameRect(0, layer, showFitReferenceKeyFrame(layer), current, compositor.mBox, TRect{});
        // A rectangle of no width has no size to scale from: the layer stays as it is.
        if (current.Right - current.Left <= 0) continue;
        // One factor for all key frames keeps the template's zoom between them. A reference 810
        // wide gives 1620 / 810 = 2 to fit and 1920 / 810 * 1.1 = 2.61 to fill.
        float factor = float(target.Width()) / float(current.Right - current.Left);
        if (Fill) factor *= 1.1f;
        for (TKeyFrame* key : layer->mKeyFrames)
            scaleShowKeyFrame(*key, factor, double(h) / w, double(sw) / sh);
    }
}

void AddBlurredShowBackground(TSlideContainer* Scene, TSlideRender* Slide, const TShowFileHolder& Photo,
                              const TSlideShowSettings* Settings) {
    if (!Scene || !Slide || Photo.FileName.isEmpty()) return;
    try {
        TVeyLayerImage* copy = AddImageLayer(0, Slide, Photo.FileName, false, fmpStretch, Settings, 1.1f);
        if (!copy) return;
        copy->GroupID = 1;
        // Starts from the photo's own effects, so that the blur is added to them and does not
        // replace them.
        TEffectsManager effects;
        if (!Photo.EffectsData1.isEmpty() && Photo.EffectsData1 != QLatin1String("none"))
            effects.LoadFromString(Photo.EffectsData1);
        if (auto* blur =
                dynamic_cast<TBlurEffect*>(effects.FindEffectByName(QStringLiteral("TBlurEffect")))) {
            blur->Enabled = true;
            blur->SetBlurValue(30);
        }
        TEffectsAndCropData& data = *copy->EffectsAndCropData;
        data.EffectsData = effects.SaveToString();
        data.EffectsQtData = Photo.EffectsData2;
        data.UpdateCropFileName();
        if (copy->mKeyFrames.Count() > 0) {
            copy->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = 0.8;
            copy->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlphaImage] = 0.8;
        }
        SendLayerToBack(copy, Slide);
        copy->UpdateTexture(Scene, true, true);
    } catch (const std::exception& e) {
        // A standard exception ends here, so a failed background does not break off the walk.
        LogWarning(QStringLiteral("show generation: the blurred background: ") + QString::fromUtf8(e.what()));
    }
}
