/*
 * Turns a polyline with width, joins, caps and optional arrow heads into filled outlines and
 * paints them through FillPath. The plain Draw forms and GetOutline stroke the points as they are
 * and ignore the arrow heads. Only the two-colour Draw uses ShapePath, which builds the heads
 * first, because each one tells how far the line must be shortened beneath it, and then strokes
 * the line and unites the parts. Fixed-point input is converted to floats when it is set, so all
 * geometry here runs on floats.
 */
#include "TLine32.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

TFixed Fixed(TFloat v) {
    // NaN and infinity become 0. Other values are clamped before the cast, because converting an
    // out-of-range double to an integer is undefined.
    if (!std::isfinite(v)) return 0;
    const double f = std::round(double(v) * FixedOne);
    return TFixed(std::clamp(f, double(INT32_MIN), double(INT32_MAX)));
}

// The first and last points lie on the curve; the inner ones are control points of quadratic
// pieces that meet midway between neighbouring controls, which keeps the joints smooth. Fewer than
// four points or an odd count gives an empty result. Four points make two pieces, so 2 * 8 + 1 =
// 17 points.
TArrayOfFixedPoint GetQSplinePoints(const TArrayOfFixedPoint& cp) {
    const size_t n = cp.size();
    if (n < 4 || n % 2 != 0) return {};
    auto mid = [](const TFloatPoint& a, const TFloatPoint& b) {
        return FloatPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    };
    constexpr int kSteps = 8;
    TArrayOfFixedPoint out;
    out.reserve((n - 2) * kSteps + 1);
    out.push_back(cp.front());
    TFloatPoint start = FloatPoint(cp[0]);
    for (size_t i = 1; i + 1 < n; ++i) {
        const TFloatPoint c = FloatPoint(cp[i]);
        const TFloatPoint end = i + 2 < n ? mid(c, FloatPoint(cp[i + 1])) : FloatPoint(cp[n - 1]);
        // Starting at k = 1 avoids repeating the joint, which the previous piece already added; k
        // = 8 gives t = 1 and lands on the end point.
        for (int k = 1; k <= kSteps; ++k) {
            const TFloat t = TFloat(k) / kSteps, u = 1 - t;
            out.push_back(FixedPoint(u * u * start.X + 2 * u * t * c.X + t * t * end.X,
                                     u * u * start.Y + 2 * u * t * c.Y + t * t * end.Y));
        }
        start = end;
    }
    return out;
}

void TLine32::SetFixedPoints(const TArrayOfFixedPoint& pts, bool closed) {
    Points.clear();
    Points.reserve(pts.size());
    for (const TFixedPoint& p : pts)
        Points.push_back(FloatPoint(p));
    Closed = closed;
}

