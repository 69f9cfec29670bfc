/*
 * Joins the host window's controllers to each other and to the layers below by filling callback
 * slots, so that code on either side needs no direct knowledge of the other. Calls go up through
 * TAppHostLink and through slot structs such as PageRefreshes, whose lambdas look up the global
 * MainForm and its controllers when they run, not when they are bound. bindSlot keeps an answer
 * that is already there and records how to empty the ones it set. WireHostWindow needs a form
 * whose controllers exist, and UnwireHostWindow must run before those controllers are destroyed,
 * because the undo list refers to their slots.
 */
#include "AppWiring.h"

#include "ActionsBrowser.h"
#include "ActionsEffectsPage.h"
#include "ActionsGUI.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTrackingVey.h"
#include "ActionsTransitions.h"
#include "BassPlayer.h"
#include "BassPlaylist.h"
#include "DlgAfterCollage.h"
#include "DlgEditor.h"
#include "DlgException.h"
#include "DlgGalleryBase.h"
#include "DlgGalleryVideoBackground.h"
#include "DlgProjectPrompts.h"
#include "DlgTimeLineV21.h"
#include "DlgWipecrafter.h"
#include "EditorLauncher.h"
#include "FileDialogFilter.h"
#include "FormOnboarding.h"
#include "FormStart.h"
#include "FormWizard.h"
#include "FormWizardEmpty.h"
#include "FrameEffectInfo.h"
#include "HostWindowLink.h"
#include "ImageScrollBar.h"
#include "InterfaceLanguage.h"
#include "Localization.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "OnlineHost.h"
#include "PosBar.h"
#include "ProgramStart.h"
#include "ProjectHost.h"
#include "Registry.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "SourceDataUtils.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TimeLineV21.h"
#include "TrackingSDK.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// The edit and delete buttons over a template's thumbnail are too small for
// their captions: the caption (also after a change of language) is the hint.
void templateEditButtonsPictureOnly(TMainForm& Form) {
    // This can run again after each language change: a button whose text is already empty is
    // skipped, so a second run without new captions does not replace the hint with an empty
    // string.
    for (const char* name : {"ButtonEditSlide", "ButtonDeleteSlide"})
        if (auto* button = Form.findChild<QPushButton*>(QLatin1String(name));
            button && !button->text().isEmpty()) {
            // The hint is copied before the text is cleared, because the caption is its only
            // source here.
            button->setToolTip(button->text());
            button->setText(QString());
        }
}

// ---- binding and the unbound calls ---------------------------------------------------

struct TWiring {
    // Names of the slots left unbound.
    QSet<QString> Unbound;
    // Empties every slot WireHostWindow filled, in UnwireHostWindow.
    std::vector<std::function<void()>> Undo;
};

// The function-local static is built on first use, so a caller never meets an unbuilt list. The
// binding helpers, UnwireHostWindow and UnboundCalls all work on this one instance.
TWiring& wiring() {
    static TWiring w;
    return w;
}

// Binds Slot to Call unless it is bound already (a test answering it).
template <class Sig, class Call> void bindSlot(std::function<Sig>& Slot, Call&& Fn) {
    // An answer that is already there stays and gets no undo entry, so UnwireHostWindow leaves a
    // test's own answer in place. For the same reason, wiring a second time without unwiring
    // changes no slot that is still bound.
    if (Slot) return;
    Slot = std::forward<Call>(Fn);
    // The undo step holds a reference to the slot, not a copy. The object that carries the slot
    // must therefore still exist when UnwireHostWindow runs the step; this matters for slots
    // inside a form's controllers, less for the global slot structs.
    wiring().Undo.push_back([&Slot] { Slot = nullptr; });
}

// The answer of a slot nothing answers yet: the empty value, said once.
template <class R, class... A>
std::function<R(A...)> unboundCall(const std::function<R(A...)>&, const char* Name) {
    wiring().Unbound.insert(QLatin1String(Name));
    // The unnamed first parameter above serves only to deduce the result and argument types. The
    // returned callable keeps the Name pointer itself, so Name has to be a string literal or
    // something else that outlives the slot. R() also compiles for void, which lets one template
    // cover slots with and without a result.
    return [Name](A...) -> R {
        LogUnboundCall(Name);
        return R();
    };
}
template <class Sig> void leaveUnbound(std::function<Sig>& Slot, const char* Name) {
    bindSlot(Slot, unboundCall(Slot, Name));
}

// Every slot of a struct is either bound or named unbound below; a slot added
// to one of them changes its size and stops the build here until it is.
template <class T> constexpr bool slotCount(size_t Count) {
    // This relies on std::function having one size whatever its signature, so a struct of 16 slots
    // measures exactly 16 times that size. A field of another type breaks the equality as well.
    // Replacing one slot with another keeps the size, and the build then says nothing.
    return sizeof(T) == Count * sizeof(std::function<void()>);
}
// Each number equals the bindSlot calls made for that struct further down, for example 16 in
// wireStandIns and 14 in wirePreviewLinks. The 18 page refreshes are all bound in wireTransitions,
// although only five of them concern transitions. When a slot is added, its binding and its number
// change together.
static_assert(slotCount<TMainForm::TStandIns>(16), "a stand-in was added or removed: wire it below");
static_assert(slotCount<TActionsOpenGL::TLinks>(14), "a preview link was added or removed: wire it below");
static_assert(slotCount<TPageRefreshes>(18), "a page refresh was added or removed: wire it below");
static_assert(slotCount<TTransitionCatalogue>(2), "a catalogue call was added or removed: wire it below");
static_assert(slotCount<TProjectPrompts>(6), "a project prompt was added or removed: wire it below");
static_assert(slotCount<TOnboardingSlots>(2), "a tour slot was added or removed: wire it below");
static_assert(slotCount<TMainForm::TCommandSlots>(24), "a command slot was added or removed: wire it below");

// This helper and the four after it read MainForm at each call and return null while the window or
// the controller is absent. Callers test the result and fall back to doing nothing or to a neutral
// value, so the link can be used before the window exists.
TActionsOpenGL* hostPreview() {
    return MainForm ? MainForm->ActionsOpenGL : nullptr;
}
TActionsProject* hostProject() {
    return MainForm ? MainForm->ActionsProject : nullptr;
}
TActionsStoryBoard* hostBoard() {
    return MainForm ? MainForm->ActionsStoryBoard : nullptr;
}
TActionsTransitions* hostTransitions() {
    return MainForm ? MainForm->ActionsTransitions : nullptr;
}
TTimeLineV21* hostTimeLine() {
    return MainForm ? MainForm->TimeLine : nullptr;
}

// ---- the host window as the layers below see it ------------------------------------------

class TAppHostLink : public THostWindowLink {
public:
    // ---- storyboard controller ----
    bool FirstSlideEmpty() const override { return hostBoard() && hostBoard()->FirstSlideEmpty; }
    // Without a storyboard controller the value is dropped, and FirstSlideEmpty goes on answering
    // false.
    void SetFirstSlideEmpty(bool Value) override {
        if (hostBoard()) hostBoard()->FirstSlideEmpty = Value;
    }
    void UpdateAttachSlides(bool Full) override {
        if (hostBoard()) hostBoard()->UpdateAttachSlides(Full);
    }
    void UpdateRatio() override {
        if (hostBoard()) hostBoard()->UpdateRatio();
    }

