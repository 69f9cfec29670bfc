/*
 * Lays out, paints and routes the mouse for a stack of timeline rows that share one zoom factor
 * and one scroll offset. A point in time becomes a client x as seconds times 32 times the scale,
 * minus the scroll position, plus the left panel's width, and the mouse code runs the same sum
 * backwards. Resize must follow a new size, skin or scroll offset, because it sets row heights,
 * remakes the stretched pictures and lays out the slides and tracks that Paint then draws. A press
 * picks one active row, which receives the moves and the release until the button goes up.
 */
#include "TimeLineBlock.h"

#include "DlgTimeLineV21.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "TimeLineDrawing.h"
#include "TimeLineLayerSlides.h"
#include "TimeLineLayerTracks.h"
#include "TimeLineV21.h"

#include <QCursor>
#include <QLabel>

#include <algorithm>
#include <cmath>

using tldraw::RoundEven;

namespace {

// These limits equal the first and last entries of kScaleSteps, so stepping with the buttons can
// reach both ends exactly.
constexpr float kMinScale = 0.05f, kMaxScale = 20.0f;
// Must stay in ascending order: ScaleUp takes the first entry above the current scale and
// ScaleDown, searching from the end, the first one below it.
constexpr float kScaleSteps[] = {
    0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f,  0.12f, 0.15f, 0.18f, 0.2f,  0.25f, 0.3f,  0.35f, 0.4f,  0.45f,
    0.5f,  0.6f,  0.7f,  0.8f,  0.9f,  1.0f,  1.1f,  1.2f,  1.3f,  1.4f,  1.5f,  1.6f,  1.75f, 1.9f,  2.0f,
    2.2f,  2.4f,  2.6f,  2.8f,  3.0f,  3.2f,  3.5f,  3.8f,  4.0f,  4.3f,  4.6f,  5.0f,  5.5f,  6.0f,  6.5f,
    7.0f,  7.5f,  8.0f,  8.6f,  9.5f,  11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f, 18.0f, 19.0f, 20.0f};

} // namespace

// The table is static, so the pointer stays valid for the whole run and the caller must not free
// it.
const float* TimeLineScaleSteps(int& count) {
    count = int(std::size(kScaleSteps));
    return kScaleSteps;
}

// ---------------------------------------------------------------------------
// Drawers

void TStretchDrawer::SetBitmaps(TBitmap32* left, TBitmap32* center, TBitmap32* right) {
    // Copies made from the previous pictures go first. With FOwned empty, the next ResizeBitmaps
    // takes the new pictures as its originals; until then they are drawn at their own size.
    for (auto& owned : FOwned)
        owned.reset();
    OriginalBitmapLeft = OriginalBitmapCenter = OriginalBitmapRight = nullptr;
    BitmapLeft = left;
    BitmapCenter = center;
    BitmapRight = right;
}

void TStretchDrawer::Draw(const TRect& r, TBitmap32& bitmap) const {
    // from and to close in on the gap between the caps. With r 100..200, a left cap of 10 and a
    // right cap of 12, the centre fills 110..188. In a rectangle narrower than both caps, the caps
    // overlap with the right one on top, and no centre is drawn.
    int from = r.Left, to = r.Right;
    if (BitmapLeft && !BitmapLeft->Empty()) {
        tldraw::BlendDraw(bitmap, r.Left, r.Top, BitmapLeft);
        from += BitmapLeft->Width();
    }
    if (BitmapRight && !BitmapRight->Empty()) {
        to -= BitmapRight->Width();
        tldraw::BlendDraw(bitmap, to, r.Top, BitmapRight);
    }
    if (BitmapCenter && !BitmapCenter->Empty() && to > from)
        tldraw::BlendStretch(bitmap, TRect{from, r.Top, to, r.Top + BitmapCenter->Height()}, BitmapCenter);
}

