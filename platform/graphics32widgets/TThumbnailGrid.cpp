#include "TThumbnailGrid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TThumbnailGrid::TThumbnailGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TThumbnailGrid::Add(const TThumbnailItem& item) {
    FItems.push_back(TThumbnailItem{item.Picture.copy(), item.Caption, item.Tag});
    Relayout();
    return Count() - 1;
}

void TThumbnailGrid::Clear() {
    FItems.clear();
    ClearSelection();
    Relayout();
}

void TThumbnailGrid::SetHorizBorder(int v) {
    FHorizBorder = std::max(v, 0);
    Relayout();
}

void TThumbnailGrid::SetGridWidth(int v) {
    FGridWidth = v;
    Relayout();
}

int TThumbnailGrid::Columns() const {
    if (FGridWidth > 0)
        return FGridWidth;
    const int cell = ThumbWidth + FHorizBorder;
    return cell > 0 ? std::max(1, (viewport()->width() - FHorizBorder) / cell) : 1;
}

void TThumbnailGrid::SetSelectedIndex(int index) {
    FSelected = index >= 0 && index < Count() ? index : -1;
    FMultiSelected.clear();
    viewport()->update();
}

void TThumbnailGrid::AddToSelection(int index) {
    if (index < 0 || index >= Count())
        return;
    FMultiSelected.insert(index);
    if (FSelected < 0)
        FSelected = index;
    viewport()->update();
}

void TThumbnailGrid::ClearSelection() {
    FSelected = -1;
    FMultiSelected.clear();
    viewport()->update();
}

QRect TThumbnailGrid::ItemRect(int index) const {
    const int cols = Columns();
    const int col = index % cols, row = index / cols;
    return QRect(FHorizBorder + col * (ThumbWidth + FHorizBorder), VertBorder + row * (ThumbHeight + VertBorder),
                 ThumbWidth, ThumbHeight);
}

int TThumbnailGrid::ContentHeight() const {
    if (FItems.isEmpty())
        return 0;
    return ItemRect(Count() - 1).bottom() + 1 + VertBorder;
}

int TThumbnailGrid::ViewY() const { return verticalScrollBar()->value(); }

void TThumbnailGrid::SetViewY(int y) { verticalScrollBar()->setValue(y); }

int TThumbnailGrid::ItemAt(const QPoint& p) const {
    const QPoint c = p + QPoint(0, ViewY());
    for (int i = 0; i < Count(); ++i)
        if (ItemRect(i).contains(c))
            return i;
    return -1;
}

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

void TThumbnailGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    p.translate(0, -ViewY());
    const QFontMetrics fm(font());
    for (int i = 0; i < Count(); ++i) {
        const QRect r = ItemRect(i);
        if (r.bottom() < ViewY() || r.top() > ViewY() + viewport()->height())
            continue;
        bool handled = false;
        if (OnDrawItem)
            OnDrawItem(p, i, r, handled);
        if (handled)
            continue;
        if (IsSelected(i))
            p.fillRect(r, SelectionColor);
        const TThumbnailItem& item = FItems[i];
        const int captionH = item.Caption.isEmpty() ? 0 : fm.height() + 2;
        const QRect box = r.adjusted(4, 4, -4, -4 - captionH);
        if (!item.Picture.isNull() && box.width() > 0 && box.height() > 0) {
            const QSize s = item.Picture.size().scaled(box.size(), Qt::KeepAspectRatio);
            const QRect pr(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2,
                           s.width(), s.height());
            if (Shadow.On) {
                QColor c = Shadow.Color;
                c.setAlphaF(std::clamp(Shadow.Intensity, 0.0, 1.0) * c.alphaF());
                p.fillRect(pr.translated(Shadow.Offset).adjusted(-Shadow.Radius, -Shadow.Radius, Shadow.Radius,
                                                                 Shadow.Radius),
                           c);
            }
            p.drawImage(pr, item.Picture);
        }
        if (captionH > 0) {
            p.setPen(InnerBorderColor);
            const QRect cr(r.left() + 2, r.bottom() - captionH, r.width() - 4, captionH);
            p.drawText(cr, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(item.Caption, Qt::ElideLeft, cr.width()));
        }
    }
}
