/*
 * Lays out, paints and edits the row of slides along the time axis. Layout turns the frames near
 * the view into VisibleSlides, and hit testing, painting and drop finding read that list, so it
 * must be rebuilt after durations, scale or scroll position change. A press stores its hit in
 * FLastHitTestInfo, moves then stretch a duration or carry slides, and the release finishes the
 * action by that same hit. VisibleIndex is a position in the list and SlideIndex a frame number;
 * the two differ once the view is scrolled.
 */
#include "TimeLineLayerSlides.h"

#include "DlgTimeLineV21.h"
#include "QzSpinEdit.h"
#include "TimeLineDrawing.h"
#include "TimeLineV21.h"

#include <QLineEdit>

#include <algorithm>

using tldraw::InRect;
using tldraw::RoundEven;

namespace {

// Reach of a transition cell to either side of the cut, in pixels. Two halves make 38, enough to
// pass the 32-pixel tests that decide whether the length is shown and can be clicked.
constexpr int kMaxHalfTransition = 19;
// The transition that has no length of its own to edit.
constexpr int kNoLengthGroup = 1, kNoLengthIndex = 48;

// The lower strip of a cell, where Paint writes the length. At a height of 40 it is the bottom 12
// rows. The caller has already checked that the point lies inside the cell.
bool WideTransitionBand(const TRect& r, int y) {
    return r.Width() > 32 && y >= r.Bottom - RoundEven(r.Height() * 0.305);
}

} // namespace

TTimeLineLayerSlides::TTimeLineLayerSlides(TTimeLineBlock* parent, int top) : TTimeLineLayer(parent, top) {
    FHeight = 90;
}

// Time a slide takes up on the axis. Half of the transition on either side is taken off, so
// neighbours share an overlap and the sum counts it once: 5000 ms with transitions of 1000 before
// and 2000 after gives 3500. The last slide keeps its end whole, and an unknown index gives 0.
int64_t TTimeLineLayerSlides::SlideAxisTime(int index) const {
    const TFrameList& frames = FParent->Control()->FrameList();
    const TFrame* f = frames.GetFrame(index);
    if (!f) return 0;
    int64_t t = f->Duration;
    if (const TFrame* prev = frames.GetFrame(index - 1)) t -= prev->EffectDuration / 2.0;
    if (index + 1 < frames.Count()) t -= f->EffectDuration / 2.0;
    return t;
}

void TTimeLineLayerSlides::Layout() {
    VisibleSlides.clear();
    const TFrameList& frames = FParent->Control()->FrameList();
    const int n = frames.Count(), pos = FParent->Pos(), w = FParent->ControlWidth();
    const double pps = FParent->PixelsPerSecond();
    // Running left edge in unscrolled pixels. It stays a fraction and edges are rounded from it,
    // so rounding errors do not pile up along the row. ContentRect repeats the same float steps
    // and has to stay in line with this loop.
    float d = 0;
    int beyond = 0;
    std::vector<int> middles;
    for (int i = 0; i < n; ++i) {
        // The first slide that starts past the right edge is still added, because a slide gets its
        // transition cell only when its successor is handled. The second one ends the loop.
        if (d - pos > w && ++beyond == 2) break;
        const float f = float(double(SlideAxisTime(i)) / 1000.0 * pps);
        const int left = RoundEven(d - pos + kTimeAxisLeft), right = RoundEven(left + f);
        // Keeps slides that start up to twice their own width left of the view. As the width is
        // the slide's own, a short slide can be left out while a longer one before it stays, so
        // take the frame number from Index and don't count on from the first entry.
        if (d >= pos - 2 * f) {
            TSlideDrawInfo info;
            info.Index = i;
            info.Rect = TRect{left, FTop, right, Bottom()};
            info.TransitionRect = info.Rect;
            const int middle = RoundEven(d + (right - left) / 2);
            if (!VisibleSlides.empty()) {
                TSlideDrawInfo& prev = VisibleSlides.back();
                // The cell may cover at most half of either neighbour, which leaves room for the
                // cell at a slide's other end. The first slide has none on its left and offers its
                // full width. With a 100-pixel slide in mid-row followed by one of 20, the half is
                // min(10, 50, 19) = 10.
                const int prevHalf = prev.Index == 0
                                         ? prev.Rect.Width()
                                         : prev.Rect.Right - (middles.back() - pos + kTimeAxisLeft);
                const int half =
                    std::min({middle - pos + kTimeAxisLeft - left, prevHalf, kMaxHalfTransition});
                prev.TransitionRect = TRect{prev.Rect.Right - half, FTop, prev.Rect.Right + half, Bottom()};
            }
            if (i == n - 1) {
                // The last slide has no successor to set its cell, so it is centred on the slide's
                // own end here.
                const int half = std::min(right - (middle - pos + kTimeAxisLeft), kMaxHalfTransition);
                info.TransitionRect = TRect{right - half, FTop, right + half, Bottom()};
            }
            VisibleSlides.push_back(info);
            middles.push_back(middle);
        }
        d += f;
    }
    // The transition cells take the proportions of their picture.
    const TBitmap32* pic = TransitionDrawer.NormalDrawer.BitmapLeft;
    if (pic && !pic->Empty())
        for (TSlideDrawInfo& info : VisibleSlides) {
            TRect& r = info.TransitionRect;
            const double ratio = double(pic->Width()) / pic->Height();
            if (r.Height() <= 0) continue;
            // A picture relatively wider than the cell fixes the width, otherwise the height is
            // fixed. A 38 by 40 picture in a 38 by 90 cell gives a height of 40, placed 25 pixels
            // down. Hit testing uses the reduced cell too, which leaves the cut free above and
            // below it.
            if (ratio > double(r.Width()) / r.Height()) {
                const int h = RoundEven(r.Width() / ratio), top = r.Top + RoundEven((r.Height() - h) / 2.0);
                r.Top = top;
                r.Bottom = top + h;
            } else {
                const int wd = RoundEven(r.Height() * ratio),
                          left = r.Left + RoundEven((r.Width() - wd) / 2.0);
                r.Left = left;
                r.Right = left + wd;
            }
        }
}

