// Text to texture on the editor's render thread (headless EGL, fonts through
// the GUI application): the text is drawn into a texture saved as a BMP file
// named by a hash under the run's temporary folder; a thread that cannot
// answer gives no path.
#include "SceneThreadFixture.h"
#include "VeyTempManager.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

using namespace wctest;

TEST(RenderTextGLTest, TextBecomesATextureFileUnderTheTemporaryFolder) {
    SceneGlobals globals;
    SlideContainer->AddSlide(new PaintSlide(0, 0, 0));
    auto editor = startRenderThread(1, nullptr, {0, 0, 0}, 64, 48);
    editor->Start();
    ASSERT_TRUE(editor->waitUntilCreated(waitBoundMs()));
    editor->Stop(); // a stopped preview still answers

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    const QString text = QStringLiteral("Wg/../x");
    QString path;
    ASSERT_TRUE(editor->renderTextToTexture(font, text, 200, 100, path));
    ASSERT_TRUE(TempManager);
    EXPECT_TRUE(path.startsWith(TempManager->TempPath() + QStringLiteral("SlideShow/")))
        << path.toStdString();
    EXPECT_FALSE(QFileInfo(path).fileName().contains(QStringLiteral("..")));
    EXPECT_EQ(path, TRenderThread::TextTexturePath(font, text, 200, 100));

    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(256, 128));
    int bright = 0, minX = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(picture.pixel(x, y)) > 128) {
                ++bright;
                minX = std::min(minX, x);
            }
    EXPECT_GT(bright, 200);
    EXPECT_GE(minX, 95) << "the text starts in the middle of the wanted width";

    EXPECT_TRUE(editor->Close(waitBoundMs()));
    // Nobody serves the request any more: no path, and no long wait.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(editor->renderTextToTexture(font, QStringLiteral("late"), 64, 64, path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - begin,
              std::chrono::milliseconds(TRenderThread::kTextWaitMs / 2));
}
