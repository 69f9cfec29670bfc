/*
 * Fills and edges polygons by letting Qt rasterise and the bitmap blend. Each drawing method turns
 * the outlines into a QPainterPath with ToPath, and CoverAndFill paints that path into an 8-bit
 * mask the size of the clip rectangle. It then asks a filler for the colour of each covered pixel
 * and blends it into the bitmap. FillPath offers the same route for ready-made paths. The outline
 * list has to hold at least one entry, because adding points goes to the last one.
 */
#include "TPolygon32.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TColor32 TBitmapPolygonFiller::FillColor(int x, int y) const {
    if (!Pattern || Pattern->Empty()) return 0;
    const int w = Pattern->Width(), h = Pattern->Height();
    int px = (x - OffsetX) % w;
    int py = (y - OffsetY) % h;
    // The remainder keeps the sign of the dividend, so pixels left of or above the offset need a
    // shift: with w = 8, x - OffsetX = -1 gives -1 and becomes column 7.
    if (px < 0) px += w;
    if (py < 0) py += h;
    return Pattern->Pixel(px, py);
}

void TPolygon32::AddPoints(const TArrayOfFloatPoint& pts) {
    Points.back().insert(Points.back().end(), pts.begin(), pts.end());
}

void TPolygon32::NewLine() {
    // Reusing an empty last outline keeps repeated calls from piling up empty entries.
    if (!Points.back().empty()) Points.emplace_back();
}

void TPolygon32::Clear() {
    Points.clear();
    // Add, AddPoints and NewLine call Points.back(), which is undefined on an empty vector, so one
    // empty outline goes back in.
    Points.emplace_back();
}

void TPolygon32::Offset(TFloat dx, TFloat dy) {
    for (auto& line : Points)
        for (auto& p : line) {
            p.X += dx;
            p.Y += dy;
        }
}

bool TPolygon32::IsEmpty() const {
    return std::all_of(Points.begin(), Points.end(), [](const auto& l) { return l.empty(); });
}

TFloatRect TPolygon32::GetBoundsRect() const {
    bool first = true;
    TFloatRect r;
    for (const auto& line : Points)
        for (const auto& p : line) {
            // The first point seeds the rectangle; starting from zeros would pull the origin into
            // the bounds of a polygon lying wholly between 10 and 20.
            if (first) {
                r = TFloatRect{p.X, p.Y, p.X, p.Y};
                first = false;
            } else {
                r.Left = std::min(r.Left, p.X);
                r.Top = std::min(r.Top, p.Y);
                r.Right = std::max(r.Right, p.X);
                r.Bottom = std::max(r.Bottom, p.Y);
            }
        }
    return r;
}

QPainterPath TPolygon32::ToPath() const {
    QPainterPath path;
    path.setFillRule(FillMode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& line : Points) {
        if (line.empty()) continue;
        path.moveTo(line[0].X, line[0].Y);
        for (size_t i = 1; i < line.size(); ++i)
            path.lineTo(line[i].X, line[i].Y);
        if (Closed) path.closeSubpath();
    }
    return path;
}

void TPolygon32::FromPath(const QPainterPath& path) {
    Points.clear();
    FillMode = path.fillRule() == Qt::WindingFill ? pfWinding : pfAlternate;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        TArrayOfFloatPoint line;
        line.reserve(size_t(poly.size()));
        for (const QPointF& p : poly)
            line.push_back(FloatPoint(TFloat(p.x()), TFloat(p.y())));
        // Closed subpaths repeat their first point at the end; drop it.
        if (line.size() > 1 && line.front() == line.back()) line.pop_back();
        if (!line.empty()) Points.push_back(std::move(line));
    }
    // A path without usable subpaths still has to leave one outline for Points.back().
    if (Points.empty()) Points.emplace_back();
}

namespace {

// Rasterises what paint draws into an 8-bit coverage mask over the clip
// rectangle, then writes the filler's colours scaled by the coverage.
template <class Paint>
void CoverAndFill(TBitmap32& bitmap, bool antialiased, const TCustomPolygonFiller& filler, Paint paint) {
    if (bitmap.Empty()) return;
    const TRect clip = bitmap.ClipRect();
    if (clip.IsEmpty()) return;
    QImage mask(clip.Width(), clip.Height(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner block ends the painter, and with it all drawing on the mask, before the mask's
        // rows are read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        // Moves the clip's top left corner to mask pixel (0, 0); the loop below adds clip.Left and
        // clip.Top back.
        p.translate(-clip.Left, -clip.Top);
        paint(p);
    }
    for (int y = 0; y < clip.Height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        TColor32* dp = bitmap.ScanLine(clip.Top + y) + clip.Left;
        for (int x = 0; x < clip.Width(); ++x) {
            const int cover = m[x];
            if (cover == 0) continue;
            TColor32 c = filler.FillColor(clip.Left + x, clip.Top + y);
            // Scales alpha by coverage, rounded to nearest: alpha 200 at coverage 128 gives (25600
            // + 127) / 255 = 100. Full coverage leaves the colour untouched.
            if (cover < 255) c = SetAlpha(c, (AlphaComponent(c) * cover + 127) / 255);
            dp[x] = bitmap.CombineMode == cmMerge ? MergeRegEx(c, dp[x], bitmap.MasterAlpha)
                                                  : BlendRegEx(c, dp[x], bitmap.MasterAlpha);
        }
    }
    bitmap.Changed();
}

} // namespace

void FillPath(TBitmap32& bitmap, const QPainterPath& path, bool antialiased,
              const TCustomPolygonFiller& filler) {
    if (path.isEmpty()) return;
    CoverAndFill(bitmap, antialiased, filler, [&](QPainter& p) { p.fillPath(path, QColor(0, 0, 0, 255)); });
}

void TPolygon32::DrawFill(TBitmap32& bitmap, TColor32 color) const {
    DrawFill(bitmap, TSolidPolygonFiller(color));
}

void TPolygon32::DrawFill(TBitmap32& bitmap, const TCustomPolygonFiller& filler) const {
    // Filling always closes the outlines.
    TPolygon32 closed = *this;
    // Closing a copy leaves this polygon's own Closed flag for DrawEdge, so an open line can be
    // filled and still be edged open.
    closed.Closed = true;
    FillPath(bitmap, closed.ToPath(), Antialiased, filler);
}

void TPolygon32::DrawEdge(TBitmap32& bitmap, TColor32 color) const {
    const QPainterPath path = ToPath();
    if (path.isEmpty()) return;
    CoverAndFill(bitmap, Antialiased, TSolidPolygonFiller(color), [&](QPainter& p) {
        QPen pen(QColor(0, 0, 0, 255));
        pen.setWidthF(1.0);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Pixel centres sit at half coordinates.
        p.translate(0.5, 0.5);
        p.drawPath(path);
    });
}

void TPolygon32::Draw(TBitmap32& bitmap, TColor32 outlineColor, TColor32 fillColor) const {
    // The edge comes second because it straddles the outline and would be partly covered by the
    // fill.
    DrawFill(bitmap, fillColor);
    DrawEdge(bitmap, outlineColor);
}

void TPolygon32::Draw(TBitmap32& bitmap, TColor32 outlineColor, const TCustomPolygonFiller& filler) const {
    DrawFill(bitmap, filler);
    DrawEdge(bitmap, outlineColor);
}