// Each call scales from the untouched original rather than from the last result, so repeated
// resizing does not add up losses. For example, newHeight 32 with borders 4 and 4 stretches the
// middle into rows 4 to 27 and copies the top and bottom four rows unscaled.
void TStretchDrawer::ResizeBitmaps(int newHeight, int topBorder, int bottomBorder) {
    TBitmap32** current[3] = {&BitmapLeft, &BitmapCenter, &BitmapRight};
    TBitmap32** original[3] = {&OriginalBitmapLeft, &OriginalBitmapCenter, &OriginalBitmapRight};
    for (int k = 0; k < 3; ++k) {
        // The first call after SetBitmaps sets the skin's picture aside and points the public
        // member at the drawer's own copy. Later calls find FOwned filled and leave the original
        // alone; a slot with no picture stays empty and is skipped.
        if (!FOwned[k] && *current[k]) {
            *original[k] = *current[k];
            FOwned[k] = std::make_unique<TBitmap32>();
            *current[k] = FOwned[k].get();
        }
        TBitmap32* s = *original[k];
        if (!s || !FOwned[k]) continue;
        TBitmap32& d = *FOwned[k];
        if (topBorder + bottomBorder < newHeight) {
            d.SetSize(s->Width(), newHeight);
            d.Clear(clTransparent32);
            d.DrawMode = s->DrawMode;
            d.CombineMode = s->CombineMode;
            // The source belongs to the skin and can be shared, as both track rows are given the
            // same pictures, so its draw mode is put back once the copies are made.
            const TDrawMode mode = s->DrawMode;
            s->DrawMode = dmOpaque; // copied as they are, alpha included
            const int w = s->Width(), h = s->Height();
            // A picture no higher than its borders has no middle to stretch.
            if (h - bottomBorder > topBorder)
                s->DrawTo(d, TRect{0, topBorder, w, newHeight - bottomBorder},
                          TRect{0, topBorder, w, h - bottomBorder});
            s->DrawTo(d, 0, 0, TRect{0, 0, w, topBorder});
            s->DrawTo(d, 0, newHeight - bottomBorder, TRect{0, h - bottomBorder, w, h});
            s->DrawMode = mode;
        } else {
            // The copy keeps the source's height here, so the result can differ from newHeight.
            d.Assign(*s);
        }
    }
}

// The centre and right pictures are ignored, so this suits drawers whose whole picture sits in the
// left slot.
void TStretchDrawerEx::StretchDraw(const TRect& r, TBitmap32& bitmap, int mode) {
    tldraw::BlendStretch(bitmap, r, ByMode(mode).BitmapLeft);
}

void TStretchDrawerEx::ResizeBitmaps(int newHeight, int topBorder, int bottomBorder) {
    NormalDrawer.ResizeBitmaps(newHeight, topBorder, bottomBorder);
    MoveDrawer.ResizeBitmaps(newHeight, topBorder, bottomBorder);
    DownDrawer.ResizeBitmaps(newHeight, topBorder, bottomBorder);
}

// ---------------------------------------------------------------------------
// Rows

TTimeLineLayer::TTimeLineLayer(TTimeLineBlock* parent, int top) : FTop(top), FParent(parent) {}

// The bottom edge is exclusive, so the two bevel lines painted below a row belong to no row.
bool TTimeLineLayer::HitTest(int x, int y) {
    return x >= kTimeAxisLeft + 1 && y >= FTop && y < FTop + FHeight;
}

void TTimeLineLayer::PaintIcon(TBitmap32& bitmap) {
    if (Icon && !Icon->Empty())
        tldraw::BlendDraw(bitmap, (kTimeAxisLeft - Icon->Width()) / 2, FTop + (FHeight - Icon->Height()) / 2,
                          Icon);
}

// The bevel lines lie at b and b + 1, just outside the row's height, which is why rows are stacked
// two pixels apart: the ruler ends at 31 and the slides start at 33.
void TTimeLineLayer::Paint(TBitmap32& bitmap) {
    const int w = bitmap.Width(), b = FTop + FHeight;
    bitmap.FillRectS(0, FTop, w, b, ColorBg);
    bitmap.FillRectS(0, FTop, kTimeAxisLeft, b, ColorLeftPanel);
    bitmap.VertLineS(kTimeAxisLeft - 1, FTop, b - 1, ColorBorder);
    bitmap.HorzLineS(kTimeAxisLeft - 1, b, w, ColorBevel1);
    bitmap.HorzLineS(kTimeAxisLeft - 1, b + 1, w, ColorBevel2);
    bitmap.HorzLineS(0, b, kTimeAxisLeft - 1, ColorBevel3);
    bitmap.HorzLineS(0, b + 1, kTimeAxisLeft - 1, ColorBevel4);
    PaintIcon(bitmap);
}

TTimeLineLayerTime::TTimeLineLayerTime(TTimeLineBlock* parent, int top) : TTimeLineLayer(parent, top) {
    FHeight = 31;
    ColorBg = ColorLeftPanel = Color32(220, 220, 220);
    ColorBevel1 = Color32(173, 173, 173);
    ColorBevel2 = Color32(235, 235, 235);
}

