/*
 * Loads fresh projection and view matrices, so repeated calls do not accumulate, and leaves the
 * modelview matrix current for the drawing that follows.
 */
#include "SceneCamera.h"

#include "GLExtensions.h"

#include <GL/glu.h>

void SetSceneCamera(int x, int y, int width, int height) {
    if (height <= 0) height = 1;
    glViewport(x, y, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50, double(width) / height, 0.1, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, -10, 0, 0, 0, 0, -1, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
