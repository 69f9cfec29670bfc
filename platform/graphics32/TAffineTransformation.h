#pragma once
// Affine transformations of the plane and drawing a bitmap through one.
//
// Points are mapped as (x', y') = M · (x, y, 1). Operations compose on the left
// (each new step applies after the previous ones). Angles are in degrees; with
// y growing downwards a positive angle turns counter-clockwise on screen:
// x' = x·cos a + y·sin a, y' = −x·sin a + y·cos a.

#include "TBitmap32.h"

class TAffineTransformation {
public:
    TAffineTransformation() { Clear(); }

    // Identity; SrcRect is left as it is.
    void Clear();
    void Translate(TFloat dx, TFloat dy);
    void Scale(TFloat sx, TFloat sy);
    void Scale(TFloat s) { Scale(s, s); }
    void Rotate(TFloat alpha);                       // about the origin
    void Rotate(TFloat cx, TFloat cy, TFloat alpha); // about (cx, cy)
    void Skew(TFloat fx, TFloat fy);                 // x' = x + fx·y, y' = y + fy·x

    TFloatPoint Transform(const TFloatPoint& p) const;
    // The inverse mapping; a singular matrix maps everything to (0, 0).
    TFloatPoint ReverseTransform(const TFloatPoint& p) const;
    // Bounds of SrcRect's corners after the transformation.
    TFloatRect GetTransformedBounds() const;
    bool IsInvertible() const;

    // The part of the source that is drawn (the whole source when left empty).
    TFloatRect SrcRect;
    // Row-major 2x3: [a b c; d e f] maps x' = a·x + b·y + c, y' = d·x + e·y + f.
    double M[2][3];
};

// Draws Src onto Dst through T: every target pixel inside the transformed
// bounds (and Dst's clip rectangle) whose centre maps back into T.SrcRect takes
// Src's sample there (nearest or bilinear after Src's resampler; the outside
// counts as transparent, so edges blend smoothly), combined as Src's draw mode,
// combine mode and master alpha say.
void Transform(TBitmap32& Dst, const TBitmap32& Src, const TAffineTransformation& T);
