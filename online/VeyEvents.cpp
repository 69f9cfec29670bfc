/*
 * Keeps the program's notices: reads them from a text feed, chooses which to list, saves them and
 * fetches new ones from the site. TVeyEventList loads its saved feed first and then starts a
 * download thread, which works on a snapshot of the listed and dropped IDs. Both the saved and the
 * downloaded feed pass through SelectFeedEvents and TakeFeed, so the same rules and the same limit
 * apply to them. The thread hands its results over through Synchronize and checks a shared flag
 * there, because the list may be gone by then. IDs dropped at the limit are remembered and saved,
 * which keeps those notices from coming back.
 */
#include "VeyEvents.h"

#include "DateText.h"
#include "HttpClient.h"
#include "OnlineDescriptors.h"
#include "Registry.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSaveFile>

#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Guards gClock, which the download thread reads while another thread may replace it.
QMutex gClockLock;
std::function<QDateTime()> gClock;
// Counts thread objects from constructor to destructor, not just those inside Execute.
std::atomic<int> gDownloads{0};

const QString kEventsFile = QStringLiteral("events.dat");
const QString kInternalHistoryFile = QStringLiteral("internal_history.dat");
const QString kDeleteHistoryFile = QStringLiteral("delete_history.dat");
// A notice's picture is a banner; one larger than this is not decoded.
constexpr qint64 kMaxNoticePicturePixels = 4096 * 4096;
// The notices site serves its files to the browser identity it has always
// been asked with.
const QByteArray kNoticesUserAgent = "User-Agent: Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 5.1)";

// Whole days, cut towards zero.
qint64 eventWholeDays(double Date) {
    // Dates are compared by day, so the time of day must go: 45000.75 becomes 45000.
    return qint64(std::trunc(Date));
}

int eventInteger(QStringView Value, int Default) {
    bool ok = false;
    const int v = Value.trimmed().toInt(&ok);
    // Empty text, text that is no number and a number too large for int all give Default.
    return ok ? v : Default;
}

bool eventBool(const QString& Value) {
    const QString v = Value.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    // Besides true and false in any case, a non-zero integer counts as true; anything unreadable
    // is false.
    return ok && n != 0;
}

QString eventBoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

bool isEventLine(const QString& Line) {
    // The length and first character are tested first because this runs for each line of a feed.
    // The match is exact apart from case, so a header with a trailing blank is not recognised.
    return Line.size() == 7 && Line.front() == QLatin1Char('[') &&
           Line.compare(QLatin1String("[event]"), Qt::CaseInsensitive) == 0;
}

// Walks the block that follows line From (whatever that line holds) up to
// the next "[event]" line, calling Pair(key, value) for each "key=value"
// line with a key; returns the index of that "[event]" line, or the line
// count.
template <class F> int scanEventBlock(const QStringList& Lines, int From, F&& Pair) {
    // Line From is skipped unseen, so the result is at least From + 1 and a caller's loop moves
    // on. With lines "", "[Event]", "ID=7", a scan from 0 finds no pairs and returns 1; the scan
    // from 1 then delivers the ID.
    int next = From + 1;
    for (; next < Lines.size() && !isEventLine(Lines.at(next)); ++next) {
        const QString& line = Lines.at(next);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The split is at the first "=", so "URL=page?id=5" gives the key "URL" and the value
        // "page?id=5". A line starting with "=" has no key and is passed over.
        if (eq > 0) Pair(QStringView(line).first(eq), QStringView(line).sliced(eq + 1));
    }
    return next;
}

// Whole days of a feed's date text, as eventWholeDays(StrToEventDate(Text))
// gives them with Today the whole days of the moment, without going through
// the local time zone for each date.
qint64 feedWholeDays(QStringView Text, qint64 Today) {
    if (Text == QLatin1String("max") || Text == QLatin1String("-")) return eventWholeDays(kLatestEventDate);
    if (Text == QLatin1String("min")) return eventWholeDays(kEarliestEventDate);
    // Day 0 of the day numbers, so 1 January 1900 is day 2.
    static const QDate kEpoch(1899, 12, 30);
    const QDate day = ReadDayFromText(Text);
    // An unreadable or missing date becomes Today, which satisfies both the start and the end test
    // in SelectFeedEvents.
    return day.isValid() ? kEpoch.daysTo(day) : Today;
}

