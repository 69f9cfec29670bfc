#pragma once
// Arithmetic the painted controls share: rounding halves to the even
// neighbour, and the mapping between a value range and a pixel track that
// stays finite when the range or the track is empty (a drag over an empty
// range changes nothing, and its handles sit at the track start).

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace painted {

// Nearest integer, halves to even; non-finite values give 0.
inline int64_t RoundEven(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::nearbyint(v));
}

// Pixel offset of v on a track of length len for the range lo..hi.
inline int64_t ValueToPixel(int64_t v, int64_t lo, int64_t hi, int64_t len) {
    if (hi == lo || len <= 0) return 0;
    return RoundEven(double(v - lo) / double(hi - lo) * double(len));
}

// Value at offset m on a track of length len, kept within lo..hi.
inline int64_t PixelToValue(int64_t m, int64_t len, int64_t lo, int64_t hi) {
    if (len <= 0 || hi <= lo) return lo;
    int64_t v = RoundEven(double(m) / double(len) * double(hi - lo)) + lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

// Stores v; true when it differed (the caller repaints).
template <class T> bool Change(T& slot, const T& v) {
    if (slot == v) return false;
    slot = v;
    return true;
}

// A track thickness: at least 3 px; the control grows to hold it.
inline bool ChangeTrackSize(QWidget& control, int& slot, int v) {
    if (!Change(slot, std::max(v, 3))) return false;
    if (control.height() < slot) control.resize(control.width(), slot);
    return true;
}

} // namespace painted
