// The template wizard's cancel report: a wizard closed or cancelled (modal
// result 2 or 3) reports "FnFiveMinutes" with "CancelDialog" and the page it
// was on to the tracking gateway, a finished or never-run one reports
// nothing; with no gateway address nothing is requested at all.

#include "FormWizard.h"

#include "LocalHttpServer.h"
#include "ProductNames.h"
#include "Registry.h"
#include "SharedValues.h"
#include "TestSupport.h"
#include "TrackingSDK.h"
#include "Waiting.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using wctest::HttpRequest;
using wctest::LocalHttpServer;

void setTrackingGatewayForWizard(const QString& Url) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(WipecrafterRegistryKey, true));
    if (Url.isEmpty()) {
        if (registry.ValueExists(TTrackingAPI::GatewaySetting))
            registry.DeleteValue(TTrackingAPI::GatewaySetting);
    } else {
        registry.WriteString(TTrackingAPI::GatewaySetting, Url);
    }
}

// An "Events" message's members (empty for any other message); a form post
// carries the JSON in its "json" part.
QJsonObject wizardReportEvent(const HttpRequest& Request) {
    QByteArray json = Request.body;
    if (Request.target.endsWith("?form=1")) {
        const qsizetype at = json.indexOf("name=\"json\"");
        if (at < 0) return {};
        const qsizetype start = json.indexOf("\r\n\r\n", at) + 4;
        json = json.mid(start, json.indexOf("\r\n--", start) - start);
    }
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("Events")).toObject();
}

class WizardCancelReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WizardShowsFolderOverride() = dir.filePath(QStringLiteral("Shows"));
        setTrackingGatewayForWizard(QString());
        TrackingAPI->EnableAPIInRegistry();
        // The user has seen the cancel survey: Cancel opens no window of its own.
        WriteSharedBool(QStringLiteral("FormWizardCancelSurvey"), true);
    }
    void TearDown() override {
        TrackingAPI->FinalSDK();
        setTrackingGatewayForWizard(QString());
        WizardShowsFolderOverride().clear();
    }
    // How a wizard is left before it is freed.
    enum class TLeave { Never, CancelButton, WindowClosed, Finished, FinishedSavingVideo };
    static void leaveWizard(int Page, TLeave How) {
        auto wizard = std::make_unique<TFormWizard>();
        wizard->SetActivePage(Page);
        if (How != TLeave::Never) wizard->show();
        switch (How) {
        case TLeave::Never:
            break;
        case TLeave::CancelButton: // modal result 3
            wizard->ButtonClose->click();
            break;
        case TLeave::WindowClosed: // modal result 2
            wizard->close();
            break;
        case TLeave::Finished:
            wizard->done(1);
            break;
        case TLeave::FinishedSavingVideo:
            wizard->done(10);
            break;
        }
    }

    QTemporaryDir dir;
    wctest::TempDir logs;
};

TEST_F(WizardCancelReport, ClosedOrCancelledWizardsReportThePageTheyWereOn) {
    LocalHttpServer server;
    setTrackingGatewayForWizard(server.url(QStringLiteral("/gate.php")));
    ASSERT_TRUE(TrackingAPI->InitSDK(QStringLiteral("Wipecrafter"), QStringLiteral("1.0"),
                                     QStringLiteral("A"), logs.path(), QString()));
    struct TCase {
        int Page;
        TLeave How;
        const char* Reported; // the page's name, null for no report
    };
    const TCase cases[] = {
        {TFormWizard::PageTemplatesIndex, TLeave::WindowClosed, "PageTemplates"},
        {TFormWizard::PageImagesIndex, TLeave::CancelButton, "PageImages"},
        {TFormWizard::PageMusicIndex, TLeave::WindowClosed, "PageMusic"},
        {TFormWizard::PageFinishIndex, TLeave::Finished, nullptr},
        {TFormWizard::PageFinishIndex, TLeave::FinishedSavingVideo, nullptr},
        {TFormWizard::PageTemplatesIndex, TLeave::Never, nullptr},
    };
    QStringList expected;
    for (const TCase& c : cases) {
        leaveWizard(c.Page, c.How);
        if (c.Reported) expected << QLatin1String(c.Reported);
    }
    // The client sends in order: once a later event is there, every report is.
    TrackingAPI->SendEvent(QStringLiteral("WizardCancelReportEnd"));
    const auto reports = [&server](QStringList* Pages) {
        bool ended = false;
        for (const HttpRequest& request : server.requests()) {
            const QJsonObject event = wizardReportEvent(request);
            const QString name = event.value(QStringLiteral("EventName")).toString();
            ended = ended || name == QStringLiteral("WizardCancelReportEnd");
            if (Pages && name == QStringLiteral("FnFiveMinutes")) {
                EXPECT_EQ(event.value(QStringLiteral("Value1")).toString(), QStringLiteral("CancelDialog"));
                EXPECT_FALSE(event.contains(QStringLiteral("Value2"))) << "the empty second value left out";
                *Pages << event.value(QStringLiteral("Value3")).toString();
            }
        }
        return ended;
    };
    ASSERT_TRUE(wctest::waitFor([&] { return reports(nullptr); })) << "the gateway heard nothing";
    QStringList pages;
    reports(&pages);
    EXPECT_EQ(pages, expected);
}

TEST_F(WizardCancelReport, WithoutAGatewayAddressNothingIsRequested) {
    LocalHttpServer server; // listening, but named nowhere
    EXPECT_FALSE(TrackingAPI->InitSDK(QStringLiteral("Wipecrafter"), QStringLiteral("1.0"),
                                      QStringLiteral("A"), logs.path(), QString()));
    leaveWizard(TFormWizard::PageImagesIndex, TLeave::CancelButton);
    leaveWizard(TFormWizard::PageTemplatesIndex, TLeave::WindowClosed);
    // Reports return at once without a client: nothing queued, sent or logged.
    EXPECT_EQ(TrackingAPI->Thread(), nullptr);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
