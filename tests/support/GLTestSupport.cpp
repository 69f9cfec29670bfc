/*
 * Runs a test callable on a fresh thread that owns a GL context, and reads back what it drew. The
 * thread loads the frame buffer entry points into a per-thread table, builds the optional
 * off-screen target, clears it, calls the test, then deletes the target before the context. The
 * GLTestContext handed to the callable is a local of that thread, so its methods belong inside the
 * callable, while the context is current.
 */
#include "GLTestSupport.h"

#include "GLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <thread>

namespace wctest {

namespace {

struct FboFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // Needs a current context, so the worker calls it only after create() succeeds.
    void load() {
        auto get = [](const char* name) { return wc::gl::GetProcAddress(name); };
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
        deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(get("glGenRenderbuffers"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(get("glBindRenderbuffer"));
        deleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(get("glDeleteRenderbuffers"));
        renderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(get("glRenderbufferStorage"));
        framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(get("glFramebufferRenderbuffer"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
    }
};

// One table per thread: pointers loaded for one worker's context are never seen by another, and on
// a thread that has not called load() they stay null.
thread_local FboFunctions tFbo;

} // namespace

void GLTestContext::bindTarget() const {
    // When mFbo is 0 this binds the default frame buffer; with a table not loaded, the bind is
    // skipped.
    if (tFbo.bindFramebuffer) tFbo.bindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, mWidth, mHeight);
}

std::vector<uint8_t> GLTestContext::readRgba(int x, int y, int w, int h) const {
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
    // Rows are packed without padding, which matches the buffer's size: a 2 x 3 rectangle fills
    // exactly 24 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

Rgba GLTestContext::pixel(int x, int y) const {
    const std::vector<uint8_t> p = readRgba(x, y, 1, 1);
    return {p[0], p[1], p[2], p[3]};
}

unsigned GLTestContext::error() {
    // Each call returns one recorded error and clears it, so a second call does not repeat it.
    return glGetError();
}

void runOnGLThread(const std::function<void(GLTestContext&)>& fn, const GLRunOptions& options) {
    // Capturing by reference is sound because join() below keeps the caller's fn and options alive
    // until the worker ends.
    std::thread worker([&] {
        wc::gl::GLContext context;
        QString why;
        if (!context.create(options.width, options.height, &why)) {
            ADD_FAILURE() << "no headless OpenGL context: " << why.toStdString();
            return;
        }
        GLTestContext test;
        test.mWidth = options.width;
        test.mHeight = options.height;
        tFbo.load();
        GLuint colour = 0, depth = 0;
        if (options.useFbo) {
            tFbo.genFramebuffers(1, &test.mFbo);
            tFbo.bindFramebuffer(GL_FRAMEBUFFER, test.mFbo);
            tFbo.genRenderbuffers(1, &colour);
            tFbo.bindRenderbuffer(GL_RENDERBUFFER, colour);
            tFbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, options.width, options.height);
            tFbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
            tFbo.genRenderbuffers(1, &depth);
            tFbo.bindRenderbuffer(GL_RENDERBUFFER, depth);
            tFbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, options.width, options.height);
            tFbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            // Unbinding leaves both renderbuffers attached to the frame buffer object.
            tFbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
            if (tFbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                ADD_FAILURE() << "the test frame buffer object is incomplete";
                return;
            }
        }
        // Also needed without an FBO, since it sets the viewport before fn draws.
        test.bindTarget();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // An exception leaving the thread function would call std::terminate and end the whole
        // test program, so it becomes a recorded failure here.
        try {
            fn(test);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception on the GL thread: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception on the GL thread";
        }
        // Zero when no FBO was asked for, in which case there is nothing to delete.
        if (test.mFbo) {
            tFbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
            tFbo.deleteFramebuffers(1, &test.mFbo);
            tFbo.deleteRenderbuffers(1, &colour);
            tFbo.deleteRenderbuffers(1, &depth);
        }
        // Comes after the deletions, which need the context still current.
        context.destroy();
    });
    worker.join();
}

bool nearRgba(const Rgba& a, const Rgba& b, int tolerance) {
    // The channels are ints, so differences may go negative without wrapping. The bound is
    // inclusive: with tolerance 1, 254 matches 255 but 253 does not.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

void PrintTo(const Rgba& c, std::ostream* os) {
    *os << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

} // namespace wctest
