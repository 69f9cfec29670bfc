#include "ProjectHost.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "DlgWipecrafter.h"
#include "EffectsAndCropData.h"
#include "HostWindowLink.h"
#include "ImageScrollBar.h"
#include "ImageUtils.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "MainForm.h"
#include "PosBar.h"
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
    if (TActionsOpenGL* p = preview()) p->mUpdateSlides = 1;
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

void PauseIfPlaying() {
    if (TActionsOpenGL* p = preview()) p->PauseIfPlaying();
}

void RepaintPlayer() {
    if (TActionsOpenGL* p = preview()) p->RenderAndStop();
}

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

namespace {

// The host window as the whole-show history sees it: the storyboard, the
// timeline, the position bar, the project's settings and the refreshes.
class TMainFormHostLink : public THostWindowLink {
public:
    bool FirstSlideEmpty() const override { return board() && board()->FirstSlideEmpty; }
    void SetFirstSlideEmpty(bool Value) override {
        if (board()) board()->FirstSlideEmpty = Value;
    }
    void UpdateAttachSlides(bool Full) override {
        if (board()) board()->UpdateAttachSlides(Full);
    }
    void UpdateRatio() override {
        if (board()) board()->UpdateRatio();
    }
    int TimeLineFrameCount() const override { return line() ? line()->FrameList().Count() : 0; }
    bool TimeLineFrameSelected(int Index) const override {
        const TFrame* frame = line() ? line()->FrameList().GetFrame(Index) : nullptr;
        return frame && frame->Select();
    }
    void SetTimeLineFrameSelectedSilently(int Index, bool Value) override {
        TFrame* frame = line() ? line()->FrameList().GetFrame(Index) : nullptr;
        if (!frame) return;
        const auto handler = std::move(frame->OnSelect);
        frame->OnSelect = nullptr;
        frame->SetSelect(Value);
        frame->OnSelect = handler;
    }
    uint32_t TimeLineFrameIndex() const override { return line() ? uint32_t(line()->FrameIndex()) : uint32_t(-1); }
    void SetTimeLineFrameIndex(uint32_t Index) override {
        if (line()) line()->SetFrameIndex(int32_t(Index));
    }
    int32_t TimeLineTrackIndex() const override { return line() ? line()->TrackIndex() : -1; }
    int32_t TimeLineRecordIndex() const override { return line() ? line()->RecordIndex() : -1; }
    void TimeLineSelectMusic(int32_t Index) override {
        if (line()) line()->SelectMusic(Index);
    }
    void TimeLineSelectRecord(int32_t Index) override {
        if (line()) line()->SelectRecord(Index);
    }
    void TimeLineDeselectAll(int32_t IgnoreIndex) override {
        if (!line()) return;
        line()->DeselectAll(IgnoreIndex);
        if (IgnoreIndex < 0) line()->SetFrameIndex(-1);
    }
    int32_t TimeLineScrollPosition() const override {
        return line() && line()->ScrollBar() ? line()->ScrollBar()->Position() : 0;
    }
    int32_t TimeLineScrollMax() const override { return line() && line()->ScrollBar() ? line()->ScrollBar()->Max() : 0; }
    void SetTimeLineScrollPosition(int32_t Position) override {
        if (line() && line()->ScrollBar()) line()->ScrollBar()->SetPosition(Position);
    }
    uint32_t StoryBoardRatioX() const override { return line() ? uint32_t(line()->StoryBoardRatio().x()) : 16; }
    uint32_t StoryBoardRatioY() const override { return line() ? uint32_t(line()->StoryBoardRatio().y()) : 9; }
    void SetStoryBoardRatioX(uint32_t Value) override {
        if (line()) line()->SetStoryBoardRatioX(int(Value));
    }
    void SetStoryBoardRatioY(uint32_t Value) override {
        if (line()) line()->SetStoryBoardRatioY(int(Value));
    }
    void SetTimeLineTimePosition(int64_t Milliseconds) override {
        if (board()) board()->TimePositionMs = Milliseconds;
    }
    void InvalidateTimeLine() override {
        if (line()) line()->InvalidateComponent(false);
    }
    TTrackList* TimeLineTracks() const override { return &MainForm->TimeLine->TrackList(); }
    TTrackList* TimeLineRecords() const override { return &MainForm->TimeLine->RecordsTrackList(); }
    int64_t TrackBarMin() const override { return MainForm && MainForm->TrackBar ? MainForm->TrackBar->Min() : 0; }
    int64_t TrackBarMax() const override { return MainForm && MainForm->TrackBar ? MainForm->TrackBar->Max() : 0; }
    void SetTrackBarPosition(int64_t Position) override {
        if (MainForm && MainForm->TrackBar) MainForm->TrackBar->SetPosition(Position);
    }
    TSlideShowSettings* ProjectSettings() const override { return MainForm->ActionsProject->Settings.get(); }
    void UpdateProportions() override {
        if (MainForm && MainForm->ActionsProject) MainForm->ActionsProject->UpdateProportions();
    }
    void SetUpdateSlides() override { ProjectHost::SetUpdateSlides(); }
    void UpdateBrowserAddedImage() override { call(PageRefreshes().BrowserUpdateAddedImage); }
    void UpdateBrowserButtons() override { call(PageRefreshes().BrowserUpdateButtons); }
    void ShowClearPreview() override { call(PageRefreshes().BrowserClearImagePreview); }
    void MainFormOnResize() override { ProjectHost::MainFormOnResize(); }
    void UpdateMusicListBoxs() override { call(PageRefreshes().MusicUpdateListBoxs); }
    void UpdateMusicComponents(bool Flag) override {
        if (PageRefreshes().MusicUpdateComponents) PageRefreshes().MusicUpdateComponents(Flag);
    }

