/*
 * Draws a scrolling row of slide cells, each followed by its transition cell, above two bars of
 * audio tracks on the same horizontal axis, and turns mouse input into selection, reordering and
 * callbacks. Resize composes the cell backgrounds that PaintFrame copies, so it must run before
 * painting and again when their size or art changes. Paint refreshes the track layout and records
 * the rectangles it drew. MouseDown stores what was hit, MouseMove turns the press into a drag
 * through SetIsMoving, and MouseUp drops and resets. Layout positions are content pixels; the
 * scroll position is subtracted to reach the screen.
 */
#include "StoryBoardBlockV21.h"

#include "ControlArt.h"
#include "DlgTimeLineV21.h"
#include "ImageScrollBar.h"
#include "TimeLineBlock.h"
#include "TimeLineDrawing.h"
#include "TimeLineV21.h"
#include "WavePaint.h"

#include <QCursor>
#include <QFileInfo>

#include <algorithm>

using tldraw::ComposeThreeSlice;
using tldraw::RoundEven;
using tldraw::ToQRect;

namespace {

using P = TStoryBoardPicture;

// Frames the target cell in the transition and bordered-slide drag modes; the insertion bars
// between slides are white instead.
constexpr TColor32 kDropMarkColor = Color32(1, 137, 212);

// A slide's share of the storyboard's time axis.
int64_t CellTime(const TFrameList& frames, int i) {
    // A transition overlaps the slide after it, so the previous slide's EffectDuration comes off
    // this one. With a Duration of 5000 and a previous transition of 1000 the cell stands for
    // 4000; without a previous slide it keeps its whole Duration. The result can be zero or less,
    // a case CalcTracksLayout treats apart.
    const TFrame* f = frames.GetFrame(i);
    const TFrame* prev = frames.GetFrame(i - 1);
    return int64_t(f->Duration) - (prev ? prev->EffectDuration : 0);
}

} // namespace

// The enum value indexes the table directly, so the names must stand in the order of
// TStoryBoardPicture. The assertion compares just the number of entries: two swapped names would
// still compile and load each other's picture. Count itself gives an empty name.
QString StoryBoardPictureName(TStoryBoardPicture which) {
    static const char* const names[] = {"Bg",
                                        "Hint",
                                        "FrameL",
                                        "FrameC",
                                        "FrameR",
                                        "FrameSelL",
                                        "FrameSelC",
                                        "FrameSelR",
                                        "FramePanL",
                                        "FramePanC",
                                        "FramePanR",
                                        "FrameMoveL",
                                        "FrameMoveC",
                                        "FrameMoveR",
                                        "FrameEmptyL",
                                        "FrameEmptyC",
                                        "FrameEmptyR",
                                        "EffectL",
                                        "EffectC",
                                        "EffectR",
                                        "EffectSelL",
                                        "EffectSelC",
                                        "EffectSelR",
                                        "EffectPanL",
                                        "EffectPanC",
                                        "EffectPanR",
                                        "EffectMoveL",
                                        "EffectMoveC",
                                        "EffectMoveR",
                                        "TrackLeft",
                                        "TrackCenter",
                                        "TrackRight",
                                        "TrackSplit",
                                        "TrackLeftDown",
                                        "TrackRightDown",
                                        "TrackCenterDown",
                                        "TrackSplitDown",
                                        "TrackLeftMove",
                                        "TrackRightMove",
                                        "TrackCenterMove",
                                        "TrackSplitMove",
                                        "TrackEnd1",
                                        "TrackEnd2",
                                        "TrackAdd",
                                        "TrackAddMove",
                                        "TrackAddDown",
                                        "Tracks1Icon",
                                        "Tracks2Icon",
                                        "Icon1",
                                        "Icon2",
                                        "Icon3",
                                        "IconButtonNormal",
                                        "IconButtonMove",
                                        "IconButtonDown",
                                        "IconOnEffects"};
    static_assert(std::size(names) == size_t(TStoryBoardPicture::Count));
    return which == TStoryBoardPicture::Count ? QString() : QLatin1String(names[size_t(which)]);
}

// Gives the control both views, then the margins and the 16 to 9 slide ratio from which FrameWidth
// and Paint work, and last the pictures.
void InstallTimeLineViews(TTimeLineV21& control) {
    control.SetViews(std::make_unique<TStoryBoardBlock>(&control),
                     std::make_unique<TTimeLineBlock>(&control));
    control.StoryBoardLeftRight = 8;
    control.StoryBoardTop = 8;
    control.StoryBoardOutBorder = 11;
    control.StoryboardMusicBorder = 3;
    control.StoryBoardTracksOffset = 11;
    control.SetStoryBoardRatioX(16);
    control.SetStoryBoardRatioY(9);
    // No background picture: the control's colour shows.
    for (int i = int(TStoryBoardPicture::Hint); i < int(TStoryBoardPicture::Count); ++i) {
        const auto which = TStoryBoardPicture(i);
        TBitmap32 picture;
        picture.LoadFromImage(ControlArt(QStringLiteral("StoryBoard.") + StoryBoardPictureName(which)));
        // Missing art is passed over, so the control keeps whatever it had for that picture.
        if (!picture.Empty()) control.SetStoryBoardPicture(which, &picture);
    }
}

// The composed cells have transparent parts, so they are drawn blended. The fading of the empty
// cells through MasterAlpha in Paint relies on this mode too.
TStoryBoardBlock::TStoryBoardBlock(TTimeLineV21* parent) : TTimeLineView(parent) {
    for (TBitmap32* b : {&FrameNormal, &FrameSelect, &FrameMove, &FrameEmpty, &EffectNormal, &EffectSelect,
                         &EffectPanel, &EffectMove})
        b->DrawMode = dmBlend;
}

TStoryBoardBlock::~TStoryBoardBlock() {
    FreeTimeLineMovingForm();
}

TBitmap32* TStoryBoardBlock::StoryBoardPicture(TStoryBoardPicture which) {
    if (which == P::Count) return nullptr;
    return &Pic(which);
}

void TStoryBoardBlock::ApplySkin(const TTimeLineSkin& skin) {
    ColorTrackWaveNormal = skin.WaveNormal;
    ColorTrackWaveMove = skin.WaveMove;
    ColorTrackWaveDown = skin.WaveDown;
}

// The horizontal scroll offset in pixels; a control without a scroll bar counts as unscrolled.
int TStoryBoardBlock::Position() const {
    return FParent->ScrollBar() ? FParent->ScrollBar()->Position() : 0;
}
int TStoryBoardBlock::ClientWidth() const {
    return FParent->GetBlocksArea().width();
}
int TStoryBoardBlock::ClientHeight() const {
    return FParent->GetBlocksArea().height();
}
QPoint TStoryBoardBlock::CursorPos() const {
    return FParent->mapFromGlobal(QCursor::pos());
}

// ---------------------------------------------------------------------------
// Geometry

int TStoryBoardBlock::EffectWidth() const {
    // The transition's width is a share of the client height, so a change of height also moves the
    // x of the slides and tracks.
    return RoundEven(double(ClientHeight() * EffectSize));
}

// The preview's height is what the frame picture leaves after both margins and the caption strip,
// and the width follows from the slide ratio. With a frame picture 120 high, margins of 8 and a
// strip of 20 the preview is 84 high, 149 wide at 16 to 9, and the cell 165. The preview area is
// at least 104 wide, which also covers a ratio with a zero height.
int TStoryBoardBlock::FrameWidth() const {
    const int lr = FParent->StoryBoardLeftRight;
    const int ih = const_cast<TStoryBoardBlock*>(this)->Pic(P::FrameC).Height() - 2 * lr -
                   const_cast<TStoryBoardBlock*>(this)->Pic(P::FramePanC).Height();
    const QPoint ratio = FParent->StoryBoardRatio();
    const int v = ratio.y() != 0 ? RoundEven(double(ratio.x()) / ratio.y() * ih) : 0;
    return 2 * lr + std::max(104, v);
}

int TStoryBoardBlock::FrameHeight() const {
    return const_cast<TStoryBoardBlock*>(this)->Pic(P::FrameC).Height();
}

int TStoryBoardBlock::GetCellWidth() const {
    return FrameWidth() + EffectWidth();
}

