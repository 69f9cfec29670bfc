// The templates page's listing: categories of collages, the folders each
// category shows, and the browser's items.
#include "ActionsTitles.h"

#include "ImageUtils.h"
#include "Localization.h"
#include "TThumbnailGrid.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>

#include <array>

namespace {

// Folders are filled from the front and a null ends the list, unless all four are used, as the
// "screens" row does.
struct TCategoryRow {
    const char* Id;
    const char* TitleKey;
    const char* TitleDefault;
    std::array<const char*, 4> Folders;
};

// The categories of the page and the folders each lists, in order.
const std::array<TCategoryRow, 9> kCategories{{
    {"titles",
     "CAPTION_TEMPLATES_TITLES_ALL",
     "Все титры",
     {"Templates/Titles/Category 1/", "Templates/Titles/Category 2/", "Templates/Titles/Category 3/",
      nullptr}},
    {"titles-universal",
     "CAPTION_TEMPLATES_TITLES_UNIV",
     "Универсальные титры",
     {"Templates/Titles/Category 1/", nullptr, nullptr, nullptr}},
    {"titles-spec",
     "CAPTION_TEMPLATES_TITLES_SPEC",
     "Тематические титры",
     {"Templates/Titles/Category 2/", nullptr, nullptr, nullptr}},
    {"titles-simple",
     "CAPTION_TEMPLATES_TITLES_SIMPLE",
     "Простые титры",
     {"Templates/Titles/Category 3/", nullptr, nullptr, nullptr}},
    {"screens",
     "CAPTION_TEMPLATES_SCREENS_ALL",
     "Все заставки",
     {"Templates/Slides/Animation/", "Templates/Slides/Glow/", "Templates/Slides/Static/",
      "Templates/Slides/User/"}},
    {"screens-anim",
     "CAPTION_TEMPLATES_SCREENS_ANIM",
     "Анимированные заставки",
     {"Templates/Slides/Animation/", nullptr, nullptr, nullptr}},
    {"screens-glow",
     "CAPTION_TEMPLATES_SCREENS_GLOW",
     "Светящиеся заставки",
     {"Templates/Slides/Glow/", nullptr, nullptr, nullptr}},
    {"screens-static",
     "CAPTION_TEMPLATES_SCREENS_STATIC",
     "Статические заставки",
     {"Templates/Slides/Static/", nullptr, nullptr, nullptr}},
    {"screens-user",
     "CAPTION_TEMPLATES_SCREENS_USER",
     "Мои заставки",
     {"Templates/Slides/User/", nullptr, nullptr, nullptr}},
}};

// The default is UTF-8 text, as the table holds Cyrillic; it is returned as it stands when no
// language file is loaded.
QString pageText(const char* key, const char* def) {
    const QString d = QString::fromUtf8(def);
    return LangIni ? LangIni->ReadString(QStringLiteral("VERSION2200"), QString::fromLatin1(key), d) : d;
}

// The closing slash is needed because folder names are appended to it directly.
const QString kCollagesFolder = QStringLiteral("Templates/Collages/");

// Expects the folder with its closing slash. Both files must exist, so a half-copied template is
// not listed.
bool isTemplateFolder(const QString& folder) {
    return QFileInfo(folder + QStringLiteral("Preview.jpg")).isFile() &&
           QFileInfo(folder + QStringLiteral("Template.tmpfs")).isFile();
}

} // namespace

// Adds up the photo and video places named in Info.txt: Photos=3 and Videos=1 give "4". An
// unreadable file gives "0", for which BrowserImageOnDraw draws no count.
QString CollagePlacesCount(const QString& folder) {
    QString text;
    if (!ReadTextFile(QDir(folder).filePath(QStringLiteral("Info.txt")), &text)) return QStringLiteral("0");
    TLangIniFile ini;
    // The section line is put in front so that keys standing at the top of the file can be read
    // under Info.
    ini.LoadFromText(QStringLiteral("[Info]\n") + text);
    auto number = [&](const char* key) {
        bool ok = false;
        const int n =
            ini.ReadString(QStringLiteral("Info"), QString::fromLatin1(key), QString()).trimmed().toInt(&ok);
        // A missing, malformed, negative or too large number counts as 0 without spoiling the
        // other: Photos=3 with Videos=abc gives "3".
        return ok && n >= 0 && n <= kMaxCollagePlaces ? n : 0;
    };
    return QString::number(number("Photos") + number("Videos"));
}