    // ---- templates and the slide editor ----
    TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int DefaultAnimation) override {
        return board() ? board()->NewSlide(InsertIndex, EditTemplateMode, DefaultAnimation) : nullptr;
    }
    bool DeleteSlide(int Index) override { return board() && board()->DeleteSlide(Index); }
    bool SeekToSlide(TSlide* Slide, bool FromStoryBoard, bool SeekToEffect, bool ChangeTimeLine) override {
        return board() && board()->SeekToSlide(Slide, FromStoryBoard, SeekToEffect, ChangeTimeLine);
    }
    void UpdateTime() override {
        if (board()) board()->UpdateTime();
    }
    void AddFrameForPastedSlide(TSlide* Slide) override {
        if (!Slide || !board() || !SlideContainer) return;
        // A mask or brush transition the catalogue does not know gets one of
        // group 3 instead.
        const TTransitionCatalogue& catalogue = TransitionCatalogue();
        const TSlideAnimation kind = Slide->mAnimation;
        if ((kind == saGradientMask || (kind >= saBrushVersion1 && kind <= saBrushVersion4)) &&
            catalogue.FindGroupTransition && catalogue.SetRandomTransition) {
            int group = -1, index = -1;
            catalogue.FindGroupTransition(0, Slide, group, index);
            if (group < 0) catalogue.SetRandomTransition(Slide, 3);
        }
        board()->UpdateAttachSlides(false);
        const int frame = SlideContainer->IndexOf(Slide);
        if (line() && frame >= 0 && frame < line()->FrameList().Count()) {
            TimeLineDeselectAll(-1);
            SetTimeLineFrameSelectedSilently(frame, true);
            line()->SetFrameIndex(frame);
        }
        Slide->Modified = true;
        SetIsModified(true);
    }
    void ApplyDefaultAnimation(TSlide* Slide) override {
        if (project()) project()->ApplyDefaultAnimation(Slide);
    }
    bool IsModified() const override { return project() && project()->IsModified; }
    void SetIsModified(bool Value) override {
        if (project()) project()->IsModified = Value;
    }
    THistorySlideShowManager* HistoryManager() const override {
        return project() ? project()->HistoryManager.get() : nullptr;
    }
    void PrepareEditor() override {
        if (TActionsOpenGL* p = preview()) p->PrepareEditor();
    }
    void StartRender() override {
        if (TActionsOpenGL* p = preview()) p->StartRender(0, false, false);
    }
    void StartRenderAfterEditor(int GpuNum, bool Restore) override {
        if (TActionsOpenGL* p = preview()) p->StartRender(GpuNum, Restore, false);
    }
    void SaveCurrentSlideForEditor() override {
        if (TActionsOpenGL* p = preview()) p->SaveCurrentSlideForEditor();
    }
    void StartSaveFrame(TRenderThread* Thread, const QString& Time) override {
        if (TActionsOpenGL* p = preview()) p->StartSaveFrame(Thread, Time);
    }
    QWidget* MainWindow() const override { return MainForm; }
    void StopRender() override { ProjectHost::StopRender(); }
    void RenderOneFrameAndWait() override { ProjectHost::RenderOneFrameAndWait(); }
    void UpdatePreviewSlides(bool ShowDialog) override {
        if (project()) project()->UpdatePreviewSlides(ShowDialog);
    }
    void HideImagePreview() override { call(PageRefreshes().BrowserHideImagePreview); }
    // The transition selected in the transition editor window's list.
    QString SelectedTransitionFileName() const override {
        if (!MainForm || !MainForm->ActionsTransitions) return QString();
        return MainForm->ActionsTransitions->GetTransitionFileName(
            FormWipecrafter ? FormWipecrafter->BrowserTransitions : MainForm->BrowserTransitions);
    }

    void ShowTemplatesPage(const QString& CategoryId) override {
        if (!MainForm || !MainForm->PageTemplates) return;
        MainForm->SetActivePage(MainForm->PageControlMain->indexOf(MainForm->PageTemplates));
        MainForm->PageControlMainChange();
        if (MainForm->ActionsTitles && MainForm->ActionsTitles->SelectCategory)
            MainForm->ActionsTitles->SelectCategory(CategoryId);
    }

private:
    static TActionsProject* project() { return MainForm ? MainForm->ActionsProject : nullptr; }
    static TActionsStoryBoard* board() { return MainForm ? MainForm->ActionsStoryBoard : nullptr; }
    static TTimeLineV21* line() { return MainForm ? MainForm->TimeLine : nullptr; }
    static void call(const std::function<void()>& Refresh) {
        if (Refresh) Refresh();
    }
};

} // namespace

void TActionsProject::createHistory() {
    HistoryManager = std::make_unique<THistorySlideShowManager>();
    HostLink = std::make_unique<TMainFormHostLink>();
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
    if (!HistoryManager->UndoActive()) return;
    restoreSnapshot([this] { HistoryManager->Undo(); });
}

void TActionsProject::Redo() {
    if (!HistoryManager->RedoActive()) return;
    restoreSnapshot([this] { HistoryManager->Redo(); });
}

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
