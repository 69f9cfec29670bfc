#pragma once
// The effects catalogue and its usage counters.
//
// An effect is a one-slide template in a folder of the per-user catalogue
// Templates/Effects2/ (<category folder>/<effect folder>/ with Info.txt,
// Preview.jpg, Template.tmpfs). TEffectsSlideManager knows every effect and
// category of it and keeps what it read in the cache Effects.dat, which a
// normal start trusts instead of reading every folder; the user's favourites
// are in Favorites.dat. TMiniTrackingEffects counts views, applies and
// favourite marks per effect in three files of the same folder and posts them
// to the statistics gateway (only when that link is configured).
//
// Folder arguments are the catalogue folder; a missing trailing "/" is added.
// Path fields (an effect's <category>/<effect>/, a category's
// Effects2/<category>/) use "/" and always end with it; a cache written with
// backslashes reads the same.
#include "InfoText.h"
#include "Threads.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The folder with a trailing "/" (empty stays empty).
QString EffectsFolder(const QString& Path);

// The four edition tier words, lowest first. The effects catalogue gives the
// first to an effect without a Version; the show templates use all four.
constexpr int kEditionTierCount = 4;
const QString& EditionTierWord(int Index);
// The tier's fixed constant (five or six capitals and digits); empty for an
// index out of range.
const QString& EditionTierConstant(int Index);
// The key a tier word adds to a show template's package name: the tier's
// word and constant joined as that tier's rule says; empty for another word.
QString EditionTierKey(const QString& Tier);

// Browser tags of the effects page's three pseudo-effects and the names the
// favourites and the counters hold them under.
constexpr int kEffectTagPanZoom = -999;
constexpr int kEffectTagAnimPhoto = -997;
constexpr int kEffectTagAnimPath = -996;
inline const QString kPanZoomDialog = QStringLiteral("PanZoomDialog");
inline const QString kAnimPhotoDialog = QStringLiteral("AnimPhotoDialog");
inline const QString kAnimPathDialog = QStringLiteral("AnimPathDialog");
// The pseudo-effect name of a tag; empty for any other tag.
QString PseudoEffectName(int Tag);

// One effect. Categorys and SubCategorys have equal length (pair j).
struct TEffectSlideInfo {
    QString ID;
    QString Version;
    QString Name;
    QStringList Categorys;
    QStringList SubCategorys;
    QString Tags;
    QString ApplyMode;
    QString PreviewPhoto;
    QString DataStr1;
    QString DataStr2;
    QString DataStr3;
    QString Path; // <category folder>/<effect folder>/
};
// Version the first tier word, everything else empty.
void ClearEffectInfo(TEffectSlideInfo& Info);

// One category. Name is also the key that effects use in Cat<k>.
struct TEffectsSlideCategory {
    QString Name;
    QString NameUser;
    QImage Icon; // null: none
    QDateTime DateFirstLoad;
    QStringList SubCategorys; // each once, letter case ignored; may hold ""
    QString Path;             // Effects2/<category folder>/; empty when known only from effects
};

class TEffectsSlideManager {
public:
    TEffectsSlideManager() = default;
    ~TEffectsSlideManager() { Clear(); }
    TEffectsSlideManager(const TEffectsSlideManager&) = delete;
    TEffectsSlideManager& operator=(const TEffectsSlideManager&) = delete;

    std::vector<TEffectSlideInfo> Effects;
    bool IsModifiedFavorites = false;
    QStringList FavoritesEffects; // an emptied slot is ""
    std::vector<TEffectsSlideCategory> EffectsCategorys;
    bool IsModifiedEffectsList = false;
    QString LastPath;
    // The interface language's name ("English", "Russian" …) that picks the
    // Name-<Language> keys and the code page of files without a mark; the
    // owner sets it before loading.
    QString Language;

    // The time a new category is stamped with; tests replace it.
    static std::function<QDateTime()>& Clock();

    void Clear();
    void LoadEffects(const QString& Path, bool IgnoreFastFile);
    // Writes Effects.dat when the catalogue changed and Favorites.dat when
    // the favourites did.
    void SaveEffects(const QString& Path);
    void DelFileForFastLoad(const QString& Path);

    // Ascending catalogue indexes; both names empty list every effect.
    std::vector<int> GetEffectsFromCategory(const QString& Category, const QString& SubCategory) const;
    std::vector<int> GetEffectsFromSearch(const QString& Str) const;

    int IndexOfEffectID(const QString& ID) const;
    // By the last two folder levels of a file path inside the effect folder.
    int IndexOfEffectPath(const QString& FilePath) const;
    int IndexOfCategory(const QString& Name) const;

    // Favourites by browser tag: a catalogue index or a pseudo-effect tag.
    void AddFavorite(int Tag);
    void DelFavorite(int Tag);
    bool IsFavorite(int Tag) const;
    void LoadFavorites(const QString& FileName);
    void SaveFavorites(const QString& FileName);

    // The cache alone (the load's steps, open for the benchmark and the fuzz
    // harness). SaveFastFile deletes EffectsNotCheck.dat once written.
    void LoadFastFile(const QString& FileName);
    bool SaveFastFile(const QString& FileName);

private:
    void LoadEffectsFromFolders(const QString& Path);
    bool ReadEffectInfo(const QString& FileName, TEffectSlideInfo& Info) const;
    bool WriteEffectInfo(const QString& FileName, const TEffectSlideInfo& Info) const;
    void AddEffect(const TEffectSlideInfo& Info);
    void AddCategory(const TEffectsSlideCategory& Category);
    void UpdateCategorysFromEffects();
    QString FavoriteEntry(int Tag) const;
};

// Whether the effect folder's Params.dat holds the line "ReplaceTime=True"
// (letter case ignored): the slide then takes the effect slide's duration.
bool ReadEffectReplaceTime(const QString& EffectFolder);

// The usage counters of the effects. A counter line is
// "<ID>||<category>||<name>=<count>".
class TMiniTrackingEffects : public TThread {
public:
    TMiniTrackingEffects();
    ~TMiniTrackingEffects() override;

    QStringList ViewEffectsList, ApplyEffectsList, FavoritesEffectsList;
    int LastCountRun = 0;
    QDateTime LastDateSend;
    // What the thread posts: the lists' texts taken by SendTrackingRequest.
    QString ViewEffectsListStr, ApplyEffectsListStr, FavoritesEffectsListStr;

    // The clock of the send rule; tests replace it.
    static std::function<QDateTime()>& Clock();

    void AddViewEffect(const QString& ID, const QString& CategoryName, const QString& Name);
    void AddApplyEffect(const QString& ID, const QString& CategoryName, const QString& Name);
    void AddFavoritesEffect(const QString& ID, const QString& CategoryName, const QString& Name);
    void DelFavoritesEffect(const QString& ID, const QString& CategoryName, const QString& Name);
    static int IndexOfEffect(const QStringList& List, const QString& ID, const QString& Name,
                             const QString& Category);

    void LoadEffects(const QString& Path);
    void SaveEffects(const QString& Path);
    void DeleteFileEffects(const QString& Path);

    // Whether a send is due (never without a statistics gateway link); when
    // it is, the lists move into the snapshots.
    bool SendTrackingRequest();
    void SendTracking() { Start(); }
    // The message of the snapshots (UTF-8 JSON text).
    QByteArray BuildBody() const;

protected:
    void Execute() override;

private:
    static void Count(QStringList& List, const QString& ID, const QString& CategoryName, const QString& Name);
};
