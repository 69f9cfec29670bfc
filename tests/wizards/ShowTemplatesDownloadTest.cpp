// Both show-template controllers fetching a template's package from a server
// of the test's own on 127.0.0.1: the package name and address, the hand-over
// to the open wizard, the messages of a failure, a stop that shows nothing,
// no request without an address or without the template's ID, and the
// empty templates' English fallback of Info.txt.

#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"

#include "DlgProgress.h"
#include "InterfaceTexts.h"
#include "LocalHttpServer.h"
#include "PackageFiles.h"
#include "TestSupport.h"
#include "VeyTemplatesUtils.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The open wizard: takes the arrived package's progress dialog.
class TDownloadWizard : public TShowWizardWindow {
public:
    void SetAutoOpenTemplateID(const QString&) override {}
    int Execute() override { return 0; }
    int ContentType() const override { return 0; }
    // Only records the pointer, so a test can tell a package that was handed over (Loaded equals
    // the fixture's dialog) from one that was not (Loaded is still null).
    void LoadTempProjectEvent(TFormProgress* Progress) override { Loaded = Progress; }
    TFormProgress* Loaded = nullptr;
};

// True only if the file opened and every byte was accepted. The local QFile closes on return,
// which flushes the text before a caller reads the file back.
bool writeShowFile(const QString& Name, const QByteArray& Text) {
    QFile f(Name);
    return f.open(QIODevice::WriteOnly) && f.write(Text) == Text.size();
}

class ShowTemplatesDownload : public ::testing::Test {
protected:
    // Both controllers get the same links, wizard and dialog, so a test can drive either one and
    // check the same messages, wizard and progress members afterwards.
    void SetUp() override {
        TShowTemplatesHost links;
        links.MessageBox = [this](const QString& Text, int) {
            messages << Text;
            return 1;
        };
        // Reads the member at the time of the call, so a test may still change the language after
        // SetUp, as long as it does so before starting its download.
        links.LanguageName = [this] { return language; };
        actions = std::make_unique<TActionsShowTemplates>(links);
        empty = std::make_unique<TActionsShowEmptyTemplates>(links);
        actions->SetOpenWizard(&wizard);
        empty->SetOpenWizard(&wizard);
        progress.Stop = false;
        // 99 is neither Rejected (0) nor Accepted (1). A fresh QDialog already reports 0, so
        // without this mark a check for Rejected would pass even if nobody had cancelled the
        // dialog.
        progress.setResult(99);
        // The transfer data points into the fixture's dialog, including its Stop flag: setting
        // progress.Stop in a test is what the running transfer sees as a stop.
        data.ProgressBar = &progress;
        data.IsStop = &progress.Stop;
    }
    // The links are set through a free function and outlast the fixture. Links built from an empty
    // address replace them, so that the next test does not start with the address of a server that
    // is gone.
    void TearDown() override { SetWebLinks(DefaultWebLinks(QString())); }

