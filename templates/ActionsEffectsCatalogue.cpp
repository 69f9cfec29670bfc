// The effects catalogue: the folder scan, the cache, the listings and the
// favourites.
#include "ActionsEffects.h"

#include "CommonUtils.h"
#include "DocumentFormat.h"
#include "TextFiles.h"
#include "VeyFilesUtils.h"
#include "VeyLog.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace {

// These names are joined to the catalogue folder, which EffectsFolder has given its closing "/".
const QString kCacheName = QStringLiteral("Effects.dat");
// While a file of this name lies in the catalogue folder, LoadEffects scans the folders even when
// the cache loads well. SaveFastFile deletes it once a new cache is written.
const QString kNotCheckName = QStringLiteral("EffectsNotCheck.dat");
const QString kFavoritesName = QStringLiteral("Favorites.dat");
const QString kCacheRoot = QStringLiteral("EffectsData");
constexpr int kEffectIdLength = 35;

// A stored relative folder of Levels plain names ending with "/", or empty:
// the cache is outside input, and its paths are joined to the catalogue
// folder, so one that is absolute or climbs (".."), or has another depth,
// names nothing.
QString plainRelativeFolder(QString Path, int Levels) {
    // Separators are unified before any test, so "Winter\Snow" is split and judged as
    // "Winter/Snow".
    Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (Path.isEmpty()) return {};
    const QStringList parts = Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The leading slash needs its own test: SkipEmptyParts drops the empty first part, so
    // "/Winter/Snow" would otherwise count as two plain names.
    if (Path.startsWith(QLatin1Char('/')) || parts.size() != Levels) return {};
    // The count alone doesn't stop a climb: "../Snow" has two parts and passes for Levels 2, and
    // is refused here. The colon refuses a drive such as "C:".
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return {};
    // Rebuilding from the parts drops doubled slashes and leaves one at the end: "Winter//Snow"
    // becomes "Winter/Snow/", a form that can be compared with the paths the folder scan makes.
    return parts.join(QLatin1Char('/')) + QLatin1Char('/');
}

// A missing picture and an unreadable one both give a null image, so an icon that fails to load
// doesn't stop the category from being listed.
QImage loadIcon(const QString& FileName) {
    QImage icon;
    if (QFileInfo::exists(FileName) && !icon.load(FileName)) icon = QImage();
    return icon;
}

const QString& firstTier() {
    return EditionTierWord(0);
}

} // namespace

// An empty path stays empty: with a "/" added it would name the root of the file system.
QString EffectsFolder(const QString& Path) {
    if (Path.isEmpty() || Path.endsWith(QLatin1Char('/'))) return Path;
    return Path + QLatin1Char('/');
}

namespace {
// Each tier's word and the constant its download key is made with.
struct TEditionTier {
    QString Word;
    QString Constant;
};
// The table is built at the first call, so other static initialisers may use it. The row order
// matters: it is the Index of EditionTierWord and EditionTierConstant, and it decides which
// arrangement EditionTierKey uses.
const std::array<TEditionTier, kEditionTierCount>& editionTiers() {
    static const std::array<TEditionTier, kEditionTierCount> tiers = {{
        {QStringLiteral("BRONZE"), QStringLiteral("K7QX2")},
        {QStringLiteral("SILVER"), QStringLiteral("M4R9TZ")},
        {QStringLiteral("GOLD"), QStringLiteral("W8N3P")},
        {QStringLiteral("PLATINUM"), QStringLiteral("H5J6V2")},
    }};
    return tiers;
}
} // namespace

// An index outside the table gives a reference to a static empty string, so the returned reference
// stays valid after the call in either case.
const QString& EditionTierWord(int Index) {
    static const QString none;
    return Index >= 0 && Index < kEditionTierCount ? editionTiers()[size_t(Index)].Word : none;
}

const QString& EditionTierConstant(int Index) {
    static const QString none;
    return Index >= 0 && Index < kEditionTierCount ? editionTiers()[size_t(Index)].Constant : none;
}

