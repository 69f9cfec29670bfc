#pragma once
// Points and rectangles of the 2-D picture code, integer and single precision.
// Kept apart from TBitmap32.h so that value types such as key frames can hold
// a rectangle without pulling in QImage.
//
// Integer rectangles exclude Right and Bottom, as everywhere in the program.

using TFloat = float;

struct TPoint {
    int X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};
struct TFloatPoint {
    TFloat X = 0, Y = 0;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};
struct TFloatRect {
    TFloat Left = 0, Top = 0, Right = 0, Bottom = 0;
    TFloat Width() const { return Right - Left; }
    TFloat Height() const { return Bottom - Top; }
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

inline TPoint Point(int x, int y) {
    return TPoint{x, y};
}
inline TRect Rect(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}
inline TFloatPoint FloatPoint(TFloat x, TFloat y) {
    return TFloatPoint{x, y};
}
inline TFloatRect FloatRect(TFloat l, TFloat t, TFloat r, TFloat b) {
    return TFloatRect{l, t, r, b};
}
// Intersection; an empty result is all zeros. Returns whether it is non-empty.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
TRect OffsetRectCopy(const TRect& r, int dx, int dy);
