// Render threads on headless EGL drawing the scene container: frames reach
// the sink with the scene in its letterbox, upright, opaque and left alone
// once handed over; single frames, stopping and playing, the skip rule for
// unready frames, frame capture, two contexts on one scene, a context that
// cannot be made, and the export.
#include "RenderWake.h"
#include "SceneThreadFixture.h"
#include "TBitmap32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace wctest;

namespace {

bool nearColour(QRgb c, int r, int g, int b, int tolerance = 3) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

std::string describe(QRgb c) {
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

PaintSlide* addSlide(int r, int g, int b, double length = 5, double transition = 0) {
    auto* s = new PaintSlide(r, g, b);
    s->mTimeLength = length;
    s->mAnimationLength = transition;
    SlideContainer->AddSlide(s);
    SlideContainer->updateSlideTime();
    return s;
}

class NoContextThread : public TRenderThread {
public:
    NoContextThread() : TRenderThread(true, false) {}

protected:
    bool CreateRenderContext(QString& why) override {
        why = QStringLiteral("refused by the test");
        return false;
    }
};

} // namespace

TEST(RenderThreadGLTest, PlayerFramesShowTheSceneInItsLetterbox) {
    SceneGlobals globals;
    SceneState().SetAspect(6); // 1:1 in a 100 x 80 window: 80 x 80 at x = 10
    addSlide(200, 40, 0);
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0, 0, 1}, 100, 80);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return sink.frames() >= 1; }));
    QImage frame = sink.last();
    ASSERT_EQ(frame.size(), QSize(100, 80));
    EXPECT_TRUE(nearColour(frame.pixel(50, 40), 200, 40, 0)) << describe(frame.pixel(50, 40));
    EXPECT_TRUE(nearColour(frame.pixel(4, 40), 0, 0, 255)) << describe(frame.pixel(4, 40));
    EXPECT_TRUE(nearColour(frame.pixel(95, 40), 0, 0, 255)) << describe(frame.pixel(95, 40));
    EXPECT_TRUE(nearColour(frame.pixel(12, 40), 200, 40, 0)) << describe(frame.pixel(12, 40));

    // The single frame paused the player.
    ASSERT_TRUE(waitFor([&] { return thread->isStopped(); }));
    int frames = sink.frames();

    // The same size again redraws nothing; a new size redraws once. The new
    // size's frame is the sentinel: a frame of the paused player, or one for
    // the unchanged size, would come before it, and it would be one of two.
    thread->Resize(100, 80);
    thread->Resize(120, 80);
    ASSERT_TRUE(waitFor([&] { return sink.frames() > frames && thread->isStopped(); }));
    EXPECT_EQ(sink.frames(), frames + 1);
    EXPECT_EQ(sink.last().size(), QSize(120, 80));
    EXPECT_TRUE(nearColour(sink.last().pixel(15, 40), 0, 0, 255));

    // A capture is the viewport only, opaque.
    TBitmap32 captured;
    thread->saveFrame(&captured, false);
    ASSERT_EQ(captured.Width(), 80);
    ASSERT_EQ(captured.Height(), 80);
    const QImage viewport = captured.ToImage();
    EXPECT_TRUE(nearColour(viewport.pixel(2, 2), 200, 40, 0)) << describe(viewport.pixel(2, 2));
    EXPECT_EQ(qAlpha(viewport.pixel(40, 40)), 255);

    // Playing draws continuously, at most 60 frames a second (a late frame
    // may be followed by a quicker one, hence the slack); Stop halts it.
    thread->Play();
    frames = sink.frames();
    const auto playing = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return sink.frames() - frames >= 12; }));
    const int played = sink.frames() - frames;
    const auto playedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - playing)
            .count();
    EXPECT_LE(played, 4 + playedMs * 80 / 1000) << played << " frames in " << playedMs << " ms";
    EXPECT_FALSE(thread->isStopped());
    thread->Stop();
    EXPECT_TRUE(waitFor([&] { return thread->isStopped(); }));

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread->Close(waitBoundMs()));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(patientMs(5000)));
    EXPECT_TRUE(thread->mWasReleased.load());
}

