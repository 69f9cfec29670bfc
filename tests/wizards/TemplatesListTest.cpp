// The show-template catalogue over temporary catalogue trees, the month
// given by the test.

#include "TemplatesList.h"

#include "ActionsEffects.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Creates the parent folders first, so a test can name a file deep in a tree that does not exist
// yet. The ASSERT leaves only this function, not the calling test.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList pathsOf(const std::vector<TTemplateInfoHold*>& list) {
    QStringList paths;
    for (const TTemplateInfoHold* hold : list)
        paths << hold->Path;
    return paths;
}

// Keeps the order of ListTemplates, so comparing the result checks the sorting as well as the
// contents.
QStringList pathsOf(const TTemplatesList& list) {
    QStringList paths;
    for (const auto& hold : list.ListTemplates)
        paths << hold->Path;
    return paths;
}

// A temporary tree with the templates under Shows and the ranking file under Program. Tests write
// files with add() and order(), then call fill(), which builds a new list from what is on disk at
// that moment.
struct TCatalogue {
    wctest::TempDir dir;
    QString shows() const { return dir.file(QStringLiteral("Shows")); }
    QString program() const { return dir.file(QStringLiteral("Program")); }
    void add(const QString& path, const QByteArray& info, const QByteArray& lang = QByteArray(),
             bool show = false) {
        const QString folder = shows() + QLatin1Char('/') + path + QLatin1Char('/');
        // Null and empty differ: a null array writes no file, while an empty but non-null one
        // would write an empty file. The default arguments are null, so files left out of the call
        // do not exist.
        if (!info.isNull()) writeFile(folder + "Info.txt", info);
        if (!lang.isNull()) writeFile(folder + "Lang.txt", lang);
        if (show) writeFile(folder + "ShowTemplate.tmpfs", "show");
    }
    void order(const QByteArray& text) { writeFile(program() + "/Order.dat", text); }
    // The month is a parameter, so seasonal rates do not depend on the day the tests run. The
    // language is fixed to English, which decides the Lang.txt section that counts.
    TTemplatesList fill(int month) const {
        TTemplatesList list;
        list.FillFromPath(shows(), nullptr, QStringLiteral("English"), program(), month);
        return list;
    }
};

TEST(TemplatesList, ReadsTemplateFoldersAndTheirProportions) {
    TCatalogue c;
    // A user's own template: only the show and its preview.
    c.add("User/My show 2", QByteArray(), QByteArray(), true);
    writeFile(c.shows() + "/User/My show 2/Preview.jpg", "jpg");
    c.add("User/My show 10", QByteArray(), QByteArray(), true);
    // Null info writes nothing at all; the folder comes into being with the preview on the next
    // line. A preview alone does not make a template, so this folder is absent from the expected
    // list.
    c.add("User/Nothing here", QByteArray());
    writeFile(c.shows() + "/User/Nothing here/Preview.jpg", "jpg");
    c.add("Travel/Vertical", "http://x\r\nT2\r\nGOLD\r\n9-16\r\n16:9=No\r\n",
          "[English]\nName= Summer trip \nTags=beach;sea\n");
    // The empty first line leaves the URL out and keeps the ID on line two. The proportions have
    // blanks around them and are still recognised, but the blank before 16:9=No makes that line
    // ineffective.
    c.add("Travel/Blank fifth", "\nT3\nSILVER\n 9-16, 1-1 \n 16:9=No\n");
    c.add("Travel/Cased fifth", "\nT4\nSILVER\n\n16:9=no\n");
    // Line four mixes a path, a known proportion and a near miss, "16-9x". Only 9-16 may survive,
    // since a proportion becomes part of the preview's path.
    c.add("Travel/Escape", "\nT5\nSILVER\n..\\..\\x,9-16,16-9x\n16:9=No\n");
    c.add("Travel/Short", "\nT6\n");
    const TTemplatesList list = c.fill(7);
    EXPECT_EQ(pathsOf(list),
              QStringList({"Travel\\Blank fifth", "Travel\\Cased fifth", "Travel\\Escape", "Travel\\Short",
                           "Travel\\Vertical", "User\\My show 2", "User\\My show 10"}));

    // Looked up in lower case although the folder is "User\My show 2": paths are matched without
    // regard to case, and the returned path keeps the spelling on disk.
    const TTemplateInfoHold* user = list.GetTemplateInfoHold(QStringLiteral("user\\my show 2"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->UserName, "My show 2");
    EXPECT_EQ(user->VersionApp, QString()); // on disk: no download
    // Without Info.txt the default 16-9 is the one proportion supported, and its preview lies
    // directly in the template folder.
    EXPECT_EQ(user->SupportRatios(), 1);
    EXPECT_EQ(user->GetPreviewForRatio("16-9"), "User\\My show 2\\Preview.jpg");
    EXPECT_EQ(user->GetPreviewForRatio("9-16"), QString());

    const TTemplateInfoHold* vertical = list.GetTemplateInfoHold(QStringLiteral("Travel\\Vertical"));
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->UserName, "Summer trip");
    EXPECT_EQ(vertical->URL, "http://x");
    EXPECT_EQ(vertical->ID, "T2");
    EXPECT_EQ(vertical->VersionApp, "GOLD");
    EXPECT_FALSE(vertical->RatioDefaultSupport);
    EXPECT_EQ(vertical->GetPreviewForRatio("16-9"), QString());
    // An empty proportion asks for the template's first choice. As 16:9=No rules out the default,
    // that is 9-16, in its own sub-folder.
    EXPECT_EQ(vertical->GetPreviewForRatio(""), "Travel\\Vertical\\9-16\\Preview.jpg");
    EXPECT_EQ(vertical->GetPreviewForRatio("9-16"), "Travel\\Vertical\\9-16\\Preview.jpg");

    const TTemplateInfoHold* blank = list.GetTemplateInfoHold(QStringLiteral("Travel\\Blank fifth"));
    EXPECT_TRUE(blank->RatioDefaultSupport); // a leading blank: not the exact line
    // Three: 9-16 and 1-1 from the fourth line, plus the default that was not switched off.
    EXPECT_EQ(blank->SupportRatios(), 3);
    EXPECT_EQ(blank->GetPreviewForRatio("1-1"), "Travel\\Blank fifth\\1-1\\Preview.jpg");
    EXPECT_TRUE(list.GetTemplateInfoHold(QStringLiteral("Travel\\Cased fifth"))->RatioDefaultSupport);

    // Only the known proportions name a sub-folder.
    const TTemplateInfoHold* escape = list.GetTemplateInfoHold(QStringLiteral("Travel\\Escape"));
    EXPECT_EQ(escape->RatiosSupport, "9-16");
    EXPECT_EQ(escape->GetPreviewForRatio(""), "Travel\\Escape\\9-16\\Preview.jpg");
    EXPECT_EQ(escape->GetPreviewForRatio("..\\..\\x"), QString());

    // A missing third line is the first tier.
    EXPECT_EQ(list.GetTemplateInfoHold(QStringLiteral("Travel\\Short"))->VersionApp, EditionTierWord(0));
    // The list has seven entries, 0 to 6, so 7 is the first index past the end; it and a negative
    // index give null.
    EXPECT_EQ(list.GetTemplateInfoHold(7), nullptr);
    EXPECT_EQ(list.GetTemplateInfoHold(-1), nullptr);
}

