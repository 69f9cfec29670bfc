/*
 * Hosts two interchangeable views, storyboard and timeline, over one frame list and two track
 * lists. A press and the drag after it go to the view that was active at the press, in coordinates
 * of the blocks area; the view paints into FBuffer, which paintEvent copies to the widget. Frames
 * are added, removed and moved through methods here that also refresh the scroll range and ask for
 * a repaint. One timer serves held arrow buttons and drag scrolling, told apart by its Tag. One
 * spin edit serves slide and transition lengths, told apart by FIsEditEffect. The waveform worker
 * is woken by repaint requests and paused while the mouse is held.
 */
#include "TimeLineV21.h"

#include "ExtractWaves.h"

#include "BalloonHint.h"
#include "ControlArt.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "QzSpinEdit.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <chrono>
#include <cstdlib>

namespace {

// Throttled repaint requests that come within this many ms of the last accepted one are dropped.
constexpr int kRepaintThrottleMs = 55;
// About 18 scroll steps a second while an arrow is held or a drag stays near an edge.
constexpr int kTimerRepeatMs = 55;
// Longer than the repeat, so a quick click on an arrow ends before the first timer tick and
// scrolls by its release alone.
constexpr int kArrowFirstDelayMs = 200;
// Unit of all scrolling here, in pixels: an arrow step is three of them (39), a wheel notch six
// (78).
constexpr int kSmallChange = 13;
constexpr int kScrollBarHeight = 14;
constexpr int kScrollBarBottom = 6;
// Timer tags: drag scrolling, arrow 1 held, arrow 2 held.
constexpr int kTagDragScroll = 1, kTagArrowLeft = 2, kTagArrowRight = 3;
// Lower limits the editor gets, by what is edited: a slide or a transition.
constexpr int64_t kMinSlideMs = 1000, kMinTransitionMs = 300;
// Larger than an int can hold, which is why EndEditDuration clamps before it stores a length.
constexpr int64_t kMaxDurationMs = 3599999000LL; // 999:59:59
// Width in pixels below which StartEditDuration looks for more room to the left of a slide's time
// field.
constexpr int kMinEditorWidth = 52;
// The transition that has no length of its own to edit.
constexpr int kFixedTransitionGroup = 1, kFixedTransitionIndex = 48;

// Rectangles here are left/top inclusive, right/bottom exclusive.
int rightOf(const QRect& r) {
    // QRect::right() gives the last pixel inside, one less than this, so the exclusive edge is
    // computed from the width.
    return r.x() + r.width();
}
int bottomOf(const QRect& r) {
    return r.y() + r.height();
}

// Monotonic, so a change of the system clock does not disturb the throttle. The 32 bits wrap after
// about 49.7 days; the difference across the wrap is huge, so that repaint simply goes through.
uint32_t steadyTickMs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// How far a drag at x scrolls per tick, in small changes (halves as -1/+1
// with the half flag), by its distance from the edges.
int dragScrollDelta(int x, int width, int small) {
    // The outermost band is tested first and the first match wins. With small = 13 the left side
    // gives -39 at x 0, then -26, -13 and -6 in the bands that end at 16, 32 and 48.
    if (x <= 0) return -3 * small;
    if (x <= 16) return -2 * small;
    if (x <= 32) return -small;
    if (x <= 48) return -(small / 2);
    // Mirror of the left side: in a control 400 wide, x 390 lies past 384 and gives +26. Below 96
    // pixels of width the bands overlap and the left ones win, being tested earlier.
    if (x >= width) return 3 * small;
    if (x >= width - 16) return 2 * small;
    if (x >= width - 32) return small;
    if (x >= width - 48) return small / 2;
    return 0;
}

} // namespace

TTimeLineV21::TTimeLineV21(QWidget* parent)
    : QWidget(parent), FTimeLineBitmaps(std::make_unique<TTimeLineBitmaps>(nullptr, nullptr)),
      FTimerHelper(this) {
    // Focus comes by a click, not by Tab; the arrow and Delete keys work only once the control has
    // it.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking Qt sends moves only while a button is held, and the hover cursor and hints
    // would never change.
    setMouseTracking(true);
    // The clock can be replaced from outside; Tick() falls back to this one when the source is
    // empty.
    TickSource = steadyTickMs;

    FBallonHint = new TBalloonHint(this);
    FBallonHint->ShowDelay = 1000;
    FBallonHint->HideAfter = 3000;

    // One handler for both lists: a throttled repaint, which also wakes the waveform worker.
    const auto invalidate = [this](TTrackList*) { InvalidateComponent(true); };
    FTrackList.OnInvalidateComponent = invalidate;
    FRecordsTrackList.OnInvalidateComponent = invalidate;

    FScrollBar = new TImageScrollBar(this);
    DressImageScrollBar(*FScrollBar);
    FScrollBar->setObjectName(objectName() + QStringLiteral("ImageScrollBar"));
    // Captures this, so the destructor takes it off again before the rest of the control goes.
    FScrollBar->OnChange = [this] { ScrollBarChange(); };
    // Nothing scrolls until a view gives the content its width.
    FScrollBar->hide();

    // The worker keeps working with these two lists, so they must stay alive for as long as it
    // runs.
    FThreadExtractWaves = std::make_unique<TThreadExtractWaves>(this, &FTrackList, &FRecordsTrackList);
    FThreadExtractWaves->Start();

    // The handler stops the timer itself on each tick and starts it again with the interval it
    // needs, so the repeat is decided there and not by this mode.
    FTimerHelper.setSingleShot(false);
    FTimerHelper.setInterval(kTimerRepeatMs);
    FTimerHelper.Tag = kTagDragScroll;
    connect(&FTimerHelper, &QTimer::timeout, this, &TTimeLineV21::TimerHelperTimer);

    // A single editor is reused for every cell: StartEditDuration moves it over the pressed field,
    // and until then it waits hidden outside the visible area.
    FEditor = new TsDurationSpinEdit(this);
    // The spin edit has no layout of its own: its height is its line edit's.
    FEditor->setGeometry(-48, -48, 8, FEditor->Edit()->sizeHint().height());
    FEditor->hide();
    // Only a starting value: the minimum is set anew for a slide or a transition each time an edit
    // begins.
    FEditor->SetMinValue(kMinTransitionMs);
    FEditor->SetMaxValue(kMaxDurationMs);
    FEditor->Edit()->setMaxLength(13);
    FEditor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keys and focus changes arrive at the inner line edit, not at the spin edit around it, so the
    // filter has to sit there.
    FEditor->Edit()->installEventFilter(this);
}

