// The wizards' photo strip as the wizard shows it (title bar 30, cells 100
// high, its captions): the slide groups and their titles, the faded group
// closing the main slots, a group cut by a row break, the cell widths, a
// photo covering its cell moved toward its best point, selecting with Shift,
// dragging a photo onto another slot, the wheel and the auto-scroll while
// dragging; and a screenshot of the strip.
#include "VeySlidesImageViewer.h"

#include "ControlArt.h"
#include "ScreenGrab.h"
#include "Waiting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "SlideTemplates.h"

#include <gtest/gtest.h>

namespace {

using wctest::templateSlide;

// The wizard's settings: first slide 1 slot, repeating slides of Repeating
// slots, last slide 1 slot.
void wizardStrip(TSlidesImageViewer& V, int Repeating = 3, int Width = 760, int Height = 500) {
    V.ThumbHeight = 100;
    V.CaptionFirstSlide = QStringLiteral("Титульный слайд");
    V.CaptionLastSlide = QStringLiteral("Финальный слайд");
    V.CaptionSlidePart = QStringLiteral("- продолжение");
    V.Caption = QStringLiteral("Слайд %d");
    V.SetFirstSlideImagesInfo(templateSlide(1, 1));
    V.SetSlideShowImagesInfo({templateSlide(0, Repeating)});
    V.SetLastSlideImagesInfo(templateSlide(2, 1));
    DressSlidesImageViewer(V);
    V.resize(Width, Height);
}

// A picture of Rest with its top tenth in Top.
const TBitmap32& picture(int W, int H, QRgb Top, QRgb Rest) {
    static TBitmap32 b;
    b.SetSize(W, H);
    b.Image().fill(Rest);
    for (int y = 0; y < H / 10; ++y)
        for (int x = 0; x < W; ++x)
            b.Image().setPixel(x, y, Top);
    return b;
}

void send(QWidget& W, QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Held,
          Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    QMouseEvent e(Type, QPointF(At), W.mapToGlobal(QPointF(At)), Button, Held, Keys);
    QApplication::sendEvent(&W, &e);
}

QPoint centreOf(TSlidesImageViewer& V, int Index) {
    return V.GetImageRect(Index).center();
}

TEST(SlidesImageViewer, GroupsTitlesAndTheFadedGroup) {
    TSlidesImageViewer v;
    wizardStrip(v);
    v.UpdateRects();
    ASSERT_EQ(v.TitleRects.size(), 4u);
    EXPECT_EQ(v.TitleTextOf(0), QStringLiteral("Титульный слайд"));
    EXPECT_EQ(v.TitleTextOf(1), QStringLiteral("Слайд 2"));
    EXPECT_EQ(v.TitleTextOf(2), QStringLiteral("Слайд 3"));
    EXPECT_EQ(v.TitleTextOf(3), QStringLiteral("Финальный слайд"));
    // The repeating group that closes the main slots is faded.
    const bool faded[] = {false, false, true, false};
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(v.TitleRects[size_t(g)][0].AlphaTitle, faded[g]) << g;
    EXPECT_TRUE(v.ImagesRects[6].IsAlphaSlide);
    EXPECT_FALSE(v.ImagesRects[7].IsAlphaSlide);
    // The row pitch with these settings is 200 pixels.
    EXPECT_EQ(v.TitleRects[0][0].Rect.Top, 16);

    // Its title is drawn in silver, the others in the caption colour.
    v.show();
    const TRect fadedTitle = v.TitleRects[2][0].Rect, plainTitle = v.TitleRects[1][0].Rect;
    const auto count = [](const QImage& Shot, const TRect& R, auto Match) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left + 24; x < R.Right && x < Shot.width(); ++x)
                n += Match(QColor(Shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto dark = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
    const auto silver = [](QColor c) {
        return std::abs(c.red() - 0xC0) < 8 && c.red() == c.green() && c.green() == c.blue();
    };
    const QImage shot = wctest::grabWhen(v, [&](const QImage& s) {
        return count(s, plainTitle, dark) > 20 && count(s, fadedTitle, silver) > 20;
    });
    EXPECT_GT(count(shot, plainTitle, dark), 20);
    EXPECT_EQ(count(shot, fadedTitle, dark), 0);
    EXPECT_GT(count(shot, fadedTitle, silver), 20);
}

TEST(SlidesImageViewer, ItsPicturesAreShipped) {
    TSlidesImageViewer v;
    DressSlidesImageViewer(v);
    for (const TBitmap32* b :
         {&v.BitmapSlideBg, &v.BitmapSlideCutBg, &v.BitmapSlideEmpty, &v.BitmapFindFacesProcess})
        EXPECT_FALSE(b->Empty());
    EXPECT_GE(v.BitmapSlideBg.Width(), 24); // two 10-pixel ends and a middle
    EXPECT_TRUE(MissingControlArt().isEmpty()) << MissingControlArt().join(' ').toStdString();
}

TEST(SlidesImageViewer, AWideGroupGoesOnWithCutEnds) {
    TSlidesImageViewer v;
    wizardStrip(v, 8, 700);
    v.UpdateRects();
    const auto& group = v.TitleRects[1];
    ASSERT_GE(group.size(), 2u);
    EXPECT_TRUE(group[0].CutEnd);
    EXPECT_FALSE(group[0].CutBegin);
    EXPECT_TRUE(group[1].CutBegin);
    EXPECT_FALSE(group.back().CutEnd);
    EXPECT_EQ(group[1].Rect.Top - group[0].Rect.Top, 200);
    // The continuation shows its note in silver after the title.
    v.show();
    const TRect r = group[1].Rect;
    const QImage shot = wctest::grabWhen(v, [&](const QImage& s) {
        int silver = 0;
        for (int x = r.Left + 24 + 60; x < r.Right - 10; ++x)
            for (int y = r.Top; y < r.Bottom; ++y)
                silver += QColor(s.pixel(x, y)).red() > 150 && QColor(s.pixel(x, y)).red() < 210 ? 1 : 0;
        return silver > 10;
    });
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("SlidesImageViewer-cut")));
}