    // ---- timeline ----
    int TimeLineFrameCount() const override {
        return hostTimeLine() ? hostTimeLine()->FrameList().Count() : 0;
    }
    bool TimeLineFrameSelected(int Index) const override {
        const TFrame* frame = hostTimeLine() ? hostTimeLine()->FrameList().GetFrame(Index) : nullptr;
        return frame && frame->Select();
    }
    void SetTimeLineFrameSelectedSilently(int Index, bool Value) override {
        TFrame* frame = hostTimeLine() ? hostTimeLine()->FrameList().GetFrame(Index) : nullptr;
        if (!frame) return;
        // The handler is taken out while the selection changes, so SetSelect cannot report the
        // change through OnSelect. Nothing between here and the last line returns early, because
        // that would leave the frame without its handler.
        const auto handler = std::move(frame->OnSelect);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly
        // before SetSelect can look at it.
        frame->OnSelect = nullptr;
        frame->SetSelect(Value);
        frame->OnSelect = handler;
    }
    // "No frame" is -1 carried in an unsigned type: it goes out as 4294967295, and
    // SetTimeLineFrameIndex casts that back to -1. Callers should compare with uint32_t(-1) and
    // not test for a value below zero.
    uint32_t TimeLineFrameIndex() const override {
        return hostTimeLine() ? uint32_t(hostTimeLine()->FrameIndex()) : uint32_t(-1);
    }
    void SetTimeLineFrameIndex(uint32_t Index) override {
        if (hostTimeLine()) hostTimeLine()->SetFrameIndex(int32_t(Index));
    }
    int32_t TimeLineTrackIndex() const override { return hostTimeLine() ? hostTimeLine()->TrackIndex() : -1; }
    int32_t TimeLineRecordIndex() const override {
        return hostTimeLine() ? hostTimeLine()->RecordIndex() : -1;
    }
    void TimeLineSelectMusic(int32_t Index) override {
        if (hostTimeLine()) hostTimeLine()->SelectMusic(Index);
    }
    void TimeLineSelectRecord(int32_t Index) override {
        if (hostTimeLine()) hostTimeLine()->SelectRecord(Index);
    }
    void TimeLineDeselectAll(int32_t IgnoreIndex) override {
        if (!hostTimeLine()) return;
        hostTimeLine()->DeselectAll(IgnoreIndex);
        // Only a negative IgnoreIndex, meaning that no frame is spared, also resets the current
        // frame. DeselectAll(3) leaves the frame index as that call left it, while DeselectAll(-1)
        // is followed by setting it to -1.
        if (IgnoreIndex < 0) hostTimeLine()->SetFrameIndex(-1);
    }
    int32_t TimeLineScrollPosition() const override {
        // The scroll bar is tested apart from the timeline, since either may be absent. Position
        // and maximum then both read 0, which looks to the caller like a timeline that cannot
        // scroll.
        return hostTimeLine() && hostTimeLine()->ScrollBar() ? hostTimeLine()->ScrollBar()->Position() : 0;
    }
    int32_t TimeLineScrollMax() const override {
        return hostTimeLine() && hostTimeLine()->ScrollBar() ? hostTimeLine()->ScrollBar()->Max() : 0;
    }
    void SetTimeLineScrollPosition(int32_t Position) override {
        if (hostTimeLine() && hostTimeLine()->ScrollBar()) hostTimeLine()->ScrollBar()->SetPosition(Position);
    }
    uint32_t StoryBoardRatioX() const override {
        // Without a timeline the two ratio getters answer 16 and 9, so a caller that divides one
        // by the other gets a usable proportion and not a division by zero.
        return hostTimeLine() ? uint32_t(hostTimeLine()->StoryBoardRatio().x()) : 16;
    }
    uint32_t StoryBoardRatioY() const override {
        return hostTimeLine() ? uint32_t(hostTimeLine()->StoryBoardRatio().y()) : 9;
    }
    void SetStoryBoardRatioX(uint32_t Value) override {
        if (hostTimeLine()) hostTimeLine()->SetStoryBoardRatioX(int(Value));
    }
    void SetStoryBoardRatioY(uint32_t Value) override {
        if (hostTimeLine()) hostTimeLine()->SetStoryBoardRatioY(int(Value));
    }
    void SetTimeLineTimePosition(int64_t Milliseconds) override {
        // The time goes through the storyboard controller and not straight to the timeline, unlike
        // the methods around it, so it is the controller's presence that decides whether anything
        // happens.
        if (hostBoard()) hostBoard()->SetTimePosition(Milliseconds);
    }
    void InvalidateTimeLine() override {
        if (hostTimeLine()) hostTimeLine()->InvalidateComponent(false);
    }
    // Precondition for this and the next method: the window and its timeline exist. There is no
    // null answer here, unlike the getters above. The pointer leads to the timeline's own list,
    // which the caller must not delete.
    TTrackList* TimeLineTracks() const override { return &MainForm->TimeLine->TrackList(); }
    TTrackList* TimeLineRecords() const override { return &MainForm->TimeLine->RecordsTrackList(); }

    // ---- position bar ----
    int64_t TrackBarMin() const override {
        return MainForm && MainForm->TrackBar ? MainForm->TrackBar->Min() : 0;
    }
    int64_t TrackBarMax() const override {
        return MainForm && MainForm->TrackBar ? MainForm->TrackBar->Max() : 0;
    }
    void SetTrackBarPosition(int64_t Position) override {
        if (MainForm && MainForm->TrackBar) MainForm->TrackBar->SetPosition(Position);
    }

    // ---- project ----
    TSlideShowSettings* ProjectSettings() const override { return MainForm->ActionsProject->Settings.get(); }
    void UpdateProportions() override {
        if (hostProject()) hostProject()->UpdateProportions();
    }

    // ---- refreshes ----
    void SetUpdateSlides() override { ProjectHost::SetUpdateSlides(); }
    // The browser and music refreshes go through the PageRefreshes slots, so an answer set by a
    // test is respected here too. wireTransitions has to have filled them first, because calling
    // an empty std::function throws std::bad_function_call.
    void UpdateBrowserAddedImage() override { PageRefreshes().BrowserUpdateAddedImage(); }
    void UpdateBrowserButtons() override { PageRefreshes().BrowserUpdateButtons(); }
    void ShowClearPreview() override {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->ShowClearPreview();
    }
    void MainFormOnResize() override { ProjectHost::MainFormOnResize(); }
    void UpdateMusicListBoxs() override { PageRefreshes().MusicUpdateListBoxs(); }
    void UpdateMusicComponents(bool Flag) override { PageRefreshes().MusicUpdateComponents(Flag); }
    TBassPlayer* BassPlayerSimple() const override { return MainForm->BassPlayerSimple; }

