// The slide editor's own player: play and pause, stop, the position bar's
// seek, the stop frame, the previous and next slide with the undo history
// reset, undo, the help links and the shortcut to the sound page.
#include "DlgEditor.h"
#include "FrameWavePaintData.h"

#include "ActionsHistorySlide.h"
#include "HostWindowLink.h"
#include "ImageButton.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "ProjectReader.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "WebLinks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <cmath>
#include <mutex>

namespace {

struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

bool TFormEditor::IsPlaying() const {
    return ContextTimers[1] && !ContextTimers[1]->isPause();
}

void TFormEditor::ButtonPlayClick(QObject* Sender) {
    PauseAudioPreview();
    TMyTimer* clock = ContextTimers[1].get();
    if (!clock || !RenderThread || !SlideContainer) return;
    TSlide* slide = GetCurrentSlide();
    if (clock->isPause()) {
        if (TrackBar->Position() >= TrackBar->Max()) clock->SetTime(slide ? slide->mBeginTime : 0);
        if (slide) {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            const TLayer* selected = slide->GetCurrentLayer();
            mPlaySelection = selected ? selected->mUniqueId : 0;
            slide->setSelected(-1);
        }
        UpdateLayerStartTimes(SlideContainer.get());
        // The preview-only player is silent.
        if (!OnlyPreviewMode && Host) Host->MusicPlay(std::llround(clock->Get() * 1000));
        RenderThread->Play();
        clock->Play();
    } else {
        TLayer* reselected = nullptr;
        {
            // Under the scene lock, so that the render thread never draws a
            // half-paused frame.
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            if (Host) Host->MusicPause();
            clock->Pause();
            RenderThread->renderOneFrameAndStop();
            if (Sender == ButtonPlay && slide && slide->UseCamera) {
                slide->setSelected(slide->FoundCameraLayer());
                mSelectedUpdate = 1;
            } else if (slide && mPlaySelection != 0 && !slide->isSelectedLayer()) {
                if (TLayer* layer = slide->GetLayerWithId(mPlaySelection)) {
                    slide->setSelected(slide->IndexOf(layer));
                    mSelectedUpdate = 1;
                    reselected = layer;
                }
            }
            mPlaySelection = 0;
        }
        // A layer is framed, and its values edited, only at one of its key
        // frames; playback mostly stops between them (at the slide's end,
        // after the last one). The preview goes to the nearest key frame, as
        // choosing the layer there without adding a key frame does. Not while
        // the user holds the position bar: the bar decides where it goes.
        if (reselected && Sender != TrackBar) KeyFrameArea.SelectKeyFrame(reselected);
    }
    ShowPlayState(!clock->isPause());
    WakeTick();
}

void TFormEditor::ShowPlayState(bool Running) {
    ButtonPlay->SetDown(Running);
    // While the preview plays the button offers the pause.
    ButtonPlay->SetText(Running ? QStringLiteral("\u275A\u275A") : QStringLiteral("\u25B6"));
}

void TFormEditor::PausePlaying() {
    PauseAudioPreview();
    if (IsPlaying()) ButtonPlayClick(nullptr);
}

// A page of the right side was chosen: the preview stops where it is, so
// the page shows the values of the frame the user sees.
void TFormEditor::PageControlChange() {
    PausePlaying();
}

void TFormEditor::TrackBarChangePosMoving(TPosbar* Sender, TMovingState State, int64_t Position) {
    (void)Sender, (void)State;
    TMyTimer* clock = ContextTimers[1].get();
    TSlide* slide = GetCurrentSlide();
    // While the clock runs the tick moves the bar itself.
    if (!clock || !clock->isPause() || !slide || !RenderThread) return;
    const int64_t min = TrackBar->Min(), max = TrackBar->Max();
    const double fraction = max > min ? double(Position - min) / double(max - min) : 0.0;
    clock->SetTime(slide->mTimeLength * fraction + slide->mBeginTime);
    RenderThread->renderOneFrameAndStop();
}

void TFormEditor::TrackBarChangePosMoving(int32_t Position) {
    TrackBarChangePosMoving(TrackBar, msProgress, Position);
}

void TFormEditor::TrackBarChangePosBegin(TPosbar* Sender, TMovingState State, int64_t Position) {
    PlayOnTrackBar = IsPlaying();
    if (PlayOnTrackBar) ButtonPlayClick(TrackBar);
    // A press puts the thumb where it lands: the held preview shows that
    // instant at once, not only after the pointer moves.
    if (State == msProgress) TrackBarChangePosMoving(Sender, State, Position);
}

void TFormEditor::TrackBarChangePosEnd(TPosbar* Sender, TMovingState State, int64_t Position) {
    TrackBarChangePosMoving(Sender, State, Position);
    if (PlayOnTrackBar && !IsPlaying()) ButtonPlayClick(TrackBar);
}

void TFormEditor::ButtonStopClick() {
    // The bar goes back first: pausing then brings the selected layer back
    // at the key frame where the rewound preview stands, its first.
    TrackBar->SetPosition(0);
    if (IsPlaying()) ButtonPlayClick(ButtonPlay);
    TrackBarChangePosMoving(TrackBar, msProgress, 0);
}

void TFormEditor::ButtonSaveFrameClick() {
    if (ButtonPlay->Down()) ButtonPlayClick(ButtonPlay);
    // An edited transition or template names its frames after itself (its
    // folder); a slide of the show after the project.
    const QString name = IsEditTemplateMode && !TemplateName.isEmpty()
                             ? QFileInfo(TemplateName).absoluteDir().dirName()
                             : QString();
    // Greyed while its frame is asked for and saved: the window's events run
    // meanwhile, and a press then would ask for a second save.
    ButtonSaveFrame->setEnabled(false);
    const auto enable = qScopeGuard([this] { ButtonSaveFrame->setEnabled(true); });
    if (Host && RenderThread) Host->StartSaveFrame(RenderThread.get(), LabelTime1->text(), name);
}

void TFormEditor::ButtonNextSlideClick(QObject* Sender) {
    if (ButtonPlay->Down()) ButtonPlayClick(ButtonPlay);
    PauseAudioPreview();
    TSlide* slide = GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    const int index = SlideContainer->IndexOf(slide) + (Sender == ButtonPreviousSlide ? -1 : 1);
    if (index < 0 || index >= SlideContainer->Count()) return;
    TBusyCursor cursor;
    SlideContainer->updateSlideTime();
    SlideContainer->setSelectedLayer(-1);
    SavePreviewToTimeLine();
    if (slide->UseCamera) ButtonCameraModeClick(false);
    SlideContainer->SetSelectedSlide(index);
    ButtonStopClick();
    // Undo never crosses a slide boundary.
    HistoryManager->Clear();
    HistoryManager->SetSlideLookup([this] { return GetCurrentSlide(); });
    HistoryManager->SetOwnerForm(this);
    BackgroundToComponents();
    KeyFrameArea.UpdateKeyFrameBrowser();
    KeyFrameArea.UpdateCameraModeControls(true);
    IsModified = false;
    mSelectedUpdate = 1;
    mWasCreate = 1;
    FoundChangeVideoParams = DontShowAskVideoDuration = false;
    LayerListArea.UpdatePreviewLayersState();
    AudioToComponents();
    RefreshEditorWavePaint(this);
    showSlideIndex();
    if (RenderThread) RenderThread->waitRenderOneFrame();
    if (Host) {
        Host->SelectTimeLineFrame(index);
        Host->SaveCurrentSlideForEditor();
    }
}

void TFormEditor::ButtonUndoClick() {
    setUpdatesEnabled(false);
    try {
        HistoryManager->Undo();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    PanelPlayer->setFocus();
    if (Host) Host->FillVolumeMapAll();
    RefreshEditorWavePaint(this);
}

void TFormEditor::ButtonVideoClick() {
    EditorShellOpen()(WebLink(IsEditTemplateMode && IsTransitionTemplate ? TWebLink::CreateTransitions
                                                                         : TWebLink::Editing));
}

void TFormEditor::ButtonVideoCameraClick() {
    EditorShellOpen()(WebLink(TWebLink::Camera));
}

void TFormEditor::ButtonCloseVideoClick() {
    SetTag(PanelVideo, 1);
    PanelVideo->setVisible(false);
}

void TFormEditor::ButtonSetVolumeClick() {
    PageControl->setCurrentWidget(PageAudio);
    PageControlChange();
}

// ---- the undo history's view of the window ------------------------------------------------

uint32_t TFormEditor::PageIndex() const {
    return uint32_t(std::max(0, PageControl->currentIndex()));
}

void TFormEditor::SetPageIndex(uint32_t Index) {
    PageControl->setCurrentIndex(int(Index));
}

int32_t TFormEditor::TrackBarPosition() const {
    return int32_t(TrackBar->Position());
}

void TFormEditor::SetTrackBarPosition(int32_t Position) {
    TrackBar->SetPosition(Position);
}

TTrackList* TFormEditor::TimeLineTracks() const {
    return Host ? Host->TimeLineTracks() : nullptr;
}

TTrackList* TFormEditor::TimeLineRecords() const {
    return Host ? Host->TimeLineRecords() : nullptr;
}
