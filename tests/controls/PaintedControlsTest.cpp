// The painted controls: the image button's picture choice and texts, the
// scroll bar's thumb geometry and auto-repeat, the position bar's and the cut
// bar's value mapping, limits and drag events, the knob's angle, and what all
// of them do with an empty range.
#include "CutBar.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "PosBar.h"
#include "Waiting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Filled(int w, int h, QColor c) {
    QImage im(w, h, QImage::Format_ARGB32);
    im.fill(c);
    return im;
}

void Send(QWidget& w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
          Qt::MouseButtons held = Qt::LeftButton) {
    const QPointF local(x, y);
    QMouseEvent e(type, local, w.mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void Press(QWidget& w, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, x, y, b, b);
}
void Move(QWidget& w, int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
    Send(w, QEvent::MouseMove, x, y, Qt::NoButton, held);
}
void Release(QWidget& w, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
}

QColor At(QWidget& w, int x, int y) {
    return w.grab().toImage().pixelColor(x, y);
}

// Counts the paint events the watched widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& Watched, int& Paints) : FPaints(Paints) { Watched.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++FPaints;
        return false;
    }

private:
    int& FPaints;
};

std::unique_ptr<TBitmap32> Handle(int w, int h) {
    auto b = std::make_unique<TBitmap32>(w, h);
    b->Clear(clRed32);
    return b;
}

} // namespace

// ---- Image button ----------------------------------------------------------

TEST(ImageButton, PictureChoiceByStateAndDown) {
    TImageButton b;
    b.resize(32, 32);
    b.SetBackgroundImage(Filled(32, 32, Qt::blue));
    b.SetNormalImage(Filled(10, 10, Qt::red));
    b.SetDownImage(Filled(10, 10, Qt::green));
    // Disabled with only NormalImage: NormalImage, centred.
    b.setEnabled(false);
    EXPECT_EQ(At(b, 16, 16), QColor(Qt::red));
    EXPECT_EQ(At(b, 10, 16), QColor(Qt::blue));
    b.setEnabled(true);
    b.show();
    Press(b, 16, 16);
    EXPECT_TRUE(b.Downing());
    EXPECT_EQ(At(b, 16, 16), QColor(Qt::green));
    // Dragging out shows it released; back in, pressed again.
    Move(b, 40, 16);
    EXPECT_FALSE(b.Downing());
    Move(b, 32, 32); // edges count as inside
    EXPECT_TRUE(b.Downing());
    int clicks = 0;
    b.OnClick = [&] {
        ++clicks;
        EXPECT_FALSE(b.Downing()); // cleared before the click fires
    };
    Release(b, 16, 16);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.Down()); // a click never switches Down
    // Down without any *2 picture: no state picture at all.
    b.SetDown(true);
    EXPECT_EQ(At(b, 16, 16), QColor(Qt::blue));
    b.SetNormalImage2(Filled(10, 10, Qt::yellow));
    EXPECT_EQ(At(b, 16, 16), QColor(Qt::yellow));
}

// The pointer over the button shows its hover picture and hover text colour,
// and leaving shows the normal ones again; a disabled button shows no hover.
TEST(ImageButton, HoverShowsTheMovePictureUntilThePointerLeaves) {
    TImageButton b;
    b.resize(60, 32);
    b.SetNormalImage(Filled(10, 10, Qt::red));
    b.SetMoveImage(Filled(10, 10, Qt::green));
    b.show();
    const auto enter = [&b] {
        QEnterEvent e(QPointF(30, 16), QPointF(30, 16), b.mapToGlobal(QPointF(30, 16)));
        QApplication::sendEvent(&b, &e);
    };
    const auto leave = [&b] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&b, &e);
    };
    EXPECT_EQ(At(b, 30, 16), QColor(Qt::red));
    enter();
    EXPECT_TRUE(b.Moving());
    EXPECT_EQ(At(b, 30, 16), QColor(Qt::green));
    leave();
    EXPECT_FALSE(b.Moving());
    EXPECT_EQ(At(b, 30, 16), QColor(Qt::red));
    b.setEnabled(false);
    enter();
    EXPECT_EQ(At(b, 30, 16), QColor(Qt::red)) << "disabled: no hover";
}

