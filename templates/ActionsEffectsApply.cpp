// The effects controller's operations on the show: applying an effect
// (whole or only its photo filters), the pseudo-effects' editors, random
// effects and the preview of an effect in the slide editor.
#include "ActionsEffectsPage.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsTitles.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "DlgCropPhotoEffects.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "Exception.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "MyTimer.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"
#include "VeyTemplatesUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <exception>
#include <mutex>

namespace {

// Whether the file is one of the user's media: not in the program folder and
// not a deployed copy of a program file in the application-data folder; the
// standard preview pictures always count.
bool isUserMediaFileForEffects(const QString& File) {
    // Separators and letter case are levelled first, because the prefix tests below compare plain
    // text and the paths can come in either style.
    QString lower = QDir::fromNativeSeparators(File).toLower();
    // This test has to come first: PreviewsFolder() lies inside the program folder, so the next
    // test would turn the standard preview pictures away.
    if (lower.contains(QLatin1String("resources/previews/"))) return true;
    const QString program = QDir::fromNativeSeparators(ProgramFolder()).toLower();
    if (!program.isEmpty() && lower.startsWith(program)) return false;
    QString appData = QDir::fromNativeSeparators(GetAppDataFolder(CompanyName, ProductKeyName)).toLower();
    if (!appData.isEmpty() && !appData.endsWith(QLatin1Char('/'))) appData += QLatin1Char('/');
    if (!appData.isEmpty() && lower.startsWith(appData)) {
        // Cut from the path in its own letter case, since it is looked up on disk. A file
        // <application data>/Resources/Effects.jpg gives "Resources/Effects.jpg"; if the program
        // folder holds that too, the file counts as a deployed copy and not as the user's.
        const QString relative = QDir::fromNativeSeparators(File).mid(appData.size());
        if (QFileInfo::exists(ProgramFolder() + relative)) return false;
    }
    return true;
}

// A crop of no size (a living photo's, a clip's) is the whole picture.
TFloatRect wholeWhenEmpty(const TFloatRect& Rect) {
    // One empty side is enough: a default TFloatRect, as ExtractImagesPath stores for a clip,
    // becomes (0, 0, 1, 1).
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return FloatRect(0, 0, 1, 1);
    return Rect;
}

// Tells the layers that receive the user's photo. A true answer also proves the layer's type,
// which is why callers go on with a static_cast. A null layer gives false.
bool isEffectPlaceholder(const TLayer* Layer) {
    const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer);
    return image && image->GroupID != 0;
}

// Unlocks the show's undo manager once, whatever happens.
struct TEffectsHistoryLock {
    // Stays null without a host or a history manager, and the destructor then has nothing to
    // unlock.
    THistorySlideShowManager* Manager = nullptr;
    explicit TEffectsHistoryLock(THostWindowLink* Host) {
        Manager = Host ? Host->HistoryManager() : nullptr;
        if (!Manager) return;
        // The record goes in before the lock, and the destructor adds none, so this guard adds one
        // record however many slides its scope changes. Create it before the first change to the
        // show.
        Manager->AddRecord(thssrtStandard);
        Manager->Lock();
    }
    ~TEffectsHistoryLock() {
        if (Manager) Manager->Unlock();
    }
    // A copy would unlock the manager a second time.
    TEffectsHistoryLock(const TEffectsHistoryLock&) = delete;
    TEffectsHistoryLock& operator=(const TEffectsHistoryLock&) = delete;
};

// The busy flag of the controller while one operation runs.
struct TEffectsBusy {
    // The destructor sets the flag to false and doesn't bring back an earlier value, so two guards
    // must not nest: the inner one would open the controller while the outer operation still runs.
    // That is why RandomEffects only tests the flag and leaves the guard to OnRandomEffectsEvent.
    bool& Flag;
    explicit TEffectsBusy(bool& F) : Flag(F) { Flag = true; }
    ~TEffectsBusy() { Flag = false; }
    TEffectsBusy(const TEffectsBusy&) = delete;
    TEffectsBusy& operator=(const TEffectsBusy&) = delete;
};

// Pending events are handled while an operation runs (the busy flag turns
// away a second one).
void pumpEffectsEvents() {
    // Handlers of the user's clicks may run inside this call. Call it only while a TEffectsBusy is
    // alive.
    QCoreApplication::processEvents();
}

// These names are no file paths, so callers must sort them out before any file or catalogue
// lookup.
bool isPseudoEffectName(const QString& Name) {
    return Name == kPanZoomDialog || Name == kAnimPhotoDialog || Name == kAnimPathDialog;
}

} // namespace

// ---- free routines ----

