// One render-thread frame at 1280 x 720 — the scene container drawing a
// cross-fade (progress 0.5) between two slides that each hold one full-frame
// picture layer, read back into a QImage and handed to a sink — against bare
// GL on the same context drawing the same two textured quads (the second at
// half alpha) into a frame buffer object of the same size, reading it back
// the same way and handing it over. Mesa llvmpipe, headless EGL. Prints the
// ratio.
#include "GeometryContainer.h"
#include "LayerBackground.h"
#include "MyTimer.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"

#include "BenchRatio.h"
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

void addPictureSlide(const QString& picture) {
    auto* slide = new TSlide();
    slide->mTimeLength = 3;
    slide->mAnimationLength = 1;
    slide->mAnimation = saAlphaNew;
    auto layer = std::make_unique<TLayerBackground>();
    layer->loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
    layer->createGeometry(true);
    slide->Add(std::move(layer));
    SlideContainer->AddSlide(slide);
}

void BM_RenderThreadCrossFadeFrame(benchmark::State& state) {
    // Every texture loaded before the measured frames.
    for (int k = 0; k < 200 && !gThread->mWasAllLoaded.load(); ++k) {
        TextureContainerGroups[0]->readImageThread();
        gThread->frame();
    }
    if (!gThread->mWasAllLoaded.load()) state.SkipWithError("the pictures did not load");
    for (auto _ : state) {
        gThread->frame();
        benchmark::DoNotOptimize(gSink.last.constBits());
    }
}

void BM_BareGLReadBackFrame(benchmark::State& state) {
    TTextureContainerGroup* group = TextureContainerGroups[0];
    TID pictures[2];
    for (int i = 0; i < 2; ++i) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        pictures[i] = group->loadTexture(gPictures[i], GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false,
                                         0, 0, w, h, w2, h2);
        for (int k = 0; k < 100 && !group->load(pictures[i], 0); ++k) group->readImageThread();
        if (!group->load(pictures[i], 0)) state.SkipWithError("the picture did not load");
    }
    GLuint fbo = 0, colour = 0, depth = 0;
    glext::glGenFramebuffersEXT(1, &fbo);
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glext::glGenRenderbuffersEXT(1, &colour);
    glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour);
    glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, kWidth, kHeight);
    glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colour);
    glext::glGenRenderbuffersEXT(1, &depth);
    glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    const TAABB2 box = SceneScreenBox(kWidth, kHeight);
    const float u = float(kWidth) / 2048, v = float(kHeight) / 1024;
    const auto quad = [&](float alpha) {
        glColor4f(1, 1, 1, alpha);
        glBegin(GL_QUADS);
        glTexCoord2f(0, v);
        glVertex3d(box.min.x, box.min.y, -5);
        glTexCoord2f(u, v);
        glVertex3d(box.max.x, box.min.y, -5);
        glTexCoord2f(u, 0);
        glVertex3d(box.max.x, box.max.y, -5);
        glTexCoord2f(0, 0);
        glVertex3d(box.min.x, box.max.y, -5);
        glEnd();
    };
    KeepSink sink;
    QImage image;
    for (auto _ : state) {
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        SceneFrameStart(kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LEQUAL);
        group->bind(pictures[0]);
        quad(1);
        group->bind(pictures[1]);
        quad(0.5f);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        if (image.isNull() || !image.isDetached()) image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
        image.mirror(false, true);
        sink.RenderFrameReady(image);
        benchmark::DoNotOptimize(sink.last.constBits());
    }
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glext::glDeleteRenderbuffersEXT(1, &colour);
    glext::glDeleteRenderbuffersEXT(1, &depth);
    glext::glDeleteFramebuffersEXT(1, &fbo);
}

BENCHMARK(BM_RenderThreadCrossFadeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGLReadBackFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    for (int n = 0; n < 2; ++n) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x % 256, (y + 100 * n) % 256, 64 + 64 * n));
        gPictures[n] = QDir::temp().filePath(QStringLiteral("renderthread-bench-%1.png").arg(n));
        picture.save(gPictures[n]);
    }
    CreateTextureGroups();
    for (auto& container : GeometryContainers) container = std::make_unique<TGeometryContainer>();
    ContextTimers[0] = std::make_unique<TMyTimer>();
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    addPictureSlide(gPictures[0]);
    addPictureSlide(gPictures[1]);
    SlideContainer->updateSlideTime();
    // The middle of the first slide's cross-fade, held there.
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(2.5);

    int code = 0;
    {
        BenchRenderThread thread;
        thread.setGpuNum(0);
        thread.SetHwnd(&gSink);
        thread.Resize(kWidth, kHeight);
        gThread = &thread;
        if (thread.begin()) {
            benchmark::Initialize(&argc, argv);
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.printRatio("BM_RenderThreadCrossFadeFrame", "BM_BareGLReadBackFrame",
                                "render-thread cross-fade frame 1280 x 720 with read-back and hand-over / bare GL");
            thread.end();
        } else {
            code = 1;
            SlideContainer.reset();
            DestroyTextureGroups();
        }
    }
    for (auto& container : GeometryContainers) container.reset();
    return code;
}