// Picks by whole pixels per second so that long ticks keep a readable distance. At scale 1 that is
// 32, which selects 5000 ms: a long tick every 160 pixels, split in five parts of one second, each
// split again in five parts of 200 ms.
void TTimeLineLayerTime::ChooseRange() {
    const int k = RoundEven(double(FParent->Scale()) * 32);
    struct Step {
        int UpTo, Range, MaxDiv, MinDiv;
    };
    // Sorted by UpTo, since the first row that fits wins. The INT32_MAX row catches everything
    // else, so a range is always set.
    static const Step steps[] = {{3, 30000, 5, 2},  {5, 30000, 5, 4},      {13, 15000, 4, 2},
                                 {24, 10000, 9, 2}, {50, 5000, 4, 4},      {206, 1000, 1, 4},
                                 {400, 500, 0, 4},  {INT32_MAX, 250, 0, 4}};
    for (const Step& s : steps)
        if (k <= s.UpTo) {
            RangeInMs = s.Range;
            RangeCountMaxDiv = s.MaxDiv;
            RangeCountMinDiv = s.MinDiv;
            return;
        }
}

// Hours appear only from one hour on, and milliseconds only when ticks are closer than a second:
// 3725000 ms gives 1:02:05, and 1250 ms at a 250 ms spacing gives 00:01.250.
QString TTimeLineLayerTime::LabelText(int64_t t) const {
    const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString s = two(t / 1000 / 60 % 60) + QLatin1Char(':') + two(t / 1000 % 60);
    if (t > 3599999) s = QString::number(t / 3600000) + QLatin1Char(':') + s;
    if (RangeInMs < 1000) s += QLatin1Char('.') + QStringLiteral("%1").arg(t % 1000, 3, 10, QLatin1Char('0'));
    return s;
}

void TTimeLineLayerTime::Paint(TBitmap32& bitmap) {
    const int w = bitmap.Width(), pos = FParent->Pos(), cw = FParent->ControlWidth();
    const int b = FTop + FHeight;
    bitmap.FillRectS(0, FTop, w, b, ColorBg);
    bitmap.Font.Name = FParent->Control()->font().family();
    bitmap.Font.Style = 0;
    bitmap.Font.SetSize(8);
    // Pixels between two long ticks. The test below keeps a zero spacing from causing a division
    // by zero and a loop that never advances.
    const float a = float(RangeInMs) / 1000.0f * 32.0f * FParent->Scale();
    if (a > 0) {
        const float c = a / float(RangeCountMaxDiv + 1), d = c / float(RangeCountMinDiv + 1);
        const auto client = [&](double contentX) { return RoundEven(contentX - pos + kTimeAxisLeft); };
        // Starts at the last long tick at or before the left edge of the view, so that its short
        // ticks and label still show. With a position of 500 and a spacing of 160 it starts at
        // 480, which is client x 26, behind the left panel.
        for (double x = double(a) * std::trunc(pos / a); client(x) < cw; x += a) {
            const int cx = client(x);
            bitmap.VertLineS(cx, b - 13, b - 3, ColorLines);
            for (int j = 0; j <= RangeCountMaxDiv; ++j) {
                const double mx = x + double(c) * j;
                if (j > 0) bitmap.VertLineS(client(mx), b - 12, b - 3, ColorMiniLines);
                for (int i = 1; i <= RangeCountMinDiv; ++i)
                    bitmap.VertLineS(client(mx + double(d) * i), b - 8, b - 3, ColorMiniLines);
            }
            // x grows by repeated addition, so the tick number is rounded back to a whole one
            // before the time is worked out from it. Tick 0 gets no label.
            const int64_t n = RoundEven(x / a);
            if (n > 0) {
                const QString label = LabelText(int64_t(RangeInMs) * n);
                const TSize ts = bitmap.TextExtent(label);
                bitmap.RenderText(RoundEven(cx - ts.cx / 2.0), b - ts.cy - 13, label, 1, ColorText);
            }
        }
    }
    // Painted after the ticks to cover those that fall left of the axis.
    bitmap.FillRectS(0, FTop, kTimeAxisLeft, b, ColorLeftPanel);
    bitmap.HorzLineS(0, b, w, ColorBevel1);
    bitmap.HorzLineS(0, b + 1, w, ColorBevel2);
    PaintIcon(bitmap);
}

TTimeLineLayerScroll::TTimeLineLayerScroll(TTimeLineBlock* parent, int top) : TTimeLineLayer(parent, top) {
    FHeight = 26;
    ColorBg = Color32(245, 245, 245);
    ColorBorder = Color32(147, 147, 147);
}

void TTimeLineLayerScroll::Paint(TBitmap32& bitmap) {
    bitmap.FillRectS(0, FTop, bitmap.Width(), FTop + FHeight, ColorBg);
    bitmap.HorzLineS(0, FTop - 1, bitmap.Width(), ColorBorder);
}