// Scrollable width: the slides, then a fixed 186 pixels and half a transition picture. The add
// hint is painted in that space after the last slide, so an empty list still has a width.
int TTimeLineLayerSlides::GetWidth() {
    const TFrameList& frames = FParent->Control()->FrameList();
    double sum = 0;
    for (int i = 0; i < frames.Count(); ++i)
        sum += double(float(double(SlideAxisTime(i)) / 1000.0 * FParent->PixelsPerSecond()));
    int width = RoundEven(sum) + 186;
    if (const TBitmap32* pic = TransitionDrawer.NormalDrawer.BitmapLeft) width += pic->Width() / 2;
    return width;
}

// Gives a slide's edges in unscrolled pixels, measured from the start of the row and also for
// slides outside the view. An index out of range is clamped to the first or last slide. With no
// frames it returns false and leaves left and right untouched.
bool TTimeLineLayerSlides::ContentRect(int index, int& left, int& right) const {
    const TFrameList& frames = FParent->Control()->FrameList();
    if (frames.Count() == 0) return false;
    index = std::clamp(index, 0, frames.Count() - 1);
    float d = 0;
    for (int i = 0; i < index; ++i)
        d += float(double(SlideAxisTime(i)) / 1000.0 * FParent->PixelsPerSecond());
    left = RoundEven(d);
    right = RoundEven(left + float(double(SlideAxisTime(index)) / 1000.0 * FParent->PixelsPerSecond()));
    return true;
}

// A negative visibleIndex searches the whole list and returns the first hit. Otherwise just that
// entry is tested and its result returned even if nothing was hit; a separator hit then sets no
// slide or list index.
THitTestInfoSlide TTimeLineLayerSlides::HitTestSlides(QPoint p, int visibleIndex) const {
    THitTestInfoSlide result;
    const int from = visibleIndex < 0 ? 0 : visibleIndex;
    const int to = visibleIndex < 0 ? int(VisibleSlides.size()) - 1 : visibleIndex;
    for (int v = from; v <= to && v < int(VisibleSlides.size()); ++v) {
        const TSlideDrawInfo& s = VisibleSlides[size_t(v)];
        THitTestInfoSlide h;
        // The order of the tests decides who owns a point. The transition cell lies over the cut
        // and both slides, so it comes first, and the separator comes before the slide whose last
        // pixels it covers.
        if (InRect(s.TransitionRect, p.x(), p.y())) {
            h.IsTransition = true;
            h.DxDy = QPoint(p.x() - s.TransitionRect.Left, p.y() - s.TransitionRect.Top);
            if (WideTransitionBand(s.TransitionRect, p.y())) h.Cursor = Qt::PointingHandCursor;
        } else if (v > 0 && InRect(VisibleSlides[size_t(v - 1)].TransitionRect, p.x(), p.y())) {
            const TRect& pr = VisibleSlides[size_t(v - 1)].TransitionRect;
            h.DxDy = QPoint(p.x() - pr.Left, p.y() - pr.Top);
        } else if (p.x() >= s.Rect.Right - 3 && p.x() < s.Rect.Right + 3 && p.y() >= s.Rect.Top &&
                   p.y() < s.Rect.Bottom) {
            h.IsSeparator = true;
            h.Cursor = Qt::SizeHorCursor;
        } else if (InRect(s.Rect, p.x(), p.y())) {
            h.IsSlide = true;
            h.DxDy = QPoint(p.x() - s.Rect.Left, p.y() - s.Rect.Top);
        }
        if (visibleIndex >= 0) {
            if (h.IsSlide || h.IsTransition) {
                h.SlideIndex = s.Index;
                h.VisibleIndex = v;
            }
            return h;
        }
        if (h.IsSlide || h.IsTransition || h.IsSeparator) {
            h.SlideIndex = s.Index;
            h.VisibleIndex = v;
            return h;
        }
    }
    return result;
}

