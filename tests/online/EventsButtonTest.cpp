/*
 * Exercises the notices button and its pop-up list through real widgets, simulated clicks and
 * grabbed pixels. The fixture places the button on a host window, lets it create its list without
 * fetching anything, and records links that would be opened. A test fills the list with add(),
 * clicks the button and inspects the form returned by CurrentEventsListForm(). The host hooks and
 * the monitor hook are global, so TearDown puts both back. The list exists only after Loaded() has
 * run with an events link set, which is why SetUp does that first.
 */
#include "DlgEventsList.h"
#include "OnlineHost.h"
#include "ScreenGrab.h"
#include "VeyAppDataUtils.h"
#include "VeyEventsButton.h"
#include "Waiting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The margin below 255 lets softened glyph edges count as white, while the green and blue test
// pictures stay far below it in two channels.
bool nearWhite(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

// The button is a child of host, so Qt deletes it when the host member is destroyed.
class EventsButton : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The static counter gives each test its own product name and so its own data folder;
        // clearing that folder before Loaded() removes notices left by an earlier run.
        product = QStringLiteral("ButtonTest%1").arg(++counter);
        QDir(GetAppDataFolder(QStringLiteral("VEY Software"), product)).removeRecursively();
        host.resize(300, 200);
        host.move(40, 40);
        button = new TVeyEventsButton(&host);
        button->move(100, 20);
        button->ProgrammNameTrans = product;
        // A link that is no web address: the list is made, nothing is fetched.
        button->ProgrammEventsSite = QStringLiteral("site-off/");
        button->Loaded();
        ASSERT_NE(button->VeyEventList(), nullptr);
        // Tests edit the list by hand, so no download may still be running that could change it
        // under them.
        ASSERT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
        OnlineHost().ShellOpen = [this](const QString& link) {
            opened << link;
            return 42;
        };
        host.show();
        ASSERT_TRUE(wctest::waitFor([this] { return host.isVisible(); }));
    }
    void TearDown() override {
        // The ShellOpen lambda holds this fixture's address and must be gone before the fixture is
        // destroyed.
        OnlineHost() = TOnlineHost{};
        EventsMonitorRectAt() = {};
    }
    // Added in front of the list, so the last one added is the first row.
    TVeyEvent* add(const QString& id, uint8_t priority = epNormal, bool seen = false, bool clicked = false,
                   int runs = 0, const QString& link = QString()) {
        // The list keeps this same pointer, so a test may still change the notice after adding it,
        // as LookOfThePopUp does with EventType.
        auto* e = new TVeyEvent;
        e->EventID = id;
        e->EventType = etNews;
        e->EventPriority = priority;
        e->UserIsSee = seen;
        e->UserIsClicked = clicked;
        e->CountRuns = runs;
        e->Title = id + QStringLiteral(" title");
        e->Text =
            QStringLiteral("A notice text long enough to wrap onto a second line in the list of notices.");
        e->EventURL = link;
        EXPECT_TRUE(button->VeyEventList()->AddEvent(e));
        return e;
    }

    QString product;
    QWidget host;
    TVeyEventsButton* button = nullptr;
    // Links passed to ShellOpen, in the order they came; no browser is started.
    QStringList opened;
};

} // namespace