namespace {

// The stroked line; the ends pulled back by the given lengths (open lines).
QPainterPath StrokePath(const TArrayOfFloatPoint& pts, bool closed, TFloat penWidth, const TLine32& l,
                        TFloat cutStart, TFloat cutEnd) {
    // The negated comparison also rejects a NaN width.
    if (pts.empty() || !(penWidth > 0) || !std::isfinite(penWidth)) return {};
    TArrayOfFloatPoint p = pts;
    auto pull = [](TFloatPoint& end, const TFloatPoint& toward, TFloat by) {
        const TFloat dx = toward.X - end.X, dy = toward.Y - end.Y, len = std::hypot(dx, dy);
        if (by <= 0 || len <= 0) return;
        // Capped at the segment's length, so an end never passes its neighbour.
        const TFloat k = std::min(by, len) / len;
        end.X += dx * k;
        end.Y += dy * k;
    };
    if (!closed && p.size() >= 2) {
        pull(p.front(), p[1], cutStart);
        // With two points this sees the start already moved: on a line of length 10 with both cuts
        // 6, the start goes to 6 and the end, now 4 away, stops there too.
        pull(p.back(), p[p.size() - 2], cutEnd);
    }
    QPainterPath line;
    line.moveTo(p[0].X, p[0].Y);
    for (size_t i = 1; i < p.size(); ++i)
        line.lineTo(p[i].X, p[i].Y);
    // Closing the subpath makes the stroker put a join at the first point instead of two caps.
    if (closed) line.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(penWidth);
    stroker.setJoinStyle(l.JoinStyle == jsMitered   ? Qt::MiterJoin
                         : l.JoinStyle == jsRounded ? Qt::RoundJoin
                                                    : Qt::BevelJoin);
    stroker.setCapStyle(l.EndStyle == esSquared   ? Qt::SquareCap
                        : l.EndStyle == esRounded ? Qt::RoundCap
                                                  : Qt::FlatCap);
    stroker.setMiterLimit(l.MiterLimit);
    QPainterPath outline = stroker.createStroke(line);
    // A stroke that crosses itself overlaps; the odd-even rule would leave holes there.
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// A head at tip, pointing away from `from`; returns how far the line must be
// pulled back under it.
TFloat AddHead(QPainterPath& path, const TArrowHead& head, const TFloatPoint& tip, const TFloatPoint& from,
               TFloat penWidth) {
    if (head.Style == asNone) return 0;
    // Without a size of its own the head is three pen widths long, so a pen of 2 gives 6.
    const TFloat size = head.Size > 0 ? head.Size : 3 * penWidth;
    TFloat dx = tip.X - from.X, dy = tip.Y - from.Y;
    const TFloat len = std::hypot(dx, dy);
    if (len > 0) {
        dx /= len;
        dy /= len;
    } else {
        // Coinciding points have no direction, so the head points right.
        dx = 1;
        dy = 0;
    }
    const TFloat nx = -dy, ny = dx; // across the line
    // Maps head coordinates to the picture, with positive along lying beyond the tip. For a tip at
    // (10, 10) and direction (1, 0), at(-6, 3) is (4, 13).
    auto at = [&](TFloat along, TFloat across) {
        return QPointF(tip.X + dx * along + nx * across, tip.Y + dy * along + ny * across);
    };
    QPolygonF poly;
    TFloat pull = 0;
    switch (head.Style) {
    case asThreePoint:
        poly << at(0, 0) << at(-size, size / 2) << at(-size, -size / 2);
        // The line stops halfway inside the head, so its blunt end does not cover the point. At
        // size 6 and pen 2 the head is 3 wide there, enough to hide a flat end.
        pull = size / 2;
        break;
    case asFourPoint:
        poly << at(0, 0) << at(-size, size / 2) << at(-size * 0.6f, 0) << at(-size, -size / 2);
        pull = size / 2;
        break;
    case asSquare:
        // This shape and the next two are centred on the tip, so the line may run up to it and
        // needs no pulling back.
        poly << at(size / 2, size / 2) << at(-size / 2, size / 2) << at(-size / 2, -size / 2)
             << at(size / 2, -size / 2);
        break;
    case asDiamond:
        poly << at(size / 2, 0) << at(0, size / 2) << at(-size / 2, 0) << at(0, -size / 2);
        break;
    case asCircle:
        path.addEllipse(QPointF(tip.X, tip.Y), size / 2, size / 2);
        return 0;
    case asNone:
        break;
    }
    path.addPolygon(poly);
    // addPolygon leaves the outline open.
    path.closeSubpath();
    return pull;
}

} // namespace

QPainterPath TLine32::OutlinePath(TFloat penWidth) const {
    return StrokePath(Points, Closed, penWidth, *this, 0, 0);
}

QPainterPath TLine32::ShapePath(TFloat penWidth) const {
    // Checked before StrokePath does it, since a head with its own size would otherwise be built
    // even for an unusable pen width.
    if (Points.empty() || !(penWidth > 0) || !std::isfinite(penWidth)) return {};
    QPainterPath heads;
    heads.setFillRule(Qt::WindingFill);
    TFloat cutStart = 0, cutEnd = 0;
    if (!Closed && Points.size() >= 2) {
        cutStart = AddHead(heads, ArrowStart, Points.front(), Points[1], penWidth);
        cutEnd = AddHead(heads, ArrowEnd, Points.back(), Points[Points.size() - 2], penWidth);
    }
    QPainterPath shape = StrokePath(Points, Closed, penWidth, *this, cutStart, cutEnd);
    // Uniting gives one common outline, so the edge drawn later does not run between line and
    // head.
    if (!heads.isEmpty()) shape = shape.united(heads);
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

TPolygon32 TLine32::GetOutline(TFloat penWidth) const {
    TPolygon32 poly;
    poly.FromPath(OutlinePath(penWidth));
    // Matches the fill rule of the stroked path.
    poly.FillMode = pfWinding;
    poly.Antialiased = Antialiased;
    return poly;
}

void TLine32::Draw(TBitmap32& bitmap, TFloat penWidth, TColor32 color) const {
    Draw(bitmap, penWidth, TSolidPolygonFiller(color));
}

void TLine32::Draw(TBitmap32& bitmap, TFloat penWidth, const TCustomPolygonFiller& filler) const {
    FillPath(bitmap, OutlinePath(penWidth), Antialiased, filler);
}

void TLine32::Draw(TBitmap32& bitmap, TFloat penWidth, TColor32 fillColor, TColor32 edgeColor) const {
    const QPainterPath shape = ShapePath(penWidth);
    // Leaves before BeginUpdate, which keeps the update count balanced.
    if (shape.isEmpty()) return;
    bitmap.BeginUpdate();
    FillPath(bitmap, shape, Antialiased, TSolidPolygonFiller(fillColor));
    // The edge: a one-pixel band along the shape's boundary, inside and out.
    QPainterPathStroker edge;
    edge.setWidth(1.0);
    edge.setJoinStyle(Qt::MiterJoin);
    // Simplifying first removes inner overlaps, so the band follows just the visible boundary; a
    // width of 1 puts half a pixel on either side.
    QPainterPath band = edge.createStroke(shape.simplified());
    band.setFillRule(Qt::WindingFill);
    FillPath(bitmap, band, Antialiased, TSolidPolygonFiller(edgeColor));
    bitmap.EndUpdate();
}
