// The interface language at start-up and on a change, the interface-text
// table, the web links and the welcome link's parameters.
#include "InterfaceLanguage.h"

#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"
#include "WebLinks.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The slash at the end matters: the expected links below are built by appending a page name
// straight to this text.
const QString kSite = QStringLiteral("https://site.test/");

// A program folder of its own with the given language files, fresh settings
// (only the site address, when given) and links rebuilt from scratch.
class Language : public ::testing::Test {
protected:
    // Deleting the whole key keeps a language, promo value or start moment stored by one test from
    // reaching the next. Lang must exist before writeLanguage can put a file in it, and the empty
    // link set makes a link without a site address come out empty.
    void SetUp() override {
        TRegistry registry;
        registry.DeleteKey(QStringLiteral("\\Software\\VEY Software"));
        QDir().mkpath(folder.file(QStringLiteral("Lang")));
        SetProgramFolder(folder.path());
        SetWebLinks(TWebLinks());
        PseudoLangMode = true;
    }
    // These settings are process-wide, so they are put back here. The fixture restores no
    // interface text and no ABMode; a test that changes those has to see to it itself.
    void TearDown() override {
        SetUiLanguageIdSource(nullptr);
        LoadLanguage(-1);
        SetProgramFolder(wctest::programDir());
    }
    // The text goes out as UTF-8 behind a byte order mark. A failed ASSERT leaves only this
    // helper, so the calling test would carry on without its file.
    void writeLanguage(const QString& name, const QByteArray& text) {
        ASSERT_TRUE(
            wctest::writeFileBytes(folder.file(QStringLiteral("Lang/") + name), "\xEF\xBB\xBF" + text));
    }
    // The site address lives under the program's own settings key, not the shared one that holds
    // the language. Call this before InitLanguage, which builds the links from it.
    static void setSite(const QString& site) {
        TRegistry registry;
        ASSERT_TRUE(OpenProgramSettingsKey(&registry));
        registry.WriteString(QStringLiteral("SiteAddress"), site);
    }
    static TRegistry shared() {
        TRegistry registry;
        EXPECT_TRUE(OpenSharedSettingsKey(&registry));
        return registry;
    }
    wctest::TempDir folder;
};

} // namespace

TEST_F(Language, FirstStartWritesTheLanguageOfTheInterfaceWhenItsFileExists) {
    SetUiLanguageIdSource([] { return 25; }); // Russian
    const QString before = CAPTION_CLOSE;
    InitLanguage();
    // English is stored as 0 while LangIndex is -1, so the stored number and the index are not
    // interchangeable.
    EXPECT_EQ(shared().ReadInteger(QStringLiteral("Language")), 0) << "no Russian.ini: English";
    EXPECT_EQ(LangIndex, -1);

    TRegistry registry = shared();
    // The first InitLanguage has already stored 0. Without deleting it the second call would find
    // a stored language and never ask the interface for id 25.
    registry.DeleteValue(QStringLiteral("Language"));
    writeLanguage(QStringLiteral("Russian.ini"), "[VERSION235]\nCAPTION_CLOSE=Закрыть окно\n");
    InitLanguage();
    EXPECT_EQ(shared().ReadInteger(QStringLiteral("Language")), 5);
    EXPECT_EQ(GetLanguageName(), QStringLiteral("Russian"));
    EXPECT_EQ(CAPTION_CLOSE, QStringLiteral("Закрыть окно"));
    // The text is a global that outlives the fixture, and later tests in the same process read the
    // built-in texts.
    CAPTION_CLOSE = before;
}