TSlideMedia ExtractImagesPath(TSlide* Slide) {
    // The three lists of the result run in parallel: every branch that adds a path also adds one
    // rectangle and one parameter string. Entry k of each describes the same medium, and callers
    // index them together without further checks.
    TSlideMedia media;
    if (!Slide) return media;
    for (TLayer* layer : Slide->Layers()) {
        QString file;
        TFloatRect crop{};
        if (auto* image = dynamic_cast<TVeyLayerImage*>(layer); image && image->mTextureId.valid()) {
            file = image->EffectsAndCropData->FileName;
            crop = image->EffectsAndCropData->ImageCrop;
        } else if (auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(layer);
                   living && living->mTextureId.valid()) {
            file = living->GetImageFileName();
        } else if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer); video && video->mTextureId.valid()) {
            // A clip's path is found through its texture in the first cache group. Without that
            // group, or when the file is gone from disk, the clip is left out.
            TTextureContainerGroup* cache = TextureContainerGroups[0];
            const QString path = cache ? cache->getPath(video->mTextureId[0]) : QString();
            if (!path.isEmpty() && FileExistsWithPath(path)) {
                media.Paths << path;
                media.Rects.push_back(TFloatRect{});
                // The layer's saved settings travel with the path. Text here marks the entry as a
                // clip for askCrop and CopyEffectSlide, while photos get an empty string.
                media.VideoParams << video->SaveToString();
            }
            // Clips skip the two tests below, so the same clip on two layers is listed twice.
            continue;
        } else {
            continue;
        }
        if (file.isEmpty() || !FileExistsWithPath(file) || !isUserMediaFileForEffects(file)) continue;
        // A photo used on several layers counts once and keeps the crop of the first layer met.
        // Layers showing A, B, A give two entries, so the slide is split in two and not in three.
        if (media.Paths.contains(file, Qt::CaseInsensitive)) continue;
        media.Paths << file;
        media.Rects.push_back(crop);
        media.VideoParams << QString();
    }
    return media;
}

// Rebuilds DstSlide for one medium. A photo gets the effect's layers with the photo put into every
// placeholder; a clip gets a plain background and video slide, and the effect itself is not used.
// CropRectAdaptive says that the user chose CropRect in the crop dialog. Returns false, with
// nothing changed, on a null slide or a missing file.
bool CopyEffectSlide(TSlide* DstSlide, TSlide* EffectSlide, const QString& FileName,
                     const TFloatRect& CropRect, const QString& VideoParams, bool ReplaceTime,
                     bool CropRectAdaptive, int FitMode, const TSlideShowSettings* Settings) {
    if (!DstSlide || !EffectSlide || !FileExistsWithPath(FileName)) return false;
    TSlideContainer* show = SlideContainer.get();
    if (!VideoParams.isEmpty()) {
        DstSlide->Clear();
        if (Settings && Settings->DefaultBackgroundIsVideo)
            AddVideoBackgroundLayer(DstSlide, Settings->DefaultBackgroundDataVideo, show);
        else
            AddBackgroundLayer(DstSlide, Settings ? Settings->DefaultBackgroundData.get() : nullptr, show);
        if (TVeyLayerVideo* video = AddVideoLayer(0, DstSlide, FileName, FitMode, Settings, false, 1.0f)) {
            // Brings back the settings that ExtractImagesPath saved from the clip's former layer,
            // which went with the Clear above.
            video->LoadFromString(VideoParams);
            video->UpdateCropVideo(true);
        }
        DstSlide->Sort();
        // Read by its value, the flag tells a slide made by an effect from this one, which took
        // nothing from the effect slide.
        DstSlide->mIsEffectApply = false;
        return true;
    }
    DstSlide->Copy(EffectSlide, false, true, true);
    if (ReplaceTime) DstSlide->mTimeLength = EffectSlide->mTimeLength;
    const TFloatRect crop = wholeWhenEmpty(CropRect);
    for (TLayer* layer : DstSlide->Layers()) {
        if (!isEffectPlaceholder(layer)) continue;
        auto* image = static_cast<TVeyLayerImage*>(layer);
        // Whatever number the template gave, the group becomes 1. It stays non-zero, so the layer
        // still counts as a placeholder and its proportions are still found by
        // GetOptimalProportions.
        image->GroupID = 1;
        TEffectsAndCropData& data = *image->EffectsAndCropData;
        // Set for both cases below: the user's choice when there was one, otherwise the crop the
        // photo had on its old slide.
        data.ImageCrop = crop;
        // With a chosen crop the name is set directly and the cropped file is updated for it;
        // without one the picture goes through ReplaceImageFileName.
        if (CropRectAdaptive) {
            data.FileName = FileName;
            data.UpdateCropFileName();
        } else {
            data.ReplaceImageFileName(FileName, QString(), false, false);
        }
        image->UpdateTexture(show, true, true);
    }
    DstSlide->Sort();
    DstSlide->mIsEffectApply = true;
    return true;
}

// Carries over only the photo filters: the first image layer of the effect with active ones is the
// source, and each user photo of DstSlide receives them. Layers, crop and duration of DstSlide are
// not assigned here. False means the effect has no active filter or the slide has no user photo.
bool CopyOnlyPhotoEffectSlide(TSlide* DstSlide, TSlide* EffectSlide) {
    if (!DstSlide || !EffectSlide) return false;
    const TVeyLayerImage* source = nullptr;
    for (TLayer* layer : EffectSlide->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(layer);
            image && image->EffectsAndCropData->IsEffectsActive()) {
            source = image;
            break;
        }
    if (!source) return false;
    bool changed = false;
    for (TLayer* layer : DstSlide->Layers()) {
        auto* image = dynamic_cast<TVeyLayerImage*>(layer);
        // Backgrounds and decorations that IsUserPhotoLayer rejects keep their look.
        if (!image || !IsUserPhotoLayer(layer, false)) continue;
        image->EffectsAndCropData->EffectsData = source->EffectsAndCropData->EffectsData;
        image->EffectsAndCropData->EffectsQtData = source->EffectsAndCropData->EffectsQtData;
        image->EffectsAndCropData->UpdateCropFileName();
        image->UpdateTexture(SlideContainer.get(), true, true);
        changed = true;
    }
    return changed;
}

// Gives the proportions the crop dialog should offer. There is no break, so the last matching
// placeholder wins: 1.5 followed by 0.75 gives 0.75. The result is -1 when there is none, and
// askCrop then shows no dialog.
float GetOptimalProportions(TSlide* EffectSlide) {
    float result = -1;
    if (!EffectSlide) return result;
    for (TLayer* layer : EffectSlide->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(layer);
            image && image->GroupID > 0 && image->EffectsAndCropData->ImageProportions > 0)
            result = image->EffectsAndCropData->ImageProportions;
    return result;
}

