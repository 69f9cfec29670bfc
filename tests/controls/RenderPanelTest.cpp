// The render panel shows what its render thread draws (headless EGL): the
// newest frame is painted, the panel's size reaches the thread, and a
// detached panel gets no further frame.
#include "RenderPanel.h"

#include "../engine/render/SceneThreadFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace wctest;

TEST(RenderPanelTest, PaintsTheNewestFrameAndPassesItsSize) {
    SceneGlobals globals;
    auto* slide = new PaintSlide(30, 160, 200);
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();

    TRenderPanel panel;
    panel.resize(96, 54);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto thread = startRenderThread(0, nullptr, {0, 0, 0}, 10, 10);
    panel.SetRenderThread(thread.get());
    EXPECT_EQ(thread->mWindowWidth.load(), 96);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated());
    thread->renderOneFrameAndWait();
    QTRY_VERIFY(!panel.LastFrame().isNull());
    QApplication::processEvents();
    const QImage shown = panel.grab().toImage();
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
    EXPECT_NEAR(qRed(centre), 30, 3);
    EXPECT_NEAR(qGreen(centre), 160, 3);
    EXPECT_NEAR(qBlue(centre), 200, 3);

    // A new size reaches the thread, which redraws its stopped picture.
    panel.resize(120, 54);
    QTRY_COMPARE(panel.LastFrame().size(), QSize(120, 54));
    EXPECT_EQ(thread->mWidth.load(), 96); // 16:9 inside 120 x 54

    // Detached: the thread's frames go nowhere.
    panel.SetRenderThread(nullptr);
    const qint64 before = panel.LastFrame().cacheKey();
    thread->renderOneFrameAndWait();
    EXPECT_EQ(panel.LastFrame().cacheKey(), before);
    EXPECT_TRUE(thread->Close());
}