TTimeLineV21::~TTimeLineV21() {
    // The waveform thread reads the track lists: it ends before they go.
    FThreadExtractWaves.reset();
    // The editor's focus-out must not reach a half-destroyed control, nor
    // the form's buttons call into it afterwards.
    FEditor->Edit()->removeEventFilter(this);
    // Passing null only detaches: the event filter goes, and for the scale buttons also the
    // OnClick that captures this.
    SetArrowButton(FSmallArrowButton1, nullptr);
    SetArrowButton(FSmallArrowButton2, nullptr);
    SetScaleButton(FButtonScaleUp, nullptr);
    SetScaleButton(FButtonScaleDown, nullptr);
    FScrollBar->OnChange = nullptr;
    FTimerHelper.stop();
    // The bitmaps object was given raw pointers to the views, so it lets go of them before the
    // views are freed.
    FTimeLineBitmaps->SetViews(nullptr, nullptr);
    FStoryBoardBlock.reset();
    FTimeLineBlock.reset();
}

void TTimeLineV21::SetViews(std::unique_ptr<TTimeLineView> storyBoard,
                            std::unique_ptr<TTimeLineView> timeLine) {
    // A raw pointer to the view that took the last press. It is cleared before the moves below
    // destroy the old views.
    FActiveBlock = nullptr;
    FStoryBoardBlock = std::move(storyBoard);
    FTimeLineBlock = std::move(timeLine);
    // The argument order is timeline first, storyboard second, the reverse of this method's own
    // parameters.
    FTimeLineBitmaps->SetViews(FTimeLineBlock.get(), FStoryBoardBlock.get());
    // Makes the next paint call ChangeTimeLineBitmaps for the new views.
    FChangeBitmaps = false;
}

// Null until SetViews has supplied a view for the current mode, so callers have to check the
// result.
TTimeLineView* TTimeLineV21::ActiveView() const {
    return FMode == tlmStoryBoard ? FStoryBoardBlock.get() : FTimeLineBlock.get();
}

// Index of the last selected frame if its transition is what is selected, otherwise -1.
int TTimeLineV21::EffectIndex() const {
    const TFrame* frame = FFrameList.GetFrame(FFrameList.LastSelectIndex());
    return frame && frame->SelectEffect() ? FFrameList.LastSelectIndex() : -1;
}

uint32_t TTimeLineV21::Tick() const {
    return TickSource ? TickSource() : steadyTickMs();
}

// ---------------------------------------------------------------------------
// Painting and layout

void TTimeLineV21::InvalidateComponent(bool checkTime) {
    // Whatever changed may be a track that wants its peaks.
    if (FThreadExtractWaves) FThreadExtractWaves->Wake();
    const uint32_t now = Tick();
    // A throttled request is dropped, not postponed: after a repaint at 1000, one at 1055 does
    // nothing and one at 1056 paints. Callers that need the repaint for certain pass false.
    if (checkTime && std::llabs(int64_t(now) - int64_t(LastInvalidate)) <= kRepaintThrottleMs) return;
    update();
    LastInvalidate = now;
}

// Locks nest, and only the last release acts. UpdateScrollBar does nothing while locked, so the
// range is brought up to date here. A surplus unlock leaves the counter at 0 and not below it.
void TTimeLineV21::UnlockOnChange() {
    if (--FOnChageLock > 0) return;
    FOnChageLock = 0;
    UpdateScrollBar();
    InvalidateComponent(true);
}

// Runs lazily from paintEvent; the flag keeps it to once until SetViews clears it.
void TTimeLineV21::ChangeTimeLineBitmaps() {
    FChangeBitmaps = true;
    FTimeLineBitmaps->Change();
}

void TTimeLineV21::SetMode(TTimeLineMode mode) {
    if (mode == FMode) return;
    // Commits a running edit while FMode still names the old view, because EndEditDuration picks
    // the slide by the mode.
    EndEditDuration(false);
    FMode = mode;
    InvalidateComponent(true);
}

void TTimeLineV21::SetStoryBoardRatioX(int x) {
    FStoryBoardRatio.setX(x);
    Resize();
}

void TTimeLineV21::SetStoryBoardRatioY(int y) {
    FStoryBoardRatio.setY(y);
    Resize();
}

void TTimeLineV21::paintEvent(QPaintEvent*) {
    // The peaks worker does not look by itself: a track changed straight on
    // the model shows here without its peaks, so it is asked for them.
    if (FThreadExtractWaves) FThreadExtractWaves->WakeIfWanted();
    if (!FChangeBitmaps) ChangeTimeLineBitmaps();
    // A paint can come before the buffer has got its size; the view would then have nothing to
    // draw into.
    if (FBuffer.Empty() && width() > 0 && height() > 0) Resize();
    // While painting is locked the view is not asked, and the buffer's last content is shown
    // again.
    if (FLockPaint == 0) {
        if (TTimeLineView* view = ActiveView()) view->Paint(FBuffer);
        UpdateButtons();
    }
    QPainter painter(this);
    // The background shows wherever the blocks area leaves the widget uncovered, around the buffer
    // copied next.
    painter.fillRect(rect(), Color);
    painter.drawImage(GetBlocksArea().topLeft(), FBuffer.Image());
}

void TTimeLineV21::resizeEvent(QResizeEvent*) {
    Resize();
}

// Fits the buffer, the scroll bar, the arrow buttons and the active view to the current size. It
// is also called when the content changes its width, as after a zoom, since it refreshes the
// scroll range.
void TTimeLineV21::Resize() {
    const QRect area = GetBlocksArea();
    FBuffer.SetSize(area.width(), area.height());
    FBuffer.Font.Name = font().family();
    if (font().pixelSize() > 0) FBuffer.Font.SetHeight(font().pixelSize());
    // A first layout with the margins known so far, which stands if the arrow buttons are not set;
    // with them it is repeated below.
    LayoutScrollBar();
    UpdateScrollBar();
    // The margins and the view's own Resize depend on both arrow buttons, so nothing more is done
    // until the form has supplied them.
    if (!FSmallArrowButton1 || !FSmallArrowButton2) return;
    FSmallArrowButton1->move(ScrollMinMarginsLeft + 4, FSmallArrowButton1->y());
    FSmallArrowButton2->move(width() - FSmallArrowButton2->width() - ScrollMinMarginsRight - 4,
                             FSmallArrowButton2->y());
    // Leaves 4 pixels on either side of the button: one 16 wide with a minimum margin of 0 sits at
    // 4 to 20, and the bar starts at 24.
    FScrollMarginLeft = FSmallArrowButton1->width() + ScrollMinMarginsLeft + 8;
    FScrollMarginRight = FSmallArrowButton2->width() + ScrollMinMarginsRight + 8;
    // Again, now that the margins include the arrow buttons.
    LayoutScrollBar();
    if (TTimeLineView* view = ActiveView()) {
        if (FMode == tlmTimeLine) view->SetLastHeight(height());
        view->Resize();
    }
}

