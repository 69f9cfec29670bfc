#pragma once
// Headless OpenGL contexts over EGL, one per render thread.
//
// Every GPU context of the program is a plain EGL context (desktop OpenGL API,
// a 2.1 compatibility context: the fixed pipeline with the ARB/EXT extensions
// the engine uses) on the Mesa surfaceless platform, or on the EGL device
// platform where surfaceless is missing. No display server is involved.
//
// Thread contract: a GLContext is created on the thread that will own it and
// is current there from `create` on; `makeCurrent`, `resizeSurface` and
// `destroy` must be called on that same thread. Other threads never call GL.
// A GLContext that was never created (or was destroyed) is inert: every
// operation on it reports failure and does nothing.

#include <QString>

#include <thread>

namespace wc::gl {

enum class EglPlatform { None, Surfaceless, Device };

class GLContext {
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Creates the context and makes it current on the calling thread, which
    // becomes its owner. With a non-zero size the context gets a pbuffer
    // surface of that size as its "window" (default frame buffer); with 0 it
    // is surfaceless and has no default frame buffer. False (with a reason in
    // `error`) when EGL or the driver cannot give a context.
    bool create(int surfaceWidth = 0, int surfaceHeight = 0, QString* error = nullptr);
    // Releases the context from its thread and destroys it. Harmless when not
    // created.
    void destroy();

    bool isCreated() const { return mContext != nullptr; }
    bool isOwnerThread() const { return isCreated() && std::this_thread::get_id() == mOwner; }

    // Makes the context current again (after `doneCurrent`); owner thread only.
    bool makeCurrent();
    void doneCurrent();

    // Replaces the pbuffer surface by one of the new size (0 x 0: none) and
    // makes the context current with it; owner thread only.
    bool resizeSurface(int width, int height);
    int surfaceWidth() const { return mWidth; }
    int surfaceHeight() const { return mHeight; }

private:
    void* mContext = nullptr; // EGLContext
    void* mSurface = nullptr; // EGLSurface (pbuffer) or none
    void* mConfig = nullptr;  // EGLConfig
    int mWidth = 0;
    int mHeight = 0;
    std::thread::id mOwner;
};

// Opens the process display, which loads and readies the driver, ahead of
// the first context; callable from any thread. A program that will draw can
// have the driver load while it does other work: `create` then finds the
// display open (or waits for the opening under way).
void OpenDisplay();

// The EGL platform the process display was opened on (None before the first
// context or when EGL is unusable).
EglPlatform CurrentPlatform();

// An OpenGL entry point by name, through eglGetProcAddress. With glvnd the
// result is non-null even for unknown names (see DriverQuirks.h).
void* GetProcAddress(const char* name);

// True when the current context's extension string holds `name` as a whole
// word. Needs a current context.
bool HasExtension(const char* name);

} // namespace wc::gl
