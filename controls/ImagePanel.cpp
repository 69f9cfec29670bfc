/*
 * Paints up to three pictures side by side in one of three layouts, where NotStretchCenter takes
 * precedence over Stretch.
 */
#include "ImagePanel.h"

#include <QPainter>

void TImagePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    auto stretch = [&](const QImage& im, const QRect& r) {
        if (!im.isNull() && r.width() > 0 && r.height() > 0) p.drawImage(r, im);
    };
    const int W = width(), H = height();
    if (NotStretchCenter) {
        // The centre keeps its size and the sides stretch to fill the rest: with W 100 and a
        // centre of 40, each side gets 30 pixels.
        const int x = (W - FC.width()) / 2;
        stretch(FL, QRect(0, 0, x, FL.height()));
        stretch(FR, QRect(x + FC.width(), 0, W - x - FC.width(), FR.height()));
        if (!FC.isNull()) p.drawImage(x, 0, FC);
    } else if (Stretch) {
        stretch(FL, QRect(0, 0, FL.width(), H));
        stretch(FR, QRect(W - FR.width(), 0, FR.width(), H));
        stretch(FC, QRect(FL.width(), 0, W - FL.width() - FR.width(), H));
    } else {
        if (!FL.isNull()) p.drawImage(0, (H - FL.height()) / 2, FL);
        if (!FR.isNull()) p.drawImage(W - FR.width(), (H - FR.height()) / 2, FR);
        stretch(FC, QRect(FL.width(), (H - FC.height()) / 2, W - FL.width() - FR.width(), FC.height()));
    }
}
