// Frames a second that reach the host window's player panel while a
// two-slide cross-fade plays at 1280 x 720 through the preview controller
// (its tick on the window's timer, the frame handed to the panel, the panel's
// paint; offscreen platform) against the render thread's own loop alone on
// the same scene, context and thread, its frames handed to a sink that only
// counts them. Mesa llvmpipe, headless EGL. Prints the ratio of the frame
// rates (preview / loop).
#include "ActionsOpenGL.h"
#include "LayerBackground.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "Threads.h"
#include "TimeLineV21.h"

#include "BenchRatio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <GL/gl.h>
#include <GL/glext.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
TMainForm* gForm = nullptr;
std::atomic<int64_t> gPaints{0};

// Counts the panel's paints.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++gPaints;
        return QObject::eventFilter(watched, event);
    }
};

class CountSink : public TRenderSink {
public:
    void RenderFrameReady(const QImage& frame) override {
        last = frame;
        ++frames;
    }
    QImage last;
    std::atomic<int64_t> frames{0};
};

void addPictureSlide(const QString& picture) {
    auto* slide = new TSlide();
    slide->mTimeLength = 60;
    slide->mAnimationLength = 58;
    slide->mAnimation = saAlphaNew;
    auto layer = std::make_unique<TLayerBackground>();
    layer->loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
    layer->createGeometry(true);
    slide->Add(std::move(layer));
    SlideContainer->AddSlide(slide);
    gForm->TimeLine->AddEmptyFrame()->DataPointer = slide;
}

// Plays from inside the cross-fade (it runs from 2 s to 60 s).
void playCrossFade() {
    TActionsOpenGL* gl = gForm->ActionsOpenGL;
    if (gl->IsPlaying()) gl->PlayPause(false, true, true);
    ContextTimers[0]->SetTime(5);
    gl->PlayPause(false, false, false);
}

void reportRate(benchmark::State& state, int64_t frames, int64_t paints, const QElapsedTimer& timer) {
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.counters["fps"] = frames / seconds;
    if (paints >= 0) state.counters["paints/s"] = paints / seconds;
}

// One iteration: the next frame that reaches the panel, the window's events
// (the tick, the repaint) running meanwhile.
void BM_PreviewPlayback(benchmark::State& state) {
    TActionsOpenGL* gl = gForm->ActionsOpenGL;
    playCrossFade();
    const int64_t paints = gPaints.load();
    const int64_t first = gl->FramesToPanel();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const int64_t last = gl->FramesToPanel();
        while (gl->FramesToPanel() == last) {
            CheckSynchronize();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
    QCoreApplication::processEvents();
    reportRate(state, gl->FramesToPanel() - first, gPaints.load() - paints, timer);
    const QImage frame = gForm->PanelPlayer->Frame();
    if (frame.size() != QSize(kWidth, kHeight)) state.SkipWithError("the panel's frame is not 1280 x 720");
}

// One iteration: the next frame of the render thread's loop, handed to a sink
// that keeps it; no events run on this thread.
void BM_RenderThreadLoop(benchmark::State& state) {
    TRenderThread* thread = gForm->ActionsOpenGL->RenderThread();
    CountSink sink;
    thread->ChangeOutHwnd(&sink);
    playCrossFade();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const int64_t last = sink.frames.load();
        while (sink.frames.load() == last)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    reportRate(state, sink.frames.load(), -1, timer);
    gForm->ActionsOpenGL->PlayPause(false, true, true);
    // The frames go to the player again (through another panel, as the
    // controller moves its output only to a different one).
    TPanelEngine3D spare;
    gForm->ActionsOpenGL->ChangeOpenGLPanel(&spare);
    gForm->ActionsOpenGL->ChangeOpenGLPanel(gForm->PanelPlayer);
}

BENCHMARK(BM_PreviewPlayback)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderThreadLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString pictures[2];
    for (int n = 0; n < 2; ++n) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
        pictures[n] = QDir::temp().filePath(QStringLiteral("preview-bench-%1.png").arg(n));
        picture.save(pictures[n]);
    }
    int code = 0;
    {
        TMainForm form;
        gForm = &form;
        // The player exactly 1280 x 720: the parent one pixel wider on each
        // side and one taller, no bars.
        form.PanelPlayerTop->hide();
        form.PanelPlayerBottom->hide();
        form.PanelRight->setGeometry(0, 0, kWidth + 2, kHeight + 1);
        form.show();
        // The start screen covers the pages until a project opens.
        form.PanelMain->show();
        form.PanelRight->raise();
        form.PanelPlayer->raise();
        form.ActionsOpenGL->MainFormOnResize();
        PaintCounter counter;
        form.PanelPlayer->installEventFilter(&counter);
        TRenderThread* thread = form.ActionsOpenGL->RenderThread();
        if (!thread->waitUntilCreated()) {
            std::fprintf(stderr, "no headless OpenGL context\n");
            return 1;
        }
        {
            std::lock_guard hold(SlideContainer->lock());
            SlideContainer->Clear();
            SlideContainer->ResetRenderRefs();
        }
        SlideContainer->SetAspect(2);
        addPictureSlide(pictures[0]);
        addPictureSlide(pictures[1]);
        SlideContainer->mRepeat = true;
        form.ActionsOpenGL->mUpdateSlides = 1;
        form.ActionsOpenGL->ActivateOpenGL();
        ContextTimers[0]->SetTime(5);
        // Every texture loaded before the measured frames.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 20000 && !(thread->renderOneFrameAndWait() && thread->mWasAllLoaded.load()))
            QCoreApplication::processEvents();
        if (!form.PanelPlayer->isVisible() || !thread->mWasAllLoaded.load()) {
            std::fprintf(stderr, "the player is not shown or the pictures did not load\n");
            code = 1;
        }
        benchmark::Initialize(&argc, argv);
        TRatioReporter reporter;
        if (code == 0) benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio(
            "BM_RenderThreadLoop", "BM_PreviewPlayback",
            "frames a second reaching the player through the preview / the render-thread loop "
            "alone, cross-fade 1280 x 720");
        form.hide();
    }
    for (const QString& p : pictures)
        QFile::remove(p);
    return code;
}
