/*
 * Draws and drives two mouse controls, a range bar and a rotary knob, whose pictures are private
 * copies. In TCutBar the setters keep the range in order through Normalize, painting records where
 * the handles landed, and the mouse methods test against those positions and turn pointer movement
 * back into values through Step. TVeyKnob turns the pointer's direction from its centre into an
 * angle and paints its knob picture rotated by it.
 */
#include "CutBar.h"

#include "PaintedControls.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

// A null or empty source clears the slot. The copy is set to blend, so transparent parts of a
// handle or knob let what lies beneath show through.
static void CopyBitmap(std::unique_ptr<TBitmap32>& slot, const TBitmap32* v) {
    if (!v || v->Empty()) {
        slot.reset();
        return;
    }
    slot = std::make_unique<TBitmap32>();
    slot->Assign(*v);
    slot->DrawMode = dmBlend;
}

TCutBar::TCutBar(QWidget* parent) : TCustomPaintBox32(parent) {
    resize(150, 24);
}

TCutBar::~TCutBar() = default;

// The limits are put in order first, because std::clamp requires the lower bound not to exceed the
// upper. From 0..100, SetMax(-20) gives the limits -20..0, and a selection of 0..100 shrinks to
// 0..0. The minimum size is capped at the length of the range.
void TCutBar::Normalize() {
    if (FMin > FMax) std::swap(FMin, FMax);
    if (FCutBegin > FCutEnd) std::swap(FCutBegin, FCutEnd);
    FCutBegin = std::clamp(FCutBegin, FMin, FMax);
    FCutEnd = std::clamp(FCutEnd, FMin, FMax);
    FMinCutSize = std::min(FMinCutSize, FMax - FMin);
}

void TCutBar::SetMin(int v) {
    if (v == FMin) return;
    FMin = v;
    Normalize();
    Invalidate();
}

void TCutBar::SetMax(int v) {
    if (v == FMax) return;
    FMax = v;
    Normalize();
    Invalidate();
}

void TCutBar::SetCutBegin(int v) {
    if (v == FCutBegin) return;
    // The begin stops short of the end instead of pushing it: with the end at 60 and a minimum
    // size of 10, asking for 55 gives 50.
    FCutBegin = std::min(v, FCutEnd - FMinCutSize);
    Normalize();
    RepaintUnlessDragging();
}

void TCutBar::SetCutEnd(int v) {
    if (v == FCutEnd) return;
    // The mirror case: with the begin at 50 and a minimum size of 10, asking for 55 gives 60.
    FCutEnd = std::max(v, FCutBegin + FMinCutSize);
    Normalize();
    RepaintUnlessDragging();
}

void TCutBar::SetMinCutSize(int v) {
    if (v == FMinCutSize) return;
    FMinCutSize = v;
    Normalize();
    RepaintUnlessDragging();
}

void TCutBar::SetCutLeftImage(const TBitmap32* v) {
    CopyBitmap(FCutLeftImage, v);
    Invalidate();
}

void TCutBar::SetCutRightImage(const TBitmap32* v) {
    CopyBitmap(FCutRightImage, v);
    Invalidate();
}

void TCutBar::SetBgImage(const TBitmap32* v) {
    CopyBitmap(FBgImage, v);
    if (FBgImage) {
        // The control grows to hold the track picture but is not shrunk to it, and clearing the
        // picture leaves FSize as it was.
        if (height() < FBgImage->Height()) resize(width(), FBgImage->Height());
        FSize = std::max(3, FBgImage->Height());
    }
    Invalidate();
}

void TCutBar::SetBackColor(TColor c) {
    if (painted::Change(FBackColor, Color32(c))) Invalidate();
}

void TCutBar::SetBorderColor(TColor c) {
    if (painted::Change(FBorderColor, Color32(c))) Invalidate();
}

void TCutBar::SetSize(int v) {
    if (painted::ChangeTrackSize(*this, FSize, v)) Invalidate();
}

static int WidthOf(const std::unique_ptr<TBitmap32>& b) {
    return b ? b->Width() : 0;
}
static int HeightOf(const std::unique_ptr<TBitmap32>& b) {
    return b ? b->Height() : 0;
}

int TCutBar::TrackStart() const {
    return WidthOf(FCutLeftImage) / 2;
}

// Half a handle is kept free at each end so that a handle centred on a limit still fits. At width
// 150 with handles 10 wide, the track starts at 5 and is 140 long.
int TCutBar::TrackLength() const {
    return width() - WidthOf(FCutRightImage) / 2 - WidthOf(FCutLeftImage) / 2;
}

void TCutBar::DoPaintBuffer() {
    TBitmap32& b = Buffer();
    b.Clear(FBackColor);
    const int s = TrackStart(), L = TrackLength();
    const int top = (height() - FSize) / 2;
    // The fill is one pixel larger than the track on each side; the background picture covers the
    // middle and leaves the frame. Without a picture the whole track shows the border colour.
    b.FillRectS(s - 1, top - 1, s + L + 1, top + FSize + 1, FBorderColor);
    if (FBgImage) FBgImage->DrawTo(b, TRect{s, top, s + L, top + FSize});
    auto px = [&](int v) { return int(painted::ValueToPixel(v, FMin, FMax, L)); };
    // These corners are kept for MouseDown, so hit testing follows the last paint, not values set
    // since.
    FLastCutLeft =
        QPoint(s + px(FCutBegin) - WidthOf(FCutLeftImage) / 2, (height() - HeightOf(FCutLeftImage)) / 2);
    FLastCutRight =
        QPoint(s + px(FCutEnd) - WidthOf(FCutRightImage) / 2, (height() - HeightOf(FCutRightImage)) / 2);
    if (FCutLeftImage) FCutLeftImage->DrawTo(b, FLastCutLeft.x(), FLastCutLeft.y());
    if (FCutRightImage) FCutRightImage->DrawTo(b, FLastCutRight.x(), FLastCutRight.y());
}