TEST(SlidesImageViewer, CellWidths) {
    TSlidesImageViewer v;
    wizardStrip(v);
    v.SetSlideShowImagesInfo({templateSlide(0, 3, {1.5, 0, 0.5})});
    v.SetFirstSlideImagesInfo(templateSlide(1, 1, {1.0}));
    v.UpdateRects();
    EXPECT_EQ(v.ImagesRects[1].ImageRect.Width(), 150);      // proportion 1.5
    EXPECT_EQ(v.ImagesRects[2].ImageRect.Width(), 133);      // empty, the photo's own: 4:3
    EXPECT_EQ(v.ImagesRects[3].ImageTitleRect.Width(), 72);  // never narrower
    EXPECT_EQ(v.ImagesRects[0].ImageTitleRect.Width(), 112); // one-slot slide
    EXPECT_EQ(v.ImagesRects[0].ImageRect.Width(), 100);
    // A photo without a required proportion takes its own.
    v.AddImageTo(2)->SetBitmap32(picture(200, 100, 0xFF000000, 0xFF00FF00));
    v.UpdateRects();
    EXPECT_EQ(v.ImagesRects[2].ImageRect.Width(), 200);
}

TEST(SlidesImageViewer, APortraitPhotoCoversItsCellAndFollowsItsBestPoint) {
    const TRect cell{0, 0, 150, 100};
    TSlidesImageView slot;
    slot.SetBitmap32(picture(100, 300, 0xFFFF0000, 0xFF0000FF));
    const TRect centred = CalcImageDrawRect(cell, slot);
    EXPECT_EQ(centred.Width(), 150);
    EXPECT_EQ(centred.Height(), 450);
    EXPECT_LT(centred.Top, 0);
    slot.SetBestPoint(TFloatPoint{0.5f, 0.15f});
    const TRect moved = CalcImageDrawRect(cell, slot);
    EXPECT_GT(moved.Top, centred.Top); // the picture moved down: its top shows
    EXPECT_LE(moved.Top, cell.Top);    // and still covers the cell
    EXPECT_GE(moved.Bottom, cell.Bottom);
    slot.SetBestPoint(TFloatPoint{0.5f, 0.01f});
    EXPECT_EQ(CalcImageDrawRect(cell, slot).Top, 0); // never leaves the cell partly empty

    // Drawn: the red top band reaches the cell's top row, blue below.
    TSlidesImageViewer v;
    wizardStrip(v);
    v.SetSlideShowImagesInfo({templateSlide(0, 3, {1.5, 1.5, 1.5})});
    TSlidesImageView* s = v.AddImageTo(1);
    s->SetBitmap32(picture(100, 300, 0xFFFF0000, 0xFF0000FF));
    s->SetBestPoint(TFloatPoint{0.5f, 0.02f});
    v.show();
    const QRect r = v.GetImageRect(1);
    const QImage shot = wctest::grabWhen(
        v, [&](const QImage& i) { return QColor(i.pixel(r.center().x(), r.top())).red() > 200; });
    EXPECT_GT(QColor(shot.pixel(r.center().x(), r.top())).red(), 200);
    EXPECT_GT(QColor(shot.pixel(r.center().x(), r.bottom() - 2)).blue(), 200);
    // A crop covers the cell with the cropped part.
    TSlidesImageView cropped;
    cropped.SetBitmap32(picture(100, 100, 0xFFFF0000, 0xFF0000FF));
    cropped.CropRect = TFloatRect{0.5f, 0.5f, 1.0f, 1.0f};
    EXPECT_EQ(CalcImageDrawRect(TRect{0, 0, 50, 50}, cropped), (TRect{-50, -50, 50, 50}));
}

