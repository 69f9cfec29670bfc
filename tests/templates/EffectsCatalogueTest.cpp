// The effects catalogue on temporary catalogue folders: when the cache is
// trusted and when the folders are scanned, new identities and the rewritten
// Info.txt, categories made from effects, the language of the names, a cache
// that claims more than it holds or names folders outside; the search and
// the favourites. Then the usage counters with the test's clock and a local
// gateway.
#include "ActionsEffects.h"

#include "BuildFolders.h"
#include "CommonUtils.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "TrackingUtils.h"
#include "VeyProjectFile.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A fixed moment used as "now" by the catalogue and the counters, so dates can be compared
// exactly.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));

// Makes the missing folders and overwrites an existing file. An ASSERT in a helper ends only the
// helper, so the calling test carries on after a failure here.
void writeCatalogueFile(const QString& FileName, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(FileName).path());
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Each test builds its own catalogue under a temporary Effects2 folder and loads it with one or
// more TEffectsSlideManager objects. A second manager on the same folder plays the next program
// start: all it can know is what the first one wrote to disk.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by all managers, so TearDown sets it back to null; otherwise later
        // tests would go on with this fixed date.
        TEffectsSlideManager::Clock() = [] { return kNow; };
        // The slash at the end matters: folder and file names are appended to root directly.
        root = dir.path() + QStringLiteral("/Effects2/");
        QDir().mkpath(root);
    }
    void TearDown() override { TEffectsSlideManager::Clock() = nullptr; }

    // A category folder with Info.txt (when Name is given) and an icon.
    void category(const QString& Folder, const QStringList& Info = {}) {
        QDir().mkpath(root + Folder);
        // An empty list means no Info.txt, which is how a category named after its folder is set
        // up.
        if (!Info.isEmpty()) {
            ASSERT_TRUE(WriteTextLines(root + Folder + QStringLiteral("/Info.txt"), Info));
        }
        // Written for each category folder, so a category without an icon in a test is one that
        // does not come from a folder, or whose path was refused.
        QImage icon(8, 8, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        icon.save(root + Folder + QStringLiteral("/Icon.png"));
    }
    // An effect folder with its Info.txt lines (none: no Info.txt).
    void effect(const QString& Folder, const QStringList& Info) {
        // Preview and template hold a few letters and no real content; the tests on these folders
        // look at the Info.txt data and at paths.
        const QString path = root + Folder + QLatin1Char('/');
        writeCatalogueFile(path + QStringLiteral("Preview.jpg"), "jpg");
        writeCatalogueFile(path + QStringLiteral("Template.tmpfs"), "tmpfs");
        if (!Info.isEmpty()) {
            ASSERT_TRUE(WriteTextLines(path + QStringLiteral("Info.txt"), Info));
        }
    }
    // Names in list order. The indexes returned by the searches refer to the same order.
    QStringList names(const TEffectsSlideManager& m) const {
        QStringList list;
        for (const auto& e : m.Effects)
            list << e.Name;
        return list;
    }
    QStringList categoryNames(const TEffectsSlideManager& m) const {
        QStringList list;
        for (const auto& c : m.EffectsCategorys)
            list << c.Name;
        return list;
    }
    // Two folder categories with three effects.
    void standard() {
        // Cat2 and Cat10 tell natural order from plain text order, which would put Cat10 first.
        // The second name line serves the language test.
        category(QStringLiteral("Cat2"),
                 {QStringLiteral("Name=Nature"), QStringLiteral("Name-English=Nature EN")});
        category(QStringLiteral("Cat10"), {QStringLiteral("Name=City")});
        effect(QStringLiteral("Cat2/Sunset"), {QStringLiteral("ID=SUN"), QStringLiteral("Name=Sunset"),
                                               QStringLiteral("Cat1=Nature"), QStringLiteral("SubCat1=Sky")});
        // Keys in mixed case, a second name line and a category in lower case: keys are matched
        // without regard to case, the first name wins, and "nature" is the category Nature, not a
        // new one.
        effect(QStringLiteral("Cat2/Forest"),
               {QStringLiteral("id=FOREST"), QStringLiteral("NAME=Forest"), QStringLiteral("name=ignored"),
                QStringLiteral("Cat1=nature")});
        // Belongs to two categories, its own folder's and Nature.
        effect(QStringLiteral("Cat10/Lights"), {QStringLiteral("ID=LIGHTS"), QStringLiteral("Name=Lights"),
                                                QStringLiteral("Cat1=City"), QStringLiteral("Cat2=Nature")});
    }

    wctest::TempDir dir;
    QString root;
};

