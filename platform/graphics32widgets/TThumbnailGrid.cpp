/*
 * Shows captioned pictures in a vertically scrolling grid of equal cells and lets keys and callers
 * select them. Cell rectangles are computed on demand from the index, in content coordinates;
 * painting and hit tests shift by the scroll bar's value. Changes to the number of items end in
 * Relayout, which refits the scroll range, and those that shift indices remap the selection first.
 * The current index and the multi-selected set are kept apart, and OnSelectionChange fires only
 * when the current index has changed.
 */
#include "TThumbnailGrid.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

TThumbnailGrid::TThumbnailGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The grid keeps the item's picture shared: QImage copies on the first write of
// either side, and the callers hand pictures that own their pixels, so a deep
// copy here only doubled the cost of filling a page. A caller with many or
// large pictures hands them fitted to PictureFit(), which is all a cell shows.
int TThumbnailGrid::Add(const TThumbnailItem& item) {
    FItems.push_back(item);
    Relayout();
    return Count() - 1;
}

void TThumbnailGrid::Clear() {
    FItems.clear();
    // Runs once the items are gone, so an OnSelectionChange handler already sees an empty grid.
    ClearSelection();
    Relayout();
}

void TThumbnailGrid::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FItems.remove(index);
    // The deleted index maps to -1 and drops out of the selection; later ones move down, so
    // deleting 2 turns a selected 5 into 4.
    remapSelection([index](int i) { return i == index ? -1 : i > index ? i - 1 : i; });
    Relayout();
}

// An index at or past the end appends; a negative one inserts at the front.
int TThumbnailGrid::Insert(int index, const TThumbnailItem& item) {
    if (index >= Count()) return Add(item);
    index = std::max(index, 0);
    FItems.insert(index, item);
    remapSelection([index](int i) { return i >= index ? i + 1 : i; });
    Relayout();
    return index;
}

void TThumbnailGrid::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    FItems.move(from, to);
    // Keeps the selection on the same items. With from 1 and to 3, index 1 becomes 3, while 2 and
    // 3 become 1 and 2.
    remapSelection([from, to](int i) {
        if (i == from) return to;
        if (from < to && i > from && i <= to) return i - 1;
        if (to < from && i >= to && i < from) return i + 1;
        return i;
    });
    viewport()->update();
}

// Map turns an old index into the new one, negative if the item is gone. It may run twice for an
// index, so it must have no side effects. Change FItems before calling this, since the selection
// handler may run at the end.
void TThumbnailGrid::remapSelection(const std::function<int(int)>& Map) {
    const int before = FSelected;
    FSelected = FSelected >= 0 ? Map(FSelected) : -1;
    QSet<int> multi;
    for (int i : FMultiSelected)
        if (Map(i) >= 0) multi.insert(Map(i));
    FMultiSelected = multi;
    selectionMoved(before);
}

// Compares indices, not items: an insertion before the current item fires the event, a change of
// the multi-selected set alone does not.
void TThumbnailGrid::selectionMoved(int Before) {
    if (FSelected != Before && OnSelectionChange) OnSelectionChange();
}

void TThumbnailGrid::SetHorizBorder(int v) {
    FHorizBorder = std::max(v, 0);
    Relayout();
}

void TThumbnailGrid::SetGridWidth(int v) {
    FGridWidth = v;
    Relayout();
}

// A positive FGridWidth fixes the count. Otherwise the cells that fit with a border on both sides:
// with cells of 100 and borders of 10, a width of 340 gives (340 - 10) / 110 = 3, and 330 gives 2.
// The result is at least 1, as ItemRect divides by it.
int TThumbnailGrid::Columns() const {
    if (FGridWidth > 0) return FGridWidth;
    const int cell = ThumbWidth + FHorizBorder;
    return cell > 0 ? std::max(1, (viewport()->width() - FHorizBorder) / cell) : 1;
}

void TThumbnailGrid::SetSelectedIndex(int index) {
    const int before = FSelected;
    FSelected = index >= 0 && index < Count() ? index : -1;
    FMultiSelected.clear();
    viewport()->update();
    selectionMoved(before);
}

