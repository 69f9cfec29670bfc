// Shaders: the six shipped programs compile and link, failures leave no
// program behind, and the blur, colour and flow programs produce their effect
// on known patterns, read back pixel by pixel.
#include "FoundationGLTestUtil.h"
#include "GLContext.h"
#include "ProgramFolder.h"
#include "Shader.h"
#include "TestSupport.h"
#include "Texture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using glfixture::runGL;
using wctest::Rgba;

namespace {

// Live program and shader objects among the first names: a leak shows as a
// larger count after a failed build.
int liveObjects() {
    auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(wc::gl::GetProcAddress("glIsProgram"));
    auto isShader = reinterpret_cast<PFNGLISSHADERPROC>(wc::gl::GetProcAddress("glIsShader"));
    int n = 0;
    for (GLuint name = 1; name < 512; ++name)
        n += (isProgram(name) ? 1 : 0) + (isShader(name) ? 1 : 0);
    return n;
}

// A w x h RGBA texture (nearest, clamp) from a per-texel function.
void makeTexture(TTexture& tex, int w, int h, const std::function<Rgba(int, int)>& texel) {
    tex.allocateAndFill(Cardinal(w), Cardinal(h), 4, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE,
                        GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = texel(x, y);
            bytes.insert(bytes.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
        }
    ASSERT_TRUE(tex.update(TID{}, bytes.data(), bytes.size()));
}

// The whole target with texture coordinates 0..1 on units 0 and 1, in white.
void drawFullQuad(int w, int h) {
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        glext::glMultiTexCoord2f(GL_TEXTURE0, c[0], c[1]);
        glext::glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
        glVertex2f(c[0] * float(w), c[1] * float(h));
    }
    glEnd();
}

GLint currentProgram() {
    GLint p = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return p;
}

} // namespace

