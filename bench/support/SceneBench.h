#pragma once
// The render thread's view for scene benchmarks: the box the camera sees at
// the mesh plane z = -5, and the start of a frame (viewport, 50-degree
// perspective, camera at (0, 0, -10) looking at the origin with up (0, -1, 0),
// depth test on, buffers cleared).

#include "GLContext.h"
#include "GLExtensions.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "MyTimer.h"
#include "SceneCamera.h"
#include "SimpleTypes.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"

#include <cmath>
#include <cstdio>
#include <memory>

inline TAABB2 SceneScreenBox(int width, int height) {
    const double h = 5 * std::tan(25 * M_PI / 180), w = h * width / height;
    TAABB2 b;
    b.min = {Single(-w), Single(-h)};
    b.max = {Single(w), Single(h)};
    return b;
}

inline void SceneFrameStart(int width, int height) {
    SetSceneCamera(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A headless context of width x height made current on this thread, with the
// engine's GL entry points and both GPU contexts' geometry containers (the
// frames draw on 0). false, with the reason printed, when there is no GL.
inline bool SceneBenchStart(wc::gl::GLContext& context, int width, int height) {
    QString why;
    if (!context.create(width, height, &why)) {
        std::fprintf(stderr, "no headless OpenGL context: %s\n", qPrintable(why));
        return false;
    }
    LoadGLExtensions();
    EnableGeometryClientArrays();
    for (auto& container : GeometryContainers) {
        container = std::make_unique<TGeometryContainer>();
        container->Init();
    }
    return true;
}

// Both GPU contexts' texture groups for a width x height output; freed by
// DestroyTextureGroups.
inline void SceneBenchTextureGroups(int width, int height) {
    CreateTextureGroups();
    for (int i = 0; i < 2; ++i) {
        TextureContainerGroups[size_t(i)]->Init(false);
        GpuWindowWidth[size_t(i)] = width;
        GpuWindowHeight[size_t(i)] = height;
    }
}

// Frees what SceneBenchStart made, on the thread that owns the context.
inline void SceneBenchFinish(wc::gl::GLContext& context) {
    for (auto& container : GeometryContainers) {
        for (int i = 0; i < container->Count(); ++i)
            if ((*container)[i]->buffer) (*container)[i]->buffer->release();
        container.reset();
    }
    context.destroy();
}

// What a render thread of GPU context 0 draws from, as the program sets it up:
// both contexts' texture groups and geometry containers, context 0's clock
// paused at timeSec and an empty scene container. The render thread makes its
// own context and initialises them.
inline void SceneBenchRenderThreadScene(double timeSec) {
    CreateTextureGroups();
    for (auto& container : GeometryContainers)
        container = std::make_unique<TGeometryContainer>();
    ContextTimers[0] = std::make_unique<TMyTimer>();
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(timeSec);
}
