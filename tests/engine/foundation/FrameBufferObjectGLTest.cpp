// Frame buffer object: drawing into a texture through the extension, the
// fallback through the window's buffer, and the state restored afterwards.
#include "FoundationGLTestUtil.h"
#include "FrameBufferObject.h"

#include <gtest/gtest.h>

#include <vector>

using glfixture::runGL;
using wctest::Rgba;

namespace {

// With both matrices at identity, the rectangle from -1 to 1 covers the whole viewport whatever
// its size. Each matrix is popped under its own mode, so the caller's projection comes back, and
// the modelview mode is left current. Texturing must be off, or the bound texture would alter the
// colour.
void fillViewport(float r, float g, float b) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(r, g, b, 1);
    glRectf(-1, -1, 1, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Reserves four bytes for each texel, so it suits only textures with four components of one byte.
std::vector<uint8_t> readTexture(TTexture& tex) {
    std::vector<uint8_t> back(size_t(tex.mWidth) * tex.mHeight * 4, 0);
    tex.read(back.data());
    return back;
}

// Rows follow each other without padding. In a texture 32 wide, texel (31, 15) starts at (15 * 32
// + 31) * 4 = 2044, the last four of 2048 bytes. The position is not checked against the size.
Rgba texel(const std::vector<uint8_t>& bytes, int width, int x, int y) {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

} // namespace

TEST(FrameBufferObjectGLTest, ExtensionNameMustMatchWhole) {
    EXPECT_TRUE(TFrameBufferObject::isSupportedBy(
        "GL_ARB_multitexture GL_EXT_framebuffer_object GL_EXT_blend_color"));
    // The wanted name is a prefix of this longer one, so a plain substring search would wrongly
    // accept it.
    EXPECT_FALSE(TFrameBufferObject::isSupportedBy("GL_ARB_multitexture GL_EXT_framebuffer_objects"));
    EXPECT_FALSE(TFrameBufferObject::isSupportedBy("GL_EXT_framebuffer_blit"));
    // Asks the driver itself, which needs a current context; the string checks above do not.
    runGL([](wctest::GLTestContext&) { EXPECT_TRUE(TFrameBufferObject::isSupported(true)); });
}

TEST(FrameBufferObjectGLTest, RendersIntoTextureAndRestoresTheWindow) {
    // Runs without the test's own frame buffer object (the false at the end), so the window's
    // buffer is binding 0. Both the binding check and the pixel check further down depend on that.
    runGL(
        [](wctest::GLTestContext& t) {
            TFrameBufferObject fbo;
            EXPECT_FALSE(fbo.isCreate());
            fbo.init();
            // Kept to show that a second init makes no new object, which would lose the name of
            // the first.
            const Cardinal first = fbo.mFrameBuffer;
            fbo.init(); // once only
            EXPECT_EQ(fbo.mFrameBuffer, first);
            EXPECT_TRUE(fbo.isCreate());

            TTexture target;
            target.allocate(32, 16, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
            glDisable(GL_TEXTURE_2D);
            // Set to a size other than the target's 32 by 16, so that both the switch and the
            // return show up in the viewport.
            glViewport(0, 0, 64, 64);
            fbo.beforeRenderToTexture(&target, 32, 16, true);
            EXPECT_TRUE(fbo.isValid());
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], 32);
            EXPECT_EQ(viewport[3], 16);
            // A clear fills with this colour, and it is what the window's pixel is compared with
            // at the end.
            glClearColor(0, 0, 0, 0);
            fillViewport(1, 0, 1);
            fbo.afterRenderToTexture(&target);
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], 64);
            EXPECT_EQ(viewport[3], 64);
            // Starts at -1 so that a query that writes nothing cannot pass for binding 0.
            GLint bound = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
            EXPECT_EQ(bound, 0);

            const std::vector<uint8_t> back = readTexture(target);
            // Opposite corners, to show that the drawing reached the full 32 by 16 and not just a
            // part.
            EXPECT_EQ(texel(back, 32, 0, 0), (Rgba{255, 0, 255, 255}));
            EXPECT_EQ(texel(back, 32, 31, 15), (Rgba{255, 0, 255, 255}));
            // The window's buffer got nothing of it and was cleared.
            EXPECT_EQ(t.pixel(10, 10), (Rgba{0, 0, 0, 0}));

            // After clear the object can be made again by another init.
            fbo.clear();
            EXPECT_FALSE(fbo.isCreate());
            fbo.init();
            EXPECT_TRUE(fbo.isCreate());
            fbo.clear();
            target.deallocate();
            // Checked last, so that errors from the clean-up count too.
            EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        },
        64, 64, false);
}

// Making the object in the middle of a frame must leave the caller's texture
// and frame buffer bound (here the test's own frame buffer, not 0).
TEST(FrameBufferObjectGLTest, InitRestoresTheBoundTextureAndFrameBuffer) {
    runGL([](wctest::GLTestContext& t) {
        TTexture bound;
        bound.allocate(4, 4, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
        // A texture other than 0 must be bound, or an init that simply unbinds would pass.
        glBindTexture(GL_TEXTURE_2D, bound.getId());
        GLint frameBufferBefore = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBufferBefore);
        // The same holds for the frame buffer: if 0 were bound here, the comparison below could
        // not tell restoring from resetting.
        ASSERT_NE(frameBufferBefore, 0);

        TFrameBufferObject fbo;
        fbo.init();
        GLint texture = -1, frameBuffer = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
        EXPECT_EQ(GLuint(texture), bound.getId());
        EXPECT_EQ(frameBuffer, frameBufferBefore);
        EXPECT_NE(fbo.mFrameBuffer, 0u);
        fbo.clear();
        bound.deallocate();
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

TEST(FrameBufferObjectGLTest, FallbackCopiesTheWindowIntoTheTexture) {
    // RGBA and BGRA client formats: the copy needs an internal format, which
    // names the components and not their order.
    for (const GLenum format : {GLenum(GL_RGBA), GLenum(GL_BGRA)}) {
        runGL(
            [format](wctest::GLTestContext& t) {
                // As no object was made, the drawing goes to the window's buffer and is copied
                // from there.
                TFrameBufferObject fbo; // never initialised
                TTexture target;
                target.allocate(16, 16, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, format, false,
                                0);
                glDisable(GL_TEXTURE_2D);
                fbo.beforeRenderToTexture(&target, 16, 16, true);
                // Half intensity is 0.5 * 255 = 127.5, read back as 128. The three components all
                // differ, so a swap of red and blue would show.
                fillViewport(1, 0.5f, 0);
                fbo.afterRenderToTexture(&target);
                EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR)) << format;
                target.mFormat = GL_RGBA; // read back in one order for both
                const std::vector<uint8_t> back = readTexture(target);
                EXPECT_EQ(texel(back, 16, 0, 0), (Rgba{255, 128, 0, 255})) << format;
                EXPECT_EQ(texel(back, 16, 15, 15), (Rgba{255, 128, 0, 255})) << format;
                // (5, 5) lies inside the 16 by 16 area just drawn, so it would still be orange
                // without the clearing.
                EXPECT_EQ(t.pixel(5, 5), (Rgba{0, 0, 0, 0})); // cleared afterwards
                target.deallocate();
            },
            64, 64, false);
    }
}