TEST_F(EventsButton, TheCountIsWrittenInsideItsRectangleOnly) {
    button->PictureNormal = solid(30, 30, QColor(0, 160, 0));
    button->PictureWithEvents = solid(30, 30, QColor(0, 0, 200));
    button->FontColor = Qt::white;
    QFont f = button->font();
    f.setPixelSize(11);
    f.setBold(true);
    button->setFont(f);
    // Left 11 to right 29 and top 0 to bottom 16 give the 18x16 area that count describes below,
    // measured from the picture's corner.
    button->PictureWithEventsRectL = 11;
    button->PictureWithEventsRectT = 0;
    button->PictureWithEventsRectR = 29;
    button->PictureWithEventsRectB = 16;
    add("One");
    add("Two");
    // The 30x30 picture is expected in the centre of the button, so its corner is half the
    // leftover space on each axis.
    const QPoint at((button->width() - 30) / 2, (button->height() - 30) / 2);
    const QRect count = QRect(at + QPoint(11, 0), QSize(18, 16));
    // Counts near-white pixels of the picture area, either inside the count rectangle or outside
    // it. Relative to the picture the inside is x 11 to 28 and y 0 to 15.
    auto whiteInside = [&](const QImage& shot, bool inside) {
        int n = 0;
        for (int y = at.y(); y < at.y() + 30; ++y)
            for (int x = at.x(); x < at.x() + 30; ++x)
                if (count.contains(x, y) == inside && nearWhite(shot.pixel(x, y))) ++n;
        return n;
    };
    QImage shot = button->grab().toImage();
    EXPECT_GT(whiteInside(shot, true), 3) << "the count \"2\" in white";
    EXPECT_EQ(whiteInside(shot, false), 0);
    // Pixel (2,28) lies left of and below the rectangle, so it shows the untouched blue picture.
    EXPECT_EQ(QColor(shot.pixel(at + QPoint(2, 28))), QColor(0, 0, 200));

    button->PictureWithEventsRectR = button->PictureWithEventsRectL;
    shot = button->grab().toImage();
    EXPECT_EQ(whiteInside(shot, true) + whiteInside(shot, false), 0) << "a zero rectangle: the picture alone";

    // The flags are set directly on the notices; the next grab repaints the button and must pick
    // the picture from them afresh.
    for (TVeyEvent* e : button->VeyEventList()->List)
        e->UserIsSee = true;
    shot = button->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(at + QPoint(15, 8))), QColor(0, 160, 0)) << "nothing new: the normal picture";
}

// Rows run opposite to the add() calls: 0 Plain, 1 Critical, 2 ClickedCritical, 3 SeenLongAgo. The
// first three are unseen, which gives the starting count of 3.
TEST_F(EventsButton, OpeningMarksEveryNoticeSeenAndARowClickOpensItsWebLinkOnly) {
    add("SeenLongAgo", epCritical, true, false, 5);
    add("ClickedCritical", epCritical, false, true, 1, "file:///etc/passwd");
    add("Critical", epCritical, false, false, 1, "https://site.test/critical");
    add("Plain", epNormal, false, false, 0, "https://site.test/plain");
    TVeyEventList* list = button->VeyEventList();
    ASSERT_EQ(list->CountActive(), 3);
    QTest::mouseClick(button, Qt::LeftButton);
    TFormEventsList* form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    // Plain is now seen, ClickedCritical was already clicked and SeenLongAgo has 5 runs, so
    // Critical with its 1 run is the one left.
    EXPECT_EQ(list->CountActive(), 1) << "only the critical, unclicked notice read fewer than 4 times";
    // The form remembers which rows were new before the opening marked them as seen, otherwise
    // only row 1 would still be bold.
    const std::vector<bool> bold{true, true, true, false};
    EXPECT_EQ(form->EventsIsActive, bold) << "the rows new at opening stay bold";
    EXPECT_FALSE(form->ListBoxEvents->isHidden());
    EXPECT_TRUE(form->LabelEmpty->isHidden());
    for (int row = 0; row < 4; ++row)
        EXPECT_GE(form->ListBoxEvents->visualItemRect(form->ListBoxEvents->item(row)).height(), 54);

    // A row with a link that is no web address: marked, nothing opened.
    const QPoint second = form->ListBoxEvents->visualItemRect(form->ListBoxEvents->item(2)).center();
    // visualItemRect gives viewport coordinates and the viewport receives a list's mouse events,
    // so the click goes there and not to the list widget itself.
    QTest::mouseClick(form->ListBoxEvents->viewport(), Qt::LeftButton, {}, second);
    EXPECT_TRUE(list->GetEvent(2)->UserIsClicked);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(wctest::waitFor([] { return CurrentEventsListForm() == nullptr; }))
        << "a row click closes it";

    // The first click closed the form, so the list has to be opened again for row 1; the old form
    // pointer must not be used after that.
    QTest::mouseClick(button, Qt::LeftButton);
    form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    const QPoint first = form->ListBoxEvents->visualItemRect(form->ListBoxEvents->item(1)).center();
    QTest::mouseClick(form->ListBoxEvents->viewport(), Qt::LeftButton, {}, first);
    // The list holds this one link, which also shows that the file link of row 2 never reached
    // ShellOpen.
    EXPECT_EQ(opened, QStringList{"https://site.test/critical"}) << "opened unchanged";
    EXPECT_EQ(list->CountActive(), 0);
}