// The empty cells that fit beside the slides, at least one. In a client 1000 wide with cells of
// 200, three slides leave 2; eight slides would give -3 and so give 1.
int TStoryBoardBlock::GetEmptyCellCount() const {
    const int w = GetCellWidth();
    return std::max(ClientWidth() / std::max(w, 1) - FParent->FrameList().Count(), 1);
}

// The scrollable width: the slides, at least one empty cell and the side margin, but no less than
// the client. With cells of 200 and a margin of 8, eight slides take 9 x 200 + 8 = 1808, while
// three need 808 and get a client width of 1000.
int TStoryBoardBlock::GetWidth() {
    const int count = FParent->FrameList().Count();
    const int width =
        GetCellWidth() * (count + std::max(GetEmptyCellCount() - 1, 1)) + FParent->StoryBoardLeftRight;
    return std::max(width, ClientWidth());
}

int TStoryBoardBlock::GetHeigth() {
    return ClientHeight();
}

// The first bar starts 6 pixels under the slide cells and the second one bar height and a gap
// below it. Painting and hit-testing both take the place from here, so they agree.
int TStoryBoardBlock::TrackBarY(int bar) const {
    const int y1 = FParent->StoryBoardTop + FrameHeight() + 6;
    return bar == 1 ? y1
                    : y1 + const_cast<TStoryBoardBlock*>(this)->Pic(P::TrackCenter).Height() +
                          FParent->StoryboardMusicBorder;
}

// ---------------------------------------------------------------------------
// Composition

void TStoryBoardBlock::Resize() {
    // Composes each cell background once from its left, centre and right pictures, because
    // PaintFrame copies these bitmaps for each visible cell. They hold the sizes of this moment,
    // so a change of client height, slide ratio or pictures needs another run.
    const int ew = EffectWidth(), fh = FrameHeight(), lr = FParent->StoryBoardLeftRight;
    FrameNormal.SetSize(std::max(FrameWidth(), 0), fh);
    for (TBitmap32* b : {&FrameNormal, &FrameSelect, &FrameMove, &FrameEmpty}) {
        b->SetSizeFrom(FrameNormal);
        // Cleared to transparent, so that whatever lies behind the cell shows where the slices
        // leave nothing.
        b->Clear(clTransparent32);
    }
    ComposeThreeSlice(FrameNormal, Pic(P::FrameL), Pic(P::FrameC), Pic(P::FrameR));
    // The selected cell keeps the normal caps' proportions.
    ComposeThreeSlice(FrameSelect, Pic(P::FrameSelL), Pic(P::FrameSelC), Pic(P::FrameSelR), &Pic(P::FrameL),
                      &Pic(P::FrameR));
    ComposeThreeSlice(FrameMove, Pic(P::FrameMoveL), Pic(P::FrameMoveC), Pic(P::FrameMoveR));
    ComposeThreeSlice(FrameEmpty, Pic(P::FrameEmptyL), Pic(P::FrameEmptyC), Pic(P::FrameEmptyR));

    const int eh = Pic(P::EffectC).Height();
    for (TBitmap32* b : {&EffectNormal, &EffectSelect, &EffectMove}) {
        b->SetSize(ew, eh);
        b->Clear(clTransparent32);
    }
    ComposeThreeSlice(EffectNormal, Pic(P::EffectL), Pic(P::EffectC), Pic(P::EffectR));
    ComposeThreeSlice(EffectSelect, Pic(P::EffectSelL), Pic(P::EffectSelC), Pic(P::EffectSelR));
    ComposeThreeSlice(EffectMove, Pic(P::EffectMoveL), Pic(P::EffectMoveC), Pic(P::EffectMoveR));
    EffectPanel.SetSize(std::max(ew - 2 * lr, 0), Pic(P::EffectPanL).Height());
    EffectPanel.Clear(clTransparent32);
    tldraw::BlendDraw(EffectPanel, 0, 0, &Pic(P::EffectPanL));
    const TBitmap32& pr = Pic(P::EffectPanR);
    tldraw::BlendDraw(EffectPanel, EffectPanel.Width() - pr.Width(), 0, &pr);
    // The centre fills just the gap between the caps: a panel 40 wide with caps of 12 gets it from
    // 12 to 28. When the caps meet or overlap there is no gap and it is left out.
    const int from = Pic(P::EffectPanL).Width(), to = EffectPanel.Width() - pr.Width();
    if (to > from)
        tldraw::BlendStretch(EffectPanel, TRect{from, 0, to, EffectPanel.Height()}, &Pic(P::EffectPanC));
}

// ---------------------------------------------------------------------------
// Painting

void TStoryBoardBlock::Paint(TBitmap32& buffer) {
    // The order of the steps is the stacking order: background, slides, drop marks, empty cells,
    // track bars, and the bottom strip over whatever reaches down to it. The rectangles recorded
    // on the way are in buffer coordinates and hold until the next paint.
    const int cw = ClientWidth(), ch = ClientHeight();
    const int pos = Position(), w = std::max(GetCellWidth(), 1);
    const int ob = FParent->StoryBoardOutBorder, top = FParent->StoryBoardTop;
    const int fw = FrameWidth(), fh = FrameHeight();
    TFrameList& frames = FParent->FrameList();
    const int count = frames.Count();
    buffer.ResetClipRect();
    buffer.Clear(Color32(FParent->Color.red(), FParent->Color.green(), FParent->Color.blue()));

    // 1. The hover point.
    QPoint m(-1, -1);
    // Nothing is highlighted during a drag, nor with the cursor in the outer border at the left or
    // right; the point -1, -1 stands for no hover.
    if (FMovingMode == mmNone) {
        m = CursorPos();
        if (m.x() < ob || m.x() > cw - ob) m = QPoint(-1, -1);
    }
    // 2. The background, tiled and scrolling with the content.
    const TBitmap32& bg = Pic(P::Bg);
    if (!bg.Empty() && cw > 0 && ch > 0) {
        int tw, th;
        // A picture of wider proportions than the client is fitted to the width, the other kind to
        // the height. In a client of 1000 x 400 a picture of 500 x 400 gives tiles 500 wide and
        // 400 high.
        if (double(bg.Width()) / bg.Height() > double(cw) / ch) {
            tw = cw;
            const int fitted = RoundEven(double(cw) * bg.Height() / bg.Width());
            th = (ch - fitted) / 2 + fitted;
        } else {
            th = ch;
            tw = RoundEven(double(ch) * bg.Width() / bg.Height());
        }
        // The first tile starts at or left of the view's edge: with tiles of 500 and a scroll
        // position of 700 they stand at -200, 300 and 800. A width of zero would divide by zero
        // here and never advance the loop.
        if (tw > 0)
            for (int x = (pos / tw) * tw - pos; x < cw; x += tw)
                tldraw::BlendStretch(buffer, TRect{x, 0, x + tw, th}, &bg);
    }
    // 3.-4. The visible slides.
    const int first = pos / w;
    // Cells that are partly visible count too. With cells of 200, a scroll position of 450 and a
    // client of 1000 the range is 2 to 7, cut at the last slide; with no slides it ends at -1 and
    // the loop does not run.
    const int last = std::min((pos + cw) / w, count - 1);
    // Entry 0 belongs to the first visible slide, not to slide 0; PaintFrame writes the slide's
    // real number into Index.
    FParent->CurrentFrames.assign(size_t(std::max(last - first + 1, 0)), TFrameImageInfo());
    int x = first * w + ob - pos;
    // The pointer must be level with the client for a mark to show; MouseUp applies the same test
    // before it accepts a drop.
    const bool dragInside = FMovingMode != mmNone && FMovingPos.y() >= 0 && FMovingPos.y() <= ch;
    const int mx = FMovingPos.x();
    for (int i = first; i <= last; ++i) {
        TFrameImageInfo& info = FParent->CurrentFrames[size_t(i - first)];
        PaintFrame(i, buffer, info, x, top, m, false);
        if (dragInside) {
            switch (FMovingMode) {
            case mmFrameFromComponent:
            case mmFrame:
                // The left half marks the cell's left edge. Because this test comes first, the
                // second one sees just the right half: in a cell 200 wide, 100 pixels in marks the
                // left edge and 101 the right, matching GetMovingFrameIndex.
                if (x <= mx && mx <= x + w / 2)
                    buffer.FillRectS(x - 2, top - 2, x, top + fh + 2, clWhite32);
                else if (x + w / 3 < mx && mx <= x + w)
                    buffer.FillRectS(x + w - 2, top - 2, x + w, top + fh + 2, clWhite32);
                break;
            case mmEffect:
                if (x <= mx && mx < x + w) {
                    const QRect r = info.EffectRect;
                    buffer.FrameRectS(r.x() + 4, r.y() - 3, r.x() + r.width() - 4, r.y() + r.height() + 3,
                                      kDropMarkColor);
                    // A second frame one pixel further out makes the mark two pixels thick.
                    buffer.FrameRectS(r.x() + 3, r.y() - 4, r.x() + r.width() - 3, r.y() + r.height() + 4,
                                      kDropMarkColor);
                }
                break;
            case mmFrameWithBorder:
                if (x <= mx && mx <= x + w) {
                    buffer.FrameRectS(x - 4, top - 4, x + fw + 4, top + fh + 4, kDropMarkColor);
                    buffer.FrameRectS(x - 3, top - 3, x + fw + 3, top + fh + 3, kDropMarkColor);
                }
                break;
            default:
                break;
            }
        }
        x += w;
    }
    // 5.-6. The empty cells after the last slide, the first one the hint frame.
    FParent->AddFrameRect = QRect();
    if (last == count - 1) {
        // One more than fits, so that the partly visible cell at the right edge is filled as well.
        const int empties = GetEmptyCellCount() + 1;
        // MasterAlpha belongs to the shared bitmaps. The slides were drawn above at full strength,
        // and both values must go back to 255 after the loop, or the next paint would show faint
        // transition cells.
        EffectNormal.MasterAlpha = 20;
        for (int k = 0; k < empties; ++k) {
            FrameEmpty.MasterAlpha = k == 0 ? 200 : 60;
            TFrameImageInfo info;
            PaintFrame(-1, buffer, info, x, top, QPoint(-1, -1), true);
            const TBitmap32& hint = Pic(P::Hint);
            if (k == 0 && !hint.Empty()) {
                // Set just while the hint cell is drawn; it was emptied above, so a stale place
                // cannot be hit once the cell has scrolled out of view.
                FParent->AddFrameRect = info.FrameRect;
                const QRect r = info.FrameRect;
                tldraw::BlendDraw(buffer, r.x() + (r.width() - hint.Width()) / 2,
                                  r.y() + (r.height() - hint.Height()) / 2, &hint);
            }
            x += w;
        }
        FrameEmpty.MasterAlpha = 255;
        EffectNormal.MasterAlpha = 255;
    }
    // 7.-8. The track bars.
    UpdateTracksLayout(false);
    UpdateTracksLayout(true);
    // Both layouts are brought up to date before either bar is painted, because the bars read
    // PaintX, PaintW and the wave parts from the tracks.
    PaintTracksBar(1, TrackBarY(1), buffer);
    PaintTracksBar(2, TrackBarY(2), buffer);
    // 9. The strip under the scroll bar and the frame.
    buffer.ResetClipRect();
    buffer.FillRectTS(0, ch - 26, cw + 1, ch + 1, Color32(245, 245, 245));
    buffer.HorzLineTS(0, ch - 27, cw + 1, Color32(147, 147, 147));
    buffer.FrameRectTS(0, 0, cw, ch - 26, Color32(102, 102, 102));
}

