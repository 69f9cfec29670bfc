// Slides with fake layers: the drawing order and its upkeep, the selection,
// deletion, copies, the transition slide's time window and the click
// selection with fixed matrices. GL calls run without a context (no-ops).
#include "FakeLayer.h"
#include "LayerMask.h"
#include "LayerSelected.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "TBitmap32.h"

#include <gtest/gtest.h>

using wctest::FakeLayer;
using wctest::LayerLog;

namespace {

// The slide owns the layer after Add; the returned pointer is for looking at it and dangles once
// the slide deletes the layer. Level and depth go in before Add because Add picks the place in the
// list from them, so a value set later takes effect only at the next sort.
FakeLayer* addLayer(TSlideRender& s, LayerLog* log, const char* kind, const std::string& tag,
                    int level = 100000, double tz = 0) {
    auto l = std::make_unique<FakeLayer>(log, QString::fromLatin1(kind), tag);
    l->renderLevel = level;
    l->set(KeyFrameValueTranslateZ, tz);
    FakeLayer* raw = l.get();
    s.Add(std::move(l));
    return raw;
}

// Reads the list in its stored order. The static_cast holds only for slides filled with FakeLayer
// objects, so don't call this on a slide that has been given a TLayerMask or another real layer.
std::vector<std::string> tags(const TSlideRender& s) {
    std::vector<std::string> out;
    for (TLayer* l : s.Layers())
        out.push_back(static_cast<FakeLayer*>(l)->tag());
    return out;
}

// An 8 x 6 box centred on the origin, the size the pixel numbers of the hit test below are worked
// out from.
TAABB2 screen() {
    TAABB2 b;
    b.min = {-4, -3};
    b.max = {4, 3};
    return b;
}

} // namespace

// "top" has depth -5, between the other two, yet ends last because the level is compared before
// the depth.
TEST(SlideRenderTest, AddSortsByLevelThenFartherFirstAndAnswersTheNewIndex) {
    TSlide s;
    LayerLog log;
    addLayer(s, &log, "image", "near", 100000, -1);
    addLayer(s, &log, "image", "top", 200000, 0);
    auto far = std::make_unique<FakeLayer>(&log, "image", "far");
    far->set(KeyFrameValueTranslateZ, 2); // depth -3: drawn before "near" (-6)
    // Add answers the place after sorting: the third layer added lands at index 0, ahead of both
    // earlier ones.
    EXPECT_EQ(s.Add(std::move(far)), 0);
    EXPECT_EQ(tags(s), (std::vector<std::string>{"far", "near", "top"}));
    EXPECT_EQ(s.LayerIdCounter, 3);
    // IDs follow the order of adding, not the place in the list, so the first item carries the
    // last number given out.
    EXPECT_EQ(s.GetItems(0)->ID, 3);
    // Reading the flag also clears it, which is why the second call answers false with nothing
    // changed in between.
    EXPECT_TRUE(s.wasAddOrDelete());
    EXPECT_FALSE(s.wasAddOrDelete());
}

// Levels 0, 1 and 200000 put the background at index 0, the frame at 1 and the image at 2,
// whatever the order of adding. The current index and the gizmo's layer are separate state: the
// loop moves the index to 0 and 1 while the gizmo still holds the image.
TEST(SlideRenderTest, SelectingAFrameOrBackgroundKeepsTheGizmo) {
    TSlide s;
    LayerLog log;
    FakeLayer* image = addLayer(s, &log, "image", "image", 200000);
    addLayer(s, &log, "background", "bg", 0);
    addLayer(s, &log, "ramka", "frame", 1);
    s.setSelected(2);
    ASSERT_EQ(s.mSelected->Count(), 1);
    for (int i : {0, 1}) {
        s.setSelected(i);
        EXPECT_EQ(s.getSelected(), i);
        EXPECT_EQ(s.mSelected->GetItems(0), image);
    }
    // An index past the end counts as no selection: the current index becomes -1 and, unlike with
    // a background or frame, the gizmo is emptied as well.
    s.setSelected(7);
    EXPECT_EQ(s.getSelected(), -1);
    EXPECT_EQ(s.mSelected->Count(), 0);
}