// Centres the picture on the play position. At scale 1, 10000 ms, scroll position 100 and a
// picture 20 wide, left is 320 - 100 - 10 + 46 = 256. The top is fixed at 19, and Resize fits the
// picture's height to reach the bottom of the records row.
TRect TTimeLineLayerThumb::ThumbRect() const {
    const TBitmap32* pic = const_cast<TStretchDrawerEx&>(ThumbDrawer).NormalDrawer.BitmapLeft;
    if (!pic || pic->Empty()) return TRect{-1, -1, -1, -1};
    const int left = RoundEven(double(FParent->TimePosition()) / 1000.0 * FParent->PixelsPerSecond()) -
                     FParent->Pos() - pic->Width() / 2 + kTimeAxisLeft;
    return TRect{left, 19, left + pic->Width(), 19 + pic->Height()};
}

bool TTimeLineLayerThumb::HitTest(int x, int y) {
    return x >= kTimeAxisLeft && x < FParent->ControlWidth() && y >= 0 && y < 37;
}

void TTimeLineLayerThumb::Paint(TBitmap32& bitmap) {
    if (FParent->Control()->FrameList().Count() == 0) return;
    const TRect r = ThumbRect();
    if (r.Left == -1 && r.Right == -1) return;
    const QPoint c = FParent->CursorPos();
    // A drag keeps the pressed look even when the cursor has left the thumb's rectangle.
    const int state = FIsMoving ? 2 : tldraw::InRect(r, c.x(), c.y()) ? 1 : 0;
    // Clips at the axis so that a thumb scrolled partly out of view does not paint over the left
    // panel.
    bitmap.SetClipRect(TRect{kTimeAxisLeft, 0, bitmap.Width(), bitmap.Height()});
    ThumbDrawer.Draw(r, bitmap, state);
    bitmap.ResetClipRect();
}

void TTimeLineLayerThumb::MouseDown(TMouseButton, TShiftState shift, int x, int y) {
    if ((shift & ssDouble) || FParent->Control()->FrameList().Count() == 0) return;
    FIsMoving = HitTest(x, y);
    const TRect r = ThumbRect();
    // Remembers how far from the thumb's centre it was gripped, so that it does not jump under the
    // cursor. For a thumb at 256 that is 20 wide, a press at 270 stores 4. A press beside the
    // thumb stores 0, which brings the centre to the cursor.
    FMovingDx = tldraw::InRect(r, x, y) ? x - r.Left - r.Width() / 2 : 0;
    if (FParent->Control()->OnBeginChangeTime) FParent->Control()->OnBeginChangeTime(FParent->Control());
    // Runs the move at once, so a plain click already sets the time. The begin event has to come
    // before the move event this raises.
    MouseMove(shift, x, y);
}

void TTimeLineLayerThumb::MouseMove(TShiftState, int x, int) {
    if (FIsMoving) {
        // Holds the drag between the axis and the control's right edge. The time is then stored
        // without scrolling, so the view stays still under the cursor.
        const int cx = std::clamp(x, kTimeAxisLeft, FParent->ControlWidth());
        FParent->StoreTimePosition(FParent->TimeOfDistance(cx + FParent->Pos() - FMovingDx - kTimeAxisLeft));
        if (FParent->Control()->OnMoveChangeTime) FParent->Control()->OnMoveChangeTime(FParent->Control());
    }
    // Set outside the drag test because this also runs when the mouse merely hovers over the
    // thumb's area.
    FParent->Control()->setCursor(Qt::PointingHandCursor);
}

void TTimeLineLayerThumb::MouseUp(TMouseButton, TShiftState shift, int x, int y) {
    if (FIsMoving) {
        // Takes the release point as the final position, so the last move event comes before the
        // end event.
        MouseMove(shift, x, y);
        if (FParent->Control()->OnEndChangeTime) FParent->Control()->OnEndChangeTime(FParent->Control());
    }
    FIsMoving = false;
    FMovingDx = 0;
}

// Text must be set first, and Align too if it is not 1: with an empty Text nothing is shown, and
// HideHint resets both.
void TTimeLineLayerMessages::ShowHint(int x, int y) {
    FStartPos = QPoint(x, y);
    FShowing = !Text.isEmpty();
}

void TTimeLineLayerMessages::HideHint() {
    Text.clear();
    Align = 1;
    FShowing = false;
    FStartPos = QPoint(-1, -1);
}