// Covers two starts: the first finds no cache and scans, the second finds the cache and reads
// nothing else.
TEST_F(Catalogue, AFirstStartScansEveryFolderAndWritesTheCacheOnlyAtSave) {
    standard();
    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    // Categories in natural folder order (Cat2 before Cat10), effects likewise.
    EXPECT_EQ(categoryNames(m), (QStringList{QStringLiteral("Nature"), QStringLiteral("City")}));
    EXPECT_EQ(names(m),
              (QStringList{QStringLiteral("Forest"), QStringLiteral("Sunset"), QStringLiteral("Lights")}));
    // An effect's path is relative to the catalogue root, a category's path starts with Effects2/;
    // both end with a slash.
    EXPECT_EQ(m.Effects[0].Path, QStringLiteral("Cat2/Forest/"));
    EXPECT_EQ(m.EffectsCategorys[0].Path, QStringLiteral("Effects2/Cat2/"));
    EXPECT_FALSE(m.EffectsCategorys[0].Icon.isNull());
    EXPECT_EQ(m.EffectsCategorys[0].DateFirstLoad, kNow);
    // Forest names no subcategory, which gives the empty entry, and Sunset adds Sky. Lights is in
    // Nature without a subcategory too, but the empty entry is not repeated.
    EXPECT_EQ(m.EffectsCategorys[0].SubCategorys, (QStringList{QString(), QStringLiteral("Sky")}));
    // None of the Info.txt files states a version; the effect then gets the word of tier 0.
    EXPECT_EQ(m.Effects[0].Version, EditionTierWord(0));
    // Loading only marks the list as changed. Effects.dat appears when SaveEffects is called, not
    // before.
    EXPECT_TRUE(m.IsModifiedEffectsList);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Effects.dat")));

    m.SaveEffects(root);
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("Effects.dat")));

    // A trusted cache is all that is read: a folder added since is not seen,
    // and the cache gives the same catalogue with the icons it names.
    effect(QStringLiteral("Cat2/Added"), {QStringLiteral("ID=ADDED"), QStringLiteral("Cat1=Nature")});
    TEffectsSlideManager again;
    again.LoadEffects(root, false);
    // Nothing was scanned, so there is nothing new to save.
    EXPECT_FALSE(again.IsModifiedEffectsList);
    EXPECT_EQ(names(again), names(m));
    EXPECT_EQ(categoryNames(again), categoryNames(m));
    // Both categories of Lights come back from the cache in their order.
    EXPECT_EQ(again.Effects[2].Categorys, (QStringList{QStringLiteral("City"), QStringLiteral("Nature")}));
    EXPECT_EQ(again.EffectsCategorys[0].SubCategorys, m.EffectsCategorys[0].SubCategorys);
    EXPECT_FALSE(again.EffectsCategorys[0].Icon.isNull());
}

// Two reasons not to rely on the cache alone: the marker file, and a cache without its categories.
// In both cases the folders are read in addition and the cached effects stay.
TEST_F(Catalogue, AnUntrustedCacheIsScannedOnTopAndTheMarkerGoesWithTheNextWrite) {
    standard();
    {
        // This manager exists only to leave a complete cache behind.
        TEffectsSlideManager m;
        m.LoadEffects(root, false);
        m.SaveEffects(root);
    }
    effect(QStringLiteral("Cat2/Added"), {QStringLiteral("ID=ADDED"), QStringLiteral("Name=Added")});

    // The marker: the folders are read too, the new effect joins after the
    // cached ones, and the marker is gone once the cache is written.
    writeCatalogueFile(root + QStringLiteral("EffectsNotCheck.dat"), "");
    // The marker is an empty file; its presence is what counts.
    TEffectsSlideManager marked;
    marked.LoadEffects(root, false);
    EXPECT_TRUE(marked.IsModifiedEffectsList);
    // Cached effects keep their places and the new one is appended: three from the cache plus
    // Added make four.
    EXPECT_EQ(names(marked).last(), QStringLiteral("Added"));
    EXPECT_EQ(marked.Effects.size(), 4u);
    marked.SaveEffects(root);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("EffectsNotCheck.dat")));

    // A cache with effects but no Categorys element is not trusted either.
    TProjectFile pf;
    // The cache is replaced by one written by hand, with a single effect whose ID occurs in no
    // folder and without the Categorys element.
    pf.SetFileName(root + QStringLiteral("Effects.dat"));
    pf.OpenFile(false);
    TElementDocXML* r = pf.AddElementXML(QStringLiteral("EffectsData"));
    TElementDocXML* effects = pf.AddElementXML(QStringLiteral("Effects"), r);
    pf.WriteInteger(effects, QStringLiteral("Count"), 1);
    TElementDocXML* e = pf.AddElementXML(QStringLiteral("Effect0"), effects);
    pf.WriteString(e, QStringLiteral("ID"), QStringLiteral("CACHED"));
    pf.WriteString(e, QStringLiteral("Name"), QStringLiteral("Cached"));
    pf.FlushXML();
    pf.CloseFile();
    TEffectsSlideManager noCategories;
    noCategories.LoadEffects(root, false);
    EXPECT_EQ(names(noCategories).first(), QStringLiteral("Cached"));
    // The cached effect plus Forest, Sunset, Added and Lights from the folders. An entry without a
    // folder is not dropped by the scan.
    EXPECT_EQ(noCategories.Effects.size(), 5u);
    // Both categories come from the folders, as the cache had none to give.
    EXPECT_EQ(noCategories.EffectsCategorys.size(), 2u);
    EXPECT_TRUE(noCategories.IsModifiedEffectsList);
}