// The bar sits 6 pixels above the lower edge: at a height of 200 its top is at 180. A control
// narrower than both margins gets a bar of width 0, not a negative one.
void TTimeLineV21::LayoutScrollBar() {
    FScrollBar->setGeometry(FScrollMarginLeft, height() - kScrollBarBottom - kScrollBarHeight,
                            std::max(0, width() - FScrollMarginLeft - FScrollMarginRight), kScrollBarHeight);
}

// Takes the range from the active view's content width. Content of 1500 in a control 800 wide
// gives page 800 and a last position of 700; content of 500 gives page 500, which equals the
// range, so the bar is hidden and the position returns to 0.
void TTimeLineV21::UpdateScrollBar() {
    TTimeLineView* view = ActiveView();
    if (FOnChageLock > 0 || !view) return;
    FScrollBar->SetPageSize(0);
    FScrollBar->SetMax(view->GetWidth());
    // Read back from the bar, so page and position are measured against the range it really holds.
    const int max = FScrollBar->Max();
    FScrollBar->SetPageSize(std::min(max, width()));
    const int page = FScrollBar->PageSize();
    FScrollBar->setVisible(page < max);
    FScrollBar->SetLargeChange(page);
    FScrollBar->SetSmallChange(kSmallChange);
    if (FScrollBar->Position() + page > max) FScrollBar->SetPosition(max - page);
}

// Called from each unlocked paint, so the buttons follow the bar without every scroll or range
// change having to update them.
void TTimeLineV21::UpdateButtons() {
    // isHidden tells the bar's own state; isVisible would also be false while the window itself is
    // not shown.
    const bool visible = !FScrollBar->isHidden();
    const int pos = FScrollBar->Position();
    if (FSmallArrowButton1) {
        FSmallArrowButton1->setVisible(visible);
        FSmallArrowButton1->setEnabled(visible && pos > 0);
    }
    if (FSmallArrowButton2) {
        FSmallArrowButton2->setVisible(visible);
        // The end is reached when the page touches the range: position 700 with page 800 of 1500
        // disables the button.
        FSmallArrowButton2->setEnabled(visible && pos + FScrollBar->PageSize() < FScrollBar->Max());
    }
    // Zooming belongs to the timeline view; in the storyboard its buttons and label disappear.
    const bool zoom = FMode == tlmTimeLine;
    if (FButtonScaleUp) FButtonScaleUp->setVisible(zoom);
    if (FButtonScaleDown) FButtonScaleDown->setVisible(zoom);
    if (FLabelScaleValue) FLabelScaleValue->setVisible(zoom);
}

void TTimeLineV21::ScrollBarChange() {
    QWidget* form = window();
    // Focus is taken only when the control sits in a shown and enabled form, so a change of range
    // while the form is being built or is disabled does not steal it.
    if (!hasFocus() && isEnabled() && isVisible() && parentWidget() && parentWidget()->isVisible() &&
        form != this && form->isEnabled() && form->isVisible())
        setFocus();
    const int page = FScrollBar->PageSize(), max = FScrollBar->Max();
    // A position past the last page is pulled back. Setting it raises the change again, and that
    // second call does the layout and the repaint, hence the return.
    if (FScrollBar->Position() + page > max) {
        FScrollBar->SetPosition(max - page); // comes back here
        return;
    }
    // The timeline view lays itself out anew for each scroll position.
    if (FMode == tlmTimeLine && FTimeLineBlock) FTimeLineBlock->Resize();
    // Not throttled, so the picture keeps up with every step and the last one is never lost.
    InvalidateComponent(false);
}

// Needs no limit at the right end: ScrollBarChange pulls an overshoot back to the last page.
void TTimeLineV21::ScrollBy(int delta) {
    FScrollBar->SetPosition(FScrollBar->Position() + delta);
}

// ---------------------------------------------------------------------------
// Pictures and chrome

TBitmap32* TTimeLineV21::StoryBoardPicture(TStoryBoardPicture which) const {
    return FStoryBoardBlock ? FStoryBoardBlock->StoryBoardPicture(which) : nullptr;
}

// A null picture empties the view's bitmap and does not leave the old one in place. Without a
// storyboard view the call has no effect.
void TTimeLineV21::SetStoryBoardPicture(TStoryBoardPicture which, const TBitmap32* picture) {
    TBitmap32* own = StoryBoardPicture(which);
    if (!own) return;
    if (picture)
        own->Assign(*picture);
    else
        own->Delete();
    InvalidateComponent(true);
}

bool TTimeLineV21::Tracks1BarVisible() const {
    return FStoryBoardBlock && FStoryBoardBlock->TracksBarVisible(1);
}
bool TTimeLineV21::Tracks2BarVisible() const {
    return FStoryBoardBlock && FStoryBoardBlock->TracksBarVisible(2);
}

void TTimeLineV21::SetTracks1BarVisible(bool visible) {
    if (FStoryBoardBlock) FStoryBoardBlock->SetTracksBarVisible(1, visible);
    InvalidateComponent(true);
}

void TTimeLineV21::SetTracks2BarVisible(bool visible) {
    if (FStoryBoardBlock) FStoryBoardBlock->SetTracksBarVisible(2, visible);
    InvalidateComponent(true);
}

TImageButton* TTimeLineV21::SmallArrowButton1() const {
    return FSmallArrowButton1;
}
TImageButton* TTimeLineV21::SmallArrowButton2() const {
    return FSmallArrowButton2;
}
TImageButton* TTimeLineV21::ButtonScaleUp() const {
    return FButtonScaleUp;
}
TImageButton* TTimeLineV21::ButtonScaleDown() const {
    return FButtonScaleDown;
}

// The arrows are watched by an event filter because press and release do different things. The old
// button is released first, so setting the same one twice is harmless. The slot is a QPointer and
// becomes null by itself when the form deletes the button.
void TTimeLineV21::SetArrowButton(QPointer<TImageButton>& slot, TImageButton* button) {
    if (slot) slot->removeEventFilter(this);
    slot = button;
    if (button) button->installEventFilter(this);
}

void TTimeLineV21::SetScaleButton(QPointer<TImageButton>& slot, TImageButton* button) {
    if (slot) {
        // The handler captures this control, so a button that is replaced must not keep it.
        slot->OnClick = nullptr;
        slot->removeEventFilter(this);
    }
    slot = button;
    if (button) {
        button->OnClick = [this, button] { ScaleButtonClick(button); };
        button->installEventFilter(this); // its double click
    }
}

