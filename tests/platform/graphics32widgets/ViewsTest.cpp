// The picture views on the offscreen platform: where a picture layer shows in
// each scale mode, the rubber band's handles, proportions and limits, mouse
// dispatch to layers, scrolling and zooming, repainting on change, and the
// paint box. Pixels are read back from the rendered widget.
#include "TBitmap32List.h"
#include "TImage32.h"
#include "TLayers.h"
#include "TPaintBox32.h"
#include "Waiting.h"
#include "Wheel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr TColor32 kBack = 0xFF404040u, kPicture = 0xFF0000FFu, kLayer = 0xFFFF0000u;

QImage Render(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether the rendered rectangle r (view pixels) is exactly where colour c is:
// all of r's pixels are c and the ring one pixel outside is not.
::testing::AssertionResult ShowsAt(const QImage& img, const TRect& r, TColor32 c) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (img.pixel(x, y) != c)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") is " << std::hex << img.pixel(x, y);
    for (int x = r.Left; x < r.Right; ++x)
        for (int y : {r.Top - 1, r.Bottom})
            if (y >= 0 && y < img.height() && img.pixel(x, y) == c)
                return ::testing::AssertionFailure() << "colour spills to (" << x << "," << y << ")";
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x : {r.Left - 1, r.Right})
            if (x >= 0 && x < img.width() && img.pixel(x, y) == c)
                return ::testing::AssertionFailure() << "colour spills to (" << x << "," << y << ")";
    return ::testing::AssertionSuccess();
}

TBitmapLayer* AddRedLayer(TCustomImage32& view, const TFloatRect& where) {
    auto* layer = view.Layers().Add<TBitmapLayer>();
    layer->Bitmap().SetSize(4, 4);
    layer->Bitmap().Clear(kLayer);
    layer->SetScaled(true);
    layer->SetLocation(where);
    layer->SetMouseEvents(true);
    return layer;
}

void Press(QWidget& w, int x, int y, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(&w, Qt::LeftButton, m, QPoint(x, y));
}
void Release(QWidget& w, int x, int y, Qt::KeyboardModifiers m = {}) {
    QTest::mouseRelease(&w, Qt::LeftButton, m, QPoint(x, y));
}

} // namespace