// The constant is found by the word, compared with letter case, while the arrangement below is
// chosen by the word's position in the table. Swapping two rows would therefore change the keys of
// both tiers.
QString EditionTierKey(const QString& Tier) {
    const QString& c = [&]() -> const QString& {
        for (int i = 0; i < kEditionTierCount; ++i)
            if (editionTiers()[size_t(i)].Word == Tier) return editionTiers()[size_t(i)].Constant;
        static const QString none;
        return none;
    }();
    // With word W and constant C the tiers from index 0 to 3 give C+W, W+C+W+W, W+C+W and W+C.
    if (Tier == EditionTierWord(0)) return c + Tier;
    if (Tier == EditionTierWord(1)) return Tier + c + Tier + Tier;
    if (Tier == EditionTierWord(2)) return Tier + c + Tier;
    if (Tier == EditionTierWord(3)) return Tier + c;
    // A word that is not in the table, an empty one included, has no key.
    return QString();
}

// These entries are not in Effects and have no ID, so their dialog name serves as their identity
// in the favourites. An empty result means that the tag names nothing, and the favourites methods
// then do nothing.
QString PseudoEffectName(int Tag) {
    switch (Tag) {
    case kEffectTagPanZoom:
        return kPanZoomDialog;
    case kEffectTagAnimPhoto:
        return kAnimPhotoDialog;
    case kEffectTagAnimPath:
        return kAnimPathDialog;
    default:
        return {};
    }
}

// ReadEffectInfo appends to the category lists and leaves Version alone when the key is absent. A
// record must therefore pass through here before it is read, or it keeps old pairs and has no
// default version.
void ClearEffectInfo(TEffectSlideInfo& Info) {
    Info = TEffectSlideInfo();
    Info.Version = firstTier();
}

