/*
 * Paints a time strip and turns mouse drags on it into new times. Painting is also the layout
 * step: paintEvent works out where each key frame and layer marker goes, draws it and stores its
 * rectangle, and the mouse handlers test those rectangles, so a hit refers to the last painted
 * state. A press picks the active marker or key frame; press, move and release then pass through
 * MoveTo, which limits the position, writes the value and fires the owner's events. XOf and
 * FractionOf convert between a fraction of the bar and a widget x.
 */
#include "KeyFrameBrowser.h"

#include "KeyFrames.h"
#include "LayerImage.h"
#include "PaintedControls.h"
#include "SceneLock.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <mutex>

namespace {
// Stands for a marker that is not on the strip; Hit and the limits in MoveTo compare against this
// exact value, which differs from a default QRect.
const QRect kNoRect(-1, -1, 0, 0);
}

TKeyFrameBrowser::TKeyFrameBrowser(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is down, and the pointing hand would
    // not appear on hovering.
    setMouseTracking(true);
    FMarkerRects[0] = FMarkerRects[1] = kNoRect;
}

// Cuts the span to whole seconds and widens the step with it: 10000 ms gives 10 and a step of
// 2000, so five intervals. From 55 seconds on the step is an eighth of the span, and below one
// second it is 100 ms.
int TKeyFrameBrowser::RulerStep(int spanMs) {
    const int s = spanMs / 1000;
    if (s <= 0) return 100;
    if (s <= 3) return 500;
    if (s <= 7) return 1000;
    if (s <= 16) return 2000;
    if (s <= 24) return 3000;
    if (s <= 31) return 4000;
    if (s <= 40) return 5000;
    if (s <= 48) return 6000;
    if (s <= 54) return 7000;
    return spanMs / 8;
}

QString TKeyFrameBrowser::RulerLabel(int64_t ms) {
    const int64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
    const QString tail =
        QStringLiteral("%1.%2").arg(s, 2, 10, QLatin1Char('0')).arg(z, 3, 10, QLatin1Char('0'));
    // Hours appear only when there are some: 3723004 ms becomes 1:02:03.004, while 62500 ms
    // becomes 1:02.500.
    if (h > 0) return QStringLiteral("%1:%2:").arg(h).arg(m, 2, 10, QLatin1Char('0')) + tail;
    return QStringLiteral("%1:").arg(ms / 60000) + tail;
}

QRect TKeyFrameBrowser::SliderRect() const {
    const int top = (height() - 16) / 2 - 2;
    // QRect counts both corners as inside, so its width() is one more than right() - left(); the
    // other methods therefore subtract the edges.
    return QRect(QPoint(8, top), QPoint(width() - 8, top + 16)); // right and bottom as coordinates
}

// A bar from 8 to 208 puts fraction 0.25 at 58. A widget too narrow for the margins would give a
// negative length, which is taken as 0, so every fraction lands on the left edge.
int TKeyFrameBrowser::XOf(double fraction) const {
    const QRect r = SliderRect();
    return r.left() + int(painted::RoundEven(fraction * std::max(r.right() - r.left(), 0)));
}

double TKeyFrameBrowser::FractionOf(int x) const {
    const QRect r = SliderRect();
    const int w = r.right() - r.left();
    return w > 0 ? double(x - r.left()) / w : 0.0;
}

