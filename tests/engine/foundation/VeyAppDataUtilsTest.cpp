/*
 * Checks how TAppDataManager looks after a program's files in the user's data folder: where that
 * folder lies, how shipped files are copied into it, what a deletion removes and remembers, and
 * when a shipped folder replaces the user's. The fixture wipes the data folder before a test, so
 * it first makes sure that the folder lies in the private home. The copy and version tests write
 * small files on both sides, call the manager and read the disk back. Contents such as "user a" or
 * "old" tell which side a file came from.
 */
#include "VeyAppDataUtils.h"

#include "TestSupport.h"
#include "TextFiles.h"
#include "VeyFilesUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// These tests wipe the settings, data and temporary folders: only inside the
// private home that CTest gives every test.
bool inTestHome(const QString& path) {
    const QString home = qEnvironmentVariable("WC_TEST_HOME");
    // An unset variable must be refused: with an empty home the prefix would be a lone slash,
    // which every absolute path starts with. The added slash also keeps /tmp/home2 from passing as
    // part of /tmp/home.
    return !home.isEmpty() && path.startsWith(home + QLatin1Char('/'));
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array for a missing file as well as for an empty one, so tests of absence ask
// QFileInfo::exists instead.
QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TCountingBar : public TProgressBarIntf {
public:
    int Position() const override { return position; }
    void SetPosition(int p) override { position = p; }
    int position = 0;
};

class AppData : public ::testing::Test {
protected:
    // GTEST_SKIP returns before the wipe and keeps the test body from running, so a run outside
    // the test home removes nothing here. The trailing slash on shipped lets the tests append
    // relative names directly.
    void SetUp() override {
        if (!inTestHome(GetAppDataFolder())) GTEST_SKIP() << "run through CTest";
        QDir(GetAppDataFolder()).removeRecursively();
        shipped = source.path() + QStringLiteral("/");
    }
    wctest::TempDir source;
    QString shipped;
};

TEST_F(AppData, FolderIsUnderTheXdgDataFolderAndEmptyNameFallsBack) {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(xdg.isEmpty());
    EXPECT_EQ(GetAppDataFolder(QStringLiteral("VEY Software"), QStringLiteral("PictavioPRO")),
              xdg + QStringLiteral("/VEY Software/PictavioPRO/"));
    TAppDataManager manager(QStringLiteral("PictavioPRO"));
    EXPECT_EQ(manager.AppDirectory, xdg + QStringLiteral("/VEY Software/PictavioPRO/"));
    EXPECT_TRUE(QFileInfo(manager.AppDirectory).isDir());
    // Two blanks count as no name. The fallback is compared letter for letter because it also
    // becomes the folder's name.
    TAppDataManager unnamed(QStringLiteral("  "));
    EXPECT_EQ(unnamed.AppName, QStringLiteral("Unkown"));
    EXPECT_TRUE(unnamed.AppDirectory.endsWith(QStringLiteral("/VEY Software/Unkown/")));
}

TEST_F(AppData, StartUpAnchorsTheAppDataPlaceholderToTheUsersFolder) {
    InitAppDataManager();
    const QString folder = AppDataManager->AppDirectory;
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/VEY Software/PictavioPRO/")));
    // The placeholder stands for the folder without its trailing separator.
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%AppDataPath%\\Templates\\Transitions\\")),
              folder + QStringLiteral("Templates/Transitions/"));
    EXPECT_EQ(CollapsePathMacros(folder + QStringLiteral("Templates/Transitions/a.jpg")),
              QStringLiteral("%AppDataPath%/Templates/Transitions/a.jpg"));
    // The manager is global and would outlive this test, so it is dropped here.
    AppDataManager.reset();
}

TEST_F(AppData, CopyKeepsUserCopiesSkipsDeletedFilesAndCountsSteps) {
    writeFile(shipped + QStringLiteral("a.txt"), "shipped a");
    writeFile(shipped + QStringLiteral("b.txt"), "shipped b");
    writeFile(shipped + QStringLiteral("Sub/c.txt"), "shipped c");
    {
        // The braces end this manager before the second one is made, so the second can know of
        // b.txt only from what was stored on disk.
        TAppDataManager manager(QStringLiteral("PictavioPRO"));
        const QString target = manager.AppDirectory + QStringLiteral("Templates/");
        writeFile(target + QStringLiteral("a.txt"), "user a");
        // The user deleted b.txt earlier: remembered across runs in DelList.txt.
        writeFile(target + QStringLiteral("b.txt"), "old b");
        EXPECT_TRUE(manager.DeleteAppFile(target + QStringLiteral("b.txt")));
        EXPECT_FALSE(manager.DeleteAppFile(target + QStringLiteral("b.txt"))); // gone already
        EXPECT_FALSE(manager.DeleteAppFile(QStringLiteral("nofolder.txt")));
    }
    TAppDataManager manager(QStringLiteral("PictavioPRO"));
    // One entry: neither the second deletion of b.txt nor the name without a folder added another.
    ASSERT_EQ(manager.DeletingFiles.size(), 1);
    // Folders: root and Sub (2); files with a target: a.txt and Sub/c.txt (2).
    EXPECT_EQ(manager.GetCountElements(QStringLiteral("Templates\\"), shipped, true), 4);
    TCountingBar bar;
    manager.AddPath(QStringLiteral("Templates\\"), shipped, true, &bar);
    const QString target = manager.AppDirectory + QStringLiteral("Templates/");
    EXPECT_EQ(readFile(target + QStringLiteral("a.txt")), QByteArray("user a"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("b.txt")));
    EXPECT_EQ(readFile(target + QStringLiteral("Sub/c.txt")), QByteArray("shipped c"));
    // One step per listed file (deleted ones too) and one per folder.
    EXPECT_EQ(bar.position, 5);
}

