#pragma once
// Controls painted through a bitmap buffer of their viewport's size:
// subclasses draw into the buffer, which is then put on the screen. The base
// turns Qt's mouse events into the buttons, keys and pixel positions the
// callers work with. TPaintBox32 hands the drawing to OnPaintBuffer.

#include "MouseInput.h"
#include "TBitmap32.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

class TCustomPaintBox32 : public QWidget {
public:
    explicit TCustomPaintBox32(QWidget* parent = nullptr);
    ~TCustomPaintBox32() override;

    // The viewport's size after the last paint.
    TBitmap32& Buffer() { return *mBuffer; }
    // The part of the control the buffer covers (all of it unless a subclass
    // keeps room for scroll bars).
    virtual TRect GetViewportRect() const { return TRect{0, 0, width(), height()}; }
    // Repaint the buffer on the next paint event; BeginUpdate/EndUpdate hold it back.
    void Invalidate();
    void BeginUpdate() { ++mUpdateCount; }
    void EndUpdate();
    // Paints the buffer now (what the next paint event would show).
    void PaintToBuffer();

    std::function<void(TShiftState Shift, int WheelDelta, int X, int Y, bool& Handled)> OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

protected:
    // Draws the buffer (sized to the viewport, clip reset).
    virtual void DoPaintBuffer() = 0;
    // Painting straight onto the control after the buffer.
    virtual void DoPaintOverlay(QPainter& painter) { (void)painter; }
    // Mouse handlers of subclasses, in control pixels.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void MouseMove(TShiftState Shift, int X, int Y) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;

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
    int mUpdateCount = 0;
};

class TPaintBox32 : public TCustomPaintBox32 {
public:
    using TCustomPaintBox32::TCustomPaintBox32;

    std::function<void(TBitmap32& Buffer)> OnPaintBuffer;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
    std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;

protected:
    // The base calls the events.
    void DoPaintBuffer() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};
