#pragma once
// A scene frame in the bound target: the whole target, cleared to black of
// the given alpha, with the scene camera.

#include "GLExtensions.h"
#include "SceneCamera.h"

namespace wctest {

inline void startSceneFrame(int w, int h, float clearAlpha = 0) {
    SetSceneCamera(0, 0, w, h);
    glClearColor(0, 0, 0, clearAlpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace wctest
