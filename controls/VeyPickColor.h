#pragma once
// The screen eyedropper: the monitor of a window is captured, shown in a
// full-screen window with a cross cursor and a swatch of the colour under the
// cursor; a press picks that colour, Enter or Escape cancel. Where the
// platform refuses a screen capture (a Wayland session) nothing is shown and
// the pick fails. User-interface thread only; one object per pick.

#include <QColor>
#include <QImage>

class QWidget;

class TPickColorUtils {
public:
    // The colour under the cursor while picking.
    QColor PickColor = QColor(255, 255, 255);
    // The captured monitor while picking.
    QImage TempBitmap;

    // DstColor becomes white, then the picked colour; false (DstColor left
    // white) when the user cancelled or the screen could not be captured.
    bool ShowSelectPickColor(QWidget* Parent, QColor& DstColor);
};