    // ---- templates and the slide editor ----
    TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int DefaultAnimation) override {
        return hostBoard() ? hostBoard()->NewSlide(InsertIndex, EditTemplateMode, DefaultAnimation) : nullptr;
    }
    bool DeleteSlide(int Index) override { return hostBoard() && hostBoard()->DeleteSlide(Index); }
    bool SeekToSlide(TSlide* Slide, bool FromStoryBoard, bool SeekToEffect, bool ChangeTimeLine) override {
        return hostBoard() && hostBoard()->SeekToSlide(Slide, FromStoryBoard, SeekToEffect, ChangeTimeLine);
    }
    void UpdateTime() override { ProjectHost::UpdateTime(); }
    void AddFrameForPastedSlide(TSlide* Slide) override {
        // All three are needed: the slide itself, the controller that attaches slides to frames,
        // and the container that tells the slide's position. Without any one of them the call does
        // nothing and the project is not marked as modified.
        if (!Slide || !hostBoard() || !SlideContainer) return;
        // A mask or brush transition the catalogue does not know gets one of
        // group 3 instead.
        const TSlideAnimation kind = Slide->mAnimation;
        // The range test relies on saBrushVersion1 to saBrushVersion4 standing next to each other
        // in the enumeration. A brush kind placed outside that run would have to be added here by
        // hand.
        if (kind == saGradientMask || (kind >= saBrushVersion1 && kind <= saBrushVersion4)) {
            // Both start at -1 because the catalogue's answer leaves them untouched when there is
            // no transitions controller. "No answer" therefore reads as "not found".
            int group = -1, index = -1;
            TransitionCatalogue().FindGroupTransition(0, Slide, group, index);
            if (group < 0) TransitionCatalogue().SetRandomTransition(Slide, 3);
        }
        // Slides are attached to frames before the frame is looked up, since the check below
        // compares the slide's index with the number of frames the timeline has by then.
        hostBoard()->UpdateAttachSlides(false);
        const int frame = SlideContainer->IndexOf(Slide);
        if (hostTimeLine() && frame >= 0 && frame < hostTimeLine()->FrameList().Count()) {
            // The order matters: TimeLineDeselectAll(-1) clears the selection and sets the frame
            // index to -1, so it must come before the two lines that select the new frame. For a
            // slide at position 4, the result is frame 4 alone selected and current, with its
            // OnSelect handler not called by the selection.
            TimeLineDeselectAll(-1);
            SetTimeLineFrameSelectedSilently(frame, true);
            hostTimeLine()->SetFrameIndex(frame);
        }
        Slide->Modified = true;
        SetIsModified(true);
    }
    void ApplyDefaultAnimation(TSlide* Slide) override {
        if (hostProject()) hostProject()->ApplyDefaultAnimation(Slide);
    }
    bool IsModified() const override { return hostProject() && hostProject()->IsModified; }
    void SetIsModified(bool Value) override {
        if (hostProject()) hostProject()->IsModified = Value;
    }
    // The manager stays owned by the project controller. Null means that there is no project
    // controller or that it holds no manager, so callers have to test the result.
    THistorySlideShowManager* HistoryManager() const override {
        return hostProject() ? hostProject()->HistoryManager.get() : nullptr;
    }
    void PrepareEditor() override {
        if (TActionsOpenGL* p = hostPreview()) p->PrepareEditor();
    }
    void StartRender() override {
        if (TActionsOpenGL* p = hostPreview()) p->StartRender(0, false, false);
    }
    void StopRender() override { ProjectHost::StopRender(); }
    void RenderOneFrameAndWait() override { ProjectHost::RenderOneFrameAndWait(); }
    void UpdatePreviewSlides(bool ShowDialog) override {
        if (hostProject()) hostProject()->UpdatePreviewSlides(ShowDialog);
    }
    void HideImagePreview() override { PageRefreshes().BrowserHideImagePreview(); }
    // The transition selected in the transition editor window's list.
    QString SelectedTransitionFileName() const override {
        // With a transitions controller present, MainForm is certain to exist, so the fallback to
        // its browser below needs no test of its own. While the transition editor window exists,
        // its list takes precedence over the page's list.
        if (!hostTransitions()) return QString();
        return hostTransitions()->GetTransitionFileName(FormWipecrafter ? FormWipecrafter->BrowserTransitions
                                                                        : MainForm->BrowserTransitions);
    }
    void ShowTemplatesPage(const QString& CategoryId) override {
        if (!MainForm || !MainForm->PageTemplates) return;
        MainForm->SetActivePage(MainForm->PageControlMain->indexOf(MainForm->PageTemplates));
        // The change handler is called explicitly, so its work is done even when the templates
        // page was already the active one and the index did not change.
        MainForm->PageControlMainChange();
        // SelectCategory is a callable that may be unset, hence the test of the member itself
        // beside the test of the controller. Without it the page is still shown, with its category
        // left alone.
        if (MainForm->ActionsTitles && MainForm->ActionsTitles->SelectCategory)
            MainForm->ActionsTitles->SelectCategory(CategoryId);
    }

    // ---- the slide editor's own preview ----
    void StartRenderAfterEditor(int GpuNum, bool Restore, bool Draw) override {
        if (TActionsOpenGL* p = hostPreview()) p->StartRender(GpuNum, Restore, false, Draw);
    }
    void SaveCurrentSlideForEditor() override {
        if (TActionsOpenGL* p = hostPreview()) p->SaveCurrentSlideForEditor();
    }
    void StartSaveFrame(TRenderThread* Thread, const QString& Time, const QString& Name) override {
        if (TActionsOpenGL* p = hostPreview()) p->StartSaveFrame(Thread, Time, Name);
    }
    // The show's music goes through the preview's own links, the one route
    // to the music controller.
    void MusicPlay(int64_t Milliseconds) override {
        // Starting takes two steps, and the time travels only with the first. As wired below, 2500
        // becomes PlayWithPrepare(2500, true) followed by PlayWithPrepare(0, false); the 0 of the
        // second call is not a position to jump to. Swapping the steps would start the music
        // before it was prepared.
        if (TActionsOpenGL* p = hostPreview()) {
            p->Links.MusicPrepare(Milliseconds);
            p->Links.MusicPlay();
        }
    }
    void MusicPause() override {
        if (TActionsOpenGL* p = hostPreview()) p->Links.MusicPause();
    }
    void FillVolumeMapAll() override {
        if (TActionsOpenGL* p = hostPreview()) p->Links.FillVolumeMapAll();
    }
    QWidget* MainWindow() const override { return MainForm; }

    // ---- the project settings dialog ----
    TRenderThread* PreviewRenderThread() const override { return ProjectHost::RenderThread(); }
    QFileDialog* OpenPictureDialog() const override {
        return MainForm ? MainForm->OpenDialogImages.get() : nullptr;
    }
    void ReleaseShownPair() override { ProjectHost::ReleaseShownPair(); }
    void TakeShownPair() override { ProjectHost::TakeShownPair(); }
    void InsertFrameForSlide(int Index) override {
        TTimeLineV21* timeLine = hostTimeLine();
        // An index equal to the count is allowed and appends: with 3 frames, 0 to 3 are accepted.
        // For an index outside that range no frame is inserted, but the slides are still attached
        // again below.
        if (timeLine && Index >= 0 && Index <= timeLine->FrameList().Count())
            timeLine->InsertEmptyFrame(Index);
        // Every frame is filled from its slide again, the new one included.
        if (hostBoard()) hostBoard()->UpdateAttachSlides(false);
    }

    // ---- the slide editor's sounds ----
    TBassPlayer* MusicPlayer() const override {
        TActionsMusic* music = MainForm ? MainForm->ActionsMusic : nullptr;
        return music && music->PlayerForMusic ? music->PlayerForMusic->BassPlayer() : nullptr;
    }
    QFileDialog* OpenMusicDialog() const override {
        return MainForm ? MainForm->OpenDialogMusic.get() : nullptr;
    }
    // Which selects the map: 0 the music, 1 the recordings, 2 and 3 the two players for slide
    // sounds. Any other number, or a player that does not exist, gives null. The map stays owned
    // by the music controller or its player.
    TVolumeMapControl* ShowVolumeMap(int Which) const override {
        TActionsMusic* music = MainForm ? MainForm->ActionsMusic : nullptr;
        if (!music) return nullptr;
        switch (Which) {
        case 0:
            return music->VolumeMapMusic.get();
        case 1:
            return music->VolumeMapRecords.get();
        case 2:
            return music->PlayerForSlides1 ? music->PlayerForSlides1->VolumeMapControl() : nullptr;
        case 3:
            return music->PlayerForSlides2 ? music->PlayerForSlides2->VolumeMapControl() : nullptr;
        default:
            return nullptr;
        }
    }

    // ---- the show-template controllers ----
    bool NewProject(bool WithClearTempManager, bool SelectPageAdd) override {
        return hostProject() && hostProject()->NewProject(WithClearTempManager, SelectPageAdd);
    }
    void UpdateProjectName() override {
        if (hostProject()) hostProject()->UpdateProjectName();
    }
    bool StartScreenVisible() const override { return IsStartFrameVisible(); }
    void SetStartScreenVisible(bool Visible) override {
        if (Visible)
            ShowStartFrame();
        else
            HideStartFrame();
    }
    // The button is found by its object name, so renaming it in the form is not caught by the
    // compiler; it shows up only as the warning below. click() acts like a press by the user: the
    // connected handlers run, and a disabled button does nothing.
    void ClickSaveVideo() override {
        auto* button =
            MainForm ? MainForm->findChild<QPushButton*>(QStringLiteral("ButtonSaveVideo")) : nullptr;
        if (button)
            button->click();
        else
            LogWarning(QStringLiteral("the window has no Save video button"));
    }
    void StopBrowsersDrag() override {
        if (!MainForm) return;
        if (MainForm->ActionsTransitions) MainForm->ActionsTransitions->BrowserStopDragStopProcess();
        if (MainForm->ActionsTitles) MainForm->ActionsTitles->BrowserStopDragStopProcess();
    }
    void LockTimeLinePaint() override {
        if (hostTimeLine()) hostTimeLine()->LockPaint();
    }
    // This is the counterpart of LockTimeLinePaint; each lock needs its unlock. The update()
    // afterwards asks Qt for a repaint, so that what changed under the lock reaches the screen.
    void UnlockTimeLinePaint() override {
        if (hostTimeLine()) {
            hostTimeLine()->UnlockPaint();
            hostTimeLine()->update();
        }
    }
    void RepeatTimeLineMouseUp() override {
        if (hostTimeLine()) hostTimeLine()->MouseUpWithLastParams();
    }
    void UpdatePagesAfterNewShow() override {
        if (!MainForm) return;
        if (MainForm->ActionsEffects) MainForm->ActionsEffects->UpdateButtons();
        if (hostBoard()) hostBoard()->TimeLineOnSelect(false);
        if (hostTransitions()) hostTransitions()->UpdateButtons();
    }
};

// ---- the host window's slots ----------------------------------------------------------

