#pragma once
// The measured loop both compositor benchmarks share: one transition frame
// from out to in at a time of their slides, as the render thread draws it.

#include "SceneBench.h"
#include "SlideAnimation.h"

#include <benchmark/benchmark.h>

#include <functional>

// `prepare` readies the compositor (its masks or brushes) before the frames.
inline void RunCompositorFrames(benchmark::State& state, TAnimatableSlide& out, TAnimatableSlide& in,
                                double time, int width, int height,
                                const std::function<bool(TSlidesAnimation&)>& prepare = {}) {
    TSlidesAnimation sa;
    sa.mScreenWidth = width;
    sa.mScreenHeight = height;
    sa.AddRef(0);
    if (prepare && !prepare(sa)) {
        state.SkipWithError("the compositor could not be prepared");
        sa.Release(0);
        return;
    }
    for (auto _ : state) {
        SceneFrameStart(width, height);
        sa.resizeScene();
        sa.animation(nullptr, &out, &in, 2, 0, 0, time);
        glFinish();
    }
    sa.Release(0);
}
