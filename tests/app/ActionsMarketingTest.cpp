#include "ActionsMarketing.h"
#include "DlgEventsList.h"
#include "DlgVeyNews2.h"
#include "LocalHttpServer.h"
#include "MainForm.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "StartupOffers.h"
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
        for (const QString& name : registry.GetValueNames())
            registry.DeleteValue(name);
        OnlineHost().ShellOpen = [this](const QString& link) {
            opened << link;
            return 42;
        };
        SetWebLinks(DefaultWebLinks(server.url("/")));
    }
    void TearDown() override {
        EXPECT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0 && RunningTemplatePolls() == 0; }));
        SetWebLinks(DefaultWebLinks(QString()));
        OnlineHost() = TOnlineHost{};
    }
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
    registry.DeleteValue("Cross_sales_runs");
    EXPECT_TRUE(IsShowCrossSales());
    CloseCrossSales();
    EXPECT_FALSE(IsShowCrossSales()) << "closed in run 1: not in run 2";
    EXPECT_FALSE(IsShowCrossSales());
}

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
    EXPECT_TRUE(opened.last().contains("master-pictavio-pro.php"));
}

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
        EXPECT_EQ(!c.ButtonCrossSales->isHidden(), button) << width;
        const int room = width - 32 - (button ? 120 : 0) - 40;
        EXPECT_EQ(c.LabelCrossSales->width(), std::min(textWidth, room)) << width;
    }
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
    EXPECT_EQ(form.PanelCrossSales->property("Tag").toInt(), 0);
    EXPECT_TRUE(has("Cross_sales_close"));
    QTest::mouseClick(form.LabelCrossSales, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{GetCrossSalesURL("panel")});
    // The help menu's video course.
    EXPECT_EQ(form.ItemVideoCourse->text(), QStringLiteral("Видеокурс по созданию слайд-шоу"));
    form.ItemVideoCourse->trigger();
    EXPECT_TRUE(opened.last().endsWith("?utm_source=kurs&utm_medium=menu&utm_campaign=main"));
    // The controller lays out the window's own panel.
    form.PanelCrossSales->resize(400, 48);
    form.ActionsMarketing->ResizeCrossSalesPanel();
    EXPECT_TRUE(form.ButtonCrossSales->isHidden());
    form.PanelCrossSales->resize(600, 48);
    form.ActionsMarketing->ResizeCrossSalesPanel();
    EXPECT_FALSE(form.ButtonCrossSales->isHidden());
}

TEST_F(Marketing, TheStartUpChainRunsOnceAfterTheFirstActivation) {
    TMainForm form;
    ASSERT_TRUE(form.IsFirstRun);
    form.FormShow();
    form.FormActivate();
    ASSERT_TRUE(wctest::waitFor([&] { return form.StartupOffersDone; }));
    EXPECT_EQ(form.StartupOfferShown, "CheckNewsOnStart") << "the first run: the news check only";
    EXPECT_EQ(form.LifeSteps.count("StartupOffers"), 1);
    form.TimerOnActivateTimer();
    EXPECT_EQ(form.LifeSteps.count("StartupOffers"), 1);
    EXPECT_FALSE(has("FormBookShow"));
}
