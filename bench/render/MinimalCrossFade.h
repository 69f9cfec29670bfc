/*
 * Uploads two pictures once, then draws and reads back their even mix each time a frame is asked
 * for. The constructor makes the textures and the frame buffer and records in one flag whether all
 * of it worked, which the caller checks before asking for frames. Each frame sets the state it
 * depends on, because other drawing on the same context may have changed it, and leaves texturing
 * off and the default frame buffer bound. The image handed out is a member, reused while nobody
 * else shares its pixels.
 */
#pragma once
// The floor of a cross-fade frame with read-back, as a minimal program draws
// it: two textures of the pictures' own size (linear, no mipmaps, no
// anisotropy), one frame buffer object with a colour buffer only, one clear,
// one quad mixing both textures half and half by the fixed-function
// combiner with no depth, blending or camera, and a read-back of exactly the
// frame into an upright image. Nothing of the engine but its GL entry
// points; needs a current context.
#include "GLExtensions.h"

#include <QImage>
#include <QString>

#include <GL/gl.h>

// Owns its GL names, so the context must be current when it is destroyed as well as when it is
// made and drawn.
class TMinimalCrossFade {
public:
    TMinimalCrossFade(const QString (&pictures)[2], int width, int height) : mWidth(width), mHeight(height) {
        // Starts true and is only ever cleared below, so one failed picture or an incomplete frame
        // buffer leaves it false.
        loaded = true;
        glGenTextures(2, mPictures);
        for (int i = 0; i < 2; ++i) {
            // Flipped because QImage stores the top row first while GL takes the first row as the
            // bottom; ARGB32 lies in memory as B, G, R, A on little-endian machines, matching
            // GL_BGRA.
            const QImage picture = QImage(pictures[i]).convertToFormat(QImage::Format_ARGB32).mirrored();
            loaded = loaded && !picture.isNull();
            glBindTexture(GL_TEXTURE_2D, mPictures[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // A picture that did not decode has no pixels to upload; its texture stays empty and
            // loaded is already false.
            if (!picture.isNull())
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, picture.constBits());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glext::glGenFramebuffersEXT(1, &mFbo);
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFbo);
        glext::glGenRenderbuffersEXT(1, &mColour);
        glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mColour);
        glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, mWidth, mHeight);
        glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                            mColour);
        glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        // Has to be asked while the frame buffer is still bound, as the check looks at the bound
        // one.
        loaded =
            loaded && glext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    ~TMinimalCrossFade() {
        glext::glDeleteFramebuffersEXT(1, &mFbo);
        glext::glDeleteRenderbuffersEXT(1, &mColour);
        glDeleteTextures(2, mPictures);
    }
    // A copy would delete the same GL names a second time.
    TMinimalCrossFade(const TMinimalCrossFade&) = delete;
    TMinimalCrossFade& operator=(const TMinimalCrossFade&) = delete;

    bool loaded = false;

    // One frame, read back: a new image whenever the last one is still shared.
    const QImage& frame() {
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFbo);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glViewport(0, 0, mWidth, mHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        // With both matrices at identity the vertices are clip coordinates, so a quad from -1 to 1
        // fills the viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mPictures[0]);
        // Unit 0 passes the first picture on unchanged, as the previous colour that unit 1 mixes
        // with.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mPictures[1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // Interpolation gives source0 x weight + source1 x (1 - weight): blue 128 in the second
        // picture and 64 in the first make 128 x 0.5 + 64 x 0.5 = 96.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
        // All four components hold the weight, so it is one half whether the combiner takes it
        // from the constant's colour or its alpha.
        const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            glext::glMultiTexCoord2f(GL_TEXTURE0, c[0], c[1]);
            glext::glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
            // Maps 0..1 to -1..1: the corner (1, 0) goes to (1, -1), the lower right.
            glVertex2f(c[0] * 2 - 1, c[1] * 2 - 1);
        }
        glEnd();
        // Both units go back to modulating with texturing off, ending on unit 0, so later drawing
        // on this context does not pick up the combiner.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        // An image the caller still holds must keep its pixels; a fresh one also spares the deep
        // copy that bits() would make of a shared image.
        if (mImage.isNull() || !mImage.isDetached()) mImage = QImage(mWidth, mHeight, QImage::Format_RGB32);
        // Reads from the frame buffer bound above and returns only once the drawing is done, so no
        // glFinish is needed.
        glReadPixels(0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, mImage.bits());
        // GL delivers the bottom row first; flipping vertically makes the image upright.
        mImage.mirror(false, true);
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // The reference points at the member, which the next call may draw over; a caller that
        // keeps the frame takes a QImage copy.
        return mImage;
    }

private:
    int mWidth, mHeight;
    GLuint mPictures[2] = {0, 0};
    GLuint mFbo = 0, mColour = 0;
    QImage mImage;
};
