/*
 * Drives the show player of the main window: it starts and ends the render and load threads,
 * steers playback, and lends the scene to the slide editor. The clock in ContextTimers[0] holds
 * the playing state and the show time; playback and track-bar code sets it, and the timer tick
 * turns it into labels, bar position and timeline selection. While paused the tick dies out by
 * itself, so a visible change has to wake it through KickTick or SetUpdateSlides. Code that
 * rebuilds slides takes the SlideContainer lock, as the render thread shares them. CreateOpenGL
 * comes first, and after PrepareEditor the tick stays off until StartRender.
 */
#include "ActionsOpenGL.h"

#include "ActionsHistorySlide.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTransitions.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "FileDialogFilter.h"
#include "GeometryContainer.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Layer.h"
#include "LayerBackground.h"
#include "LoadThread.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "PanelEngine3D.h"
#include "PanelFrameSink.h"
#include "PosBar.h"
#include "ProjectHost.h"
#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "StoredPaths.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "TimeLineV21.h"
#include "VeyLabelTime.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"
#include "VeyTempManager.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

using SceneHold = std::lock_guard<TSceneLock>;

// The position bar's range.
constexpr int64_t kBarMax = 100000;

// Without an AppLog the line is dropped silently, so callers need no check of their own.
void logLine(const QString& line) {
    if (AppLog) AppLog->LogI(line);
}

// A count of 0 rejects every index, and -1 is rejected whatever the count, so callers can pass
// "nothing chosen" values unchecked.
bool inRange(int index, int count) {
    return index >= 0 && index < count;
}

// Runs Work, swallowing what it throws: steps whose failure must not stop
// the rest (the tick re-arms its timer, the hand-over frees its copies).
template <typename F> void guarded(F&& Work) {
    try {
        Work();
    } catch (...) {
    }
}

// The entry is empty before the first CreateOpenGL makes it and again after a complete
// DestroyOpenGL, so callers test the result or a member that exists only alongside it.
TMyTimer* clock0() {
    return ContextTimers[0].get();
}

} // namespace

TActionsOpenGL::TActionsOpenGL(TMainForm* Form) : QObject(Form), FForm(Form) {
    if (FForm && FForm->TrackBar) {
        FForm->TrackBar->SetMin(0);
        FForm->TrackBar->SetMax(kBarMax);
    }
    // -1 means that playback has not yet recorded a starting slide; Stop then takes its rewind
    // branch instead of returning to a slide.
    LastSlideIndex = -1;
}

TActionsOpenGL::~TActionsOpenGL() {
    DestroyOpenGL();
}

// The count survives a change of panel, because ChangeOpenGLPanel copies it into the new sink.
// Without a sink it reads 0.
int64_t TActionsOpenGL::FramesToPanel() const {
    return FSink ? FSink->mFrames.load() : 0;
}

// ---- life -------------------------------------------------------------------------------

void TActionsOpenGL::CreateOpenGL(TPanelEngine3D* PanelPlayer) {
    // A living render thread makes a second call a no-op, so nothing built below is replaced under
    // it.
    if (FRenderThread || !PanelPlayer) return;
    logLine(QStringLiteral("ActionsOpenGL.CreateOpenGL Begin"));
    FCreated = true;
    // Raised by hand, not through SetUpdateSlides: the first tick that runs will measure the show
    // and write the captions.
    mUpdateSlides = 1;
    freeSavedCopies();
    logLine(QStringLiteral("TMyTimer.Create()"));
    if (!ContextTimers[0]) ContextTimers[0] = std::make_unique<TMyTimer>();
    // A clock that already existed is reused, so it is stopped here; otherwise the new player
    // could come up in the playing state.
    ContextTimers[0]->Stop();
    logLine(QStringLiteral("TEXTURES and GEOMETRIES create"));
    // The texture caches come from the start steps; a window made without
    // them (tests, tools) makes its own and frees them again.
    if (!TextureContainerGroups[0]) {
        CreateTextureGroups();
        // Remembered so that DestroyOpenGL frees the groups made here and leaves alone those that
        // were there before.
        FOwnTextureGroups = true;
    }
    for (auto& pool : GeometryContainers)
        pool = std::make_unique<TGeometryContainer>();
    SlideContainer = std::make_unique<TSlideContainer>();
    UpdateRamkaLayers();
    logLine(QStringLiteral("LoadThread"));
    FLoadThread = std::make_unique<TLoadThread>(true);
    FLoadThread->Start();

    FPanelPlayer = PanelPlayer;
    // The sink is owned here while the render thread gets a bare pointer to it, so it must outlive
    // the thread's use of it: DestroyOpenGL resets it only after the thread has ended or been
    // detached from it.
    FSink = std::make_unique<TPanelFrameSink>(PanelPlayer);
    FRenderThread = std::make_unique<TRenderThread>(true, false);
    const QSize screen = PanelPlayer->screen() ? PanelPlayer->screen()->size() : QSize(1920, 1080);
    FRenderThread->mScreenWidth = screen.width();
    FRenderThread->mScreenHeight = screen.height();
    FRenderThread->SetHwnd(FSink.get());
    FRenderThread->setClearColor({0, 0, 0});
    FRenderThread->setGpu(TGpu::Player);
    // A panel without a size yet is skipped; FormOnResize passes the real size on as soon as the
    // layout is done.
    if (PanelPlayer->width() > 0 && PanelPlayer->height() > 0)
        FRenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());
    // This window is hidden when the program starts: its context is made once
    // the event loop runs, after the first window is on the screen (or at once
    // when something waits for a frame before that).
    logLine(QStringLiteral("RenderThread.Start"));
    FRenderThread->HoldStart();
    // The panel is the timer's context, so the call is dropped if the panel dies first. The thread
    // is tested again because DestroyOpenGL may have run before the event loop got here.
    QTimer::singleShot(0, PanelPlayer, [this] {
        if (FRenderThread) FRenderThread->ReleaseStart();
    });
    FRenderThread->renderOneFrameAndStop();
    // The callback captures this object, so it is cleared whenever the output leaves the panel: in
    // ChangeOpenGLPanel and at the start of the teardown.
    PanelPlayer->OnPaint = [this] { FormOnPaint(); };
    logLine(QStringLiteral("ActionsOpenGL.CreateOpenGL End"));
}

