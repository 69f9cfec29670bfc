// Slides drawn on headless EGL: camera transforms pushed and popped once per
// camera, clip planes at the screen box, and the slide layer showing its
// slide through its own render target on the player and the A/B
// placeholders in the editor preview.
#include "FakeLayer.h"
#include "LayerSceneDriver.h"
#include "LayerSelected.h"
#include "LayerSlide.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using wctest::LayerLog;
using wctest::LayerScene;
using wctest::Rgba;

namespace {

// A layer that fills a scene box at depth -5 with one colour and notes the
// model-view stack depth it was drawn at.
class PaintLayer : public wctest::FakeLayer {
public:
    PaintLayer(const QString& kind, Rgba colour, TAABB2 area)
        : FakeLayer(nullptr, kind, "paint"), mColour(colour), mArea(area) {}
    int stackDepth = 0;
    void render(int32_t) override { paint(); }
    void renderAllLayer(int32_t, Single) override { paint(); }

private:
    void paint() {
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
        if (name == QLatin1String("camera")) return;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor4ub(GLubyte(mColour.r), GLubyte(mColour.g), GLubyte(mColour.b), 255);
        glBegin(GL_QUADS);
        glVertex3f(mArea.min.x, mArea.min.y, -5);
        glVertex3f(mArea.max.x, mArea.min.y, -5);
        glVertex3f(mArea.max.x, mArea.max.y, -5);
        glVertex3f(mArea.min.x, mArea.max.y, -5);
        glEnd();
        glEnable(GL_DEPTH_TEST);
        glColor4ub(255, 255, 255, 255);
    }
    Rgba mColour;
    TAABB2 mArea;
};

TAABB2 scaled(const TAABB2& b, double f) {
    TAABB2 r;
    r.min = {Single(b.min.x * f), Single(b.min.y * f)};
    r.max = {Single(b.max.x * f), Single(b.max.y * f)};
    return r;
}

PaintLayer* addPaint(TSlide& s, const char* kind, Rgba c, TAABB2 area, int level) {
    auto l = std::make_unique<PaintLayer>(QString::fromLatin1(kind), c, area);
    l->renderLevel = level;
    PaintLayer* raw = l.get();
    s.Add(std::move(l));
    return raw;
}

bool nearRgb(const Rgba& a, const Rgba& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

const Rgba kRed{220, 30, 30, 255};

} // namespace

TEST(SlideGLTest, TwoCamerasPushTwiceAndPopTwice) {
    wctest::runLayerScene([](LayerScene& scene) {
        TSlide s;
        TAABB2 box = scene.screenBox(), frame = box;
        PaintLayer* c1 = addPaint(s, "camera", kRed, box, 1);
        PaintLayer* c2 = addPaint(s, "camera", kRed, box, 2);
        PaintLayer* content = addPaint(s, "image", kRed, box, 3);
        scene.camera();
        GLint before = 0, after = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before);
        s.renderSlide({.endTime = 5, .screenBox = box, .ramkaBox = frame});
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
        EXPECT_EQ(c1->stackDepth, before + 1);
        EXPECT_EQ(c2->stackDepth, before + 2);
        EXPECT_EQ(content->stackDepth, before + 2);
        EXPECT_EQ(after, before);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

TEST(SlideGLTest, ClipPlanesCutAtTheScreenBox) {
    wctest::runLayerScene([](LayerScene& scene) {
        TSlide s;
        const TAABB2 full = scene.screenBox();
        TAABB2 half = scaled(full, 0.5), frame = full;
        addPaint(s, "image", kRed, full, 1);
        scene.camera();
        s.renderSlide({.clip = true, .endTime = 5, .screenBox = half, .ramkaBox = frame});
        glFinish();
        EXPECT_TRUE(nearRgb(wctest::screenPixel(scene.gl(), 0.5, 0.5), kRed, 2));
        EXPECT_TRUE(nearRgb(wctest::screenPixel(scene.gl(), 0.1, 0.5), Rgba{0, 0, 0, 0}, 2));
        EXPECT_TRUE(nearRgb(wctest::screenPixel(scene.gl(), 0.5, 0.9), Rgba{0, 0, 0, 0}, 2));
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
        // The editor's context draws without them.
        scene.camera();
        s.renderSlide(
            {.gpu = TGpu::Editor, .clip = true, .endTime = 5, .screenBox = half, .ramkaBox = frame});
        glFinish();
        EXPECT_TRUE(nearRgb(wctest::screenPixel(scene.gl(), 0.1, 0.5), kRed, 2));
    });
}

namespace {

// A transition slide holding one slide layer that shows `inner`, drawn by the
// scene driver as the player draws a slide.
struct SlideLayerScene {
    TSlide transition;
    TLayerSlide* layer = nullptr;

    explicit SlideLayerScene(bool current) {
        auto l = std::make_unique<TLayerSlide>();
        l->mCurrentSlide = current;
        layer = l.get();
        transition.Add(std::move(l));
        layer->createGeometry(true);
        layer->AddRef(0);
        layer->AddRef(1);
    }
    bool frame(LayerScene& scene, int gpu) { return scene.frame(transition, gpu, 1, 0, 5); }
    void release() {
        layer->Release(0);
        layer->Release(1);
    }
};

// The scene container the slide layer reads its compositor from.
struct SceneContainer {
    SceneContainer() { SlideContainer = std::make_unique<TSlideContainer>(); }
    ~SceneContainer() { SlideContainer.reset(); }
};

} // namespace

TEST(SlideGLTest, SlideLayerShowsItsSlideOnThePlayer) {
    SceneContainer container;
    wctest::runLayerScene([](LayerScene& scene) {
        TSlide inner;
        addPaint(inner, "background", kRed, scaled(scene.screenBox(), 2), 0);
        SlideLayerScene t(true);
        t.layer->layerSlideSetSlide(&inner, nullptr);
        for (int i = 0; i < 3; ++i)
            t.frame(scene, 0);
        EXPECT_TRUE(nearRgb(wctest::screenPixel(scene.gl(), 0.5, 0.5), kRed, 12))
            << wctest::screenPixel(scene.gl(), 0.5, 0.5).r;
        t.release();
    });
}

TEST(SlideGLTest, AnUnloadedInnerSlideIsNotDrawnAnywhere) {
    SceneContainer container;
    wctest::runLayerScene([](LayerScene& scene) {
        TSlide inner;
        PaintLayer* p = addPaint(inner, "background", kRed, scaled(scene.screenBox(), 2), 0);
        p->loaded = false;
        SlideLayerScene t(true);
        t.layer->layerSlideSetSlide(&inner, nullptr);
        scene.camera();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        p->stackDepth = -1;
        TAABB2 box = scene.screenBox();
        t.layer->updateGeometry(0, box, 1, 0, 5, 0, 0);
        EXPECT_EQ(p->stackDepth, -1) << "the slide was drawn although not loaded";
        t.release();
    });
}

TEST(SlideGLTest, EditorPreviewShowsTheAOrBPlaceholder) {
    SceneContainer container;
    wctest::runLayerScene([](LayerScene& scene) {
        const struct {
            bool current;
            Rgba colour;
        } cases[] = {{true, {230, 110, 20, 255}}, {false, {30, 80, 200, 255}}};
        for (const auto& c : cases) {
            SlideLayerScene t(c.current);
            for (int i = 0; i < 5; ++i)
                t.frame(scene, 1);
            // A corner of the picture: the letter lies in the middle.
            const Rgba px = wctest::screenPixel(scene.gl(), 0.08, 0.08);
            EXPECT_TRUE(nearRgb(px, c.colour, 20)) << c.current << " " << px.r << "," << px.g << "," << px.b;
            t.release();
        }
    });
}

TEST(SlideGLTest, GizmoDrawsItsFramePivotAndRotationHandle) {
    wctest::runLayerScene([](LayerScene& scene) {
        wctest::FakeLayer layer(nullptr, "image", "a");
        TLayerSelected g;
        const int w = scene.gl().width(), h = scene.gl().height();
        g.resize(0, 0, w, h, w, h);
        g.AddLayer(&layer);
        scene.camera();
        const TAABB2 box = scene.screenBox();
        g.render(box, box);
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const auto isGreen = [](Rgba c) { return c.g > 200 && c.r < 60 && c.b < 60; };
        const auto isYellow = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b < 60; };
        EXPECT_TRUE(isGreen(scene.gl().pixel(w / 2, h / 2))) << "the pivot";
        ASSERT_EQ(g.Boxes().size(), 1u);
        const TGizmoBox b = g.Boxes()[0];
        const int handleY = int(b.minY - 0.1 * h); // window rows, y down
        EXPECT_TRUE(isYellow(scene.gl().pixel(int((b.minX + b.maxX) / 2), h - handleY - 1)))
            << "rotation handle";
        bool edge = false;
        for (int x = int(b.minX) - 1; x <= int(b.minX) + 1; ++x)
            edge |= isGreen(scene.gl().pixel(x, h / 2 + 3));
        EXPECT_TRUE(edge) << "the frame's left edge";
    });
}

// The handles turn with the layer about its pivot, and the rotation handle is
// drawn where a press finds it: a quarter turn puts it right of the pivot, a
// half turn below. A lone snow layer shows no frame and no handle; two
// layers show their frames without handles.
TEST(SlideGLTest, GizmoHandlesTurnWithTheLayerWherePressesFindThem) {
    wctest::runLayerScene([](LayerScene& scene) {
        const int w = scene.gl().width(), h = scene.gl().height();
        const auto isGreen = [](Rgba c) { return c.g > 200 && c.r < 60 && c.b < 60; };
        const auto isYellow = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b < 60; };
        // Window rows run downwards, the read pixels upwards.
        const auto windowPixel = [&](double x, double y) {
            return scene.gl().pixel(int(std::lround(x)), h - int(std::lround(y)) - 1);
        };
        const auto count = [&](const std::function<bool(Rgba)>& is) {
            int n = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    n += is(scene.gl().pixel(x, y));
            return n;
        };
        const auto drawn = [&](TLayerSelected& g) {
            scene.camera();
            const TAABB2 box = scene.screenBox();
            g.render(box, box);
            glFinish();
        };
        for (const double angle : {0.0, 90.0, 180.0, -90.0}) {
            SCOPED_TRACE(angle);
            wctest::FakeLayer layer(nullptr, "image", "a");
            layer.set(KeyFrameValueAngleOXY, angle);
            TLayerSelected g;
            g.resize(0, 0, w, h, w, h);
            g.AddLayer(&layer);
            drawn(g);
            ASSERT_EQ(g.Boxes().size(), 1u);
            const TGizmoBox b = g.Boxes()[0];
            // The pivot is the box's middle; the handle sits half the box's
            // height plus a tenth of the screen's above it, before turning.
            const double px = (b.minX + b.maxX) / 2, py = (b.minY + b.maxY) / 2;
            const double d = (b.maxY - b.minY) / 2 + 0.1 * h;
            const double a = angle * M_PI / 180;
            const double hx = px + std::sin(a) * d, hy = py - std::cos(a) * d;
            EXPECT_TRUE(isYellow(windowPixel(hx, hy))) << hx << "," << hy;
            EXPECT_EQ(g.hitTest(int(std::lround(hx)), int(std::lround(hy)), true), kGizmoRotate);
            EXPECT_TRUE(isGreen(windowPixel(px, py))) << "the pivot";
            // The unturned place of the handle is empty unless the turn is none.
            if (angle != 0) {
                EXPECT_FALSE(isYellow(windowPixel(px, py - d)));
            }
        }
        {
            wctest::FakeLayer snow(nullptr, "snow", "s");
            TLayerSelected g;
            g.resize(0, 0, w, h, w, h);
            g.AddLayer(&snow);
            drawn(g);
            EXPECT_TRUE(g.Boxes().empty());
            EXPECT_EQ(count(isGreen) + count(isYellow), 0);
        }
        {
            wctest::FakeLayer a(nullptr, "image", "a"), b(nullptr, "image", "b");
            TLayerSelected g;
            g.resize(0, 0, w, h, w, h);
            g.AddLayer(&a);
            g.AddLayer(&b);
            drawn(g);
            EXPECT_GT(count(isGreen), 0) << "the frames";
            EXPECT_EQ(count(isYellow), 0) << "no rotation handle";
            const TGizmoBox box = g.Boxes()[0];
            EXPECT_FALSE(isGreen(windowPixel((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2)))
                << "no pivot";
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}