// The whole line must match apart from letter case, so "replacetime=true" counts and "ReplaceTime
// = True" doesn't. A file that can't be read counts as false.
bool ReadEffectReplaceTime(const QString& EffectFolder) {
    QStringList lines;
    if (!ReadTextLines(EffectsFolder(EffectFolder) + QStringLiteral("Params.dat"), &lines)) return false;
    for (const QString& line : lines)
        if (line.compare(QLatin1String("ReplaceTime=True"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---- catalogue ----

std::function<QDateTime()>& TEffectsSlideManager::Clock() {
    // The function is returned by reference so that a caller can set another source of time, which
    // then holds for every manager. Left empty, it means the system clock.
    static std::function<QDateTime()> clock;
    return clock;
}

static QDateTime catalogueNow() {
    const auto& clock = TEffectsSlideManager::Clock();
    // Calling an empty std::function throws, hence the test before the call.
    return clock ? clock() : QDateTime::currentDateTime();
}

// The modified flags are reset along with the lists, so changes to favourites that were not saved
// are dropped here. Language is kept, as the reads that follow depend on it.
void TEffectsSlideManager::Clear() {
    Effects.clear();
    EffectsCategorys.clear();
    FavoritesEffects.clear();
    LastPath.clear();
    IsModifiedFavorites = false;
    IsModifiedEffectsList = false;
}

// Language must be set before this call: names, categories and the code page of the favourites
// file depend on it. Indexes into Effects handed out earlier are no longer valid afterwards.
void TEffectsSlideManager::LoadEffects(const QString& PathIn, bool IgnoreFastFile) {
    Clear();
    const QString Path = EffectsFolder(PathIn);
    const bool cacheExists = QFileInfo::exists(Path + kCacheName);
    // The cache goes in before the scan. AddEffect and AddCategory skip what is already there, so
    // a scan after it adds new folders while cached categories keep their first-load dates. An
    // effect already cached keeps its cached fields too; IgnoreFastFile reads everything anew.
    if (cacheExists && !IgnoreFastFile) LoadFastFile(Path + kCacheName);
    const size_t effects = Effects.size();
    const size_t categories = EffectsCategorys.size();
    // An empty list of either kind counts as a cache that gave nothing, which covers one with a
    // wrong root element or one damaged at the start.
    if (!cacheExists || QFileInfo::exists(Path + kNotCheckName) || effects == 0 || categories == 0 ||
        IgnoreFastFile) {
        LoadEffectsFromFolders(Path);
        IsModifiedEffectsList = true;
    }
    if (Effects.size() != effects || EffectsCategorys.size() != categories) IsModifiedEffectsList = true;
    LoadFavorites(Path + kFavoritesName);
    LastPath = Path;
}

// A failed cache write leaves IsModifiedEffectsList set, so the next save tries again.
// SaveFavorites handles its own flag in the same way.
void TEffectsSlideManager::SaveEffects(const QString& PathIn) {
    const QString Path = EffectsFolder(PathIn);
    if (IsModifiedEffectsList && SaveFastFile(Path + kCacheName)) IsModifiedEffectsList = false;
    if (IsModifiedFavorites) SaveFavorites(Path + kFavoritesName);
}

// Without the cache the next LoadEffects scans the folders. The first-load dates of the categories
// are kept in it, so they start again from that scan.
void TEffectsSlideManager::DelFileForFastLoad(const QString& Path) {
    QFile::remove(EffectsFolder(Path) + kCacheName);
}

// Info must come from ClearEffectInfo. Path is not set here, because the file doesn't hold it; the
// folder scan fills it in.
bool TEffectsSlideManager::ReadEffectInfo(const QString& FileName, TEffectSlideInfo& Info) const {
    TInfoText text;
    if (!text.Load(FileName, Language)) return false;
    Info.ID = text.Value(QStringLiteral("ID"));
    // A file without this key keeps the default tier that ClearEffectInfo has set.
    if (text.Has(QStringLiteral("Version"))) Info.Version = text.Value(QStringLiteral("Version"));
    Info.Name = text.LanguageValue(QStringLiteral("Name"), Language);
    Info.Tags = text.Value(QStringLiteral("Tags"));
    Info.ApplyMode = text.Value(QStringLiteral("ApplyMode"));
    Info.PreviewPhoto = text.Value(QStringLiteral("PreviewPhoto"));
    Info.DataStr1 = text.Value(QStringLiteral("DataStr1"));
    Info.DataStr2 = text.Value(QStringLiteral("DataStr2"));
    Info.DataStr3 = text.Value(QStringLiteral("DataStr3"));
    // The pairs end at the first k without a plain Cat<k> key; a file has
    // far fewer lines than that bound.
    for (int k = 1; k <= text.Lines().size(); ++k) {
        const QString cat = QStringLiteral("Cat%1").arg(k);
        // A gap ends the list: with Cat1, Cat2 and Cat4 two pairs are read, and Cat4 is ignored.
        if (!text.Has(cat)) break;
        Info.Categorys << text.LanguageValue(cat, Language);
        // The subcategory is added even when it is empty, so both lists stay equally long and
        // index j means the same pair in each.
        Info.SubCategorys << text.LanguageValue(QStringLiteral("SubCat%1").arg(k), Language);
    }
    return true;
}

bool TEffectsSlideManager::WriteEffectInfo(const QString& FileName, const TEffectSlideInfo& Info) const {
    // The keys the catalogue owns are written first; every other line of an
    // existing file (names and categories per language, the author's own
    // keys) follows unchanged, so nothing an author wrote is lost.
    QStringList lines = {
        QStringLiteral("ID=") + Info.ID,
        QStringLiteral("Version=") + Info.Version,
        QStringLiteral("Name=") + Info.Name,
        QStringLiteral("Tags=") + Info.Tags,
        QStringLiteral("ApplyMode=") + Info.ApplyMode,
        QStringLiteral("PreviewPhoto=") + Info.PreviewPhoto,
        QStringLiteral("DataStr1=") + Info.DataStr1,
        QStringLiteral("DataStr2=") + Info.DataStr2,
        QStringLiteral("DataStr3=") + Info.DataStr3,
    };
    // Keys count from 1, as ReadEffectInfo expects; the cache counts its pairs from 0. value(k)
    // gives an empty string where the subcategory list is shorter.
    for (int k = 0; k < Info.Categorys.size(); ++k) {
        lines << QStringLiteral("Cat%1=").arg(k + 1) + Info.Categorys[k];
        lines << QStringLiteral("SubCat%1=").arg(k + 1) + Info.SubCategorys.value(k);
    }
    // The new lines go into a TInfoText so that Has can tell which keys are already written. An
    // old line with one of them is skipped below, or the file would hold the key twice.
    TInfoText owned;
    owned.SetLines(lines);
    TInfoText old;
    if (QFileInfo::exists(FileName) && old.Load(FileName, Language)) {
        for (const QString& line : old.Lines()) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && owned.Has(line.left(eq))) continue;
            // A plain Cat<k>/SubCat<k> beyond the pairs would join the list
            // at the next read: the pairs above are the whole list.
            const QString key = line.left(eq).toLower();
            // Without "=" eq is -1 and left(-1) returns the whole line, so eq is tested first:
            // free text that begins with "cat" is kept. A key with a dash gets past this test,
            // while a leftover "Cat3" is dropped when only two pairs were written.
            if (eq >= 0 &&
                (key.startsWith(QLatin1String("cat")) || key.startsWith(QLatin1String("subcat"))) &&
                !key.contains(QLatin1Char('-')))
                continue;
            lines << line;
        }
    }
    return WriteTextLines(FileName, lines, TTextEncoding::teUtf16LE);
}

// The first folder level gives the categories, the second the effects. If the catalogue folder
// can't be listed, whatever the cache has loaded stays as it is.
void TEffectsSlideManager::LoadEffectsFromFolders(const QString& Path) {
    QStringList categoryFolders;
    if (!GetFolderContent(Path, &categoryFolders, nullptr)) return;
    // The order fixes the indexes that the listings return, and also which of two effects with the
    // same ID is kept, since AddEffect takes the first.
    SortNatural(categoryFolders);
    for (const QString& categoryFolder : categoryFolders) {
        const QString categoryPath = Path + categoryFolder + QLatin1Char('/');
        TEffectsSlideCategory category;
        const QString categoryInfo = categoryPath + QStringLiteral("Info.txt");
        if (QFileInfo::exists(categoryInfo)) {
            TInfoText text;
            if (text.Load(categoryInfo, Language))
                category.Name = text.LanguageValue(QStringLiteral("Name"), Language);
        }
        // An Info.txt without a name for this language (or unreadable) would
        // give a row without a caption that lists nothing: the folder's name
        // stands in, as for a folder without Info.txt.
        if (category.Name.trimmed().isEmpty()) category.Name = categoryFolder;
        category.NameUser = category.Name;
        // This path starts with the catalogue folder's own name, as "Effects/Winter/", while an
        // effect's path starts with its category, as "Winter/Snow/". LoadFastFile relies on this
        // difference when it looks for icons.
        category.Path = GetLastFolders(categoryPath, 2);
        category.Icon = loadIcon(categoryPath + QStringLiteral("Icon.png"));
        AddCategory(category);

        QStringList effectFolders;
        GetFolderContent(categoryPath, &effectFolders, nullptr);
        SortNatural(effectFolders);
        for (const QString& effectFolder : effectFolders) {
            const QString effectPath = categoryPath + effectFolder + QLatin1Char('/');
            const QString infoName = effectPath + QStringLiteral("Info.txt");
            TEffectSlideInfo info;
            ClearEffectInfo(info);
            // Path is set only after a successful read. The step is a lambda because it runs again
            // once a new Info.txt has been written.
            auto read = [&] {
                if (QFileInfo::exists(infoName) && ReadEffectInfo(infoName, info))
                    info.Path = categoryFolder + QLatin1Char('/') + effectFolder + QLatin1Char('/');
            };
            read();
            // Reached when Info.txt is missing, unreadable or without an ID. The identity is
            // written to disk, so the next scan finds the same one and favourites that refer to it
            // still match.
            if (info.ID.isEmpty()) {
                info.ID = RandomText(kEffectIdLength);
                info.Version = firstTier();
                info.Name = effectFolder;
                info.Categorys << category.Name;
                info.SubCategorys << QString();
                if (!WriteEffectInfo(infoName, info))
                    LogWarning(QStringLiteral("Effects: cannot write %1").arg(infoName));
                // Reading appends the categories, so without this reset each pair would be there
                // twice. The second read takes the names for the current language from the lines
                // the writer kept.
                ClearEffectInfo(info);
                read();
            }
            AddEffect(info);
        }
    }
    // This runs after all folders, because an effect may name a category that belongs to another
    // folder or to none.
    UpdateCategorysFromEffects();
}

// The first effect with an ID wins; a copied effect folder with the same ID is not listed again.
void TEffectsSlideManager::AddEffect(const TEffectSlideInfo& Info) {
    if (IndexOfEffectID(Info.ID) < 0) Effects.push_back(Info);
}

// Names that differ only in letter case are one category. The date in the argument is overwritten
// with the current time, so this is for categories met for the first time.
void TEffectsSlideManager::AddCategory(const TEffectsSlideCategory& Category) {
    if (IndexOfCategory(Category.Name) >= 0) return;
    EffectsCategorys.push_back(Category);
    EffectsCategorys.back().DateFirstLoad = catalogueNow();
}

// An empty subcategory is entered too, at most once, and letter case is ignored.
static void addSubCategory(TEffectsSlideCategory& Category, const QString& Sub) {
    for (const QString& s : Category.SubCategorys)
        if (s.compare(Sub, Qt::CaseInsensitive) == 0) return;
    Category.SubCategorys << Sub;
}

void TEffectsSlideManager::UpdateCategorysFromEffects() {
    for (const TEffectSlideInfo& effect : Effects) {
        for (int j = 0; j < effect.Categorys.size(); ++j) {
            // "Cat<k>=" with nothing after it names no category: no row
            // without a caption (the effect is still listed with all).
            if (effect.Categorys[j].trimmed().isEmpty()) continue;
            const int index = IndexOfCategory(effect.Categorys[j]);
            if (index >= 0) {
                addSubCategory(EffectsCategorys[size_t(index)], effect.SubCategorys.value(j));
            } else {
                // A category known only from an effect has no folder, so its Path and Icon stay
                // empty.
                TEffectsSlideCategory category;
                category.Name = effect.Categorys[j];
                category.DateFirstLoad = catalogueNow();
                category.SubCategorys << effect.SubCategorys.value(j);
                EffectsCategorys.push_back(category);
            }
        }
    }
}

// ---- cache ----

void TEffectsSlideManager::LoadFastFile(const QString& FileName) {
    // This is the folder the cache lies in, that is the catalogue itself; iconBase is the folder
    // above it. For "/media/Effects/Effects.dat" iconBase is "/media/", and the stored path
    // "Effects/Winter/" leads to "/media/Effects/Winter/Icon.png".
    const QString catalogueParent = QFileInfo(FileName).absoluteDir().absolutePath();
    const QString iconBase = EffectsFolder(QFileInfo(catalogueParent).absolutePath());
    try {
        TProjectFile pf;
        pf.SetFileName(FileName);
        pf.OpenFile(true, 0, true);
        TElementDocXML* root = pf.GetRoot();
        // Another root element leaves both lists empty, which makes LoadEffects scan the folders.
        if (!root || root->Name() != kCacheRoot) return;
        const QDateTime missingDate(QDate(2010, 3, 1), QTime(0, 0));
        // Only the elements present are read: a damaged count of 2^31 costs
        // nothing.
        for (const TIndexedItem& item : PresentItems(pf, pf.GetElementXML(QStringLiteral("Categorys"), root),
                                                     QStringLiteral("Count"), QStringLiteral("Category"))) {
            TEffectsSlideCategory category;
            category.Name = pf.ReadString(item.Element, QStringLiteral("Name"), QString());
            category.DateFirstLoad = pf.ReadDateTime(item.Element, QStringLiteral("Date"), missingDate);
            // A path that is refused comes back empty: the category is still listed, but no icon
            // is looked for.
            category.Path =
                plainRelativeFolder(pf.ReadString(item.Element, QStringLiteral("Path"), QString()), 2);
            for (const TIndexedItem& sub :
                 PresentItems(pf, item.Element, QStringLiteral("CountSub"), QStringLiteral("SubCat")))
                category.SubCategorys << sub.Element->Text();
            if (!category.Path.isEmpty())
                category.Icon = loadIcon(iconBase + category.Path + QStringLiteral("Icon.png"));
            // Pushed directly, because AddCategory would replace the stored date with the current
            // time.
            EffectsCategorys.push_back(category);
        }
        for (const TIndexedItem& item : PresentItems(pf, pf.GetElementXML(QStringLiteral("Effects"), root),
                                                     QStringLiteral("Count"), QStringLiteral("Effect"))) {
            TEffectSlideInfo info;
            ClearEffectInfo(info);
            TElementDocXML* e = item.Element;
            info.ID = pf.ReadString(e, QStringLiteral("ID"), QString());
            info.Version = pf.ReadString(e, QStringLiteral("Version"), firstTier());
            info.Name = pf.ReadString(e, QStringLiteral("Name"), QString());
            info.Tags = pf.ReadString(e, QStringLiteral("Tags"), QString());
            info.ApplyMode = pf.ReadString(e, QStringLiteral("ApplyMode"), QString());
            info.PreviewPhoto = pf.ReadString(e, QStringLiteral("PreviewPhoto"), QString());
            info.DataStr1 = pf.ReadString(e, QStringLiteral("DataStr1"), QString());
            info.DataStr2 = pf.ReadString(e, QStringLiteral("DataStr2"), QString());
            info.DataStr3 = pf.ReadString(e, QStringLiteral("DataStr3"), QString());
            info.Path = plainRelativeFolder(pf.ReadString(e, QStringLiteral("Path"), QString()), 2);
            // Cat<j> and SubCat<j> come in pairs: a pair needs its Cat<j>.
            const std::vector<TIndexedItem> cats =
                PresentItems(pf, e, QStringLiteral("CountCat"), QStringLiteral("Cat"));
            const std::vector<TIndexedItem> subs =
                PresentItems(pf, e, QStringLiteral("CountCat"), QStringLiteral("SubCat"));
            // Pairs are matched by their number, not by their place in the list. With Cat0 to Cat2
            // but only SubCat0 and SubCat2, the second category gets an empty subcategory and the
            // third keeps its own.
            for (const TIndexedItem& cat : cats) {
                QString sub;
                for (const TIndexedItem& s : subs)
                    if (s.Index == cat.Index) sub = s.Element->Text();
                info.Categorys << cat.Element->Text();
                info.SubCategorys << sub;
            }
            Effects.push_back(info);
        }
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Effects: the cache %1 is damaged: %2")
                       .arg(FileName, QString::fromUtf8(e.what())));
    }
}

// Element names and counts must agree with what LoadFastFile asks for. Icons are not stored; they
// are loaded again from the category's Path.
bool TEffectsSlideManager::SaveFastFile(const QString& FileName) {
    try {
        TProjectFile pf;
        pf.SetFileName(FileName);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(kCacheRoot);
        TElementDocXML* cats = pf.AddElementXML(QStringLiteral("Categorys"), root);
        pf.WriteInteger(cats, QStringLiteral("Count"), qint64(EffectsCategorys.size()));
        for (size_t i = 0; i < EffectsCategorys.size(); ++i) {
            const TEffectsSlideCategory& c = EffectsCategorys[i];
            TElementDocXML* e = pf.AddElementXML(QStringLiteral("Category%1").arg(i), cats);
            pf.WriteString(e, QStringLiteral("Name"), c.Name);
            pf.WriteDateTime(e, QStringLiteral("Date"), c.DateFirstLoad);
            pf.WriteString(e, QStringLiteral("Path"), c.Path);
            pf.WriteInteger(e, QStringLiteral("CountSub"), c.SubCategorys.size());
            for (int j = 0; j < c.SubCategorys.size(); ++j)
                pf.WriteString(e, QStringLiteral("SubCat%1").arg(j), c.SubCategorys[j]);
        }
        TElementDocXML* effects = pf.AddElementXML(QStringLiteral("Effects"), root);
        pf.WriteInteger(effects, QStringLiteral("Count"), qint64(Effects.size()));
        for (size_t i = 0; i < Effects.size(); ++i) {
            const TEffectSlideInfo& f = Effects[i];
            TElementDocXML* e = pf.AddElementXML(QStringLiteral("Effect%1").arg(i), effects);
            pf.WriteString(e, QStringLiteral("ID"), f.ID);
            pf.WriteString(e, QStringLiteral("Version"), f.Version);
            pf.WriteString(e, QStringLiteral("Name"), f.Name);
            pf.WriteString(e, QStringLiteral("Tags"), f.Tags);
            pf.WriteString(e, QStringLiteral("ApplyMode"), f.ApplyMode);
            pf.WriteString(e, QStringLiteral("PreviewPhoto"), f.PreviewPhoto);
            pf.WriteString(e, QStringLiteral("DataStr1"), f.DataStr1);
            pf.WriteString(e, QStringLiteral("DataStr2"), f.DataStr2);
            pf.WriteString(e, QStringLiteral("DataStr3"), f.DataStr3);
            pf.WriteString(e, QStringLiteral("Path"), f.Path);
            pf.WriteInteger(e, QStringLiteral("CountCat"), f.Categorys.size());
            for (int j = 0; j < f.Categorys.size(); ++j) {
                pf.WriteString(e, QStringLiteral("Cat%1").arg(j), f.Categorys[j]);
                pf.WriteString(e, QStringLiteral("SubCat%1").arg(j), f.SubCategorys.value(j));
            }
        }
        // Flushing and closing stay inside the try block, so an exception from either gives false
        // and the steps after it are not reached.
        pf.FlushXML();
        pf.CloseFile();
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Effects: cannot write the cache %1: %2")
                       .arg(FileName, QString::fromUtf8(e.what())));
        return false;
    }
    // The marker goes only after the cache is written; after a failed write it stays, and the next
    // load scans the folders again.
    QFile::remove(QFileInfo(FileName).absolutePath() + QLatin1Char('/') + kNotCheckName);
    return true;
}

