/*
 * Chooses the interface language and fills the texts and links that depend on it.
 * InitInterfaceTexts runs the start-up sequence. Its core, InitLanguage, takes the number from the
 * shared settings or else from the user's interface language, loads it and has LoadInterfaceTexts
 * refill links and texts. SaveLanguageChoice writes a pick to the settings and runs InitLanguage
 * again, which reads it back. The link builders at the end depend on what these calls leave
 * behind: the current web links, ABMode and the program version.
 */
#include "InterfaceLanguage.h"

#include "FontsBox.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProductNames.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyColorDialog.h"
#include "WebLinks.h"

#include <QLocale>

bool PseudoLangMode = true;
QString ABMode;

namespace {

// Kept in a function-local static, so it exists from its first use in whatever order the program's
// globals are built. An empty function means that the system locale decides.
std::function<int()>& uiLanguageSource() {
    static std::function<int()> source;
    return source;
}

// Gives the IDs that LanguageNumberOfUiLanguage and countrySection switch on. Both written forms
// of Norwegian share 20.
int primaryIdOfLocale(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Czech:
        return 5;
    case QLocale::German:
        return 7;
    case QLocale::English:
        return 9;
    case QLocale::Spanish:
        return 10;
    case QLocale::French:
        return 12;
    case QLocale::Hungarian:
        return 14;
    case QLocale::Italian:
        return 16;
    case QLocale::Dutch:
        return 19;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return 20;
    case QLocale::Polish:
        return 21;
    case QLocale::Portuguese:
        return 22;
    case QLocale::Russian:
        return 25;
    case QLocale::Swedish:
        return 29;
    default:
        return 0;
    }
}

// The section of the web site for a country without a translation.
QString countrySection(int PrimaryId) {
    switch (PrimaryId) {
    case 14:
        return QStringLiteral("hu/");
    case 19:
        return QStringLiteral("nl/");
    case 20:
        return QStringLiteral("no/");
    case 21:
        return QStringLiteral("pl/");
    case 22:
        return QStringLiteral("br/");
    case 29:
        return QStringLiteral("se/");
    default:
        return QString();
    }
}

// A missing value and an unreadable one both end as an empty address, so loadWebLinks needs no
// failure case of its own.
QString configuredSiteAddress() {
    try {
        TRegistry registry;
        if (OpenProgramSettingsKey(&registry) && registry.ValueExists(QStringLiteral("SiteAddress")))
            return registry.ReadString(QStringLiteral("SiteAddress"));
    } catch (const std::exception&) {
        // A value of another type counts as no address.
    }
    return QString();
}

void loadWebLinks() {
    // Links are replaced, never reset: a later language without its own
    // section keeps the replacements until the next start. Only a changed
    // site address starts again from the main site's links.
    TWebLinks links = *CurrentWebLinks();
    const TWebLinks defaults = DefaultWebLinks(configuredSiteAddress());
    if (links.SiteAddress != defaults.SiteAddress) links = defaults;
    // Relies on LangIndex being that of the language just loaded, so LoadLanguage has to run
    // before LoadInterfaceTexts.
    ApplyLanguageWebLinks(links, LangIndex);
    // Redirects the welcome link alone. ID 14 gives the section "hu/" and so the site address
    // followed by "hu/welcome.php"; the parts are joined without a separator, so the address has
    // to end with a slash.
    if (PseudoLangMode && !links.SiteAddress.isEmpty()) {
        const QString section = countrySection(GetLinksLanguageID());
        if (!section.isEmpty())
            links[TWebLink::Welcome] = links.SiteAddress + section + QStringLiteral("welcome.php");
    }
    SetWebLinks(std::move(links));
}

} // namespace

// The source is asked again at each call, so its answer may change during the run. Setting an
// empty function brings the system locale back.
int UserUiLanguageId() {
    if (uiLanguageSource()) return uiLanguageSource()();
    return primaryIdOfLocale(QLocale::system());
}

void SetUiLanguageIdSource(std::function<int()> Source) {
    uiLanguageSource() = std::move(Source);
}