TEST(TemplatesList, FoldersAndSearch) {
    TCatalogue c;
    c.add("Bus/One", "\nA\n");
    c.add("Business/Two", "\nB\n", "[English]\nName=Pitch deck\nTags=Office;Meeting\n");
    // The tags are in the Russian section only, so a list filled for English must not find this
    // template by them.
    c.add("Travel/Three", "\nC\n", "[Russian]\nTags=office\n");
    // Lang.txt with a byte-order mark, as the catalogue's files come.
    c.add("Travel/Four", "\nD\n",
          "\xEF\xBB\xBF[English]\r\nName=\xD0\x9F\xD0\xBE\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xBA\xD0\xB0\r\n");
    const TTemplatesList list = c.fill(5);
    // The mark stands directly before the first section header. If it were kept as text,
    // "[English]" would not be recognised and the name would be lost.
    EXPECT_EQ(list.GetTemplateInfoHold(QStringLiteral("Travel\\Four"))->UserName, QStringLiteral("Поездка"));
    // A plain prefix: "Bus" also yields "Business".
    EXPECT_EQ(pathsOf(list.GetTemplatesFromFolder("bus")), QStringList({"Bus\\One", "Business\\Two"}));
    EXPECT_EQ(pathsOf(list.GetTemplatesFromFolder("Business")), QStringList({"Business\\Two"}));
    // The two lookups treat empty text in opposite ways: an empty folder is a prefix of every path
    // and gives all four, an empty search gives none.
    EXPECT_EQ(list.GetTemplatesFromFolder("").size(), 4u);
    EXPECT_TRUE(list.GetTemplatesFromSearch("").empty());
    // Part of a tag is enough and case does not matter: "MEET" finds the tag "Meeting".
    EXPECT_EQ(pathsOf(list.GetTemplatesFromSearch("MEET")), QStringList({"Business\\Two"}));
    EXPECT_EQ(pathsOf(list.GetTemplatesFromSearch("office")), QStringList({"Business\\Two"})); // English only
    EXPECT_EQ(pathsOf(list.GetTemplatesFromSearch("three")), QStringList({"Travel\\Three"}));
}