// Starts the repeat but does not scroll: the first step comes after 200 ms, the following ones
// every 55 ms from the timer.
void TTimeLineV21::ArrowMouseDown(TImageButton* button) {
    FTimerHelper.Tag = button == FSmallArrowButton1 ? kTagArrowLeft : kTagArrowRight;
    FTimerHelper.stop();
    FTimerHelper.start(kArrowFirstDelayMs);
}

void TTimeLineV21::ArrowMouseUp(TImageButton* button) {
    const int step = 3 * FScrollBar->SmallChange();
    // The release always scrolls one step. For a click shorter than the first delay it is the only
    // one, 39 pixels; after a longer hold it comes on top of the repeats.
    ScrollBy(button == FSmallArrowButton1 ? -step : step);
    FTimerHelper.stop();
}

void TTimeLineV21::TimerHelperTimer() {
    // Each branch starts the timer again if it wants another tick; leaving without a start ends
    // the repeat.
    FTimerHelper.stop();
    const int small = FScrollBar->SmallChange();
    switch (FTimerHelper.Tag) {
    case kTagArrowLeft:
    case kTagArrowRight:
        ScrollBy(FTimerHelper.Tag == kTagArrowLeft ? -3 * small : 3 * small);
        FTimerHelper.start(kTimerRepeatMs);
        break;
    case kTagDragScroll: {
        TTimeLineView* view = ActiveView();
        // The drag is over, so the timer is not started again.
        if (!view || view->MovingMode() == mmNone) break;
        const QPoint at = view->MovingPos();
        // With the pointer above or below the control scrolling pauses, but the timer keeps
        // running and scrolling resumes when it returns.
        if (at.y() >= 0 && at.y() <= height()) ScrollBy(dragScrollDelta(at.x(), width(), small));
        FTimerHelper.start(kTimerRepeatMs);
        break;
    }
    default:
        break;
    }
}

void TTimeLineV21::ScaleButtonClick(TImageButton* button) {
    if (FTimeLineBlock) {
        if (button == FButtonScaleUp)
            FTimeLineBlock->ScaleUp();
        else if (button == FButtonScaleDown)
            FTimeLineBlock->ScaleDown();
    }
    // A new scale changes the content width, so the scroll range and layout are taken anew.
    Resize();
}

TBitmap32* TTimeLineV21::GetEffectBitmap(int group, int index) {
    return OnGetTransitionBitmap32 ? OnGetTransitionBitmap32(this, group, index) : nullptr;
}

// ---------------------------------------------------------------------------
// Frames

void TTimeLineV21::WireFrame(TFrame* frame) {
    if (frame) frame->OnSelect = FOnSelectFrame;
}

void TTimeLineV21::SetOnSelectFrame(TFrame::TNotifyEvent handler) {
    FOnSelectFrame = std::move(handler);
    // Frames already in the list still hold the previous handler and are given the new one.
    for (int i = 0; i < FFrameList.Count(); ++i)
        WireFrame(FFrameList.GetFrame(i));
}

// Unlike AddFrame it asks for neither a repaint nor a new scroll range.
TFrame* TTimeLineV21::AddEmptyFrame() {
    TFrame* frame = FFrameList.GetFrame(FFrameList.AddEmptyFrame());
    WireFrame(frame);
    return frame;
}

TFrame* TTimeLineV21::InsertEmptyFrame(int index) {
    TFrame* frame = FFrameList.GetFrame(FFrameList.InsertEmptyFrame(index));
    WireFrame(frame);
    return frame;
}

int TTimeLineV21::AddFrame(std::unique_ptr<TFrame> frame) {
    const int result = FFrameList.AddFrame(std::move(frame));
    InvalidateComponent(true);
    UpdateScrollBar();
    // -1 means the list did not take the frame, and there is nothing to wire.
    if (result != -1) WireFrame(FFrameList.GetFrame(result));
    return result;
}

int TTimeLineV21::InsertFrame(int index, std::unique_ptr<TFrame> frame) {
    const int result = FFrameList.InsertFrame(index, std::move(frame));
    InvalidateComponent(true);
    UpdateScrollBar();
    if (result != -1) WireFrame(FFrameList.GetFrame(result));
    return result;
}

bool TTimeLineV21::DelFrame(const TFrame* frame) {
    // The edit is dropped, not committed: it remembers its slide by index, and removing a frame
    // shifts the indexes behind it.
    EndEditDuration(true);
    const int index = FFrameList.IndexOf(frame);
    if (index >= 0 && index == FFrameList.LastSelectIndex()) FFrameList.SetLastSelectIndex(-1);
    const bool result = FFrameList.DelFrame(frame);
    UpdateScrollBar();
    InvalidateComponent(true);
    return result;
}

bool TTimeLineV21::DelFrame(int index) {
    EndEditDuration(true);
    const bool result = FFrameList.DelFrame(index);
    // Only a frame actually removed moves the selection index.
    const int last = FFrameList.LastSelectIndex();
    // With the last selection at 5, deleting 5 clears it, deleting 2 moves it to 4, and deleting 7
    // leaves it.
    if (result && index == last)
        FFrameList.SetLastSelectIndex(-1);
    else if (result && index < last)
        FFrameList.SetLastSelectIndex(std::max(-1, last - 1));
    UpdateScrollBar();
    InvalidateComponent(true);
    return result;
}

// Returns whether there were any frames to remove.
bool TTimeLineV21::Clear() {
    EndEditDuration(true);
    const bool had = FFrameList.Count() > 0;
    FFrameList.SetLastSelectIndex(-1);
    FFrameList.Clear();
    UpdateScrollBar();
    InvalidateComponent(true);
    return had;
}

bool TTimeLineV21::ClearSelection() {
    EndEditDuration(true);
    FFrameList.SetLastSelectIndex(-1);
    bool deleted = false;
    // Goes from the end, so a removal does not shift the frames still to be tested. DelFrame
    // stands before the || so that it is called for every selected frame, not just until the first
    // success.
    for (int i = FFrameList.Count() - 1; i >= 0; --i)
        if (FFrameList.GetFrame(i)->Select()) deleted = FFrameList.DelFrame(i) || deleted;
    InvalidateComponent(true);
    UpdateScrollBar();
    return deleted;
}

// With updateComponent false, a caller that moves several frames can refresh once at the end.
bool TTimeLineV21::MoveFrame(int oldIndex, int newIndex, bool updateComponent) {
    const bool result = FFrameList.MoveFrame(oldIndex, newIndex);
    if (updateComponent) {
        InvalidateComponent(true);
        UpdateScrollBar();
    }
    return result;
}

