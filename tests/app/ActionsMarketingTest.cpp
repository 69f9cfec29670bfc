/*
 * Checks the cross-sales banner, the tagged links it opens, the events button and the chain of
 * start-up offers. Each test begins with emptied shared settings and a local server that answers
 * 404, and opened links land in a list instead of a browser, so outcomes are read from registry
 * values and from that list. The earlier tests call the free functions, or a TActionsMarketing on
 * bare widgets. The later ones build a TMainForm, which itself counts a run of the banner while it
 * is constructed, so run numbers there start at 1.
 */
#include "ActionsMarketing.h"
#include "DlgEventsList.h"
#include "DlgVeyNews2.h"
#include "LanguageScope.h"
#include "LocalHttpServer.h"
#include "MainForm.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "StartupOffers.h"
#include "TextFit.h"
#include "VeyEventsButton.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using wctest::LocalHttpServer;

namespace {

class Marketing : public ::testing::Test {
protected:
    void SetUp() override {
        TRegistry registry;
        ASSERT_TRUE(OpenSharedSettingsKey(&registry));
        // Values stay in the registry between tests. A run count or a close mark left by an
        // earlier one would change whether the banner is offered.
        for (const QString& name : registry.GetValueNames())
            registry.DeleteValue(name);
        // The lambda holds this fixture, so TearDown has to replace the host before the fixture
        // goes away.
        OnlineHost().ShellOpen = [this](const QString& link) {
            opened << link;
            return 42;
        };
        // The server is a member and is therefore already running here. Its address becomes the
        // base of the links, which keeps news checks and template polls on this machine.
        SetWebLinks(DefaultWebLinks(server.url("/")));
    }
    void TearDown() override {
        // Background checks may still be using the server and the links. They have to end before
        // both are taken away, so this wait comes first.
        EXPECT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0 && RunningTemplatePolls() == 0; }));
        SetWebLinks(DefaultWebLinks(QString()));
        OnlineHost() = TOnlineHost{};
    }
    // A missing value gives -100, which no run count can be, so "never written" and "written as 0"
    // stay distinguishable.
    static int readInt(const char* name) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        return registry.ValueExists(name) ? registry.ReadInteger(name) : -100;
    }
    static bool has(const char* name) {
        TRegistry registry;
        return OpenSharedSettingsKey(&registry) && registry.ValueExists(name);
    }

    // A site without news or counters: every request is answered 404.
    LocalHttpServer server{[](const wctest::HttpRequest&) {
        return wctest::HttpResponse{404, "missing", {}};
    }};
    QStringList opened;
};

} // namespace

// The call that asks also counts, so the value is read after it: runs 1, 2 and 3 are offered, the
// fourth call writes 4 and is refused, and the fifth leaves 4 in place. The count thus stops one
// past the limit instead of growing with every start.
TEST_F(Marketing, ThePanelIsOfferedInTheFirstThreeRunsUntilClosed) {
    std::vector<bool> offered;
    std::vector<int> runs;
    for (int run = 0; run < 5; ++run) {
        offered.push_back(IsShowCrossSales());
        runs.push_back(readInt("Cross_sales_runs"));
    }
    EXPECT_EQ(offered, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3, 4, 4}));

    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    // Without its count the banner begins again at run 1, which leaves two offers that closing has
    // to cancel.
    registry.DeleteValue("Cross_sales_runs");
    EXPECT_TRUE(IsShowCrossSales());
    CloseCrossSales();
    EXPECT_FALSE(IsShowCrossSales()) << "closed in run 1: not in run 2";
    EXPECT_FALSE(IsShowCrossSales());
}

// An empty base address yields empty links. The offer is then refused before the count is written,
// so the three runs are not used up while there is nothing to open.
TEST_F(Marketing, WithoutASiteThePanelIsNeverOfferedNorCounted) {
    SetWebLinks(DefaultWebLinks(QString()));
    EXPECT_FALSE(IsShowCrossSales());
    EXPECT_FALSE(has("Cross_sales_runs"));
    EXPECT_EQ(GetCrossSalesURL("panel"), QString());
}

TEST_F(Marketing, LinksCarryTheirTags) {
    EXPECT_EQ(GetCrossSalesURL("panel"),
              WebLink(TWebLink::CrossSales) + "?utm_source=cross&utm_medium=pictavio&utm_campaign=panel");
    OpenCrossSalesPage();
    EXPECT_EQ(opened, QStringList{GetCrossSalesURL("panel")});
    EXPECT_TRUE(has("Cross_sales_open"));
    TActionsMarketing marketing(TCrossSalesPanel{});
    marketing.OpenVideoCoursePage(true);
    EXPECT_EQ(opened.last(),
              WebLink(TWebLink::MasterCourse) + "?utm_source=kurs&utm_medium=menu&utm_campaign=main");
    // The comparison above takes its address from the same link table as the code under test. This
    // one pins the page name itself.
    EXPECT_TRUE(opened.last().contains("master-pictavio-pro.php"));
}

