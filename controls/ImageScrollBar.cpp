/*
 * Turns presses, drags and timer ticks into a position and paints track and thumb from it. A press
 * picks the drag mode; after that either mouse moves or the timer call SetPosition, the one place
 * that changes FPosition and reports it. Painting and hit testing both take the thumb from ThumbX
 * and ThumbW, so they agree on where it is.
 */
#include "ImageScrollBar.h"

#include "PaintedControls.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TImageScrollBar::TImageScrollBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    FTimerHelper.setInterval(55);
    connect(&FTimerHelper, &QTimer::timeout, this, &TImageScrollBar::TimerTick);
}

void TImageScrollBar::SetRepaint(int& slot, int v) {
    if (painted::Change(slot, v)) update();
}

void TImageScrollBar::SetPosition(int v) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    v = std::clamp(v, 0, std::max(FMax, 0));
    if (v == FPosition) return;
    FPosition = v;
    if (OnChange) OnChange();
    update();
}

// The page's share of the track, but never narrower than the resting caps with the middle or the
// grip: PageSize 10 of Max 100 on 300 pixels gives 30 if the pictures fit.
int TImageScrollBar::ThumbW() const {
    int w = FMax > 0 ? int(painted::RoundEven(double(FPageSize) / FMax * width())) : width();
    auto pw = [&](TPicture p) { return FPictures[p].width(); };
    w = std::max(w, pw(ThumbL) + pw(ThumbC) + pw(ThumbR));
    return std::max(w, pw(ThumbL) + pw(ThumbCenter) + pw(ThumbR));
}

// With width 300, thumb 30, range 90 and position 45, the thumb starts at 45 / 90 * 270 = 135.
int TImageScrollBar::ThumbX() const {
    const int range = FMax - FPageSize;
    if (range <= 0) return 0;
    return int(painted::RoundEven(double(FPosition) / range * (width() - ThumbW())));
}

void TImageScrollBar::DrawSlices(QPainter& p, int first, int x, int w, bool grip) {
    const QImage& l = FPictures[first];
    const QImage& c = FPictures[first + 1];
    const QImage& r = FPictures[first + 2];
    auto top = [&](const QImage& im) { return (height() - im.height()) / 2; };
    if (!l.isNull()) p.drawImage(x, top(l), l);
    if (!r.isNull()) p.drawImage(x + w - r.width(), top(r), r);
    const int cw = w - l.width() - r.width();
    if (!c.isNull() && cw > 0) p.drawImage(QRect(x + l.width(), top(c), cw, c.height()), c);
    // The track must pass false: it has no grip, and its fourth slot is already ThumbL.
    if (grip) {
        const QImage& g = FPictures[first + 3];
        if (!g.isNull()) p.drawImage(x + (w - g.width()) / 2, top(g), g);
    }
}

void TImageScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawSlices(p, BackgroundL, 0, width(), false);
    const int tw = ThumbW(), tx = ThumbX();
    int set = ThumbL;
    if (FDragMode == sbdmThumb)
        set = ThumbDownL;
    else {
        // Hover is read from the live cursor and not stored, so moves and leaving must call
        // update() to refresh it.
        const QPoint c = mapFromGlobal(QCursor::pos());
        if (underMouse() && c.x() >= tx && c.x() <= tx + tw && c.y() >= 0 && c.y() <= height())
            set = ThumbMoveL;
    }
    DrawSlices(p, set, tx, tw, true);
}

void TImageScrollBar::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    const int tx = ThumbX(), tw = ThumbW();
    FDragMode = pt.x() < tx ? sbdmLeft : (pt.x() > tx + tw ? sbdmRight : sbdmThumb);
    // Remembers where the thumb was gripped, so it does not jump under the pointer.
    FDx = pt.x() - tx;
    FDragPoint = FPointer = pt;
    if (FDragMode != sbdmThumb) FTimerHelper.start(); // the first step comes after one interval
    update();
}

void TImageScrollBar::mouseMoveEvent(QMouseEvent* e) {
    FPointer = e->position().toPoint();
    if (FDragMode == sbdmThumb) {
        const int span = width() - ThumbW();
        const int range = FMax - FPageSize;
        // The inverse of ThumbX: pointer 150 less grip 15 is 135, and 135 / 270 * 90 gives
        // position 45.
        if (span > 0 && range > 0)
            SetPosition(int(painted::RoundEven(double(FPointer.x() - FDx) / span * range)));
    }
    update();
}

void TImageScrollBar::TimerTick() {
    FTimerHelper.stop();
    // Integer division: a LargeChange of 10 steps by 2.
    const int step = FLargeChange / 4;
    if (FDragMode == sbdmLeft && ThumbX() >= FPointer.x())
        SetPosition(FPosition - step);
    else if (FDragMode == sbdmRight && ThumbX() + ThumbW() < FPointer.x())
        SetPosition(FPosition + step);
    // Restarts even when the thumb has reached the pointer, so walking resumes if the pointer
    // moves further on.
    if (FDragMode != sbdmNone && FDragMode != sbdmThumb) FTimerHelper.start();
}

void TImageScrollBar::mouseReleaseEvent(QMouseEvent*) {
    FTimerHelper.stop();
    FDragMode = sbdmNone;
    update();
}

// The thumb under the pointer shows its hover pictures; once the pointer has
// gone they give way to the resting ones.
void TImageScrollBar::leaveEvent(QEvent*) {
    update();
}
