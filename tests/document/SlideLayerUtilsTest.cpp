// Slide and layer utilities: the transition background, the layer lists and
// their mask grouping, display names, video counts, the slide's own clip,
// placeholder info and the visible span of a layer.
#include "SlideLayerUtils.h"

#include "BackgroundData.h"
#include "DocUtilTestSupport.h"
#include "EffectsAndCropData.h"
#include "LayerCamera.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideImagesInfo.h"
#include "SlideShowSettings.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Calls the slide and layer helpers on small scenes built in memory and compares their results
// with tables of cases, whose names appear in the failure messages. The base fixture supplies the
// global SlideContainer, test pictures and registered textures. Layers are put on a slide first
// and then set up through the returned pointers, so the setup has to be finished before the helper
// under test runs. Several tests also pass null arguments, which the helpers must accept.
class SlideLayerUtilsTest : public docutiltest::TexturedScene {};

// Turns a layer list into readable lines, the layer's name followed by the entry's text if it has
// one. A layer missing from the map makes at() throw, so an unexpected or null entry cannot go
// unnoticed.
QStringList describe(const TLayerList& list, const std::map<const TLayer*, QString>& names) {
    QStringList out;
    for (const TLayerListEntry& e : list)
        out << names.at(e.Layer) + (e.Text.isEmpty() ? QString() : QLatin1Char(' ') + e.Text);
    return out;
}

TEST_F(SlideLayerUtilsTest, TransitionBackgroundIsUsedOnlyWhenEnabledAndNotPlainBlack) {
    // The inputs are followed by two separate results: whether the background is drawn, and
    // whether a layer object exists afterwards. Enabled plain black creates the layer but leaves
    // it unused, while a gradient counts as used even with colour 0. Disabling switches the use
    // off without removing a layer that is already there.
    struct Case {
        const char* name;
        bool enabled;
        int32_t type;
        uint32_t colour;
        bool hadLayer;
        bool use;
        bool layerAfter;
    } cases[] = {
        {"enabled, black", true, btColor, 0, false, false, true},
        {"enabled, red", true, btColor, 0x0000FF, false, true, true},
        {"enabled, black gradient", true, btGradient, 0, false, true, true},
        {"disabled, no layer", false, btColor, 0x0000FF, false, false, false},
        {"disabled, a layer", false, btColor, 0x0000FF, true, false, true},
    };
    for (const Case& c : cases) {
        // A new container for each case, so that a background layer made by one case is not found
        // by the next. The compositor reference below has to be taken after this replacement.
        SlideContainer = std::make_unique<TSlideContainer>();
        TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
        if (c.hadLayer) compositor.mBackgroundLayer = std::make_unique<TVeyLayerBackground>();
        TSlideShowSettings settings;
        settings.BackgroundDataTransEnabled = c.enabled;
        settings.DefaultBackgroundDataTrans->BackgroundType = c.type;
        settings.DefaultBackgroundDataTrans->SingleColor = c.colour;
        ApplyTransitionBackground(SlideContainer.get(), &settings);
        EXPECT_EQ(compositor.mBackgroundUse, c.use) << c.name;
        auto* layer = dynamic_cast<TVeyLayerBackground*>(compositor.mBackgroundLayer.get());
        ASSERT_EQ(layer != nullptr, c.layerAfter) << c.name;
        if (layer) {
            // The data must match whenever a layer exists, even if it is not used: in the last
            // case the feature is disabled, and the old layer still takes over the red setting.
            EXPECT_TRUE(layer->BackgroundData->EqualsData(settings.DefaultBackgroundDataTrans.get()))
                << c.name;
        }
        // The context-1 compositor is never touched.
        EXPECT_FALSE(SlideContainer->mSlideAnimation[1]->mBackgroundLayer) << c.name;
    }
    // Without either argument nothing happens.
    ApplyTransitionBackground(nullptr, nullptr);
    ApplyTransitionBackground(SlideContainer.get(), nullptr);
}

