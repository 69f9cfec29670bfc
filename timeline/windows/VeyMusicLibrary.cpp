/*
 * Keeps the music catalogue: a list of tracks, stored one per line in Tracks.dat, and seven
 * category tables that turn stored keys into texts of the user's language. The tables load before
 * the tracks, whose genre is translated through them. Searches give plain pointers to tracks the
 * library owns, valid until the track is deleted or the library is cleared, reloaded or destroyed.
 * When the shipped catalogue replaces the user's copy, PrepareMusicLibrary first takes out the
 * favourites and the user's own tracks, then copies the files and puts both back.
 */
#include "VeyMusicLibrary.h"

#include "BassPlayer.h"
#include "Localization.h"
#include "TextFiles.h"
#include "VeyLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <exception>

namespace {

const QString kTracksFile = QStringLiteral("Tracks.dat");
const QString kVersionFile = QStringLiteral("Version.dat");
// Must match the list in SaveToString and the indexes in LoadFromString. Genre is not among the
// fields, as it is derived from Categories.
constexpr int kTrackFields = 11;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A user's own text made safe for the line format: the format has no
// escaping, so a quote (which could form the field separator) and a line
// break (which would end the line) are replaced.
QString safeField(QString text) {
    text.replace(QLatin1Char('"'), QChar(0x201D));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// "True"/"False" in any case, or a number (0 false, any other true).
bool parseFlag(const QString& text, bool fallback) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    return ok ? value != 0 : fallback;
}

QString flagText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QStringList categoryEntries(const QString& categories) {
    QStringList entries;
    // Empty entries are dropped, so "genre=rock;;mood=calm;" gives two.
    for (const QString& entry : categories.split(QLatin1Char(';')))
        if (!entry.isEmpty()) entries.push_back(entry);
    return entries;
}

// A version text as a number, "." the separator whatever the user's locale;
// 0 when it is not a number.
double versionNumber(const QString& text) {
    bool ok = false;
    // The whole text is one decimal number: "1.10" reads as 1.1 and so ranks below "1.9". Infinity
    // and not-a-number count as 0 too.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The folder must end with a slash. A missing or unreadable version file gives an empty text, the
// same as an empty file.
QString readVersion(const QString& folder) {
    QString text;
    const QString file = folder + kVersionFile;
    if (QFileInfo(file).isFile() && ReadTextFile(file, &text)) return text.trimmed();
    return QString();
}

// Copies the tree src into dst, overwriting files; links are not followed.
void copyTree(const QString& src, const QString& dst) {
    QDir().mkpath(dst);
    QDirIterator it(src, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir from(src);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue;
        // Plain joining, so dst has to end with a slash.
        const QString target = dst + from.relativeFilePath(info.filePath());
        if (info.isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // QFile::copy refuses to overwrite, so the old file goes first. A file that cannot be
        // copied is logged and the rest of the tree still follows.
        QFile::remove(target);
        if (!QFile::copy(info.filePath(), target))
            MusicLog(QStringLiteral("MusicLibrary.CopyFailed ") + target);
    }
}

} // namespace

// ---- TLibraryTrack ------------------------------------------------------------------------

void TLibraryTrack::Clear() {
    FileName.clear();
    Author.clear();
    Title.clear();
    Duration = 0;
    Genre.clear();
    Keywords.clear();
    Categories.clear();
    Cover.clear();
    Rating = 0;
    IsFromSite = true;
    IsFavorites = false;
    IsUserTrack = false;
}

void TLibraryTrack::Assign(const TLibraryTrack* Track) {
    Clear();
    // Copying goes through the line format, so Genre comes back as the stored key and not as the
    // translated text the source may hold. A null source just clears the track.
    if (Track) LoadFromString(Track->SaveToString());
}

QString TLibraryTrack::SaveToString() const {
    // Only a user's own track has its texts changed for the format; the catalogue's texts are
    // written as they are.
    auto text = [this](const QString& field) { return IsUserTrack ? safeField(field) : field; };
    const QStringList fields = {
        text(FileName),       text(Author),          text(Title),          QString::number(Duration),
        text(Keywords),       text(Categories),      text(Cover),          QString::number(Rating),
        flagText(IsFromSite), flagText(IsFavorites), flagText(IsUserTrack)};
    QStringList parts;
    for (const QString& field : fields)
        parts.push_back(quoted(field));
    return parts.join(QLatin1Char(','));
}

void TLibraryTrack::LoadFromString(const QString& Str) {
    Clear();
    if (Str.isEmpty() || !Str.startsWith(QLatin1Char('"')) || !Str.endsWith(QLatin1Char('"'))) return;
    QString body = Str.size() >= 2 ? Str.mid(1, Str.size() - 2) : QString();
    // With the outer quotes gone, the separator between fields is quote, comma, quote. Turning it
    // into a line break lets one split do the work: a.mp3","Ann becomes the two pieces a.mp3 and
    // Ann.
    body.replace(QStringLiteral("\",\""), QStringLiteral("\n"));
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList pieces = body.split(QLatin1Char('\n'));
    // An empty last piece does not count as a field, so a line whose eleventh field is empty has
    // ten pieces and is refused. SaveToString ends with a flag text, which is not empty.
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    // A short line is not read in part: the track stays as Clear left it.
    if (pieces.size() < kTrackFields) return;
    FileName = pieces[0];
    Author = pieces[1];
    Title = pieces[2];
    bool ok = false;
    Duration = pieces[3].trimmed().toLongLong(&ok);
    if (!ok) Duration = 0;
    Keywords = pieces[4];
    Categories = pieces[5];
    Cover = pieces[6];
    const int rating = pieces[7].trimmed().toInt(&ok);
    Rating = ok ? static_cast<uint8_t>(rating) : 0;
    IsFromSite = parseFlag(pieces[8], true);
    IsFavorites = parseFlag(pieces[9], false);
    IsUserTrack = parseFlag(pieces[10], false);
    // A track may have several genres, but the first one stands for it. It is still a key here;
    // LoadFromFolder puts the shown text in its place.
    const QStringList genres = GetCategoryValues(QStringLiteral("genre"));
    Genre = genres.isEmpty() ? QString() : genres.first();
}

QStringList TLibraryTrack::GetCategoryValues(const QString& Category) const {
    QStringList values;
    for (const QString& entry : categoryEntries(Categories))
        if (entry.startsWith(Category)) values.push_back(entry.mid(Category.size() + 1));
    return values;
}

// Replaces the category's entries and leaves the others in order before the new ones:
// "genre=rock;mood=calm" with "jazz" for "genre" becomes "mood=calm;genre=jazz". An empty list
// removes the category.
void TLibraryTrack::SetCategoryValues(const QString& Category, const QStringList& Values) {
    QStringList entries;
    for (const QString& entry : categoryEntries(Categories))
        if (!entry.startsWith(Category)) entries.push_back(entry);
    for (const QString& value : Values)
        entries.push_back(Category + QLatin1Char('=') + value);
    Categories = entries.join(QLatin1Char(';')).trimmed();
}

QString TLibraryTrack::GetHashFileName() const {
    const QString text = FileName + QStringLiteral("||") + Author + QStringLiteral("||") + Title;
    QByteArray bytes;
    bytes.reserve(text.size());
    // The hash is taken over plain ASCII, with one "?" for each UTF-16 unit beyond it, so it does
    // not depend on the system's text encoding.
    for (const QChar c : text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    // The extension is kept with its dot: "song.mp3" gives 32 hexadecimal digits and ".mp3". A
    // name without a dot gives the digits alone.
    const int dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? FileName.mid(dot) : QString();
    return QString::fromLatin1(digest) + ext;
}

QString TLibraryTrack::GetTitleStr() const {
    // An author without a title is not shown; the file name then serves as the title.
    if (!Author.isEmpty() && !Title.isEmpty()) return Author + QStringLiteral(" - ") + Title;
    if (!Title.isEmpty()) return Title;
    return QFileInfo(FileName).fileName();
}

// ---- TLibraryCategory ---------------------------------------------------------------------

void TLibraryCategory::Clear() {
    FValues.clear();
    FGUIValues.clear();
}

void TLibraryCategory::LoadFromFile(const QString& FileName, const QString& Language) {
    Clear();
    if (!QFileInfo(FileName).isFile()) return;
    QString text;
    if (!ReadTextFile(FileName, &text)) return;
    TLangIniFile ini;
    ini.LoadFromText(text);
    QString section = Language;
    // A language the file does not have falls back to the English texts.
    if (!ini.SectionExists(section)) section = QStringLiteral("english");
    for (const QString& key : ini.Keys(section)) {
        // The key is lowered for ASCII letters only, while its text is read with the key as
        // written. Each key adds one entry to both lists, which keeps their indexes equal.
        QString lower = key;
        for (QChar& c : lower)
            if (c.unicode() < 0x80) c = c.toLower();
        FValues.push_back(lower);
        FGUIValues.push_back(ini.ReadString(section, key, QString()));
    }
}

void TLibraryCategory::FillToItems(QStringList* Strings) const {
    if (Strings) *Strings += FGUIValues;
}

int TLibraryCategory::IndexOf(const QString& Value) const {
    if (Value.isEmpty()) return -1;
    for (int i = 0; i < FValues.size(); ++i)
        if (FValues[i].compare(Value, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TLibraryCategory::GetValue(int Index) const {
    return Index >= 0 && Index < FValues.size() ? FValues[Index] : QString();
}

QString TLibraryCategory::GetGUIValue(int Index) const {
    return Index >= 0 && Index < FGUIValues.size() ? FGUIValues[Index] : QString();
}

QString TLibraryCategory::GetGUIValue(const QString& Value) const {
    // An unknown or empty value has index -1, which gives an empty text.
    return GetGUIValue(IndexOf(Value));
}

QStringList TLibraryCategory::SearchValues(const QString& Str) const {
    QStringList found;
    if (Str.isEmpty()) return found;
    const QLocale locale;
    const QString needle = locale.toLower(Str);
    // Looks in the texts the user sees, in any case of letters, but answers with the keys, since
    // tracks store keys.
    for (int i = 0; i < FGUIValues.size(); ++i)
        if (locale.toLower(FGUIValues[i]).contains(needle)) found.push_back(FValues[i]);
    return found;
}

// ---- TVeyMusicLibrary ---------------------------------------------------------------------

TVeyMusicLibrary::TVeyMusicLibrary() {
    Clear();
}

TVeyMusicLibrary::~TVeyMusicLibrary() = default;

TLibraryTrack* TVeyMusicLibrary::Tracks(int Index) const {
    return Index >= 0 && Index < Count() ? FTracks[size_t(Index)].get() : nullptr;
}

int TVeyMusicLibrary::IndexOf(const TLibraryTrack* Track) const {
    for (int i = 0; i < Count(); ++i)
        if (FTracks[size_t(i)].get() == Track) return i;
    return -1;
}

int TVeyMusicLibrary::AddTrack(std::unique_ptr<TLibraryTrack> Track) {
    if (!Track) return -1;
    FTracks.push_back(std::move(Track));
    return Count() - 1;
}

bool TVeyMusicLibrary::DelTrack(int Index) {
    if (Index < 0 || Index >= Count()) return false;
    // Erasing destroys the track, so pointers to it from earlier searches must be dropped by then.
    FTracks.erase(FTracks.begin() + Index);
    return true;
}

bool TVeyMusicLibrary::MoveTrack(int OldIndex, int NewIndex) {
    if (OldIndex == NewIndex || OldIndex < 0 || OldIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
        return false;
    auto track = std::move(FTracks[size_t(OldIndex)]);
    FTracks.erase(FTracks.begin() + OldIndex);
    // NewIndex is the place in the finished list. Moving 0 to 2 in A B C D leaves B C D, and the
    // insertion at 2 gives B C A D.
    FTracks.insert(FTracks.begin() + NewIndex, std::move(track));
    return true;
}

void TVeyMusicLibrary::Clear() {
    FTracks.clear();
    for (TLibraryCategory* c : {&FCategoryMoods, &FCategoryGenres, &FCategoryCategories, &FCategoryTempo,
                                &FCategoryVocal, &FCategoryTimes, &FCategoryRating})
        c->Clear();
}

bool TVeyMusicLibrary::CreateFolders(const QString& Folder) {
    const QString folder = WithTrailingSlash(Folder);
    // The folder itself has to exist already; only its two subfolders are created here.
    if (Folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QDir dir(folder);
    for (const char* sub : {"Audio", "Cover"})
        if (!dir.exists(QLatin1String(sub)) && !dir.mkdir(QLatin1String(sub))) return false;
    return dir.exists(QStringLiteral("Audio")) && dir.exists(QStringLiteral("Cover"));
}

void TVeyMusicLibrary::LoadFromFolder(const QString& Folder, const QString& Language, bool EditorMode) {
    // Cleared before any test, so a folder that cannot be read leaves an empty library and not the
    // previous one.
    Clear();
    const QString folder = WithTrailingSlash(Folder);
    if (Folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const std::pair<TLibraryCategory*, const char*> files[] = {
        {&FCategoryMoods, "Moods.dat"},           {&FCategoryGenres, "Genres.dat"},
        {&FCategoryCategories, "Categories.dat"}, {&FCategoryTempo, "Tempo.dat"},
        {&FCategoryVocal, "Vocal.dat"},           {&FCategoryTimes, "Times.dat"},
        {&FCategoryRating, "Ratings.dat"}};
    for (const auto& [category, file] : files)
        category->LoadFromFile(folder + QLatin1String(file), Language);
    QStringList lines;
    // Without a readable track file the category tables stay loaded, with no tracks.
    if (!ReadTextLines(folder + kTracksFile, &lines)) return;
    for (const QString& line : lines) {
        auto track = std::make_unique<TLibraryTrack>();
        track->LoadFromString(line);
        if (!track->Genre.isEmpty()) {
            track->Genre = FCategoryGenres.GetGUIValue(track->Genre);
            // The ampersand is doubled for controls that take a single one as a shortcut mark:
            // "R&B" becomes "R&&B". SaveToString does not write Genre, so neither this nor the
            // translation reaches the file.
            track->Genre.replace(QStringLiteral("&"), QStringLiteral("&&"));
        }
        if (track->IsEmpty()) continue;
        // In editor mode a track stays only if its audio file is present. The name is tested
        // first, so a name with a path in it cannot match a file in another folder.
        if (EditorMode && !(IsBareMusicFileName(track->FileName) &&
                            QFileInfo::exists(folder + QStringLiteral("Audio/") + track->FileName)))
            continue;
        FTracks.push_back(std::move(track));
    }
}

bool TVeyMusicLibrary::SaveToFolder(const QString& Folder) const {
    if (!CreateFolders(Folder)) return false;
    QStringList lines;
    for (const auto& track : FTracks)
        lines.push_back(track->SaveToString());
    return WriteTextLines(WithTrailingSlash(Folder) + kTracksFile, lines, TTextEncoding::teUtf16LE);
}

int TVeyMusicLibrary::CheckCoverFileName(const QString& FileName) const {
    // The given name loses its folder and is lowered, while the stored cover is compared as it
    // stands. The answer is the first track that uses the cover.
    const QString name = QFileInfo(FileName).fileName().toLower();
    for (int i = 0; i < Count(); ++i)
        if (FTracks[size_t(i)]->Cover == name) return i;
    return -1;
}

TDynArrayOfLibraryTracks TVeyMusicLibrary::SearchTracks(const TLibraryCategory* Category,
                                                        const QString& Value) const {
    TDynArrayOfLibraryTracks found;
    // Without a category or a value there is nothing to filter by, and the whole catalogue is
    // returned.
    const bool filter = Category && !Value.isEmpty();
    const QString entry = filter ? Category->Tag() + QLatin1Char('=') + Value : QString();
    for (const auto& track : FTracks)
        if (!filter || track->Categories.contains(entry)) found.push_back(track.get());
    return found;
}

TDynArrayOfLibraryTracks TVeyMusicLibrary::SearchTracks(const QString& Str) {
    TDynArrayOfLibraryTracks found;
    // The text is first looked up in the category tables, and each hit becomes an entry of the
    // form tag=key. A track then matches by its own texts or by any such entry. Ratings are left
    // out.
    QStringList entries;
    for (const TLibraryCategory* c : {&FCategoryMoods, &FCategoryGenres, &FCategoryCategories,
                                      &FCategoryTempo, &FCategoryVocal, &FCategoryTimes})
        for (const QString& key : c->SearchValues(Str))
            entries.push_back(c->Tag() + QLatin1Char('=') + key);
    const QLocale locale;
    const QString needle = locale.toLower(Str);
    for (const auto& track : FTracks) {
        // An empty search text is contained in every title, so it finds all tracks.
        bool match = locale.toLower(track->Title).contains(needle) ||
                     locale.toLower(track->Author).contains(needle) ||
                     locale.toLower(track->Keywords).contains(needle);
        for (int i = 0; !match && i < entries.size(); ++i)
            match = track->Categories.contains(entries[i]);
        if (match) found.push_back(track.get());
    }
    return found;
}

TDynArrayOfLibraryTracks TVeyMusicLibrary::SearchFavoritesTracks() const {
    TDynArrayOfLibraryTracks found;
    for (const auto& track : FTracks)
        if (track->IsFavorites) found.push_back(track.get());
    return found;
}

TDynArrayOfLibraryTracks TVeyMusicLibrary::SearchUserTracks() const {
    TDynArrayOfLibraryTracks found;
    for (const auto& track : FTracks)
        if (track->IsUserTrack) found.push_back(track.get());
    return found;
}

TDynArrayOfLibraryTracks TVeyMusicLibrary::SearchUserRating(const QString& Value) const {
    bool ok = false;
    int rating = Value.trimmed().toInt(&ok);
    // A value that is not a number counts as 0 and finds the tracks rated 0.
    if (!ok) rating = 0;
    TDynArrayOfLibraryTracks found;
    for (const auto& track : FTracks)
        if (track->Rating == rating) found.push_back(track.get());
    return found;
}

void TVeyMusicLibrary::SetFavoritesTracks(const TDynArrayOfLibraryTracks& ATracks) {
    for (const TLibraryTrack* given : ATracks) {
        if (!given) continue;
        for (const auto& track : FTracks)
            if (track->FileName == given->FileName) {
                track->IsFavorites = true;
                break;
            }
    }
}

void TVeyMusicLibrary::SetUserTracks(const TDynArrayOfLibraryTracks& ATracks) {
    for (const TLibraryTrack* given : ATracks) {
        if (!given) continue;
        // The library gets tracks of its own, so the given ones may go afterwards. The favourite
        // mark is not carried over; SetFavoritesTracks has to set it later.
        auto track = std::make_unique<TLibraryTrack>();
        track->FileName = given->FileName;
        track->Author = given->Author;
        track->Title = given->Title;
        track->Duration = given->Duration;
        track->IsFromSite = false;
        track->IsUserTrack = true;
        FTracks.push_back(std::move(track));
    }
}

// ---- free routines ------------------------------------------------------------------------

QString WithTrailingSlash(const QString& Folder) {
    // An empty folder stays empty: with a slash added it would name the root of the file system.
    if (Folder.isEmpty() || Folder.endsWith(QLatin1Char('/'))) return Folder;
    return Folder + QLatin1Char('/');
}

bool IsBareMusicFileName(const QString& Name) {
    // Both kinds of slash are refused on every platform, so a name joined to a folder stays
    // directly inside that folder.
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\')) && !Name.contains(QChar(0));
}

bool IsMusicLibraryOutdated(const QString& SrcFolder, const QString& DstFolder) {
    const QString src = WithTrailingSlash(SrcFolder), dst = WithTrailingSlash(DstFolder);
    const QString srcText = readVersion(src), dstText = readVersion(dst);
    const bool dstMissing = DstFolder.isEmpty() || !QFileInfo(dst).isDir();
    // Equal texts mean the same version, and then only a missing folder asks for a copy. Two
    // missing version files are equal as well.
    if (srcText == dstText) return dstMissing;
    const double srcVersion = versionNumber(srcText), dstVersion = versionNumber(dstText);
    // A shipped 2.1 against the user's 2.0 is outdated, the reverse is not. Two different texts
    // that both count as 0 cannot be ordered, so the shipped one wins.
    if (srcVersion > dstVersion || (srcVersion == 0 && dstVersion == 0)) {
        // The question thus has an effect. Should the copying stop before the new version file
        // arrives, the user's folder has no version and counts as outdated next time, provided the
        // shipped folder has a version text.
        if (!DstFolder.isEmpty()) QFile::remove(dst + kVersionFile);
        return true;
    }
    return dstMissing;
}

void PrepareMusicLibrary(const TFormMusicLibraryParams& Params) {
    try {
        if (Params.SrcPath.isEmpty() || Params.DstAppDataPath.isEmpty()) return;
        if (!IsMusicLibraryOutdated(Params.SrcPath, Params.DstAppDataPath)) return;
        const QString language = Params.Language.isEmpty() ? QStringLiteral("russian") : Params.Language;
        const QString dst = WithTrailingSlash(Params.DstAppDataPath);
        TVeyMusicLibrary old;
        // Has to be read before copyTree, which may overwrite the user's track file with the
        // shipped one.
        old.LoadFromFolder(dst, language, false);
        // Copies of what the user made: the old library goes before the new one loads.
        std::vector<std::unique_ptr<TLibraryTrack>> favourites, users;
        for (const TLibraryTrack* t : old.SearchFavoritesTracks()) {
            favourites.push_back(std::make_unique<TLibraryTrack>());
            favourites.back()->Assign(t);
        }
        for (const TLibraryTrack* t : old.SearchUserTracks()) {
            users.push_back(std::make_unique<TLibraryTrack>());
            users.back()->Assign(t);
        }
        copyTree(WithTrailingSlash(Params.SrcPath), dst);
        // With nothing to put back, the copied files stay exactly as shipped.
        if (favourites.empty() && users.empty()) return;
        TVeyMusicLibrary fresh;
        fresh.LoadFromFolder(dst, language, false);
        TDynArrayOfLibraryTracks userRefs, favouriteRefs;
        for (const auto& t : users)
            userRefs.push_back(t.get());
        for (const auto& t : favourites)
            favouriteRefs.push_back(t.get());
        // User tracks go in first: they arrive without their favourite mark, and
        // SetFavoritesTracks can mark only what is already in the list.
        fresh.SetUserTracks(userRefs);
        fresh.SetFavoritesTracks(favouriteRefs);
        fresh.SaveToFolder(dst);
    } catch (const std::exception& e) {
        // A failure ends up in the log and does not reach the caller.
        MusicLog(QStringLiteral("MusicLibrary.Prepare ") + QString::fromUtf8(e.what()));
    }
}

QString MakeUniqueMusicFileName(const QString& Folder, const QString& Name, const QString& Ext,
                                const QString& Separator) {
    const QString folder = WithTrailingSlash(Folder);
    QString path = folder + Name + Ext;
    // With "_" as the separator, a taken "song.mp3" leads to "song_0.mp3", then "song_1.mp3". No
    // file is created, so the name is free only until someone uses it.
    for (int i = 0; QFileInfo::exists(path); ++i)
        path = folder + Name + Separator + QString::number(i) + Ext;
    return path;
}

TAudioFileInfo GetAudioFileInfo(const QString& FileName, TBassPlayer* Player) {
    TAudioFileInfo info;
    if (Player) {
        try {
            // The caller's player is used for measuring and loses the file it had. A file that
            // fails to open or throws still gets its title from the name below.
            Player->ClearParams();
            Player->SetFileName(FileName);
            if (Player->Open()) info.Duration = std::max<int64_t>(0, Player->Length());
            Player->Close();
        } catch (const std::exception&) {
            info.Duration = 0;
        }
    }
    QString name = QFileInfo(FileName).completeBaseName();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString title = name;
    // Skips a leading track number: "01_Ann - Song" is "01 Ann - Song" by now, and the title
    // starts at "Ann". A name made of digits alone, such as "1999", keeps them.
    for (int i = 0; i + 1 < name.size(); ++i)
        if (name[i] != QLatin1Char(' ') && !name[i].isDigit()) {
            title = name.mid(i);
            break;
        }
    // The first " - " parts author and title, so "Ann - Song - Live" gives "Ann" and "Song -
    // Live".
    const int dash = title.indexOf(QStringLiteral(" - "));
    if (dash >= 0) {
        info.Author = title.left(dash);
        title = title.mid(dash + 3);
    }
    // A name that ends with the dash leaves no title, and the whole name is used.
    info.Title = title.isEmpty() ? name : title;
    return info;
}

void MusicLog(const QString& Line) {
    // Lines written while there is no program log are dropped.
    if (AppLog) AppLog->LogW(Line);
}
