// The splash's start steps: their order (log lines), the gauge, the
// deployment of the shipped template folders on a first run and none on the
// next, and finishing the splash.
#include "LoaderSplash.h"

#include "InterfaceTexts.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QStringList kFolders = {"Slides", "Titles",     "Collages", "Transitions",
                              "Shows",  "ShowsEmpty", "Effects2"};

struct TRun {
    std::vector<int> gauge;
    QStringList states;
    QStringList steps;
};

// Runs the start steps of a fresh splash, recording the gauge, the state
// texts and the step lines the run adds to the log.
TRun runSteps() {
    TRun run;
    TFormLoader loader;
    // The state text at each gauge position.
    QObject::connect(loader.ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        run.gauge.push_back(v);
        run.states << loader.LabelState->text();
    });
    loader.TimerStartTimer();
    QFile log(AppLog->LogFileName());
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    const int last = lines.lastIndexOf(QRegularExpression(QStringLiteral(".*FormLoader\\.Step1\\.Run.*")));
    for (int i = std::max(last, 0); i < lines.size(); ++i) {
        const int at = lines[i].indexOf(QStringLiteral("FormLoader.Step"));
        if (at >= 0) run.steps << lines[i].mid(at + 15).trimmed();
    }
    return run;
}

} // namespace

TEST(LoaderSplash, FirstRunDeploysTheSevenFoldersThenNothing) {
    wctest::TempDir program;
    for (const QString& folder : kFolders) {
        const QString path = program.file(QStringLiteral("Templates/") + folder);
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/Sub")));
        ASSERT_TRUE(wctest::writeFileBytes(path + QStringLiteral("/Version.dat"), "1.5"));
        ASSERT_TRUE(wctest::writeFileBytes(path + QStringLiteral("/Sub/Template.tmpfs"), "t"));
    }
    SetProgramFolder(program.path());
    const TRun first = runSteps();
    const std::vector<int> firstGauge = {5,   10,  20,  30,  40,  60,  70,  80,  99,  107,
                                         116, 124, 133, 141, 150, 160, 170, 180, 190, 200};
    EXPECT_EQ(first.gauge, firstGauge);
    EXPECT_EQ(first.steps,
              QStringList({"1.Run", "2.RecreateAppLog", "3.CreateLastFontsManager", "4.InitCom",
                           "5.InitImageIO", "6.InitTempManager", "7.InitInterfaceTexts", "8.ApplicationTitle",
                           "9.DeployTemplates", "10.Modules", "11.LoadVectorFonts", "12.CreateTextureGroups",
                           "13.CrcTable", "14.InitTextAnimationLibrary", "15.InitVideoThumbnailDecoders"}));
    // The first-load text stands while the folders are copied (gauge 99 to 150).
    EXPECT_EQ(first.states[0], CAPTION_LOADER_RUN);
    EXPECT_EQ(first.states[7], CAPTION_LOADER_RUN);
    for (int i = 8; i <= 14; ++i)
        EXPECT_EQ(first.states[i], CAPTION_FIRST_LOAD) << first.gauge[size_t(i)];
    EXPECT_EQ(first.states.last(), CAPTION_LOADER_MODULES);
    ASSERT_TRUE(AppDataManager);
    for (const QString& folder : kFolders)
        EXPECT_TRUE(QFileInfo::exists(AppDataManager->AppDirectory + QStringLiteral("Templates/") + folder +
                                      QStringLiteral("/Sub/Template.tmpfs")))
            << folder.toStdString();

    const TRun second = runSteps();
    const std::vector<int> secondGauge = {5, 10, 20, 30, 40, 60, 70, 80, 160, 170, 180, 190, 200};
    EXPECT_EQ(second.gauge, secondGauge);
    EXPECT_FALSE(second.states.contains(CAPTION_FIRST_LOAD));
    SetProgramFolder(wctest::programDir());
}

TEST(LoaderSplash, CopyingShowsTheFirstLoadTextAndItsGaugeSteps) {
    wctest::TempDir program;
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("Templates/Shows"))));
    ASSERT_TRUE(wctest::writeFileBytes(program.file(QStringLiteral("Templates/Shows/Version.dat")), "abc"));
    SetProgramFolder(program.path());
    TActionsAppData appData;
    // The user's folder exists with another version text.
    const QString user = AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/");
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(wctest::writeFileBytes(user + QStringLiteral("Version.dat"), "abd"));
    ASSERT_TRUE(appData.CheckFolders()) << "texts that are no numbers and differ";
    EXPECT_TRUE(appData.DeployFlags[4]);
    QProgressBar gauge;
    gauge.setRange(0, 210);
    std::vector<int> seen;
    QObject::connect(&gauge, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
    appData.CopyFolders(&gauge, 90, 150);
    EXPECT_EQ(seen, std::vector<int>({99, 107, 116, 124, 133, 141, 150}));
    QFile copied(AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/Version.dat"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "abc");
    appData.CopyFolders(nullptr, 90, 150); // no gauge: nothing happens
    SetProgramFolder(wctest::programDir());
}

// A newer effects catalogue replaces the user's copy and its cache, which
// the effects page would read instead of the new names; the cache of a
// catalogue that stays is kept.
TEST(LoaderSplash, ANewEffectsCatalogueDropsTheUsersCache) {
    wctest::TempDir program;
    const QString shipped = program.file(QStringLiteral("Templates/Effects2/"));
    ASSERT_TRUE(QDir().mkpath(shipped));
    ASSERT_TRUE(wctest::writeFileBytes(shipped + QStringLiteral("Version.dat"), "2"));
    SetProgramFolder(program.path());
    const QString user = AppDataManager->AppDirectory + QStringLiteral("Templates/Effects2/");
    ASSERT_TRUE(QDir().mkpath(user));
    for (const char* version : {"2", "1"}) {
        ASSERT_TRUE(wctest::writeFileBytes(user + QStringLiteral("Version.dat"), version));
        ASSERT_TRUE(wctest::writeFileBytes(user + QStringLiteral("Effects.dat"), "cache"));
        TActionsAppData appData;
        appData.CheckFolders();
        QProgressBar gauge;
        appData.CopyFolders(&gauge, 0, 100);
        EXPECT_EQ(QFileInfo::exists(user + QStringLiteral("Effects.dat")), QLatin1String(version) == "2")
            << version;
    }
    SetProgramFolder(wctest::programDir());
}

TEST(LoaderSplash, ShowAndCloseLeaveNoSplash) {
    CloseLoaderSplash(); // none: nothing happens
    EXPECT_EQ(FormLoader, nullptr);
    ShowLoaderSplash();
    ASSERT_NE(FormLoader, nullptr);
    EXPECT_FALSE(FormLoader->isVisible()) << "the splash is never shown";
    EXPECT_EQ(FormLoader->TimerStartTag, 2);
    EXPECT_EQ(FormLoader->ProgressBar->value(), 200);
    CloseLoaderSplash(); // never activated: freed at once
    EXPECT_EQ(FormLoader, nullptr);
}