void TTimeLineLayerMessages::Paint(TBitmap32& bitmap) {
    if (!FShowing || Text.isEmpty()) return;
    bitmap.Font.SetSize(9);
    const TSize ts = bitmap.TextExtent(Text);
    const int x = FStartPos.x(), y = FStartPos.y(), w = ts.cx, h = ts.cy;
    // The box stands on the anchor's y and leaves 4 pixels beside the text and 2 above and below.
    // A text of 40 by 14 at anchor 200, 100 with Align 1 gives 152..200 by 82..100.
    TRect box;
    if (Align == 0)
        box = TRect{x, y - h - 4, x + w + 8, y};
    else if (Align == 1)
        box = TRect{x - w - 8, y - h - 4, x, y};
    else
        box = TRect{x - w / 2 - 4, y - h - 4, x + w / 2 + 4, y};
    bitmap.FillRectS(box, BgColor);
    bitmap.FrameRectS(box.Left, box.Top, box.Right, box.Bottom, BorderColor);
    bitmap.RenderText(box.Left + 4, box.Top + 2, Text, 1, TextColor);
}

// ---------------------------------------------------------------------------
// The view

TTimeLineBlock::TTimeLineBlock(TTimeLineV21* parent) : TTimeLineView(parent) {
    LayerTime = std::make_unique<TTimeLineLayerTime>(this, 0);
    LayerSlides = std::make_unique<TTimeLineLayerSlides>(this, 33);
    LayerMusic = std::make_unique<TTimeLineLayerTracks>(this, 125, &parent->TrackList());
    LayerMusic->ColorBg = Color32(174, 174, 174);
    LayerRecords = std::make_unique<TTimeLineLayerTracks>(this, 154, &parent->RecordsTrackList());
    LayerScroll = std::make_unique<TTimeLineLayerScroll>(this, 183);
    LayerThumb = std::make_unique<TTimeLineLayerThumb>(this, 19);
    LayerMessages = std::make_unique<TTimeLineLayerMessages>(this, 0);
}

// Defined here and not in the header, where the slide and track rows are only declared: unique_ptr
// needs their full types to delete them.
TTimeLineBlock::~TTimeLineBlock() = default;

// The scroll bar is the one place the offset is kept. Without a bar the view stands at 0 and
// SetPos does nothing.
int TTimeLineBlock::Pos() const {
    return FParent->ScrollBar() ? FParent->ScrollBar()->Position() : 0;
}
void TTimeLineBlock::SetPos(int value) {
    if (FParent->ScrollBar()) FParent->ScrollBar()->SetPosition(value);
}
int TTimeLineBlock::ControlWidth() const {
    return FParent->GetBlocksArea().width();
}
int TTimeLineBlock::ControlHeight() const {
    return FParent->GetBlocksArea().height();
}
// The inverse of PixelsPerSecond for a plain distance: 320 pixels at scale 1 are 10000 ms. For a
// client x the caller first adds the scroll position and takes off the left panel.
int64_t TTimeLineBlock::TimeOfDistance(double pixels) const {
    return RoundEven(pixels / (double(FScale) * 32) * 1000);
}
QPoint TTimeLineBlock::CursorPos() const {
    return FParent->mapFromGlobal(QCursor::pos());
}

void TTimeLineBlock::SetScale(float value) {
    if (value == FScale) return;
    FScale = std::clamp(value, kMinScale, kMaxScale);
    FParent->InvalidateComponent(true);
    // The thresholds lie just inside the limits, which allows for float rounding. The neighbouring
    // steps, 0.06 and 19, still leave both buttons enabled.
    if (TImageButton* down = FParent->ButtonScaleDown()) down->setEnabled(FScale > 0.051f);
    if (TImageButton* up = FParent->ButtonScaleUp()) up->setEnabled(FScale < 19.999f);
    const QString text = QString::number(RoundEven(double(FScale) * 100)) + QLatin1Char('%');
    if (auto* label = qobject_cast<QLabel*>(FParent->LabelScaleValue()))
        label->setText(text);
    else if (QWidget* other = FParent->LabelScaleValue())
        other->setProperty("Caption", text);
}

void TTimeLineBlock::ScaleUp() {
    const float s = FScale;
    for (float step : kScaleSteps)
        if (step > s) {
            const int pos = Pos();
            SetScale(step);
            // Content widths grow with the scale, so the offset is multiplied by the same ratio
            // and the time at the left edge stays put: from 1.0 to 1.1, position 500 becomes 550.
            // At the top step the loop finds nothing and the view is unchanged.
            SetPos(RoundEven(double(FScale) / s * pos));
            return;
        }
}

void TTimeLineBlock::ScaleDown() {
    const float s = FScale;
    for (int i = int(std::size(kScaleSteps)) - 1; i >= 0; --i)
        if (kScaleSteps[i] < s) {
            const int pos = Pos();
            SetScale(kScaleSteps[i]);
            // The same correction downwards: from 1.0 to 0.9, position 500 becomes 450.
            SetPos(RoundEven(pos / (double(s) / FScale)));
            return;
        }
}