QString TTimeLineLayerSlides::LengthBubbleText(const TFrame& frame) const {
    return tldraw::SecondsText(frame.Duration) + FParent->Control()->SecText;
}

void TTimeLineLayerSlides::ShowBubble(const TSlideDrawInfo& info) {
    const TFrame* frame = FParent->Control()->FrameList().GetFrame(info.Index);
    if (!frame) return;
    FParent->LayerMessages->Text = LengthBubbleText(*frame);
    FParent->LayerMessages->ShowHint(info.Rect.Right, info.Rect.Top);
}

void TTimeLineLayerSlides::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTimeLineV21& control = *FParent->Control();
    TFrameList& frames = control.FrameList();
    FLastMouseDown = control.mapToGlobal(QPoint(x, y));
    FDragging = false;
    control.DeselectTracks();
    FLastHitTestInfo = HitTestSlides(QPoint(x, y));
    const THitTestInfoSlide& h = FLastHitTestInfo;
    if (shift & ssDouble) {
        if (button != mbLeft) return;
        if (h.SlideIndex != -1 && !h.IsSeparator) {
            // The pressed state ends before the callback runs, so mouse moves that arrive during
            // or after it are not taken for a drag.
            FParent->SetMouseDown(false);
            if (control.OnDblClickFrame) control.OnDblClickFrame(&control, h.SlideIndex);
        } else if (!h.IsSlide && !h.IsTransition && !h.IsSeparator) {
            FParent->SetMouseDown(false);
            if (control.OnDblClickHintFrame) control.OnDblClickHintFrame(&control);
        }
        return;
    }
    TFrame* frame = frames.GetFrame(h.SlideIndex);
    if (frame && (h.IsSlide || h.IsTransition)) {
        if (shift & ssShift) {
            control.DeselectAll(-1);
            // The first Shift click sets the anchor and later ones keep it. With the anchor at 2,
            // a click on 5 selects 2 to 5 and a following click on 3 selects 2 to 3.
            if (FLastShiftIndex == -1) FLastShiftIndex = h.SlideIndex;
            const int lo = std::min(FLastShiftIndex, h.SlideIndex),
                      hi = std::max(FLastShiftIndex, h.SlideIndex);
            for (int i = lo; i <= hi; ++i)
                if (TFrame* f = frames.GetFrame(i)) {
                    // The handler is detached while the range is marked and called once for the
                    // clicked slide afterwards. Left attached, it would run for each slide of the
                    // range.
                    f->OnSelect = nullptr;
                    f->SetSelect(true);
                    f->OnSelect = control.OnSelectFrame();
                }
            if (frame->OnSelect) frame->OnSelect(frame);
        } else if (shift & ssCtrl) {
            frame->SetSelect(!frame->Select());
            FLastShiftIndex = h.SlideIndex;
        } else {
            // A slide that is already selected leaves the others selected, so the whole group can
            // be dragged. If no drag follows, MouseUp reduces the selection to the clicked slide.
            if (!frame->Select()) {
                control.DeselectAll(-1);
                if (h.IsTransition)
                    frame->SetSelectEffect(true);
                else
                    frame->SetSelect(true);
            } else if (h.IsTransition) {
                frame->SetSelectEffect(true);
            } else if (frame->SelectEffect()) {
                // Going from the transition back to the slide takes an off and an on. The off is
                // done with the handler detached, so it is told of the final state only.
                frame->OnSelect = nullptr;
                frame->SetSelect(false);
                frame->OnSelect = control.OnSelectFrame();
                frame->SetSelect(true);
            }
            FLastShiftIndex = h.SlideIndex;
            if (h.Cursor == Qt::PointingHandCursor) {
                ShowEditor(h.SlideIndex);
                // The press ends here because the editor has taken the focus. MouseUp sets the
                // stored SlideIndex to -1, and h refers to that same record, so h.SlideIndex must
                // not be used after this call.
                MouseUp(button, shift, x, y);
            }
        }
    } else if (frame && h.IsSeparator) {
        FBeginDurationSlide = frame->Duration;
        // A slide has to last as long as the transitions on both sides together. With 1000 and
        // 2000 ms the minimum is 3000, which still leaves it 1500 ms on the axis.
        FMinDurationSlide = frame->EffectDuration;
        if (const TFrame* prev = frames.GetFrame(h.SlideIndex - 1)) FMinDurationSlide += prev->EffectDuration;
        ShowBubble(VisibleSlides[size_t(h.VisibleIndex)]);
    }
}

