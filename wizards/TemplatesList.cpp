/*
 * Builds the list of show templates from a folder tree and answers look-ups on it. FillFromPath
 * scans the category folders, reads each template's Info.txt and Lang.txt, takes base rates and
 * months from Order.dat, adjusts the rates for the month and for new material, and sorts by them.
 * The look-ups walk the finished list and hand out raw pointers to entries the list owns, so Clear
 * or another FillFromPath leaves such pointers dangling. ShowCategoryLocalName stands apart and
 * reads its file on each call.
 */
#include "TemplatesList.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsEffects.h"
#include "Localization.h"
#include "TextFiles.h"
#include "VeyFilesUtils.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString kBackslash = QStringLiteral("\\");

// Text files as the program reads them everywhere: by their byte-order mark,
// else in the default code page. An unreadable file reads as empty.
QString ReadText(const QString& FileName) {
    QString text;
    return ReadTextFile(FileName, &text) ? text : QString();
}

QStringList ReadLines(const QString& FileName) {
    QStringList lines;
    return ReadTextLines(FileName, &lines) ? lines : QStringList();
}

// "." is the decimal point whatever the locale; unreadable text is 0.
double ReadRate(const QString& Text) {
    bool ok = false;
    const double value = Text.trimmed().toDouble(&ok); // QString::toDouble is locale-free
    return ok && std::isfinite(value) ? value : 0;
}

// Only the known proportions: anything else could name a folder outside the
// template.
QString KnownRatios(const QString& Line) {
    QStringList kept;
    for (const QString& part : Line.split(QLatin1Char(','))) {
        const QString ratio = part.trimmed();
        // 16-9 is left out because RatioDefaultSupport stands for it; kept here, it would be
        // counted twice by SupportRatios. "9-16, 4-3,1-1,9-16" becomes "9-16,1-1".
        if (IsShowTemplateRatio(ratio) && ratio != QLatin1String("16-9") && !kept.contains(ratio))
            kept << ratio;
    }
    return kept.join(QLatin1Char(','));
}

} // namespace

bool IsShowTemplateRatio(const QString& Ratio) {
    return Ratio == QLatin1String("16-9") || Ratio == QLatin1String("9-16") || Ratio == QLatin1String("1-1");
}

// Replaces the earlier months. Parts that are no number or lie outside 1..12 are skipped, so "12,
// 1,13,x" leaves 12 and 1. An empty result means the template has no season.
void TTemplateInfoHold::ParseMonths(const QString& Str) {
    Months.clear();
    for (const QString& part : Str.split(QLatin1Char(','))) {
        bool ok = false;
        const int month = part.trimmed().toInt(&ok);
        if (ok && month >= 1 && month <= 12) Months.push_back(month);
    }
}

bool TTemplateInfoHold::FoundMonth(int Month) const {
    return std::find(Months.begin(), Months.end(), Month) != Months.end();
}

// The new-material bonus comes first, so the season acts on it too: a new template with rate 0
// gets 1.5 and, in its month, 1.5 * 2 + 1.5 = 4.5. Outside its months 4 drops to 2 and -1 to -2;
// without months the season changes nothing. Rate is changed in place, so a second call would
// apply everything again.
void TTemplateInfoHold::UpdateRate(int CurrentMonth, bool IsNew) {
    if (IsNew) Rate += 1.5;
    if (FoundMonth(CurrentMonth))
        Rate = Rate > 0 ? Rate * 2 + 1.5 : Rate + 3;
    else if (!Months.empty())
        Rate = Rate > 0 ? Rate / 2 : Rate * 2;
}

bool TTemplateInfoHold::CheckForSearchStr(const QString& Str) const {
    if (Str.isEmpty()) return false;
    // The semicolons keep a search text that has none from matching across two fields.
    return (PathName + QLatin1Char(';') + UserName + QLatin1Char(';') + Tags).toLower().contains(Str);
}