TEST(ViewsLayout, BitmapLayerShowsAtTheMappedPositionInEveryScaleMode) {
    struct Case {
        const char* what;
        TScaleMode mode;
        TBitmapAlign align;
        TFloat scale;
        int bw, bh;
        TFloat offsetX;
        TRect picture, layer; // expected, in view pixels
    } cases[] = {
        {"normal, top left", smNormal, baTopLeft, 3, 100, 50, 0, Rect(0, 0, 100, 50), Rect(20, 10, 40, 30)},
        {"normal, centred", smNormal, baCenter, 3, 100, 50, 0, Rect(50, 50, 150, 100), Rect(70, 60, 90, 80)},
        {"scale 1.5 with offset", smScale, baTopLeft, 1.5f, 100, 50, 5, Rect(5, 0, 155, 75),
         Rect(35, 15, 65, 45)},
        {"stretch", smStretch, baTopLeft, 1, 100, 50, 0, Rect(0, 0, 200, 150), Rect(40, 30, 80, 90)},
        {"optimal, larger picture fitted", smOptimal, baCenter, 1, 400, 100, 0, Rect(0, 50, 200, 100),
         Rect(10, 55, 20, 65)},
        {"optimal, smaller picture kept", smOptimal, baTopLeft, 1, 100, 50, 0, Rect(0, 0, 100, 50),
         Rect(20, 10, 40, 30)},
        {"optimal scaled, 3 fitted to 2", smOptimalScaled, baTopLeft, 3, 100, 50, 0, Rect(0, 0, 200, 100),
         Rect(40, 20, 80, 60)},
        {"optimal scaled, 1.5 kept", smOptimalScaled, baTopLeft, 1.5f, 100, 50, 0, Rect(0, 0, 150, 75),
         Rect(30, 15, 60, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TImage32 view;
        view.resize(200, 150);
        view.SetColor(kBack);
        view.Bitmap().SetSize(c.bw, c.bh);
        view.Bitmap().Clear(kPicture);
        view.SetScaleMode(c.mode);
        view.SetBitmapAlign(c.align);
        view.SetScale(c.scale);
        view.SetOffsetHorz(c.offsetX);
        AddRedLayer(view, FloatRect(20, 10, 40, 30));
        const QImage img = Render(view);
        EXPECT_EQ(view.GetBitmapRect(), c.picture);
        EXPECT_TRUE(ShowsAt(img, c.layer, kLayer));
        // The picture shows round the layer, the background round the picture.
        EXPECT_EQ(img.pixel(c.layer.Left - 1, c.layer.Top), kPicture);
        if (c.picture.Right < 200) {
            EXPECT_EQ(img.pixel(c.picture.Right - 1, c.picture.Top), kPicture);
            EXPECT_EQ(img.pixel(c.picture.Right, c.picture.Top), kBack);
        }
        // And back: the view pixel maps onto the picture pixel.
        EXPECT_EQ(view.ControlToBitmap(Point(c.layer.Left, c.layer.Top)), Point(20, 10));
    }
}

TEST(ViewsLayout, ImgViewCentresScrollsAndZoomsAboutTheCentre) {
    TImgView32 view;
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    view.SetColor(kBack);
    view.Bitmap().SetSize(100, 50);
    view.Bitmap().Clear(kPicture);
    view.SetScaleMode(smScale);
    AddRedLayer(view, FloatRect(20, 10, 40, 30));
    // Small picture: no scroll bars, centred.
    EXPECT_TRUE(view.HorzScroll()->isHidden());
    EXPECT_TRUE(ShowsAt(Render(view), Rect(70, 60, 90, 80), kLayer));
    // Zoom to 4 keeps the picture point at the centre (50, 25) there.
    view.SetScale(4);
    EXPECT_FALSE(view.HorzScroll()->isHidden());
    EXPECT_FALSE(view.VertScroll()->isHidden());
    const TRect vp = view.GetViewportRect();
    EXPECT_EQ(vp.Width(), 200 - view.VertScroll()->width());
    const TFloatPoint c = view.ControlToBitmap(FloatPoint(vp.Width() / 2.0f, vp.Height() / 2.0f));
    EXPECT_NEAR(c.X, 50, 0.5);
    EXPECT_NEAR(c.Y, 25, 0.5);
    // Scrolled to the top left: the layer at 4x from the origin.
    view.HorzScroll()->setValue(0);
    view.VertScroll()->setValue(0);
    EXPECT_TRUE(ShowsAt(Render(view), Rect(80, 40, 160, 120), kLayer));
    // The offsets cannot pull a larger picture away from the viewport's edge.
    view.SetOffsetHorz(50);
    EXPECT_EQ(view.CachedShiftX(), 0);
    view.Scroll(1000, 1000);
    EXPECT_EQ(view.GetBitmapRect().Right, vp.Width());
    EXPECT_EQ(view.GetBitmapRect().Bottom, vp.Height());
}

// The wheel scrolls a zoomed picture three steps of the bar a notch, down
// and (with Shift) sideways; a fine wheel's or a touch pad's parts of a
// notch add up to the same, none lost.
TEST(ViewsLayout, ImgViewWheelPartsScrollTheirShareOfANotch) {
    TImgView32 view;
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    view.Bitmap().SetSize(100, 50);
    view.SetScaleMode(smScale);
    view.SetScale(8);
    const struct {
        Qt::KeyboardModifiers Modifiers;
        QScrollBar* Bar;
    } axes[] = {{Qt::NoModifier, view.VertScroll()}, {Qt::ShiftModifier, view.HorzScroll()}};
    for (const auto& [modifiers, bar] : axes) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "down" : "sideways");
        bar->setValue(0);
        const int notch = 3 * bar->singleStep();
        ASSERT_GT(bar->maximum(), 4 * notch) << "room to scroll";
        wctest::turnWheel(view, -30, 3, modifiers);
        EXPECT_LT(bar->value(), notch) << "three quarters of a notch scroll less than one";
        wctest::turnWheel(view, -30, 1, modifiers);
        EXPECT_EQ(bar->value(), notch);
        wctest::turnWheel(view, -15, 8, modifiers);
        EXPECT_EQ(bar->value(), 2 * notch);
        wctest::turnWheel(view, -120, 1, modifiers);
        EXPECT_EQ(bar->value(), 3 * notch);
        wctest::turnWheel(view, 120, 1, modifiers);
        EXPECT_EQ(bar->value(), 2 * notch) << "turned back";
    }
}

