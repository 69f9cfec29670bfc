/*
 * Exercises the list of notices against real files, a fixed clock and an HTTP server on the local
 * machine. The fixture gives a test its own data folder; a list opened over it reads events.dat,
 * takes further notices from the Sessions subfolder or from a download, and has its state on disk
 * once it is freed. Many tests therefore free a list and then read the files or open a second
 * list. Downloads run in the background, so tests wait for RunningEventDownloads to reach zero
 * before they judge the outcome.
 */
#include "VeyEvents.h"
#include "LocalHttpServer.h"
#include "Registry.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "Waiting.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using wctest::HttpRequest;
using wctest::HttpResponse;
using wctest::LocalHttpServer;

namespace {

// A picture of one colour lets a test recognise it after a trip through disk or network by reading
// a single pixel.
QByteArray pngBytes(QColor colour) {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The last line gets its line end too, since join puts the separator only between lines.
QByteArray utf16Lines(const QStringList& lines) {
    return wctest::utf16LeWithMark(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// One block as the site writes it; the first line of a key counts, so Extra
// lines come before the default end "max".
QStringList block(const QString& id, const QStringList& extra = {}) {
    return QStringList{QStringLiteral("[event]"), QStringLiteral("ID=") + id} + extra +
           QStringList{QStringLiteral("DateEnd=max")};
}

class VeyEventsFeed : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The counter gives tests in one process different product names and so different folders.
        // Folders left by an earlier run can have the same name, which is why the folder is
        // removed before use.
        product = QStringLiteral("EventsTest%1").arg(++counter);
        folder = GetAppDataFolder(QStringLiteral("VEY Software"), product) + QStringLiteral("Events/");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // The lambda reads the member at the moment of the call, so a test can move to another day
        // by assigning now while lists are in use.
        SetEventsClock([this] { return now; });
    }
    void TearDown() override {
        // Downloads must have ended before the clock is taken away, and the clock must go before
        // the fixture does, because its lambda holds this.
        EXPECT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
        SetEventsClock({});
    }
    // A list over the notices folder; the download (none without an
    // address) has finished when it returns.
    std::unique_ptr<TVeyEventList> openList(const QString& site = QString()) {
        auto list = std::make_unique<TVeyEventList>(QStringLiteral("VEY Software"), product, site);
        EXPECT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
        return list;
    }
    // Pass the folder with its closing slash, as the file name is appended directly. For
    // "Sessions/" the subfolder is made here, since SetUp creates only the main one.
    void writeEvents(const QString& inFolder, const QStringList& lines) {
        ASSERT_TRUE(QDir().mkpath(inFolder));
        ASSERT_TRUE(wctest::writeFileBytes(inFolder + "events.dat", utf16Lines(lines)));
    }
    QStringList ids(const TVeyEventList& list) const {
        QStringList result;
        for (const TVeyEvent* e : list.List)
            result << e->EventID;
        return result;
    }
    QStringList fileLines(const QString& name) const {
        QStringList lines;
        ReadTextLines(folder + name, &lines);
        return lines;
    }

    QString product, folder;
    QDateTime now = QDateTime(QDate(2027, 5, 12), QTime(15, 30));
};

} // namespace

TEST_F(VeyEventsFeed, WrittenNoticesReadBackOneRunOlderAndCutToTheirDay) {
    {
        // The inner scope frees this list before the file is examined, so the second list below
        // works from what was left on disk and not from shared memory.
        auto list = openList();
        // Once AddEvent returns true the notice belongs to the list, so it is not deleted here.
        auto* e = new TVeyEvent;
        e->EventID = "Lesson7";
        e->DateStart = DateTimeToDays(now.addDays(-2));
        e->DateEnd = DateTimeToDays(now.addDays(3));
        e->EventType = etLesson;
        e->EventPriority = epCritical;
        e->Title = "Two\r\nlines";
        e->Text = "Body || text";
        e->EventURL = "https://example.org/a.php?x=1";
        e->ImageFileName = "Lesson7.png";
        // The source file and ImageFileName differ on purpose: after reloading, the picture must
        // be found under the notice's own name, Lesson7.png.
        e->PictureFile = folder + "shipped.png";
        ASSERT_TRUE(wctest::writeFileBytes(e->PictureFile, pngBytes(Qt::red)));
        e->PngImage = ReadNoticePicture(e->PictureFile);
        e->UserIsSee = true;
        e->CountRuns = 2;
        ASSERT_TRUE(list->AddEvent(e));
    }
    const QByteArray raw = [&] {
        QFile f(folder + "events.dat");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(raw.startsWith("\xFF\xFE")) << "UTF-16 LE with its mark";
    // The length is given because the bytes contain zeros; taken as a plain C string, the literal
    // would end after "\r".
    EXPECT_TRUE(raw.endsWith(QByteArray("\r\0\n\0", 4)));
    EXPECT_EQ(fileLines("events.dat").mid(0, 3), (QStringList{"", "[Event]", "ID=Lesson7"}));

    auto list = openList();
    ASSERT_EQ(list->Count(), 1);
    const TVeyEvent& e = *list->GetEvent(0);
    // Reading counts as a run, so the stored 2 comes back as 3.
    EXPECT_EQ(e.CountRuns, 3);
    // The file holds days without times: a start of 10.05.2027 15:30 comes back as 10.05.2027
    // 00:00, and the end is cut in the same way.
    EXPECT_EQ(e.DateStart, DateTimeToDays(QDateTime(now.date().addDays(-2), QTime(0, 0))));
    EXPECT_EQ(e.DateEnd, DateTimeToDays(QDateTime(now.date().addDays(3), QTime(0, 0))));
    EXPECT_EQ(e.EventType, etLesson);
    EXPECT_EQ(e.EventPriority, epCritical);
    EXPECT_EQ(e.Title, "Two\r\nlines");
    EXPECT_EQ(e.Text, "Body \r\n text") << "\"||\" in a text is a line break";
    EXPECT_EQ(e.EventURL, "https://example.org/a.php?x=1");
    EXPECT_TRUE(e.UserIsSee);
    EXPECT_FALSE(e.UserIsClicked);
    EXPECT_EQ(e.PngImage.pixelColor(0, 0), QColor(Qt::red)) << "the picture is kept beside the notices";
    EXPECT_EQ(e.PictureFile, folder + "Lesson7.png");
    EXPECT_TRUE(e.IsActive()) << "critical, unclicked and read fewer than 4 times";
}

TEST_F(VeyEventsFeed, EventDatesReadAndWrite) {
    const double today = DateTimeToDays(now);
    // The words are matched with their case, so "MAX" is not "max" but text without a date. In the
    // last case the lines around the date are passed over, and 03.04.2026 is read day first, as 3
    // April.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"max", kLatestEventDate},
        {"-", kLatestEventDate},
        {"min", kEarliestEventDate},
        {"MAX", today}, // no date: the current moment
        {"", today},
        {"\n  abc\n 03.04.2026 ", DateTimeToDays(QDateTime(QDate(2026, 4, 3), QTime(0, 0)))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToEventDate(c.text), c.expected) << c.text;
    EXPECT_EQ(EventDateToStr(kLatestEventDate), "max");
    EXPECT_EQ(EventDateToStr(kEarliestEventDate), "min");
    EXPECT_EQ(EventDateToStr(today), "12.05.2027");
    // "\r" becomes "||" and "\n" is dropped. A "\r\n" pair thus gives one mark, while the lone
    // "\n" between b and c disappears and joins them.
    EXPECT_EQ(EncodeEventText("a\r\nb\nc\rd"), "a||bc||d");
}

TEST_F(VeyEventsFeed, OnlyNoticesOfTodayAndOfNoOtherAudienceAreTaken) {
    // Today is 12.05.2027. A notice is still valid on its last day, but not the day after, nor
    // before its start. The block marked for audience 2 and the one without an ID are refused as
    // well.
    writeEvents(folder, block("EndsToday", {"DateEnd=12.05.2027"}) +
                            block("StartsTomorrow", {"DateStart=13.05.2027"}) +
                            block("EndedYesterday", {"DateEnd=11.05.2027"}) + block("NoEnd", {"DateEnd="}) +
                            block("Audience2", {"Available=2"}) + block("Type9", {"Type=9"}) +
                            QStringList{"[EVENT]", "Title=without an ID"});
    auto list = openList();
    EXPECT_EQ(ids(*list), (QStringList{"EndsToday", "NoEnd", "Type9"}));
    // The number in memory is one less than in the file: Type=9 gives 8.
    EXPECT_EQ(list->GetEvent(2)->EventType, 8) << "a type of no known kind";
    // A block without an end is valid on the day it is read and written with that day.
    list.reset();
    EXPECT_TRUE(fileLines("events.dat").contains("DateEnd=12.05.2027"));
    // The notice that starts tomorrow is taken at a later download.
    now = now.addDays(1);
    // The day must move before the list is opened again, because validity is judged against the
    // clock. On 13.05.2027 the same block that was refused above has reached its start.
    writeEvents(folder + "Sessions/", block("StartsTomorrow", {"DateStart=13.05.2027"}));
    list = openList();
    list->AddFromFolder(folder + "Sessions/");
    EXPECT_EQ(ids(*list).front(), "StartsTomorrow");
}

TEST_F(VeyEventsFeed, IdsRepeatAndLetterCaseInListAndHistories) {
    writeEvents(folder, block("Listed"));
    // The history files must exist before the list is opened, so that it starts with these IDs
    // already known.
    ASSERT_TRUE(WriteTextLines(folder + "delete_history.dat", {"Dropped"}, TTextEncoding::teUtf16LE));
    ASSERT_TRUE(
        WriteTextLines(folder + "internal_history.dat", {"EventSocialForm"}, TTextEncoding::teUtf16LE));
    auto list = openList();
    // These five blocks leave two new notices: the second "Twice" repeats an ID, "Listed" is
    // already in the list, and "dropped" matches the history entry "Dropped". New notices go in
    // front of the listed one.
    writeEvents(folder + "Sessions/", block("Twice", {"Title=first"}) + block("Twice", {"Title=second"}) +
                                          block("LISTED") + block("Listed") + block("dropped"));
    list->AddFromFolder(folder + "Sessions/");
    EXPECT_EQ(ids(*list), (QStringList{"Twice", "LISTED", "Listed"}))
        << "another case is another notice for the list, the same for the dropped history";
    EXPECT_EQ(list->GetEvent(0)->Title, "first");
    EXPECT_TRUE(list->FoundInternalEventInHistory("eventsocialform"));
    EXPECT_FALSE(list->FoundInternalEventInHistory(""));
    // A notice added again replaces the listed one; a refused one stays the caller's.
    auto* again = new TVeyEvent;
    again->EventID = "Listed";
    // The mark makes AddEvent also record the ID in the history of internal events, as the check
    // of FInternalEventsHistory shows.
    again->IsInternalEvent = true;
    EXPECT_TRUE(list->AddEvent(again));
    // The replacement goes to the front; the notice it replaces stood at index 2, after "Twice"
    // and "LISTED".
    EXPECT_EQ(list->IndexOfEvent("Listed"), 0);
    EXPECT_EQ(list->FInternalEventsHistory, (QStringList{"EventSocialForm", "Listed"}));
    // This notice can live on the stack only because AddEvent refuses it. An accepted one would
    // pass to the list, which expects to own it.
    TVeyEvent expired;
    expired.EventID = "Old";
    expired.DateEnd = DateTimeToDays(now.addDays(-1));
    EXPECT_FALSE(list->AddEvent(&expired));
    EXPECT_EQ(list->IndexOfEvent("Old"), -1);
}

TEST_F(VeyEventsFeed, TheListKeepsFiveAndNeverTakesBackADroppedNotice) {
    // Two listed and seven offered notices compete for five places. New1 to New5 fill the list
    // from the front, Old1 and Old2 are pushed out, and New6 and New7 never get in.
    writeEvents(folder, block("Old1") + block("Old2"));
    QStringList site;
    for (int i = 1; i <= 7; ++i)
        site += block(QStringLiteral("New%1").arg(i));
    {
        auto list = openList();
        ASSERT_EQ(list->Count(), 2);
        int changes = 0;
        list->OnChangeEvents = [&changes](TVeyEventList*) { ++changes; };
        writeEvents(folder + "Sessions/", site);
        list->AddFromFolder(folder + "Sessions/");
        EXPECT_EQ(ids(*list), (QStringList{"New1", "New2", "New3", "New4", "New5"}));
        // The whole merge is announced once, not once per notice.
        EXPECT_EQ(changes, 1);
    }
    // The history starts with what was dropped from the far end of the old list, Old2 and then
    // Old1, followed by the new notices beyond the limit, also last first.
    EXPECT_EQ(fileLines("delete_history.dat"), (QStringList{"Old2", "Old1", "New7", "New6"}));
    auto list = openList();
    // Both IDs are valid today, so only the stored history can keep them out, whether they once
    // stood in the list or never reached it.
    writeEvents(folder + "Sessions/", block("New6") + block("Old1"));
    list->AddFromFolder(folder + "Sessions/");
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(list->IndexOfEvent("New6"), -1);
    EXPECT_EQ(list->IndexOfEvent("Old1"), -1);
}

// The choice reads only the keys that decide it; what it keeps and drops
// must be what reading each block whole and checking it would give.
TEST_F(VeyEventsFeed, TheChoiceAgreesWithReadingEveryBlockWhole) {
    // Lines before the first header count as a block of their own, hence "Stray". Keys match in
    // either case and the first one wins: DATESTART=12.05.2027 beats the later DateStart, and the
    // empty "ID=" hides SecondId. Available=258 is refused like 2, since 258 - 256 = 2. An
    // impossible date such as 31.02.2027 reads as the current moment, so that block is valid
    // today.
    const QStringList feed =
        QStringList{"Title=before any block", "ID=Stray", "DateEnd=max"} +
        block("FirstEndCounts", {"DateEnd=11.05.2027"}) + block("LateStart", {"DateStart=13.05.2027"}) +
        block("StartsToday", {"DATESTART=12.05.2027", "DateStart=13.05.2027"}) +
        QStringList{"[Event]", "id=LowerKey", "dateend=12.05.2027"} +
        QStringList{"[event]", "ID=", "ID=SecondId", "DateEnd=max"} + block("Wrapped", {"Available=258"}) +
        block("Audience3", {"Available= 3 "}) + block("DateInLines", {"DateEnd=soon\r\n 1.6.2027"}) +
        block("BadDate", {"DateEnd=31.02.2027"}) + block("Dropped") + block("Listed") + block("StartsToday") +
        block("Min", {"DateStart=min", "DateEnd=-"}) + QStringList{"[event]", "=x", "ID=NoEndKey"};
    // The dropped set holds lower-case IDs, so an ID is lowered before it is looked up there; the
    // listed set is compared with its case.
    const QSet<QString> listed{"Listed"}, dropped{"dropped"};
    // The reference: every block read whole, in order.
    QStringList kept;
    {
        TVeyEvent e;
        QSet<QString> seen;
        for (int p = 0; p < feed.size();) {
            const int next = e.LoadEvent(&feed, p, QString());
            // LoadEvent returns the line where the next block starts. Should it not move forward,
            // the jump to the end stops the loop from running forever.
            p = next > p ? next : int(feed.size());
            // Validity comes first, so a refused block does not enter seen and cannot block a
            // later valid one with the same ID.
            if (!e.Init(nullptr) || listed.contains(e.EventID) || seen.contains(e.EventID) ||
                dropped.contains(e.EventID.toLower()))
                continue;
            seen.insert(e.EventID);
            kept << e.EventID;
        }
    }
    EXPECT_EQ(kept, (QStringList{"Stray", "StartsToday", "LowerKey", "Audience3", "DateInLines", "BadDate",
                                 "Min", "NoEndKey"}));
    // The limit of 100 is far above the eight notices that qualify, so nothing may land in Beyond.
    const TFeedSelection all = SelectFeedEvents(feed, listed, dropped, 100);
    QStringList chosen;
    for (const auto& e : all.Kept)
        chosen << e->EventID;
    EXPECT_EQ(chosen, kept);
    EXPECT_TRUE(all.Beyond.isEmpty());
    // With a limit of 3, Stray, StartsToday and LowerKey are kept. The other five qualifying IDs
    // go to Beyond in feed order; blocks refused for other reasons are not listed there.
    const TFeedSelection capped = SelectFeedEvents(feed, listed, dropped, 3);
    ASSERT_EQ(capped.Kept.size(), 3u);
    EXPECT_EQ(capped.Kept[2]->EventID, "LowerKey");
    EXPECT_EQ(capped.Beyond, kept.mid(3));
    EXPECT_EQ(capped.Kept[1]->DateEnd, kLatestEventDate) << "a kept notice is read whole";
}

TEST_F(VeyEventsFeed, AnEmptyListLeavesTheFileAsItWas) {
    writeEvents(folder, block("Expired", {"DateEnd=01.01.2020"}));
    const QByteArray before = [&] {
        QFile f(folder + "events.dat");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The returned pointer is freed at once. The only block has expired, so the list is empty at
    // that moment and must not overwrite events.dat; the comparison is by bytes, so even a rewrite
    // in another form would fail.
    openList().reset();
    QFile f(folder + "events.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(VeyEventsLinks, NoticeLinksGetTheirTags) {
    // The old query is replaced, not extended: "?x=1" is gone from the result.
    EXPECT_EQ(GetNoticeURL("https://site.test/page.php?x=1", "insoft", "social"),
              "https://site.test/page.php?utm_source=notice&utm_medium=insoft&utm_campaign=social");
    EXPECT_EQ(GetNoticeURL("https://site.test/dir/", "insoft", "newtemplates"),
              "https://site.test/dir/?utm_source=notice&utm_medium=insoft&utm_campaign=newtemplates");
    // Separators of both kinds are refused, as are the two dot names and an empty name. A space is
    // allowed.
    for (const char* name : {"../x.png", "..", ".", "a/b.png", "a\\b.png", ""})
        EXPECT_FALSE(IsPlainEventFileName(name)) << name;
    EXPECT_TRUE(IsPlainEventFileName("sale 1.png"));
}

TEST_F(VeyEventsFeed, ADownloadMergesAndFetchesOnlyPlainPictureNames) {
    // The server's handler refers to site, so site is declared first and is destroyed last.
    wctest::FileSite site;
    LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
    site.set("/events/events.dat", utf16Lines(block("Sale", {"Type=3", "ImageFileName=sale.png"}) +
                                              block("Escape", {"ImageFileName=../x.png"})));
    site.set("/events/sale.png", pngBytes(Qt::green));
    // A picture waits at the address that "../x.png" leads to from /events/. If the list asked for
    // it, it would get an answer, and the request would show up among the targets.
    site.set("/x.png", pngBytes(Qt::blue));
    int inits = 0;
    {
        // openList would return only after the download, too late to set OnInitInternalEvents.
        // Here the callback is in place before the wait begins.
        auto list =
            std::make_unique<TVeyEventList>(QStringLiteral("VEY Software"), product, server.url("/events/"));
        list->OnInitInternalEvents = [&inits](TVeyEventList*) { ++inits; };
        ASSERT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
        EXPECT_EQ(inits, 1);
        EXPECT_EQ(ids(*list), (QStringList{"Sale", "Escape"}));
        EXPECT_EQ(list->GetEvent(0)->PngImage.pixelColor(1, 1), QColor(Qt::green));
        EXPECT_TRUE(list->GetEvent(1)->PngImage.isNull()) << "a name leaving the folder has no picture";
    }
    QStringList targets;
    for (const HttpRequest& r : server.requests())
        targets << QString::fromLatin1(r.target);
    EXPECT_EQ(targets, (QStringList{"/events/events.dat", "/events/sale.png"}));
    EXPECT_FALSE(QFile::exists(folder + "x.png"));
    EXPECT_FALSE(QFile::exists(folder + "../x.png"));
    EXPECT_TRUE(QFile::exists(folder + "sale.png")) << "the kept notice's picture is saved with the list";
}

// A notice's picture is kept on disk as it came and decoded off the
// interface thread at the size the list shows it: five kept notices with
// 4000 x 4000 pictures were encoded again each time the list was freed and
// decoded whole on the interface thread at the next start (seconds each
// way, 320 MB kept).
TEST_F(VeyEventsFeed, PicturesAreKeptAsTheyCameAndDecodedOffTheInterfaceThreadAtTheSizeShown) {
    QImage large(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    QByteArray served;
    {
        QBuffer buffer(&served);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(large.save(&buffer, "PNG"));
    }
    // Encoding the picture again would lose these extra bytes, so comparing the stored file with
    // served tells a plain copy from a new PNG.
    served += "bytes after the end, as a server may send them";
    const QSize box(2 * kNoticePictureWidth, 2 * kNoticePictureHeight);
    // Neither side may exceed the box and at least one must reach it, so a picture scaled down
    // further than needed fails too.
    auto fitsTheBox = [&box](const QImage& picture) {
        return !picture.isNull() && picture.width() <= box.width() && picture.height() <= box.height() &&
               (picture.width() == box.width() || picture.height() == box.height());
    };
    auto storedBytes = [this] {
        QFile f(folder + "large.png");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        wctest::FileSite site;
        LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
        site.set("/events/events.dat", utf16Lines(block("Big", {"ImageFileName=large.png"})));
        site.set("/events/large.png", served);
        // The list is declared after the server and is therefore freed before it, at the end of
        // this scope; the stored file is examined only then.
        auto list = openList(server.url("/events/"));
        ASSERT_EQ(list->Count(), 1);
        EXPECT_TRUE(fitsTheBox(list->GetEvent(0)->PngImage)) << "decoded on the download thread, scaled";
    }
    EXPECT_EQ(storedBytes(), served) << "kept as it came, not encoded again";

    // The next start: the list is read at once, its picture decoded by the
    // list's thread and handed over through the event loop.
    auto list = std::make_unique<TVeyEventList>(QStringLiteral("VEY Software"), product, QString());
    // openList is not used here: its wait could already let the picture arrive. The checks up to
    // the waitFor below look at the list as the constructor left it.
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetEvent(0)->PictureFile, folder + "large.png");
    EXPECT_TRUE(list->GetEvent(0)->PngImage.isNull()) << "nothing decoded on the interface thread";
    int changes = 0;
    list->OnChangeEvents = [&changes](TVeyEventList*) { ++changes; };
    ASSERT_TRUE(wctest::waitFor([&] { return !list->GetEvent(0)->PngImage.isNull(); }));
    EXPECT_TRUE(fitsTheBox(list->GetEvent(0)->PngImage));
    EXPECT_GE(changes, 1) << "the list is told, so it paints the picture";
    list.reset();
    // Freeing a list that holds only the scaled picture must leave the full-size file on disk
    // unchanged.
    EXPECT_EQ(storedBytes(), served);
}

// A hostile feed of 40,000 notices, 400 of them with pictures: the list takes
// its five, and only their pictures are ever fetched; the rest count as
// dropped and never come back.
TEST_F(VeyEventsFeed, AHugeFeedFetchesOnlyTheKeptNoticesPictures) {
    wctest::FileSite site;
    LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
    QStringList feed;
    // N0 to N399 name pictures, and the site serves them all. Requests for p5.png or beyond would
    // thus succeed and be visible in the targets.
    for (int i = 0; i < 40000; ++i)
        feed += i < 400
                    ? block(QStringLiteral("N%1").arg(i), {QStringLiteral("ImageFileName=p%1.png").arg(i)})
                    : block(QStringLiteral("N%1").arg(i));
    site.set("/events/events.dat", utf16Lines(feed));
    for (int i = 0; i < 400; ++i)
        site.set(QStringLiteral("/events/p%1.png").arg(i).toLatin1(), pngBytes(Qt::green));
    auto list = openList(server.url("/events/"));
    EXPECT_EQ(ids(*list), (QStringList{"N0", "N1", "N2", "N3", "N4"}));
    for (const TVeyEvent* e : list->List)
        EXPECT_EQ(e->PngImage.pixelColor(1, 1), QColor(Qt::green)) << e->EventID.toStdString();
    QStringList targets;
    for (const HttpRequest& r : server.requests())
        targets << QString::fromLatin1(r.target);
    EXPECT_EQ(targets, (QStringList{"/events/events.dat", "/events/p0.png", "/events/p1.png",
                                    "/events/p2.png", "/events/p3.png", "/events/p4.png"}));
    // 40000 - 5 = 39995 IDs are remembered, last first: from N39999 at the front to N5 at the
    // back.
    EXPECT_EQ(list->EventListDeleted.size(), 40000 - 5);
    EXPECT_EQ(list->EventListDeleted.front(), "N39999");
    EXPECT_EQ(list->EventListDeleted.back(), "N5");
}

// Each file of the feed is asked for with the browser identity the notices
// site expects, and nothing else beyond what any GET carries.
TEST_F(VeyEventsFeed, TheFeedIsFetchedWithTheBrowserIdentity) {
    wctest::FileSite site;
    LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
    site.set("/events/events.dat", utf16Lines(block("Sale", {"ImageFileName=sale.png"})));
    site.set("/events/sale.png", pngBytes(Qt::green));
    auto list = openList(server.url("/events/"));
    ASSERT_EQ(ids(*list), QStringList{"Sale"});
    const std::vector<HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The port is part of the expected header, so it is taken from the running server.
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n";
    for (const HttpRequest& r : requests) {
        EXPECT_EQ(r.method, "GET");
        // The whole header text is compared, so an extra header, a missing one or another order
        // fails.
        EXPECT_EQ(r.headers, host + "Accept: */*\r\n"
                                    "User-Agent: Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 5.1)")
            << r.target.toStdString();
        EXPECT_TRUE(r.body.isEmpty());
    }
    EXPECT_EQ(requests[0].target, "/events/events.dat");
    EXPECT_EQ(requests[1].target, "/events/sale.png");
}

TEST_F(VeyEventsFeed, AFailedDownloadLeavesNoPartialFile) {
    wctest::FileSite site;
    LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
    // The site has no events.dat, so the download fails. "Earlier" stands for the file of a past
    // session: it must be neither merged into the list nor left in the folder.
    writeEvents(folder + "Sessions/", block("Earlier"));
    writeEvents(folder, block("Kept"));
    auto list = openList(server.url("/events/"));
    EXPECT_EQ(ids(*list), QStringList{"Kept"});
    // QDir::Hidden is needed because entryList otherwise leaves out files whose names begin with a
    // dot.
    EXPECT_EQ(QDir(folder + "Sessions/").entryList(QDir::Files | QDir::Hidden), QStringList{})
        << "the failed events.dat is gone, no temporary file is left";
    const QString target = folder + "Sessions/events.dat";
    // The source exists on disk, written above for "Kept", so the refusal comes from the kind of
    // address and not from an absent file.
    EXPECT_FALSE(DownloadFileToPath("file://" + folder + "events.dat", target)) << "web addresses only";
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(VeyEventsFeed, AListFreedDuringItsDownloadIsLeftAlone) {
    wctest::FileSite site;
    LocalHttpServer server([&site](const HttpRequest& r) { return site.answer(r); });
    site.set("/events/events.dat", utf16Lines(block("Late")));
    writeEvents(folder, block("Kept"));
    // While hold is set the site keeps its answer back, and held tells that a request is waiting.
    // That fixes the order: the request has arrived, the list is freed, and only then the answer
    // goes out.
    site.hold = true;
    auto list =
        std::make_unique<TVeyEventList>(QStringLiteral("VEY Software"), product, server.url("/events/"));
    bool changed = false;
    list->OnChangeEvents = [&changed](TVeyEventList*) { changed = true; };
    ASSERT_TRUE(wctest::waitFor([&] { return site.held.load(); }));
    list.reset();
    site.hold = false;
    ASSERT_TRUE(wctest::waitFor([] { return RunningEventDownloads() == 0; }));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(fileLines("Sessions/events.dat").contains("ID=Late")) << "the download itself went through";
    EXPECT_FALSE(fileLines("events.dat").contains("ID=Late")) << "nothing merged into a freed list";
    // The list held "Kept" when it was freed, so events.dat still contains it, while the late
    // notice exists only in the Sessions folder.
    EXPECT_TRUE(fileLines("events.dat").contains("ID=Kept"));
}
