// GIF and video layers of the document drawn by the slide editor's render
// thread on headless EGL with a paused clock: each shows the frame of the
// preview's time without playing, and undo and redo give back a layer that
// draws as before. The media are made by the ffmpeg tool.
#include "ActionsHistorySlide.h"
#include "HistoryFakes.h"
#include "LayerFactories.h"
#include "LoadThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SourceDataUtils.h"
#include "TBitmap32.h"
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
    const QStringList args{"-f",
                           "lavfi",
                           "-i",
                           "smptebars=s=64x48:r=25:d=1",
                           "-f",
                           "lavfi",
                           "-i",
                           "color=c=0x3366cc:s=64x48:r=25:d=1",
                           "-filter_complex",
                           "[0][1]concat=n=2:v=1",
                           "-c:v",
                           "libx264",
                           "-pix_fmt",
                           "yuv420p"};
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
        for (int x = 2; x <= 6; ++x)
            out.push_back(frame.isNull() ? 0 : frame.pixel(x * frame.width() / 8, y * frame.height() / 6));
    return out;
}

::testing::AssertionResult sameSamples(const std::vector<QRgb>& a, const std::vector<QRgb>& b,
                                       int tolerance = 12) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "no frame";
    for (size_t i = 0; i < a.size(); ++i)
        if (!nearColour(a[i], qRed(b[i]), qGreen(b[i]), qBlue(b[i]), tolerance))
            return ::testing::AssertionFailure()
                   << "sample " << i << " is " << std::hex << a[i] << " instead of " << b[i];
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

    // Sets the preview's time and asks for one single frame, as the editor
    // does after a seek or an edit: the frame it ends with is what stays shown.
    QImage frameAt(double t) {
        ContextTimers[1]->SetTime(t);
        const int before = sink.frames();
        editor->renderOneFrameAndStop();
        const bool done = waitFor([&] {
            return sink.frames() > before && editor->mRenderOneFrameAndStop.load() == TOneFrame::None &&
                   editor->isStopped();
        });
        EXPECT_TRUE(done) << "no single frame at " << t;
        return sink.last();
    }
    bool colourAt(double t, int r, int g, int b) {
        const QRgb c = frameAt(t).pixel(24, 18);
        if (nearColour(c, r, g, b)) return true;
        ADD_FAILURE() << "at " << t << " the layer shows " << std::hex << c;
        return false;
    }
    std::vector<QRgb> settledAt(double t) { return samples(frameAt(t)); }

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
        {
            // What Save writes as the preview picture: the frame shown, cut
            // to the scene's viewport.
            TBitmap32 saved;
            // Twice: the second save finds no new frame of the paused clip,
            // and must not wait for one.
            editor->saveFrame(&saved, true);
            const auto asked = std::chrono::steady_clock::now();
            editor->saveFrame(&saved, true);
            EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
            const QImage window = sink.last();
            const QImage viewport =
                window.copy(editor->mX.load(), window.height() - editor->mY.load() - editor->mHeight.load(),
                            editor->mWidth.load(), editor->mHeight.load());
            ASSERT_FALSE(saved.Empty());
            EXPECT_EQ(QSize(saved.Width(), saved.Height()), viewport.size());
            EXPECT_TRUE(sameSamples(samples(saved.Image()), samples(viewport))) << "the saved preview";
        }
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

        // Copy and paste as the editor does (a clipboard copy, then a copy
        // of that in the slide), and the clipboard goes: neither layer may
        // lose its clip with it.
        {
            std::unique_ptr<TLayer> clipboard;
            {
                std::lock_guard<TSceneLock> lock(SceneLock());
                clipboard = slide->GetItems(0)->Allocate();
                clipboard->Copy(*slide->GetItems(0), true);
            }
            history.AddRecord();
            {
                std::lock_guard<TSceneLock> lock(SceneLock());
                std::unique_ptr<TLayer> made = clipboard->Allocate();
                TLayer* pasted = made.get();
                slide->Add(std::move(made));
                const int32_t id = pasted->ID;
                pasted->Copy(*clipboard, true);
                pasted->ID = id;
                pasted->RandomUniqueId();
                pasted->createGeometry(true);
                clipboard.reset();
            }
            ASSERT_EQ(slide->Count(), 2);
            EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after paste";
            history.Undo();
            ASSERT_EQ(slide->Count(), 1);
            EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after paste, undo";
            history.Redo();
            ASSERT_EQ(slide->Count(), 2);
            EXPECT_TRUE(sameSamples(settledAt(1.25), shown)) << "after paste, undo, redo";
        }

        // Clear for the next case, without history.
        std::lock_guard<TSceneLock> lock(SceneLock());
        while (slide->Count() > 0) {
            slide->GetItems(0)->Release(0);
            slide->GetItems(0)->Release(1);
            slide->DeleteLayer(0);
        }
    }
}

TEST_F(MovingLayersGL, AGifThatCannotBeDecodedShowsTheNoImagePicture) {
    TLoadThread loader(false);
    // The placeholder as a photo layer, placed as a GIF layer is placed.
    ASSERT_NE(AddImageLayer(1, slide, PlaceholderPictureFile(), false, fpmFit, nullptr, 1.0f), nullptr);
    const std::vector<QRgb> placeholder = settledAt(0.25);
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        slide->GetItems(0)->Release(1);
        slide->DeleteLayer(0);
    }
    const QString broken = dir.file(QStringLiteral("broken.gif"));
    ASSERT_TRUE(writeFileBytes(broken, QByteArray("GIF89a\x40\x00\x30\x00 not the rest of a GIF")));
    auto gif = std::make_unique<TVeyLayerGIF>();
    EXPECT_FALSE(
        gif->loadImage(broken, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false));
    EXPECT_TRUE(gif->showsPlaceholder());
    PlaceLayerByFitMode(1, gif.get(), fpmFit, 1.0f);
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        gif->createGeometry(true);
        slide->Add(std::move(gif));
    }
    EXPECT_TRUE(sameSamples(settledAt(0.25), placeholder, 24));
    loader.Close();
}

TEST_F(MovingLayersGL, ExportedFramesShowTheGifFrameOfTheirTime) {
    const QString gif = makeGif(dir);
    ASSERT_FALSE(gif.isEmpty());
    slide->mTimeLength = 1.5;
    SlideContainer->updateSlideTime();
    std::mutex lock;
    std::vector<QRgb> centres;
    std::atomic<int> finished{0};
    auto exporter = startRenderThread(0, nullptr, {0, 0, 0}, 64, 48, true);
    exporter->OnVideoFrameEvent = [&](TBitmap32& frame) {
        std::lock_guard guard(lock);
        centres.push_back(frame.ToImage().pixel(frame.Width() * 3 / 8, frame.Height() * 3 / 8));
    };
    exporter->OnFinishEvent = [&](TRenderThread*, bool) { ++finished; };
    exporter->Start();
    ASSERT_TRUE(exporter->waitUntilCreated());
    ASSERT_NE(AddGIFLayer(0, slide, gif, nullptr, 1.0f), nullptr);
    exporter->saveVideo(0, 0, 64, 48, 4, 0); // frames at 0, 0.25, ... 1.25 s
    ASSERT_TRUE(waitFor([&] { return finished.load() > 0; }, 20000));
    std::lock_guard guard(lock);
    ASSERT_EQ(centres.size(), 6u);
    const int want[6][3] = {{255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 255}};
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_TRUE(nearColour(centres[i], want[i][0], want[i][1], want[i][2]))
            << "frame " << i << " shows " << std::hex << centres[i];
    EXPECT_TRUE(exporter->Close());
}
