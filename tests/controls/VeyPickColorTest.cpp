// The screen eyedropper over a window showing a known colour: a press picks
// that colour (checked under Xvfb); Escape and Enter cancel and leave white. Where the platform
// gives no screen capture the pick fails at once, white.
#include "VeyPickColor.h"

#include "ScreenGrab.h"
#include "Waiting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Eyedropper : public ::testing::Test {
protected:
    void SetUp() override {
        block.setAutoFillBackground(true);
        QPalette p = block.palette();
        p.setColor(QPalette::Window, QColor(200, 40, 90));
        block.setPalette(p);
        block.setGeometry(60, 60, 240, 180);
        block.show();
        // The block is on the screen before anything captures it.
        wctest::grabWhen(block,
                         [](const QImage& s) { return QColor(s.pixel(120, 90)) == QColor(200, 40, 90); });
        canCapture = !QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 8, 8).isNull();
    }
    // Runs a pick whose window receives Act once shown.
    bool pick(QColor& Colour, std::function<void(QWidget*)> Act) {
        if (canCapture)
            wctest::whenModalShown([Act](QWidget* w) {
                if (w->objectName() != QStringLiteral("FormPickColor")) return false;
                Act(w);
                return true;
            });
        TPickColorUtils utils;
        return utils.ShowSelectPickColor(&block, Colour);
    }
    QWidget block;
    bool canCapture = false;
};

TEST_F(Eyedropper, APressPicksTheColourUnderIt) {
    QColor colour;
    // Near the block's corner, so the swatch beside the cursor lies outside it.
    const QPoint at = block.mapToGlobal(QPoint(232, 172));
    const bool picked = pick(colour, [at](QWidget* w) {
        const QPointF local = w->mapFromGlobal(QPointF(at));
        QMouseEvent move(QEvent::MouseMove, local, QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        if (wctest::onRealScreen()) {
            // The swatch beside the cursor shows the colour under it.
            const QPoint swatch = local.toPoint() + QPoint(18, 18);
            const QImage shot = wctest::grabWhen(
                *w, [&](const QImage& s) { return QColor(s.pixel(swatch)) == QColor(200, 40, 90); });
            EXPECT_EQ(QColor(shot.pixel(swatch)), QColor(200, 40, 90));
            wctest::saveScreenshot(shot, QStringLiteral("Eyedropper"));
        }
        QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    });
    if (!canCapture) {
        EXPECT_FALSE(picked);
        EXPECT_EQ(colour, QColor(255, 255, 255));
        GTEST_SKIP() << "no screen capture on this platform";
    }
    EXPECT_TRUE(picked);
    // Only a real screen shows the block (the offscreen platform's capture is
    // blank); the _xvfb run checks the colour.
    if (wctest::onRealScreen()) {
        EXPECT_EQ(colour, QColor(200, 40, 90));
    }
}

TEST_F(Eyedropper, EscapeAndEnterCancelLeavingWhite) {
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        QColor colour = Qt::black;
        const bool picked = pick(colour, [key](QWidget* w) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
        });
        EXPECT_FALSE(picked) << key;
        EXPECT_EQ(colour, QColor(255, 255, 255)) << key;
    }
}

} // namespace