TEST_F(Catalogue, IdentitiesCategoriesAndPairsFromTheFolders) {
    category(QStringLiteral("A"), {QStringLiteral("Name=Alpha")});
    // No Info.txt, so this category takes the folder's name B.
    category(QStringLiteral("B"));
    effect(QStringLiteral("A/One"),
           {QStringLiteral("ID=SAME"), QStringLiteral("Name=First"), QStringLiteral("Cat1=Alpha")});
    // The same ID as A/One. Folder A is read first, so First stays and this effect is left out of
    // the list.
    effect(QStringLiteral("B/Two"), {QStringLiteral("ID=SAME"), QStringLiteral("Name=Second")});
    // Cat1 and Cat3 without Cat2: one pair. Its category names no folder.
    effect(QStringLiteral("B/Three"),
           {QStringLiteral("ID=THREE"), QStringLiteral("Name=Three"), QStringLiteral("Cat1=Elsewhere"),
            QStringLiteral("SubCat1=Sub"), QStringLiteral("Cat3=Alpha")});
    // No Cat<k> at all: in no category.
    effect(QStringLiteral("B/Four"), {QStringLiteral("ID=FOUR"), QStringLiteral("Name=Four")});

    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    EXPECT_EQ(names(m),
              (QStringList{QStringLiteral("First"), QStringLiteral("Four"), QStringLiteral("Three")}));
    // Reading the numbered pairs stops at the first missing number: with Cat2 absent, Cat3=Alpha
    // is not looked at.
    EXPECT_EQ(m.Effects[2].Categorys, QStringList{QStringLiteral("Elsewhere")});
    // A folder without Info.txt is named after the folder; the category
    // known only from an effect comes after the folder categories, no icon.
    EXPECT_EQ(categoryNames(m),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("B"), QStringLiteral("Elsewhere")}));
    // Elsewhere exists only because an effect names it. It has neither path nor icon, but it does
    // collect the subcategory Sub.
    EXPECT_TRUE(m.EffectsCategorys[2].Icon.isNull());
    EXPECT_TRUE(m.EffectsCategorys[2].Path.isEmpty());
    EXPECT_EQ(m.EffectsCategorys[2].SubCategorys, QStringList{QStringLiteral("Sub")});

    // Category names are compared without regard to case. Only First is found, which shows again
    // that the Cat3 line of Three had no effect.
    EXPECT_EQ(m.GetEffectsFromCategory(QStringLiteral("ALPHA"), QString()), std::vector<int>{0});
    EXPECT_EQ(m.GetEffectsFromCategory(QStringLiteral("elsewhere"), QStringLiteral("sub")),
              std::vector<int>{2});
    EXPECT_TRUE(m.GetEffectsFromCategory(QStringLiteral("elsewhere"), QStringLiteral("other")).empty());
    // An empty category name means all effects, including Four, which is in no category.
    EXPECT_EQ(m.GetEffectsFromCategory(QString(), QString()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.GetEffectsFromSearch(QStringLiteral("four")), std::vector<int>{1});
    // The lookup uses the folder part of the file's path and ignores case, so the preview picture
    // leads to its effect; a file directly in the root belongs to none and gives -1.
    EXPECT_EQ(m.IndexOfEffectPath(root + QStringLiteral("b/three/Preview.jpg")), 2);
    EXPECT_EQ(m.IndexOfEffectPath(root + QStringLiteral("Preview.jpg")), -1);
}