// Takes everything down in the order of use: the paint callback, the render thread, the load
// thread, the sink, and last the scene data the threads read. A repeated call, such as the
// destructor's after an explicit one, stops the timer and ends at the FCreated test.
void TActionsOpenGL::DestroyOpenGL() {
    if (FForm && FForm->TimerOpenGL) FForm->TimerOpenGL->stop();
    // Only what CreateOpenGL built is torn down.
    if (!FCreated) return;
    // Cleared before the thread goes, so that a repaint during the teardown cannot ask it for
    // another frame.
    if (FPanelPlayer) FPanelPlayer->OnPaint = nullptr;
    bool renderEnded = true;
    if (FRenderThread) {
        // The GPU objects are freed by the thread that owns them, in its
        // upkeep, which runs only while frames may play; a thread without a
        // context has none to free and would never answer.
        FRenderThread->CanPlayFrames();
        // The thread's context goes with it: its textures, buffers and
        // programs need no deletion one by one (a long list after a session
        // of many layers), only their memory freed.
        FRenderThread->LetGLObjectsDieWithContext();
        // A thread that was never created or has already finished cannot answer, so the release
        // requests are made only to a running one.
        if (FRenderThread->Created() && !FRenderThread->Finished()) {
            if (TTextureContainerGroup* group = TextureContainerGroups[0]) group->ReleaseAll();
            if (SlideContainer) {
                // The current slide is looked up and released under one lock, so it cannot be
                // swapped or freed between the two calls.
                SceneHold hold(SlideContainer->lock());
                if (TSlide* slide = SlideContainer->getCurrentSlide()) slide->ReleaseResources(0);
            }
            if (GeometryContainers[0]) GeometryContainers[0]->Release(2000);
        }
        // The result decides the rest of the teardown: true lets the thread be joined and freed,
        // false means it may still be drawing and must be left behind together with its data.
        renderEnded = FRenderThread->Close();
        if (renderEnded) {
            FRenderThread->Terminate();
            FRenderThread->WaitFor();
            FRenderThread.reset();
        } else {
            // Freeing a thread that still draws the scene would pull the
            // scene from under it: it is left to the process's end.
            logLine(QStringLiteral("ActionsOpenGL.DestroyOpenGL: the render thread did not end in time"));
            // The sink is freed further down in either case, so the thread left running has to let
            // go of it first. Releasing the unique_ptr then gives up ownership without running the
            // destructor.
            FRenderThread->SetHwnd(nullptr);
            (void)FRenderThread.release();
        }
    }
    if (FLoadThread) {
        FLoadThread->Close();
        FLoadThread->Terminate();
        FLoadThread->WaitFor();
        FLoadThread.reset();
    }
    FSink.reset();
    freeSavedCopies();
    FCreated = false;
    // A render thread that did not end may still read the slides, the geometry, the clock and the
    // textures, so these stay alive with it.
    if (!renderEnded) return;
    SlideContainer.reset();
    for (auto& pool : GeometryContainers)
        pool.reset();
    ContextTimers[0].reset();
    if (FOwnTextureGroups) {
        DestroyTextureGroups();
        FOwnTextureGroups = false;
    }
}

void TActionsOpenGL::ActivateOpenGL() {
    KickTick();
    if (SlideContainer) SlideContainer->mTimeExactly = 1;
}

// Moves the output to another panel, such as a wizard's, without restarting the render thread. The
// size is not touched here: FormOnResize resizes the output only for the panel that is
// FPanelPlayer, so a layout of the new panel has to follow this call to take effect.
void TActionsOpenGL::ChangeOpenGLPanel(TPanelEngine3D* Panel) {
    if (!FRenderThread || !Panel || Panel == FPanelPlayer) return;
    if (FPanelPlayer) FPanelPlayer->OnPaint = nullptr;
    auto sink = std::make_unique<TPanelFrameSink>(Panel);
    // The count carries on: after 120 frames on the old panel the next one on the new panel is the
    // 121st.
    sink->mFrames = FramesToPanel();
    // The thread is switched to the new sink before the assignment below destroys the old one; the
    // other way round it could deliver a frame to a freed sink.
    FRenderThread->ChangeOutHwnd(sink.get());
    FSink = std::move(sink);
    FPanelPlayer = Panel;
    Panel->OnPaint = [this] { FormOnPaint(); };
}

// Nothing is done while frames are running, since the next one is drawn at the new size anyway.
void TActionsOpenGL::ExitSizeMove() {
    // A finished move or resize keeps the position: the clock is paused,
    // not rewound, before the frame is drawn again.
    if (!FRenderThread || !FRenderThread->isStopped()) return;
    if (clock0()) clock0()->Pause();
    FRenderThread->renderOneFrameAndStop();
}

// ---- tick -------------------------------------------------------------------------------

namespace {
// Paused ticks after a change: five, so that the every-fifth-tick work (the
// status bar, the edit buttons, the undo items) runs once after it.
constexpr int kTicksAfterChange = 5;
} // namespace

// Wakes the tick after a change. It may be called from another thread: a QTimer can only be
// started in its own thread, so the call is then queued to this object's thread. While the editor
// holds the scene the request is dropped, and StartRender makes a new one when it draws again.
void TActionsOpenGL::KickTick() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { KickTick(); }, Qt::QueuedConnection);
        return;
    }
    if (FEditorHoldsScene || !FForm || !FForm->TimerOpenGL) return;
    FTicksToSettle = kTicksAfterChange;
    // An active timer is not started again, because a restart would begin its interval anew and
    // frequent calls could hold the tick off.
    if (!FForm->TimerOpenGL->isActive()) FForm->TimerOpenGL->start();
}

// The flag is set before the kick, so the tick started by it already finds the flag.
void TActionsOpenGL::SetUpdateSlides() {
    mUpdateSlides = 1;
    KickTick();
}

// The choice of form depends on the length of the whole show and not on Seconds, so the position
// and the total are written in the same layout. A show of exactly 3600 seconds still counts as
// short.
QString TActionsOpenGL::timeText(double Seconds) const {
    return MsToTimeText(Round(Seconds * 1000), true, mAllTime > 3600, true);
}

// Places the bar and the timeline marker from one time in seconds. With the bar's range of 0 to
// 100000 and a show of 120 s, t = 30 gives a share of 0.25, position 25000 and marker 30000 ms. A
// time past the end is clamped to the bar's maximum, which UpdateTimer takes as the end of the
// show.
void TActionsOpenGL::setBarFromTime(double t) {
    TPosbar* bar = FForm->TrackBar;
    // An empty show (only the placeholder slide) keeps the bar at its start.
    int64_t position = bar->Min();
    if (mAllTime > 0) {
        const double share = std::clamp(t / mAllTime, 0.0, 1.0);
        position = bar->Min() + Trunc(double(bar->Max() - bar->Min()) * share);
    }
    bar->SetPosition(position);
    TimeLinePositionMs = Trunc(t * 1000);
    setTimeLinePosition(TimeLinePositionMs);
}

// An index outside the frames, such as the initial LastSlideIndex of -1, leaves the selection as
// it is.
void TActionsOpenGL::selectTimeLineFrame(int Index, bool Scroll) {
    TTimeLineV21* timeLine = FForm->TimeLine;
    if (!timeLine || !inRange(Index, timeLine->FrameList().Count())) return;
    timeLine->SelectFrame(Index, true, Scroll);
}

