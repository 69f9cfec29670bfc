#pragma once
// Transition frames on headless EGL for the compositor's tests: two fake
// slides that each fill the screen with one colour, a camera like the
// player's, and probes of the window's pixels (the compositor's texture
// passes return to the window's frame buffer).

#include "FakeSlide.h"
#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "SceneFrame.h"
#include "SlideAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace wctest {

constexpr int kW = 80, kH = 60;
const Rgba kOut{200, 40, 0, 255};
const Rgba kIn{0, 60, 180, 255};
const Rgba kBlack{0, 0, 0, 255};

// The render thread's set-up for one compositor: geometry containers of both
// contexts, the camera, and the screen rectangle of the whole window; the
// target the window's frame buffer, or a frame buffer object with colour and
// depth as the render thread's own.
inline void runCompositor(const std::function<void(TSlidesAnimation&, GLTestContext&)>& fn,
                          bool useFbo = false) {
    GeometryContainers[0] = std::make_unique<TGeometryContainer>();
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    wctest::GLRunOptions options;
    options.width = kW;
    options.height = kH;
    options.useFbo = useFbo;
    wctest::runOnGLThread(
        [&](GLTestContext& gl) {
            LoadGLExtensions();
            EnableGeometryClientArrays();
            for (auto& c : GeometryContainers)
                c->Init();
            {
                TSlidesAnimation sa;
                sa.mScreenWidth = kW;
                sa.mScreenHeight = kH;
                sa.AddRef(0);
                fn(sa, gl);
                sa.Release(0);
                EXPECT_EQ(sa.mFirstRenderTexture.mId, 0u);
                EXPECT_FALSE(sa.mFBO.isCreate());
            }
            for (auto& container : GeometryContainers)
                for (int i = 0; i < container->Count(); ++i)
                    if ((*container)[i]->buffer) (*container)[i]->buffer->release();
        },
        options);
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
}

inline void camera(GLTestContext& gl, int w = kW, int h = kH) {
    gl.bindTarget();
    startSceneFrame(w, h, 1);
}

struct Slides {
    FakeSlide out{kOut.r, kOut.g, kOut.b};
    FakeSlide in{kIn.r, kIn.g, kIn.b};
    // Drawn into the window before the frame's transition, as the show's
    // transition background is.
    std::function<void()> underneath;
    Slides() { in.beginTime = 2; } // the incoming slide starts with the transition
    void clear() {
        out.calls.clear();
        in.calls.clear();
    }
};

// One frame of kind at progress p (the slide lasts 3 s, its transition 1 s).
inline bool frame(TSlidesAnimation& sa, GLTestContext& gl, Slides& s, TSlideAnimation kind, double p,
                  int mode = 0, int slideCount = 2) {
    s.out.kind = kind;
    camera(gl);
    sa.resizeScene();
    if (s.underneath) s.underneath();
    sa.mJustRenderToTexture = mode;
    const bool result = sa.animation(nullptr, &s.out, &s.in, slideCount, 0, 0, 2 + p);
    EXPECT_EQ(GLTestContext::error(), 0u) << int(kind) << " p " << p << " mode " << mode;
    return result;
}

// Colour channels only: a blended slide leaves its own alpha in the window.
inline bool nearRgb(const Rgba& a, const Rgba& b, int tolerance) {
    return wctest::nearRgba({a.r, a.g, a.b, 0}, {b.r, b.g, b.b, 0}, tolerance);
}

// The pixel showing screen point (fx, fy), both 0..1 from the top left.
inline Rgba at(const GLTestContext& gl, double fx, double fy) {
    const int x = std::clamp(int(fx * kW), 0, kW - 1), y = std::clamp(int((1 - fy) * kH), 0, kH - 1);
    return gl.pixel(x, y);
}

} // namespace wctest