void wireStandIns() {
    // The slots are reached through a static call, so they belong to the program and not to one
    // window. The tracking lambdas read ActionsTracking when an event is sent, which means it must
    // be set by then, though not yet at wiring time.
    TMainForm::TStandIns& s = TMainForm::StandIns();
    // Usage tracking.
    bindSlot(s.SendCreateVideoEvent, [](int value) { ActionsTracking->SendCreateVideoEvent(value); });
    bindSlot(s.SendCreateVideo2Event,
             [](const QString& params) { ActionsTracking->SendCreateVideo2Event(params); });
    bindSlot(s.EndCurrentProject, [](const QString& mode) { ActionsTracking->EndCurrentProject(mode); });
    bindSlot(s.ResetLastTypeProject, [] { ActionsTracking->ResetLastTypeProject(); });
    bindSlot(s.SendExplorerFeaturesEvent, [] { ActionsTracking->SendExplorerFeaturesEvent(); });
    bindSlot(s.UpdateMusicComponents, [](bool SelectActivePage) {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->UpdateComponents(SelectActivePage);
    });
    bindSlot(s.HideTimeLineDragOverlay, [] { HideTimeLineMovingForm(); });
    bindSlot(s.TimeLineCancelMoving, [] {
        if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->TimeLineCancelMoving();
    });
    // A press outside the slide editor's layer-name box ends its editing.
    bindSlot(s.MousePressed, [](const QPoint& Global) {
        // rect() is in the box's own coordinates, so the global point is converted first. With an
        // 80 x 20 box at global (100, 200), a press at (190, 210) becomes (90, 10), which lies
        // outside and ends the editing; a press at (150, 210) becomes (50, 10) and does not.
        QLineEdit* edit = FormEditor ? FormEditor->LayerListArea.EditLayerName : nullptr;
        if (edit && edit->isVisible() && !edit->rect().contains(edit->mapFromGlobal(Global)))
            FormEditor->LayerListArea.HideEditLayerName(true);
    });
    bindSlot(s.BrowserUpdateButtons, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->UpdateButtons();
    });
    bindSlot(s.ShellTreeViewChange, [](const QString& Folder) {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->ShellTreeViewChange(Folder);
    });
    bindSlot(s.OnResizeAudioPage, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->OnResizeAudioPage();
    });
    bindSlot(s.ReloadEffectsForChangeLang, [] {
        if (MainForm && MainForm->ActionsEffects) MainForm->ActionsEffects->ReloadEffectsForChangeLang();
    });
    bindSlot(s.UpdateStatusBar, [](bool IgnoreLastValues) {
        if (MainForm && MainForm->ActionsStoryBoard)
            MainForm->ActionsStoryBoard->UpdateStatusBar(IgnoreLastValues);
    });
    // After a language change the templates page lists its category again in the new texts.
    bindSlot(s.ShowTemplates, [] {
        if (!MainForm || !MainForm->ActionsTitles) return;
        // The language change may have given the two buttons their captions back, so these are
        // turned into hints again. The categories are then refilled before the selected one is
        // shown, because the list must hold the new entries by that time.
        templateEditButtonsPictureOnly(*MainForm);
        MainForm->FillTemplatesCategorys();
        MainForm->ActionsTitles->ShowSelectedCategory();
    });
    // Only tests watch the life steps: nothing to report when none does.
    bindSlot(s.OnLifeStep, [](const QString&) {});
}

void wirePreviewLinks(TMainForm& Form) {
    // These slots live inside this form's preview controller, so their undo entries refer to it,
    // and the controller must outlive UnwireHostWindow.
    TActionsOpenGL::TLinks& links = Form.ActionsOpenGL->Links;
    // The slide editor on the selected slide.
    bindSlot(links.RunEditor, [](bool AudioPage) {
        return RunSlideEditor(MainForm, hostProject() ? hostProject()->HostLink.get() : nullptr, AudioPage);
    });
    bindSlot(links.EditorHistory,
             []() -> THistoryManager* { return FormEditor ? FormEditor->HistoryManager.get() : nullptr; });
    // The show's audio: prepared at the clock's time, started after the render thread.
    bindSlot(links.MusicPrepare, [](int64_t Time) {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->PlayWithPrepare(Time, true);
    });
    bindSlot(links.MusicPlay, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->PlayWithPrepare(0, false);
    });
    bindSlot(links.MusicPause, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->Pause();
    });
    bindSlot(links.SimplePlayerPlaying, [] {
        return MainForm && MainForm->BassPlayerSimple && MainForm->BassPlayerSimple->Mode() == bsmPlay;
    });
    bindSlot(links.FillVolumeMapAll, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->FillVolumeMapAll();
    });
    // isHidden() tells only whether this widget itself was hidden. A preview that is not hidden
    // counts as shown even while a parent or page around it is not on the screen, which
    // isVisible() would report differently.
    bindSlot(links.ImagePreviewShown,
             [] { return MainForm && MainForm->Image32Preview && !MainForm->Image32Preview->isHidden(); });
    bindSlot(links.HideImagePreview, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->HideImagePreview();
    });
    bindSlot(links.StartPlayCounter, [] {
        if (MainForm && MainForm->ActionsShowTemplates)
            MainForm->ActionsShowTemplates->PlayCounterTimerForRate();
    });
    bindSlot(links.StopPlayCounter, [] {
        if (MainForm && MainForm->ActionsShowTemplates)
            MainForm->ActionsShowTemplates->StopCounterTimerForRate();
    });
    bindSlot(links.HideMainMenuItems, [] {
        if (MainForm && MainForm->ActionsGUI) MainForm->ActionsGUI->HideMainMenuItems();
    });
    bindSlot(links.ShowMainMenuItems, [] {
        if (MainForm && MainForm->ActionsGUI) MainForm->ActionsGUI->ShowMainMenuItems();
    });
    // The wizard while it is open (the template wizard first, else the
    // empty-template one): its player takes the preview.
    bindSlot(links.OpenWizard, [] {
        // When no wizard with a player panel exists, the value goes back as it was constructed, so
        // the caller can recognise this by its unset panel. A template wizard that has no panel
        // yet does not block the search: the empty-template wizard is tried next.
        TActionsOpenGL::TWizardPlayer player;
        QWidget* wizard = nullptr;
        TPanelEngine3D* panel = nullptr;
        if (FormWizard && FormWizard->Player.PanelPlayer) {
            wizard = FormWizard;
            panel = FormWizard->Player.PanelPlayer;
        } else if (FormWizardEmpty && FormWizardEmpty->PanelPlayer) {
            wizard = FormWizardEmpty;
            panel = FormWizardEmpty->PanelPlayer;
        }
        if (panel) {
            player.Sender = wizard;
            player.Panel = panel;
            // The parent is read at the moment of the call, so the caller learns where the panel
            // sits now.
            player.Parent = panel->parentWidget();
        }
        return player;
    });
}

