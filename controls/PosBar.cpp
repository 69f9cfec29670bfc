/*
 * Keeps a position and a cut range and lets the mouse drag them. Layout and hit tests work in the
 * bar's own frame, along and across the track; ToBar brings the pointer into it and ToWidget takes
 * drawing out of it, so one set of formulas serves both orientations. paintEvent stores the cut
 * handles' rectangles, mousePressEvent tests them and sets FMoving, and Step then sends each
 * movement to the setter that FMoving selects. The setters limit the value and fire no events.
 */
#include "PosBar.h"

#include "PaintedControls.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TPosbar::TPosbar(QWidget* parent) : QWidget(parent) {
    resize(150, 24);
}

void TPosbar::SetMin(int64_t v) {
    if (v == FMin) return;
    FMin = v;
    if (FPosition < FMin) FPosition = FMin;
    update();
}

void TPosbar::SetMax(int64_t v) {
    if (v == FMax) return;
    FMax = v;
    if (FPosition > FMax) FPosition = FMax;
    update();
}

void TPosbar::SetPosition(int64_t v) {
    if (v == FPosition) return;
    FPosition = std::max(std::min(v, FMax), FMin);
    update();
}

void TPosbar::SetMiddle(int64_t v) {
    // Only the lower end is limited. Outside cut mode the gauge's filled part runs from Middle to
    // Middle + Position.
    FMiddle = std::max(v, FMin);
    update();
}

void TPosbar::SetCutMode(bool v) {
    if (painted::Change(FCutMode, v)) update();
}

// Never passes the end: with a range of 0 to 100, moving a cut from 0..10 to 50..60 needs
// SetCutEnd first, since SetCutBegin(50) would stop at 10.
void TPosbar::SetCutBegin(int64_t v) {
    // Limited first: a value equal to the stored one may still lie outside
    // the range (a cut point set before the minimum was).
    v = std::min(std::min(std::max(v, FMin), FMax), FCutEnd);
    if (v > FCutEnd - FMinCutSize) v = FCutEnd - FMinCutSize;
    if (v == FCutBegin) return;
    FCutBegin = v;
    RepaintUnlessDragging();
}

void TPosbar::SetCutEnd(int64_t v) {
    v = std::max(std::max(std::min(v, FMax), FMin), FCutBegin);
    if (v < FCutBegin + FMinCutSize) v = FCutBegin + FMinCutSize;
    if (v == FCutEnd) return;
    FCutEnd = v;
    RepaintUnlessDragging();
}

void TPosbar::SetMinCutSize(int64_t v) {
    if (v == FMinCutSize) return;
    FMinCutSize = std::min(v, FMax - FMin);
    // A cut shorter than the new minimum grows at its end: 20..25 with a minimum of 10 becomes
    // 20..30.
    SetCutEnd(std::max(FCutEnd, FCutBegin + FMinCutSize));
    RepaintUnlessDragging();
}

void TPosbar::SetColor(int which, const QColor& c) {
    if (painted::Change(FColors[which], c)) update();
}

void TPosbar::SetSize(int v) {
    if (!FVertical) {
        if (painted::ChangeTrackSize(*this, FSize, v)) update();
        return;
    }
    // The thickness lies across the width here, so the width grows, where ChangeTrackSize would
    // grow the height.
    if (!painted::Change(FSize, std::max(v, 3))) return;
    if (width() < FSize) resize(FSize, height());
    update();
}

void TPosbar::SetVerticalOrientation(bool v) {
    if (painted::Change(FVertical, v)) update();
}

QRect TPosbar::ToWidget(const QRect& r) const {
    if (!FVertical) return r;
    // The bar's start is the widget's bottom: at height 100, a piece starting at 10 and 20 long
    // covers y from 70 to 90.
    return QRect(r.top(), height() - r.left() - r.width(), r.height(), r.width());
}

QPoint TPosbar::ToBar(const QPoint& pt) const {
    return FVertical ? QPoint(height() - pt.y(), pt.x()) : pt;
}

void TPosbar::DrawAt(QPainter& p, int along, int across, const QImage& im) const {
    p.drawImage(ToWidget(QRect(along, across, Along(im), Across(im))).topLeft(), im);
}

void TPosbar::SetCutLeftImage(const QImage& v) {
    FCutLeftImage = v.copy();
    update();
}

void TPosbar::SetCutRightImage(const QImage& v) {
    FCutRightImage = v.copy();
    update();
}

void TPosbar::SetThumbImage(const QImage& v) {
    FThumbImage = v.copy();
    update();
}

void TPosbar::SetBgImage(const QImage& v) {
    FBgImage = v.copy();
    // The orientation at this moment decides which side of the picture sets the thickness, so set
    // it before the picture.
    if (!FBgImage.isNull()) SetSize(Across(FBgImage));
    update();
}

// Leaves room for half the thumb and the left handle, so both fit when they stand at Min. Length
// 150, a thumb of 10 and handles of 8 give start 13 and track length 124.
int TPosbar::TrackStart() const {
    return Along(FThumbImage) / 2 + (FCutMode ? Along(FCutLeftImage) : 0);
}

