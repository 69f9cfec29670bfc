// The watermark editor's canvas taken from a render thread on headless EGL:
// an empty canvas becomes the thread's current frame (the viewport of a
// one-colour slide), a canvas already filled is left as it is.
#include "../engine/render/SceneThreadFixture.h"
#include "DlgWatermarkSettings.h"
#include "TImage32.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace wctest;

TEST(WatermarkEditorGL, EmptyCanvasTakesTheRenderThreadsFrame) {
    SceneGlobals globals;
    SceneState().SetAspect(2);
    auto* slide = new PaintSlide(200, 40, 0);
    slide->mTimeLength = 5;
    slide->mAnimationLength = 0;
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();
    TestSink sink;
    auto thread = startRenderThread(0, &sink, {0, 0, 1}, 96, 54);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();

    TFormWatermarkSettings form;
    form.FillWatermarkBackground(thread.get());
    TBitmap32& canvas = form.Image32Watermark->Bitmap();
    ASSERT_FALSE(canvas.Empty());
    EXPECT_GE(canvas.Width(), canvas.Height());
    const TColor32 middle = canvas.Pixel(canvas.Width() / 2, canvas.Height() / 2);
    EXPECT_NEAR(RedComponent(middle), 200, 3);
    EXPECT_NEAR(GreenComponent(middle), 40, 3);
    EXPECT_NEAR(BlueComponent(middle), 0, 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is given back";

    // Filled once: the next call leaves it.
    canvas.Clear(clGreen32);
    form.FillWatermarkBackground(thread.get());
    EXPECT_EQ(canvas.Pixel(1, 1), clGreen32);
    EXPECT_TRUE(thread->Close());
}