// One tick of the player. The timer is stopped on entry and started again at the end, so a slow
// tick or a nested event loop cannot bring in a second one. The work runs inside guarded lambdas:
// a return or an exception in them leaves only the lambda, and the code that re-arms the timer is
// still reached.
void TActionsOpenGL::UpdateTimer() {
    if (!FRenderThread || !SlideContainer || !clock0()) return;
    QTimer* timer = FForm->TimerOpenGL;
    timer->stop();
    ++TimerTag;
    guarded([&] {
        TMyTimer& clock = *clock0();
        double t = clock.Get();
        // The flag is taken and cleared in one step before the work, so a request that arrives
        // meanwhile is kept for the next tick instead of being wiped.
        if (mUpdateSlides.exchange(0) == 1) {
            FTicksToSettle = std::max(FTicksToSettle, kTicksAfterChange);
            UpdateRamkaLayers();
            SlideContainer->updateSlideTime();
            // The placeholder slide has a length in the container, but the show counts as empty,
            // so its time is set to 0 here.
            const bool empty = board() && board()->FirstSlideEmpty;
            mAllTime = empty ? 0 : SlideContainer->mAllTime;
            const int oldLength = int(FForm->LabelTime2->Caption().size());
            FForm->LabelTime2->SetCaption(timeText(mAllTime));
            const QString showTime = CAPTION_AUDIO_PAGE_SHOW_TIME + QStringLiteral(": ") +
                                     MsToTimeText(Round(mAllTime * 1000), false, true, true);
            FForm->LabelSlideShowTime1->SetCaption(showTime);
            FForm->LabelSlideShowTime2->SetCaption(showTime);
            // The layout is redone only when the number of characters changed, as a different
            // digit alone does not need more room.
            if (FForm->LabelTime2->Caption().size() != oldLength) FForm->PanelRightResize();
            setBarFromTime(t);
            if (Links.FillVolumeMapAll) Links.FillVolumeMapAll();
            // The show's length may have changed with the same slides chosen:
            // the status bar's length is written anew whatever else it holds.
            if (TMainForm::StandIns().UpdateStatusBar) TMainForm::StandIns().UpdateStatusBar(true);
            if (FForm->TimeLine) FForm->TimeLine->InvalidateComponent(false);
        }
        const bool playing = IsPlaying();
        // TimerTag runs from 1 to 5 and is then reset, so the remainder is 0 once in each round of
        // five ticks, at 4.
        if (!playing && TimerTag % 4 == 0 && project()) project()->UpdateHistoryItems();
        FForm->LabelTime1->SetCaption(timeText(t));
        for (TVeyLabelTime* label : {FForm->LabelTime1, FForm->LabelTime2})
            if (label->LastOptimalWidth() > 0) label->resize(label->LastOptimalWidth(), label->height());
        FForm->ButtonPlay->setCheckable(true);
        FForm->ButtonPlay->setChecked(playing);
        // Everything below follows a running show. The return leaves only the lambda, so a paused
        // tick still gets to the settling count after it.
        if (!playing) return;

        // Stop after each slide.
        const int count = SlideContainer->Count();
        const int current = SlideContainer->getCurrentNum();
        if (SlideContainer->mKeys.load() && inRange(current, count)) {
            const TSlide* slide = SlideContainer->GetItems(current);
            // A slide that begins at 10 s and lasts 5 s is over at the first tick with t of 15 or
            // more.
            if (slide->mBeginTime + slide->mTimeLength <= t) {
                PlayPause(true, true, false);
                // The next slide is chosen, and after the last one the first. The clock is paused
                // by now but t still holds this tick's time, so the end-of-show test below also
                // sees the end of the last slide.
                SlideContainer->SetSelectedSlide(current + 1 < count ? current + 1 : 0);
                FRenderThread->renderOneFrameAndStop();
            }
        }
        setBarFromTime(t);
        TPosbar* bar = FForm->TrackBar;
        // A show of no length ends on its first playing tick; otherwise the bar at its maximum,
        // set just above from t, marks the end.
        if (mAllTime <= 0 || bar->Position() >= bar->Max()) {
            if (!SlideContainer->mRepeat.load()) {
                if (FForm->IsFullscreen()) FForm->ButtonFullscreenClick();
                if (transitionPreviewRunning()) {
                    // A running transition preview ends by putting its slide back, not by the
                    // usual stop, which would move the selection.
                    restoreTransitionPreview();
                } else {
                    const TWizardPlayer wizard = Links.OpenWizard ? Links.OpenWizard() : TWizardPlayer{};
                    // IgnorePlaying is true because the stop after a slide may have paused the
                    // clock a few lines above, and Stop would otherwise do nothing. With a wizard
                    // open its Sender makes Stop rewind to the start rather than go back to the
                    // slide playback began at.
                    Stop(wizard.Sender, true);
                }
                return;
            }
            // On repeat the clock goes back to 0 and the show plays on; t is reset as well so that
            // it agrees with the clock.
            clock.SetTime(0);
            t = 0;
            SlideContainer->SetSelectedSlide(0);
        }
        const int rendered = SlideContainer->getCurrentRenderSlide();
        TTimeLineV21* timeLine = FForm->TimeLine;
        const bool preview = transitionPreviewRunning();
        // The timeline follows the slide being drawn. A frame already chosen, itself or through
        // its effect, is not selected again, so playing through one slide does not reselect it on
        // every tick.
        if (timeLine && !preview && inRange(rendered, timeLine->FrameList().Count()) &&
            timeLine->FrameIndex() != rendered && timeLine->EffectIndex() != rendered)
            timeLine->SelectFrame(rendered, false, true);
    });
    // Playing, the tick follows the clock; paused, it stops once it has
    // shown the last change.
    if (IsPlaying() || FTicksToSettle > 0) {
        // Counts down only while paused. After a kick sets the count to 5, five paused ticks start
        // the timer again and the sixth finds 0 and leaves it off, unless another change has
        // raised the count meanwhile.
        if (!IsPlaying()) --FTicksToSettle;
        timer->start();
    }
    // Slower work, done on every fifth tick. It has its own guard, and the counter is reset
    // outside it, so a failure here cannot keep the counter growing.
    if (TimerTag > 4) {
        guarded([&] {
            if (TMainForm::StandIns().UpdateStatusBar) TMainForm::StandIns().UpdateStatusBar(false);
            const bool preview = transitionPreviewRunning();
            // The edit buttons give way to the image preview, to a bar being dragged, to full
            // screen and to a playing show; a playing transition preview is the exception and
            // leaves them visible.
            const bool visible = !(Links.ImagePreviewShown && Links.ImagePreviewShown()) &&
                                 FForm->TrackBar->Moving() == msNone && !FForm->IsFullscreen() &&
                                 !(IsPlaying() && !preview);
            FForm->PanelButtonEdit->setVisible(visible);
            FForm->PanelButtonEditText->setVisible(visible);
        });
        TimerTag = 0;
        // Asks again for a picture if the panel still has none, in case the first request brought
        // no frame.
        FormOnPaint();
    }
}

