// The living-photo editor's preview at 1280 x 720: one tick (the direction
// map when due, the picture through the animating shader, the frame read back
// and handed to the panel) on the preview's own thread and context, timed
// until the frame is there, against bare GL drawing the same picture quad
// through the same animating shader with a ready direction map into a frame
// buffer object of the same size and reading it back. Mesa llvmpipe,
// headless EGL, Qt's offscreen platform.
#include "AnimPhotoPreview.h"

#include "BenchPaths.h"
#include "BenchRatio.h"
#include "GLContext.h"
#include "GLExtensions.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "ReadBackTarget.h"
#include "SceneBench.h"
#include "Shader.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
QString gPicture;
TAnimPhotoPreview* gPreview = nullptr;

// Two triangles over the whole picture flowing right, as a generated mesh
// of one path would in its middle.
const std::vector<TVector2> kPoints{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<TVector3> kColours{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}};
const std::vector<int32_t> kIndices{0, 1, 2, 0, 2, 3};

void BM_AnimPhotoPreviewTick(benchmark::State& state) {
    int64_t frames = gPreview->FramesDrawn.load();
    for (auto _ : state) {
        gPreview->OnOpenGLTimer(kPoints, kColours, kIndices, 100);
        gPreview->Drain();
        if (gPreview->FramesDrawn.load() != ++frames) state.SkipWithError("a tick drew no frame");
    }
}

// The same picture quad through the same shader, the map a ready texture.
void BM_BareGLAnimatingQuad(benchmark::State& state) {
    const QImage picture = QImage(gPicture).convertToFormat(QImage::Format_RGBA8888);
    GLuint textures[2];
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.constBits());
    QImage map(kWidth, kHeight, QImage::Format_RGBA8888);
    map.fill(QColor(255, 128, 255));
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, map.constBits());
    TShader shader;
    if (!shader.CreateProgram(QStringLiteral("vertex_animating.dat"),
                              QStringLiteral("fragment_animating.dat"))) {
        state.SkipWithError("the animating shader did not build");
        return;
    }
    TReadBackTarget target(kWidth, kHeight);
    QImage last;
    float time = 0;
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 1, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        shader.Bind();
        shader.setUniformf("u_max", 0.99f);
        shader.setUniformf("v_max", 0.99f);
        shader.setUniformf("uv_size", 0.05f);
        shader.setUniformf("speed", 0.04f);
        shader.setUniformf("time", time += 0.05f);
        shader.setUniformi("u_texture", 0);
        shader.setUniformi("dir_texture", 1);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            glext::glMultiTexCoord2f(GL_TEXTURE0, c[0], c[1]);
            glext::glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
            glVertex2f(c[0], c[1]);
        }
        glEnd();
        shader.Unbind();
        last = target.readBack();
        benchmark::DoNotOptimize(last.constBits());
    }
    shader.Release();
    glDeleteTextures(2, textures);
}

BENCHMARK(BM_AnimPhotoPreviewTick)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGLAnimatingQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shaders lie in the built program folder.
    SetProgramFolder(QString::fromStdString(BenchProgramDir()) + QLatin1Char('/'));
    wc::gl::GLContext bare;
    if (!SceneBenchStart(bare, kWidth, kHeight)) return 1;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 160));
    gPicture = QDir::temp().filePath(QStringLiteral("anim-photo-bench-picture.png"));
    picture.save(gPicture);
    int code = 0;
    {
        TPanelEngine3D panel;
        TAnimPhotoPreview preview;
        preview.OnShowOpenGL(&panel);
        if (preview.WaitContext() != TAnimPhotoPreview::TContextState::Ready) {
            std::fprintf(stderr, "the preview has no OpenGL context\n");
            return 1;
        }
        preview.OnResizeOpenGL(kWidth, kHeight);
        preview.LoadImageToOpenGL(gPicture);
        preview.PlayAnimation();
        gPreview = &preview;
        benchmark::Initialize(&argc, argv);
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio("BM_AnimPhotoPreviewTick", "BM_BareGLAnimatingQuad",
                            "living-photo preview tick 1280 x 720 / bare GL animating quad with read-back");
        gPreview = nullptr;
        preview.OnHideOpenGL();
    }
    QFile::remove(gPicture);
    return code;
}
