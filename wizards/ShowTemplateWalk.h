#pragma once
// The walks over a show template's slides that the show generators share:
// which template slide comes next, what kind of slide it becomes for the
// user's files, when the walk takes its final step; the plan's walk that
// predicts the generated show; the slide timing that follows the music.
//
// The walks are bounded: a whole pass over the repeated slides that places
// nothing ends them (with the final step), so a template whose repeated
// slides cannot take the remaining files (only two-group slides while
// videos remain, or only slides without placeholders) does not add slides
// for ever.

#include "VeyTemplatesUtils.h"

#include <cstdint>
#include <functional>
#include <vector>

// What a template slide becomes in a generated show.
enum class TShowSlideKind { None, Photo, Video, Copy };

// The kind for the first unplaced photo P and video V (-1 for none, indexes
// of the user's order) on a template slide of Groups placeholder groups.
TShowSlideKind ShowSlideKindFor(int P, int V, int Groups);

// The shape of a template show the walks need.
struct TShowTemplateShape {
    int Count = 0;               // template slides
    bool SaveFirstSlide = false; // slide 0 is a reserved title slide
    bool SaveLastSlide = false;  // the last slide is a reserved closing slide
    // Placeholder groups of template slide i.
    std::function<int(int)> Groups;
};

// The generation walk. Fill(i, kind, final) appends and fills a slide for
// template slide i (placing files in Files) and returns false to stop the
// walk; Idle() runs after each step and returns false to stop (the user's
// stop). The number of steps that appended a slide.
int WalkShowTemplate(const TShowTemplateShape& Shape, TGenerateManagerFiles& Files,
                     const std::function<bool(int Index, TShowSlideKind Kind, bool Final)>& Fill,
                     const std::function<bool()>& Idle = {});

// The photo for a placeholder of group Group on a slide whose first unplaced
// photo was Begin, as the generators place it; -1 when there is no photo.
int PhotoForPlaceholder(const TGenerateManagerFiles& Files, int Begin, int Group, bool Final);

// The plan's walk: Visit(i, type) for every slide of the predicted show
// (type 1 the reserved first, 2 the reserved last, 0 the others) returns the
// slide's placeholder groups. FileCount < 0: no file list, the show of 15
// slides. The placeholder total; SlideCount receives the slides planned.
int WalkShowTemplatePlan(const TShowTemplateShape& Shape, int FileCount, int& SlideCount,
                         const std::function<int(int Index, int Type)>& Visit);

// Slide times that follow Music ms of music over Slides slides: each slide
// C ms (the first) or C + T ms, each transition T ms. False (nothing timed)
// without slides or music.
bool ShowMusicTiming(int64_t MusicMs, int Slides, int64_t& C, int64_t& T);
