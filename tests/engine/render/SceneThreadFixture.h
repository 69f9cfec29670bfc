#pragma once
// Render threads on headless EGL for tests: the scene's globals (both texture
// groups, geometry containers and clocks, the scene container), slides that
// paint one colour over the screen box, and a sink that keeps the newest frame.

#include "GLExtensions.h"
#include "GeometryContainer.h"
#include "MyTimer.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"
#include "Threads.h"
#include "Waiting.h"

#include <QImage>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wctest {

struct SceneGlobals {
    SceneGlobals() {
        CreateTextureGroups();
        GeometryContainers[0] = std::make_unique<TGeometryContainer>();
        GeometryContainers[1] = std::make_unique<TGeometryContainer>();
        ContextTimers[0] = std::make_unique<TMyTimer>();
        ContextTimers[1] = std::make_unique<TMyTimer>();
        SlideContainer = std::make_unique<TSlideContainer>();
        SlideContainer->Clear();
    }
    ~SceneGlobals() {
        SlideContainer.reset();
        GeometryContainers[0].reset();
        GeometryContainers[1].reset();
        DestroyTextureGroups();
        SceneState().SetAspect(2);
    }
};

// A rectangle in the current colour in the plane of the screen box.
inline void drawQuad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, -5);
    glVertex3f(x1, y0, -5);
    glVertex3f(x1, y1, -5);
    glVertex3f(x0, y1, -5);
    glEnd();
}

// A slide that fills the screen box with one colour; its red channel may
// follow the slide's local time.
class PaintSlide : public TSlide {
public:
    PaintSlide(int r, int g, int b) : colour{r, g, b} {}
    std::array<int, 3> colour;
    std::function<int(double)> redAt; // red by local time, when set
    std::atomic<bool> loaded{true};
    std::atomic<int> draws{0};
    std::atomic<int> readyChecks{0}; // the render threads' looks at whether it is loaded

    int red(double t) const { return redAt ? redAt(t) : colour[0]; }
    bool wasLoad(double, int32_t) override {
        ++readyChecks;
        return loaded;
    }
    bool renderSlide(const TRenderPass& pass) override {
        const double aTime = pass.time;
        const TAABB2& box = pass.screenBox;
        ++draws;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4ub(GLubyte(red(aTime)), GLubyte(colour[1]), GLubyte(colour[2]), 255);
        // Twice the box: the whole viewport, whatever the camera's rounding.
        drawQuad(box.min.x * 2, box.min.y * 2, box.max.x * 2, box.max.y * 2);
        glColor4ub(255, 255, 255, 255);
        return loaded;
    }
};

class TestSink : public TRenderSink {
public:
    void RenderFrameReady(const QImage& frame) override {
        std::lock_guard guard(mLock);
        mLast = frame;
        ++mFrames;
    }
    QImage last() {
        std::lock_guard guard(mLock);
        return mLast;
    }
    int frames() {
        std::lock_guard guard(mLock);
        return mFrames;
    }

private:
    std::mutex mLock;
    QImage mLast;
    int mFrames = 0;
};

// A render thread set up as the player or the editor set theirs up, started.
inline std::unique_ptr<TRenderThread> startRenderThread(int gpu, TRenderSink* sink, TVector3 clear, int w,
                                                        int h, bool videoMode = false) {
    auto t = std::make_unique<TRenderThread>(true, videoMode);
    t->mScreenWidth = w;
    t->mScreenHeight = h;
    t->mStartLoadWaitMs = 300;
    t->SetHwnd(sink);
    t->setClearColor(clear);
    t->setGpu(TGpu(gpu));
    t->Resize(w, h);
    return t;
}

} // namespace wctest
