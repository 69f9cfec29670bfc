/*
 * Translates Qt's modifier and button values into the bit set and button names the views pass to
 * their handlers and layers.
 */
#include "MouseInput.h"

#include <QMouseEvent>

TShiftState ShiftStateOf(Qt::KeyboardModifiers m) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

TShiftState ShiftStateOf(const QInputEvent& event) {
    TShiftState s = ShiftStateOf(event.modifiers());
    // Events without pointer buttons, such as key events, fail this cast and report the modifier
    // bits alone.
    if (const auto* me = dynamic_cast<const QSinglePointEvent*>(&event)) {
        const Qt::MouseButtons b = me->buttons();
        if (b & Qt::LeftButton) s |= ssLeft;
        if (b & Qt::RightButton) s |= ssRight;
        if (b & Qt::MiddleButton) s |= ssMiddle;
        if (event.type() == QEvent::MouseButtonDblClick) s |= ssDouble;
    }
    return s;
}

bool MouseButtonOf(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
    case Qt::LeftButton:
        out = mbLeft;
        return true;
    case Qt::RightButton:
        out = mbRight;
        return true;
    case Qt::MiddleButton:
        out = mbMiddle;
        return true;
    default:
        // The out parameter stays unchanged here, so callers must test the result before using it.
        return false;
    }
}
