#pragma once
// The views of the timeline control: TCustomBlock, the abstract base the
// control paints, lays out and feeds mouse input through, and TTimeLineView,
// what the control further asks of a view (dragging, selection, scrolling,
// the tracks menu, zoom, the skin). The selection rule both views share is
// written once here; a view adds its anchor and its scrolling through the
// hooks. Coordinates are the control's client coordinates.

#include "MouseInput.h"
#include "TimeLineModel.h"

#include <QPoint>

class TBitmap32;
class TTimeLineV21;
struct TTimeLineSkin;

class TCustomBlock {
public:
    explicit TCustomBlock(TTimeLineV21* parent) : FParent(parent) {}
    virtual ~TCustomBlock() = default;
    TCustomBlock(const TCustomBlock&) = delete;
    TCustomBlock& operator=(const TCustomBlock&) = delete;

    virtual void Paint(TBitmap32& buffer) = 0;
    virtual void Resize() = 0;
    virtual int GetHeigth() = 0;
    virtual int GetWidth() = 0;
    virtual bool HitTest(int x, int y) = 0;
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
    virtual void MouseMove(TShiftState shift, int x, int y) = 0;
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y) = 0;

    TTimeLineV21* Parent() const { return FParent; }

protected:
    TTimeLineV21* FParent;
};

// The storyboard's own pictures, which the control's picture properties read
// and write (the timeline view takes its pictures from the skin set instead).
enum class TStoryBoardPicture {
    Bg,
    Hint,
    FrameL,
    FrameC,
    FrameR,
    FrameSelL,
    FrameSelC,
    FrameSelR,
    FramePanL,
    FramePanC,
    FramePanR,
    FrameMoveL,
    FrameMoveC,
    FrameMoveR,
    FrameEmptyL,
    FrameEmptyC,
    FrameEmptyR,
    EffectL,
    EffectC,
    EffectR,
    EffectSelL,
    EffectSelC,
    EffectSelR,
    EffectPanL,
    EffectPanC,
    EffectPanR,
    EffectMoveL,
    EffectMoveC,
    EffectMoveR,
    TrackLeft,
    TrackCenter,
    TrackRight,
    TrackSplit,
    TrackLeftDown,
    TrackRightDown,
    TrackCenterDown,
    TrackSplitDown,
    TrackLeftMove,
    TrackRightMove,
    TrackCenterMove,
    TrackSplitMove,
    TrackEnd1,
    TrackEnd2,
    TrackAdd,
    TrackAddMove,
    TrackAddDown,
    Tracks1Icon,
    Tracks2Icon,
    Icon1,
    Icon2,
    Icon3,
    IconButtonNormal,
    IconButtonMove,
    IconButtonDown,
    IconOnEffects,
    Count
};

class TTimeLineView : public TCustomBlock {
public:
    using TCustomBlock::TCustomBlock;

    // Drag state: what is dragged and where the mouse is.
    TMovingMode MovingMode() const { return FMovingMode; }
    QPoint MovingPos() const { return FMovingPos; }
    void SetMovingPos(QPoint pos) { FMovingPos = pos; }
    // Enters or leaves a drag mode (mmNone leaves); a view that scrolls while
    // dragging starts and stops the control's timer with tag 1 here.
    virtual void SetIsMoving(TMovingMode mode) { FMovingMode = mode; }
    // Where the current drag would drop (Index of a slide or an insertion
    // point, by mode); -1 without a drag.
    virtual int GetMovingFrameIndex() = 0;

    // Selects one slide: nothing without slides, the index clamped, every
    // other selection cleared, OnSelect fired only with callEvent; then the
    // view's anchor and, with moveToFrame, its scrolling.
    virtual bool SelectFrame(int index, bool callEvent, bool moveToFrame);
    // Both views select the slide (not its transition) and scroll to it.
    virtual bool SelectEffect(int index, bool callEvent) { return SelectFrame(index, callEvent, true); }
    // One track of the list: nothing without tracks, the index clamped, the
    // slides and tracks deselected, then the view scrolls to it.
    virtual bool SelectMusic(int index);
    virtual bool SelectRecord(int index);
    virtual void MoveToFrame(int index) = 0;
    virtual void MoveToTrack(int index, bool isRecord) = 0;

    // The track list the tracks menu opens for at a client point, or nullptr
    // for the ordinary menu.
    virtual TTrackList* TracksMenuTarget(QPoint) { return nullptr; }
    // Forgets the last sound marker of the track rows other than keep's.
    virtual void ClearLastSoundMarkers(const TTrackList* keep) { (void)keep; }
    // Zoom (the timeline view only).
    virtual void ScaleUp() {}
    virtual void ScaleDown() {}
    // The control's height, given before each layout (the timeline view only).
    virtual void SetLastHeight(int height) { (void)height; }
    // The slide whose transition the timeline view's editor edits.
    virtual int EditorIndexSlide() const { return -1; }
    // The skin set's pictures and wave colours.
    virtual void ApplySkin(const TTimeLineSkin& skin) { (void)skin; }
    // The storyboard's own pictures and track bars.
    virtual TBitmap32* StoryBoardPicture(TStoryBoardPicture) { return nullptr; }
    virtual bool TracksBarVisible(int bar) const {
        (void)bar;
        return false;
    }
    virtual void SetTracksBarVisible(int bar, bool visible) {
        (void)bar;
        (void)visible;
    }

protected:
    // The anchor a later shift-click extends from.
    virtual void FrameSelected(int index) { (void)index; }
    // Whether selecting a voice record also clears the music selection.
    virtual bool RecordClearsMusic() const { return true; }

    TMovingMode FMovingMode = mmNone;
    QPoint FMovingPos;
};
