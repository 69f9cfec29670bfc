#pragma once
// Shared set-up of the foundation's GL suites: a render-thread-like context with
// the extensions loaded, the client arrays enabled and a pixel-exact
// orthographic projection (x right, y up, one unit per pixel).

#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "GeometryBuffer.h"
#include "SimpleTypes.h"

#include <functional>

namespace glfixture {

inline void runGL(const std::function<void(wctest::GLTestContext&)>& fn, int width = 64, int height = 64,
                  bool useFbo = true) {
    wctest::GLRunOptions options;
    options.width = width;
    options.height = height;
    options.useFbo = useFbo;
    wctest::runOnGLThread(
        [&](wctest::GLTestContext& t) {
            LoadGLExtensions();
            EnableGeometryClientArrays();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, width, 0, height, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            fn(t);
        },
        options);
}

inline TCustomVertex vertex(float x, float y, float r = 1, float g = 1, float b = 1, float a = 1, float u = 0,
                            float v = 0) {
    TCustomVertex c;
    c.position = {x, y, 0};
    c.color = {r, g, b, a};
    c.texCoord = {u, v};
    c.texCoord2 = {u, v};
    return c;
}

} // namespace glfixture
