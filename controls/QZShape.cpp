/*
 * Draws one outlined and filled shape that fits the widget, in palette colours when disabled.
 * ShapeRect works out the box, and paintEvent draws the chosen shape in it.
 */
#include "QZShape.h"

#include <QPainter>

#include <algorithm>

TQZShape::TQZShape(QWidget* parent) : QWidget(parent) {
    resize(65, 65);
}

QRect TQZShape::ShapeRect() const {
    // Half the pen lies outside the box, so the box is moved in by that much: size 65 with pen
    // width 4 gives x 2 and w 62, which paintEvent cuts to 61, and the outline then spans 0 to 65.
    const int pw = Pen.width();
    int x = pw / 2, y = pw / 2;
    int w = width() - pw + 1, h = height() - pw + 1;
    if (pw == 0) --w, --h;
    const int s = std::min(w, h);
    if (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    return QRect(x, y, w, h);
}

void TQZShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen = Pen;
    QBrush brush = Brush;
    if (!isEnabled()) {
        pen.setColor(palette().color(QPalette::Inactive, QPalette::Mid));
        brush.setColor(palette().color(QPalette::Button));
    }
    p.setPen(pen);
    p.setBrush(brush);
    // The box's right and bottom edges are exclusive, as the outline is drawn.
    const QRect r = ShapeRect().adjusted(0, 0, -1, -1);
    const int s = std::min(ShapeRect().width(), ShapeRect().height());
    switch (Shape) {
    case stRectangle:
    case stSquare:
        p.drawRect(r);
        break;
    case stRoundRect:
    case stRoundSquare:
        p.drawRoundedRect(r, s / 8.0, s / 8.0);
        break;
    case stEllipse:
    case stCircle:
        p.drawEllipse(r);
        break;
    }
}