// Derives the categories from folder names of the form name_number, cutting at the last
// underscore: "My_Set_3" gives "My_Set". Names without an underscore or with something other than
// a number after it are passed over.
void TActionsTitles::LoadCollageCategories() {
    CategoryCollages.clear();
    if (!AppDataManager) return;
    const QString root = AppDataManager->AppDirectory + kCollagesFolder;
    QStringList folders;
    GetSubFolders(root, &folders);
    for (const QString& name : folders) {
        if (!isTemplateFolder(root + name + QLatin1Char('/'))) continue;
        const int cut = name.lastIndexOf(QLatin1Char('_'));
        if (cut < 0) continue;
        bool ok = false;
        const int n = name.mid(cut + 1).toInt(&ok);
        if (!ok || n == -1) continue;
        const QString category = name.left(cut);
        // Compared without regard to case, so spellings that differ only in case make one
        // category, under the first one met.
        if (!CategoryCollages.contains(category, Qt::CaseInsensitive)) CategoryCollages.push_back(category);
    }
    // The sorted position is what the panel entries carry as their tag, so the order must not
    // change after they are made.
    CategoryCollages.sort(Qt::CaseInsensitive);
}

// Appends one folder's templates to the browser, CurrentTemplates and, if asked,
// CountPhotosVideos. The three grow in the same order, so one index serves them all. Clear is true
// only for the first folder of a listing.
void TActionsTitles::FillTemplatesBrowser(const QString& Folder, bool ReadCounts, bool PrefixedCaptions,
                                          const QString& NameFilter, bool Clear) {
    if (!AppDataManager) return;
    const QString filter = NameFilter.toLower();
    const QString root = AppDataManager->AppDirectory + Folder;
    QStringList folders;
    GetSubFolders(root, &folders);
    if (BrowserTemplates) BrowserTemplates->ShowCaptions = false;
    if (Clear) {
        // The previous listing's pictures are set aside, not dropped, so that shownPreview can
        // take over unchanged ones without reading the files again.
        EarlierPreviews = std::move(ShownPreviews);
        ShownPreviews.clear();
        if (BrowserTemplates) BrowserTemplates->Clear();
        CurrentTemplates.clear();
        if (ReadCounts) CountPhotosVideos.clear();
    }
    // Reduces the path to its last folder for the caption prefix: "Templates/Slides/Glow/" becomes
    // "Glow", and a template in it is captioned with that name, a backslash and its own name.
    QString category = Folder;
    while (category.endsWith(QLatin1Char('/')))
        category.chop(1);
    category = category.mid(category.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& name : folders) {
        const QString folder = root + name + QLatin1Char('/');
        if (!isTemplateFolder(folder)) continue;
        // The filter is matched against the start of the name, ignoring case; an empty filter lets
        // all names through.
        if (!filter.isEmpty() && !name.toLower().startsWith(filter)) continue;
        const QString preview = folder + QStringLiteral("Preview.jpg");
        if (BrowserTemplates) {
            TThumbnailItem item;
            // Kept at the size a cell shows: a preview is a frame of the show's size.
            item.Picture = shownPreview(preview, BrowserTemplates->PictureFit());
            item.Caption = PrefixedCaptions ? category + QLatin1Char('\\') + name : name;
            BrowserTemplates->Add(item);
        }
        CurrentTemplates.push_back(preview);
        if (ReadCounts) CountPhotosVideos.push_back(CollagePlacesCount(folder));
    }
    // Each fill ends with no selection, so a caller that wants the old one back must restore it,
    // as RefillBrowserKeepingView does.
    if (BrowserTemplates) BrowserTemplates->SetSelectedIndex(-1);
}