// In other modes the value is stored without scrolling or repainting.
void TTimeLineBlock::SetTimePosition(int64_t value) {
    if (value == FTimePosition) return;
    FTimePosition = value;
    if (FParent->Mode() != TTimeLineV21::tlmTimeLine) return;
    const TRect r = LayerThumb->ThumbRect();
    const int cw = ControlWidth();
    // A thumb being dragged does not scroll the view, as that would move the content away from
    // under the cursor.
    if (r.Right > cw && !LayerThumb->IsMoving()) {
        // The thumb's right edge to the middle; never back on its own.
        if (FParent->ScrollBar() && FParent->ScrollBar()->Max() < Pos() + r.Right) FParent->UpdateScrollBar();
        // With a width of 800, position 100 and the thumb's right edge at 810, the new position is
        // 510, which puts that edge at 400. The Resize after it is needed because the rows lay out
        // only what lies near the visible window.
        SetPos(Pos() + r.Right - (cw - cw / 2));
        FParent->Resize();
    }
    FParent->InvalidateComponent(true);
}

// The 6 stands for the two-pixel gaps between the four rows. The scroll strip is not counted.
int TTimeLineBlock::GetHeigth() {
    return LayerTime->Height() + LayerSlides->Height() + LayerMusic->Height() + LayerRecords->Height() + 6;
}

int TTimeLineBlock::GetWidth() {
    return std::max({LayerSlides->GetWidth(), LayerMusic->GetWidth(), LayerRecords->GetWidth()});
}

void TTimeLineBlock::Resize() {
    LayerScroll->SetTop(ControlHeight() - 26);
    // The music and records rows share the space above the scroll strip equally, less the gap
    // between them, but never go below 27 pixels. A control 230 high puts the strip at 204 and
    // gives (204 - 125 - 2) / 2 = 38 each.
    const int h = std::max((LayerScroll->Top() - LayerMusic->Top() - 2) / 2, 27);
    // Remaking the pictures is costly, so it waits for a new height or skin. Testing the music row
    // is enough, as ApplySkin gives both rows the same pictures.
    if ((h != LayerMusic->Height() || FSkinChanged) && LayerMusic->TrackDrawer.NormalDrawer.BitmapLeft) {
        for (TTimeLineLayerTracks* row : {LayerMusic.get(), LayerRecords.get()}) {
            row->SetHeight(h);
            row->TrackDrawer.ResizeBitmaps(h - 6, 4, 4);
            row->SeparatorMoveDrawer.ResizeBitmaps(h + 16, 12, 12);
        }
        LayerRecords->SetTop(LayerMusic->Top() + h + 2);
    } else if (h != LayerMusic->Height()) {
        LayerMusic->SetHeight(h);
        LayerRecords->SetHeight(h);
        LayerRecords->SetTop(LayerMusic->Top() + h + 2);
    }
    TStretchDrawer& thumb = LayerThumb->ThumbDrawer.NormalDrawer;
    if (thumb.BitmapLeft) {
        // Needs the records row's final top and height, so it comes after the rows are sized. The
        // thumb then spans from 19 down to that row's bottom.
        const int wanted = LayerRecords->Bottom() - 19;
        if (wanted != thumb.BitmapLeft->Height() || FSkinChanged)
            LayerThumb->ThumbDrawer.ResizeBitmaps(wanted, 20, 20);
    }
    // Cleared only after both the tracks and the thumb have used it. The layouts below rely on the
    // heights and tops set above.
    FSkinChanged = false;
    LayerTime->ChooseRange();
    LayerSlides->Layout();
    LayerMusic->Layout();
    LayerRecords->Layout();
}

// The order of the calls is the stacking order: drop marks lie over the rows, the thumb over the
// marks and the message bubble over everything. The clip is reset in between so that a region left
// set by one row does not cut off the next painter.
void TTimeLineBlock::Paint(TBitmap32& buffer) {
    buffer.ResetClipRect();
    buffer.Clear(BgColor);
    LayerTime->Paint(buffer);
    LayerMusic->Paint(buffer);
    LayerRecords->Paint(buffer);
    LayerScroll->Paint(buffer);
    LayerSlides->Paint(buffer);
    buffer.ResetClipRect();
    LayerMusic->PaintDropMark(buffer);
    LayerRecords->PaintDropMark(buffer);
    LayerThumb->Paint(buffer);
    buffer.ResetClipRect();
    buffer.FrameRectS(0, 0, buffer.Width(), LayerRecords->Bottom() + 1, Color32(102, 102, 102));
    LayerMessages->Paint(buffer);
}

