// The key-frame strip: ruler steps and labels, key-frame drags (key frame 0
// fixed, neighbours never passed), the animation markers, events once per
// drag, writes under the scene lock, and an empty span or bar.
#include "KeyFrameBrowser.h"

#include "KeyFrames.h"
#include "LayerImage.h"
#include "SceneLock.h"
#include "Waiting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

void SendToBrowser(QWidget& w, QEvent::Type type, int x, int y) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), b, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

QImage Marker() {
    QImage im(10, 12, QImage::Format_ARGB32);
    im.fill(Qt::blue);
    return im;
}

// A 216-px strip: the bar runs from 8 to 208 (200 px), top 18, bottom 34.
struct Strip {
    TKeyFrameBrowser b;
    TKeyFrames frames;
    Strip(std::initializer_list<double> times) {
        b.resize(216, 56);
        b.SetImageKeyFrame(Marker());
        bool first = true; // a new list already holds one key frame
        for (double t : times) {
            if (!first) frames.Add(std::make_unique<TKeyFrame>());
            first = false;
            frames[frames.Count() - 1]->time = t;
        }
        b.KeyFrames = &frames;
        b.grab();
    }
    int Centre(int k) const { return b.KeyFrameRects()[k].center().x() + 1; }
};

} // namespace

TEST(KeyFrameBrowser, RulerStepsAndLabels) {
    struct Row {
        int span, step;
    };
    for (Row r : {Row{999, 100}, Row{1000, 500}, Row{7999, 1000}, Row{16000, 2000}, Row{24000, 3000},
                  Row{31000, 4000}, Row{40000, 5000}, Row{48000, 6000}, Row{54999, 7000}, Row{60000, 7500}})
        EXPECT_EQ(TKeyFrameBrowser::RulerStep(r.span), r.step) << r.span;
    EXPECT_EQ(TKeyFrameBrowser::RulerLabel(0), QStringLiteral("0:00.000"));
    EXPECT_EQ(TKeyFrameBrowser::RulerLabel(1500), QStringLiteral("0:01.500"));
    EXPECT_EQ(TKeyFrameBrowser::RulerLabel(7500), QStringLiteral("0:07.500"));
    EXPECT_EQ(TKeyFrameBrowser::RulerLabel(3723400), QStringLiteral("1:02:03.400"));
}

// The ruler's labels stand beside their ticks: beside each tick the columns
// stay clear, and the last label ends inside the strip.
TEST(KeyFrameBrowser, RulerLabelsAreNeitherCrossedNorClipped) {
    TKeyFrameBrowser b;
    b.resize(416, 40); // the bar from 8 to 408, its top at 10: ticks from 2 to 9
    b.EndTime = 4000;  // a tick a second, 100 px apart
    b.ColorLines = Qt::black;
    const QImage shot = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = shot.pixelColor(1, 1);
    auto ink = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) >
               60;
    };
    for (int x : {8, 108, 208, 308, 407}) {
        EXPECT_TRUE(ink(x, 5)) << "a tick at " << x;
        for (int y = 2; y <= 9; ++y)
            for (int beside : {x - 1, x + 1}) {
                if (beside >= b.width()) continue;
                EXPECT_FALSE(ink(beside, y)) << "a label crosses the tick at " << x << "," << y;
            }
    }
    int lastInk = -1, inkNearEnd = 0;
    for (int x = 300; x < b.width(); ++x)
        for (int y = 0; y < 9; ++y)
            if (x != 407 && x != 308 && ink(x, y)) {
                lastInk = std::max(lastInk, x);
                inkNearEnd += x > 340;
            }
    EXPECT_GT(inkNearEnd, 10) << "the last label is drawn";
    EXPECT_LT(lastInk, b.width() - 1) << "and ends inside the strip";
}

TEST(KeyFrameBrowser, KeyFrameZeroNeverMovesButReportsThePointer) {
    Strip s({0.5, 0.25, 0.75}); // key frame 0 is drawn at the left whatever its time
    EXPECT_EQ(s.Centre(0), 8);
    int begins = 0, changes = 0;
    s.b.OnBeginChangeKeyFrame = [&] { ++begins; };
    s.b.OnChangeKeyFrame = [&] { ++changes; };
    const double before = s.frames[0]->time;
    SendToBrowser(s.b, QEvent::MouseButtonPress, 8, 40);
    EXPECT_EQ(s.b.ActiveKeyFrame(), 0);
    SendToBrowser(s.b, QEvent::MouseMove, 108, 40);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 108, 40);
    EXPECT_DOUBLE_EQ(s.frames[0]->time, before);
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(changes, 3);
    EXPECT_FLOAT_EQ(s.b.MousePosition(), 0.5f);
}

// The pointer over a key frame shows the hand for as long as it stays on it,
// the arrow again once it has moved onto the empty bar.
TEST(KeyFrameBrowser, TheHandShowsOverAKeyFrameOnly) {
    Strip s({0, 0.5});
    s.b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.b, wctest::waitBoundMs()));
    const QPoint onFrame(s.Centre(1), 40), besideIt(s.Centre(1) + 2, 40), empty(160, 26);
    QTest::mouseMove(&s.b, onFrame);
    EXPECT_TRUE(wctest::waitFor([&] { return s.b.cursor().shape() == Qt::PointingHandCursor; }));
    QTest::mouseMove(&s.b, besideIt); // still on its picture
    EXPECT_EQ(s.b.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&s.b, empty);
    EXPECT_TRUE(wctest::waitFor([&] { return s.b.cursor().shape() == Qt::ArrowCursor; }));
}