// Paused with nothing asked, a thread sleeps until a ring: one that changes
// nothing wakes it for its upkeep only; a frame asked for, a resize, a stop,
// play and the end are each answered although it slept; frames held back by
// StopAll come with CanPlayFrames.
TEST(RenderThreadGLTest, APausedThreadSleepsUntilAskedAndAnswersEachAsk) {
    SceneGlobals globals;
    PaintSlide* slide = addSlide(200, 40, 0);
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0, 0, 1}, 64, 36);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return thread->isStopped() && thread->mAsleep.load(); }));
    const int frames = sink.frames();
    const int draws = slide->draws.load();

    const int64_t waits = thread->mIdleWaits.load();
    WakeRenderThreads();
    ASSERT_TRUE(waitFor([&] { return thread->mIdleWaits.load() > waits && thread->mAsleep.load(); }));
    EXPECT_EQ(sink.frames(), frames) << "a ring with nothing changed draws nothing";
    EXPECT_EQ(slide->draws.load(), draws);

    {
        std::lock_guard lock(SlideContainer->lock());
        slide->colour = {20, 180, 0};
    }
    thread->renderOneFrameAndStop();
    ASSERT_TRUE(waitFor([&] { return sink.frames() > frames && thread->mAsleep.load(); }));
    EXPECT_TRUE(nearColour(sink.last().pixel(32, 18), 20, 180, 0)) << describe(sink.last().pixel(32, 18));

    thread->Resize(80, 36);
    ASSERT_TRUE(waitFor([&] { return sink.last().size() == QSize(80, 36) && thread->mAsleep.load(); }));

    // Stopped for another preview (StopAll, as the slide editor takes the
    // scene): a resize or a frame asked for draws nothing of the scene, which
    // now holds the other preview's slide, and a wait for it returns at once;
    // CanPlayFrames draws the frame held back, at the new size.
    thread->StopAll();
    const int framesHeld = sink.frames();
    const int drawsHeld = slide->draws.load();
    const int64_t waitsHeld = thread->mIdleWaits.load();
    thread->Resize(96, 36);
    EXPECT_FALSE(thread->renderOneFrameAndWait()) << "nothing to wait for while stopped";
    ASSERT_TRUE(waitFor([&] { return thread->mIdleWaits.load() > waitsHeld && thread->mAsleep.load(); }));
    EXPECT_EQ(sink.frames(), framesHeld) << "no frame while another preview holds the scene";
    EXPECT_EQ(slide->draws.load(), drawsHeld);
    thread->CanPlayFrames();
    ASSERT_TRUE(waitFor([&] { return sink.frames() > framesHeld && thread->mAsleep.load(); }));
    EXPECT_EQ(sink.last().size(), QSize(96, 36)) << "the held frame is drawn at the new size";

    // Stop waits for the acknowledgement, which only an awake thread gives.
    thread->Stop();
    EXPECT_TRUE(thread->isStopped());

    const int beforePlay = sink.frames();
    thread->Play();
    ASSERT_TRUE(waitFor([&] { return sink.frames() >= beforePlay + 3; }));
    thread->Stop();
    ASSERT_TRUE(waitFor([&] { return thread->mAsleep.load(); }));
    EXPECT_TRUE(thread->Close(waitBoundMs()));
    EXPECT_TRUE(thread->mWasReleased.load());
}

namespace {

// A slide whose next drawing, once armed, waits inside the frame until the
// test lets it go: the frame began before what the test then changes.
class GatedSlide : public PaintSlide {
public:
    GatedSlide() : PaintSlide(200, 40, 0) {}
    std::atomic<int> green{40};
    bool renderSlide(const TRenderPass& pass) override {
        if (armed.exchange(false)) {
            std::unique_lock hold(gateLock);
            inside = true;
            gateOpen.wait_for(hold, std::chrono::milliseconds(waitBoundMs()), [this] { return released; });
        }
        colour[1] = green.load();
        return PaintSlide::renderSlide(pass);
    }
    // The next drawing waits for release().
    void arm() {
        std::lock_guard hold(gateLock);
        released = false;
        inside = false;
        armed = true;
    }
    void release() {
        {
            std::lock_guard hold(gateLock);
            released = true;
        }
        gateOpen.notify_all();
    }
    std::atomic<bool> armed{false}, inside{false};
    std::mutex gateLock;
    std::condition_variable gateOpen;
    bool released = false;
};

} // namespace

