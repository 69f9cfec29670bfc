#pragma once
// GL test fixture: runs test code on its own thread with its own headless EGL
// context (as a render thread does), draws into an off-screen target and reads
// the pixels back. No display or X server is needed.

#include <QString>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace wctest {

// One read-back pixel; printed by GoogleTest as (r, g, b, a).
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
void PrintTo(const Rgba& c, std::ostream* os);

struct GLRunOptions {
    int width = 64;
    int height = 64;
    // The drawing target: a frame buffer object (colour RGBA8 + depth 24) bound
    // before the callable runs. The context also has a pbuffer of the same
    // size as its "window" (frame buffer 0), for code that draws there.
    bool useFbo = true;
};

class GLTestContext {
public:
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // The test frame buffer object (0 when the options asked for none).
    unsigned fbo() const { return mFbo; }
    // Binds the test target again (the FBO, or frame buffer 0) and sets the
    // viewport to cover it.
    void bindTarget() const;
    // RGBA bytes of a rectangle of the bound read frame buffer, rows bottom
    // first (OpenGL's order).
    std::vector<uint8_t> readRgba(int x, int y, int w, int h) const;
    // One pixel of the bound read frame buffer, OpenGL coordinates.
    Rgba pixel(int x, int y) const;
    // glGetError, for checking after each step.
    static unsigned error();

private:
    friend void runOnGLThread(const std::function<void(GLTestContext&)>&, const GLRunOptions&);
    int mWidth = 0;
    int mHeight = 0;
    unsigned mFbo = 0;
};

// Runs fn on a new thread whose own context is current, waits for it, and
// reports a failure to create the context as a test failure. Assertions made
// inside fn are recorded as usual (GoogleTest is thread-safe here).
void runOnGLThread(const std::function<void(GLTestContext&)>& fn, const GLRunOptions& options = {});

// True when |a - b| <= tolerance in each of the four channels.
bool nearRgba(const Rgba& a, const Rgba& b, int tolerance = 1);

} // namespace wctest
