/*
 * Feeds literal server text to the functions that read news, updates and template counts, and
 * checks the feedback request bodies and the rating offer rule. These are plain calls from input
 * to result, with no window or server involved, so most tests are tables of cases whose name or
 * input is printed on failure. The exception to the lack of shared state is the locale test, which
 * changes the process-wide default and sets it back.
 */
#include "OnlineDescriptors.h"
#include "FeedbackPosts.h"
#include "TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds the smallest news that is shown, with extra lines at the end. Active stays at index 0 and
// NewsID at index 1; tests replace them by position, so the order must not change.
QStringList news(const QString& extra) {
    return (QStringLiteral(
                "Active=1\nNewsID=7\nTitle=Hello\nButtonsCountA=1\nButtonA1_URL=https://a.test/x\n") +
            extra)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QSize kPicture(200, 100);

} // namespace

TEST(NewsDescriptor, DecidesWhetherTheNewsIsShown) {
    struct Case {
        const char* name;
        QStringList lines;
        int lastId;
        QSize picture;
        bool shown;
    };
    QStringList inactive = news({});
    // The trailing space alone is enough to switch the news off, as the value is compared without
    // trimming.
    inactive[0] = QStringLiteral("Active=1 ");
    QStringList noId = news({});
    noId[1] = QStringLiteral("NewsID=x");
    // Id 7 is shown after 6 or with no known id (-1), but not after 7. An IgnoreApp entry excludes
    // the program only if name and edition both match, ignoring case. Numbering must start at 1
    // without gaps: a lone IgnoreApp2 is never reached, while a malformed IgnoreApp1 is passed
    // over and entry 2 still counts.
    const Case cases[] = {
        {"newer id", news({}), 6, kPicture, true},
        {"same id", news({}), 7, kPicture, false},
        {"no id known yet", news({}), -1, kPicture, true},
        {"id not a number", noId, -1, kPicture, false},
        {"Active not exactly 1", inactive, -1, kPicture, false},
        {"no picture", news({}), -1, QSize(), false},
        {"other program excluded", news("IgnoreApp1=OtherApp,full\n"), -1, kPicture, true},
        {"this program, full edition", news("IgnoreApp1=pictavioPRO,Full\n"), -1, kPicture, false},
        {"other edition", news("IgnoreApp1=PictavioPRO,home\n"), -1, kPicture, true},
        {"walk stops at a missing entry", news("IgnoreApp2=PictavioPRO,full\n"), -1, kPicture, true},
        {"entry without comma", news("IgnoreApp1=PictavioPRO\nIgnoreApp2=PictavioPRO,full\n"), -1, kPicture,
         false},
        {"no buttons", QStringList{"Active=1", "NewsID=7"}, -1, kPicture, false},
    };
    for (const Case& c : cases) {
        const TNewsPlan plan = PlanNews(c.lines, c.picture, c.lastId, false, QStringLiteral("PictavioPRO"));
        EXPECT_EQ(plan.Show, c.shown) << c.name;
        // The id is compared only for news that is shown; for the rest the table makes no promise
        // about it.
        if (plan.Show) {
            EXPECT_EQ(plan.NewsId, 7) << c.name;
        }
    }
}

