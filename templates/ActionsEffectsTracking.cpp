// The effects' usage counters: three counter files in the catalogue folder
// and the one post of a start to the statistics gateway.
#include "ActionsEffects.h"

#include "CommonUtils.h"
#include "HttpClient.h"
#include "TextFiles.h"
#include "TrackingUtils.h"
#include "WebLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// The view file opens with the date of the last send and the apply file with a run number, each
// followed by counter lines; the favourites file holds counter lines alone. LoadEffects takes
// those two first lines off before it keeps the rest, so both methods must agree on the layout.
const QString kViewFile = QStringLiteral("TrackView.dat");
const QString kApplyFile = QStringLiteral("TrackApply.dat");
const QString kFavoritesFile = QStringLiteral("TrackFavorites.dat");
const QString kKeySeparator = QStringLiteral("||");

// A stored line is this key, '=' and a count, such as 7||Love||Hearts=3. BuildBody splits it back
// by position, so the order of the three parts must stay.
QString lineKey(const QString& ID, const QString& Category, const QString& Name) {
    return ID + kKeySeparator + Category + kKeySeparator + Name;
}

// The date of the first line: ISO as we write it, else the short date of the
// user's locale (a two-digit year is taken in this century).
QDateTime readDate(const QString& Text, const QDateTime& Default) {
    QDate date = QDate::fromString(Text.trimmed(), Qt::ISODate);
    if (!date.isValid()) date = QLocale::system().toDate(Text.trimmed(), QLocale::ShortFormat);
    if (!date.isValid()) return Default;
    // A short date such as 05.03.24 is read as 1924 and becomes 2024; years from 1950 on stay as
    // read.
    if (date.year() < 1950) date = date.addYears(100);
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// One clock shared by all instances; while it is empty, trackingNow uses the system time.
std::function<QDateTime()>& TMiniTrackingEffects::Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}

static QDateTime trackingNow() {
    const auto& clock = TMiniTrackingEffects::Clock();
    return clock ? clock() : QDateTime::currentDateTime();
}

TMiniTrackingEffects::TMiniTrackingEffects() : LastDateSend(trackingNow()) {}

TMiniTrackingEffects::~TMiniTrackingEffects() {
    // Execute reads the snapshots: wait for a running post while they exist.
    if (Started() && !Finished()) WaitFor();
}

int TMiniTrackingEffects::IndexOfEffect(const QStringList& List, const QString& ID, const QString& Name,
                                        const QString& Category) {
    // The '=' closes the name, so that Heart does not match a line for Hearts. Both sides are
    // lowered, which makes the search ignore case.
    const QString key = (lineKey(ID, Category, Name) + QLatin1Char('=')).toLower();
    for (int i = 0; i < List.size(); ++i)
        if (List[i].toLower().startsWith(key)) return i;
    return -1;
}

void TMiniTrackingEffects::Count(QStringList& List, const QString& ID, const QString& CategoryName,
                                 const QString& Name) {
    const int i = IndexOfEffect(List, ID, Name, CategoryName);
    const QString key = lineKey(ID, CategoryName, Name);
    if (i < 0) {
        List << key + QStringLiteral("=1");
        return;
    }
    bool ok = false;
    qint64 count = List[i].mid(key.size() + 1).toLongLong(&ok);
    // An unreadable count is taken as 1, so this call stores 2.
    if (!ok) count = 1;
    // The line keeps its stored spelling of the key, even when the caller's differs in case.
    List[i] = List[i].left(key.size() + 1) + QString::number(count + 1);
}

void TMiniTrackingEffects::AddViewEffect(const QString& ID, const QString& CategoryName,
                                         const QString& Name) {
    Count(ViewEffectsList, ID, CategoryName, Name);
}

void TMiniTrackingEffects::AddApplyEffect(const QString& ID, const QString& CategoryName,
                                          const QString& Name) {
    Count(ApplyEffectsList, ID, CategoryName, Name);
}

void TMiniTrackingEffects::AddFavoritesEffect(const QString& ID, const QString& CategoryName,
                                              const QString& Name) {
    // Favourites are marks, not tallies: marking an effect twice leaves one line with the count 1.
    if (IndexOfEffect(FavoritesEffectsList, ID, Name, CategoryName) < 0)
        FavoritesEffectsList << lineKey(ID, CategoryName, Name) + QStringLiteral("=1");
}

void TMiniTrackingEffects::DelFavoritesEffect(const QString& ID, const QString& CategoryName,
                                              const QString& Name) {
    const int i = IndexOfEffect(FavoritesEffectsList, ID, Name, CategoryName);
    if (i >= 0) FavoritesEffectsList.removeAt(i);
}

// Everything is reset first, so a missing or empty file leaves its list empty, the run number 0 or
// the send date at the present time.
void TMiniTrackingEffects::LoadEffects(const QString& PathIn) {
    const QString Path = EffectsFolder(PathIn);
    LastCountRun = 0;
    LastDateSend = trackingNow();
    ViewEffectsList.clear();
    ApplyEffectsList.clear();
    FavoritesEffectsList.clear();
    QStringList lines;
    if (ReadTextLines(Path + kViewFile, &lines) && !lines.isEmpty()) {
        LastDateSend = readDate(lines.takeFirst(), LastDateSend);
        ViewEffectsList = lines;
    }
    lines.clear();
    if (ReadTextLines(Path + kApplyFile, &lines) && !lines.isEmpty()) {
        bool ok = false;
        const int run = lines.takeFirst().trimmed().toInt(&ok);
        // A first line that is not a number is still dropped, and the run number stays 0.
        if (ok) LastCountRun = run;
        ApplyEffectsList = lines;
    }
    lines.clear();
    if (ReadTextLines(Path + kFavoritesFile, &lines) && !lines.isEmpty()) FavoritesEffectsList = lines;
}