TEST(SlidesImageViewer, ShiftClickSelectsARangeKeepingTheAnchor) {
    TSlidesImageViewer v;
    wizardStrip(v);
    std::vector<int> selected;
    v.OnSlidesImageViewerSelect = [&](int i) { selected.push_back(i); };
    v.show();
    v.UpdateRects();
    send(v, QEvent::MouseButtonPress, centreOf(v, 3), Qt::LeftButton, Qt::LeftButton);
    send(v, QEvent::MouseButtonRelease, centreOf(v, 3), Qt::LeftButton, Qt::NoButton);
    send(v, QEvent::MouseButtonPress, centreOf(v, 7), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send(v, QEvent::MouseButtonRelease, centreOf(v, 7), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(v.MultiSelectedImages(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(v.SelectedImage(), 3);
    EXPECT_EQ(selected, (std::vector<int>{3, 7}));
    EXPECT_EQ(v.ImageAtPos(2, 2), -1);
}

class Drag : public ::testing::Test {
protected:
    void SetUp() override {
        wizardStrip(v);
        for (int i = 0; i < 3; ++i) {
            TSlidesImageView* s = v.AddImageTo(i);
            s->Tag = i + 1;
            s->SetBitmap32(picture(40, 30, 0xFF000000, qRgb(40 * i, 200, 90)));
        }
        v.OnMovedImages = [&] { ++moved; };
        v.show();
        v.UpdateRects();
    }
    // Presses on slot From, drags through a point away from it and releases at To.
    void drag(int From, QPoint To) {
        const QPoint start = centreOf(v, From);
        send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        send(v, QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
        send(v, QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
        send(v, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
    }
    int tagAt(int I) { return v.GetImages(I) ? v.GetImages(I)->Tag : 0; }
    TSlidesImageViewer v;
    int moved = 0;
};

TEST_F(Drag, OntoAnotherSlotSwapsTheTwoPhotos) {
    drag(0, centreOf(v, 2));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(tagAt(0), 3);
    EXPECT_EQ(tagAt(2), 1);
    EXPECT_EQ(tagAt(1), 2); // a swap, not an insertion
    EXPECT_EQ(v.SelectedImage(), 2);
    // Onto an empty slot: the photo moves there.
    drag(2, centreOf(v, 5));
    EXPECT_EQ(tagAt(5), 1);
    EXPECT_EQ(v.GetImages(2), nullptr);
    EXPECT_EQ(moved, 2);
}

TEST_F(Drag, WhileDraggingThePreviewFollowsAndTheTargetIsFramed) {
    v.SetSelectedImage(1);
    const QPoint start = centreOf(v, 0), target = centreOf(v, 2);
    send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(v, QEvent::MouseMove, target + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(v.IsDragging());
    // The target's grey frame: left of its cell, half the cell margin out.
    const QRect cell = v.GetImageRect(2);
    const QPoint frame(v.ImagesRects[2].ImageTitleRect.Left - 12 - 1, cell.center().y());
    const QImage shot = wctest::grabWhen(
        v, [&](const QImage& s) { return QColor(s.pixel(frame)) == QColor(0xC0, 0xC0, 0xC0); });
    EXPECT_EQ(QColor(shot.pixel(frame)), QColor(0xC0, 0xC0, 0xC0));
    // The selected slot's frames are blue.
    const QPoint selected(v.ImagesRects[0].ImageTitleRect.Left - 12 - 1, centreOf(v, 0).y());
    EXPECT_EQ(QColor(shot.pixel(selected)), QColor(0, 0, 255));
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("SlidesImageViewer-drag")));
    send(v, QEvent::MouseButtonRelease, QPoint(-50, -50), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved, 0);
}

TEST_F(Drag, OutsideOrOntoItselfChangesNothing) {
    drag(0, QPoint(v.width() + 40, 10));
    drag(1, centreOf(v, 1) + QPoint(6, 6));
    // A press on an empty slot starts no drag.
    drag(4, centreOf(v, 0));
    EXPECT_EQ(moved, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tagAt(i), i + 1);
    EXPECT_FALSE(v.IsDragging());
}

TEST_F(Drag, WheelAndAutoScrollWhileDragging) {
    v.resize(760, 260);
    v.UpdateRects();
    ASSERT_TRUE(v.ScrollBar()->isVisible());
    const int step = v.ScrollBar()->singleStep();
    EXPECT_EQ(step, 33);
    QWheelEvent down(QPointF(100, 100), v.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &down);
    EXPECT_EQ(v.ViewY(), step);
    // Eight parts of 15 (a fine wheel, a touch pad) scroll one step back in all.
    for (int i = 0; i < 8; ++i) {
        QWheelEvent part(QPointF(100, 100), v.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 15),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v, &part);
        EXPECT_LT(v.ViewY(), step) << i;
    }
    EXPECT_EQ(v.ViewY(), 0);
    // Dragging near the bottom edge scrolls down every 55 ms to the end.
    const QPoint start = centreOf(v, 0);
    send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(v, QEvent::MouseMove, QPoint(start.x(), v.height() - 2), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(v.IsDragging());
    EXPECT_TRUE(wctest::waitFor([&] { return v.ViewY() == v.MaximumViewY(); }));
    send(v, QEvent::MouseMove, QPoint(start.x(), 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(wctest::waitFor([&] { return v.ViewY() == 0; }));
    send(v, QEvent::MouseButtonRelease, QPoint(v.width() + 5, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(v.IsDragging());
    EXPECT_EQ(moved, 0);
}

// Emptying a scrolled strip brings its view back to the top, so a new
// filling does not open halfway down.
TEST_F(Drag, ClearScrollsBackToTheTop) {
    v.resize(760, 260);
    v.UpdateRects();
    QWheelEvent down(QPointF(100, 100), v.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &down);
    ASSERT_GT(v.ViewY(), 0);
    v.Clear();
    for (int i = 0; i < 3; ++i)
        v.AddImageTo(i)->SetBitmap32(picture(40, 30, 0xFF000000, qRgb(200, 40 * i, 90)));
    v.UpdateRects();
    ASSERT_GT(v.MaximumViewY(), 0) << "the strip still scrolls";
    EXPECT_EQ(v.ViewY(), 0);
}

} // namespace
