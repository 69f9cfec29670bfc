#pragma once
// Drawing into a TTexture instead of the window, through the EXT frame buffer
// object extension. Without the extension, or before `init`, the same calls
// still work: the drawing goes to the window's buffer inside the requested
// viewport and is copied into the texture afterwards.
//
// Thread contract: every operation runs on the render thread whose context
// owns the object, after LoadGLExtensions. The texture drawn into must already
// be allocated at the size being drawn.

#include "Texture.h"

#include <QByteArray>

class TFrameBufferObject {
public:
    TFrameBufferObject();
    ~TFrameBufferObject();

    Cardinal mFrameBuffer = 0;  // OpenGL frame buffer name; 0 = none
    int mLastFrameBuffer = 0;   // frame buffer bound before the last init or attachTexture
    int mLastBindedTexture = 0; // 2-D texture bound before the last init or attachTexture
    int mSavedViewport[4] = {0, 0, 0, 0};
    Cardinal mBuffers[8] = {}; // colour attachments 0..7: the draw-buffer list
    bool mCreate = false;

    // True when the current context's extension string names the extension.
    static bool isSupported(bool canSupport = true);
    // The same test on a given extension string (whole names only).
    static bool isSupportedBy(const QByteArray& extensions);
    void init();
    void clear();
    bool isCreate() const { return mCreate; }
    // The bound frame buffer is complete.
    bool isValid() const;
    void beforeRenderToTextureScreen(TTexture* Texture, int x, int y, int aWidth, int aHeight, bool aClear);
    void beforeRenderToTexture(TTexture* Texture, int aWidth, int aHeight, bool aClear);
    // Back to the target drawn before, cleared unless aClear is false: a
    // target that keeps its picture for the texture to be drawn over (only
    // with the extension; without it the texture's drawing landed there).
    void afterRenderToTexture(TTexture* Texture, bool aClear = true);
    void attachTexture(Cardinal aTextureId, Cardinal aNum);
    // Binds the frame buffer that was bound before attachTexture again (the
    // window's, or a render thread's own target); the attachment stays.
    void detachTexture(Cardinal aNum);
    void bind(int aNum, int aWidth, int aHeight);
    void unbind() {}
};

// The colour buffer of a frame buffer object without its depth or stencil:
// a pass drawn through it meets no depth test and writes no depth, as a pass
// into a render texture does, yet lands in the target itself. Same thread
// contract as TFrameBufferObject.
class TColourOnlyFrameBuffer {
public:
    TColourOnlyFrameBuffer() = default;
    ~TColourOnlyFrameBuffer();
    TColourOnlyFrameBuffer(const TColourOnlyFrameBuffer&) = delete;
    TColourOnlyFrameBuffer& operator=(const TColourOnlyFrameBuffer&) = delete;

    // Binds a view of the bound frame buffer's colour renderbuffer. False,
    // with nothing bound anew, where the bound frame buffer is the window's
    // or its colour is no renderbuffer.
    bool bind();
    // Binds the frame buffer that was bound before `bind` again.
    void unbind();
    void clear();

private:
    Cardinal mFrameBuffer = 0;
    int mTarget = 0;
};