// A press right after the editor selected the layer again (as answering the
// key-frame question does) must still meet the handles the last frame drew.
TEST(SlideRenderTest, SelectingTheSelectedLayerAgainKeepsItsHandles) {
    TSlide s;
    LayerLog log;
    FakeLayer* a = addLayer(s, &log, "image", "a");
    FakeLayer* b = addLayer(s, &log, "image", "b");
    s.setSelected(s.IndexOf(a));
    // Puts in by hand the box a drawn frame would have left, since nothing is rendered here. Boxes
    // belong to the layer they were drawn for: selecting the same layer again must leave them,
    // selecting another must drop them.
    s.mSelected->SetBoxes({{100, 100, 200, 200}});
    s.setSelected(s.IndexOf(a));
    EXPECT_EQ(s.mSelected->Boxes().size(), 1u);
    EXPECT_EQ(s.mSelected->Count(), 1);
    s.setSelected(s.IndexOf(b));
    EXPECT_TRUE(s.mSelected->Boxes().empty()) << "another layer's handles are drawn anew";
    EXPECT_EQ(s.mSelected->GetItems(0), b);
}

// At first the order is a (depth -5), b (-6), so "a" is selected at index 0. Moved to depth -8 it
// sorts behind "b", and the stored index has to follow it to 1; left at 0 it would name "b".
TEST(SlideRenderTest, SortKeepsTheSelectedIndexOnItsLayer) {
    TSlide s;
    LayerLog log;
    FakeLayer* a = addLayer(s, &log, "image", "a", 100000, 0);
    addLayer(s, &log, "image", "b", 100000, -1);
    s.setSelected(s.IndexOf(a));
    a->set(KeyFrameValueTranslateZ, -3); // now the nearest
    s.Sort();
    EXPECT_EQ(s.getSelected(), 1);
    EXPECT_EQ(s.GetCurrentLayer(), a);
}

// Both images start with the flag set, but the mask lists just one of them by mUniqueId. Deleting
// the mask must clear the flag on the listed layer and leave the other one's alone.
TEST(SlideRenderTest, DeletingAMaskShowsItsLayersAgain) {
    TSlide s;
    LayerLog log;
    FakeLayer* held = addLayer(s, &log, "image", "held");
    FakeLayer* free = addLayer(s, &log, "image", "free");
    auto mask = std::make_unique<TLayerMask>();
    mask->mLayersIds = {held->mUniqueId};
    held->mNotMaskShow = free->mNotMaskShow = true;
    TLayerMask* m = mask.get();
    s.Add(std::move(mask));
    s.setSelected(s.IndexOf(m));
    // Uses up the flag raised by the three adds, so that the check after the deletion sees the
    // deletion itself.
    s.wasAddOrDelete();
    // Frees the mask, so m must not be used from here on. The gizmo and the current index both
    // pointed at it and have to be reset in the same call.
    s.DeleteLayer(m);
    EXPECT_FALSE(held->mNotMaskShow);
    EXPECT_TRUE(free->mNotMaskShow);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.mSelected->Count(), 0);
    EXPECT_EQ(s.getSelected(), -1);
    EXPECT_TRUE(s.wasAddOrDelete());
    s.DeleteLayer(static_cast<TLayer*>(nullptr)); // ignored
    s.DeleteLayer(5);
    EXPECT_EQ(s.Count(), 2);
}

// The gizmo refers to layers the slide owns, so deletion by index must empty it just as deletion
// by pointer does. The test reads the count, since following a stale pointer would be undefined
// behaviour.
TEST(SlideRenderTest, DeletingByIndexNeverLeavesTheGizmoAFreedLayer) {
    TSlide s;
    LayerLog log;
    addLayer(s, &log, "image", "a");
    s.setSelected(0);
    s.DeleteLayer(0);
    EXPECT_EQ(s.mSelected->Count(), 0);
}

