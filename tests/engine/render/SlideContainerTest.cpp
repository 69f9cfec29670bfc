// The scene container: its lock is the foundation's scene lock (holding it
// under either name excludes the other threads that use the other name), its
// state at creation, the aspect types, the slide chain, the texture
// references of each context, and the render thread's letterbox and export
// counts (pure arithmetic, no GL).
#include "SlideContainer.h"

#include "FakeLayer.h"
#include "RenderThread.h"
#include "Slide.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

TEST(SlideContainerTest, LockForwardsToTheSceneLock) {
    TSlideContainer container;
    EXPECT_EQ(&container.lock(), &SceneLock());
    container.beginLock();
    container.beginLock(); // re-entrant
    bool other = true;
    std::thread([&] { other = SceneLock().tryLock(); }).join();
    EXPECT_FALSE(other);
    container.endLock();
    container.endLock();

    SceneLock().beginLock();
    std::thread([&] {
        other = container.tryLock();
        if (other) container.endLock();
    }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(container.tryLock()); // the holder may take it again
    container.endLock();
    SceneLock().endLock();
    std::thread([&] {
        other = container.tryLock();
        if (other) container.endLock();
    }).join();
    EXPECT_TRUE(other);
}

TEST(SlideContainerTest, CreatedWithWideAspectAndNoFramePicture) {
    TSlideContainer container;
    EXPECT_EQ(container.GetAspectType(), 2);
    EXPECT_DOUBLE_EQ(container.GetAspect(), 1.7777777777777777);
    EXPECT_FALSE(IsValidID(container.mLayerBorderImage));
    EXPECT_FALSE(IsValidID(container.mLayerBorderMask));
    EXPECT_EQ(container.mLayerBorderClientBeginX, 0.0);
    EXPECT_EQ(container.mLayerBorderClientBeginY, 0.0);
    EXPECT_EQ(container.mLayerBorderClientEndX, 1.0);
    EXPECT_EQ(container.mLayerBorderClientEndY, 1.0);
    EXPECT_TRUE(CurrentProjectFolder.isEmpty());
}

TEST(SlideContainerTest, AspectRatioOfEveryType) {
    const struct {
        int type;
        double ratio;
    } table[] = {{1, 1.25},    {2, 1.7777777777777777},
                 {3, 1.6},     {4, 1.6666666666666667},
                 {5, 1.5},     {6, 1.0},
                 {7, 0.5625},  {0, 4.0 / 3},
                 {8, 4.0 / 3}, {-1, 4.0 / 3}};
    TSlideContainer container;
    for (const auto& row : table) {
        container.SetAspect(row.type);
        EXPECT_EQ(container.GetAspectType(), row.type);
        EXPECT_DOUBLE_EQ(container.GetAspect(), row.ratio) << "type " << row.type;
    }
}

TEST(SlideContainerTest, CanvasOfEveryType) {
    const struct {
        int type, width, height;
    } table[] = {{1, 1600, 1280}, {2, 1600, 900}, {3, 1600, 1000}, {4, 1600, 960},  {5, 1600, 1068},
                 {6, 1600, 1600}, {7, 900, 1600}, {0, 1600, 1200}, {8, 1600, 1200}, {-3, 1600, 1200}};
    TSlideContainer container;
    for (const auto& row : table) {
        container.SetAspect(row.type);
        int32_t w = 0, h = 0;
        container.GetCanvasSize(w, h);
        EXPECT_EQ(w, row.width) << "type " << row.type;
        EXPECT_EQ(h, row.height) << "type " << row.type;
    }
}

namespace {

// A slide that counts its texture references per context, with a layer that
// counts the pauses of its videos.
class PauseCounter : public wctest::FakeLayer {
public:
    PauseCounter() : FakeLayer(nullptr, QStringLiteral("video"), "v") {}
    std::array<int, 2> pauses{};
    void pauseVideo(int32_t gpu) override { ++pauses[size_t(gpu)]; }
};

class CountingSlide : public TSlide {
public:
    CountingSlide() {
        auto layer = std::make_unique<PauseCounter>();
        video = layer.get();
        Add(std::move(layer));
    }
    std::array<int, 2> refs{};
    PauseCounter* video = nullptr;
    bool clip = false;
    bool useClipPlanes() override { return clip; }
    void AddRef(int32_t gpu) override { ++refs[size_t(gpu)]; }
    void Release(int32_t gpu) override { --refs[size_t(gpu)]; }
};

// Slides of 5 s with 2 s transitions: slide i runs from 3 i to 3 i + 5.
std::vector<CountingSlide*> fill(TSlideContainer& c, int n) {
    c.Clear();
    std::vector<CountingSlide*> slides;
    for (int i = 0; i < n; ++i) {
        auto* s = new CountingSlide();
        s->mTimeLength = 5;
        s->mAnimationLength = 2;
        slides.push_back(s);
        c.AddSlide(s);
    }
    c.updateSlideTime();
    return slides;
}

// A time at which only slide i is drawn on context 0.
double timeOf(int i) {
    return 3.0 * i + 4.0;
}

// Every slide holds no reference on gpu except `drawn` and the one after it.
void expectRefsOn(const std::vector<CountingSlide*>& slides, int gpu, int drawn, const char* step) {
    for (size_t i = 0; i < slides.size(); ++i) {
        const int expected = int(i) == drawn || int(i) == drawn + 1 ? 1 : 0;
        EXPECT_EQ(slides[i]->refs[size_t(gpu)], expected) << step << ": slide " << i << " context " << gpu;
    }
}

} // namespace

TEST(SlideContainerTest, SlidesChainAndTimesMapToSlides) {
    TSlideContainer c;
    fill(c, 3);
    EXPECT_EQ(c[0]->mBeginTime, 0.0);
    EXPECT_EQ(c[1]->mBeginTime, 3.0);
    EXPECT_EQ(c[2]->mBeginTime, 6.0);
    EXPECT_EQ(c.mAllTime, 11.0);
    EXPECT_EQ(c.GetTimeInMs(), 11000);
    const struct {
        double time;
        int atTime, drawn;
    } table[] = {{0, 0, 0},   {4.9, 0, 0},   {5.0, 1, 1}, {7.9, 1, 1},
                 {8.0, 2, 2}, {10.99, 2, 2}, {11, 2, 2},  {100, 2, 2}};
    for (const auto& row : table) {
        EXPECT_EQ(c.GetSlideAtTime(row.time), row.atTime) << row.time;
        EXPECT_EQ(c.SlideForTime(0, row.time), row.drawn) << row.time;
    }
    // One slide: always slide 0.
    fill(c, 1);
    EXPECT_EQ(c.GetSlideAtTime(50), 0);
    EXPECT_EQ(c.SlideForTime(0, 50), 0);
    // The editor's context draws the selection, nothing when it is out of range.
    fill(c, 3);
    c.SetSelectedSlide(2);
    EXPECT_EQ(c.SlideForTime(1, 0), 2);
    c.SetSelectedSlide(9); // stored unchecked
    EXPECT_EQ(c.getCurrentNum(), 9);
    EXPECT_EQ(c.SlideForTime(1, 0), -1);
    EXPECT_EQ(c.GetSelectedSlide(), 0);
    EXPECT_EQ(c.getCurrentSlide(), nullptr);
}

// A slide's transition is drawn over the next slide's start: the planes of
// either of the two apply, but slide 0 has none before it.
TEST(SlideContainerTest, ClipPlanesOfASlideOrTheOneBefore) {
    TSlideContainer c;
    std::vector<CountingSlide*> s = fill(c, 4);
    s[1]->clip = true;
    const struct {
        int num;
        bool clip;
    } table[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& row : table)
        EXPECT_EQ(c.useClipPlanes(row.num), row.clip) << "slide " << row.num;
    s[1]->clip = false;
    s[0]->clip = true;
    EXPECT_TRUE(c.useClipPlanes(0));
    EXPECT_TRUE(c.useClipPlanes(1));
    EXPECT_FALSE(c.useClipPlanes(2));
}

TEST(SlideContainerTest, DeletingNeverEmptiesTheListAndKeepsTheSelectionInRange) {
    TSlideContainer c;
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c[0]->ID, 1);
    c.DeleteSlide(0);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c[0]->ID, 2); // a new slide with a new id
    EXPECT_EQ(c.getCurrentNum(), 0);
    c.AddSlide(new TSlide());
    c.AddSlide(new TSlide());
    c.SetSelectedSlide(2);
    c.DeleteSlide(2);
    EXPECT_EQ(c.getCurrentNum(), 1);
    c.DeleteSlide(7); // out of range: ignored
    c.DeleteSlide(-1);
    EXPECT_EQ(c.Count(), 2);
    c.InsertSlide(0, new TSlide());
    EXPECT_EQ(c[0]->ID, 5);
    // A bad index for the brush mask is ignored like for the other loaders.
    c.loadBrushMask(12, QStringLiteral("brush.png"));
    c.loadGradientMask(-1, QStringLiteral("mask.png"));
    c.loadGradientMask(0, QString());
}

