#include "RenderPanel.h"

#include "RenderThread.h"
#include "RepaintRequest.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

TRenderPanel::TRenderPanel(QWidget* parent) : QWidget(parent) {
    // The frames cover the panel: no background fill by Qt first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TRenderPanel::~TRenderPanel() {
    SetRenderThread(nullptr);
}

void TRenderPanel::SetRenderThread(TRenderThread* thread) {
    if (mThread == thread) return;
    if (mThread) mThread->ChangeOutHwnd(nullptr);
    mThread = thread;
    if (mThread) {
        mThread->ChangeOutHwnd(this);
        mThread->Resize(width(), height());
    }
}

void TRenderPanel::SetBackground(const QColor& colour) {
    mBackground = colour;
    update();
}

void TRenderPanel::RenderFrameReady(const QImage& frame) {
    {
        std::lock_guard guard(mFrameLock);
        mFrame = frame;
    }
    RequestRepaint(this, mRepaintAsked);
}

QImage TRenderPanel::LastFrame() const {
    std::lock_guard guard(mFrameLock);
    return mFrame;
}

void TRenderPanel::paintEvent(QPaintEvent* event) {
    const QImage frame = LastFrame();
    QPainter painter(this);
    painter.fillRect(event->rect(), mBackground);
    // A frame of the old size while the thread catches up with a resize is
    // drawn as it is, from the top left.
    if (!frame.isNull()) painter.drawImage(QPoint(0, 0), frame);
}

void TRenderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mThread) mThread->Resize(event->size().width(), event->size().height());
}
