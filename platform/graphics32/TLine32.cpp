#include "TLine32.h"

#include <QPainterPathStroker>

#include <cmath>

QPainterPath TLine32::OutlinePath(TFloat penWidth) const {
    if (Points.empty() || !(penWidth > 0) || !std::isfinite(penWidth)) return {};
    QPainterPath line;
    line.moveTo(Points[0].X, Points[0].Y);
    for (size_t i = 1; i < Points.size(); ++i) line.lineTo(Points[i].X, Points[i].Y);
    if (Closed) line.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(penWidth);
    stroker.setJoinStyle(JoinStyle == jsMitered ? Qt::MiterJoin : JoinStyle == jsRounded ? Qt::RoundJoin : Qt::BevelJoin);
    stroker.setCapStyle(EndStyle == esSquared ? Qt::SquareCap : EndStyle == esRounded ? Qt::RoundCap : Qt::FlatCap);
    stroker.setMiterLimit(MiterLimit);
    QPainterPath outline = stroker.createStroke(line);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

TPolygon32 TLine32::GetOutline(TFloat penWidth) const {
    TPolygon32 poly;
    poly.FromPath(OutlinePath(penWidth));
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
