#pragma once
// The render thread's view for scene benchmarks: the box the camera sees at
// the mesh plane z = -5, and the start of a frame (viewport, 50-degree
// perspective, camera at (0, 0, -10) looking at the origin with up (0, -1, 0),
// depth test on, buffers cleared).

#include "SimpleTypes.h"

#include <GL/glu.h>

#include <cmath>

inline TAABB2 SceneScreenBox(int width, int height) {
    const double h = 5 * std::tan(25 * M_PI / 180), w = h * width / height;
    TAABB2 b;
    b.min = {Single(-w), Single(-h)};
    b.max = {Single(w), Single(h)};
    return b;
}

inline void SceneFrameStart(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50, double(width) / height, 0.1, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, -10, 0, 0, 0, 0, -1, 0);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
