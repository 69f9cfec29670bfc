#pragma once
// The bare-GL peers' drawing target: a width x height frame buffer object
// (colour RGBA8, depth 24) bound for drawing and reading while it lives, and
// the read-back of a frame into an upright QImage, as a render thread hands
// its frames to a panel. Needs a current context with the engine's entry
// points (SceneBenchStart).
#include "GLExtensions.h"

#include <QImage>

#include <GL/gl.h>

class TReadBackTarget {
public:
    TReadBackTarget(int width, int height) : mWidth(width), mHeight(height) {
        glext::glGenFramebuffersEXT(1, &fbo);
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        attach(mColour, GL_RGBA8, GL_COLOR_ATTACHMENT0_EXT);
        attach(mDepth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT_EXT);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    }
    ~TReadBackTarget() {
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glext::glDeleteRenderbuffersEXT(1, &mColour);
        glext::glDeleteRenderbuffersEXT(1, &mDepth);
        glext::glDeleteFramebuffersEXT(1, &fbo);
    }
    TReadBackTarget(const TReadBackTarget&) = delete;
    TReadBackTarget& operator=(const TReadBackTarget&) = delete;

    // The finished frame, upright; a new image whenever the last one is still shared.
    const QImage& readBack() {
        if (mImage.isNull() || !mImage.isDetached()) mImage = QImage(mWidth, mHeight, QImage::Format_RGB32);
        glReadPixels(0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, mImage.bits());
        mImage.mirror(false, true);
        return mImage;
    }

    GLuint fbo = 0;

private:
    void attach(GLuint& buffer, GLenum format, GLenum attachment) {
        glext::glGenRenderbuffersEXT(1, &buffer);
        glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, buffer);
        glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, mWidth, mHeight);
        glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, buffer);
    }
    int mWidth, mHeight;
    GLuint mColour = 0, mDepth = 0;
    QImage mImage;
};
