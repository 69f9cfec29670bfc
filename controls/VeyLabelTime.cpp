/*
 * Paints a caption character by character in cells that Cells() lays out side by side, so a
 * changing digit does not shift its neighbours. The setters ask for a repaint on a change, and
 * paintEvent draws into the same cells and keeps their total width.
 */
#include "VeyLabelTime.h"

#include "PaintedControls.h"

#include <QFontMetrics>
#include <QPainter>

TVeyLabelTime::TVeyLabelTime(QWidget* parent) : QWidget(parent) {}

void TVeyLabelTime::SetCaption(const QString& v) {
    if (painted::Change(FCaption, v)) update();
}

void TVeyLabelTime::SetCharOffset(int v) {
    if (painted::Change(FCharOffset, v)) update();
}

QVector<QRect> TVeyLabelTime::Cells() const {
    QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    QVector<QRect> cells;
    int x = 0;
    for (QChar c : FCaption) {
        const bool separator = c == QLatin1Char('.') || c == QLatin1Char(':');
        const int cw = separator ? fm.horizontalAdvance(c) : w + FCharOffset;
        cells.push_back(QRect(x, 0, cw, height()));
        x += cw;
    }
    return cells;
}

void TVeyLabelTime::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QVector<QRect> cells = Cells();
    QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < cells.size(); ++i) {
        // Centred in the cell without the trailing offset.
        QRect r = cells[i];
        const QChar c = FCaption[i];
        if (c != QLatin1Char('.') && c != QLatin1Char(':')) r.setWidth(w);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString(c));
    }
    // QRect::right() is x + width - 1, hence the 1. With "0" 8 wide, ":" 4 wide and an offset of
    // 2, "12:30" gives 10 + 10 + 4 + 10 + 10 = 44, the last offset included.
    FLastOptimalWidth = cells.isEmpty() ? 0 : cells.back().right() + 1;
}
