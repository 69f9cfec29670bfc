#include "../support/ForgedPictures.h"
#include "ControlArt.h"
#include "DlgFeedback.h"
#include "DlgUpdates2.h"
#include "DlgVeyNews2.h"
#include "FeedbackPosts.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "LanguageScope.h"
#include "LocalHttpServer.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPlainTextEdit>
#include <QScreen>

#include <gtest/gtest.h>

using wctest::HttpRequest;
using wctest::HttpResponse;
using wctest::LocalHttpServer;

namespace {

QByteArray utf16(const QString& text) {
    return wctest::utf16LeWithMark(text);
}

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class OnlineWindows : public ::testing::Test {
protected:
    void SetUp() override {
        main.setWindowTitle("main");
        main.resize(800, 600);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(wctest::waitFor([&] { return QApplication::activeWindow() == &main; }));
        OnlineHost().MainWindow = [this] { return &main; };
        OnlineHost().ShellOpen = [this](const QString& link) {
            opened.append(link);
            return 42;
        };
        OnlineHost().Now = [this] { return now; };
        OnlineHost().ActiveShowTemplate = [this] { return active; };
        OnlineHost().WizardActivePage = {};
        TRegistry registry;
        ASSERT_TRUE(OpenSharedSettingsKey(&registry));
        for (const QString& name : registry.GetValueNames())
            registry.DeleteValue(name);
        if (!AppDataManager) InitAppDataManager();
        QFile::remove(UserRatesFile(AppDataManager->AppDirectory));
    }
    void TearDown() override {
        SetWebLinks(DefaultWebLinks(QString()));
        OnlineHost() = TOnlineHost{};
    }
    void online() { SetWebLinks(DefaultWebLinks(server.url("/"))); }
    static int readInt(const char* name) {
        TRegistry registry;
        OpenSharedSettingsKey(&registry);
        return registry.ValueExists(name) ? registry.ReadInteger(name) : -100;
    }
    std::vector<HttpRequest> posts() const {
        std::vector<HttpRequest> result;
        for (const HttpRequest& r : server.requests())
            if (r.method == "POST") result.push_back(r);
        return result;
    }

    QWidget main;
    wctest::FileSite site;
    LocalHttpServer server{[this](const HttpRequest& r) { return site.answer(r); }};
    QStringList opened;
    QDateTime now = QDateTime(QDate(2027, 3, 1), QTime(10, 4));
    TActiveShowTemplate active{QStringLiteral("Travel\\Summer"), QStringLiteral("77"), QString()};
};

// Runs Show while Act answers the first modal window; what Act saw of it.
template <class Window> Window* answered(const std::function<void(Window*)>& act) {
    static Window* seen;
    seen = nullptr;
    wctest::whenModalShown([act](QWidget* w) {
        auto* window = qobject_cast<Window*>(w);
        if (!window) return false;
        seen = window;
        act(window);
        return true;
    });
    return seen;
}

} // namespace

