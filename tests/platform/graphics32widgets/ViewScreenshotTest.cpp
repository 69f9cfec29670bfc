// A picture view as a person sees it: a TImgView32 zoomed so its scroll bars
// show, a picture layer with an arrow and a rubber band round it. The window
// is shown, grabbed from the screen and saved as a PNG (under a real X server
// when run with the xvfb label), then the grab is checked where the picture,
// the layer and the band's dashed frame must be.
#include "ScreenGrab.h"
#include "TImage32.h"
#include "TLayers.h"
#include "TLine32.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr TColor32 kLayerFill = 0xFFF0A030u;

} // namespace

TEST(ViewScreenshot, ImgViewWithBitmapLayerAndRubberband) {
    TImgView32 view;
    view.setWindowTitle("TImgView32");
    view.resize(400, 300);
    view.SetColor(0xFF303030u);
    // The picture: a vertical gradient with a caption.
    TBitmap32& pic = view.Bitmap();
    pic.SetSize(320, 200);
    for (int y = 0; y < 200; ++y)
        pic.HorzLineS(0, y, 319, Color32(20, 60 + y / 2, 120 + y / 2));
    pic.Font.Name = "Arial";
    pic.Font.SetHeight(-28);
    pic.RenderText(12, 150, "Wipecrafter", 2, clWhite32);
    view.SetScaleMode(smScale);
    view.SetScale(1.5f); // zooms about the centre: scroll back to the top left
    view.HorzScroll()->setValue(0);
    view.VertScroll()->setValue(0);

    auto* layer = view.Layers().Add<TBitmapLayer>();
    layer->Bitmap().SetSize(100, 70);
    layer->Bitmap().Clear(kLayerFill);
    TLine32 arrow;
    arrow.SetPoints({{10, 60}, {50, 20}, {90, 35}});
    arrow.ArrowEnd.Style = asFourPoint;
    arrow.ArrowStart.Style = asCircle;
    arrow.Draw(layer->Bitmap(), 4, clWhite32, clBlack32);
    layer->SetScaled(true);
    layer->SetLocation(FloatRect(60, 40, 160, 110));
    auto* band = view.Layers().Add<TRubberbandLayer>();
    band->SetChildLayer(layer);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    // Drawn once the layer and the scroll bars' corner are on the screen.
    const QImage shot = wctest::grabWhen(view, [&](const QImage& s) {
        return s.pixel(100, 70) == kLayerFill && s.pixel(398, 298) == view.palette().window().color().rgb();
    });
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("ImgView32")));

    ASSERT_EQ(shot.size(), QSize(400, 300));
    // Both scroll bars show: 480 x 300 does not fit.
    EXPECT_FALSE(view.HorzScroll()->isHidden());
    EXPECT_FALSE(view.VertScroll()->isHidden());
    // The corner between them is the window colour, not left unpainted.
    EXPECT_EQ(shot.pixel(398, 298), view.palette().window().color().rgb());
    // The layer at 1.5 x (60, 40)-(160, 110): (90, 60)-(240, 165).
    EXPECT_EQ(shot.pixel(100, 70), kLayerFill);
    EXPECT_EQ(shot.pixel(230, 75), kLayerFill);
    // The picture round it.
    const QRgb outside = shot.pixel(60, 30);
    EXPECT_EQ(qRed(outside), 20);
    EXPECT_GT(qBlue(outside), 120);
    // The dashed frame along the top edge: white and black, nothing else,
    // between the corner and the middle handle.
    int white = 0, black = 0;
    for (int x = 100; x < 150; ++x) {
        const QRgb c = shot.pixel(x, 60) | 0xFF000000u;
        white += c == 0xFFFFFFFFu;
        black += c == 0xFF000000u;
    }
    EXPECT_GT(white, 15);
    EXPECT_GT(black, 15);
    EXPECT_EQ(white + black, 50);
    // A corner handle: white inside a black frame.
    EXPECT_EQ(shot.pixel(90, 60) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(87, 57) | 0xFF000000u, 0xFF000000u);
}