TEST(SlideContainerTest, ReferencesBalanceOnEveryMove) {
    TSlideContainer c;
    std::vector<CountingSlide*> s = fill(c, 10);
    c.ResetRenderRefs();
    // The first frame holds the drawn slide and the next.
    EXPECT_EQ(c.updateRenderSlide(0, 0, true), 0);
    expectRefsOn(s, 0, 0, "first frame");
    // Play through, frame by frame.
    for (int i = 1; i <= 3; ++i) {
        c.updateRenderSlide(0, timeOf(i), false);
        expectRefsOn(s, 0, i, "play");
    }
    // Jump 3 -> 7, step back to 6, jump 6 -> 2.
    c.updateRenderSlide(0, timeOf(7), false);
    expectRefsOn(s, 0, 7, "jump");
    c.updateRenderSlide(0, timeOf(6), false);
    expectRefsOn(s, 0, 6, "step back");
    EXPECT_EQ(c.getCurrentRenderSlide(), 6);
    // Rewound: the videos of the slide that played and the next one pause.
    c.updateRenderSlide(0, 0, true);
    expectRefsOn(s, 0, 0, "rewind");
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s[i]->video->pauses[0], i == 6 || i == 7 ? 1 : 0) << "slide " << i;
    // The last slide has no next one.
    c.updateRenderSlide(0, 1000, false);
    expectRefsOn(s, 0, 9, "end");

    // The two contexts alternate; each keeps its own previous slide.
    c.SetSelectedSlide(5);
    for (int i = 3; i <= 5; ++i) {
        c.updateRenderSlide(0, timeOf(i), false);
        c.updateRenderSlide(1, 0, false);
    }
    expectRefsOn(s, 0, 5, "alternating, player");
    expectRefsOn(s, 1, 5, "alternating, editor");
    c.SetSelectedSlide(8);
    c.updateRenderSlide(1, 0, false);
    c.updateRenderSlide(0, timeOf(4), false);
    expectRefsOn(s, 0, 4, "alternating, player back");
    expectRefsOn(s, 1, 8, "alternating, editor moved");
    EXPECT_EQ(c.getCurrentRenderSlide(), 4); // the last drawn by either

    // Reloaded: new slides hold nothing; the first frame gives them theirs.
    s = fill(c, 4);
    c.ResetRenderRefs();
    c.updateRenderSlide(0, timeOf(2), false);
    expectRefsOn(s, 0, 2, "reload");
    for (CountingSlide* slide : s)
        EXPECT_EQ(slide->refs[1], 0);
    // Reset to one empty show.
    s = fill(c, 1);
    c.ResetRenderRefs();
    c.updateRenderSlide(0, 0, true);
    c.updateRenderSlide(1, 0, false);
    expectRefsOn(s, 0, 0, "reset");
    expectRefsOn(s, 1, 0, "reset, editor");
}

