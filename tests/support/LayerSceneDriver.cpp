#include "LayerSceneDriver.h"

#include "GLExtensions.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "Layer.h"
#include "SceneFrame.h"
#include "Slide.h"
#include "TextureContainerGroup.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace wctest {

LayerScene::LayerScene(GLTestContext& context) : mGl(context), mSlide(std::make_unique<TSlide>()) {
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
    mSlide->resize(0, 0, context.width(), context.height(), context.width(), context.height());
}

LayerScene::~LayerScene() {
    mSlide.reset();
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

bool LayerScene::frame(TSlide& slide, int aGpuNum, double aTime, double aBeginTime, double aEndTime) {
    // The load thread's part, then the render thread's upkeep.
    for (TTextureContainerGroup* group : TextureContainerGroups)
        group->readImageThread();
    TextureContainerGroups[size_t(aGpuNum)]->Frame();
    GeometryContainers[size_t(aGpuNum)]->Frame();
    slide.Frame();
    // A slide the player never sized gets the window's size, as on show.
    if (slide.mWindowWidth.load() == 0)
        slide.resize(0, 0, mGl.width(), mGl.height(), mGl.width(), mGl.height());
    camera();
    const TRenderPass pass{.gpu = TGpu(aGpuNum),
                           .time = aTime,
                           .beginTime = aBeginTime,
                           .endTime = aEndTime,
                           .screenBox = screenBox(),
                           .ramkaBox = screenBox()};
    const bool ready = slide.beforeRender(pass);
    if (!ready && aGpuNum != 1) return false;
    // Render-to-texture work of the updates may have left another target bound.
    mGl.bindTarget();
    if (underlay) underlay();
    slide.renderSlide(pass);
    glFinish();
    return true;
}

bool LayerScene::frame(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
                       double aEndTime) {
    // The slide only borrows the layers: they leave its list however the
    // frame ends.
    struct Lend {
        TSlide& slide;
        ~Lend() {
            while (slide.Count() > 0)
                (void)slide.Extract(slide.Count() - 1).release();
        }
    } lend{*mSlide};
    for (TLayer* layer : layers)
        mSlide->AddWithoutSort(std::unique_ptr<TLayer>(layer));
    return frame(*mSlide, aGpuNum, aTime, aBeginTime, aEndTime);
}

bool LayerScene::drawn(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
                       double aEndTime, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i)
        if (frame(layers, aGpuNum, aTime, aBeginTime, aEndTime)) return true;
    return false;
}

void LayerScene::release(const std::vector<TLayer*>& layers) {
    for (TLayer* layer : layers)
        for (int i = 0; i < 2; ++i)
            layer->Release(i);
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
