/*
 * Tests what a program offers its user at start: a news check, a book window, a daily
 * template-count poll, a third-day dialog and a social window. The fixture replaces the outside
 * world: settings sit in a registry key emptied before a test, time is the member now, opened
 * links go to a list, and the web is a local server. A test seeds dates and counts, moves now,
 * runs one offer or the whole chain, then reads back registry, requests, links and notices. Polls,
 * news checks and downloads run in the background, so their running counters have to reach zero
 * before the hooks are reset.
 */
#include "StartupOffers.h"
#include "DlgVeyNews2.h"
#include "LanguageScope.h"
#include "LocalHttpServer.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "VeyAppDataUtils.h"
#include "VeyEventsButton.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using wctest::HttpRequest;
using wctest::HttpResponse;
using wctest::LocalHttpServer;

namespace {

QByteArray counterBody(const QString& text) {
    return wctest::utf16LeWithMark(text);
}

class StartupOffers : public ::testing::Test {
protected:
    // The running number gives a test its own app data folder, OffersTest1, OffersTest2 and so on.
    // A folder of that name left by an earlier run of the program is removed first.
    void SetUp() override {
        static int counter = 0;
        product = QStringLiteral("OffersTest%1").arg(++counter);
        QDir(GetAppDataFolder(QStringLiteral("VEY Software"), product)).removeRecursively();
        TRegistry registry;
        ASSERT_TRUE(OpenSharedSettingsKey(&registry));
        // The settings key is opened without the product name, so tests share it. A FormBookShow
        // left by one test would make the book offer pass in the next.
        for (const QString& name : registry.GetValueNames())
            registry.DeleteValue(name);
        // The lambda reads the member at the moment of the call, so assigning to now moves the
        // time for the tested code at once.
        SetEventsClock([this] { return now; });
        // Records the link instead of opening it, which lets a test compare both the links and
        // their order.
        OnlineHost().ShellOpen = [this](const QString& link) {
            opened << link;
            return 42;
        };
        // From here on links lead to the local server. Its port is known only at run time, so
        // expected links are built from WebLink() or server.url(), or compared by their ending.
        SetWebLinks(DefaultWebLinks(server.url("/")));
        button.ProgrammNameTrans = product;
        button.ProgrammEventsSite = QStringLiteral("site-off/");
        button.Loaded();
        // Loading the button may start event downloads. They have to end here, or their effects
        // could mix with those of the test body.
        ASSERT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
    }
    void TearDown() override {
        // The hooks reset below capture this fixture, which is destroyed soon after TearDown. Work
        // still running could otherwise call into a dead object or ask a server that is gone.
        EXPECT_TRUE(wctest::waitFor([] {
            return RunningTemplatePolls() == 0 && RunningNewsChecks() == 0 && RunningEventDownloads() == 0;
        }));
        SetWebLinks(DefaultWebLinks(QString()));
        OnlineHost() = TOnlineHost{};
        SetEventsClock({});
    }
    static bool has(const char* name) {
        TRegistry registry;
        return OpenSharedSettingsKey(&registry) && registry.ValueExists(name);
    }
    static int readInt(const char* name) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        // A missing value reads as -100. The counts and run numbers used in these tests are
        // positive, so absence can't pass for one of them.
        return registry.ValueExists(name) ? registry.ReadInteger(name) : -100;
    }
    static QDateTime readDate(const char* name) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        // A missing value gives a null QDateTime, which equals none of the dates expected below.
        return registry.ValueExists(name) ? registry.ReadDateTime(name) : QDateTime();
    }
    static void writeDate(const char* name, const QDateTime& value) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        registry.WriteDateTime(name, value);
    }
    static void writeInt(const char* name, int value) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        registry.WriteInteger(name, value);
    }
    QStringList requested() const {
        QStringList paths;
        for (const HttpRequest& r : server.requests())
            paths << QString::fromLatin1(r.target);
        return paths;
    }
    // Starts the day's poll and waits for it to end; its result.
    bool poll() {
        // True goes with the third-day dialog; a grown count still returns false. What the count
        // led to is read after the wait, from LastCountTemplates, opened or noticeIds().
        const bool result = StartCheckNewTemplates(&button);
        EXPECT_TRUE(wctest::waitFor([] { return RunningTemplatePolls() == 0; }));
        return result;
    }
    // Answers the next modal window of type Window with its close; counts it.
    template <class Window> void closeNext(int* shown) {
        // Set this up before the call that shows the window, because a modal window holds that
        // call until it is closed. The pointer shown has to stay valid until then. A window of
        // another type is neither counted nor closed.
        wctest::whenModalShown([shown](QWidget* w) {
            if (!qobject_cast<Window*>(w)) return false;
            ++*shown;
            w->close();
            return true;
        });
    }
    // Keeps the list's order and any duplicates, so a match with a one-element list also proves
    // that no second notice was added.
    QStringList noticeIds() {
        QStringList ids;
        for (const TVeyEvent* e : button.VeyEventList()->List)
            ids << e->EventID;
        return ids;
    }

    QString product;
    // The server's handler reads site, so site is declared first. Members die in reverse order:
    // the button goes before the server, and the server before the files it answers from.
    wctest::FileSite site;
    LocalHttpServer server{[this](const HttpRequest& r) { return site.answer(r); }};
    QStringList opened;
    QDateTime now = QDateTime(QDate(2027, 6, 7), QTime(10, 0));
    TVeyEventsButton button;
};

} // namespace