// Needs three things together: language 8 stored, the pseudo mode stored as true and a Dutch
// interface (id 19). Only the welcome link moves to nl/; the other links stay on the main site.
TEST_F(Language, StoredDutchWithPseudoModeSendsTheWelcomeLinkToTheCountrySection) {
    setSite(QStringLiteral("https://site.test")); // the "/" is added
    writeLanguage(QStringLiteral("Dutch.ini"), "[VERSION235]\nCAPTION_MONO=Mono (nl)\n");
    TRegistry registry = shared();
    registry.WriteInteger(QStringLiteral("Language"), 8);
    registry.WriteBool(QStringLiteral("PseudoLangMode"), true);
    SetUiLanguageIdSource([] { return 19; }); // Dutch interface
    InitLanguage();
    EXPECT_EQ(GetLanguageName(), QStringLiteral("Dutch"));
    EXPECT_EQ(CAPTION_MONO, QStringLiteral("Mono (nl)"));
    EXPECT_EQ(WebLink(TWebLink::Welcome), kSite + QStringLiteral("nl/welcome.php"));
    EXPECT_EQ(WebLink(TWebLink::Support), kSite + QStringLiteral("support.php")) << "Dutch has no section";

    // A pick from the menu clears the pseudo mode, and so the next start
    // keeps the main site's welcome page.
    SaveLanguageChoice(8, true);
    EXPECT_FALSE(shared().ReadBool(QStringLiteral("PseudoLangMode")));
    // Drops the nl/ link of the first half, so the address checked below can only come from the
    // second InitLanguage.
    SetWebLinks(TWebLinks());
    PseudoLangMode = true; // as at every start-up
    InitLanguage();
    EXPECT_FALSE(PseudoLangMode);
    EXPECT_EQ(WebLink(TWebLink::Welcome), kSite + QStringLiteral("welcome.php"));
}

TEST_F(Language, MissingFileKeepsEveryTextAndNewerSectionsWin) {
    QHash<const QString*, QString> original, before;
    // All originals are saved before any text is overwritten. Several table rows may fill one
    // variable, and in a single loop the second such row would save a "kept ..." text as the
    // original.
    for (const TInterfaceTextRead& read : InterfaceTextReads)
        original.insert(read.Variable, *read.Variable);
    for (const TInterfaceTextRead& read : InterfaceTextReads) {
        *read.Variable = QStringLiteral("kept ") + QLatin1String(read.Key);
        // For a variable with several rows the last row wins, both here and in the variable
        // itself, so the two stay equal.
        before[read.Variable] = *read.Variable;
    }
    LoadLanguage(5); // no file
    LoadInterfaceTexts();
    for (const TInterfaceTextRead& read : InterfaceTextReads) {
        if (read.Variable == &MSG_ERR_BAD_WIPECRAFTER_PATH) continue;
        EXPECT_EQ(*read.Variable, before[read.Variable]) << read.Key;
    }
    // The installation message falls back to English, not to an earlier text.
    EXPECT_EQ(MSG_ERR_BAD_WIPECRAFTER_PATH,
              QStringLiteral("Cannot find Vistaloom 3D components.\r\nTry reinstalling the software."));
    EXPECT_EQ(GetLangImagesPath(), folder.path() + QStringLiteral("/Lang/Images/EN_"));

    // CAPTION_CONVERT stands in two sections and the one from VERSION1700 wins.
    // CAPTION_WIZARD_EMPTY_PAGE_4 first gets "Seite 4", then "Parameter" from another key in
    // VERSION2000. VERSION1000 stands last in the file and its text is still found.
    writeLanguage(QStringLiteral("German.ini"),
                  "[VERSION235]\nCAPTION_CONVERT=alt\n[VERSION1700]\nCAPTION_CONVERT=neu\n"
                  "CAPTION_WIZARD_EMPTY_PAGE_4=Seite 4\n[VERSION2000]\nCAPTION_WIZARD_PAGE_PARAMS=Parameter\n"
                  "[VERSION1000]\nCAPTION_COLOR_DIALOG_6=Rot:\n");
    LoadLanguage(2);
    LoadInterfaceTexts();
    EXPECT_EQ(CAPTION_CONVERT, QStringLiteral("neu"));
    EXPECT_EQ(CAPTION_WIZARD_EMPTY_PAGE_4, QStringLiteral("Parameter"));
    EXPECT_EQ(CAPTION_COLOR_DIALOG_6, QStringLiteral("Rot:"));
    EXPECT_EQ(GetLangImagesPath(), folder.path() + QStringLiteral("/Lang/Images/GR_"));
    // The map's keys are const pointers to variables that are not const themselves, so the cast is
    // only there to write the saved texts back.
    for (auto it = original.begin(); it != original.end(); ++it)
        *const_cast<QString*>(it.key()) = it.value();
}

