// One brush frame (saBrushVersion1 at its default 15 x 15 grid: 1800 stroke
// quads, progress 0.999 so every cell paints) of the transition compositor,
// 1280 x 720, between two solid slides, without a brush picture and with one
// of the shipped brushes' layout (256 x 512, eight stages, the stroke in
// alpha) from the texture cache — against a bare-GL loop on the same context
// drawing 1800 textured quads with vertex alpha and the same blending from
// one vertex array. All end with glFinish (Mesa llvmpipe, headless EGL).
// Prints both ratios.
#include "AnimatableSlide.h"
#include "GLContext.h"
#include "GLExtensions.h"
#include "SlideAnimation.h"

#include "BenchRatio.h"
#include "CompositorBench.h"
#include "SceneBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>

#include <vector>

namespace {

// The grid size feeds both sides: the slide reports it as animation parameter 0 and the bare loop
// builds 15 x 15 x 8 = 1800 quads from it, so the ratio compares equal quad counts only while both
// use it.
constexpr int kWidth = 1280, kHeight = 720, kGrid = 15;
// Path of the brush picture; main fills it before the benchmarks run, and the picture benchmark
// reads it.
QString gBrush;

class SolidSlide : public TAnimatableSlide {
public:
    explicit SolidSlide(float red) : mRed(red) {}
    bool wasLoad(double, int32_t) override { return true; }
    bool renderSlide(const TRenderPass& pass) override {
        const TAABB2& box = pass.screenBox;
        // With texturing left on, the flat colour would be mixed with whatever texture is bound.
        glDisable(GL_TEXTURE_2D);
        glColor4f(mRed, 0.2f, 1 - mRed, 1);
        glBegin(GL_QUADS);
        glVertex3f(box.min.x, box.min.y, -5);
        glVertex3f(box.max.x, box.min.y, -5);
        glVertex3f(box.max.x, box.max.y, -5);
        glVertex3f(box.min.x, box.max.y, -5);
        glEnd();
        return true;
    }
    double GetTimeLength() const override { return 3; }
    double GetAnimationLength() const override { return 1; }
    TSlideAnimation GetAnimation() const override { return saBrushVersion1; }
    // Parameter 0 is the grid size and parameter 3 is 4; the rest are 0.
    double GetAnimationParam(int32_t n) const override { return n == 0 ? kGrid : n == 3 ? 4 : 0; }
    TRynEasingMode GetMode() const override { return em_Linear; }
    int32_t GetBrushNum() const override { return mBrush; }
    void SetBrushNum(int32_t n) override { mBrush = n; }
    float mRed;
    // Stays -1 until a brush number is set, which lets the picture benchmark tell whether loading
    // the mask set it.
    int32_t mBrush = -1;
};

void BM_CompositorBrushFrame(benchmark::State& state) {
    SolidSlide out(1), in(0);
    // The slide lasts 3 s and its animation 1 s, so the transition starts at 2 s and 2.999 gives
    // (2.999 - 2) / 1 = 0.999 with linear easing.
    RunCompositorFrames(state, out, in, 2.999, kWidth, kHeight);
}

void BM_CompositorBrushFramePicture(benchmark::State& state) {
    SolidSlide out(1), in(0);
    // The lambda runs once before the timed loop, so loading the brush is not measured; returning
    // false skips the benchmark with an error.
    RunCompositorFrames(state, out, in, 2.999, kWidth, kHeight, [&](TSlidesAnimation& sa) {
        sa.loadBrushMask(&out, gBrush);
        if (out.mBrush != 0) return false;
        TTextureContainerGroup* group = TextureContainerGroups[0];
        const TID id = sa.mBrushTextures[0].ID[0];
        // Pictures are read on this thread, at most 100 times, stopping as soon as the group
        // reports the texture loaded.
        for (int k = 0; k < 100 && !group->load(id, 0); ++k)
            group->readImageThread();
        // Asks once more, since the loop may have ended on its limit just after the last read.
        return group->load(id, 0);
    });
}

struct TBareVertex {
    float x, y, z, u, v, r, g, b, a;
};

void BM_BareGLBrushQuads(benchmark::State& state) {
    const TAABB2 box = SceneScreenBox(kWidth, kHeight);
    std::vector<TBareVertex> quads;
    // The size of one cell: r steps along x and c along y.
    const double cw = (box.max.x - box.min.x) / kGrid, ch = (box.max.y - box.min.y) / kGrid;
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            for (int k = 0; k < 8; ++k) {
                // Each quad is 1.5 cells wide, so it overlaps half of the next cell, and the last
                // column runs half a cell past the box.
                const float x0 = float(box.min.x + r * cw), x1 = float(x0 + 1.5 * cw);
                const float y0 = float(box.min.y + c * ch), y1 = float(y0 + ch);
                // The eight quads of a cell lie on the same spot with alpha 0.5, 0.55 up to 0.85
                // along the y0 edge, fading to 0 at y1.
                const float a = 0.5f + 0.05f * k;
                quads.push_back({x0, y0, -5, 0, 0, 1, 1, 1, a});
                quads.push_back({x1, y0, -5, 1, 0, 1, 1, 1, a});
                quads.push_back({x1, y1, -5, 1, 1, 1, 1, 1, 0});
                quads.push_back({x0, y1, -5, 0, 1, 1, 1, 1, 0});
            }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> pixels(256 * 256 * 4, 200);
    // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
    // incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (auto _ : state) {
        SceneFrameStart(kWidth, kHeight);
        // The quads all lie at z = -5 and overlap, so a depth test could reject the later ones.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        // Colour is overwritten while alpha adds up: a fragment of alpha 0.5 adds 0.5 x 0.5 = 0.25
        // to the alpha already there.
        glext::glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // With no buffer bound the pointers below are client memory addresses; otherwise they
        // would be taken as offsets into the buffer.
        glext::glBindBufferARB(GL_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, sizeof(TBareVertex), &quads[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(TBareVertex), &quads[0].u);
        glColorPointer(4, GL_FLOAT, sizeof(TBareVertex), &quads[0].r);
        glDrawArrays(GL_QUADS, 0, GLsizei(quads.size()));
        // Puts back ordinary blending and the depth test, so the next frame does not inherit this
        // loop's settings.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        // Waits for the drawing to end, so its cost falls inside the timed iteration.
        glFinish();
    }
    glDeleteTextures(1, &texture);
}

BENCHMARK(BM_CompositorBrushFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CompositorBrushFramePicture)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLBrushQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    if (!SceneBenchStart(context, kWidth, kHeight)) return 1;
    SceneBenchTextureGroups(kWidth, kHeight);
    QImage brush(256, 512, QImage::Format_ARGB32);
    // Alpha varies from pixel to pixel and wraps at 256: at (40, 0) it is 280 % 256 = 24.
    for (int y = 0; y < brush.height(); ++y)
        for (int x = 0; x < brush.width(); ++x)
            brush.setPixel(x, y, qRgba(255, 255, 255, (x * 7 + y * 3) % 256));
    gBrush = QDir::temp().filePath(QStringLiteral("brush-bench.png"));
    brush.save(gBrush);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CompositorBrushFrame", "BM_BareGLBrushQuads",
                        "brush frame 1280 x 720, 1800 quads: compositor / bare GL");
    reporter.printRatio("BM_CompositorBrushFramePicture", "BM_BareGLBrushQuads",
                        "brush frame 1280 x 720, 1800 quads: compositor with a brush picture / bare GL");
    // The texture groups go before the context is finished, while their textures can still be
    // deleted.
    DestroyTextureGroups();
    SceneBenchFinish(context);
    return 0;
}
