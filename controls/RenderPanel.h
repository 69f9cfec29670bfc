#pragma once
// The panel a render thread draws into: it keeps the newest frame the thread
// handed over and paints it; its size goes to the thread as the window size
// (the thread letterboxes the scene inside it).
//
// Threads: RenderFrameReady runs on the render thread and only stores the
// frame and asks for a repaint; everything else runs on the user-interface
// thread. Detach the panel from its thread (ChangeOutHwnd / SetRenderThread
// (nullptr)) before destroying it, or close the thread first: the destructor
// does the detaching when a thread is still set.

#include "RenderSink.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>

class TRenderThread;

class TRenderPanel : public QWidget, public TRenderSink {
    Q_OBJECT
public:
    explicit TRenderPanel(QWidget* parent = nullptr);
    ~TRenderPanel() override;

    // The thread whose frames this panel shows; it gets the panel as its
    // sink and the panel's size. nullptr detaches.
    void SetRenderThread(TRenderThread* thread);
    TRenderThread* RenderThread() const { return mThread; }
    // Painted where no frame covers the panel (before the first frame).
    void SetBackground(const QColor& colour);

    void RenderFrameReady(const QImage& frame) override;
    // The newest frame (null before the first).
    QImage LastFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TRenderThread* mThread = nullptr;
    QColor mBackground = Qt::black;
    mutable std::mutex mFrameLock;
    QImage mFrame;
    std::atomic<bool> mRepaintAsked{false};
};