// Shortens a path to the name of the effect's own folder: ".../Frames/Gold (2)/Template.tmpfs"
// gives "Gold (2)" and then "Gold". A pseudo-effect name has no "/" and comes back unchanged.
QString EffectUsageValue(const QString& EffectName) {
    const QString path = QDir::fromNativeSeparators(EffectName);
    QString folder;
    if (path.contains(QLatin1Char('/'))) folder = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    const int bracket = int(folder.indexOf(QLatin1Char('(')));
    // The character before the bracket is dropped along with it, as the space of "Gold (2)". A
    // name that begins with the bracket becomes empty, and the whole EffectName is returned.
    if (bracket >= 0) folder = folder.left(std::max(0, bracket - 1));
    return folder.isEmpty() ? EffectName : folder;
}

// ---- the controller ----

QString TActionsEffects::PreviewsFolder() const {
    return ProgramFolder() + QStringLiteral("Resources/Previews/");
}

// A set MessageBox hook answers in place of the real box, and callers compare the answer with
// IDYES either way.
int TActionsEffects::message(const QString& Text, int Flags) const {
    return MessageBox ? MessageBox(Text, Flags) : ShowMessageBox(Text, Flags);
}

// Index -1 means the frames selected on the time line, any other index that one slide; an index
// out of range gives an empty list. The result holds pointers and not indexes, because applying an
// effect can insert slides and shift the positions of the later ones.
std::vector<TSlide*> TActionsEffects::TargetSlides(int Index) const {
    std::vector<TSlide*> out;
    TSlideContainer* show = SlideContainer.get();
    if (!show) return out;
    if (Index == -1) {
        if (!Host) return out;
        // Bounded by both counts, since the show can hold a slide without a frame, such as the
        // temporary one of EditEffect.
        for (int i = 0; i < Host->TimeLineFrameCount() && i < show->Count(); ++i)
            if (Host->TimeLineFrameSelected(i)) out.push_back(show->GetItems(i));
    } else if (Index >= 0 && Index < show->Count()) {
        out.push_back(show->GetItems(Index));
    }
    return out;
}

// Entry point for applying an effect. It reports the use, then picks one of two ways: filters
// only, or the whole effect slide. An empty FileName stands for the effect that GetEffectName(-1)
// returns. While another operation runs the call does nothing and returns false.
bool TActionsEffects::ApplyEffect(TEffectSender Sender, int Index, const QString& FileName) {
    if (FBusy) return false;
    const QString name = FileName.isEmpty() ? GetEffectName(-1) : FileName;
    if (name.isEmpty()) return false;
    // Sent before any question is asked, so the event records the request and not its success.
    if (Sender != TEffectSender::None) {
        if (SendUsageEvent)
            SendUsageEvent(QStringLiteral("AdEffect"), EffectUsageValue(name));
        else if (ActionsTracking)
            ActionsTracking->SendValueEvent(QStringLiteral("AdEffect"), EffectUsageValue(name));
    }
    if (!isPseudoEffectName(name)) {
        const int index = EffectsSlideManager.IndexOfEffectPath(name);
        // An effect that the catalogue doesn't know gives -1 and is applied whole.
        if (index >= 0 &&
            EffectsSlideManager.Effects[size_t(index)].ApplyMode == QLatin1String("PhotoEffectsOnly"))
            return applyOnlyPhotoEffect(Sender, Index, name);
    }
    return applyClassicEffect(Sender, Index, name);
}

int TActionsEffects::askCrop(double Proportions, const QString& FileName, TFloatRect& CropRect,
                             const QString& VideoParams) {
    // Clips are not cropped here. The negated comparison turns away the -1 of
    // GetOptimalProportions and a NaN as well.
    if (!VideoParams.isEmpty() || !(Proportions > 0)) return kCropEffectsNoDialog;
    TFloatRect out = CropRect;
    const int answer = CropDialog ? CropDialog(FileName, CropRect, out, Proportions)
                                  : ShowCropPhotoEffects(FileName, CropRect, out, Proportions);
    // CropRect changes only on a confirmed choice. After a cancel or without a dialog the caller
    // still holds the photo's old crop.
    if (answer == kCropEffectsChosen) CropRect = out;
    return answer;
}

// Puts a copy of Source into the show at Index and gives it a frame on the time line. The raw
// pointer is handed to the show, so callers must not delete it. Null means there is no show or no
// source.
TSlide* TActionsEffects::insertSplitSlide(TSlide* Source, int Index) {
    TSlideContainer* show = SlideContainer.get();
    if (!show || !Source) return nullptr;
    auto* slide = new TSlide();
    slide->Copy(Source, true, false, true);
    {
        // The lock covers the insertion alone and is released before the host is called.
        std::lock_guard hold(show->lock());
        show->InsertSlide(Index, slide);
    }
    if (Host) Host->InsertFrameForSlide(Index);
    return slide;
}

void TActionsEffects::afterChange(int Changed) {
    if (!Host) return;
    if (Changed > 0) {
        // The argument is true from three changed slides on: 2 passes false, 3 passes true.
        Host->UpdatePreviewSlides(Changed > 2);
        Host->HideImagePreview();
    }
    // Done for a count of 0 too, so the early exits also call this to refresh the time line.
    Host->FillVolumeMapAll();
    Host->InvalidateTimeLine();
}

