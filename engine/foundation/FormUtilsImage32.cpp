// The form routines that work on the picture-view widgets (kept apart so only
// this file needs the widgets library).
#include "FormUtils.h"
#include "FormUtilsViews.h"

#include "TImage32.h"
#include "TThumbnailGrid.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Both ratios compare the viewport less Margin with the unscaled picture. An 800x600 picture in a
// 400x400 viewport with no margin gives 0.5 and 0.667, so fitting sets 0.495 and filling sets
// 0.673.
void ScaleImage32(TCustomImage32* Image, int Margin, bool fill) {
    if (!Image || Image->Bitmap().Empty()) return;
    const TRect vp = Image->GetViewportRect();
    const double bw = Image->Bitmap().Width(), bh = Image->Bitmap().Height();
    const double sx = (vp.Width() - Margin) / bw, sy = (vp.Height() - Margin) / bh;
    double s = fill ? std::max(sx, sy) : std::min(sx, sy);
    if (Margin == 0) s *= fill ? 1.01 : 0.99;
    // A margin as large as the viewport gives a ratio of zero or less; the control then keeps the
    // scale and offsets it had.
    if (!(s > 0)) return;
    Image->SetScale(TFloat(s));
    // The offsets use the scaled size, so the side that overflows gets a negative one: in the
    // 800x600 example (400 - 538.7) / 2 is about -69.
    if (fill && Image->DrawWithOffsetVEY()) {
        Image->SetOffsetHorz(TFloat((vp.Width() - bw * s) / 2));
        Image->SetOffsetVert(TFloat((vp.Height() - bh * s) / 2));
    }
}

} // namespace

void FitImage32Scale(TCustomImage32* Image, int Margin) {
    ScaleImage32(Image, Margin, false);
}

void FillImage32Scale(TCustomImage32* Image, int Margin) {
    ScaleImage32(Image, Margin, true);
}

void AlignThumbnailGrid(TThumbnailGrid* View) {
    if (!View || View->ThumbWidth <= 0) return;
    const int room = View->width() - View->verticalScrollBar()->sizeHint().width() - 4;
    const int n = room / View->ThumbWidth;
    if (n != 0) {
        // The remainder is shared over n + 1 gaps, one more than the columns: with room 430 and
        // thumbnails of 100, four columns leave 30 px, so each border is 6.
        View->SetHorizBorder((room % View->ThumbWidth) / (n + 1));
        View->SetGridWidth(-1);
    } else {
        View->SetHorizBorder(0);
        View->SetGridWidth(1);
    }
}

void SetThumbnailShadow(TThumbnailGrid* View) {
    if (!View) return;
    View->Shadow = TThumbnailGrid::TShadow{true, 0, 1.0, QPoint(1, 1), QColor(128, 128, 128)};
    View->viewport()->update();
}

void ScrollToThumbnail(TThumbnailGrid* View, int Index) {
    if (!View || Index < 0 || View->Count() == 0) return;
    View->ScrollIntoView(std::min(Index, View->Count() - 1));
}

bool ThumbnailMouseDown(TThumbnailGrid* View, TMouseButton Button, TShiftState Shift, int& Index,
                        QPoint& Offset, bool& StartDrag, int Y, int X) {
    // Cleared ahead of the early exit, so a caller never starts a drag from an old value after a
    // double click.
    StartDrag = false;
    if (!View || (Shift & ssDouble)) return false;
    Index = View->ItemAt(QPoint(X, Y));
    if (Index < 0) {
        View->ClearSelection();
        return true;
    }
    ScrollToThumbnail(View, Index);
    const QRect r = View->ItemRect(Index);
    Offset = QPoint(X, Y + View->ViewY()) - r.topLeft();
    // Selecting here would collapse a multiple selection before it could be dragged, and would
    // override what Shift or Ctrl is held for.
    if (!View->InMultiSelection(Index) && !(Shift & (ssShift | ssCtrl))) View->SetSelectedIndex(Index);
    StartDrag = Button == mbLeft;
    return true;
}

bool ThumbnailMouseDown(TThumbnailGrid* View, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                        const QPoint& At, int& Index, QPoint& Offset, bool& StartDrag) {
    TMouseButton button = mbLeft;
    if (!MouseButtonOf(Button, button)) return false;
    return ThumbnailMouseDown(View, button, ShiftStateOf(Modifiers), Index, Offset, StartDrag, At.y(),
                              At.x());
}