TEST_F(EventsButton, WithoutNoticesThePanelSaysSo) {
    QTest::mouseClick(button, Qt::LeftButton);
    TFormEventsList* form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PanelEvents->height(), 200);
    EXPECT_FALSE(form->LabelEmpty->isHidden());
    EXPECT_EQ(form->LabelEmpty->text(), QStringLiteral("Нет записей..."));
    EXPECT_TRUE(form->ListBoxEvents->isHidden());
    // QRect::bottom() is the last row inside the panel, hence the +1; the other 2 pixels lie below
    // the panel.
    EXPECT_EQ(form->height(), form->PanelEvents->geometry().bottom() + 1 + 2);
    QTest::mouseClick(form->LabelEmpty, Qt::LeftButton);
    EXPECT_TRUE(wctest::waitFor([] { return CurrentEventsListForm() == nullptr; }));
    // A click elsewhere: another window becomes active and the pop-up goes.
    QTest::mouseClick(button, Qt::LeftButton);
    // The pop-up must be the active window first. If host were still active, activating it would
    // change nothing and the pop-up would have no reason to close.
    ASSERT_TRUE(wctest::waitFor(
        [] { return CurrentEventsListForm() && QApplication::activeWindow() == CurrentEventsListForm(); }));
    host.activateWindow();
    EXPECT_TRUE(wctest::waitFor([] { return CurrentEventsListForm() == nullptr; }));
}

TEST_F(EventsButton, AtTheMonitorsRightEdgeThePopUpShiftsWithItsArrowUnderTheButton) {
    const QPoint anchor = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    // The monitor ends 200 pixels right of the anchor, too close for the pop-up to keep its usual
    // position.
    const QRect monitor(anchor.x() - 200, 0, 400, 900);
    EventsMonitorRectAt() = [monitor](const QPoint&) { return monitor; };
    QTest::mouseClick(button, Qt::LeftButton);
    TFormEventsList* form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    // QRect::right() is inclusive, so both sides add 1 to compare outer edges: the pop-up stops 4
    // pixels short of the monitor, at anchor.x() + 196.
    EXPECT_EQ(form->geometry().right() + 1, monitor.right() + 1 - 4);
    // DstPoint is relative to the form, so adding the form's x gives the arrow's place on the
    // screen. It has to move inside the form by as much as the form was shifted.
    EXPECT_EQ(form->x() + form->DstPoint.x(), anchor.x()) << "the arrow points at the button";
    EXPECT_EQ(form->y(), anchor.y());

    // Room enough: the pop-up starts half a button left of the anchor.
    delete form;
    EventsMonitorRectAt() = [](const QPoint&) { return QRect(0, 0, 4000, 900); };
    QTest::mouseClick(button, Qt::LeftButton);
    form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->x(), anchor.x() - button->width() / 2);
    EXPECT_EQ(form->DstPoint, QPoint(button->width() / 2, 0));
}

