/*
 * Changes the pace of a generated show while keeping the template's rhythm. MapsOf records how far
 * each slide departs from the default time; Apply adds these offsets to a new pace and fits the
 * transitions; ApplyToShow does so on a real show under its lock. Lengths are in seconds.
 */
#include "WizardPace.h"

#include "Slide.h"
#include "SlideContainer.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace WizardPace {

double DefaultSlideTime(const std::vector<double>& TemplateLengths) {
    if (TemplateLengths.empty()) return 7.0;
    // Lengths are counted in whole milliseconds so that rounding noise does not split equal ones.
    // A tie goes to the length met first: 5, 7, 7, 5 gives 5.
    std::map<long long, int> counts;
    for (double length : TemplateLengths)
        ++counts[std::llround(length * 1000)];
    long long best = 0;
    int bestCount = 0;
    for (double length : TemplateLengths) {
        const long long ms = std::llround(length * 1000);
        if (counts[ms] > bestCount) {
            best = ms;
            bestCount = counts[ms];
        }
    }
    return std::min(best / 1000.0, kMaxSlideTime);
}

TMaps MapsOf(const std::vector<TSlideTiming>& Generated, double DefaultSlideTime) {
    TMaps maps;
    for (const TSlideTiming& slide : Generated) {
        // A signed offset: with a default of 7, a slide of 9 stores 2 and lasts 7 at pace 5.
        maps.Time.push_back(slide.Length - DefaultSlideTime);
        maps.AnimTime.push_back(slide.Transition);
        maps.SlideTime.push_back(slide.Length);
    }
    return maps;
}

void Apply(double Pace, const TMaps& Maps, std::vector<TSlideTiming>& Slides) {
    const double pace = std::clamp(Pace, kMinSlideTime, kMaxSlideTime);
    const size_t known = std::min({Maps.Time.size(), Maps.AnimTime.size(), Maps.SlideTime.size()});
    for (size_t i = 0; i < Slides.size(); ++i) {
        TSlideTiming& slide = Slides[i];
        if (i < known) {
            const double length = pace + Maps.Time[i];
            // A slide must hold its own transition and the previous one. With length 3, template
            // length 7 and transitions of 2, it needs 4, so its transition shrinks to 3 * 2 / 7,
            // about 0.86, or to kMinTransition if that is greater.
            const double need = Maps.AnimTime[i] + (i > 0 ? Maps.AnimTime[i - 1] : 0.0);
            slide.Length = length;
            if (length >= need)
                slide.Transition = Maps.AnimTime[i];
            else if (Maps.SlideTime[i] <= 0)
                // A template slide that lasts nothing gives no proportion: the floor.
                slide.Transition = kMinTransition;
            else
                slide.Transition = std::max(kMinTransition, length * Maps.AnimTime[i] / Maps.SlideTime[i]);
        } else {
            const double need = slide.Transition + (i > 0 ? Slides[i - 1].Transition : 0.0);
            slide.Length = std::max(pace, need);
        }
    }
    // Offsets can leave a length too short or even negative. This pass changes no transitions, so
    // one run is enough.
    for (size_t i = 0; i < Slides.size(); ++i) {
        const double need = Slides[i].Transition + (i > 0 ? Slides[i - 1].Transition : 0.0);
        if (Slides[i].Length < need) Slides[i].Length = need;
    }
}

double SecondsOfBar(int Position) {
    // The bar counts negative quarter seconds: -28 gives 7, and -30 (7.5) gives 8.
    return std::nearbyint(-Position / 4.0); // the default rounding: halves to even
}

int BarOfSeconds(double Seconds) {
    return int(std::lround(-Seconds * 4));
}

std::vector<TSlideTiming> TimingsOf(const TSlideContainer& Show) {
    std::vector<TSlideTiming> timings;
    for (int i = 0; i < Show.Count(); ++i)
        if (const TSlide* slide = Show.Get(i))
            timings.push_back({slide->mTimeLength, slide->mAnimationLength});
    return timings;
}

void ApplyToShow(double Pace, const TMaps& Maps, TSlideContainer& Show) {
    Show.beginLock();
    std::vector<TSlideTiming> timings = TimingsOf(Show);
    Apply(Pace, Maps, timings);
    // TimingsOf skips null slides, so t counts separately from i.
    for (int i = 0, t = 0; i < Show.Count() && size_t(t) < timings.size(); ++i)
        if (TSlide* slide = Show.Get(i)) {
            slide->mTimeLength = timings[t].Length;
            slide->mAnimationLength = timings[t].Transition;
            ++t;
        }
    Show.updateSlideTime();
    Show.endLock();
}

} // namespace WizardPace
