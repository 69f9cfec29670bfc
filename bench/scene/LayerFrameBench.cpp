// One frame of 100 moving picture layers: update, updateGeometry (the ring
// meshes rebuilt for the new key-frame values and uploaded) and
// renderAllLayer of each — against a bare-GL loop on the same context that
// draws the same 100 textured quads, each under its own transform, with the
// same blending and a texture of its own made from the same picture and
// sampled the same way. Both draw inside the scene camera into a 512 x 288 pbuffer
// and end with glFinish (Mesa llvmpipe, headless EGL). Prints the ratio.
#include "GLContext.h"
#include "GLExtensions.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "LayerImage.h"
#include "TextureContainerGroup.h"

#include "BareTexture.h"
#include "BenchRatio.h"
#include "SceneBench.h"

#include <QDir>
#include <QImage>

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 512, kHeight = 288, kLayers = 100;
QString gPicture;

TAABB2 screenBox() {
    return SceneScreenBox(kWidth, kHeight);
}

void sceneFrame() {
    SceneFrameStart(kWidth, kHeight);
}

// Where layer i starts and ends its motion (scene units).
double startX(int i) {
    return -3.5 + 7.0 * (i % 10) / 9;
}
double startY(int i) {
    return -1.8 + 3.6 * (i / 10) / 9;
}
double progressOf(int64_t frame) {
    return double(frame % 100) / 99;
}

void BM_PictureLayersFrame(benchmark::State& state) {
    std::vector<std::unique_ptr<TLayerImage>> layers;
    for (int i = 0; i < kLayers; ++i) {
        auto layer = std::make_unique<TLayerImage>();
        layer->loadImage(gPicture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
        layer->createGeometry(true);
        layer->SetKeyFrameValue(KeyFrameValueTranslateX, startX(i));
        layer->SetKeyFrameValue(KeyFrameValueTranslateY, startY(i));
        layer->SetKeyFrameValue(KeyFrameValueScaleX, 0.5);
        layer->SetKeyFrameValue(KeyFrameValueScaleY, 0.5);
        auto second = std::make_unique<TKeyFrame>();
        second->Assign(layer->mKeyFrames.GetCurrent());
        second->time = 1;
        second->KeyFrameValue[KeyFrameValueTranslateX] = startX(i) + 0.5;
        second->KeyFrameValue[KeyFrameValueAngleOXY] = 30;
        layer->mKeyFrames.Add(std::move(second));
        layer->mKeyFrames.SetCurrent(-1);
        layer->AddRef(0);
        for (int k = 0; k < 100 && !layer->wasLoad(0, 0); ++k)
            TextureContainerGroups[0]->readImageThread();
        if (!layer->wasLoad(0, 0)) state.SkipWithError("the picture did not load");
        layers.push_back(std::move(layer));
    }
    const TAABB2 box = screenBox();
    int64_t frame = 0;
    for (auto _ : state) {
        sceneFrame();
        const double t = progressOf(frame++);
        for (auto& layer : layers)
            layer->update(t, 0, 1);
        for (auto& layer : layers)
            layer->updateGeometry(0, box, Single(t), 0, 1, 0, 0);
        for (auto& layer : layers)
            layer->renderAllLayer(0, Single(t));
        glFinish();
    }
    for (auto& layer : layers)
        layer->Release(0);
}

// The same 100 pictures as plain textured quads, each moved by hand.
void BM_BareGLQuadsFrame(benchmark::State& state) {
    // The same picture in a texture of its own, sampled as the layers sample theirs.
    const GLuint texture = BarePictureTexture(gPicture);
    if (!texture) state.SkipWithError("the picture did not load");
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    const double d = std::hypot(double(w), double(h));
    const double pw = d > 0 ? w / d : 0, ph = d > 0 ? h / d : 0;
    const float tw = 1, th = 1;
    int64_t frame = 0;
    for (auto _ : state) {
        sceneFrame();
        const double t = progressOf(frame++);
        const double e = (1 - std::cos(M_PI * t)) / 2;
        glEnable(GL_BLEND);
        glext::glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (int i = 0; i < kLayers; ++i) {
            glPushMatrix();
            glTranslated(startX(i) + 0.5 * e, startY(i), 0);
            glRotated(30 * e, 0, 0, 1);
            glScaled(0.5, 0.5, 1);
            glBegin(GL_QUADS);
            glColor4f(1, 1, 1, 1);
            glTexCoord2f(0, 0);
            glVertex3d(-pw, -ph, -5);
            glTexCoord2f(tw, 0);
            glVertex3d(pw, -ph, -5);
            glTexCoord2f(tw, th);
            glVertex3d(pw, ph, -5);
            glTexCoord2f(0, th);
            glVertex3d(-pw, ph, -5);
            glEnd();
            glPopMatrix();
        }
        glDepthMask(GL_TRUE);
        glFinish();
    }
    glDeleteTextures(1, &texture);
}

BENCHMARK(BM_PictureLayersFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLQuadsFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    if (!SceneBenchStart(context, kWidth, kHeight)) return 1;
    SceneBenchTextureGroups(kWidth, kHeight);
    QImage picture(256, 192, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x, y, 128, 255));
    gPicture = QDir::temp().filePath(QStringLiteral("layer-bench.png"));
    picture.save(gPicture);

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "BM_PictureLayersFrame", "BM_BareGLQuadsFrame",
        "100 picture layers: update + updateGeometry + renderAllLayer / bare GL textured quads");
    DestroyTextureGroups();
    SceneBenchFinish(context);
    return 0;
}