void TThumbnailGrid::AddToSelection(int index) {
    if (index < 0 || index >= Count()) return;
    const int before = FSelected;
    FMultiSelected.insert(index);
    // The first item added becomes the current one too; later additions leave it alone.
    if (FSelected < 0) FSelected = index;
    viewport()->update();
    selectionMoved(before);
}

void TThumbnailGrid::ClearSelection() {
    const int before = FSelected;
    FSelected = -1;
    FMultiSelected.clear();
    viewport()->update();
    selectionMoved(before);
}

QRect TThumbnailGrid::ItemRect(int index) const {
    const int cols = Columns();
    const int col = index % cols, row = index / cols;
    return QRect(FHorizBorder + col * (ThumbWidth + FHorizBorder),
                 VertBorder + row * (ThumbHeight + VertBorder), ThumbWidth, ThumbHeight);
}

int TThumbnailGrid::ContentHeight() const {
    if (FItems.isEmpty()) return 0;
    // QRect::bottom() is the last row inside the cell, hence the + 1 before the lower border.
    return ItemRect(Count() - 1).bottom() + 1 + VertBorder;
}

int TThumbnailGrid::ViewY() const {
    return verticalScrollBar()->value();
}

void TThumbnailGrid::SetViewY(int y) {
    verticalScrollBar()->setValue(y);
}

// Takes viewport pixels; a point in the gaps between cells gives -1.
int TThumbnailGrid::ItemAt(const QPoint& p) const {
    const QPoint c = p + QPoint(0, ViewY());
    for (int i = 0; i < Count(); ++i)
        if (ItemRect(i).contains(c)) return i;
    return -1;
}

namespace {
// Between a cell's edge and its picture's box.
constexpr int kPictureMargin = 4;
} // namespace

// In device pixels, so a fitted picture stays sharp on dense screens: a ThumbWidth of 100 at ratio
// 1.5 gives (100 - 8) * 1.5 = 138. The caption's height is not taken off, so captioned cells may
// shrink the picture further.
QSize TThumbnailGrid::PictureFit() const {
    const qreal ratio = devicePixelRatioF();
    return QSize(std::max(1, int(std::ceil((ThumbWidth - 2 * kPictureMargin) * ratio))),
                 std::max(1, int(std::ceil((ThumbHeight - 2 * kPictureMargin) * ratio))));
}

QString TThumbnailGrid::ShownCaption(int index) const {
    return QFontMetrics(font()).elidedText(FItems[index].Caption, CaptionElide, ThumbWidth - 4);
}

namespace {

// One pass of a running box average of alpha over 2r + 1 pixels along rows
// (or columns); three passes come close to a Gaussian.
void BoxBlurAlpha(QImage& im, int r, bool columns) {
    const int n = columns ? im.height() : im.width(), lines = columns ? im.width() : im.height();
    // Zeros pad the line, r before the pixels and r + 1 behind, so the window can run past both
    // ends. The last slot is read by the final update of sum.
    std::vector<int> line(size_t(n) + 2 * size_t(r) + 1, 0);
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(im.scanLine(columns ? i : l))[columns ? l : i];
        };
        // Works from a copy, because the results overwrite pixels the window still has to
        // subtract.
        for (int i = 0; i < n; ++i)
            line[size_t(i + r)] = qAlpha(px(i));
        int sum = 0;
        for (int i = 0; i < 2 * r + 1; ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < n; ++i) {
            // Adding r, half the window, rounds the average: with r = 1 and alphas 0, 0, 255 it is
            // (255 + 1) / 3 = 85.
            px(i) = qRgba(0, 0, 0, (sum + r) / (2 * r + 1));
            sum += line[size_t(i + 2 * r + 1)] - line[size_t(i)];
        }
    }
}

} // namespace

