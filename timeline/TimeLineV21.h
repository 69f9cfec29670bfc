#pragma once
// The timeline control: the strip at the bottom of the editor window showing
// the show's slides, transitions, music and voice records. It owns the model
// (one frame list, two track lists), its two views (storyboard and timeline,
// one active by Mode), the skinned scroll bar, the in-place duration editor,
// the balloon hint and the off-screen buffer the active view paints into.
// The scroll arrows and zoom buttons are the form's and handed in. Without a
// view the control still keeps its model and selection: it paints only its
// background, does not scroll, and a drag answers -1. User-interface thread.

#include "MouseInput.h"
#include "TBitmap32.h"
#include "TimeLineBitmaps.h"
#include "TimeLineModel.h"
#include "TimeLineView.h"
#include "WheelNotches.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TBalloonHint;
class TImageButton;
class TImageScrollBar;
class TThreadExtractWaves;
class TsDurationSpinEdit;

// A timer carrying the tag that says what its tick does.
class TTagTimer : public QTimer {
public:
    using QTimer::QTimer;
    int Tag = 0;
};

class TTimeLineV21 : public QWidget {
    Q_OBJECT
public:
    enum TTimeLineMode { tlmStoryBoard, tlmTimeLine };

    using TNotifyEvent = std::function<void(TTimeLineV21*)>;
    using TOnFrameEvent = std::function<void(TTimeLineV21*, int frameIndex)>;
    using TOnMoveFramesEndEvent = std::function<void(TTimeLineV21*, int frameIndex, bool movingComplete)>;
    using TOnAddTracksEvent = std::function<void(TTimeLineV21*, TTrackList*)>;
    using TOnGetTransitionBitmap32 = std::function<TBitmap32*(TTimeLineV21*, int group, int index)>;
    // Milliseconds of a monotonic clock; the throttle reads it.
    using TTickSource = std::function<uint32_t()>;

    explicit TTimeLineV21(QWidget* parent = nullptr);
    ~TTimeLineV21() override;

    // Installs the two views (either may be nullptr) and hands them to the
    // skin set; the scroll bar follows at the next layout.
    void SetViews(std::unique_ptr<TTimeLineView> storyBoard, std::unique_ptr<TTimeLineView> timeLine);
    TTimeLineView* StoryBoard() const { return FStoryBoardBlock.get(); }
    TTimeLineView* TimeLineBlock() const { return FTimeLineBlock.get(); }
    TTimeLineView* ActiveView() const;

    // --- model
    TFrameList& FrameList() { return FFrameList; }
    TTrackList& TrackList() { return FTrackList; }
    TTrackList& RecordsTrackList() { return FRecordsTrackList; }
    // Keeps the tracks' waveforms up to date; paused while a mouse button is held.
    TThreadExtractWaves* ThreadExtractWaves() const { return FThreadExtractWaves.get(); }
    int TrackIndex() const { return FTrackList.LastSelectIndex(); }
    int RecordIndex() const { return FRecordsTrackList.LastSelectIndex(); }
    int FrameIndex() const { return FFrameList.LastSelectIndex(); }
    void SetFrameIndex(int index) { FFrameList.SetLastSelectIndex(index); }
    // The last selected frame when its transition is selected, else -1.
    int EffectIndex() const;

    // --- painting and layout
    QRect GetBlocksArea() const { return rect(); }
    // Repaint request; with checkTime dropped when the last accepted one is at
    // most 55 ms old.
    void InvalidateComponent(bool checkTime);
    void LockPaint() { ++FLockPaint; }
    void UnlockPaint() { FLockPaint = std::max(0, FLockPaint - 1); }
    int PaintLockCount() const { return FLockPaint; }
    void LockOnChange() { ++FOnChageLock; }
    // The unlock that reaches 0 updates the scroll bar and repaints.
    void UnlockOnChange();
    void ChangeTimeLineBitmaps();
    // Buffer, scroll bar, arrows and the active view's layout.
    void Resize();
    void UpdateScrollBar();
    void UpdateButtons();
    TBitmap32& Buffer() { return FBuffer; }
    uint32_t LastInvalidate = 0;
    TTickSource TickSource;
    QColor Color{192, 192, 192};

    TTimeLineMode Mode() const { return FMode; }
    void SetMode(TTimeLineMode mode);
    QPoint StoryBoardRatio() const { return FStoryBoardRatio; }
    void SetStoryBoardRatioX(int x);
    void SetStoryBoardRatioY(int y);
    int StoryBoardLeftRight = 4, StoryBoardTop = 4, StoryBoardBottom = 4;
    int StoryBoardOutBorder = 4, StoryboardMusicBorder = 4, StoryBoardTracksOffset = 4;
    int ScrollMinMarginsLeft = 0, ScrollMinMarginsRight = 0;

