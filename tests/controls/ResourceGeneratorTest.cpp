// The start and the file writing every build-time generator shares, seen
// through the smallest one: a wrong call is told with its usage, a file that
// cannot be written fails the run and names the file, and the folder a file
// goes into is made.
#include "TestSupport.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Exit stays -1 unless the program ends normally, so a failed start, a crash or a timeout matches
// none of the codes 0, 1 and 2 the tests expect.
struct TGeneratorRun {
    int Exit = -1;
    QString Errors;
};

TGeneratorRun runPlaceholders(const QStringList& Args) {
    QProcess run;
    // A copy of the test's own environment with one variable replaced; the offscreen platform lets
    // the program start without a display.
    run.setProcessEnvironment([] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }());
    run.start(
        QDir(wctest::testsBinDir()).absoluteFilePath(QStringLiteral("../tools-bin/MakeSlidePlaceholders")),
        Args);
    TGeneratorRun result;
    // waitForFinished is also false when the program never started; Errors is then left empty.
    // After a timeout, QProcess's destructor kills the child.
    if (!run.waitForFinished(wctest::patientMs(60000)) || run.exitStatus() != QProcess::NormalExit)
        return result;
    result.Exit = run.exitCode();
    result.Errors = QString::fromLocal8Bit(run.readAllStandardError());
    return result;
}

} // namespace

TEST(ResourceGenerator, AWrongCallIsToldWithItsUsage) {
    // No argument and two arguments: one too few and one too many for the single FOLDER.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("a"), QStringLiteral("b")}}) {
        const TGeneratorRun run = runPlaceholders(args);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Errors.contains(QStringLiteral("usage: MakeSlidePlaceholders FOLDER")))
            << run.Errors.toStdString();
    }
}

TEST(ResourceGenerator, WritesIntoAFolderItMakes) {
    wctest::TempDir dir;
    // Two missing levels, so making only the last one would not be enough.
    const QString folder = dir.file(QStringLiteral("not/yet"));
    const TGeneratorRun run = runPlaceholders({folder});
    EXPECT_EQ(run.Exit, 0) << run.Errors.toStdString();
    // An image that is missing or does not load has size 0x0, so the size check covers that too.
    for (const char* name : {"A.png", "B.png"})
        EXPECT_EQ(QImage(folder + QLatin1Char('/') + QLatin1String(name)).size(), QSize(256, 256)) << name;
}

TEST(ResourceGenerator, AFileThatCannotBeWrittenFailsTheRunAndIsNamed) {
    wctest::TempDir dir;
    // A plain file where a folder is needed stops the writing whatever the user's rights, even for
    // root.
    QFile blocker(dir.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TGeneratorRun run = runPlaceholders({dir.file(QStringLiteral("blocker/inside"))});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("MakeSlidePlaceholders: cannot write ")))
        << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("blocker/inside/A.png"))) << run.Errors.toStdString();
}
