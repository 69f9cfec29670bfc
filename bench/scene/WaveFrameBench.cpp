// One frame of the wave transition on a grid of about 65 000 vertices:
// TGeometryAnimationWave::updateGeometry (positions, alphas, texture
// coordinates), its upload through both geometry containers and the draw on
// context 0 — against a bare-GL loop on the same context that computes the
// same vertices, uploads them with glBufferSubData and draws them with
// glDrawElements. Both draw inside the scene camera into a 512 x 288 pbuffer
// and end with glFinish (Mesa llvmpipe, headless EGL). Prints the ratio.
#include "GLContext.h"
#include "GLExtensions.h"
#include "GeometryAnimationSheets.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"

#include "BenchRatio.h"
#include "SceneBench.h"

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 512, kHeight = 288;

TAABB2 screenBox() {
    return SceneScreenBox(kWidth, kHeight);
}

void sceneFrame() {
    SceneFrameStart(kWidth, kHeight);
}

// Progress over a run of 100 frames, so every frame moves the waves.
double progressOf(int64_t frame) {
    return double(frame % 100) / 99;
}

void BM_WaveAnimationFrame(benchmark::State& state) {
    const TAABB2 b = screenBox();
    TGeometryAnimationWave wave;
    wave.createGeometry(b, 1, 1, 1, 1, 0);
    int64_t frame = 0;
    for (auto _ : state) {
        sceneFrame();
        wave.updateGeometry(0, progressOf(frame++), b, 1, 1);
        wave.render(0);
        glFinish();
    }
    state.counters["vertices"] = double(wave.mGeometry.vertices.size());
}

// The same mesh and the same per-vertex wave, kept and drawn by hand.
void BM_BareGLWaveFrame(benchmark::State& state) {
    const TAABB2 b = screenBox();
    TGeometryAnimationWave shape; // only for the grid and its parameters
    shape.createGeometry(b, 1, 1, 1, 1, 0);
    const int fx = shape.mNumPointsFigureX, fy = shape.mNumPointsFigureY;
    std::vector<TCustomVertex> vertices = shape.mGeometry.vertices;
    std::vector<uint16_t> indices(shape.mGeometry.indices.begin(), shape.mGeometry.indices.end());
    GLuint buffers[2];
    glext::glGenBuffersARB(2, buffers);
    glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    glext::glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptr(vertices.size() * sizeof(TCustomVertex)),
                           vertices.data(), GL_STREAM_DRAW_ARB);
    glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers[1]);
    glext::glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptr(indices.size() * 2), indices.data(),
                           GL_STATIC_DRAW_ARB);
    const GLsizei stride = sizeof(TCustomVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(TCustomVertex, position)));
    glext::glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, stride, at(offsetof(TCustomVertex, texCoord)));
    glColorPointer(4, GL_FLOAT, stride, at(offsetof(TCustomVertex, color)));

    const double minX = b.min.x, minY = b.min.y, BW = b.max.x - minX, BH = b.max.y - minY;
    const double cx = minX + BW * 0.5, cy = minY + BH * 0.5, H = std::sqrt(BW * BW / 4 + BH * BH / 4);
    const double amplitude = shape.mParam[0], periodEnd = M_PI * shape.mParam[1],
                 phaseEnd = -M_PI * shape.mParam[2];
    int64_t frame = 0;
    for (auto _ : state) {
        sceneFrame();
        const double t = progressOf(frame++);
        const double s = t >= 0.5 ? (t - 0.5) * 2 : t * 2;
        const double a = t >= 0.5 ? amplitude * (1 - s) : amplitude * s;
        const double K = t >= 0.5 ? periodEnd : M_PI + s * (periodEnd - M_PI);
        const double phase = t * phaseEnd;
        for (int r = 0; r < fy; ++r)
            for (int c = 0; c < fx; ++c) {
                TCustomVertex& v = vertices[size_t(r * fx + c)];
                v.texCoord = {Single((v.position.x - minX) / BW), Single(1 - (v.position.y - minY) / BH)};
                v.texCoord2 = v.texCoord;
                const double rho = std::hypot(v.position.x - cx, v.position.y - cy) / H;
                const double arg = K * 2 * M_PI * rho + phase;
                if (r == 0 || c == 0 || r == fy - 1 || c == fx - 1) {
                    v.position.z = -5;
                    v.color.w = Single(1 - t);
                } else {
                    v.color.w = Single((1 - std::max(0.0, -a * K * std::cos(arg))) * (1 - t));
                    v.position.z = Single(a * std::sin(arg) - 5);
                }
            }
        glext::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptr(vertices.size() * sizeof(TCustomVertex)),
                                  vertices.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_ALPHA_TEST);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glext::glDeleteBuffersARB(2, buffers);
    state.counters["vertices"] = double(vertices.size());
}

BENCHMARK(BM_WaveAnimationFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLWaveFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    if (!SceneBenchStart(context, kWidth, kHeight)) return 1;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "BM_WaveAnimationFrame", "BM_BareGLWaveFrame",
        "wave frame: updateGeometry + upload + draw / bare GL compute + glBufferSubData + glDrawElements");
    SceneBenchFinish(context);
    return 0;
}