int TPosbar::TrackLength() const {
    return Length() - Along(FThumbImage) - (FCutMode ? Along(FCutLeftImage) + Along(FCutRightImage) : 0);
}

int64_t TPosbar::ValueToPixel(int64_t v) const {
    return painted::ValueToPixel(v, FMin, FMax, TrackLength());
}

int64_t TPosbar::PixelToValue(int64_t m) const {
    return painted::PixelToValue(m, TrackLength(), FMin, FMax);
}

void TPosbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int s = TrackStart(), L = TrackLength();
    const int tw = Along(FThumbImage);
    const int C = (Thickness() - FSize) / 2;
    int64_t thumb = ValueToPixel(FPosition);
    // The pictures may be longer than the widget, making L negative; std::clamp needs an upper
    // bound not below the lower one.
    if (!FThumbImage.isNull()) thumb = std::clamp<int64_t>(thumb, 0, std::max(L, 0));
    if (BarVisible) {
        if (Style == pbsGauge) {
            const int e = FullLineWidth ? tw / 2 : 0;
            const QRect track = ToWidget(QRect(s - e, C, L + 2 * e + 1, FSize));
            p.fillRect(track, FColors[2]);
            p.fillRect(track.adjusted(1, 1, -1, -1), FColors[0]);
            if (!FCutMode) {
                const int64_t a = ValueToPixel(FMiddle);
                const int64_t b = ValueToPixel(FMiddle + FPosition);
                const int ee = b > a ? e : 0;
                p.fillRect(ToWidget(QRect(int(s + a - ee), C, int(b - a + ee + 1), FSize)), FColors[1]);
            }
        } else if (!FBgImage.isNull()) {
            DrawAt(p, s, C, FBgImage);
        }
    }
    if (FCutMode) {
        const int pb = int(ValueToPixel(FCutBegin)), pe = int(ValueToPixel(FCutEnd));
        if (Style == pbsGauge) p.fillRect(ToWidget(QRect(s + pb, C, pe - pb, FSize)), FColors[1]);
        // Stored for mousePressEvent, in the bar's frame. The left handle ends where the cut
        // starts and the right one starts where the cut ends.
        FLastCutLeft =
            QRect(s + pb - Along(FCutLeftImage), C + FSize, Along(FCutLeftImage), Across(FCutLeftImage));
        FLastCutRight = QRect(s + pe, C + FSize, Along(FCutRightImage), Across(FCutRightImage));
        DrawAt(p, FLastCutLeft.left(), FLastCutLeft.top(), FCutLeftImage);
        DrawAt(p, FLastCutRight.left(), FLastCutRight.top(), FCutRightImage);
    }
    if (BarVisible && !FThumbImage.isNull())
        DrawAt(p, int(s + thumb - tw / 2), (Thickness() - Across(FThumbImage)) / 2, FThumbImage);
}

static bool InRect(const QRect& r, const QPoint& p) {
    // Edges included on every side.
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() &&
           p.y() <= r.top() + r.height();
}

void TPosbar::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = ToBar(e->position().toPoint());
    OldMousePos = pt.x();
    FMoving = msNone;
    if (e->button() == Qt::LeftButton) {
        if (FCutMode && !FCutLeftImage.isNull() && InRect(FLastCutLeft, pt)) {
            FMoving = msLeftCut;
            FCutDxDy = FLastCutLeft.left() - pt.x();
        } else if (FCutMode && !FCutRightImage.isNull() && InRect(FLastCutRight, pt)) {
            FMoving = msRightCut;
            FCutDxDy = FLastCutRight.left() - pt.x();
        } else {
            FMoving = msProgress;
            // A press off the handles moves the position at once, so the begin event already
            // carries the new value.
            SetPosition(PixelToValue(pt.x() - TrackStart()));
        }
    }
    if (OnChangePosBegin) OnChangePosBegin(this, FMoving, FPosition);
}

void TPosbar::Step(int x) {
    const int s = TrackStart();
    switch (FMoving) {
    case msProgress:
        SetPosition(PixelToValue(x - s));
        break;
    case msLeftCut:
        SetCutBegin(PixelToValue(x - s - FCutDxDy));
        break;
    case msRightCut:
        // FCutDxDy is the handle's left edge minus the pointer, so adding it keeps the grip:
        // handle at 93, press at 96, move to 106 and track start 13 give pixel 90.
        SetCutEnd(PixelToValue(x - s + FCutDxDy));
        break;
    case msNone:
        break;
    }
}

void TPosbar::mouseMoveEvent(QMouseEvent* e) {
    const int x = ToBar(e->position().toPoint()).x();
    if (FMoving == msNone || x == OldMousePos) return;
    Step(x);
    OldMousePos = x;
    if (OnChangePosMoving) OnChangePosMoving(this, FMoving, FPosition);
    update();
}

void TPosbar::mouseReleaseEvent(QMouseEvent* e) {
    // Kept for the end event, because FMoving is cleared before that event fires.
    const TMovingState was = FMoving;
    Step(ToBar(e->position().toPoint()).x());
    FMoving = msNone;
    if (OnChangePosEnd) OnChangePosEnd(this, was, FPosition);
    update();
}
