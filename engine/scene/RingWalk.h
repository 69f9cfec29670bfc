#pragma once
// The outline walk of a layer's rectangle with n points per side: along the
// first edge (fy 0) left to right, up the right edge, back along the far edge
// and down the left one; 4n - 4 points, each given as its place (fx, fy),
// both 0..1, to point.

template <class Point> void WalkRing(int n, Point&& point) {
    if (n < 2) return;
    const double last = n - 1;
    for (int i = 0; i < n; ++i)
        point(i / last, 0.0);
    for (int i = 1; i < n; ++i)
        point(1.0, i / last);
    for (int i = n - 2; i >= 0; --i)
        point(i / last, 1.0);
    for (int i = n - 2; i >= 1; --i)
        point(0.0, i / last);
}
