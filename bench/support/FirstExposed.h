#pragma once
// The start-up benchmark's end point, shared by the program's probe and its
// peer: a shown window counts once the platform has exposed it (on X, the
// server has mapped it and sent its first Expose), not when show() returns,
// which on a real display is before the window is on screen.

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

// A widget window draws itself while its exposure is delivered, so it is on
// screen when this returns; what the program put off until after that is not
// waited for.
inline void WaitUntilExposed(QWidget& Window) {
    QWindow* handle = Window.windowHandle();
    while (handle && !handle->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