// A scene changed or the window resized while a single frame is under way:
// the frame began with the old scene and viewport, so a new frame asked then
// is drawn after it rather than lost; a playing thread is left playing.
TEST(RenderThreadGLTest, AFrameAskedWhileASingleFrameIsDrawnFollowsIt) {
    SceneGlobals globals;
    auto* slide = new GatedSlide();
    slide->mTimeLength = 5;
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0, 0, 1}, 64, 36);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return thread->isStopped(); }));

    slide->arm();
    thread->renderOneFrameAndStop();
    ASSERT_TRUE(waitFor([&] { return slide->inside.load(); }));
    EXPECT_FALSE(thread->isStopped());
    slide->green = 180;
    thread->renderOneFrameIfPaused();
    slide->release();
    EXPECT_TRUE(waitFor([&] {
        return thread->isStopped() && nearColour(sink.last().pixel(32, 18), 200, 180, 0);
    })) << describe(sink.last().pixel(32, 18));

    slide->arm();
    thread->renderOneFrameAndStop();
    ASSERT_TRUE(waitFor([&] { return slide->inside.load(); }));
    thread->Resize(80, 36);
    slide->release();
    EXPECT_TRUE(waitFor([&] { return thread->isStopped() && sink.last().size() == QSize(80, 36); }))
        << "the resize stayed undrawn";

    thread->Play();
    thread->renderOneFrameIfPaused();
    const int frames = sink.frames();
    ASSERT_TRUE(waitFor([&] { return sink.frames() >= frames + 5; })) << "the ask stopped the playing thread";
    EXPECT_FALSE(thread->isStopped());
    thread->Stop();
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}

namespace {

// Half-transparent colours over the upper and the lower half of the screen
// box: the target's alpha ends below 1, and upside down shows.
class HalvesSlide : public PaintSlide {
public:
    HalvesSlide() : PaintSlide(0, 0, 0) {}
    bool renderSlide(const TRenderPass& pass) override {
        const double aTime = pass.time;
        const TAABB2& box = pass.screenBox;
        ++draws;
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The camera looks with its up along -y: the upper half has the smaller y.
        const GLubyte upper[3] = {GLubyte(red(aTime)), 200, 0}, lower[3] = {0, 0, 200};
        const float middle = (box.min.y + box.max.y) / 2, reach = box.max.y - box.min.y;
        for (int half = 0; half < 2; ++half) {
            const GLubyte* c = half == 0 ? upper : lower;
            const float y0 = half == 0 ? middle - reach : middle, y1 = half == 0 ? middle : middle + reach;
            glColor4ub(c[0], c[1], c[2], 128);
            drawQuad(box.min.x * 2, y0, box.max.x * 2, y1);
        }
        glColor4ub(255, 255, 255, 255);
        return loaded;
    }
};

// Keeps every other frame it is handed, with a copy made on arrival.
class HoldingSink : public TRenderSink {
public:
    void RenderFrameReady(const QImage& frame) override {
        std::lock_guard guard(lock);
        if (++count % 2 == 0) held.push_back({frame, frame.copy()});
    }
    std::mutex lock;
    int count = 0;
    std::vector<std::pair<QImage, QImage>> held;
};

} // namespace