// ---- listings ----

std::vector<int> TEffectsSlideManager::GetEffectsFromCategory(const QString& CategoryIn,
                                                              const QString& SubCategoryIn) const {
    // The result holds indexes into Effects, valid until the list is loaded again. Two empty
    // arguments list everything.
    const QString category = CategoryIn.toLower();
    const QString sub = SubCategoryIn.toLower();
    std::vector<int> result;
    for (size_t i = 0; i < Effects.size(); ++i) {
        const TEffectSlideInfo& e = Effects[i];
        bool match = category.isEmpty() && sub.isEmpty();
        // Category and subcategory must match within one pair: an effect with the pairs A/x and
        // B/y is found for A/x but not for A/y.
        for (int j = 0; j < e.Categorys.size() && !match; ++j)
            match = e.Categorys[j].toLower() == category &&
                    (sub.isEmpty() || e.SubCategorys.value(j).toLower() == sub);
        if (match) result.push_back(int(i));
    }
    return result;
}

// One matching word is enough, and it may be part of a longer one: "sn" finds "Snow". A search
// without words finds nothing, unlike a category listing with empty arguments.
std::vector<int> TEffectsSlideManager::GetEffectsFromSearch(const QString& Str) const {
    const QStringList words = CollapseSeparators(Str).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<int> result;
    if (words.isEmpty()) return result;
    const QChar yo(0x0451), ye(0x0435);
    for (size_t i = 0; i < Effects.size(); ++i) {
        // The space keeps the end of the name and the start of the tags from forming a word that
        // is in neither.
        QString text = (Effects[i].Name + QLatin1Char(' ') + Effects[i].Tags).toLower();
        // A word typed with "е" also finds the spelling with "ё"; one typed
        // with "ё" finds only that.
        if (text.contains(yo)) text += QLatin1Char(' ') + QString(text).replace(yo, ye);
        // Leaving at the first match keeps an effect that matches several words from being listed
        // twice.
        for (const QString& word : words)
            if (text.contains(word)) {
                result.push_back(int(i));
                break;
            }
    }
    return result;
}

