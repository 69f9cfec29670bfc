#pragma once
// Form routines on the thumbnail grid (callers link the widgets library).

#include "MouseInput.h"

#include <QPoint>

class TThumbnailGrid;
// Thumbnail grids: as many columns as the width (less the scroll bar and 4 px)
// takes, the spare pixels spread as borders (one column and no border when
// not even one fits); a soft grey shadow; scrolling just far enough to show
// a thumbnail whole (nothing for no view, a negative index or an empty view;
// the index limited to the last thumbnail).
void AlignThumbnailGrid(TThumbnailGrid* View);
void SetThumbnailShadow(TThumbnailGrid* View);
void ScrollToThumbnail(TThumbnailGrid* View, int Index);
// A press on a grid: false for a double click (nothing changes). Otherwise
// Index is the thumbnail under (X, Y) (scrolled into view) or -1, which clears
// the selection; Offset is the point within the thumbnail; a hit thumbnail
// becomes the selected one unless it is in the multiple selection or Shift or
// Ctrl is held; StartDrag is set for a left-button hit.
bool ThumbnailMouseDown(TThumbnailGrid* View, TMouseButton Button, TShiftState Shift, int& Index,
                        QPoint& Offset, bool& StartDrag, int Y, int X);
// The same for a press as the grid's viewport reports it; false, with nothing
// changed, for a button the grids do not take.
bool ThumbnailMouseDown(TThumbnailGrid* View, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                        const QPoint& At, int& Index, QPoint& Offset, bool& StartDrag);