// RunStartupOffers() returns the name of the offer that ended the chain, or an empty string if
// none did. On a first run the book, the poll and the social offer leave no mark, and the single
// request belongs to the news check.
TEST_F(StartupOffers, TheFirstRunOnlyChecksTheNews) {
    EXPECT_EQ(RunStartupOffers(true, &button), "CheckNewsOnStart");
    EXPECT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
    EXPECT_EQ(readDate("VeyNews2Last"), now);
    EXPECT_FALSE(has("FormBookShow"));
    EXPECT_FALSE(has("FirstCheckNewTemplates"));
    EXPECT_FALSE(has("FormSocialRuns"));
    EXPECT_EQ(requested().size(), 1) << requested().join(' ').toStdString();
    // The news is checked again only two whole days later.
    now = now.addDays(1);
    EXPECT_FALSE(CheckNewsOnStart());
    now = now.addDays(1);
    // This is 9 June 10:00, exactly 48 hours after the first check, so the limit itself already
    // counts as due; 24 hours did not.
    EXPECT_TRUE(CheckNewsOnStart());
    EXPECT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
    // The user switched the news off in the news window.
    now = now.addDays(5);
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    // Five more days are well past the two-day gap, so this switch alone can hold the check back.
    registry.WriteBool("VeyNews2Check", false);
    EXPECT_FALSE(CheckNewsOnStart());
}

TEST_F(StartupOffers, TheSecondRunShowsTheBookOnceAndNothingMore) {
    int books = 0;
    closeNext<TFormBookSecrets>(&books);
    EXPECT_EQ(RunStartupOffers(false, &button), "ShowBookSecretsOnce");
    EXPECT_EQ(books, 1);
    EXPECT_TRUE(has("FormBookShow"));
    EXPECT_FALSE(has("FirstCheckNewTemplates")) << "the chain ended with the book";
    // With neither the poll's nor the news check's date written, the book is seen to come before
    // both in the chain.
    EXPECT_FALSE(has("VeyNews2Last"));
    EXPECT_TRUE(requested().isEmpty());
    // The stored FormBookShow refuses a repeat even within the same run of the program.
    EXPECT_FALSE(ShowBookSecretsOnce());
}