TEST(SlideRenderTest, DrawOrderOfTheSlide) {
    // One expected log per setting. "render:" entries come from a layer's render call and "all:"
    // entries from renderAllLayer; gpu is 0 for the player and 1 for the editor. The comparison is
    // exact, so a layer that is skipped, such as the hidden image, must not appear in it.
    struct Case {
        const char* what;
        bool cameraWithBg, useCamera;
        int gpu;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"backgrounds first, then the frame",
         false,
         false,
         0,
         {"render:bg", "render:frame", "render:cam1", "render:cam2", "all:a"}},
        {"backgrounds inside the cameras",
         true,
         false,
         0,
         {"render:cam1", "render:cam2", "render:bg", "render:frame", "all:a"}},
        {"editor without camera view", false, false, 1, {"render:bg", "render:frame", "all:a"}},
        {"editor in camera view",
         false,
         true,
         1,
         {"render:bg", "render:frame", "render:cam1", "render:cam2", "all:a"}},
    };
    for (const Case& c : cases) {
        TSlide s;
        LayerLog log;
        addLayer(s, &log, "background", "bg", 0)->Visible = false; // hidden backgrounds still draw
        addLayer(s, &log, "ramka", "frame", 5);
        // Hidden on purpose: cam1 is still expected wherever cam2 is, so Visible does not switch a
        // camera off.
        addLayer(s, &log, "camera", "cam1", 10)->Visible = false;
        addLayer(s, &log, "camera", "cam2", 11);
        addLayer(s, &log, "image", "a", 20);
        addLayer(s, &log, "image", "hidden", 21)->Visible = false;
        s.mLayerCameraWithBackground = c.cameraWithBg;
        s.UseCamera = c.useCamera;
        TAABB2 box = screen(), frame = screen();
        EXPECT_TRUE(s.renderSlide({.gpu = TGpu(c.gpu), .endTime = 5, .screenBox = box, .ramkaBox = frame}));
        EXPECT_EQ(log.calls, c.order) << c.what;
    }
}

// The slide runs from 10 to 15 and its transition takes the last 2 seconds, so the transition
// slide begins at 10 + 5 - 2 = 13 and lasts 2. The layers get their window in the slide's own time
// instead, 5 - 2 = 3 to 5, with the current time 4 inside it; beginAnimation alone stays on the
// show's clock, at 13.
TEST(SlideRenderTest, TransitionSlideRunsOverTheLastSecondsOfTheSlide) {
    TSlide s;
    s.mBeginTime = 10;
    s.mTimeLength = 5;
    s.mAnimationLength = 2;
    s.mTransitionSlide = std::make_unique<TSlide>();
    LayerLog log;
    addLayer(*s.mTransitionSlide, &log, "image", "t");
    TAABB2 box = screen(), frame = screen();
    s.renderTransitionSlide({.time = 4, .screenBox = box, .ramkaBox = frame});
    const TSlide& t = *s.mTransitionSlide;
    EXPECT_DOUBLE_EQ(t.mBeginTime, 13);
    EXPECT_DOUBLE_EQ(t.mTimeLength, 2);
    EXPECT_DOUBLE_EQ(t.mAnimationLength, 0);
    ASSERT_EQ(log.geometry.size(), 1u);
    EXPECT_DOUBLE_EQ(log.geometry[0].time, 4);
    EXPECT_DOUBLE_EQ(log.geometry[0].begin, 3);
    EXPECT_DOUBLE_EQ(log.geometry[0].end, 5);
    EXPECT_DOUBLE_EQ(log.geometry[0].beginAnimation, 13);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"all:t"}));
}

