#pragma once
// The route frame's arithmetic on a route's stops (x, y, arrival, departure
// as fractions of the slide's length): each stop's travel and stay times,
// moving them, the route width's limits, and the grouping of rapid changes
// into one undo step.

#include "SimpleTypes.h"

#include <cstdint>
#include <functional>

// Travel and stay of stop Index in ms on a slide of LengthSeconds; 0, 0 for
// an index outside the stops.
void GetPointTimes(const TArrayVector4& Points, double LengthSeconds, int Index, int& TravelMs, int& StayMs);
// Gives stop Index the travel and stay times: a longer travel moves this stop
// and every later one, a longer stay moves this stop's departure and every
// later stop. Nothing for an index outside the stops or a slide of no length.
void SetPointTimes(TArrayVector4& Points, double LengthSeconds, int Index, int TravelMs, int StayMs);
// The route width in percent a typed value gives (5..100).
int ClampRouteWidthPercent(int Percent);

// Rapid edits make one undo step: a step is taken when more than 3000 ms
// passed since the last one taken here.
class TUndoGrouping {
public:
    using TClock = std::function<uint32_t()>;
    explicit TUndoGrouping(TClock Clock) : Clock(std::move(Clock)) {}
    // True when the caller is to take an undo step now.
    bool TakeStep();
    uint32_t LastTimeHistory = 0;

private:
    TClock Clock;
};