void TTimeLineLayerSlides::MouseMove(TShiftState, int x, int y) {
    TTimeLineV21& control = *FParent->Control();
    const QPoint screen = control.mapToGlobal(QPoint(x, y));
    const THitTestInfoSlide& h = FLastHitTestInfo;
    if (FParent->IsMouseDown()) {
        TFrame* frame = control.FrameList().GetFrame(h.SlideIndex);
        if (frame && h.IsSeparator) {
            const int dx = screen.x() - FLastMouseDown.x();
            // Worked out from the duration at the press, not from the last move, so dragging back
            // restores the old value and rounding does not add up. From 5000 with a minimum of
            // 3000, a move worth -2500 stops at 3000.
            frame->Duration =
                int(std::max<int64_t>(FMinDurationSlide, FBeginDurationSlide + FParent->TimeOfDistance(dx)));
            // The resize comes before the bubble, which is placed at the slide's edge in
            // VisibleSlides. The slide is then looked up by frame number, since its place in the
            // list may have changed.
            FParent->Resize();
            for (const TSlideDrawInfo& info : VisibleSlides)
                if (info.Index == h.SlideIndex) ShowBubble(info);
        } else if (frame && h.IsSlide) {
            const bool moved = std::abs(screen.x() - FLastMouseDown.x()) > 3 ||
                               std::abs(screen.y() - FLastMouseDown.y()) > 3;
            // A drag needs more than three pixels on either axis to begin. Once a moving mode is
            // set the distance no longer counts, so the slide can be carried back to where it
            // started.
            if ((moved || FParent->MovingMode() != mmNone) && control.MouseButton() == mbLeft) {
                FDragging = true;
                // Only x is held inside the control. DropIndex reads a y outside it as no drop.
                FParent->SetMovingPos(QPoint(std::clamp(x, 0, FParent->ControlWidth()), y));
                if (TFormTimeLineMoving* overlay = TimeLineMovingForm())
                    overlay->move(screen.x() - FParent->MovingPoint.x(),
                                  screen.y() - FParent->MovingPoint.y());
                if (FParent->MovingMode() != mmFrameFromComponent) {
                    if (control.OnMoveFramesBegin) control.OnMoveFramesBegin(&control);
                    FParent->SetIsMoving(this, mmFrameFromComponent);
                    // Placed a second time because PaintPreview sets a new MovingPoint, the spot
                    // of the preview that stays under the pointer. A position taken from the old
                    // one would be off.
                    if (TFormTimeLineMoving* overlay = TimeLineMovingForm())
                        overlay->move(screen.x() - FParent->MovingPoint.x(),
                                      screen.y() - FParent->MovingPoint.y());
                }
            }
        }
    } else if (screen != FLastMouseMove) {
        const THitTestInfoSlide hover = HitTestSlides(QPoint(x, y));
        if (hover.Cursor == -1)
            control.unsetCursor();
        else
            control.setCursor(Qt::CursorShape(hover.Cursor));
        control.CursorDragTag = hover.IsTransition && hover.Cursor == Qt::PointingHandCursor ? 2 : 0;
    }
    FLastMouseMove = screen;
}