TEST(NewsDescriptor, ButtonsAndVariants) {
    // One button: the whole picture, whatever its area says.
    for (const char* rect :
         {"", "ButtonA1_Rect=(1,2,3)\n", "ButtonA1_Rect=1,2,3,4\n", "ButtonA1_Rect=(5,5,6,6)\n"}) {
        const TNewsPlan plan = PlanNews(news(rect), kPicture, -1, false, QStringLiteral("PictavioPRO"));
        ASSERT_EQ(plan.ButtonRects.size(), 1u) << rect;
        EXPECT_EQ(plan.ButtonRects[0], (TArea{0, 0, 200, 100})) << rect;
    }
    // Two buttons: left/top inclusive, right/bottom exclusive; first wins.
    const QStringList two{"Active=1",
                          "NewsID=1",
                          "ButtonsCountA=2",
                          "ButtonA1_URL=http://one",
                          "ButtonA1_Rect=(0,0,100,50)",
                          "ButtonA2_URL=http://two",
                          "ButtonA2_Rect=(100,0,200,50)"};
    const TNewsPlan plan = PlanNews(two, kPicture, -1, false, QStringLiteral("PictavioPRO"));
    ASSERT_EQ(plan.ButtonRects.size(), 2u);
    // x 99 belongs to the first button and x 100 to the second, so neighbours share an edge
    // without overlapping; y 50 and x 200 are already outside.
    EXPECT_EQ(NewsHitTest(plan.ButtonRects, {0, 0}), 0);
    EXPECT_EQ(NewsHitTest(plan.ButtonRects, {99, 49}), 0);
    EXPECT_EQ(NewsHitTest(plan.ButtonRects, {100, 0}), 1);
    EXPECT_EQ(NewsHitTest(plan.ButtonRects, {100, 50}), -1);
    EXPECT_EQ(NewsHitTest(plan.ButtonRects, {200, 10}), -1);

    // "AB" other than "1": variant A whatever the minute.
    const QStringList ab{"Active=1",
                         "NewsID=1",
                         "AB=2",
                         "TestNameA=ta",
                         "TestNameB=tb",
                         "ButtonsCountA=1",
                         "ButtonA1_URL=http://a",
                         "ButtonsCountB=1",
                         "ButtonB1_URL=http://b"};
    // The fourth argument asks for variant B, but it has an effect only when the AB line is
    // exactly "1".
    EXPECT_EQ(PlanNews(ab, kPicture, -1, true, "PictavioPRO").ButtonURLs, QStringList{"http://a"});
    QStringList abOn = ab;
    abOn[2] = QStringLiteral("AB=1");
    const TNewsPlan b = PlanNews(abOn, kPicture, -1, true, "PictavioPRO");
    EXPECT_EQ(b.ButtonURLs, QStringList{"http://b"});
    EXPECT_EQ(b.ActiveABTest, "tb");
}

// The replacement renames the original "ButtonsCountA=1" line, leaving the huge count as the only
// one. That line survives because its text goes on with 2 after the equals sign. One button line
// exists, so one link comes back.
TEST(NewsDescriptor, AHugeButtonCountEndsAtOnce) {
    // The count comes from the server; the loop is bounded by the lines.
    const TNewsPlan plan =
        PlanNews(news("ButtonsCountA=2147483647\n").replaceInStrings("ButtonsCountA=1", "x=1"), kPicture, -1,
                 false, "PictavioPRO");
    EXPECT_EQ(plan.ButtonURLs, QStringList{"https://a.test/x"});
}