// On success the main form stays locked, and the caller must reach restoreAfterApply, which
// unlocks it. On failure the user is told, the form is unlocked here and null is returned.
std::unique_ptr<TSlide> TActionsEffects::readEffectForApply(const QString& Name) {
    auto effect = std::make_unique<TSlide>();
    if (LockMainForm) LockMainForm(true);
    bool read = false;
    try {
        read =
            LoadSlideTemplateFile(SlideContainer.get(), effect.get(), Name, false, true, false, false, false);
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("effect %1: %2").arg(Name, ExceptionMessage(e)));
    }
    if (read) return effect;
    message(MSG_ERR_READ_EFFECT, MB_ICONINFORMATION);
    if (LockMainForm) LockMainForm(false);
    afterChange(0);
    return nullptr;
}

// Undoes the preparations of an apply: the shown pair given up by ReleaseShownPair is taken back
// and the lock from readEffectForApply is lifted. It has to run after a failure half-way too, so
// callers place it behind their catch block.
void TActionsEffects::restoreAfterApply() {
    if (Host) Host->TakeShownPair();
    if (LockMainForm) LockMainForm(false);
    if (!Host) return;
    Host->RenderOneFrameAndWait();
    Host->SetUpdateSlides();
    Host->SetIsModified(true);
    Host->UpdateAttachSlides(false);
}