TEST_F(OnlineWindows, WithoutASiteNothingIsAskedAndNoWindowOpens) {
    // No "SiteAddress": every link is empty.
    StartCheckNews();
    EXPECT_EQ(RunningNewsChecks(), 0);
    TFormUpdate2::TView view = TFormUpdate2::TView::Checking;
    wctest::whenModalShown([&view](QWidget* w) {
        auto* form = qobject_cast<TFormUpdate2*>(w);
        if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
        view = form->View();
        form->ButtonCancelClick();
        return true;
    });
    ShowUpdateDialog(&main);
    EXPECT_EQ(view, TFormUpdate2::TView::Result);
    bool shown = true;
    EXPECT_EQ(ShowRateTemplate(false, shown), 1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(readInt("FormRateTemplateCount"), -100);
    EXPECT_EQ(ShowRequestTemplate(), 2);
    EXPECT_EQ(ShowSurveyWizard(), 2);
    StartSendRequest("wish", "");
    EXPECT_EQ(RunningFeedbackPosts(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineWindows, NewsIsShownOnceAndItsButtonOpensTheTaggedLink) {
    online();
    const QString descriptor = "Active=1\r\nNewsID=9\r\nTitle=Spring\r\nTestNameA=t1\r\nButtonsCountA=1\r\n"
                               "ButtonA1_URL=https://shop.test/offer\r\n";
    site.set("/noadv/noadv.dat", utf16(descriptor));
    site.set("/noadv/noadv_a.png", png(320, 180));
    QSize picture;
    int lastIdWhileShown = 0;
    wctest::whenModalShown([&](QWidget* w) {
        auto* form = qobject_cast<TFormNews2*>(w);
        if (!form) return false;
        picture = form->Image32->size();
        lastIdWhileShown = form->FLastShowNewsId;
        form->Image32MouseDown({10, 10});
        return true;
    });
    StartCheckNews();
    ASSERT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
    EXPECT_EQ(picture, QSize(320, 180));
    EXPECT_EQ(lastIdWhileShown, 9);
    EXPECT_EQ(opened, QStringList{"https://shop.test/offer?utm_source=soft2news&utm_medium=full&utm_campaign="
                                  "PictavioPRO&utm_term=t1"});
    EXPECT_EQ(readInt("VeyNews2LastId"), 9);

    // The same news again: fetched, not shown, the values still written.
    opened.clear();
    main.activateWindow();
    ASSERT_TRUE(wctest::waitFor([&] { return QApplication::activeWindow() == &main; }));
    StartCheckNews();
    ASSERT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(readInt("VeyNews2LastId"), 9);
}

TEST_F(OnlineWindows, NewsLinkThatIsNoWebAddressIsNotOpened) {
    TFormNews2 form(&main);
    const QStringList lines{"Active=1", "NewsID=3", "ButtonsCountA=1", "ButtonA1_URL=file:///bin/sh"};
    QImage picture(100, 60, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(form.FillNews(lines, picture, false, {}));
    form.Image32MouseDown({5, 5});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OnlineWindows, UpdateCheckViewsAndCounters) {
    online();
    const auto check = [&](const QString& descriptor) {
        site.set("/updates2.txt", utf16(descriptor));
        TFormUpdate2::TView view = TFormUpdate2::TView::Checking;
        QSize size;
        wctest::whenModalShown([&](QWidget* w) {
            auto* form = qobject_cast<TFormUpdate2*>(w);
            if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
            view = form->View();
            size = form->size();
            form->ButtonCancelClick();
            return true;
        });
        ShowUpdateDialog(&main);
        EXPECT_TRUE(wctest::waitFor([] { return RunningUpdateChecks() == 0; }));
        return std::make_pair(view, size);
    };
    site.set("/updates-full-1.png", png(500, 260));
    const QString buttons = "1\r\nButtonDownload|||(0,0,100,40)\r\n";
    EXPECT_EQ(check("26.0\r\n01.01.2027\r\n" + buttons).first, TFormUpdate2::TView::Result);
    EXPECT_EQ(readInt("CheckUpdatesCount"), 0);
    EXPECT_EQ(check("26.0\r\n01.01.2027\r\n0\r\n").first, TFormUpdate2::TView::Result);
    for (int i = 0; i < 6; ++i) {
        const auto result = check("26.5\r\n01.02.2027\r\n" + buttons);
        EXPECT_EQ(result.first, TFormUpdate2::TView::Banner);
        EXPECT_EQ(result.second, QSize(500, 260));
    }
    EXPECT_EQ(readInt("CheckUpdatesCount"), 5);
    check("27.0\r\n01.03.2027\r\n" + buttons);
    EXPECT_EQ(readInt("CheckUpdatesCount"), 1);
    // A newer version without a banner on the site: the failure view.
    site.set("/updates-full-1.png", "x");
    EXPECT_EQ(check("28.0\r\n01.04.2027\r\n" + buttons).first, TFormUpdate2::TView::Result);
}

// A banner the site serves is decoded by the checking thread, and one that
// claims more than a banner window can be (16000 x 16000 from a few KB of
// any coding) is left out there: the update check ends in its failure view
// and the news is not shown, with no gigabyte decoded on the way.
TEST_F(OnlineWindows, ForgedBannersAreLeftOut) {
    online();
    site.set("/updates2.txt", utf16("26.5\r\n01.02.2027\r\n1\r\nButtonDownload|||(0,0,100,40)\r\n"));
    site.set("/noadv/noadv.dat",
             utf16("Active=1\r\nNewsID=4\r\nButtonsCountA=1\r\nButtonA1_URL=https://a.test\r\n"));
    bool newsShown = false;
    wctest::whenModalShown([&newsShown](QWidget* w) {
        if (!qobject_cast<TFormNews2*>(w)) return false;
        newsShown = true;
        w->close();
        return true;
    });
    for (const wctest::TForgedPicture& c : wctest::ForgedPictures()) {
        SCOPED_TRACE(c.name);
        site.set("/updates-full-1.png", c.bytes);
        site.set("/noadv/noadv_a.png", c.bytes);
        TFormUpdate2::TView view = TFormUpdate2::TView::Checking;
        wctest::whenModalShown([&](QWidget* w) {
            auto* form = qobject_cast<TFormUpdate2*>(w);
            if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
            view = form->View();
            form->ButtonCancelClick();
            return true;
        });
        ShowUpdateDialog(&main);
        EXPECT_EQ(view, TFormUpdate2::TView::Result);
        ASSERT_TRUE(wctest::waitFor([] { return RunningUpdateChecks() == 0; }));

        main.activateWindow();
        ASSERT_TRUE(wctest::waitFor([&] { return QApplication::activeWindow() == &main; }));
        StartCheckNews();
        ASSERT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
        EXPECT_FALSE(newsShown);
    }
}

TEST_F(OnlineWindows, ALateResultChangesNothing) {
    online();
    site.set("/updates2.txt", utf16("26.0\r\nd\r\n1\r\nButtonClose|||(0,0,5,5)\r\n"));
    TFormUpdate2 form(&main);
    auto* thread = new TCheckUpdatesThread(true, &form);
    ActiveCheckUpdatesThread = nullptr; // not the current check
    thread->Start();
    ASSERT_TRUE(wctest::waitFor([] { return RunningUpdateChecks() == 0; }));
    EXPECT_EQ(form.View(), TFormUpdate2::TView::Checking);

    auto* cancelled = new TCheckUpdatesThread(true, &form);
    ActiveCheckUpdatesThread = cancelled;
    UpdatesDialogCancelled = true;
    cancelled->Start();
    ASSERT_TRUE(wctest::waitFor([] { return RunningUpdateChecks() == 0; }));
    EXPECT_EQ(form.View(), TFormUpdate2::TView::Checking);
    EXPECT_EQ(readInt("CheckUpdatesCount"), -100);
}

TEST_F(OnlineWindows, BannerCommandsOpenOnlyWebLinks) {
    online();
    TFormUpdate2 form(&main);
    ASSERT_TRUE(form.ShowBanner(QImage::fromData(png(200, 100)),
                                {ReadButtonInfo("ButtonURL|||(0,0,100,100)|||h|||file:///etc/passwd"),
                                 ReadButtonInfo("ButtonDownload|||(100,0,200,100)")},
                                "utm_source=b"));
    form.BannerMouseDown({10, 10}, {});
    form.BannerMouseUp({10, 10}, {});
    EXPECT_TRUE(opened.isEmpty());
    form.BannerMouseDown({150, 10}, {});
    form.BannerMouseUp({150, 10}, {});
    EXPECT_EQ(opened, QStringList{server.url("/download2.php?utm_source=b")});
}

TEST_F(OnlineWindows, RatingIsPostedCountedAndNotOfferedAgain) {
    online();
    int shownRate = 0;
    wctest::whenModalShown([&](QWidget* w) {
        auto* form = qobject_cast<TFormRateTemplate*>(w);
        if (!form) return false;
        // Sending without stars only tells the user.
        wctest::whenModalShown([](QWidget* box) {
            if (box->inherits("TFormRateTemplate")) return false;
            box->close();
            return true;
        });
        form->SendRateInfo();
        EXPECT_TRUE(form->isVisible());
        const int starsWidth = form->ImageRateOff->width();
        form->RateClick(starsWidth * 3 / 5 + 1); // in the fourth star
        shownRate = form->Rate;
        EXPECT_FALSE(form->PanelCommentBorder->isHidden());
        form->MemoComment->setPlainText("too \"dark\"\nreally");
        form->SendRateInfo();
        return true;
    });
    bool shown = false;
    EXPECT_EQ(ShowRateTemplate(false, shown), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownRate, 4);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 1; }));
    const QByteArray body = posts()[0].body;
    EXPECT_TRUE(body.startsWith(
        R"({"RateData": {"TemplateName": "Summer","TemplateCat": "Travel","TemplateId": "77",)"
        R"("Rate": "4","Comment": "too \"dark\"really","Email": "","HashPC": ")"))
        << body.constData();
    EXPECT_TRUE(body.endsWith(R"(","IsVideoButton": "False"}})"));
    EXPECT_EQ(readInt("FormRateTemplateCount"), 1);
    QFile rates(UserRatesFile(AppDataManager->AppDirectory));
    ASSERT_TRUE(rates.open(QIODevice::ReadOnly));
    EXPECT_EQ(rates.readAll(), utf16("travel\\summer=4\r\n"));
    // Rated already; and the user's own templates never.
    EXPECT_EQ(ShowRateTemplate(false, shown), 1);
    EXPECT_FALSE(shown);
    active.Path = QStringLiteral("User\\Mine");
    EXPECT_EQ(ShowRateTemplate(true, shown), 1);
    EXPECT_FALSE(shown);
}