TEST(ShaderGLTest, ShippedProgramsCompileAndLink) {
    runGL([](wctest::GLTestContext& t) {
        const char* pairs[3][2] = {{"vertexblur.dat", "fragmentblur.dat"},
                                   {"vertex_animating.dat", "fragment_animating.dat"},
                                   {"vertex_vibrance.dat", "fragment_vibrance.dat"}};
        for (const auto& pair : pairs) {
            TShader shader;
            EXPECT_TRUE(shader.CreateProgram(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1])))
                << pair[0] << ": " << shader.lastLog().toStdString();
            EXPECT_NE(shader.m_shader_program, 0u);
            shader.Bind();
            EXPECT_EQ(currentProgram(), GLint(shader.m_shader_program));
            shader.setUniformf("no_such_uniform", 1.0f); // ignored
            shader.Unbind();
            EXPECT_EQ(currentProgram(), 0);
            shader.Release();
            shader.Release(); // once only
            EXPECT_EQ(shader.m_shader_program, 0u);
        }
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

// Every uniform the drawing code sets is active in its program: a name the
// program lacks would be ignored without a sign (the setters skip location -1).
TEST(ShaderGLTest, ProgramsUseEveryUniformTheirCallersSet) {
    runGL([](wctest::GLTestContext&) {
        const struct {
            const char* vertex;
            const char* fragment;
            std::vector<const char*> uniforms;
        } programs[] = {
            {"vertexblur.dat", "fragmentblur.dat", {"dir", "resolution", "radius"}},
            {"vertex_animating.dat",
             "fragment_animating.dat",
             {"u_max", "v_max", "uv_size", "speed", "time", "u_texture", "dir_texture"}},
            {"vertex_vibrance.dat",
             "fragment_vibrance.dat",
             {"vibranceValue", "expositionValue", "contrastValue", "valuesUp", "valuesDown", "u_texture",
              "mask_texture"}},
        };
        for (const auto& program : programs) {
            TShader shader;
            ASSERT_TRUE(shader.CreateProgram(QString::fromLatin1(program.vertex),
                                             QString::fromLatin1(program.fragment)))
                << program.vertex;
            for (const char* name : program.uniforms)
                EXPECT_NE(glext::glGetUniformLocationARB(shader.m_shader_program, name), -1)
                    << program.fragment << ": " << name;
            shader.Release();
        }
    });
}

TEST(ShaderGLTest, FailedBuildsLeaveNoProgramBehind) {
    wctest::TempDir dir;
    const QString shaders = dir.path() + QStringLiteral("/Resources/Shaders/");
    ASSERT_TRUE(QDir().mkpath(shaders));
    auto write = [&](const char* name, const char* text) {
        QFile f(shaders + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("good.vert", "#version 110\nvoid main() { gl_Position = ftransform(); }\n");
    write("good.frag", "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    write("broken.frag", "#version 110\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    write("nomain.vert", "#version 110\nvoid helper() { }\n");
    SetProgramFolder(dir.path());

    runGL([](wctest::GLTestContext&) {
        const int before = liveObjects();
        TShader shader;
        EXPECT_FALSE(shader.CreateProgram(QStringLiteral("missing.vert"), QStringLiteral("good.frag")));
        EXPECT_EQ(shader.m_shader_program, 0u);
        shader.Bind(); // nothing to bind
        EXPECT_EQ(currentProgram(), 0);
        EXPECT_FALSE(shader.CreateProgram(QStringLiteral("good.vert"), QStringLiteral("missing.frag")));
        EXPECT_FALSE(shader.CreateProgram(QStringLiteral("good.vert"), QStringLiteral("broken.frag")));
        EXPECT_FALSE(shader.lastLog().isEmpty());
        EXPECT_FALSE(
            shader.CreateProgram(QStringLiteral("nomain.vert"), QStringLiteral("good.frag"))); // link fails
        EXPECT_EQ(shader.m_shader_program, 0u);
        EXPECT_EQ(liveObjects(), before);

        // A stale error from earlier drawing does not fail a good build.
        glEnable(GLenum(0x1234));
        EXPECT_TRUE(shader.CreateProgram(QStringLiteral("good.vert"), QStringLiteral("good.frag")));
        // Building again replaces the old program instead of leaking it.
        const int withOne = liveObjects();
        EXPECT_TRUE(shader.CreateProgram(QStringLiteral("good.vert"), QStringLiteral("good.frag")));
        EXPECT_EQ(liveObjects(), withOne);
        shader.Release();
        EXPECT_EQ(liveObjects(), before);
    });
    SetProgramFolder(wctest::programDir());
}

TEST(ShaderGLTest, BlurSpreadsAColumnWithGaussianWeights) {
    runGL(
        [](wctest::GLTestContext& t) {
            TTexture picture;
            makeTexture(picture, 32, 32, [](int x, int) {
                return x == 16 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
            });
            TShader blur;
            ASSERT_TRUE(
                blur.CreateProgram(QStringLiteral("vertexblur.dat"), QStringLiteral("fragmentblur.dat")));
            picture.bind();
            blur.Bind();
            // One tap per texel: radius 1 over a resolution of the texture's width.
            blur.setUniformf("dir", 1, 0);
            blur.setUniformf("resolution", 32, 32);
            blur.setUniformf("radius", 1);
            drawFullQuad(32, 32);
            const int expected[] = {0, 4, 14, 31, 50, 58, 50, 31, 14, 4, 0}; // columns 11 .. 21
            for (int i = 0; i < 11; ++i) {
                const int v = expected[i];
                EXPECT_TRUE(wctest::nearRgba(t.pixel(11 + i, 7), Rgba{v, v, v, 255}))
                    << "column " << 11 + i << ": " << ::testing::PrintToString(t.pixel(11 + i, 7));
            }

            // Radius 2 spaces the taps two texels apart.
            blur.setUniformf("radius", 2);
            drawFullQuad(32, 32);
            EXPECT_TRUE(wctest::nearRgba(t.pixel(16, 3), Rgba{58, 58, 58, 255}));
            EXPECT_TRUE(wctest::nearRgba(t.pixel(17, 3), Rgba{0, 0, 0, 255}));
            EXPECT_TRUE(wctest::nearRgba(t.pixel(18, 3), Rgba{50, 50, 50, 255}));

            // The vertical pass leaves a vertical line sharp.
            blur.setUniformf("dir", 0, 1);
            blur.setUniformf("radius", 1);
            drawFullQuad(32, 32);
            EXPECT_EQ(t.pixel(16, 20), (Rgba{255, 255, 255, 255}));
            EXPECT_EQ(t.pixel(15, 20), (Rgba{0, 0, 0, 255}));
            blur.Unbind();
            blur.Release();
            picture.deallocate();
            EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        },
        32, 32);
}

TEST(ShaderGLTest, VibranceKeepsThePictureAtZeroAndAppliesExposure) {
    runGL(
        [](wctest::GLTestContext& t) {
            TTexture picture;
            makeTexture(picture, 8, 8, [](int, int) { return Rgba{200, 100, 50, 255}; });
            TShader vibrance;
            ASSERT_TRUE(vibrance.CreateProgram(QStringLiteral("vertex_vibrance.dat"),
                                               QStringLiteral("fragment_vibrance.dat")))
                << vibrance.lastLog().toStdString();
            picture.bind();
            vibrance.Bind();
            std::vector<float> half(256, 0.5f);
            vibrance.setUniformfv("valuesUp", 256, half.data());
            vibrance.setUniformfv("valuesDown", 256, half.data());
            vibrance.setUniformf("vibranceValue", 0);
            vibrance.setUniformf("expositionValue", 0);
            vibrance.setUniformf("contrastValue", 0);
            vibrance.setUniformi("u_texture", 0);
            vibrance.setUniformi("mask_texture", 1); // no mask bound: alpha 1
            drawFullQuad(8, 8);
            EXPECT_TRUE(wctest::nearRgba(t.pixel(4, 4), Rgba{200, 100, 50, 255}))
                << ::testing::PrintToString(t.pixel(4, 4));

            // Exposure 0.2 with a flat curve of 0.5 adds 0.1 (25.5) to every channel.
            vibrance.setUniformf("expositionValue", 0.2f);
            drawFullQuad(8, 8);
            const Rgba p = t.pixel(4, 4);
            EXPECT_TRUE(wctest::nearRgba(p, Rgba{226, 126, 76, 255}) ||
                        wctest::nearRgba(p, Rgba{225, 125, 75, 255}))
                << ::testing::PrintToString(p);
            vibrance.Unbind();
            vibrance.Release();
            picture.deallocate();
            EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        },
        8, 8);
}

TEST(ShaderGLTest, AnimatingMovesThePictureAlongTheFlow) {
    runGL(
        [](wctest::GLTestContext& t) {
            TTexture picture, still, flow;
            makeTexture(picture, 32, 32, [](int x, int) {
                return x < 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            });
            makeTexture(still, 2, 2, [](int, int) { return Rgba{128, 128, 0, 255}; });
            makeTexture(flow, 2, 2, [](int, int) { return Rgba{255, 128, 255, 255}; }); // +x at full strength
            TShader animating;
            ASSERT_TRUE(animating.CreateProgram(QStringLiteral("vertex_animating.dat"),
                                                QStringLiteral("fragment_animating.dat")))
                << animating.lastLog().toStdString();
            animating.Bind();
            animating.setUniformf("u_max", 1);
            animating.setUniformf("v_max", 1);
            animating.setUniformf("uv_size", 0.25f);
            animating.setUniformf("speed", 1);
            animating.setUniformf("time", 0);
            animating.setUniformi("u_texture", 0);
            animating.setUniformi("dir_texture", 1);

            glext::glActiveTextureARB(GL_TEXTURE1);
            still.bind();
            glext::glActiveTextureARB(GL_TEXTURE0);
            picture.bind();
            drawFullQuad(32, 32);
            EXPECT_EQ(t.pixel(17, 5), (Rgba{0, 0, 255, 255})); // no flow: the picture as it is
            EXPECT_EQ(t.pixel(14, 5), (Rgba{255, 0, 0, 255}));

            // At time 0 the visible copy is half a cycle along: shifted by
            // 0.25 / 2 of the width (4 pixels) in the flow's direction.
            glext::glActiveTextureARB(GL_TEXTURE1);
            flow.bind();
            glext::glActiveTextureARB(GL_TEXTURE0);
            drawFullQuad(32, 32);
            EXPECT_EQ(t.pixel(17, 5), (Rgba{255, 0, 0, 255}));
            EXPECT_EQ(t.pixel(19, 5), (Rgba{255, 0, 0, 255}));
            EXPECT_EQ(t.pixel(21, 5), (Rgba{0, 0, 255, 255}));
            // Coordinates stay inside the used part: the left edge repeats column 0.
            EXPECT_EQ(t.pixel(1, 5), (Rgba{255, 0, 0, 255}));
            animating.Unbind();
            animating.Release();
            for (TTexture* tex : {&picture, &still, &flow})
                tex->deallocate();
            EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        },
        32, 32);
}
