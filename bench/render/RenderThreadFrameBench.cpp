// One render-thread frame at 1920 x 1080 — the scene container drawing a
// cross-fade (progress 0.5) between two slides that each hold one full-frame
// picture layer, read back into a QImage and handed to a sink — against two
// peers on the same context:
// - the floor, a minimal program's frame: the two pictures as textures of
//   their own size mixed on one quad into a colour-only frame buffer object,
//   read back and handed over the same way (MinimalCrossFade.h); the ratio
//   that counts;
// - bare GL drawing the two picture quads into two textures and mixing them
//   into a frame buffer object with depth (BareCrossFade.h): what a design of
//   three passes costs on its own (the compositor now draws the outgoing
//   slide straight into its target and blends the incoming one's texture
//   over it).
// Mesa llvmpipe, headless EGL. Prints both ratios (of the wall time); each
// frame benchmark also reports the CPU time of the whole process per frame
// (process_cpu_ms, the rasteriser's threads included), which a busy machine
// disturbs less than the wall time.
#include "GeometryContainer.h"
#include "LayerBackground.h"
#include "MyTimer.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"

#include "BareCrossFade.h"
#include "BenchRatio.h"
#include "MinimalCrossFade.h"
#include "PictureSlide.h"
#include "ReadBackTarget.h"
#include "SceneBench.h"

#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
QString gPictures[2];

// Keeps the newest frame as a panel does, so the thread makes a new image
// for each frame.
class KeepSink : public TRenderSink {
public:
    void RenderFrameReady(const QImage& frame) override { last = frame; }
    QImage last;
};

// The render thread's frame, driven on the benchmark's thread.
class BenchRenderThread : public TRenderThread {
public:
    BenchRenderThread() : TRenderThread(true, false) {}
    bool begin() {
        QString why;
        if (!CreateRenderContext(why)) {
            std::fprintf(stderr, "no headless OpenGL context: %s\n", qPrintable(why));
            return false;
        }
        InitGLState();
        CreateShaders();
        return true;
    }
    void frame() { RenderFrame(); }
    // Frees the scene and the caches while the context is still current.
    void end() {
        ReleaseShaders();
        SlideContainer->Release(0);
        SlideContainer.reset();
        DestroyTextureGroups();
        ReleaseGL();
    }
};

// CPU time of the whole process (llvmpipe's rasteriser threads included):
// steadier than the wall time on a shared machine, where those threads wait
// for a core.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

BenchRenderThread* gThread = nullptr;
KeepSink gSink;

void BM_RenderThreadCrossFadeFrame(benchmark::State& state) {
    // Every texture loaded before the measured frames.
    for (int k = 0; k < 200 && !gThread->mWasAllLoaded.load(); ++k) {
        TextureContainerGroups[0]->readImageThread();
        gThread->frame();
    }
    if (!gThread->mWasAllLoaded.load()) state.SkipWithError("the pictures did not load");
    // The picture of the first slide shows through the half-way fade.
    const QRgb centre = gSink.last.pixel(kWidth / 2, kHeight / 2);
    if (qBlue(centre) < 80 || qBlue(centre) > 180)
        state.SkipWithError("the cross-fade does not show the pictures");
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        gThread->frame();
        benchmark::DoNotOptimize(gSink.last.constBits());
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
}

// The bare-GL cross-fade of the same pictures into a window-sized frame
// buffer object, read back and handed over the same way.
void BM_BareGLReadBackFrame(benchmark::State& state) {
    TBareCrossFade bare(gPictures, kWidth, kHeight);
    if (!bare.loaded) state.SkipWithError("the picture did not load");
    TReadBackTarget target(kWidth, kHeight);
    KeepSink sink;
    for (auto _ : state) {
        bare.draw(target.fbo);
        sink.RenderFrameReady(target.readBack());
        benchmark::DoNotOptimize(sink.last.constBits());
    }
}

// The floor: a minimal program's cross-fade of the same pictures with
// read-back and hand-over.
void BM_MinimalGLCrossFadeFrame(benchmark::State& state) {
    TMinimalCrossFade minimal(gPictures, kWidth, kHeight);
    if (!minimal.loaded) state.SkipWithError("the pictures did not load");
    KeepSink sink;
    sink.RenderFrameReady(minimal.frame());
    // Half of each picture: blue 64 and 128 mix near 96.
    if (std::abs(qBlue(sink.last.pixel(kWidth / 2, kHeight / 2)) - 96) > 8)
        state.SkipWithError("the minimal cross-fade does not mix the pictures");
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        sink.RenderFrameReady(minimal.frame());
        benchmark::DoNotOptimize(sink.last.constBits());
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
}

BENCHMARK(BM_RenderThreadCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLReadBackFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MinimalGLCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    for (int n = 0; n < 2; ++n) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
        gPictures[n] = QDir::temp().filePath(QStringLiteral("renderthread-bench-%1.png").arg(n));
        picture.save(gPictures[n]);
    }
    // The middle of the first slide's cross-fade, held there.
    SceneBenchRenderThreadScene(2.5);

    int code = 0;
    {
        BenchRenderThread thread;
        thread.setGpu(TGpu::Player);
        thread.SetHwnd(&gSink);
        thread.Resize(kWidth, kHeight);
        gThread = &thread;
        if (thread.begin()) {
            // Registered once the caches know their texture limit.
            AddPictureSlide(gPictures[0], 3, 1);
            AddPictureSlide(gPictures[1], 3, 1);
            SlideContainer->updateSlideTime();
            benchmark::Initialize(&argc, argv);
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.printRatio("BM_RenderThreadCrossFadeFrame", "BM_MinimalGLCrossFadeFrame",
                                "render-thread cross-fade frame 1920 x 1080 with read-back and hand-over / "
                                "a minimal program's (target at most 1.5)");
            reporter.printRatio("BM_RenderThreadCrossFadeFrame", "BM_BareGLReadBackFrame",
                                "render-thread cross-fade frame 1920 x 1080 / bare GL in three passes");
            thread.end();
        } else {
            code = 1;
            SlideContainer.reset();
            DestroyTextureGroups();
        }
    }
    for (auto& container : GeometryContainers)
        container.reset();
    return code;
}