TEST(ImageButton, MultiTextModeFollowsBothTexts) {
    TImageButton b;
    b.SetText(QStringLiteral("one\r\ntwo"));
    EXPECT_TRUE(b.IsMultiTextMode());
    b.SetTextHint(QStringLiteral("a\rb"));
    b.SetText(QStringLiteral("one"));
    EXPECT_TRUE(b.IsMultiTextMode()); // the hint still has a return
    b.SetTextHint(QStringLiteral("ab"));
    EXPECT_FALSE(b.IsMultiTextMode());
}

TEST(ImageButton, MainTextIsClippedToItsMarginsHintGetsEllipsis) {
    TImageButton b;
    b.resize(60, 24);
    QPalette pal = b.palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Window, Qt::white);
    b.setPalette(pal);
    b.setAutoFillBackground(true);
    b.SetText(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    const QImage img = b.grab().toImage();
    bool inked = false;
    for (int y = 0; y < img.height(); ++y) {
        for (int x : {0, 1, 2, 57, 58, 59})
            EXPECT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
        for (int x = 3; x < 57; ++x)
            inked = inked || img.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(inked);
    // The hint: the same width, cut with an ellipsis instead (fewer inked
    // columns at the right end than a clipped run of M would leave).
    TImageButton h;
    h.resize(60, 24);
    h.setPalette(pal);
    h.setAutoFillBackground(true);
    h.SetTextHint(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    const QImage hi = h.grab().toImage();
    for (int y = 0; y < hi.height(); ++y)
        for (int x : {0, 1, 2, 57, 58, 59})
            EXPECT_EQ(hi.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    EXPECT_NE(img, hi);
}

TEST(ImageButton, ColourFromCodeClearsItsDefaultFlagFromLoadingNot) {
    TImageButton b;
    EXPECT_TRUE(b.DefaultColor(0));
    b.Loading = true;
    b.SetTextColorDown(Qt::red);
    EXPECT_TRUE(b.DefaultColor(1));
    EXPECT_EQ(b.TextColorDown(), b.palette().color(QPalette::WindowText)); // the flag wins
    b.Loading = false;
    b.SetTextColorMove(Qt::green);
    EXPECT_FALSE(b.DefaultColor(0));
    EXPECT_EQ(b.TextColorMove(), QColor(Qt::green));
    b.SetDefaultColor(0, true);
    EXPECT_EQ(b.TextColorMove(), b.palette().color(QPalette::WindowText));
}

// ---- Image scroll bar ------------------------------------------------------

TEST(ImageScrollBar, ThumbGeometryAndCapMinimum) {
    TImageScrollBar s;
    s.resize(200, 16);
    EXPECT_EQ(s.ThumbW(), 20);
    s.SetPosition(45);
    EXPECT_EQ(s.ThumbX(), 90);
    s.SetPicture(TImageScrollBar::ThumbL, Filled(8, 16, Qt::red));
    s.SetPicture(TImageScrollBar::ThumbCenter, Filled(10, 16, Qt::red));
    s.SetPicture(TImageScrollBar::ThumbR, Filled(8, 16, Qt::red));
    EXPECT_EQ(s.ThumbW(), 26);
}

TEST(ImageScrollBar, TrackPressWalksTowardsThePointer) {
    TImageScrollBar s;
    s.resize(200, 16);
    s.show();
    s.SetPosition(45); // thumb at 90..110
    Press(s, 40, 8);
    EXPECT_EQ(s.DragMode(), TImageScrollBar::sbdmLeft);
    EXPECT_TRUE(s.Timer().isActive());
    EXPECT_EQ(s.Timer().interval(), 55);
    EXPECT_EQ(s.Position(), 45); // nothing at the press itself
    s.TimerTick();
    EXPECT_EQ(s.Position(), 43);
    for (int i = 0; i < 100; ++i)
        s.TimerTick();
    EXPECT_LT(s.ThumbX(), 40); // stopped one step (4 px) past the pointer
    EXPECT_GE(s.ThumbX(), 36);
    Release(s, 40, 8);
    EXPECT_FALSE(s.Timer().isActive());

    // LargeChange below 4: the step is 0.
    s.SetLargeChange(3);
    const int before = s.Position();
    Press(s, 190, 8);
    EXPECT_EQ(s.DragMode(), TImageScrollBar::sbdmRight);
    s.TimerTick();
    EXPECT_EQ(s.Position(), before);
    Release(s, 190, 8);
}

TEST(ImageScrollBar, DragReachesMaxAndEqualValuesFireNothing) {
    TImageScrollBar s;
    s.resize(200, 16);
    s.show();
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    Press(s, 5, 8); // on the thumb at 0..20
    EXPECT_EQ(s.DragMode(), TImageScrollBar::sbdmThumb);
    Move(s, 400, 8);
    EXPECT_EQ(s.Position(), 100); // Max, not Max - PageSize
    Release(s, 400, 8);
    const int fired = changes;
    s.SetPosition(100);
    EXPECT_EQ(changes, fired);
}

// The pointer moved onto the thumb shows its hover pictures for as long as it
// stays; moved off the bar, the resting ones come back with a repaint.
TEST(ImageScrollBar, HoverPicturesFollowThePointerInAndOut) {
    QWidget window;
    window.resize(300, 80);
    auto* s = new TImageScrollBar(&window);
    s->setGeometry(50, 30, 200, 16);
    s->SetPicture(TImageScrollBar::ThumbC, Filled(1, 16, Qt::red));
    s->SetPicture(TImageScrollBar::ThumbMoveC, Filled(1, 16, Qt::green));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs()));
    int paints = 0;
    PaintCounter counter(*s, paints);
    // Thumb at 0..20 (Max 100, PageSize 10).
    QTest::mouseMove(s, QPoint(10, 8));
    ASSERT_TRUE(wctest::waitFor([&] { return s->underMouse(); }));
    EXPECT_EQ(At(*s, 10, 8), QColor(Qt::green));
    QTest::mouseMove(s, QPoint(12, 9)); // still on it
    EXPECT_EQ(At(*s, 10, 8), QColor(Qt::green));
    paints = 0;
    QTest::mouseMove(&window, QPoint(10, 70));
    ASSERT_TRUE(wctest::waitFor([&] { return !s->underMouse() && paints > 0; }))
        << "leaving the bar repaints it";
    EXPECT_EQ(At(*s, 10, 8), QColor(Qt::red));
}

TEST(ImageScrollBar, EmptyRangesDrawAtTheStartAndIgnoreDrags) {
    for (auto [max, page] : {std::pair{0, 10}, std::pair{50, 50}, std::pair{0, 0}}) {
        TImageScrollBar s;
        s.resize(200, 16);
        s.show();
        s.SetMax(max);
        s.SetPageSize(page);
        EXPECT_EQ(s.ThumbX(), 0);
        Press(s, s.ThumbW() / 2, 8);
        Move(s, 150, 8);
        Release(s, 150, 8);
        EXPECT_EQ(s.Position(), 0) << max << "/" << page;
        s.grab(); // paints without dividing by zero
    }
}

// ---- Position bar ----------------------------------------------------------

TEST(PosBar, ValueAndPixelMappingRoundsHalvesToEven) {
    TPosbar b;
    b.resize(150, 24);
    struct Row {
        int64_t min, max, v, px;
    };
    for (Row r :
         {Row{0, 100, 1, 2}, Row{0, 100, 3, 4}, Row{0, 300, 1, 0}, Row{0, 300, 5, 2}, Row{-50, 50, 0, 75}}) {
        b.SetMin(r.min), b.SetMax(r.max), b.SetMin(r.min);
        EXPECT_EQ(b.ValueToPixel(r.v), r.px) << r.min << ".." << r.max << " v " << r.v;
    }
    b.SetMin(0), b.SetMax(300);
    EXPECT_EQ(b.PixelToValue(1), 2); // 1/150*300 = 2
    b.SetMax(75);
    EXPECT_EQ(b.PixelToValue(1), 0); // 0.5 -> 0
    EXPECT_EQ(b.PixelToValue(3), 2); // 1.5 -> 2
    EXPECT_EQ(b.PixelToValue(5), 2); // 2.5 -> 2
    EXPECT_EQ(b.PixelToValue(-9), 0);
    EXPECT_EQ(b.PixelToValue(999), 75);
}

TEST(PosBar, LimitsOfPositionAndCut) {
    TPosbar b;
    b.SetPosition(500);
    EXPECT_EQ(b.Position(), 100);
    b.SetMax(40);
    EXPECT_EQ(b.Position(), 40);
    // MinCutSize above the range becomes the range.
    b.SetMinCutSize(1000);
    EXPECT_EQ(b.MinCutSize(), 40);
    // CutBegin near a CutEnd close to Min may end below Min.
    TPosbar c;
    c.SetMinCutSize(10);
    c.SetCutEnd(5);
    EXPECT_EQ(c.CutEnd(), 10); // raised to CutBegin + MinCutSize
    c.SetCutEnd(5);
    c.SetCutBegin(3);
    EXPECT_EQ(c.CutBegin(), 0);
    // A cut point written with the value it holds is still brought into the
    // range: 0 with a minimum of 40 reads 40.
    TPosbar d;
    d.SetMax(3000000);
    d.SetMin(40);
    d.SetMinCutSize(500000);
    d.SetCutEnd(3000000);
    d.SetCutBegin(0);
    EXPECT_EQ(d.CutBegin(), 40);
}

TEST(PosBar, DragEvents) {
    TPosbar b;
    b.resize(100, 24);
    b.show();
    std::vector<std::pair<TMovingState, int64_t>> begins, ends;
    int moves = 0;
    b.OnChangePosBegin = [&](TPosbar*, TMovingState s, int64_t p) { begins.push_back({s, p}); };
    b.OnChangePosMoving = [&](TPosbar*, TMovingState, int64_t) { ++moves; };
    b.OnChangePosEnd = [&](TPosbar*, TMovingState s, int64_t p) { ends.push_back({s, p}); };
    Press(b, 30, 12, Qt::RightButton);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].first, msNone);
    EXPECT_EQ(b.Position(), 0);
    Release(b, 30, 12, Qt::RightButton);
    // A left click jumps; a drag that ends where it began still ends.
    Press(b, 30, 12);
    EXPECT_EQ(begins.back(), (std::pair{msProgress, int64_t(30)}));
    Move(b, 30, 12);
    EXPECT_EQ(moves, 0); // the pointer has not moved
    Release(b, 30, 12);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.back(), (std::pair{msProgress, int64_t(30)}));
    Press(b, 30, 12);
    Move(b, 60, 12);
    Release(b, 70, 12);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(b.Position(), 70);
}

