// The travel-map wizard offscreen: the first stop's run from the transition
// before the slide, the zoom steps, the framing carried to the later pages,
// adding, keeping and deleting stops with the mouse, "Далее" refusing fewer
// than two stops on every page past the map, the close event, and the add
// and style pages with three stops as screenshots.
#include "DlgAnimPathWizard.h"
#include "FrameLayerAnimPath.h"

#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "MapStopsList.h"

#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "TravelMapPoints.h"
#include "Waiting.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Whether Shot (of Grabbed) shows the delete icon's red in Area of List's
// viewport.
bool redIn(const QImage& Shot, const QWidget& Grabbed, const QListWidget& List, const QRect& Area) {
    const QWidget* window = &Grabbed;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QPoint at = List.viewport()->mapTo(window, QPoint(x, y)) * Shot.devicePixelRatio();
            if (!Shot.rect().contains(at)) continue;
            const QColor c = Shot.pixelColor(at);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) return true;
        }
    return false;
}

// Where row Row of List draws its marker, in Window's pixels.
QRect markerRect(const QWidget& Window, const QListWidget& List, int Row) {
    const QRect r = List.visualItemRect(List.item(Row));
    return QRect(List.viewport()->mapTo(&Window, QPoint(r.left() + 6, r.top() + 2)),
                 QSize(r.height() - 4, r.height() - 4));
}

// No Russian letter in a label, button or list row Root shows.
void expectNoRussianOn(const QWidget& Root) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    QStringList texts;
    for (const QLabel* l : Root.findChildren<QLabel*>())
        if (l->isVisibleTo(&Root)) texts << l->text();
    for (const QAbstractButton* b : Root.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&Root)) texts << b->text() << b->toolTip();
    for (const QListWidget* list : Root.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(cyrillic)) << qPrintable(t);
}

class AnimPathWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // QTest's double click leaves its button down: a test after one would
        // drag instead of moving the pointer (no hover would reach a widget).
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        SlideContainer = std::make_unique<TSlideContainer>();
        mapFile = dir.file(QStringLiteral("map.png"));
        QImage map(1000, 500, QImage::Format_RGB32);
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 1000; ++x)
                map.setPixel(x, y, qRgb(x / 4, 120, y / 2));
        map.save(mapFile);
    }
    void TearDown() override { SlideContainer.reset(); }

    std::unique_ptr<TFormAnimPathWizard> wizard() {
        auto w = std::make_unique<TFormAnimPathWizard>(nullptr);
        w->AskYesNo = [this](const QString& Text) {
            wctest::expectShownInLanguage(Text);
            asked << Text;
            return answer;
        };
        w->ShowInformation = [this](const QString& Text) {
            wctest::expectShownInLanguage(Text);
            informed << Text;
        };
        w->SendTrackingEvent = [this](const QString& Event, const QStringList& Values) {
            events << Event + QLatin1Char(':') + Values.join(QLatin1Char(','));
        };
        w->OpenPictureDialog = [this] { return mapFile; };
        w->show();
        return w;
    }

    // The wizard on the add page with the map, at the view's centre.
    std::unique_ptr<TFormAnimPathWizard> onAddPage() {
        auto w = wizard();
        EXPECT_TRUE(w->LoadMap(mapFile, true));
        w->NextClick();
        EXPECT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageAddPoints);
        return w;
    }

    // The wizard on the edit page with three stops, the last one selected.
    std::unique_ptr<TFormAnimPathWizard> withThreeStopsOnTheEditPage() {
        auto w = onAddPage();
        for (const auto& p : {std::pair{0.2, 0.3}, std::pair{0.5, 0.7}, std::pair{0.8, 0.35}}) {
            const QPoint at = viewPoint(*w, p.first, p.second);
            QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, at);
            // A double click ends with the button let go.
            QTest::mouseRelease(w->Image32Map, Qt::LeftButton, {}, at);
            paint(*w);
        }
        w->NextClick();
        EXPECT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageEditPoints);
        return w;
    }

    static QPoint viewPoint(TFormAnimPathWizard& w, double fx, double fy) {
        return QPoint(int(w.Image32Map->width() * fx), int(w.Image32Map->height() * fy));
    }
    // Draws the stops once (their rectangles are those of the last drawing).
    static void paint(TFormAnimPathWizard& w) { w.Image32Map->grab(); }

    wctest::TempDir dir;
    QString mapFile;
    bool answer = false;
    QStringList asked, informed, events;
};

TEST_F(AnimPathWizard, FirstStopRunsForThePreviousTransition) {
    for (int i = 0; i < 3; ++i)
        SlideContainer->Add(new TSlide(), true);
    SlideContainer->GetItems(1)->mAnimationLength = 1.5;
    auto w = onAddPage();
    w->PreviousSlideTransLength = 1500;
    const QPoint a = viewPoint(*w, 0.2, 0.5), b = viewPoint(*w, 0.8, 0.5);
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, a);
    paint(*w);
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, b);
    ASSERT_EQ(w->MapPoints().CountPoints(), 2);
    EXPECT_EQ(w->MapPoints().GetPoint(0)->TimeRun, 1500);
    EXPECT_EQ(w->MapPoints().GetPoint(1)->TimeRun, 3000);
}

TEST_F(AnimPathWizard, ZoomStepsAndFramingCarriedToTheLaterPages) {
    auto w = wizard();
    ASSERT_TRUE(w->LoadMap(mapFile, true));
    TMapView& v = w->MapPoints().View;
    const int cases[][3] = {{97, 1, 100}, {100, -1, 95}, {12, -1, 10}, {398, 1, 400}};
    for (const auto& c : cases) {
        v.Zoom = c[0] / 100.0;
        w->ZoomBy(c[1]);
        EXPECT_NEAR(v.Zoom, c[2] / 100.0, 1e-9) << c[0];
    }
    // Twice the fit zoom, shifted: the top-left map pixel is kept on the add page.
    v.Zoom = v.FitRatio() * 2;
    v.OffsetX = -150;
    v.OffsetY = -40;
    v.LimitOffsets();
    const TFloatPoint corner = v.ViewToMap(0, 0);
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageAddPoints);
    const TFloatPoint again = v.ViewToMap(0, 0);
    EXPECT_NEAR(again.X, corner.X, 1.0);
    EXPECT_NEAR(again.Y, corner.Y, 1.0);
    EXPECT_NEAR(v.Zoom / v.FitRatio(), 2.0, 1e-3);
}

