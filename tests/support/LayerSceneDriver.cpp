#include "LayerSceneDriver.h"

#include "GLExtensions.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "Layer.h"
#include "TextureContainerGroup.h"

#include <QDir>
#include <QImage>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

namespace wctest {

namespace {

bool isVideoKind(const QString& name) {
    return name == "video" || name == "videobackground" || name == "videomask";
}

bool isBackgroundKind(const QString& name) {
    return name == "background" || name == "videobackground" || name == "ramka";
}

} // namespace

LayerScene::LayerScene(GLTestContext& context) : mGl(context) {
    LoadGLExtensions();
    EnableGeometryClientArrays();
    for (int i = 0; i < 2; ++i) {
        GeometryContainers[size_t(i)]->Init();
        TTextureContainerGroup* g = TextureContainerGroups[size_t(i)];
        g->Init(false);
        EXPECT_TRUE(g->GetGaussianBlurShader().CreateProgram("vertexblur.dat", "fragmentblur.dat"));
        EXPECT_TRUE(g->GetVibranceShader().CreateProgram("vertex_vibrance.dat", "fragment_vibrance.dat"));
        g->GetAnimatingShader().CreateProgram("vertex_animating.dat", "fragment_animating.dat");
        GpuWindowWidth[size_t(i)] = context.width();
        GpuWindowHeight[size_t(i)] = context.height();
    }
}

LayerScene::~LayerScene() {
    for (auto& container : GeometryContainers)
        for (int i = 0; i < container->Count(); ++i)
            if ((*container)[i]->buffer) (*container)[i]->buffer->release();
    for (TTextureContainerGroup* g : TextureContainerGroups) {
        g->GetGaussianBlurShader().Release();
        g->GetVibranceShader().Release();
        g->GetAnimatingShader().Release();
    }
}

TAABB2 LayerScene::screenBox() const {
    const double half = 5 * std::tan(25 * M_PI / 180), a = double(mGl.width()) / mGl.height();
    TAABB2 b;
    b.min = {Single(-half * a), Single(-half)};
    b.max = {Single(half * a), Single(half)};
    return b;
}

void LayerScene::camera() const {
    mGl.bindTarget();
    startSceneFrame(mGl.width(), mGl.height());
}

bool LayerScene::frame(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
                       double aEndTime) {
    TTextureContainerGroup* g = TextureContainerGroups[size_t(aGpuNum)];
    // The load thread's part, then the render thread's upkeep.
    for (TTextureContainerGroup* group : TextureContainerGroups) group->readImageThread();
    g->Frame();
    GeometryContainers[size_t(aGpuNum)]->Frame();
    camera();
    const TAABB2 box = screenBox();
    for (TLayer* layer : layers) layer->updateScreen(box);
    for (TLayer* layer : layers) layer->update(aTime, aBeginTime, aEndTime);
    bool loaded = true;
    for (TLayer* layer : layers)
        if (!isVideoKind(layer->name) && !layer->wasLoad(aTime, aGpuNum)) {
            loaded = false;
            break;
        }
    for (TLayer* layer : layers)
        layer->updateGeometry(aGpuNum, box, Single(aTime), Single(aBeginTime), Single(aEndTime), 0, nullptr, 0);
    if (loaded)
        for (TLayer* layer : layers)
            if (isVideoKind(layer->name) && !layer->wasLoad(aTime, aGpuNum)) {
                loaded = false;
                break;
            }
    if (!loaded && aGpuNum == 0) return false;

    // Render-to-texture work of the updates may have left another target bound.
    mGl.bindTarget();
    if (underlay) underlay();

    // The mask pass.
    for (size_t m = 0; m < layers.size(); ++m) {
        TLayer* mask = layers[m];
        if ((mask->name != "mask" && mask->name != "videomask") || !mask->mScreenAabb.valid() ||
            !mask->haveSomeLayers())
            continue;
        mask->beforeMaskRenderInTexture(aGpuNum);
        for (TLayer* layer : layers)
            if (layer != mask && layer->Visible && isBackgroundKind(layer->name) && layer->name != "ramka" &&
                !mask->containLayerMask(layer->mUniqueId))
                layer->renderAllLayer(aGpuNum, Single(aTime), nullptr);
        for (size_t i = 0; i < m; ++i) {
            TLayer* layer = layers[i];
            if (layer->Visible && !mask->containLayerMask(layer->mUniqueId) && !isBackgroundKind(layer->name) &&
                layer->name != "camera")
                layer->renderAllLayer(aGpuNum, Single(aTime), nullptr);
        }
        for (bool backgrounds : {true, false})
            for (TLayer* layer : layers)
                if (layer != mask && layer->Visible && mask->containLayerMask(layer->mUniqueId) &&
                    isBackgroundKind(layer->name) == backgrounds) {
                    const bool saved = layer->mNotMaskShow;
                    layer->mNotMaskShow = false;
                    layer->renderAllLayer(aGpuNum, Single(aTime), nullptr);
                    layer->mNotMaskShow = saved;
                }
        mask->afterMaskRenderInTexture(aGpuNum);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The slide: background kinds, then the camera layers' transforms (one
    // matrix each, in list order), then every other visible layer under them.
    for (TLayer* layer : layers)
        if (layer->Visible && isBackgroundKind(layer->name)) layer->renderAllLayer(aGpuNum, Single(aTime), nullptr);
    int cameras = 0;
    glMatrixMode(GL_MODELVIEW);
    for (TLayer* layer : layers)
        if (layer->name == "camera") {
            glPushMatrix();
            layer->render(aGpuNum, nullptr);
            ++cameras;
        }
    for (TLayer* layer : layers)
        if (layer->Visible && !isBackgroundKind(layer->name) && layer->name != "camera")
            layer->renderAllLayer(aGpuNum, Single(aTime), nullptr);
    for (int i = 0; i < cameras; ++i) glPopMatrix();
    glFinish();
    return true;
}

bool LayerScene::drawn(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
                       double aEndTime, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i)
        if (frame(layers, aGpuNum, aTime, aBeginTime, aEndTime)) return true;
    return false;
}

void LayerScene::release(const std::vector<TLayer*>& layers) {
    for (TLayer* layer : layers)
        for (int i = 0; i < 2; ++i) layer->Release(i);
}

void runLayerScene(const std::function<void(LayerScene&)>& fn, int w, int h) {
    CreateTextureGroups();
    GeometryContainers[0] = std::make_unique<TGeometryContainer>();
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    GLRunOptions options;
    options.width = w;
    options.height = h;
    runOnGLThread(
        [&](GLTestContext& t) {
            LayerScene scene(t);
            fn(scene);
        },
        options);
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
    DestroyTextureGroups();
}

QString writePicture(const QString& name, int w, int h, const std::function<Rgba(int, int)>& texel) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = texel(x, y);
            image.setPixel(x, y, qRgba(c.r, c.g, c.b, c.a));
        }
    const QString path = QDir::temp().filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

Rgba screenPixel(const GLTestContext& t, double fx, double fy) {
    return t.pixel(std::min(t.width() - 1, int(fx * t.width())),
                   std::min(t.height() - 1, int((1 - fy) * t.height())));
}

} // namespace wctest