void TTimeLineLayerSlides::MouseUp(TMouseButton button, TShiftState shift, int, int y) {
    TTimeLineV21& control = *FParent->Control();
    const THitTestInfoSlide h = FLastHitTestInfo;
    FParent->LayerMessages->HideHint();
    if (h.IsSeparator && h.SlideIndex != -1) {
        control.Resize();
        if (control.OnChangeFrame) control.OnChangeFrame(&control, h.SlideIndex);
    } else if (h.IsSlide && FParent->MovingMode() != mmNone) {
        // A release above or below the control cancels the move: the order stays and the end
        // handler is called with false.
        if (y >= 0 && y <= FParent->ControlHeight()) {
            int target = FParent->GetMovingFrameIndex();
            // The drop index counts the dragged slide, which leaves a gap when it is taken out.
            // Slide 2 dropped before slide 5 therefore lands at 4, while slide 5 dropped before 2
            // lands at 2. A drop behind the last of three slides gives 3, then 2.
            if (target > h.SlideIndex) --target;
            target = std::clamp(target, 0, std::max(control.FrameList().Count() - 1, 0));
            control.SetFrameIndex(target);
            FLastShiftIndex = control.FrameIndex();
            control.MoveSelection(h.SlideIndex, control.FrameIndex());
            if (control.OnMoveFramesEnd) {
                control.OnMoveFramesEnd(&control, h.SlideIndex, true);
                HideTimeLineMovingForm();
            }
        } else if (control.OnMoveFramesEnd) {
            HideTimeLineMovingForm();
            control.OnMoveFramesEnd(&control, h.SlideIndex, false);
        }
        control.Resize();
    } else if ((h.IsSlide || h.IsTransition) && h.SlideIndex != -1 && button == mbLeft &&
               !(shift & (ssCtrl | ssShift)) && !FDragging) {
        control.DeselectAll(h.SlideIndex);
    }
    FParent->SetIsMoving(this, mmNone);
    // Only the index is cleared, and the kind flags of the old hit remain. Code that reads the
    // stored hit later must check the index as well.
    FLastHitTestInfo.SlideIndex = -1;
    FDragging = false;
}

// Finds where a dragged item would land, as a frame number, or -1 for nowhere. The loop works with
// list positions, and the result is translated at the end. For slides the answer is the gap in
// front of that frame, so it may be one past the last frame.
int TTimeLineLayerSlides::DropIndex() const {
    const QPoint m = FParent->MovingPos();
    if (m.y() < 0 || m.y() > FParent->ControlHeight()) return -1;
    const int count = int(VisibleSlides.size());
    int a = -1;
    for (int v = 0; v < count && a == -1; ++v) {
        const TSlideDrawInfo& s = VisibleSlides[size_t(v)];
        const TRect& r = s.Rect;
        switch (FParent->MovingMode()) {
        case mmFrameFromComponent:
        case mmFrame:
            // The middle of the slide divides before from after: on a slide from 100 to 200, x =
            // 150 gives the gap in front and 151 the one behind.
            if (r.Left <= m.x() && m.x() <= r.Right)
                a = m.x() > r.Left + (r.Right - r.Left) / 2 ? v + 1 : v;
            else if (v == count - 1 && m.x() > r.Right)
                a = v + 1;
            else if (v == 0 && s.Index == 0 && m.x() < r.Left)
                a = 0;
            break;
        case mmEffect:
            // The first match wins, so a point on a transition cell counts for the slide that owns
            // the cell even where it lies over the next one.
            if (InRect(s.TransitionRect, m.x(), m.y()) || InRect(r, m.x(), m.y())) a = v;
            break;
        case mmFrameWithBorder:
            if (InRect(r, m.x(), m.y())) a = v;
            break;
        default:
            return -1;
        }
    }
    if (a < 0) return -1;
    // A position equal to count is behind the last listed slide and has no entry to read, so the
    // number is taken from the slide before it.
    if (a == count) return VisibleSlides.back().Index + 1;
    return VisibleSlides[size_t(a)].Index;
}

// Opens the length editor over a transition cell. The slide must be in VisibleSlides, since the
// cell supplies the place.
void TTimeLineLayerSlides::ShowEditor(int indexSlide) {
    TTimeLineV21& control = *FParent->Control();
    const TSlideDrawInfo* info = nullptr;
    for (const TSlideDrawInfo& s : VisibleSlides)
        if (s.Index == indexSlide) info = &s;
    const TFrame* frame = control.FrameList().GetFrame(indexSlide);
    if (!info || !frame) return;
    // Set before the checks below, so it names the slide even when no editor is shown.
    EditorIndexSlide = indexSlide;
    if (frame->EffectGroup == kNoLengthGroup && frame->EffectIndex == kNoLengthIndex) return;
    TsDurationSpinEdit* editor = control.Editor();
    if (!editor) return;
    editor->SetMinValue(300);
    editor->SetValue(frame->EffectDuration);
    const TRect& r = info->TransitionRect;
    // The editor may be wider than the cell and then sticks out evenly: for a cell 38 wide at 100
    // and an editor of 60, the left edge is 89.
    const int w = std::max(editor->GetOptimalWidth(), r.Width() - 4);
    editor->setGeometry(r.Left + (r.Width() - w) / 2, r.Bottom - editor->height(), w, editor->height());
    editor->show();
    editor->Edit()->setFocus();
}