// Moves all selected frames as one block, keeping their order. oldIndex is the grabbed frame,
// which counts as part of the block, and newIndex is the drop place. With every frame selected
// there is nowhere to go and the order stays.
void TTimeLineV21::MoveSelection(int oldIndex, int newIndex) {
    TFrameList& list = FFrameList;
    const int count = list.Count();
    const auto selected = [&](int i) { return list.GetFrame(i)->Select(); };
    const int n = IsSelect();
    if (n == 1) {
        list.MoveFrame(oldIndex, newIndex);
    } else if (n != count) {
        // Gather the selection around the grabbed frame.
        int nb = 0, na = 0;
        // Selected frames before the grabbed one are drawn up against it, nearest first. With 1, 4
        // and 6 of ten selected and 4 grabbed, frame 1 goes to place 3. The frames that slide down
        // have been tested already, so the scan misses none.
        for (int i = oldIndex - 1, j = oldIndex - 1; i >= 0; --i)
            if (selected(i)) {
                list.MoveFrame(i, j--);
                ++nb;
            }
        // The same from the other side: in that example frame 6 goes to place 5, and the block
        // fills places 3 to 5.
        for (int i = oldIndex + 1, j = oldIndex + 1; i < count; ++i)
            if (selected(i)) {
                list.MoveFrame(i, j++);
                ++na;
            }
        // From here on only the sign of d counts: the side to which the block goes. At 0 it just
        // stays gathered.
        int d = newIndex - oldIndex;
        if (newIndex + na >= count) d += na + newIndex - count - 1;
        if (newIndex - nb < 0) d += nb - newIndex;
        // Leftwards the block starts at newIndex, rightwards it ends there.
        // A start that lies on the other side of the block's place (a drop
        // within the block, or at an edge it already touches) leaves the
        // block where it is: moving frames one by one towards a target inside
        // their own block would tear it apart and scatter the slides.
        const int length = nb + na + 1, blockStart = oldIndex - nb;
        // Continuing the example, a drop on 8 gives start 8 - 2 = 6, and a drop on 1 gives start
        // 1.
        int start = d < 0 ? std::max(newIndex, 0) : std::min(newIndex, count - 1) - (length - 1);
        // Keeps the whole block inside the list: three frames out of ten can start at 7 at the
        // latest.
        start = std::clamp(start, 0, count - length);
        if (d < 0 && start < blockStart) {
            int target = start;
            // Leftwards the first frame of the block goes first; each move shifts only places
            // already passed, so the frames still to come stay where the scan expects them.
            for (int i = 0; i < count; ++i)
                if (selected(i)) list.MoveFrame(i, target++);
        } else if (d > 0 && start > blockStart) {
            int target = start + length - 1;
            // Rightwards the last frame goes first, for the same reason. In the example 5, 4 and 3
            // go to 8, 7 and 6.
            for (int i = count - 1; i >= 0; --i)
                if (selected(i)) list.MoveFrame(i, target--);
        }
    }
    InvalidateComponent(true);
    UpdateScrollBar();
}

// The result says whether there are frames at all, not whether a selection changed.
bool TTimeLineV21::SelectAll() {
    for (int i = 0; i < FFrameList.Count(); ++i)
        FFrameList.GetFrame(i)->SetSelect(true);
    InvalidateComponent(true);
    return FFrameList.Count() > 0;
}

// Clears all frames but ignoreIndex; -1 spares none. Here too the result only tells whether the
// list has frames.
bool TTimeLineV21::DeselectAll(int ignoreIndex) {
    for (int i = 0; i < FFrameList.Count(); ++i)
        if (i != ignoreIndex) FFrameList.GetFrame(i)->SetSelect(false);
    // When a frame is spared, the last selection index is left alone, as it may be that very
    // frame.
    if (ignoreIndex == -1) FFrameList.SetLastSelectIndex(-1);
    InvalidateComponent(true);
    return FFrameList.Count() > 0;
}

// Returns a count, not a flag; MoveSelection compares it with 1 and with the number of frames.
int TTimeLineV21::IsSelect() const {
    int n = 0;
    for (int i = 0; i < FFrameList.Count(); ++i)
        n += FFrameList.GetFrame(i)->Select() ? 1 : 0;
    return n;
}

int TTimeLineV21::ApplyFrameSelection(int index, bool callEvent) {
    const int count = FFrameList.Count();
    if (count == 0) return -1;
    // An index past either end selects the nearest frame, so stepping on from the last one stays
    // there. Only an empty list gives -1.
    index = std::clamp(index, 0, count - 1);
    DeselectAll(index);
    TFrame* frame = FFrameList.GetFrame(index);
    if (callEvent) {
        // Off and on again, so OnSelect fires even for a selected frame.
        frame->SetSelect(false);
        frame->SetSelect(true);
    } else {
        // The handler is taken off for the silent selection and put back by WireFrame straight
        // after.
        frame->OnSelect = nullptr;
        frame->SetSelect(true);
        WireFrame(frame);
    }
    return index;
}

int TTimeLineV21::ApplyTrackSelection(TTrackList& list, int index, bool clearTracks) {
    if (list.Count() == 0) return -1;
    index = std::clamp(index, 0, list.Count() - 1);
    // Choosing a track drops the slides' selection.
    DeselectAll(-1);
    if (clearTracks) DeselectTracks();
    list.GetTrack(index)->SetSelect(true);
    return index;
}

void TTimeLineV21::SelectFrame(int index, bool callEvent, bool moveToFrame) {
    SelectSlide(index, callEvent, moveToFrame, false);
}

void TTimeLineV21::SelectEffect(int index, bool callEvent) {
    SelectSlide(index, callEvent, true, true);
}

// Common path of SelectFrame and SelectEffect. The view does the selecting if there is one;
// without a view the plain selection of the frame stands in, for a transition too.
void TTimeLineV21::SelectSlide(int index, bool callEvent, bool moveToFrame, bool effect) {
    TTimeLineView* view = ActiveView();
    if (FFrameList.Count() == 0)
        FFrameList.SetLastSelectIndex(-1);
    else if (view && effect)
        view->SelectEffect(index, callEvent);
    else if (view)
        view->SelectFrame(index, callEvent, moveToFrame);
    else
        ApplyFrameSelection(index, callEvent);
    // A slide or transition takes over from any selected track, so the arrow keys step through the
    // slides next.
    DeselectTracks();
    InvalidateComponent(true);
}

void TTimeLineV21::ScrollToFrame(int index) {
    if (FFrameList.Count() > 0)
        if (TTimeLineView* view = ActiveView()) view->MoveToFrame(index);
}

void TTimeLineV21::SelectMusic(int index) {
    SelectTrack(false, index);
}
void TTimeLineV21::SelectRecord(int index) {
    SelectTrack(true, index);
}