// Both effects have no ID: Waves has an Info.txt without one, Bare has no Info.txt at all.
TEST_F(Catalogue, AFolderWithoutIdGetsOneThatStaysAndKeepsItsOtherLines) {
    category(QStringLiteral("Nature"),
             {QStringLiteral("Name=Natur"), QStringLiteral("Name-Russian=Природа")});
    effect(QStringLiteral("Nature/Waves"),
           {QStringLiteral("Name-Russian=Волны"), QStringLiteral("Tags=море"),
            QStringLiteral("Author=Someone"), QStringLiteral("Cat1-Russian=Море")});
    effect(QStringLiteral("Nature/Bare"), {});
    TEffectsSlideManager m;
    // Set before loading, because the names are chosen from the Name-<language> lines while the
    // folders are read.
    m.Language = QStringLiteral("Russian");
    m.LoadEffects(root, false);
    ASSERT_EQ(m.Effects.size(), 2u);
    // Folder order puts Bare before Waves.
    const TEffectSlideInfo& bare = m.Effects[0];
    const TEffectSlideInfo& waves = m.Effects[1];
    for (const QString& id : {bare.ID, waves.ID}) {
        // 35 characters from an alphabet of 34: the digits 1 to 9 and the capital letters without
        // O.
        ASSERT_EQ(id.size(), 35);
        for (QChar c : id)
            EXPECT_TRUE(QStringLiteral("123456789ZYXWVUTSRQPNMLKJIHGFEDCBA").contains(c)) << int(c.unicode());
    }
    EXPECT_NE(bare.ID, waves.ID);
    // With no Info.txt the name is the folder's, and the category is that of the folder it lies
    // in, in the loaded language.
    EXPECT_EQ(bare.Name, QStringLiteral("Bare"));
    EXPECT_EQ(bare.Categorys, QStringList{QStringLiteral("Природа")});
    EXPECT_EQ(waves.Name, QStringLiteral("Волны"));
    EXPECT_EQ(waves.Tags, QStringLiteral("море"));

    // Written in UTF-16 LE with its mark; the author's lines are still there.
    QFile f(root + QStringLiteral("Nature/Waves/Info.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xFE", 2));
    f.close();
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(f.fileName(), &lines));
    // The new ID becomes the first line of the file, in front of the author's lines.
    EXPECT_EQ(lines.first(), QStringLiteral("ID=") + waves.ID);
    EXPECT_TRUE(lines.contains(QStringLiteral("Author=Someone")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name-Russian=Волны")));
    // The file had only a Cat1-Russian line; the plain Cat1 line added to it holds the name of the
    // category folder.
    EXPECT_TRUE(lines.contains(QStringLiteral("Cat1=Природа")));

    TEffectsSlideManager rescan;
    rescan.Language = QStringLiteral("Russian");
    // SaveEffects was never called, so no cache exists and the same IDs can only come from the
    // Info.txt files. Loading therefore writes those files itself, for Bare as well.
    rescan.LoadEffects(root, true);
    EXPECT_EQ(rescan.Effects[0].ID, bare.ID);
    EXPECT_EQ(rescan.Effects[1].ID, waves.ID);
}

TEST_F(Catalogue, AfterALanguageChangeTheNamesComeFromTheLanguageKeys) {
    standard();
    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    m.SaveEffects(root);
    // No language is set yet, so the plain Name line counts.
    EXPECT_EQ(m.EffectsCategorys[0].Name, QStringLiteral("Nature"));
    m.Language = QStringLiteral("English");
    // The second argument forces the folders to be read although a complete cache exists; the
    // cache holds the names of the earlier language.
    m.LoadEffects(root, true);
    EXPECT_TRUE(m.IsModifiedEffectsList);
    EXPECT_EQ(m.EffectsCategorys[0].Name, QStringLiteral("Nature EN"));
}

// The cache is damaged on purpose but has its Categorys element, so it is read without a scan.
// What may be taken from it is limited to the elements present and to paths inside the catalogue.
TEST_F(Catalogue, ACacheIsReadOnlyAsFarAsItsElementsGoAndNamesNoFolderOutside) {
    // Counts of 2^31 over three effects and one category, a category path
    // that climbs out, an effect path that is absolute.
    category(QStringLiteral("Real"));
    // This call makes the Outside folder; the block below then puts a real picture there. With a
    // readable icon in place, a null icon at the end means the path was refused and not that the
    // file was missing.
    writeCatalogueFile(dir.path() + QStringLiteral("/Outside/Icon.png"), QByteArray());
    {
        QImage icon(4, 4, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(dir.path() + QStringLiteral("/Outside/Icon.png"));
    }
    TProjectFile pf;
    pf.SetFileName(root + QStringLiteral("Effects.dat"));
    pf.OpenFile(false);
    TElementDocXML* r = pf.AddElementXML(QStringLiteral("EffectsData"));
    TElementDocXML* cats = pf.AddElementXML(QStringLiteral("Categorys"), r);
    // 2147483648 is one more than the largest signed 32-bit number. Neither a wrapped negative
    // count nor a loop of that length may result.
    pf.WriteInteger(cats, QStringLiteral("Count"), 2147483648LL);
    TElementDocXML* c = pf.AddElementXML(QStringLiteral("Category0"), cats);
    pf.WriteString(c, QStringLiteral("Name"), QStringLiteral("Hostile"));
    // Backslashes, as the cache stores its paths; from the root this leads up and into the Outside
    // folder.
    pf.WriteString(c, QStringLiteral("Path"), QStringLiteral("..\\Outside\\"));
    pf.WriteInteger(c, QStringLiteral("CountSub"), 2147483647LL);
    TElementDocXML* effects = pf.AddElementXML(QStringLiteral("Effects"), r);
    pf.WriteInteger(effects, QStringLiteral("Count"), 2147483648LL);
    // The numbers 0, 1 and 5 leave a gap. All three effects have to be found, so reading cannot
    // stop at the first missing number.
    for (int i : {0, 1, 5}) {
        TElementDocXML* e = pf.AddElementXML(QStringLiteral("Effect%1").arg(i), effects);
        pf.WriteString(e, QStringLiteral("ID"), QStringLiteral("E%1").arg(i));
        pf.WriteString(e, QStringLiteral("Path"),
                       i == 0 ? QStringLiteral("/etc/x/") : QStringLiteral("A\\B\\"));
        // Claims the largest signed 32-bit count of categories while only Cat0 follows.
        pf.WriteInteger(e, QStringLiteral("CountCat"), 2147483647LL);
        pf.WriteString(e, QStringLiteral("Cat0"), QStringLiteral("Hostile"));
    }
    pf.FlushXML();
    pf.CloseFile();

    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    ASSERT_EQ(m.Effects.size(), 3u);
    // Reading less than the counts claim is no reason to scan the folders or to mark the list as
    // changed.
    EXPECT_FALSE(m.IsModifiedEffectsList);
    // The absolute path is emptied but the effect stays in the list; the relative path next to it
    // is kept with forward slashes.
    EXPECT_TRUE(m.Effects[0].Path.isEmpty());
    EXPECT_EQ(m.Effects[1].Path, QStringLiteral("A/B/"));
    EXPECT_EQ(m.Effects[2].Categorys, QStringList{QStringLiteral("Hostile")});
    // One subcategory entry for each category, empty when the cache has none, so the two lists can
    // be read side by side.
    EXPECT_EQ(m.Effects[2].SubCategorys, QStringList{QString()});
    // One category, although the folder Real exists: a cache that is accepted keeps the folders
    // unread.
    ASSERT_EQ(m.EffectsCategorys.size(), 1u);
    EXPECT_TRUE(m.EffectsCategorys[0].Path.isEmpty());
    EXPECT_TRUE(m.EffectsCategorys[0].Icon.isNull());
    // The cached category has no date, so it gets the fixed default of 1 March 2010 and not the
    // clock's time.
    EXPECT_EQ(m.EffectsCategorys[0].DateFirstLoad, QDateTime(QDate(2010, 3, 1), QTime(0, 0)));
}

// The catalogue the build ships, copied in as the start-up deploys it.
TEST_F(Catalogue, TheShippedCatalogueLoadsWhole) {
    const QString shipped = QString::fromUtf8(wcbuild::ProgramDir) + QStringLiteral("/Templates/Effects2");
    ASSERT_TRUE(QFileInfo(shipped + QStringLiteral("/Version.dat")).isFile());
    // Copied so that the Effects.dat saved further down is written into the temporary folder. The
    // numbers checked below belong to the shipped folders and change with them.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), shipped, dir.path()}), 0);
    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    ASSERT_EQ(m.EffectsCategorys.size(), 3u);
    ASSERT_EQ(m.Effects.size(), 10u);
    for (const TEffectsSlideCategory& c : m.EffectsCategorys)
        EXPECT_FALSE(c.Icon.isNull()) << c.Name.toStdString();
    // Each counter stands for a special case that the catalogue must contain, exactly once each,
    // because other tests depend on such effects.
    int photoEffectsOnly = 0, withPreviewPhoto = 0, replaceTime = 0, twoPlaces = 0;
    for (const TEffectSlideInfo& e : m.Effects) {
        EXPECT_EQ(e.ID.size(), 35);
        EXPECT_FALSE(e.Categorys.isEmpty());
        const QString folder = root + e.Path;
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Preview.jpg")).isFile());
        TProjectFile pf;
        pf.SetFileName(folder + QStringLiteral("Template.tmpfs"));
        pf.OpenFile(true, 0, true);
        // A template that cannot be parsed has no root element.
        ASSERT_NE(pf.GetRoot(), nullptr) << e.Path.toStdString();
        photoEffectsOnly += e.ApplyMode == QLatin1String("PhotoEffectsOnly");
        if (!e.PreviewPhoto.isEmpty()) {
            ++withPreviewPhoto;
            // PreviewPhoto is only a file name; the picture must lie in the program's
            // Resources/Previews folder.
            EXPECT_TRUE(QFileInfo(QString::fromUtf8(wcbuild::ProgramDir) +
                                  QStringLiteral("/Resources/Previews/") + e.PreviewPhoto)
                            .isFile());
        }
        // Adds 1 when the flag is set: the comparison or function yields a bool and the sum is the
        // number of effects with that trait.
        replaceTime += ReadEffectReplaceTime(folder);
        QFile tmpfs(folder + QStringLiteral("Template.tmpfs"));
        ASSERT_TRUE(tmpfs.open(QIODevice::ReadOnly));
        const QByteArray bytes = tmpfs.readAll();
        // The document is UTF-16 text: the photo places of group 1.
        const QByteArray utf16(reinterpret_cast<const char*>(QStringLiteral("GroupID>1<").utf16()), 20);
        // The pattern has 10 characters, 20 bytes in UTF-16. An effect with two matches has two
        // places for the photo.
        twoPlaces += bytes.count(utf16) == 2;
        // Every effect needs at least one place, or an applied photo would appear nowhere.
        EXPECT_GE(bytes.count(utf16), 1) << e.Path.toStdString();
    }
    EXPECT_EQ(photoEffectsOnly, 1);
    EXPECT_EQ(withPreviewPhoto, 1);
    EXPECT_EQ(replaceTime, 1);
    EXPECT_EQ(twoPlaces, 1);
    // A tag spelt with "ё" is found by its "е" spelling; one effect is in two categories.
    EXPECT_EQ(m.GetEffectsFromSearch(QStringLiteral("звезды")).size(), 1u);
    const size_t inNature = m.GetEffectsFromCategory(m.EffectsCategorys[0].Name, QString()).size();
    EXPECT_EQ(inNature, 6u); // its four and two that name it second
    m.SaveEffects(root);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Effects.dat")));
    m.Language = QStringLiteral("English");
    m.LoadEffects(root, true);
    EXPECT_EQ(m.EffectsCategorys[0].Name, QStringLiteral("Nature"));
    // The same manager is loaded a second time; an equal count shows that the lists are built anew
    // and not added to the old ones.
    EXPECT_EQ(m.GetEffectsFromCategory(QStringLiteral("nature"), QString()).size(), inNature);
}

// The shipped catalogue names its categories and effects in every interface
// language, consistently (each effect's categories are categories of the
// catalogue); a language it lacks reads the English names.
TEST_F(Catalogue, TheShippedCatalogueNamesEveryLanguage) {
    const QString shipped = QString::fromUtf8(wcbuild::ProgramDir) + QStringLiteral("/Templates/Effects2");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), shipped, dir.path()}), 0);
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    // Collects the name of the first category in each language to see at the end how many differ.
    QSet<QString> firstCategories;
    for (const char* language : {"English", "French", "German", "Italian", "Polish", "Russian", "Spanish",
                                 "Czech", "Dutch", "Portuguese", "Klingon"}) {
        SCOPED_TRACE(language);
        TEffectsSlideManager m;
        m.Language = QLatin1String(language);
        m.LoadEffects(root, true);
        // If an effect named its category differently from the folder in some language, a further
        // category would be made for it and the count would exceed three.
        ASSERT_EQ(m.EffectsCategorys.size(), 3u) << "the effects name the categories as their folders do";
        ASSERT_EQ(m.Effects.size(), 10u);
        QStringList names;
        for (const TEffectsSlideCategory& c : m.EffectsCategorys)
            names << c.Name;
        for (const TEffectSlideInfo& e : m.Effects)
            names << e.Name << e.Categorys;
        const bool russian = QLatin1String(language) == QLatin1String("Russian");
        // Checks both directions: Russian must have Cyrillic names, and no other language may show
        // one, neither in categories nor in effects.
        EXPECT_EQ(names.filter(cyrillic).isEmpty(), !russian) << names.join(QLatin1Char('|')).toStdString();
        firstCategories << m.EffectsCategorys[0].Name;
        if (QLatin1String(language) == QLatin1String("Klingon")) {
            EXPECT_EQ(m.EffectsCategorys[0].Name, QStringLiteral("Nature"));
            EXPECT_EQ(m.Effects[0].Name, QStringLiteral("Sunrise"));
        }
    }
    // Eleven languages are loaded and Klingon repeats English, so ten different names are possible
    // at most; eight allow a few languages to share a word.
    EXPECT_GE(firstCategories.size(), 8) << "a name of its own in most languages";
}