// A language file is read section by section: a section's keys stand
// together, and a key read twice in one section would take the later text.
TEST(InterfaceTextTable, SectionsComeWholeAndNoKeyTwice) {
    QSet<QString> sectionsSeen;
    QSet<QString> keysOfSection;
    QString section;
    for (const TInterfaceTextRead& read : InterfaceTextReads) {
        if (section != QLatin1String(read.Section)) {
            section = QLatin1String(read.Section);
            EXPECT_FALSE(sectionsSeen.contains(section)) << read.Section << " comes in two runs";
            sectionsSeen.insert(section);
            // The same key may stand in different sections, as CAPTION_CONVERT does, so only
            // repeats within one section count.
            keysOfSection.clear();
        }
        EXPECT_FALSE(keysOfSection.contains(QLatin1String(read.Key)))
            << read.Key << " twice in " << read.Section;
        keysOfSection.insert(QLatin1String(read.Key));
    }
    // The telling defaults the program relies on.
    EXPECT_EQ(CAPTION_DEFAULT_FILENAME, QStringLiteral("Проект 1"));
    EXPECT_EQ(CAPTION_NEXT, QStringLiteral("Далее"));
}

TEST_F(Language, ABModeFollowsTheStoredMinute) {
    TRegistry registry = shared();
    // The two stored moments differ by a single minute, 10:07 against 10:08, and that alone turns
    // "open" into "close".
    registry.WriteDateTime(QStringLiteral("ABMode2600"), QDateTime(QDate(2024, 5, 1), QTime(10, 7)));
    LoadABMode();
    EXPECT_EQ(ABMode, QStringLiteral("open"));
    registry.WriteDateTime(QStringLiteral("ABMode2600"), QDateTime(QDate(2024, 5, 1), QTime(10, 8)));
    LoadABMode();
    EXPECT_EQ(ABMode, QStringLiteral("close"));
    // The first start stores its moment, so the mode stays for the installation.
    registry.DeleteValue(QStringLiteral("ABMode2600"));
    LoadABMode();
    // This mode depends on the clock at the time of the run, so it is compared with a second load
    // and not with a fixed text.
    const QString first = ABMode;
    EXPECT_TRUE(shared().ValueExists(QStringLiteral("ABMode2600")));
    LoadABMode();
    EXPECT_EQ(ABMode, first);
}

