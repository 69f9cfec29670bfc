#pragma once
// The music catalogue: a folder described by text files (Tracks.dat, seven
// category files, Version.dat, NewTracks.dat) beside the folders Audio/ and
// Cover/ that hold the tracks and their covers. The program folder ships one
// under Audio/MusicLibrary/; each user works on a copy under the same path in
// the application-data folder, refreshed from the shipped one when that is
// newer, keeping the user's own tracks and favourites.
//
// Tracks.dat: one line a track, eleven fields each in double quotes, joined by
// commas (FileName, Author, Title, Duration, Keywords, Categories, Cover,
// Rating, IsFromSite, IsFavorites, IsUserTrack), written as UTF-16 LE with a
// byte-order mark and CR LF. A field holding `","` or a line break would shift
// the fields after it for good, so texts written for the user's own tracks
// have `"` replaced by "”" and line breaks by blanks; the shipped lines are
// written as they were read.
//
// Category files: INI text with a section per interface language ("english",
// "russian", ...), keys the category values, texts their shown names; the
// "english" section stands in for a missing language. Section and key names
// are matched without regard to letter case.
//
// Folder names here end with "/" (a missing one is added). User-interface
// thread, except where a routine says otherwise.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TBassPlayer;

class TLibraryTrack {
public:
    TLibraryTrack() { Clear(); }

    QString FileName; // inside Audio/, no folder
    QString Author;
    QString Title;
    int64_t Duration = 0; // ms
    QString Genre;        // not stored: the shown name of the first genre value
    QString Keywords;
    QString Categories; // "tag=value;tag=value"
    QString Cover;      // inside Cover/
    uint8_t Rating = 0;
    bool IsFromSite = true;
    bool IsFavorites = false;
    bool IsUserTrack = false;

    void Clear();
    // Copies through the line form (Genre becomes the raw first genre value);
    // nullptr clears.
    void Assign(const TLibraryTrack* Track);
    QString SaveToString() const;
    // Clears, then parses a line; a malformed line leaves the track empty.
    void LoadFromString(const QString& Str);
    bool IsEmpty() const { return FileName.isEmpty() && Duration < 1; }
    // The values of the entries of Categories that begin with Category.
    QStringList GetCategoryValues(const QString& Category) const;
    void SetCategoryValues(const QString& Category, const QStringList& Values);
    void SetCategoryValue(const QString& Category, const QString& Value) {
        SetCategoryValues(Category, {Value});
    }
    // The download name: lower-case hex MD5 of "FileName||Author||Title"
    // (characters outside ASCII as "?"), then FileName's extension.
    QString GetHashFileName() const;
    QString GetTitleStr() const;
};

class TLibraryCategory {
public:
    explicit TLibraryCategory(const QString& Tag) : FTag(Tag) {}

    void Clear();
    void LoadFromFile(const QString& FileName, const QString& Language);
    void FillToItems(QStringList* Strings) const;
    // -1 for an empty or unknown value (letter case ignored).
    int IndexOf(const QString& Value) const;
    QString GetValue(int Index) const;
    QString GetGUIValue(int Index) const;
    QString GetGUIValue(const QString& Value) const;
    // The keys whose shown name contains Str (letter case ignored); empty for
    // an empty Str.
    QStringList SearchValues(const QString& Str) const;

    const QString& Tag() const { return FTag; }
    int Count() const { return int(FValues.size()); }

private:
    QString FTag;
    QStringList FValues;    // keys, lower case
    QStringList FGUIValues; // shown names
};

using TDynArrayOfLibraryTracks = std::vector<TLibraryTrack*>;

class TVeyMusicLibrary {
public:
    TVeyMusicLibrary();
    ~TVeyMusicLibrary();
    TVeyMusicLibrary(const TVeyMusicLibrary&) = delete;
    TVeyMusicLibrary& operator=(const TVeyMusicLibrary&) = delete;

    int Count() const { return int(FTracks.size()); }
    // nullptr for an index out of range.
    TLibraryTrack* Tracks(int Index) const;
    int IndexOf(const TLibraryTrack* Track) const;

    TLibraryCategory& CategoryMoods() { return FCategoryMoods; }
    TLibraryCategory& CategoryGenres() { return FCategoryGenres; }
    TLibraryCategory& CategoryCategories() { return FCategoryCategories; }
    TLibraryCategory& CategoryTempo() { return FCategoryTempo; }
    TLibraryCategory& CategoryVocal() { return FCategoryVocal; }
    TLibraryCategory& CategoryTimes() { return FCategoryTimes; }
    TLibraryCategory& CategoryRating() { return FCategoryRating; }