// The files chosen in one of the host's open dialogs (Multi: several), empty when cancelled.
static QStringList runHostOpenDialog(QFileDialog* Dialog, bool Multi) {
    if (!Dialog) return {};
    // The dialogs belong to the window and are used by several callers, so the file mode is
    // remembered and put back whether the user accepts or cancels. Otherwise a multiple choice
    // here would change how the next user of the same dialog sees it.
    const QFileDialog::FileMode mode = Dialog->fileMode();
    Dialog->setFileMode(Multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const bool chosen = Dialog->exec() == QDialog::Accepted;
    Dialog->setFileMode(mode);
    return chosen ? Dialog->selectedFiles() : QStringList();
}

// What the template wizard asks of the host's preview and music page.
void wireTemplateWizard(TMainForm& Form) {
    // A show made by the wizard starts a project whose report names the photos' shapes.
    if (Form.ActionsShowTemplates && !Form.ActionsShowTemplates->OnStartNewProject)
        Form.ActionsShowTemplates->OnStartNewProject = [](const QString& Kind, int ContentType) {
            // Set directly and only when nothing is there yet, so it is not on the undo list. The
            // lambda captures nothing of the form; it turns the content type number into its text
            // and passes both values on.
            ActionsTracking->StartNewProject(Kind, WizardContentTypeText(ContentType));
        };
    bindSlot(WizardPlayerPanelMoved(), [](TPanelEngine3D* Panel) {
        if (!MainForm || !MainForm->ActionsOpenGL) return;
        // A null Panel means that the wizard gives the output back, and the window's own player
        // panel takes over. The switch comes before the resize below, because the new size has to
        // be applied to the panel that is now in use.
        MainForm->ActionsOpenGL->ChangeOpenGLPanel(Panel ? Panel : MainForm->PanelPlayer);
        // The output draws at the size of the panel it went to, the host's
        // own again when the wizard gives it back.
        if (Panel)
            MainForm->ActionsOpenGL->WizardFormOnResize();
        else
            MainForm->ActionsOpenGL->MainFormOnResize();
    });
    // TWizardPreviewLinks is not among the structs counted by the static_asserts above, so the
    // build does not point out a new slot there: its binding has to be added here by hand.
    TWizardPreviewLinks& preview = WizardPreview();
    bindSlot(preview.Playing,
             [] { return MainForm && MainForm->ActionsOpenGL && MainForm->ActionsOpenGL->IsPlaying(); });
    bindSlot(preview.PlayPause, [] {
        if (MainForm) MainForm->ButtonPlayClick();
    });
    bindSlot(preview.Pause, [] { ProjectHost::PauseIfPlaying(); });
    bindSlot(preview.Stop, [] {
        if (MainForm && MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->Stop(FormWizard, true);
    });
    bindSlot(preview.ClockSeconds, [] { return ContextTimers[0] ? ContextTimers[0]->Get() : 0.0; });
    bindSlot(preview.BarPosition, [] { return MainForm ? int(MainForm->TrackBar->Position()) : 0; });
    bindSlot(preview.BarMaximum, [] { return MainForm ? int(MainForm->TrackBar->Max()) : 0; });
    bindSlot(preview.BarBegin, [] {
        if (MainForm && MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->ChangeTrackBarBegin();
    });
    bindSlot(preview.BarChange, [](int Position) {
        if (!MainForm || !MainForm->ActionsOpenGL) return;
        // ChangeTrackBar is given no position, so the bar must already stand at the new one when
        // it is called. A drag in the wizard runs as BarBegin, any number of BarChange calls, then
        // BarEnd.
        MainForm->TrackBar->SetPosition(Position);
        MainForm->ActionsOpenGL->ChangeTrackBar(true);
    });
    bindSlot(preview.BarEnd, [] {
        if (MainForm && MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->ChangeTrackBarEnd();
    });
    // Takes a picture of one slide by moving the real preview to it. The position is not put back
    // afterwards, so the preview stays at that slide. An empty picture comes back when a
    // controller, the render thread or the slide is missing, or when no frame could be saved.
    bindSlot(preview.FrameOfSlide, [](int SlideIndex) {
        if (!MainForm || !MainForm->ActionsStoryBoard || !SlideContainer || !ProjectHost::RenderThread())
            return QImage();
        TSlide* slide = SlideContainer->Get(SlideIndex);
        if (!slide) return QImage();
        MainForm->ActionsStoryBoard->SeekToSlide(slide, false, false, true);
        // The wait is essential: saveFrame copies what was drawn last, and without it that could
        // still be the frame from before the seek.
        ProjectHost::RenderOneFrameAndWait();
        TBitmap32 frame;
        ProjectHost::RenderThread()->saveFrame(&frame, true);
        return frame.Empty() ? QImage() : Bitmap32ToPicture(frame, false);
    });
    bindSlot(preview.SlidesChanged, [] { ProjectHost::SetUpdateSlides(); });
    bindSlot(preview.PlayerResized, [](QSize) {
        if (MainForm && MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->WizardFormOnResize();
    });
    bindSlot(preview.UpdatePreviewSlides, [] {
        if (MainForm && MainForm->ActionsProject) MainForm->ActionsProject->UpdatePreviewSlides(false);
    });
    bindSlot(preview.UpdateTime, [] { ProjectHost::UpdateTime(); });
    bindSlot(preview.SimplePlayer, [] { return MainForm ? MainForm->BassPlayerSimple : nullptr; });
    bindSlot(preview.OpenMusicFiles, []() -> QStringList {
        // OpenMusicFiles is itself a callable that may be unset; in that case the empty list reads
        // the same as a cancelled dialog.
        if (!MainForm || !MainForm->ActionsMusic || !MainForm->ActionsMusic->OpenMusicFiles) return {};
        return MainForm->ActionsMusic->OpenMusicFiles(true);
    });
    bindSlot(preview.OpenPhotoFiles, []() -> QStringList {
        return MainForm ? runHostOpenDialog(MainForm->OpenDialogImages, true) : QStringList();
    });
}

void wireTransitions() {
    // What the project and storyboard controllers ask of the catalogue.
    TTransitionCatalogue& catalogue = TransitionCatalogue();
    // Without a transitions controller, group and index are left as the caller set them. Callers
    // should start them at -1, as AddFrameForPastedSlide does, to tell "not found" from a real
    // place in the catalogue.
    bindSlot(catalogue.FindGroupTransition, [](int gpuNum, TSlide* slide, int& group, int& index) {
        if (hostTransitions()) hostTransitions()->FindGroupTransition(gpuNum, slide, group, index);
    });
    bindSlot(catalogue.SetRandomTransition, [](TSlide* slide, int group) {
        if (hostTransitions()) hostTransitions()->SetRandomTransition(slide, group);
    });
    TPageRefreshes& pages = PageRefreshes();
    bindSlot(pages.TransitionsUpdateButtons, [] {
        if (hostTransitions()) hostTransitions()->UpdateButtons();
    });
    bindSlot(pages.TransitionsClearMiniPreviews, [] {
        if (hostTransitions()) hostTransitions()->ClearTransitionMiniPreviews();
    });
    // Only the pointer is dropped. It does not own the slide, so nothing is deleted, and the
    // duration, kind and mask remembered beside it keep their values.
    bindSlot(pages.TransitionsForgetPreviousSlide, [] {
        if (hostTransitions()) hostTransitions()->PreviosSlide = nullptr;
    });
    bindSlot(pages.TransitionsRestoreTransition, [](bool stop) {
        if (hostTransitions()) hostTransitions()->RestoreTransition(stop);
    });
    bindSlot(pages.TransitionsShowAndPlay, [](int index) {
        if (hostTransitions()) hostTransitions()->ShowAndPlay(index);
    });
    bindSlot(pages.BrowserUpdateButtons, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->UpdateButtons();
    });
    bindSlot(pages.BrowserUpdateAddedImage, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->UpdateBrowserAddedImage();
    });
    bindSlot(pages.BrowserHideImagePreview, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->HideImagePreview();
    });
    bindSlot(pages.BrowserClearImagePreview, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->ClearImagePreview();
    });
    bindSlot(pages.EffectsUpdateButtons, [] {
        if (MainForm && MainForm->ActionsEffects) MainForm->ActionsEffects->UpdateButtons();
    });
    bindSlot(pages.MusicSelectFirstCategory, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->SelectFirstCategory();
    });
    bindSlot(pages.MusicUpdateListBoxs, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->UpdateListBoxs();
    });
    bindSlot(pages.MusicUpdateComponents, [](bool SelectActivePage) {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->UpdateComponents(SelectActivePage);
    });
    bindSlot(pages.UpdateVolumeMaps, [] {
        if (MainForm && MainForm->ActionsMusic) MainForm->ActionsMusic->FillVolumeMapAll();
    });
    bindSlot(pages.UpdateMusicPage, [] {
        // The controller is looked up once, and its lists are refreshed before its components, in
        // one call for callers that need both.
        if (TActionsMusic* m = MainForm ? MainForm->ActionsMusic : nullptr) {
            m->UpdateListBoxs();
            m->UpdateComponents(false);
        }
    });
    bindSlot(pages.ForgetActiveShowTemplate, [] {
        if (SlideContainer) ClearActiveShowTemplate(SlideContainer.get());
    });
    bindSlot(pages.FitSlides, [](bool All) {
        if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->FitSlides(All);
    });
    bindSlot(pages.StretchSlides, [](bool All, bool OnlyHorz) {
        if (MainForm && MainForm->ActionsStoryBoard)
            MainForm->ActionsStoryBoard->StretchSlides(All, OnlyHorz);
    });
}

// The project controller must exist, since its slot is filled in place. The handle is widened to a
// 64-bit integer, and 0 stands for "no window".
void wireProject(TActionsProject& Project) {
    // The converter reports to the host window.
    bindSlot(Project.HostWindowHandle, [] { return MainForm ? qint64(MainForm->Handle()) : qint64(0); });
}