void TTimeLineV21::SelectTrack(bool isRecord, int index) {
    DeselectAll(-1);
    DeselectTracks();
    TTimeLineView* view = ActiveView();
    // A show without slides selects no track either.
    if (FFrameList.Count() == 0)
        FFrameList.SetLastSelectIndex(-1);
    else if (view && isRecord)
        view->SelectRecord(index);
    else if (view)
        view->SelectMusic(index);
    else
        ApplyTrackSelection(isRecord ? FRecordsTrackList : FTrackList, index, true);
    InvalidateComponent(true);
}

void TTimeLineV21::DeselectTracks() {
    for (TTrackList* list : {&FTrackList, &FRecordsTrackList}) {
        for (int i = 0; i < list->Count(); ++i)
            list->GetTrack(i)->SetSelect(false);
        // HandleKey decides by this index which list the arrow keys step through, so clearing the
        // flags alone would not be enough.
        list->SetLastSelectIndex(-1);
    }
}

// ---------------------------------------------------------------------------
// Dragging

void TTimeLineV21::StartMoving(TMovingMode mode, QPoint pos) {
    if (TTimeLineView* view = ActiveView()) {
        // The position is set before the mode, so the view already knows where the drag is when it
        // is told that one runs.
        view->SetMovingPos(pos);
        view->SetIsMoving(mode);
    }
    InvalidateComponent(true);
}

int TTimeLineV21::StopMoving() {
    TTimeLineView* view = ActiveView();
    if (!view) return -1;
    // The result is read before the mode is reset below, since both depend on the drag still being
    // active.
    int result = -1;
    switch (view->MovingMode()) {
    case mmFrameFromComponent:
    case mmFrame:
        // For these two modes a view answer of -1 becomes index 0; for the modes below -1 is
        // passed on to the caller.
        result = std::max(0, view->GetMovingFrameIndex());
        break;
    case mmEffect:
    case mmFrameWithBorder:
        result = view->GetMovingFrameIndex();
        break;
    default:
        break;
    }
    view->SetIsMoving(mmNone);
    InvalidateComponent(true);
    return result;
}

// Finishes a press without a mouse event, with the button and shift state of the last press and
// the last known position.
void TTimeLineV21::MouseUpWithLastParams() {
    MouseUp(FLastMouseButton, FLastMouseShift, FLastMouseMove.x(), FLastMouseMove.y());
}

// ---------------------------------------------------------------------------
// Mouse

void TTimeLineV21::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Taking the focus from an open editor commits its length before this press is handled.
    if (!hasFocus()) setFocus();
    FLastMouseMove = QPoint(x, y);
    FLastMouseShift = shift;
    FLastMouseButton = button;
    FMouseButton = button;
    // Fixed at the press, so the drag and the release reach the same view even if the mode changes
    // in between.
    FActiveBlock = ActiveView();
    const QPoint area = GetBlocksArea().topLeft();
    if (FActiveBlock) FActiveBlock->MouseDown(button, shift, x - area.x(), y - area.y());
    // Only a plain left press in the storyboard opens the editor or touches an icon; with Shift,
    // Ctrl or Alt it is left to the view.
    if (button == mbLeft && !(shift & (ssShift | ssCtrl | ssAlt)) && FMode == tlmStoryBoard) {
        const QPoint p(x, y);
        if (StartEditDuration(p)) {
            // The editor took the press.
            if (FActiveBlock) FActiveBlock->MouseUp(button, shift, x - area.x(), y - area.y());
        } else {
            // Fires nothing yet, only records which kind of icon was pressed; the release fires a
            // handler only where this is true.
            FClickIcon[0] = CheckClickIcon1(p, false);
            FClickIcon[1] = CheckClickIcon2(p, false);
            FClickIcon[2] = CheckClickIcon3(p, false);
        }
    }
    // A double click does not count as a held button: moves after it are treated as hover and no
    // drag begins.
    FMouseDown = !(shift & ssDouble);
    FBallonHint->HideHint();
    // No new waveform is started while the user drags.
    if (FMouseDown && FThreadExtractWaves) FThreadExtractWaves->PauseExtract();
    InvalidateComponent(true);
}

void TTimeLineV21::MouseMove(TShiftState shift, int x, int y) {
    const QPoint area = GetBlocksArea().topLeft();
    // During a left drag the move goes to the view that got the press; otherwise only the timeline
    // view is told.
    if (FMouseDown && FMouseButton == mbLeft) {
        if (FActiveBlock) FActiveBlock->MouseMove(shift, x - area.x(), y - area.y());
    } else if (FMode == tlmTimeLine && FTimeLineBlock) {
        FTimeLineBlock->MouseMove(shift, x, y); // hover
    }
    if (!FMouseDown && FMode == tlmStoryBoard) UpdateCursor(QPoint(x, y));
    // A drag repaints on each change of position; hovering goes through the throttle. Events that
    // repeat the same position paint nothing.
    if (QPoint(x, y) != FLastMouseMove) InvalidateComponent(!FMouseDown);
    FLastMouseMove = QPoint(x, y);
}

void TTimeLineV21::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const QPoint area = GetBlocksArea().topLeft();
    if (FActiveBlock) FActiveBlock->MouseUp(button, shift, x - area.x(), y - area.y());
    if (button == mbLeft) {
        const QPoint p(x, y);
        // Fires if the press had marked this kind of icon, and clears the mark in either case.
        CheckClickIcon1(p, FClickIcon[0]);
        CheckClickIcon2(p, FClickIcon[1]);
        CheckClickIcon3(p, FClickIcon[2]);
    }
    FMouseDown = false;
    if (FThreadExtractWaves) FThreadExtractWaves->ResumeExtract();
    InvalidateComponent(true);
}