// The 16-9 preview lies in the template folder itself, the others in a sub-folder named after the
// proportion: Path "A\B" with "1-1" gives "A\B\1-1\Preview.jpg". Without a filter 16-9 is
// preferred, then the first proportion listed. Whether the picture exists is not checked.
QString TTemplateInfoHold::GetPreviewForRatio(const QString& Ratio) const {
    const QString preview = QStringLiteral("Preview.jpg");
    const QStringList ratios = RatiosSupport.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (Ratio == QLatin1String("16-9") && RatioDefaultSupport) return Path + kBackslash + preview;
    if (!Ratio.isEmpty() && ratios.contains(Ratio)) return Path + kBackslash + Ratio + kBackslash + preview;
    if (Ratio.isEmpty()) {
        if (RatioDefaultSupport) return Path + kBackslash + preview;
        if (!ratios.isEmpty()) return Path + kBackslash + ratios.first() + kBackslash + preview;
    }
    return QString();
}

int TTemplateInfoHold::SupportRatios() const {
    return (RatioDefaultSupport ? 1 : 0) +
           int(RatiosSupport.split(QLatin1Char(','), Qt::SkipEmptyParts).size());
}

void TTemplatesList::FillFromPath(const QString& Path, TActionsNewMaterials* ActionsNewMaterials,
                                  const QString& LanguageName, const QString& ProgramShows,
                                  int CurrentMonth) {
    Clear();
    const QString root = Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
    QStringList categories;
    GetFolderContent(root, &categories, nullptr);
    SortNatural(categories);
    for (const QString& category : categories) {
        QStringList folders;
        GetFolderContent(root + category, &folders, nullptr);
        SortNatural(folders);
        for (const QString& name : folders) {
            const QString folder = root + category + QLatin1Char('/') + name + QLatin1Char('/');
            const bool hasShow = QFileInfo(folder + QStringLiteral("ShowTemplate.tmpfs")).isFile();
            const bool hasInfo = QFileInfo(folder + QStringLiteral("Info.txt")).isFile();
            // Either file makes the folder a template; one with Info.txt alone is listed too and
            // keeps its tier word.
            if (!hasShow && !hasInfo) continue;
            auto hold = std::make_unique<TTemplateInfoHold>();
            hold->Path = category + kBackslash + name;
            hold->IsNewTemplate =
                ActionsNewMaterials && ActionsNewMaterials->IsNewMaterial(hold->Path.toLower() + kBackslash);
            hold->PathName = name;
            hold->UserName = name;
            if (hasInfo) {
                const QStringList lines = ReadLines(folder + QStringLiteral("Info.txt"));
                if (lines.size() > 0) hold->URL = lines[0].trimmed();
                if (lines.size() > 1) hold->ID = lines[1].trimmed();
                hold->VersionApp = lines.size() > 2 ? lines[2].trimmed() : EditionTierWord(0);
                if (lines.size() > 3) hold->RatiosSupport = KnownRatios(lines[3]);
                // Each line has its own fallback, so Info.txt may be short; only the exact text
                // "16:9=No" switches the default proportion off.
                if (lines.size() > 4) hold->RatioDefaultSupport = lines[4] != QLatin1String("16:9=No");
            }
            const QString langFile = folder + QStringLiteral("Lang.txt");
            if (QFileInfo(langFile).isFile()) {
                TLangIniFile ini;
                ini.LoadFromText(ReadText(langFile));
                const QString userName =
                    ini.ReadString(LanguageName, QStringLiteral("Name"), QString()).trimmed();
                if (!userName.isEmpty()) hold->UserName = userName;
                hold->Tags = ini.ReadString(LanguageName, QStringLiteral("Tags"), QString());
            }
            // Has to follow the reading of Info.txt, since it overrides the tier word taken from
            // there.
            if (hasShow) hold->VersionApp.clear();
            ListTemplates.push_back(std::move(hold));
        }
    }

    if (CurrentMonth < 1 || CurrentMonth > 12) CurrentMonth = QDate::currentDate().month();
    const QString shows =
        ProgramShows.endsWith(QLatin1Char('/')) ? ProgramShows : ProgramShows + QLatin1Char('/');
    const QString order = shows + QStringLiteral("Order.dat");
    if (!ProgramShows.isEmpty() && QFileInfo(order).isFile()) {
        TLangIniFile ini;
        ini.LoadFromText(ReadText(order));
        // Sections are numbered from 1 without gaps: the first missing number ends the reading,
        // while a section whose Path is not in the list is passed over. For a path named twice the
        // later section wins.
        for (int i = 1;; ++i) {
            const QString section = QStringLiteral("Template") + QString::number(i);
            if (!ini.SectionExists(section)) break;
            TTemplateInfoHold* hold =
                GetTemplateInfoHold(ini.ReadString(section, QStringLiteral("Path"), QString()));
            if (!hold) continue;
            hold->Rate = ReadRate(ini.ReadString(section, QStringLiteral("Rate"), QString()));
            hold->ParseMonths(ini.ReadString(section, QStringLiteral("Months"), QString()));
        }
    }

    // Works on the plain Order.dat rates, so it has to come before UpdateRate. This month's
    // templates with a negative rate get new ones derived from the month's smallest rate of 0 or
    // more: with 9 and two such templates, 9 / 3 gives 3 to the first and 6 to the second. When
    // the month has no such rate, minPositive stays 99999 and the negative ones are kept.
    double minPositive = 0;
    const std::vector<TTemplateInfoHold*> negative =
        GetTemplatesForMonthWithNegativeRate(CurrentMonth, minPositive);
    if (minPositive <= 99 && !negative.empty()) {
        double rate = minPositive / double(negative.size() + 1);
        for (TTemplateInfoHold* hold : negative) {
            hold->Rate = rate;
            rate *= 2;
        }
    }
    for (auto& hold : ListTemplates)
        hold->UpdateRate(CurrentMonth, hold->IsNewTemplate);
    std::stable_sort(ListTemplates.begin(), ListTemplates.end(),
                     [](const auto& a, const auto& b) { return a->Rate > b->Rate; });
}

