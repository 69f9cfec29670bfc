#pragma once
// The panel an OpenGL view draws into. Its first paint fills Color; later
// paints show the newest frame the render side handed over and fire OnPaint,
// never wiping the picture in between. Arrow keys go straight to OnKeyDown
// instead of moving the focus.

#include "MouseInput.h"

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QWidget>

#include <atomic>
#include <functional>

class TPanelEngine3D : public QWidget {
    Q_OBJECT
public:
    explicit TPanelEngine3D(QWidget* parent = nullptr);

    QColor Color = Qt::black;
    bool IsFirstPaint() const { return FIsFirstPaint; }

    // A finished frame; any thread. The panel repaints on its own thread, once
    // for however many frames came since its last repaint request ran.
    void SetFrame(const QImage& frame);
    QImage Frame() const;

    std::function<void()> OnPaint;
    std::function<void(int Key, TShiftState Shift)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    bool FIsFirstPaint = true;
    mutable QMutex FFrameLock;
    QImage FFrame;
    std::atomic<bool> FRepaintAsked{false};
};