// Gives every slide that lacks one a frame layer. It can be called repeatedly, since slides with a
// layer named "ramka" are skipped; the added layer must carry that name, or each call would add
// one more.
void TActionsOpenGL::UpdateRamkaLayers() {
    if (!SlideContainer) return;
    SceneHold hold(SlideContainer->lock());
    for (TSlide* slide : *SlideContainer) {
        const std::vector<TLayer*> layers = slide->Layers();
        const bool hasFrame = std::any_of(layers.begin(), layers.end(),
                                          [](const TLayer* l) { return l->name == QLatin1String("ramka"); });
        if (hasFrame) continue;
        auto frame = std::make_unique<TLayerRamka>();
        // The geometry is made before the slide takes ownership, as the local pointer is empty
        // after the move.
        frame->createGeometry(true);
        slide->Add(std::move(frame));
    }
}

// A repaint asks for a frame only if the thread is stopped and the panel has no picture; with a
// picture there is nothing to render again.
void TActionsOpenGL::FormOnPaint() {
    if (FRenderThread && FRenderThread->isStopped() && FPanelPlayer && FPanelPlayer->Frame().isNull())
        FRenderThread->renderOneFrameAndStop();
}

// A thread that is not stopped is left alone, so this never ends a running playback, but the tick
// is woken in either case.
void TActionsOpenGL::RenderAndStop() {
    if (FRenderThread && FRenderThread->isStopped()) FRenderThread->renderOneFrameAndStop();
    KickTick();
}

// ---- layout -----------------------------------------------------------------------------

QRect TActionsOpenGL::PlayerArea(const QSize& Parent, const QWidget* Top, const QWidget* Bottom) {
    int bottom = Parent.height();
    // The bottom panel limits the area only if neither panel is hidden. isHidden is used, not
    // isVisible, because children of a window not yet shown count as invisible though they take
    // part in the layout. With a parent of 800 x 600 and the bottom panel at y = 540 the limit is
    // 536, and the area is 798 x 535 at (1, 1).
    if (Top && Bottom && !Top->isHidden() && !Bottom->isHidden()) bottom = Bottom->y() - 4;
    // From (1, 1) up to, not including, (width - 1, bottom).
    return QRect(1, 1, Parent.width() - 2, bottom - 1);
}

// The caption is measured in both buttons' fonts and the wider result is used. A text of 90 with
// spacing 4 and a 16-pixel icon gives 90 + 4 + 16 + 24 = 134; a text of 60 would give 104 and is
// raised to 120.
int TActionsOpenGL::EditButtonWidth(const QPushButton* ButtonEdit, const QPushButton* ButtonEditText) {
    const QString caption = ButtonEdit->text().isEmpty() ? ButtonEdit->toolTip() : ButtonEdit->text();
    const int text = std::max(ButtonEdit->fontMetrics().horizontalAdvance(caption),
                              ButtonEditText->fontMetrics().horizontalAdvance(caption));
    const int spacing =
        ButtonEdit->property("Spacing").isValid() ? ButtonEdit->property("Spacing").toInt() : 4;
    return std::max(120, text + spacing + ButtonEdit->iconSize().width() + 24);
}

void TActionsOpenGL::FormOnResize(TPanelEngine3D* PanelPlayer, QWidget* PanelPlayerParent,
                                  QPushButton* ButtonEditText, QPushButton* ButtonEdit,
                                  QWidget* PanelEditButtonText, QWidget* PanelEditButton,
                                  QWidget* PanelPlayerBottom, QWidget* PanelPlayerTop) {
    if (!PanelPlayer || !PanelPlayerParent) return;
    const QRect area = PlayerArea(PanelPlayerParent->size(), PanelPlayerTop, PanelPlayerBottom);
    // Before CreateOpenGL there is no scene to ask, so the panel is laid out as 4:3.
    const double aspect = SlideContainer ? SlideContainer->GetAspect() : 4.0 / 3.0;
    // The aspect is passed as a whole-number ratio, 4:3 becoming 13333 to 10000. The right and
    // bottom edges are computed from the size because QRect::right() and bottom() give the last
    // pixel, one less than the edge TRect needs.
    const TRect fitted =
        GetFitRect(TRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
                   Round(aspect * 10000), 10000);
    const QRect player(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
    if (PanelPlayer->geometry() != player) PanelPlayer->setGeometry(player);
    // The output draws at the size of the panel it goes to: fitting another
    // one (the host window's while a wizard holds the output, as a new
    // project from the wizard does, or a wizard's before it takes it) leaves
    // that size alone.
    if (FRenderThread && PanelPlayer == FPanelPlayer)
        FRenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());

    // Wizards pass null for the buttons, so for them the work ends once the player has been
    // fitted.
    if (!ButtonEditText || !ButtonEdit || !PanelEditButtonText || !PanelEditButton || !PanelPlayerBottom)
        return;
    // The measured width is kept in the panel's Tag property. It is taken once, so later resizes
    // reuse it, and a positive value set beforehand is used as it stands.
    int width = PanelEditButton->property("Tag").toInt();
    if (width <= 0) {
        width = EditButtonWidth(ButtonEdit, ButtonEditText);
        PanelEditButton->setProperty("Tag", width);
    }
    const int parentWidth = PanelPlayerParent->width();
    int secondWidth = width;
    // With a width of 134, a parent narrower than 536 turns the second button into an icon. Its
    // text is parked in the tooltip and comes back from there when there is room; the test for
    // empty text keeps a second narrow pass from overwriting the parked text with nothing.
    if (parentWidth < 4 * width) {
        if (!ButtonEditText->text().isEmpty()) ButtonEditText->setToolTip(ButtonEditText->text());
        ButtonEditText->setText(QString());
        // The division is done in whole numbers first: a height of 38 gives 3 * 12 = 36.
        secondWidth = PanelEditButtonText->height() / 10 * 12;
    } else if (ButtonEditText->text().isEmpty()) {
        ButtonEditText->setText(ButtonEditText->toolTip());
        ButtonEditText->setToolTip(QString());
    }
    PanelEditButton->resize(width, PanelEditButton->height());
    PanelEditButtonText->resize(secondWidth, PanelEditButtonText->height());
    ButtonEdit->resize(width, ButtonEdit->height());
    ButtonEditText->resize(secondWidth, ButtonEditText->height());
    // Centres both buttons with 20 pixels between them: a parent of 800 and two widths of 134 put
    // the first at 256 and the second at 410.
    const int left = (parentWidth - width - secondWidth - 20) / 2;
    const int playerBottom = PanelPlayer->geometry().bottom() + 1;
    const int gap = PanelPlayerBottom->y() - playerBottom;
    const int h = PanelEditButton->height();
    // The buttons are centred in the gap under the player but end at least 12 pixels above the
    // bottom panel. With the player ending at 500, the panel at 540 and a height of 30, centring
    // gives 505 and the limit 502, so the top is 498; in a small gap the buttons overlap the
    // picture.
    const int top = std::min(playerBottom + (gap - h) / 2, PanelPlayerBottom->y() - h - 8) - 4;
    PanelEditButton->move(left, top);
    PanelEditButtonText->move(left + width + 20, top);
}