TEST_F(OnlineWindows, RatingOfferCountersAfterCloseAndDoNotAsk) {
    online();
    TRegistry registry;
    ASSERT_TRUE(OpenSharedSettingsKey(&registry));
    registry.WriteInteger("FormRateTemplateCount", 2);
    bool shown = true;
    EXPECT_EQ(ShowRateTemplate(false, shown), 2); // third offer held back
    EXPECT_FALSE(shown);
    answered<TFormRateTemplate>([](TFormRateTemplate* f) { f->reject(); });
    EXPECT_EQ(ShowRateTemplate(true, shown), 2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(readInt("FormRateTemplateCount"), 2);
    answered<TFormRateTemplate>([](TFormRateTemplate* f) {
        f->CheckBoxDoNotShow->setChecked(true);
        f->reject();
    });
    ShowRateTemplate(true, shown);
    EXPECT_EQ(readInt("FormRateTemplateCount"), 4);
    EXPECT_EQ(ShowRateTemplate(true, shown), 1);
    EXPECT_FALSE(shown);
}

TEST_F(OnlineWindows, WishAndSurveyPosts) {
    online();
    answered<TFormRequestTemplate>([](TFormRequestTemplate* f) {
        f->EditEmail->setText("me@x.test");
        f->ButtonSendClick();
    });
    EXPECT_EQ(ShowRequestTemplate(), 2); // only an e-mail: nothing sent
    answered<TFormSurveyWizard>([](TFormSurveyWizard* f) {
        f->MemoComment->setPlainText("  my own \\ reason ");
        f->ButtonSendClick();
    });
    EXPECT_EQ(ShowSurveyWizard(), 1);
    answered<TFormSurveyWizard>([](TFormSurveyWizard* f) {
        f->ToggleOption(0);
        f->ToggleOption(2);
        f->ButtonSendClick();
    });
    EXPECT_EQ(ShowSurveyWizard(), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 2 && RunningFeedbackPosts() == 0; }));
    QList<QByteArray> bodies;
    for (const HttpRequest& r : posts())
        bodies.append(r.body);
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies[0], QByteArray(R"({"WishData2": {"Options": "","CloseComment": "my own \\ reason"}})"));
    EXPECT_EQ(bodies[1], (R"({"WishData2": {"Options": ")" + SurveyOptionLabel(0).toUtf8() + "||" +
                          SurveyOptionLabel(2).toUtf8() + R"(","CloseComment": ""}})"));
}

