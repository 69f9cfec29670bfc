// The selection layers: turning a picture layer about its centre, the
// selection frame and markers of a picture layer and of the sizing band (drawn
// into a buffer and read back), and clicks through the band where the
// selected picture is transparent (a real view, mouse events sent to it).
#include "ProgramFolder.h"
#include "QzBitmapLayer.h"
#include "TImage32.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr TColor32 kSelectionBack = 0xFF404040u, kMarker = 0xFF00FF00u, kPic = 0xFFFF0000u;

// A program folder of the test's own whose markers are plain green squares
// (5 x 5), or none at all; the real one is put back afterwards.
class MarkerFolder {
public:
    explicit MarkerFolder(bool withMarkers) {
        if (withMarkers) {
            QDir().mkpath(mDir.file(QStringLiteral("Resources/Images")));
            QImage m(5, 5, QImage::Format_ARGB32);
            m.fill(QColor::fromRgba(kMarker));
            m.save(mDir.file(QStringLiteral("Resources/Marker1.png")));
            m.save(mDir.file(QStringLiteral("Resources/Images/Marker2.png")));
        }
        SetProgramFolder(mDir.path());
    }
    ~MarkerFolder() { SetProgramFolder(wctest::programDir()); }

private:
    wctest::TempDir mDir;
};

void Fill(TBitmap32& b, int w, int h, TColor32 c) {
    b.SetSize(w, h);
    b.Clear(c);
}

} // namespace

TEST(SelectionLayers, TurningKeepsTheCentreAndMakesCornersTransparent) {
    struct Case {
        int angle, w, h;
    } cases[] = {{90, 100, 200}, {45, 212, 212}, {0, 200, 100}};
    for (const Case& c : cases) {
        TLayerCollection layers;
        auto* layer = layers.Add<TQzBitmapLayer>();
        Fill(layer->Bitmap(), 200, 100, kPic);
        layer->SetLocation(FloatRect(100, 200, 300, 300)); // centre (200, 250)
        layer->SetAngle(c.angle);
        layer->RepaintBitmap();
        const TBitmap32& b = layer->Bitmap();
        EXPECT_EQ(b.Width(), c.w) << c.angle;
        EXPECT_EQ(b.Height(), c.h) << c.angle;
        const TFloatRect r = layer->Location();
        EXPECT_FLOAT_EQ((r.Left + r.Right) / 2, 200) << c.angle;
        EXPECT_FLOAT_EQ((r.Top + r.Bottom) / 2, 250) << c.angle;
        EXPECT_FLOAT_EQ(r.Width(), TFloat(c.w)) << c.angle;
        EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2), kPic) << c.angle;
        EXPECT_EQ(b.DrawMode, dmBlend);
        const bool cornersClear = c.angle == 45;
        for (auto [x, y] :
             {std::pair{0, 0}, {b.Width() - 1, 0}, {0, b.Height() - 1}, {b.Width() - 1, b.Height() - 1}})
            EXPECT_EQ(AlphaComponent(b.Pixel(x, y)) == 0, cornersClear) << c.angle << " at " << x << "," << y;
    }
    // The location scale of a derived layer sizes the turned picture's place.
    TLayerCollection layers;
    auto* layer = layers.Add<TQzBitmapLayer>();
    Fill(layer->Bitmap(), 200, 100, kPic);
    layer->SetLocation(FloatRect(0, 0, 100, 50));
    layer->Sx = layer->Sy = 0.5;
    layer->SetAngle(90);
    layer->RepaintBitmap();
    const TFloatRect r = layer->Location();
    EXPECT_FLOAT_EQ(r.Width(), 50);
    EXPECT_FLOAT_EQ(r.Height(), 100);
    EXPECT_FLOAT_EQ(r.Left, 25);
    EXPECT_FLOAT_EQ(r.Top, -25);
}

TEST(SelectionLayers, SelectedPictureShowsStippledFrameAndCornerMarkers) {
    for (bool withMarkers : {false, true}) {
        MarkerFolder folder(withMarkers);
        TLayerCollection layers;
        auto* layer = layers.Add<TQzBitmapLayer>();
        EXPECT_EQ(layer->Marker().Empty(), !withMarkers);
        Fill(layer->Bitmap(), 40, 20, kPic);
        layer->SetLocation(FloatRect(30, 30, 70, 50));
        TBitmap32 buffer;
        Fill(buffer, 100, 100, kSelectionBack);
        layers.Paint(buffer);
        EXPECT_EQ(buffer.Pixel(29, 40), kSelectionBack) << "not selected: no frame";
        EXPECT_EQ(layer->Cursor, Qt::ArrowCursor);

        layer->SetSelected(true);
        EXPECT_EQ(layer->Cursor, Qt::SizeAllCursor);
        Fill(buffer, 100, 100, kSelectionBack);
        layers.Paint(buffer);
        // The frame lies just outside the picture, stippled white, white,
        // black, black from its top left corner.
        for (int x = 35; x < 65; ++x)
            ASSERT_EQ(buffer.Pixel(x, 29), (x - 29) % 4 < 2 ? clWhite32 : clBlack32) << x;
        for (int y = 35; y < 45; ++y)
            ASSERT_TRUE(buffer.Pixel(29, y) == clWhite32 || buffer.Pixel(29, y) == clBlack32) << y;
        EXPECT_EQ(buffer.Pixel(50, 40), kPic);
        // Markers centred on the four corners, or none.
        for (auto [x, y] : {std::pair{30, 30}, {70, 30}, {30, 50}, {70, 50}})
            EXPECT_EQ(buffer.Pixel(x + 2, y + 2) == kMarker, withMarkers) << x << "," << y;
        layer->SetSelected(false);
        EXPECT_EQ(layer->Cursor, Qt::ArrowCursor);
    }
}