void TKeyFrameBrowser::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect bar = SliderRect();
    const int left = bar.left(), right = bar.right(), top = bar.top(), bottom = bar.bottom();
    const int bw = right - left;
    const int span = EndTime - StartTime;
    p.setPen(BgBorderColor);
    p.setBrush(BgColor);
    p.drawRect(QRect(left, top, bw - 1, 15));
    if (span > 0 && bw > 0) {
        const int d = int(painted::RoundEven(double(OffsetLeftTime) / span * bw));
        if (d > 0) {
            QLinearGradient g(left, 0, left + d, 0);
            g.setColorAt(0, BgColorGradient), g.setColorAt(1, BgColor);
            p.fillRect(QRect(left, top, d, bottom - top), g);
        }
        const int e = int(painted::RoundEven(double(OffsetRightTime) / span * bw));
        if (e > 0) {
            QLinearGradient g(right - e, 0, right - 1, 0);
            g.setColorAt(0, BgColor), g.setColorAt(1, BgColorGradient);
            p.fillRect(QRect(right - e, top + 1, e - 1, bottom - top - 2), g);
        }
        // Ruler.
        const int step = RulerStep(span);
        // Kept unrounded so that errors do not add up from tick to tick: step 2000 in span 10000
        // on 200 px gives 40.
        const double px = double(step) / span * bw;
        QFont f(QStringLiteral("Arial"), 7);
        p.setFont(f);
        p.setPen(ColorLines);
        const QFontMetrics fm(f);
        const int n = px > 0 ? int(painted::RoundEven(bw / px)) : 0;
        auto clampX = [&](double v) {
            int x = int(painted::RoundEven(v));
            return x >= right - 2 ? right - 1 : x;
        };
        // Each label stands beside its tick, never across it: right of it,
        // or left of it where it would pass the strip's end; a label that
        // would run into the one before it is left out.
        int labelsEnd = -1;
        for (int i = 0; i <= n; ++i) {
            const int x = clampX(i * px + left);
            p.drawLine(x, top - 1, x, top - 8);
            p.drawLine(x, bottom + 1, x, bottom + 8);
            const QString label = RulerLabel(int64_t(i) * step);
            const int tw = fm.horizontalAdvance(label);
            const int tx = x + 3 + tw <= width() ? x + 3 : x - 3 - tw;
            if (tx > labelsEnd && tx >= 0) {
                p.drawText(tx, fm.ascent(), label);
                labelsEnd = tx + tw + 2;
            }
            const int mx = clampX(x + px / 2);
            p.drawLine(mx, top - 1, mx, top - 4);
            p.drawLine(mx, bottom + 1, mx, bottom + 4);
        }
    }
    // Rebuilt on each paint in key frame order, one rectangle per key frame, because the press
    // handler uses the index of a hit rectangle as the key frame's index.
    FKeyFrameRects.clear();
    if (ShowKeyFrames && KeyFrames) {
        QFont f = font();
        f.setPointSize(8);
        p.setFont(f);
        p.setPen(Qt::white);
        const int iw = FImageKeyFrame.width(), ih = FImageKeyFrame.height();
        for (int k = 0; k < KeyFrames->Count(); ++k) {
            const int centre = k == 0 ? left : XOf((*KeyFrames)[k]->time);
            const QRect r(centre - iw / 2, bottom - 1, iw, ih);
            p.drawImage(r.topLeft(), FImageKeyFrame);
            p.drawText(QRect(QPoint(r.left(), bottom + 4), QPoint(r.left() + iw, bottom + ih - 2)),
                       Qt::AlignCenter | Qt::TextSingleLine, QString::number(k + 1));
            FKeyFrameRects << r;
        }
    }
    // A marker not drawn below must leave no rectangle, or it could still be hit and would limit
    // the other marker.
    FMarkerRects[0] = FMarkerRects[1] = kNoRect;
    if (ShowLayerShowHideMarkers && Layer) {
        if (Layer->ShowAnimationEnabled || Layer->HideAnimationEnabled) {
            p.setPen(ColorLineShowHideLayer);
            p.drawLine(left, top - 10, right, top - 10);
            p.drawLine(left, top - 11, right, top - 11);
        }
        auto band = [&](int from, int to, const QColor& a, const QColor& b) {
            if (to == from) return;
            QLinearGradient g(from, 0, to, 0);
            g.setColorAt(0, a), g.setColorAt(1, b);
            p.fillRect(QRect(std::min(from, to), top - 11, std::abs(to - from), 3), g);
        };
        if (Layer->ShowAnimationEnabled) {
            const int c = XOf(Layer->ShowAnimationStart);
            const double len = Layer->GetTrueShowAnimationLength();
            if (len > 0)
                band(c, c + int(painted::RoundEven(len * bw)), ColorLineShowLayer, ColorLineShowHideLayer);
            FMarkerRects[0] = QRect(c - FImageShow.width() / 2, top - FImageShow.height(), FImageShow.width(),
                                    FImageShow.height());
            p.drawImage(FMarkerRects[0].topLeft(), FImageShow);
        }
        if (Layer->HideAnimationEnabled) {
            // The hide marker stands at the end of its animation, not at its start: start 0.7 and
            // length 0.2 put it at 0.9. MoveTo takes the length off again when it writes the
            // start.
            const int c = XOf(Layer->HideAnimationStart + Layer->HideAnimationLength);
            const double len = Layer->GetTrueHideAnimationLength();
            if (len > 0)
                band(c - int(painted::RoundEven(len * bw)), c, ColorLineShowHideLayer, ColorLineHideLayer);
            FMarkerRects[1] = QRect(c - FImageHide.width() / 2, top - FImageHide.height(), FImageHide.width(),
                                    FImageHide.height());
            p.drawImage(FMarkerRects[1].topLeft(), FImageHide);
        }
    }
}

