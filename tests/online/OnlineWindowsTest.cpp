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
#include "TextFit.h"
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
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolTip>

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

// A left click at Pos, or at the middle of W.
void click(QWidget* W, QPoint Pos = {}) {
    QTest::mouseClick(W, Qt::LeftButton, {}, Pos.isNull() ? W->rect().center() : Pos);
}

// Clicks the hint that hides Box and types Lines into the box it opens, with
// Enter between them, as a user writes a comment of several lines.
void typeLines(QLabel* Hint, QWidget* Box, const QStringList& Lines) {
    // The window a user types into is the active one.
    QWidget* window = Hint->window();
    window->activateWindow();
    ASSERT_TRUE(wctest::waitFor([window] { return QApplication::activeWindow() == window; }));
    click(Hint);
    EXPECT_TRUE(Box->isVisible());
    EXPECT_TRUE(Box->hasFocus());
    for (int i = 0; i < Lines.size(); ++i) {
        if (i > 0) QTest::keyClick(Box, Qt::Key_Return);
        QTest::keyClicks(Box, Lines[i]);
    }
}

// A click on the picture of Image at Point, in the picture's pixels.
void clickPicture(TImage32* Image, QPoint Point) {
    const TPoint at = Image->BitmapToControl(TPoint{Point.x(), Point.y()});
    click(Image, QPoint(at.X, at.Y));
}

// The pointer moved to Pos of W, as the window system reports it.
void hover(QWidget* W, QPoint Pos) {
    QCursor::setPos(W->mapToGlobal(Pos));
    QTest::mouseMove(W->window()->windowHandle(), W->mapTo(W->window(), Pos));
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
        click(form->ButtonCancel);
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
        clickPicture(form->Image32, {10, 10});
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
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    clickPicture(form.Image32, {5, 5});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OnlineWindows, UpdateCheckViewsAndCounters) {
    online();
    // The view the check ends in, the window's size then and what it asked
    // the site for: all of it done before its view changes, so nothing more
    // is waited for once the dialog is answered.
    struct Checked {
        TFormUpdate2::TView view = TFormUpdate2::TView::Checking;
        QSize size;
        QList<QByteArray> asked;
    };
    const auto check = [&](const QString& descriptor) {
        site.set("/updates2.txt", utf16(descriptor));
        const size_t before = server.requests().size();
        Checked c;
        wctest::whenModalShown([&](QWidget* w) {
            auto* form = qobject_cast<TFormUpdate2*>(w);
            if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
            c.view = form->View();
            c.size = form->size();
            click(form->ButtonCancel);
            return true;
        });
        ShowUpdateDialog(&main);
        const std::vector<HttpRequest> requests = server.requests();
        for (size_t i = before; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            EXPECT_TRUE(requests[i].body.isEmpty());
            c.asked << requests[i].target;
        }
        return c;
    };
    site.set("/updates-full-1.png", png(500, 260));
    const QString buttons = "1\r\nButtonDownload|||(0,0,100,40)\r\n";
    const Checked same = check("26.0\r\n01.01.2027\r\n" + buttons);
    EXPECT_EQ(same.view, TFormUpdate2::TView::Result);
    EXPECT_EQ(same.asked, QList<QByteArray>{"/updates2.txt"}) << "no banner for the same version";
    EXPECT_EQ(readInt("CheckUpdatesCount"), 0);
    EXPECT_EQ(check("26.0\r\n01.01.2027\r\n0\r\n").view, TFormUpdate2::TView::Result);
    for (int i = 0; i < 6; ++i) {
        const Checked newer = check("26.5\r\n01.02.2027\r\n" + buttons);
        EXPECT_EQ(newer.view, TFormUpdate2::TView::Banner);
        EXPECT_EQ(newer.size, QSize(500, 260));
        EXPECT_EQ(newer.asked, (QList<QByteArray>{"/updates2.txt", "/updates-full-1.png"}));
    }
    EXPECT_EQ(readInt("CheckUpdatesCount"), 5);
    check("27.0\r\n01.03.2027\r\n" + buttons);
    EXPECT_EQ(readInt("CheckUpdatesCount"), 1);
    // A newer version without a banner on the site: the failure view.
    site.set("/updates-full-1.png", "x");
    EXPECT_EQ(check("28.0\r\n01.04.2027\r\n" + buttons).view, TFormUpdate2::TView::Result);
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
        const size_t before = server.requests().size();
        ShowUpdateDialog(&main);
        EXPECT_EQ(view, TFormUpdate2::TView::Result);
        // The forged banner was fetched (and left out) before the view changed.
        ASSERT_EQ(server.requests().size(), before + 2);
        EXPECT_EQ(server.requests().back().target, "/updates-full-1.png");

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
    // Each check's own end (its last call on this thread, after its result
    // step), not the count of every check in the process.
    const auto start = [](TCheckUpdatesThread* Thread, bool& Ended) {
        Thread->OnTerminate = [&Ended](TThread*) { Ended = true; };
        Thread->Start();
    };
    bool lateEnded = false, cancelledEnded = false;
    auto* thread = new TCheckUpdatesThread(true, &form);
    ActiveCheckUpdatesThread = nullptr; // not the current check
    start(thread, lateEnded);
    ASSERT_TRUE(wctest::waitFor([&] { return lateEnded; }));
    ASSERT_EQ(server.requests().size(), 1u) << "the late check asked the site";
    EXPECT_EQ(form.View(), TFormUpdate2::TView::Checking);

    auto* cancelled = new TCheckUpdatesThread(true, &form);
    ActiveCheckUpdatesThread = cancelled;
    UpdatesDialogCancelled = true;
    start(cancelled, cancelledEnded);
    ASSERT_TRUE(wctest::waitFor([&] { return cancelledEnded; }));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests().back().target, "/updates2.txt");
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
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    clickPicture(form.Image32Client, {10, 10});
    EXPECT_TRUE(opened.isEmpty());
    clickPicture(form.Image32Client, {150, 10});
    EXPECT_EQ(opened, QStringList{server.url("/download2.php?utm_source=b")});
}

