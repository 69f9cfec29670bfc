#include "VeyTempManager.h"

#include "Exception.h"
#include "KilledSave.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// These tests wipe the settings, data and temporary folders: only inside the
// private home that CTest gives every test.
bool inTempManagerHome(const QString& path) {
    const QString home = qEnvironmentVariable("WC_TEST_HOME");
    return !home.isEmpty() && path.startsWith(home + QLatin1Char('/'));
}

TEST(TempManager, NamesAreNumberedInAPrivateFolderAndClearedFilesRestartAtOne) {
    QString folder;
    {
        TTempManager manager;
        folder = manager.TempPath();
        ASSERT_TRUE(folder.endsWith(QLatin1Char('/')));
        EXPECT_TRUE(folder.startsWith(QDir::tempPath()));
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        EXPECT_EQ(manager.AddFile(QStringLiteral(".png")), folder + QStringLiteral("1.png"));
        EXPECT_EQ(manager.AddFile(QStringLiteral(".dat"), true), folder + QStringLiteral("2.dat"));
        EXPECT_EQ(manager.AddFile(QStringLiteral(".png")), folder + QStringLiteral("3.png"));
        ASSERT_EQ(manager.FFilesList.size(), 3u);
        EXPECT_TRUE(manager.FFilesList[1].Protected);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("1.png"))); // names only
        for (const auto& entry : manager.FFilesList) {
            QFile file(entry.Name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        manager.ClearFiles();
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_EQ(manager.AddFile(QStringLiteral(".png")), folder + QStringLiteral("1.png"));
        QFile file(folder + QStringLiteral("1.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The run's files and its (then empty) folder are gone.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(TempManager, RunsStartedTogetherNeverShareAFolder) {
    TTempManager first;
    TTempManager second;
    EXPECT_NE(first.TempPath(), second.TempPath());
    const QString company = QDir::tempPath() + QStringLiteral("/VEY Software/PictavioPRO/");
    EXPECT_TRUE(first.TempPath().startsWith(company));
}

// A run killed before it removed its folder leaves it; the next run removes
// such folders of ended runs, and never those of a run still going, nor what
// a link among them points to.
TEST(TempManager, FoldersOfEndedRunsAreSweptAtTheNextStart) {
    const QString product = QDir::tempPath() + QStringLiteral("/VEY Software/PictavioPRO/");
    if (!inTempManagerHome(product)) GTEST_SKIP() << "run through CTest";
    QString live;
    {
        TTempManager first; // makes the shared levels
        live = first.TempPath();
    }
    const pid_t gone = wctest::endedProcessId();
    ASSERT_GT(gone, 0);
    const QString dead = product + QStringLiteral("Temp-%1-a1b2c3/").arg(gone);
    ASSERT_TRUE(QDir().mkpath(dead + QStringLiteral("sub")));
    ASSERT_TRUE(wctest::writeFileBytes(dead + QStringLiteral("sub/7.png"), "left"));
    wctest::TempDir elsewhere;
    ASSERT_TRUE(wctest::writeFileBytes(elsewhere.file(QStringLiteral("kept.txt")), "kept"));
    const QString deadLink = product + QStringLiteral("Temp-%1-linked").arg(gone);
    ASSERT_TRUE(QFile::link(elsewhere.path(), deadLink));
    const QString alive = product + QStringLiteral("Temp-%1-d4e5f6/").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(alive));
    ASSERT_TRUE(wctest::writeFileBytes(alive + QStringLiteral("1.png"), "in use"));
    const QString foreign = product + QStringLiteral("Notes/");
    ASSERT_TRUE(QDir().mkpath(foreign));

    TTempManager next;
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo(deadLink).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.file(QStringLiteral("kept.txt"))));
    EXPECT_TRUE(QFileInfo::exists(alive + QStringLiteral("1.png")));
    EXPECT_TRUE(QFileInfo(foreign).isDir());
    EXPECT_TRUE(QFileInfo(next.TempPath()).isDir());
    QDir(alive).removeRecursively();
    QDir(foreign).removeRecursively();
}

TEST(TempManager, ForeignSharedFolderIsNotUsed) {
    // A shared level that is a link (someone else's folder) is not trusted.
    const QString company = QDir::tempPath() + QStringLiteral("/VEY Software");
    if (!inTempManagerHome(company)) GTEST_SKIP() << "run through CTest";
    QDir(company).removeRecursively();
    wctest::TempDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), company));
    {
        TTempManager manager;
        EXPECT_FALSE(manager.TempPath().startsWith(company));
        EXPECT_TRUE(QFileInfo(manager.TempPath()).isDir());
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
    QFile::remove(company);
}

TEST(TempManager, NoPrivateFolderIsAnErrorNotTheSharedFolder) {
    const QByteArray saved = qgetenv("TMPDIR");
    wctest::TempDir dir;
    // A temporary "folder" that is a file: no folder can be made in it.
    const QString blocked = dir.file(QStringLiteral("file"));
    QFile(blocked).open(QIODevice::WriteOnly);
    qputenv("TMPDIR", QFile::encodeName(blocked));
    EXPECT_THROW(TTempManager manager, Exception);
    qputenv("TMPDIR", QFile::encodeName(dir.file(QStringLiteral("missing"))));
    EXPECT_THROW(TTempManager manager, Exception);
    qputenv("TMPDIR", saved);
    EXPECT_NO_THROW(TTempManager manager);
}

} // namespace