// Gives 2 for a selected slide, 1 for one under the cursor and 0 otherwise. A slide whose
// transition is the selected part does not count as selected, and during a press nothing is shown
// as hovered.
int TTimeLineLayerSlides::CellState(const TSlideDrawInfo& info, QPoint cursor) const {
    const TFrame* frame = FParent->Control()->FrameList().GetFrame(info.Index);
    if (frame && frame->Select() && !frame->SelectEffect()) return 2;
    if (FParent->IsMouseDown() || !InRect(info.Rect, cursor.x(), cursor.y())) return 0;
    // Not on the previous slide's border.
    const THitTestInfoSlide h = HitTestSlides(cursor);
    return h.IsSeparator && h.SlideIndex != info.Index ? 0 : 1;
}

void TTimeLineLayerSlides::PaintCell(TBitmap32& bitmap, const TSlideDrawInfo& info, int state, bool separator,
                                     int dx) const {
    TTimeLineLayerSlides& self = const_cast<TTimeLineLayerSlides&>(*this);
    const TRect cell{info.Rect.Left + dx, info.Rect.Top + 3, info.Rect.Right + dx, info.Rect.Bottom};
    self.FrameDrawer.Draw(cell, bitmap, state);
    int a = 2;
    const TBitmap32* arrow = ArrowFrameDrawer.NormalDrawer.BitmapLeft;
    // The arrows are drawn only if the cell is wider than three of them. Their width then becomes
    // the inset that keeps the preview clear of them.
    if (arrow && !arrow->Empty() && 3 * arrow->Width() < cell.Width()) {
        a = arrow->Width();
        self.ArrowFrameDrawer.Draw(cell, bitmap, state);
    }
    if (separator && SeparatorBitmap) tldraw::BlendDraw(bitmap, cell.Left - 3, cell.Top + 1, SeparatorBitmap);
    const TFrame* frame = FParent->Control()->FrameList().GetFrame(info.Index);
    TBitmap32* preview = frame ? frame->PreviewBitmap32() : nullptr;
    if (!preview || preview->Empty()) return;
    const TRect r{cell.Left + a + 2, cell.Top + 7, cell.Right - a - 2, cell.Bottom - 9};
    if (r.IsEmpty()) return;
    // The picture at R's height, its proportions kept.
    const double ratio = double(preview->Width()) / preview->Height();
    int pw = RoundEven(r.Height() * ratio), ph = r.Height();
    if (pw > r.Width() + 800) {
        pw = r.Width() + 800;
        ph = RoundEven(pw / ratio);
    }
    int px = r.Left;
    const int remaining = r.Right - (px + pw);
    // Sets the gap on the left. With 50 pixels to spare it is 16, with 20 it is 4 so that 16
    // remain on the right, and with 16 or fewer the picture starts at the edge.
    if (remaining >= 32)
        px += 16;
    else if (remaining - 16 > 0)
        px += remaining - 16;
    // A picture wider than its slot is centred and cut on both sides: 100 pixels in a slot of 40
    // start 30 to the left.
    if (px + pw > r.Right) px -= (px + pw - r.Right) / 2;
    const TRect clip = bitmap.ClipRect();
    TRect inner;
    // The slot is cut with the clip already in force, so a slide scrolled partly out of view does
    // not paint over the area left of the axis.
    IntersectRect(inner, r, clip);
    bitmap.SetClipRect(inner);
    // Copies follow one another with 6 pixels between them until the slot is full. In single mode
    // the loop ends after the first.
    const int step = SingleImagePreview ? r.Width() + 1 : pw + 6;
    for (int x = px; x < r.Right; x += std::max(step, 1)) {
        tldraw::BlendStretch(bitmap, TRect{x, r.Top, x + pw, r.Top + ph}, preview);
        if (SingleImagePreview) break;
    }
    bitmap.SetClipRect(clip);
    // The border goes around the first picture, cut to the slot. It lies one pixel outside, so the
    // old clip has to be back before it is drawn.
    const TRect shown{std::max(px, r.Left), r.Top, std::min(px + pw, r.Right), r.Top + ph};
    bitmap.FrameRectS(shown.Left - 1, shown.Top - 1, shown.Right + 1, shown.Bottom + 1, ColorBorderFrame);
}