TEST_F(StartupOffers, ThePollShowsTheThirdDayDialogOnceAfter72Hours) {
    site.set("/data-template.txt", counterBody("120"));
    // Hours are counted from 7 June 10:00. The polls below fall on 8 June (24 hours), 10 June
    // 09:00 (71), 11 June (96) and 12 June (120).
    const QDateTime first = now;
    EXPECT_FALSE(poll()) << "the day the poll is prepared: no poll";
    EXPECT_EQ(readDate("FirstCheckNewTemplates"), first);
    EXPECT_TRUE(requested().isEmpty());
    int dialogs = 0;
    now = first.addDays(1);
    EXPECT_FALSE(poll());
    EXPECT_EQ(requested().size(), 1);
    EXPECT_EQ(readInt("LastCountTemplates"), 120);
    // 10 June is a later day than the last poll, so the daily rule is met, but one hour is lacking
    // to 72 and the dialog stays away.
    now = first.addSecs(71 * 3600);
    EXPECT_FALSE(poll());
    EXPECT_FALSE(has("FormThanksDay3"));
    now = first.addDays(4);
    closeNext<TFormBuyTemplates>(&dialogs);
    EXPECT_TRUE(poll()) << "the first daily poll 72 hours after the first";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(readDate("FormThanksDay3"), now);
    now = now.addDays(1);
    // The 72 hours are long over, yet the stored FormThanksDay3 keeps the dialog from coming
    // twice.
    EXPECT_FALSE(poll());
    EXPECT_EQ(dialogs, 1);
    // This covers the first answer too: going from no stored count to 120 sets a base and is not
    // taken as growth.
    EXPECT_TRUE(opened.isEmpty()) << "the count did not grow";
}

// The site has no file for the counter, so the request is made but brings no count. The start date
// one day back keeps the third-day dialog out of the way.
TEST_F(StartupOffers, AFailedPollKeepsTheCount) {
    writeInt("LastCountTemplates", 50);
    writeDate("LastCheckNewTemplates", now.addDays(-1));
    writeDate("FirstCheckNewTemplates", now.addDays(-1));
    EXPECT_FALSE(poll());
    EXPECT_EQ(requested(), QStringList{"/data-template.txt"});
    EXPECT_EQ(readInt("LastCountTemplates"), 50);
    // The date moves although no count came, so a failed try still counts as that day's poll.
    EXPECT_EQ(readDate("LastCheckNewTemplates"), now);
}

TEST_F(StartupOffers, AHigherCountOpensTheCatalogueAndAddsOneNoticePerCount) {
    // The start date ten days back would make the third-day dialog due. This mark keeps that modal
    // window out of the test.
    writeDate("FormThanksDay3", now.addDays(-5));
    writeDate("FirstCheckNewTemplates", now.addDays(-10));
    writeDate("LastCheckNewTemplates", now.addDays(-1));
    writeInt("LastCountTemplates", 100);
    site.set("/data-template.txt", counterBody("100"));
    // 100 against a stored 100 is not growth: the answer has to be strictly higher to open
    // anything.
    EXPECT_FALSE(poll());
    EXPECT_TRUE(opened.isEmpty());
    now = now.addDays(1);
    site.set("/data-template.txt", counterBody("120"));
    EXPECT_FALSE(poll());
    const QString catalogue = WebLink(TWebLink::NewTemplates3Run);
    EXPECT_EQ(opened, QStringList{catalogue});
    EXPECT_EQ(noticeIds(), QStringList{"EventNewTemplates120"});
    const TVeyEvent* notice = button.VeyEventList()->GetEvent(0);
    EXPECT_TRUE(notice->IsInternalEvent);
    EXPECT_EQ(notice->EventType, etTemplates);
    EXPECT_EQ(notice->Title, QStringLiteral("Доступны новые шаблоны и эффекты!"));
    EXPECT_TRUE(notice->EventURL.endsWith(
        "new-templates.php?utm_source=notice&utm_medium=insoft&utm_campaign=newtemplates"));
    now = now.addDays(1);
    EXPECT_FALSE(poll());
    EXPECT_EQ(opened.size(), 1) << "the same count again: no offer";
    // The same count after a lower one: the catalogue again, no second notice.
    delete button.VeyEventList()->List.front();
    // The list holds plain pointers: the notice was deleted just above and clear() drops what is
    // left of it. Starting from an empty list shows whether the next poll adds one.
    button.VeyEventList()->List.clear();
    // 120 against 110 is growth again, so the catalogue opens a second time. Notice 120 stays away
    // although the list is empty, so the list is not what remembers it.
    writeInt("LastCountTemplates", 110);
    now = now.addDays(1);
    EXPECT_FALSE(poll());
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(noticeIds().isEmpty());
}