// Paints one slide cell with its transition at x, y and writes the place of each element into
// info. An empty cell has no slide behind it: it gets the two backgrounds and their rectangles,
// and the rest of info keeps its initial values.
void TStoryBoardBlock::PaintFrame(int index, TBitmap32& bitmap, TFrameImageInfo& info, int x, int y, QPoint m,
                                  bool isEmpty) {
    const int fw = FrameWidth(), fh = FrameHeight(), ew = EffectWidth();
    const int lr = FParent->StoryBoardLeftRight;
    TFrame* frame = isEmpty ? nullptr : FParent->FrameList().GetFrame(index);
    // True when the slide's picture is selected, not its transition; the two are highlighted
    // separately.
    const bool s = frame && frame->Select() && !frame->SelectEffect();
    info.Index = index;
    const TRect frameRect{x, y, x + fw, y + fh};
    info.FrameRect = ToQRect(frameRect);
    // Selection wins over hover, and hover over the empty and normal looks. The transition
    // background below follows the same order.
    const TBitmap32* slideBg = s                                         ? &FrameSelect
                               : tldraw::InRect(frameRect, m.x(), m.y()) ? &FrameMove
                               : isEmpty                                 ? &FrameEmpty
                                                                         : &FrameNormal;
    slideBg->DrawTo(bitmap, x, y);
    const int eh = Pic(P::EffectC).Height();
    // Centres the transition on the frame's height: at y 8, a frame of 120 and a transition of 60
    // put its top at 38.
    const int et = y + (fh - eh) / 2;
    const TRect r{x + fw, et, x + fw + ew, et + eh};
    info.EffectRect = ToQRect(r);
    const TBitmap32* effectBg = frame && frame->SelectEffect()    ? &EffectSelect
                                : tldraw::InRect(r, m.x(), m.y()) ? &EffectMove
                                                                  : &EffectNormal;
    effectBg->DrawTo(bitmap, r.Left, r.Top);
    if (!frame) return;

    // The transition's picture and length.
    const TRect pictureRect{r.Left + 11, r.Top + 4, r.Right - 11, r.Bottom - 4};
    TBitmap32* effect = FParent->GetEffectBitmap(frame->EffectGroup, frame->EffectIndex);
    if (effect && !effect->Empty())
        tldraw::BlendStretch(bitmap, pictureRect, effect);
    else
        bitmap.FillRectS(pictureRect, Color32(127, 127, 127));
    const TRect timeRect{r.Left, r.Bottom, r.Right, r.Bottom + 16};
    info.EffectTimeRect = ToQRect(timeRect);
    bitmap.Font.Name = FParent->font().family();
    bitmap.Font.Style = 0;
    const QString effectText = tldraw::LengthText(frame->EffectDuration);
    const TSize et2 = bitmap.TextExtent(effectText);
    bitmap.RenderText(timeRect.Left + (timeRect.Width() - et2.cx) / 2,
                      timeRect.Top + (timeRect.Height() - et2.cy) / 2, effectText, 1, Color32(68, 68, 68));

    // The slide's preview.
    const int panH = Pic(P::FramePanC).Height();
    // The area inside the margins and above the caption strip. It can come out empty when the art
    // is small, so it is checked before the preview is drawn.
    const TRect a{x + lr, y + lr, x + fw - lr, y + fh - lr - panH};
    TBitmap32* preview = frame->PreviewBitmap32();
    if (preview && !preview->Empty() && !a.IsEmpty()) {
        // One pixel larger than the area on each side. This makes the preview's thin border and
        // also the grey bands around a letterboxed picture.
        bitmap.FillRectS(a.Left - 1, a.Top - 1, a.Right + 1, a.Bottom + 1, Color32(153, 153, 153));
        const QPoint ratio = FParent->StoryBoardRatio();
        TRect dst = a;
        // One matching number is enough to have the preview stretched over the whole area, as with
        // 16 to 9 or 4 to 3. A ratio such as 1 to 1 matches none and is letterboxed.
        if (!(ratio.x() == 4 || ratio.x() == 16 || ratio.y() == 3 || ratio.y() == 9)) {
            // Letterboxed: the largest rectangle of the picture's proportions.
            const double pr = double(preview->Width()) / preview->Height();
            // A preview wider than the area keeps the full width, otherwise the full height. In an
            // area of 149 x 84 a square preview becomes 84 x 84, 32 pixels in from the left, and
            // one of 4 to 1 becomes 149 x 37, 23 pixels down.
            if (pr > double(a.Width()) / a.Height()) {
                const int h = RoundEven(a.Width() / pr);
                dst.Top = a.Top + (a.Height() - h) / 2;
                dst.Bottom = dst.Top + h;
            } else {
                const int w = RoundEven(a.Height() * pr);
                dst.Left = a.Left + (a.Width() - w) / 2;
                dst.Right = dst.Left + w;
            }
        }
        tldraw::BlendStretch(bitmap, dst, preview);
    }

    // The caption strip: length at the right, number pill at the left.
    const TRect c{x + lr, y + fh - lr - panH + 3, x + fw - lr, y + fh - lr + 3};
    const QString lengthText = tldraw::LengthText(frame->Duration);
    const TSize lt = bitmap.TextExtent(lengthText);
    // The length text ends 4 pixels before the right edge, and its rectangle grows to the left
    // with the text.
    const TRect timeR{c.Right - lt.cx - 4, c.Top, c.Right - 4, c.Bottom};
    info.FrameTimeRect = ToQRect(timeR);
    bitmap.RenderText(timeR.Right - lt.cx, c.Top + (c.Height() - lt.cy) / 2, lengthText, 1,
                      Color32(27, 27, 27));

    const QString number = tldraw::SlideNumberText(index);
    const TSize nt = bitmap.TextExtent(number);
    const int pillMin = Pic(P::FramePanL).Width() + Pic(P::FramePanC).Width() + Pic(P::FramePanR).Width();
    // Wide enough for the number with 6 pixels to spare, but never narrower than its three
    // pictures side by side. If those take 22, a number 10 wide gets 22 and one 30 wide gets 36.
    const TRect pill{c.Left, c.Top, c.Left + std::max(nt.cx + 6, pillMin), c.Bottom};
    info.FrameIndexRect = ToQRect(pill);
    // On a selected slide the pill is mostly see-through, so the selection colour shows behind the
    // number.
    const int pillAlpha = s ? 100 : 255;
    tldraw::BlendDraw(bitmap, pill.Left, pill.Top, &Pic(P::FramePanL), pillAlpha);
    const int pr = Pic(P::FramePanR).Width();
    tldraw::BlendDraw(bitmap, pill.Right - pr, pill.Top, &Pic(P::FramePanR), pillAlpha);
    tldraw::BlendStretch(bitmap,
                         TRect{pill.Left + Pic(P::FramePanL).Width(), pill.Top, pill.Right - pr,
                               pill.Top + Pic(P::FramePanC).Height()},
                         &Pic(P::FramePanC), pillAlpha);
    bitmap.RenderText(pill.Left + (pill.Width() - nt.cx) / 2, pill.Top + (pill.Height() - nt.cy) / 2, number,
                      1, Color32(17, 17, 17));

    // Icon buttons 1 and 2 (the third is never shown, its width only reserved).
    const TBitmap32 &i1 = Pic(P::Icon1), &i2 = Pic(P::Icon2), &i3 = Pic(P::Icon3);
    // The icons start 10 pixels after the pill unless they would run into the length text. With
    // the pill ending at 40, the text starting at 100 and three icons of 16, the limit is 100 - 48
    // - 4 = 48, so they start at 48 instead of 50.
    const int x1 = std::min(pill.Right + 10, timeR.Left - i1.Width() - i2.Width() - i3.Width() - 4);
    const int top1 = c.Top + (panH - i1.Height()) / 2, top2 = c.Top + (panH - i2.Height()) / 2;
    const TRect b1{x1, top1, x1 + i1.Width(), top1 + i1.Height()};
    const TRect b2{b1.Right, top2, b1.Right + i2.Width(), top2 + i2.Height()};
    info.FrameIconButton1Rect = ToQRect(b1);
    info.FrameIconButton2Rect = ToQRect(b2);
    const int buttonAlpha = s ? 100 : 255;
    const std::pair<const TRect*, std::pair<const TBitmap32*, bool>> buttons[] = {
        {&b1, {&i1, FParent->ClickIcon1()}}, {&b2, {&i2, FParent->ClickIcon2()}}};
    for (const auto& [rect, icon] : buttons) {
        const bool over = tldraw::InRect(*rect, m.x(), m.y());
        // A pressed icon moves one pixel right and down on its button; both the pointer being over
        // it and the click flag are needed.
        const int shift = over && icon.second ? 1 : 0;
        const TBitmap32* back = over ? (icon.second ? &Pic(P::IconButtonDown) : &Pic(P::IconButtonMove))
                                     : &Pic(P::IconButtonNormal);
        tldraw::BlendDraw(bitmap, rect->Left, rect->Top, back, buttonAlpha);
        tldraw::BlendDraw(bitmap, rect->Left + shift, rect->Top + shift, icon.first);
    }
    // Placed far outside the window with no size, so no mouse position falls on it.
    info.FrameIconButton3Rect = QRect(-10000, -10000, 0, 0);
}

