/*
 * Redirects drawing into a texture by attaching it to an OpenGL frame buffer object, and falls
 * back to drawing in the current buffer and copying when no such object was created. A pass is a
 * pair of calls: the "before" call saves the viewport, attaches the texture and selects the draw
 * buffer, and the "after" call returns to the earlier target and viewport. The second class
 * instead borrows the colour renderbuffer of whatever frame buffer is bound, giving a view of it
 * without depth. Both remember the previous binding in a member, so their calls must be paired and
 * not nested on one object.
 */
#include "FrameBufferObject.h"

#include "GLExtensions.h"
#include "GLObjectLife.h"

#include <algorithm>

namespace {

// The name is zeroed even when no OpenGL call is made, so calling this again does nothing. The
// pointer test covers a thread on which the entry points were not loaded.
void deleteFrameBuffer(Cardinal& name) {
    if (name != 0 && glext::glDeleteFramebuffersEXT && !wc::gl::GLObjectsDieWithContext()) {
        GLuint id = name;
        glext::glDeleteFramebuffersEXT(1, &id);
    }
    name = 0;
}

} // namespace

TFrameBufferObject::TFrameBufferObject() {
    for (int i = 0; i < 8; ++i)
        mBuffers[i] = GL_COLOR_ATTACHMENT0_EXT + Cardinal(i);
}

TFrameBufferObject::~TFrameBufferObject() {
    clear();
}

bool TFrameBufferObject::isSupportedBy(const QByteArray& extensions) {
    // Splitting compares whole names; a plain substring search would also accept a longer
    // extension name that merely contains this one.
    const QList<QByteArray> names = extensions.split(' ');
    return names.contains(QByteArrayLiteral("GL_EXT_framebuffer_object"));
}

bool TFrameBufferObject::isSupported(bool /*canSupport*/) {
    return isSupportedBy(QByteArray(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))));
}

void TFrameBufferObject::init() {
    // A second call must not generate another name, because the first would be overwritten and
    // never deleted.
    if (mCreate) return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &mLastFrameBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mLastBindedTexture);
    GLuint id = 0;
    glext::glGenFramebuffersEXT(1, &id);
    mFrameBuffer = id;
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFrameBuffer);
    // Draw and read buffer selections belong to the bound frame buffer object, so they are set
    // while it is bound and leave the previous target's own selection alone.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(mLastFrameBuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(mLastBindedTexture));
    mCreate = true;
}

void TFrameBufferObject::clear() {
    deleteFrameBuffer(mFrameBuffer);
    mCreate = false;
}

bool TFrameBufferObject::isValid() const {
    // The check concerns whichever frame buffer is bound at the moment, so it tells about this
    // object only between attachTexture and detachTexture.
    return glext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void TFrameBufferObject::beforeRenderToTextureScreen(TTexture* Texture, int x, int y, int aWidth, int aHeight,
                                                     bool aClear) {
    // There is one slot for the saved viewport, and it must be filled before glViewport replaces
    // the values.
    glGetIntegerv(GL_VIEWPORT, mSavedViewport);
    glViewport(x, y, aWidth, aHeight);
    if (mCreate) {
        // attachTexture has to come first: it binds the frame buffer object, and the draw-buffer
        // list set by bind applies to the bound one. The clear below then reaches the texture.
        attachTexture(Texture ? Texture->getId() : 0, 0);
        bind(1, aWidth, aHeight);
    }
    if (aClear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TFrameBufferObject::beforeRenderToTexture(TTexture* Texture, int aWidth, int aHeight, bool aClear) {
    beforeRenderToTextureScreen(Texture, 0, 0, aWidth, aHeight, aClear);
}

void TFrameBufferObject::afterRenderToTexture(TTexture* Texture, bool aClear) {
    if (mCreate) {
        unbind();
        detachTexture(0);
    } else if (Texture) {
        // The copy must precede the clear below, which would otherwise wipe the drawing before the
        // texture received it.
        Texture->copyScrean();
    }
    glViewport(mSavedViewport[0], mSavedViewport[1], mSavedViewport[2], mSavedViewport[3]);
    if (aClear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TFrameBufferObject::attachTexture(Cardinal aTextureId, Cardinal aNum) {
    // The target to return to; attaching again while bound keeps the first.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    if (Cardinal(bound) != mFrameBuffer) mLastFrameBuffer = bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mLastBindedTexture);
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFrameBuffer);
    glBindTexture(GL_TEXTURE_2D, aTextureId);
    glext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + aNum, GL_TEXTURE_2D,
                                     aTextureId, 0);
}

void TFrameBufferObject::detachTexture(Cardinal /*aNum*/) {
    // Back to the target drawn before: a render thread's own window-sized
    // frame buffer, or the window itself.
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(mLastFrameBuffer));
}

void TFrameBufferObject::bind(int aNum, int /*aWidth*/, int /*aHeight*/) {
    // The limit of 8 keeps OpenGL from reading past mBuffers. A count of 1 selects colour
    // attachment 0 alone, while 0 or less turns colour output off.
    if (aNum > 0)
        glext::glDrawBuffers(std::min(aNum, 8), reinterpret_cast<const GLenum*>(mBuffers));
    else
        glDrawBuffer(GL_NONE);
}

TColourOnlyFrameBuffer::~TColourOnlyFrameBuffer() {
    clear();
}

bool TColourOnlyFrameBuffer::bind() {
    if (!glext::glGetFramebufferAttachmentParameterivEXT) return false;
    GLint target = 0, type = 0, colour = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &target);
    // Name 0 is the window's own buffer, which has no renderbuffer attachment to borrow.
    if (target == 0) return false;
    glext::glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
    glext::glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &colour);
    if (type != GL_RENDERBUFFER_EXT || colour == 0) return false;
    if (mFrameBuffer == 0) {
        GLuint id = 0;
        glext::glGenFramebuffersEXT(1, &id);
        mFrameBuffer = id;
    }
    // Stored before the binding changes, since unbind needs it both for the caller and for the
    // failure path below.
    mTarget = target;
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFrameBuffer);
    // Attached anew every time: a renderbuffer deleted and made again may
    // come back under the same name.
    glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                        GLuint(colour));
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    if (glext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
    // On failure the earlier target is bound again, so the caller can go on drawing into it
    // directly.
    unbind();
    return false;
}

void TColourOnlyFrameBuffer::unbind() {
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(mTarget));
}

void TColourOnlyFrameBuffer::clear() {
    deleteFrameBuffer(mFrameBuffer);
}
