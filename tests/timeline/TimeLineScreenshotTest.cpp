// The timeline strip as the editor window shows it, with a stand-in view
// that draws the cells' hit areas: the scroll bar between its arrows, the
// duration editor open over a slide's field and the balloon below the mouse.
// Under Xvfb (the _xvfb run) the picture includes the balloon's own window.
#include "BalloonHint.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "TimeLineV21.h"
#include "Waiting.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Filled(int w, int h, QColor fill) {
    QImage im(w, h, QImage::Format_ARGB32);
    im.fill(fill);
    return im;
}

// Draws the cells the test puts into CurrentFrames.
class CellsView : public TTimeLineView {
public:
    using TTimeLineView::TTimeLineView;
    void Paint(TBitmap32& buffer) override {
        buffer.Clear(Color32(161, 161, 161));
        QPainter p(&buffer.Image());
        for (const TFrameImageInfo& c : FParent->CurrentFrames) {
            p.fillRect(c.FrameRect, QColor(90, 90, 90));
            p.fillRect(c.FrameIconButton1Rect, QColor(230, 180, 60));
            p.fillRect(c.FrameIconButton2Rect, QColor(80, 160, 230));
            p.fillRect(c.FrameTimeRect, QColor(60, 60, 60));
            p.fillRect(c.EffectTimeRect, QColor(120, 120, 120));
        }
    }
    void Resize() override {}
    int GetHeigth() override { return 150; }
    int GetWidth() override { return 1800; }
    bool HitTest(int, int) override { return false; }
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}
    int GetMovingFrameIndex() override { return -1; }
    void MoveToFrame(int) override {}
    void MoveToTrack(int, bool) override {}
};

} // namespace

TEST(TimeLineScreenshot, TheStripWithEditorAndBalloon) {
    QWidget window;
    window.resize(640, 170);
    auto* control = new TTimeLineV21(&window);
    control->setGeometry(0, 0, 640, 170);
    control->Color = QColor(161, 161, 161);
    control->SetViews(std::make_unique<CellsView>(control), nullptr);
    auto* arrow1 = new TImageButton(&window);
    auto* arrow2 = new TImageButton(&window);
    for (TImageButton* b : {arrow1, arrow2}) {
        b->setGeometry(0, 170 - 6 - 14, 14, 14);
        b->SetNormalImage(Filled(14, 14, QColor(70, 70, 70)));
        b->SetDisabledImage(Filled(14, 14, QColor(200, 200, 200)));
    }
    control->SetSmallArrowButton1(arrow1);
    control->SetSmallArrowButton2(arrow2);
    control->ScrollMinMarginsLeft = 170;
    control->ScrollMinMarginsRight = 95;
    TImageScrollBar& bar = *control->ScrollBar();
    // Only the two plain pictures below: the shipped artwork goes first.
    for (int slot = 0; slot < TImageScrollBar::PictureCount; ++slot)
        bar.SetPicture(TImageScrollBar::TPicture(slot), QImage());
    bar.SetPicture(TImageScrollBar::BackgroundC, Filled(1, 14, QColor(120, 120, 120)));
    bar.SetPicture(TImageScrollBar::ThumbC, Filled(1, 14, QColor(40, 110, 200)));

    control->AddEmptyFrame();
    control->AddEmptyFrame();
    TFrameImageInfo cell;
    cell.Index = 0;
    cell.FrameRect = QRect(10, 10, 150, 110);
    cell.FrameIconButton2Rect = QRect(16, 98, 18, 18);
    cell.FrameIconButton1Rect = QRect(40, 98, 18, 18);
    cell.FrameTimeRect = QRect(100, 98, 56, 18);
    cell.EffectTimeRect = QRect(166, 60, 60, 18);
    control->CurrentFrames = {cell};
    control->HintDuration = QStringLiteral("Время слайда");

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs()));
    control->Resize();
    ASSERT_TRUE(control->StartEditDuration(QPoint(120, 105)));
    control->BalloonHint().ShowDelay = 0;
    // Hovering the duration field names it (the mouse rests there).
    QCursor::setPos(control->mapToGlobal(QPoint(120, 105)));
    control->UpdateCursor(QPoint(120, 105));
    EXPECT_TRUE(wctest::waitFor([&] { return control->BalloonHint().isVisible(); }));

    // The strip and the balloon below it, once the editor and the thumb are drawn.
    const QImage shot = wctest::grabWhen(
        window,
        [&](const QImage& s) {
            return s.pixelColor(120, 100) == QColor(Qt::white) &&
                   s.pixelColor(bar.geometry().left() + 90, 170 - 6 - 7) == QColor(40, 110, 200);
        },
        QRect(0, 0, 640, 170 + 60));
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("TimeLine")));

    // The thumb (a third of the track) starts at the track's left, between
    // the arrows (the balloon may cover its first pixels); the editor covers
    // the slide's duration field.
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.geometry().left(), 14 + 170 + 8);
    EXPECT_EQ(shot.pixelColor(bar.geometry().left() + 90, 170 - 6 - 7), QColor(40, 110, 200));
    EXPECT_EQ(shot.pixelColor(bar.geometry().right() - 5, 170 - 6 - 7), QColor(120, 120, 120));
    EXPECT_EQ(shot.pixelColor(300, 140), QColor(161, 161, 161));
    EXPECT_FALSE(arrow1->isEnabled());
    EXPECT_TRUE(arrow2->isEnabled());
    const QRect editor = control->Editor()->geometry();
    EXPECT_TRUE(editor.contains(QPoint(120, 105)));
    EXPECT_EQ(shot.pixelColor(120, 100), QColor(Qt::white)) << "the editor is drawn, not zero pixels high";
    EXPECT_EQ(control->BalloonHint().Title(), control->HintDuration);
    EXPECT_TRUE(control->BalloonHint().isVisible());
}
