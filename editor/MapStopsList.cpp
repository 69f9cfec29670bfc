/*
 * Shows stops as rows painted by a delegate and turns clicks and key moves into one signal,
 * StopClicked. The delegate asks the list whether the current row has a delete icon and works out
 * the icon's place itself, while DeleteArea works out the hit area for clicks and the hand cursor,
 * so the two must change together. A click on the delete area removes nothing here; that is left
 * to the receiver of the signal. ShowRow moves the highlight without sending it.
 */
#include "MapStopsList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Marker at 6 px from the left, the name from 12 px right of it to 6 px
// before the right edge (3 px before the delete icon on the selected row).
class TStopsDelegate : public QStyledItemDelegate {
public:
    explicit TStopsDelegate(TMapStopsList* List) : QStyledItemDelegate(List), FList(List) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Kept before opt is emptied, since both are painted by hand below.
        const QIcon icon = opt.icon;
        const QString text = opt.text;
        // The background and the selection as the style draws them.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);

        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        int left = r.left() + 6;
        if (!icon.isNull()) {
            // A 28 px row leaves 24 px for the marker; one 24 px wide covers 6 to 29 and the name
            // starts at 42.
            const int side = std::max(0, r.height() - 4);
            const QSize size = icon.actualSize(QSize(side, side));
            const QRect place(left, r.top() + (r.height() - size.height()) / 2, size.width(), size.height());
            icon.paint(p, place);
            left = place.right() + 1 + 12;
        }
        const bool withDelete = selected && FList->ShowsDeleteIcon() && index.row() == FList->currentRow();
        // QRect's right() is the last pixel inside, hence the + 1. In a row spanning 0 to 199 the
        // icon covers 178 to 193, and the name ends at 175 instead of 193.
        const QRect deleteIcon(r.right() - 6 - TMapStopsList::kDeleteIconSize + 1,
                               r.top() + (r.height() - TMapStopsList::kDeleteIconSize) / 2,
                               TMapStopsList::kDeleteIconSize, TMapStopsList::kDeleteIconSize);
        const int right = withDelete ? deleteIcon.left() - 3 : r.right() - 6;
        p->save();
        p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect(left, r.top(), std::max(0, right - left + 1), r.height());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        if (withDelete) {
            // A red cross on a pale disc, readable on any selection colour.
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(255, 255, 255, 230));
            p->drawEllipse(deleteIcon);
            p->setPen(QPen(QColor(200, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
            const QRect cross = deleteIcon.adjusted(5, 5, -5, -5);
            p->drawLine(cross.topLeft(), cross.bottomRight());
            p->drawLine(cross.topRight(), cross.bottomLeft());
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(TMapStopsList::kItemHeight);
        return s;
    }

private:
    TMapStopsList* FList;
};

} // namespace

TMapStopsList::TMapStopsList(QWidget* Parent) : QListWidget(Parent) {
    setItemDelegate(new TStopsDelegate(this));
    setUniformItemSizes(true);
    // The hand over the delete area follows the pointer without a button.
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A deleted row may leave the pointer over a place without an icon.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { viewport()->unsetCursor(); });
}

void TMapStopsList::ShowRow(int Row) {
    setCurrentRow(Row);
    if (QListWidgetItem* row = item(Row)) scrollToItem(row);
}

bool TMapStopsList::ShowsDeleteIcon() const {
    return currentRow() >= 0 && count() >= DeleteIconMinCount;
}

QRect TMapStopsList::DeleteArea(int Row) const {
    const QListWidgetItem* row = item(Row);
    if (!row) return {};
    const QRect r = visualItemRect(row);
    // 22 px, from the icon's left edge to the row's end: 178 to 199 in a row ending at 199. For a
    // row that does not exist, such as -1, the empty rectangle above contains no point.
    const int width = kDeleteIconSize + 6;
    return QRect(r.right() - width + 1, r.top(), width, r.height());
}

void TMapStopsList::mousePressEvent(QMouseEvent* Event) {
    // Noted before the base class changes the selection, which may run connected code; -1 when the
    // press misses the rows.
    FPressedRow = indexAt(Event->position().toPoint()).row();
    QListWidget::mousePressEvent(Event);
}

void TMapStopsList::mouseReleaseEvent(QMouseEvent* Event) {
    QListWidget::mouseReleaseEvent(Event);
    const QPoint pos = Event->position().toPoint();
    const int row = indexAt(pos).row();
    const int pressed = FPressedRow;
    // Reset before the signal, so that a receiver that alters the list finds no press pending. The
    // signal's flag tells only where the release fell; it does not ask ShowsDeleteIcon.
    FPressedRow = -1;
    if (Event->button() == Qt::LeftButton && row >= 0 && row == pressed)
        emit StopClicked(row, DeleteArea(row).contains(pos));
}

void TMapStopsList::mouseMoveEvent(QMouseEvent* Event) {
    QListWidget::mouseMoveEvent(Event);
    updateCursor(Event->position().toPoint());
}

bool TMapStopsList::viewportEvent(QEvent* Event) {
    // No move event comes once the pointer has left, so the hand is taken off here.
    if (Event->type() == QEvent::Leave) viewport()->unsetCursor();
    return QListWidget::viewportEvent(Event);
}

void TMapStopsList::resizeEvent(QResizeEvent* Event) {
    QListWidget::resizeEvent(Event);
    if (QListWidgetItem* row = currentItem()) scrollToItem(row);
}

void TMapStopsList::keyPressEvent(QKeyEvent* Event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(Event);
    // Comparing rows catches whichever key moved the highlight and skips those that did not. The
    // flag is false, so a key never counts as a click on the delete area.
    if (currentRow() != before && currentRow() >= 0) emit StopClicked(currentRow(), false);
}

void TMapStopsList::updateCursor(const QPoint& Pos) {
    const int row = currentRow();
    if (ShowsDeleteIcon() && DeleteArea(row).contains(Pos))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}