// Paints in layers: slides, add hint, drop mark, then transition cells, which come last because
// they lie over the slides on both sides of a cut. Drawing is clipped to the right of the axis
// start, and the clip is reset at the end.
void TTimeLineLayerSlides::Paint(TBitmap32& bitmap) {
    TTimeLineLayer::Paint(bitmap);
    TTimeLineV21& control = *FParent->Control();
    const TFrameList& frames = control.FrameList();
    bitmap.SetClipRect(TRect{kTimeAxisLeft, 0, bitmap.Width(), bitmap.Height()});
    const QPoint cursor = FParent->CursorPos();
    const THitTestInfoSlide hover = HitTestSlides(cursor);
    for (size_t v = 0; v < VisibleSlides.size(); ++v) {
        const TSlideDrawInfo& info = VisibleSlides[v];
        // The separator is drawn with the slide to the right of the cut. During a press the stored
        // hit decides, so the mark stays while the pointer runs ahead of the edge.
        const bool onPrevBorder =
            FParent->IsMouseDown()
                ? (FLastHitTestInfo.IsSeparator && FLastHitTestInfo.SlideIndex == info.Index - 1)
                : (hover.IsSeparator && hover.SlideIndex == info.Index - 1);
        PaintCell(bitmap, info, CellState(info, cursor), onPrevBorder, 0);
    }
    // The add hint after the last slide.
    if (frames.Count() == 0 || (!VisibleSlides.empty() && VisibleSlides.back().Index == frames.Count() - 1)) {
        const int left = VisibleSlides.empty() ? kTimeAxisLeft : VisibleSlides.back().TransitionRect.Right;
        const QStringList lines = QString(control.HintTimeLineAdd)
                                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .split(QLatin1Char('\n'));
        if (!control.HintTimeLineAdd.isEmpty()) {
            bitmap.Font.Name = control.font().family();
            bitmap.Font.Style = 0;
            if (control.font().pixelSize() > 0) bitmap.Font.SetHeight(control.font().pixelSize());
            const int lh = bitmap.TextHeight(QStringLiteral("Xy")) + 4;
            int y = FTop + (FHeight - lh * int(lines.size())) / 2 + 2;
            for (const QString& line : lines) {
                const int tw = bitmap.TextWidth(line);
                bitmap.RenderText(left + (140 - tw) / 2, y, line, 1, Color32(74, 74, 74));
                y += lh;
            }
        }
    }
    // The drop mark while slides are dragged.
    const TMovingMode mode = FParent->MovingMode();
    if ((mode == mmFrameFromComponent || mode == mmFrame) && SeparatorMoveBitmap && !VisibleSlides.empty()) {
        const int drop = DropIndex();
        if (drop >= 0) {
            int x = -1;
            const TSlideDrawInfo* target = nullptr;
            for (const TSlideDrawInfo& s : VisibleSlides)
                if (s.Index == drop) target = &s;
            // A drop index past the last listed slide has no entry of its own, so the mark goes to
            // that slide's right edge.
            if (target)
                x = target->Rect.Left;
            else if (drop > VisibleSlides.back().Index)
                x = VisibleSlides.back().Rect.Right;
            if (x >= kTimeAxisLeft) {
                // The mark is centred on the edge, and at the axis start its left half would be
                // clipped. The clip is then set again for the cells below.
                bitmap.ResetClipRect();
                const TRect& r = VisibleSlides.front().Rect;
                tldraw::BlendDraw(bitmap, x - SeparatorMoveBitmap->Width() / 2,
                                  r.Top + (r.Height() - SeparatorMoveBitmap->Height()) / 2,
                                  SeparatorMoveBitmap);
                bitmap.SetClipRect(TRect{kTimeAxisLeft, 0, bitmap.Width(), bitmap.Height()});
            }
        }
    }
    // The transition cells.
    const int selected = control.IsSelect();
    for (const TSlideDrawInfo& info : VisibleSlides) {
        const TRect& r = info.TransitionRect;
        const TFrame* frame = frames.GetFrame(info.Index);
        if (r.Width() <= 8 || !frame) continue;
        int state = 0;
        // With more than one slide selected, their transitions are highlighted too. With one, the
        // highlight needs the transition itself to be selected.
        if (frame->SelectEffect() || (selected > 1 && frame->Select()))
            state = 2;
        else if (!FParent->IsMouseDown() && InRect(r, cursor.x(), cursor.y()))
            state = 1;
        const TBitmap32* base = TransitionDrawer.NormalDrawer.BitmapLeft;
        const TBitmap32* stateBase = const_cast<TStretchDrawerEx&>(TransitionDrawer).ByMode(state).BitmapLeft;
        // The cell is put together on a private copy at the picture's own size and then stretched
        // into place, so the shared skin picture is not painted on. The fixed coordinates below
        // belong to that copy. A missing state picture falls back to the normal one, then to a
        // grey plate.
        TBitmap32 work;
        if (stateBase && !stateBase->Empty())
            work.Assign(*stateBase);
        else if (base && !base->Empty())
            work.Assign(*base);
        else {
            work.SetSize(38, 40);
            work.Clear(Color32(150, 150, 150));
        }
        work.DrawMode = dmBlend;
        work.MasterAlpha = 255;
        TBitmap32* effect = control.GetEffectBitmap(frame->EffectGroup, frame->EffectIndex);
        if (effect && !effect->Empty()) {
            if (r.Width() <= 32) {
                tldraw::BlendStretch(work, TRect{3, 3, 35, 37}, effect);
            } else {
                // A wide cell gives up the lower rows of the effect picture for the length. The
                // text is centred in the 32 by 9 area from (3, 28): one 20 wide and 7 high starts
                // at (9, 29).
                tldraw::BlendStretch(work, TRect{3, 3, 35, 28}, effect);
                work.Font.Name = control.font().family();
                work.Font.Style = 0;
                work.Font.SetSize(8);
                const QString text = tldraw::LengthText(frame->EffectDuration);
                const TSize ts = work.TextExtent(text);
                work.RenderText(3 + (32 - ts.cx) / 2, 28 + (9 - ts.cy) / 2, text, 1, Color32(120, 120, 120));
            }
        }
        tldraw::BlendStretch(bitmap, r, &work);
    }
    bitmap.ResetClipRect();
}