TEST_F(StartupOffers, TheSocialOfferRunsOnceAsAWindowAndOnceAsANotice) {
    int windows = 0;
    std::vector<bool> results;
    std::vector<int> runs;
    closeNext<TFormSocial>(&windows);
    for (int run = 0; run < 5; ++run) {
        results.push_back(ShowSocialOnce(&button));
        runs.push_back(readInt("FormSocialRuns"));
    }
    // Only the first call shows the window and returns true. The notice is added by a later call
    // that returns false, and the counter stops at 4, so the fifth call leaves it unchanged.
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(windows, 1);
    // Fatal on a mismatch, because GetEvent(0) below needs the notice to be there.
    ASSERT_EQ(noticeIds(), QStringList{"EventSocialForm"});
    const TVeyEvent* notice = button.VeyEventList()->GetEvent(0);
    EXPECT_EQ(notice->DateEnd, kLatestEventDate);
    EXPECT_EQ(notice->EventType, etNews);
    EXPECT_FALSE(notice->PngImage.isNull()) << "the shipped social picture";
    EXPECT_EQ(notice->ImageFileName, "EventSocialForm.png");
    EXPECT_TRUE(notice->EventURL.endsWith(
        "add-facebook.php?utm_source=notice&utm_medium=insoft&utm_campaign=social"));
}

