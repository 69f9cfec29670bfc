// The open slide editor playing a transition at 1280 x 720 — two slide
// layers (the placeholders of the outgoing and the incoming slide fading
// over each other) and a picture layer, drawn by the editor's own render
// thread on GPU context 1 and handed to PanelPlayer — timed per frame that
// reaches the panel, against bare GL drawing the same three textured quads
// into a frame buffer object of the same size and reading it back. The ratio
// takes the editor unpaced (the live preview is held to 60 frames a second,
// measured beside it). Also the time of one idle synchronisation tick of the
// paused editor, and what a picture layer added and deleted leaves behind.
// Mesa llvmpipe, headless EGL, Qt's offscreen platform.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "FadingSlideLayer.h"
#include "GLContext.h"
#include "GLExtensions.h"
#include "GeometryContainer.h"
#include "ImageButton.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "LoadThread.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "PrivateMemory.h"
#include "ProgramFolder.h"
#include "ReadBackTarget.h"
#include "RenderThread.h"
#include "SceneBench.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
TFormEditor* gEditor = nullptr;
QString gPictures[3];

// Sleeps in the event loop (painting the panel as frames come) until the
// panel has been handed `count` frames in all; false after 5 s without.
bool framesReached(int64_t count) {
    QDeadlineTimer deadline(5000);
    // Wakes the wait when no event comes at all.
    QTimer wake;
    wake.start(50);
    while (gEditor->FramesToPanel() < count) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool nextFrame() {
    return framesReached(gEditor->FramesToPanel() + 1);
}

// One iteration per frame handed to the panel: the frames are counted from
// the start, so a wait that sees two frames at once is paid back by the next
// iteration instead of being counted as one long frame.
void playFrames(benchmark::State& state, bool paced) {
    gEditor->RenderThread->mFramePacing = paced;
    if (!gEditor->IsPlaying()) gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    for (int k = 0; k < 30; ++k)
        nextFrame();
    if (!gEditor->RenderThread->mWasAllLoaded.load()) state.SkipWithError("the textures did not load");
    int64_t expected = gEditor->FramesToPanel();
    for (auto _ : state)
        if (!framesReached(++expected)) state.SkipWithError("no frame reached the panel");
    gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    gEditor->RenderThread->mFramePacing = true;
}

// Drawing as fast as it can: what the editor's frame costs (the ratio).
void BM_EditorPlayingFrame(benchmark::State& state) {
    playFrames(state, false);
}

// The live preview as the user sees it: paced to 60 frames a second, so
// about 16.7 ms while a frame costs less.
void BM_EditorPlayingFramePaced(benchmark::State& state) {
    playFrames(state, true);
}

// The same three pictures as quads, the two slides half-transparent over
// each other and the picture on top, into a window-sized frame buffer
// object, read back and turned upright as the render thread does.
void BM_BareGLThreeQuads(benchmark::State& state) {
    if (gEditor->IsPlaying()) gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    GLuint textures[3];
    glGenTextures(3, textures);
    for (int i = 0; i < 3; ++i) {
        const QImage picture = QImage(gPictures[i]).convertToFormat(QImage::Format_RGBA8888).mirrored();
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture.constBits());
    }
    TReadBackTarget target(kWidth, kHeight);
    QImage last;
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.19f, 0.19f, 0.19f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float alpha[3] = {0.5f, 0.5f, 1.0f};
        const float inset[3] = {0.0f, 0.0f, 0.3f};
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glColor4f(1, 1, 1, alpha[i]);
            const float a = inset[i], b = 1 - inset[i];
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0), glVertex2f(a, a);
            glTexCoord2f(1, 0), glVertex2f(b, a);
            glTexCoord2f(1, 1), glVertex2f(b, b);
            glTexCoord2f(0, 1), glVertex2f(a, b);
            glEnd();
        }
        last = target.readBack();
        benchmark::DoNotOptimize(last.constBits());
    }
    glDeleteTextures(3, textures);
}

// One synchronisation tick of the paused editor with nothing to refill.
void BM_EditorIdleTick(benchmark::State& state) {
    if (gEditor->IsPlaying()) gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    gEditor->TimerOpenGLTimer();
    for (auto _ : state)
        gEditor->TimerOpenGLTimer();
}

// Bytes the geometry pools of both contexts hold on the CPU.
double poolBytes() {
    double bytes = 0;
    for (const auto& container : GeometryContainers) {
        if (!container) continue;
        for (int i = 0; i < container->Count(); ++i) {
            const TSmallGeometry& g = *(*container)[i]->Geometry;
            bytes += double(g.vertices.capacity()) * sizeof(TCustomVertex) + double(g.indices.capacity()) * 2;
        }
    }
    return bytes;
}

double processCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec) + ru.ru_utime.tv_usec / 1e6 + double(ru.ru_stime.tv_sec) +
           ru.ru_stime.tv_usec / 1e6;
}