TEST_F(Catalogue, ReplaceTimeOnlyForItsWholeLine) {
    // The line may stand anywhere, in any case and without a line end, but it has to match
    // completely: "True1" does not count. An empty file means no.
    const struct {
        const char* text;
        bool replace;
    } cases[] = {{"ReplaceTime=True\r\n", true},
                 {"x=1\r\nreplacetime=TRUE", true},
                 {"ReplaceTime=True1\r\n", false},
                 {"ReplaceTime=False", false},
                 {"", false}};
    for (const auto& c : cases) {
        writeCatalogueFile(root + QStringLiteral("Params.dat"), c.text);
        EXPECT_EQ(ReadEffectReplaceTime(root), c.replace) << c.text;
    }
    // A folder that does not exist has no Params.dat and reads as no, without an error.
    EXPECT_FALSE(ReadEffectReplaceTime(root + QStringLiteral("missing")));
}

// Works on effects put straight into the list; the search needs no folders.
TEST(EffectsSearch, TheSpellingsOfYoSeparatorsAndParentheses) {
    TEffectsSlideManager m;
    auto add = [&](const QString& name, const QString& tags) {
        TEffectSlideInfo e;
        // The fields are cleared first, so that those not set here have defined values.
        ClearEffectInfo(e);
        e.ID = name;
        e.Name = name;
        e.Tags = tags;
        m.Effects.push_back(e);
    };
    add(QStringLiteral("Ёлка"), QString());                       // 0: "ё"
    add(QStringLiteral("Елка"), QString());                       // 1: "е"
    add(QStringLiteral("Winter"), QStringLiteral("звёзды снег")); // 2
    add(QStringLiteral("Summer (beach)"), QString());             // 3
    // A typed "е" also finds "ё", but a typed "ё" finds only "ё": "елка" gives 0 and 1, "ёлка"
    // only 0. The text is split at blanks, punctuation and parentheses, and one matching word is
    // enough, so "x (winter) y" finds Winter. Text without any word finds nothing, not everything.
    const struct {
        const char* text;
        std::vector<int> found;
    } cases[] = {
        {"елка", {0, 1}}, {"ёлка", {0}},    {"ЁЛКА", {0}},         {"звезды", {2}},
        {"звёзды", {2}},  {"(beach)", {3}}, {"x (winter) y", {2}}, {"()-.:;? \t", {}},
        {"", {}},         {"  ", {}},       {"SNOW снег", {2}},    {"▪елка▪", {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.GetEffectsFromSearch(QString::fromUtf8(c.text)), c.found) << c.text;
}

// Favourites are added by index or by the tag of a pseudo-effect but kept as IDs, so they still
// fit when the list of effects changes its order.
TEST_F(Catalogue, FavouritesByTagKeepTheirOrderAndPseudoEffects) {
    standard();
    TEffectsSlideManager m;
    m.LoadEffects(root, false);
    m.AddFavorite(0);
    m.AddFavorite(kEffectTagAnimPhoto);
    m.AddFavorite(2);
    // Neither -5 nor 99 belongs to an effect or a pseudo-effect; both calls must leave the list as
    // it is.
    m.AddFavorite(-5); // no entry
    m.AddFavorite(99);
    EXPECT_TRUE(m.IsFavorite(0));
    EXPECT_FALSE(m.IsFavorite(1));
    m.DelFavorite(0);
    EXPECT_FALSE(m.IsFavorite(0));
    // The order becomes AnimPhotoDialog, LIGHTS, FOREST: Forest, added first at the start, loses
    // its old place through the removal.
    m.AddFavorite(0); // removed and added again: at the end
    EXPECT_TRUE(m.IsModifiedFavorites);
    m.SaveEffects(root);
    EXPECT_FALSE(m.IsModifiedFavorites);

    // Written without the emptied slot; blank lines are skipped on reading.
    QFile f(root + QStringLiteral("Favorites.dat"));
    // Blank lines are appended by hand, as an editor might leave them; one is empty and one holds
    // only spaces.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\r\n   \r\n");
    f.close();
    TEffectsSlideManager reread;
    reread.LoadEffects(root, false);
    EXPECT_EQ(reread.FavoritesEffects, (QStringList{QStringLiteral("AnimPhotoDialog"),
                                                    QStringLiteral("LIGHTS"), QStringLiteral("FOREST")}));
}

// Saved under Russian and loaded under English, so the encoding of the file may not depend on the
// language that is set.
TEST(EffectsFavorites, AnIdentityOutsideLatin1ReadsBackTheSame) {
    wctest::TempDir dir;
    TEffectsSlideManager m;
    m.Language = QStringLiteral("Russian");
    TEffectSlideInfo e;
    ClearEffectInfo(e);
    e.ID = QStringLiteral("Эффект-1");
    m.Effects.push_back(e);
    m.AddFavorite(0);
    m.AddFavorite(kEffectTagPanZoom);
    m.SaveFavorites(dir.file(QStringLiteral("Favorites.dat")));
    TEffectsSlideManager again;
    again.Language = QStringLiteral("English");
    again.LoadFavorites(dir.file(QStringLiteral("Favorites.dat")));
    EXPECT_EQ(again.FavoritesEffects,
              (QStringList{QStringLiteral("Эффект-1"), QStringLiteral("PanZoomDialog")}));
}

// ---- usage counters ----

class Counters : public ::testing::Test {
protected:
    // The clock reads the field now at each call, so a test moves time on by assigning to it. The
    // web links are copied before they are pointed at the local server, which receives everything
    // sent.
    void SetUp() override {
        TMiniTrackingEffects::Clock() = [this] { return now; };
        links = *CurrentWebLinks();
        SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    }
    void TearDown() override {
        // The clock captured this fixture and must not outlive it; the saved links are put back
        // for other tests.
        TMiniTrackingEffects::Clock() = nullptr;
        SetWebLinks(links);
    }
    // One program run: load, maybe send, count, save.
    bool run(const std::function<void(TMiniTrackingEffects&)>& count = {}) {
        // The order matters. The decision to send depends on what was loaded; after a send the old
        // files go, and new counts are added only then, so they belong to the next report. Saving
        // comes last and stores the run number and the remaining counts. Returns whether a send
        // was due.
        TMiniTrackingEffects t;
        t.LoadEffects(dir.path());
        const bool sent = t.SendTrackingRequest();
        if (sent) {
            t.DeleteFileEffects(dir.path());
            t.SendTracking();
        }
        if (count) count(t);
        t.SaveEffects(dir.path());
        return sent;
    }
    QStringList lines(const char* name) const {
        QStringList l;
        // The result is not checked here, so a test sees a file that could not be read as a list
        // without lines.
        ReadTextLines(dir.file(QString::fromLatin1(name)), &l);
        return l;
    }
    // Passed to run() as its counting step: one more view of the same effect on each call.
    static void countOne(TMiniTrackingEffects& t) {
        t.AddViewEffect(QStringLiteral("ID1"), QStringLiteral("Cat"), QStringLiteral("One"));
    }

    QDateTime now = kNow;
    wctest::TempDir dir;
    wctest::LocalHttpServer server;
    TWebLinks links;
};

TEST_F(Counters, TheFirstRunsSendAndLaterOnlyEverySecondDay) {
    EXPECT_FALSE(run());
    // The first line of TrackApply.dat holds the number of runs.
    EXPECT_EQ(lines("TrackApply.dat"), QStringList{QStringLiteral("1")});
    // Nothing was viewed, so the file has only its date line.
    EXPECT_EQ(lines("TrackView.dat").size(), 1);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("TrackFavorites.dat"))));

    // The view file's date line is read back.
    {
        // Loaded without run(), so that looking at the files does not store a further run.
        TMiniTrackingEffects t;
        t.LoadEffects(dir.path());
        // The first run stores the current date although nothing was sent; the interval of two
        // days is measured from a stored date.
        EXPECT_EQ(t.LastDateSend.date(), kNow.date());
        EXPECT_EQ(t.LastCountRun, 1);
    }

    // Runs 2 and 3 (LastCountRun 1, 2) send whatever there is.
    EXPECT_FALSE(run(countOne));
    // Sends the view counted in run 2. The list is empty after that, and this run's own view
    // starts again at 1.
    EXPECT_TRUE(run(countOne));
    // The request arrives on its own time, so the test waits for it before looking at the result.
    ASSERT_TRUE(wctest::waitFor([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(lines("TrackApply.dat").first(), QStringLiteral("3"));
    // Run 4 (run number 3 stored) on the next day: kept and counted on.
    now = kNow.addDays(1);
    EXPECT_FALSE(run(countOne));
    EXPECT_FALSE(run(countOne));
    // 1 from run 3 and 1 from each of the two runs of this day make 3. The date line is skipped.
    EXPECT_EQ(lines("TrackView.dat").mid(1), QStringList{QStringLiteral("ID1||Cat||One=3")});
    // Two days after the send: sent.
    now = kNow.addDays(2);
    EXPECT_TRUE(run());
    ASSERT_TRUE(wctest::waitFor([&] { return server.requests().size() == 2; }));
    // Copied out of the server's list, so the checks below work on one fixed request.
    const wctest::HttpRequest request = server.requests().back();
    EXPECT_EQ(request.target, QByteArray("/gate2.php"));
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));
    // The whole body is compared, including its spacing. The count is the 3 collected above, and
    // the machine's hash is computed here because it differs between computers.
    EXPECT_EQ(
        QString::fromUtf8(request.body),
        QStringLiteral("{\"EffectsData\": {\"HashPC\": \"%1\",\"ViewEffect1\": {\"EffectName\": \"One\","
                       "\"EffectCat\": \"Cat\",\"EffectId\": \"ID1\",\"Count\": \"3\"}}}")
            .arg(EscapeText(GetHardID())));
    // After the send only the date line is left; this run counted nothing new.
    EXPECT_EQ(lines("TrackView.dat").size(), 1);
}