TEST(ViewsPaint, PictureAndLayerChangesRepaint) {
    TImage32 view;
    view.resize(60, 40);
    view.Bitmap().SetSize(60, 40);
    view.Bitmap().Clear(kPicture);
    EXPECT_EQ(Render(view).pixel(5, 5), kPicture);
    view.Bitmap().FillRectS(0, 0, 10, 10, clGreen32); // no explicit invalidation
    EXPECT_EQ(Render(view).pixel(5, 5), clGreen32);
    TBitmapLayer* layer = AddRedLayer(view, FloatRect(0, 0, 10, 10));
    EXPECT_EQ(Render(view).pixel(5, 5), kLayer);
    layer->Bitmap().Clear(clWhite32);
    EXPECT_EQ(Render(view).pixel(5, 5), clWhite32);
    layer->SetVisible(false);
    EXPECT_EQ(Render(view).pixel(5, 5), clGreen32);
    // Custom stages get the buffer; the overlay paints on top.
    view.SetOnInitStages([&] { view.PaintStages().push_back({PST_CUSTOM, 0}); });
    int stageCalls = 0, overlays = 0;
    view.OnPaintStage = [&](TBitmap32& buffer, unsigned stage) {
        ++stageCalls;
        EXPECT_EQ(stage, 3u);
        buffer.FillRectS(20, 20, 30, 30, clWhite32);
    };
    view.OnGDIOverlay = [&](QPainter&) { ++overlays; };
    view.Invalidate();
    const QImage img = Render(view);
    EXPECT_EQ(img.pixel(25, 25), clWhite32);
    EXPECT_EQ(stageCalls, 1);
    EXPECT_EQ(overlays, 1);
}

namespace {

// A view with a picture layer and a rubber band around it, shown.
struct BandFixture {
    TImage32 view;
    TBitmapLayer* child;
    TRubberbandLayer* band;
    explicit BandFixture(TFloat scale = 1) {
        view.resize(300, 300);
        view.Bitmap().SetSize(300, 300);
        view.Bitmap().Clear(kPicture);
        view.SetScaleMode(smScale);
        view.SetScale(scale);
        child = AddRedLayer(view, FloatRect(50, 50, 150, 130));
        band = view.Layers().Add<TRubberbandLayer>();
        band->MinWidth = 20;
        band->MinHeight = 20;
        band->SetChildLayer(child);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    }
    // Moves are sent as events of their own: QTest's moves carry no keys.
    void Move(int x, int y, Qt::KeyboardModifiers m) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), view.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::LeftButton, m);
        QApplication::sendEvent(&view, &e);
    }
    void Drag(int x, int y, int dx, int dy, Qt::KeyboardModifiers m = {}) {
        Press(view, x, y, m);
        Move(x + dx / 2, y + dy / 2, m);
        Move(x + dx, y + dy, m);
        Release(view, x + dx, y + dy, m);
    }
};

} // namespace

