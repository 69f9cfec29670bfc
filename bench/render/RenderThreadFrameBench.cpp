// One render-thread frame at 1280 x 720 — the scene container drawing a
// cross-fade (progress 0.5) between two slides that each hold one full-frame
// picture layer, read back into a QImage and handed to a sink — against bare
// GL on the same context drawing the same two picture quads into two
// textures and mixing them, as the compositor does, into a frame buffer
// object of the same size, then reading it back and handing it over the same
// way. Mesa llvmpipe, headless EGL. Prints the ratio.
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
#include "PictureSlide.h"
#include "ReadBackTarget.h"
#include "SceneBench.h"

#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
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
    for (auto _ : state) {
        gThread->frame();
        benchmark::DoNotOptimize(gSink.last.constBits());
    }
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

BENCHMARK(BM_RenderThreadCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLReadBackFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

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
    CreateTextureGroups();
    for (auto& container : GeometryContainers)
        container = std::make_unique<TGeometryContainer>();
    ContextTimers[0] = std::make_unique<TMyTimer>();
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    // The middle of the first slide's cross-fade, held there.
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(2.5);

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
            reporter.printRatio(
                "BM_RenderThreadCrossFadeFrame", "BM_BareGLReadBackFrame",
                "render-thread cross-fade frame 1280 x 720 with read-back and hand-over / bare GL");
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
