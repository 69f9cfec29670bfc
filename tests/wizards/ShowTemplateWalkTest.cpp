// The walks of the show generators over template shapes and file lists: which
// template slide takes which file, the kinds of slides, the bounded walks of
// templates that cannot place the remaining files, the plan's walk, and the
// slide timing that follows the music.

#include "ShowTemplateWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TShowTemplateShape shapeOf(std::vector<int> Groups, bool First, bool Last) {
    TShowTemplateShape shape;
    shape.Count = int(Groups.size());
    shape.SaveFirstSlide = First;
    shape.SaveLastSlide = Last;
    shape.Groups = [Groups](int Index) { return Groups[size_t(Index)]; };
    return shape;
}

TGenerateManagerFiles filesOf(const QStringList& Lines) {
    TGenerateManagerFiles files;
    files.Fill(Lines, {}, nullptr, nullptr, false, gofmDefault, false, nullptr, nullptr, nullptr);
    return files;
}

// Walks Shape as the generator places files: each step as "<template
// slide>:<files>" ("p2" photo line 2, "v1" video line 1, "-" nothing placed).
std::vector<std::string> walk(const TShowTemplateShape& Shape, TGenerateManagerFiles& Files) {
    std::vector<std::string> steps;
    WalkShowTemplate(Shape, Files, [&](int Index, TShowSlideKind Kind, bool Final) {
        std::string placed;
        if (Kind == TShowSlideKind::Photo) {
            const int begin = Files.GetNextPhoto();
            for (int group = 1; group <= Shape.Groups(Index); ++group) {
                const int photo = PhotoForPlaceholder(Files, begin, group, Final);
                if (photo < 0) continue;
                Files.FileList[size_t(photo)].Added = true;
                placed += "p" + std::to_string(photo + 1);
            }
        } else if (Kind == TShowSlideKind::Video) {
            int v = Files.GetNextVideo();
            if (v == -1 && Final) v = Files.GetRandomVideo();
            if (v != -1) {
                Files.FileList[size_t(v)].Added = true;
                placed += "v" + std::to_string(v + 1);
            }
        }
        steps.push_back(std::to_string(Index) + ":" + (placed.empty() ? "-" : placed));
        return true;
    });
    return steps;
}

using TSteps = std::vector<std::string>;

TEST(ShowTemplateWalk, PlacesFilesOverTheTemplatesSlides) {
    struct TCase {
        const char* Name;
        std::vector<int> Groups;
        bool First, Last;
        QStringList Files;
        TSteps Expected;
    };
    const std::vector<TCase> cases = {
        {"reserved first and last, the middle repeated",
         {1, 1, 1, 1},
         true,
         true,
         {"photo=a", "photo=b", "photo=c", "photo=d", "photo=e"},
         {"0:p1", "1:p2", "2:p3", "1:p4", "3:p5"}},
        {"photo, video, photo on a one-group slide",
         {1},
         false,
         false,
         {"photo=a", "video=b", "photo=c"},
         {"0:p1", "0:v2", "0:p3"}},
        {"a two-group slide is skipped while only videos remain",
         {1, 2},
         false,
         false,
         {"video=a", "video=b"},
         {"0:v1", "0:v2"}},
        {"a slide without placeholders is copied",
         {1, 0},
         false,
         false,
         {"photo=a", "photo=b"},
         {"0:p1", "1:-", "0:p2"}},
        {"a two-group slide takes the next two photos",
         {2},
         false,
         false,
         {"photo=a", "photo=b", "photo=c", "photo=d"},
         {"0:p1p2", "0:p3p4"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGenerateManagerFiles files = filesOf(c.Files);
        EXPECT_EQ(walk(shapeOf(c.Groups, c.First, c.Last), files), c.Expected);
        EXPECT_EQ(files.NoAddedCount(), 0);
    }
}

TEST(ShowTemplateWalk, EndsWhenTheRepeatedSlidesCannotPlaceTheRemainingFiles) {
    // Only slides without placeholders between the reserved ones: one pass,
    // then the final step on the closing slide.
    TGenerateManagerFiles photos = filesOf({"photo=a", "photo=b", "photo=c"});
    const TSteps onlyEmpty = walk(shapeOf({1, 0, 0, 1}, true, true), photos);
    EXPECT_EQ(onlyEmpty, (TSteps{"0:p1", "1:-", "2:-", "3:p2"}));
    // Two-group slides while videos remain: nothing is appended, the walk ends.
    TGenerateManagerFiles videos = filesOf({"photo=a", "video=b", "video=c"});
    const TSteps twoGroups = walk(shapeOf({2, 2}, false, false), videos);
    ASSERT_FALSE(twoGroups.empty());
    EXPECT_LE(twoGroups.size(), 4u);
    EXPECT_EQ(videos.GetNextPhoto(), -1);
}

TEST(ShowTemplateWalk, StopsWhenTheFillOrTheUserSaysSo) {
    TGenerateManagerFiles files = filesOf({"photo=a", "photo=b", "photo=c"});
    int steps = 0;
    WalkShowTemplate(
        shapeOf({1}, false, false), files,
        [&](int, TShowSlideKind, bool) {
            files.FileList[size_t(files.GetNextPhoto())].Added = true;
            return true;
        },
        [&] { return ++steps < 2; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(files.NoAddedCount(), 1);
}

TEST(ShowTemplateWalk, PlansTheShow) {
    std::vector<int> visited, types;
    const auto visit = [&](const std::vector<int>& Groups) {
        return [&, Groups](int Index, int Type) {
            visited.push_back(Index);
            types.push_back(Type);
            return Groups[size_t(Index)];
        };
    };
    // Without files: 15 slides, the reserved last one among them; the total
    // of their placeholders.
    const std::vector<int> groups = {1, 2, 1, 1};
    int slides = 0;
    int total = WalkShowTemplatePlan(shapeOf(groups, true, true), -1, slides, visit(groups));
    EXPECT_EQ(slides, 15);
    EXPECT_EQ(visited.size(), 15u);
    EXPECT_EQ(types.front(), 1);
    EXPECT_EQ(types.back(), 2);
    EXPECT_EQ(total, 1 + 7 * 2 + 6 * 1 + 1);
    // With files: the placeholders cover them.
    visited.clear();
    types.clear();
    total = WalkShowTemplatePlan(shapeOf(groups, true, true), 9, slides, visit(groups));
    EXPECT_GE(total, 9);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 2, 1, 3}));
    // Repeated slides without placeholders: one pass, not for ever.
    visited.clear();
    const std::vector<int> empty = {1, 0, 0, 1};
    WalkShowTemplatePlan(shapeOf(empty, true, true), 9, slides, visit(empty));
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ShowTemplateWalk, TimesTheSlidesToTheMusic) {
    struct TCase {
        int64_t Music;
        int Slides;
        int64_t C, T;
    };
    for (const TCase& c :
         {TCase{60000, 10, 6000, 1200}, TCase{30000, 15, 1500, 500}, TCase{60000, 100, 600, 120}}) {
        int64_t slide = 0, transition = 0;
        ASSERT_TRUE(ShowMusicTiming(c.Music, c.Slides, slide, transition));
        EXPECT_EQ(slide, c.C) << c.Music << " over " << c.Slides;
        EXPECT_EQ(transition, c.T) << c.Music << " over " << c.Slides;
    }
    // No slide or no music: nothing is timed (no division by zero).
    int64_t slide = 1, transition = 1;
    EXPECT_FALSE(ShowMusicTiming(60000, 0, slide, transition));
    EXPECT_FALSE(ShowMusicTiming(0, 10, slide, transition));
}

} // namespace
