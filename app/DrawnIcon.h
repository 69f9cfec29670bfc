#pragma once
// The host window's small button pictures, drawn when the window is built.

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <functional>

// A Side x Side picture on a transparent ground, painted antialiased by Draw.
inline QIcon DrawnIcon(int Side, const std::function<void(QPainter&)>& Draw) {
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter);
    painter.end();
    return QIcon(picture);
}