// Going by the expected list, ButtonVkontakte opens the FacebookSubscribe link. The first click
// leaves the window open; the second, on the other button, closes it as accepted.
TEST_F(StartupOffers, TheSocialWindowClosesOnceBothGroupsAreOpened) {
    TFormSocial form;
    form.show();
    QTest::mouseClick(form.ButtonVkontakte, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.ButtonYoutube, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(opened,
              (QStringList{WebLink(TWebLink::FacebookSubscribe), WebLink(TWebLink::YoutubeSubscribe)}));
    // The panel's width follows the title text: a label asking for 200 pixels gets a panel of 232.
    // The next check wants the panel centred over the picture.
    EXPECT_EQ(form.PanelTitle1->width(), form.LabelTitle1->sizeHint().width() + 32);
    EXPECT_EQ(form.PanelTitle1->geometry().center().x(), form.Image32->geometry().center().x());
}

TEST_F(StartupOffers, AStartedNewsCheckKeepsTheSocialOfferFromRunning) {
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    // The seeds take the earlier offers out of the chain: the book is marked as shown, today's
    // poll as done, and the 72 hours have only begun. The news check is then free to run.
    registry.WriteBool("FormBookShow", true);
    writeDate("LastCheckNewTemplates", now);
    writeDate("FirstCheckNewTemplates", now);
    EXPECT_EQ(RunStartupOffers(false, &button), "CheckNewsOnStart");
    EXPECT_FALSE(has("FormSocialRuns"));
}

TEST_F(StartupOffers, WithoutASiteAddressNoOfferAsksOrWrites) {
    SetWebLinks(DefaultWebLinks(QString()));
    for (bool firstRun : {true, false})
        EXPECT_EQ(RunStartupOffers(firstRun, &button), QString());
    EXPECT_TRUE(wctest::waitFor([] { return RunningTemplatePolls() == 0 && RunningNewsChecks() == 0; }));
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    // The key was emptied in SetUp, so any name here would come from an offer. With none written,
    // no once-only mark is used up by a run without a site address.
    EXPECT_EQ(registry.GetValueNames(), QStringList{});
    EXPECT_TRUE(requested().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(StartupOffers, LookOfTheOfferWindows) {
    // Shown until the drawn picture at At is there; the shot.
    const auto look = [](QWidget& w, const char* name, QPoint at, std::function<bool(QColor)> drawn) {
        w.show();
        // The size is compared first because reading the pixel from a smaller, early grab could
        // fall outside the image.
        const QImage shot = wctest::grabWhen(
            w, [&](const QImage& s) { return s.size() == w.size() && drawn(QColor(s.pixel(at))); });
        // Saved before the check, so a picture exists to look at when the check fails.
        wctest::saveScreenshot(shot, QString::fromLatin1(name));
        EXPECT_TRUE(drawn(QColor(shot.pixel(at)))) << name;
        return shot;
    };
    // White fails, as 255 is not above 255 + 40, while a colour with red 40 and blue 200 passes.
    // An unpainted white or grey window therefore can't be taken for drawn.
    const auto bluish = [](QColor c) { return c.blue() > c.red() + 40; };
    {
        TFormBookSecrets form;
        EXPECT_EQ(form.size(), QSize(640, 400));
        look(form, "FormBookSecrets", form.ImageLang->geometry().center(), bluish);
        EXPECT_FALSE(form.ButtonURL->text().isEmpty());
    }
    {
        TFormBuyTemplates form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Pictavio PRO"));
        look(form, "FormBuyTemplates", QPoint(10, 150), bluish);
    }
    {
        TFormSocial form;
        EXPECT_EQ(form.size(), QSize(832, 602));
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        // The panel's geometry is relative to its parent, here used as window coordinates. Three
        // pixels in from the corner the sample lies inside the panel.
        look(form, "FormSocial", form.PanelTitle1->geometry().topLeft() + QPoint(3, 3), bluish);
    }
}

// The three windows as an English and a German user meet them: no Russian
// text, the book's button opens the guide page and Esc leaves the book open
// (only its border closes it), the third-day dialog's button opens the
// catalogue, the social window follows the left button's drag by its
// picture and its text, not the right's, and closes by "no thanks".
TEST_F(StartupOffers, TheOfferWindowsByTheirControlsInEnglishAndGerman) {
    const QString root = server.url("/");
    for (const int language : {0, 2}) {
        SCOPED_TRACE(language);
        wctest::LanguageScope scope(language);
        // Cleared on each pass, since the checks below count links from the start: the book's is
        // the first, the buy window's the second.
        opened.clear();
        {
            TFormBookSecrets book;
            book.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&book));
            EXPECT_EQ(wctest::cyrillicTexts(&book), QStringList{});
            EXPECT_FALSE(wctest::hasCyrillic(book.windowTitle())) << book.windowTitle().toStdString();
            QTest::keyClick(&book, Qt::Key_Escape);
            EXPECT_TRUE(book.isVisible());
            QTest::mouseClick(book.ButtonURL, Qt::LeftButton);
            EXPECT_EQ(opened, QStringList{root + "get-guide.php?utm_source=qxpsoft&utm_medium=insoft&"
                                                 "utm_campaign=duvuvid1"});
            book.close();
            EXPECT_FALSE(book.isVisible());
        }
        {
            TFormBuyTemplates buy;
            buy.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&buy));
            EXPECT_EQ(buy.windowTitle(), QStringLiteral("Pictavio PRO"));
            EXPECT_EQ(wctest::cyrillicTexts(&buy), QStringList{});
            QTest::mouseClick(buy.ButtonURL, Qt::LeftButton);
            EXPECT_EQ(opened.last(),
                      root + "new-templates.php?utm_source=reruravu&utm_medium=store&utm_campaign=3run");
        }
        {
            TFormSocial social;
            social.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&social));
            EXPECT_EQ(wctest::cyrillicTexts(&social), QStringList{});
            const QPoint start = social.pos();
            // Dragged by the picture's free corner, then by the text.
            QTest::mousePress(social.Image32, Qt::LeftButton, {}, {20, 20});
            // The pointer goes from (20, 20) to (50, 40), so the window has to follow by (30, 20).
            QTest::mouseMove(social.Image32, {50, 40});
            QTest::mouseRelease(social.Image32, Qt::LeftButton, {}, {50, 40});
            ASSERT_TRUE(wctest::waitFor([&] { return social.pos() == start + QPoint(30, 20); }));
            QTest::mousePress(social.LabelText, Qt::LeftButton, {}, {10, 10});
            // From (10, 10) to (0, 15) is a step of (-10, 5). Added to the first drag it gives
            // (20, 25) from the start.
            QTest::mouseMove(social.LabelText, {0, 15});
            QTest::mouseRelease(social.LabelText, Qt::LeftButton, {}, {0, 15});
            ASSERT_TRUE(wctest::waitFor([&] { return social.pos() == start + QPoint(20, 25); }));
            QTest::mousePress(social.Image32, Qt::RightButton, {}, {20, 20});
            QTest::mouseMove(social.Image32, {120, 120});
            QTest::mouseRelease(social.Image32, Qt::RightButton, {}, {120, 120});
            EXPECT_EQ(social.pos(), start + QPoint(20, 25)) << "the right button drags nothing";
            // One group joined twice: still open.
            QTest::mouseClick(social.ButtonVkontakte, Qt::LeftButton);
            QTest::mouseClick(social.ButtonVkontakte, Qt::LeftButton);
            EXPECT_TRUE(social.isVisible());
            // Skips the links of the book and the buy window. Two clicks on one button open its
            // link twice but don't stand for the other group.
            EXPECT_EQ(opened.mid(2), (QStringList{root + "add-facebook.php", root + "add-facebook.php"}));
            QTest::mouseClick(social.LabelClose, Qt::LeftButton);
            EXPECT_FALSE(social.isVisible());
            // Declining gives the same result as opening both groups, so result() can't tell the
            // two apart.
            EXPECT_EQ(social.result(), QDialog::Accepted);
        }
    }
}