// The wheel over the map on the first page zooms a step a notch; the parts
// of a notch a fine wheel sends add up to one. The zoom buttons step on their
// press. Elsewhere, or on the later pages, the wheel leaves the zoom alone.
TEST_F(AnimPathWizard, WheelNotchesItsPartsAndTheZoomButtonsStepTheZoom) {
    auto w = wizard();
    ASSERT_TRUE(w->LoadMap(mapFile, true));
    TMapView& v = w->MapPoints().View;
    // A turn over a control reaches the window as the window system's turn
    // does once the control under the pointer leaves it (Qt passes a sent
    // wheel event to no parent).
    const auto turn = [&w](QWidget* Over, int Delta, int Count) {
        for (int i = 0; i < Count; ++i) {
            const QPointF global(Over->mapToGlobal(QPointF(Over->rect().center())));
            QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(), QPoint(0, Delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.get(), &wheel);
        }
    };
    const auto percent = [&] { return int(std::lround(v.Zoom * 100)); };
    v.Zoom = 1.0;
    turn(w->Image32Map, 120, 1);
    EXPECT_EQ(percent(), 105);
    turn(w->Image32Map, 15, 7);
    EXPECT_EQ(percent(), 105) << "seven eighths of a notch";
    turn(w->Image32Map, 15, 1);
    EXPECT_EQ(percent(), 110);
    turn(w->Image32Map, -15, 8);
    EXPECT_EQ(percent(), 105);
    turn(w->ButtonNext, 120, 2);
    EXPECT_EQ(percent(), 105) << "the wheel outside the map";
    QTest::mousePress(w->ButtonZoomIn, Qt::LeftButton);
    EXPECT_EQ(percent(), 110);
    QTest::mouseRelease(w->ButtonZoomIn, Qt::LeftButton);
    QTest::mouseClick(w->ButtonZoomOut, Qt::LeftButton);
    QTest::mouseClick(w->ButtonZoomOut, Qt::LeftButton);
    EXPECT_EQ(percent(), 100);
    QTest::mouseClick(w->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageAddPoints);
    const double zoom = v.Zoom;
    turn(w->Image32Map, 120, 2);
    EXPECT_EQ(v.Zoom, zoom) << "the add page does not zoom";
}

TEST_F(AnimPathWizard, MouseAddsKeepsAndDeletesStops) {
    auto w = wizard();
    ASSERT_TRUE(w->LoadMap(mapFile, true));
    // A double click on the first page goes on and adds the stop there.
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, 0.5, 0.5));
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageAddPoints);
    ASSERT_EQ(w->MapPoints().CountPoints(), 1);
    paint(*w);
    const QPoint stopAt = w->Image32Map->mapFromGlobal(w->Image32Map->mapToGlobal(viewPoint(*w, 0.5, 0.5)));
    // Its marker lies at the stop's pixel: a double click there adds nothing.
    const TMapPoint* first = w->MapPoints().GetPoint(0);
    const TRect marker = w->MapPoints().View.MapRectToView(first->LastRect);
    const QPoint onMarker((marker.Left + marker.Right) / 2, (marker.Top + marker.Bottom) / 2);
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, onMarker);
    EXPECT_EQ(w->MapPoints().CountPoints(), 1)
        << marker.Left << "," << marker.Top << " " << marker.Right << "," << marker.Bottom << " view "
        << w->Image32Map->width() << "x" << w->Image32Map->height();
    Q_UNUSED(stopAt);
    // A right click answered No keeps it; Yes deletes it.
    answer = false;
    QTest::mouseClick(w->Image32Map, Qt::RightButton, {}, onMarker);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(w->MapPoints().CountPoints(), 1);
    answer = true;
    QTest::mouseClick(w->Image32Map, Qt::RightButton, {}, onMarker);
    EXPECT_EQ(w->MapPoints().CountPoints(), 0);
}

// A double click on the placeholder that stands for the map while none is
// loaded opens the file dialog, and on the stop's photo view the picture
// dialog, as their buttons do.
TEST_F(AnimPathWizard, DoubleClicksOnThePlaceholderAndThePhotoViewOpenTheirDialogs) {
    auto w = wizard();
    int opened = 0;
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    {
        QImage photo(80, 60, QImage::Format_RGB32);
        photo.fill(Qt::red);
        photo.save(photoFile);
    }
    QString answerWith = mapFile;
    w->OpenPictureDialog = [&] {
        ++opened;
        return answerWith;
    };
    ASSERT_TRUE(wctest::waitFor([&] { return w->LabelPlaceholder->isVisible(); }));
    QTest::mouseDClick(w->LabelPlaceholder, Qt::LeftButton, {}, w->LabelPlaceholder->rect().center());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w->Image32Map->Map.isNull()) << "the chosen map is loaded";

    auto edit = withThreeStopsOnTheEditPage();
    edit->OpenPictureDialog = [&] {
        ++opened;
        return answerWith;
    };
    answerWith = photoFile;
    ASSERT_TRUE(
        wctest::waitFor([&] { return edit->ImagePhoto->isVisible() && edit->ImagePhoto->isEnabled(); }));
    QTest::mouseDClick(edit->ImagePhoto, Qt::LeftButton, {}, edit->ImagePhoto->rect().center());
    EXPECT_EQ(opened, 2);
    const TMapPoint* stop = edit->MapPoints().GetPoint(edit->MapPoints().LastSelectMapPoint);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->PhotoFileName, photoFile);
    EXPECT_FALSE(edit->ImagePhoto->pixmap().isNull()) << "the photo shows in the view";
}

TEST_F(AnimPathWizard, FewerThanTwoStopsKeepTheWizardOnEveryPage) {
    auto w = onAddPage();
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, 0.2, 0.3));
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageAddPoints);
    EXPECT_EQ(informed.size(), 1);
    paint(*w);
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, 0.7, 0.6));
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageEditPoints);
    // Deleting on the edit page leaves one stop: "Далее" stays.
    answer = true;
    w->ListClick(1, false);
    w->ListClick(1, true);
    ASSERT_EQ(w->MapPoints().CountPoints(), 1);
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageEditPoints);
    EXPECT_EQ(informed.size(), 2);
    w->ButtonCancel->click();
    EXPECT_EQ(w->result(), 2);
    w.reset();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0], QStringLiteral("AdAnimPath:,Cancel,Cancel_Page_3,"));
}

// Esc and the close box cancel as "Отмена" does, naming the page they left.
TEST_F(AnimPathWizard, EscAndCloseBoxCancelNamingThePage) {
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "close box");
        events.clear();
        auto w = onAddPage();
        w->show();
        if (esc)
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else
            w->close();
        EXPECT_EQ(w->result(), 2);
        w.reset();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0], QStringLiteral("AdAnimPath:,Cancel,Cancel_Page_2,"));
    }
}

