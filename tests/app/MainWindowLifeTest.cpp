// The program's windows made, shown and closed as the start-up does it. The
// sanitizer run includes this suite: a fault of any window's event handling
// (a wrong cast of an event, a freed object reached on close) stops it there.
#include "AppWiring.h"
#include "DlgWipecrafter.h"
#include "MainForm.h"
#include "TThumbnailGrid.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "Waiting.h"

TEST(MainWindowLife, OpensTakesEventsAndCloses) {
    {
        TFormWipecrafter window;
        TMainForm host;
        WireMainWindow(&window);
        window.show();
        ASSERT_TRUE(wctest::waitFor([&window] { return window.isVisible() && window.windowHandle(); }));
        // The hidden host window's widgets get polished as a style change
        // does it, and the effects grid the events of a pointer passing over.
        host.ensurePolished();
        ASSERT_NE(host.BrowserEffects, nullptr);
        QWidget* grid = host.BrowserEffects->viewport();
        QEvent polish(QEvent::Polish);
        QApplication::sendEvent(grid, &polish);
        QTest::mouseMove(grid, QPoint(5, 5));
        QTest::mousePress(grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        window.close();
        EXPECT_TRUE(wctest::waitFor([&window] { return !window.isVisible(); }));
        WireMainWindow(nullptr);
    }
    QApplication::processEvents();
}