// The banner window has no title bar: pressed outside its areas it follows
// the pointer, step by step, by the positions the mouse events carry (the
// cursor is left where it is); after the release, and pressed on an area,
// the pointer's moves leave it in place.
TEST_F(OnlineWindows, TheBannerIsDraggedByTheEventsPositions) {
    TFormUpdate2 form(&main);
    ASSERT_TRUE(form.ShowBanner(QImage::fromData(png(300, 150)),
                                {ReadButtonInfo("ButtonURL|||(0,0,60,60)|||h|||https://a.test/")}, {}));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TImage32* image = form.Image32Client;
    // The pointer's way on the screen; each event carries its place in the
    // view as the view then lies (the window moves under the pointer).
    const QPoint start = form.pos(), grip = image->mapToGlobal(QPoint(200, 100));
    const auto moveTo = [image](QPoint Global) { QTest::mouseMove(image, image->mapFromGlobal(Global)); };
    QTest::mousePress(image, Qt::LeftButton, {}, {200, 100});
    for (const QPoint step : {QPoint(10, 4), QPoint(25, -10), QPoint(-7, 30)}) {
        moveTo(grip + step);
        ASSERT_TRUE(wctest::waitFor([&] { return form.pos() == start + step; }))
            << step.x() << "," << step.y() << " gave " << (form.pos() - start).x() << ","
            << (form.pos() - start).y();
    }
    QTest::mouseRelease(image, Qt::LeftButton, {}, image->mapFromGlobal(grip + QPoint(-7, 30)));
    const QPoint dropped = form.pos();
    EXPECT_EQ(dropped, start + QPoint(-7, 30));
    moveTo(grip + QPoint(40, 40));
    // Pressed on the link's area and let go off it: neither a drag nor a click.
    QTest::mousePress(image, Qt::LeftButton, {}, {30, 30});
    QTest::mouseMove(image, {100, 100});
    QTest::mouseRelease(image, Qt::LeftButton, {}, {100, 100});
    EXPECT_EQ(form.pos(), dropped);
    EXPECT_TRUE(opened.isEmpty());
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
        click(form->ButtonSend);
        EXPECT_TRUE(form->isVisible());
        const int starsWidth = form->ImageRateOff->width();
        click(form->ImageRateOff, {starsWidth * 3 / 5 + 1, form->ImageRateOff->height() / 2}); // fourth star
        shownRate = form->Rate;
        EXPECT_FALSE(form->PanelCommentBorder->isHidden());
        typeLines(form->LabelCommentHint, form->MemoComment, {"too \"dark\"", "really "});
        click(form->ButtonSend);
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
        R"("Rate": "4","Comment": "too \"dark\"||really","Email": "","HashPC": ")"))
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
    answered<TFormRateTemplate>([](TFormRateTemplate* f) { click(f->LabelClose); });
    EXPECT_EQ(ShowRateTemplate(true, shown), 2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(readInt("FormRateTemplateCount"), 2);
    answered<TFormRateTemplate>([](TFormRateTemplate* f) {
        click(f->CheckBoxDoNotShow);
        EXPECT_TRUE(f->CheckBoxDoNotShow->isChecked());
        click(f->ButtonClose);
    });
    ShowRateTemplate(true, shown);
    EXPECT_EQ(readInt("FormRateTemplateCount"), 4);
    EXPECT_EQ(ShowRateTemplate(true, shown), 1);
    EXPECT_FALSE(shown);
}

