#pragma once
// What the compositor hands to a slide's (or a whole-slide layer's) render
// hooks for one drawing of it on one context.

#include "Gpu.h"
#include "SimpleTypes.h"

#include <cstdint>

struct TRenderPass {
    TGpu gpu = TGpu::Player;
    // The slide clips itself to the screen box (clip planes).
    bool clip = false;
    // beforeRender only: 0 normal drawing, 1 only into the transition's
    // textures, 2 only composing.
    int32_t mode = 0;
    // Seconds in the slide's own time: now, the span it is drawn over
    // (begin..end) and the start of the transition into it.
    double time = 0, beginTime = 0, endTime = 0, beginAnimationTime = 0;
    // The screen box and the frame box (the visible part of a framed show)
    // in scene units.
    TAABB2 screenBox{}, ramkaBox{};

    int32_t gpuNum() const { return GpuNum(gpu); }
};