QStringList eventLinesIfAny(const QString& FileName) {
    QStringList lines;
    // A read that fails counts as an empty file, so no half-read lines are used.
    if (QFileInfo::exists(FileName) && !ReadTextLines(FileName, &lines)) lines.clear();
    return lines;
}

} // namespace

void SetEventsClock(std::function<QDateTime()> Clock) {
    const QMutexLocker lock(&gClockLock);
    gClock = std::move(Clock);
}

// Set while one pass reads a feed: every block of it is judged at the same
// moment, and the clock is read once instead of twice a block.
thread_local const QDateTime* tFeedMoment = nullptr;

QDateTime EventsNowDateTime() {
    // The pointer is per thread, so a pass over a feed on the download thread does not freeze the
    // time seen by other threads.
    if (tFeedMoment) return *tFeedMoment;
    std::function<QDateTime()> clock;
    {
        const QMutexLocker lock(&gClockLock);
        // The function is copied under the lock and called after it is released, so a clock that
        // calls SetEventsClock itself cannot deadlock on this non-recursive mutex.
        clock = gClock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

double EventsNow() {
    return DateTimeToDays(EventsNowDateTime());
}

// ---------------------------------------------------------------- routines

QString GetNoticeURL(const QString& URL, const QString& TYPE, const QString& NAME) {
    QString link = URL;
    const int php = link.toLower().indexOf(QLatin1String(".php?"));
    // The old query is dropped together with its question mark, since the tags bring their own:
    // "news.PHP?id=5" becomes "news.PHP" plus "?utm_source=...". The search ignores case, but the
    // link keeps its spelling.
    if (php >= 0) link = link.left(php + 4);
    QString tags = QStringLiteral("?utm_source=notice&utm_medium=[TYPE]&utm_campaign=[NAME]");
    tags.replace(QLatin1String("[TYPE]"), TYPE);
    tags.replace(QLatin1String("[NAME]"), NAME);
    return link + tags;
}

double StrToEventDate(const QString& Text) {
    // These words are matched exactly, in lower case, as EventDateToStr writes them.
    if (Text == QLatin1String("max") || Text == QLatin1String("-")) return kLatestEventDate;
    if (Text == QLatin1String("min")) return kEarliestEventDate;
    return DateTimeToDays(ReadDateFromText(Text, EventsNowDateTime()));
}

QString EventDateToStr(double Date) {
    // Comparing doubles for equality works here because the two limits are assigned from the
    // constants and never calculated.
    if (Date == kLatestEventDate) return QStringLiteral("max");
    if (Date == kEarliestEventDate) return QStringLiteral("min");
    // Only the day is written; a time of day is lost when a notice is saved.
    return DaysToDateTime(Date).date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString DecodeEventText(const QString& Text) {
    QString t = Text;
    return t.replace(QLatin1String("||"), QLatin1String("\r\n"));
}

QString EncodeEventText(const QString& Text) {
    QString t = Text;
    // A value must fit on one line of the feed. Removing LF first leaves one CR for each CR LF, so
    // "a\r\nb" becomes "a||b" and DecodeEventText restores it.
    t.remove(QLatin1Char('\n'));
    return t.replace(QLatin1Char('\r'), QLatin1String("||"));
}

bool IsPlainEventFileName(const QString& Name) {
    // Folder and name are joined as plain text, so a separator or a dot name could lead out of the
    // folder. Names with blanks at either end are refused as well.
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\')) &&
           !Name.contains(QChar(0)) && Name.trimmed() == Name;
}

bool DownloadFileToPath(const QString& URL, const QString& FileName) {
    bool stored = false;
    try {
        QByteArray body;
        if (IsWebAddress(URL) && HttpGetToStream(URL, body, {}, {kNoticesUserAgent})) {
            // QSaveFile writes to a temporary file and renames it on commit, so a failed write
            // never leaves a partial file under the final name.
            QSaveFile file(FileName);
            stored = file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
        }
    } catch (...) {
        stored = false;
    }
    // An earlier copy goes too when the download fails; otherwise the caller could take an old
    // file for the new one.
    if (!stored) QFile::remove(FileName);
    return stored;
}

// ---------------------------------------------------------------- a notice

TVeyEvent::TVeyEvent() {
    Clear();
}

TVeyEvent::~TVeyEvent() {
    Clear();
}

void TVeyEvent::Clear() {
    EventID.clear();
    // The widest date range is the default, so a cleared notice is not limited by date.
    DateStart = kEarliestEventDate;
    DateEnd = kLatestEventDate;
    EventType = etTemplates;
    EventPriority = epNormal;
    EventAvailable = eaAll;
    Title.clear();
    Text.clear();
    EventURL.clear();
    ImageFileName.clear();
    IsInternalEvent = UserIsSee = UserIsClicked = false;
    CountRuns = 0;
    PictureFile.clear();
    PngImage = QImage();
}

bool TVeyEvent::IsActive() const {
    // An unseen notice is active. A seen one stays active only if it is critical, not yet clicked,
    // and loaded in fewer than kCriticalEventRuns runs.
    return !UserIsSee || (EventPriority == epCritical && !UserIsClicked && CountRuns < kCriticalEventRuns);
}

// Changes nothing despite its name: it judges whether the notice may join ListEvents. An ID
// already in that list, compared with case, refuses it.
bool TVeyEvent::Init(const std::vector<TVeyEvent*>* ListEvents) const {
    if (EventID.isEmpty()) return false;
    if (ListEvents)
        for (const TVeyEvent* e : *ListEvents)
            if (e && e->EventID == EventID) return false;
    const qint64 today = eventWholeDays(EventsNow());
    // Both ends are inclusive: a notice that starts and ends today is accepted.
    if (eventWholeDays(DateEnd) < today || eventWholeDays(DateStart) > today) return false;
    return EventAvailable != eaNone;
}

int TVeyEvent::LoadEvent(const QStringList* Strings, int FromIndexStr, const QString& Folder) {
    Clear();
    // 0 can only mean failure, since a block that was read returns at least 1. The notice is left
    // cleared.
    if (!Strings || FromIndexStr < 0 || FromIndexStr >= Strings->size()) return 0;
    // The views point into the lines of Strings, so they are used up before this method returns.
    QList<QPair<QStringView, QStringView>> values;
    const int next = scanEventBlock(*Strings, FromIndexStr, [&values](QStringView Key, QStringView Value) {
        values.append({Key, Value});
    });
    // The first line of a key counts; a missing key reads as an empty value.
    auto value = [&values](const char* Key) {
        for (const auto& [k, v] : values)
            if (k.compare(QLatin1String(Key), Qt::CaseInsensitive) == 0) return v.toString();
        return QString();
    };
    EventID = value("ID");
    DateStart = StrToEventDate(value("DateStart"));
    DateEnd = StrToEventDate(value("DateEnd"));
    // The feed counts from 1 and the enumerations from 0, so "Type=1" is stored as 0; SaveEvent
    // adds the 1 back. A missing or unreadable number reads as 1, the first kind.
    EventType = uint8_t(eventInteger(value("Type"), 1) - 1);
    EventPriority = uint8_t(eventInteger(value("Priority"), 1) - 1);
    EventAvailable = uint8_t(eventInteger(value("Available"), 1) - 1);
    Title = DecodeEventText(value("Title"));
    Text = DecodeEventText(value("Text"));
    EventURL = value("URL");
    ImageFileName = value("ImageFileName");
    IsInternalEvent = eventBool(value("Internal"));
    UserIsSee = eventBool(value("UserSee"));
    UserIsClicked = eventBool(value("UserClicked"));
    // Each load counts as one more run: a saved "CountRuns=2" becomes 3, and a new notice without
    // the key starts at 1. IsActive uses this to retire critical notices.
    CountRuns = eventInteger(value("CountRuns"), 0) + 1;
    // An empty Folder means the text alone is wanted, as SelectFeedEvents does to keep choosing
    // free of picture work.
    if (!Folder.isEmpty()) LoadPicture(Folder);
    return next;
}

QImage ReadNoticePicture(const QString& File) {
    QImageReader reader(File, "png");
    const QSize size = reader.size();
    // The size comes from the file's header, so a huge picture is turned down before its pixels
    // take memory. The product is formed in 64 bits because two int sides can overflow 32.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxNoticePicturePixels) return QImage();
    const QSize box(2 * kNoticePictureWidth, 2 * kNoticePictureHeight);
    // Larger pictures are reduced while being read, to at most twice the banner's size with their
    // proportions kept. The minimum of 1x1 is for very long, thin pictures, whose short side would
    // otherwise round to 0.
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

bool TVeyEvent::LocatePicture(const QString& Folder) {
    // A name from the site is joined to the folder only when it stays in it.
    if (!IsPlainEventFileName(ImageFileName) || !QFileInfo::exists(Folder + ImageFileName)) return false;
    // Notes the path without decoding, so loading the list stays quick; the download thread's
    // constructor picks up notices with a path but no image. Folder must end in a slash.
    PictureFile = Folder + ImageFileName;
    return true;
}

void TVeyEvent::LoadPicture(const QString& Folder) {
    if (!LocatePicture(Folder)) return;
    PngImage = ReadNoticePicture(PictureFile);
    // A file that cannot be decoded is forgotten, so SaveEvent does not copy it.
    if (PngImage.isNull()) PictureFile.clear();
}

namespace {

// Copies a notice's picture file to Target as it is, replacing it in one
// step; nothing is written when Source is Target.
void copyPictureFile(const QString& Source, const QString& Target) {
    // Usual for notices loaded from the application's data folder: their picture already lies
    // where SaveEvent wants it.
    if (QFileInfo(Source).absoluteFilePath() == QFileInfo(Target).absoluteFilePath()) return;
    QFile in(Source);
    QSaveFile out(Target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return;
    char buffer[64 * 1024];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;)
        if (out.write(buffer, n) != n) return; // the unfinished copy is dropped
    out.commit();
}

} // namespace

void TVeyEvent::SaveEvent(QStringList* Strings, const QString& Folder) const {
    // Writes the block that LoadEvent reads, with a blank line before its header; scanEventBlock
    // ignores that line as it has no "=". Lines are appended, so several notices can share one
    // list.
    if (!Strings) return;
    *Strings << QString() << QStringLiteral("[Event]") << QStringLiteral("ID=") + EventID
             << QStringLiteral("DateStart=") + EventDateToStr(DateStart)
             << QStringLiteral("DateEnd=") + EventDateToStr(DateEnd)
             << QStringLiteral("Type=%1").arg(int(EventType) + 1)
             << QStringLiteral("Priority=%1").arg(int(EventPriority) + 1)
             << QStringLiteral("Available=%1").arg(int(EventAvailable) + 1)
             << QStringLiteral("Title=") + EncodeEventText(Title)
             << QStringLiteral("Text=") + EncodeEventText(Text) << QStringLiteral("URL=") + EventURL
             << QStringLiteral("ImageFileName=") + ImageFileName
             << QStringLiteral("Internal=") + eventBoolText(IsInternalEvent)
             << QStringLiteral("UserSee=") + eventBoolText(UserIsSee)
             << QStringLiteral("UserClicked=") + eventBoolText(UserIsClicked)
             << QStringLiteral("CountRuns=%1").arg(CountRuns);
    // A downloaded picture lies in the "Sessions/" folder; this copy puts it beside the saved
    // feed, where the next start looks for it.
    if (!PictureFile.isEmpty() && IsPlainEventFileName(ImageFileName))
        copyPictureFile(PictureFile, Folder + ImageFileName);
}

// ---------------------------------------------------------------- the list

TVeyEventList::TVeyEventList(const QString& CompanyNameTrans, const QString& ProgrammNameTrans,
                             const QString& EventsURLFolder)
    : AppDataFolder(GetAppDataFolder(CompanyNameTrans, ProgrammNameTrans) + QStringLiteral("Events/")),
      AppEventsFolderURL(EventsURLFolder) {
    // Must come before the thread is made: its constructor copies the listed and dropped IDs,
    // which are known only after loading.
    LoadFromAppData();
    StartCheckEventsOnSite();
}

TVeyEventList::~TVeyEventList() {
    *FAlive = false;
    // The shared flag is already false, so calls still waiting in Synchronize leave this list
    // alone. The flag is a plain bool, so the list must be destroyed on the user-interface thread,
    // where those calls run. An exception must not leave a destructor, hence the catch.
    try {
        SaveToAppData();
    } catch (...) {
    }
    Clear();
}

void TVeyEventList::Clear() {
    // The list owns its notices. EventListDeleted is left as it is; LoadFromAppData replaces it.
    for (TVeyEvent* e : List)
        delete e;
    List.clear();
    FInternalEventsHistory.clear();
}

int TVeyEventList::CountActive() const {
    int n = 0;
    for (const TVeyEvent* e : List)
        if (e->IsActive()) ++n;
    return n;
}

TVeyEvent* TVeyEventList::GetEvent(int Index) const {
    return Index >= 0 && Index < Count() ? List[size_t(Index)] : nullptr;
}

int TVeyEventList::IndexOfEvent(const QString& EventID) const {
    for (int i = 0; i < Count(); ++i)
        if (List[size_t(i)]->EventID == EventID) return i;
    return -1;
}

bool TVeyEventList::AddEvent(TVeyEvent* VeyEvent) {
    // The list takes ownership only when this returns true; after false the notice still belongs
    // to the caller.
    if (!VeyEvent || VeyEvent->EventID.isEmpty()) return false;
    const int old = IndexOfEvent(VeyEvent->EventID);
    if (old >= 0) {
        TVeyEvent* previous = List[size_t(old)];
        // The notice with the same ID has to leave first, because Init refuses duplicates. It
        // stays removed even if Init then refuses the new one.
        List.erase(List.begin() + old);
        // Adding a notice that is already listed just moves it to the front, so it must not be
        // deleted.
        if (previous != VeyEvent) delete previous;
    }
    if (!VeyEvent->Init(&List)) return false;
    List.insert(List.begin(), VeyEvent);
    // The history keeps the ID of an internal notice once, even after the notice itself has left
    // the list.
    if (VeyEvent->IsInternalEvent && !FoundInternalEventInHistory(VeyEvent->EventID))
        FInternalEventsHistory << VeyEvent->EventID;
    return true;
}

bool TVeyEventList::FoundInternalEventInHistory(const QString& EventID) const {
    return !EventID.isEmpty() && FInternalEventsHistory.contains(EventID, Qt::CaseInsensitive);
}

void TVeyEventList::Change() {
    if (OnChangeEvents) OnChangeEvents(this);
}

TFeedSelection SelectFeedEvents(const QStringList& Lines, const QSet<QString>& Listed,
                                const QSet<QString>& DroppedLower, int Cap) {
    TFeedSelection selection;
    const QDateTime moment = EventsNowDateTime();
    struct TFrozen {
        // Freezes the clock for this thread while the feed is read; the destructor releases it on
        // an exception too. It is declared after moment, so it is destroyed before the value it
        // points to.
        explicit TFrozen(const QDateTime* at) { tFeedMoment = at; }
        ~TFrozen() { tFeedMoment = nullptr; }
    } frozen(&moment);
    const qint64 today = eventWholeDays(EventsNow());
    QSet<QString> seen;
    int p = 0;
    while (p < Lines.size()) {
        // Only what decides the choice is read from every block (the first
        // line of each key counts, as LoadEvent reads it); a kept block is
        // read whole, what came beyond the cap only by its ID.
        QStringView id, start, end, available;
        bool hasId = false, hasStart = false, hasEnd = false, hasAvailable = false;
        const int blockStart = p;
        const int next = scanEventBlock(Lines, p, [&](QStringView Key, QStringView Value) {
            auto take = [&](const char* Name, bool& Has, QStringView& Into) {
                // The first line of a key wins even when its value is empty, because Has is set
                // regardless of the value.
                if (!Has && Key.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0) {
                    Has = true;
                    Into = Value;
                }
            };
            // Sorting by key length first spares most lines the text comparisons; "DateStart" and
            // "Available" share the length 9.
            switch (Key.size()) {
            case 2:
                take("ID", hasId, id);
                break;
            case 7:
                take("DateEnd", hasEnd, end);
                break;
            case 9:
                take("DateStart", hasStart, start);
                take("Available", hasAvailable, available);
                break;
            default:
                break;
            }
        });
        p = next > p ? next : int(Lines.size());
        if (id.isEmpty()) continue;
        const QString eventId = id.toString();
        // Listed and already seen IDs are compared with case, dropped ones without, which is why
        // DroppedLower must hold lower-case text.
        if (Listed.contains(eventId) || seen.contains(eventId) || DroppedLower.contains(eventId.toLower()))
            continue;
        // With today at 45000, a notice from 45000 to 45000 passes, one ending on 44999 is over,
        // and one starting on 45001 is not yet due.
        if (feedWholeDays(end, today) < today || feedWholeDays(start, today) > today ||
            uint8_t(eventInteger(available, 1) - 1) == eaNone)
            continue;
        // Noted only after all tests, so an expired block does not hide a later valid block with
        // the same ID.
        seen.insert(eventId);
        if (int(selection.Kept.size()) < Cap) {
            auto e = std::make_unique<TVeyEvent>();
            // The empty folder leaves pictures to the caller: AddFromFolder merely locates them,
            // the download thread fetches them.
            e->LoadEvent(&Lines, blockStart, QString());
            selection.Kept.push_back(std::move(e));
        } else {
            selection.Beyond << eventId;
        }
    }
    return selection;
}

QSet<QString> TVeyEventList::ListedIDs() const {
    // A copy, so that the download thread can choose without touching the list.
    QSet<QString> ids;
    for (const TVeyEvent* e : List)
        ids.insert(e->EventID);
    return ids;
}

QSet<QString> TVeyEventList::DroppedIDsLower() const {
    QSet<QString> ids;
    for (const QString& id : EventListDeleted)
        ids.insert(id.toLower());
    return ids;
}

void TVeyEventList::AddFromFolder(const QString& Folder) {
    try {
        ForceFolders(Folder);
        TFeedSelection selection =
            SelectFeedEvents(eventLinesIfAny(Folder + kEventsFile), ListedIDs(), DroppedIDsLower());
        for (const auto& e : selection.Kept)
            e->LocatePicture(Folder);
        TakeFeed(std::move(selection));
    } catch (...) {
        // The limit on the list is kept even when reading the folder failed halfway.
        CheckMaxCountEvents();
    }
}

void TVeyEventList::TakeFeed(TFeedSelection Selection) {
    std::vector<TVeyEvent*> kept;
    // The selection was made from a snapshot, and the list may have changed during the download,
    // so both conditions are tested again. Notices refused here stay with Selection and are freed
    // with it.
    for (auto& e : Selection.Kept)
        if (IndexOfEvent(e->EventID) < 0 && !EventListDeleted.contains(e->EventID, Qt::CaseInsensitive))
            kept.push_back(e.release());
    // New notices go to the front in feed order: [A, B] with C and D taken becomes [C, D, A, B],
    // so the older ones are the first to be dropped at the limit.
    List.insert(List.begin(), kept.begin(), kept.end());
    // Dropped as the list would drop them one by one from its end: the
    // listed ones pushed out first, then what came beyond the cap.
    CheckMaxCountEvents();
    for (qsizetype i = Selection.Beyond.size() - 1; i >= 0; --i)
        EventListDeleted << Selection.Beyond[i];
    if (!kept.empty()) Change();
}

void TVeyEventList::TakePictures(const std::vector<std::tuple<QString, QString, QImage>>& Pictures) {
    bool taken = false;
    for (const auto& [id, file, picture] : Pictures) {
        TVeyEvent* e = GetEvent(IndexOfEvent(id));
        // The picture was decoded while the list could change: the notice may be gone, may name
        // another file by now, or may already have an image.
        if (!e || e->PictureFile != file || !e->PngImage.isNull() || picture.isNull()) continue;
        e->PngImage = picture;
        taken = true;
    }
    if (taken) Change();
}

void TVeyEventList::CheckMaxCountEvents() {
    try {
        while (Count() > kMaxEventCount) {
            TVeyEvent* last = List.back();
            // The ID is recorded before the notice is deleted, so SelectFeedEvents passes it over
            // in later feeds.
            EventListDeleted << last->EventID;
            List.pop_back();
            delete last;
        }
    } catch (...) {
    }
}

void TVeyEventList::LoadFromAppData() {
    Clear();
    // Both histories must be read after Clear, which empties the internal one, and before
    // AddFromFolder, which skips dropped IDs and may append more.
    FInternalEventsHistory = eventLinesIfAny(AppDataFolder + kInternalHistoryFile);
    EventListDeleted = eventLinesIfAny(AppDataFolder + kDeleteHistoryFile);
    AddFromFolder(AppDataFolder);
}

void TVeyEventList::SaveToAppData() {
    ForceFolders(AppDataFolder);
    // An empty list does not rewrite the saved feed; the two histories are written either way.
    if (!List.empty()) {
        QStringList lines;
        for (const TVeyEvent* e : List)
            e->SaveEvent(&lines, AppDataFolder);
        if (!WriteTextLines(AppDataFolder + kEventsFile, lines, TTextEncoding::teUtf16LE) && AppLog)
            AppLog->LogW(QStringLiteral("The notices could not be written to ") + AppDataFolder);
    }
    WriteTextLines(AppDataFolder + kInternalHistoryFile, FInternalEventsHistory, TTextEncoding::teUtf16LE);
    WriteTextLines(AppDataFolder + kDeleteHistoryFile, EventListDeleted, TTextEncoding::teUtf16LE);
}

void TVeyEventList::StartCheckEventsOnSite() {
    auto* thread = new TVeyEventsDownloadThread(this, FAlive);
    // The thread frees itself when it ends, so the pointer is not kept; it must not be used after
    // Start.
    thread->Start();
}

void TVeyEventList::InitInternalEvents() {
    // The callback lets the program add its own notices; Change follows even if it added none.
    if (OnInitInternalEvents) OnInitInternalEvents(this);
    Change();
}

// ---------------------------------------------------------------- the download

TVeyEventsDownloadThread::TVeyEventsDownloadThread(TVeyEventList* List, std::shared_ptr<bool> ListAlive)
    : DstFolder(List->AppDataFolder + QStringLiteral("Sessions/")),
      AppEventsFolderURL(List->AppEventsFolderURL), VeyEventsList(List), FListAlive(std::move(ListAlive)),
      FListed(List->ListedIDs()), FDroppedLower(List->DroppedIDsLower()) {
    // Runs on the thread that creates the object, while the list can still be read directly;
    // Execute later works from these copies.
    for (const TVeyEvent* e : List->List)
        if (!e->PictureFile.isEmpty() && e->PngImage.isNull())
            FPictures.emplace_back(e->EventID, e->PictureFile);
    ++gDownloads;
    // Has to be set before Start, since a quick run could otherwise end without the object being
    // freed.
    FreeOnTerminate = true;
}

TVeyEventsDownloadThread::~TVeyEventsDownloadThread() {
    --gDownloads;
}

void TVeyEventsDownloadThread::Execute() {
    // The list is reached only on the user-interface thread, and only while it
    // lives. The feed is read, chosen, fetched and decoded here: the list
    // takes no more than the few notices it keeps.
    const std::shared_ptr<bool> alive = FListAlive;
    // The calls passed to Synchronize capture these local copies rather than the thread object.
    TVeyEventList* list = VeyEventsList;
    try {
        // The kept notices' pictures first: they show as soon as they are ready.
        if (!FPictures.empty()) {
            auto pictures = std::make_shared<std::vector<std::tuple<QString, QString, QImage>>>();
            for (const auto& [id, file] : FPictures)
                if (!Terminated()) pictures->emplace_back(id, file, ReadNoticePicture(file));
            // Dropped: the program's loop has ended; nothing is left to fetch for.
            if (!Synchronize([alive, list, pictures] {
                    if (*alive) list->TakePictures(*pictures);
                }))
                return;
        }
    } catch (...) {
    }
    try {
        if (!AppEventsFolderURL.isEmpty() && ForceFolders(DstFolder) &&
            DownloadFileToPath(AppEventsFolderURL + kEventsFile, DstFolder + kEventsFile)) {
            // TFeedSelection owns its notices through unique_ptr and cannot be copied; a
            // shared_ptr keeps the lambda that carries it copyable.
            auto selection = std::make_shared<TFeedSelection>(
                SelectFeedEvents(eventLinesIfAny(DstFolder + kEventsFile), FListed, FDroppedLower));
            for (const auto& e : selection->Kept) {
                const QString& name = e->ImageFileName;
                // After a request to stop, the remaining pictures are not fetched, but the notices
                // chosen are still handed over.
                if (name.isEmpty() || Terminated()) continue;
                if (!IsPlainEventFileName(name)) {
                    if (AppLog)
                        AppLog->LogW(
                            QStringLiteral("A notice picture outside the notices folder was skipped: ") +
                            name);
                    // The notice itself is kept and appears without a picture.
                    continue;
                }
                // Decoding here spares the user-interface thread the work. A failed download
                // leaves the notice without a picture.
                if (DownloadFileToPath(AppEventsFolderURL + name, DstFolder + name))
                    e->LoadPicture(DstFolder);
            }
            if (!Synchronize([alive, list, selection] {
                    if (*alive) list->TakeFeed(std::move(*selection));
                }))
                return;
        }
    } catch (...) {
    }
    // Each stage has its own try block, so a failed download or a bad picture does not keep the
    // internal notices from being set up.
    try {
        // The last act: dropped only once the program's loop has ended.
        static_cast<void>(Synchronize([alive, list] {
            if (*alive) list->InitInternalEvents();
        }));
    } catch (...) {
    }
}

int RunningEventDownloads() {
    return gDownloads.load();
}
