#pragma once
// A wheel turned over a widget the way the window system delivers it: Count
// events of Delta each. A notch is 120; a fine wheel or a touch pad sends
// parts of one (15, 30 ...).

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QWheelEvent>
#include <QWidget>

namespace wctest {

inline void turnWheel(QWidget& Target, int Delta, int Count = 1,
                      Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    for (int i = 0; i < Count; ++i) {
        const QPointF at(Target.rect().center());
        QWheelEvent wheel(at, Target.mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Target, &wheel);
    }
}

} // namespace wctest