TEST_F(OnlineWindows, FilledStarsCoverKStars) {
    TFormRateTemplate form(&main, false);
    form.show();
    const int w = form.StarWidth();
    ASSERT_GT(w, 0);
    for (int k = 1; k <= 5; ++k) {
        form.RateMove(k * w - 1);
        EXPECT_EQ(form.ImageRateOn->width(), k * w);
    }
    form.RateMove(0);
    EXPECT_EQ(form.ImageRateOn->width(), w); // k is at least 1
    // Leaving the stars: back to the rating given (none yet), then to two.
    QCursor::setPos(form.mapToGlobal(QPoint(2, 2)));
    form.RateMove(3 * w);
    EXPECT_TRUE(wctest::waitFor([&] { return form.ImageRateOn->width() == 0; }));
    const int height = form.height();
    form.RateClick(2 * w - 1);
    form.RateMove(5 * w - 1);
    EXPECT_TRUE(wctest::waitFor([&] { return form.ImageRateOn->width() == 2 * w; }));
    // The comment panel opens once, growing the window once.
    const int grown = form.height();
    EXPECT_GT(grown, height);
    form.RateClick(3 * w - 1);
    EXPECT_EQ(form.height(), grown);
    EXPECT_EQ(form.Rate, 3);
}

namespace {

// A 2 x 2 GIF; the second one's header claims a 65535 x 65535 canvas.
QByteArray gif(uint16_t w = 2, uint16_t h = 2) {
    QByteArray b("GIF89a");
    b.append(char(w & 0xFF)).append(char(w >> 8)).append(char(h & 0xFF)).append(char(h >> 8));
    b.append("\x80\x00\x00", 3);
    b.append("\xff\x00\x00\x00\x00\xff", 6);
    b.append("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    b.append("\x02\x02\x44\x01\x00\x3b", 6);
    return b;
}

// The window once it is on the screen with its content drawn: Ready, or
// more than one colour.
QImage settled(QWidget& w, const std::function<bool(const QImage&)>& ready = {}) {
    w.show();
    return wctest::grabWhen(w, [&ready](const QImage& shot) {
        if (ready) return ready(shot);
        const QRgb first = shot.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < shot.height() && !varied; y += 3)
            for (int x = 0; x < shot.width() && !varied; x += 3)
                varied = shot.pixel(x, y) != first;
        return varied;
    });
}

QImage filled(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

} // namespace

TEST_F(OnlineWindows, NewsAnimationIsPlacedAndTaggedAndAHugeCanvasIsSkipped) {
    const QStringList lines{"Active=1", "NewsID=1", "ButtonsCountA=1", "ButtonA1_URL=https://a.test",
                            "GIF_A_Pos=(10,20,60,70)"};
    TFormNews2 form(&main);
    ASSERT_TRUE(form.FillNews(lines, filled(200, 100, Qt::blue), false, gif()));
    EXPECT_TRUE(form.GifShown());
    EXPECT_EQ(form.ImageGIFLayer->geometry(), QRect(10, 20, 50, 50));
    EXPECT_TRUE(form.DecoratedLink("https://a.test").endsWith("&utm_content=gif"));

    TFormNews2 huge(&main);
    ASSERT_TRUE(huge.FillNews(lines, filled(200, 100, Qt::blue), false, gif(65535, 65535)));
    EXPECT_FALSE(huge.GifShown());
    // Without a place for it the animation is not shown either.
    TFormNews2 noPlace(&main);
    ASSERT_TRUE(noPlace.FillNews(lines.mid(0, 4), filled(200, 100, Qt::blue), false, gif()));
    EXPECT_FALSE(noPlace.GifShown());
}

TEST_F(OnlineWindows, UpdateVariantIsKeptPerVersionAndUserAndTheCommaLocaleStoresItsVersion) {
    now.setTime(QTime(10, 7)); // odd minute: B
    EXPECT_TRUE(ChooseUpdateVariant("26.5"));
    now.setTime(QTime(10, 8));
    EXPECT_TRUE(ChooseUpdateVariant("26.5"));
    EXPECT_FALSE(ChooseUpdateVariant("26.6"));

    online();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    site.set("/updates2.txt", utf16("26.1\r\nd\r\n1\r\nButtonClose|||(0,0,50,50)\r\n"));
    site.set("/updates-full-1.png", png(300, 120));
    TFormUpdate2::TView view = TFormUpdate2::TView::Checking;
    wctest::whenModalShown([&](QWidget* w) {
        auto* form = qobject_cast<TFormUpdate2*>(w);
        if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
        view = form->View();
        form->BannerMouseDown({5, 5}, {});
        form->BannerMouseUp({5, 5}, {}); // "ButtonClose"
        return true;
    });
    ShowUpdateDialog(&main);
    QLocale::setDefault(saved);
    EXPECT_EQ(view, TFormUpdate2::TView::Banner);
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    EXPECT_EQ(registry.ReadString("LastVerCheckUpdates"), "26,10");
    EXPECT_TRUE(UpdatesDialogCancelled);
}

// Every window a user sees, as it looks (saved as screenshots), and the
// pixels that matter: the banner window is the banner, the filled stars
// cover k stars.
TEST_F(OnlineWindows, Look) {
    TFormNews2 news(&main);
    QImage picture = filled(360, 200, QColor(40, 110, 190));
    ASSERT_TRUE(news.FillNews(
        {"Active=1", "NewsID=1", "Title=Spring offer", "ButtonsCountA=1", "ButtonA1_URL=http://a"}, picture,
        false, {}));
    wctest::saveScreenshot(settled(news), "online-news");
    EXPECT_EQ(news.Image32->size(), QSize(360, 200));
    news.hide(); // a real screen shows what is on top

    TFormUpdate2 update(&main); // no site: the failure view at once
    wctest::saveScreenshot(
        settled(update,
                [](const QImage& shot) { return QColor(shot.pixel(3, 3)) == QColor(0xf4, 0xf5, 0xf7); }),
        "online-update-failed");
    ASSERT_TRUE(update.ShowBanner(QImage::fromData(png(420, 180)),
                                  {ReadButtonInfo("ButtonClose|||(0,0,40,40)")}, {}));
    const QImage banner = settled(update, [](const QImage& shot) {
        return QColor(shot.pixel(shot.width() - 2, shot.height() - 2)) == QColor(30, 120, 200);
    });
    wctest::saveScreenshot(banner, "online-update-banner");
    EXPECT_EQ(update.size(), QSize(420, 180));
    EXPECT_EQ(banner.size() / banner.devicePixelRatio(), QSize(420, 180));
    EXPECT_EQ(QColor(banner.pixel(banner.width() - 2, banner.height() - 2)), QColor(30, 120, 200));
    update.hide();

    TFormRateTemplate rate(&main, false);
    rate.show();
    rate.RateClick(rate.StarWidth() * 2 - 1); // two stars: the comment panel opens
    const QRect on = rate.ImageRateOff->geometry();
    const int y = on.top() + on.height() / 2;
    const auto gold = [](QRgb p) {
        const QColor c(p);
        return c.red() > 200 && c.green() > 150 && c.blue() < 100;
    };
    const QImage stars =
        settled(rate, [&](const QImage& shot) { return gold(shot.pixel(on.left() + 15, y)); });
    wctest::saveScreenshot(stars, "online-rate");
    // Gold only over the first two stars.
    int goldRight = -1;
    for (int x = on.left(); x < on.right(); ++x)
        if (gold(stars.pixel(x, y))) goldRight = x - on.left();
    EXPECT_GT(goldRight, rate.StarWidth());
    EXPECT_LT(goldRight, 2 * rate.StarWidth());
    rate.hide();

    TFormRequestTemplate wish(&main);
    const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60; };
    wctest::saveScreenshot(
        settled(wish,
                [&](const QImage& shot) { return blue(shot.pixel(wish.ButtonSend->geometry().center())); }),
        "online-wish");
    wish.hide();
    TFormSurveyWizard survey(&main);
    survey.ToggleOption(1);
    wctest::saveScreenshot(settled(survey,
                                   [&](const QImage& shot) {
                                       return blue(
                                                  shot.pixel(survey.ImageCheckBox[1]->geometry().center())) &&
                                              !blue(shot.pixel(survey.ImageCheckBox[0]->geometry().center()));
                                   }),
                           "online-survey");
    EXPECT_TRUE(MissingControlArt().isEmpty()) << qPrintable(MissingControlArt().join(' '));
}

