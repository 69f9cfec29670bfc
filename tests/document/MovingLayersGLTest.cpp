// GIF and video layers of the document drawn by the slide editor's render
// thread on headless EGL with a paused clock: each shows the frame of the
// preview's time without playing, and undo and redo give back a layer that
// draws as before. The media are made by the ffmpeg tool.
#include "ActionsHistorySlide.h"
#include "HistoryFakes.h"
#include "LayerFactories.h"
#include "Slide.h"
#include "VeyOpenGLLayers.h"

#include "../engine/render/SceneThreadFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace wctest;

namespace {

QString makeGif(const TempDir& dir) {
    const QString gif = dir.file(QStringLiteral("rgb.gif"));
    return makeRgbGif(gif) ? gif : QString();
}

// Two seconds: colour bars, then one solid colour.
QString makeClip(const TempDir& dir) {
    const QString clip = dir.file(QStringLiteral("bars.mp4"));
    const QStringList args{"-f", "lavfi", "-i", "smptebars=s=64x48:r=25:d=1", "-f", "lavfi", "-i",
                           "color=c=0x3366cc:s=64x48:r=25:d=1", "-filter_complex", "[0][1]concat=n=2:v=1",
                           "-c:v", "libx264", "-pix_fmt", "yuv420p"};
    return makeWithFfmpeg(args, clip) ? clip : QString();
}

bool nearColour(QRgb c, int r, int g, int b, int tolerance = 40) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

// The pixels of a frame where the layer lies: a grid over its middle part,
// clear of its edges and the selection frame drawn along them.
std::vector<QRgb> samples(const QImage& frame) {
    std::vector<QRgb> out;
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 6; ++x) out.push_back(frame.isNull() ? 0 : frame.pixel(x * 64 / 8, y * 48 / 6));
    return out;
}

::testing::AssertionResult sameSamples(const std::vector<QRgb>& a, const std::vector<QRgb>& b,
                                       int tolerance = 12) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "no frame";
    for (size_t i = 0; i < a.size(); ++i)
        if (!nearColour(a[i], qRed(b[i]), qGreen(b[i]), qBlue(b[i]), tolerance))
            return ::testing::AssertionFailure() << "sample " << i << " is " << std::hex << a[i] << " instead of "
                                                 << b[i];
    return ::testing::AssertionSuccess();
}

// The editor's preview: its render thread on context 1, stopped, with the
// clock paused; one slide in the scene, edited through the slide history.
class MovingLayersGL : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVeyLayerClasses();
        slide = new TSlide();
        slide->mTimeLength = 5;
        slide->mAnimationLength = 0;
        SlideContainer->AddSlide(slide);
        SlideContainer->updateSlideTime();
        ContextTimers[1]->Pause();
        editor = startRenderThread(1, &sink, {0.5f, 0.5f, 0.5f}, 64, 48);
        editor->Start();
        ASSERT_TRUE(editor->waitUntilCreated());
        editor->Stop();
        window.Slide = slide;
        history.SetSlide(slide);
        history.SetOwnerForm(&window);
    }
    void TearDown() override {
        if (editor) {
            EXPECT_TRUE(editor->Close());
        }
        editor.reset();
    }

    // Sets the preview's time and redraws single frames until done() holds.
    bool showsAt(double t, const std::function<bool(const QImage&)>& done) {
        ContextTimers[1]->SetTime(t);
        return waitFor([&] {
            const int before = sink.frames();
            editor->renderOneFrameAndStop();
            if (!waitFor([&] { return sink.frames() > before; }, 2000)) return false;
            return done(sink.last());
        });
    }
    bool colourAt(double t, int r, int g, int b) {
        const bool ok = showsAt(t, [&](const QImage& f) { return nearColour(f.pixel(24, 18), r, g, b); });
        if (!ok) ADD_FAILURE() << "at " << t << " the layer shows " << std::hex << sink.last().pixel(24, 18);
        return ok;
    }
    // The frame settles: two single frames in a row read the same.
    std::vector<QRgb> settledAt(double t) {
        std::vector<QRgb> last;
        showsAt(t, [&](const QImage& f) {
            std::vector<QRgb> now = samples(f);
            const bool same = sameSamples(now, last, 0);
            last = std::move(now);
            return same;
        });
        return last;
    }

    SceneGlobals globals;
    TempDir dir;
    TSlide* slide = nullptr;
    TestSink sink;
    std::unique_ptr<TRenderThread> editor;
    historytest::TFakeEditor window;
    THistoryManager history{1};
};

} // namespace

