// A show built before any render thread has made its context (the program
// opening a project at start, while the preview's start is held, a template
// opened before its preview runs) draws its pictures like one built later:
// the texture limit is not known yet when the pictures are registered.
#include "LayerImage.h"
#include "LayerSceneDriver.h"
#include "LoadThread.h"
#include "SceneLock.h"
#include "SceneThreadFixture.h"

#include <gtest/gtest.h>

using namespace wctest;

namespace {

bool nearColourBeforeContext(QRgb c, int r, int g, int b, int tolerance = 6) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

// One slide holding one red picture over the whole screen box.
void addRedPictureSlide(const QString& picture) {
    auto* slide = new TSlide();
    slide->mTimeLength = 5;
    slide->mAnimationLength = 0;
    auto layer = std::make_unique<TLayerImage>();
    EXPECT_TRUE(layer->loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
    layer->SetKeyFrameValue(KeyFrameValueScaleX, 4);
    layer->SetKeyFrameValue(KeyFrameValueScaleY, 4);
    layer->createGeometry(true);
    std::lock_guard<TSceneLock> lock(SceneLock());
    slide->Add(std::move(layer));
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();
}

} // namespace

TEST(PictureBeforeContextGLTest, AShowBuiltBeforeTheContextDrawsItsPictures) {
    enum class When { BeforeTheThread, WhileTheStartIsHeld, AfterTheContext };
    const struct {
        const char* what;
        When when;
        int gpu;
    } cases[] = {
        {"player, show built before its thread exists", When::BeforeTheThread, 0},
        {"preview, show built while its start is held", When::WhileTheStartIsHeld, 1},
        {"player, show built once the context runs", When::AfterTheContext, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneGlobals globals;
        TLoadThread loader(false);
        const QString picture = writePicture(QStringLiteral("before-context"), 64, 48, [](int, int) {
            return Rgba{255, 0, 0, 255};
        });
        if (c.when == When::BeforeTheThread) addRedPictureSlide(picture);
        ContextTimers[size_t(c.gpu)]->Pause();
        TestSink sink;
        auto thread = startRenderThread(c.gpu, &sink, {0, 0, 1}, 64, 48);
        if (c.when == When::WhileTheStartIsHeld) {
            thread->HoldStart();
            addRedPictureSlide(picture);
            thread->ReleaseStart();
        } else {
            thread->Start();
        }
        ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
        if (c.when == When::AfterTheContext) addRedPictureSlide(picture);

        // Single frames until the picture has been decoded and uploaded: it
        // must end up red, never the white of a layer without its picture.
        QRgb centre = 0;
        const bool red = waitFor([&] {
            const int before = sink.frames();
            thread->renderOneFrameAndStop();
            if (!waitFor([&] { return sink.frames() > before; })) return false;
            centre = sink.last().pixel(32, 24);
            return nearColourBeforeContext(centre, 255, 0, 0);
        });
        EXPECT_TRUE(red) << "the centre shows " << qRed(centre) << "," << qGreen(centre) << ","
                         << qBlue(centre);
        EXPECT_TRUE(thread->Close(waitBoundMs()));
        thread.reset();
        loader.Close();
    }
}