TEST(RenderThreadGLTest, FramesArriveUprightOpaqueAndUnchangedWhileHeld) {
    SceneGlobals globals;
    auto* slide = new HalvesSlide;
    slide->mTimeLength = 5;
    // Red follows the clock, so each frame differs from the one before.
    slide->redAt = [](double t) { return int(t * 997) % 256; };
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();
    HoldingSink sink;
    // Odd sizes: a row whose width is no multiple of four, and a middle row.
    auto thread = startRenderThread(0, &sink, {0, 0, 0}, 65, 49);
    thread->mFramePacing = false;
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->Play();
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard guard(sink.lock);
        return sink.held.size() >= 20;
    }));
    thread->Stop();
    std::lock_guard guard(sink.lock);
    for (size_t i = 0; i < sink.held.size(); ++i) {
        const auto& [frame, copy] = sink.held[i];
        ASSERT_EQ(frame.size(), QSize(65, 49));
        EXPECT_TRUE(frame == copy) << "frame " << i << " changed after it was handed over";
        // The stored words, alpha included (pixel() reports RGB32 as opaque).
        auto word = [&](int x, int y) { return reinterpret_cast<const QRgb*>(frame.constScanLine(y))[x]; };
        int translucent = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                translucent += qAlpha(word(x, y)) != 255;
        EXPECT_EQ(translucent, 0) << i;
        // The scene's letterbox leaves rows 7 to 42; red follows the clock.
        for (int x : {32, 64}) {
            EXPECT_TRUE(nearColour(word(x, 12), qRed(word(x, 12)), 100, 0))
                << i << ": " << describe(word(x, 12));
            EXPECT_TRUE(nearColour(word(x, 36), 0, 0, 100)) << i << ": " << describe(word(x, 36));
        }
    }
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, AntialiasedFramesAreResolvedBeforeTheyAreRead) {
    SceneGlobals globals;
    SlideContainer->mAntialiasing = true;
    SceneState().SetAspect(6);
    addSlide(40, 200, 90);
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0.5f, 0.5f, 0}, 90, 60);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return sink.frames() >= 1; }));
    const QImage frame = sink.last();
    EXPECT_TRUE(nearColour(frame.pixel(45, 30), 40, 200, 90)) << describe(frame.pixel(45, 30));
    EXPECT_TRUE(nearColour(frame.pixel(5, 30), 128, 128, 0)) << describe(frame.pixel(5, 30));
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, UnreadyFramesAreDrawnFirstThenDroppedWhereTheyMayBe) {
    SceneGlobals globals;
    PaintSlide* slide = addSlide(0, 200, 0);
    slide->loaded = false;

    // The editor: its first 10 frames are drawn, the unready ones after them are not.
    {
        TestSink sink;
        auto editor = startRenderThread(1, &sink, {0, 0, 0}, 64, 48);
        editor->Start();
        ASSERT_TRUE(editor->waitUntilCreated(waitBoundMs()));
        ASSERT_TRUE(waitFor([&] { return editor->mCountRenderFrames.load() >= 10; }));
        const int looks = slide->readyChecks.load();
        ASSERT_TRUE(waitFor([&] { return slide->readyChecks.load() >= looks + 20; }));
        EXPECT_EQ(slide->draws.load(), 10);
        EXPECT_EQ(sink.frames(), 10);
        slide->loaded = true;
        ASSERT_TRUE(waitFor([&] { return slide->draws.load() > 12; }));
        EXPECT_TRUE(editor->Close(waitBoundMs()));
    }

    // The player: a running clock draws unready frames anyway; paused, they drop.
    slide->loaded = false;
    slide->draws = 0;
    TestSink sink;
    auto player = startRenderThread(0, &sink, {0, 0, 0}, 64, 48);
    player->Start();
    ASSERT_TRUE(player->waitUntilCreated(waitBoundMs()));
    ASSERT_TRUE(waitFor([&] { return slide->draws.load() > 14; }));
    ContextTimers[0]->Pause();
    // A frame under way when the clock stopped may still be drawn; after it
    // the thread only looks at the slide: no draw over 20 looks.
    int draws = slide->draws.load(), looks = slide->readyChecks.load();
    EXPECT_TRUE(waitFor([&] {
        if (slide->draws.load() != draws) draws = slide->draws.load(), looks = slide->readyChecks.load();
        return slide->readyChecks.load() >= looks + 20;
    })) << "the paused player kept drawing unready frames";
    EXPECT_TRUE(player->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, TwoContextsDrawOneScene) {
    SceneGlobals globals;
    addSlide(0, 180, 0);
    addSlide(0, 0, 180);
    SlideContainer->SetSelectedSlide(1);
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(1.0);
    TestSink playerSink, editorSink;
    auto player = startRenderThread(0, &playerSink, {0, 0, 0}, 64, 36);
    auto editor = startRenderThread(1, &editorSink, {0.5f, 0.5f, 0.5f}, 48, 27);
    player->Start();
    editor->Start();
    ASSERT_TRUE(player->waitUntilCreated(waitBoundMs()));
    ASSERT_TRUE(editor->waitUntilCreated(waitBoundMs()));
    ASSERT_TRUE(waitFor([&] { return playerSink.frames() >= 5 && editorSink.frames() >= 5; }));
    EXPECT_TRUE(nearColour(playerSink.last().pixel(32, 18), 0, 180, 0))
        << describe(playerSink.last().pixel(32, 18));
    EXPECT_TRUE(nearColour(editorSink.last().pixel(24, 13), 0, 0, 180))
        << describe(editorSink.last().pixel(24, 13));
    EXPECT_TRUE(player->Close(waitBoundMs()));
    EXPECT_TRUE(editor->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, AContextThatCannotBeMadeEndsTheThreadAtOnce) {
    SceneGlobals globals;
    addSlide(10, 10, 10);
    NoContextThread thread;
    thread.Start();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.waitUntilCreated(waitBoundMs()));
    EXPECT_TRUE(thread.CreateFailed());
    EXPECT_TRUE(thread.Close(waitBoundMs()));
    // Well before the bound of the wait, which a thread that never told would reach.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(patientMs(5000)));
}

TEST(RenderThreadGLTest, CloseRunsTheFinishNotificationTheThreadWaitsIn) {
    SceneGlobals globals;
    addSlide(10, 10, 10);
    std::atomic<int> finished{0};
    auto thread = startRenderThread(0, nullptr, {0, 0, 0}, 32, 18, true);
    thread->OnFinishEvent = [&](TRenderThread*, bool) { ++finished; };
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    // Drawing before an export was asked for finishes nothing: a caller
    // that sets its layers up after the start still gets its frames.
    thread->waitRenderOneFrame();
    EXPECT_FALSE(SynchronizePending());
    EXPECT_EQ(finished.load(), 0);
    // After the export the thread sends its finish notification and waits
    // inside Synchronize for this thread.
    thread->saveVideo(0, 0, 32, 18, 4, 0);
    // Until the thread is inside Synchronize (a busy machine makes its
    // context slowly); the call runs only when this thread lets it.
    ASSERT_TRUE(waitFor([] { return SynchronizePending(); }, kWaitBoundMs, WhileWaiting::Nothing));
    EXPECT_EQ(finished.load(), 0);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread->Close(waitBoundMs()));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(patientMs(5000)));
    EXPECT_EQ(finished.load(), 1);
}

