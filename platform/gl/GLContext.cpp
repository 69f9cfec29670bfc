/*
 * Opens one EGL display for the process and builds desktop OpenGL contexts on it, each bound to
 * the thread that created it. Creation picks a configuration, makes the context, records the
 * owner, and then leaves the surface and the first making current to the same routine that handles
 * later size changes. The display, its platform and its error text sit behind one mutex: the first
 * caller opens the display, later ones wait and reuse the outcome, a failure included. Apart from
 * creation and destruction, the context operations check the owner first and do nothing on another
 * thread or on an empty context.
 */
#include "GLContext.h"

#include "DriverQuirks.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>
#include <mutex>

namespace wc::gl {

namespace {

// One EGL display for the whole process: opened with the first context and
// kept to the end (terminating it would pull the ground from under contexts
// of other threads).
struct ProcessDisplay {
    std::mutex mutex;
    // Tells "not attempted yet" from "attempted and failed", since the display is EGL_NO_DISPLAY
    // in both cases.
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EglPlatform platform = EglPlatform::None;
    QString error;
};

// The local static is built on first use, and C++ makes that construction safe when several
// threads arrive together.
ProcessDisplay& processDisplay() {
    static ProcessDisplay d;
    return d;
}

bool hasWord(const char* list, const char* word) {
    if (!list || !word || !*word) return false;
    const size_t n = std::strlen(word);
    // A hit inside a longer name is rejected by the space or end tests on both sides. Looking for
    // "GL_EXT_texture" in "GL_EXT_texture3D GL_EXT_texture", the hit at 0 fails because '3'
    // follows, and the one at 17 ends the string and matches.
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

// A missing platform and a failed initialisation both come back as EGL_NO_DISPLAY, so the caller
// can go on to the device platform.
EGLDisplay openSurfaceless(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return EGL_NO_DISPLAY;
    return dpy;
}

EGLDisplay openDevice(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (!queryDevices) return EGL_NO_DISPLAY;
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices(16, devices, &count)) return EGL_NO_DISPLAY;
    // The first device that initialises wins; one that gives no display or fails to start is
    // passed over rather than ending the search.
    for (EGLint i = 0; i < count; ++i) {
        EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (dpy == EGL_NO_DISPLAY) continue;
        EGLint major = 0, minor = 0;
        if (eglInitialize(dpy, &major, &minor)) return dpy;
    }
    return EGL_NO_DISPLAY;
}

// Opens the process display once; EGL_NO_DISPLAY (and the reason) when no
// headless platform works.
EGLDisplay display(QString* error) {
    ProcessDisplay& d = processDisplay();
    std::lock_guard lock(d.mutex);
    if (!d.tried) {
        // Set before the attempt, so a failure is final for the process and later calls only
        // repeat its stored reason.
        d.tried = true;
        // Without a display this asks for the client extensions. EGL may answer null, which
        // hasWord takes as an empty list.
        const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The pointer alone proves nothing, because eglGetProcAddress may return non-null for an
        // unsupported function; the extension string has to agree.
        if (!getPlatformDisplay || !hasWord(clientExt, "EGL_EXT_platform_base")) {
            d.error = QStringLiteral("EGL has no platform displays (EGL_EXT_platform_base)");
        } else {
            if (hasWord(clientExt, "EGL_MESA_platform_surfaceless")) {
                d.display = openSurfaceless(getPlatformDisplay);
                if (d.display != EGL_NO_DISPLAY) d.platform = EglPlatform::Surfaceless;
            }
            if (d.display == EGL_NO_DISPLAY && quirks::kFallBackToDevicePlatform &&
                hasWord(clientExt, "EGL_EXT_platform_device")) {
                d.display = openDevice(getPlatformDisplay);
                if (d.display != EGL_NO_DISPLAY) d.platform = EglPlatform::Device;
            }
            if (d.display == EGL_NO_DISPLAY)
                d.error =
                    QStringLiteral("neither the surfaceless nor the device EGL platform gives a display");
        }
    }
    if (d.display == EGL_NO_DISPLAY && error) *error = d.error;
    return d.display;
}

// The sizes are minimums and EGL's first match is taken. Without pbuffer the surface mask is 0,
// which demands no surface type at all. Null means that nothing matched or the query failed.
EGLConfig chooseConfig(EGLDisplay dpy, bool pbuffer) {
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              pbuffer ? EGL_PBUFFER_BIT : 0,
                              EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_DEPTH_SIZE,
                              24,
                              EGL_STENCIL_SIZE,
                              8,
                              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, attribs, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

// eglGetError also resets the thread's error, so this must follow the failed call directly.
// EGL_BAD_MATCH, for example, ends the text with 0x3009.
QString eglErrorText(const char* what) {
    return QStringLiteral("%1 failed (EGL error 0x%2)")
        .arg(QLatin1String(what))
        .arg(eglGetError(), 4, 16, QLatin1Char('0'));
}

} // namespace

GLContext::~GLContext() {
    destroy();
}

bool GLContext::create(int surfaceWidth, int surfaceHeight, QString* error) {
    if (isCreated()) {
        if (error) *error = QStringLiteral("the context exists already");
        return false;
    }
    EGLDisplay dpy = display(error);
    if (dpy == EGL_NO_DISPLAY) return false;
    // The bound API is per-thread state and starts as OpenGL ES; without this call
    // eglCreateContext would not make a desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        if (error) *error = eglErrorText("eglBindAPI(EGL_OPENGL_API)");
        return false;
    }
    // Prefer a configuration that can also carry a pbuffer, so that a
    // surfaceless context can get a "window" later through resizeSurface
    // (quirks::kSurfacelessHasNoDefaultFramebuffer).
    EGLConfig config = chooseConfig(dpy, true);
    const bool canPbuffer = config != nullptr;
    if (!config) config = chooseConfig(dpy, false);
    if (!config) {
        if (error) *error = QStringLiteral("no EGL configuration renders desktop OpenGL");
        return false;
    }
    // A configuration without pbuffers still serves a surfaceless context, so only a request with
    // a real size fails here, before anything has been created.
    if (!canPbuffer && surfaceWidth > 0 && surfaceHeight > 0) {
        if (error) *error = QStringLiteral("no EGL configuration gives pbuffer surfaces");
        return false;
    }
    // A 2.1 context: Mesa answers with its highest compatibility version,
    // which keeps the fixed pipeline and every extension the engine names.
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        if (error) *error = eglErrorText("eglCreateContext");
        return false;
    }
    // These members must be set before resizeSurface, which checks the owner and reads both
    // handles; destroy also needs the context to clean up if that step fails.
    mContext = ctx;
    mConfig = config;
    mOwner = std::this_thread::get_id();
    if (!resizeSurface(surfaceWidth, surfaceHeight)) {
        if (error) *error = eglErrorText("making the context current");
        destroy();
        return false;
    }
    return true;
}

