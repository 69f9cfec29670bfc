#pragma once
// Thick lines (polylines) drawn into a TBitmap32 as the filled outline of the
// stroke, so a line of any width blends exactly once per pixel.

#include "TPolygon32.h"

enum TJoinStyle { jsBevelled, jsMitered, jsRounded };
enum TEndStyle { esButt, esSquared, esRounded };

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
    void AddPoints(const TArrayOfFloatPoint& pts) { Points.insert(Points.end(), pts.begin(), pts.end()); }
    void Clear() { Points.clear(); Closed = false; }

    TArrayOfFloatPoint Points;
    bool Closed = false;

    // The stroke outline of the given width as a winding-filled polygon.
    TPolygon32 GetOutline(TFloat penWidth) const;
    QPainterPath OutlinePath(TFloat penWidth) const;
    // Fills the stroke outline with a colour or a filler (blended through the
    // bitmap's combine mode). A width of 0 or below draws nothing.
    void Draw(TBitmap32& bitmap, TFloat penWidth, TColor32 color) const;
    void Draw(TBitmap32& bitmap, TFloat penWidth, const TCustomPolygonFiller& filler) const;
};