    TTimeLineBitmaps& TimeLineBitmaps() { return *FTimeLineBitmaps; }
    void SetTimeLineBitmaps(const TTimeLineBitmaps& bitmaps) { FTimeLineBitmaps->Assign(bitmaps); }
    // The storyboard view's own picture (nullptr without a storyboard); a
    // write copies into it (nullptr empties it) and repaints.
    TBitmap32* StoryBoardPicture(TStoryBoardPicture which) const;
    void SetStoryBoardPicture(TStoryBoardPicture which, const TBitmap32* picture);
    bool Tracks1BarVisible() const;
    bool Tracks2BarVisible() const;
    void SetTracks1BarVisible(bool visible);
    void SetTracks2BarVisible(bool visible);

    // --- chrome handed in by the form (not owned)
    TImageScrollBar* ScrollBar() const { return FScrollBar; }
    TImageButton* SmallArrowButton1() const;
    TImageButton* SmallArrowButton2() const;
    void SetSmallArrowButton1(TImageButton* button) { SetArrowButton(FSmallArrowButton1, button); }
    void SetSmallArrowButton2(TImageButton* button) { SetArrowButton(FSmallArrowButton2, button); }
    TImageButton* ButtonScaleUp() const;
    TImageButton* ButtonScaleDown() const;
    void SetButtonScaleUp(TImageButton* button) { SetScaleButton(FButtonScaleUp, button); }
    void SetButtonScaleDown(TImageButton* button) { SetScaleButton(FButtonScaleDown, button); }
    QWidget* LabelScaleValue() const { return FLabelScaleValue; }
    void SetLabelScaleValue(QWidget* label) { FLabelScaleValue = label; }
    TTagTimer& TimerHelper() { return FTimerHelper; }
    // Arrow button presses and the timer's tick (scroll arrows repeat, drags
    // near an edge scroll).
    void ArrowMouseDown(TImageButton* button);
    void ArrowMouseUp(TImageButton* button);
    void TimerHelperTimer();
    void ScaleButtonClick(TImageButton* button);

    // The transition's picture by OnGetTransitionBitmap32, nullptr unassigned.
    TBitmap32* GetEffectBitmap(int group, int index);

    // --- frames
    TFrame* AddEmptyFrame();
    TFrame* InsertEmptyFrame(int index);
    int AddFrame(std::unique_ptr<TFrame> frame);
    int InsertFrame(int index, std::unique_ptr<TFrame> frame);
    bool DelFrame(const TFrame* frame);
    bool DelFrame(int index);
    bool Clear();
    bool ClearSelection();
    bool MoveFrame(int oldIndex, int newIndex, bool updateComponent);
    // Moves the selected frames as one block so that the grabbed frame
    // (oldIndex) lands at newIndex.
    void MoveSelection(int oldIndex, int newIndex);
    bool SelectAll();
    bool DeselectAll(int ignoreIndex);
    int IsSelect() const;
    void SelectFrame(int index, bool callEvent, bool moveToFrame);
    void SelectEffect(int index, bool callEvent);
    void ScrollToFrame(int index);
    void SelectMusic(int index);
    void SelectRecord(int index);
    void DeselectTracks();

    // The selection rule the views share: without slides -1; else the index
    // clamped, the other slides deselected, the slide selected (OnSelect
    // fired only with callEvent); the clamped index.
    int ApplyFrameSelection(int index, bool callEvent);
    // One track of list: -1 without tracks; else the index clamped, the slides
    // deselected (and the tracks of both lists with clearTracks), the track
    // selected; the clamped index.
    int ApplyTrackSelection(TTrackList& list, int index, bool clearTracks);

    // --- dragging from elsewhere
    void StartMoving(TMovingMode mode, QPoint pos);
    // The drop index, then ends the drag: -1 without a drag (or a view).
    int StopMoving();
    void MouseUpWithLastParams();

    // --- mouse routing (client coordinates)
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    bool IsMouseDown() const { return FMouseDown; }
    // The button of the press in progress (the views read it).
    TMouseButton MouseButton() const { return FMouseButton; }

    // --- tracks menu
    QMenu* PopupTracksMenu = nullptr;
    QMenu* PopupMenu = nullptr;
    // The menu for a request at a client point; records who asked.
    QMenu* GetPopupMenu(QPoint clientPos);
    TTrackList* SenderTracksMenu() const { return FSenderTracksMenu; }
    QPoint SenderMusicMenuLastMousePos() const { return FSenderMusicMenuLastMousePos; }