// The banner windows with a banner as the checking thread decodes it, in
// English and German. Both are of fixed size (the banner's own, the title and
// the bottom bar added for the news): their minimum is their default.
TEST_F(OnlineWindows, BannerLook) {
    QImage art(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            art.setPixel(x, y, qRgb(30 + x / 4, 90 + y / 5, 180));
    const QImage banner = ReadPictureBytes(wctest::forged::written(art, "jpeg"), kLargestBanner);
    ASSERT_EQ(banner.size(), QSize(400, 300));
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        wctest::LanguageScope scope(language);
        TFormNews2 news(&main);
        // A news ID of its own each time: the window remembers the one it showed.
        ASSERT_TRUE(news.FillNews({"Active=1", QStringLiteral("NewsID=%1").arg(10 + language),
                                   "Title=Spring offer", "ButtonsCountA=1", "ButtonA1_URL=http://a"},
                                  banner, false, {}));
        EXPECT_EQ(news.minimumSize(), news.size());
        // Ready once the title and the bottom bar are drawn over the banner.
        const auto panelsDrawn = [](const QImage& shot) {
            const QColor panel(0x26, 0x32, 0x38);
            return QColor(shot.pixel(6, 6)) == panel && QColor(shot.pixel(6, shot.height() - 6)) == panel;
        };
        wctest::saveScreenshot(settled(news, panelsDrawn),
                               QStringLiteral("online-news-banner-") + QLatin1String(tag));
        news.hide();
        TFormUpdate2 update(&main); // no site: the failure view once shown, then the banner
        update.show();
        ASSERT_TRUE(wctest::waitFor([&] { return update.View() == TFormUpdate2::TView::Result; }));
        ASSERT_TRUE(update.ShowBanner(banner, {ReadButtonInfo("ButtonClose|||(0,0,40,40)")}, {}));
        EXPECT_EQ(update.minimumSize(), QSize(400, 300));
        const QRgb corner = banner.pixel(397, 297);
        wctest::saveScreenshot(settled(update,
                                       [corner](const QImage& shot) {
                                           return shot.pixel(shot.width() - 3, shot.height() - 3) == corner;
                                       }),
                               QStringLiteral("online-update-banner-") + QLatin1String(tag));
        update.hide();
    }
}

