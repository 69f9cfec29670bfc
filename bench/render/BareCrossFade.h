#pragma once
// The bare-GL peer of the cross-fade benchmarks, independent of the engine's
// texture cache: it decodes the two pictures itself into textures of their own
// size, sampled as the engine samples a picture layer on this context (linear
// both ways, the anisotropy the context gives textures), draws them as two
// quads into two textures of the frame's size, then mixes those on one quad by
// the interpolating combiner into the bound target.

#include "BareTexture.h"
#include "GLExtensions.h"
#include "SceneBench.h"

#include <GL/gl.h>

class TBareCrossFade {
public:
    // Uploads both pictures; `loaded` tells whether they could be read.
    TBareCrossFade(const QString (&pictures)[2], int width, int height) : mWidth(width), mHeight(height) {
        loaded = true;
        for (int i = 0; i < 2; ++i) {
            mPictures[i] = BarePictureTexture(pictures[i]);
            loaded = loaded && mPictures[i] != 0;
        }
        glGenTextures(2, mTargets);
        for (GLuint t : mTargets) {
            glBindTexture(GL_TEXTURE_2D, t);
            BareSampleLinearly(1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWidth, mHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glext::glGenFramebuffersEXT(1, &mFbo);
    }
    ~TBareCrossFade() {
        glext::glDeleteFramebuffersEXT(1, &mFbo);
        glDeleteTextures(2, mTargets);
        glDeleteTextures(2, mPictures);
    }
    TBareCrossFade(const TBareCrossFade&) = delete;
    TBareCrossFade& operator=(const TBareCrossFade&) = delete;

    bool loaded = false;

    // One frame into the frame buffer `window` (0: the context's own window).
    void draw(GLuint window) {
        const TAABB2 box = SceneScreenBox(mWidth, mHeight);
        const auto quad = [&](float u, float v, double scale, double z) {
            glBegin(GL_QUADS);
            glColor4f(1, 1, 1, 1);
            const double x0 = box.min.x * scale, x1 = box.max.x * scale, y0 = box.min.y * scale,
                         y1 = box.max.y * scale;
            glext::glMultiTexCoord2f(GL_TEXTURE0, 0, v);
            glext::glMultiTexCoord2f(GL_TEXTURE1, 0, v);
            glVertex3d(x0, y0, z);
            glext::glMultiTexCoord2f(GL_TEXTURE0, u, v);
            glext::glMultiTexCoord2f(GL_TEXTURE1, u, v);
            glVertex3d(x1, y0, z);
            glext::glMultiTexCoord2f(GL_TEXTURE0, u, 0);
            glext::glMultiTexCoord2f(GL_TEXTURE1, u, 0);
            glVertex3d(x1, y1, z);
            glext::glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
            glext::glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
            glVertex3d(x0, y1, z);
            glEnd();
        };
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, window);
        SceneFrameStart(mWidth, mHeight);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (int i = 0; i < 2; ++i) {
            glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFbo);
            glext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                             mTargets[i], 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glBindTexture(GL_TEXTURE_2D, mPictures[i]);
            quad(1, 1, 1, -5);
            glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, window);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindTexture(GL_TEXTURE_2D, mTargets[0]);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mTargets[1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
        const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
        quad(1, 1, 2, 0); // at depth 0 twice the box fills the view
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
    }

private:
    int mWidth, mHeight;
    GLuint mPictures[2] = {0, 0};
    GLuint mTargets[2] = {0, 0};
    GLuint mFbo = 0;
};