TEST_F(OnlineWindows, WishAndSurveyPosts) {
    online();
    answered<TFormRequestTemplate>([](TFormRequestTemplate* f) {
        typeLines(f->LabelEmailHint, f->EditEmail, {"me@x.test"});
        click(f->ButtonSend);
    });
    EXPECT_EQ(ShowRequestTemplate(), 2); // only an e-mail: nothing sent
    answered<TFormRequestTemplate>([](TFormRequestTemplate* f) {
        // A box left with only a space hides behind its hint again.
        typeLines(f->LabelEmailHint, f->EditEmail, {" "});
        typeLines(f->LabelCommentHint, f->MemoComment, {"weddings", "and birthdays"});
        EXPECT_TRUE(f->LabelEmailHint->isVisible());
        EXPECT_FALSE(f->EditEmail->isVisible());
        // Back in the box: the space is still there; select all and type over it.
        typeLines(f->LabelEmailHint, f->EditEmail, {});
        EXPECT_EQ(f->EditEmail->text(), " ");
        QTest::keyClick(f->EditEmail, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->EditEmail, "me@x.test");
        click(f->ButtonSend);
    });
    EXPECT_EQ(ShowRequestTemplate(), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 1 && RunningFeedbackPosts() == 0; }));
    EXPECT_EQ(posts()[0].body.toStdString(),
              R"({"WishData": {"Comment": "weddings||and birthdays","Email": "me@x.test"}})");
    EXPECT_EQ(posts()[0].header("Content-Type"), "application/json");

    answered<TFormSurveyWizard>([](TFormSurveyWizard* f) {
        typeLines(f->LabelCommentHint, f->MemoComment, {"  my own \\", "reason "});
        click(f->ButtonSend);
    });
    EXPECT_EQ(ShowSurveyWizard(), 1);
    answered<TFormSurveyWizard>([](TFormSurveyWizard* f) {
        click(f->LabelOption[0]);
        click(f->ImageCheckBox[2]);
        click(f->LabelOption[4]);
        click(f->ImageCheckBox[4]); // ticked twice: unticked again
        click(f->ButtonSend);
    });
    EXPECT_EQ(ShowSurveyWizard(), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 3 && RunningFeedbackPosts() == 0; }));
    QList<QByteArray> bodies;
    for (const HttpRequest& r : posts())
        bodies.append(r.body);
    std::sort(bodies.begin() + 1, bodies.end());
    EXPECT_EQ(bodies[1], QByteArray(R"({"WishData2": {"Options": "","CloseComment": "my own \\||reason"}})"));
    EXPECT_EQ(bodies[2], (R"({"WishData2": {"Options": ")" + SurveyOptionLabel(0).toUtf8() + "||" +
                          SurveyOptionLabel(2).toUtf8() + R"(","CloseComment": ""}})"));
}

