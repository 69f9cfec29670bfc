/*
 * Shows frames handed over from another thread: SetFrame stores the newest one under a mutex and
 * asks for a repaint, and paintEvent later takes it out and draws it stretched to the panel. Key
 * presses reach OnKeyDown by two routes.
 */
#include "PanelEngine3D.h"

#include "RepaintRequest.h"

#include <QKeyEvent>
#include <QPainter>

TPanelEngine3D::TPanelEngine3D(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // never erased between frames
    setFocusPolicy(Qt::StrongFocus);
}

void TPanelEngine3D::SetFrame(const QImage& frame) {
    {
        QMutexLocker lock(&FFrameLock);
        FFrame = frame;
    }
    RequestRepaint(this, FRepaintAsked);
}

QImage TPanelEngine3D::Frame() const {
    QMutexLocker lock(&FFrameLock);
    return FFrame;
}

void TPanelEngine3D::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FIsFirstPaint) {
        // The first paint shows the colour only, even if a frame has already arrived, and does not
        // fire OnPaint.
        FIsFirstPaint = false;
        p.fillRect(rect(), Color);
        return;
    }
    const QImage frame = Frame();
    if (!frame.isNull()) p.drawImage(rect(), frame);
    if (OnPaint) OnPaint();
}

static bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

bool TPanelEngine3D::event(QEvent* e) {
    // Arrow keys reach the panel's handler before any focus navigation.
    if (e->type() == QEvent::KeyPress && IsArrow(static_cast<QKeyEvent*>(e)->key())) {
        // Returning from here keeps arrows out of keyPressEvent, so the handler runs once per
        // press, with a shift state of 0.
        if (OnKeyDown) OnKeyDown(static_cast<QKeyEvent*>(e)->key(), 0);
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void TPanelEngine3D::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown) OnKeyDown(e->key(), ShiftStateOf(*e));
    QWidget::keyPressEvent(e);
}
