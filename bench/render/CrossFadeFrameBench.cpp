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
    bool renderSlide(int32_t, TAnimatableSlide*, TAnimatableSlide*, bool, int32_t gpu, void* hdc, double t, double,
                     double, double, TAABB2& box, TAABB2&) override {
        layer.updateGeometry(gpu, box, Single(t), 0, 1, 0, hdc, 0);
        layer.renderAllLayer(gpu, Single(t), hdc);
        return true;
    }
    double GetTimeLength() const override { return 3; }
    double GetAnimationLength() const override { return 1; }
    TSlideAnimation GetAnimation() const override { return saAlphaNew; }
    TRynEasingMode GetMode() const override { return em_Linear; }
    TLayerBackground layer;
};

bool loadSlide(PictureSlide& slide) {
    for (int k = 0; k < 100 && !slide.wasLoad(0, 0); ++k) TextureContainerGroups[0]->readImageThread();
    return slide.wasLoad(0, 0);
}

void BM_CompositorCrossFadeFrame(benchmark::State& state) {
    PictureSlide out(gPictures[0]), in(gPictures[1]);
    if (!loadSlide(out) || !loadSlide(in)) state.SkipWithError("the pictures did not load");
    RunCompositorFrames(state, out, in, 2.5, kWidth, kHeight);
}

// The same pictures from the cache as two quads drawn into two textures of
// the power-of-two size, then mixed on one quad by the interpolating combiner.
void BM_BareGLCrossFadeFrame(benchmark::State& state) {
    TTextureContainerGroup* group = TextureContainerGroups[0];
    TID pictures[2];
    for (int i = 0; i < 2; ++i) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        pictures[i] = group->loadTexture(gPictures[i], GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false,
                                         0, 0, w, h, w2, h2);
        for (int k = 0; k < 100 && !group->load(pictures[i], 0); ++k) group->readImageThread();
        if (!group->load(pictures[i], 0)) state.SkipWithError("the picture did not load");
    }
    const int w2 = 2048, h2 = 1024;
    const float tw = float(kWidth) / w2, th = float(kHeight) / h2;
    GLuint targets[2] = {0, 0}, fbo = 0;
    glGenTextures(2, targets);
    for (GLuint t : targets) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w2, h2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    glext::glGenFramebuffersEXT(1, &fbo);
    const TAABB2 box = SceneScreenBox(kWidth, kHeight);
    const auto quad = [&](float u, float v, double scale, double z) {
        glBegin(GL_QUADS);
        glColor4f(1, 1, 1, 1);
        const double x0 = box.min.x * scale, x1 = box.max.x * scale, y0 = box.min.y * scale, y1 = box.max.y * scale;
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, v);
        glext::glMultiTexCoord2f(GL_TEXTURE1, 0, v);
        glVertex3d(x0, y0, z);
        glext::glMultiTexCoord2f(GL_TEXTURE0, u, v);
        glext::glMultiTexCoord2f(GL_TEXTURE1, u, v);
        glVertex3d(x1, y0, z);
        glext::glMultiTexCoord2f(GL_TEXTURE0, u, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE1, u, 0);
        glVertex3d(x1, y1, z);
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
        glVertex3d(x0, y1, z);
        glEnd();
    };
    for (auto _ : state) {
        SceneFrameStart(kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (int i = 0; i < 2; ++i) {
            glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
            glext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, targets[i], 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            group->bind(pictures[i]);
            quad(1, 1, 1, -5);
            glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindTexture(GL_TEXTURE_2D, targets[0]);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, targets[1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
        const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
        quad(tw, th, 2, 0); // at depth 0 twice the box fills the view
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glFinish();
    }
    glext::glDeleteFramebuffersEXT(1, &fbo);
    glDeleteTextures(2, targets);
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
            for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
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
