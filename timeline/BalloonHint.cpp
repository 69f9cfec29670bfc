/*
 * Two single-shot timers drive the balloon: the first ends in Appear, which starts the second,
 * which ends in HideHint. A new ShowHint cancels a running hide countdown, and HideHint cancels
 * both timers, so no balloon appears after it was dismissed. SetTitle sizes the window to the text
 * that paintEvent draws.
 */
#include "BalloonHint.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kBalloonPadding = 6;
}

TBalloonHint::TBalloonHint(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    FShowTimer.setSingleShot(true);
    FHideTimer.setSingleShot(true);
    connect(&FShowTimer, &QTimer::timeout, this, &TBalloonHint::Appear);
    connect(&FHideTimer, &QTimer::timeout, this, &TBalloonHint::HideHint);
}

void TBalloonHint::SetTitle(const QString& title) {
    FTitle = title;
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(FTitle) + 2 * kBalloonPadding, fm.height() + 2 * kBalloonPadding);
    update();
}

void TBalloonHint::ShowHint(QPoint screenPos) {
    FPlace = screenPos;
    move(screenPos);
    FHideTimer.stop();
    if (ShowDelay > 0)
        FShowTimer.start(ShowDelay);
    else
        Appear();
}

void TBalloonHint::HideHint() {
    FShowTimer.stop();
    FHideTimer.stop();
    hide();
}

void TBalloonHint::Appear() {
    show();
    // With HideAfter at 0 or below, the balloon stays until HideHint is called.
    if (HideAfter > 0) FHideTimer.start(HideAfter);
}

void TBalloonHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so the widget's edge
    // does not clip it.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.fillPath(path, palette().toolTipBase());
    p.setPen(palette().color(QPalette::Mid));
    p.drawPath(path);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(rect().adjusted(kBalloonPadding, kBalloonPadding, -kBalloonPadding, -kBalloonPadding),
               Qt::AlignLeft | Qt::AlignVCenter, FTitle);
}