TEST_F(AppData, RelativeFoldersMayNotLeaveTheApplicationDataFolder) {
    TAppDataManager manager(QStringLiteral("PictavioPRO"));
    // The two methods refuse differently: AddFile returns an empty string, AddPath the application
    // folder itself. A .. is refused in the file name as well as in the folder.
    EXPECT_EQ(manager.AddFile(QStringLiteral("..\\..\\"), QStringLiteral("x.txt"), false), QString());
    EXPECT_EQ(manager.AddFile(QStringLiteral("A\\"), QStringLiteral("../x.txt"), false), QString());
    EXPECT_EQ(manager.AddPath(QStringLiteral("..\\Other\\")), manager.AppDirectory);
    EXPECT_EQ(manager.AddPath(QStringLiteral("Music\\Covers\\")),
              manager.AppDirectory + QStringLiteral("Music/Covers/"));
    EXPECT_EQ(manager.AddFile(QStringLiteral("Music\\"), QStringLiteral("t.dat"), false),
              manager.AppDirectory + QStringLiteral("Music/t.dat"));
}

TEST_F(AppData, DeleteAppPathKeepsFilesWithoutDeleteAllAndNeverFollowsLinks) {
    TAppDataManager manager(QStringLiteral("PictavioPRO"));
    const QString folder = manager.AppDirectory + QStringLiteral("User/");
    writeFile(folder + QStringLiteral("keep.txt"), "k");
    QDir().mkpath(folder + QStringLiteral("Empty"));
    // Without DeleteAll only empty folders go; the root cannot, so false.
    EXPECT_FALSE(manager.DeleteAppPath(folder, false, false, true));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("keep.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Empty")));

    // A link to a folder outside: the link goes, the outside files stay.
    wctest::TempDir outside;
    writeFile(outside.file(QStringLiteral("precious.txt")), "p");
    // The link lies inside the folder about to be deleted; a deletion that descended through it
    // would take precious.txt along.
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("link")));
    EXPECT_TRUE(manager.DeleteAppPath(folder, true, true, true));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside.file(QStringLiteral("precious.txt"))));
    EXPECT_TRUE(manager.DeletingFiles.contains(folder + QStringLiteral("keep.txt")));
    // A folder that does not exist counts as deleted.
    EXPECT_TRUE(manager.DeleteAppPath(folder + QStringLiteral("none"), true, true, true));
}

// One row of the version table: what Version.dat holds on each side, and whether IsFolderOutdated
// should then ask for a copy.
struct VersionCase {
    const char* shipped; // nullptr: no Version.dat
    const char* user;    // nullptr: no Version.dat; "-": no user folder
    bool outdated;
};

class VersionTable : public AppData, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTable, ShippedFolderIsDeployedWhenItsVersionDiffers) {
    const VersionCase& c = GetParam();
    TAppDataManager manager(QStringLiteral("PictavioPRO"));
    const QString path = QStringLiteral("Templates\\Titles\\");
    writeFile(shipped + QStringLiteral("Templates/Titles/t.txt"), "new");
    if (c.shipped) writeFile(shipped + QStringLiteral("Templates/Titles/Version.dat"), c.shipped);
    const QString user = manager.AppDirectory + QStringLiteral("Templates/Titles/");
    if (!(c.user && QByteArray(c.user) == "-")) {
        writeFile(user + QStringLiteral("t.txt"), "old");
        writeFile(user + QStringLiteral("mine.txt"), "mine");
        if (c.user) writeFile(user + QStringLiteral("Version.dat"), c.user);
    }
    EXPECT_EQ(manager.IsFolderOutdated(shipped, path), c.outdated) << c.shipped << " / " << c.user;
    if (c.outdated) {
        manager.CopyAppDataFolder(path, shipped + QStringLiteral("Templates/Titles/"), true);
        EXPECT_EQ(readFile(user + QStringLiteral("t.txt")), QByteArray("new"));
        EXPECT_FALSE(manager.IsFolderOutdated(shipped, path)); // the copy brought the shipped Version.dat
        // mine.txt has no shipped counterpart: the copy overwrites t.txt but must leave the user's
        // own files in place.
        if (!(c.user && QByteArray(c.user) == "-")) {
            EXPECT_EQ(readFile(user + QStringLiteral("mine.txt")), QByteArray("mine"));
        }
    }
}

// The shipped version comes first, then the user's. A newer user copy stays (1.4 against 1.5), and
// a line break after 1.5 makes no difference. A missing user folder is outdated, and so is one
// without Version.dat when the shipped side has it; with no Version.dat on either side the
// existing folder stays. Versions need not be numbers, as beta against alpha shows.
INSTANTIATE_TEST_SUITE_P(AppData, VersionTable,
                         ::testing::Values(VersionCase{"1.5", "1.4", true}, VersionCase{"1.4", "1.5", false},
                                           VersionCase{"1.5", "1.5\r\n", false},
                                           VersionCase{"1.0", "-", true}, VersionCase{"beta", "alpha", true},
                                           VersionCase{nullptr, nullptr, false},
                                           VersionCase{"2", nullptr, true}));

} // namespace