TEST_F(AnimPathWizard, TimeEditsAndPositionButtonsWriteTheSelectedStop) {
    auto w = onAddPage();
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, 0.2, 0.3));
    paint(*w);
    QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, 0.7, 0.6));
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageEditPoints);
    EXPECT_EQ(w->ListBoxPoints->count(), 2);
    EXPECT_EQ(w->ListBoxPoints->currentRow(), 1) << "the last stop is selected";
    w->EditTimeRun->SetValue(2.5);
    w->PhotoPosClick(7);
    EXPECT_EQ(w->MapPoints().GetPoint(1)->TimeRun, 2500);
    EXPECT_EQ(w->MapPoints().GetPoint(1)->PhotoPos, 7u);
    EXPECT_EQ(w->MapPoints().GetPoint(0)->TimeRun, 0) << "no transition before the slide";
}

// The stop list on the edit page, through the keys and the mouse: an arrow
// key selects the stop it moves to (the time edits show it and write into
// it), the selected row's delete area shows a hand, a click there on another
// row only selects it, and on the selected row asks and deletes.
TEST_F(AnimPathWizard, StopListKeysSelectAndItsDeleteAreaDeletes) {
    auto w = withThreeStopsOnTheEditPage();
    TMapStopsList* list = w->ListBoxPoints;
    TMapPointsLayer& points = w->MapPoints();
    ASSERT_EQ(points.LastSelectMapPoint, 2);
    points.GetPoint(1)->TimeRun = 1500;
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    list->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return list->hasFocus(); }));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(points.LastSelectMapPoint, 1);
    EXPECT_DOUBLE_EQ(w->EditTimeRun->Value(), 1.5);
    QTest::mouseClick(w->EditTimeRun->UpButton(), Qt::LeftButton);
    EXPECT_EQ(points.GetPoint(1)->TimeRun, 2000);
    EXPECT_EQ(points.GetPoint(2)->TimeRun, 3000) << "the stop the highlight left";

    const auto cursorAt = [&](const QPoint& At) {
        QTest::mouseMove(list->viewport(), At);
        return list->viewport()->cursor().shape();
    };
    EXPECT_EQ(cursorAt(list->DeleteArea(1).center()), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(QPoint(8, list->DeleteArea(1).center().y())), Qt::ArrowCursor);
    EXPECT_EQ(cursorAt(list->DeleteArea(0).center()), Qt::ArrowCursor) << "not the selected row";

    answer = true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->DeleteArea(0).center());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(points.LastSelectMapPoint, 0);
    EXPECT_EQ(points.CountPoints(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->DeleteArea(0).center());
    EXPECT_EQ(asked, QStringList{MSG_QUE_MAP_LAYER_DEL_POINT});
    EXPECT_EQ(points.CountPoints(), 2);
    EXPECT_EQ(list->count(), 2);
}

// The edit page's stop list in English and German at the wizard's minimum
// and default size: each row its marker and "Point N" (no Russian letter
// under English), the selected row its red delete icon.
// The stop's "Очистить" lies over its photo and shows only while the
// pointer is on the photo: showing it moves nothing, it stays while the
// pointer is on it, a click removes the photo, and with no photo it stays
// hidden.
TEST_F(AnimPathWizard, ClearOverTheStopPhotoShowsWhileThePointerIsOnIt) {
    auto w = withThreeStopsOnTheEditPage();
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    {
        QImage photo(80, 60, QImage::Format_RGB32);
        photo.fill(Qt::red);
        photo.save(photoFile);
    }
    w->OpenPictureDialog = [&] { return photoFile; };
    QLabel* view = w->ImagePhoto;
    QPushButton* clear = w->ButtonClearPhoto;
    ASSERT_TRUE(wctest::waitFor([&] { return view->isVisible() && view->isEnabled(); }));
    EXPECT_FALSE(clear->isVisible()) << "no photo yet";
    QTest::mouseMove(w->ListBoxPoints->viewport(), QPoint(4, 4));
    QTest::mouseMove(view, view->rect().center());
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear";
    QTest::mouseMove(w->ButtonSelectPhoto, w->ButtonSelectPhoto->rect().center());
    // On a real display the pointer's leaving the photo arrives later.
    ASSERT_TRUE(wctest::waitFor([&] { return !view->underMouse(); }));
    QTest::mouseClick(w->ButtonSelectPhoto, Qt::LeftButton);
    ASSERT_FALSE(view->pixmap().isNull());
    EXPECT_FALSE(clear->isVisible()) << "the pointer is on the choose button";
    const QPoint viewAt = view->mapTo(w.get(), QPoint(0, 0));

    QTest::mouseMove(view, QPoint(view->width() / 2, 4));
    ASSERT_TRUE(wctest::waitFor([&] { return clear->isVisible(); }));
    EXPECT_EQ(clear->parentWidget(), view) << "over the photo";
    EXPECT_TRUE(view->rect().contains(clear->geometry()));
    EXPECT_EQ(view->mapTo(w.get(), QPoint(0, 0)), viewAt) << "showing it moves nothing";
    QTest::mouseMove(clear, clear->rect().center());
    EXPECT_TRUE(clear->isVisible()) << "the pointer on the button";
    QTest::mouseMove(w->ListBoxPoints->viewport(), QPoint(4, 4));
    ASSERT_TRUE(wctest::waitFor([&] { return !clear->isVisible(); })) << "the pointer left the photo";

    QTest::mouseMove(view, QPoint(view->width() / 2, 4));
    ASSERT_TRUE(wctest::waitFor([&] { return clear->isVisible(); }));
    QTest::mouseMove(clear, clear->rect().center());
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    const TMapPoint* stop = w->MapPoints().GetPoint(w->MapPoints().LastSelectMapPoint);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->PhotoFileName.isEmpty());
    EXPECT_TRUE(view->pixmap().isNull());
    EXPECT_FALSE(clear->isVisible()) << "nothing left to clear";
}

