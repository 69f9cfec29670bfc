#pragma once
// The pace of a generated slideshow: one slide time the user picks (2 to 20
// seconds) moves every slide together, each keeping the difference its
// template gave it against the template's most common slide time; a
// transition that no longer fits its slide shrinks in proportion. Both
// slideshow wizards set the pace this way, on a slider (position = -4 x
// seconds, so that left is slow) and a seconds edit.

#include <vector>

class TSlideContainer;

namespace WizardPace {

constexpr double kMinSlideTime = 2.0;
constexpr double kMaxSlideTime = 20.0;
// A transition never shrinks below this, also for a slide that lasts nothing.
constexpr double kMinTransition = 0.5;

// A slide's length and its transition's, in seconds.
struct TSlideTiming {
    double Length = 0;
    double Transition = 0;
};

// The template's most common slide length (compared in whole milliseconds; a
// tie goes to the first met), 7 s for a template without slides, at most 20 s.
double DefaultSlideTime(const std::vector<double>& TemplateLengths);

// What the pace applies to, taken right after a generation: per slide its
// length minus the default, its transition and its length.
struct TMaps {
    std::vector<double> Time, AnimTime, SlideTime;
};
TMaps MapsOf(const std::vector<TSlideTiming>& Generated, double DefaultSlideTime);

// Gives every slide the pace (clamped to 2..20 s): the slides the maps know
// get their own difference added; a transition that does not fit with the one
// before shrinks in proportion (never below half a second); slides added
// since take the pace or their transitions' sum. A second pass lengthens any
// slide shorter than its two transitions.
void Apply(double Pace, const TMaps& Maps, std::vector<TSlideTiming>& Slides);

// The slider and the edit: the seconds of a slider position (whole seconds,
// an exact half to the even one) and the slider position of a time.
double SecondsOfBar(int Position);
int BarOfSeconds(double Seconds);

// The lengths of a show's slides, and the pace applied to them in place
// under the show's lock (the render thread draws between two changes).
std::vector<TSlideTiming> TimingsOf(const TSlideContainer& Show);
void ApplyToShow(double Pace, const TMaps& Maps, TSlideContainer& Show);

} // namespace WizardPace