TEST(SlideContainerTest, LetterboxAndExportCounts) {
    const struct {
        double aspect;
        int w, h, x, y, vw, vh;
    } table[] = {{1.0, 1000, 800, 100, 0, 800, 800},
                 {1.0, 801, 800, 0, 0, 801, 800},
                 {16.0 / 9, 1280, 720, 0, 0, 1280, 720},
                 {16.0 / 9, 1280, 1000, 0, 140, 1280, 720},
                 {1.0, 500, 0, 250, 0, 0, 0}};
    for (const auto& row : table) {
        int32_t x = -1, y = -1, w = -1, h = -1;
        TRenderThread::Letterbox(row.aspect, row.w, row.h, x, y, w, h);
        EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({row.x, row.y, row.vw, row.vh}))
            << row.w << " x " << row.h;
    }
    EXPECT_EQ(TRenderThread::FramesInShow(10.0, 25), 250);
    EXPECT_EQ(TRenderThread::FramesInShow(10.03, 25), 250); // truncated, not rounded
    EXPECT_EQ(TRenderThread::MaxFramesInVideo(4000, 25), 100);
    EXPECT_EQ(TRenderThread::PowerOfTwoAtLeast(1280), 2048);
    EXPECT_EQ(TRenderThread::PowerOfTwoAtLeast(720), 1024);
    EXPECT_EQ(TRenderThread::PowerOfTwoAtLeast(1024), 1024);

    // An export without a limit has none, whatever the one before had.
    TRenderThread thread(true, true); // never started: no GL
    thread.saveVideo(0, 0, 1280, 720, 25, 4000);
    EXPECT_EQ(thread.mNumMaxFramesInVideo.load(), 100);
    thread.saveVideo(0, 0, 1280, 720, 25, 0);
    EXPECT_EQ(thread.mNumMaxFramesInVideo.load(), 0);
}