TEST_F(AnimPathWizard, StopListAndPhotoInEnglishGermanAndFrench) {
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    {
        QImage photo(80, 60, QImage::Format_RGB32);
        photo.fill(QColor(40, 160, 60));
        photo.save(photoFile);
    }
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        SCOPED_TRACE(code);
        wctest::LanguageScope scope(language);
        auto w = withThreeStopsOnTheEditPage();
        w->OpenPictureDialog = [&] { return photoFile; };
        QTest::mouseClick(w->ButtonSelectPhoto, Qt::LeftButton);
        TMapStopsList* list = w->ListBoxPoints;
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
            if (language == 0) {
                EXPECT_EQ(list->item(i)->text(), QStringLiteral("Point %1").arg(i + 1));
            }
        }
        if (language == 0) expectNoRussianOn(*w->PageControl->currentWidget());
        // The pointer on the photo shows its "Clear".
        QTest::mouseMove(list->viewport(), QPoint(4, 4));
        QTest::mouseMove(w->ImagePhoto, QPoint(w->ImagePhoto->width() / 2, 4));
        ASSERT_TRUE(wctest::waitFor([&] { return w->ButtonClearPhoto->isVisible(); }));
        const QSize defaultSize = w->size();
        for (const QSize& size : {w->minimumSize(), defaultSize}) {
            w->resize(size);
            ASSERT_TRUE(wctest::waitFor([&] { return w->size() == size; }));
            const QImage shot = wctest::grabWhen(*w, [&](const QImage& S) {
                return redIn(S, *w, *list, list->DeleteArea(list->currentRow())) &&
                       wctest::distinctColours(S, markerRect(*w, *list, 0), 2) > 3;
            });
            EXPECT_TRUE(redIn(shot, *w, *list, list->DeleteArea(list->currentRow()))) << "the delete icon";
            EXPECT_FALSE(redIn(shot, *w, *list, list->DeleteArea(0))) << "only on the selected row";
            wctest::saveScreenshot(shot, QStringLiteral("travel-map-stops-%1-%2")
                                             .arg(QLatin1String(code), size == defaultSize
                                                                           ? QStringLiteral("default")
                                                                           : QStringLiteral("min")));
        }
    }
}

// The add and the style page with three stops, as the user sees them.
TEST_F(AnimPathWizard, AddAndStylePagesWithThreeStops) {
    auto w = onAddPage();
    const double at[3][2] = {{0.2, 0.3}, {0.5, 0.7}, {0.8, 0.35}};
    for (const auto& p : at) {
        QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, p[0], p[1]));
        paint(*w);
    }
    ASSERT_EQ(w->MapPoints().CountPoints(), 3);
    // The route is drawn in red between the stops, over the map.
    auto redBetween = [&](const QImage& shot) {
        const QPoint a = w->Image32Map->mapTo(w.get(), viewPoint(*w, 0.35, 0.5));
        const QColor c = shot.pixelColor(a * shot.devicePixelRatio());
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    const QImage add = wctest::grabWhen(*w, redBetween);
    EXPECT_TRUE(redBetween(add));
    wctest::saveScreenshot(add, QStringLiteral("travel-map-add-page"));
    w->NextClick();
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageStylePath);
    EXPECT_GE(w->BrowserStyles->count(), 2) << "the shipped route styles";
    // The first style's thumbnail (its pale paper) shows in the list.
    auto thumbnailShown = [&](const QImage& shot) {
        // The second one: the first is selected and tinted.
        const QRect item = w->BrowserStyles->visualItemRect(w->BrowserStyles->item(1));
        const QPoint c = w->BrowserStyles->viewport()->mapTo(w.get(), item.topLeft());
        for (int dx = 0; dx <= 200; dx += 4) {
            const QColor px = shot.pixelColor((c + QPoint(dx, 14)) * shot.devicePixelRatio());
            if (std::abs(px.red() - 0xF4) < 8 && std::abs(px.green() - 0xF0) < 8 &&
                std::abs(px.blue() - 0xE4) < 8)
                return true;
        }
        return false;
    };
    const QImage styles = wctest::grabWhen(*w, thumbnailShown);
    EXPECT_TRUE(thumbnailShown(styles));
    wctest::saveScreenshot(styles, QStringLiteral("travel-map-style-page"));
    EXPECT_EQ(w->ButtonNext->text(), CAPTION_FINISH_DONE);
}

// The style page in English and German at the wizard's minimum and default
// size: each route style is captioned in the language under its picture, and
// the map view on the add page fills its page from the start.
TEST_F(AnimPathWizard, StylePageCaptionedInEnglishAndGerman) {
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        wctest::LanguageScope scope(language);
        auto w = onAddPage();
        EXPECT_GT(w->Image32Map->width(), 400);
        EXPECT_GT(w->Image32Map->height(), 250);
        for (const auto& p : {std::pair{0.3, 0.4}, std::pair{0.7, 0.6}}) {
            QTest::mouseDClick(w->Image32Map, Qt::LeftButton, {}, viewPoint(*w, p.first, p.second));
            paint(*w);
        }
        w->NextClick();
        w->NextClick();
        ASSERT_EQ(w->CurrentPage(), TFormAnimPathWizard::PageStylePath);
        ASSERT_GE(w->BrowserStyles->count(), 2);
        for (int i = 0; i < w->BrowserStyles->count(); ++i) {
            const QString caption = w->BrowserStyles->item(i)->text();
            EXPECT_FALSE(caption.isEmpty()) << i;
            if (language == 0) {
                EXPECT_FALSE(caption.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))))
                    << qPrintable(caption);
            }
        }
        const QSize defaultSize = w->size();
        for (const QSize& size : {w->minimumSize(), defaultSize}) {
            w->resize(size);
            ASSERT_TRUE(wctest::waitFor([&] { return w->size() == size; }));
            // Drawn at this size: the list and the buttons in the bottom corner show.
            const QRect list(w->BrowserStyles->mapTo(w.get(), QPoint(0, 0)), w->BrowserStyles->size());
            const QRect cancel(w->ButtonCancel->mapTo(w.get(), QPoint(0, 0)), w->ButtonCancel->size());
            const QImage shot = wctest::grabWhen(*w, [&](const QImage& S) {
                return wctest::distinctColours(S, list, 3) > 12 && wctest::distinctColours(S, cancel, 2) > 3;
            });
            wctest::saveScreenshot(shot, QStringLiteral("travel-map-style-page-%1-%2")
                                             .arg(QLatin1String(code), size == defaultSize
                                                                           ? QStringLiteral("default")
                                                                           : QStringLiteral("min")));
            // The captions lie inside the list, under their pictures.
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(w->BrowserStyles->viewport()->rect().contains(
                    w->BrowserStyles->visualItemRect(w->BrowserStyles->item(i))))
                    << i;
        }
    }
}

} // namespace

// ---- from the slide editor --------------------------------------------------------------------

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "AnimTextLibrary.h"
#include "EditorLauncher.h"
#include "EditorTestSupport.h"
#include "LayerFactories.h"
#include "LayerSelected.h"
#include "MaskData.h"
#include "PosBar.h"
#include "SceneLock.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>