// Identities are compared with letter case, unlike category names.
int TEffectsSlideManager::IndexOfEffectID(const QString& ID) const {
    for (size_t i = 0; i < Effects.size(); ++i)
        if (Effects[i].ID == ID) return int(i);
    return -1;
}

// Expects the path of a file inside the effect's folder: "D:\Fx\Winter\Snow\Info.txt" gives
// "Winter/Snow/". The last name is cut off as the file name, so a bare folder path without a
// closing slash would lose its own folder.
int TEffectsSlideManager::IndexOfEffectPath(const QString& FilePath) const {
    QString path = FilePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = GetLastFolders(QFileInfo(path).path() + QLatin1Char('/'), 2);
    // The folder as spelled first: here "Snow" and "snow" are two effects.
    // Letter case is ignored only where no folder matches exactly, as for a
    // name stored on a system that ignores it.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (size_t i = 0; i < Effects.size(); ++i)
            if (!Effects[i].Path.isEmpty() && Effects[i].Path.compare(folder, cs) == 0) return int(i);
    return -1;
}

int TEffectsSlideManager::IndexOfCategory(const QString& Name) const {
    for (size_t i = 0; i < EffectsCategorys.size(); ++i)
        if (EffectsCategorys[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---- favourites ----

QString TEffectsSlideManager::FavoriteEntry(int Tag) const {
    // A tag is either an index into Effects or one of the special tags. Indexes are tried first,
    // so the special tags must lie outside the range the list can reach.
    if (Tag >= 0 && size_t(Tag) < Effects.size()) return Effects[size_t(Tag)].ID;
    return PseudoEffectName(Tag);
}

// A new favourite goes to the end. The flag is set even when the entry was already there, which
// costs no more than one extra write.
void TEffectsSlideManager::AddFavorite(int Tag) {
    const QString entry = FavoriteEntry(Tag);
    if (entry.isEmpty()) return;
    if (!FavoritesEffects.contains(entry)) FavoritesEffects << entry;
    IsModifiedFavorites = true;
}

void TEffectsSlideManager::DelFavorite(int Tag) {
    const QString entry = FavoriteEntry(Tag);
    if (entry.isEmpty()) return;
    const qsizetype i = FavoritesEffects.indexOf(entry);
    // The entry is emptied, not removed, so the ones after it keep their positions. SaveFavorites
    // leaves the gaps out, and they are gone after the next load.
    if (i >= 0) FavoritesEffects[i].clear();
    IsModifiedFavorites = true;
}

bool TEffectsSlideManager::IsFavorite(int Tag) const {
    const QString entry = FavoriteEntry(Tag);
    // The test for an empty entry is needed: DelFavorite leaves empty strings in the list, and a
    // tag that names nothing would match one of them.
    return !entry.isEmpty() && FavoritesEffects.contains(entry);
}

// A missing file gives an empty list without a warning. Lines are stored untrimmed, as they are
// later compared whole with the identities.
void TEffectsSlideManager::LoadFavorites(const QString& FileName) {
    IsModifiedFavorites = false;
    FavoritesEffects.clear();
    QStringList lines;
    if (!ReadTextLines(FileName, &lines, CodePageForLanguage(Language))) return;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) FavoritesEffects << line;
}

void TEffectsSlideManager::SaveFavorites(const QString& FileName) {
    // Plain 8-bit text as the file has always been (identities of our own
    // alphabet and the pseudo-effect names); an identity an author wrote
    // outside Latin-1 makes it UTF-8 with its mark, which reads back the same.
    QStringList entries;
    bool latin1 = true;
    for (const QString& entry : FavoritesEffects) {
        if (entry.isEmpty()) continue;
        entries << entry;
        // One character above 255 changes the encoding of the whole file: "ÿ" (255) still fits,
        // "Ж" (1046) doesn't.
        for (QChar c : entry)
            latin1 = latin1 && c.unicode() < 256;
    }
    bool written = false;
    if (latin1) {
        QByteArray bytes;
        for (const QString& entry : entries)
            bytes += entry.toLatin1() + "\r\n";
        QSaveFile file(FileName);
        // QSaveFile writes to a temporary file and replaces the old one at commit, so a failed
        // open or a short write leaves the previous favourites in place.
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    } else {
        written = WriteTextLines(FileName, entries, TTextEncoding::teUtf8);
    }
    // After a failure the flag stays set, so the next SaveEffects tries again.
    if (written)
        IsModifiedFavorites = false;
    else
        LogWarning(QStringLiteral("Effects: cannot write %1").arg(FileName));
}