TEST(SlideContainerTest, ResizeToTheSameWindowIsNotRedoneWhenLetterboxed) {
    SceneState().SetAspect(6);
    TRenderThread thread(true, false); // never started: no GL
    thread.Resize(1000, 800);
    EXPECT_EQ(thread.mX.load(), 100);
    EXPECT_EQ(thread.mWidth.load(), 800);
    thread.mX = -1; // marks whether the next call recomputes
    thread.Resize(1000, 800);
    EXPECT_EQ(thread.mX.load(), -1);
    thread.Resize(1000, 900);
    EXPECT_EQ(thread.mX.load(), 50);
    SceneState().SetAspect(2);
}

TEST(SlideContainerTest, BackgroundReplacementAndLayerSlideEditMode) {
    TSlideContainer c;
    TSlide* slide = c[0];
    slide->Add(std::make_unique<wctest::FakeLayer>(nullptr, QStringLiteral("videobackground"), "old"));
    slide->Add(std::make_unique<wctest::FakeLayer>(nullptr, QStringLiteral("image"), "picture"));
    const auto names = [slide] {
        QStringList list;
        for (TLayer* l : slide->Layers())
            list << l->name;
        list.sort();
        return list.join(QLatin1Char(' '));
    };
    // The video background goes; the picture background comes in its place.
    c.ChangeBackgroundLayers(new wctest::FakeLayer(nullptr, QStringLiteral("background"), "new"));
    EXPECT_EQ(names(), QStringLiteral("background image"));
    // A second one is copied into the existing one: still one background.
    c.ChangeBackgroundLayers(new wctest::FakeLayer(nullptr, QStringLiteral("background"), "newer"));
    EXPECT_EQ(names(), QStringLiteral("background image"));
    c.ChangeVideoBackgroundLayers(new wctest::FakeLayer(nullptr, QStringLiteral("videobackground"), "clip"));
    EXPECT_EQ(names(), QStringLiteral("image videobackground"));

    // Layer-slide edit mode only for the selected slide; -1 leaves it.
    c.SetSelectedSlideLayer(3, 1);
    EXPECT_FALSE(c.isLayerSlideEdit());
    c.SetSelectedSlideLayer(0, 1);
    EXPECT_TRUE(c.isLayerSlideEdit());
    EXPECT_EQ(c.getLayerSlideEdit(), slide->GetItems(1));
    c.SetSelectedSlideLayer(0, -1);
    EXPECT_FALSE(c.isLayerSlideEdit());
    // Editing goes to the selected slide.
    c.setTimeLength(7.5);
    c.setAnimationLength(1.5);
    EXPECT_EQ(slide->mTimeLength, 7.5);
    EXPECT_EQ(slide->mAnimationLength, 1.5);
    const int32_t added = c.AddLayer(new wctest::FakeLayer(nullptr, QStringLiteral("image"), "added"));
    ASSERT_EQ(slide->Count(), 3);
    c.setSelectedLayer(added);
    EXPECT_EQ(c.getSelectedLayer(), added);
    EXPECT_EQ(c.GetSelectedLayer2(), slide->GetItems(added));
    c.DeleteSelectedLayer();
    EXPECT_EQ(slide->Count(), 2);
}