// Translates between two numberings: the ID of the user's language and the number LoadLanguage
// takes. French 12 becomes 1 and German 7 becomes 2; English 9 has no case and reaches 0 through
// the default.
int LanguageNumberOfUiLanguage(int PrimaryId) {
    switch (PrimaryId) {
    case 5:
        return 7;
    case 7:
        return 2;
    case 10:
        return 6;
    case 12:
        return 1;
    case 16:
        return 3;
    case 21:
        return 4;
    case 25:
        return 5;
    default:
        return 0;
    }
}

void InitNewsTexts() {
    CAPTION_NEWS2_CLOSE = QStringLiteral("Close");
    CAPTION_NEWS2_CAPTION = QStringLiteral("VEY Software News");
    CAPTION_NEWS2_CHECKBOX = QStringLiteral("Learn about new releases and special offers");
}

void InitInterfaceTexts() {
    // Set before the settings are read, because InitLanguage changes it only when it finds a
    // stored value.
    PseudoLangMode = true;
    try {
        LoadABMode();
        InitNewsTexts();
        InitLanguage();
        InitColorDialogTexts();
        if (TLastFontsManager* manager = LastFontsManager()) manager->SetAppTransName(ProductKeyName);
    } catch (...) {
        // The program goes on with the texts as far as they were loaded.
    }
}

void InitLanguage() {
    // This first load serves as a test: when LangIndex differs from the number asked for, the
    // default becomes 0. A Czech system asks for 7, and 7 is stored at the first start only if
    // LangIndex then is 7.
    const int uiNumber = LanguageNumberOfUiLanguage(UserUiLanguageId());
    LoadLanguage(uiNumber);
    const int defaultNumber = LangIndex == uiNumber ? uiNumber : 0;
    int number = defaultNumber;
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) {
            if (registry.ValueExists(QStringLiteral("Language"))) {
                number = registry.ReadInteger(QStringLiteral("Language"));
                // Read only beside a stored "Language"; without that value the mode keeps what it
                // had.
                if (registry.ValueExists(QStringLiteral("PseudoLangMode")))
                    PseudoLangMode = registry.ReadBool(QStringLiteral("PseudoLangMode"));
            } else {
                registry.WriteInteger(QStringLiteral("Language"), defaultNumber);
            }
        }
    } catch (const std::exception&) {
        // Unreadable settings: the interface language decides.
    }
    // Outside the try, so a failure while loading reaches the caller. If reading the number
    // failed, it still holds the default.
    LoadLanguage(number);
    LoadInterfaceTexts();
    LoadABMode();
}

void SaveLanguageChoice(int Number, bool FromMenu) {
    // Has to change before the writes below, since InitLanguage takes the mode back from the
    // settings. A pick from elsewhere stores the mode as it stands.
    if (FromMenu) PseudoLangMode = false;
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) {
            registry.WriteInteger(QStringLiteral("Language"), Number);
            registry.WriteBool(QStringLiteral("PseudoLangMode"), PseudoLangMode);
        }
    } catch (const std::exception&) {
        // The choice holds for this run even when it cannot be kept.
    }
    InitLanguage();
}

void LoadInterfaceTexts() {
    ProductTitle = QStringLiteral("Vistaloom 3D");
    ProgramTitle = QStringLiteral("Vistaloom 3D Transition Designer");
    loadWebLinks();
    // The installation check's message must be readable whatever language
    // file is found, so it falls back to English rather than to an earlier text.
    MSG_ERR_BAD_WIPECRAFTER_PATH =
        QStringLiteral("Cannot find Vistaloom 3D components.\r\nTry reinstalling the software.");
    // Each variable is both target and fallback, so after a switch a key missing from the new file
    // still shows the previous language's words.
    for (const TInterfaceTextRead& read : InterfaceTextReads)
        *read.Variable =
            GetLangText(QString::fromLatin1(read.Section), QString::fromLatin1(read.Key), *read.Variable);
    // Follows the loop so that the values it sets are not overwritten by it.
    SetFixedInterfaceTexts();
    InitColorDialogTexts();
}