    // --- hot spots, balloon and the duration editor
    // Hit areas of the storyboard cells painted last, and the hint frame.
    std::vector<TFrameImageInfo> CurrentFrames;
    QRect AddFrameRect{0, 0, 0, 0};
    int CursorDragTag = 0;
    QString HintAddFrame, HintStarButton, HintTextButton, HintMiniButton3, HintDuration;
    QString HintEffectDuration, HintMusic, HintForRecords, HintTimeLineAdd, HintCutMusic, SecText;
    void UpdateCursor(QPoint p);
    void UpdateHint();
    TBalloonHint& BalloonHint() { return *FBallonHint; }
    bool CheckClickIcon1(QPoint p, bool fire) { return CheckClickIcon(1, p, fire); }
    bool CheckClickIcon2(QPoint p, bool fire) { return CheckClickIcon(2, p, fire); }
    bool CheckClickIcon3(QPoint p, bool fire) { return CheckClickIcon(3, p, fire); }
    bool ClickIcon1() const { return FClickIcon[0]; }
    bool ClickIcon2() const { return FClickIcon[1]; }
    bool ClickIcon3() const { return FClickIcon[2]; }
    bool StartEditDuration(QPoint p);
    void EndEditDuration(bool cancel);
    TsDurationSpinEdit* Editor() const { return FEditor; }
    bool IsEditEffect() const { return FIsEditEffect; }

    // --- events
    TOnFrameEvent OnChangeFrame;
    TNotifyEvent OnBeforeChangeTracks;
    const TFrame::TNotifyEvent& OnSelectFrame() const { return FOnSelectFrame; }
    // Stored and wired into OnSelect of every frame.
    void SetOnSelectFrame(TFrame::TNotifyEvent handler);
    TNotifyEvent OnMoveFramesBegin;
    TOnMoveFramesEndEvent OnMoveFramesEnd;
    TOnFrameEvent OnDblClickFrame;
    TNotifyEvent OnDblClickHintFrame;
    TOnFrameEvent OnStarClick, OnTextClick, OnMiniButton3Click;
    TOnAddTracksEvent OnAddTrackClick;
    TNotifyEvent OnTracksDblClick, OnChangeTracks, OnDeleteDown;
    // A double click on a track of the timeline view.
    TNotifyEvent OnDblClick;
    TNotifyEvent OnBeginChangeTime, OnMoveChangeTime, OnEndChangeTime;
    TOnGetTransitionBitmap32 OnGetTransitionBitmap32;
    // The platform's key events, for keys the control leaves alone.
    std::function<void(QKeyEvent*)> OnKeyDown, OnKeyUp;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    uint32_t Tick() const;
    void WireFrame(TFrame* frame);
    void ScrollBarChange();
    void LayoutScrollBar();
    void SetArrowButton(QPointer<TImageButton>& slot, TImageButton* button);
    void SetScaleButton(QPointer<TImageButton>& slot, TImageButton* button);
    void ScrollBy(int delta);
    void HoverChanged();
    void SelectSlide(int index, bool callEvent, bool moveToFrame, bool effect);
    void SelectTrack(bool isRecord, int index);
    bool HandleKey(QKeyEvent* key);
    bool CheckClickIcon(int n, QPoint p, bool fire);
    // The editor's handlers: true when the key was taken.
    bool EditorKeyDown(QKeyEvent* key);
    bool EditorKeyPress(QKeyEvent* key);
    void EditorExit() { EndEditDuration(false); }

    // Model first: the views may refer to it while they are destroyed.
    TFrameList FFrameList;
    TTrackList FTrackList;
    TTrackList FRecordsTrackList;
    TBitmap32 FBuffer;
    std::unique_ptr<TTimeLineView> FStoryBoardBlock;
    std::unique_ptr<TTimeLineView> FTimeLineBlock;
    std::unique_ptr<TTimeLineBitmaps> FTimeLineBitmaps;
    std::unique_ptr<TThreadExtractWaves> FThreadExtractWaves;
    bool FChangeBitmaps = false;

    TTimeLineMode FMode = tlmStoryBoard;
    QPoint FStoryBoardRatio{4, 3};
    int FLockPaint = 0;
    int FOnChageLock = 0;

    TImageScrollBar* FScrollBar = nullptr;
    int FScrollMarginLeft = 24, FScrollMarginRight = 24;
    QPointer<TImageButton> FSmallArrowButton1, FSmallArrowButton2;
    QPointer<TImageButton> FButtonScaleUp, FButtonScaleDown;
    QPointer<QWidget> FLabelScaleValue;
    TTagTimer FTimerHelper;

    TsDurationSpinEdit* FEditor = nullptr;
    bool FIsEditEffect = false;
    TFrameImageInfo FEditFrame;
    bool FEndingEdit = false;
    // The wheel turned but not yet scrolled or zoomed: a fine wheel or a
    // touch pad sends parts of a notch.
    TWheelNotches FWheelScroll, FWheelZoom;
    bool FClickIcon[3] = {false, false, false};
    TBalloonHint* FBallonHint = nullptr;

    TFrame::TNotifyEvent FOnSelectFrame;
    TTrackList* FSenderTracksMenu = nullptr;
    QPoint FSenderMusicMenuLastMousePos;
    TTimeLineView* FActiveBlock = nullptr;
    bool FMouseDown = false;
    QPoint FLastMouseMove;
    TShiftState FLastMouseShift = 0;
    TMouseButton FLastMouseButton = mbLeft;
    TMouseButton FMouseButton = mbLeft;
};