TEST_F(OnlineWindows, FilledStarsCoverKStars) {
    TFormRateTemplate form(&main, false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int w = form.StarWidth();
    ASSERT_GT(w, 0);
    const int y = form.ImageRateOff->height() / 2;
    auto filledAfterMove = [&](int x, int width) {
        hover(form.ImageRateOff, QPoint(x, y));
        return wctest::waitFor([&] { return form.ImageRateOn->width() == width; });
    };
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(filledAfterMove(k * w - 1, k * w)) << k;
    EXPECT_TRUE(filledAfterMove(0, w)); // k is at least 1
    // Leaving the stars: back to the rating given (none yet), then to two.
    hover(&form, QPoint(2, 2));
    EXPECT_TRUE(wctest::waitFor([&] { return form.ImageRateOn->width() == 0; }));
    const int height = form.height();
    click(form.ImageRateOff, {2 * w - 1, y});
    EXPECT_TRUE(filledAfterMove(5 * w - 1, 5 * w));
    hover(&form, QPoint(2, 2));
    EXPECT_TRUE(wctest::waitFor([&] { return form.ImageRateOn->width() == 2 * w; }));
    // The comment panel opens once, growing the window once.
    const int grown = form.height();
    EXPECT_GT(grown, height);
    click(form.ImageRateOff, {3 * w - 1, y});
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
        clickPicture(form->Image32Client, {5, 5}); // "ButtonClose"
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

    // The feedback windows as an English and a German user see them (they
    // keep one size): a comment of two lines typed, the texts whole and,
    // under English, none Russian.
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        wctest::LanguageScope scope(language);
        const auto readable = [&](QWidget& Window, const char* Name) {
            const QString where = QStringLiteral("%1-%2").arg(QLatin1String(Name), QLatin1String(code));
            for (const wctest::TMisfit& m : wctest::misfits(&Window, where))
                ADD_FAILURE() << qPrintable(m.describe());
            if (language == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(&Window), QStringList()) << qPrintable(where);
            }
            return QStringLiteral("online-%1").arg(where);
        };
        TFormRateTemplate rate(&main, false);
        rate.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rate));
        const QRect on = rate.ImageRateOff->geometry();
        // Two stars: the comment panel opens.
        click(rate.ImageRateOff, {rate.StarWidth() * 2 - 1, on.height() / 2});
        typeLines(rate.LabelCommentHint, rate.MemoComment, {"Too dark", "but nice"});
        const int y = on.top() + on.height() / 2;
        const auto gold = [](QRgb p) {
            const QColor c(p);
            return c.red() > 200 && c.green() > 150 && c.blue() < 100;
        };
        // The comment as typed, not an earlier frame with the hint.
        const QRect comment = rate.PanelCommentBorder->geometry();
        const QImage stars = settled(rate, [&](const QImage& shot) {
            return gold(shot.pixel(on.left() + 15, y)) &&
                   wctest::showsOwnDrawing(shot, rate, comment, comment.topLeft(), 10);
        });
        EXPECT_TRUE(wctest::showsOwnDrawing(stars, rate, comment, comment.topLeft(), 10));
        wctest::saveScreenshot(stars, readable(rate, "rate"));
        // Gold only over the first two stars.
        int goldRight = -1;
        for (int x = on.left(); x < on.right(); ++x)
            if (gold(stars.pixel(x, y))) goldRight = x - on.left();
        EXPECT_GT(goldRight, rate.StarWidth());
        EXPECT_LT(goldRight, 2 * rate.StarWidth());
        // Gone from the screen before the next window, which opens at the same place.
        const auto gone = [](QWidget& Window) {
            Window.hide();
            EXPECT_TRUE(wctest::waitFor([&] { return !Window.windowHandle()->isExposed(); }));
        };
        gone(rate);

        TFormRequestTemplate wish(&main);
        const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60; };
        wctest::saveScreenshot(settled(wish,
                                       [&](const QImage& shot) {
                                           // Above the caption, whose letters may cover the middle.
                                           const QPoint send = wish.ButtonSend->geometry().center();
                                           return blue(shot.pixel(send.x(), send.y() - 12)) &&
                                                  wctest::showsOwnDrawing(shot, wish, wish.rect(), {}, 10);
                                       }),
                               readable(wish, "wish"));
        gone(wish);
        TFormSurveyWizard survey(&main);
        survey.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&survey));
        click(survey.LabelOption[1]);
        wctest::saveScreenshot(
            settled(survey,
                    [&](const QImage& shot) {
                        return blue(shot.pixel(survey.ImageCheckBox[1]->geometry().center())) &&
                               !blue(shot.pixel(survey.ImageCheckBox[0]->geometry().center())) &&
                               wctest::showsOwnDrawing(shot, survey, survey.rect(), {}, 10);
                    }),
            readable(survey, "survey"));
    }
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The hand over a button only.
        const auto hoverPicture = [&](QPoint Point) {
            const TPoint at = form.Image32->BitmapToControl(TPoint{Point.x(), Point.y()});
            hover(form.Image32, QPoint(at.X, at.Y));
        };
        hoverPicture({10, 10});
        EXPECT_TRUE(
            wctest::waitFor([&] { return form.Image32->cursor().shape() == Qt::PointingHandCursor; }));
        hoverPicture({55, 10});
        EXPECT_TRUE(wctest::waitFor([&] { return form.Image32->cursor().shape() == Qt::ArrowCursor; }));
        // Two buttons: a click opens and leaves the window open.
        clickPicture(form.Image32, {70, 10});
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].startsWith("http://b?"));
        EXPECT_TRUE(form.isVisible());

        // The label toggles the switch; a drag far beyond the work area keeps
        // the grabbed point on it.
        click(form.LabelShowNews, {5, 5});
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
        QTest::keyClick(&form, Qt::Key_Escape);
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
        clickPicture(form->Image32, {1, 1});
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