static bool Hit(const QRect& r, const QPoint& p) {
    return r != kNoRect && p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

void TKeyFrameBrowser::mousePressEvent(QMouseEvent* e) {
    // Lets the begin event fire again, once for the drag this press may open.
    FBeginChangeCalling = false;
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        FActiveMarker = -1;
        FActiveKeyFrame = -1;
        // Hide is tried before show because it is painted later and lies on top; the key frames
        // are searched from the end for the same reason, and only when no marker was hit.
        for (int i = 1; i >= 0 && FActiveMarker < 0; --i)
            if (ShowLayerShowHideMarkers && Hit(FMarkerRects[i], pt)) {
                FActiveMarker = i;
                FMouseDx = pt.x() - FMarkerRects[i].left();
            }
        if (FActiveMarker < 0 && ShowKeyFrames)
            for (int k = int(FKeyFrameRects.size()) - 1; k >= 0; --k)
                if (Hit(FKeyFrameRects[k], pt)) {
                    FActiveKeyFrame = k;
                    FMouseDx = pt.x() - FKeyFrameRects[k].left();
                    break;
                }
        FMouseDown = true;
    }
    MoveTo(pt.x());
}

void TKeyFrameBrowser::mouseDoubleClickEvent(QMouseEvent* e) {
    // The owner's double-click handling stays free; only the move step runs.
    MoveTo(e->position().toPoint().x());
}

void TKeyFrameBrowser::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    bool over = Hit(FMarkerRects[0], pt) || Hit(FMarkerRects[1], pt);
    for (const QRect& r : FKeyFrameRects)
        over = over || Hit(r, pt);
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (FMouseDown) MoveTo(pt.x());
}

void TKeyFrameBrowser::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && FMouseDown) MoveTo(e->position().toPoint().x());
    FMouseDown = false;
}

// Applies pointer position x to whatever the press selected. The begin event fires just before the
// first write and runs with the scene lock held; the change event at the end fires after the lock
// is released, even when no value changed.
void TKeyFrameBrowser::MoveTo(int x) {
    const QRect bar = SliderRect();
    const int left = bar.left(), right = bar.right();
    auto beginOnce = [this](const std::function<void()>& ev) {
        if (!FBeginChangeCalling) {
            FBeginChangeCalling = true;
            if (ev) ev();
        }
    };
    if (FActiveMarker >= 0 && Layer) {
        const int half = (FActiveMarker == 0 ? FImageShow : FImageHide).width() / 2;
        // Turns the pointer into the marker's centre. With a 12 px picture gripped 3 px from its
        // left, x 65 gives 65 - 3 + 6 = 68, which on a bar from 8 to 208 is fraction 0.3.
        int c = std::clamp(x - FMouseDx + half, left, std::max(left, right));
        // The show marker is held left of the hide marker and the reverse, measured against the
        // rectangles of the last paint.
        if (FActiveMarker == 0 && FMarkerRects[1] != kNoRect)
            c = std::min(c, FMarkerRects[1].left() - FImageHide.width() / 2 - 1);
        if (FActiveMarker == 1 && FMarkerRects[0] != kNoRect)
            c = std::max(c, FMarkerRects[0].left() + FMarkerRects[0].width() + FImageShow.width() / 2 + 1);
        const double v = FractionOf(c);
        std::lock_guard lock(SceneLock());
        if (FActiveMarker == 0) {
            if (v != Layer->ShowAnimationStart) {
                beginOnce(OnBeginChangeShowHideAnimations);
                Layer->ShowAnimationStart = v;
            }
        } else if (v - Layer->HideAnimationLength != Layer->HideAnimationStart) {
            beginOnce(OnBeginChangeShowHideAnimations);
            Layer->HideAnimationStart = v - Layer->HideAnimationLength;
        }
    } else if (FActiveKeyFrame >= 1 && KeyFrames && FActiveKeyFrame < KeyFrames->Count()) {
        // Key frame 0 never moves; the others stay between their neighbours.
        const int k = FActiveKeyFrame;
        // Measures from the painted rectangles, so the limits are whole pixels: neighbours centred
        // at 50 and 90 leave 51 to 89.
        auto centre = [&](int i) { return FKeyFrameRects[i].left() + FKeyFrameRects[i].width() / 2; };
        int c = std::clamp(x - FMouseDx + FImageKeyFrame.width() / 2, left, std::max(left, right));
        c = std::max(c, centre(k - 1) + 1);
        if (k + 1 < FKeyFrameRects.size()) c = std::min(c, centre(k + 1) - 1);
        const double v = FractionOf(c);
        std::lock_guard lock(SceneLock());
        if (v != (*KeyFrames)[k]->time) {
            beginOnce(OnBeginChangeKeyFrame);
            (*KeyFrames)[k]->time = v;
        }
    }
    // The pointer's own place, without the grip offset, is kept for a click on the empty bar too;
    // that click also ends in OnChangeKeyFrame.
    FMousePosition = float(FractionOf(std::clamp(x, left, std::max(left, right))));
    if (FActiveMarker >= 0 && OnChangeShowHideAnimations)
        OnChangeShowHideAnimations();
    else if (OnChangeKeyFrame)
        OnChangeKeyFrame();
}
