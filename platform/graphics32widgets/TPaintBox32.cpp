#include "TPaintBox32.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

TPaintBox32::TPaintBox32(QWidget* parent) : QWidget(parent), mBuffer(std::make_unique<TBitmap32>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TPaintBox32::~TPaintBox32() = default;

void TPaintBox32::Invalidate() {
    mBufferValid = false;
    update();
}

void TPaintBox32::DoPaintBuffer() {
    if (OnPaintBuffer) OnPaintBuffer(*mBuffer);
}

void TPaintBox32::PaintToBuffer() {
    mBuffer->SetSize(width(), height());
    if (mBuffer->Empty()) return;
    mBuffer->ResetClipRect();
    DoPaintBuffer();
    mBufferValid = true;
}

void TPaintBox32::paintEvent(QPaintEvent*) {
    if (!mBufferValid || mBuffer->Width() != width() || mBuffer->Height() != height()) PaintToBuffer();
    if (mBuffer->Empty()) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, mBuffer->Image());
}

void TPaintBox32::resizeEvent(QResizeEvent* e) {
    // A new size repaints by itself (the buffer no longer fits); hidden
    // widgets get resize events of an unchanged size too.
    QWidget::resizeEvent(e);
    if (OnResize) OnResize();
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

void TPaintBox32::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (MouseButtonOf(e->button(), b))
        MouseDown(b, ShiftStateOf(*e), int(std::floor(e->position().x())), int(std::floor(e->position().y())));
}
void TPaintBox32::mouseMoveEvent(QMouseEvent* e) {
    MouseMove(ShiftStateOf(*e), int(std::floor(e->position().x())), int(std::floor(e->position().y())));
}
void TPaintBox32::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (MouseButtonOf(e->button(), b))
        MouseUp(b, ShiftStateOf(*e), int(std::floor(e->position().x())), int(std::floor(e->position().y())));
}
void TPaintBox32::mouseDoubleClickEvent(QMouseEvent* e) {
    if (OnDblClick) OnDblClick();
    mousePressEvent(e);
}
void TPaintBox32::wheelEvent(QWheelEvent* e) {
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(ShiftStateOf(*e), e->angleDelta().y(), int(e->position().x()), int(e->position().y()), handled);
    e->setAccepted(handled);
}
void TPaintBox32::enterEvent(QEnterEvent*) {
    if (OnMouseEnter) OnMouseEnter();
}
void TPaintBox32::leaveEvent(QEvent*) {
    if (OnMouseLeave) OnMouseLeave();
}