// Returns the picture already read if the file's time, its size and the requested fit are all
// unchanged; otherwise reads it. A template overwritten in place is thus picked up at the next
// listing.
QImage TActionsTitles::shownPreview(const QString& File, const QSize& Fit) {
    const QFileInfo info(File);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    for (const QHash<QString, TShownPreview>* read : {&ShownPreviews, &EarlierPreviews}) {
        const auto it = read->constFind(File);
        if (it != read->constEnd() && it->Modified == modified && it->Size == size && it->Fit == Fit) {
            // Copied before the insert, because the entry may lie in ShownPreviews itself, and
            // inserting there can invalidate the iterator.
            const TShownPreview same = *it;
            // Carries a picture found in the earlier set over to the current one, so it outlives
            // the clearing at the end of ShowTemplates.
            ShownPreviews.insert(File, same);
            return same.Picture;
        }
    }
    const QImage picture = ReadPictureFile(File, Fit);
    ShownPreviews.insert(File, TShownPreview{modified, size, Fit, picture});
    return picture;
}

QString TActionsTitles::ShowTemplates(const QString& CategoryId, int Tag) {
    // Frees the set-aside pictures on every way out, but only after all folders of the category
    // have been filled.
    const auto forgetEarlier = qScopeGuard([this] { EarlierPreviews.clear(); });
    if (CategoryId.contains(QLatin1String("collages"))) {
        QString filter;
        QString title = pageText("CAPTION_TEMPLATES_COLLAGES_ALL", "Все коллажи");
        // A tag outside the list falls back to all collages, with the general title and no filter.
        if (CategoryId == QLatin1String("collages-subitem") && Tag >= 0 && Tag < CategoryCollages.size()) {
            filter = CategoryCollages[Tag];
            title = pageText("CAPTION_TEMPLATES_COLLAGES_CATEGORY", "Коллажи - %s");
            title.replace(QLatin1String("%s"), filter);
        }
        FillTemplatesBrowser(kCollagesFolder, true, false, filter, true);
        return title;
    }
    for (const TCategoryRow& row : kCategories) {
        if (CategoryId != QLatin1String(row.Id)) continue;
        const bool several = row.Folders[1] != nullptr;
        bool first = true;
        for (const char* folder : row.Folders) {
            if (!folder) break;
            // Just the first folder clears the browser; the others add to it, so "screens" gathers
            // its four folders into one list.
            FillTemplatesBrowser(QString::fromLatin1(folder), false, several, QString(), first);
            first = false;
        }
        // Only the user's own templates are told apart by their names.
        if (BrowserTemplates) BrowserTemplates->ShowCaptions = CategoryId == QLatin1String("screens-user");
        return pageText(row.TitleKey, row.TitleDefault);
    }
    // An unknown id leaves the browser as it was and gives an empty title.
    return QString();
}

// Looks for telltale words in the project's whole text, without walking its layers, so a mark
// counts wherever it appears. A missing file or one that yields no root is taken as not animated.
bool TActionsTitles::IsAnimationTemplate(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return false;
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true, 0, true);
    if (!file.GetRoot()) return false;
    const QString text = file.SimploXML()->AsString();
    // Both snow names are needed: "TVeyLayerSnow" does not contain "TLayerSnow".
    for (const char* mark :
         {"KeyFrame1", "TVeyLayerSnow", "TLayerSnow", "TVeyLayerParticles", "TVeyLayerAnimatedImage"})
        if (text.contains(QLatin1String(mark))) return true;
    return false;
}

// Selects the first item whose tag is 0. If there is none the selection stays as it was, but the
// buttons are updated either way.
void TActionsTitles::FindAndSelectFirstTitle() {
    if (!BrowserTemplates) return;
    for (int i = 0; i < BrowserTemplates->Count(); ++i)
        if (BrowserTemplates->Item(i).Tag == 0) {
            BrowserTemplates->SetSelectedIndex(i);
            break;
        }
    UpdateButtons();
}