// The label gets the smaller of its text width and the room left. The image ends at 8 + 32 = 40
// and the close button takes 32, so at 424 the room is 424 - 32 - 40 = 352. At 425 the learn-more
// button takes 120 more and the room drops to 233.
TEST_F(Marketing, TheLearnMoreButtonNeedsAPanelWiderThan424Pixels) {
    QWidget panel;
    TCrossSalesPanel c{&panel, new QLabel(&panel), new QLabel(&panel), new QPushButton(&panel),
                       new QPushButton(&panel)};
    c.ImageCrossSales->setGeometry(8, 8, 32, 32);
    c.LabelCrossSales->setText("A long text recommending another product of ours, longer than any panel");
    c.ButtonCrossSales->resize(120, 32);
    c.ButtonCrossSalesClose->resize(32, 32);
    TActionsMarketing marketing(c);
    const int textWidth =
        QFontMetrics(c.LabelCrossSales->font()).horizontalAdvance(c.LabelCrossSales->text());
    for (const auto& [width, button] : {std::pair{424, false}, std::pair{425, true}}) {
        panel.resize(width, 48);
        marketing.ResizeCrossSalesPanel();
        // The panel is never shown, so isVisible() would be false for both widths. isHidden()
        // tells whether the button itself was hidden.
        EXPECT_EQ(!c.ButtonCrossSales->isHidden(), button) << width;
        const int room = width - 32 - (button ? 120 : 0) - 40;
        EXPECT_EQ(c.LabelCrossSales->width(), std::min(textWidth, room)) << width;
    }
    // A text shorter than the room keeps its own width; the label is not stretched to fill the
    // panel.
    c.LabelCrossSales->setText("Short");
    marketing.ResizeCrossSalesPanel();
    EXPECT_EQ(c.LabelCrossSales->width(), QFontMetrics(c.LabelCrossSales->font()).horizontalAdvance("Short"));
}

TEST_F(Marketing, TheHostWindowsPieces) {
    TMainForm form;
    // The events button: no events link, so no list and no pop-up.
    ASSERT_NE(form.VeyEventsButton, nullptr);
    EXPECT_EQ(form.VeyEventsButton->VeyEventList(), nullptr);
    EXPECT_EQ(form.VeyEventsButton->ProgrammNameTrans, "EventsDemoCheck");
    QTest::mouseClick(form.VeyEventsButton, Qt::LeftButton);
    EXPECT_EQ(CurrentEventsListForm(), nullptr);
    // Offered in this (first) run; its close stops it for good.
    EXPECT_EQ(form.PanelCrossSales->property("Tag").toInt(), 1);
    EXPECT_EQ(readInt("Cross_sales_runs"), 1);
    form.PanelCrossSales->show();
    QTest::mouseClick(form.ButtonCrossSalesClose, Qt::LeftButton);
    EXPECT_TRUE(form.PanelCrossSales->isHidden());
    // The Tag is the window's own mark that the banner is on offer. Closing must reset it as well
    // as hide the panel, or the banner could be taken as still offered.
    EXPECT_EQ(form.PanelCrossSales->property("Tag").toInt(), 0);
    EXPECT_TRUE(has("Cross_sales_close"));
    QTest::mouseClick(form.LabelCrossSales, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{GetCrossSalesURL("panel")});
    // The help menu's video course.
    EXPECT_EQ(form.ItemVideoCourse->text(), QStringLiteral("Видеокурс по созданию слайд-шоу"));
    form.ItemVideoCourse->trigger();
    EXPECT_TRUE(opened.last().endsWith("?utm_source=kurs&utm_medium=menu&utm_campaign=main"));
}

