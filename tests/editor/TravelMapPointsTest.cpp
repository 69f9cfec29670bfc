// The travel map's stops and files: where a click lands on the map, the
// marker's anchor from its offset file, which stop a click picks, the route
// styles read (and never read outside their folder) and written (never over
// an existing one), the journey's timing and the wizard's zoom steps.
#include "TravelMapPoints.h"

#include "KilledSave.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString writeMarker(const wctest::TempDir& dir, const QString& name, int w, int h,
                    const QByteArray& offsets) {
    QImage marker(w, h, QImage::Format_ARGB32);
    marker.fill(QColor(0, 0, 255));
    const QString file = dir.file(name + QStringLiteral(".png"));
    marker.save(file);
    if (!offsets.isNull()) wctest::writeFileBytes(dir.file(name + QStringLiteral(".dat")), offsets);
    return file;
}

// A 1000 x 500 map shown at half size from view pixel (10, 20).
TMapPointsLayer layerOnMap() {
    TMapPointsLayer layer;
    layer.View = TMapView{600, 300, 1000, 500, 0.5, 10, 20};
    return layer;
}

} // namespace

TEST(TravelMapPoints, StopStoresItsPlaceAsFractionsOfTheMap) {
    TMapPointsLayer layer = layerOnMap();
    // Map pixel (500, 250) is drawn at 10 + 250, 20 + 125.
    TMapPoint* p = layer.AddPoint(260, 145, {});
    EXPECT_FLOAT_EQ(p->Pos.X, 0.5f);
    EXPECT_FLOAT_EQ(p->Pos.Y, 0.5f);
    EXPECT_TRUE(p->MarkerFileName.isEmpty());
    EXPECT_EQ(p->TimeRun, 3000);
    EXPECT_EQ(p->PhotoPos, 2u);
}

