// One cross-fade frame (progress 0.5) of the transition compositor between
// two slides that each hold one full-frame picture layer, at 1280 x 720 and
// 1920 x 1080 — against a bare-GL loop on the same context, with textures of
// its own sampled the same way, that draws the same two textured quads into
// two frame-buffer textures and mixes them on a full-screen quad with the
// same texture combiner. Both end with glFinish and are timed in real time
// (llvmpipe draws on threads of its own). Prints the ratios.
#include "AnimatableSlide.h"
#include "GLContext.h"
#include "GLExtensions.h"
#include "LayerBackground.h"
#include "SlideAnimation.h"
#include "TextureContainerGroup.h"

#include "BareCrossFade.h"
#include "BenchRatio.h"
#include "CompositorBench.h"
#include "SceneBench.h"

#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSizes[2][2] = {{1280, 720}, {1920, 1080}};
// The two pictures of each size, indexed by the size's position in kSizes.
QString gPictures[2][2];

int sizeIndex(const benchmark::State& state) {
    return state.range(1) == kSizes[0][1] ? 0 : 1;
}

// The output size the caches and the compositor draw for.
void setOutput(int width, int height) {
    for (int i = 0; i < 2; ++i) {
        GpuWindowWidth[size_t(i)] = width;
        GpuWindowHeight[size_t(i)] = height;
    }
}

// A slide of one background picture layer that fills the screen box.
class PictureSlide : public TAnimatableSlide {
public:
    explicit PictureSlide(const QString& picture) {
        layer.loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
        layer.createGeometry(true);
        layer.AddRef(0);
    }
    ~PictureSlide() override { layer.Release(0); }
    bool wasLoad(double t, int32_t gpu) override { return layer.wasLoad(t, gpu); }
    bool renderSlide(const TRenderPass& pass) override {
        const Single t = Single(pass.time);
        layer.updateGeometry(pass.gpuNum(), pass.screenBox, t, 0, 1, 0, 0);
        layer.renderAllLayer(pass.gpuNum(), t);
        return true;
    }
    double GetTimeLength() const override { return 3; }
    double GetAnimationLength() const override { return 1; }
    TSlideAnimation GetAnimation() const override { return saAlphaNew; }
    TRynEasingMode GetMode() const override { return em_Linear; }
    TLayerBackground layer;
};

bool loadSlide(PictureSlide& slide) {
    for (int k = 0; k < 100 && !slide.wasLoad(0, 0); ++k)
        TextureContainerGroups[0]->readImageThread();
    return slide.wasLoad(0, 0);
}

void BM_CompositorCrossFadeFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    setOutput(width, height);
    PictureSlide out(gPictures[sizeIndex(state)][0]), in(gPictures[sizeIndex(state)][1]);
    if (!loadSlide(out) || !loadSlide(in)) state.SkipWithError("the pictures did not load");
    RunCompositorFrames(state, out, in, 2.5, width, height);
}

// The same pictures through the bare-GL cross-fade (BareCrossFade.h).
void BM_BareGLCrossFadeFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    TBareCrossFade bare(gPictures[sizeIndex(state)], width, height);
    if (!bare.loaded) state.SkipWithError("the picture did not load");
    for (auto _ : state) {
        bare.draw(0);
        glFinish();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const auto& size : kSizes)
        b->Args({size[0], size[1]});
    b->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
}

BENCHMARK(BM_CompositorCrossFadeFrame)->Apply(sizes);
BENCHMARK(BM_BareGLCrossFadeFrame)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    // The window is the largest frame; the smaller draws in its lower-left part.
    if (!SceneBenchStart(context, kSizes[1][0], kSizes[1][1])) return 1;
    SceneBenchTextureGroups(kSizes[1][0], kSizes[1][1]);
    for (int k = 0; k < 2; ++k)
        for (int n = 0; n < 2; ++n) {
            const int width = kSizes[k][0], height = kSizes[k][1];
            QImage picture(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
            gPictures[k][n] =
                QDir::temp().filePath(QStringLiteral("crossfade-bench-%1-%2.png").arg(height).arg(n));
            picture.save(gPictures[k][n]);
        }

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& size : kSizes) {
        const std::string args = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]);
        const std::string what = "cross-fade frame " + std::to_string(size[0]) + " x " +
                                 std::to_string(size[1]) + ": compositor with two picture slides / bare GL";
        reporter.printRatio("BM_CompositorCrossFadeFrame" + args, "BM_BareGLCrossFadeFrame" + args,
                            what.c_str());
    }
    DestroyTextureGroups();
    SceneBenchFinish(context);
    return 0;
}
