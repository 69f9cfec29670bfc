// The show templates the build ships (Templates/Shows/ and
// Templates/ShowsEmpty/ of the program folder), read by the program's own
// readers: the catalogue in every interface language, the category names of
// Lang.dat, the ranking from Order.dat and NewMaterials.dat, every preview as
// a picture of its proportion, every show through the project reader, and the
// empty templates' files and preview videos.

#include "TemplatesList.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsEffects.h"
#include "LayerImage.h"
#include "Localization.h"
#include "ProjectReader.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TestSupport.h"
#include "TextData.h"
#include "TextFiles.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// These names go as they stand to ShowCategoryLocalName and, through catalogue(), to FillFromPath.
// "Russian" is also compared by its spelling below, because the category folders themselves carry
// Russian names.
const char* const kLanguages[] = {"English", "French",  "German", "Italian", "Polish",
                                  "Russian", "Spanish", "Czech",  "Dutch",   "Portuguese"};

// Ends with a slash, as emptyFolder() does, so callers append a file name or a relative path
// directly.
QString showsFolder() {
    return wctest::programDir() + QStringLiteral("/Templates/Shows/");
}
QString emptyFolder() {
    return wctest::programDir() + QStringLiteral("/Templates/ShowsEmpty/");
}

// Catalogue paths are written with backslashes. Use this before a path reaches the file system,
// but not before GetTemplateInfoHold, which is asked with the backslash form: "Бизнес\Our team"
// becomes "Бизнес/Our team" for opening files.
QString native(const QString& relative) {
    return QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Keeps the order of ListTemplates, which is what the ranking test compares.
QStringList pathsOf(const TTemplatesList& list) {
    QStringList paths;
    for (const auto& hold : list.ListTemplates)
        paths << hold->Path;
    return paths;
}

// Reads the shipped folder anew on each call, so lists for different languages or months share
// nothing here. Without fresh a null pointer is passed and no new materials take part. The month
// runs from 1 to 12 and affects the order of the list.
TTemplatesList catalogue(const QString& language, int month, TActionsNewMaterials* fresh = nullptr) {
    TTemplatesList list;
    list.FillFromPath(showsFolder(), fresh, language, showsFolder(), month);
    return list;
}

// A drawn picture, not a flat fill: many colours.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    // Looks at every third pixel in both directions, about one in nine. A 30 x 30 picture gives 10
    // x 10 = 100 samples, so a picture must have more than 200 sampled points before it can pass
    // the callers' limit of 200 colours.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// SlideContainer is not a member of this fixture but an object shared with the program code, so it
// is made anew before each test and dropped after it. The track lists and the settings are
// members, and googletest builds a new fixture object for each test.
class ShippedShowTemplates : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the layer classes are registered before
    // any show is read.
    static void SetUpTestSuite() {
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so missing program data shows up
        // as one clear failure. TearDown still runs then, and resetting an empty SlideContainer
        // does nothing.
        ASSERT_TRUE(QFileInfo(showsFolder() + QStringLiteral("Version.dat")).isFile());
        ASSERT_TRUE(QFileInfo(emptyFolder() + QStringLiteral("Version.dat")).isFile());
        SlideContainer = std::make_unique<TSlideContainer>();
    }
    void TearDown() override { SlideContainer.reset(); }

    // Reads a show as the wizards do (template mode, no textures).
    bool readShow(const QString& file) {
        // Some tests read several shows one after another into the same lists. They are emptied
        // first so that expectOwnMusic() counts the tracks of this show alone. The slides are not
        // cleared here: the slide counts in the tests rely on the loader replacing those of the
        // show before.
        tracks.Clear(false, false);
        records.Clear(false, false);
        return LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, &records, &settings, false, true,
                                     false, nullptr, true);
    }
    // One number for each slide, in slide order, so front() belongs to the title slide and back()
    // to the final one.
    std::vector<int> groupsPerSlide() const {
        std::vector<int> groups;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            groups.push_back(CountTemplatePlaceholders(SlideContainer->Get(i)));
        return groups;
    }
    // The text of the slide's flat text layers.
    static QStringList captions(TSlide* slide) {
        // The cast gives null for a layer of another type, which is passed over. The size of the
        // list is therefore the number of text layers, and the tests compare it as such.
        QStringList texts;
        for (TLayer* layer : slide->Layers())
            if (auto* text = dynamic_cast<TVeyLayerText*>(layer)) texts << text->TextData->Text();
        return texts;
    }
    // The music: one 20-second track of the template's own, beside the show.
    void expectOwnMusic(const QString& showFile) {
        // A failed ASSERT leaves only this helper, not the test that called it. The check has to
        // come before GetTrack(0), which needs a track to be there.
        ASSERT_EQ(tracks.Count(), 1);
        const TMusicTrack* track = tracks.GetTrack(0);
        // Durations are in milliseconds, so 20000 here and the 20 whole seconds worked out from
        // the WAV header below must agree.
        EXPECT_EQ(track->Duration, 20000);
        // The folders are compared as absolute paths. For a show read from the data folder this
        // also proves that its music was found there and not in the program folder.
        EXPECT_EQ(QFileInfo(track->FileName).absolutePath(), QFileInfo(showFile).absolutePath());
        QFile wav(track->FileName);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        // The plain WAV layout: "RIFF" at 0, "WAVEfmt " at 8, the sample rate at 24, the bytes per
        // second at 28 and the size of the sound data at 40, all numbers little-endian. The
        // offsets hold when the data chunk directly follows a 16-byte format chunk, so extra
        // chunks before the sound would break this reading.
        const QByteArray header = wav.read(44);
        EXPECT_TRUE(header.startsWith("RIFF") && header.mid(8, 8) == "WAVEfmt ");
        const uint32_t rate = qFromLittleEndian<uint32_t>(header.constData() + 24);
        const uint32_t bytesPerSecond = qFromLittleEndian<uint32_t>(header.constData() + 28);
        const uint32_t data = qFromLittleEndian<uint32_t>(header.constData() + 40);
        ASSERT_GT(rate, 0u);
        // Integer division drops the rest, so anything from 20 up to just under 21 seconds passes.
        // For example, 1764000 bytes at 88200 bytes per second give 20.
        EXPECT_EQ(data / bytesPerSecond, 20u);
    }

    // Filled by readShow(), and they describe the show read last.
    TTrackList tracks, records;
    TSlideShowSettings settings;
};

