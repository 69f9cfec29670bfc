/*
 * Keeps a control's drawing in an off-screen bitmap and copies it to the screen on paint events,
 * redrawing it only when it was invalidated or no longer fits the viewport. Invalidate marks the
 * bitmap stale, and the next paintEvent has PaintToBuffer size it, reset its clip and let the
 * subclass draw. Qt's mouse events become whole control pixels for the subclass's virtual
 * handlers, which TPaintBox32 forwards to optional callbacks.
 */
#include "TPaintBox32.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Rounds down, not towards zero: during a drag just left of the control -0.5 gives -1, where a
// plain cast would give 0, a pixel inside.
int PixelOf(qreal v) {
    return int(std::floor(v));
}

} // namespace

TCustomPaintBox32::TCustomPaintBox32(QWidget* parent)
    : QWidget(parent), mBuffer(std::make_unique<TBitmap32>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TCustomPaintBox32::~TCustomPaintBox32() = default;

void TCustomPaintBox32::Invalidate() {
    // Marked stale even while updates are held back, so a paint event that comes for another
    // reason still redraws; only the repaint request waits.
    mBufferValid = false;
    if (mUpdateCount == 0) update();
}

void TCustomPaintBox32::EndUpdate() {
    // Only the outermost EndUpdate repaints, whether or not anything was invalidated in between; a
    // surplus call does nothing.
    if (mUpdateCount > 0 && --mUpdateCount == 0) Invalidate();
}

void TCustomPaintBox32::PaintToBuffer() {
    const TRect vp = GetViewportRect();
    mBuffer->SetSize(vp.Width(), vp.Height());
    if (mBuffer->Empty()) return;
    mBuffer->ResetClipRect();
    DoPaintBuffer();
    mBufferValid = true;
}

void TCustomPaintBox32::paintEvent(QPaintEvent*) {
    const TRect vp = GetViewportRect();
    if (!mBufferValid || mBuffer->Width() != vp.Width() || mBuffer->Height() != vp.Height()) PaintToBuffer();
    QPainter p(this);
    // What the viewport leaves (the corner between two scroll bars) in the
    // window colour: the control paints all of itself.
    if (vp.Width() < width() || vp.Height() < height()) {
        QRegion rest(rect());
        rest -= QRect(vp.Left, vp.Top, vp.Width(), vp.Height());
        for (const QRect& r : rest)
            p.fillRect(r, palette().window());
    }
    if (!mBuffer->Empty()) {
        // Copies the buffer's pixels, alpha included, instead of blending them; the overlay gets
        // normal blending back.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(vp.Left, vp.Top, mBuffer->Image());
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    DoPaintOverlay(p);
}

void TCustomPaintBox32::resizeEvent(QResizeEvent* e) {
    // A new size repaints by itself (the buffer no longer fits); hidden
    // widgets get resize events of an unchanged size too.
    QWidget::resizeEvent(e);
    if (OnResize) OnResize();
}

void TCustomPaintBox32::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (MouseButtonOf(e->button(), b))
        MouseDown(b, ShiftStateOf(*e), PixelOf(e->position().x()), PixelOf(e->position().y()));
}

void TCustomPaintBox32::mouseMoveEvent(QMouseEvent* e) {
    MouseMove(ShiftStateOf(*e), PixelOf(e->position().x()), PixelOf(e->position().y()));
}

void TCustomPaintBox32::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (MouseButtonOf(e->button(), b))
        MouseUp(b, ShiftStateOf(*e), PixelOf(e->position().x()), PixelOf(e->position().y()));
}

void TCustomPaintBox32::mouseDoubleClickEvent(QMouseEvent* e) {
    if (OnDblClick) OnDblClick();
    // Qt sends a double click in place of the second press, so without this the release that
    // follows would have no press.
    mousePressEvent(e);
}

void TCustomPaintBox32::wheelEvent(QWheelEvent* e) {
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(ShiftStateOf(*e), e->angleDelta().y(), PixelOf(e->position().x()),
                     PixelOf(e->position().y()), handled);
    // An unhandled wheel event is ignored, so Qt offers it to the parent widget.
    e->setAccepted(handled);
}

void TCustomPaintBox32::enterEvent(QEnterEvent*) {
    if (OnMouseEnter) OnMouseEnter();
}

void TCustomPaintBox32::leaveEvent(QEvent*) {
    if (OnMouseLeave) OnMouseLeave();
}

void TPaintBox32::DoPaintBuffer() {
    if (OnPaintBuffer) OnPaintBuffer(Buffer());
}

void TPaintBox32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(Button, Shift, X, Y);
}

void TPaintBox32::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(Shift, X, Y);
}

void TPaintBox32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(Button, Shift, X, Y);
}
