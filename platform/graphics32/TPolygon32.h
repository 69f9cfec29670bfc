#pragma once
// Polygons filled into a TBitmap32: one or more outlines of float points, filled
// with a colour or by a filler (such as a tiled pattern bitmap).
//
// Coordinates are continuous: pixel (x, y) covers [x, x+1) x [y, y+1). Without
// antialiasing a pixel is filled when its centre lies inside; with it, the
// covered share of the pixel scales the fill colour's alpha. The filled colour is
// written through the target's combine mode (blend or merge) and master alpha,
// limited to the target's clip rectangle.

#include "TBitmap32.h"

#include <QPainterPath>

#include <vector>

enum TPolyFillMode { pfAlternate, pfWinding };
// Kept for callers that choose a quality; the coverage is always exact enough.
enum TAntialiasMode { am32times, am16times, am8times, am4times, am2times, amNone };

// Gives the colour of every filled pixel.
class TCustomPolygonFiller {
public:
    virtual ~TCustomPolygonFiller() = default;
    virtual TColor32 FillColor(int x, int y) const = 0;
};

// A pattern bitmap repeated across the plane, its (0, 0) at (OffsetX, OffsetY).
// An unset or empty pattern fills nothing.
class TBitmapPolygonFiller : public TCustomPolygonFiller {
public:
    const TBitmap32* Pattern = nullptr;
    int OffsetX = 0;
    int OffsetY = 0;
    TColor32 FillColor(int x, int y) const override;
};

// One colour everywhere.
class TSolidPolygonFiller : public TCustomPolygonFiller {
public:
    explicit TSolidPolygonFiller(TColor32 c) : Color(c) {}
    TColor32 Color;
    TColor32 FillColor(int, int) const override { return Color; }
};

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

class TPolygon32 {
public:
    TPolygon32() { Points.emplace_back(); }

    bool Closed = true;
    TPolyFillMode FillMode = pfAlternate;
    bool Antialiased = false;
    TAntialiasMode AntialiasMode = am16times;
    // The outlines; there is always at least one (possibly empty).
    TArrayOfArrayOfFloatPoint Points;

    void Add(const TFloatPoint& p) { Points.back().push_back(p); }
    void Add(TFloat x, TFloat y) { Add(FloatPoint(x, y)); }
    void AddPoints(const TArrayOfFloatPoint& pts);
    // Starts a new outline (unless the last one is still empty).
    void NewLine();
    void Clear();
    void Offset(TFloat dx, TFloat dy);
    bool IsEmpty() const;
    // Bounds of all points; zeros when there are none.
    TFloatRect GetBoundsRect() const;

    void DrawFill(TBitmap32& bitmap, TColor32 color) const;
    void DrawFill(TBitmap32& bitmap, const TCustomPolygonFiller& filler) const;
    // One-pixel outline (closed when Closed), antialiased when Antialiased.
    void DrawEdge(TBitmap32& bitmap, TColor32 color) const;
    void Draw(TBitmap32& bitmap, TColor32 outlineColor, TColor32 fillColor) const;
    void Draw(TBitmap32& bitmap, TColor32 outlineColor, const TCustomPolygonFiller& filler) const;

    // The outlines as a path (each outline closed when Closed), with the fill rule.
    QPainterPath ToPath() const;
    // Replaces the outlines by those of a path (curves flattened).
    void FromPath(const QPainterPath& path);
};

// Fills a path into bitmap with a filler; the shared worker of the polygon,
// line and text drawing.
void FillPath(TBitmap32& bitmap, const QPainterPath& path, bool antialiased,
              const TCustomPolygonFiller& filler);