TEST(NewsDescriptor, DecoratedLinkAndLinkFilter) {
    EXPECT_EQ(
        DecorateNewsLink("https://s.test/p", "Pictavio PRO-2", "spring", true),
        "https://s.test/p?utm_source=soft2news&utm_medium=full&utm_campaign=Pictavio_PRO_2&utm_term=spring"
        "&utm_content=gif");
    // An empty term leaves out utm_term altogether, and false leaves out utm_content. In the case
    // above, the space and the hyphen of the program name both become underscores.
    EXPECT_EQ(DecorateNewsLink("http://s", "PictavioPRO", "", false),
              "http://s?utm_source=soft2news&utm_medium=full&utm_campaign=PictavioPRO");
    for (const char* bad : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:x", "httpx://a", ""})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
    EXPECT_TRUE(IsWebAddress("HTTPS://a.test"));
}

TEST(UpdateDescriptor, ButtonLinesAndRectangles) {
    struct Case {
        const char* text;
        TArea rect;
    };
    // Numbers are read by position into a rectangle preset to -1. A missing or unreadable one
    // leaves its own side at -1 without affecting the others, and numbers after the fourth are
    // ignored.
    const Case cases[] = {
        {"(1,2,3,4)", {1, 2, 3, 4}}, {"(10,20,30)", {10, 20, 30, -1}}, {"(a,20,30,40)", {-1, 20, 30, 40}},
        {"", {-1, -1, -1, -1}},      {"(1,2,3,4,5,6)", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TArea r{-1, -1, -1, -1};
        ReadButtonRect(c.text, r);
        EXPECT_EQ(r, c.rect) << c.text;
    }
    // Fields are split at "|||" in the order command, rectangle, hint, data; a fifth is ignored,
    // and missing ones leave the -1 rectangle and empty strings.
    const TButtonInfo info = ReadButtonInfo("ButtonURL|||(0,0,10,10)|||Hint|||http://x|||extra");
    EXPECT_EQ(info.CmdType, "ButtonURL");
    EXPECT_EQ(info.Hint, "Hint");
    EXPECT_EQ(info.DataStr, "http://x");
    const TButtonInfo partial = ReadButtonInfo("ButtonClose");
    EXPECT_EQ(partial.Rect, (TArea{-1, -1, -1, -1}));
    EXPECT_TRUE(partial.Hint.isEmpty());
    // Overlapping buttons: the later line wins.
    const TButtonInfoDynArray buttons{ReadButtonInfo("A|||(0,0,50,50)"), ReadButtonInfo("B|||(25,25,75,75)")};
    // (30,30) lies in both areas and gives index 1, the opposite of the news buttons, where the
    // first match wins.
    EXPECT_EQ(UpdateHitTest(buttons, {30, 30}), 1);
    EXPECT_EQ(UpdateHitTest(buttons, {10, 10}), 0);
    EXPECT_EQ(UpdateHitTest(buttons, {75, 75}), -1);
}

TEST(UpdateDescriptor, VariantsAndTags) {
    // The layout goes by position: version, date, button count, then that many button lines. The
    // AB-Test block repeats count and buttons for variant B, and AB-UTM holds one tag line per
    // variant.
    const QStringList lines{"26.5",
                            "01.02.2027",
                            "1",
                            "ButtonDownload|||(0,0,10,10)",
                            "AB-Test",
                            "1",
                            "ButtonURL|||(0,0,20,20)",
                            "AB-UTM",
                            "UTM1-A=utm_source=a",
                            "UTM1-B=utm_source=b"};
    int asked = 0;
    // The callback gets the offered version and answers whether variant B applies; false keeps the
    // main buttons and the A tag.
    const TUpdateDescriptor a = ReadUpdateDescriptor(lines, "26.0", [&](const QString& v) {
        ++asked;
        EXPECT_EQ(v, "26.5");
        return false;
    });
    ASSERT_EQ(a.Buttons.size(), 1u);
    EXPECT_EQ(a.Buttons[0].CmdType, "ButtonDownload");
    EXPECT_EQ(a.UTMMarkAB, "utm_source=a");
    const TUpdateDescriptor b = ReadUpdateDescriptor(lines, "26.0", [](const QString&) { return true; });
    ASSERT_EQ(b.Buttons.size(), 1u);
    EXPECT_EQ(b.Buttons[0].CmdType, "ButtonURL");
    EXPECT_EQ(b.UTMMarkAB, "utm_source=b");
    // Only the first read uses the counting callback, so 1 means that a single read asks once for
    // both the buttons and the tag.
    EXPECT_EQ(asked, 1);
    // The tag is joined with "?" or, if the link already has a query, with "&"; an empty tag
    // leaves the link as it is.
    EXPECT_EQ(DownloadLinkWithUtm("http://s/download2.php", "u=1"), "http://s/download2.php?u=1");
    EXPECT_EQ(DownloadLinkWithUtm("http://s/d.php?x=1", "u=1"), "http://s/d.php?x=1&u=1");
    EXPECT_EQ(DownloadLinkWithUtm("http://s/d.php", ""), "http://s/d.php");
    // A count far beyond the lines reads what is there.
    const TUpdateDescriptor huge =
        ReadUpdateDescriptor({"27.0", "d", "2147483647", "ButtonClose|||(0,0,1,1)"}, "26.0", {});
    EXPECT_EQ(huge.Buttons.size(), 1u);
}

TEST(UpdateDescriptor, VersionsUnderACommaLocale) {
    // The default locale is shared by the whole process, so it is saved here and set back at the
    // end for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both reads fall back to -1 if they fail, so this also proves that a dot is understood while
    // the locale expects a comma. Output does follow the locale and has two decimals: 26.1 becomes
    // "26,10".
    EXPECT_GT(ReadVersionNumber("26.1", -1), ReadVersionNumber("26.0", -1));
    EXPECT_EQ(FormatVersionNumber(ReadVersionNumber("26.1", -1)), "26,10");
    EXPECT_EQ(ReadVersionNumber("abc", 1), 1);
    QLocale::setDefault(saved);
}

TEST(FeedbackPosts, BodiesAreEscapedExactly) {
    // The expected text is a raw string, so its backslashes are the ones really sent: quote, slash
    // and backslash are each escaped. The line break "\r\n" becomes "||", and the number and the
    // flag are sent as strings.
    EXPECT_EQ(RateBody("Tm\"1", "Cat/x", "id\\7", 4, "a\r\nb", "", "123", false),
              QByteArray(
                  R"({"RateData": {"TemplateName": "Tm\"1","TemplateCat": "Cat\/x","TemplateId": "id\\7",)"
                  R"("Rate": "4","Comment": "a||b","Email": "","HashPC": "123","IsVideoButton": "False"}})"));
    EXPECT_EQ(WishBody("w", "e@x"), QByteArray(R"({"WishData": {"Comment": "w","Email": "e@x"}})"));
    EXPECT_EQ(SurveyBody("", "c"), QByteArray(R"({"WishData2": {"Options": "","CloseComment": "c"}})"));
}

TEST(FeedbackPosts, RatingOfferTable) {
    struct Case {
        int before;
        bool vidEnc, fromVideo;
        int n;
        bool show;
    };
    // N is the earlier count plus one, held between 1 and 4: -5 gives 1, and the largest int gives
    // 4 without overflowing. Offers 1 and 2 are shown, the third only if one of the two video
    // flags is set, and at 4 nothing is shown.
    const Case cases[] = {
        {0, false, false, 1, true},  {1, false, false, 2, true},
        {2, false, false, 3, false}, {2, true, false, 3, true},
        {2, false, true, 3, true},   {3, true, true, 4, false},
        {4, false, false, 4, false}, {2147483647, false, false, 4, false},
        {-5, false, false, 1, true},
    };
    for (const Case& c : cases) {
        const TRateOffer offer = DecideRateOffer(c.before, c.vidEnc, c.fromVideo);
        EXPECT_EQ(offer.N, c.n) << c.before << c.vidEnc << c.fromVideo;
        EXPECT_EQ(offer.Show, c.show) << c.before << c.vidEnc << c.fromVideo;
    }
}

TEST(TemplateCounter, CountsAreReadFromUtf16Text) {
    // Blanks around the number are accepted, but "12a" gives 0 and not 12. An empty body, or one
    // cut off inside the byte order mark, also gives 0.
    const struct {
        QByteArray body;
        int count;
    } cases[] = {
        {wctest::utf16LeWithMark(" 120\r\n"), 120},
        {wctest::utf16LeWithMark("37") + "x", 37}, // an odd last byte is dropped
        {wctest::utf16LeWithMark("12a"), 0},
        {wctest::utf16LeWithMark(""), 0},
        {QByteArray("\xFF"), 0},
        {QByteArray(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTemplateCount(c.body), c.count) << c.body.toHex().constData();
}
