/*
 * Passes requests from the project and storyboard code to the preview, the storyboard and the
 * global document functions, looking up MainForm and SlideContainer at each call instead of
 * keeping pointers. The preview calls quietly do nothing while their target is missing. A change
 * of the slide list is bracketed by giving back and retaking context 0's references, both under
 * the scene lock. The second half is the undo side of TActionsProject: createHistory has to run
 * first and Initialize next, since the other methods use HistoryManager without a null test.
 */
#include "ProjectHost.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "AppWiring.h"
#include "EffectsAndCropData.h"
#include "HostWindowLink.h"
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
#include "TimeLineV21.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QStackedWidget>

namespace {
TActionsOpenGL* preview() {
    return MainForm ? MainForm->ActionsOpenGL : nullptr;
}
} // namespace

namespace ProjectHost {

TRenderThread* RenderThread() {
    TActionsOpenGL* p = preview();
    return p ? p->RenderThread() : nullptr;
}

void SetUpdateSlides() {
    if (TActionsOpenGL* p = preview()) p->SetUpdateSlides();
}

void MainFormOnResize() {
    if (TActionsOpenGL* p = preview()) p->MainFormOnResize();
}

void ForgetLastSlide() {
    if (TActionsOpenGL* p = preview()) p->LastSlideIndex = -1;
}

void CheckEmptyTempFiles() {
    if (TActionsOpenGL* p = preview()) p->CheckEmptyTempFiles();
}

void UpdateTime() {
    // Goes to the storyboard rather than the preview, so preview() cannot serve as the guard and
    // both pointers are tested here.
    if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->UpdateTime();
}

void PauseIfPlaying() {
    if (TActionsOpenGL* p = preview()) p->PauseIfPlaying();
}

void RepaintPlayer() {
    if (TActionsOpenGL* p = preview()) p->RenderAndStop();
}

// A frame asked for means the time or the slide may have moved: the paused
// tick shows it.
void RenderOneFrameAndWait() {
    if (TRenderThread* thread = RenderThread()) thread->renderOneFrameAndWait();
    if (TActionsOpenGL* p = preview()) p->KickTick();
}

void RenderOneFrameAndStop() {
    if (TRenderThread* thread = RenderThread()) thread->renderOneFrameAndStop();
    if (TActionsOpenGL* p = preview()) p->KickTick();
}

void StopRender() {
    if (TRenderThread* thread = RenderThread()) thread->Stop();
}

namespace {
// Take and release walk the same indexes, so the counts stay balanced only if each release is
// followed by one take.
void shownPairRefs(bool Take) {
    if (!SlideContainer) return;
    SlideContainer->beginLock();
    const int shown = SlideContainer->PreviousRenderNum(0);
    // With 5 slides and shown = 4 only slide 4 is touched, as 5 fails the Count test; with shown =
    // 2 it is slides 2 and 3. A shown of -1 must skip the loop, or index -1 would be asked for.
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

// Locks before releasing, so the lock is held without a gap from the release to the retaking.
// shownPairRefs locks again inside, so this relies on beginLock nesting on one thread.
TShownPairScope::TShownPairScope() {
    if (SlideContainer) SlideContainer->beginLock();
    ReleaseShownPair();
}

// Takes the references before unlocking. The index and count are read afresh, so after a removal
// the pair may be shorter or empty.
TShownPairScope::~TShownPairScope() {
    TakeShownPair();
    if (SlideContainer) SlideContainer->endLock();
}

bool ClearSlideShow() {
    return ::ClearSlideShow(RenderThread(), SlideContainer.get());
}

bool LoadSlideShow(const QString& FileName, TTrackList* Tracks, TTrackList* Records,
                   TSlideShowSettings* Settings, TProgressData* Progress) {
    return LoadSlideShowFromFile(FileName, SlideContainer.get(), Tracks, Records, Settings, false, false,
                                 false, Progress, false);
}

void ApplyTransitionBackground(TSlideShowSettings* Settings) {
    ::ApplyTransitionBackground(SlideContainer.get(), Settings);
}

// Settings must not be null. The picture background is passed as a raw pointer and stays owned by
// Settings.
void AddBackgroundLayer(TSlide* Slide, TSlideShowSettings* Settings) {
    if (Settings->DefaultBackgroundIsVideo)
        ::AddVideoBackgroundLayer(Slide, Settings->DefaultBackgroundDataVideo, SlideContainer.get());
    else
        ::AddBackgroundLayer(Slide, Settings->DefaultBackgroundData.get(), SlideContainer.get());
}

TLayer* AddMediaLayer(TSlide* Slide, const QString& FileName, TFitPhotosMode Mode,
                      TSlideShowSettings* Settings, bool& IsVideo) {
    // Set before a layer is made, so the caller can rely on it even when null comes back. It stays
    // false for an animated GIF; whatever is neither video nor GIF goes to the picture factory.
    IsVideo = IsVideoFile(FileName);
    if (IsVideo) return AddVideoLayer(0, Slide, FileName, Mode, Settings, false, 1.0f);
    if (IsAnimatedGif(FileName)) return AddGIFLayer(0, Slide, FileName, Settings, 1.0f);
    return AddImageLayer(0, Slide, FileName, false, Mode, Settings, 1.0f);
}

void FitLayerToScreen(TLayer* Layer) {
    ::FitLayerToScreen(0, Layer, 1.0f);
}

// A null Layer fails both casts and gives an empty name, as does a photo layer without
// EffectsAndCropData.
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

void TActionsProject::createHistory() {
    HistoryManager = std::make_unique<THistorySlideShowManager>();
    // The callback captures this, so the controller must outlive any change the manager reports.
    HistoryManager->OnChange = [this] { UpdateHistoryItems(); };
    HostLink = MakeHostWindowLink();
}

void TActionsProject::Initialize() {
    HistoryManager->SetSlideShow(SlideContainer.get());
    HistoryManager->SetOwnerForm(HostLink.get());
}

void TActionsProject::clearHistory() {
    HistoryManager->Clear();
}

bool TActionsProject::canUndo() const {
    return HistoryManager->UndoActive();
}

bool TActionsProject::canRedo() const {
    return HistoryManager->RedoActive();
}

void TActionsProject::AddUndoRecord() {
    HistoryManager->AddRecord(thssrtStandard);
}

void TActionsProject::LockHistory() {
    HistoryManager->Lock();
}

void TActionsProject::UnlockHistory() {
    HistoryManager->Unlock();
}

void TActionsProject::Undo() {
    // Leaves before the wait cursor and the volume map refresh when there is nothing to undo.
    if (!HistoryManager->UndoActive()) return;
    restoreSnapshot([this] { HistoryManager->Undo(); });
}

void TActionsProject::Redo() {
    if (!HistoryManager->RedoActive()) return;
    restoreSnapshot([this] { HistoryManager->Redo(); });
}

// Qt stacks override cursors, so the one set here needs exactly one restore on either way out. An
// exception from the step skips the volume maps and is passed on to the caller after the cursor is
// restored.
void TActionsProject::restoreSnapshot(const std::function<void()>& Step) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Step();
        if (PageRefreshes().UpdateVolumeMaps) PageRefreshes().UpdateVolumeMaps();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}