// A handle without a picture cannot be grabbed.
static bool InHandle(const QPoint& at, const std::unique_ptr<TBitmap32>& pic, int X, int Y) {
    return pic && X >= at.x() && X <= at.x() + pic->Width() && Y >= at.y() && Y <= at.y() + pic->Height();
}

void TCutBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Shift & ssDouble) return;
    OldMousePos = X;
    FMoving = cbmsNone;
    if (Button != mbLeft) return;
    if (InHandle(FLastCutLeft, FCutLeftImage, X, Y)) {
        FMoving = cbmsLeftCut;
        // The offset from the pointer to the handle's centre keeps the handle from jumping when
        // grabbed off-centre. With the centre at 40 and a press at 43 it is -3, so moving to 53
        // puts the centre at 50.
        FCutDxDy = FLastCutLeft.x() + WidthOf(FCutLeftImage) / 2 - X;
    } else if (InHandle(FLastCutRight, FCutRightImage, X, Y)) {
        FMoving = cbmsRightCut;
        FCutDxDy = FLastCutRight.x() + WidthOf(FCutRightImage) / 2 - X;
    }
}

void TCutBar::Step(int X) {
    const int v = int(painted::PixelToValue(X + FCutDxDy - TrackStart(), TrackLength(), FMin, FMax));
    if (FMoving == cbmsLeftCut)
        SetCutBegin(v);
    else if (FMoving == cbmsRightCut)
        SetCutEnd(v);
}

void TCutBar::MouseMove(TShiftState, int X, int) {
    if (FMoving == cbmsNone || X == OldMousePos) return;
    Step(X);
    OldMousePos = X;
    if (OnCutChange) OnCutChange();
    // The setters skip their repaint while a handle is held, so the drag asks for it here.
    Invalidate();
}

void TCutBar::MouseUp(TMouseButton, TShiftState, int X, int) {
    if (FMoving != cbmsNone) Step(X);
    // Cleared before the event, so a handler sees Moving() as cbmsNone and can tell the final
    // change from those during the drag. The event also fires on a release that held no handle.
    FMoving = cbmsNone;
    if (OnCutChange) OnCutChange();
    Invalidate();
}

// ---------------------------------------------------------------------------

TVeyKnob::TVeyKnob(QWidget* parent) : TCustomPaintBox32(parent) {}

TVeyKnob::~TVeyKnob() = default;

void TVeyKnob::SetBitmapBackground(const TBitmap32* v) {
    CopyBitmap(FBitmapBackground, v);
    Invalidate();
}

void TVeyKnob::SetBitmapKnob(const TBitmap32* v) {
    CopyBitmap(FBitmapKnob, v);
    Invalidate();
}

void TVeyKnob::SetBitmapTop(const TBitmap32* v) {
    CopyBitmap(FBitmapTop, v);
    Invalidate();
}

void TVeyKnob::SetAngle(int v) {
    if (v == FAngle) return;
    FAngle = v;
    Invalidate();
    // Paints at once, so the knob has turned on screen before the handler runs.
    repaint();
    if (OnChangeAngle) OnChangeAngle();
}

// Both differences run from pointer to centre, which makes atan2 grow clockwise on screen, with 90
// above the centre; subtracting 90 puts zero there. To the right it gives 180 - 90 = 90, to the
// left 0 - 90 = -90, which becomes 270. Rounding can yield 360 just left of the top.
int TVeyKnob::PointerAngle(int X, int Y) const {
    double a =
        std::atan2(double(height() / 2 - Y), double(width() / 2 - X)) * 180.0 / std::numbers::pi - 90.0;
    if (a < 0) a += 360.0;
    return int(painted::RoundEven(a));
}

void TVeyKnob::DoPaintBuffer() {
    TBitmap32& b = Buffer();
    b.Clear(Color32(Color));
    if (FBitmapBackground)
        FBitmapBackground->DrawTo(b, (width() - FBitmapBackground->Width()) / 2,
                                  (height() - FBitmapBackground->Height()) / 2);
    if (FBitmapKnob) {
        // Knob artwork pointing up ends pointing at Angle (0.8 degrees short).
        QPainter p(&b.Image());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double w = FBitmapKnob->Width(), h = FBitmapKnob->Height();
        p.translate((width() - w) / 2.0, (height() - h) / 2.0);
        // Painter steps apply to the picture in reverse order: its middle moves to the origin, is
        // turned there and moves back. The half pixel makes the turning point the centre of the
        // pixel grid.
        p.translate(w / 2 - 0.5, h / 2 - 0.5);
        p.rotate(FAngle - 0.8);
        p.translate(-(w / 2 - 0.5), -(h / 2 - 0.5));
        p.drawImage(0, 0, FBitmapKnob->Image());
    }
    if (FBitmapTop)
        FBitmapTop->DrawTo(b, (width() - FBitmapTop->Width()) / 2, (height() - FBitmapTop->Height()) / 2);
}

void TVeyKnob::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    SetAngle(PointerAngle(X, Y));
    FIsMouseDown = true;
}

void TVeyKnob::MouseMove(TShiftState, int X, int Y) {
    if (FIsMouseDown) SetAngle(PointerAngle(X, Y));
}

void TVeyKnob::MouseUp(TMouseButton Button, TShiftState, int X, int Y) {
    FIsMouseDown = false;
    if (Button == mbLeft) SetAngle(PointerAngle(X, Y));
}
