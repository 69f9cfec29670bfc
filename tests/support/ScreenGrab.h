#pragma once
// Shown windows: their screenshots, and the dialogs code under test opens.
// Under a real X server a screenshot is taken from the screen, so it holds
// what the window system shows (child windows, balloons, what lies behind cut
// corners); on a platform without a screen grab (offscreen) it is the widget's
// own rendering. A shown window is drawn some time after show() returns, later
// still on a busy machine: a test grabs until what it checks is there, never
// after a guessed pause.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "Waiting.h"

#include <functional>

class QFileDialog;
class QWidget;

namespace wctest {

// Whether windows are real X windows (the _xvfb runs).
bool onRealScreen();

// area (in window's coordinates, the whole window when empty) as shown now,
// RGB32. On a real screen the area may reach past the window; elsewhere it is
// cut to the window.
QImage grabShown(QWidget& window, const QRect& area = QRect());

// Grabs until ready(shot) holds; the patience of a wait run out is a test
// failure. The last grab either way (the test's checks then tell what is
// missing).
QImage grabWhen(QWidget& window, const std::function<bool(const QImage&)>& ready,
                const QRect& area = QRect());

// The distinct colours of shot within area, sampling every step-th pixel of
// every step-th row: a window not drawn yet shows one or two, a drawn
// control many. Nothing counts outside the shot; an empty area has none.
int distinctColours(const QImage& shot, const QRect& area, int step = 1);

// Whether shot shows part of widget's own drawing (widget's coordinates) at
// at (shot's coordinates): at least tenths in ten sampled pixels agree. A
// window just changed is drawn on the screen some time later.
bool showsOwnDrawing(const QImage& shot, QWidget& widget, const QRect& part, const QPoint& at,
                     int tenths = 8);

// Calls act with the active modal window once one is shown (a dialog opened by
// the code under test, late on a busy machine), polling from the event loop
// the dialog runs; act returns false to wait for another. After the patience
// of a wait it fails the test and closes the modal windows still open, so the
// test goes on to its end instead of hanging.
void whenModalShown(std::function<bool(QWidget*)> act);

// Types File into Qt's save dialog and presses its Save button, as a user
// does: in File's folder its name, or, where that folder does not exist, the
// whole path. A dialog still shown after the click is a test failure.
void typeAndSave(QFileDialog& Dialog, const QString& File);

// Saves a screenshot as name-<platform>.png where screenshotPath() says and
// prints its path; whether it was saved.
bool saveScreenshot(const QImage& shot, const QString& name);

} // namespace wctest