namespace {

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

class AnimPathFromEditor : public EditorFixture {
protected:
    // A route on Slide (10 s) with stops at (z, w) = (0, 0.1), (0.4, 0.5),
    // (0.8, 0.9), the second selected.
    static TVeyLayerAnimPath* routeWithThreeStops(TSlide* Slide) {
        TVeyLayerAnimPath* route = AddAnimPathLayer(Slide, QString(), QString(), QString(), nullptr);
        if (!route) return nullptr;
        route->mPointsArray.clear();
        const float stops[][2] = {{0.f, 0.1f}, {0.4f, 0.5f}, {0.8f, 0.9f}};
        for (const auto& s : stops) {
            TVector4 v;
            v.x = 0.1f * float(route->mPointsArray.size());
            v.z = s[0];
            v.w = s[1];
            route->mPointsArray.push_back(v);
        }
        route->mSeletedPoint = 1;
        return route;
    }
    // Route selected in the editor: its frame, filled.
    static TFormLayerAnimPath* routeFrame(TFormEditor& E, TSlide* Slide, TVeyLayerAnimPath* Route) {
        SlideContainer->setSelectedLayer(Slide->IndexOf(Route));
        E.AddArea.LayerFramesToComponents();
        return FormLayerAnimPath;
    }
    // The editor on a 10-s slide with the route of three stops selected: its
    // frame, or nullptr.
    TFormLayerAnimPath* openOnRoute(TVeyLayerAnimPath*& Route) {
        TSlide* slide = slideWithBackground(10.0);
        Route = routeWithThreeStops(slide);
        if (!Route) return nullptr;
        return routeFrame(open(), slide, Route);
    }
    // The route's page shown, the editor active as a window manager makes it.
    static bool showRoutePage(TFormEditor& E, TFormLayerAnimPath& F) {
        E.PageControl->setCurrentWidget(E.PageLayer);
        E.PageControlLayers->setCurrentIndex(lpLayerAnimPath);
        E.activateWindow();
        QApplication::setActiveWindow(&E);
        return waitFor([&] { return F.isVisible(); });
    }
    static std::pair<int, int> times(TVeyLayerAnimPath* Route, int Stop) {
        int travel = 0, stay = 0;
        GetPointTimes(Route->mPointsArray, 10.0, Stop, travel, stay);
        return {travel, stay};
    }

    // Answers the next wizard: the map, two stops, the first style, "Готово".
    static void answerWizard(const QString& map, bool& answered) {
        wctest::whenModalShown([&answered, map](QWidget* w) {
            auto* wizard = qobject_cast<TFormAnimPathWizard*>(w);
            if (!wizard) return false;
            wizard->AskYesNo = [](const QString&) { return false; };
            if (!wizard->LoadMap(map, true)) return false;
            wizard->NextClick();
            wizard->MapDoubleClick(wizard->Image32Map->width() / 4, wizard->Image32Map->height() / 4);
            wizard->Image32Map->grab();
            wizard->MapDoubleClick(wizard->Image32Map->width() * 3 / 4, wizard->Image32Map->height() * 3 / 4);
            wizard->NextClick();
            wizard->NextClick();
            EXPECT_FALSE(wizard->SelectedStyle().isEmpty()) << "the shipped styles";
            wizard->NextClick();
            answered = true;
            return true;
        });
    }
};

// The add menu shows the item; the wizard, answered here, builds the map on
// the current slide; the preview shows the map; one undo takes it all away.
TEST_F(AnimPathFromEditor, WizardBuildsTheMapOnTheSlideAndUndoRemovesIt) {
    TSlide* slide = slideWithBackground(10.0);
    TFormEditor& e = open();
    ASSERT_TRUE(e.AddArea.ItemAddAnimPathLayer->isVisible());
    const QString map = dir.file(QStringLiteral("green-map.png"));
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(0, 220, 0));
        picture.save(map);
    }
    const int before = int(slide->Layers().size()), records = e.HistoryManager->Count();
    bool answered = false;
    answerWizard(map, answered);
    e.AddArea.ItemAddAnimPathLayer->trigger();
    ASSERT_TRUE(answered);
    // Map, route, two markers.
    ASSERT_EQ(int(slide->Layers().size()), before + 4);
    TVeyLayerAnimPath* route = nullptr;
    for (TLayer* l : slide->Layers())
        if (auto* r = dynamic_cast<TVeyLayerAnimPath*>(l)) route = r;
    ASSERT_NE(route, nullptr);
    // The first style: a dot at the start, the red line along the route, the
    // plane at its head (the route layer's tail, body and head).
    EXPECT_TRUE(route->AnimPathData->FileName1.endsWith(QStringLiteral("Textures/1/RedDot.png")));
    EXPECT_TRUE(route->AnimPathData->FileName2.endsWith(QStringLiteral("Textures/2/Red.png")));
    EXPECT_TRUE(route->AnimPathData->FileName3.endsWith(QStringLiteral("Textures/3/Plane.png")));
    EXPECT_EQ(e.HistoryManager->Count(), records + 1);
    EXPECT_TRUE(e.IsModified);
    // Each stop's marker is named after the stop, not after its picture.
    QStringList names;
    for (TLayer* l : slide->Layers())
        if (!l->UserName.isEmpty()) names << l->UserName;
    names.sort();
    EXPECT_EQ(
        names,
        (QStringList{QString(CAPTION_MAP_MARKER_NAME).replace(QStringLiteral("%d"), QStringLiteral("1")),
                     QString(CAPTION_MAP_MARKER_NAME).replace(QStringLiteral("%d"), QStringLiteral("2"))}));
    // The route is selected and its page is open, not an empty Layer tab.
    EXPECT_EQ(slide->GetCurrentLayer(), route);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    // The map covers the slide: the preview turns green.
    QColor seen;
    // The pictures reach the texture cache through its load thread: frames
    // are asked for until the map is drawn.
    EXPECT_TRUE(waitFor([&] {
        // A paused frame at 1 s, asked twice so that a frame of the moment
        // before cannot be the one read.
        for (int i = 0; i < 2; ++i) {
            if (!waitFor([&] { return e.RenderThread->isStopped(); })) return false;
            if (!frameAfter(
                    [&] { e.TrackBarChangePosMoving(e.TrackBar, msProgress, e.TrackBar->Max() / 10); }))
                return false;
        }
        const QImage frame = e.PanelPlayer->Frame();
        const TRenderThread& t = *e.RenderThread;
        // Away from the route, which runs corner to corner through the middle.
        const QColor c = frame.pixelColor(t.mX + t.mWidth / 2, frame.height() - t.mY - t.mHeight * 15 / 100);
        seen = c;
        return colourDistance(c, QColor(0, 220, 0)) < 60;
    })) << "the map never showed: "
        << qPrintable(seen.name());
    e.ButtonUndoClick();
    EXPECT_EQ(int(slide->Layers().size()), before);
}