TTemplateInfoHold* TTemplatesList::GetTemplateInfoHold(const QString& Path) const {
    for (const auto& hold : ListTemplates)
        if (hold->Path.compare(Path, Qt::CaseInsensitive) == 0) return hold.get();
    return nullptr;
}

TTemplateInfoHold* TTemplatesList::GetTemplateInfoHold(int Index) const {
    return Index >= 0 && size_t(Index) < ListTemplates.size() ? ListTemplates[size_t(Index)].get() : nullptr;
}

// Folder is compared as a plain text prefix, ignoring case: "A" also finds the templates of a
// category "AB", while "A\" keeps to one category.
std::vector<TTemplateInfoHold*> TTemplatesList::GetTemplatesFromFolder(const QString& Folder) const {
    std::vector<TTemplateInfoHold*> found;
    const QString prefix = Folder.toLower();
    for (const auto& hold : ListTemplates)
        if (hold->Path.toLower().startsWith(prefix)) found.push_back(hold.get());
    return found;
}

std::vector<TTemplateInfoHold*> TTemplatesList::GetTemplatesFromSearch(const QString& Str) const {
    std::vector<TTemplateInfoHold*> found;
    const QString lower = Str.toLower();
    for (const auto& hold : ListTemplates)
        if (hold->CheckForSearchStr(lower)) found.push_back(hold.get());
    return found;
}

std::vector<TTemplateInfoHold*>
TTemplatesList::GetTemplatesForMonthWithNegativeRate(int CurrentMonth, double& MinPositiveRate) const {
    std::vector<TTemplateInfoHold*> found;
    MinPositiveRate = 99999;
    for (const auto& hold : ListTemplates) {
        if (!hold->FoundMonth(CurrentMonth)) continue;
        if (hold->Rate < 0)
            found.push_back(hold.get());
        else
            MinPositiveRate = std::min(MinPositiveRate, hold->Rate);
    }
    return found;
}

QString ShowCategoryLocalName(const QString& LangDatFile, const QString& LanguageName,
                              const QString& Category) {
    TLangIniFile ini;
    ini.LoadFromText(ReadText(LangDatFile));
    const QString name = ini.ReadString(LanguageName, Category, QString());
    return name.isEmpty() ? Category : name;
}