void TMiniTrackingEffects::SaveEffects(const QString& PathIn) {
    const QString Path = EffectsFolder(PathIn);
    // Only the day is written, so after a reload the last send counts from midnight.
    WriteTextLines(Path + kViewFile, QStringList{LastDateSend.date().toString(Qt::ISODate)} + ViewEffectsList,
                   TTextEncoding::teUtf16LE);
    // The file gets the next run number while LastCountRun stays as loaded; saving twice after one
    // load therefore advances it once.
    WriteTextLines(Path + kApplyFile,
                   QStringList{QString::number(qint64(LastCountRun) + 1)} + ApplyEffectsList,
                   TTextEncoding::teUtf16LE);
    WriteTextLines(Path + kFavoritesFile, FavoritesEffectsList, TTextEncoding::teUtf16LE);
}

// Only the files go; the lists in memory stay, and a later SaveEffects writes them again.
void TMiniTrackingEffects::DeleteFileEffects(const QString& PathIn) {
    const QString Path = EffectsFolder(PathIn);
    QFile::remove(Path + kViewFile);
    QFile::remove(Path + kApplyFile);
    QFile::remove(Path + kFavoritesFile);
}

// Decides whether a post is due and, if so, moves the counts into the snapshot strings that
// Execute sends. True means the snapshots are ready; the post itself is not started here.
bool TMiniTrackingEffects::SendTrackingRequest() {
    // Off unless the program is configured with a statistics gateway: the
    // counts then stay in their files.
    if (WebLink(TWebLink::StatisticsGate).isEmpty()) return false;
    if (ViewEffectsList.isEmpty() && ApplyEffectsList.isEmpty() && FavoritesEffectsList.isEmpty())
        return false;
    const QDateTime now = trackingNow();
    // Whole days, so 47 hours give 1. The absolute value lets a stored date in the future, as
    // after a clock change, age as well.
    const qint64 days = qAbs(LastDateSend.secsTo(now)) / 86400;
    // Run numbers up to 2 post without waiting; from 3 on, two full days must have passed.
    if (LastCountRun > 2 && days < 2) return false;
    LastDateSend = now;
    ViewEffectsListStr = ViewEffectsList.join(QStringLiteral("\r\n"));
    ApplyEffectsListStr = ApplyEffectsList.join(QStringLiteral("\r\n"));
    FavoritesEffectsListStr = FavoritesEffectsList.join(QStringLiteral("\r\n"));
    // Emptied only after the join above, so that a later save does not store counts already handed
    // to the post.
    ViewEffectsList.clear();
    ApplyEffectsList.clear();
    FavoritesEffectsList.clear();
    return true;
}

QByteArray TMiniTrackingEffects::BuildBody() const {
    auto quoted = [](const QString& Text) { return QLatin1Char('"') + EscapeText(Text) + QLatin1Char('"'); };
    QString body = QStringLiteral("{\"EffectsData\": {");
    body += QStringLiteral("\"HashPC\": ") + quoted(GetHardID()) + QLatin1Char(',');
    auto addList = [&](const QString& Snapshot, const QString& Member) {
        // Numbers only the lines that are accepted, so the member names run without gaps and start
        // at 1 for each list, as in ViewEffect1, ViewEffect2.
        int n = 0;
        for (const QString& line : Snapshot.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? line : line.left(eq);
            const QStringList parts = key.split(kKeySeparator);
            if (parts.size() < 3) continue;
            ++n;
            body += quoted(Member + QString::number(n)) + QStringLiteral(": {");
            body += QStringLiteral("\"EffectName\": ") + quoted(parts[2]) + QLatin1Char(',');
            body += QStringLiteral("\"EffectCat\": ") + quoted(parts[1]) + QLatin1Char(',');
            body += QStringLiteral("\"EffectId\": ") + quoted(parts[0]) + QLatin1Char(',');
            // The count is sent as text, and as an empty string when the line has no '='.
            body += QStringLiteral("\"Count\": ") + quoted(eq < 0 ? QString() : line.mid(eq + 1)) +
                    QStringLiteral("},");
        }
    };
    addList(ViewEffectsListStr, QStringLiteral("ViewEffect"));
    addList(ApplyEffectsListStr, QStringLiteral("ApplyEffect"));
    addList(FavoritesEffectsListStr, QStringLiteral("FavoritesEffect"));
    // Each member is written with a trailing comma, which JSON does not allow after the last one.
    // With no usable lines this removes the comma after HashPC.
    if (body.endsWith(QLatin1Char(','))) body.chop(1);
    body += QStringLiteral("}}");
    return body.toUtf8();
}

// Works from the snapshots alone, so the lists can go on counting while the post runs.
void TMiniTrackingEffects::Execute() {
    try {
        HttpPostJson(WebLink(TWebLink::StatisticsGate), BuildBody());
    } catch (...) {
        // A failed post loses its counts; nothing else depends on it.
    }
}