// The order in the value does not matter, the letters always come out first. "ab-12" stops at the
// hyphen and loses its digits, " ab12" stops at once, and digits without letters give nothing.
TEST(PromoParams, LettersThenDigitsUpToTheFirstOtherCharacter) {
    const std::vector<std::pair<const char*, const char*>> cases = {{"ab12", "psp=ab&adv=12"},
                                                                    {"12ab", "psp=ab&adv=12"},
                                                                    {"12", ""},
                                                                    {"ab-12", "psp=ab"},
                                                                    {" ab12", ""},
                                                                    {"", ""}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(PromoParamsOf(QString::fromLatin1(value)), QString::fromLatin1(expected)) << value;
}

TEST(VersionCode, PointsRemovedAndShortTailsPadded) {
    // "26.0" becomes "260" without its point and is padded to "2600"; a lone "7" becomes "70",
    // while "26" has nothing to pad.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"26.15", "2615"}, {"26.0", "2600"}, {"7", "70"}, {"26", "26"}};
    for (const auto& [version, code] : cases)
        EXPECT_EQ(VersionCode(QString::fromLatin1(version)), QString::fromLatin1(code)) << version;
}

TEST_F(Language, WelcomeLinkReplacesTheQuery) {
    ABMode = QStringLiteral("open");
    EXPECT_EQ(GetWelcomeURL(), QString()) << "no site address, no link";
    // The old a=1&b=2 is dropped as a whole. No promo value is stored yet, so only the mode and
    // the version follow.
    EXPECT_EQ(GetWelcomeURL(QStringLiteral("https://other.test/page.php?a=1&b=2")),
              QStringLiteral("https://other.test/page.php?video=open&vers=2600"));
    TRegistry registry = shared();
    registry.WriteString(QStringLiteral("PromoVal"), QStringLiteral("xy7"));
    // An empty mode leaves out the video parameter, and "xy7" is split into psp=xy and adv=7 ahead
    // of the version.
    ABMode.clear();
    EXPECT_EQ(GetWelcomeURL(QStringLiteral("https://other.test/page.php")),
              QStringLiteral("https://other.test/page.php?psp=xy&adv=7&vers=2600"));

    SetWebLinks(DefaultWebLinks(kSite));
    // The promo value is still stored here, yet this link carries only its own utm parameters.
    EXPECT_EQ(GetNewFeaturesURL(QStringLiteral("app"), QStringLiteral("menu")),
              kSite +
                  QStringLiteral("new-features.php?utm_source=app&utm_medium=menu&utm_campaign=vers2600"));
}

TEST(WebLinks, LanguageSectionsReplaceTheirPagesOnly) {
    // Without a site address a link is empty, not a bare page name.
    EXPECT_TRUE(DefaultWebLinks(QString())[TWebLink::Support].isEmpty());
    // Every link has its page once.
    QSet<int> listed;
    for (const TWebPage& page : WebPages)
        listed.insert(int(page.Link));
    EXPECT_EQ(listed.size(), int(TWebLink::Count));
    TWebLinks links = DefaultWebLinks(kSite);
    ApplyLanguageWebLinks(links, 2); // German
    EXPECT_EQ(links[TWebLink::Site], kSite + QStringLiteral("de/index.php"));
    EXPECT_EQ(links[TWebLink::Download2], kSite + QStringLiteral("de/download2.php"));
    EXPECT_EQ(links[TWebLink::Download], kSite + QStringLiteral("download.php"));
    EXPECT_EQ(links[TWebLink::UpdatesTxt], kSite + QStringLiteral("updates.txt"));
    // Replaced, never reset: French on top keeps the German-only pages.
    ApplyLanguageWebLinks(links, 1);
    EXPECT_EQ(links[TWebLink::Site], kSite + QStringLiteral("fr/"));
    EXPECT_EQ(links[TWebLink::SaveShowTemplateHelp],
              kSite + QStringLiteral("fr/comment-enregistrer-modele-diaporama.php"));
    EXPECT_EQ(links[TWebLink::Download], kSite + QStringLiteral("fr/download.php"));
    EXPECT_EQ(links[TWebLink::FeedbackGate], kSite + QStringLiteral("gate.php"));

    // Starts from a fresh set, because applying a language on top of French would leave the fr/
    // pages that Czech does not replace.
    TWebLinks czech = DefaultWebLinks(kSite);
    ApplyLanguageWebLinks(czech, 7);
    EXPECT_EQ(czech[TWebLink::Site], kSite + QStringLiteral("cz/index.php"));
    EXPECT_EQ(czech[TWebLink::Welcome], kSite + QStringLiteral("cz/welcome.php"));
    EXPECT_EQ(czech[TWebLink::Update], kSite + QStringLiteral("update.php"));
}

TEST(WebLinks, ReadersOnOtherThreadsSeeWholeSnapshots) {
    const QString a = QStringLiteral("https://a.test/"), b = QStringLiteral("https://bbbbbbbb.test/");
    SetWebLinks(DefaultWebLinks(a));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            // One snapshot serves both reads. Fetching the links twice could give the addresses of
            // two different sites and count a tear that never happened.
            const auto links = CurrentWebLinks();
            const QString support = (*links)[TWebLink::Support];
            if (!support.startsWith(links->SiteAddress)) ++torn;
        }
    });
    // Even rounds set b and odd rounds a. As the links start with a, each call really changes the
    // address under the reader.
    for (int i = 0; i < 2000; ++i)
        SetWebLinks(DefaultWebLinks(i % 2 ? a : b));
    // Must come before join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    // This test has no fixture to clean up after it, so the process-wide links are emptied by
    // hand.
    SetWebLinks(TWebLinks());
}