TEST(PosBar, EmptyFillIsOnePixelWithoutTheExtension) {
    TPosbar b;
    b.resize(150, 24);
    b.SetForeColor(Qt::red);
    b.SetThumbImage(Filled(10, 10, Qt::transparent));
    b.FullLineWidth = true;
    const int row = (24 - 10) / 2 + 5;
    const QImage img = b.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, row), QColor(Qt::red)); // s = thumb width div 2
    EXPECT_EQ(img.pixelColor(4, row), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(6, row), QColor(Qt::white));
    b.SetPosition(50);
    const QImage half = b.grab().toImage();
    EXPECT_EQ(half.pixelColor(1, row), QColor(Qt::red)); // the extension of a real fill
    EXPECT_EQ(half.pixelColor(5 + 70, row), QColor(Qt::red));
    EXPECT_EQ(half.pixelColor(5 + 71, row), QColor(Qt::white));
}

TEST(PosBar, EmptyRangeMapsToTheStartAndDragsChangeNothing) {
    TPosbar b;
    b.resize(150, 24);
    b.show();
    b.SetMax(0);
    b.SetCutMode(true);
    EXPECT_EQ(b.ValueToPixel(0), 0);
    Press(b, 80, 12);
    Move(b, 120, 12);
    Release(b, 120, 12);
    EXPECT_EQ(b.Position(), 0);
    b.grab();
    TPosbar tiny; // a track of no length
    tiny.SetThumbImage(Filled(20, 10, Qt::red));
    tiny.resize(20, 24);
    EXPECT_EQ(tiny.ValueToPixel(50), 0);
    EXPECT_EQ(tiny.PixelToValue(10), 0);
    tiny.grab();
}