TEST(SelectionLayers, ShippedMarkersAreFound) {
    TQzBitmapLayer layer;
    TQzRubberbandLayer band;
    EXPECT_FALSE(layer.Marker().Empty());
    EXPECT_FALSE(band.Marker().Empty());
    EXPECT_EQ(band.Marker().Width() % 2, 1) << "odd, to centre on a pixel";
}

TEST(SelectionLayers, BandDrawsMarkersOnlyAtTheHandlesItOffers) {
    MarkerFolder folder(true);
    struct Case {
        const char* what;
        unsigned handles;
        bool corners, topMiddle, bottomMiddle;
    } cases[] = {
        {"all", rhCorners | rhSides | rhFrame, true, true, true},
        {"no bottom side", rhCorners | rhSides | rhFrame | rhNotBottomSide, true, true, false},
        {"corners only", rhCorners | rhFrame, true, false, false},
    };
    for (const Case& c : cases) {
        TLayerCollection layers;
        auto* band = layers.Add<TQzRubberbandLayer>();
        ASSERT_FALSE(band->Marker().Empty());
        band->Handles = c.handles;
        band->SetLocation(FloatRect(20, 20, 81, 61));
        TBitmap32 buffer;
        Fill(buffer, 100, 100, kSelectionBack);
        layers.Paint(buffer);
        for (auto [x, y] : {std::pair{20, 20}, {81, 20}, {20, 61}, {81, 61}})
            EXPECT_EQ(buffer.Pixel(x, y) == kMarker, c.corners) << c.what << " corner " << x << "," << y;
        EXPECT_EQ(buffer.Pixel(50, 20) == kMarker, c.topMiddle) << c.what;
        EXPECT_EQ(buffer.Pixel(50, 61) == kMarker, c.bottomMiddle) << c.what;
        EXPECT_NE(buffer.Pixel(40, 20), kSelectionBack) << c.what << ": the frame";
        // The side handle (away from the frame's own sizing) follows what is drawn.
        band->Handles &= ~rhFrame;
        EXPECT_EQ(band->GetDragState(50, 61) == dsSizeB, c.bottomMiddle) << c.what;
    }
    // Without its marker file the band paints as the plain band (square handles).
    MarkerFolder none(false);
    TLayerCollection layers;
    auto* band = layers.Add<TQzRubberbandLayer>();
    EXPECT_TRUE(band->Marker().Empty());
    band->SetLocation(FloatRect(20, 20, 81, 61));
    TBitmap32 buffer;
    Fill(buffer, 100, 100, kSelectionBack);
    layers.Paint(buffer);
    EXPECT_EQ(buffer.Pixel(20 - band->HandleSize, 20), band->HandleFrame);
    EXPECT_EQ(buffer.Pixel(20, 20), band->HandleFill);
}

TEST(SelectionLayers, ClickInTheBandFallsThroughWhereTheSelectedPictureIsTransparent) {
    TImage32 view;
    view.resize(200, 200);
    view.Bitmap().SetSize(200, 200);
    view.Bitmap().Clear(kSelectionBack);
    auto picture = [&](const TFloatRect& where) {
        auto* l = view.Layers().Add<TQzBitmapLayer>();
        Fill(l->Bitmap(), 10, 10, kPic);
        l->SetLocation(where);
        l->SetMouseEvents(true);
        return l;
    };
    TQzBitmapLayer* below = picture(FloatRect(0, 0, 200, 200));
    TQzBitmapLayer* selected = picture(FloatRect(50, 50, 150, 150));
    selected->Bitmap().FillRect(0, 0, 5, 10, clTransparent32); // left half clear
    TQzBitmapLayer* between = picture(FloatRect(120, 120, 140, 140));
    auto* band = view.Layers().Add<TQzRubberbandLayer>();
    band->SetChildLayer(selected);
    between->SetIndex(band->Index() - 1);
    ASSERT_EQ(view.Layers().IndexOf(between), view.Layers().IndexOf(band) - 1);
    TCustomLayer* pressed = nullptr;
    view.OnMouseDown = [&](TMouseButton, TShiftState, int, int, TCustomLayer* layer) { pressed = layer; };
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, wctest::waitBoundMs()));
    struct Click {
        int x, y;
        TCustomLayer* want;
    } clicks[] = {
        {70, 100, below},    // the selected picture's clear half
        {120, 100, band},    // its opaque half: the band drags it
        {130, 130, between}, // a layer between band and picture
        {150, 100, band},    // the right edge's sizing handle, whatever lies under it
        {10, 10, below},     // outside the band
    };
    for (const Click& c : clicks) {
        pressed = nullptr;
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(c.x, c.y));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(c.x, c.y));
        EXPECT_EQ(pressed, c.want) << c.x << "," << c.y;
    }
    EXPECT_FALSE(band->Draging());
}