// The editor open, paused and left alone for 30 s (its event loop running,
// its render threads alive): the process's CPU time as a share of one core.
// The target is under 1 %.
void BM_EditorPausedCpu(benchmark::State& state) {
    if (gEditor->IsPlaying()) gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    const auto idle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(2000); // the last frames of the change settle
    double share = 0;
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        idle(30000);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        share = (processCpuSeconds() - cpu) / wall;
    }
    state.counters["core_percent"] = 100 * share;
}

// A picture layer added through the editor's command, drawn, deleted through
// its command and the deletion drawn, with the undo history locked (so no
// record keeps the layer). Reported per cycle: the growth of the geometry
// pools and of the process's private memory; the target is under 10 kB.
void BM_EditorAddDeletePictureLayer(benchmark::State& state) {
    if (gEditor->IsPlaying()) gEditor->ButtonPlayClick(gEditor->ButtonPlay);
    TSlide* slide = SlideContainer->GetItems(0);
    gEditor->HistoryManager->Lock();
    const auto cycle = [&] {
        TLayer* layer = gEditor->AddArea.addLayersFromFiles(
            {gPictures[2]}, "a picture", [&](const QString& file, const TSlideShowSettings* settings) {
                return AddImageLayer(1, slide, file, false, 0, settings, 0.4f);
            });
        gEditor->AddArea.SelectAddedLayer(layer);
        nextFrame();
        gEditor->MouseArea.ButtonDeleteClick(nullptr);
        nextFrame();
    };
    for (int k = 0; k < 10; ++k)
        cycle(); // the pools and caches reach their working size
    constexpr int kCycles = 100;
    double poolGrowth = 0, privateGrowth = 0;
    for (auto _ : state) {
        const double pools = poolBytes(), held = PrivateBytes();
        for (int k = 0; k < kCycles; ++k)
            cycle();
        poolGrowth += (poolBytes() - pools) / kCycles;
        privateGrowth += (PrivateBytes() - held) / kCycles;
    }
    gEditor->HistoryManager->Unlock();
    const double runs = double(state.iterations());
    state.counters["pool_B_per_cycle"] = runs > 0 ? poolGrowth / runs : 0;
    state.counters["private_B_per_cycle"] = runs > 0 ? privateGrowth / runs : 0;
}

BENCHMARK(BM_EditorPlayingFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_EditorPlayingFramePaced)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareGLThreeQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_EditorIdleTick)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_EditorPausedCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EditorAddDeletePictureLayer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wc::gl::GLContext bare;
    if (!SceneBenchStart(bare, kWidth, kHeight)) return 1;
    SceneBenchTextureGroups(kWidth, kHeight);
    // Context 1's pool belongs to the editor's render thread, not to the bare context.
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 160));
    gPictures[0] = ProgramFolder() + QStringLiteral("Resources/Wipecrafter/A.png");
    gPictures[1] = ProgramFolder() + QStringLiteral("Resources/Wipecrafter/B.png");
    gPictures[2] = QDir::temp().filePath(QStringLiteral("editor-bench-picture.png"));
    picture.save(gPictures[2]);

    ContextTimers[0] = std::make_unique<TMyTimer>();
    SlideContainer = std::make_unique<TSlideContainer>();
    auto loadThread = std::make_unique<TLoadThread>(true);
    loadThread->Start();
    int code = 0;
    {
        TSlide* slide = SlideContainer->GetItems(0);
        // Long enough that the preview never reaches the end while measured.
        slide->mTimeLength = 3600;
        slide->Add(FadingSlideLayer(true, 1, 0, 1));
        slide->Add(FadingSlideLayer(false, 0, 1, 2));
        TSlideShowSettings settings;
        if (!AddImageLayer(1, slide, gPictures[2], true, fpmFit, &settings, 0.4f)) {
            std::fprintf(stderr, "the picture layer was not made\n");
            code = 1;
        }
        SlideContainer->updateSlideTime();
        TFormEditor editor(nullptr, nullptr);
        editor.PanelPlayer->setFixedSize(kWidth, kHeight);
        editor.show();
        gEditor = &editor;
        // A frame asked for: the opening's own frames may all have come already.
        if (gEditor->RenderThread) gEditor->RenderThread->renderOneFrameAndStop();
        if (code == 0 && nextFrame()) {
            benchmark::Initialize(&argc, argv);
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.printRatio(
                "BM_EditorPlayingFrame", "BM_BareGLThreeQuads",
                "slide editor frame on PanelPlayer 1280 x 720 (two slide layers and a picture) / "
                "bare GL three quads with read-back");
        } else {
            std::fprintf(stderr, "the editor's preview drew nothing\n");
            code = 1;
        }
        editor.done(erCancel);
        editor.FormHide();
        gEditor = nullptr;
    }
    loadThread->Close();
    loadThread->Terminate();
    loadThread->WaitFor();
    SlideContainer.reset();
    DestroyTextureGroups();
    SceneBenchFinish(bare);
    ContextTimers[0].reset();
    return code;
}
