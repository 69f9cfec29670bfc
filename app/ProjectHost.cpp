#include "ProjectHost.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "VeyAppDataUtils.h"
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
    if (!SlideContainer) return false;
    SlideContainer->beginLock();
    SlideContainer->Clear();
    SlideContainer->SetAspect(2);
    SlideContainer->AddSlide(new TSlide());
    SlideContainer->ResetRenderRefs();
    SlideContainer->ActiveTemplateShow.clear();
    SlideContainer->endLock();
    return true;
}

bool LoadSlideShow(const QString& FileName, TTrackList* Tracks, TTrackList* Records, TSlideShowSettings* Settings,
                   TProgressData* Progress) {
    (void)FileName, (void)Tracks, (void)Records, (void)Settings, (void)Progress;
    return false;
}

void ApplyTransitionBackground(TSlideShowSettings* Settings) {
    (void)Settings;
}

void AddBackgroundLayer(TSlide* Slide, TSlideShowSettings* Settings) {
    auto layer = std::make_unique<TVeyLayerBackground>();
    layer->BackgroundData->Assign(Settings->DefaultBackgroundData.get());
    auto* made = layer.get();
    SlideContainer->beginLock();
    Slide->Add(std::move(layer));
    SlideContainer->endLock();
    made->UpdateTexture(SlideContainer.get(), false);
}

TLayer* AddMediaLayer(TSlide* Slide, const QString& FileName, TFitPhotosMode Mode, TSlideShowSettings* Settings,
                      bool& IsVideo) {
    (void)Mode, (void)Settings;
    IsVideo = IsVideoFile(FileName);
    if (IsVideo || IsAnimatedGif(FileName)) return nullptr;
    auto layer = std::make_unique<TVeyLayerImage>();
    layer->EffectsAndCropData->FileName = FileName;
    auto* made = layer.get();
    SlideContainer->beginLock();
    Slide->Add(std::move(layer));
    SlideContainer->endLock();
    made->UpdateTexture(SlideContainer.get(), false, true);
    return made;
}

void FitLayerToScreen(TLayer* Layer) {
    (void)Layer;
}

QString UserPictureFile(TLayer* Layer) {
    if (auto* image = dynamic_cast<TVeyLayerImage*>(Layer))
        return image->EffectsAndCropData ? image->EffectsAndCropData->FileName : QString();
    return QString();
}

bool IsUserMediaPath(const QString& Path) {
    const QString lower = Path.toLower();
    const QString appData = (AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder()).toLower();
    const QString program = ProgramFolder().toLower();
    return !(lower.startsWith(appData) || lower.startsWith(program));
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