void TTimeLineV21::mousePressEvent(QMouseEvent* e) {
    // Buttons that have no counterpart here are ignored, and button stays unset, so it must not be
    // read outside the condition.
    TMouseButton button;
    if (MouseButtonOf(e->button(), button))
        MouseDown(button, ShiftStateOf(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

// Qt sends this in place of the second press; MouseDown tells it apart by ssDouble.
void TTimeLineV21::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
}

void TTimeLineV21::mouseMoveEvent(QMouseEvent* e) {
    MouseMove(ShiftStateOf(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

void TTimeLineV21::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton button;
    if (MouseButtonOf(e->button(), button))
        MouseUp(button, ShiftStateOf(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

void TTimeLineV21::wheelEvent(QWheelEvent* e) {
    // A wheel event whose pointer is outside the control is left to the default handling, and so
    // is a purely horizontal one.
    const QRect screen(mapToGlobal(QPoint(0, 0)), size());
    if (!screen.contains(e->globalPosition().toPoint()) || e->angleDelta().y() == 0) {
        QWidget::wheelEvent(e);
        return;
    }
    // A notch scrolls six small steps, each share of it its share; with Ctrl
    // a whole notch zooms once.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        // A full notch of 120 gives six steps, 78 pixels; a fine wheel's delta of 20 gives one.
        // Turning away from the user is positive and scrolls to the left, hence the minus.
        const int steps = FWheelScroll.Add(e->angleDelta().y(), 6);
        if (steps != 0 && !FScrollBar->isHidden()) ScrollBy(-steps * FScrollBar->SmallChange());
    } else if (FMode == tlmTimeLine && FTimeLineBlock) {
        // Several notches in one event zoom as many times, but the layout is renewed once, after
        // the loop.
        const int notches = FWheelZoom.Add(e->angleDelta().y());
        for (int i = 0; i < std::abs(notches); ++i)
            notches < 0 ? FTimeLineBlock->ScaleDown() : FTimeLineBlock->ScaleUp();
        if (notches != 0) Resize();
    }
    // Accepted even when nothing moved, so a surrounding scroll area does not scroll in its place.
    e->accept();
}

void TTimeLineV21::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    HoverChanged();
}

void TTimeLineV21::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    HoverChanged();
}

void TTimeLineV21::HoverChanged() {
    // Repaint at once (hover pictures change) and drop any hand cursor.
    LastInvalidate = 0;
    InvalidateComponent(true);
    unsetCursor();
}

// ---------------------------------------------------------------------------
// Keys and menus

bool TTimeLineV21::event(QEvent* e) {
    // Before the ordinary key handling, so the arrows never move the focus.
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::event(e);
}

// Returning true ends the key event in event(), so these keys reach neither keyPressEvent nor
// OnKeyDown.
bool TTimeLineV21::HandleKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
        const int d = key->key() == Qt::Key_Left ? -1 : 1;
        // Music comes before records and records before slides. The arrows are consumed even when
        // nothing is selected.
        if (FTrackList.LastSelectIndex() != -1)
            SelectMusic(FTrackList.LastSelectIndex() + d);
        else if (FRecordsTrackList.LastSelectIndex() != -1)
            SelectRecord(FRecordsTrackList.LastSelectIndex() + d);
        else if (FFrameList.LastSelectIndex() != -1)
            SelectFrame(FFrameList.LastSelectIndex() + d, true, true);
        return true;
    }
    // Ctrl+Delete, and Delete without a handler, go on as ordinary keys.
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ControlModifier) && OnDeleteDown) {
        OnDeleteDown(this);
        // The handler may have removed content, so the scroll range and the view are laid out
        // again.
        Resize();
        InvalidateComponent(true);
        return true;
    }
    return false;
}

void TTimeLineV21::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown) OnKeyDown(e);
    QWidget::keyPressEvent(e);
}

void TTimeLineV21::keyReleaseEvent(QKeyEvent* e) {
    if (OnKeyUp) OnKeyUp(e);
    QWidget::keyReleaseEvent(e);
}

QMenu* TTimeLineV21::GetPopupMenu(QPoint clientPos) {
    // Reset on each call, so a track list remembered from an earlier menu is not taken for the
    // target of this one.
    FSenderTracksMenu = nullptr;
    FSenderMusicMenuLastMousePos = clientPos;
    if (PopupTracksMenu)
        if (TTimeLineView* view = ActiveView())
            if (TTrackList* target = view->TracksMenuTarget(clientPos)) {
                FSenderTracksMenu = target;
                // In the storyboard both timeline rows forget their marker;
                // in the timeline the other row does.
                if (FTimeLineBlock)
                    FTimeLineBlock->ClearLastSoundMarkers(FMode == tlmTimeLine ? target : nullptr);
                return PopupTracksMenu;
            }
    return PopupMenu;
}

void TTimeLineV21::contextMenuEvent(QContextMenuEvent* e) {
    if (QMenu* menu = GetPopupMenu(e->pos())) menu->popup(e->globalPos());
}

