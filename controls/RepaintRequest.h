#pragma once
// A panel that a render thread hands frames to repaints once for however many
// frames came before the user-interface thread got to it.

#include <QMetaObject>
#include <QWidget>

#include <atomic>

// Any thread: asks for a repaint of widget on its own thread unless one was
// asked and has not run yet. `asked` belongs to the widget; the request is
// dropped when the widget is destroyed first.
inline void RequestRepaint(QWidget* widget, std::atomic<bool>& asked) {
    if (asked.exchange(true)) return;
    QMetaObject::invokeMethod(
        widget,
        [widget, &asked] {
            asked = false;
            widget->update();
        },
        Qt::QueuedConnection);
}