// A German user's check on an odd minute: variant B of the descriptor, its
// banner and tags fetched from the German section and nothing else; the
// banner's areas answer the pointer as a user meets them.
TEST_F(OnlineWindows, GermanVariantBBannerAnswersThePointer) {
    now.setTime(QTime(10, 5));
    wctest::LanguageScope german(2);
    TWebLinks links = DefaultWebLinks(server.url("/"));
    ApplyLanguageWebLinks(links, 2);
    SetWebLinks(links);
    site.set("/de/updates2.txt", utf16("26.5\r\nd\r\n1\r\nButtonClose|||(0,0,10,10)\r\nAB-Test\r\n2\r\n"
                                       "ButtonURL|||(0,0,100,100)|||Seite|||https://b.test/page\r\n"
                                       "ButtonDownload|||(50,0,200,80)\r\n"
                                       "AB-UTM\r\nUTM1-A=utm_source=a\r\nUTM1-B=utm_source=b\r\n"));
    site.set("/de/updates-full-1-ab.png", png(200, 100));
    QString hint;
    Qt::CursorShape overButton = Qt::ArrowCursor, overNone = Qt::PointingHandCursor;
    QStringList openedWhilePressedAway;
    QPoint moved;
    bool escClosed = false;
    wctest::whenModalShown([&](QWidget* w) {
        auto* form = qobject_cast<TFormUpdate2*>(w);
        if (!form || form->View() == TFormUpdate2::TView::Checking) return false;
        TImage32* image = form->Image32Client;
        const auto at = [image](int x, int y) {
            const TPoint p = image->BitmapToControl(TPoint{x, y});
            return QPoint(p.X, p.Y);
        };
        hover(image, at(20, 90));
        wctest::waitFor([&] { return QToolTip::isVisible(); });
        hint = QToolTip::text();
        overButton = image->cursor().shape();
        hover(image, at(150, 90));
        overNone = image->cursor().shape();
        // Pressed on one area, let go over another: nothing runs.
        QTest::mousePress(image, Qt::LeftButton, {}, at(20, 90));
        QTest::mouseRelease(image, Qt::LeftButton, {}, at(150, 20));
        openedWhilePressedAway = opened;
        // Outside every area the banner drags the window, by where the
        // events happened (the cursor is not moved: a queued event's pointer
        // has moved on by the time it is handled).
        const QPoint before = form->pos();
        QTest::mousePress(image, Qt::LeftButton, {}, at(150, 90));
        QTest::mouseMove(image, at(170, 95));
        QTest::mouseRelease(image, Qt::LeftButton, {}, at(170, 95));
        moved = form->pos() - before;
        // Where the areas overlap the later line's area answers.
        clickPicture(image, {70, 10});
        QTest::keyClick(form, Qt::Key_Escape);
        escClosed = !form->isVisible();
        return true;
    });
    ShowUpdateDialog(&main);
    EXPECT_EQ(hint, "Seite");
    EXPECT_EQ(overButton, Qt::PointingHandCursor);
    EXPECT_EQ(overNone, Qt::ArrowCursor);
    EXPECT_TRUE(openedWhilePressedAway.isEmpty());
    EXPECT_EQ(moved, QPoint(20, 5));
    EXPECT_EQ(opened, QStringList{server.url("/de/download2.php?utm_source=b")});
    EXPECT_TRUE(escClosed);
    EXPECT_TRUE(UpdatesDialogCancelled);
    QList<QByteArray> asked;
    for (const HttpRequest& r : server.requests()) {
        EXPECT_EQ(r.method, "GET");
        asked.append(r.target);
    }
    EXPECT_EQ(asked, (QList<QByteArray>{"/de/updates2.txt", "/de/updates-full-1-ab.png"}));
    TRegistry registry;
    OpenSharedSettingsKey(&registry);
    EXPECT_TRUE(registry.ReadBool("VeyCheckUpdatesAB-26.5"));
}

