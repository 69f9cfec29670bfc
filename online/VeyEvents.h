#pragma once
// The notices feed behind the events button: a short list of notices kept in
// a per-user folder (at most 5, never a dropped one again), fed by the site's
// events folder (events.dat and the pictures it names, fetched by a thread of
// its own) and by the program's own offers (internal notices).
//
// Folder: GetAppDataFolder(company, product) + "Events/", holding events.dat,
// internal_history.dat, delete_history.dat, the kept notices' pictures and
// "Sessions/" (the last download). Every file is UTF-16 LE with its mark and
// CR LF line ends. Everything that comes from the site is read defensively:
// a picture name is used only when it is a plain file name, so no notice
// reads or writes outside these folders.
//
// The list lives on the user-interface thread; the download thread touches it
// only through Synchronize, and not at all once the list is gone. Pictures
// are decoded on that thread too, at the size the list shows them, and kept
// on disk as they came (never encoded again).

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "Threads.h"

enum TEventType : uint8_t { etArticle, etLesson, etSale, etNews, etTemplates, etOthers };
enum TEventPriority : uint8_t { epNormal, epCritical };
// The audience code; notices of the second value are never listed.
enum TEventAvailable : uint8_t { eaAll, eaNone, eaOther };

// Date-times as days since 1899-12-30, the fraction being the time of day.
constexpr double kEarliestEventDate = -657434.0;   // 1 Jan 0100
constexpr double kLatestEventDate = 2958465.99999; // 31 Dec 9999, 23:59:59
// A notice read this many times or more no longer counts as new only for
// being critical.
constexpr int kCriticalEventRuns = 4;
// The most notices the list keeps.
constexpr int kMaxEventCount = 5;
// The box the notices list shows a notice's picture in, in pixels.
constexpr int kNoticePictureWidth = 48, kNoticePictureHeight = 38;

// The clock of the feed and the offers (tests set their own); the current
// moment when unset.
void SetEventsClock(std::function<QDateTime()> Clock);
QDateTime EventsNowDateTime();
double EventsNow();

class TVeyEventList;

class TVeyEvent {
public:
    TVeyEvent();
    virtual ~TVeyEvent();
    TVeyEvent(const TVeyEvent&) = delete;
    TVeyEvent& operator=(const TVeyEvent&) = delete;

    virtual void Clear();
    // New for the events button: not seen yet, or critical, not clicked and
    // read fewer than kCriticalEventRuns times.
    virtual bool IsActive() const;
    // May enter a list: an ID, none of ListEvents (may be null) with the same
    // ID (exact), today within its days, not of the second audience.
    virtual bool Init(const std::vector<TVeyEvent*>* ListEvents) const;

    // Clears the notice and reads the block that follows line FromIndexStr;
    // the index of the next "[event]" line, or the line count (0 for no
    // lines or a start past them). The picture is read from Folder (none
    // when Folder is empty).
    int LoadEvent(const QStringList* Strings, int FromIndexStr, const QString& Folder);
    // Takes the notice's picture file from Folder when its name is a plain
    // file name there (PictureFile); nothing is decoded. True when taken.
    bool LocatePicture(const QString& Folder);
    // LocatePicture, then decodes the picture (ReadNoticePicture); a picture
    // that does not decode is not taken. Off the user-interface thread.
    void LoadPicture(const QString& Folder);
    // Appends the notice's lines; its picture file, if any, is copied to
    // Folder as it is (nothing is written when it is there already).
    void SaveEvent(QStringList* Strings, const QString& Folder) const;

    QString EventID;
    double DateStart = kEarliestEventDate;
    double DateEnd = kLatestEventDate;
    uint8_t EventType = etTemplates;
    uint8_t EventPriority = epNormal;
    uint8_t EventAvailable = eaAll;
    QString Title;
    QString Text;
    QString EventURL;
    QString ImageFileName;
    bool IsInternalEvent = false;
    bool UserIsSee = false;
    bool UserIsClicked = false;
    int32_t CountRuns = 0;
    // The file the notice's picture came from (as downloaded, or shipped);
    // empty when it has none.
    QString PictureFile;
    // The picture as the list shows it (ReadNoticePicture); null when it has
    // none or it is not decoded yet.
    QImage PngImage;
};

// A notice's PNG picture decoded to fit twice the box the list shows it in
// (sharp on screens of double density); null when the file is no PNG or
// states more than 4096 x 4096 pixels. Any thread.
QImage ReadNoticePicture(const QString& File);