void GLContext::destroy() {
    if (!isCreated()) return;
    EGLDisplay dpy = display(nullptr);
    // Unbinding first lets EGL free the context and surface at once instead of keeping them until
    // they are no longer current.
    if (isOwnerThread()) eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // From another thread EGL defers the deletion until the context is no
    // longer current anywhere.
    if (mSurface) eglDestroySurface(dpy, static_cast<EGLSurface>(mSurface));
    eglDestroyContext(dpy, static_cast<EGLContext>(mContext));
    mSurface = nullptr;
    mContext = nullptr;
    mConfig = nullptr;
    mWidth = mHeight = 0;
    // A default thread id matches no running thread.
    mOwner = {};
}

bool GLContext::makeCurrent() {
    if (!isOwnerThread()) return false;
    EGLSurface surface = mSurface ? static_cast<EGLSurface>(mSurface) : EGL_NO_SURFACE;
    // Other EGL code on this thread may have bound another API in the meantime.
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(display(nullptr), surface, surface, static_cast<EGLContext>(mContext)) == EGL_TRUE;
}

// Only the binding ends; context, surface and owner stay, so the same thread can call makeCurrent
// later.
void GLContext::doneCurrent() {
    if (!isOwnerThread()) return;
    eglMakeCurrent(display(nullptr), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Builds the new surface before giving up the old one, so a failure leaves the stored surface and
// size as they were. Picture contents are not carried over.
bool GLContext::resizeSurface(int width, int height) {
    if (!isOwnerThread()) return false;
    EGLDisplay dpy = display(nullptr);
    EGLSurface fresh = EGL_NO_SURFACE;
    if (width > 0 && height > 0) {
        const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        fresh = eglCreatePbufferSurface(dpy, static_cast<EGLConfig>(mConfig), attribs);
        if (fresh == EGL_NO_SURFACE) return false;
    } else {
        // One non-positive side is enough to go surfaceless: 640 x 0 is stored as 0 x 0.
        width = height = 0;
    }
    eglBindAPI(EGL_OPENGL_API);
    if (!eglMakeCurrent(dpy, fresh, fresh, static_cast<EGLContext>(mContext))) {
        if (fresh != EGL_NO_SURFACE) eglDestroySurface(dpy, fresh);
        return false;
    }
    // The old surface goes only now, when the new binding has replaced it and it is no longer
    // current.
    if (mSurface) eglDestroySurface(dpy, static_cast<EGLSurface>(mSurface));
    mSurface = fresh == EGL_NO_SURFACE ? nullptr : fresh;
    mWidth = width;
    mHeight = height;
    return true;
}

// The result is dropped here, but a failure stays stored and its reason reaches the caller of the
// next create.
void OpenDisplay() {
    display(nullptr);
}

// Does not open the display itself, but waits on the mutex if another thread is opening it.
EglPlatform CurrentPlatform() {
    ProcessDisplay& d = processDisplay();
    std::lock_guard lock(d.mutex);
    return d.platform;
}

void* GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// A null string, which glGetString returns on an error, counts as "not present".
bool HasExtension(const char* name) {
    return hasWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

} // namespace wc::gl