TEST_F(OnlineWindows, NewsWindowBehaviour) {
    {
        TFormNews2 form(&main);
        const QStringList lines{"Active=1",
                                "NewsID=4",
                                "ButtonsCountA=2",
                                "ButtonA1_URL=http://a",
                                "ButtonA1_Rect=(0,0,50,50)",
                                "ButtonA2_URL=http://b",
                                "ButtonA2_Rect=(60,0,100,50)"};
        ASSERT_TRUE(form.FillNews(lines, filled(120, 80, Qt::gray), false, {}));
        form.show();
        // The hand over a button only.
        form.Image32MouseMove({10, 10});
        EXPECT_EQ(form.Image32->cursor().shape(), Qt::PointingHandCursor);
        form.Image32MouseMove({55, 10});
        EXPECT_EQ(form.Image32->cursor().shape(), Qt::ArrowCursor);
        // Two buttons: a click opens and leaves the window open.
        form.Image32MouseDown({70, 10});
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].startsWith("http://b?"));
        EXPECT_TRUE(form.isVisible());

        // The label toggles the switch; a drag far beyond the work area keeps
        // the grabbed point on it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                          form.LabelShowNews->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form.LabelShowNews, &press);
        EXPECT_FALSE(form.CheckBoxShowNews->isChecked());
        const QPoint grab = form.PanelTitle->mapToGlobal(QPoint(10, 10));
        const QPoint offset = grab - form.pos();
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), grab, Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.PanelTitle, &down);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), QPointF(100000, 100000),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.PanelTitle, &move);
        const QRect work = form.screen()->availableGeometry();
        EXPECT_TRUE(wctest::waitFor([&] {
            return form.pos() == QPoint(work.right() + 1, work.bottom() + 1) - offset;
        })) << form.pos().x()
            << "," << form.pos().y();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &escape);
        EXPECT_FALSE(form.isVisible());
    }
    // Written when the window goes, shown or not.
    EXPECT_EQ(readInt("VeyNews2LastId"), 4);
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    EXPECT_FALSE(registry.ReadBool("VeyNews2Check"));
}