// The poll asks for the counter file with a plain GET and no body; the
// answer is read as UTF-16 after its two-byte mark, trimmed, an odd last
// byte dropped. A higher count adds the notice in the user's language.
TEST_F(StartupOffers, ThePollsRequestAndItsAnswerInEnglishAndGerman) {
    writeDate("FormThanksDay3", now.addDays(-5));
    writeDate("FirstCheckNewTemplates", now.addDays(-10));
    writeInt("LastCountTemplates", 100);
    // Both counts are higher than the one stored before them, 135 over 100 and 160 over 135, so
    // both passes add a notice.
    for (const auto& [language, count] : {std::pair{0, 135}, std::pair{2, 160}}) {
        SCOPED_TRACE(language);
        wctest::LanguageScope scope(language);
        now = now.addDays(1);
        writeDate("LastCheckNewTemplates", now.addDays(-1));
        // For 135 this makes 17 bytes: the two-byte mark, seven UTF-16 characters with the spaces
        // and the line end, and one stray byte.
        site.set("/data-template.txt", counterBody(QStringLiteral(" %1 \r\n").arg(count)) + "x");
        const size_t before = server.requests().size();
        EXPECT_FALSE(poll());
        // Kept as a local copy, so the reference r below stays valid.
        const std::vector<HttpRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const HttpRequest& r = requests.back();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, "/data-template.txt");
        EXPECT_EQ(r.header("host"), "127.0.0.1:" + QByteArray::number(server.port()));
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_EQ(r.header("content-length"), QByteArray());
        EXPECT_EQ(readInt("LastCountTemplates"), count);
        const QString id = QStringLiteral("EventNewTemplates%1").arg(count);
        ASSERT_TRUE(noticeIds().contains(id));
        // On the second pass the list still holds the first pass's notice, so the new one is
        // picked by its id.
        for (const TVeyEvent* e : button.VeyEventList()->List)
            if (e->EventID == id) {
                EXPECT_FALSE(e->Title.isEmpty());
                EXPECT_FALSE(wctest::hasCyrillic(e->Title)) << e->Title.toStdString();
                EXPECT_FALSE(wctest::hasCyrillic(e->Text)) << e->Text.toStdString();
            }
    }
}
