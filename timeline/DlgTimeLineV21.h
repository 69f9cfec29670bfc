#pragma once
// The drag overlay: one small frameless window for the whole program that
// floats above everything and shows, at half strength, the picture of what
// the user drags inside the timeline (a slide cell, the multi-selection
// picture, a track). It never takes the focus and a click on it hides it; the
// views fill it, move it with the mouse and hide it when the drag ends. Where
// the window system places top-level windows itself (a Wayland session) the
// overlay shows where the compositor puts it, or not at all; the drag works
// the same. User-interface thread.

#include "TBitmap32.h"
#include "TimeLineModel.h"

#include <QPointer>
#include <QWidget>

class TFormTimeLineMoving : public QWidget {
public:
    explicit TFormTimeLineMoving(QWidget* owner = nullptr);

    // The picture shown; the views write it, then call FitToPicture.
    TBitmap32 Picture;
    // The window that keeps the focus during the drag.
    QPointer<QWidget> ParentForm;
    // Every pixel shows with its own alpha times this over 255.
    static constexpr int ConstantAlpha = 128;

    // Sizes the window to the picture and repaints.
    void FitToPicture();
    // Shows without activating; the focus stays with ParentForm.
    void ShowOverlay();

protected:
    // Activated all the same (a window system that ignores the hint): the
    // focus goes back to ParentForm at once.
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};

// The one overlay, or nullptr before the first drag (and after it was freed).
TFormTimeLineMoving* TimeLineMovingForm();
// The overlay, created hidden on first use.
TFormTimeLineMoving& EnsureTimeLineMovingForm();
// Frees the overlay (the storyboard view does when it goes).
void FreeTimeLineMovingForm();
// A view enters or leaves drag mode: the control's cursor (dragCursor for
// any mode but mmNone), its drag-scroll timer (tag 1) running exactly while
// a mode is on, and the overlay created; returns the overlay.
class TTimeLineV21;
TFormTimeLineMoving& EnterDragMode(TTimeLineV21& control, TMovingMode mode, Qt::CursorShape dragCursor);
// Empties and hides it when it exists (Escape in the host window).
void HideTimeLineMovingForm();