    // Takes ownership; -1 for nullptr, else the index.
    int AddTrack(std::unique_ptr<TLibraryTrack> Track);
    bool DelTrack(int Index);
    bool DelTrack(const TLibraryTrack* Track) { return DelTrack(IndexOf(Track)); }
    bool MoveTrack(int OldIndex, int NewIndex);
    void Clear();
    // Creates Audio/ and Cover/ in an existing Folder; whether both exist then.
    static bool CreateFolders(const QString& Folder);
    // Reads the categories and Tracks.dat; empty and (with EditorMode)
    // file-less tracks are dropped. A missing folder leaves the library empty.
    void LoadFromFolder(const QString& Folder, const QString& Language, bool EditorMode);
    // Writes Tracks.dat (UTF-16 LE with BOM, through a temporary file); false
    // when the folder is missing or the write failed.
    bool SaveToFolder(const QString& Folder) const;
    int CheckCoverFileName(const QString& FileName) const;
    TDynArrayOfLibraryTracks SearchTracks(const TLibraryCategory* Category, const QString& Value) const;
    TDynArrayOfLibraryTracks SearchTracks(const QString& Str);
    TDynArrayOfLibraryTracks SearchFavoritesTracks() const;
    TDynArrayOfLibraryTracks SearchUserTracks() const;
    TDynArrayOfLibraryTracks SearchUserRating(const QString& Value) const;
    void SetFavoritesTracks(const TDynArrayOfLibraryTracks& ATracks);
    void SetUserTracks(const TDynArrayOfLibraryTracks& ATracks);

private:
    std::vector<std::unique_ptr<TLibraryTrack>> FTracks;
    TLibraryCategory FCategoryMoods{QStringLiteral("mood")};
    TLibraryCategory FCategoryGenres{QStringLiteral("genre")};
    TLibraryCategory FCategoryCategories{QStringLiteral("category")};
    TLibraryCategory FCategoryTempo{QStringLiteral("tempo")};
    TLibraryCategory FCategoryVocal{QStringLiteral("vocal")};
    TLibraryCategory FCategoryTimes{QStringLiteral("time")};
    TLibraryCategory FCategoryRating{QStringLiteral("rating")};
};

class TBassPlayer;

// What the music controller and the wizards open the catalogue with.
struct TFormMusicLibraryParams {
    QString AppID;
    QString AppTransName;
    QString SrcPath;        // shipped catalogue: <program folder>/Audio/MusicLibrary/
    QString DstAppDataPath; // the user's copy: <application data>/Audio/MusicLibrary/
    QString Language;       // lower-case language file name ("russian")
    bool IsBlackSkin = false;
    TBassPlayer* BassPlayer = nullptr; // the shared single-track player; not owned
    bool OtherMultimedia = false;
};

// Whether the user's copy must be refreshed from SrcFolder: the version texts
// are read as numbers with "." as separator whatever the locale (0 when not a
// number). A newer shipped version, or two texts that are both no number,
// delete DstFolder's Version.dat and answer true; otherwise true only when
// DstFolder is missing.
bool IsMusicLibraryOutdated(const QString& SrcFolder, const QString& DstFolder);
// Refreshes the user's copy when outdated, keeping favourites that still
// exist and appending the user's own tracks. Reports nothing.
void PrepareMusicLibrary(const TFormMusicLibraryParams& Params);
// The first free path of Folder + Name + Ext, then Name + Separator + 0, 1 ...
QString MakeUniqueMusicFileName(const QString& Folder, const QString& Name, const QString& Ext,
                                const QString& Separator);

struct TAudioFileInfo {
    int64_t Duration = 0; // ms; 0 when no player or the file does not open
    QString Title;
    QString Author;
};
// Duration through the player (cleared, opened, closed), title and author
// from the file name ("03_Blue_River - Slow Dance.mp3": Blue River, Slow Dance).
TAudioFileInfo GetAudioFileInfo(const QString& FileName, TBassPlayer* Player);

// Whether Name is a bare file name that stays inside its folder: not empty, no
// separator, not "." or "..". Catalogue names come from Tracks.dat, which a
// refresh or a user's folder may fill with anything.
bool IsBareMusicFileName(const QString& Name);
// Appends "/" when missing.
QString WithTrailingSlash(const QString& Folder);
// A warning line in the application log (when there is one); any thread.
void MusicLog(const QString& Line);
