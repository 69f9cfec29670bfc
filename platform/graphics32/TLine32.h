#pragma once
// Thick lines (polylines) drawn into a TBitmap32 as the filled outline of the
// stroke, so a line of any width blends exactly once per pixel.

#include "TPolygon32.h"

enum TJoinStyle { jsBevelled, jsMitered, jsRounded };
enum TEndStyle { esButt, esSquared, esRounded };

// 16.16 fixed-point coordinates, as paths stored in fixed point come in.
using TFixed = int32_t;
struct TFixedPoint {
    TFixed X = 0, Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;
constexpr TFixed FixedOne = 0x10000;
// Rounded to the nearest 1/65536; values beyond the range saturate.
TFixed Fixed(TFloat v);
constexpr TFloat FixedToFloat(TFixed v) {
    return TFloat(v) / TFloat(FixedOne);
}
inline TFixedPoint FixedPoint(TFloat x, TFloat y) {
    return TFixedPoint{Fixed(x), Fixed(y)};
}
inline TFixedPoint FixedPoint(const TFloatPoint& p) {
    return FixedPoint(p.X, p.Y);
}
inline TFloatPoint FloatPoint(const TFixedPoint& p) {
    return FloatPoint(FixedToFloat(p.X), FixedToFloat(p.Y));
}

// A smooth curve through a path of control points, as quadratic Bezier
// pieces: the curve starts at the first point, ends at the last, and the
// inner points pull it, each piece joining at the midpoint of two neighbouring
// inner points. Needs an even count of at least 4 points; anything else gives
// no points. Each piece is flattened into 8 segments.
TArrayOfFixedPoint GetQSplinePoints(const TArrayOfFixedPoint& controlPoints);

// A marker at an end of a line: its shape and size in pixels (0 makes it
// three times the pen width). The line is drawn short of a pointed head so
// the tip stays sharp.
enum TArrowHeadStyle { asNone, asThreePoint, asFourPoint, asSquare, asDiamond, asCircle };
struct TArrowHead {
    TArrowHeadStyle Style = asNone;
    TFloat Size = 0;
};

class TLine32 {
public:
    TLine32(TJoinStyle joinStyle = jsBevelled, TEndStyle endStyle = esButt)
        : JoinStyle(joinStyle), EndStyle(endStyle) {}

    TJoinStyle JoinStyle;
    TEndStyle EndStyle;
    TFloat MiterLimit = 2.0f;
    bool Antialiased = true;

    // Points of the line; closed lines join the last point back to the first.
    void SetPoints(const TArrayOfFloatPoint& pts, bool closed = false) {
        Points = pts;
        Closed = closed;
    }
    void SetFixedPoints(const TArrayOfFixedPoint& pts, bool closed = false);
    void AddPoints(const TArrayOfFloatPoint& pts) { Points.insert(Points.end(), pts.begin(), pts.end()); }
    void Clear() {
        Points.clear();
        Closed = false;
    }

    TArrayOfFloatPoint Points;
    bool Closed = false;

    // The stroke outline of the given width as a winding-filled polygon.
    TPolygon32 GetOutline(TFloat penWidth) const;
    QPainterPath OutlinePath(TFloat penWidth) const;
    // Fills the stroke outline with a colour or a filler (blended through the
    // bitmap's combine mode). A width of 0 or below draws nothing.
    void Draw(TBitmap32& bitmap, TFloat penWidth, TColor32 color) const;
    void Draw(TBitmap32& bitmap, TFloat penWidth, const TCustomPolygonFiller& filler) const;
    // The line and its arrow heads filled with fillColor and edged with a
    // one-pixel line in edgeColor (outside edges only, where the parts overlap).
    void Draw(TBitmap32& bitmap, TFloat penWidth, TColor32 fillColor, TColor32 edgeColor) const;

    // Heads at the first and the last point (open lines only).
    TArrowHead ArrowStart;
    TArrowHead ArrowEnd;
    // Stroke and heads as one winding-filled path.
    QPainterPath ShapePath(TFloat penWidth) const;
};