// The route frame on the route layer's page: the stops' times on a 10-s
// slide, a longer travel moving the later stops, the width after the timer
// and limited to 100 %, rapid edits grouped into one undo step (injected
// clock), and the delete icon gone once three stops become two.
TEST_F(AnimPathFromEditor, RouteFrameTimesWidthUndoGroupingAndDelete) {
    TVeyLayerAnimPath* route = nullptr;
    TFormLayerAnimPath* frame = openOnRoute(route);
    ASSERT_NE(frame, nullptr);
    TFormEditor& e = *editor;
    TFormLayerAnimPath& f = *frame;
    EXPECT_EQ(f.parentWidget(), e.LayerPages[lpLayerAnimPath]);
    ASSERT_EQ(f.ListBoxPoints->count(), 3);
    EXPECT_DOUBLE_EQ(f.EditTimeRun->Value(), 3.0);
    EXPECT_DOUBLE_EQ(f.EditTimePause->Value(), 1.0);
    EXPECT_TRUE(f.ShowsDeleteIcon());

    uint32_t now = 100000;
    f.Grouping = TUndoGrouping([&now] { return now; });
    const int records = e.HistoryManager->Count();
    // The up button twice (0.5 s a step): each step is written at once, and
    // a refill shows the new time rather than the old one.
    QTest::mouseClick(f.EditTimeRun->UpButton(), Qt::LeftButton);
    QTest::mouseClick(f.EditTimeRun->UpButton(), Qt::LeftButton);
    f.LayerAnimPathToComponents();
    EXPECT_DOUBLE_EQ(f.EditTimeRun->Value(), 4.0);
    EXPECT_NEAR(route->mPointsArray[1].z, 0.5f, 1e-6);
    EXPECT_NEAR(route->mPointsArray[1].w, 0.6f, 1e-6);
    EXPECT_NEAR(route->mPointsArray[2].z, 0.9f, 1e-6);
    EXPECT_NEAR(route->mPointsArray[2].w, 1.0f, 1e-6);
    now += 1000;
    // The wheel over the stay edit, one notch up.
    {
        // (A turn over the edit reaches the spin edit the way the window
        // system delivers it: the line edit leaves wheels to its parent.)
        QWidget* spin = f.EditTimePause;
        const QPointF at(spin->rect().center());
        QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &wheel);
    }
    f.LayerAnimPathToComponents();
    EXPECT_DOUBLE_EQ(f.EditTimePause->Value(), 1.5);
    EXPECT_NEAR(route->mPointsArray[1].w, 0.65f, 1e-6);
    EXPECT_EQ(e.HistoryManager->Count(), records + 1) << "two changes within 3 s";
    now += 3500;
    // Typed with the focus in the edit: the editor's refills leave it alone.
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    f.EditWidth->Edit()->setFocus();
    ASSERT_TRUE(waitFor([&] { return f.EditWidth->Edit()->hasFocus(); }));
    f.EditWidth->Edit()->setText(QStringLiteral("150%"));
    ASSERT_TRUE(f.TimerUpdateLayerPath->isActive());
    ASSERT_TRUE(waitFor([&] { return !f.TimerUpdateLayerPath->isActive(); }));
    EXPECT_FLOAT_EQ(route->mCurveWidth, 1.0f);
    EXPECT_EQ(e.HistoryManager->Count(), records + 2) << "3.5 s later another step";
    now += 3500;
    f.EditWidth->Edit()->setText(QStringLiteral("3%"));
    ASSERT_TRUE(waitFor([&] { return !f.TimerUpdateLayerPath->isActive(); }));
    EXPECT_FLOAT_EQ(route->mCurveWidth, 0.05f);
    EXPECT_TRUE(e.IsModified);

    // No keeps the stop; Yes deletes it, and with two left the icon goes.
    bool answer = false;
    f.AskYesNo = [&answer](const QString&) { return answer; };
    f.ListClick(1, true);
    EXPECT_EQ(route->mPointsArray.size(), 3u);
    answer = true;
    f.ListClick(1, true);
    EXPECT_EQ(route->mPointsArray.size(), 2u);
    EXPECT_EQ(f.ListBoxPoints->count(), 2);
    EXPECT_FALSE(f.ShowsDeleteIcon());
    f.ListClick(f.ListBoxPoints->currentRow(), true);
    EXPECT_EQ(route->mPointsArray.size(), 2u) << "two stops are kept";

    // The route page as the user sees it.
    e.PageControl->setCurrentWidget(e.PageLayer);
    e.PageControlLayers->setCurrentIndex(lpLayerAnimPath);
    ASSERT_TRUE(waitFor([&] { return f.isVisible(); }));
    const QImage shot = f.grab().toImage();
    EXPECT_GT(shot.height(), 200);
    wctest::saveScreenshot(shot, QStringLiteral("route-frame"));
}

