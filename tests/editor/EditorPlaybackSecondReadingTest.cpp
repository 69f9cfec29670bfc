// The slide editor's own player read a second time and driven with the mouse
// as a user drives it: the position bar taken while playing (paused while
// held, the preview at the bar's time, playing again on release) and while
// paused, Play at the bar's end and Stop while playing; undo, redo and the
// stop frame by their buttons.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "ImageButton.h"
#include "LayerFactories.h"
#include "PosBar.h"
#include "QzSpinEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

using editortest::waitFor;

class EditorPlaybackSecondReading : public editortest::EditorFixture {
protected:
    // The bar's pixel at Fraction of its track.
    static QPoint onBar(TPosbar& Bar, double Fraction) {
        return QPoint(Bar.TrackStart() + int(std::lround(Fraction * Bar.TrackLength())), Bar.height() / 2);
    }
    static void press(TPosbar& Bar, double Fraction) {
        QTest::mousePress(&Bar, Qt::LeftButton, {}, onBar(Bar, Fraction));
    }
    static void move(TPosbar& Bar, double Fraction) {
        const QPointF at(onBar(Bar, Fraction));
        QMouseEvent event(QEvent::MouseMove, at, Bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&Bar, &event);
    }
    static void release(TPosbar& Bar, double Fraction) {
        QTest::mouseRelease(&Bar, Qt::LeftButton, {}, onBar(Bar, Fraction));
    }
    // Seconds of Length that one pixel of the bar stands for (a press lands
    // on a whole pixel).
    static double pixel(TPosbar& Bar, double Length) {
        return Length / std::max(1, Bar.TrackLength()) + 1e-6;
    }
};

// A 4 s slide: a quarter of the bar is 1 s, half 2 s, three quarters 3 s.
TEST_F(EditorPlaybackSecondReading, TheBarTakenWithTheMousePausesFollowsAndResumes) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    e.resize(1100, 760);
    TPosbar& bar = *e.TrackBar;
    ASSERT_TRUE(waitFor([&] { return bar.TrackLength() > 200; }));
    const double px = pixel(bar, 4.0);

    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(e.IsPlaying());
    press(bar, 0.25);
    EXPECT_FALSE(e.IsPlaying()) << "held, the bar pauses the preview";
    EXPECT_NEAR(clockTime(), 1.0, px);
    move(bar, 0.5);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_NEAR(clockTime(), 2.0, px) << "the paused preview follows the bar";
    EXPECT_TRUE(frameAfter([&] { move(bar, 0.55); })) << "and shows that instant";
    release(bar, 0.75);
    EXPECT_TRUE(e.IsPlaying()) << "let go, it plays on";
    EXPECT_GE(clockTime(), 3.0 - px);
    EXPECT_TRUE(e.ButtonPlay->Down());

    // Paused, a click on the bar only moves the preview there.
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_FALSE(e.IsPlaying());
    press(bar, 0.5);
    release(bar, 0.5);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_NEAR(clockTime(), 2.0, px);
    EXPECT_NEAR(double(bar.Position()), 5000.0, 10000.0 / bar.TrackLength() + 1);
}

// Play with the bar at its end starts again at the slide's beginning; Stop
// while playing pauses and puts bar and preview at the beginning.
TEST_F(EditorPlaybackSecondReading, PlayAtTheBarsEndRestartsAndStopRewinds) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    e.resize(1100, 760);
    TPosbar& bar = *e.TrackBar;
    ASSERT_TRUE(waitFor([&] { return bar.TrackLength() > 200; }));
    press(bar, 1.0);
    release(bar, 1.0);
    ASSERT_EQ(bar.Position(), bar.Max());
    EXPECT_NEAR(clockTime(), 4.0, 1e-6);
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_LT(clockTime(), 1.0) << "started again at the beginning";

    press(bar, 0.5);
    release(bar, 0.5);
    ASSERT_TRUE(e.IsPlaying());
    QTest::mouseClick(e.ButtonStop, Qt::LeftButton);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(e.ButtonPlay->Down());
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_NEAR(clockTime(), 0.0, 1e-6);
}

// "Отменить" and "Повторить" clicked take one step back and forth and give
// the focus to the preview (so Space plays again); "Сохранить стоп-кадр"
// clicked while playing pauses first and saves the frame then shown.
TEST_F(EditorPlaybackSecondReading, UndoRedoAndTheStopFrameByTheirButtons) {
    TSlide* slide = slideWithBackground(4.0);
    TLayer* shape = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        shape = AddRectangleLayer(slide, nullptr);
    }
    TFormEditor& e = openActive();
    const int layers = slide->Count();
    e.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->DeleteLayer(shape);
    }
    ASSERT_EQ(e.GetCurrentSlide()->Count(), layers - 1);
    e.EditDurationSlide->Edit()->setFocus();
    ASSERT_TRUE(waitFor([&] { return e.EditDurationSlide->Edit()->hasFocus(); }));
    // Offered once the tick has seen the step.
    ASSERT_TRUE(waitFor([&] {
        e.TimerOpenGLTimer();
        return e.ButtonUndo->isEnabled();
    }));
    QTest::mouseClick(e.ButtonUndo, Qt::LeftButton);
    EXPECT_EQ(e.GetCurrentSlide()->Count(), layers) << "the deleted layer is back";
    EXPECT_TRUE(waitFor([&] { return e.PanelPlayer->hasFocus(); }));
    ASSERT_TRUE(waitFor([&] {
        e.TimerOpenGLTimer();
        return e.ButtonRedo->isEnabled();
    }));
    QTest::mouseClick(e.ButtonRedo, Qt::LeftButton);
    EXPECT_EQ(e.GetCurrentSlide()->Count(), layers - 1) << "and gone again";
    EXPECT_TRUE(waitFor([&] { return e.PanelPlayer->hasFocus(); }));
    EXPECT_GE(host.calls(QStringLiteral("FillVolumeMapAll")).size(), 2);

    bool playingWhenSaved = true;
    int saves = 0;
    host.SaveFrame = [&](TRenderThread*) {
        ++saves;
        playingWhenSaved = e.IsPlaying();
    };
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(e.IsPlaying());
    QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(playingWhenSaved) << "paused before the frame is taken";
    EXPECT_FALSE(e.ButtonPlay->Down());
    host.SaveFrame = nullptr;
}

} // namespace