TTimeLineLayer* TTimeLineBlock::RowAt(int x, int y, bool withThumb) {
    // The first hit wins. The thumb comes last, so it gets a point only where the rows before it
    // decline it.
    TTimeLineLayer* rows[] = {LayerSlides.get(), LayerMusic.get(), LayerRecords.get(), LayerThumb.get()};
    for (TTimeLineLayer* row : rows)
        if ((withThumb || row != LayerThumb.get()) && row->HitTest(x, y)) return row;
    return nullptr;
}

void TTimeLineBlock::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A press that arrives while another is still open first ends the old one, so that the row
    // concerned gets its release.
    if (FMouseDown) MouseUp(button, shift, x, y);
    FMouseDown = false;
    if (TTimeLineLayer* row = RowAt(x, y, true)) FActiveLayer = row;
    if (!FActiveLayer) return;
    FMouseDown = true;
    FActiveLayer->MouseDown(button, shift, x, y);
    // A double click is closed at once, so no drag can start from its second press.
    if (shift & ssDouble) MouseUp(button, shift, x, y);
}

void TTimeLineBlock::MouseMove(TShiftState shift, int x, int y) {
    // While the button is down, the active row gets the moves even outside its own bounds.
    // Otherwise the row under the cursor gets them as hovering.
    if (FActiveLayer && FMouseDown) {
        FActiveLayer->MouseMove(shift, x, y);
    } else {
        TTimeLineLayer* row = RowAt(x, y, true);
        if (row && row != LayerThumb.get()) {
            row->MouseMove(shift, x, y);
        } else {
            FParent->CursorDragTag = 0;
            if (row)
                row->MouseMove(shift, x, y);
            else
                FParent->unsetCursor();
        }
    }
    FParent->UpdateHint();
}

void TTimeLineBlock::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTimeLineLayer* row = FActiveLayer;
    // The press is cleared before the row is told, so the row's handler already sees the mouse as
    // up, and a nested MouseUp does not reach it twice.
    FActiveLayer = nullptr;
    FMouseDown = false;
    if (row) row->MouseUp(button, shift, x, y);
}

// The mode is recorded before the overlay is handled, and stays set even when no preview is shown,
// as with mmTrack and no track row as sender.
void TTimeLineBlock::SetIsMoving(TTimeLineLayer* sender, TMovingMode mode) {
    if (mode == FMovingMode) return;
    FMovingMode = mode;
    TFormTimeLineMoving& overlay =
        EnterDragMode(*FParent, mode, mode == mmTrack ? Qt::PointingHandCursor : Qt::DragMoveCursor);
    if (mode == mmFrameFromComponent || (mode == mmNone && overlay.isVisible())) {
        if (mode == mmFrameFromComponent)
            LayerSlides->PaintPreview(overlay.Picture);
        else
            overlay.Picture.Delete();
    } else if (mode == mmTrack && (sender == LayerMusic.get() || sender == LayerRecords.get())) {
        static_cast<TTimeLineLayerTracks*>(sender)->PaintPreview(overlay.Picture);
    } else {
        // Also reached with mmNone when the overlay is already hidden, so there is nothing to take
        // down.
        return;
    }
    overlay.FitToPicture();
    if (mode != mmNone)
        overlay.ShowOverlay();
    else
        overlay.hide();
}

int TTimeLineBlock::GetMovingFrameIndex() {
    if (FMovingMode == mmNone) return -1;
    return LayerSlides->DropIndex();
}

// Works in content pixels and scrolls only when the slide's left edge is out of view. With 754
// visible pixels at position 0, a slide at 1000..1200 moves the view to 446, which aligns the
// right edges. A slide wider than the view is aligned at its left edge instead.
void TTimeLineBlock::MoveToFrame(int index) {
    int left, right;
    if (index < 0 || !LayerSlides->ContentRect(index, left, right)) return;
    const int w = ControlWidth() - kTimeAxisLeft, pos = Pos();
    if (pos + w < left)
        SetPos(left + std::min(right - left, w) - w);
    else if (left < pos)
        SetPos(left);
}

void TTimeLineBlock::MoveToTrack(int index, bool isRecord) {
    int left, right;
    if (!(isRecord ? LayerRecords : LayerMusic)->ContentRect(index, left, right)) return;
    const int w = ControlWidth() - kTimeAxisLeft, pos = Pos();
    if (pos + w < left)
        SetPos(left + std::min(right - left, w) - w - 40);
    else if (left < pos)
        SetPos(left - 40);
}

void TTimeLineBlock::FrameSelected(int index) {
    LayerSlides->SetShiftAnchor(index);
}

int TTimeLineBlock::EditorIndexSlide() const {
    return LayerSlides->EditorIndexSlide;
}

