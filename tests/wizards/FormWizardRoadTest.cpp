// The template wizard run by the show-template controller, as the host
// window starts it, over a catalogue holding the shipped "Memories"
// template: opened by its ID it loads the template, downloaded from a
// server on 127.0.0.1 when only its description is there (without a site
// address nothing is requested); an unknown ID stays on the first page.
#include "FormWizard.h"

#include "ActionsShowTemplates.h"
#include "FormTemplateSelectRatio.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "LocalHttpServer.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TemplateHostFake.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeySlidesImageViewer.h"
#include "VeyTemplatesUtils.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString shippedMemories() {
    return ProgramFolder() + QStringLiteral("Templates/Shows/") + CAPTION_UNIVERAL_FOLDER_5MIN +
           QStringLiteral("/Memories");
}

class FormWizardRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        ASSERT_TRUE(QFileInfo(shippedMemories() + QStringLiteral("/ShowTemplate.tmpfs")).isFile());
        ASSERT_TRUE(dir.isValid());
        if (!SlideContainer) SlideContainer = std::make_unique<TSlideContainer>();
        templatestest::ResetTemplatesHome(host);
        shows = dir.filePath(QStringLiteral("Shows")) + QLatin1Char('/');
        WizardShowsFolderOverride() = shows;
        TShowTemplatesHost links;
        links.Host = &host;
        links.Scene = SlideContainer.get();
        links.MessageBox = [this](const QString& Text, int) {
            messages << Text;
            return 1;
        };
        links.LanguageName = [] { return QStringLiteral("English"); };
        actions = std::make_unique<TActionsShowTemplates>(links);
        RegisterTemplateWizard();
        SetWebLinks(DefaultWebLinks(QString()));
    }
    void TearDown() override {
        actions.reset();
        WizardShowsFolderOverride().clear();
        SetWebLinks(DefaultWebLinks(QString()));
    }
    // Runs the wizard on ID; Act runs once the wizard shows page Page (or
    // the wait ends) and closes it; the controller's result.
    int runWizard(const QString& ID, int Page, const std::function<void(TFormWizard&)>& Act) {
        reached = -1;
        int looks = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The proportion chooser (the catalogue lists every size): the preselected one.
            if (auto* chooser = qobject_cast<TFormTemplateSelectRatio*>(QApplication::activeModalWidget())) {
                chooser->ButtonApply->click();
                return;
            }
            TFormWizard* wizard = FormWizard;
            if (!wizard || !wizard->isVisible() || QApplication::activeModalWidget() != wizard) return;
            // Staying on the templates page shows once the auto-open (queued at
            // showing) has run, so by a second look; any other page by being reached.
            ++looks;
            const bool settled =
                Page == TFormWizard::PageTemplatesIndex ? looks >= 2 : wizard->ActivePage() == Page;
            if (!settled && started.elapsed() < wctest::waitBoundMs()) return;
            poll.stop();
            reached = wizard->ActivePage();
            Act(*wizard);
            if (wizard->isVisible()) wizard->reject();
        });
        started.start();
        poll.start();
        return actions->StartWizard(ID);
    }

    QTemporaryDir dir;
    QString shows;
    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowTemplates> actions;
    QStringList messages;
    int reached = -1;
    QElapsedTimer started;
};

// A template whose show is only described is fetched from the site address
// of the settings, then read; without an address nothing is asked for.
TEST_F(FormWizardRoad, ATemplateOnlyDescribedIsDownloadedFromTheSiteAddress) {
    const QString folder = shows + QStringLiteral("Travel/Memories");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::copy(shippedMemories() + QStringLiteral("/Info.txt"), folder + QStringLiteral("/Info.txt")));
    ASSERT_TRUE(QFile::copy(shippedMemories() + QStringLiteral("/Preview.jpg"),
                            folder + QStringLiteral("/Preview.jpg")));
    const QString package = dir.filePath(QStringLiteral("memories.pkg"));
    ASSERT_TRUE(WriteTemplatePackage(shippedMemories(), package));
    QFile packageFile(package);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    wctest::FileSite site;
    wctest::LocalHttpServer server([&site](const wctest::HttpRequest& R) { return site.answer(R); });

    // An unknown ID opens nothing: the templates page stays.
    EXPECT_EQ(runWizard(QStringLiteral("NO-SUCH-ID"), TFormWizard::PageTemplatesIndex, [](TFormWizard&) {}),
              2);
    EXPECT_EQ(reached, TFormWizard::PageTemplatesIndex);
    EXPECT_TRUE(messages.isEmpty());

    // No address: a message, no request, the wizard stays on the templates page.
    EXPECT_EQ(runWizard(QStringLiteral("WCS10001"), TFormWizard::PageTemplatesIndex, [](TFormWizard&) {}), 2);
    EXPECT_EQ(reached, TFormWizard::PageTemplatesIndex);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(messages.isEmpty());

    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString url = WebLink(TWebLink::BuiltInTemplates) + QStringLiteral("bronze/") +
                        ShowTemplatePackageName(QStringLiteral("WCS10001"), QStringLiteral("BRONZE")) +
                        QStringLiteral(".dat");
    site.set(QUrl(url).path().toUtf8(), packageFile.readAll());
    messages.clear();
    int slotCount = 0;
    EXPECT_EQ(runWizard(QStringLiteral("WCS10001"), TFormWizard::PageImagesIndex,
                        [&slotCount](TFormWizard& W) { slotCount = W.BrowserPhotos2->ImageCount(); }),
              2);
    EXPECT_EQ(reached, TFormWizard::PageImagesIndex) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_GT(slotCount, 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ShowTemplate.tmpfs")).isFile());
}

} // namespace
