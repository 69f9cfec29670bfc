#pragma once
// Mouse buttons and key states as the views hand them to their callers and
// layers, with the conversion from Qt's input events.

#include <Qt>

class QInputEvent;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
using TShiftState = unsigned;
enum : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};

// The key and button state of an input event (buttons held, for mouse events).
TShiftState ShiftStateOf(const QInputEvent& event);
// The key part of that state alone (Shift, Alt, Ctrl).
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The button of a press or release; false for buttons the views ignore.
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& out);