TEST(KeyFrameBrowser, NeighboursAreNeverPassedAndBeginFiresOncePerDrag) {
    Strip s({0, 0.25, 0.255, 0.75}); // centres 58 and 59: one pixel apart
    int begins = 0;
    s.b.OnBeginChangeKeyFrame = [&] { ++begins; };
    SendToBrowser(s.b, QEvent::MouseButtonPress, s.Centre(2), 40);
    ASSERT_EQ(s.b.ActiveKeyFrame(), 2);
    SendToBrowser(s.b, QEvent::MouseMove, 20, 40);
    SendToBrowser(s.b, QEvent::MouseMove, 10, 40);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 10, 40);
    EXPECT_GT(s.frames[2]->time, s.frames[1]->time);
    EXPECT_DOUBLE_EQ(s.frames[2]->time, (59 - 8) / 200.0);
    EXPECT_EQ(begins, 0); // held at its neighbour: nothing changed
    s.b.grab();
    SendToBrowser(s.b, QEvent::MouseButtonPress, s.Centre(2), 40);
    SendToBrowser(s.b, QEvent::MouseMove, 200, 40);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 200, 40);
    EXPECT_DOUBLE_EQ(s.frames[2]->time, (158 - 8 - 1) / 200.0); // one pixel left of key frame 3
    EXPECT_EQ(begins, 1);
}

TEST(KeyFrameBrowser, MarkersNeverOverlapAndTheAppearMarkerReachesTheEnd) {
    Strip s({0});
    TLayerImage layer;
    layer.ShowAnimationEnabled = true;
    layer.ShowAnimationStart = 0;
    s.b.Layer = &layer;
    s.b.SetImageShowLayerMarker(Marker());
    s.b.SetImageHideLayerMarker(Marker());
    s.b.grab();
    int begins = 0, changes = 0, keyChanges = 0;
    s.b.OnBeginChangeShowHideAnimations = [&] { ++begins; };
    s.b.OnChangeShowHideAnimations = [&] { ++changes; };
    s.b.OnChangeKeyFrame = [&] { ++keyChanges; };
    SendToBrowser(s.b, QEvent::MouseButtonPress, 8, 12);
    ASSERT_EQ(s.b.ActiveLayerShowHideMarker(), 0);
    SendToBrowser(s.b, QEvent::MouseMove, 400, 12);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 400, 12);
    EXPECT_DOUBLE_EQ(layer.ShowAnimationStart, 1.0); // only the appear animation: up to the end
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(keyChanges, 0);

    layer.ShowAnimationStart = 0;
    layer.HideAnimationEnabled = true;
    layer.HideAnimationStart = 0.8;
    layer.HideAnimationLength = 0.2; // its marker at the right end
    s.b.grab();
    SendToBrowser(s.b, QEvent::MouseButtonPress, 8, 12);
    SendToBrowser(s.b, QEvent::MouseMove, 400, 12);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 400, 12);
    s.b.grab();
    const QRect* m = s.b.LayerMarkerRects();
    EXPECT_LT(m[0].right(), m[1].left());
    EXPECT_DOUBLE_EQ(layer.ShowAnimationStart, (203 - 5 - 1 - 8) / 200.0);
}

TEST(KeyFrameBrowser, AWriteWaitsForTheSceneLock) {
    Strip s({0, 0.5});
    std::atomic<bool> held{false}, released{false};
    bool releasedAtWrite = false;
    s.b.OnBeginChangeKeyFrame = [&] { releasedAtWrite = released.load(); };
    SendToBrowser(s.b, QEvent::MouseButtonPress, s.Centre(1), 40);
    std::thread other([&] {
        SceneLock().beginLock();
        held = true;
        // Held for a while: a write that did not wait for the lock comes meanwhile (nothing shows a waiter).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
        SceneLock().endLock();
    });
    while (!held)
        std::this_thread::yield();
    SendToBrowser(s.b, QEvent::MouseMove, 150, 40);
    other.join();
    EXPECT_TRUE(releasedAtWrite);
    EXPECT_DOUBLE_EQ(s.frames[1]->time, (150 - 8) / 200.0);
}

TEST(KeyFrameBrowser, EmptySpanAndBarChangeNothing) {
    Strip s({0, 0.5});
    s.b.EndTime = s.b.StartTime;
    s.b.grab();         // no ruler, no division by zero
    s.b.resize(12, 56); // a bar of no width
    s.b.grab();
    EXPECT_EQ(s.Centre(1), 8);
    SendToBrowser(s.b, QEvent::MouseButtonPress, 8, 40);
    SendToBrowser(s.b, QEvent::MouseMove, 100, 40);
    SendToBrowser(s.b, QEvent::MouseButtonRelease, 100, 40);
    EXPECT_FLOAT_EQ(s.b.MousePosition(), 0.f);
}