TEST_F(SlideLayerUtilsTest, MaskListsGroupHeldLayersUnderTheirMask) {
    TSlide slide;
    // Back to front: background, the two photos the mask holds, the mask, a
    // camera and a shape.
    auto* background = docutiltest::put<TVeyLayerBackground>(slide, 1, 9001);
    auto* first = docutiltest::put<TVeyLayerImage>(slide, 100000, 9002);
    auto* second = docutiltest::put<TVeyLayerImage>(slide, 100001, 9003);
    auto* mask = docutiltest::put<TVeyLayerMask>(slide, 100002, 9004);
    auto* camera = docutiltest::put<TLayerCamera>(slide, 100003, 9005);
    auto* shape = docutiltest::put<TVeyLayerRectangle>(slide, 100004, 9006);
    // The list names a layer that is gone and the background, which are left out.
    mask->mLayersIds = {9002, 9001, 777, 9003};
    // Both held photos are flagged as not shown on their own; the mask's id list is what ties them
    // to it.
    first->mNotMaskShow = second->mNotMaskShow = true;
    const std::map<const TLayer*, QString> names{{background, "background"}, {first, "first"},
                                                 {second, "second"},         {mask, "mask"},
                                                 {camera, "camera"},         {shape, "shape"}};
    // The list starts with a stale null entry, which the helper has to clear; otherwise describe
    // would throw on it.
    TLayerList list{{QStringLiteral("stale"), nullptr}};
    ListLayersWithMasks(&slide, list);
    // The order is front to back, the reverse of the levels: shape at 100004, then the mask, then
    // the layers it holds, 100001 before 100000. The last held layer carries the end mark. The
    // camera and the background are left out, the latter although the mask names it.
    EXPECT_EQ(describe(list, names), QStringList({"shape", "mask", "second *mask*", "first *mask_end*"}));
    ListLayers(&slide, list);
    // The plain list drops the mask itself and the group marks, and keeps the held photos as
    // ordinary entries.
    EXPECT_EQ(describe(list, names), QStringList({"shape", "second", "first"}));

    EXPECT_EQ(FindMaskOfLayer(&slide, second), mask);
    EXPECT_EQ(FindMaskOfLayer(&slide, shape), nullptr);
    EXPECT_EQ(FindMaskOfLayer(nullptr, shape), nullptr);
    // With no slide the list is still emptied, so the entries of the previous call do not linger.
    ListLayersWithMasks(nullptr, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(SlideLayerUtilsTest, VideoLayersAreCountedByKind) {
    TSlide slide;
    docutiltest::put<TVeyLayerVideo>(slide, 100000);
    docutiltest::put<TVeyLayerVideoBackground>(slide, 1);
    docutiltest::put<TVeyLayerVideoMask>(slide, 100001);
    docutiltest::put<TVeyLayerGIF>(slide, 100002);
    docutiltest::put<TVeyLayerGIF>(slide, 100003);
    docutiltest::put<TVeyLayerImage>(slide, 100004);
    // Starting at -1 proves that the helper sets both counters and does not add to what they held.
    int32_t videos = -1, gifs = -1;
    EXPECT_EQ(CountVideoLayers(&slide, videos, gifs), 5);
    // The plain video, the video background and the video mask count as videos; the two GIF layers
    // are counted apart, and the return value is the sum, 3 + 2 = 5.
    EXPECT_EQ(videos, 3);
    EXPECT_EQ(gifs, 2);
    EXPECT_EQ(CountVideoLayers(nullptr, videos, gifs), 0);
    EXPECT_EQ(videos, 0);
    EXPECT_EQ(gifs, 0);
}

TEST_F(SlideLayerUtilsTest, SlideDurationVideoIsTheOneUserClipShorterThanTheSlide) {
    doctest::ScopedProgramFolder program;
    // Pictures stand in for the clips: length and speed are set by hand below, so what matters
    // about the files is where they lie.
    const QString user = picture(QStringLiteral("videos/holiday.png"));
    const QString shipped = program.file(QStringLiteral("Resources/intro.png"));
    QDir().mkpath(QFileInfo(shipped).absolutePath());
    QImage(4, 2, QImage::Format_RGB32).save(shipped);
    EXPECT_TRUE(IsUserMediaPath(user));
    // The upper-case spelling still counts as a shipped file, so the comparison with the program
    // folder must ignore case.
    EXPECT_FALSE(IsUserMediaPath(shipped.toUpper()));

    struct Clip {
        const QString* file;
        float seconds;
        double speed;
    };
    // A 10 s clip in a 12 s slide is found, but in a 10.05 s slide it is only 0.05 s shorter,
    // which is less than the required 0.1 s. At speed 2 an 8 s clip plays for 4 s, under the 5 s
    // minimum. Two user clips are ambiguous and give none, whereas a shipped clip beside a user
    // clip is ignored.
    struct Case {
        const char* name;
        double slideSeconds;
        std::vector<Clip> clips;
        int found; // index into clips, -1 for none
    } cases[] = {
        {"one user clip", 12, {{&user, 10, 1}}, 0},
        {"not 0.1 s shorter", 10.05, {{&user, 10, 1}}, -1},
        {"two user clips", 12, {{&user, 10, 1}, {&user, 10, 1}}, -1},
        {"a shipped clip does not count", 12, {{&shipped, 10, 1}, {&user, 10, 1}}, 1},
        {"under 5 s at its speed", 12, {{&user, 8, 2}}, -1},
        {"no clip", 12, {}, -1},
    };
    for (const Case& c : cases) {
        TSlide slide;
        slide.mTimeLength = c.slideSeconds;
        std::vector<TVeyLayerVideo*> videos;
        for (const Clip& clip : c.clips) {
            auto* v = docutiltest::put<TVeyLayerVideo>(slide, 100000);
            registerTexture(v->mTextureId, *clip.file);
            v->mLength = clip.seconds;
            v->mSpeed = clip.speed;
            videos.push_back(v);
        }
        EXPECT_EQ(FindSlideDurationVideo(&slide), c.found < 0 ? nullptr : videos[size_t(c.found)]) << c.name;
    }
    EXPECT_EQ(FindSlideDurationVideo(nullptr), nullptr);
}

TEST_F(SlideLayerUtilsTest, PlaceholderGroupsKeepTheirSmallestProportion) {
    struct Photo {
        int32_t group;
        float proportion;
    };
    // The count is the highest group number, not the number of photos, and group g has its
    // proportion at index g - 1. Group 3 alone gives a count of 3 with 99999 in the two unseen
    // places; a later photo of group 1 with 2.0 then replaces the first of these. Group numbers
    // such as 10001 are ignored, so a damaged value cannot blow up the list.
    struct Case {
        const char* name;
        std::vector<Photo> photos;
        int32_t count;
        std::vector<double> proportions;
    } cases[] = {
        {"wide first", {{1, 1.5f}, {1, 0.75f}}, 1, {0.75}},
        {"narrow first", {{1, 0.75f}, {1, 1.5f}}, 1, {0.75}},
        {"group 3 first", {{3, 1.25f}}, 3, {99999.0, 99999.0, 1.25}},
        {"unseen group takes a later proportion", {{3, 1.25f}, {1, 2.0f}}, 3, {2.0, 99999.0, 1.25}},
        {"no proportion keeps the entry", {{1, 1.5f}, {1, -1.0f}}, 1, {1.5}},
        {"not a placeholder", {{0, 1.5f}}, 0, {}},
        {"a damaged group number", {{2147483647, 1.5f}, {10001, 1.0f}}, 0, {}},
    };
    for (const Case& c : cases) {
        TSlideImagesInfo info;
        for (const Photo& p : c.photos) {
            TVeyLayerImage photo;
            photo.GroupID = p.group;
            photo.EffectsAndCropData->ImageProportions = p.proportion;
            AddLayerToSlideImagesInfo(info, &photo);
        }
        EXPECT_EQ(info.CountPhotos, c.count) << c.name;
        EXPECT_EQ(info.Proportions, c.proportions) << c.name;
    }
    // Only photo layers count.
    TSlideImagesInfo info;
    // A video layer with a valid group number is still not a placeholder, because the layer's type
    // is checked as well as its group.
    TVeyLayerVideo video;
    video.GroupID = 1;
    AddLayerToSlideImagesInfo(info, &video);
    AddLayerToSlideImagesInfo(info, nullptr);
    EXPECT_EQ(info.CountPhotos, 0);
}

TEST_F(SlideLayerUtilsTest, VisibleTimeFollowsTheKeyFramesAndTheShowAndHideAnimations) {
    TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
    // The box spans -5 to 5 across and -4 to 4 up; the x values of the frames below are judged
    // against it.
    compositor.mBox.min = {-5, -4};
    compositor.mBox.max = {5, 4};
    struct Frame {
        double time, alpha, x, scale;
    };
    auto layerWith = [](const std::vector<Frame>& frames) {
        auto layer = std::make_unique<TVeyLayerImage>();
        // A new layer comes with a key frame of its own, which would otherwise take part in the
        // result.
        layer->mKeyFrames.Clear();
        for (const Frame& f : frames) {
            auto kf = std::make_unique<TKeyFrame>();
            kf->time = f.time;
            kf->KeyFrameValue[KeyFrameValueAlpha] = f.alpha;
            kf->KeyFrameValue[KeyFrameValueTranslateX] = f.x;
            kf->KeyFrameValue[KeyFrameValueScaleX] = f.scale;
            kf->KeyFrameValue[KeyFrameValueScaleY] = 1;
            layer->mKeyFrames.Add(std::move(kf));
        }
        return layer;
    };
    // The span starts and ends at key frame times, with no interpolation. In the first case alpha
    // reaches 1 at 0.25, x = 2 is still inside the box, and x = 10 at 0.9 is outside, giving 0.25
    // to 0.9. A layer still visible at its last frame runs on to 1. Alpha 0.4 or a scale of 0.05
    // counts as hidden, and a layer that is never visible gives 0 and 0.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        double begin, end;
    } cases[] = {
        {"fades in, moves off",
         {{0, 0, 0, 1}, {0.25, 1, 0, 1}, {0.5, 1, 2, 1}, {0.75, 1, 0, 1}, {0.9, 1, 10, 1}},
         0.25,
         0.9},
        {"always visible", {{0, 1, 0, 1}, {0.5, 1, 1, 1}}, 0, 1},
        {"never visible", {{0, 0.4, 0, 1}, {0.5, 1, 0, 0.05}}, 0, 0},
        {"on the box edge is off", {{0, 1, 5, 1}, {0.6, 1, 0, 1}}, 0.6, 1},
    };
    for (const Case& c : cases) {
        const auto layer = layerWith(c.frames);
        double begin = -1, end = -1;
        GetLayerVisibleTime(layer.get(), SlideContainer.get(), begin, end);
        EXPECT_DOUBLE_EQ(begin, c.begin) << c.name;
        EXPECT_DOUBLE_EQ(end, c.end) << c.name;
    }
    // Show and hide animations narrow the span.
    auto layer = layerWith({{0, 1, 0, 1}});
    layer->ShowAnimationEnabled = true;
    layer->ShowAnimationStart = 0.3;
    layer->ShowAnimationLength = 0.2;
    layer->HideAnimationEnabled = true;
    layer->HideAnimationStart = 0.6;
    double begin = -1, end = -1;
    GetLayerVisibleTime(layer.get(), SlideContainer.get(), begin, end);
    // The layer counts as visible once its show animation has finished, at 0.3 + 0.2 = 0.5, and
    // stops counting when the hide animation starts, at 0.6.
    EXPECT_DOUBLE_EQ(begin, 0.5);
    EXPECT_DOUBLE_EQ(end, 0.6);
}

} // namespace