// What a merge takes from a feed: the notices that may enter the list (an
// ID, valid today, not listed, not repeated in the feed, never dropped
// before) up to the list's cap, in the feed's order, and the IDs of those
// that came after the cap (they count as dropped). Only the kept ones are
// ever fetched or decoded.
struct TFeedSelection {
    std::vector<std::unique_ptr<TVeyEvent>> Kept;
    QStringList Beyond;
};

// Reads a feed's lines block by block, in one pass. Listed: the IDs in the
// list (exact); DroppedLower: the dropped history in lower case. No picture
// is read.
TFeedSelection SelectFeedEvents(const QStringList& Lines, const QSet<QString>& Listed,
                                const QSet<QString>& DroppedLower, int Cap = kMaxEventCount);

class TVeyEventList {
public:
    using TListEvent = std::function<void(TVeyEventList*)>;

    // Loads the notices folder of the company and product, then starts the
    // download from EventsURLFolder (nothing is fetched when it is empty or
    // no web address).
    TVeyEventList(const QString& CompanyNameTrans, const QString& ProgrammNameTrans,
                  const QString& EventsURLFolder);
    // Writes the folder. A download still running leaves the list alone.
    ~TVeyEventList();
    TVeyEventList(const TVeyEventList&) = delete;
    TVeyEventList& operator=(const TVeyEventList&) = delete;

    void Clear();
    int Count() const { return int(List.size()); }
    int CountActive() const;
    TVeyEvent* GetEvent(int Index) const;
    int IndexOfEvent(const QString& EventID) const;
    // Takes VeyEvent (the list then owns it) when Init holds against the list,
    // after removing a notice of the same ID; true when taken. A refused
    // notice stays the caller's.
    bool AddEvent(TVeyEvent* VeyEvent);
    bool FoundInternalEventInHistory(const QString& EventID) const;
    void Change();
    // Merges the events.dat of Folder; the kept notices' pictures are
    // located there (decoded by the download thread for the notices the list
    // holds when it starts).
    void AddFromFolder(const QString& Folder);
    // Takes pictures decoded off the user-interface thread: (ID, file,
    // picture) for a notice still showing that file and not yet its picture.
    void TakePictures(const std::vector<std::tuple<QString, QString, QImage>>& Pictures);
    // Takes a selection made against this list: its notices go first (a
    // notice listed or dropped since is left out), the cap is kept and what
    // came beyond it is dropped for good.
    void TakeFeed(TFeedSelection Selection);
    QSet<QString> ListedIDs() const;
    QSet<QString> DroppedIDsLower() const;
    void LoadFromAppData();
    void SaveToAppData();
    void StartCheckEventsOnSite();
    void CheckMaxCountEvents();
    void InitInternalEvents();

    TListEvent OnChangeEvents;
    TListEvent OnInitInternalEvents;

    QString AppDataFolder;        // the notices folder, with a trailing "/"
    QString AppEventsFolderURL;   // the site's events folder, ending in "/"
    std::vector<TVeyEvent*> List; // owned, newest first
    QStringList EventListDeleted;
    QStringList FInternalEventsHistory;

private:
    // Read and cleared only on the user-interface thread: the download's
    // main-thread steps do nothing once it is false.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TVeyEventsDownloadThread : public TThread {
public:
    explicit TVeyEventsDownloadThread(TVeyEventList* List, std::shared_ptr<bool> ListAlive);
    ~TVeyEventsDownloadThread() override;

    QString DstFolder;
    QString AppEventsFolderURL;
    TVeyEventList* VeyEventsList = nullptr;

protected:
    void Execute() override;

private:
    std::shared_ptr<bool> FListAlive;
    // The list's IDs when the download started: the feed is chosen against
    // them on this thread, and checked again when the list takes it.
    QSet<QString> FListed;
    QSet<QString> FDroppedLower;
    // (ID, file) of the listed notices whose pictures are still to decode.
    std::vector<std::pair<QString, QString>> FPictures;
};

// Downloads still running (tests wait for them).
int RunningEventDownloads();

// The link with the notice's tags; a query after ".php" is dropped first.
QString GetNoticeURL(const QString& URL, const QString& TYPE, const QString& NAME);
// "max" and "-" the latest date, "min" the earliest; otherwise the first
// line that reads as "dd.MM.yyyy"; the current moment when none does.
double StrToEventDate(const QString& Text);
QString EventDateToStr(double Date);
QString DecodeEventText(const QString& Text);
QString EncodeEventText(const QString& Text);
// Fetches URL (http or https only) into FileName, replaced in one step; on
// any failure FileName is removed and the result is false.
bool DownloadFileToPath(const QString& URL, const QString& FileName);
// Whether a picture name from the site may be joined to a folder: a plain
// file name, no separator, not "." or "..".
bool IsPlainEventFileName(const QString& Name);