// The result is the picture's shape at the drawn size with a margin of r on each side. at receives
// its position relative to the picture's top left: radius 4 and offset (3, 3) give (-1, -1).
QImage TThumbnailGrid::ShadowOf(const QImage& picture, const QSize& size, QPoint& at) const {
    const int r = std::max(Shadow.Radius, 0);
    QImage im(size + QSize(2 * r, 2 * r), QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.drawImage(QRect(QPoint(r, r), size), picture);
    p.end();
    for (int pass = 0; pass < 3 && r > 0; ++pass) {
        BoxBlurAlpha(im, r, false);
        BoxBlurAlpha(im, r, true);
    }
    // Colour the blurred shape; every pixel gets the shadow's colour, so the
    // fringe never darkens towards black.
    const QRgb c = Shadow.Color.rgb();
    // Intensity and the colour's own alpha multiply: 0.5 with an opaque colour turns a blurred
    // alpha of 200 into 100.
    const double k = std::clamp(Shadow.Intensity, 0.0, 1.0) * Shadow.Color.alphaF();
    for (int y = 0; y < im.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(im.scanLine(y));
        for (int x = 0; x < im.width(); ++x)
            row[x] = qRgba(qRed(c), qGreen(c), qBlue(c), int(qAlpha(row[x]) * k + 0.5));
    }
    at = Shadow.Offset - QPoint(r, r);
    return im;
}

// Needed after any change to the item count, cell size or viewport size. Qt clamps the scroll
// position to the new range, so removing the last rows pulls the view back up.
void TThumbnailGrid::Relayout() {
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, ThumbHeight / 4));
    verticalScrollBar()->setRange(0, std::max(0, ContentHeight() - viewport()->height()));
    viewport()->update();
}

void TThumbnailGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    Relayout();
}

// Scrolls no further than needed: a cell below the view ends at its bottom edge, one above at its
// top, and a fully visible one moves nothing.
void TThumbnailGrid::ScrollIntoView(int index) {
    if (index < 0 || index >= Count()) return;
    const QRect r = ItemRect(index);
    const int visible = viewport()->height();
    if (r.bottom() + 1 > ViewY() + visible) SetViewY(r.bottom() + 1 - visible);
    // A cell taller than the view shows its top.
    if (r.top() < ViewY()) SetViewY(r.top());
}