TEST(PosBar, VerticalOrientationRunsUpTheHeight) {
    TPosbar b;
    b.SetVerticalOrientation(true);
    b.resize(5, 150);
    b.SetSize(12);
    EXPECT_EQ(b.width(), 12); // the track's thickness is across the width
    b.resize(24, 150);
    b.SetForeColor(Qt::red);
    b.SetPosition(50); // filled from the bottom up to 75 px
    const QImage img = b.grab().toImage();
    EXPECT_EQ(img.pixelColor(12, 149 - 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(12, 149 - 74), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(12, 149 - 80), QColor(Qt::white));
    EXPECT_NE(img.pixelColor(3, 149 - 10), QColor(Qt::red)); // the track lies across at (24 - 12) div 2
    b.show();
    Press(b, 12, 30); // 120 px up: 80 %
    EXPECT_EQ(b.Position(), 80);
    Move(b, 20, 30); // across only: no step
    Release(b, 12, 135);
    EXPECT_EQ(b.Position(), 10);

    // Handles: 12 px across, 8 px along; the right one sits at the top.
    TPosbar c;
    c.SetVerticalOrientation(true);
    c.resize(24, 150);
    c.SetCutLeftImage(Filled(12, 8, Qt::blue));
    c.SetCutRightImage(Filled(12, 8, Qt::green));
    c.SetCutMode(true);
    c.show();
    const QImage cut = c.grab().toImage();
    EXPECT_EQ(cut.pixelColor(20, 3), QColor(Qt::green));  // along 142..150, across 17..29
    EXPECT_EQ(cut.pixelColor(20, 146), QColor(Qt::blue)); // along 0..8
    Press(c, 20, 4);                                      // grabbed 4 px above the handle's lower edge
    EXPECT_EQ(c.Moving(), msRightCut);
    Release(c, 20, 71); // along 79: v(79 - 8 - 4) = 67 / 134
    EXPECT_EQ(c.CutEnd(), 50);
}

// ---- Cut bar and knob ------------------------------------------------------

TEST(CutBar, DraggingTheLeftHandleOntoTheRightStopsAtMinCutSize) {
    TCutBar c;
    c.resize(265, 24); // track of 255 px with 10-px handles
    c.show();
    const auto h = Handle(10, 10);
    c.SetCutLeftImage(h.get());
    c.SetCutRightImage(h.get());
    c.SetMax(255);
    c.SetCutEnd(255);
    c.SetMinCutSize(16);
    c.PaintToBuffer();
    EXPECT_EQ(c.LastCutLeft(), QPoint(0, 7));
    int changes = 0;
    c.OnCutChange = [&] { ++changes; };
    Press(c, 5, 12);
    EXPECT_EQ(c.Moving(), cbmsLeftCut);
    Move(c, 250, 12);
    Release(c, 262, 12);
    EXPECT_EQ(c.CutBegin(), 255 - 16);
    EXPECT_EQ(changes, 2); // one move, one release
}

TEST(CutBar, WritersNormalise) {
    TCutBar c;
    c.SetMax(255);
    c.SetMinCutSize(16);
    c.SetCutBegin(50);
    c.SetCutEnd(100);
    c.SetCutEnd(10);
    EXPECT_EQ(c.CutEnd(), 66);
    c.SetCutEnd(255);
    c.SetCutBegin(250);
    EXPECT_EQ(c.CutBegin(), 239);
    c.SetMin(300); // above Max: the pair is swapped
    EXPECT_EQ(c.Min(), 255);
    EXPECT_EQ(c.Max(), 300);
    EXPECT_EQ(c.CutBegin(), 255);
    EXPECT_LE(c.MinCutSize(), 45);
}

TEST(CutBar, TrackClickFiresOnceOnRelease) {
    TCutBar c;
    c.show();
    const auto h = Handle(10, 10);
    c.SetCutLeftImage(h.get());
    c.SetCutRightImage(h.get());
    c.PaintToBuffer();
    int changes = 0;
    c.OnCutChange = [&] { ++changes; };
    Press(c, 70, 12);
    EXPECT_EQ(c.Moving(), cbmsNone);
    Move(c, 80, 12);
    EXPECT_EQ(changes, 0);
    Release(c, 80, 12);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.CutBegin(), 0);
    EXPECT_EQ(c.CutEnd(), 100);
}

