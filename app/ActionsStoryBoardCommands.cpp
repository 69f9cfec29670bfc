// The storyboard controller's commands beside its slide and timing work:
// reordering and shuffling frames, switching between the storyboard and the
// timeline view, handing a drag of the time cursor to the position bar, and
// the slide menus' states.
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "EffectsAndCropData.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "MainForm.h"
#include "Numbers.h"
#include "PosBar.h"
#include "ProjectHost.h"
#include "RenderWake.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <optional>

namespace {

// The cast gives null both when the timeline holds no storyboard view and when that view is of
// another class, so callers test the result before touching members such as MouseFrameLast.
TStoryBoardBlock* storyBoardOf(TTimeLineV21* TimeLine) {
    return TimeLine ? dynamic_cast<TStoryBoardBlock*>(TimeLine->StoryBoard()) : nullptr;
}

TTimeLineBlock* timeLineBlockOf(TTimeLineV21* TimeLine) {
    return TimeLine ? dynamic_cast<TTimeLineBlock*>(TimeLine->TimeLineBlock()) : nullptr;
}

// The one picture a placement moves: the slide's only picture, clip or
// living-photo layer. When SameFileIsOne, several picture layers of one file
// count as one (the last of them is taken). Null when there is none or more;
// HasPictures tells the two apart.
TLayer* singlePictureOf(TSlide* Slide, bool SameFileIsOne, bool& HasPictures) {
    // Set before the walk, so a slide without pictures returns null with HasPictures false, while
    // one with too many returns null with it true. placeSlides needs that difference to decide
    // whether a message is due.
    HasPictures = false;
    TLayer* found = nullptr;
    for (TLayer* layer : Slide->Layers()) {
        auto* image = dynamic_cast<TVeyLayerImage*>(layer);
        if (!image && !dynamic_cast<TVeyLayerVideo*>(layer) && !dynamic_cast<TVeyLayerAnimatedImage*>(layer))
            continue;
        HasPictures = true;
        if (found) {
            // Only a TVeyLayerImage can match an earlier layer, and both must carry the same
            // non-empty file name. A second clip or living photo therefore ends the search with
            // null whatever its file. With SameFileIsOne, two layers of a.jpg yield the second
            // one; without it they yield null.
            auto* foundImage = dynamic_cast<TVeyLayerImage*>(found);
            const bool sameFile =
                SameFileIsOne && image && foundImage && !image->EffectsAndCropData->FileName.isEmpty() &&
                image->EffectsAndCropData->FileName == foundImage->EffectsAndCropData->FileName;
            if (!sameFile) return nullptr;
        }
        found = layer;
    }
    return found;
}

// The host window's screen updates held (and, when asked, the hourglass
// shown) for one command; put back on every way out.
class TBoardBusyScope {
public:
    // Qt keeps a single on/off flag for widget updates, not a count, so the end of a scope nested
    // in another would switch updates back on while the outer one still runs. Override cursors are
    // a stack and need one restore for each set.
    explicit TBoardBusyScope(bool WaitCursor) : mWait(WaitCursor) {
        if (MainForm) MainForm->setUpdatesEnabled(false);
        if (mWait) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBoardBusyScope() {
        if (mWait) QApplication::restoreOverrideCursor();
        if (MainForm) MainForm->setUpdatesEnabled(true);
    }
    // A copy would run the destructor twice and pop an override cursor that this scope never
    // pushed.
    TBoardBusyScope(const TBoardBusyScope&) = delete;
    TBoardBusyScope& operator=(const TBoardBusyScope&) = delete;

private:
    // Remembered so that the destructor restores a cursor only when the constructor set one.
    bool mWait;
};

} // namespace

// ---- order -----------------------------------------------------------------------------

void TActionsStoryBoard::moveSelectedFrames(bool ToBegin) {
    // IsSelect() is used as the number of selected frames, not as a flag; leaving at zero also
    // means no undo step is opened for a command that moves nothing.
    if (!TimeLine || TimeLine->IsSelect() == 0) return;
    TUndoStep step(StoryBoardProject::project());
    // Also after an error: the moved frame at the target is the selected one,
    // the storyboard's last hovered frame and Shift-click anchor, and the
    // slides follow the frames.
    struct TAfter {
        TActionsStoryBoard* Board;
        bool ToBegin;
        // This runs when the function is left, before the undo step declared above it is
        // destroyed, so the slides are reordered while that step is still open. The last index is
        // read here again because the target is worked out from the list as it stands after the
        // moves.
        ~TAfter() {
            TTimeLineV21* t = Board->TimeLine;
            const int target = ToBegin ? 0 : t->FrameList().Count() - 1;
            t->ScrollToFrame(target);
            t->SetFrameIndex(target);
            if (TStoryBoardBlock* sb = storyBoardOf(t)) sb->MouseFrameLast = target;
            Board->TimeLineOnMoving();
        }
    } after{this, ToBegin};
    TFrameList& frames = TimeLine->FrameList();
    const int count = frames.Count();
    const int target = ToBegin ? 0 : count - 1;
    // Each selected frame met goes to the target and the same index is
    // looked at again; meeting the first moved frame ends the walk, so the
    // selected frames keep their order.
    const TFrame* firstMoved = nullptr;
    // The walk starts at the end away from the target. Moving A B* C D* to the beginning: D goes
    // first, giving D A B C; index 3 now holds C, index 2 holds B, which moves to give B D A C;
    // then A is passed and index 1 holds D, the first one moved, so the loop stops with B still
    // before D.
    for (int i = ToBegin ? count - 1 : 0; i >= 0 && i < count;) {
        TFrame* frame = frames.GetFrame(i);
        if (frame == firstMoved) break;
        if (frame->Select()) {
            // Recorded even when the frame already stands at the target and is not moved, since
            // later frames put at the target may push it into the part still to be walked.
            if (!firstMoved) firstMoved = frame;
            if (i != target) {
                TimeLine->MoveFrame(i, target, false);
                // The index stays as it is because the move has shifted an unvisited neighbour
                // into this place; stepping on here would skip that frame.
                continue;
            }
        }
        i += ToBegin ? -1 : 1;
    }
}

void TActionsStoryBoard::MoveSlideToBegin() {
    moveSelectedFrames(true);
}

void TActionsStoryBoard::MoveSlideToEnd() {
    moveSelectedFrames(false);
}

void TActionsStoryBoard::RandomMoveSlides() {
    if (!TimeLine) return;
    const int count = TimeLine->FrameList().Count();
    if (count <= 1) return;
    if (StoryBoardProject::showMessage(MSG_QUE_RANDOM_SLIDES, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    TUndoStep step(StoryBoardProject::project());
    // Created after the question has been answered, so the message box appears with a normal
    // cursor and a window that still repaints.
    TBoardBusyScope busy(true);
    // With two frames a random draw could leave the order as it was, so they are simply swapped
    // and the command has a visible effect.
    if (count == 2) {
        TimeLine->MoveFrame(0, 1, false);
    } else {
        // Both bounds are inclusive, so a draw is always a valid index. The frame standing at n at
        // that moment is the one moved, which means earlier moves influence which frame a later
        // step picks up.
        std::uniform_int_distribution<int> place(0, count - 1);
        for (int n = 0; n < count; ++n)
            TimeLine->MoveFrame(n, place(RandomGenerator), false);
    }
    TimeLineOnMoving();
    // Read after the moves, so the selection and the Shift-click anchor are set to the index the
    // timeline reports for the new order.
    const int selected = TimeLine->FrameIndex();
    if (selected >= 0) {
        TimeLine->SelectFrame(selected, true, false);
        if (TStoryBoardBlock* sb = storyBoardOf(TimeLine)) sb->MouseFrameLast = selected;
    }
    StoryBoardProject::markModified();
}

void TActionsStoryBoard::TimeLineOnMoving() {
    if (!TimeLine || !SlideContainer) return;
    TFrameList& frames = TimeLine->FrameList();
    // Frame i stands for slide i, so the frames' order can be carried over to the slides only when
    // both lists have the same length. Fewer than two frames have no order to change.
    if (frames.Count() < 2 || frames.Count() != SlideContainer->Count()) return;
    TUndoStep step(StoryBoardProject::project());
    // Rendering is stopped before the slide order changes and started again by the StartRender
    // call below, which is also the step that does the reordering.
    ProjectHost::StopRender();
    // The preview puts the slides into the frames' order and resumes; a
    // failure there leaves the old order, which the frames are rebuilt from.
    try {
        if (MainForm && MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->StartRender(0, false, true);
    } catch (...) {
    }
    // Guarded separately from the restart, so that a failure in either one still lets the times,
    // attached slides and volume maps below be brought up to date.
    try {
        SlideContainer->UpdatePathList();
    } catch (...) {
    }
    StoryBoardProject::markModified();
    UpdateTime();
    UpdateAttachSlides(false);
    if (PageRefreshes().UpdateVolumeMaps) PageRefreshes().UpdateVolumeMaps();
    // The frame at the selected index is announced again because a different slide may now stand
    // there. With no selected frame the lookup result is tested and nothing is called.
    if (TFrame* frame = frames.GetFrame(TimeLine->FrameIndex()); frame && TimeLine->OnSelectFrame())
        TimeLine->OnSelectFrame()(frame);
    TimeLine->Resize();
}

bool TActionsStoryBoard::FoundVideoInSelection() const {
    if (!TimeLine) return false;
    const TFrameList& frames = TimeLine->FrameList();
    for (int i = 0; i < frames.Count(); ++i) {
        const TFrame* frame = frames.GetFrame(i);
        // A frame without a slide is passed over, so the layer walk below never goes through a
        // null DataPointer.
        if (!frame->Select() || !frame->DataPointer) continue;
        for (TLayer* layer : frame->DataPointer->Layers())
            if (dynamic_cast<TVeyLayerVideo*>(layer)) return true;
    }
    return false;
}

// ---- placement -------------------------------------------------------------------------

void TActionsStoryBoard::FitSlides(bool All) {
    placeSlides(All, fpmFit);
}

void TActionsStoryBoard::StretchSlides(bool All, bool OnlyHorz) {
    placeSlides(All, OnlyHorz ? fmpStretchOnlyHorz : fmpStretch);
}

void TActionsStoryBoard::placeSlides(bool All, TFitPhotosMode Mode) {
    if (!TimeLine || !SlideContainer) return;
    TFrameList& frames = TimeLine->FrameList();
    std::optional<TBoardBusyScope> busy;
    // The hourglass appears from five frames on; shorter lists only have the window's updates
    // held. The optional lets the scope be ended early, ahead of the message at the end.
    busy.emplace(frames.Count() > 4);
    std::optional<TUndoStep> step;
    int lookedAt = 0, withoutSingle = 0, changed = 0;
    for (int i = 0; i < frames.Count(); ++i) {
        TFrame* frame = frames.GetFrame(i);
        TSlide* slide = frame ? frame->DataPointer : nullptr;
        if (!slide || (!All && !frame->Select())) continue;
        ++lookedAt;
        bool hasPictures = false;
        // Covering accepts several layers of one file as a single picture, fitting does not. A
        // slide with a.jpg twice thus has its last layer placed by StretchSlides but is left alone
        // by FitSlides.
        TLayer* picture = singlePictureOf(slide, Mode != fpmFit, hasPictures);
        if (!picture) {
            // The bool adds 1 for a slide with too many pictures and 0 for one with none, so a
            // slide without pictures never leads to the message below.
            withoutSingle += hasPictures;
            continue;
        }
        // Opened at the first slide that will really change, so a command that finds nothing to
        // place leaves no undo step behind.
        if (!step) step.emplace(StoryBoardProject::project());
        // Taken anew for each slide and released at the end of the pass, so the scene is not
        // locked for the whole list.
        std::lock_guard hold(SlideContainer->lock());
        PlaceLayerByFitMode(0, picture, Mode, 1.0f);
        slide->Modified = true;
        ++changed;
    }
    // Ends the held updates and the hourglass before the previews are refreshed and before a
    // message box can open.
    busy.reset();
    if (changed > 0) {
        StoryBoardProject::markModified();
        WakeRenderThreads();
        if (TActionsProject* project = StoryBoardProject::project())
            project->UpdatePreviewSlides(changed > 2);
    }
    // Both counts must be 1: when several slides were looked at, those that could not be placed
    // are skipped without a message.
    if (lookedAt == 1 && withoutSingle == 1)
        StoryBoardProject::showMessage(MSG_INF_NOT_STRETCH_FIT, MB_OK | MB_ICONINFORMATION);
}

// ---- views -----------------------------------------------------------------------------

void TActionsStoryBoard::SetMode(QObject* Sender) {
    if (!TimeLine || !MainForm || !Sender) return;
    TMainForm& form = *MainForm;
    const bool toStoryBoard = Sender == form.ButtonModeTimeLine1;
    // Any sender other than the two view buttons leaves the mode, the sizes and the margins
    // untouched.
    if (!toStoryBoard && Sender != form.ButtonModeTimeLine2) return;
    TBoardBusyScope busy(false);
    TTimeLineBlock* block = timeLineBlockOf(TimeLine);
    const int leftMargin = form.ArrangeTimeLineButtons();
    if (toStoryBoard) {
        // The height is kept only when leaving the timeline view. Pressing the storyboard button
        // while already in the storyboard must not overwrite it with the storyboard's 226.
        if (TimeLine->Mode() == TTimeLineV21::tlmTimeLine && block) block->LastHeight = TimeLine->height();
        TimeLine->SetMode(TTimeLineV21::tlmStoryBoard);
        setTimeLineHeight(kStoryBoardHeight, kStoryBoardHeight);
        TimeLine->ScrollMinMarginsLeft = leftMargin;
        TimeLine->ScrollMinMarginsRight = 0;
    } else {
        // Read before any resize: a resize in this mode stores the height as the last one.
        const int height = std::max(block ? block->LastHeight : kTimeLineMinHeight, kTimeLineMinHeight);
        TimeLine->SetMode(TTimeLineV21::tlmTimeLine);
        setTimeLineHeight(height, kTimeLineMinHeight);
        TimeLine->ScrollMinMarginsLeft = leftMargin;
        TimeLine->ScrollMinMarginsRight = 92;
    }
    // Called after SetMode because it scrolls the active view, which has to be the new one by now.
    MoveToSelection();
    // QRect::bottom() is the last row inside the control, so adding 2 leaves one free row. With a
    // top of 500 and a height of 226, bottom() is 725 and the status bar starts at 727.
    if (form.StatusBar) form.StatusBar->move(form.StatusBar->x(), TimeLine->geometry().bottom() + 2);
    TimeLine->Resize();
    UpdateActiveBlock();
}

void TActionsStoryBoard::setTimeLineHeight(int Height, int MinHeight) {
    // The control sits at the window's bottom: it grows and shrinks upwards,
    // its bottom edge staying where it is.
    const int bottom = TimeLine->y() + TimeLine->height();
    // Raising the minimum can enlarge the widget at once, with its top staying in place, so the
    // bottom edge had to be read before this line.
    TimeLine->setMinimumHeight(MinHeight);
    // The larger value is used for both the top and the height; otherwise Qt would raise a too
    // small height by itself and the bottom edge would slip down. With a bottom of 826 and a
    // height of 300 the top becomes 526.
    TimeLine->setGeometry(TimeLine->x(), bottom - std::max(Height, MinHeight), TimeLine->width(),
                          std::max(Height, MinHeight));
}

void TActionsStoryBoard::UpdateActiveBlock() {
    if (!TimeLine || !MainForm) return;
    TMainForm& form = *MainForm;
    // isHidden() reflects the panel's own state, so the panel still counts as shown while its
    // window has not been displayed yet.
    const bool mainShown = form.PanelMain && !form.PanelMain->isHidden();
    const bool storyBoard = TimeLine->Mode() == TTimeLineV21::tlmStoryBoard;
    const std::pair<TImageButton*, bool> buttons[] = {{form.ButtonModeTimeLine1, storyBoard},
                                                      {form.ButtonModeTimeLine2, !storyBoard}};
    for (const auto& [button, down] : buttons) {
        if (!button) continue;
        button->setVisible(mainShown);
        button->SetDown(down);
        button->SetTextColorMove(down ? QColor(Qt::white) : QColor(Qt::black));
    }
    if (QWidget* splitter = form.SplitterTimeLine) {
        splitter->setVisible(!storyBoard);
        // Places the splitter directly above the timeline, so this has to run after the timeline
        // has its final geometry; SetMode therefore calls this method last.
        splitter->move(splitter->x(),
                       TimeLine->y() - splitter->height() - splitter->contentsMargins().bottom());
    }
}

void TActionsStoryBoard::MoveToSelection() {
    if (!TimeLine) return;
    TTimeLineView* view = TimeLine->ActiveView();
    if (!view) return;
    const TFrame* frame = TimeLine->FrameList().GetFrame(TimeLine->FrameIndex());
    const TMusicTrack* music = TimeLine->TrackList().GetTrack(TimeLine->TrackIndex());
    const TMusicTrack* record = TimeLine->RecordsTrackList().GetTrack(TimeLine->RecordIndex());
    // A selected transition cell counts as well and scrolls to its frame. An index without an
    // entry gives a null that is tested here, and the next kind of selection is tried.
    if (frame && (frame->Select() || frame->SelectEffect()))
        view->MoveToFrame(TimeLine->FrameIndex());
    else if (music && music->Select())
        view->MoveToTrack(TimeLine->TrackIndex(), false);
    else if (record && record->Select())
        view->MoveToTrack(TimeLine->RecordIndex(), true);
}

// ---- the time cursor -------------------------------------------------------------------

void TActionsStoryBoard::forwardTimeCursor(int Phase) {
    TTimeLineBlock* block = timeLineBlockOf(TimeLine);
    if (!block || !MainForm || !MainForm->TrackBar || !SlideContainer) return;
    TPosbar* bar = MainForm->TrackBar;
    const double all = SlideContainer->mAllTime;
    // Milliseconds become seconds, then a share of the show's length, then a bar position: 5000 ms
    // of a 20 second show on a bar with a maximum of 1000 gives 250. An empty show would divide by
    // zero, so the bar keeps its position, yet the event below is still sent.
    if (all > 0) bar->SetPosition(Round(double(block->TimePosition()) / 1000.0 / all * double(bar->Max())));
    const TPosbar::TPositionEvent& event = Phase == 0   ? bar->OnChangePosBegin
                                           : Phase == 1 ? bar->OnChangePosMoving
                                                        : bar->OnChangePosEnd;
    // No sender: the preview follows without scrolling the timeline, whose
    // own cursor moves.
    if (event) event(nullptr, msProgress, bar->Position());
}

void TActionsStoryBoard::TimeLineMoveTimeBegin() {
    forwardTimeCursor(0);
}

void TActionsStoryBoard::TimeLineMoveTime() {
    forwardTimeCursor(1);
}

void TActionsStoryBoard::TimeLineMoveTimeEnd() {
    forwardTimeCursor(2);
}

void TActionsStoryBoard::TimeLineCancelMoving() {
    if (!TimeLine) return;
    // Both views are reset, not just the active one, so a drag begun before a switch of views does
    // not linger in the hidden one.
    for (TTimeLineView* view : {TimeLine->TimeLineBlock(), TimeLine->StoryBoard()})
        if (view) view->SetIsMoving(mmNone);
}

// ---- menus -----------------------------------------------------------------------------

std::vector<TSlideMenuItemState> SlideMenuStates(const TSlideMenuInputs& In) {
    const bool v = In.v;
    const int s = In.s, n = In.n, f = In.f, e = In.e;
    const bool w = s > 0 && v;
    // Several selected frames can always be gathered at an end; a single one must not be there
    // already. With five frames and only frame 0 selected, moving to the beginning is off and
    // moving to the end is on, as 0 < 4.
    const bool toBegin = s > 1 || (s == 1 && f > 0 && v);
    const bool toEnd = s > 1 || (s == 1 && f < n - 1 && v);
    const bool editable = f != -1 && v && s > 0;
    const bool shown = n > 0 && v;
    // Slide entries and transition entries exclude each other: with the main panel shown exactly
    // one of the two values is 1, and with it hidden both are 0.
    const int slideItem = e == -1 && v ? 1 : 0;
    const int transitionItem = e != -1 && v ? 1 : 0;
    std::vector<TSlideMenuItemState> states = {
        {"ItemMoveSlides1", toBegin, -1},
        {"ItemMoveSlides2", toEnd, -1},
        {"ItemMoveSlides3", v && toBegin, slideItem},
        {"ItemMoveSlides4", v && toEnd, slideItem},
        {"ItemSlideTimeVideo1", In.FoundVideo, -1},
        {"ItemSlideTimeVideo2", In.FoundVideo, -1},
        {"ItemSlideTimeVideo3", In.FoundVideo, -1},
        {"ItemClearAnimation1", s > 0, -1},
        {"ItemClearAnimation2", s > 0, -1},
        {"ItemEditSlide1", editable, -1},
        {"ItemEditSlide2", editable, slideItem},
        {"ItemEditSlide3", editable, -1},
        {"ItemEditSlideText1", editable, -1},
        {"ItemEditSlideText2", editable, slideItem},
        {"ItemEditSlideText3", editable, -1},
        {"ItemSaveDvd", v && In.SaveVideoEnabled, -1},
        {"ItemSaveVideo", v && In.SaveVideoEnabled, -1},
        {"ItemSaveToWeb", v && In.SaveVideoEnabled, -1},
        {"ItemFullscreen1", shown, -1},
        {"ItemFullscreen2", shown, -1},
        {"ItemFullscreen3", shown && f != -1 && s > 0, slideItem},
        {"ItemFullscreen4", shown && f != -1 && s > 0, -1},
        {"ItemFitAll1", shown, -1},
        {"ItemFitAll2", shown, -1},
        {"ItemStretchAll1", shown, -1},
        {"ItemStretchAll2", shown, -1},
        {"ItemRandomSlides1", n > 1, -1},
        {"ItemRandomSlides2", n > 1, slideItem},
        {"ItemTimeLength1", w, -1},
        {"ItemTimeLength2", w, slideItem},
        {"ItemTimeLength3", w, -1},
        {"ItemTransitionLength1", w, -1},
        {"ItemTransitionLength2", w, transitionItem},
        {"ItemMusicVolume1", w, -1},
        {"ItemMusicVolume2", w, slideItem},
        {"ItemMusicVolume3", w, -1},
        {"ItemFitImage1", w, -1},
        {"ItemFitImage2", w, slideItem},
        {"ItemFitImage3", w, -1},
        {"ItemStretchImage1", w, -1},
        {"ItemStretchImage2", w, slideItem},
        {"ItemStretchImage3", w, -1},
        {"ItemClearTransition", w, transitionItem},
        {"ItemFadeTransition", w, transitionItem},
        {"ItemAnimationModeMenu1", w, transitionItem},
    };
    // These commands depend on the main panel alone, not on frames or selection, and their
    // visibility is left as it is.
    for (const char* name :
         {"ItemSaveProject", "ItemSaveProjectAs", "ItemSaveProjectAsTemplate",
          "ItemSaveProjectAsUserTemplate", "ItemSaveExport", "ItemSettings", "ItemSettings1",
          "ItemProjectMusic", "ItemAddImages1", "ItemAddVideos1", "ItemPasteEmpty1"})
        states.push_back({name, v, -1});
    // The popup's other slide entries and separators only change visibility.
    for (const char* name : {"ItemSep48", "SepItem1", "SepItem4", "ItemEditMenu1", "ItemSlideDelete2",
                             "SepItem5", "ItemSep37", "SepItem3"})
        states.push_back({name, -1, slideItem});
    return states;
}

void TActionsStoryBoard::UpdateMenuItems() {
    if (!TimeLine || !MainForm) return;
    TMainForm& form = *MainForm;
    TSlideMenuInputs in;
    in.v = form.PanelMain && !form.PanelMain->isHidden();
    in.s = TimeLine->IsSelect();
    in.n = TimeLine->FrameList().Count();
    in.f = SelectedFrameIndex(TimeLine);
    in.e = TimeLine->EffectIndex();
    in.FoundVideo = FoundVideoInSelection();
    // Without such a button the default of true stays, so the three saving items then follow the
    // main panel alone.
    if (auto* save = form.findChild<QWidget*>(QStringLiteral("ButtonSaveVideo")))
        in.SaveVideoEnabled = save->isEnabled();
    for (const TSlideMenuItemState& state : SlideMenuStates(in)) {
        // A submenu (the music volume's) is reached through its own item.
        auto* item = form.findChild<QAction*>(QLatin1String(state.Name));
        if (!item)
            if (auto* submenu = form.findChild<QMenu*>(QLatin1String(state.Name)))
                item = submenu->menuAction();
        // A name with neither an action nor a submenu in this window is skipped, so the table may
        // list items the window does not have.
        if (!item) continue;
        if (state.Enabled >= 0) item->setEnabled(state.Enabled == 1);
        if (state.Visible >= 0) item->setVisible(state.Visible == 1);
    }
}