TEST(ViewsRubberband, ResizesFromEveryHandle) {
    struct Case {
        const char* what;
        int x, y; // where the drag starts (view pixels)
        TRBDragState state;
        TFloatRect want;
    } cases[] = {
        {"top left", 50, 50, dsSizeTL, FloatRect(60, 57, 150, 130)},
        {"top", 100, 50, dsSizeT, FloatRect(50, 57, 150, 130)},
        {"top right", 150, 50, dsSizeTR, FloatRect(50, 57, 160, 130)},
        {"right", 150, 90, dsSizeR, FloatRect(50, 50, 160, 130)},
        {"bottom right", 150, 130, dsSizeBR, FloatRect(50, 50, 160, 137)},
        {"bottom", 100, 130, dsSizeB, FloatRect(50, 50, 150, 137)},
        {"bottom left", 50, 130, dsSizeBL, FloatRect(60, 50, 150, 137)},
        {"left", 50, 90, dsSizeL, FloatRect(60, 50, 150, 130)},
        {"inside moves", 100, 90, dsMove, FloatRect(60, 57, 160, 137)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BandFixture f;
        EXPECT_EQ(f.band->GetDragState(c.x, c.y), c.state);
        int changes = 0;
        f.band->OnUserChange = [&] { ++changes; };
        f.Drag(c.x, c.y, 10, 7);
        EXPECT_EQ(f.band->Location(), c.want);
        EXPECT_EQ(f.child->Location(), c.want); // the child follows
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(f.band->IsDragging());
        // The child shows at its new place.
        const QImage img = Render(f.view);
        EXPECT_EQ(img.pixel(int(c.want.Left) + 8, int(c.want.Top) + 8), kLayer);
    }
}

TEST(ViewsRubberband, ProportionsLimitsAndScaledViews) {
    struct Case {
        const char* what;
        unsigned options;
        Qt::KeyboardModifiers keys;
        int x, y, dx, dy;
        TFloatRect want;
    } cases[] = {
        // 100 x 80: ratio 1.25 kept.
        {"corner follows the larger change",
         roProportional,
         {},
         150,
         130,
         20,
         0,
         FloatRect(50, 50, 170, 146)},
        {"side centres the other way", roProportional, {}, 150, 90, 20, 0, FloatRect(50, 42, 170, 138)},
        {"shift asks for proportions", 0, Qt::ShiftModifier, 150, 130, 20, 0, FloatRect(50, 50, 170, 146)},
        {"never below the minimum", 0, {}, 50, 50, 200, 200, FloatRect(130, 110, 150, 130)},
        {"minimum with proportions", roProportional, {}, 150, 130, -200, -200, FloatRect(50, 50, 75, 70)},
        {"free corner", 0, {}, 150, 130, 20, 0, FloatRect(50, 50, 170, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BandFixture f;
        f.band->Options = c.options;
        f.Drag(c.x, c.y, c.dx, c.dy, c.keys);
        EXPECT_EQ(f.band->Location(), c.want);
    }
    // At view scale 2 the band's location stays in picture pixels: a drag of
    // 20 view pixels moves the right edge by 10.
    BandFixture f(2);
    EXPECT_EQ(f.band->GetDragState(300, 180), dsSizeR);
    f.Drag(300, 180, 20, 0);
    EXPECT_EQ(f.band->Location(), FloatRect(50, 50, 160, 130));
    // The resize event may change the proposal.
    f.band->OnResizing = [](const TFloatRect& old, TFloatRect& proposed, TRBDragState state, TShiftState) {
        EXPECT_EQ(state, dsSizeB);
        proposed.Bottom = old.Bottom + 1;
    };
    f.Drag(210, 260, 0, 40);
    EXPECT_EQ(f.band->Location(), FloatRect(50, 50, 160, 131));
}

TEST(ViewsMouse, ClicksReachTheLayerUnderThemOrNone) {
    TImage32 view;
    view.resize(200, 200);
    view.Bitmap().SetSize(200, 200);
    view.Bitmap().Clear(kPicture);
    TBitmapLayer* a = AddRedLayer(view, FloatRect(10, 10, 60, 60));
    TBitmapLayer* b = AddRedLayer(view, FloatRect(40, 40, 100, 100));
    // b's left half is transparent and hit-tested by alpha: clicks there fall through to a.
    b->Bitmap().FillRect(0, 0, 2, 4, 0);
    b->AlphaHit = true;
    TRubberbandLayer* band = view.Layers().Add<TRubberbandLayer>();
    band->SetVisible(false);
    TCustomLayer* selected = nullptr;
    int layerDowns = 0;
    a->OnMouseDown = [&](TMouseButton, TShiftState, int, int) { ++layerDowns; };
    view.OnMouseDown = [&](TMouseButton button, TShiftState, int x, int y, TCustomLayer* layer) {
        EXPECT_EQ(button, mbLeft);
        (void)x;
        (void)y;
        // How the editors select: the band goes round the picked layer, or away.
        selected = layer == band ? selected : layer;
        auto* positioned = dynamic_cast<TPositionedLayer*>(selected);
        band->SetChildLayer(positioned);
        band->SetVisible(positioned != nullptr);
    };
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    struct Click {
        int x, y;
        TCustomLayer* want;
    } clicks[] = {
        {45, 45, a},         // b's transparent part: through to a
        {20, 20, a},         // inside the band round a: the band takes it, a stays selected
        {80, 80, b},         // b's opaque part
        {150, 150, nullptr}, // outside every layer: none
        {95, 95, b},         {5, 195, nullptr},
    };
    for (const Click& c : clicks) {
        Press(view, c.x, c.y);
        Release(view, c.x, c.y);
        EXPECT_EQ(selected, c.want) << c.x << "," << c.y;
        EXPECT_EQ(band->Visible(), c.want != nullptr);
        EXPECT_EQ(view.Layers().MouseListener(), nullptr); // released
    }
    EXPECT_EQ(layerDowns, 1);
    // Freeing the selected layer clears the band's child.
    band->SetChildLayer(b);
    view.Layers().Remove(b);
    EXPECT_EQ(band->ChildLayer(), nullptr);
}

TEST(ViewsPaintBox, PaintsItsBufferAndPassesMouseEvents) {
    TPaintBox32 box;
    box.resize(40, 30);
    int paints = 0;
    box.OnPaintBuffer = [&](TBitmap32& buffer) {
        ++paints;
        EXPECT_EQ(buffer.Width(), 40);
        EXPECT_EQ(buffer.Height(), 30);
        buffer.Clear(kPicture);
        buffer.FillRectS(10, 10, 20, 20, kLayer);
    };
    QImage img = Render(box);
    EXPECT_TRUE(ShowsAt(img, Rect(10, 10, 20, 20), kLayer));
    EXPECT_EQ(paints, 1);
    Render(box);
    EXPECT_EQ(paints, 1); // the buffer is kept until invalidated
    box.Invalidate();
    Render(box);
    EXPECT_EQ(paints, 2);
    std::vector<std::string> got;
    box.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
        got.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                      ((s & ssCtrl) ? " ctrl" : ""));
    };
    box.OnMouseUp = [&](TMouseButton b, TShiftState, int x, int y) {
        got.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, wctest::waitBoundMs()));
    QTest::mousePress(&box, Qt::RightButton, Qt::ControlModifier, QPoint(7, 9));
    QTest::mouseRelease(&box, Qt::RightButton, Qt::ControlModifier, QPoint(8, 9));
    EXPECT_EQ(got, (std::vector<std::string>{"down 1 7,9 ctrl", "up 1 8,9"}));
}

TEST(ViewsBitmapList, HoldsNumberedPictures) {
    TBitmap32List list;
    list.Add()->SetSize(3, 2);
    list.Add()->SetSize(5, 5);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Bitmap(1)->Width(), 5);
    EXPECT_EQ(list.Bitmap(2), nullptr);
    EXPECT_EQ(list.Bitmap(-1), nullptr);
    list.Delete(0);
    EXPECT_EQ(list.Bitmap(0)->Width(), 5);
}