TEST(CutBar, EmptyRangeKeepsHandlesAtTheStart) {
    TCutBar c;
    c.show();
    const auto h = Handle(10, 10);
    c.SetCutLeftImage(h.get());
    c.SetCutRightImage(h.get());
    c.SetMax(0);
    c.PaintToBuffer();
    EXPECT_EQ(c.LastCutLeft().x(), 0);
    EXPECT_EQ(c.LastCutRight().x(), 0);
    Press(c, 3, 12);
    Move(c, 100, 12);
    Release(c, 100, 12);
    EXPECT_EQ(c.CutBegin(), 0);
    EXPECT_EQ(c.CutEnd(), 0);
}

TEST(CutBar, SystemColoursAreResolvedWhenWritten) {
    QPalette pal = QApplication::palette();
    const QPalette saved = pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    QApplication::setPalette(pal);
    TCutBar c;
    c.resize(40, 24);
    c.SetBackColor(clBtnFace);
    EXPECT_EQ(c.BackColor(), 0x1E140A); // read back as the colour in use
    c.SetBorderColor(0x0000FF);         // ordinary colours: red in the low byte
    EXPECT_EQ(c.BorderColor(), 0x0000FF);
    c.PaintToBuffer();
    EXPECT_EQ(c.Buffer().Pixel(0, 0), Color32(10, 20, 30));
    EXPECT_EQ(c.Buffer().Pixel(0, (24 - 3) / 2 - 1), clRed32); // the track's frame
    TVeyKnob k;
    k.resize(20, 20);
    k.Color = clBtnFace;
    k.PaintToBuffer();
    EXPECT_EQ(k.Buffer().Pixel(0, 0), Color32(10, 20, 30));
    QApplication::setPalette(saved);
}