// Paints a single slide cell at the origin for the drag overlay, without any hover look. The font
// comes from the control's buffer, so the text has the same settings as on the storyboard, and the
// rectangles collected in info are thrown away.
void TStoryBoardBlock::PaintFrameToBitmap(int index, TBitmap32& bitmap) {
    bitmap.SetSize(GetCellWidth(), FrameHeight());
    bitmap.Clear(Color32(166, 202, 240));
    bitmap.Font = FParent->Buffer().Font;
    TFrameImageInfo info;
    PaintFrame(index, bitmap, info, 0, 0, QPoint(-1, -1), false);
}

// ---------------------------------------------------------------------------
// Track bars

uint64_t TStoryBoardBlock::TracksLayoutKey(bool isRecord) const {
    // A hash of every value the layout reads, a word at a time (it runs on
    // every paint over the whole show).
    uint64_t h = 14695981039346656037ull;
    // Each value is folded in by exclusive-or and a multiplication, so the order counts as well as
    // the values; the shift brings high bits back into the low ones. A value the layout starts to
    // read must be mixed in here too, or a change to it leaves the old layout standing.
    const auto mix = [&h](int64_t v) {
        h = (h ^ uint64_t(v)) * 1099511628211ull;
        h ^= h >> 29;
    };
    const TFrameList& frames = FParent->FrameList();
    const TTrackList& list = isRecord ? FParent->RecordsTrackList() : FParent->TrackList();
    mix(GetCellWidth());
    mix(FParent->StoryBoardTracksOffset);
    mix(frames.Count());
    for (int i = 0; i < frames.Count(); ++i) {
        const TFrame* f = frames.GetFrame(i);
        // Both lengths share one word, the duration in the upper half. The unsigned cast keeps the
        // sign of a negative transition length from spreading over the upper half.
        mix(int64_t(f->Duration) << 32 | uint32_t(f->EffectDuration));
    }
    mix(list.Count());
    for (int k = 0; k < list.Count(); ++k) {
        const TMusicTrack* t = list.GetTrack(k);
        mix(t->CutBegin);
        mix(t->CutEnd);
        mix(t->Duration);
        mix(t->SilenceDuration);
        // The address counts as well: a track object that replaces one with equal times still
        // needs its own paint fields filled.
        mix(int64_t(reinterpret_cast<intptr_t>(t)));
    }
    return h;
}

// Recomputes the layout when its key has changed, so repeated paints of an unchanged show cost
// just the hash. Slot 0 keeps the key of the music tracks and slot 1 that of the records.
void TStoryBoardBlock::UpdateTracksLayout(bool isRecord) {
    const uint64_t key = TracksLayoutKey(isRecord);
    if (key == FLayoutKey[isRecord ? 1 : 0]) return;
    CalcTracksLayout(isRecord);
    FLayoutKey[isRecord ? 1 : 0] = key;
}