// The window shown and made narrower and wider as a user drags its edge: the
// banner spans the player's column, its learn-more button shows only while
// the banner is wider than 424 pixels, and the text takes the room left.
TEST_F(Marketing, TheBannerFollowsTheWindowsWidth) {
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
    form.PanelCrossSales->show(); // as the file browser's preview shows it in an offered run
    QWidget* column = form.PanelCrossSales->parentWidget();
    const int textWidth =
        QFontMetrics(form.LabelCrossSales->font()).horizontalAdvance(form.LabelCrossSales->text());
    const QMargins margins = form.LabelCrossSales->contentsMargins();
    // The widths cross the limit in both directions. Ending on 425 also proves that a hidden
    // button comes back, and leaves it visible for the click after the loop.
    for (const int width : {425, 424, 600, 425}) {
        SCOPED_TRACE(width);
        // The player's column keeps what the window gains or loses.
        form.resize(form.width() + width - column->width(), form.height());
        // The banner gets its new width through the layout, possibly after resize() has returned,
        // so the geometry is read only once the width has arrived.
        ASSERT_TRUE(wctest::waitFor([&] { return form.PanelCrossSales->width() == width; }))
            << "column " << column->width() << ", banner " << form.PanelCrossSales->width();
        const bool button = width > 424;
        EXPECT_EQ(form.ButtonCrossSales->isVisible(), button);
        // QRect::right() is x + width - 1, so this value means the close button sits flush with
        // the banner's edge.
        EXPECT_EQ(form.ButtonCrossSalesClose->geometry().right(), width - 1);
        if (button) {
            EXPECT_LT(form.ButtonCrossSales->geometry().right(), form.ButtonCrossSalesClose->x());
        }
        // The same sum as on the bare panel, but with the sizes the real window gives its widgets
        // and with the label's margins taken off too.
        const int room =
            width - form.ButtonCrossSalesClose->width() - (button ? form.ButtonCrossSales->width() : 0) -
            (form.ImageCrossSales->x() + form.ImageCrossSales->width()) - margins.left() - margins.right();
        EXPECT_EQ(form.LabelCrossSales->width(), std::min(textWidth, room));
    }
    // The learn-more button, clicked where it now stands, opens the page.
    QTest::mouseClick(form.ButtonCrossSales, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{GetCrossSalesURL("panel")});
    EXPECT_TRUE(has("Cross_sales_open"));
}

TEST_F(Marketing, TheStartUpChainRunsOnceAfterTheFirstActivation) {
    TMainForm form;
    // The offer expected below depends on this being a first run, so the test stops here if it is
    // not.
    ASSERT_TRUE(form.IsFirstRun);
    form.FormShow();
    form.FormActivate();
    ASSERT_TRUE(wctest::waitFor([&] { return form.StartupOffersDone; }));
    EXPECT_EQ(form.StartupOfferShown, "CheckNewsOnStart") << "the first run: the news check only";
    EXPECT_EQ(form.LifeSteps.count("StartupOffers"), 1);
    // Firing the activation timer again by hand must not start a second chain; the step count
    // stays at 1.
    form.TimerOnActivateTimer();
    EXPECT_EQ(form.LifeSteps.count("StartupOffers"), 1);
    EXPECT_FALSE(has("FormBookShow"));
}

// The banner as shown over the player, at the window's least and usual size,
// in English and German: its texts in the language, its buttons within it.
TEST_F(Marketing, LookOfTheBannerInEnglishAndGerman) {
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        // Declared before the form, so the window is built in this language and destroyed before
        // the scope ends.
        wctest::LanguageScope scope(language);
        TMainForm form;
        form.move(0, 0); // wholly on the screen at either size
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        form.PanelCrossSales->show(); // as the file browser's preview shows it
        form.PanelCrossSales->raise();
        for (const QSize& size : {form.minimumSize(), QSize(1000, 740)}) {
            form.resize(size);
            QWidget* banner = form.PanelCrossSales;
            // The picture is accepted only when window and image have the asked size, the banner
            // spans its column and its own drawing is visible. An earlier grab could catch a
            // half-finished layout.
            const QImage shot = wctest::grabWhen(form, [&](const QImage& S) {
                return form.size() == size && S.size() == size &&
                       banner->width() == banner->parentWidget()->width() &&
                       wctest::showsOwnDrawing(S, *banner, banner->rect(),
                                               banner->mapTo(&form, QPoint(0, 0)));
            });
            const QString where = QStringLiteral("CrossSales-%1-%2x%3")
                                      .arg(QLatin1String(tag))
                                      .arg(size.width())
                                      .arg(size.height());
            wctest::saveScreenshot(shot, where);
            EXPECT_TRUE(banner->rect().contains(form.ButtonCrossSalesClose->geometry())) << qPrintable(where);
            // Neither language is written in Cyrillic, so any such text in the banner is one that
            // was not translated.
            EXPECT_EQ(wctest::cyrillicTexts(banner), QStringList{}) << qPrintable(where);
        }
    }
}