TEST_F(ShippedShowTemplates, CatalogueNamesAndSearchInEveryLanguage) {
    // Lang.dat names every category in every language; the built-in one is
    // the folder's own name.
    const QString langDat = showsFolder() + QStringLiteral("Lang.dat");
    // The folder names double as the category keys looked up in Lang.dat. Plain files beside them,
    // such as Lang.dat itself, are left out by the filter, so the count is that of the categories.
    const QStringList categories = QDir(showsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(categories.size(), 3);
    EXPECT_TRUE(categories.contains(QStringLiteral("Универсальные")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Бизнес")));
    for (const QString& category : categories) {
        QSet<QString> names;
        for (const char* language : kLanguages) {
            const QString name = ShowCategoryLocalName(langDat, QLatin1String(language), category);
            EXPECT_FALSE(name.trimmed().isEmpty());
            if (QLatin1String(language) == QLatin1String("Russian")) {
                EXPECT_EQ(name, category);
            }
            names.insert(name);
        }
        // The set merges equal translations. Ten languages give at most ten names, and the limit
        // of 8 leaves room for languages that share a word.
        EXPECT_GE(names.size(), 8) << category.toStdString(); // translated, not the folder name throughout
        // An icon that is missing or cannot be read gives a null image of size 0 x 0, so this one
        // comparison catches that as well.
        QImage icon(showsFolder() + category + QStringLiteral("/Icon.png"));
        EXPECT_EQ(icon.size(), QSize(32, 32)) << category.toStdString();
    }
    EXPECT_EQ(ShowCategoryLocalName(langDat, QStringLiteral("German"), QStringLiteral("Бизнес")),
              QStringLiteral("Geschäft"));

    // Every template has its own name and search words in every language.
    struct Case {
        const char* language;
        // The key with the Russian category folder and a backslash is the same in each language,
        // while name and tag are in the language of the case.
        const char* path;
        const char* name;
        const char* tag;
    };
    const Case cases[] = {
        {"English", "Праздники\\New Year", "New Year", "snow"},
        {"Russian", "Праздники\\New Year", "Новый год", "снег"},
        {"German", "Универсальные\\Memories", "Erinnerungen", "familie"},
        {"Polish", "Бизнес\\Our team", "Nasz zespół", "koledzy"},
        {"Portuguese", "Праздники\\Birthday", "Aniversário", "bolo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The list is kept in a variable because hold and the search results are pointers that are
        // used after the lookup.
        const TTemplatesList list = catalogue(QLatin1String(c.language), 7);
        const TTemplateInfoHold* hold = list.GetTemplateInfoHold(QString::fromUtf8(c.path));
        ASSERT_NE(hold, nullptr);
        EXPECT_EQ(hold->UserName, QString::fromUtf8(c.name));
        // The word must find one template alone, and the search must return the very entry that
        // the lookup by path gave, not an equal copy. A second template that matches the same word
        // in that language would fail here.
        const auto found = list.GetTemplatesFromSearch(QString::fromUtf8(c.tag));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], hold);
    }
    for (const char* language : kLanguages) {
        const TTemplatesList list = catalogue(QLatin1String(language), 7);
        ASSERT_EQ(list.ListTemplates.size(), 6u) << language;
        // Repeated names merge in the set, so six names for six templates means that no two share
        // a name within one language.
        QSet<QString> names;
        for (const auto& hold : list.ListTemplates) {
            EXPECT_FALSE(hold->Tags.isEmpty()) << language;
            EXPECT_FALSE(hold->ID.isEmpty());
            names.insert(hold->UserName);
        }
        EXPECT_EQ(names.size(), 6) << language;
    }
}

TEST_F(ShippedShowTemplates, RankedBySeasonAndNovelty) {
    TActionsNewMaterials fresh(true);
    // The version bounds are set before the file is loaded. The same object then serves all three
    // months below, so the month is the only thing that differs between the rankings.
    fresh.MinVersion = 1;
    fresh.MaxVersion = 26.0;
    fresh.LoadNewMaterialsFromFile(showsFolder() + QStringLiteral("NewMaterials.dat"), true);
    const TTemplatesList december = catalogue(QStringLiteral("English"), 12, &fresh);
    int newOnes = 0;
    for (const auto& hold : december.ListTemplates)
        newOnes += hold->IsNewTemplate;
    EXPECT_EQ(newOnes, 1);
    EXPECT_TRUE(december.GetTemplateInfoHold(QStringLiteral("Праздники\\Birthday"))->IsNewTemplate);
    // New Year is in season in December and January only; Birthday's novelty
    // ties it with Bright day, and equal rates keep the folder order.
    EXPECT_EQ(pathsOf(december),
              QStringList({"Праздники\\New Year", "Универсальные\\Memories", "Бизнес\\Presentation",
                           "Праздники\\Birthday", "Универсальные\\Bright day", "Бизнес\\Our team"}));
    // Here only the place of New Year is checked: month 1 keeps it first, and month 7 drops it to
    // the end of the six.
    EXPECT_EQ(pathsOf(catalogue(QStringLiteral("English"), 1, &fresh)).first(),
              QStringLiteral("Праздники\\New Year"));
    EXPECT_EQ(pathsOf(catalogue(QStringLiteral("English"), 7, &fresh)).last(),
              QStringLiteral("Праздники\\New Year"));
}

TEST_F(ShippedShowTemplates, EveryPreviewIsAPictureOfItsProportionBesideItsShow) {
    const TTemplatesList list = catalogue(QStringLiteral("English"), 7);
    struct Ratio {
        const char* name;
        double proportion; // 0: the template's first
    };
    // The empty name asks for the template's default preview. Its shape differs between templates,
    // Our team's being upright, so the 0 turns the proportion check off.
    const Ratio ratios[] = {{"16-9", 16.0 / 9}, {"9-16", 9.0 / 16}, {"1-1", 1.0}, {"", 0}};
    // Ratios a template does not offer are skipped in the loop, so a lost preview would go
    // unnoticed there. The total at the end of the test catches it.
    int previews = 0;
    for (const auto& hold : list.ListTemplates) {
        SCOPED_TRACE(hold->Path.toStdString());
        EXPECT_TRUE(hold->URL.isEmpty());
        EXPECT_GE(hold->SupportRatios(), 1);
        for (const Ratio& r : ratios) {
            const QString preview = hold->GetPreviewForRatio(QLatin1String(r.name));
            if (preview.isEmpty()) continue;
            ++previews;
            const QImage image(showsFolder() + native(preview));
            ASSERT_FALSE(image.isNull()) << preview.toStdString();
            if (r.proportion > 0) {
                // The tolerance allows for whole pixels: 320 x 180 gives 1.7778 and passes as
                // 16:9, while 320 x 178 gives 1.7978, which is 0.02 off, and fails.
                EXPECT_NEAR(double(image.width()) / image.height(), r.proportion, 0.01)
                    << preview.toStdString();
            }
            EXPECT_GT(colourCount(image), 200) << preview.toStdString();
            // The wizard loads the show that lies beside the preview it chose:
            // every shipped one is there, none waits for a download.
            const QString show = QFileInfo(showsFolder() + native(preview)).absolutePath() +
                                 QStringLiteral("/ShowTemplate.tmpfs");
            EXPECT_TRUE(QFileInfo(show).isFile()) << show.toStdString();
        }
    }
    const TTemplateInfoHold* memories = list.GetTemplateInfoHold(QStringLiteral("Универсальные\\Memories"));
    ASSERT_NE(memories, nullptr);
    EXPECT_EQ(memories->SupportRatios(), 3);
    const TTemplateInfoHold* team = list.GetTemplateInfoHold(QStringLiteral("Бизнес\\Our team"));
    ASSERT_NE(team, nullptr);
    // Our team comes in 9:16 alone. Asking for 16-9 gives nothing, and the empty ratio leads to
    // the preview in its 9-16 subfolder.
    EXPECT_FALSE(team->RatioDefaultSupport);
    EXPECT_TRUE(team->GetPreviewForRatio(QStringLiteral("16-9")).isEmpty());
    EXPECT_EQ(team->GetPreviewForRatio(QString()), QStringLiteral("Бизнес\\Our team\\9-16\\Preview.jpg"));
    // Memories four ways; the four other 16:9 templates and Team with their filter and without one.
    EXPECT_EQ(previews, 4 + 4 * 2 + 2);
}

TEST_F(ShippedShowTemplates, ShowsReadBackWithReservedSlidesPlacesAndMusic) {
    const TTemplatesList list = catalogue(QStringLiteral("English"), 7);
    int shows = 0;
    for (const auto& hold : list.ListTemplates) {
        const QString folder = showsFolder() + native(hold->Path) + QLatin1Char('/');
        // The 16:9 show lies in the template's own folder, the other proportions in subfolders. A
        // template without one of them is skipped, and the count of shows at the end guards
        // against a lost file.
        for (const char* sub : {"", "9-16/", "1-1/"}) {
            const QString file = folder + QLatin1String(sub) + QStringLiteral("ShowTemplate.tmpfs");
            if (!QFileInfo(file).isFile()) continue;
            SCOPED_TRACE(file.toStdString());
            ++shows;
            ASSERT_TRUE(readShow(file));
            // Chosen by the first character of the subfolder: '9' gives 7, '1' gives 6, and the
            // empty string, whose first character is the terminator, gives 2.
            const int aspect = *sub == '9' ? 7 : *sub == '1' ? 6 : 2;
            EXPECT_EQ(SlideContainer->GetAspectType(), aspect);
            EXPECT_TRUE(settings.SaveFirstSlide);
            EXPECT_TRUE(settings.SaveLastSlide);
            const std::vector<int> groups = groupsPerSlide();
            // Must stop the test when it fails, because front(), back() and the range between them
            // need at least two slides. Six to eight slides leave four to six in the middle.
            ASSERT_GE(groups.size(), 6u);
            ASSERT_LE(groups.size(), 8u);
            // Reserved first and last slides with one photo place, and between
            // them one-group, two-group and place-less slides.
            EXPECT_EQ(groups.front(), 1);
            EXPECT_EQ(groups.back(), 1);
            const std::vector<int> middle(groups.begin() + 1, groups.end() - 1);
            // Each of the three numbers has to occur at least once in the middle. Their order and
            // how often they occur are left open.
            for (int g : {0, 1, 2})
                EXPECT_NE(std::find(middle.begin(), middle.end(), g), middle.end()) << g;
            const QStringList title = captions(SlideContainer->Get(0));
            ASSERT_EQ(title.size(), 1);
            // The title is one text layer holding two lines, so splitting at the line break must
            // give two parts.
            EXPECT_EQ(title[0].split(QLatin1Char('\n')).size(), 2) << title[0].toStdString();
            EXPECT_EQ(captions(SlideContainer->Get(int(groups.size()) - 1)).size(), 1);
            expectOwnMusic(file);
        }
    }
    EXPECT_EQ(shows, 8); // five 16:9 shows, Memories in 9:16 and 1:1, Team in 9:16
}

// The start-up copies both folders into the data folder by their Version.dat;
// the wizard then loads the show beside the preview it chose from there.
TEST_F(ShippedShowTemplates, DeployedIntoTheDataFolderAsTheStartUpCopiesThem) {
    TAppDataManager data(QStringLiteral("PictavioPRO"));
    const QString program = wctest::programDir() + QLatin1Char('/');
    for (const char* path : {"Templates\\Shows\\", "Templates\\ShowsEmpty\\"}) {
        const QString stored = QLatin1String(path);
        // A copy left by an earlier run would already be up to date, and the check for an outdated
        // folder would then fail. The stored path keeps its backslashes for the manager's calls
        // and is converted only where it becomes part of a file path.
        QDir(data.AppDirectory + native(stored)).removeRecursively();
        ASSERT_TRUE(data.IsFolderOutdated(program, stored)) << path;
        data.CopyAppDataFolder(stored, program + native(stored), true);
        // The same question now has to give the opposite answer, which shows that the copy brought
        // over what the comparison reads.
        EXPECT_FALSE(data.IsFolderOutdated(program, stored)) << path;
    }
    const QString shows = data.AppDirectory + QStringLiteral("Templates/Shows/");
    TTemplatesList list;
    // The templates are read from the data folder while the fourth argument still names the
    // program folder. catalogue() passes the program folder for both.
    list.FillFromPath(shows, nullptr, QStringLiteral("French"), showsFolder(), 7);
    ASSERT_EQ(list.ListTemplates.size(), 6u);
    const TTemplateInfoHold* memories = list.GetTemplateInfoHold(QStringLiteral("Универсальные\\Memories"));
    ASSERT_NE(memories, nullptr);
    EXPECT_EQ(memories->UserName, QStringLiteral("Souvenirs"));
    const QString preview = shows + native(memories->GetPreviewForRatio(QStringLiteral("1-1")));
    const QString show = QFileInfo(preview).absolutePath() + QStringLiteral("/ShowTemplate.tmpfs");
    ASSERT_TRUE(readShow(show));
    EXPECT_EQ(SlideContainer->GetAspectType(), 6);
    expectOwnMusic(show);
    EXPECT_EQ(QDir(data.AppDirectory + QStringLiteral("Templates/ShowsEmpty"))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              3);
}

TEST_F(ShippedShowTemplates, EmptyTemplatesReadInBothLanguagesWithTheirVideos) {
    const QStringList folders = QDir(emptyFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 3);
    QSet<QString> ids;
    int noFilters = 0;
    for (const QString& name : folders) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = emptyFolder() + name + QLatin1Char('/');
        QString text;
        ASSERT_TRUE(ReadTextFile(folder + QStringLiteral("Info.txt"), &text));
        // Info.txt is read as an ini text with one section for each language, and the default of
        // ReadString is empty, so a missing key fails the checks below.
        TLangIniFile info;
        info.LoadFromText(text);
        for (const char* key : {"ID", "Version", "Name", "Text1", "Text2"}) {
            EXPECT_FALSE(info.ReadString(QStringLiteral("English"), QLatin1String(key), QString()).isEmpty())
                << key;
            EXPECT_FALSE(info.ReadString(QStringLiteral("Russian"), QLatin1String(key), QString()).isEmpty())
                << key;
        }
        const QString id = info.ReadString(QStringLiteral("English"), QStringLiteral("ID"), QString());
        // The ID must not depend on the language, and the set of IDs must end with three entries,
        // so no two templates may share one.
        EXPECT_EQ(info.ReadString(QStringLiteral("Russian"), QStringLiteral("ID"), QString()), id);
        ids.insert(id);
        const QString tier = info.ReadString(QStringLiteral("English"), QStringLiteral("Version"), QString());
        EXPECT_FALSE(EditionTierKey(tier).isEmpty()) << tier.toStdString();
        EXPECT_NE(info.ReadString(QStringLiteral("English"), QStringLiteral("Name"), QString()),
                  info.ReadString(QStringLiteral("Russian"), QStringLiteral("Name"), QString()));
        // An optional key: a template without it is fine, but where it is present the text must
        // match exactly, semicolon included. The counter makes sure that exactly one template has
        // it.
        const QString spec =
            info.ReadString(QStringLiteral("English"), QStringLiteral("SpecInfo"), QString());
        if (!spec.isEmpty()) {
            EXPECT_EQ(spec, QStringLiteral("nofilters;"));
            ++noFilters;
        }

        const QImage preview(folder + QStringLiteral("Preview.jpg"));
        ASSERT_FALSE(preview.isNull());
        EXPECT_GT(colourCount(preview), 200);

        const QString show = folder + QStringLiteral("ShowTemplate.tmpfs");
        ASSERT_TRUE(readShow(show));
        const std::vector<int> groups = groupsPerSlide();
        ASSERT_GE(groups.size(), 3u);
        for (int g : groups)
            EXPECT_EQ(g, 1);
        // Captions belong on the first and last slides alone. With three slides the expected
        // counts are 1, 0, 1.
        for (int i = 0; i < int(groups.size()); ++i)
            EXPECT_EQ(captions(SlideContainer->Get(i)).size(), i == 0 || i == int(groups.size()) - 1 ? 1 : 0)
                << i;
        expectOwnMusic(show);

        // The preview video: four seconds of moving pictures the player reads.
        QString probe;
        // Needs ffprobe on the machine, otherwise the test stops here. The chosen output format
        // writes plain key=value lines, which the searches below rely on.
        ASSERT_TRUE(wctest::runProgram(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=format_name,duration:stream=codec_type,width,height,nb_frames"),
             QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"),
             folder + QStringLiteral("PreviewVideo.avi")},
            &probe));
        EXPECT_TRUE(probe.contains(QStringLiteral("format_name=avi"))) << probe.toStdString();
        EXPECT_TRUE(probe.contains(QStringLiteral("codec_type=video"))) << probe.toStdString();
        // 100 frames over the four seconds checked below make 25 frames per second.
        EXPECT_TRUE(probe.contains(QStringLiteral("nb_frames=100"))) << probe.toStdString();
        const int at = probe.indexOf(QStringLiteral("duration="));
        ASSERT_GE(at, 0) << probe.toStdString();
        // "duration=" is 9 characters long, so the number starts at at + 9 and runs to the end of
        // its line: "duration=4.000000" gives 4.0. The duration is requested for the container and
        // not for the streams, so the first match is the right one.
        EXPECT_NEAR(probe.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toDouble(), 4.0, 0.1);
    }
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(noFilters, 1);
}

} // namespace
