// Headless EGL contexts: creation, ownership by thread, entry points by name,
// and real drawing with the fixed pipeline read back from the target.
#include "GLContext.h"
#include "GLTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using wctest::GLTestContext;
using wctest::Rgba;

namespace {

// Fills the viewport with a flat colour through the fixed pipeline.
void drawFullQuad(float r, float g, float b) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

} // namespace

TEST(GLContextGLTest, CompatibilityContextDrawsWithFixedPipeline) {
    wctest::runOnGLThread([](GLTestContext& t) {
        int major = 0, minor = 0;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2);
        EXPECT_GE(major * 10 + minor, 21) << version;
        EXPECT_NE(wc::gl::CurrentPlatform(), wc::gl::EglPlatform::None);

        drawFullQuad(1.0f, 0.5f, 0.0f);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(wctest::nearRgba(t.pixel(0, 0), Rgba{255, 128, 0, 255}))
            << ::testing::PrintToString(t.pixel(0, 0));
        EXPECT_TRUE(wctest::nearRgba(t.pixel(t.width() - 1, t.height() - 1), Rgba{255, 128, 0, 255}));
    });
}

TEST(GLContextGLTest, PbufferServesAsWindowBuffer) {
    wctest::GLRunOptions options;
    options.width = 32;
    options.height = 16;
    options.useFbo = false;
    wctest::runOnGLThread(
        [](GLTestContext& t) {
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], 32);
            EXPECT_EQ(viewport[3], 16);
            drawFullQuad(0.0f, 0.0f, 1.0f);
            EXPECT_EQ(t.pixel(31, 15), (Rgba{0, 0, 255, 255}));
        },
        options);
}

TEST(GLContextGLTest, EntryPointsAndExtensionsByName) {
    wctest::runOnGLThread([](GLTestContext&) {
        EXPECT_NE(wc::gl::GetProcAddress("glGenFramebuffersEXT"), nullptr);
        EXPECT_NE(wc::gl::GetProcAddress("glCreateShaderObjectARB"), nullptr);
        EXPECT_TRUE(wc::gl::HasExtension("GL_EXT_framebuffer_object"));
        EXPECT_TRUE(wc::gl::HasExtension("GL_ARB_vertex_buffer_object"));
        EXPECT_TRUE(wc::gl::HasExtension("GL_ARB_shader_objects"));
        // Whole words only: a prefix of a listed name is not that extension.
        EXPECT_FALSE(wc::gl::HasExtension("GL_EXT_framebuffer"));
        EXPECT_FALSE(wc::gl::HasExtension("framebuffer_object"));
        EXPECT_FALSE(wc::gl::HasExtension(""));
    });
}

TEST(GLContextGLTest, DisplayOpenedAheadOnOtherThreadsServesContexts) {
    // Two threads opening it at once (as a program readying the driver while
    // its render thread starts) get the one display; contexts then work.
    std::thread first([] { wc::gl::OpenDisplay(); });
    std::thread second([] { wc::gl::OpenDisplay(); });
    first.join();
    second.join();
    EXPECT_NE(wc::gl::CurrentPlatform(), wc::gl::EglPlatform::None);
    wctest::runOnGLThread([](GLTestContext& t) {
        drawFullQuad(0.0f, 1.0f, 0.0f);
        EXPECT_EQ(t.pixel(0, 0), (Rgba{0, 255, 0, 255}));
    });
}

TEST(GLContextGLTest, ContextBelongsToItsThread) {
    wc::gl::GLContext never;
    EXPECT_FALSE(never.isCreated());
    EXPECT_FALSE(never.makeCurrent());
    never.destroy(); // harmless

    wc::gl::GLContext context;
    std::thread owner([&] {
        ASSERT_TRUE(context.create(8, 8));
        EXPECT_TRUE(context.isOwnerThread());
        context.doneCurrent();
        EXPECT_TRUE(context.makeCurrent());
        EXPECT_TRUE(context.resizeSurface(16, 4));
        EXPECT_EQ(context.surfaceWidth(), 16);
        context.doneCurrent();
    });
    owner.join();
    // Another thread may neither make it current nor change its surface.
    EXPECT_FALSE(context.isOwnerThread());
    EXPECT_FALSE(context.makeCurrent());
    EXPECT_FALSE(context.resizeSurface(4, 4));
    context.destroy();
    EXPECT_FALSE(context.isCreated());
}

TEST(GLContextGLTest, TwoContextsDrawOnTwoThreadsAtOnce) {
    std::atomic<int> ready{0};
    auto worker = [&](float red, Rgba expected) {
        wctest::runOnGLThread([&](GLTestContext& t) {
            ready.fetch_add(1);
            // Both contexts alive together; bounded, so that a thread that got
            // no context fails the test instead of hanging the other one.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (ready.load() < 2) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the other context never came up";
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            for (int frame = 0; frame < 20; ++frame) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                drawFullQuad(red, 1.0f - red, 0.0f);
                ASSERT_EQ(t.pixel(frame % t.width(), 3), expected) << "frame " << frame;
            }
        });
    };
    std::thread a(worker, 1.0f, Rgba{255, 0, 0, 255});
    std::thread b(worker, 0.0f, Rgba{0, 255, 0, 255});
    a.join();
    b.join();
}