// A German user's five stars need no reason: the comment stays hidden and the
// post carries an empty one; a wish longer than its box holds arrives cut to
// the box.
TEST_F(OnlineWindows, GermanFiveStarsAndAWishCutToItsBox) {
    online();
    wctest::LanguageScope german(2);
    answered<TFormRateTemplate>([](TFormRateTemplate* f) {
        EXPECT_FALSE(f->ButtonSend->Text().contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))))
            << f->ButtonSend->Text().toStdString();
        click(f->ImageRateOff, {f->ImageRateOff->width() - 2, f->ImageRateOff->height() / 2});
        EXPECT_EQ(f->Rate, 5);
        EXPECT_TRUE(f->PanelCommentBorder->isHidden());
        click(f->ButtonSend);
    });
    bool shown = false;
    EXPECT_EQ(ShowRateTemplate(false, shown), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 1 && RunningFeedbackPosts() == 0; }));
    const QByteArray body = posts()[0].body;
    EXPECT_TRUE(body.startsWith(R"({"RateData": {"TemplateName": "Summer","TemplateCat": "Travel",)"
                                R"("TemplateId": "77","Rate": "5","Comment": "","Email": "","HashPC": ")"))
        << body.constData();
    EXPECT_EQ(posts()[0].target, "/gate.php");
    EXPECT_EQ(posts()[0].header("Content-Type"), "application/json");

    answered<TFormRequestTemplate>([](TFormRequestTemplate* f) {
        typeLines(f->LabelCommentHint, f->MemoComment, {QString(2050, QLatin1Char('a'))});
        click(f->ButtonSend);
    });
    EXPECT_EQ(ShowRequestTemplate(), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return posts().size() == 2 && RunningFeedbackPosts() == 0; }));
    EXPECT_EQ(posts()[1].body,
              R"({"WishData": {"Comment": ")" + QByteArray(2048, 'a') + R"(","Email": ""}})");
}

// A German user's news window: the switch's label in German, and a double
// click on it toggles the switch twice, as two quick clicks do.
TEST_F(OnlineWindows, GermanNewsLabelDoubleClickTogglesTwice) {
    wctest::LanguageScope german(2);
    TFormNews2 form(&main);
    ASSERT_TRUE(form.FillNews({"Active=1", "NewsID=5", "ButtonsCountA=1", "ButtonA1_URL=http://a"},
                              filled(120, 80, Qt::gray), false, {}));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    const QString follow = form.LabelShowNews->text();
    EXPECT_FALSE(follow.isEmpty() || follow.contains(cyrillic)) << follow.toStdString();
    ASSERT_TRUE(form.CheckBoxShowNews->isChecked());
    QTest::mouseDClick(form.LabelShowNews, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form.CheckBoxShowNews->isChecked());
    click(form.LabelShowNews, {5, 5});
    EXPECT_FALSE(form.CheckBoxShowNews->isChecked());
    QTest::mouseClick(form.LabelShowNews, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(form.CheckBoxShowNews->isChecked()) << "only the left button toggles";
}
