#include "MotionField.h"

#include <array>
#include <cmath>

namespace MotionField {

namespace {

// Circular distance of two sectors.
int sectorGap(int i, int m) {
    const int d = std::abs(i - m);
    return std::min(d, kSectors - d);
}

// Degrees of a direction in [0, 360), whole, halves to even; the cosine is
// taken from y and the sine from x, so 0 points down the picture.
int sectorOf(TVector2 v) {
    Vec2Normalize(v);
    const double deg = AngleFromCosSin2Pi(v.y, v.x) * 180.0 / M_PI;
    // A force of a damaged model so far away that its direction overflows.
    if (!std::isfinite(deg)) return 0;
    const int s = int(std::nearbyint(deg));
    return ((s % kSectors) + kSectors) % kSectors;
}

struct TSector {
    const TForce* Force = nullptr;
    Single Distance = kFar;
};

} // namespace

bool SectorWithin(int i, int m, int h) {
    return sectorGap(((i % kSectors) + kSectors) % kSectors, ((m % kSectors) + kSectors) % kSectors) < h;
}

TVector3 EvaluateFlowAtPoint(const TArrayForces& Forces, const TVector2& P, Single& Distance) {
    std::array<TSector, kSectors> sectors{};
    Distance = kFar;
    int nearest = -1;
    for (const TForce& f : Forces) {
        const Single d = SegmentDistance(f.Segment, P);
        if (d < kOnForce) {
            sectors.fill(TSector{});
            sectors[0] = {&f, d};
            Distance = d;
            nearest = 0;
            break;
        }
        TVector2 S, M, E;
        if (f.Value == 1) {
            S = Vec2Sub(P, SegmentBegin(f.Segment));
            M = Vec2Sub(P, SegmentCenter(f.Segment));
            E = Vec2Sub(P, SegmentEnd(f.Segment));
        } else {
            M = Vec2Sub(P, f.Segment.ray.Point);
            TVector2 N = Vec2Perp(M);
            Vec2Normalize(N);
            S = {Single(M.x + 0.2 * N.x), Single(M.y + 0.2 * N.y)};
            E = {Single(M.x - 0.2 * N.x), Single(M.y - 0.2 * N.y)};
        }
        const int s = sectorOf(S), m = sectorOf(M), e = sectorOf(E);
        const int w = std::min({std::abs(e - s), std::abs(e - s + 360), std::abs(e - s - 360)});
        const int h = int(std::nearbyint(w / 2.0)) + 1;
        for (int i = 0; i < kSectors; ++i) {
            if (sectorGap(i, m) >= h || !(d < sectors[size_t(i)].Distance)) continue;
            sectors[size_t(i)] = {&f, d};
            if (d < Distance) {
                Distance = d;
                nearest = i;
            }
        }
    }

    double sumX = 0, sumY = 0, total = 0;
    for (const TSector& s : sectors) {
        if (!s.Force) continue;
        const double w = s.Distance < kNear ? 1.0 : kNear / double(s.Distance);
        sumX += w * s.Force->Segment.ray.Vec.x;
        sumY += w * s.Force->Segment.ray.Vec.y;
        total += w;
    }
    // No force, or nothing seen (a damaged force of no finite distance):
    // the point rests rather than taking a division by zero.
    if (!(total > 0) || !std::isfinite(sumX / total) || !std::isfinite(sumY / total)) return {};
    TVector2 avg{Single(sumX / total), Single(sumY / total)};
    const Single L = std::clamp(Vec2Length(avg), Single(0), Single(1));
    Vec2Normalize(avg);
    TVector3 flow{avg.x * L, avg.y * L, 0};
    if (nearest >= 0) {
        const TSector& n = sectors[size_t(nearest)];
        const Single k = n.Force->Value == 1 ? 1 - n.Distance : std::min(5 * n.Distance, Single(1));
        flow.z = k * L;
    }
    return flow;
}

} // namespace MotionField