TEST(SlideRenderTest, CopyKeepsOrDropsTheTransitionSlide) {
    LayerLog log;
    TSlide src;
    src.mTimeLength = 7;
    addLayer(src, &log, "image", "x");
    addLayer(src, &log, "image", "y", 200000);

    TSlide keep;
    keep.mTransitionSlide = std::make_unique<TSlide>();
    // With the flags false, true the target keeps the transition slide it had although the source
    // has none, and its length stays 5 instead of becoming the source's 7. The layers are copied
    // as new objects, so the two slides share none.
    keep.Copy(&src, false, true, false);
    EXPECT_TRUE(keep.mTransitionSlide);
    EXPECT_DOUBLE_EQ(keep.mTimeLength, 5);
    EXPECT_EQ(tags(keep), (std::vector<std::string>{"x", "y"}));
    EXPECT_NE(keep.GetItems(0), src.GetItems(0));

    // With true, false the same target takes over the length 7 and loses its transition slide.
    keep.Copy(&src, true, false, false);
    EXPECT_FALSE(keep.mTransitionSlide);
    EXPECT_DOUBLE_EQ(keep.mTimeLength, 7);

    src.mTransitionSlide = std::make_unique<TSlide>();
    src.mTransitionSlidePath = "t.wct";
    addLayer(*src.mTransitionSlide, &log, "slide", "s");
    TSlide copy;
    // When the source has a transition slide, the copy gets its own TSlide with its own layers,
    // plus the path. Sharing the object is not possible, as each slide holds it in a unique_ptr.
    copy.Copy(&src, true, true, false);
    ASSERT_TRUE(copy.mTransitionSlide);
    EXPECT_NE(copy.mTransitionSlide.get(), src.mTransitionSlide.get());
    EXPECT_EQ(tags(*copy.mTransitionSlide), (std::vector<std::string>{"s"}));
    EXPECT_EQ(copy.mTransitionSlidePath, "t.wct");

    // A source of the base type has no transition slide to offer; copying from it must still work
    // and remove the one the target holds.
    TSlideRender plain;
    copy.Copy(&plain, true, false, false);
    EXPECT_FALSE(copy.mTransitionSlide);
}

