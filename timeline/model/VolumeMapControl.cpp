/*
 * Keeps a time-ordered list of volume points and interpolates between neighbours to answer what
 * the volume is at a given moment. AddDefPoint and GetVolume both find their segment with
 * firstAtOrAfter, which is correct only on ascending times, so after an unsorted AddPoint or a
 * SetPoint that changes a time, Sort must run before either is called. The remaining functions are
 * stateless segment and rectangle tests, built on interpolation and on the sign of a cross
 * product.
 */
#include "VolumeMapControl.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>

void TVolumeMapControl::Clear() {
    mPoints.clear();
    mMaxDuration = DefaultMaxDuration;
    mLastPoint = -1;
}

void TVolumeMapControl::Assign(const TVolumeMapControl* source) {
    Clear();
    if (!source) return;
    mMaxDuration = source->mMaxDuration;
    mPoints = source->mPoints;
}

int TVolumeMapControl::AddPoint(const TVolumePoint& point, bool sortAfter) {
    if (point.Time < 0) return -1;
    mPoints.push_back(point);
    const int index = Count() - 1;
    if (sortAfter) Sort();
    return index;
}

// The points must be sorted on entry, because the first and last are taken as the ends of the
// envelope. With points (0, 100) and (1000, 50), time 200 gives 0.2 * -50 + 100 = 90. A negative
// time gets a volume too, but AddPoint then refuses it and -1 comes back.
int TVolumeMapControl::AddDefPoint(int64_t time) {
    if (mPoints.empty()) return AddPoint({time, 100}, false);
    int32_t volume;
    if (time <= mPoints.front().Time) {
        volume = mPoints.front().Volume;
    } else if (time >= mPoints.back().Time) {
        volume = mPoints.back().Volume;
    } else {
        // next is the first point at or after time; the one before it lies
        // strictly before time, so the span is never empty.
        const int next = firstAtOrAfter(0, time);
        const TVolumePoint& a = mPoints[size_t(next - 1)];
        const TVolumePoint& b = mPoints[size_t(next)];
        volume = RoundInt(double(time - a.Time) / double(b.Time - a.Time) * (b.Volume - a.Volume) + a.Volume);
    }
    // The result is the index before sorting, so for a point placed between others it is not its
    // final position.
    return AddPoint({time, volume}, true);
}

TVolumePoint TVolumeMapControl::GetPoint(int index) const {
    if (index < 0 || index >= Count()) return {};
    return mPoints[size_t(index)];
}

void TVolumeMapControl::SetPoint(int index, const TVolumePoint& point) {
    if (index < 0 || index >= Count()) return;
    mPoints[size_t(index)] = point;
}

bool TVolumeMapControl::DelPoint(int index) {
    if (index < 0 || index >= Count()) return false;
    mPoints.erase(mPoints.begin() + index);
    return true;
}

void TVolumeMapControl::Sort() {
    std::stable_sort(mPoints.begin(), mPoints.end(),
                     [](const TVolumePoint& a, const TVolumePoint& b) { return a.Time < b.Time; });
}

// A linear scan that returns the first match, hence the need for ascending times; -1 means every
// point from the given index on lies before time.
int TVolumeMapControl::firstAtOrAfter(int from, int64_t time) const {
    for (int i = from; i < Count(); ++i)
        if (mPoints[size_t(i)].Time >= time) return i;
    return -1;
}

int TVolumeMapControl::GetVolume(int64_t time) {
    const int count = Count();
    if (count == 0) return 100;
    if (count == 1) return mPoints[0].Volume;

    // Players ask for times slightly later than the last one: start from the
    // cached segment when it still lies before time.
    int start = 0;
    // The cached index is checked against the current points before use, so a value left over from
    // an edit does no harm while the list is sorted: either the point before it is still at or
    // before time, or the scan starts from 0. A jump backwards fails the same check.
    if (mLastPoint >= 1 && mLastPoint < count && mPoints[size_t(mLastPoint - 1)].Time <= time)
        start = mLastPoint;
    int i = firstAtOrAfter(start, time);
    if (i < 0 && start > 0 && time < mPoints.back().Time) i = firstAtOrAfter(0, time);

    if (i < 0) {
        // Past the end the last segment is cached, so later times scan one point only.
        mLastPoint = count - 1;
        return mPoints.back().Volume;
    }
    mLastPoint = i;
    if (i == 0) return mPoints[0].Volume;
    const TVolumePoint& a = mPoints[size_t(i - 1)];
    const TVolumePoint& b = mPoints[size_t(i)];
    // Two points at one time, reached from the cached start: the point reached
    // keeps the line continuous (and nothing divides by zero).
    if (b.Time == a.Time) return b.Volume;
    return RoundInt(double(time - a.Time) / double(b.Time - a.Time) * (b.Volume - a.Volume) + a.Volume);
}