// Draws the picture carried under the pointer, from the slide that was pressed, and sets
// MovingPoint to the grabbed spot within it.
void TTimeLineLayerSlides::PaintPreview(TBitmap32& bitmap) {
    const THitTestInfoSlide& h = FLastHitTestInfo;
    if (h.VisibleIndex < 0 || h.VisibleIndex >= int(VisibleSlides.size())) return;
    const TSlideDrawInfo& info = VisibleSlides[size_t(h.VisibleIndex)];
    const int cw = info.Rect.Width(), ch = info.Rect.Height() - 6;
    const bool multi =
        FParent->Control()->IsSelect() > 1 && MultiForMovingPreview && !MultiForMovingPreview->Empty();
    int pw = std::min(cw, 300);
    if (multi) pw = MultiForMovingPreview->Width();
    const int gx = h.DxDy.x();
    // A slide wider than the preview is shifted so that the grabbed spot is in the middle, but not
    // past its right end. For a slide of 1000 and a preview of 300, a grab at 500 shifts by -350
    // and puts the spot at 150; a grab at 950 is held to -700 and puts it at 250.
    int s = std::min(0, pw / 2 - gx);
    if (cw < pw - s) s = pw - cw;
    FParent->MovingPoint = QPoint(gx + s, h.DxDy.y());
    if (multi) {
        bitmap.Assign(*MultiForMovingPreview);
        return;
    }
    bitmap.SetSize(pw, std::max(ch, 1));
    bitmap.Clear(clTransparent32);
    TSlideDrawInfo at = info;
    // PaintCell starts three pixels below the top it is given, so -3 brings the slide to the
    // preview's first row.
    at.Rect = TRect{0, -3, cw, ch};
    PaintCell(bitmap, at, 2, false, s);
    // Only edges where the slide was cut off are faded. The mask starts white, and the fade
    // picture is laid over the left end, the right end or both.
    if (MaskForMovingPreview && !MaskForMovingPreview->Empty() && (s < 0 || pw - s < cw)) {
        TBitmap32 mask(bitmap.Width(), bitmap.Height());
        mask.Clear(clWhite32);
        if (s < 0) tldraw::BlendDraw(mask, 0, 0, MaskForMovingPreview);
        if (pw - s < cw) {
            // One picture serves both ends. It is turned for the right side and turned back
            // afterwards, because the shared picture itself is changed.
            MaskForMovingPreview->Rotate180();
            tldraw::BlendDraw(mask, mask.Width() - MaskForMovingPreview->Width(), 0, MaskForMovingPreview);
            MaskForMovingPreview->Rotate180();
        }
        IntensityToAlpha(bitmap, mask);
    }
}