bool TTimeLineV21::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FEditor->Edit()) {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            // True keeps the key from the line edit. EditorKeyPress sees only what EditorKeyDown
            // has not handled.
            if (EditorKeyDown(key) || EditorKeyPress(key)) return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the window or opening a menu is no leaving of the editor.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EditorExit();
        }
        // Also after a focus-out: the line edit still has to do its own part of losing the focus.
        return false;
    }
    auto* button = qobject_cast<TImageButton*>(watched);
    if (button && (button == FSmallArrowButton1 || button == FSmallArrowButton2)) {
        // On quick clicks Qt sends the second press as a double click; without it the hold repeat
        // would not start for that press.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            ArrowMouseDown(button);
        else if (e->type() == QEvent::MouseButtonRelease)
            ArrowMouseUp(button);
    } else if (button && (button == FButtonScaleUp || button == FButtonScaleDown) &&
               e->type() == QEvent::MouseButtonDblClick) {
        ScaleButtonClick(button);
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// Hot spots and the balloon

void TTimeLineV21::UpdateCursor(QPoint p) {
    // The tag names the spot under the pointer and selects the hint text; -1 is none. It is
    // recomputed from scratch on each hover move.
    CursorDragTag = -1;
    // The add-frame area comes before the cells and keeps the plain arrow, though it has a hint.
    if (AddFrameRect.contains(p)) {
        CursorDragTag = 5;
        setCursor(Qt::ArrowCursor);
    } else {
        setCursor(Qt::ArrowCursor);
        for (const TFrameImageInfo& cell : CurrentFrames) {
            const std::pair<const QRect*, int> spots[] = {{&cell.FrameTimeRect, 1},
                                                          {&cell.EffectTimeRect, 2},
                                                          {&cell.FrameIconButton1Rect, 3},
                                                          {&cell.FrameIconButton2Rect, 4}};
            for (const auto& [rect, tag] : spots)
                if (rect->contains(p)) {
                    CursorDragTag = tag;
                    break;
                }
            // The inner break left only the list of spots; this one ends the search through the
            // cells.
            if (CursorDragTag != -1) {
                setCursor(Qt::PointingHandCursor);
                break;
            }
        }
    }
    UpdateHint();
}

void TTimeLineV21::UpdateHint() {
    // Moving about within one spot leaves the balloon alone, so its delay is not started again
    // with every move.
    if (FBallonHint->Tag == CursorDragTag) return;
    if (FBallonHint->IsShowing()) FBallonHint->HideHint();
    // The order must match the tags: tag 1 takes the first text, tag 6 the last.
    const QString* texts[] = {&HintDuration,   &HintEffectDuration, &HintStarButton,
                              &HintTextButton, &HintAddFrame,       &HintCutMusic};
    if (CursorDragTag >= 1 && CursorDragTag <= 6) {
        FBallonHint->SetTitle(*texts[CursorDragTag - 1]);
        // The balloon is placed lower under the hand cursor than under the arrow.
        const int drop = cursor().shape() == Qt::PointingHandCursor ? 38 : 28;
        FBallonHint->ShowHint(QCursor::pos() + QPoint(0, drop));
    }
    FBallonHint->Tag = CursorDragTag;
}

// n is 1 to 3. The first cell whose icon contains p decides; with fire the handler gets that
// cell's slide index. The result tells whether an icon was hit, fired or not.
bool TTimeLineV21::CheckClickIcon(int n, QPoint p, bool fire) {
    bool hit = false;
    for (const TFrameImageInfo& cell : CurrentFrames) {
        const QRect& r = n == 1   ? cell.FrameIconButton1Rect
                         : n == 2 ? cell.FrameIconButton2Rect
                                  : cell.FrameIconButton3Rect;
        if (!r.contains(p)) continue;
        const TOnFrameEvent& handler = n == 1 ? OnStarClick : n == 2 ? OnTextClick : OnMiniButton3Click;
        // The cell is not touched after the call, only the loop left, so a handler that rebuilds
        // the list of cells does no harm.
        if (fire && handler) handler(this, cell.Index);
        hit = true;
        break;
    }
    // Clears the mark on every check. In MouseDown the returned value is assigned after this and
    // so sets it anew.
    FClickIcon[n - 1] = false;
    return hit;
}

// ---------------------------------------------------------------------------
// The duration editor

bool TTimeLineV21::StartEditDuration(QPoint p) {
    bool result = false;
    for (const TFrameImageInfo& cell : CurrentFrames) {
        const TFrame* frame = FFrameList.GetFrame(cell.Index);
        if (cell.FrameTimeRect.contains(p)) {
            FIsEditEffect = false;
            // A copy, because the edit outlives this press and EndEditDuration needs the slide's
            // index later.
            FEditFrame = cell;
            const QRect& t = cell.FrameTimeRect;
            const int icon1 = cell.FrameIconButton1Rect.x();
            const int r2 = rightOf(cell.FrameIconButton2Rect);
            // Widen leftwards over the icon buttons' gap when the field is narrow.
            int left = icon1;
            // Example: second icon ending at 60, first icon at 100, field ending at 140. From 100
            // there are 40 pixels, too few; half the gap gives left 80 and 60 pixels, enough. If
            // even the whole gap is too small, left returns to the icon and the optimal width
            // decides below.
            if (rightOf(t) - left < kMinEditorWidth) left = r2 + (left - r2) / 2;
            if (rightOf(t) - left < kMinEditorWidth) left = r2;
            if (rightOf(t) - left < kMinEditorWidth) left = icon1;
            FEditor->SetMinValue(kMinSlideMs);
            FEditor->SetValue(frame ? frame->Duration : kMinSlideMs);
            const int w = std::max(FEditor->GetOptimalWidth(), rightOf(t) - left);
            // Anchored at the right, 4 pixels past the field, so a wider editor grows to the left.
            FEditor->setGeometry(rightOf(t) - w + 4, bottomOf(t) - FEditor->height() + 2, w,
                                 FEditor->height());
            FEditor->show();
            FEditor->Edit()->setFocus();
            return true;
        }
        if (cell.EffectTimeRect.contains(p)) {
            FEditFrame = cell;
            // This one transition opens no editor.
            if (frame && frame->EffectGroup == kFixedTransitionGroup &&
                frame->EffectIndex == kFixedTransitionIndex)
                return false;
            FIsEditEffect = true;
            const QRect& e = cell.EffectTimeRect;
            FEditor->SetMinValue(kMinTransitionMs);
            FEditor->SetValue(frame ? frame->EffectDuration : kMinTransitionMs);
            // Centred on the field: for a field 80 wide and an optimal width of 50 the editor is
            // 58 wide and starts 11 pixels in.
            const int w = std::max(FEditor->GetOptimalWidth(), e.width() - 22);
            FEditor->setGeometry(e.x() + (e.width() - w) / 2, e.y(), w, FEditor->height());
            FEditor->show();
            FEditor->Edit()->setFocus();
            // The press goes on in the view (a transition may be dragged).
        }
    }
    return result;
}

// Closes the editor, writing the value into the slide unless cancel is set. It may be called with
// no edit running: a hidden editor commits nothing.
void TTimeLineV21::EndEditDuration(bool cancel) {
    // Hiding the editor moves the focus, whose focus-out comes back here.
    if (!FEditor || FEndingEdit) return;
    // Stays set until the end, so a nested call from the focus change or from OnChangeFrame
    // returns at once.
    FEndingEdit = true;
    if (!cancel && !FEditor->isHidden() && FFrameList.Count() > 0) {
        int slide = FEditFrame.Index;
        if (FMode == tlmTimeLine) {
            // FEditFrame is filled by the storyboard cells only; in the timeline the view knows
            // which slide is edited.
            slide = FTimeLineBlock ? FTimeLineBlock->EditorIndexSlide() : -1;
            FIsEditEffect = true; // the timeline view edits transitions only
        }
        if (TFrame* frame = FFrameList.GetFrame(slide)) {
            // The longest length the editor takes, 3599999000 ms, is above INT32_MAX and is stored
            // as 2147483647.
            const int value = int(std::clamp<int64_t>(FEditor->Value(), 0, INT32_MAX));
            if (FIsEditEffect)
                frame->EffectDuration = value;
            else
                frame->Duration = value;
            // Called after the value is stored, so the handler reads the new length.
            if (OnChangeFrame) OnChangeFrame(this, slide);
        }
    }
    FEditor->hide();
    FEditFrame.Index = -1;
    // A cancelled edit leaves the focus to whoever cancelled it.
    if (!cancel && isVisible()) setFocus();
    FEndingEdit = false;
}

// Returns true for keys that are finished here: Enter commits, Escape discards.
bool TTimeLineV21::EditorKeyDown(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EndEditDuration(false);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Nothing is committed: the focus-out that follows finds it hidden.
        FEditor->hide();
        return true;
    }
    return false;
}

bool TTimeLineV21::EditorKeyPress(QKeyEvent* key) {
    const QString text = key->text();
    if (text.size() != 1) return false; // keys without a character are the edit's own
    // Tab and Shift+Tab move the focus on, which commits the length.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QChar c = text.at(0);
    // Digits and Backspace go on to the line edit.
    if (c == QLatin1Char('\b') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return false;
    // Comma and point both enter the separator the spin edit uses, whichever key the keyboard
    // offers.
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        FEditor->Edit()->insert(TsBaseSpinEdit::DecimalSeparator());
    // Swallows every other single character, and also the typed comma or point, whose replacement
    // has been inserted already.
    return true;
}