void TActionsOpenGL::MainFormOnResize() {
    FormOnResize(FForm->PanelPlayer, FForm->PanelRight, FForm->ButtonEditText, FForm->ButtonEdit,
                 FForm->PanelButtonEditText, FForm->PanelButtonEdit, FForm->PanelPlayerBottom,
                 FForm->PanelPlayerTop);
}

void TActionsOpenGL::WizardFormOnResize() {
    if (!Links.OpenWizard) return;
    const TWizardPlayer wizard = Links.OpenWizard();
    if (wizard.Sender)
        FormOnResize(wizard.Panel, wizard.Parent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- playback ---------------------------------------------------------------------------

bool TActionsOpenGL::IsPlaying() const {
    // The clock alone decides, not the render thread, which may also be drawing a single frame
    // while the show is paused. Without a clock nothing plays.
    return clock0() && !clock0()->isPause();
}

// With Pause false this is a toggle: it starts a paused show and pauses a playing one, so callers
// who want one direction check IsPlaying first. With Pause true it never starts. BassPlay adds
// music, the play counter and the remembered starting slide, but only on a start; a pause halts
// the music in any case. RenderWait decides whether the pause waits for its frame.
void TActionsOpenGL::PlayPause(bool BassPlay, bool Pause, bool RenderWait) {
    if (!FRenderThread || !clock0()) return;
    if (Links.HideImagePreview) Links.HideImagePreview();
    TMyTimer& clock = *clock0();
    TTimeLineV21* timeLine = FForm->TimeLine;
    // A timeline without frames cannot be played, so such a start request falls through to the
    // pause branch.
    if (clock.isPause() && !Pause && timeLine && timeLine->FrameList().Count() > 0) {
        {
            // The render thread reads those start times.
            SceneHold hold(SlideContainer->lock());
            UpdateLayerStartTimes(SlideContainer.get());
        }
        if (BassPlay) {
            const int rendered = SlideContainer->getCurrentRenderSlide();
            if (inRange(rendered, timeLine->FrameList().Count()))
                timeLine->SelectFrame(rendered, false, false);
            // The music is prepared while the clock still stands, so the time this takes does not
            // count as show time.
            if (Links.MusicPrepare) Links.MusicPrepare(Trunc(clock.Get() * 1000));
            // Stop goes back to this slide. A start without BassPlay leaves the earlier value in
            // place.
            LastSlideIndex = rendered;
        }
        FRenderThread->Play();
        clock.Play();
        KickTick();
        if (BassPlay) {
            if (Links.MusicPlay) Links.MusicPlay();
            if (Links.StartPlayCounter) Links.StartPlayCounter();
        }
        return;
    }
    if (Links.MusicPause) Links.MusicPause();
    clock.Pause();
    if (RenderWait)
        FRenderThread->renderOneFrameAndWait();
    else
        FRenderThread->renderOneFrameAndStop();
    if (Links.StopPlayCounter) Links.StopPlayCounter();
    KickTick();
}

// Pause is passed as true, so when only the simple player is running the call cannot start the
// paused show by toggling it.
void TActionsOpenGL::PauseIfPlaying() {
    if (IsPlaying() || (Links.SimplePlayerPlaying && Links.SimplePlayerPlaying()))
        PlayPause(true, true, false);
}

// A null Sender never matches, so a Stop without a sender is not mistaken for one from the wizard.
bool TActionsOpenGL::wizardSender(QObject* Sender) const {
    if (!Sender || !Links.OpenWizard) return false;
    return Links.OpenWizard().Sender == Sender;
}

// Ends playback in one of two ways: it rewinds to the start of the show if no valid starting slide
// is known or the wizard asks, and otherwise goes back to the slide playback began at. A show that
// is not playing is left alone unless IgnorePlaying is set.
void TActionsOpenGL::Stop(QObject* Sender, bool IgnorePlaying) {
    if (Links.HideImagePreview) Links.HideImagePreview();
    if (!FRenderThread || !clock0()) return;
    if (!IsPlaying() && !IgnorePlaying) return;
    KickTick();
    TMyTimer& clock = *clock0();
    if (Links.MusicPause) Links.MusicPause();
    clock.Pause();
    TTimeLineV21* timeLine = FForm->TimeLine;
    const int frames = timeLine ? timeLine->FrameList().Count() : 0;
    // The remembered slide is checked against the present frames because slides may have been
    // removed since playback began: index 5 is out of range once only five are left.
    if (!inRange(LastSlideIndex, frames) || wizardSender(Sender)) {
        clock.Stop();
        FRenderThread->JustStop();
        FRenderThread->renderOneFrameAndStop();
        // The bar, the marker, the scene and the timeline are all set to the start here, since the
        // ticks after a stop do not move them.
        FForm->TrackBar->SetPosition(FForm->TrackBar->Min());
        TimeLinePositionMs = 0;
        setTimeLinePosition(0);
        SlideContainer->SetSelectedSlide(0);
        if (timeLine && frames > 0) timeLine->SelectFrame(0, false, true);
        return;
    }
    FRenderThread->renderOneFrameAndStop();
    selectTimeLineFrame(LastSlideIndex, true);
}

// Begins a drag of the position bar. A playing show is paused for its duration, because
// ChangeTrackBar refuses to seek while the clock runs, and ChangeTrackBarEnd starts it again.
void TActionsOpenGL::ChangeTrackBarBegin() {
    if (transitionPreviewRunning()) {
        // Cancelling a transition preview is not a pause to be resumed, so the end of the drag
        // must not start playback.
        PlayOnTrackBar = false;
        restoreTransitionPreview();
        return;
    }
    // The state is read before PlayPause changes it; afterwards IsPlaying would be false and the
    // show would stay paused.
    PlayOnTrackBar = MovingTrackBar = IsPlaying();
    if (PlayOnTrackBar) PlayPause(true, true, false);
}

// Seeks to where the bar stands. While the show plays the tick moves the bar itself, so the method
// returns at once and those moves are not taken for seeks.
void TActionsOpenGL::ChangeTrackBar(bool MoveToSlide) {
    if (!FRenderThread || !SlideContainer || IsPlaying()) return;
    TTimeLineV21* timeLine = FForm->TimeLine;
    if (!timeLine || timeLine->FrameList().Count() == 0) return;
    TPosbar* bar = FForm->TrackBar;
    const int64_t range = bar->Max() - bar->Min();
    // An empty range or show maps nowhere: nothing moves.
    if (range <= 0 || SlideContainer->mAllTime <= 0) return;
    if (Links.HideImagePreview) Links.HideImagePreview();
    // The reverse of setBarFromTime: position 25000 of 100000 in a show of 120 s is 30 s.
    const double t = double(bar->Position() - bar->Min()) * SlideContainer->mAllTime / double(range);
    clock0()->SetTime(t);
    const int slide = SlideContainer->GetSlideAtTime(t);
    if (inRange(slide, timeLine->FrameList().Count())) timeLine->SelectFrame(slide, false, MoveToSlide);
    TimeLinePositionMs = Round(t * 1000);
    setTimeLinePosition(TimeLinePositionMs);
    RenderAndStop();
}

void TActionsOpenGL::ChangeTrackBarEnd() {
    MovingTrackBar = false;
    // PlayPause toggles here, hence the IsPlaying test: a show that was started again in the
    // meantime would be paused by the call. The restart also makes the slide reached by the drag
    // the one Stop returns to.
    if (PlayOnTrackBar && !IsPlaying()) PlayPause(true, false, false);
    PlayOnTrackBar = false;
}

// Repainting is off while the window changes, so the steps in between are not seen. The work is
// guarded so that updates are switched on again even if a step throws; otherwise the window would
// stay frozen.
void TActionsOpenGL::SetFullscreenMode(bool Mode, bool) {
    TMainForm* f = FForm;
    LastMousePos = QPoint(0, 0);
    f->setUpdatesEnabled(false);
    guarded([&] {
        if (Mode) {
            // The margin, position, size and state are read before anything is changed, as they
            // are what leaving full screen puts back.
            OldMarginsMainMenu = f->PanelMain->contentsMargins().top();
            OldFormPos = f->pos();
            OldFormSize = f->size();
            OldFormState = f->windowState();
            f->setWindowState(Qt::WindowFullScreen);
            f->PanelRight->setStyleSheet(QStringLiteral("background-color: black;"));
            f->raise();
            if (Links.HideMainMenuItems) Links.HideMainMenuItems();
            QMargins m = f->PanelMain->contentsMargins();
            m.setTop(0);
            f->PanelMain->setContentsMargins(m);
            f->ButtonFullscreen->setToolTip(CAPTION_HINT_FULLSCREEN_2);
        } else {
            f->setWindowState(OldFormState);
            // Size and position are put back only for a window that was neither maximised nor full
            // screen; for the others the saved values are those of the enlarged window and would
            // spoil the state just restored.
            if (!(OldFormState & (Qt::WindowMaximized | Qt::WindowFullScreen)) && OldFormSize.isValid()) {
                f->resize(OldFormSize);
                f->move(OldFormPos);
            }
            f->PanelRight->setStyleSheet(QStringLiteral("background-color: silver;"));
            if (Links.ShowMainMenuItems) Links.ShowMainMenuItems();
            QMargins m = f->PanelMain->contentsMargins();
            m.setTop(OldMarginsMainMenu);
            f->PanelMain->setContentsMargins(m);
            f->ButtonFullscreen->setToolTip(CAPTION_HINT_FULLSCREEN_1);
        }
        for (QWidget* w : {f->SplitterTimeLine, static_cast<QWidget*>(f->TimeLine),
                           static_cast<QWidget*>(f->StatusBar), static_cast<QWidget*>(f->PageControlMain),
                           f->SplitterLeft, f->PanelPlayerTop, f->PanelPlayerBottom, f->PanelMainTop})
            if (w) w->setVisible(!Mode);
        f->PanelRight->setContentsMargins(Mode ? QMargins() : QMargins(2, 2, 2, 2));
        f->SplitterLeft->move(f->width() - f->SplitterLeft->width(), f->SplitterLeft->y());
        if (f->TimeLine)
            f->SplitterTimeLine->move(f->SplitterTimeLine->x(),
                                      f->TimeLine->y() - f->SplitterTimeLine->height());
        f->TimerFullscreen->stop();
        // Entering full screen starts the show and leaving it pauses it. PlayPause toggles, so it
        // is called only when the state differs from Mode: entering with the show already playing
        // changes nothing.
        if (Mode != IsPlaying()) PlayPause(true, false, false);
        // Changing the flags of a shown window hides it: it is shown again.
        const bool visible = f->isVisible();
        f->setWindowFlag(Qt::WindowStaysOnTopHint, Mode);
        if (visible) f->show();
        f->PanelRightResize();
    });
    f->setUpdatesEnabled(true);
}

// ---- slide editor hand-over -----------------------------------------------------------------

void TActionsOpenGL::freeSavedCopies() {
    FSavedSlide.reset();
    FSavedTracksData.reset();
}

// Reads back the "Tracks" and "Records" elements that SaveCurrentSlideForEditor writes, so the
// names must agree in both places. Without saved data the timeline keeps its tracks.
void TActionsOpenGL::restoreTracks() {
    TTimeLineV21* timeLine = FForm->TimeLine;
    if (!timeLine || !FSavedTracksData) return;
    TProjectFile* pf = FSavedTracksData.get();
    TElementDocXML* root = pf->GetRoot();
    RestoreTrackListFromXML(pf, pf->GetElementXML(QStringLiteral("Tracks"), root), &timeLine->TrackList());
    RestoreTrackListFromXML(pf, pf->GetElementXML(QStringLiteral("Records"), root),
                            &timeLine->RecordsTrackList());
}

// Frees the scene for the editor: videos are released and drawing is stopped before the slide is
// copied. Stopping the timer alone would not last, since any KickTick would start it again, so the
// flag set at the end blocks that until StartRender clears it.
void TActionsOpenGL::PrepareEditor() {
    if (TTextureContainerGroup* group = TextureContainerGroups[0]) group->releaseAllVideo();
    if (FRenderThread) FRenderThread->StopAll();
    SaveCurrentSlideForEditor();
    if (FForm->TimerOpenGL) FForm->TimerOpenGL->stop();
    FEditorHoldsScene = true;
}

void TActionsOpenGL::SaveCurrentSlideForEditor() {
    if (!SlideContainer) return;
    SceneHold hold(SlideContainer->lock());
    // Old copies go first, so that an invalid selection leaves nothing behind and StartRender
    // cannot restore a slide from an earlier session of the editor.
    freeSavedCopies();
    const int selected = SlideContainer->getCurrentNum();
    if (inRange(selected, SlideContainer->Count())) {
        TSlide* slide = SlideContainer->GetItems(selected);
        // Switched off on the slide itself before copying, so the slide and its copy agree.
        slide->UseCamera = false;
        FSavedSlide = std::make_unique<TSlide>();
        FSavedSlide->Copy(slide, true, true, false);
    }
    if (TTimeLineV21* timeLine = FForm->TimeLine) {
        FSavedTracksData = std::make_unique<TProjectFile>();
        TElementDocXML* root = FSavedTracksData->AddElementXML(QStringLiteral("Root"));
        // The tracks are kept as XML, in the form the project's own reader takes, rather than as
        // copied objects; music tracks and records go under separate elements so that each list
        // finds its own.
        SaveTrackListToXML(FSavedTracksData.get(),
                           FSavedTracksData->AddElementXML(QStringLiteral("Tracks"), root),
                           &timeLine->TrackList(), false, nullptr, nullptr);
        SaveTrackListToXML(FSavedTracksData.get(),
                           FSavedTracksData->AddElementXML(QStringLiteral("Records"), root),
                           &timeLine->RecordsTrackList(), false, nullptr, nullptr);
    }
}

// Runs the editor on the chosen slide and records its work as one undo step. The editor's result 1
// means its changes are kept; any other value, or an exception, counts as cancelled and leaves the
// project unmarked. Nothing here calls StartRender, so drawing has to be resumed by the code that
// runs the editor.
void TActionsOpenGL::ShowEditor(bool AudioPage) {
    TTimeLineV21* timeLine = FForm->TimeLine;
    if (!FRenderThread || !SlideContainer || !timeLine || !Links.RunEditor) return;
    if (timeLine->FrameList().Count() == 0 || SlideContainer->Count() == 0) return;
    int frame = timeLine->FrameIndex();
    // With no frame chosen in the timeline, for example when an effect is selected, the scene's
    // current slide is used.
    if (!inRange(frame, timeLine->FrameList().Count())) frame = SlideContainer->getCurrentNum();
    if (!inRange(frame, SlideContainer->Count())) return;
    // Must precede PrepareEditor, which saves the slide that is current at that moment.
    SlideContainer->SetSelectedSlide(frame);
    THistorySlideShowManager* history = showHistory();
    std::unique_ptr<THistorySlideShowRecord> record;
    if (history) guarded([&] { record = history->CreateRecord(thssrtStandard); });
    int result = 0;
    try {
        PrepareEditor();
        result = Links.RunEditor(AudioPage);
    } catch (...) {
        result = 0;
    }
    if (result == 1) {
        if (project()) project()->IsModified = true;
        // The snapshot from before the editor becomes the one undo step of its work.
        if (history) history->AddRecord(std::move(record));
    }
    record.reset();
    guarded([&] { SlideContainer->UpdatePathList(); });
    guarded([&] { ProjectHost::UpdateTime(); });
    // Comes after the snapshot has been added or dropped: files named by a kept undo record count
    // as used, while those that only a dropped one named can go.
    CheckEmptyTempFiles();
}

// Takes the scene back and resumes drawing. IsMoveStoryboard puts the slides in timeline order;
// otherwise Restore brings back the slide and tracks saved before the editor. Draw false leaves
// out the frame and the tick.
void TActionsOpenGL::StartRender(int GpuNum, bool Restore, bool IsMoveStoryboard, bool Draw) {
    if (!FRenderThread || !SlideContainer) return;
    {
        SceneHold hold(SlideContainer->lock());
        TSlideContainer& scene = *SlideContainer;
        // Context 0 holds references on the slide it drew last and the one
        // after it; they are moved to whatever stands at those places after
        // the change.
        const int held = scene.PreviousRenderNum(0);
        // Called before and after the change, since other slides may stand at those places by
        // then. held must be tested by itself: with -1, held + 1 is 0 and would name a slide that
        // is not held. With held = 2 and three slides, only slide 2 is returned.
        auto heldSlides = [&] {
            std::vector<TSlide*> slides;
            for (int i : {held, held + 1})
                if (held >= 0 && inRange(i, scene.Count())) slides.push_back(scene.GetItems(i));
            return slides;
        };
        const std::vector<TSlide*> before = heldSlides();
        if (IsMoveStoryboard) {
            std::vector<TSlide*> order;
            if (TTimeLineV21* timeLine = FForm->TimeLine)
                for (int i = 0; i < timeLine->FrameList().Count(); ++i)
                    order.push_back(timeLine->FrameList().GetFrame(i)->DataPointer);
            std::vector<TSlide*> slides(scene.begin(), scene.end());
            // Taken out without freeing; every slide goes back, the ones no
            // frame names after the others, so none is lost.
            scene.ClearWithoutFree();
            guarded([&] {
                for (TSlide* s : order)
                    if (auto it = std::find(slides.begin(), slides.end(), s); it != slides.end()) {
                        // A slide that was placed is struck from the list, so two frames naming
                        // the same slide add it once. Slides A, B, C with frames for C and A end
                        // up as C, A, B.
                        scene.Add(s, false);
                        *it = nullptr;
                    }
            });
            for (TSlide* s : slides)
                if (s) scene.Add(s, false);
            // The new references are taken before the old ones are dropped, so a slide in both
            // groups does not fall to none in between. If A and B were held and B and C stand
            // there now, B gains one and then loses one.
            for (TSlide* s : heldSlides())
                s->AddRef(0);
            for (TSlide* s : before)
                s->Release(0);
        } else {
            // Here the references go first, because the slide about to be overwritten may be one
            // of those held; they are taken anew once the contents are final.
            for (TSlide* s : before)
                s->Release(0);
            guarded([&] {
                TSlide* current = scene.getCurrentSlide();
                if (Restore && FSavedSlide && current) {
                    current->setSelected(-1);
                    current->Copy(FSavedSlide.get(), true, true, false);
                    current->Sort();
                }
            });
            if (Restore && FSavedTracksData) guarded([&] { restoreTracks(); });
            // The copies serve one return from the editor and are dropped whether or not they were
            // used.
            freeSavedCopies();
            for (TSlide* s : heldSlides())
                s->AddRef(0);
        }
    }
    const QColor colour = FPanelPlayer ? FPanelPlayer->Color : QColor(Qt::black);
    // Channels of 0 to 255 become the 0 to 1 the renderer takes: 51 gives 0.2.
    FRenderThread->setClearColor(
        {float(colour.red() / 255.0), float(colour.green() / 255.0), float(colour.blue() / 255.0)});
    // Cleared before SetUpdateSlides below, whose KickTick is ignored as long as the flag is set.
    FEditorHoldsScene = false;
    SlideContainer->resize(GpuNum, FRenderThread->mX.load(), FRenderThread->mY.load(),
                           FRenderThread->mWidth.load(), FRenderThread->mHeight.load(),
                           FRenderThread->mWindowWidth.load(), FRenderThread->mWindowHeight.load());
    // A frame now could be of the editor's temporary slide, whose pictures
    // and clips would then stay loaded in context 0 after the slide is gone;
    // the caller restarts drawing once it has removed it.
    if (!Draw) return;
    // Frames are allowed again before one is requested, as PrepareEditor had stopped them all.
    FRenderThread->CanPlayFrames();
    SetUpdateSlides();
    FRenderThread->renderOneFrameAndStop();
}

// ---- files ------------------------------------------------------------------------------

void TActionsOpenGL::CheckEmptyTempFiles() {
    // Deletes listed temporary files that neither a slide's crop nor an undo record names. All
    // names in use are gathered into one text first, and the scene lock is given up before the
    // file list is locked, so the two are never held together.
    if (!TempManager) return;
    guarded([&] {
        QString used;
        if (SlideContainer) {
            SceneHold hold(SlideContainer->lock());
            for (TSlide* slide : *SlideContainer)
                for (TLayer* layer : slide->Layers())
                    if (auto* image = dynamic_cast<TVeyLayerImage*>(layer);
                        image && image->EffectsAndCropData &&
                        !image->EffectsAndCropData->CropFileName.isEmpty())
                        used += image->EffectsAndCropData->CropFileName + QLatin1Char('\n');
        }
        used += undoRecordsText();
        std::lock_guard guard(TempManager->FilesLock());
        auto& files = TempManager->FFilesList;
        // A file is kept if its name occurs anywhere in the text, so a chance match keeps a file
        // too many rather than deleting one in use. If the text is empty nothing is in use, and
        // every unprotected file goes.
        auto unused = [&](const TTempFileEntry& entry) {
            // Files with an owner attached stay in either case.
            if (entry.Protected) return false;
            // Documents store paths in their stored form.
            return used.isEmpty() || !(used.contains(entry.Name, Qt::CaseInsensitive) ||
                                       used.contains(NativeToStored(entry.Name), Qt::CaseInsensitive));
        };
        for (auto it = files.begin(); it != files.end();) {
            if (!unused(*it)) {
                ++it;
                continue;
            }
            guarded([&] { QFile::remove(it->Name); });
            it = files.erase(it);
        }
    });
}

// Collects the text of all undo records so that file names can be searched in it. The show's
// records are project documents in buffers and have to be opened to be read; the slide editor's
// are plain text and are appended as they are.
QString TActionsOpenGL::undoRecordsText() const {
    QString text;
    if (THistorySlideShowManager* show = showHistory())
        for (const auto& record : show->List())
            for (QBuffer* buffer : {record->XMLDataSlides.get(), record->XMLDataTracks.get()}) {
                if (!buffer || buffer->size() == 0) continue;
                // Guarded for each buffer, so one that cannot be read does not end the collection
                // for the rest.
                guarded([&] {
                    TProjectFile document;
                    // Reading moves the buffer's position, so it is set to the start each time,
                    // whoever read it last.
                    buffer->seek(0);
                    document.AttachStream(buffer, true);
                    text += document.SimploXML()->AsString();
                    document.CloseFile();
                });
            }
    if (THistoryManager* editor = Links.EditorHistory ? Links.EditorHistory() : nullptr)
        for (const auto& record : editor->List())
            text += record->XMLData;
    return text;
}

// Proposes a file name from Name, else the project's name, else a default. A project file
// "trip.v2.abc" and the time "00:01:05.250" give "trip-v2 00-01-05-250".
QString TActionsOpenGL::SaveFrameName(const QString& Time, const QString& Name) const {
    const QString project = this->project() ? this->project()->ProjectFile : QString();
    QString name = !Name.isEmpty()     ? Name
                   : project.isEmpty() ? CAPTION_DEFAULT_FILENAME
                                       : QFileInfo(project).completeBaseName();
    name += QLatin1Char(' ') + Time;
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    // A dot left in the name would look like the start of a suffix, and the dialog would not add
    // its default one.
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    return name;
}

// Keeps two failures apart because StartSaveFrame answers them differently: no picture arrived,
// for which another file name would not help, or the picture could not be written, for which it
// may.
TActionsOpenGL::TSaveFrameResult TActionsOpenGL::SaveFrameToFile(TRenderThread* Thread,
                                                                 const QString& FileName) {
    if (!Thread) return TSaveFrameResult::NoFrame;
    TBitmap32 frame;
    Thread->saveFrame(&frame, true);
    frame.ResetAlpha();
    if (frame.Empty()) return TSaveFrameResult::NoFrame;
    return SaveBitmap32ToFile(&frame, FileName) ? TSaveFrameResult::Saved : TSaveFrameResult::NotWritten;
}

void TActionsOpenGL::StartSaveFrame(TRenderThread* Thread, const QString& Time, const QString& Name) {
    // The dialog runs its own event loop, so a second request can arrive while the first is still
    // open; both would share the one SaveImageDialog.
    if (FSavingFrame) {
        LogWarning(QStringLiteral("still frame asked for while one is saved: not queued"));
        return;
    }
    FSavingFrame = true;
    // Clears the flag on every way out, including an exception; if it stayed set, no further frame
    // could be saved.
    const auto done = qScopeGuard([this] { FSavingFrame = false; });
    QFileDialog* dialog = FForm->SaveImageDialog;
    dialog->setDefaultSuffix(QStringLiteral("jpg"));
    SetDialogFilter(dialog, CAPTION_STOP_FRAME_FILTER_1 + QStringLiteral(" (*.jpg;*.jpeg)|*.jpg;*.jpeg|") +
                                CAPTION_STOP_FRAME_FILTER_2 + QStringLiteral(" (*.png)|*.png|") +
                                CAPTION_STOP_FRAME_FILTER_3 + QStringLiteral(" (*.bmp)|*.bmp"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->selectFile(SaveFrameName(Time, Name));
    // A picture that could not be written (a missing or read-only folder, a
    // full disk) is said with its path and logged, and the dialog comes again
    // with the name typed, until a save succeeds or the user cancels.
    while (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString file = dialog->selectedFiles().first();
        TSaveFrameResult result = TSaveFrameResult::NoFrame;
        {
            // The frame is awaited from the render thread: the pointer says so.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The inner block ends before a message box is shown, so the user does not face it
            // with the wait cursor.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            result = SaveFrameToFile(Thread, file);
        }
        if (result == TSaveFrameResult::Saved) return;
        if (result == TSaveFrameResult::NoFrame) {
            // Nothing is wrong with the file: the frame's pictures were still
            // loading when the wait ran out. Asking for a file again at once
            // would only wait again, so the user tries later.
            LogWarning(QStringLiteral("still frame not saved, its pictures still loading: ") + file);
            ShowMessageBox(MSG_ERR_FRAME_NOT_READY, MB_OK | MB_ICONINFORMATION);
            return;
        }
        LogWarning(QStringLiteral("still frame not saved: ") + file);
        ShowMessageBox(MSG_ERR_CREATE_FILE + QLatin1Char('\n') + QDir::toNativeSeparators(file),
                       MB_OK | MB_ICONERROR);
        dialog->selectFile(file);
    }
}

// ---- the host window's controllers ----

TActionsStoryBoard* TActionsOpenGL::board() const {
    return FForm ? FForm->ActionsStoryBoard : nullptr;
}

TActionsProject* TActionsOpenGL::project() const {
    return FForm ? FForm->ActionsProject : nullptr;
}

THistorySlideShowManager* TActionsOpenGL::showHistory() const {
    return project() ? project()->HistoryManager.get() : nullptr;
}

void TActionsOpenGL::setTimeLinePosition(int64_t Ms) {
    if (board()) board()->SetTimePosition(Ms);
}

// A preview counts as running for as long as its timer is active or a saved slide is still waiting
// to be put back, so one whose timer has ended is still restored.
bool TActionsOpenGL::transitionPreviewRunning() const {
    const TActionsTransitions* transitions = FForm ? FForm->ActionsTransitions : nullptr;
    return transitions && (transitions->PlayTransitionsTimer->isActive() || transitions->PreviosSlide);
}

void TActionsOpenGL::restoreTransitionPreview() {
    if (FForm && FForm->ActionsTransitions) FForm->ActionsTransitions->RestoreTransition(true);
}
