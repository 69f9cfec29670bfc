#pragma once
// A control painted through a bitmap buffer of its own size: subclasses (or
// OnPaintBuffer) draw into the buffer, which is then put on the screen.

#include "MouseInput.h"
#include "TBitmap32.h"

#include <QWidget>

#include <functional>
#include <memory>

class TPaintBox32 : public QWidget {
public:
    explicit TPaintBox32(QWidget* parent = nullptr);
    ~TPaintBox32() override;

    // The control's size after the last paint.
    TBitmap32& Buffer() { return *mBuffer; }
    // Repaint the buffer on the next paint event.
    void Invalidate();
    // Paints the buffer now (sized to the control).
    void PaintToBuffer();

    std::function<void(TBitmap32& Buffer)> OnPaintBuffer;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
    std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
    std::function<void(TShiftState Shift, int WheelDelta, int X, int Y, bool& Handled)> OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

protected:
    // Draws the buffer; the base calls OnPaintBuffer.
    virtual void DoPaintBuffer();
    // Mouse handlers of subclasses; the base calls the events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    std::unique_ptr<TBitmap32> mBuffer;
    bool mBufferValid = false;
};