// A line is ID||category||name=count. Views and applies add up; favourites are either present with
// 1 or absent.
TEST_F(Counters, CountsPerListAndFavouritesOnce) {
    TMiniTrackingEffects t;
    // A longer name that begins with another is a line of its own.
    t.AddViewEffect(QStringLiteral("ID1"), QStringLiteral("Cat"), QStringLiteral("One2"));
    t.AddViewEffect(QStringLiteral("ID1"), QStringLiteral("Cat"), QStringLiteral("One"));
    // Differs only in case, so it adds to the existing line, which keeps its first spelling.
    t.AddViewEffect(QStringLiteral("id1"), QStringLiteral("CAT"), QStringLiteral("one"));
    t.AddApplyEffect(QStringLiteral("ID1"), QStringLiteral("Cat"), QStringLiteral("One"));
    t.AddFavoritesEffect(QStringLiteral("PanZoomDialog"), QStringLiteral("Special"),
                         QStringLiteral("PanZoom"));
    // Adding the same favourite again must not make it 2.
    t.AddFavoritesEffect(QStringLiteral("PanZoomDialog"), QStringLiteral("Special"),
                         QStringLiteral("PanZoom"));
    t.AddFavoritesEffect(QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("N"));
    // Removes the whole line instead of leaving a count of 0.
    t.DelFavoritesEffect(QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("N"));
    EXPECT_EQ(t.ViewEffectsList,
              (QStringList{QStringLiteral("ID1||Cat||One2=1"), QStringLiteral("ID1||Cat||One=2")}));
    EXPECT_EQ(t.ApplyEffectsList, QStringList{QStringLiteral("ID1||Cat||One=1")});
    EXPECT_EQ(t.FavoritesEffectsList, QStringList{QStringLiteral("PanZoomDialog||Special||PanZoom=1")});
    // A count that is no number counts as 1.
    t.ApplyEffectsList = QStringList{QStringLiteral("ID1||Cat||One=x")};
    // The unreadable count is taken as 1 and this call adds 1, which gives 2.
    t.AddApplyEffect(QStringLiteral("ID1"), QStringLiteral("Cat"), QStringLiteral("One"));
    EXPECT_EQ(t.ApplyEffectsList, QStringList{QStringLiteral("ID1||Cat||One=2")});
}

