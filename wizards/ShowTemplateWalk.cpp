/*
 * Decides which template slide comes next and what it becomes for the files left, without touching
 * slides itself. WalkShowTemplate drives the generation, calling Fill and then reading the file
 * list to see what was placed; WalkShowTemplatePlan predicts a show from counts alone.
 * ShowMusicTiming is pure arithmetic on the music's length.
 */
#include "ShowTemplateWalk.h"

#include <cmath>

TShowSlideKind ShowSlideKindFor(int P, int V, int Groups) {
    // The order of the tests matters. With P 3 and V 1, two groups give Photo, one gives Video and
    // none gives Copy; with no photo left, two groups give None.
    if (P != -1 && (V == -1 || P < V || Groups >= 2)) return TShowSlideKind::Photo;
    if (V != -1 && Groups == 1) return TShowSlideKind::Video;
    if (Groups == 0) return TShowSlideKind::Copy;
    return TShowSlideKind::None;
}

int WalkShowTemplate(const TShowTemplateShape& Shape, TGenerateManagerFiles& Files,
                     const std::function<bool(int, TShowSlideKind, bool)>& Fill,
                     const std::function<bool()>& Idle) {
    const int count = Shape.Count;
    const int reserved = Shape.SaveLastSlide && count > 0 ? Shape.Groups(count - 1) : 0;
    const int e = Shape.SaveLastSlide ? count - 1 : count;
    const int first = Shape.SaveFirstSlide ? 1 : 0;
    // A pass over the repeated slides is this many steps.
    const int pass = std::max(1, e - first);
    int idleSteps = 0, appended = 0;
    int i = 0;
    bool final = false;
    while (i >= 0 && i < count) {
        int p = Files.GetNextPhoto(), v = Files.GetNextVideo();
        if (final && p == -1 && v == -1) {
            p = Files.GetRandomPhoto();
            if (p == -1) v = Files.GetRandomVideo();
        }
        const TShowSlideKind kind = ShowSlideKindFor(p, v, Shape.Groups(i));
        const int unplacedBefore = Files.NoAddedCount();
        if (kind != TShowSlideKind::None) {
            ++appended;
            if (!Fill(i, kind, final)) break;
        }
        if (Idle && !Idle()) break;
        const bool repeated = i >= first && i < e;
        if (Files.NoAddedCount() < unplacedBefore || !repeated)
            idleSteps = 0;
        else
            ++idleSteps;
        // With 5 slides and both ends reserved, i runs 0, 1, 2, 3, 1, 2, 3; slide 4 is reached
        // only through the jump below.
        i = i + 1 > e - 1 ? first : i + 1;
        if (final) break;
        const int unplaced = Files.NoAddedCount();
        if ((reserved >= 1 && unplaced <= reserved) || unplaced == 0 || idleSteps >= pass) {
            // Without a reserved last slide e equals count, so the loop ends here and no final
            // step runs.
            i = e;
            final = true;
        }
    }
    return appended;
}

int PhotoForPlaceholder(const TGenerateManagerFiles& Files, int Begin, int Group, bool Final) {
    int photo = Begin < 0 ? -1 : Files.GetNextPhoto(Begin, Group - 1);
    // When the lookup finds no photo, the final slide takes the first one, other slides a random
    // one.
    if (photo < 0 || photo >= Files.Count()) photo = Final ? Files.GetFirstPhoto() : Files.GetRandomPhoto();
    return photo;
}

int WalkShowTemplatePlan(const TShowTemplateShape& Shape, int FileCount, int& SlideCount,
                         const std::function<int(int, int)>& Visit) {
    SlideCount = 0;
    const int count = Shape.Count;
    if (count <= 0) return 0;
    const int first = Shape.SaveFirstSlide ? 1 : 0;
    const int last = Shape.SaveLastSlide ? count - 2 : count - 1;
    const int reserved = Shape.SaveLastSlide ? Shape.Groups(count - 1) : 0;
    int total = 0;
    if (Shape.SaveFirstSlide) {
        ++SlideCount;
        total += Visit(0, 1);
    }
    const int limit = Shape.SaveLastSlide ? 14 : 15;
    // Without a file list the limit is 14 before a reserved last slide, 15 in all.
    const auto goOn = [&] { return FileCount >= 0 ? total < FileCount - reserved : SlideCount < limit; };
    if (last >= first) {
        // One whole pass that adds no placeholder ends it: no repeated slide can take a file.
        const int pass = last - first + 1;
        int idleSteps = 0;
        for (int i = first; goOn() && idleSteps < pass;) {
            ++SlideCount;
            const int groups = Visit(i, 0);
            total += groups;
            idleSteps = groups > 0 ? 0 : idleSteps + 1;
            i = i + 1 > last ? first : i + 1;
        }
    }
    if (Shape.SaveLastSlide && last + 1 < count && last + 1 >= 0) {
        ++SlideCount;
        total += Visit(last + 1, 2);
    }
    return total;
}

bool ShowMusicTiming(int64_t MusicMs, int Slides, int64_t& C, int64_t& T) {
    C = T = 0;
    if (Slides <= 0 || MusicMs <= 0) return false;
    C = std::llround(double(MusicMs) / Slides);
    T = std::llround(double(C) * 0.2);
    // 20 000 ms over 10 slides give C 2000 and T 400; T rises to 500 and C drops to 1500, so C + T
    // stays 2000.
    if (T < 500 && C > 1000) {
        T = 500;
        C -= 500;
    }
    return true;
}