    // The package of a template folder, served under the name the controller asks for.
    QByteArray package() {
        // The folder to pack and the finished p.dat both lie in the temporary directory, apart
        // from the template folders, so they do not show up when a test lists what a download left
        // behind.
        const QString source = dir.file(QStringLiteral("package"));
        EXPECT_TRUE(QDir().mkpath(source));
        EXPECT_TRUE(writeShowFile(source + QStringLiteral("/ShowTemplate.tmpfs"), "show"));
        EXPECT_TRUE(writeShowFile(source + QStringLiteral("/Preview.jpg"), "preview"));
        const QString file = dir.file(QStringLiteral("p.dat"));
        EXPECT_TRUE(WriteTemplatePackage(source, file));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Creates missing parent folders too, so names such as "Shows/Trip" work. Calling it again
    // with the same name overwrites Info.txt and keeps the folder, which the tests with several
    // downloads rely on.
    QString templateFolder(const QString& Name, const QByteArray& Info) {
        const QString folder = dir.file(Name);
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(writeShowFile(folder + QStringLiteral("/Info.txt"), Info));
        return folder;
    }
    // Starts the download and waits for its end on the user-interface thread.
    template <class TActions> void download(TActions& Actions, const QString& Folder) {
        Actions.StartDownloadTemplate(Folder, data);
        // DownloadProgress() turning null is the sign that the transfer is over, also when it
        // failed at the start. A timeout here ends only this helper, not the test that called it.
        ASSERT_TRUE(wctest::waitFor([&] { return Actions.DownloadProgress() == nullptr; }));
    }

    wctest::TempDir dir;
    wctest::FileSite site;
    // Declared after site, whose answers it serves, so it is destroyed before it; the handler must
    // not run once site is gone.
    wctest::LocalHttpServer server{[this](const wctest::HttpRequest& r) { return site.answer(r); }};
    QString language = QStringLiteral("English");
    QStringList messages;
    TDownloadWizard wizard;
    TFormProgress progress;
    TProgressData data;
    // The controllers come last and are therefore destroyed first, while the wizard, dialog and
    // data they were given still exist.
    std::unique_ptr<TActionsShowTemplates> actions;
    std::unique_ptr<TActionsShowEmptyTemplates> empty;
};

TEST_F(ShowTemplatesDownload, ThePackageIsUnpackedAndHandedToTheWizard) {
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString name = ShowTemplatePackageName(QStringLiteral("T-17"), QStringLiteral("Pro"));
    site.set("/data/built-in/pro/" + name.toUtf8() + ".dat", package());
    // The ID line has blanks around it, yet the package is served under the name made from plain
    // "T-17": the download succeeds only if the line is trimmed before the name is built.
    const QString folder = templateFolder(QStringLiteral("Shows/Trip"), "Trip\r\n T-17 \r\nPro\r\n");
    download(*actions, folder);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(wizard.Loaded, &progress);
    // The complete listing also shows that the fetched .dat file does not stay in the template
    // folder after unpacking.
    EXPECT_EQ(wctest::filesUnder(folder),
              QStringList({QStringLiteral("Info.txt"), QStringLiteral("Preview.jpg"),
                           QStringLiteral("ShowTemplate.tmpfs")}));
    // One GET of the package under the tier in lower case, nothing else sent.
    const std::vector<wctest::HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/data/built-in/pro/" + name.toUtf8() + ".dat");
    // Compared as one whole string, so an additional header, or the same two in another order,
    // fails the test.
    EXPECT_EQ(requests[0].headers,
              "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\nAccept: */*");
    EXPECT_TRUE(requests[0].body.isEmpty());
}

// The wizard closed while the package came: the dialog is cancelled, not left open.
TEST_F(ShowTemplatesDownload, WithoutAWizardTheArrivedPackagesDialogIsCancelled) {
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString name = ShowTemplatePackageName(QStringLiteral("T-18"), QStringLiteral("Pro"));
    site.set("/data/built-in/pro/" + name.toUtf8() + ".dat", package());
    actions->SetOpenWizard(nullptr);
    download(*actions, templateFolder(QStringLiteral("Shows/Late"), "Late\r\nT-18\r\nPro\r\n"));
    EXPECT_EQ(messages, QStringList());
    // SetUp left the result at 99, so Rejected can only come from a cancel after the package
    // arrived.
    EXPECT_EQ(progress.result(), int(QDialog::Rejected));
    EXPECT_EQ(wizard.Loaded, nullptr);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ShowTemplatesDownload, FailuresShowTheirMessageAndCancelTheDialog) {
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    // Not on the server: the download message with the reason in parentheses.
    download(*actions, templateFolder(QStringLiteral("Shows/Gone"), "Gone\r\nG-1\r\nPro\r\n"));
    ASSERT_EQ(messages.size(), 1);
    // The text is the fixed message, an empty line and then the reason, which must carry the
    // server's status and close with a parenthesis.
    EXPECT_TRUE(messages[0].startsWith(MSG_ERR_NOT_DWNLD_TEMPLATE + QStringLiteral("\r\n\r\n(")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("404")));
    EXPECT_TRUE(messages[0].endsWith(QLatin1Char(')')));
    EXPECT_EQ(progress.result(), int(QDialog::Rejected));
    EXPECT_EQ(wizard.Loaded, nullptr);
    // Stopped by the user: nothing to say.
    messages.clear();
    // The first failure left Rejected here; without going back to 99 the second half could not
    // show that a stop cancels the dialog as well.
    progress.setResult(99);
    site.hold = true;
    actions->StartDownloadTemplate(templateFolder(QStringLiteral("Shows/Gone"), "Gone\r\nG-1\r\nPro\r\n"),
                                   data);
    // Waits until the server holds the request, so the stop hits a transfer under way and not one
    // that has yet to begin.
    ASSERT_TRUE(wctest::waitFor([&] { return site.held.load(); }));
    // Stop is set before the answer is let go. In the other order the transfer could end with the
    // missing package's failure first and show its message.
    progress.Stop = true;
    site.hold = false;
    ASSERT_TRUE(wctest::waitFor([&] { return actions->DownloadProgress() == nullptr; }));
    EXPECT_EQ(progress.result(), int(QDialog::Rejected)) << "the dialog that waited for the transfer closes";
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(wizard.Loaded, nullptr);
    // One request for the missing package and one for the stopped transfer: neither of them is
    // repeated.
    EXPECT_EQ(server.requests().size(), 2u);
}

// A dialog that goes while the package is on its way (its window closed):
// the transfer lets go of it and stops, and its end reaches neither the
// dialog nor the wizard, nor says anything.
TEST_F(ShowTemplatesDownload, ADialogThatGoesEarlyIsNotReachedByTheTransfer) {
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString name = ShowTemplatePackageName(QStringLiteral("T-19"), QStringLiteral("Pro"));
    site.set("/data/built-in/pro/" + name.toUtf8() + ".dat", package());
    const QString folder = templateFolder(QStringLiteral("Shows/Early"), "Early\r\nT-19\r\nPro\r\n");
    // A dialog of the test's own, because the fixture's progress lives until the end of the test
    // and could not be destroyed halfway.
    auto dialog = std::make_unique<TFormProgress>();
    int finished = 0;
    site.hold = true;
    actions->StartShowTemplateDownload(folder, QStringLiteral("T-19"), QStringLiteral("Pro"),
                                       TWebLink::BuiltInTemplates, dialog->ProgressData(0, 20),
                                       [&](TDownloadTemplateThread* Thread) {
                                           // The wizard is passed although the dialog is gone, so
                                           // Loaded staying null is due to the lost dialog and not
                                           // to a missing wizard.
                                           actions->FinishShowTemplateDownload(Thread, &wizard);
                                           ++finished;
                                       });
    ASSERT_TRUE(wctest::waitFor([&] { return site.held.load(); }));
    dialog.reset();
    // DownloadProgress() is null as soon as the dialog is destroyed, while the request is still
    // held. It cannot mark the end of the transfer here, which is why the test counts callbacks in
    // finished.
    EXPECT_EQ(actions->DownloadProgress(), nullptr);
    site.hold = false;
    ASSERT_TRUE(wctest::waitFor([&] { return finished == 1; }));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(wizard.Loaded, nullptr);
    EXPECT_EQ(wctest::filesUnder(folder), QStringList{QStringLiteral("Info.txt")}) << "no package kept";
}

TEST_F(ShowTemplatesDownload, NothingIsRequestedWithoutTheTemplatesIdOrAnAddress) {
    struct TCase {
        const char* Name;
        bool Address;
        QByteArray Info;
        QString Message;
    };
    // The first two rows lack the ID or the tier line and give the "not read" message despite a
    // valid address. The third has a complete Info.txt but no address and gives the download
    // message.
    const TCase cases[] = {
        {"Info.txt without ID", true, "Trip\r\n", MSG_ERR_NOT_READ_TEMPLATE},
        {"no Info.txt line of the tier", true, "Trip\r\nT-17\r\n", MSG_ERR_NOT_READ_TEMPLATE},
        {"no site address", false, "Trip\r\nT-17\r\nPro\r\n", MSG_ERR_NOT_DWNLD_TEMPLATE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetWebLinks(DefaultWebLinks(c.Address ? server.url(QStringLiteral("/")) : QString()));
        messages.clear();
        progress.setResult(99);
        // Called directly and not through download(): with no request to wait for, the failure
        // must be complete when the call returns, and the next checks run without waiting.
        actions->StartDownloadTemplate(templateFolder(QStringLiteral("Shows/Trip"), c.Info), data);
        EXPECT_EQ(actions->DownloadProgress(), nullptr);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(c.Message));
        EXPECT_EQ(progress.result(), int(QDialog::Rejected));
    }
    // Checked after the loop, so it covers all three rows at once.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ShowTemplatesDownload, AnEmptyTemplateTakesWhatItsLanguageLacksFromEnglish) {
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    // The Deutsch section below has only a name; ID and Version stand under English alone, so the
    // package can be found only through the fallback.
    language = QStringLiteral("Deutsch");
    const QString name = ShowTemplatePackageName(QStringLiteral("E-5"), QStringLiteral("Pro"));
    // Empty templates are fetched from another path than the built-in ones, but the tier is in
    // lower case here too.
    site.set("/data/vistaloom/templates/showsempty/pro/" + name.toUtf8() + ".dat", package());
    const QString folder =
        templateFolder(QStringLiteral("ShowsEmpty/Frames"),
                       "[Deutsch]\r\nName=Rahmen\r\n[English]\r\nID=E-5\r\nVersion=Pro\r\n");
    download(*empty, folder);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(wizard.Loaded, &progress);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(wctest::filesUnder(folder).contains(QStringLiteral("ShowTemplate.tmpfs")));
}

} // namespace