TEST_F(Counters, OnlyMalformedLinesSendOnlyTheMachineHash) {
    // One line has no separator and one has a single separator where two are needed. There is no
    // TrackApply.dat, so this is an early run and today's date does not hold the send back.
    writeCatalogueFile(dir.file(QStringLiteral("TrackView.dat")), "2026-12-14\r\nbroken=1\r\na||b=2\r\n");
    EXPECT_TRUE(run());
    ASSERT_TRUE(wctest::waitFor([&] { return server.requests().size() == 1; }));
    // The lines were enough to start a send, but none of them can be turned into an entry, so the
    // body holds only the hash.
    EXPECT_EQ(QString::fromUtf8(server.requests().front().body),
              QStringLiteral("{\"EffectsData\": {\"HashPC\": \"%1\"}}").arg(EscapeText(GetHardID())));
}

TEST_F(Counters, WithoutTheGatewayNothingIsSentAndTheFilesStay) {
    // An empty base address leaves no gateway to send to.
    SetWebLinks(DefaultWebLinks(QString()));
    writeCatalogueFile(dir.file(QStringLiteral("TrackView.dat")), "2026-12-14\r\nID||C||N=1\r\n");
    // The same kind of file makes the test above send at once, so the refusal here is due to the
    // missing gateway. The counts have to stay for a later run.
    EXPECT_FALSE(run());
    EXPECT_EQ(lines("TrackView.dat").mid(1), QStringList{QStringLiteral("ID||C||N=1")});
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
