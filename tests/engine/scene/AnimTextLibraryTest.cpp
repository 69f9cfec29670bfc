// Start-up binding of the animated-text library.
#include "AnimTextLibrary.h"

#include "Exception.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyLog.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A library of the right name lacking one export, built next to the tests.
QString kinetraStubDir() {
    // Used both as the program folder and, with the file name appended, as a direct path, so both
    // loads below meet the same library.
    return wctest::testsBinDir() + QStringLiteral("/kinetra-stub");
}

TEST(AnimTextLibrary, ALibraryLackingAnExportIsFreedAndStartUpGoesOn) {
    EXPECT_THROW(LoadTextAnimationLibrary(kinetraStubDir() + QStringLiteral("/libKinetra.so")),
                 ENOutputFatalException);
    // The load fails part way through binding, so this checks that no half-bound library is left
    // behind.
    EXPECT_FALSE(IsTextAnimationLibraryLoaded());

    // AppLog is shared by the whole program, so its path points at this temporary folder for the
    // length of the test and is cleared at the end.
    wctest::TempDir logDir;
    ASSERT_TRUE(AppLog);
    AppLog->AppDataPath = logDir.path() + QLatin1Char('/');
    // The start-up step swallows the failure, logs the missing name and goes on.
    SetProgramFolder(kinetraStubDir());
    InitTextAnimationLibrary();
    SetProgramFolder(QString());
    EXPECT_FALSE(IsTextAnimationLibraryLoaded());
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        text.contains(QStringLiteral("E: ENOutputFatalException - Method get is not found in VideoLibrary.")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("ENOutputFatalException")), 1);
    AppLog->AppDataPath.clear();
}

TEST(AnimTextLibrary, WithoutTheLibraryEveryCallIsANoOp) {
    // Drops whatever an earlier test left loaded, so the calls below start unloaded.
    UnloadTextAnimationLibrary();
    // An absent file does not throw, unlike one that lacks an export.
    LoadTextAnimationLibrary(QStringLiteral("/nonexistent/libKinetra.so"));
    EXPECT_FALSE(IsTextAnimationLibraryLoaded());
    EXPECT_EQ(AnimTextAdd(QStringLiteral("x"), QStringLiteral("Arial"), false, false, 60, 0, 1), 0);
    int32_t a = -1, b = -1, c = -1, d = -1;
    EXPECT_FALSE(AnimTextGetAllocatedSize(1, a, b, c, d));
    // Starting from -1 shows that the failed call wrote nothing here, not even a zero.
    EXPECT_EQ(a, -1);
    EXPECT_FALSE(
        AnimTextUpdate(1, 1, true, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 1, 1, 8, 5, 0, 0));
    EXPECT_FALSE(AnimTextErase(1));
}

} // namespace