// Lays the tracks one after another along the slide cells. Each cell has the same width whatever
// its time, so a track's pixels per unit of time change from slide to slide. The slide number i,
// the unused time r of that slide, its unused width rw and the position x all carry over from one
// track to the next.
void TStoryBoardBlock::CalcTracksLayout(bool isRecord) {
    TFrameList& frames = FParent->FrameList();
    const int n = frames.Count();
    // Without slides there is no time axis. The tracks keep their previous fields, and
    // PaintTracksBar shows its placeholder instead of reading them.
    if (n == 0) return;
    TTrackList& list = isRecord ? FParent->RecordsTrackList() : FParent->TrackList();
    const float w = float(GetCellWidth());
    int i = 0;
    int64_t r = 0, bigT = 0;
    float rw = 0, x = float(FParent->StoryBoardTracksOffset);
    // A slide of no time on the axis (its transition as long as it) is
    // passed over whole: the remainder arithmetic would divide by zero.
    const auto cellTime = [&](int k) { return CellTime(frames, k); };
    for (int k = 0; k < list.Count(); ++k) {
        TMusicTrack& track = *list.GetTrack(k);
        float d = 0, e = 0;
        int64_t t = 0;
        // The audible length: the cut part, but not more than the track has.
        const int64_t span = std::min(track.CutEnd - track.CutBegin, track.Duration);
        const int64_t s = track.SilenceDuration;
        bigT += s;
        std::vector<TStoryBoardWavePartInfo> parts;
        TStoryBoardWavePartInfo part;
        // Example for the walk: cells 200 wide, slides of 4000 and 4000 without transitions, an
        // offset of 11, and a track with a silence of 1000 and an audible span of 5000. The
        // silence takes a quarter of the first cell, so the track starts at 11 + 50 = 61 and
        // leaves r 3000 and rw 150.
        part.TimeBegin = track.CutBegin;
        // Leading silence.
        while (i < n) {
            // The previous track or this silence stopped inside slide i, so its rest is used up
            // before a new slide is opened.
            if (r > 0) {
                t += r;
                if (t == s) {
                    e += rw;
                    r = 0;
                    ++i;
                    break;
                }
                if (t > s) {
                    e += float(s - (t - r)) / float(r) * rw;
                    // The width must be scaled before r changes, since it is divided by the old
                    // remainder. A rest of 3000 over 150 pixels, of which 1000 is used, leaves
                    // 2000 over 100.
                    rw = rw * float(t - s) / float(r);
                    r = t - s;
                    break;
                }
                e += rw;
                r = 0;
                ++i;
                continue;
            }
            const int64_t ti = cellTime(i);
            // The cell has width but no time, so the position moves on while t stays.
            if (ti <= 0) {
                e += w;
                ++i;
                continue;
            }
            t += ti;
            if (t == s) {
                e += w;
                ++i;
                break;
            }
            // The silence ends inside this slide. A silence of zero comes here too: nothing is
            // added to e and the whole cell stays available for the sound.
            if (t > s) {
                e += float(s - (t - ti)) / float(ti) * w;
                r = t - s;
                rw = float(r) / float(ti) * w;
                break;
            }
            e += w;
            ++i;
        }
        x += e;
        part.XBegin = RoundEven(x);
        t = 0;
        // Ends the current wave part and starts the next at the same pixel and time, so the parts
        // join without gaps. Each edge is rounded from the running sum, which keeps rounding
        // errors from adding up across the cells.
        const auto close = [&](int64_t timeEnd) {
            part.XEnd = RoundEven(x + d);
            part.TimeEnd = timeEnd;
            parts.push_back(part);
            part.XBegin = part.XEnd;
            part.TimeBegin = timeEnd;
        };
        // The audible span.
        while (i < n) {
            if (r > 0) {
                t += r;
                if (t == span) {
                    d += rw;
                    r = 0;
                    close(track.CutEnd);
                    ++i;
                    break;
                }
                if (t > span) {
                    d += float(span - (t - r)) / float(r) * rw;
                    rw = rw * float(t - span) / float(r);
                    r = t - span;
                    close(track.CutEnd);
                    break;
                }
                r = 0;
                d += rw;
                // The slide ends before the sound does, so a part is closed at its edge. In the
                // example the first part covers 3000 over the 150 pixels left, from 61 to 211.
                close(track.CutBegin + t);
                ++i;
                continue;
            }
            const int64_t ti = cellTime(i);
            // The width is added without closing a part, so the next part stretches over this cell
            // as well.
            if (ti <= 0) {
                d += w;
                ++i;
                continue;
            }
            t += ti;
            if (t == span) {
                d += w;
                close(track.CutEnd);
                ++i;
                break;
            }
            // The sound ends inside this slide. In the example t reaches 7000 against 5000, so
            // 2000 of the slide's 4000 add 100 pixels: the second part runs from 211 to 311,
            // PaintW is 250, and the next track inherits r 2000 and rw 100.
            if (t > span) {
                d += float(span - (t - ti)) / float(ti) * w;
                r = t - span;
                rw = float(r) / float(ti) * w;
                close(track.CutEnd);
                break;
            }
            d += w;
            close(track.CutBegin + t);
            ++i;
        }
        track.PaintX = x;
        track.PaintW = d;
        // Where the sound starts on the show's time axis, its own silence included; the waveform
        // needs it to read the bar's common volume curve at the right time.
        track.BeginTimeOffset = bigT;
        // False when the slides ran out first. In the example 7000 covers the span of 5000; a show
        // ending after 3000 of the sound would not.
        track.IsFullShow = t >= span;
        track.SetWavePartsInfo(parts);
        x += d;
        bigT += span;
    }
}