namespace {

struct ExportLog {
    std::mutex lock;
    std::vector<int> widths;
    std::vector<QRgb> centres;
    std::atomic<int> finished{0};
    std::atomic<bool> ok{false};
};

void attach(TRenderThread& thread, ExportLog& log, int delayMs = 0) {
    thread.OnVideoFrameEvent = [&log, delayMs](TBitmap32& frame) {
        {
            std::lock_guard guard(log.lock);
            log.widths.push_back(frame.Width());
            log.centres.push_back(frame.ToImage().pixel(frame.Width() / 2, frame.Height() / 2));
        }
        // A slow taker on purpose: a long export is still running when the next is asked.
        if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    };
    thread.OnFinishEvent = [&log](TRenderThread*, bool ok) {
        log.ok = ok;
        ++log.finished;
    };
}

} // namespace

TEST(RenderThreadGLTest, ExportGivesEveryFrameAsASingleRenderAtItsTime) {
    SceneGlobals globals;
    PaintSlide* slide = addSlide(0, 90, 30, 1.0);
    slide->redAt = [](double t) { return std::clamp(int(t * 200), 0, 255); };
    ExportLog log;
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0, 0, 0}, 64, 48, true);
    attach(*thread, log);
    thread->saveVideo(0, 0, 64, 48, 25, 0);
    thread->Start();
    ASSERT_TRUE(waitFor([&] { return log.finished.load() > 0; }));
    EXPECT_TRUE(log.ok.load());
    ASSERT_EQ(log.centres.size(), 25u);
    for (size_t i = 0; i < log.centres.size(); ++i) {
        EXPECT_EQ(log.widths[i], 64);
        EXPECT_TRUE(nearColour(log.centres[i], slide->red(i * (1.0 / 25)), 90, 30))
            << i << ": " << describe(log.centres[i]);
    }
    // A single render at frame 5's time shows what frame 5 showed.
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(5 * (1.0 / 25));
    const int before = sink.frames();
    ASSERT_TRUE(waitFor([&] { return sink.frames() > before + 1; }));
    const QImage frame = sink.last();
    EXPECT_TRUE(nearColour(frame.pixel(frame.width() / 2, frame.height() / 2), qRed(log.centres[5]),
                           qGreen(log.centres[5]), qBlue(log.centres[5]), 1));
    EXPECT_EQ(log.finished.load(), 1); // once per thread
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, ASecondExportWaitsForTheFirstAndAStuckFrameEndsIt) {
    SceneGlobals globals;
    PaintSlide* slide = addSlide(0, 90, 30, 10.0);
    ExportLog log;
    auto thread = startRenderThread(0, nullptr, {0, 0, 0}, 64, 48, true);
    attach(*thread, log, 5);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->saveVideo(0, 0, 64, 48, 25, 0); // 250 frames
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard guard(log.lock);
        return log.widths.size() >= 3;
    }));
    thread->saveVideo(0, 0, 32, 24, 25, 400); // at most 10 frames
    ASSERT_TRUE(waitFor([&] { return !thread->doSaveVideo() && !thread->mSaveVideo.load(); }));
    {
        std::lock_guard guard(log.lock);
        size_t first = 0;
        while (first < log.widths.size() && log.widths[first] == 64)
            ++first;
        ASSERT_LT(first, log.widths.size());
        EXPECT_LT(first, 100u) << "the first export ran on";
        EXPECT_EQ(log.widths.size() - first, 10u);
        for (size_t i = first; i < log.widths.size(); ++i)
            EXPECT_EQ(log.widths[i], 32) << i;
    }

    // A frame that never loads ends the export instead of retrying forever.
    thread->mExportFrameLimitMs = 300;
    slide->loaded = false;
    const size_t delivered = log.widths.size();
    const auto begin = std::chrono::steady_clock::now();
    thread->saveVideo(0, 0, 32, 24, 25, 0);
    ASSERT_TRUE(waitFor([&] { return !thread->mSaveVideo.load(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
    EXPECT_EQ(log.widths.size(), delivered);
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}

TEST(RenderThreadGLTest, APanelOfHeightZeroIsDrawnOneRowHigh) {
    SceneGlobals globals;
    addSlide(0, 180, 0);
    TestSink sink;
    auto editor = startRenderThread(1, &sink, {0.5f, 0.5f, 0.5f}, 64, 36);
    editor->Start();
    ASSERT_TRUE(editor->waitUntilCreated());
    editor->Play();
    ASSERT_TRUE(waitFor([&] { return sink.last().size() == QSize(64, 36); }));
    editor->Resize(64, 0);
    ASSERT_TRUE(waitFor([&] { return sink.last().size() == QSize(64, 1); }));
    const int flat = sink.frames();
    ASSERT_TRUE(waitFor([&] { return sink.frames() > flat + 5; }));
    // Never the old stand-in of a window without a height.
    EXPECT_EQ(sink.last().size(), QSize(64, 1));
    editor->Resize(64, 36);
    ASSERT_TRUE(waitFor([&] { return sink.last().size() == QSize(64, 36); }));
    EXPECT_TRUE(nearColour(sink.last().pixel(32, 18), 0, 180, 0)) << describe(sink.last().pixel(32, 18));
    EXPECT_TRUE(editor->Close());
}