bool IsPointOnLine(QPoint P, QPoint A, QPoint B, double Delta) {
    const int minX = std::min(A.x(), B.x());
    const int maxX = std::max(A.x(), B.x());
    if (P.x() < minX || P.x() > maxX) return false;
    double y;
    if (A.x() == B.x()) {
        y = A.y();
    } else {
        const QPoint& left = A.x() < B.x() ? A : B;
        const QPoint& right = A.x() < B.x() ? B : A;
        // Interpolated from left to right whichever way the segment was given. For A (0, 100), B
        // (10, 50) and P (4, 82), y is 100 + 0.4 * -50 = 80, so P is 2 away and a Delta of 3
        // accepts it.
        y = left.y() + double(P.x() - left.x()) / double(right.x() - left.x()) * double(right.y() - left.y());
    }
    return std::fabs(double(P.y()) - y) <= Delta;
}

double GetYOnLine(double X, QPoint A, QPoint B) {
    if (X < std::min(A.x(), B.x()) || X > std::max(A.x(), B.x())) return 0;
    if (A.x() == B.x()) return A.y();
    return A.y() + (X - A.x()) / double(B.x() - A.x()) * double(B.y() - A.y());
}

namespace {

// The cross product of (b - a) and (c - a), exact for any 32-bit coordinates:
// pixel coordinates of a long show overflow 32-bit products.
int crossSign(QPoint a, QPoint b, QPoint c) {
    // A difference of two 32-bit values needs 33 bits, so a product of two can exceed 64; hence
    // the widening before subtracting and again before multiplying.
    const __int128 ux = int64_t(b.x()) - a.x(), uy = int64_t(b.y()) - a.y();
    const __int128 vx = int64_t(c.x()) - a.x(), vy = int64_t(c.y()) - a.y();
    const __int128 cross = ux * vy - uy * vx;
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

} // namespace

// Each segment's ends must not lie strictly on the same side of the other's line. A zero sign, an
// end exactly on the line, makes the product 0 and so counts as touching.
bool IsLineCrossLine(QPoint A1, QPoint A2, QPoint B1, QPoint B2) {
    if (crossSign(B1, B2, A1) * crossSign(B1, B2, A2) > 0) return false;
    if (crossSign(A1, A2, B1) * crossSign(A1, A2, B2) > 0) return false;
    return true;
}

bool IsPointInRect(QPoint P, const QRect& R) {
    const int left = std::min(R.left(), R.right()), right = std::max(R.left(), R.right());
    const int top = std::min(R.top(), R.bottom()), bottom = std::max(R.top(), R.bottom());
    return P.x() >= left && P.x() <= right && P.y() >= top && P.y() <= bottom;
}

bool IsLineInRect(QPoint A, QPoint B, const QRect& R) {
    // Covers a segment wholly inside, which crosses no edge; the edge tests below then only have
    // to find one that passes through with both ends outside.
    if (IsPointInRect(A, R) || IsPointInRect(B, R)) return true;
    const QPoint topLeft(R.left(), R.top()), topRight(R.right(), R.top());
    const QPoint bottomLeft(R.left(), R.bottom()), bottomRight(R.right(), R.bottom());
    return IsLineCrossLine(A, B, topLeft, topRight) || IsLineCrossLine(A, B, bottomLeft, bottomRight) ||
           IsLineCrossLine(A, B, bottomLeft, topLeft) || IsLineCrossLine(A, B, bottomRight, topRight);
}