// Applies a whole effect in this order: questions to the user, reading the effect, the undo
// record, then slide by slide. A slide with several media is split into one slide per medium.
bool TActionsEffects::applyClassicEffect(TEffectSender Sender, int Index, const QString& Name) {
    TSlideContainer* show = SlideContainer.get();
    if (!show) return false;
    const std::vector<TSlide*> slides = TargetSlides(Index);
    // The travel map makes its own content, so it alone runs without a target slide and without
    // the questions below.
    const bool travelMap = Name == kAnimPathDialog;
    // Both flags gather over all the slides, so their start values matter: noPhoto has to begin as
    // true and hasVideo as false.
    bool hasVideo = false, noPhoto = true, complex = false;
    for (TSlide* s : slides) {
        GetSlideMediaFlags(s, hasVideo, noPhoto);
        if (ExtractImagesPath(s).Count() > 1) complex = true;
    }
    if (!travelMap && !slides.empty()) {
        if (noPhoto) {
            message(MSG_INF_APPLY_EFFECTS_VIDEO, MB_ICONINFORMATION);
            return false;
        }
        // At most one question appears: when a slide has several media, the question about
        // splitting replaces the one about clips.
        if (hasVideo && !complex && message(MSG_QUE_APPLY_EFFECTS_VIDEO, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        if (complex && message(MSG_QUE_APPLY_EFFECTS, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    if (slides.empty() && !travelMap) return false;

    TEffectsBusy busy(FBusy);
    int changed = 0;
    // The counters follow the browser's selection: only its own requests count.
    const bool countable = Sender == TEffectSender::Browser;
    // The editors keep their own undo record and host handling, so only counting and the final
    // refresh are left to do here.
    if (isPseudoEffectName(Name)) {
        bool done = false;
        if (Name == kPanZoomDialog)
            done = StartPanZoomDialog(slides, changed);
        else if (Name == kAnimPhotoDialog)
            done = StartAnimPhotoDialog(slides, changed);
        else
            done = StartAnimPathDialog(changed);
        if (done && countable) TrackEffectUsage(true);
        afterChange(changed);
        return done;
    }
    if (!FileExistsWithPath(Name)) {
        afterChange(0);
        return false;
    }

    // Read before the history record is added, so an unreadable effect leaves no empty undo step.
    std::unique_ptr<TSlide> effect = readEffectForApply(Name);
    if (!effect) return false;
    if (countable) TrackEffectUsage(true);
    pumpEffectsEvents();
    int mediaFound = 0;
    {
        TEffectsHistoryLock history(Host);
        const bool replaceTime = ReadEffectReplaceTime(QFileInfo(Name).absolutePath());
        if (Host) {
            // Rendering stops and the shown pair is released before any slide is altered, as these
            // may be the very slides on screen. restoreAfterApply takes the pair back.
            Host->StopRender();
            Host->ReleaseShownPair();
        }
        const float proportions = GetOptimalProportions(effect.get());
        const int fit = FitMode ? FitMode() : 0;
        const TSlideShowSettings* settings = Host ? Host->ProjectSettings() : nullptr;
        try {
            bool cancelled = false;
            for (TSlide* target : slides) {
                if (cancelled) break;
                // Listed before the slide is touched: the copy below replaces its layers, and the
                // split slides still need the remaining entries.
                const TSlideMedia media = ExtractImagesPath(target);
                if (media.Count() == 0) continue;
                mediaFound += media.Count();
                // Looked up anew for each target, because earlier splits move the later slides.
                // With targets at 0 and 1, and three photos on the first, the second is found at
                // 3.
                const int at = show->IndexOf(target);
                TFloatRect crop = media.Rects[0];
                int answer = askCrop(proportions, media.Paths[0], crop, media.VideoParams[0]);
                // A cancel on the first photo leaves this slide as it was and ends the run; slides
                // already done keep the effect.
                if (answer == kCropEffectsCancelled) break;
                if (CopyEffectSlide(target, effect.get(), media.Paths[0], crop, media.VideoParams[0],
                                    replaceTime, answer == kCropEffectsChosen, fit, settings)) {
                    target->Modified = true;
                    ++changed;
                }
                if (at < 0) continue;
                // Medium k goes k places behind its slide: for a slide at 4 with three media, the
                // new ones stand at 5 and 6.
                for (int k = 1; k < media.Count() && !cancelled; ++k) {
                    TSlide* split = insertSplitSlide(target, at + k);
                    if (!split) break;
                    TFloatRect cropK = media.Rects[size_t(k)];
                    answer = askCrop(proportions, media.Paths[k], cropK, media.VideoParams[k]);
                    // The split slide is in the show already, so a cancel doesn't skip the copy
                    // below. The slide gets its own photo with the old crop, and only then do the
                    // loops end.
                    cancelled = answer == kCropEffectsCancelled;
                    CopyEffectSlide(split, effect.get(), media.Paths[k], cropK, media.VideoParams[k],
                                    replaceTime, answer == kCropEffectsChosen, fit, settings);
                    split->Modified = true;
                    ++changed;
                }
            }
        } catch (const std::exception& e) {
            // The slides changed so far stay changed. Swallowing the exception here lets the code
            // go on to restoreAfterApply, without which the form would stay locked.
            LogWarning(QStringLiteral("effect %1 not applied whole: %2").arg(Name, ExceptionMessage(e)));
        }
        restoreAfterApply();
        // Possible in spite of the earlier check, because ExtractImagesPath also leaves out photos
        // whose file is missing.
        if (mediaFound == 0) message(MSG_INF_APPLY_EFFECTS_VIDEO, MB_ICONINFORMATION);
    }
    afterChange(changed);
    return changed > 0;
}

// Puts the filters of an effect on the photos where they are. No slide is split and no crop is
// asked for, so a slide with several photos raises no question here.
bool TActionsEffects::applyOnlyPhotoEffect(TEffectSender Sender, int Index, const QString& Name) {
    TSlideContainer* show = SlideContainer.get();
    if (!show) return false;
    const std::vector<TSlide*> slides = TargetSlides(Index);
    if (slides.empty()) return false;
    bool hasVideo = false, noPhoto = true;
    for (TSlide* s : slides)
        GetSlideMediaFlags(s, hasVideo, noPhoto);
    if (noPhoto) {
        message(MSG_INF_APPLY_EFFECTS_VIDEO, MB_ICONINFORMATION);
        return false;
    }
    if (hasVideo && message(MSG_QUE_APPLY_EFFECTS_VIDEO, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;

    TEffectsBusy busy(FBusy);
    if (Sender == TEffectSender::Browser) TrackEffectUsage(true);
    if (!FileExistsWithPath(Name)) {
        afterChange(0);
        return false;
    }
    std::unique_ptr<TSlide> effect = readEffectForApply(Name);
    if (!effect) return false;
    int changed = 0;
    {
        TEffectsHistoryLock history(Host);
        if (Host) {
            Host->StopRender();
            Host->ReleaseShownPair();
        }
        try {
            for (TSlide* target : slides) {
                // Slides without usable media are passed over and not marked as modified.
                if (ExtractImagesPath(target).Count() == 0) continue;
                CopyOnlyPhotoEffectSlide(target, effect.get());
                target->Modified = true;
                ++changed;
            }
        } catch (const std::exception& e) {
            LogWarning(
                QStringLiteral("photo effect %1 not applied whole: %2").arg(Name, ExceptionMessage(e)));
        }
        restoreAfterApply();
    }
    afterChange(changed);
    return changed > 0;
}

// ---- the pseudo-effects ----

bool TActionsEffects::runSlideEditors(const std::vector<TSlide*>& Slides, int& ModifiedCount,
                                      const std::function<int(TSlide*, const QString&, bool)>& Run) {
    // Shared loop of the pan-zoom and photo animation editors. Run gets a slide, a media file and
    // whether it is the slide's first medium; its answer 1 means accepted. Returns true once one
    // slide was accepted, even if a later one ends the run.
    ModifiedCount = 0;
    TSlideContainer* show = SlideContainer.get();
    if (!show) return false;
    bool result = false;
    int mediaFound = 0;
    {
        TEffectsHistoryLock history(Host);
        if (Host) {
            Host->StopRender();
            Host->ReleaseShownPair();
        }
        auto kept = std::make_unique<TSlide>();
        try {
            bool cancelled = false;
            for (TSlide* target : Slides) {
                if (cancelled) break;
                const TSlideMedia media = ExtractImagesPath(target);
                mediaFound += media.Count();
                if (media.Count() == 0) continue;
                // The copy has to be made before Run edits the slide. The split slides start from
                // it, so they don't take over what the user did for the first photo.
                kept->Copy(target, true, true, true);
                const int at = show->IndexOf(target);
                // Any other answer on a first medium ends the whole run, and this slide is neither
                // marked nor counted.
                if (Run(target, media.Paths[0], true) != 1) break;
                result = true;
                target->Modified = true;
                ++ModifiedCount;
                if (at < 0) continue;
                for (int k = 1; k < media.Count(); ++k) {
                    auto* split = new TSlide();
                    split->Copy(kept.get(), true, true, true);
                    {
                        // Held for the insertion only; the editor opened by Run below must not
                        // keep the show locked.
                        std::lock_guard hold(show->lock());
                        show->InsertSlide(at + k, split);
                    }
                    if (Host) Host->InsertFrameForSlide(at + k);
                    const int answer = Run(split, media.Paths[k], false);
                    // The slide was inserted before the editor opened and stays whatever the
                    // answer, so it is marked and counted in both cases.
                    split->Modified = true;
                    ++ModifiedCount;
                    if (answer != 1) {
                        cancelled = true;
                        break;
                    }
                }
            }
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("slide editor stopped: %1").arg(ExceptionMessage(e)));
        }
        if (Host) {
            Host->TakeShownPair();
            Host->RenderOneFrameAndWait();
            Host->SetUpdateSlides();
            // A run cancelled at its first slide doesn't mark the project as modified.
            if (ModifiedCount > 0) Host->SetIsModified(true);
            Host->UpdateAttachSlides(false);
        }
        if (mediaFound == 0) message(MSG_INF_APPLY_EFFECTS_VIDEO, MB_ICONINFORMATION);
    }
    return result;
}

bool TActionsEffects::StartPanZoomDialog(const std::vector<TSlide*>& Slides, int& ModifiedCount) {
    ModifiedCount = 0;
    const TPanZoomEditorLauncher& launcher = PanZoomEditorLauncher();
    if (!launcher) return false; // no editor: nothing changes
    return runSlideEditors(Slides, ModifiedCount,
                           [&launcher](TSlide* Slide, const QString& File, bool First) {
                               // For the slide itself the editor gets an empty file name; a split
                               // slide is told which file it stands for.
                               return launcher(Slide, First ? QString() : File);
                           });
}

bool TActionsEffects::StartAnimPhotoDialog(const std::vector<TSlide*>& Slides, int& ModifiedCount) {
    ModifiedCount = 0;
    const TAnimPhotoEffectRunner& runner = AnimPhotoEffectRunner();
    // Leaves before runSlideEditors, so no undo record is added when there is nothing to run.
    if (!runner) return false;
    QWidget* owner = Host ? Host->MainWindow() : nullptr;
    const TSlideShowSettings* settings = Host ? Host->ProjectSettings() : nullptr;
    return runSlideEditors(Slides, ModifiedCount,
                           [&runner, owner, settings](TSlide* Slide, const QString& File, bool) {
                               // Unlike the pan-zoom editor, this one is given the file for the
                               // first medium as well. The captured reference is good because
                               // runSlideEditors calls the lambda before it returns.
                               return runner(owner, Slide, settings, File);
                           });
}

bool TActionsEffects::StartAnimPathDialog(int& ModifiedCount) {
    ModifiedCount = 0;
    const TAnimPathWizardLauncher& launcher = AnimPathWizardLauncher();
    // Works on no slide of the selection, so ModifiedCount stays 0 and the caller learns the
    // outcome from the result alone.
    return launcher && launcher() == 1;
}

// ---- random effects ----

void TActionsEffects::RandomEffects(int CategoryIndex) {
    if (FBusy) return;
    // The list is a member because OnRandomEffectsEvent, called directly or by the progress
    // window, draws from it. It must be filled before that call and is emptied again at the end.
    FRandomList.clear();
    {
        TBusyCursor cursor;
        // Left empty for kEffectsListAll, since GetEffectsFromCategory lists every effect when
        // both names are empty. Any other index out of range ends the method.
        QString category;
        if (CategoryIndex >= 0 && CategoryIndex < int(EffectsSlideManager.EffectsCategorys.size()))
            category = EffectsSlideManager.EffectsCategorys[size_t(CategoryIndex)].Name;
        else if (CategoryIndex != kEffectsListAll)
            return;
        for (int index : EffectsSlideManager.GetEffectsFromCategory(category, QString())) {
            const QString folder = FFolder + EffectsSlideManager.Effects[size_t(index)].Path;
            // Both files must exist. Only the preview's path is kept, and the template is found
            // later through its folder.
            if (FileExistsWithPath(folder + QStringLiteral("Preview.jpg")) &&
                FileExistsWithPath(folder + QStringLiteral("Template.tmpfs")))
                FRandomList << folder + QStringLiteral("Preview.jpg");
        }
    }
    const int frames = Host ? Host->TimeLineFrameCount() : 0;
    const bool browserEmpty = FPage.Browser ? FPage.Browser->Count() == 0 : CurrentPreviews.isEmpty();
    if (!FRandomList.isEmpty() && frames > 0 && !browserEmpty &&
        message(MSG_QUE_RANDOM_EFFECTS, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // One or two frames are done directly under a busy cursor, with a null Sender; from three
        // on a progress window runs the same event and can be stopped.
        if (frames < 3) {
            TBusyCursor cursor;
            OnRandomEffectsEvent(nullptr);
        } else {
            TFormProgress form(Host ? Host->MainWindow() : nullptr);
            form.LabelTitle->setText(CAPTION_RANDOM_PROCESS_TITLE);
            form.setWindowTitle(CAPTION_RANDOM_PROCESS_TITLE);
            form.ButtonCancel->setEnabled(true);
            form.OnProgressEvent = [this](TFormProgress* Sender) { OnRandomEffectsEvent(Sender); };
            if (RunProgressDialog)
                RunProgressDialog(form);
            else
                form.exec();
        }
        if (Host) {
            Host->UpdatePreviewSlides(true);
            Host->HideImagePreview();
        }
    }
    FRandomList.clear();
}

// Gives each medium of the show a drawn effect. Sender is null for a short show. When it is set,
// each way out must end with SetModalResult, or the progress window would stay open.
void TActionsEffects::OnRandomEffectsEvent(TFormProgress* Sender) {
    TSlideContainer* show = SlideContainer.get();
    if (!show || FRandomList.isEmpty()) {
        if (Sender) Sender->SetModalResult(1);
        return;
    }
    TEffectsBusy busy(FBusy);
    // The slides are gathered first, so the split slides inserted below don't become targets
    // themselves.
    std::vector<TSlide*> targets;
    const int frames = Host ? Host->TimeLineFrameCount() : 0;
    for (int i = 0; i < frames && i < show->Count(); ++i)
        targets.push_back(show->GetItems(i));
    if (!targets.empty()) {
        TEffectsHistoryLock history(Host);
        auto effect = std::make_unique<TSlide>();
        if (Host) {
            Host->StopRender();
            Host->ReleaseShownPair();
        }
        const int fit = FitMode ? FitMode() : 0;
        const TSlideShowSettings* settings = Host ? Host->ProjectSettings() : nullptr;
        try {
            bool cancelled = false;
            const int count = int(targets.size());
            for (int position = 0; position < count && !cancelled; ++position) {
                TSlide* target = targets[size_t(position)];
                if (Sender) {
                    // Rounded share of the slide now being worked on: three slides give 33, 67 and
                    // 100.
                    Sender->SetPosition(int(std::lround((position + 1) * 100.0 / count)));
                    // Events are handled at slides 0, 4, 8 and so on, which is when a click on the
                    // cancel button can reach Stop.
                    if (position % 4 == 0) pumpEffectsEvents();
                    if (Sender->Stop) break;
                }
                const TSlideMedia media = ExtractImagesPath(target);
                const int at = show->IndexOf(target);
                for (int k = 0; k < media.Count() && !cancelled; ++k) {
                    // A RandomDraw hook has to return 0 to size - 1, the same range as bounded().
                    const int draw = RandomDraw
                                         ? RandomDraw(int(FRandomList.size()))
                                         : int(QRandomGenerator::global()->bounded(FRandomList.size()));
                    const QString folder = QFileInfo(FRandomList.value(draw)).absolutePath();
                    const QString file = folder + QStringLiteral("/Template.tmpfs");
                    if (!FileExistsWithPath(file)) continue;
                    // The read changes no slide of the show: outside the lock.
                    if (!LoadSlideTemplateFile(show, effect.get(), file, false, true, true, false, false))
                        continue;
                    // Found from the drawn effect's folder, so it has to be read again for every
                    // medium.
                    const bool replaceTime = ReadEffectReplaceTime(folder);
                    const int index = EffectsSlideManager.IndexOfEffectPath(file);
                    const bool photoOnly =
                        index >= 0 && EffectsSlideManager.Effects[size_t(index)].ApplyMode ==
                                          QLatin1String("PhotoEffectsOnly");
                    const float proportions = GetOptimalProportions(effect.get());
                    if (k == 0) {
                        // Filters reach all the user photos of the slide at once and need no crop,
                        // so the slide keeps its layout.
                        if (photoOnly) {
                            std::lock_guard hold(show->lock());
                            CopyOnlyPhotoEffectSlide(target, effect.get());
                            target->Modified = true;
                            continue;
                        }
                        TFloatRect crop = media.Rects[0];
                        const int answer = askCrop(proportions, media.Paths[0], crop, media.VideoParams[0]);
                        if (answer == kCropEffectsCancelled) {
                            cancelled = true;
                            break;
                        }
                        // Taken only after the crop dialog has closed, so the show isn't locked
                        // while the user decides.
                        std::lock_guard hold(show->lock());
                        CopyEffectSlide(target, effect.get(), media.Paths[0], crop, media.VideoParams[0],
                                        replaceTime, answer == kCropEffectsChosen, fit, settings);
                        target->Modified = true;
                        continue;
                    }
                    if (photoOnly || at < 0) continue;
                    // insertSplitSlide takes the show's lock itself, so it is called before this
                    // block takes it.
                    TSlide* split = insertSplitSlide(target, at + k);
                    if (!split) break;
                    TFloatRect crop = media.Rects[size_t(k)];
                    const int answer = askCrop(proportions, media.Paths[k], crop, media.VideoParams[k]);
                    // As in applyClassicEffect, the inserted slide is still filled after a cancel,
                    // and the loops stop behind it.
                    cancelled = answer == kCropEffectsCancelled;
                    std::lock_guard hold(show->lock());
                    CopyEffectSlide(split, effect.get(), media.Paths[k], crop, media.VideoParams[k],
                                    replaceTime, answer == kCropEffectsChosen, fit, settings);
                    split->Modified = true;
                }
            }
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("random effects stopped: %1").arg(ExceptionMessage(e)));
        }
        if (Host) {
            Host->TakeShownPair();
            Host->RenderOneFrameAndWait();
            Host->SetUpdateSlides();
            Host->UpdateAttachSlides(false);
            Host->SetIsModified(true);
        }
    }
    if (Sender) Sender->SetModalResult(1);
}

// ---- preview in the slide editor ----

bool TActionsEffects::PasteEffect(TEffectSender, bool ForPreviewOnly, const QString& DefaultImageFile) {
    // Loads the selected effect as a temporary slide of the show and moves the preview to it. On
    // success the slide stays, and EditEffect removes it. Pseudo-effects are refused because they
    // have no template file.
    TSlideContainer* show = SlideContainer.get();
    const QString name = GetEffectName(-1);
    if (!show || !Host || name.isEmpty() || isPseudoEffectName(name) || !FileExistsWithPath(name))
        return false;
    QString picture = DefaultImageFile;
    // The placeholder picture is chosen in order: the given file, the effect's own PreviewPhoto in
    // preview mode, then the general Resources/Effects.jpg.
    if (picture.isEmpty() && ForPreviewOnly) {
        const int index = EffectsSlideManager.IndexOfEffectPath(name);
        const QString preview =
            index >= 0 ? EffectsSlideManager.Effects[size_t(index)].PreviewPhoto : QString();
        // Only a plain file name of the previews folder.
        if (!preview.isEmpty() && !preview.contains(QLatin1Char('/')) &&
            !preview.contains(QLatin1Char('\\')) && FileExistsWithPath(PreviewsFolder() + preview))
            picture = PreviewsFolder() + preview;
    }
    if (picture.isEmpty()) picture = ProgramFolder() + QStringLiteral("Resources/Effects.jpg");

    TProjectFile file;
    file.SetFileName(name);
    file.OpenFile(true);
    TElementDocXML* root = file.GetRoot();
    if (!root || root->Name() != QLatin1String("PictavioProTemplate")) {
        file.CloseFile();
        message(MSG_ERR_NO_LOAD_TEMPLATE, MB_ICONINFORMATION);
        return false;
    }
    bool made = false;
    Host->StopRender();
    // From here each way out must reach endLock: the catch block and the normal end both do so.
    show->beginLock();
    try {
        GiveBackRenderRefs(show);
        TSlide* slide = Host->NewSlide(-1, true, int(saNum));
        if (slide) {
            slide->Clear();
            // The template's folder is handed over with its "/", like the other folder prefixes
            // here.
            const QString folder = QFileInfo(name).absolutePath() + QLatin1Char('/');
            LoadSlideFromXML(show, slide, show->IndexOf(slide), false, &file, root, folder, true, true, true,
                             false);
            Host->SetFirstSlideEmpty(show->Count() > 0 && show->GetItems(0)->Count() == 0);
            for (TLayer* layer : slide->Layers()) {
                if (!isEffectPlaceholder(layer)) continue;
                auto* image = static_cast<TVeyLayerImage*>(layer);
                // The same marking as in CopyEffectSlide, here with a sample picture and no crop
                // of its own.
                image->GroupID = 1;
                image->EffectsAndCropData->ReplaceImageFileName(picture, QString(), true, false);
                image->UpdateTexture(show, true, true);
            }
            show->updateSlideTime();
            Host->SeekToSlide(slide, true, false, !ForPreviewOnly);
            made = true;
        }
    } catch (const std::exception& e) {
        // Unlocked before the message appears, so the show isn't held while the box is open. A
        // slide made before the exception stays here; EditEffect finds and deletes it.
        show->endLock();
        file.CloseFile();
        message(MSG_ERR_NO_LOAD_TEMPLATE + QStringLiteral("\r\n") + ExceptionClassName(e) +
                    QStringLiteral(" - ") + ExceptionMessage(e),
                MB_ICONINFORMATION);
        Host->RenderOneFrameAndWait();
        return false;
    }
    show->endLock();
    file.CloseFile();
    Host->RenderOneFrameAndWait();
    Host->SetUpdateSlides();
    return made;
}

// Shows the effect on a temporary slide in the template editor and puts everything back
// afterwards: slide, time position and modified flag. Returns true only when the editor ends with
// 10.
bool TActionsEffects::EditEffect(TEffectSender Sender, bool OnlyPreview) {
    TSlideContainer* show = SlideContainer.get();
    if (FBusy || !show || !Host) return false;
    TEffectsBusy busy(FBusy);
    // Both values are taken before PasteEffect, which moves the preview and adds a slide.
    const double time = Host->TimeLineFrameCount() > 0 && ContextTimers[0] ? ContextTimers[0]->Get() : 0;
    const bool modified = Host->IsModified();
    bool result = false;
    const bool pasted = PasteEffect(Sender, OnlyPreview, QString());
    // The temporary slide has no time line frame, so a surplus gives it away. With 5 frames and 6
    // slides, the one at index 5 is deleted.
    if (!pasted && show->Count() > Host->TimeLineFrameCount()) {
        // A read that failed half-way: its temporary slide goes again.
        show->beginLock();
        GiveBackRenderRefs(show);
        show->endLock();
        Host->DeleteSlide(show->Count() - 1);
        Host->RenderOneFrameAndWait();
    } else if (pasted && show->Count() > Host->TimeLineFrameCount()) {
        TrackEffectUsage(false);
        try {
            Host->PrepareEditor();
            if (const auto& launcher = TemplateEditorLauncher()) {
                // The caption is shared by every use of the template editor, so it is cleared
                // below, after an exception as well.
                TemplateEditorAddButtonCaption() = CAPTION_APPLY_EFFECT;
                result = launcher(GetEffectName(-1), false, OnlyPreview) == 10;
            }
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("effect preview: %1").arg(ExceptionMessage(e)));
        }
        TemplateEditorAddButtonCaption().clear();
        // Each step of the clean-up has its own try block, so a failure in one doesn't keep the
        // next from running.
        try {
            // The temporary slide goes before the main preview draws again,
            // which would load all of it only to throw it away.
            show->beginLock();
            GiveBackRenderRefs(show);
            show->endLock();
            Host->DeleteSlide(show->Count() - 1);
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("effect preview: %1").arg(ExceptionMessage(e)));
        }
        try {
            Host->UpdateTime();
            Host->StartRender();
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("effect preview: %1").arg(ExceptionMessage(e)));
        }
        try {
            if (Host->TimeLineFrameCount() > 0) {
                // Puts the preview back to where it stood before the effect was loaded.
                if (ContextTimers[0]) ContextTimers[0]->SetTime(time);
                Host->SetUpdateSlides();
            }
            if (Sender != TEffectSender::Controller && FPage.ImageSelect) FPage.ImageSelect(-1);
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("effect preview: %1").arg(ExceptionMessage(e)));
        }
    }
    // Comes last, after the steps that may set the flag: looking at an effect must not make an
    // unchanged project ask to be saved, nor hide earlier changes.
    Host->SetIsModified(modified);
    UpdateButtons();
    return result;
}
