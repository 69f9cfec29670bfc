// The render panel shows what its render thread draws (headless EGL): the
// newest frame is painted (grabbed from the screen, saved as a screenshot
// under the xvfb label), the panel's size reaches the thread, and a detached
// panel gets no further frame.
#include "RenderPanel.h"

#include "../engine/render/SceneThreadFixture.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace wctest;

namespace {

bool near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) <= 3 && std::abs(qGreen(c) - g) <= 3 && std::abs(qBlue(c) - b) <= 3;
}

std::string describe(QRgb c) {
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

} // namespace

TEST(RenderPanelTest, PaintsTheNewestFrameAndPassesItsSize) {
    SceneGlobals globals;
    SceneState().SetAspect(6); // 1:1: bars left and right of the scene
    auto* slide = new PaintSlide(30, 160, 200);
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();

    TRenderPanel panel;
    panel.resize(160, 90);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, wctest::waitBoundMs()));
    auto thread = startRenderThread(0, nullptr, {0.5f, 0, 0}, 10, 10);
    panel.SetRenderThread(thread.get());
    EXPECT_EQ(thread->mWindowWidth.load(), 160);
    EXPECT_EQ(thread->mWidth.load(), 90);
    thread->Start();
    ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return !panel.LastFrame().isNull(); }));
    // The frame reaches the screen with the panel's next paint.
    const QImage shot = grabWhen(panel, [](const QImage& s) { return near(s.pixel(80, 45), 30, 160, 200); });
    saveScreenshot(shot, QStringLiteral("render-panel"));
    EXPECT_TRUE(near(shot.pixel(80, 45), 30, 160, 200)) << describe(shot.pixel(80, 45));
    EXPECT_TRUE(near(shot.pixel(10, 45), 128, 0, 0)) << describe(shot.pixel(10, 45));
    EXPECT_TRUE(near(shot.pixel(150, 45), 128, 0, 0)) << describe(shot.pixel(150, 45));

    // A new size reaches the thread, which redraws its stopped picture.
    panel.resize(200, 90);
    ASSERT_TRUE(waitFor([&] { return panel.LastFrame().size() == QSize(200, 90); }));
    EXPECT_EQ(thread->mX.load(), 55);

    // Detached: the thread's frames go nowhere.
    panel.SetRenderThread(nullptr);
    const qint64 before = panel.LastFrame().cacheKey();
    const int64_t delivered = thread->mFramesDelivered.load();
    thread->renderOneFrameAndWait();
    ASSERT_TRUE(waitFor([&] { return thread->mFramesDelivered.load() > delivered; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.LastFrame().cacheKey(), before);
    EXPECT_TRUE(thread->Close(waitBoundMs()));
}