void wireProjectPrompts(TProjectPrompts& Prompts) {
    bindSlot(Prompts.MessageBox, [](const QString& Text, int Flags) { return ShowMessageBox(Text, Flags); });
    bindSlot(Prompts.OpenProjectFile, [] {
        QFileDialog* dialog = MainForm ? MainForm->OpenDialogProject.get() : nullptr;
        if (!dialog) return QString();
        // The filter is written as pairs of caption and mask divided by "|": here project files
        // first, then all files. It is set at each call because the dialog is shared and may have
        // been given another filter in between.
        SetDialogFilter(dialog, QStringLiteral("Файлы проектов (*.qvxp)|*.qvxp|Все файлы (*.*)|*.*"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The emptiness test protects first(), which requires a list with at least one element. An
        // empty string therefore tells the caller that nothing was chosen.
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
        return dialog->selectedFiles().first();
    });
    bindSlot(Prompts.SaveProjectFile, [](const QString& Proposed) {
        QFileDialog* dialog = MainForm ? MainForm->SaveDialogProject.get() : nullptr;
        if (!dialog) return QString();
        SetDialogFilter(dialog, QStringLiteral("Файлы проектов (*.qvxp)|*.qvxp"));
        // Qt appends this suffix when the typed name has none, so "Holiday" is returned as
        // "Holiday.qvxp". The caller gets the name in its final form.
        dialog->setDefaultSuffix(QStringLiteral("qvxp"));
        dialog->selectFile(Proposed);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
        return dialog->selectedFiles().first();
    });
    // Unbound, the first save saves the project (the answer 0 is neither
    // "closed" nor "video"), and the aspect and placement dialogs count as
    // cancelled.
    bindSlot(Prompts.FirstSaveChoice, [] { return ShowFirstSave(MainForm); });
    // AspectType is written only when the dialog was accepted, so after false the caller still has
    // its old value.
    bindSlot(Prompts.SelectProportions, [](int& AspectType) {
        TFormRatio form(MainForm);
        if (form.exec() != QDialog::Accepted) return false;
        AspectType = form.PressedAspectType();
        return true;
    });
    bindSlot(Prompts.FitPhotosMode, [](TFitPhotosMode& Mode, bool& ApplyToAll) {
        TFormFitSettings form(MainForm, Mode);
        if (form.exec() != QDialog::Accepted) return false;
        ApplyToAll = form.CheckBoxAllSlides->isChecked();
        return true;
    });
}

void wireTemplates(TMainForm& Form) {
    // The templates page: the thumbnails' marks, its buttons, drag onto the timeline.
    TTemplatesPage page;
    // The page holds plain pointers to widgets that the form keeps. Fields are set here one after
    // another, and BindPage comes only when all of them are filled, so a new field must be set
    // before that call.
    page.Categories = Form.CategorysTemplates;
    page.Browser = Form.BrowserTemplates;
    page.LabelTitle = Form.LabelTitleTemplates;
    page.LabelEmpty = Form.LabelEmptyTemplates;
    page.ButtonAddTemplates = Form.ButtonAddTemplates;
    page.ButtonPlayTemplate = Form.ButtonPlayTemplate;
    page.PanelHintAnimation = Form.PanelHintAnimation;
    // The edit and delete buttons of a user's own template lie over its
    // thumbnail, shown while it is selected.
    page.PanelEdit = new QWidget(Form.BrowserTemplates->viewport());
    // The panel is a child of the browser's viewport, so Qt deletes it together with the viewport
    // and nothing here has to.
    page.PanelEdit->setObjectName(QStringLiteral("ImagePanelTemplatesEdit"));
    page.PanelEdit->resize(60, 26);
    page.PanelEdit->hide();
    const std::pair<const char*, QStyle::StandardPixmap> editButtons[] = {
        {"ButtonEditSlide", QStyle::SP_FileDialogDetailedView}, {"ButtonDeleteSlide", QStyle::SP_TrashIcon}};
    // The buttons are looked up by object name, and a missing one simply leaves its page field
    // unset. The last statement of the loop sends every name other than ButtonEditSlide to
    // ButtonDeleteSlide, so a third row in the table would need a choice of its own there.
    for (const auto& [name, picture] : editButtons)
        if (auto* button = Form.findChild<QPushButton*>(QLatin1String(name))) {
            button->setParent(Form.BrowserTemplates->viewport());
            button->setIcon(Form.style()->standardIcon(picture));
            // A child widget without an explicit hide() would appear together with its parent.
            // Hiding it keeps the button away until the page decides to show it.
            button->hide();
            (QLatin1String(name) == QLatin1String("ButtonEditSlide") ? page.ButtonEditSlide
                                                                     : page.ButtonDeleteSlide) = button;
        }
    templateEditButtonsPictureOnly(Form);
    page.TimeLine = Form.TimeLine;
    page.AfterDrop = [] {
        if (hostBoard()) hostBoard()->UpdateAttachSlides(false);
    };
    // The selected template's picture goes into the window's preview.
    page.ShowPreview = [&Form](const QString& File) {
        // These page handlers hold the form by reference, unlike the slots that look up MainForm
        // at each call. They must not be called after this form is gone.
        if (Form.ActionsBrowser) Form.ActionsBrowser->ShowPictureInPreview(File);
    };
    page.ClearPreview = [&Form] {
        if (Form.ActionsBrowser) Form.ActionsBrowser->ClearImagePreview();
    };
    // A chosen thumbnail asks the window for a preview of the templates page.
    page.ImageSelect = [&Form](int) { Form.BrowserImagesImageSelect(1); };
    // The categories are filled before BindPage, so the list already has its entries when the
    // templates controller receives the page.
    Form.FillTemplatesCategorys();
    Form.ActionsTitles->BindPage(page);
    // A pasted collage's photos and clips come through the window's own open dialogs.
    SetCollageFilesChooser([](bool Video) {
        return MainForm
                   ? runHostOpenDialog(Video ? MainForm->OpenDialogVideo : MainForm->OpenDialogImages, true)
                   : QStringList();
    });
    // The transition window's New and Edit open the slide editor through the
    // templates controller; the launcher is the slide editor.
    bindSlot(WipecrafterHooks().EditTemplate,
             [](TTemplateSender Which, const QString& File, bool PreviewOnly) {
                 // The order of the arguments changes here: the slot takes the file before the
                 // preview flag, while the controller takes the flag first.
                 return MainForm && MainForm->ActionsTitles
                            ? MainForm->ActionsTitles->EditTemplate(Which, PreviewOnly, File)
                            : 2;
             });
    // The editor launcher gets the form and a borrowed pointer to the project's link.
    // UnwireHostWindow unregisters it, which has to happen before either of them is destroyed.
    RegisterSlideEditor(&Form, Form.ActionsProject->HostLink.get());
}

void wireEffects(TMainForm& Form) {
    // The effects page: listing, search, favourites and the page's buttons.
    TEffectsPage page;
    page.Categories = Form.CategoriesEffects;
    page.Browser = Form.BrowserEffects;
    page.ButtonApplyEffect = Form.ButtonApplyEffect;
    page.ButtonRandomEffects = Form.ButtonRandomEffects;
    page.ButtonResetAnimation = Form.ButtonResetAnimation;
    page.ButtonPlayEffect = Form.ButtonPlayEffect;
    page.PanelTitle = Form.PanelTitleEffects;
    page.LabelTitle = Form.LabelTitleEffects;
    page.ButtonEffectsFavorites = Form.ButtonEffectsFavorites;
    page.PanelFind = Form.PanelEffectsFind;
    page.EditFind = Form.EditEffectsFind;
    page.PanelFindLoad = Form.PanelEffectsFindLoad;
    page.LabelEmptyEffects = Form.LabelEmptyEffects;
    page.PanelFavoritesEmpty = Form.PanelEffectsFavoritesEmpty;
    page.LabelFavoritesEmpty1 = Form.LabelEffectsFavoritesEmpty[0];
    page.LabelFavoritesEmpty2 = Form.LabelEffectsFavoritesEmpty[1];
    page.LabelFavoritesEmpty3 = Form.LabelEffectsFavoritesEmpty[2];
    page.PopupMenuRandomEffects = Form.PopupMenuRandomEffects;
    // The selected effect's picture lies over the player until it is cleared.
    page.ShowPreview = [&Form](const QString& PreviewFile, bool) {
        // The label is created at the first preview and found by its name afterwards, so there is
        // only one, owned by PanelRight. ClearPreview below looks for the same name; the two have
        // to stay equal.
        auto* label = Form.PanelRight->findChild<QLabel*>(QStringLiteral("LabelEffectPreview"));
        if (!label) {
            label = new QLabel(Form.PanelRight);
            label->setObjectName(QStringLiteral("LabelEffectPreview"));
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("background: black;"));
        }
        // The geometry is taken again at each preview, so the picture follows a player that was
        // resized since the last time.
        label->setGeometry(Form.PanelPlayer->geometry());
        const QPixmap picture(PreviewFile);
        // The picture is fitted whole inside the label: one of 1920 x 1080 in a 640 x 480 label
        // becomes 640 x 360, leaving 60 black pixels above and below. A file that cannot be read
        // gives an empty pixmap, so the previous effect's picture does not stay.
        label->setPixmap(picture.isNull()
                             ? QPixmap()
                             : picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->show();
        // The label goes to the top of its siblings first and the bottom panel is raised after it;
        // in the opposite order the picture would cover the panel wherever they overlap.
        label->raise();
        if (Form.PanelPlayerBottom) Form.PanelPlayerBottom->raise();
        // Subtracting the button's own centre turns the label's centre into the button's top left
        // corner. With a 640 x 360 label at (0, 0), the centre is (319, 179); a 40 x 40 button has
        // its centre at (19, 19) and goes to (300, 160).
        Form.ButtonPlayEffect->move(label->geometry().center() - Form.ButtonPlayEffect->rect().center());
    };
    page.PanelHintAnimation = Form.PanelHintAnimation;
    // As the file browser's preview reset: the pseudo-effects' intro panels go too.
    page.ClearPreview = [&Form] {
        // The label is hidden, not deleted, so the next preview can use it again. When no preview
        // was ever shown there is no label, and only the other parts are hidden.
        if (auto* label = Form.PanelRight->findChild<QLabel*>(QStringLiteral("LabelEffectPreview")))
            label->hide();
        Form.ButtonPlayEffect->hide();
        Form.PanelHintAnimation->hide();
        HideEffectInfoPanels();
    };
    page.TimeLine = Form.TimeLine;
    page.ShowIntro = [](int Tag) { ShowEffectInfoForTag(Tag); };
    // A chosen thumbnail asks the window for a preview of the effects page.
    page.ImageSelect = [&Form](int) { Form.BrowserImagesImageSelect(2); };
    page.RandomEffects = [](int Category) {
        if (MainForm && MainForm->ActionsEffects) MainForm->ActionsEffects->RandomEffects(Category);
    };
    page.ApplyEffect = [](int SlideIndex) {
        if (MainForm && MainForm->ActionsEffects)
            MainForm->ActionsEffects->ApplyEffect(TEffectSender::Browser, SlideIndex, QString());
    };
    Form.ActionsEffects->LockMainForm = [](bool Locked) {
        if (MainForm) MainForm->LockMainFormFlag = Locked;
    };
    // The mode is passed as a plain number and read at each call, so a change in the project
    // settings is seen without binding again. Without a project the answer is 0.
    Form.ActionsEffects->FitMode = [] { return hostProject() ? int(hostProject()->FitPhotosMode) : 0; };
    Form.ActionsEffects->BindPage(page);
    // The search starts with the first keystroke or its button; the
    // favourites button toggles; the random button opens its menu.
    TActionsEffects* effects = Form.ActionsEffects;
    // textEdited is sent only for changes typed by the user, not for setText(), so code that fills
    // or clears the box does not start a search. The form is the context of these connections, and
    // Qt drops them when it is destroyed.
    QObject::connect(Form.EditEffectsFind, &QLineEdit::textEdited, &Form,
                     [effects] { effects->OnSearchBegin(); });
    QObject::connect(Form.ButtonEffectsFindBegin, &QPushButton::clicked, &Form,
                     [effects] { effects->OnSearchBegin(); });
    QObject::connect(Form.ButtonEffectsFindClear, &QPushButton::clicked, &Form,
                     [effects] { effects->OnSearchCancel(); });
    QObject::connect(Form.ButtonEffectsFavorites, &QPushButton::clicked, &Form,
                     [effects] { effects->ToggleFavorites(); });
    QObject::connect(Form.ButtonRandomEffects, &QPushButton::clicked, &Form, [&Form] {
        // The menu opens with its top left corner at the button's bottom left corner. popup()
        // returns at once and does not wait for a choice, so the menu's own actions carry out the
        // command.
        Form.PopupMenuRandomEffects->popup(
            Form.ButtonRandomEffects->mapToGlobal(QPoint(0, Form.ButtonRandomEffects->height())));
    });
    // A frame's third small button: pan and zoom on that frame's slide.
    if (Form.TimeLine)
        Form.TimeLine->OnMiniButton3Click = [](TTimeLineV21*, int Frame) {
            if (!MainForm) return;
            // The track the music page previews stops first.
            if (MainForm->ActionsMusic) MainForm->ActionsMusic->PlayPauseMusic(true, true);
            // The frame number is used directly as the slide's index, so it is checked against the
            // number of slides: with 5 slides, 0 to 4 pass. A frame beyond them has no slide, and
            // the click then only stops the music page's track.
            if (MainForm->ActionsEffects && SlideContainer && Frame >= 0 && Frame < SlideContainer->Count())
                MainForm->ActionsEffects->ApplyEffect(TEffectSender::TimeLine, Frame, kPanZoomDialog);
        };
    // The values are matched to the host struct's fields by position, so their order here must
    // follow the order of its declaration; two widgets of the same type swapped would still
    // compile.
    SetEffectInfoHost({Form.PanelRight, Form.PanelPlayerTop, Form.PanelPlayerBottom, Form.ButtonApplyEffect,
                       Form.TimerHelper});
    // An intro panel's Run: the window's helper timer presses the apply button once.
    Form.TimerHelper->setSingleShot(true);
}

} // namespace

// ---- the host window's commands -----------------------------------------------------

void wireCommandSlots() {
    // This one stands outside the unnamed namespace, so it can be called on its own as well as by
    // WireHostWindow. A repeated call leaves the bound slots alone, but the registration of the
    // empty-template wizard is made again.
    TMainForm::TCommandSlots& c = TMainForm::CommandSlots();
    bindSlot(c.SendUsageEvent,
             [](const QString& Name, const QStringList& Values) { TrackingAPI->SendEvent(Name, Values); });
    bindSlot(c.StartNewProject, [](const QString& Type) { ActionsTracking->StartNewProject(Type); });
    bindSlot(c.SelectExportFolder,
             [](const QString& Title) { return QFileDialog::getExistingDirectory(MainForm, Title); });
    bindSlot(c.ExportProject, [](const QString& Folder, const QString& ProjectName) {
        if (MainForm && MainForm->ActionsShowTemplates)
            MainForm->ActionsShowTemplates->ExportProject(Folder, ProjectName);
    });
    bindSlot(c.SaveAsTemplate, [](bool UserTemplate) {
        if (MainForm && MainForm->ActionsShowTemplates)
            MainForm->ActionsShowTemplates->SaveAsTemplate(UserTemplate);
    });
    bindSlot(c.StartWizardEmpty, [] {
        if (MainForm && MainForm->ActionsShowEmptyTemplates)
            MainForm->ActionsShowEmptyTemplates->StartWizardEmpty();
    });
    // This is a registration and not a slot, so it has no undo entry. The second function receives
    // the wizard and gives it its sources: the window's simple player and the window's own open
    // dialogs, through which files of each kind are chosen.
    RegisterEmptyTemplateWizard(GetLanguageName, [](TFormWizardEmpty& Wizard) {
        if (!MainForm) return;
        Wizard.SetMusicSources(MainForm->BassPlayerSimple,
                               [] { return runHostOpenDialog(MainForm->OpenDialogMusic, true); });
        Wizard.SelectPhotoFiles = [](bool Multi) {
            return runHostOpenDialog(MainForm->OpenDialogImages, Multi);
        };
        Wizard.SelectVideoFiles = [] { return runHostOpenDialog(MainForm->OpenDialogVideo, true); };
    });
    bindSlot(c.StartWizard, [](const QString& TemplateId) {
        return MainForm && MainForm->ActionsShowTemplates
                   ? MainForm->ActionsShowTemplates->StartWizard(TemplateId)
                   : 0;
    });
    // The host window's browser buttons and menu items run the controller
    // through these (the controller connects none of them itself).
    const auto browser = [] { return MainForm ? MainForm->ActionsBrowser : nullptr; };
    // Turns a member function of the browser controller into a slot handler that does nothing
    // while there is no controller. The browser lookup is copied into the handler, because the
    // handler outlives this function's local variables. It fits only methods without arguments or
    // result; the others are written out below.
    const auto onBrowser = [browser](void (TActionsBrowser::*Method)()) {
        return [browser, Method] {
            if (TActionsBrowser* b = browser()) (b->*Method)();
        };
    };
    bindSlot(c.BrowserShowClearPreview, onBrowser(&TActionsBrowser::ShowClearPreview));
    bindSlot(c.BrowserAddSelected, [browser](QObject* Sender) {
        if (TActionsBrowser* b = browser()) b->AddSelected(Sender);
    });
    bindSlot(c.BrowserAddAll, [browser](QObject* Sender) {
        if (TActionsBrowser* b = browser()) b->AddAll(Sender);
    });
    bindSlot(c.BrowserBack, onBrowser(&TActionsBrowser::Back));
    bindSlot(c.BrowserNext, onBrowser(&TActionsBrowser::Next));
    bindSlot(c.BrowserShowFavorites, onBrowser(&TActionsBrowser::ShowFavorites));
    bindSlot(c.BrowserAddCurrentFolderToFavorites, onBrowser(&TActionsBrowser::AddCurrentFolderToFavorites));
    bindSlot(c.BrowserShowFavoritesEditor, onBrowser(&TActionsBrowser::ShowFavoritesEditor));
    bindSlot(c.BrowserOpenSelectImage, onBrowser(&TActionsBrowser::OpenSelectImage));
    bindSlot(c.BrowserEditSelectImage, onBrowser(&TActionsBrowser::EditSelectImage));
    bindSlot(c.BrowserDeleteSelectImage, onBrowser(&TActionsBrowser::DeleteSelectImage));
    bindSlot(c.BrowserPropertiesSelectImage, onBrowser(&TActionsBrowser::PropertiesSelectImage));
    bindSlot(c.BrowserRotateSelectImage, [browser](bool Clockwise) {
        if (TActionsBrowser* b = browser()) b->RotateSelectImage(Clockwise);
    });
    bindSlot(c.BrowserSelectAll, onBrowser(&TActionsBrowser::SelectAll));
    bindSlot(c.BrowserOnSelectImage, onBrowser(&TActionsBrowser::OnSelectImage));
    bindSlot(c.BrowserDropEndProcess, onBrowser(&TActionsBrowser::DropEndProcessFromTimer));
    // A sound of the slide editor's audio page played to its end: its play
    // buttons come up again.
    bindSlot(c.EditorSimplePlayerEnded, [](QObject*) {
        if (FormEditor) FormEditor->AudioToComponents();
    });
    TOnboardingSlots& tour = OnboardingSlots();
    bindSlot(tour.BrowserSetNavigationPath, [](const QString& Folder) {
        if (MainForm && MainForm->ActionsBrowser)
            MainForm->ActionsBrowser->SetNavigationPath(Folder, QPersistentModelIndex(), nullptr);
    });
    bindSlot(tour.BrowserFindAndSelectFirstPhoto, [] {
        if (MainForm && MainForm->ActionsBrowser) MainForm->ActionsBrowser->FindAndSelectFirstPhoto();
    });
}

// No window is needed for these registrations, and UnwireHostWindow does not take them back: they
// concern the program, not one host window.
void WireProgram() {
    // The document's layer classes, before any show is read or written (this
    // also makes the particle emitters' text masks drawable).
    RegisterVeyLayerClasses();
    // The show-template controller runs the template wizard.
    RegisterTemplateWizard();
}

// A null Window withdraws the earlier one, since the online part then has no function to ask for a
// window. Otherwise the lambda keeps the plain pointer, so the window has to be withdrawn here
// before it is destroyed.
void WireMainWindow(QWidget* Window) {
    SetMessageBoxMainForm(Window);
    // The news and the update result wait for this window to be active.
    OnlineHost().MainWindow = Window ? std::function<QWidget*()>([Window] { return Window; }) : nullptr;
}

// The form must be fully built: its preview, project, templates and effects controllers and their
// page widgets are used below without tests. Most handlers later go through the global MainForm,
// so that has to name this same form while they are in use.
void WireHostWindow(TMainForm& Form) {
    // An exception that escapes an event handler is reported over this window.
    TMainForm* form = &Form;
    SetApplicationExceptionHandler([form](const std::exception* E) { form->ShowExceptionReport(E); });
    // A settings save that fails (a full disk) keeps the earlier file; the
    // user hears of it once for a run of failures, on this thread whichever
    // thread saved.
    SetSettingsWriteFailureHandler([](const QString& FileName) {
        // The queued call to qApp puts the message into the event loop of the application's
        // thread, and the saving code goes on without waiting for the box to be closed. The file
        // name is copied into the lambda because the caller's string may be gone by the time it
        // runs.
        QMetaObject::invokeMethod(
            qApp,
            [FileName] {
                const QString text = LangText(
                    "VERSION2600", "MSG_ERR_SETTINGS_NOT_SAVED",
                    "Настройки не сохранены: возможно, диск заполнен. Прежние настройки не изменились.");
                ShowMessageBox(text + QStringLiteral("\n\n") + QDir::toNativeSeparators(FileName),
                               MB_ICONWARNING);
            },
            Qt::QueuedConnection);
    });
    // The report names the show's slide count (it has no source of GPU
    // parameters yet, and leaves that line out).
    RegisterExceptionReportSources([] { return SlideContainer ? SlideContainer->Count() : 0; }, nullptr);
    // The slots are filled before wireTemplates and wireEffects, because those two do more than
    // bind: they fill the categories and hand the pages to their controllers at once. Whatever
    // these ask of a slot filled above already has its answer.
    wireStandIns();
    wireCommandSlots();
    wirePreviewLinks(Form);
    wireTemplateWizard(Form);
    wireTransitions();
    wireProject(*Form.ActionsProject);
    wireProjectPrompts(Form.ActionsProject->Prompts);
    wireTemplates(Form);
    wireEffects(Form);
    // The rating window names the show template the show was made from.
    bindSlot(OnlineHost().ActiveShowTemplate, [] {
        return SlideContainer ? TActiveShowTemplate{SlideContainer->ActiveTemplateShow,
                                                    SlideContainer->ActiveTemplateShowId,
                                                    SlideContainer->ActiveTemplateShowUserName}
                              : TActiveShowTemplate{};
    });
    // The galleries' "another file" opens a picture dialog with the program's
    // own filter conversion.
    bindSlot(GalleryOpenFileDialog(), [](QWidget* Owner, const QString& Filter) {
        // This dialog is made for a single call and goes away with it, so its mode and filter need
        // no restoring, unlike the shared ones in runHostOpenDialog.
        QFileDialog dialog(Owner);
        dialog.setFileMode(QFileDialog::ExistingFile);
        SetDialogFilter(&dialog, Filter);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    });
    // The video-background gallery's "another file" opens videos (several
    // may be marked; the gallery takes the first).
    bindSlot(GalleryOpenVideoDialog(), [](QWidget* Owner, const QString& Filter) {
        QFileDialog dialog(Owner);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        SetDialogFilter(&dialog, Filter);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    });
}

// Undoes WireHostWindow and must run while the form's controllers still exist, since the undo
// steps write into their slots. The handlers that hold the form itself are withdrawn first: the
// exception handler captures its pointer, and the slide editor was registered with it.
void UnwireHostWindow(TMainForm&) {
    SetApplicationExceptionHandler({});
    SetSettingsWriteFailureHandler({});
    RegisterExceptionReportSources(nullptr, nullptr);
    UnregisterSlideEditor();
    std::vector<std::function<void()>> undo;
    // The list is moved out before it is run, so nothing that happens during the clearing can
    // change the list being walked through. It also leaves the stored list empty: a second call
    // does nothing, and a later WireHostWindow starts from a fresh one.
    undo.swap(wiring().Undo);
    for (const auto& clear : undo)
        clear();
}

// The caller owns the returned link. It has no fields and finds the window through the globals at
// each call, so it may be made before the window, and several of them would behave alike.
std::unique_ptr<THostWindowLink> MakeHostWindowLink() {
    return std::make_unique<TAppHostLink>();
}

QStringList UnboundCalls() {
    QStringList names(wiring().Unbound.begin(), wiring().Unbound.end());
    // QSet keeps no particular order, so the names are sorted to give the same list for the same
    // set each time.
    names.sort();
    return names;
}