TTrackList* TTimeLineBlock::TracksMenuTarget(QPoint clientPos) {
    for (TTimeLineLayerTracks* row : {LayerMusic.get(), LayerRecords.get()})
        if (row->HitTest(clientPos.x(), clientPos.y())) return row->Tracks();
    return nullptr;
}

// Compares addresses, so a copy of a list with equal contents is not found.
TTimeLineLayerTracks* TTimeLineBlock::RowOf(const TTrackList* list) const {
    for (TTimeLineLayerTracks* row : {LayerMusic.get(), LayerRecords.get()})
        if (row->Tracks() == list) return row;
    return nullptr;
}

// With nullptr both rows are cleared.
void TTimeLineBlock::ClearLastSoundMarkers(const TTrackList* keep) {
    for (TTimeLineLayerTracks* row : {LayerMusic.get(), LayerRecords.get()})
        if (row->Tracks() != keep) row->ClearLastSoundMarkerInfo();
}

// The pictures are borrowed and must outlive their use by the rows. Both track rows point at the
// same ones, but each drawer makes its own resized copies.
void TTimeLineBlock::ApplySkin(const TTimeLineSkin& skin) {
    const auto pic = [&](TSkinPicture p) { return skin.Pictures[p]; };
    LayerTime->Icon = pic(spTimeIcon);
    LayerSlides->Icon = pic(spSlidesIcon);
    LayerMusic->Icon = pic(spMusicIcon);
    LayerRecords->Icon = pic(spRecIcon);
    TTimeLineLayerSlides& s = *LayerSlides;
    s.FrameDrawer.NormalDrawer.SetBitmaps(pic(spFrameL), pic(spFrameC), pic(spFrameR));
    s.FrameDrawer.MoveDrawer.SetBitmaps(pic(spFrameMoveL), pic(spFrameMoveC), pic(spFrameMoveR));
    s.FrameDrawer.DownDrawer.SetBitmaps(pic(spFrameDownL), pic(spFrameDownC), pic(spFrameDownR));
    // Arrows have no centre, so the space between the two caps stays unpainted.
    s.ArrowFrameDrawer.NormalDrawer.SetBitmaps(pic(spArrowL), nullptr, pic(spArrowR));
    s.ArrowFrameDrawer.MoveDrawer.SetBitmaps(pic(spArrowMoveL), nullptr, pic(spArrowMoveR));
    s.ArrowFrameDrawer.DownDrawer.SetBitmaps(pic(spArrowDownL), nullptr, pic(spArrowDownR));
    s.TransitionDrawer.NormalDrawer.SetBitmaps(pic(spTransitionNormal), nullptr, nullptr);
    s.TransitionDrawer.MoveDrawer.SetBitmaps(pic(spTransitionMove), nullptr, nullptr);
    s.TransitionDrawer.DownDrawer.SetBitmaps(pic(spTransitionDown), nullptr, nullptr);
    s.SeparatorBitmap = pic(spSeparator);
    s.SeparatorMoveBitmap = pic(spSeparatorMove);
    s.MaskForMovingPreview = pic(spMaskForMovingPreview);
    s.MultiForMovingPreview = pic(spMultiForMovingPreview);
    for (TTimeLineLayerTracks* row : {LayerMusic.get(), LayerRecords.get()}) {
        row->TrackDrawer.NormalDrawer.SetBitmaps(pic(spTrackL), pic(spTrackC), pic(spTrackR));
        row->TrackDrawer.MoveDrawer.SetBitmaps(pic(spTrackMoveL), pic(spTrackMoveC), pic(spTrackMoveR));
        row->TrackDrawer.DownDrawer.SetBitmaps(pic(spTrackDownL), pic(spTrackDownC), pic(spTrackDownR));
        row->SeparatorMoveDrawer.SetBitmaps(nullptr, pic(spTrackSeparatorMove), nullptr);
        row->ArrowLeft = pic(spArrowLeft);
        row->ArrowRight = pic(spArrowRight);
        row->SoundMarkerBitmap = pic(spSoundLineMarker);
        row->ColorTrackWaveNormal = skin.WaveNormal;
        row->ColorTrackWaveMove = skin.WaveMove;
        row->ColorTrackWaveDown = skin.WaveDown;
    }
    LayerThumb->ThumbDrawer.NormalDrawer.SetBitmaps(pic(spThumbNormal), nullptr, nullptr);
    LayerThumb->ThumbDrawer.MoveDrawer.SetBitmaps(pic(spThumbMove), nullptr, nullptr);
    LayerThumb->ThumbDrawer.DownDrawer.SetBitmaps(pic(spThumbDown), nullptr, nullptr);
    // SetBitmaps has dropped the resized copies, so the next Resize must make them again even if
    // no height has changed. This method does not call Resize itself.
    FSkinChanged = true;
}