TEST(TemplatesList, RatesFromOrderSeasonsAndNovelty) {
    TCatalogue c;
    for (const char* t : {"C/A", "C/B", "C/C", "C/D", "C/E", "C/F"})
        c.add(t, "\nX\n");
    // Section 2 is missing: 3 is never read.
    c.order("[Template1]\nPath=c\\a\nRate=4.5\nMonths=12, 1,13,x\n[Template3]\nPath=C\\B\nRate=50\n");
    {
        const TTemplatesList list = c.fill(12);
        const TTemplateInfoHold* a = list.GetTemplateInfoHold(QStringLiteral("C\\A"));
        // The blank before 1 is skipped, while 13 is no month and x no number; both are dropped
        // without spoiling the rest of the line.
        EXPECT_EQ(a->Months, (std::vector<int>{12, 1}));
        // December is in season: 4.5 doubled is 9, plus 1.5 gives 10.5. The entry's path "c\a"
        // still reaches C\A in spite of its case.
        EXPECT_DOUBLE_EQ(a->Rate, 10.5);
        EXPECT_DOUBLE_EQ(list.GetTemplateInfoHold(QStringLiteral("C\\B"))->Rate, 0);
        // The rest keep their folder order behind A.
        EXPECT_EQ(pathsOf(list), QStringList({"C\\A", "C\\B", "C\\C", "C\\D", "C\\E", "C\\F"}));
    }
    // "." is the decimal point under a "," locale too.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string saved = old ? old : "C";
    // Null means this locale is not installed; the check is then skipped and the locale has not
    // changed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const TTemplatesList list = c.fill(7);
        // July is out of season, so 4.5 is halved to 2.25. Reading only up to the "." would give 4
        // and thus 2.
        EXPECT_DOUBLE_EQ(list.GetTemplateInfoHold(QStringLiteral("C\\A"))->Rate, 2.25);
        std::setlocale(LC_NUMERIC, saved.c_str());
    }

    // No Order.dat: all 0, folder order.
    QFile::remove(c.program() + "/Order.dat");
    const TTemplatesList plain = c.fill(3);
    EXPECT_EQ(pathsOf(plain), QStringList({"C\\A", "C\\B", "C\\C", "C\\D", "C\\E", "C\\F"}));
    for (const auto& hold : plain.ListTemplates)
        EXPECT_EQ(hold->Rate, 0);

    // In-season negative rates share the room under the smallest in-season
    // positive rate: step, 2 step, 4 step (step = 8 / 4).
    c.order("[Template1]\nPath=C\\A\nRate=-1\nMonths=6\n[Template2]\nPath=C\\B\nRate=8\nMonths=6\n"
            "[Template3]\nPath=C\\C\nRate=-5\nMonths=6\n[Template4]\nPath=C\\D\nRate=-2\nMonths=6,7\n"
            "[Template5]\nPath=C\\E\nRate=-3\nMonths=7\n");
    // In June the negative rates of A, C and D are in season and get 2, 4 and 8 in that order,
    // although their own values are -1, -5 and -2: their size does not decide the share.
    const TTemplatesList ranked = c.fill(6);
    // UpdateRate then doubles each and adds 1.5: 2 -> 5.5, 4 -> 9.5, 8 -> 17.5, 8 -> 17.5.
    EXPECT_DOUBLE_EQ(ranked.GetTemplateInfoHold(QStringLiteral("C\\A"))->Rate, 5.5);
    EXPECT_DOUBLE_EQ(ranked.GetTemplateInfoHold(QStringLiteral("C\\C"))->Rate, 9.5);
    EXPECT_DOUBLE_EQ(ranked.GetTemplateInfoHold(QStringLiteral("C\\D"))->Rate, 17.5);
    EXPECT_DOUBLE_EQ(ranked.GetTemplateInfoHold(QStringLiteral("C\\B"))->Rate, 17.5);
    EXPECT_DOUBLE_EQ(ranked.GetTemplateInfoHold(QStringLiteral("C\\E"))->Rate, -6); // out of season
    // Highest rate first. B and D tie at 17.5 and stay in folder order; F has no entry and stays
    // at 0, which still puts it ahead of E at -6.
    EXPECT_EQ(pathsOf(ranked), QStringList({"C\\B", "C\\D", "C\\C", "C\\A", "C\\F", "C\\E"}));
}

TEST(TemplatesList, UpdateRateWorkedExample) {
    struct Case {
        int month;
        bool isNew;
        double rate;
    };
    // From a rate of 4, in season gives 4 * 2 + 1.5 = 9.5 and out of season 4 / 2 = 2. The figures
    // for new templates fit 1.5 added beforehand: 5.5 * 2 + 1.5 = 12.5 and 5.5 / 2 = 2.75.
    const Case cases[] = {
        {12, false, 9.5}, {7, false, 2}, {12, true, 12.5}, {7, true, 2.75}, {1, false, 9.5}};
    for (const Case& c : cases) {
        // A new object for each row, since UpdateRate replaces Rate and a second call would start
        // from the changed value.
        TTemplateInfoHold hold;
        hold.Rate = 4;
        hold.ParseMonths(QStringLiteral("12,1"));
        hold.UpdateRate(c.month, c.isNew);
        EXPECT_DOUBLE_EQ(hold.Rate, c.rate) << c.month << c.isNew;
    }
    TTemplateInfoHold none;
    none.Rate = 3;
    none.UpdateRate(5, false);
    EXPECT_DOUBLE_EQ(none.Rate, 3); // no months: kept
    TTemplateInfoHold negative;
    negative.Rate = -2;
    negative.ParseMonths(QStringLiteral("5"));
    negative.UpdateRate(5, false);
    // Called on a single template, without the sharing out that a whole list does first, an
    // in-season -2 is lifted above zero.
    EXPECT_DOUBLE_EQ(negative.Rate, 1);
}

} // namespace
