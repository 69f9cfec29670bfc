#pragma once
// A shape that paints itself greyed when disabled (inactive-border pen,
// button-face brush), with the same geometry as when enabled.

#include <QBrush>
#include <QPen>
#include <QRect>
#include <QWidget>

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TQZShape : public QWidget {
    Q_OBJECT
public:
    explicit TQZShape(QWidget* parent = nullptr);

    TShapeType Shape = stRectangle;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white};

    // The shape's box (x, y, w, h) for the current size and pen width.
    QRect ShapeRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
};