TEST(TravelMapPoints, MarkerOffsetFileAnchorsTheMarkerOnTheStop) {
    wctest::TempDir dir;
    const QString pin = writeMarker(dir, QStringLiteral("Pin"), 64, 64, "OffsetX=32\r\nOffsetY=64\r\n");
    TMapPoint p;
    p.SetMarker(pin);
    EXPECT_EQ(p.MarkerOffset, (TPoint{32, 64}));
    // At side 40 the square moves 20 left and 40 up: its bottom centre is the stop.
    EXPECT_EQ(MarkerSquare({100, 100}, 40, 64, 64, p.MarkerOffset), (TRect{80, 60, 120, 100}));

    // Drawn for real: a 400-high view gives side 40, and the marker's pixels
    // stand above the stop, none below it.
    TMapPointsLayer layer;
    layer.View = TMapView{400, 400, 400, 400, 1.0, 0, 0};
    layer.AddPoint(200, 200, pin);
    QImage view(400, 400, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::black);
    QPainter painter(&view);
    layer.Paint(painter);
    painter.end();
    EXPECT_EQ(QColor(view.pixel(200, 180)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(view.pixel(200, 205)), QColor(Qt::black));
    EXPECT_EQ(layer.GetPoint(0)->LastRect, (TRect{180, 160, 220, 200}));
    EXPECT_EQ(layer.GetPoint(0)->LastPhotoRect, (TRect{-9999, -9999, -9999, -9999}));
}

TEST(TravelMapPoints, OffsetFilesThatSayNothingGiveZero) {
    struct Case {
        const char* what;
        QByteArray bytes;
        TPoint offset;
    };
    const Case cases[] = {
        {"missing file", QByteArray(), {0, 0}},
        {"not numbers", "OffsetX=left\nOffsetY=", {0, 0}},
        {"one value", "[Marker]\nOffsetY=12", {0, 12}},
        {"utf-16 with a mark", QByteArray("\xFF\xFEO\0f\0f\0s\0e\0t\0X\0=\0\x37\0", 20), {7, 0}},
    };
    for (const Case& c : cases) {
        wctest::TempDir dir;
        TMapPoint p;
        p.SetMarker(writeMarker(dir, QStringLiteral("M"), 8, 8, c.bytes));
        EXPECT_EQ(p.MarkerOffset, c.offset) << c.what;
    }
    TMapPoint none;
    none.SetMarker(QStringLiteral("/nowhere/marker.png"));
    EXPECT_TRUE(none.MarkerFileName.isEmpty());
    EXPECT_TRUE(none.MarkerBitmap.isNull());
}

TEST(TravelMapPoints, HitTestPicksTheEarlierStopAndPhotolessStopsOnlyByMarker) {
    TMapPointsLayer layer;
    layer.View = TMapView{200, 200, 200, 200, 1.0, 0, 0};
    TMapPoint* a = layer.AddPoint(0, 0, {});
    TMapPoint* b = layer.AddPoint(0, 0, {});
    a->LastRect = {10, 10, 50, 50};
    a->LastPhotoRect = {-9999, -9999, -9999, -9999};
    b->LastRect = {30, 30, 70, 70};
    b->LastPhotoRect = {100, 100, 140, 140};
    EXPECT_EQ(layer.HitTestPoint(40, 40), 0); // the overlap
    EXPECT_EQ(layer.HitTestPoint(60, 60), 1);
    EXPECT_EQ(layer.HitTestPoint(120, 120), 1); // b's photo
    EXPECT_EQ(layer.HitTestPoint(50, 20), -1);  // right edge excluded
    // Without a photo the old (-9999) rectangle takes nothing.
    EXPECT_EQ(layer.HitTestPoint(-9999, -9999), -1);
    layer.LastSelectMapPoint = 1;
    layer.DeletePoint(1);
    EXPECT_EQ(layer.LastSelectMapPoint, -1);
    EXPECT_EQ(layer.GetSelectionPoint(), a);
    layer.DeletePoint(5);
    EXPECT_EQ(layer.CountPoints(), 1);
}

TEST(TravelMapPoints, PhotoStandsAroundItsMarkerByPosition) {
    const TRect m{100, 100, 140, 140};
    EXPECT_EQ(PhotoRectAround(m, 30, 20, 2), (TRect{105, 76, 135, 96}));
    EXPECT_EQ(PhotoRectAround(m, 30, 20, 8), (TRect{66, 110, 96, 130}));
    EXPECT_EQ(PhotoRectAround(m, 30, 20, 5), (TRect{144, 144, 174, 164}));
    int w = 0, h = 0;
    FitIntoSquare(400, 200, 80, w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 40);
}

TEST(TravelMapPoints, DraggingMovesTheStopByViewPixelsOverZoom) {
    TMapPointsLayer layer = layerOnMap();
    TMapPoint* p = layer.AddPoint(260, 145, {});
    p->LastRect = {480, 230, 520, 270};
    layer.MouseDown(true, false, 260, 145);
    ASSERT_TRUE(layer.IsMovingMapPoint);
    layer.MouseMove(360, 145); // 100 view pixels = 200 map pixels
    EXPECT_FLOAT_EQ(p->Pos.X, 0.7f);
    layer.MouseUp();
    layer.MouseMove(0, 0);
    EXPECT_FLOAT_EQ(p->Pos.X, 0.7f);
    layer.MouseDown(true, true, 260, 145); // a double click never drags
    EXPECT_FALSE(layer.IsMovingMapPoint);
}

TEST(TravelMapPoints, RouteStyleLinesNameRoutePicturesInsideTheirFolder) {
    const QString root = QStringLiteral("/prog/Resources/MapAnimPath/Textures/");
    auto utf16 = [](const QString& s) {
        QByteArray b("\xFF\xFE", 2);
        b.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return b;
    };
    const auto full =
        ParseRouteStyle(utf16(QStringLiteral("1\\Line.png\r\n2\\Plane.png\r\n3\\Dot.png")), root);
    EXPECT_EQ(full[1], root + QStringLiteral("2/Plane.png"));
    EXPECT_EQ(full[2], root + QStringLiteral("3/Dot.png"));
    // Two lines: the third picture stays empty; an empty line is no picture.
    const auto two = ParseRouteStyle("\r\n2\\Plane.png", root);
    EXPECT_TRUE(two[0].isEmpty());
    EXPECT_EQ(two[1], root + QStringLiteral("2/Plane.png"));
    EXPECT_TRUE(two[2].isEmpty());
    // Lines that would leave the folder are no pictures.
    const auto evil = ParseRouteStyle("..\\..\\secret.png\nC:\\x.png\n/etc/passwd", root);
    for (const QString& p : evil)
        EXPECT_TRUE(p.isEmpty()) << p.toStdString();
}

TEST(TravelMapPoints, WrittenRouteStyleReadsBackAndNeverOverwrites) {
    wctest::TempDir dir;
    wctest::writeFileBytes(dir.file(QStringLiteral("Preset_12.dat")), "shipped");
    QImage thumbnail(24, 10, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    ASSERT_TRUE(thumbnail.save(dir.file(QStringLiteral("Preset_12.png"))));
    int draws = 0;
    const int values[] = {1, 2, 1, 2, 3, 4};
    const QString name = WriteRouteStyle(
        dir.path(),
        {QStringLiteral("/x/Textures/1/Line.png"), QString(), QStringLiteral("/x/Textures/3/Car.png")},
        thumbnail, [&] { return values[draws++]; });
    EXPECT_EQ(name, QStringLiteral("Preset_34"));
    QFile shipped(dir.file(QStringLiteral("Preset_12.dat")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), QByteArray("shipped"));
    QFile written(dir.file(name + QStringLiteral(".dat")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto pictures = ParseRouteStyle(written.readAll(), QStringLiteral("T/"));
    EXPECT_EQ(pictures[0], QStringLiteral("T/1/Line.png"));
    EXPECT_TRUE(pictures[1].isEmpty());
    EXPECT_EQ(pictures[2], QStringLiteral("T/3/Car.png"));
}

// A style save killed at each of its steps leaves no thumbnail that the style
// list would show without its whole style; what it left is gone after the
// folder's next sweep (the list's filling, the next save), so no text file
// stays without its thumbnail. A save of a live process is left alone.
TEST(TravelMapPoints, AKilledRouteStyleSaveLeavesNoHalfStyle) {
    QImage thumbnail(240, 104, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkGreen);
    int steps = 0;
    for (;; ++steps) {
        wctest::TempDir dir;
        const bool killed = wctest::killedAtStep(steps, [&] {
            WriteRouteStyle(dir.path(), {QStringLiteral("/x/Textures/1/Line.png"), QString(), QString()},
                            thumbnail, [] { return 7; });
        });
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (files.contains(QStringLiteral("Preset_77.png"))) {
            EXPECT_EQ(QImage(dir.file(QStringLiteral("Preset_77.png"))).size(), thumbnail.size());
            EXPECT_TRUE(files.contains(QStringLiteral("Preset_77.dat")));
        }
        SweepRouteStyleLeftovers(dir.path());
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (!killed) {
            EXPECT_EQ(left, (QStringList{"Preset_77.dat", "Preset_77.png"}));
            break;
        }
        EXPECT_TRUE(left.isEmpty()) << steps << ": " << qPrintable(left.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(steps, 3); // the pending thumbnail, the style, the thumbnail's rename

    // A style file without its thumbnail stays while a live process still
    // saves it; a style without a thumbnail is never written.
    wctest::TempDir dir;
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("Preset_12.dat")), "style"));
    ASSERT_TRUE(wctest::writeFileBytes(
        dir.file(QStringLiteral("Preset_12.png.~%1-0").arg(QCoreApplication::applicationPid())), "png"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("Style1.dat")), "shipped, no thumbnail"));
    SweepRouteStyleLeftovers(dir.path());
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("Preset_12.dat"))));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("Style1.dat"))));
    EXPECT_TRUE(WriteRouteStyle(dir.path(), {}, QImage(), [] { return 1; }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Preset_11.dat"))));
}

TEST(TravelMapPoints, JourneyTiming) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> stops;
        int64_t total;
        int fade;
    };
    const Case cases[] = {
        {"two stops", {{0, 1000}, {3000, 1000}}, 8000, 1000},
        {"ten stops", std::vector<std::pair<int32_t, int32_t>>(10, {3000, 1000}), 43000, 1000},
        {"short stops", {{100, 100}, {100, 100}, {100, 100}}, 2700, 900},
        {"no stop", {}, 2000, 0},
    };
    for (const Case& c : cases) {
        const TTravelTiming t = ComputeTravelTiming(c.stops, 2.0);
        EXPECT_EQ(t.Total, c.total) << c.what;
        EXPECT_EQ(t.Fade, c.fade) << c.what;
        EXPECT_EQ(t.Arrive.size(), c.stops.size()) << c.what;
    }
    const TTravelTiming t = ComputeTravelTiming({{0, 1000}, {3000, 1000}}, 2.0);
    EXPECT_EQ(t.Arrive, (std::vector<int64_t>{0, 4000}));
    EXPECT_EQ(t.Depart, (std::vector<int64_t>{1000, 5000}));
    double start = 0, length = 0;
    FadeInWindow(t, t.Arrive[0], start, length);
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(length, 0.125);
    FadeInWindow(t, t.Arrive[1], start, length);
    EXPECT_DOUBLE_EQ(start, 0.4375);
}

TEST(TravelMapPoints, ZoomSteps) {
    const int cases[][3] = {{97, 1, 100},  {100, -1, 95}, {12, -1, 10},
                            {398, 1, 400}, {90, 3, 100},  {105, -2, 95}};
    for (const auto& c : cases)
        EXPECT_EQ(MapZoomStep(c[0], c[1]), c[2]) << c[0] << " by " << c[1];
}

TEST(TravelMapPoints, MapViewKeepsThePictureOverTheViewAndCentresASmallOne) {
    TMapView v{400, 200, 1000, 500, 1.0, 50, -900};
    v.LimitOffsets();
    EXPECT_DOUBLE_EQ(v.OffsetX, 0);
    EXPECT_DOUBLE_EQ(v.OffsetY, -300);
    v.Zoom = 0.2; // 200 x 100 drawn: centred
    v.LimitOffsets();
    EXPECT_DOUBLE_EQ(v.OffsetX, 100);
    EXPECT_DOUBLE_EQ(v.OffsetY, 50);
    EXPECT_DOUBLE_EQ(v.FitRatio(), 0.4);
}
