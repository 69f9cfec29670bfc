/*
 * Turns a route's arrival and departure fractions into milliseconds and back, and spaces out undo
 * steps.
 */
#include "AnimPathTimes.h"

#include <algorithm>
#include <cmath>

void GetPointTimes(const TArrayVector4& Points, double LengthSeconds, int Index, int& TravelMs, int& StayMs) {
    TravelMs = StayMs = 0;
    if (Index < 0 || Index >= int(Points.size())) return;
    const TVector4& p = Points[size_t(Index)];
    const double previousDeparture = Index > 0 ? double(Points[size_t(Index - 1)].w) : 0.0;
    // On a 10 s slide, a previous departure of 0.2, an arrival of 0.5 and a departure of 0.6 give
    // 3000 ms of travel and 1000 ms of stay.
    TravelMs = int(std::lround(LengthSeconds * (double(p.z) - previousDeparture) * 1000.0));
    StayMs = int(std::lround((double(p.w) - double(p.z)) * LengthSeconds * 1000.0));
}

void SetPointTimes(TArrayVector4& Points, double LengthSeconds, int Index, int TravelMs, int StayMs) {
    if (Index < 0 || Index >= int(Points.size()) || LengthSeconds <= 0) return;
    int travel0 = 0, stay0 = 0;
    GetPointTimes(Points, LengthSeconds, Index, travel0, stay0);
    const double scale = LengthSeconds * 1000.0;
    if (TravelMs != travel0) {
        const float d = float((TravelMs - travel0) / scale);
        // Arrival and departure shift together, so the stays do not change and stay0 still holds
        // below.
        for (size_t i = size_t(Index); i < Points.size(); ++i) {
            Points[i].z += d;
            Points[i].w += d;
        }
    }
    if (StayMs != stay0) {
        const float d = float((StayMs - stay0) / scale);
        Points[size_t(Index)].w += d;
        for (size_t i = size_t(Index) + 1; i < Points.size(); ++i) {
            Points[i].z += d;
            Points[i].w += d;
        }
    }
}

int ClampRouteWidthPercent(int Percent) {
    return std::clamp(Percent, 5, 100);
}

bool TUndoGrouping::TakeStep() {
    const uint32_t now = Clock();
    // Unsigned subtraction stays right when the clock wraps; 0 means no step was taken yet. A
    // refused call leaves the time alone, so steady editing still gets a step once 3 s have
    // passed.
    if (uint32_t(now - LastTimeHistory) <= 3000 && LastTimeHistory != 0) return false;
    LastTimeHistory = now;
    return true;
}
