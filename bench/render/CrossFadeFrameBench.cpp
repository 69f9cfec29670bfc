// One cross-fade frame (progress 0.5) of the transition compositor between
// two slides that each hold one full-frame picture layer, 1280 x 720 —
// against a bare-GL loop on the same context that draws the same two
// textured quads into two frame-buffer textures and mixes them on a
// full-screen quad with the same texture combiner. Both end with glFinish
// (Mesa llvmpipe, headless EGL). Prints the ratio.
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

constexpr int kWidth = 1280, kHeight = 720;
QString gPictures[2];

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
    PictureSlide out(gPictures[0]), in(gPictures[1]);
    if (!loadSlide(out) || !loadSlide(in)) state.SkipWithError("the pictures did not load");
    RunCompositorFrames(state, out, in, 2.5, kWidth, kHeight);
}

// The same pictures through the bare-GL cross-fade (BareCrossFade.h).
void BM_BareGLCrossFadeFrame(benchmark::State& state) {
    TBareCrossFade bare(gPictures, kWidth, kHeight);
    if (!bare.loaded) state.SkipWithError("the picture did not load");
    for (auto _ : state) {
        bare.draw(0);
        glFinish();
    }
}

BENCHMARK(BM_CompositorCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGLCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    if (!SceneBenchStart(context, kWidth, kHeight)) return 1;
    SceneBenchTextureGroups(kWidth, kHeight);
    for (int n = 0; n < 2; ++n) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
        gPictures[n] = QDir::temp().filePath(QStringLiteral("crossfade-bench-%1.png").arg(n));
        picture.save(gPictures[n]);
    }

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CompositorCrossFadeFrame", "BM_BareGLCrossFadeFrame",
                        "cross-fade frame 1280 x 720: compositor with two picture slides / bare GL");
    DestroyTextureGroups();
    SceneBenchFinish(context);
    return 0;
}