TEST(SlideRenderTest, PreviewIsResampledByBoxAveragesInCopiesToo) {
    // Columns black, white, black, white: halved, the draft resampler
    // averages each pair, where the default nearest one would pick a column.
    TSlide src;
    src.PreviewBitmap32->SetSize(4, 1);
    for (int x = 0; x < 4; ++x)
        src.PreviewBitmap32->SetPixel(x, 0, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    TSlide copy;
    copy.Copy(&src, true, false, false);
    // Source and copy are both checked, because the resampler is a setting of the bitmap object
    // and must be in place on the copy's bitmap too.
    for (const TSlideRender* s : {static_cast<TSlideRender*>(&src), static_cast<TSlideRender*>(&copy)}) {
        EXPECT_STREQ(s->PreviewBitmap32->Resampler().ClassName(), "TDraftResampler");
        TBitmap32 half;
        half.SetSize(2, 1);
        s->PreviewBitmap32->DrawTo(half, TRect{0, 0, 2, 1});
        for (int x = 0; x < 2; ++x) {
            // The green byte stands for the grey value. A pair of 0 and 255 averages to 127.5,
            // hence 128 with a tolerance of 2; picking one column would give 0 or 255 and fail
            // clearly.
            const int green = int((half.Pixel(x, 0) >> 8) & 0xFF);
            EXPECT_NEAR(green, 128, 2) << x;
        }
    }
}

TEST(SlideRenderTest, ResizeKeepsAWindowSizeOfZeroOut) {
    TSlide s;
    s.resize(1, 2, 300, 200, 640, 480);
    // The last two arguments are the window size. Zeros there leave 640 x 480 standing, while the
    // screen position and size from the same call are still taken and passed on to the slide
    // animations.
    s.resize(3, 4, 100, 50, 0, 0);
    EXPECT_EQ(s.mWindowWidth.load(), 640);
    EXPECT_EQ(s.mWindowHeight.load(), 480);
    EXPECT_EQ(s.mScreenWidth.load(), 100);
    EXPECT_EQ(s.mSlideAnimation[1]->mScreenX.load(), 3);
}

TEST(SlideRenderTest, BeforeRenderWaitsForLayersOnThePlayerOnly) {
    TSlide s;
    LayerLog log;
    addLayer(s, &log, "image", "a")->loaded = false;
    TAABB2 box = screen(), frame = screen();
    EXPECT_FALSE(s.beforeRender({.mode = 1, .time = 1, .endTime = 5, .screenBox = box, .ramkaBox = frame}));
    EXPECT_EQ(s.mSlideAnimation[0]->mJustRenderToTexture, 1);
    // The editor's context draws regardless.
    EXPECT_FALSE(
        s.beforeRender({.gpu = TGpu::Editor, .time = 1, .endTime = 5, .screenBox = box, .ramkaBox = frame}));
    // The log counts both calls together: two geometry updates are recorded although the layer
    // never becomes loaded.
    EXPECT_EQ(log.geometry.size(), 2u);
}

// ---- the click selection ------------------------------------------------------

namespace {

// Scene (x, y) maps to window (20x + 100, 20y + 99), +y down, on 200 x 200.
void pickMatrices(TSlideRender& s) {
    s.resize(0, 0, 200, 200, 200, 200);
    s.mWasResize = 0;
    s.mViewMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    s.mProjMatrix = {0.2, 0, 0, 0, 0, -0.2, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 1};
    s.mViewport = {0, 0, 200, 200};
}

// Sets the press position and the request flag before SelectLayer, anew for each click. The answer
// is read from the gizmo, so a selection left from before would be returned if SelectLayer does
// not touch it.
TLayer* click(TSlideRender& s, int gpu, int x, int y) {
    s.mBeginX = x;
    s.mBeginY = y;
    s.mUpdateSelected = 1;
    s.SelectLayer(gpu);
    return s.mSelected->Count() ? s.mSelected->GetItems(0) : nullptr;
}

} // namespace

TEST(SlideRenderTest, ClickPicksTheNearerLayerAndTiesGoToTheLaterOne) {
    TSlide s;
    LayerLog log;
    FakeLayer* near = addLayer(s, &log, "image", "near", 100000, -1);
    FakeLayer* far = addLayer(s, &log, "image", "far", 100000, 1);
    addLayer(s, &log, "background", "bg", 0);
    pickMatrices(s);
    // Window point (100, 99) is the scene's origin, where both images lie. Their depths are -6 and
    // -4, and -6 is the nearer one.
    EXPECT_EQ(click(s, 1, 100, 99), near);
    EXPECT_EQ(s.getSelected(), s.IndexOf(near));

    far->set(KeyFrameValueTranslateZ, -1); // same depth: the later in the list wins
    s.SimpleSort();
    // Asks for whatever stands last after sorting instead of naming a layer, so the test does not
    // depend on how the sort orders equal depths.
    EXPECT_EQ(click(s, 1, 100, 99), s.GetItems(s.Count() - 1));

    // Without this the pick from above would still be in the gizmo, and a click that rightly does
    // nothing would look like a hit.
    s.mSelected->ClearSelection();
    EXPECT_EQ(click(s, 0, 100, 99), nullptr) << "the player never picks";
    s.UseCamera = true;
    EXPECT_EQ(click(s, 1, 100, 99), nullptr) << "nor the camera view";
    s.UseCamera = false;
    EXPECT_EQ(click(s, 1, 5, 5), nullptr) << "outside every layer";
}

TEST(SlideRenderTest, ClickOnATurnedLayerTestsTheTurnedBox) {
    TSlide s;
    LayerLog log;
    FakeLayer* wide = addLayer(s, &log, "image", "wide");
    wide->aabb.min = {-3, -0.5f};
    wide->aabb.max = {3, 0.5f};
    pickMatrices(s);
    // Row 139 is scene y = (139 - 99) / 20 = 2. The flat box reaches 0.5 from the middle, so the
    // click misses; after a quarter turn its half length of 3 lies along y and covers the point.
    EXPECT_EQ(click(s, 1, 100, 99 + 40), nullptr); // below the flat box
    wide->set(KeyFrameValueAngleOXY, 90);
    EXPECT_EQ(click(s, 1, 100, 99 + 40), wide);
}

// The editor's hit test: a layer of 2 x 3 in a screen box of 8 x 6 spans a
// quarter of the width and half the height about the middle, so in an
// 800 x 600 window it covers [300, 500) x [150, 450).
TEST(SlideRenderTest, HitTestTakesTheHighestLevelAndSkipsBackgroundsFramesAndSnow) {
    TSlide s;
    const auto add = [&s](const char* kind, const std::string& tag, int level) {
        auto l = std::make_unique<FakeLayer>(nullptr, QString::fromLatin1(kind), tag);
        l->renderLevel = level;
        l->aabb.min.y = -1.5f;
        l->aabb.max.y = 1.5f;
        FakeLayer* raw = l.get();
        // Added without sorting, so the list keeps the order of the calls and the results can't
        // come from the list having been sorted by level.
        s.AddWithoutSort(std::move(l));
        return raw;
    };
    const auto at = [&s](double x, double y) { return s.GetLayerAtPos(screen(), 800, 600, x, y); };
    // These three stand first and at the highest level, so they would win each query below if
    // their kinds were not skipped.
    for (const char* kind : {"background", "ramka", "snow"})
        add(kind, kind, 900000);
    FakeLayer* first = add("image", "first", 100000);
    FakeLayer* second = add("image", "second", 100000);
    // Equal levels go to the first in the list here, the opposite of the click selection, where
    // the later one wins a tie.
    EXPECT_EQ(at(300, 150), first) << "top left corner belongs to the layer; equal levels: the first";
    EXPECT_EQ(at(499, 449), first);
    EXPECT_EQ(at(500, 300), nullptr) << "the right edge does not";
    EXPECT_EQ(at(400, 450), nullptr) << "nor the bottom edge";
    EXPECT_EQ(at(299, 300), nullptr);
    FakeLayer* top = add("text", "top", 200000);
    EXPECT_EQ(at(400, 300), top) << "the higher level wins wherever it stands";
    // Hiding the top layer takes it out of the test. The level of "second" is then raised with no
    // sort afterwards, so the search has to compare levels itself and not trust the list order.
    top->Visible = false;
    second->renderLevel = 150000;
    EXPECT_EQ(at(400, 300), second);

    // A wide layer spans [100, 700) x [250, 350); turned a quarter it covers
    // the point above its middle.
    TSlide turned;
    auto wide = std::make_unique<FakeLayer>(nullptr, QStringLiteral("image"), "wide");
    wide->aabb.min = {-3, -0.5f};
    wide->aabb.max = {3, 0.5f};
    FakeLayer* raw = wide.get();
    turned.AddWithoutSort(std::move(wide));
    EXPECT_EQ(turned.GetLayerAtPos(screen(), 800, 600, 400, 150), nullptr);
    EXPECT_EQ(turned.GetLayerAtPos(screen(), 800, 600, 650, 300), raw);
    raw->set(KeyFrameValueAngleOXY, 90);
    // Turned about its middle at (400, 300), the layer covers [350, 450) across and reaches 300
    // pixels up and down. The point 150 above the middle is now inside, and the one 250 to the
    // right is outside.
    EXPECT_EQ(turned.GetLayerAtPos(screen(), 800, 600, 400, 150), raw);
    EXPECT_EQ(turned.GetLayerAtPos(screen(), 800, 600, 650, 300), nullptr);
}

// Only the transitions that slide or turn the pictures past the screen's
// edge cut at it.
TEST(SlideRenderTest, ClipPlanesForTheKindsThatLeaveTheScreen) {
    TSlide s;
    // The kinds are tested on both sides of each end of the range, 33 and 34, 61 and 62, with 47
    // from its inside.
    const struct {
        int kind;
        bool clip;
    } table[] = {{saEmpty, false}, {33, false}, {34, true}, {47, true}, {61, true}, {62, false}};
    for (const auto& row : table) {
        s.mAnimation = TSlideAnimation(row.kind);
        EXPECT_EQ(s.useClipPlanes(), row.clip) << "kind " << row.kind;
    }
    // Ties the bare numbers of the table to their names: a kind inserted earlier in the enum would
    // shift the range, and these two lines would show it.
    EXPECT_EQ(int(saVitesnenieLeft), 34);
    EXPECT_EQ(int(sa3DMoveDown), 61);
}