TEST_F(OnlineWindows, AnOddMinuteFetchesVariantB) {
    online();
    now.setTime(QTime(10, 5));
    site.set(
        "/noadv/noadv.dat",
        utf16("Active=1\r\nNewsID=2\r\nAB=1\r\nTestNameB=tb\r\nButtonsCountA=1\r\nButtonA1_URL=http://a\r\n"
              "ButtonsCountB=1\r\nButtonB1_URL=http://b\r\nGIF_B_Pos=(0,0,2,2)\r\n"));
    site.set("/noadv/noadv_b.png", png(100, 50));
    site.set("/noadv/noadv_b.gif", gif());
    wctest::whenModalShown([](QWidget* w) {
        auto* form = qobject_cast<TFormNews2*>(w);
        if (!form) return false;
        form->Image32MouseDown({1, 1});
        return true;
    });
    StartCheckNews();
    ASSERT_TRUE(wctest::waitFor([] { return RunningNewsChecks() == 0; }));
    EXPECT_EQ(opened, QStringList{"http://b?utm_source=soft2news&utm_medium=full&utm_campaign=PictavioPRO"
                                  "&utm_term=tb&utm_content=gif"});
    QList<QByteArray> asked;
    for (const HttpRequest& r : server.requests())
        asked.append(r.target);
    EXPECT_EQ(asked, (QList<QByteArray>{"/noadv/noadv.dat", "/noadv/noadv_b.png", "/noadv/noadv_b.gif"}));
}