// The moment is stored once and read at later starts, so an installation keeps its mode: a first
// start at 14:37 gives "open", one at 14:38 "close".
void LoadABMode() {
    ABMode = QStringLiteral("close");
    try {
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry)) return;
        const QString name = QStringLiteral("ABMode2600");
        QDateTime moment;
        if (registry.ValueExists(name)) {
            moment = registry.ReadDateTime(name);
        } else {
            moment = QDateTime::currentDateTime();
            registry.WriteDateTime(name, moment);
        }
        if (moment.time().minute() % 2 == 1) ABMode = QStringLiteral("open");
    } catch (...) {
        // The mode stays "close".
    }
}

// Uses countrySection as its list of countries, so a section added there is accepted here too.
int GetLinksLanguageID() {
    const int id = UserUiLanguageId();
    return countrySection(id).isEmpty() ? 0 : id;
}

// "ab12c3" gives the letters "abc" and the digits "123", hence "psp=abc&adv=123". "ab-12" ends at
// the dash and gives "psp=ab"; "123" has no letters and gives nothing.
QString PromoParamsOf(const QString& Value) {
    if (Value.trimmed().isEmpty()) return QString();
    QString letters, digits;
    for (const QChar ch : Value) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
        else if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                 (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')))
            letters += ch;
        else
            break;
    }
    if (letters.isEmpty()) return QString();
    QString result = QStringLiteral("psp=") + letters;
    if (!digits.isEmpty()) result += QStringLiteral("&adv=") + digits;
    return result;
}

QString GetPromoParams() {
    QString value;
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry) && registry.ValueExists(QStringLiteral("PromoVal")))
            value = registry.ReadString(QStringLiteral("PromoVal"));
    } catch (const std::exception&) {
        // No promotion code.
    }
    return PromoParamsOf(value);
}

QString VersionCode(const QString& Version) {
    QString code = Version;
    code.remove(QLatin1Char('.'));
    // For "26.0" the point is at 3 and 3 > 4 - 2, so "260" becomes "2600". For "26.05", 3 > 3
    // fails and the code is "2605". "26" has position 0 and stays "26".
    const int point = Version.indexOf(QLatin1Char('.')) + 1; // counted from 1, 0 when none
    if (point > Version.size() - 2) code += QLatin1Char('0');
    return code;
}

QString GetWelcomeURL(const QString& URL) {
    QString link = URL.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                       ? URL
                       : WebLink(TWebLink::Welcome);
    // No site address: no link, rather than a bare query that opens nothing.
    if (link.isEmpty()) return QString();
    const int query = link.indexOf(QLatin1Char('?'));
    if (query >= 0) link.truncate(query);
    QString promo = GetPromoParams();
    // The joining sign belongs to the promotion part, so without a code no empty parameter is
    // left. With mode "open", code "ab12" and version 26.0 the query is
    // "?video=open&psp=ab&adv=12&vers=2600".
    if (!promo.isEmpty()) promo += QLatin1Char('&');
    link += ABMode.isEmpty() ? QStringLiteral("?") + promo + QStringLiteral("vers=[xxx]")
                             : QStringLiteral("?video=[type]&") + promo + QStringLiteral("vers=[xxx]");
    link.replace(QLatin1String("[type]"), ABMode);
    link.replace(QLatin1String("[xxx]"), VersionCode(ProgramVersion));
    return link;
}

// Source and Medium go in unescaped, so they must already be fit for a query.
QString GetNewFeaturesURL(const QString& Source, const QString& Medium) {
    QString link = WebLink(TWebLink::NewFeatures);
    if (link.isEmpty()) return QString();
    link += QStringLiteral("?utm_source=[PARAM1]&utm_medium=[PARAM2]&utm_campaign=[VERSXXX]");
    link.replace(QLatin1String("[PARAM1]"), Source);
    link.replace(QLatin1String("[PARAM2]"), Medium);
    link.replace(QLatin1String("[VERSXXX]"), QStringLiteral("vers") + VersionCode(ProgramVersion));
    return link;
}
