#include "ProjectHost.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "MainForm.h"
#include "ProjectReader.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyOpenGLLayers.h"

namespace {
TRenderThread* gRenderThread = nullptr;
} // namespace

namespace ProjectHost {

TRenderThread* RenderThread() {
    return gRenderThread;
}

void SetRenderThread(TRenderThread* Thread) {
    gRenderThread = Thread;
}

void SetUpdateSlides() {}
void SetPosChanged() {}
void MainFormOnResize() {}
void ForgetLastSlide() {}
void CheckEmptyTempFiles() {}
bool IsPlaying() {
    return false;
}
void PauseIfPlaying() {}
void RepaintPlayer() {}

void RenderOneFrameAndWait() {
    if (TRenderThread* thread = RenderThread()) thread->renderOneFrameAndWait();
}

void RenderOneFrameAndStop() {
    if (TRenderThread* thread = RenderThread()) thread->renderOneFrameAndStop();
}

void StopRender() {
    if (TRenderThread* thread = RenderThread()) thread->Stop();
}

namespace {
void shownPairRefs(bool Take) {
    if (!SlideContainer) return;
    SlideContainer->beginLock();
    const int shown = SlideContainer->PreviousRenderNum(0);
    for (int i = shown; shown >= 0 && i <= shown + 1 && i < SlideContainer->Count(); ++i) {
        if (Take)
            SlideContainer->GetItems(i)->AddRef(0);
        else
            SlideContainer->GetItems(i)->Release(0);
    }
    SlideContainer->endLock();
}
} // namespace

void ReleaseShownPair() {
    shownPairRefs(false);
}

void TakeShownPair() {
    shownPairRefs(true);
}

TShownPairScope::TShownPairScope() {
    if (SlideContainer) SlideContainer->beginLock();
    ReleaseShownPair();
}

TShownPairScope::~TShownPairScope() {
    TakeShownPair();
    if (SlideContainer) SlideContainer->endLock();
}

bool ClearSlideShow() {
    return ::ClearSlideShow(RenderThread(), SlideContainer.get());
}

bool LoadSlideShow(const QString& FileName, TTrackList* Tracks, TTrackList* Records, TSlideShowSettings* Settings,
                   TProgressData* Progress) {
    return LoadSlideShowFromFile(FileName, SlideContainer.get(), Tracks, Records, Settings, false, false, false,
                                 Progress, false);
}

void ApplyTransitionBackground(TSlideShowSettings* Settings) {
    ::ApplyTransitionBackground(SlideContainer.get(), Settings);
}

void AddBackgroundLayer(TSlide* Slide, TSlideShowSettings* Settings) {
    if (Settings->DefaultBackgroundIsVideo)
        ::AddVideoBackgroundLayer(Slide, Settings->DefaultBackgroundDataVideo, SlideContainer.get());
    else
        ::AddBackgroundLayer(Slide, Settings->DefaultBackgroundData.get(), SlideContainer.get());
}

TLayer* AddMediaLayer(TSlide* Slide, const QString& FileName, TFitPhotosMode Mode, TSlideShowSettings* Settings,
                      bool& IsVideo) {
    IsVideo = IsVideoFile(FileName);
    if (IsVideo) return AddVideoLayer(0, Slide, FileName, Mode, Settings, false, 1.0f);
    if (IsAnimatedGif(FileName)) return AddGIFLayer(0, Slide, FileName, Settings, 1.0f);
    return AddImageLayer(0, Slide, FileName, false, Mode, Settings, 1.0f);
}

void FitLayerToScreen(TLayer* Layer) {
    ::FitLayerToScreen(0, Layer, 1.0f);
}

QString UserPictureFile(TLayer* Layer) {
    if (auto* image = dynamic_cast<TVeyLayerImage*>(Layer))
        return image->EffectsAndCropData ? image->EffectsAndCropData->FileName : QString();
    if (auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(Layer)) return living->GetImageFileName();
    return QString();
}

bool IsUserMediaPath(const QString& Path) {
    return ::IsUserMediaPath(Path);
}

} // namespace ProjectHost

// ---- the whole-show undo manager -------------------------------------------------

void TActionsProject::createHistory() {}
void TActionsProject::Initialize() {}
void TActionsProject::clearHistory() {}
bool TActionsProject::canUndo() const {
    return false;
}
bool TActionsProject::canRedo() const {
    return false;
}
void TActionsProject::AddUndoRecord() {}
void TActionsProject::LockHistory() {}
void TActionsProject::UnlockHistory() {}
void TActionsProject::Undo() {}
void TActionsProject::Redo() {}