// Paints one bar: bar 1 holds the music tracks, bar 2 the records. It depends on the layout being
// current and draws either the placeholder or the visible tracks, then the end mark or the add
// button.
void TStoryBoardBlock::PaintTracksBar(int bar, int y, TBitmap32& buffer) {
    QRect& addRect = bar == 1 ? FTrackAddButtonRect1 : FTrackAddButtonRect2;
    if (!(bar == 1 ? Tracks1BarVisible : Tracks2BarVisible)) return;
    // An empty rectangle that contains no point, so the button cannot be hit unless this paint
    // gets as far as drawing it.
    addRect = QRect(-1, -1, 0, 0);
    TTrackList& list = bar == 1 ? FParent->TrackList() : FParent->RecordsTrackList();
    TVolumeMapControl* envelope = bar == 1 ? VolumeControlTracks1 : VolumeControlTracks2;
    const QString& text = bar == 1 ? FParent->HintMusic : FParent->HintForRecords;
    const TBitmap32& icon = Pic(bar == 1 ? P::Tracks1Icon : P::Tracks2Icon);
    const int pos = Position(), cw = ClientWidth(), to = FParent->StoryBoardTracksOffset;
    const int th = Pic(P::TrackCenter).Height();
    const bool slides = FParent->FrameList().Count() > 0;
    const QPoint mouse = CursorPos();
    buffer.ResetClipRect();

    // The first track whose right edge lies beyond the left edge of the view; earlier ones have
    // scrolled out.
    int firstVisible = -1;
    for (int k = 0; k < list.Count(); ++k) {
        const TMusicTrack* t = list.GetTrack(k);
        if (t->PaintX + t->PaintW > pos) {
            firstVisible = k;
            break;
        }
    }
    // The faint rail under the tracks.
    if (list.Count() > 0) {
        const TBitmap32 &l = Pic(P::TrackLeft), &c = Pic(P::TrackCenter), &e2 = Pic(P::TrackEnd2);
        // The rail scrolls with the content until its left cap is just outside the view and then
        // stays there. At an offset of 11, a scroll position of 500 and a cap of 8 it starts at -8
        // rather than -489.
        const int lx = std::max(to - pos, -l.Width());
        tldraw::BlendDraw(buffer, lx, y, &l, 80);
        tldraw::BlendStretch(buffer, TRect{lx + l.Width(), y, cw - e2.Width(), y + th}, &c, 80);
        tldraw::BlendDraw(buffer, cw - e2.Width(), y, &e2, 80);
    }
    if (firstVisible < 0 || !slides) {
        // Tracks exist but have scrolled out to the left, so the rail alone remains. The
        // placeholder below is for a bar without tracks or a storyboard without slides.
        if (list.Count() > 0 && slides) return;
        // The placeholder bar, with its hint when there is a show.
        const TRect r{to, y, cw - to, y + th};
        const bool hover = FMovingMode == mmNone && tldraw::InRect(r, mouse.x(), mouse.y());
        // Without slides the bar does not react to the pointer and shows no hint.
        const bool moveLook = hover && slides;
        const TBitmap32& l = Pic(moveLook ? P::TrackLeftMove : P::TrackLeft);
        const TBitmap32& c = Pic(moveLook ? P::TrackCenterMove : P::TrackCenter);
        const TBitmap32& rr = Pic(moveLook ? P::TrackRightMove : P::TrackRight);
        const int alpha = slides ? 140 : 128;
        tldraw::BlendDraw(buffer, r.Left, r.Top, &l, alpha);
        tldraw::BlendDraw(buffer, r.Right - rr.Width(), r.Top, &rr, alpha);
        tldraw::BlendStretch(
            buffer, TRect{r.Left + l.Width(), r.Top, r.Right - rr.Width(), r.Top + c.Height()}, &c, alpha);
        if (!text.isEmpty() && slides) {
            buffer.Font.Name = QStringLiteral("Open Sans");
            buffer.Font.Style = 0;
            buffer.Font.SetSize(9);
            // A hint longer than the bar is cut at its edges instead of running over the
            // storyboard; the clip is taken off again after the icon.
            buffer.SetClipRect(r);
            const TSize ts = buffer.TextExtent(text);
            const int tx = r.Left + (r.Width() - ts.cx) / 2;
            buffer.RenderText(tx, r.Top + (r.Height() - ts.cy) / 2, text, 1, Color32(53, 53, 53));
            tldraw::BlendDraw(buffer, tx - icon.Width() - 8, r.Top + (r.Height() - icon.Height()) / 2, &icon);
            buffer.ResetClipRect();
        }
        return;
    }

    // The screen position is kept as a fraction and rounded only for drawing, so long rows of
    // tracks do not drift.
    double q = list.GetTrack(firstVisible)->PaintX - pos;
    int k = firstVisible;
    for (; k < list.Count(); ++k) {
        TMusicTrack& track = *list.GetTrack(k);
        const TMusicTrack* next = list.GetTrack(k + 1);
        const TRect r{RoundEven(q), y, RoundEven(q + track.PaintW), y + th};
        // A track that starts after the show has ended has no width, and nothing is drawn for it.
        if (track.PaintW > 0) {
            const bool selected = track.Select();
            const bool hovered = !selected && tldraw::InRect(r, mouse.x(), mouse.y());
            // Neighbours without silence between them join: the left one ends in the split picture
            // and the right one starts with the plain centre. A closing cap appears where silence
            // separates two tracks.
            const bool capLeft = k == 0 || track.SilenceDuration > 0;
            const bool capRight = next && next->SilenceDuration > 0;
            P lp, cp, rp;
            if (selected) {
                lp = capLeft ? P::TrackLeftDown : P::TrackCenterDown;
                cp = P::TrackCenterDown;
                rp = capRight ? P::TrackRightDown : P::TrackSplitDown;
            } else if (hovered) {
                lp = capLeft ? P::TrackLeftMove : P::TrackCenterMove;
                cp = P::TrackCenterMove;
                rp = capRight ? P::TrackRightMove : P::TrackSplitMove;
            } else {
                lp = capLeft ? P::TrackLeft : P::TrackCenter;
                cp = P::TrackCenter;
                rp = capRight ? P::TrackRight : P::TrackSplit;
            }
            const TBitmap32 &lb = Pic(lp), &cb = Pic(cp), &rb = Pic(rp);
            const int chh = cb.Height(), ct = r.Top + (th - chh) / 2;
            tldraw::BlendDraw(buffer, r.Left, ct, &lb);
            tldraw::BlendDraw(buffer, r.Right - rb.Width(), ct, &rb);
            tldraw::BlendStretch(buffer, TRect{r.Left + lb.Width(), ct, r.Right - rb.Width(), ct + chh}, &cb);
            const TColor32 wave = selected                 ? ColorTrackWaveDown
                                  : lp == P::TrackLeftMove ? ColorTrackWaveMove
                                                           : ColorTrackWaveNormal;
            // The waveform, piece by piece, each stretched to its cell.
            int f = 0, l = 0;
            const size_t partsCount = track.WavePartsInfo.size();
            for (size_t j = 0; j < partsCount; ++j) {
                const TStoryBoardWavePartInfo& part = track.WavePartsInfo[j];
                if (j == 0)
                    f = 1;
                else if (j + 1 == partsCount)
                    l = 1;
                else
                    f = l = 0;
                TWavePaintParams p;
                p.TimeLeft = part.TimeBegin;
                p.TimeRight = part.TimeEnd;
                // Part positions are content pixels, so the scroll position comes off. Each part
                // brings its own time range and width, which gives the wave a different scale in
                // each cell.
                p.X = part.XBegin - pos + f;
                p.Y = ct + 2;
                p.W = part.XEnd - part.XBegin - l;
                p.H = chh - 5;
                p.CutBegin = track.CutBegin;
                p.CutEnd = track.CutEnd;
                p.VolumeTrack = track.VolumeTrack;
                p.FaderInLength = track.GetActualFaderIn();
                p.FaderOutLength = track.GetActualFaderOut();
                p.VolumeControlMain = envelope;
                p.VolumeControlTrack = &track.VolumeMapControl;
                // The bar's volume curve runs over the whole show, while the track has a curve of
                // its own; the offset shifts the track's times onto the show's axis.
                p.VolumeControlTimeOffset = track.BeginTimeOffset;
                if (!track.WavePaintData.IsEmpty() && p.W > 0 && p.H > 0)
                    PaintWaveData(track.WavePaintData, buffer, wave, p);
            }
            // The title: centred between 40-pixel margins, or in the whole
            // track when it is wide, shortened when it does not fit.
            buffer.Font.Name = QStringLiteral("Open Sans");
            buffer.Font.Style = 0;
            buffer.Font.SetSize(10);
            QString title = tldraw::TrackTitle(track);
            const int tx = tldraw::StoryBoardTitleX(buffer, title, r.Left, r.Right, buffer.Width(), q < 0);
            const TSize ts = buffer.TextExtent(title);
            const int ty = ct + (chh - ts.cy) / 2;
            buffer.Font.SetSize(9);
            const TColor32 outline = selected                 ? ColorBorderTextDown
                                     : lp == P::TrackLeftMove ? ColorBorderTextMove
                                                              : ColorBorderTextNormal;
            tldraw::OutlinedText(buffer, tx, ty - 2, title, outline, Color32(17, 17, 17));
        }
        // The distance between the two starts includes the silence before the next track, which
        // the track's own width would miss.
        q += next ? next->PaintX - track.PaintX : track.PaintW;
        // Stops beyond the right edge, at a track the show cuts short, or at the last one. Leaving
        // by the break keeps k on the last track handled, which the end mark below looks at.
        if (!(q <= buffer.Width() && track.IsFullShow && next)) break;
    }
    // The end mark (the show ends first) or the add button after the last.
    if (q < buffer.Width()) {
        const TMusicTrack& stop = *list.GetTrack(std::min(k, list.Count() - 1));
        if (stop.PaintW > 0) {
            const TRect r{RoundEven(q), y, ClientWidth(), y + th};
            if (!stop.IsFullShow) {
                tldraw::BlendDraw(buffer, r.Left, r.Top, &Pic(P::TrackEnd1), 80);
            } else {
                const TBitmap32& add = Pic(P::TrackAdd);
                const TRect ar{r.Left, r.Top + (th - add.Height()) / 2, r.Left + add.Width(), r.Bottom};
                // Kept for GetMouseInfo and TracksMouseUp, which test the button at the place it
                // was painted.
                addRect = ToQRect(ar);
                const bool in = tldraw::InRect(ar, mouse.x(), mouse.y());
                const TBitmap32* pic = in && FParent->IsMouseDown() ? &Pic(P::TrackAddDown)
                                       : in                         ? &Pic(P::TrackAddMove)
                                                                    : &add;
                tldraw::BlendDraw(buffer, ar.Left, ar.Top, pic);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Mouse

int TStoryBoardBlock::TrackAtX(const TTrackList& list, int x) const {
    // The tracks are painted at PaintX - P: the hit test uses the same place.
    const double cx = double(x) + Position();
    // Both edges belong to a track, so where two touch the earlier one wins. With a track from 61
    // to 311 and a scroll position of 100, a click at x 211 still hits it.
    for (int k = 0; k < list.Count(); ++k) {
        const TMusicTrack* t = list.GetTrack(k);
        if (cx >= t->PaintX && cx <= t->PaintX + t->PaintW) return k;
    }
    return -1;
}

// Finds what lies under a client position. The index is a slide or track number, or -1 for empty
// space, the hint cell and the add buttons; point is written just when a slide cell is hit, and
// otherwise keeps its old value.
void TStoryBoardBlock::GetMouseInfo(int x, int y, int& index, TStoryBoardMouseMode& mode, QPoint& point) {
    index = -1;
    mode = sbmNone;
    const int top = FParent->StoryBoardTop, fh = FrameHeight(), fw = FrameWidth();
    const int w = std::max(GetCellWidth(), 1), pos = Position(), ob = FParent->StoryBoardOutBorder;
    const int count = FParent->FrameList().Count();
    if (top <= y && y <= top + fh) {
        // The cells as painted, OB to the right of i x W - P.
        const int first = pos / w, last = std::min((pos + ClientWidth()) / w, count - 1);
        for (int i = first; i <= last; ++i) {
            const int left = i * w - pos + ob;
            if (x >= left && x <= left + w) {
                index = i;
                // The mode tells the slide's picture from its transition, and point is the offset
                // inside the cell. With cells of 200, a scroll position of 450 and a border of 11,
                // x 170 falls in cell 3, which starts at 161, so the offset is 9.
                mode = x <= left + fw ? sbmImage : sbmEffect;
                point = QPoint(x - left, y - top);
                return;
            }
        }
        // The first empty cell counts as the hint frame, though only when the last slide is within
        // the visible range.
        if (last == count - 1) {
            const int left = (last + 1) * w - pos + ob;
            if (x >= left && x <= left + w) mode = sbmHintFrame;
        }
        return;
    }
    const int th = Pic(P::TrackCenter).Height();
    for (int bar = 1; bar <= 2; ++bar) {
        if (!(bar == 1 ? Tracks1BarVisible : Tracks2BarVisible)) continue;
        const int by = TrackBarY(bar);
        if (y < by || y > by + th) continue;
        const QRect& add = bar == 1 ? FTrackAddButtonRect1 : FTrackAddButtonRect2;
        // The button is tested before the tracks, so it wins over the bar area around it; the
        // index stays -1, which TracksMouseUp relies on.
        if (add.contains(x, y)) {
            mode = bar == 1 ? sbmTracks1Add : sbmTracks2Add;
            return;
        }
        mode = bar == 1 ? sbmTracks1 : sbmTracks2;
        index = TrackAtX(bar == 1 ? FParent->TrackList() : FParent->RecordsTrackList(), x);
        return;
    }
}

void TStoryBoardBlock::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Ends a drag that is still open. It must come before GetMouseInfo, because it can reset
    // FMouseMode, which the hit test then fills for this press.
    SetIsMoving(mmNone);
    FMouseDown = QPoint(x, y);
    FMouseScrollPos = Position();
    // Remembered for the release, where MouseUp must not treat the end of a double click as a
    // plain click.
    FDouble = shift & ssDouble;
    GetMouseInfo(x, y, FMouseIndex, FMouseMode, FMovingPoint);
    TFrameList& frames = FParent->FrameList();
    // Relies on the enum order: the track modes must come after the slide, transition and hint
    // modes. MouseMove and MouseUp use the same comparison.
    if (FMouseMode >= sbmTracks1) {
        FParent->DeselectAll(-1);
        FParent->DeselectTracks();
        TracksMouseDown(button, shift);
        MouseFrameLast = -1;
        return;
    }
    FParent->DeselectTracks();
    TFrame* frame = frames.GetFrame(FMouseIndex);
    if (shift & ssDouble) {
        if (button != mbLeft) return;
        if (frame && FMouseMode != sbmHintFrame) {
            // Cleared before the callback, so that mouse moves afterwards do not start a drag from
            // this press.
            FMouseMode = sbmNone;
            if (FParent->OnDblClickFrame) FParent->OnDblClickFrame(FParent, FMouseIndex);
        } else if (FMouseIndex == -1 && FMouseMode == sbmHintFrame) {
            FMouseMode = sbmNone;
            if (FParent->OnDblClickHintFrame) FParent->OnDblClickHintFrame(FParent);
        }
        return;
    }
    if (!frame) {
        // A click on empty space drops the selection and the Shift anchor. With Shift or Ctrl
        // held, or on the hint cell, both stay.
        if (FMouseMode == sbmNone && !(shift & (ssShift | ssCtrl))) {
            FParent->DeselectAll(-1);
            MouseFrameLast = -1;
        }
        return;
    }
    if (shift & ssShift) {
        FParent->DeselectAll(-1);
        // The first Shift click sets the anchor and later ones leave it alone: with the anchor at
        // 2, a click on 5 selects 2 to 5, and one on 0 then selects 0 to 2.
        if (MouseFrameLast == -1) MouseFrameLast = FMouseIndex;
        const int lo = std::min(MouseFrameLast, FMouseIndex), hi = std::max(MouseFrameLast, FMouseIndex);
        for (int i = lo; i <= hi; ++i) {
            TFrame* f = frames.GetFrame(i);
            if (!f) continue;
            // The handler is taken off while the range is selected and put back after each slide.
            // One call after the loop then reports the whole change instead of one for each slide.
            f->OnSelect = nullptr;
            f->SetSelect(true);
            f->OnSelect = FParent->OnSelectFrame();
        }
        if (frame->OnSelect) frame->OnSelect(frame);
    } else if (shift & ssCtrl) {
        frame->SetSelect(!frame->Select());
        MouseFrameLast = FMouseIndex;
    } else {
        // A press on a slide that is already selected keeps the other selected slides, so that a
        // drag can take them along; a plain click is settled in MouseUp.
        if (!frame->Select()) {
            FParent->DeselectAll(-1);
            if (FMouseMode == sbmEffect)
                frame->SetSelectEffect(true);
            else
                frame->SetSelect(true);
        } else if (FMouseMode == sbmEffect) {
            frame->SetSelectEffect(true);
        } else if (frame->SelectEffect()) {
            // From the transition to the picture: cleared quietly, selected
            // again through the setter so the event fires.
            frame->OnSelect = nullptr;
            frame->SetSelect(false);
            frame->OnSelect = FParent->OnSelectFrame();
            frame->SetSelect(true);
        }
        MouseFrameLast = FMouseIndex;
    }
}

void TStoryBoardBlock::MouseMove(TShiftState, int x, int y) {
    if (FMouseMode == sbmNone || FMouseMode == sbmHintFrame || FMouseMode >= sbmTracks1) return;
    if (FParent->ClickIcon1() || FParent->ClickIcon2() || FParent->ClickIcon3()) return;
    // A press becomes a drag once the pointer has moved 4 pixels in x or y: 3 and 3 is still a
    // click, 4 and 0 is not. Once the drag is on, small moves count too.
    if (FMovingMode == mmNone && std::abs(x - FMouseDown.x()) < 4 && std::abs(y - FMouseDown.y()) < 4) return;
    if (FParent->MouseButton() != mbLeft) return;
    // The x is held within the client, so a pointer beyond the side still points at an edge. The y
    // is kept as it is, because leaving at the top or bottom means a drop outside.
    FMovingPos = QPoint(std::clamp(x, 0, ClientWidth()), y);
    if (TFormTimeLineMoving* overlay = TimeLineMovingForm()) {
        const QPoint cursor = FParent->mapToGlobal(QPoint(x, y));
        // Taking off the offset inside the cell keeps the grabbed spot near the cursor; a further
        // 4 pixels shift the picture up and left.
        overlay->move(cursor.x() - FMovingPoint.x() - 4, cursor.y() - FMovingPoint.y() - 4);
    }
    // Runs on the first move past the threshold. The begin callback comes before SetIsMoving,
    // which prepares and shows the overlay; later moves just update the position.
    if (FMovingMode != mmFrameFromComponent) {
        if (FParent->OnMoveFramesBegin) FParent->OnMoveFramesBegin(FParent);
        SetIsMoving(mmFrameFromComponent);
    }
}

void TStoryBoardBlock::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FMouseMode >= sbmTracks1) {
        TracksMouseUp(button, shift, x, y);
        return;
    }
    TFrameList& frames = FParent->FrameList();
    // A plain click that did not become a drag settles the selection on release, with the pressed
    // slide passed along. Ctrl, Shift, double clicks and drags leave the selection as it is.
    if (FMouseIndex != -1 && button == mbLeft && !(shift & (ssCtrl | ssShift | ssDouble)) &&
        FMovingMode == mmNone && !FDouble)
        FParent->DeselectAll(FMouseIndex);
    if (FMouseIndex != -1 && FMovingMode != mmNone) {
        if (FMovingPos.y() >= 0 && FMovingPos.y() <= ClientHeight()) {
            int target = GetMovingFrameIndex();
            // The insertion place counts the slide being moved, so places after it shift down by
            // one. Slide 2 dropped on the right half of slide 5 gives 6 and ends at 5; dropped
            // before slide 1 it gives 1. A result of -1 is held at 0.
            if (target > FMouseIndex) --target;
            target = std::clamp(target, 0, std::max(frames.Count() - 1, 0));
            FParent->SetFrameIndex(target);
            MouseFrameLast = target;
            FParent->MoveSelection(FMouseIndex, target);
            if (FParent->OnMoveFramesEnd) {
                FParent->OnMoveFramesEnd(FParent, FMouseIndex, true);
                HideTimeLineMovingForm();
            }
        } else if (FParent->OnMoveFramesEnd) {
            // The pointer left at the top or bottom: no slide moves, and the callback gets false
            // instead of true.
            HideTimeLineMovingForm();
            FParent->OnMoveFramesEnd(FParent, FMouseIndex, false);
        }
    }
    // Must come before FMouseMode is cleared, since SetIsMoving ignores a repeated mmNone once no
    // press is recorded, and the control's cursor and timer would not be reset after a plain
    // click.
    SetIsMoving(mmNone);
    FMouseIndex = -1;
    FMouseMode = sbmNone;
    FDouble = false;
}

// Selects the pressed track and handles the double click: on a track it raises OnTracksDblClick,
// and on the free part of the bar or the add button it asks for a new track in that bar's list.
void TStoryBoardBlock::TracksMouseDown(TMouseButton button, TShiftState shift) {
    TTrackList& list = (FMouseMode == sbmTracks2 || FMouseMode == sbmTracks2Add) ? FParent->RecordsTrackList()
                                                                                 : FParent->TrackList();
    if (TMusicTrack* track = list.GetTrack(FMouseIndex)) track->SetSelect(true);
    if (!(shift & ssDouble) || button != mbLeft) return;
    if (FMouseIndex == -1) {
        if (FParent->OnAddTrackClick) FParent->OnAddTrackClick(FParent, &list);
    } else if (FParent->OnTracksDblClick) {
        FParent->OnTracksDblClick(FParent);
    }
}

void TStoryBoardBlock::TracksMouseUp(TMouseButton, TShiftState shift, int x, int y) {
    // The add button works on release, and both press and release must be on the same one. Double
    // clicks are left out because TracksMouseDown has already raised the callback for them.
    if ((shift & ssDouble) || FDouble || FMouseIndex != -1) return;
    if (FMouseMode == sbmTracks1Add && FTrackAddButtonRect1.contains(x, y)) {
        if (FParent->OnAddTrackClick) FParent->OnAddTrackClick(FParent, &FParent->TrackList());
    } else if (FMouseMode == sbmTracks2Add && FTrackAddButtonRect2.contains(x, y)) {
        if (FParent->OnAddTrackClick) FParent->OnAddTrackClick(FParent, &FParent->RecordsTrackList());
    }
}

// Names the track list whose bar lies under the point, or null elsewhere. The hit test writes to
// local variables, so a press in progress is not disturbed.
TTrackList* TStoryBoardBlock::TracksMenuTarget(QPoint clientPos) {
    int index;
    TStoryBoardMouseMode mode;
    QPoint point;
    GetMouseInfo(clientPos.x(), clientPos.y(), index, mode, point);
    if (mode == sbmTracks1 || mode == sbmTracks1Add) return &FParent->TrackList();
    if (mode == sbmTracks2 || mode == sbmTracks2Add) return &FParent->RecordsTrackList();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Dragging

void TStoryBoardBlock::SetIsMoving(TMovingMode mode) {
    // A repeated mode is ignored, except mmNone while a press is still recorded; that case has to
    // run through to clear the press.
    if (mode == FMovingMode && !(mode == mmNone && FMouseMode != sbmNone)) return;
    FMovingMode = mode;
    TFormTimeLineMoving& overlay = EnterDragMode(*FParent, mode, Qt::DragMoveCursor);
    // The overlay is touched when a slide drag starts or when a drag or press ends. Other modes
    // stop here and change just the cursor and timer.
    if (!(mode == mmFrameFromComponent || (mode == mmNone && (overlay.isVisible() || FMouseMode != sbmNone))))
        return;
    // The old picture goes first, so the end of a drag leaves the overlay empty as well as hidden.
    overlay.Picture.Delete();
    if (mode == mmFrameFromComponent) {
        TBitmap32* multi = FParent->TimeLineBitmaps().Resolve().Pictures[spMultiForMovingPreview];
        // With two or more slides selected the overlay shows the multi-selection picture. If that
        // is missing or empty, or a single slide is dragged, it shows the pressed cell.
        if (FParent->IsSelect() >= 2 && multi && !multi->Empty())
            overlay.Picture.Assign(*multi);
        else
            PaintFrameToBitmap(FMouseIndex, overlay.Picture);
    }
    // The size is set before the window is shown, so it does not appear with the size of an
    // earlier drag.
    overlay.FitToPicture();
    if (mode != mmNone)
        overlay.ShowOverlay();
    else
        overlay.hide();
    // Ending a drag also forgets the press, so further moves do nothing until the next MouseDown.
    if (mode == mmNone) FMouseMode = sbmNone;
}

// Turns the pointer's x into a drop place. In the slide modes this is an insertion place between 0
// and the number of slides; in the transition and bordered modes it is the cell itself. Outside
// the cells it is -1.
int TStoryBoardBlock::GetMovingFrameIndex() {
    if (FMovingMode == mmNone) return -1;
    const int w = std::max(GetCellWidth(), 1), pos = Position(), ob = FParent->StoryBoardOutBorder;
    const int first = pos / w, last = std::min((pos + ClientWidth()) / w, FParent->FrameList().Count() - 1);
    const int mx = FMovingPos.x();
    for (int i = first; i <= last; ++i) {
        // The cells as painted.
        const int x = i * w - pos + ob;
        switch (FMovingMode) {
        case mmFrameFromComponent:
        case mmFrame:
            if (x <= mx && mx <= x + w / 2) return i;
            // The right half means after this slide, and so does the space beyond the last visible
            // one. With three cells of 200 starting at 11, x 111 gives 0, 112 gives 1 and 900
            // gives 3.
            if ((x + w / 2 < mx && mx <= x + w) || (i == last && mx > x + w / 2)) return i + 1;
            break;
        case mmFrameWithBorder:
            if (x <= mx && mx <= x + w) return i;
            break;
        case mmEffect:
            if (x <= mx && mx < x + w) return i;
            break;
        default:
            return -1;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Scrolling

void TStoryBoardBlock::MoveToFrame(int index) {
    const int count = FParent->FrameList().Count();
    if (index < 0 || index >= count || !FParent->ScrollBar()) return;
    TImageScrollBar& bar = *FParent->ScrollBar();
    // The last slide scrolls to the very end, which brings the empty cells after it into view too.
    if (index == count - 1) {
        bar.SetPosition(bar.Max());
        return;
    }
    const int w = GetCellWidth(), x = index * w, pos = bar.Position(), cw = ClientWidth();
    // Scrolls just as far as needed, and not at all when the cell is in view. With cells of 200
    // and a client of 1000 at position 0, slide 6 ends at 1400, so the position becomes 400.
    if (x + w > pos + cw)
        bar.SetPosition(x + w - cw);
    else if (x < pos)
        bar.SetPosition(x);
}

void TStoryBoardBlock::ScrollToTrack(const TMusicTrack& track) {
    if (!FParent->ScrollBar()) return;
    TImageScrollBar& bar = *FParent->ScrollBar();
    const int cw = ClientWidth(), pos = bar.Position();
    // The width is limited to the view, so a longer track is shown from its start. One starting at
    // 300 and 1500 wide, in a view of 1000 at position 0, scrolls to 300 and not to 800.
    const int x = RoundEven(track.PaintX), w = std::min(RoundEven(track.PaintW), cw);
    if (x + w > pos + cw)
        bar.SetPosition(x + w - cw);
    else if (x < pos)
        bar.SetPosition(x);
}

void TStoryBoardBlock::MoveToTrack(int index, bool isRecord) {
    TTrackList& list = isRecord ? FParent->RecordsTrackList() : FParent->TrackList();
    if (index < 0 || index >= list.Count()) return;
    // Computed here without waiting for a paint, because a track added or changed since the last
    // one would still have an old PaintX to scroll to.
    CalcTracksLayout(isRecord);
    ScrollToTrack(*list.GetTrack(index));
}