TEST_F(EventsButton, WithoutAnEventsLinkNoListAndNoPopUp) {
    // A stack object with a parent is fine here: plain is destroyed at the end of the test, before
    // host, and takes itself off the parent's child list.
    TVeyEventsButton plain(&host);
    plain.ProgrammNameTrans = QStringLiteral("EventsDemoCheck");
    plain.Loaded();
    EXPECT_EQ(plain.VeyEventList(), nullptr);
    plain.click();
    EXPECT_EQ(CurrentEventsListForm(), nullptr);
}

TEST_F(EventsButton, LookOfThePopUp) {
    add("Lesson", epNormal, false, false, 0, "https://site.test/l")->EventType = etLesson;
    add("Sale", epCritical, false, false, 0, "https://site.test/s")->EventType = etSale;
    // Added last, so this notice is row 0, with Sale in row 1 and Lesson in row 2.
    TVeyEvent* odd = add("Odd", epNormal, true, false, 0, "https://site.test/o");
    odd->EventType = 8; // no known kind, no picture of its own: text only
    QTest::mouseClick(button, Qt::LeftButton);
    TFormEventsList* form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    // The shot is accepted once a pixel near the panel's right edge, 20 below its top, is white,
    // so the checks do not run on a half-painted form.
    const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
        return !s.isNull() && QColor(s.pixel(form->PanelEvents->geometry().right() - 8,
                                             form->PanelEvents->y() + 20)) == QColor(255, 255, 255);
    });
    wctest::saveScreenshot(shot, QStringLiteral("EventsListPopUp"));
    // The arrow above the panel, filled with the background, points at the button.
    EXPECT_EQ(QColor(shot.pixel(form->DstPoint.x(), form->PanelEvents->y() - 3)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(shot.pixel(form->PanelEvents->x() - 1, form->PanelEvents->y() + 40)),
              QColor(198, 208, 220))
        << "the outline";
    // The first row's type picture sits in the box 8..56 x 8..46 of its row.
    const QRect row0 = form->ListBoxEvents->visualItemRect(form->ListBoxEvents->item(2));
    // (32,27) is the middle of the picture box, (8+56)/2 by (8+46)/2. mapTo turns the viewport
    // point into form coordinates, which the shot uses.
    const QPoint inBox = form->ListBoxEvents->viewport()->mapTo(form, row0.topLeft() + QPoint(32, 27));
    EXPECT_NE(QColor(shot.pixel(inBox)), QColor(250, 251, 252)) << "the lesson picture";
    const QRect odd0 = form->ListBoxEvents->visualItemRect(form->ListBoxEvents->item(0));
    const QPoint oddBox = form->ListBoxEvents->viewport()->mapTo(form, odd0.topLeft() + QPoint(32, 27));
    // The same spot in a row without a picture shows the plain row colour, which is what makes the
    // inequality for the lesson row meaningful.
    EXPECT_EQ(QColor(shot.pixel(oddBox)), QColor(250, 251, 252))
        << "a notice of no known kind has no picture";
    delete form;
    // The form goes first so that it shows no notice being deleted. The loop walks a copy of the
    // pointers, so changes to List cannot disturb it, and clear() then drops the dangling pointers
    // before the next click reads them.
    for (TVeyEvent* e : std::vector<TVeyEvent*>(button->VeyEventList()->List))
        delete e;
    button->VeyEventList()->List.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    form = CurrentEventsListForm();
    ASSERT_NE(form, nullptr);
    const QPoint emptyArea = form->PanelEvents->pos() + QPoint(20, 150);
    const QImage empty = wctest::grabWhen(*form, [&](const QImage& s) {
        return !s.isNull() && QColor(s.pixel(emptyArea)) == QColor(250, 251, 252);
    });
    wctest::saveScreenshot(empty, QStringLiteral("EventsListPopUpEmpty"));
    EXPECT_EQ(QColor(empty.pixel(emptyArea)), QColor(250, 251, 252));
    // 9 pixels with the arrow above the panel, the 200 of the empty panel and 2 below it make 211.
    EXPECT_EQ(empty.height(), 9 + 200 + 2);
}