// The route frame's stop list through the keys and the mouse: an arrow key
// selects the stop it moves to, so the edits show that stop and the next
// step of a time edit writes into it (not into the stop the highlight left);
// every row shows the marker; a click on another row's delete area only
// selects it, on the selected row it asks and deletes.
TEST_F(AnimPathFromEditor, RouteFrameStopListFollowsTheArrowKeys) {
    TVeyLayerAnimPath* route = nullptr;
    TFormLayerAnimPath* frame = openOnRoute(route);
    ASSERT_NE(frame, nullptr);
    TFormEditor& e = *editor;
    TFormLayerAnimPath& f = *frame;
    ASSERT_TRUE(showRoutePage(e, f));
    TMapStopsList* list = f.ListBoxPoints;
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->item(i)->icon().isNull()) << "the marker of row " << i;
    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));

    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(route->mSeletedPoint, 0);
    EXPECT_DOUBLE_EQ(f.EditTimeRun->Value(), 0.0);
    EXPECT_DOUBLE_EQ(f.EditTimePause->Value(), 1.0);
    QTest::mouseClick(f.EditTimeRun->UpButton(), Qt::LeftButton);
    EXPECT_EQ(times(route, 0), (std::pair{500, 1000}));
    EXPECT_EQ(times(route, 1), (std::pair{3000, 1000})) << "the stop the highlight left";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(route->mSeletedPoint, 2);
    EXPECT_DOUBLE_EQ(f.EditTimeRun->Value(), 3.0);

    QStringList deleteAsked;
    f.AskYesNo = [&deleteAsked](const QString& Text) {
        wctest::expectShownInLanguage(Text);
        deleteAsked << Text;
        return true;
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->DeleteArea(0).center());
    EXPECT_TRUE(deleteAsked.isEmpty());
    EXPECT_EQ(route->mSeletedPoint, 0);
    QTest::mouseMove(list->viewport(), list->DeleteArea(0).center());
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->DeleteArea(0).center());
    EXPECT_EQ(deleteAsked, QStringList{MSG_QUE_MAP_LAYER_DEL_POINT});
    EXPECT_EQ(route->mPointsArray.size(), 2u);
    EXPECT_FALSE(f.ShowsDeleteIcon()) << "two stops are kept";
    QTest::mouseMove(list->viewport(), QPoint(8, 8));
    QTest::mouseMove(list->viewport(), list->DeleteArea(list->currentRow()).center());
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// The route frame's pictures and width through the mouse and the keys:
// "Очистить" shows over a picture while the pointer is on it, moves nothing,
// stays when the pointer goes onto it and clears that picture; a double click
// on a picture view or its label opens the gallery; a width typed and left at
// once (Tab, a click on a stop) is taken before the refill that leaving does.
TEST_F(AnimPathFromEditor, RouteFramePicturesHoverDoubleClickAndWidthTypedAndLeft) {
    TVeyLayerAnimPath* route = nullptr;
    TFormLayerAnimPath* frame = openOnRoute(route);
    ASSERT_NE(frame, nullptr);
    TFormEditor& e = *editor;
    TFormLayerAnimPath& f = *frame;
    route->AnimPathData->FileName1 = picture(QStringLiteral("dot.png"), QColor(200, 30, 30));
    f.LayerAnimPathToComponents();
    ASSERT_TRUE(showRoutePage(e, f));
    TImage32* view = f.Image32Texture[0];
    QPushButton* clear = f.ButtonClear[0];
    ASSERT_FALSE(view->Bitmap().Empty());
    const QPoint viewAt = view->pos();
    EXPECT_FALSE(f.ButtonSelect[0]->autoDefault()) << "Enter elsewhere must not click it";

    QTest::mouseMove(view, QPoint(view->width() / 2, 4));
    ASSERT_TRUE(waitFor([&] { return clear->isVisible(); }));
    EXPECT_EQ(clear->parentWidget(), view) << "over the picture";
    EXPECT_TRUE(view->rect().contains(clear->geometry()));
    EXPECT_EQ(view->pos(), viewAt) << "showing it moves nothing";
    wctest::saveScreenshot(f.grab().toImage(), QStringLiteral("route-frame-clear-over-picture"));
    QTest::mouseMove(clear, clear->rect().center());
    EXPECT_TRUE(clear->isVisible()) << "the pointer on the button";
    const int records = e.HistoryManager->Count();
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_TRUE(route->AnimPathData->FileName1.isEmpty());
    EXPECT_EQ(e.HistoryManager->Count(), records + 1);
    EXPECT_TRUE(view->Bitmap().Empty());
    EXPECT_FALSE(clear->isVisible());
    QTest::mouseMove(f.ListBoxPoints->viewport(), QPoint(4, 4));
    QTest::mouseMove(view, QPoint(view->width() / 2, 4));
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear";

    // Double clicks on the second view and on the third's label.
    QStringList folders;
    const QString chosen = picture(QStringLiteral("line.png"), QColor(30, 30, 200));
    f.ChoosePicture = [&](const QString& Folder, const QString&) {
        folders << Folder;
        return chosen;
    };
    QTest::mouseDClick(f.Image32Texture[1], Qt::LeftButton, {}, f.Image32Texture[1]->rect().center());
    ASSERT_TRUE(f.LabelEmpty[2]->isVisible());
    QTest::mouseDClick(f.LabelEmpty[2], Qt::LeftButton, {}, f.LabelEmpty[2]->rect().center());
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Resources/MapAnimPath/Textures/2"),
                                    QStringLiteral("Resources/MapAnimPath/Textures/3")}));
    EXPECT_EQ(route->AnimPathData->FileName2, chosen);
    EXPECT_EQ(route->AnimPathData->FileName3, chosen);

    // A width typed and left at once, by Tab and by a click on a stop.
    QLineEdit* width = f.EditWidth->Edit();
    for (const bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "Tab" : "a click on a stop");
        const QString typed = byTab ? QStringLiteral("60") : QStringLiteral("70");
        width->setFocus();
        ASSERT_TRUE(waitFor([&] { return width->hasFocus(); }));
        width->selectAll();
        QTest::keyClicks(width, typed);
        ASSERT_TRUE(f.TimerUpdateLayerPath->isActive()) << "left before the timer";
        if (byTab)
            QTest::keyClick(width, Qt::Key_Tab);
        else
            QTest::mouseClick(f.ListBoxPoints->viewport(), Qt::LeftButton, {},
                              f.ListBoxPoints->visualItemRect(f.ListBoxPoints->item(0)).center());
        EXPECT_FALSE(width->hasFocus());
        EXPECT_FLOAT_EQ(route->mCurveWidth, typed.toFloat() / 100.0f);
        EXPECT_EQ(f.EditWidth->Text(), typed + QLatin1Char('%'));
        EXPECT_EQ(f.TrackBarWidth->value(), typed.toInt());
    }
}

// The route frame as the user sees it in English and German, at the
// editor's minimum and default size: markers, "Point N", the delete icon on
// the selected row, and no Russian letter under English.
TEST_F(AnimPathFromEditor, RouteFrameInEnglishAndGerman) {
    TSlide* slide = slideWithBackground(10.0);
    TVeyLayerAnimPath* route = routeWithThreeStops(slide);
    ASSERT_NE(route, nullptr);
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        SCOPED_TRACE(code);
        wctest::LanguageScope scope(language);
        TFormEditor& e = open();
        TFormLayerAnimPath* frame = routeFrame(e, slide, route);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(showRoutePage(e, *frame));
        TMapStopsList* list = frame->ListBoxPoints;
        if (language == 0) {
            expectNoRussianOn(*frame);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("Point 1"));
        }
        const QSize defaultSize = e.size();
        for (const QSize& size : {e.minimumSize(), defaultSize}) {
            e.resize(size);
            ASSERT_TRUE(waitFor([&] { return e.size() == size; }));
            const QImage shot = wctest::grabWhen(*frame, [&](const QImage& S) {
                return redIn(S, *frame, *list, list->DeleteArea(list->currentRow())) &&
                       wctest::distinctColours(S, markerRect(*frame, *list, 0), 2) > 3;
            });
            EXPECT_TRUE(redIn(shot, *frame, *list, list->DeleteArea(list->currentRow())))
                << "the delete icon";
            EXPECT_GT(wctest::distinctColours(shot, markerRect(*frame, *list, 0), 2), 3) << "the marker";
            wctest::saveScreenshot(shot, QStringLiteral("route-frame-%1-%2")
                                             .arg(QLatin1String(code), size == defaultSize
                                                                           ? QStringLiteral("default")
                                                                           : QStringLiteral("min")));
        }
    }
}