TEST_F(MovingLayersGL, GifShowsTheFrameOfThePreviewTimeWhilePaused) {
    const QString gif = makeGif(dir);
    ASSERT_FALSE(gif.isEmpty());
    ASSERT_NE(AddGIFLayer(1, slide, gif, nullptr, 1.0f), nullptr);
    EXPECT_TRUE(colourAt(0.25, 255, 0, 0));
    EXPECT_TRUE(colourAt(0.75, 0, 255, 0));
    EXPECT_TRUE(colourAt(1.25, 0, 0, 255));
    // Past the GIF's length it loops.
    EXPECT_TRUE(colourAt(2.25, 0, 255, 0));
}

TEST_F(MovingLayersGL, VideoShowsItsFrameAtOnceAndAfterASeekWithoutPlaying) {
    const QString clip = makeClip(dir);
    ASSERT_FALSE(clip.isEmpty());
    ContextTimers[1]->SetTime(0);
    ASSERT_NE(AddVideoLayer(1, slide, clip, fpmFit, nullptr, false, 1.0f), nullptr);
    // Where the layer is looked at, the colour bars are cyan.
    EXPECT_TRUE(colourAt(0, 0, 192, 192));
    EXPECT_TRUE(colourAt(1.5, 0x33, 0x66, 0xcc));
    EXPECT_TRUE(colourAt(0.2, 0, 192, 192));
    EXPECT_TRUE(ContextTimers[1]->isPause());
}

TEST_F(MovingLayersGL, UndoAndRedoGiveBackLayersThatDrawAsBefore) {
    const QString clip = makeClip(dir), gif = makeGif(dir);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_FALSE(gif.isEmpty());
    struct Case {
        const char* what;
        std::function<TLayer*()> add;
    };
    const Case cases[] = {
        {"video", [&] { return AddVideoLayer(1, slide, clip, fpmFit, nullptr, false, 1.0f); }},
        {"gif", [&] { return AddGIFLayer(1, slide, gif, nullptr, 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Add: one record before it, as the editor's add command makes.
        history.AddRecord();
        ASSERT_NE(c.add(), nullptr);
        const std::vector<QRgb> shown = settledAt(1.25);
        ASSERT_FALSE(shown.empty());
        EXPECT_FALSE(sameSamples(shown, settledAt(0.25))) << "the test needs two different frames";

        history.Undo();
        EXPECT_EQ(slide->Count(), 0);
        history.Redo();
        ASSERT_EQ(slide->Count(), 1);
        EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after add, undo, redo";
        // Play half a second, pause, and come back to the same time.
        ContextTimers[1]->SetTime(1.0);
        ContextTimers[1]->Play();
        editor->Play();
        waitFor([&] { return sink.frames() > 20; }, 600);
        ContextTimers[1]->Pause();
        editor->Stop();
        EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after a play";

        // Delete, undo, redo, undo: back and drawing as before.
        history.AddRecord();
        {
            std::lock_guard<TSceneLock> lock(SceneLock());
            slide->GetItems(0)->Release(0);
            slide->GetItems(0)->Release(1);
            slide->DeleteLayer(0);
        }
        history.Undo();
        ASSERT_EQ(slide->Count(), 1);
        EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after delete, undo";
        history.Redo();
        EXPECT_EQ(slide->Count(), 0);
        history.Undo();
        ASSERT_EQ(slide->Count(), 1);
        EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after delete, undo, redo, undo";

        // Clear for the next case, without history.
        std::lock_guard<TSceneLock> lock(SceneLock());
        while (slide->Count() > 0) {
            slide->GetItems(0)->Release(0);
            slide->GetItems(0)->Release(1);
            slide->DeleteLayer(0);
        }
    }
}
