#pragma once
// A volume envelope: points in time (ms) with a volume in percent, linear
// between points, flat before the first and after the last. Used on the
// user-interface thread only: GetVolume caches the segment it found.
//
// Also the small geometry routines the views use to hit-test volume lines.
// Rectangles are read as four edges (QRect::left/top/right/bottom as stored),
// which may come in either order.

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

struct TVolumePoint {
    int64_t Time = 0;     // ms
    int32_t Volume = 100; // percent; 100 plays unchanged, 0 is silent
};
using TVolumePoints = std::vector<TVolumePoint>;

class TVolumeMapControl {
public:
    static constexpr int64_t DefaultMaxDuration = 2147483647;

    TVolumeMapControl() { Clear(); }

    // No points, MaxDuration at its default, cache reset.
    void Clear();
    // Copies MaxDuration and the points; nullptr only clears.
    void Assign(const TVolumeMapControl* source);

    // Appends (then sorts when sortAfter); -1 for a negative time. Returns the
    // index it was appended at, before sorting.
    int AddPoint(const TVolumePoint& point, bool sortAfter);
    // Adds a point at time whose volume leaves the envelope's shape unchanged.
    int AddDefPoint(int64_t time);
    // An initialised point (0 ms, 100 %) when index is out of range.
    TVolumePoint GetPoint(int index) const;
    // Ignored when out of range; does not sort.
    void SetPoint(int index, const TVolumePoint& point);
    bool DelPoint(int index);
    // By time, ascending; equal times keep their order.
    void Sort();
    void ResetLastBufferParams() { mLastPoint = -1; }

    // Volume in percent at time (ms).
    int GetVolume(int64_t time);

    int Count() const { return int(mPoints.size()); }
    const TVolumePoints& Points() const { return mPoints; }
    // What the envelope covers (ms); GetVolume ignores it.
    int64_t MaxDuration() const { return mMaxDuration; }
    void SetMaxDuration(int64_t value) { mMaxDuration = value; }

private:
    int firstAtOrAfter(int from, int64_t time) const;

    TVolumePoints mPoints;
    int64_t mMaxDuration = DefaultMaxDuration;
    int mLastPoint = -1;
};

// Whether P lies within Delta (vertically) of segment AB, P.x inside its x range.
bool IsPointOnLine(QPoint P, QPoint A, QPoint B, double Delta);
// y of segment AB at X; 0 outside its x range; A.y for a vertical segment.
double GetYOnLine(double X, QPoint A, QPoint B);
// Whether the segments cross or touch (collinear ones count as crossing).
bool IsLineCrossLine(QPoint A1, QPoint A2, QPoint B1, QPoint B2);
// Inside or on the border.
bool IsPointInRect(QPoint P, const QRect& R);
// An end inside R, or the segment crossing one of its edges.
bool IsLineInRect(QPoint A, QPoint B, const QRect& R);