void TThumbnailGrid::keyPressEvent(QKeyEvent* e) {
    const int count = Count();
    // Shift is not in the mask, so Shift with an arrow moves the selection like the arrow alone.
    if (count == 0 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    const int cols = Columns();
    const int rowsPerPage = std::max(1, viewport()->height() / std::max(1, ThumbHeight + VertBorder));
    const int from = FocusIndex(), lastRow = (count - 1) / cols;
    // With nothing selected the first key only selects where the keyboard starts.
    const bool fresh = FSelected < 0;
    int to = from;
    switch (e->key()) {
    case Qt::Key_Left:
        to = fresh ? from : std::max(0, from - 1);
        break;
    case Qt::Key_Right:
        to = fresh ? from : std::min(count - 1, from + 1);
        break;
    case Qt::Key_Up:
        to = fresh ? from : from >= cols ? from - cols : from;
        break;
    case Qt::Key_Down:
        // Into a shorter last row: its last item.
        to = fresh ? from : from / cols < lastRow ? std::min(count - 1, from + cols) : from;
        break;
    case Qt::Key_PageUp:
        // Stops in the first row of the same column: from 7 with 3 columns and 4 rows per page,
        // max(1, 7 - 12) = 1.
        to = fresh ? from : std::max(from % cols, from - rowsPerPage * cols);
        break;
    case Qt::Key_PageDown:
        // A target past the end becomes the last item: with 10 items, 3 columns and 2 rows per
        // page, 5 goes to min(9, 11) = 9. From the last row it stays put.
        to = fresh ? from : from / cols < lastRow ? std::min(count - 1, from + rowsPerPage * cols) : from;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
    // A remaining multi-selection lets the key through even at the same index, so that it
    // collapses to that one item.
    if (to == FSelected && FMultiSelected.isEmpty()) return;
    SetSelectedIndex(to);
    ScrollIntoView(to);
    if (OnKeySelect) OnKeySelect();
}

void TThumbnailGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const int index = e->button() == Qt::LeftButton ? ItemAt(e->position().toPoint()) : -1;
    if (index >= 0 && OnItemDblClick) {
        OnItemDblClick(index);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void TThumbnailGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void TThumbnailGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// A caption on pure blue (luminance 0.0722) comes out white, on pure green (0.7152) black.
QColor TThumbnailGrid::SelectedCaptionColor() const {
    // Relative luminance of the linear channels; above 0.179 black gives
    // the higher contrast, below it white.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(SelectionColor.redF()) + 0.7152 * linear(SelectionColor.greenF()) +
                     0.0722 * linear(SelectionColor.blueF());
    return y > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

void TThumbnailGrid::SetItemPicture(int index, const QImage& picture) {
    if (index < 0 || index >= Count()) return;
    FItems[index].Picture = picture;
    // Cell sizes do not depend on the picture, so no Relayout is needed.
    viewport()->update();
}

void TThumbnailGrid::SetItemTag(int index, int tag) {
    if (index >= 0 && index < Count()) FItems[index].Tag = tag;
}

void TThumbnailGrid::SetItemBold(int index, bool bold) {
    if (index < 0 || index >= Count() || FItems[index].Bold == bold) return;
    FItems[index].Bold = bold;
    viewport()->update();
}

void TThumbnailGrid::drawItem(QPainter& p, int i, const QRect& r, const QFontMetrics& fm) {
    if (IsSelected(i)) p.fillRect(r, SelectionColor);
    const TThumbnailItem& item = FItems[i];
    const int captionH = !ShowCaptions || item.Caption.isEmpty() ? 0 : fm.height() + 2;
    const QRect box = r.adjusted(kPictureMargin, kPictureMargin, -kPictureMargin, -kPictureMargin - captionH);
    if (!item.Picture.isNull() && box.width() > 0 && box.height() > 0) {
        // Small pictures are enlarged too. A 200 x 100 picture in a 92 x 92 box becomes 92 x 46
        // and sits 23 pixels below the box's top.
        const QSize s = item.Picture.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect pr(box.left() + (box.width() - s.width()) / 2,
                       box.top() + (box.height() - s.height()) / 2, s.width(), s.height());
        // Drawn first so that the picture covers it. The shadow is computed anew whenever the cell
        // is painted.
        if (Shadow.On) {
            QPoint at;
            const QImage shadow = ShadowOf(item.Picture, pr.size(), at);
            p.drawImage(pr.topLeft() + at, shadow);
        }
        p.drawImage(pr, item.Picture);
    }
    if (captionH > 0) {
        p.setPen(IsSelected(i) ? SelectedCaptionColor() : InnerBorderColor);
        const QRect cr(r.left() + 2, r.bottom() - captionH, r.width() - 4, captionH);
        if (item.Bold) {
            QFont bold = p.font();
            bold.setBold(true);
            p.setFont(bold);
        }
        p.drawText(cr, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, ShownCaption(i));
        // The painter is shared by all cells, so the regular font must be back for the next one.
        if (item.Bold) p.setFont(font());
    }
}

void TThumbnailGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // From here on drawing is in content coordinates, which ItemRect returns and the draw
    // callbacks receive.
    p.translate(0, -ViewY());
    const QFontMetrics fm(font());
    for (int i = 0; i < Count(); ++i) {
        const QRect r = ItemRect(i);
        if (r.bottom() < ViewY() || r.top() > ViewY() + viewport()->height()) continue;
        bool handled = false;
        // Unless the handler sets handled, the standard drawing follows on top of its own;
        // OnAfterDrawItem runs in both cases.
        if (OnDrawItem) OnDrawItem(p, i, r, handled);
        if (!handled) drawItem(p, i, r, fm);
        if (OnAfterDrawItem) OnAfterDrawItem(p, i, r);
    }
    // Drawn after the cells so that none covers it; the inset of 1 keeps the 2-pixel pen inside
    // the cell.
    const int focus = FocusIndex();
    if (hasFocus() && focus >= 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(FocusColor(), 2));
        p.drawRect(QRectF(ItemRect(focus)).adjusted(1, 1, -1, -1));
    }
}