// The route's time labels are drawn while the route is selected and go with
// its selection: a photo chosen in the layer list leaves no label behind. The
// labels' letters come from the text animator, loaded as the program loads
// it at start-up.
TEST_F(AnimPathFromEditor, TimeLabelsShowOnlyWhileTheirRouteIsSelected) {
    InitTextAnimationLibrary();
    const auto unload = qScopeGuard([] { UnloadTextAnimationLibrary(); });
    ASSERT_TRUE(IsTextAnimationLibraryLoaded()) << "the program folder's text animator";
    TSlide* slide = slideWithBackground(10.0);
    TVeyLayerAnimPath* route = AddAnimPathLayer(slide, QString(), QString(), QString(), nullptr);
    ASSERT_NE(route, nullptr);
    // Three stops in the lower half, the middle one lowest; the photo in the
    // middle of the slide stays clear of them and of their labels.
    route->SetPoints({{-2.5f, 0.8f, 0.f, 0.1f}, {0.f, 1.6f, 0.4f, 0.5f}, {2.5f, 0.8f, 0.8f, 0.9f}});
    TVeyLayerImage* photo = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo = AddImageLayer(1, slide, picture(QStringLiteral("grey.png"), QColor(128, 128, 128)), false, 0,
                              nullptr, 0.2f);
    }
    ASSERT_NE(photo, nullptr);
    TFormEditor& e = open();
    e.resize(1000, 760);
    // Pure green: the labels, and the selection's frame and stop rings.
    const auto green = [](const QColor& c) { return c.green() > 230 && c.red() < 40 && c.blue() < 40; };
    const auto settledFrame = [&] {
        for (int i = 0; i < 2; ++i)
            if (!waitFor([&] { return e.RenderThread->isStopped(); }) ||
                !frameAfter([&] { e.RenderThread->renderOneFrameAndStop(); }))
                return false;
        return true;
    };
    // The frame once the pictures are in (they reach the texture cache
    // through its load thread): two frames in a row that agree.
    const auto selectAndShoot = [&](const TLayer* Layer) {
        EXPECT_TRUE(clickLayerRow(Layer));
        EXPECT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == Layer; }));
        QImage shot;
        EXPECT_TRUE(waitFor([&] {
            if (!settledFrame()) return false;
            const QImage now = e.PanelPlayer->Frame();
            const bool same = now == shot;
            shot = now;
            return same;
        }));
        return shot;
    };
    const auto count = [&](const QImage& Frame) {
        int n = 0;
        for (int y = 0; y < Frame.height(); ++y)
            for (int x = 0; x < Frame.width(); ++x)
                n += green(Frame.pixelColor(x, y));
        return n;
    };

    const QImage photoAlone = selectAndShoot(photo);
    const QImage withRoute = selectAndShoot(route);
    const std::vector<TGizmoBox> boxes = SlideContainer->GetLayerSelected()->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const TGizmoBox box = boxes[0];
    // The label pixels: green with the route selected, not before, and away
    // from what the route's selection draws: its frame with the handles on
    // it, the turn handle's stem above it, the pivot in its middle, and the
    // yellow discs of the turn handle and the stops.
    std::vector<QPoint> yellow;
    for (int y = 0; y < withRoute.height(); ++y)
        for (int x = 0; x < withRoute.width(); ++x) {
            const QColor c = withRoute.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 60) yellow.emplace_back(x, y);
        }
    const auto nearFrame = [&](int x, int y) {
        const double fx = std::clamp<double>(x, box.minX, box.maxX),
                     fy = std::clamp<double>(y, box.minY, box.maxY);
        const bool inside = x > box.minX && x < box.maxX && y > box.minY && y < box.maxY;
        const double toEdge = inside ? std::min({x - box.minX, box.maxX - x, y - box.minY, box.maxY - y})
                                     : std::hypot(x - fx, y - fy);
        const double midX = (box.minX + box.maxX) / 2, midY = (box.minY + box.maxY) / 2;
        return toEdge < 14 || (std::abs(x - midX) < 14 && y < box.minY + 14) ||
               std::hypot(x - midX, y - midY) < 12;
    };
    const auto nearYellow = [&](int x, int y) {
        return std::any_of(yellow.begin(), yellow.end(), [&](const QPoint& p) {
            return std::abs(p.x() - x) < 13 && std::abs(p.y() - y) < 13;
        });
    };
    std::vector<QPoint> labels;
    for (int y = 0; y < withRoute.height(); ++y)
        for (int x = 0; x < withRoute.width(); ++x)
            if (green(withRoute.pixelColor(x, y)) && !green(photoAlone.pixelColor(x, y)) &&
                !nearFrame(x, y) && !nearYellow(x, y))
                labels.emplace_back(x, y);
    EXPECT_GT(labels.size(), 40u) << "the route's time labels show while it is selected";
    wctest::saveScreenshot(withRoute, QStringLiteral("slide-editor-route-labels"));

    const QImage photoAgain = selectAndShoot(photo);
    const auto left = std::count_if(labels.begin(), labels.end(),
                                    [&](const QPoint& p) { return green(photoAgain.pixelColor(p)); });
    EXPECT_EQ(left, 0) << "label pixels still drawn once the photo is selected";
    EXPECT_EQ(count(photoAgain), count(photoAlone)) << "no label of the route once the photo is selected";
    EXPECT_FALSE(route->mRenderText);
}

// The effects page's runner: the wizard makes a new slide with the map.
TEST_F(AnimPathFromEditor, RegisteredRunnerMakesANewSlide) {
    slideWithBackground(4.0);
    RegisterSlideEditor(nullptr, &host);
    const auto unregister = qScopeGuard([] { UnregisterSlideEditor(); });
    ASSERT_TRUE(AnimPathWizardLauncher());
    const QString map = picture(QStringLiteral("map.png"), QColor(0, 220, 0));
    const int slides = SlideContainer->Count();
    bool answered = false;
    answerWizard(map, answered);
    EXPECT_EQ(AnimPathWizardLauncher()(), 1);
    ASSERT_TRUE(answered);
    ASSERT_EQ(SlideContainer->Count(), slides + 1);
    EXPECT_EQ(host.calls(QStringLiteral("FillVolumeMapAll")).size(), 1) << "the music follows the new slide";
    TSlide* made = SlideContainer->GetItems(slides);
    // The route is on it (the picture layers need the main preview's output,
    // GPU context 0, which this fixture does not run).
    int routes = 0;
    for (TLayer* l : made->Layers())
        routes += dynamic_cast<TVeyLayerAnimPath*>(l) != nullptr;
    EXPECT_EQ(routes, 1);
    // A new slide takes the journey's length without a question: stops of
    // 0 + 1000 and 3000 + 1000 ms, the last stay again, the project's
    // default transition.
    const double transition = host.ProjectSettings()->DefaultAnimationLength;
    EXPECT_NEAR(made->mTimeLength, 6.0 + transition, 1e-6);
    SlideContainer->beginLock();
    for (TLayer* l : made->Layers()) {
        l->Release(0);
        l->Release(1);
    }
    SlideContainer->endLock();
}

} // namespace