TEST(VeyKnob, PointerAngles) {
    TVeyKnob k;
    k.resize(100, 100);
    struct Row {
        int x, y, angle;
    };
    for (Row r : {Row{50, 0, 0}, Row{100, 50, 90}, Row{50, 100, 180}, Row{0, 50, 270}, Row{49, 0, 359}})
        EXPECT_EQ(k.PointerAngle(r.x, r.y), r.angle) << r.x << "," << r.y;
    // Just left of straight up, close to the centre row: 360 by rounding, never negative.
    const int a = k.PointerAngle(49, 49 - 200);
    EXPECT_TRUE(a == 359 || a == 360) << a;
}

TEST(VeyKnob, AngleEventsAndTurningTheKnob) {
    TVeyKnob k;
    k.resize(60, 60);
    k.show();
    TBitmap32 arrow(10, 30);
    arrow.Clear(clTransparent32);
    arrow.FillRectS(3, 0, 7, 10, clRed32); // points up
    k.SetBitmapKnob(&arrow);
    int changes = 0;
    k.OnChangeAngle = [&] { ++changes; };
    k.SetAngle(90);
    EXPECT_EQ(changes, 0);
    Press(k, 30, 50);
    EXPECT_EQ(k.Angle(), 180);
    EXPECT_EQ(changes, 1);
    Move(k, 30, 50);
    EXPECT_EQ(changes, 1);
    Release(k, 30, 50);
    // Painted pointing down: red below the centre, none above.
    k.PaintToBuffer();
    EXPECT_EQ(k.Buffer().Pixel(30, 40) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(k.Buffer().Pixel(30, 20), clWhite32);
    Press(k, 30, 50, Qt::RightButton);
    EXPECT_EQ(changes, 1);
}
