// The program's start: the installation check and what a failed check does,
// the debugger test, the date reading of descriptors, and the exception hook
// of the application object (through a probe program of its own).
#include "ProgramStart.h"

#include "CrashTrace.h"
#include "DateText.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LoaderSplash.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program folder holding the named files and folders (folders end in "/").
void layOut(const wctest::TempDir& dir, const QStringList& entries) {
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(dir.file(entry));
        else
            ASSERT_TRUE(wctest::writeFileBytes(dir.file(entry), "x"));
    }
}

// A run in a child process with the program's crash trace, that ends as Run
// says; its wait status.
int runChild(const std::function<void()>& Run) {
    const pid_t child = ::fork();
    if (child == 0) {
        InstallCrashTrace(AppLog->LogFileName(), AppLog->AppDataPath);
        Run();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? status : -1;
}

} // namespace

TEST(Installation, NeedsHostConverterAndResourcesFolder) {
    struct Case {
        QStringList entries;
        bool complete;
    };
    const std::vector<Case> cases = {
        {{"PictavioPRO", "Castmill", "Resources/"}, true},
        {{"Vistaloom3D", "Castmill2", "Resources/"}, true},
        {{"PictavioPRO", "Castmill", "Resources"}, false}, // a file, not a folder
        {{"Castmill", "Castmill2", "Resources/"}, false},
        {{"PictavioPRO", "Vistaloom3D", "Resources/"}, false},
        {{"PictavioPRO", "Castmill2"}, false},
        {{"PictavioPRO/", "Castmill", "Resources/"}, false}, // a folder named like the host
    };
    for (const Case& c : cases) {
        wctest::TempDir dir;
        layOut(dir, c.entries);
        EXPECT_EQ(CheckInstallation(dir.path() + QLatin1Char('/')), c.complete)
            << c.entries.join(',').toStdString();
    }
}

TEST(Installation, FailureShowsOneMessageRunsNoStepAndExitsWithOne) {
    wctest::TempDir dir;
    layOut(dir, {"PictavioPRO", "Resources/"});
    SetProgramFolder(dir.path());
    const qint64 logSize = QFileInfo(AppLog->LogFileName()).size();
    QStringList messages;
    int flags = -1;
    TProgramStartHooks hooks;
    hooks.MessageBox = [&](const QString& text, int f, const QString&) {
        messages << text;
        flags = f;
        return 1;
    };
    EXPECT_EQ(StartProgram(hooks), 1);
    SetProgramFolder(wctest::programDir());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], MSG_ERR_BAD_WIPECRAFTER_PATH);
    EXPECT_EQ(flags, 0x40);
    EXPECT_EQ(FormLoader, nullptr);
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logSize);
    EXPECT_FALSE(log.readAll().contains("FormLoader.Step")) << "no start-up step may run";
}

TEST(Debugger, TracerPidOfStatusText) {
    EXPECT_EQ(TracerPidOf("Name:\tWipecrafter\nTracerPid:\t0\nUid:\t0\n"), 0);
    EXPECT_EQ(TracerPidOf("Name:\tWipecrafter\nTracerPid:\t4711\n"), 4711);
    EXPECT_EQ(TracerPidOf("Name:\tWipecrafter\n"), 0);
    EXPECT_FALSE(IsDebuggerAttached());
}

TEST(ReadDateFromText, FirstLongLineThatIsADate) {
    const QDateTime before = QDateTime::currentDateTime();
    struct Case {
        const char* text;
        QDate date; // invalid: the current date and time
    };
    const std::vector<Case> cases = {
        {"1.2\n05.03.2021\n", QDate(2021, 3, 5)},
        {"Summer templates\r\n31.12.2020", QDate(2020, 12, 31)},
        {"  \n 7.4.2019 \n01.01.2000", QDate(2019, 4, 7)},
        {"", QDate()},
        {"no date here\n32.13.2020", QDate()},
    };
    for (const Case& c : cases) {
        const QDateTime got = ReadDateFromText(QString::fromUtf8(c.text));
        if (c.date.isValid()) {
            EXPECT_EQ(got, QDateTime(c.date, QTime(0, 0))) << c.text;
        } else {
            EXPECT_GE(got, before) << c.text;
            EXPECT_LE(got, QDateTime::currentDateTime()) << c.text;
        }
    }
}

TEST(ReadDateFromText, PlainDatesReadAsQtsParserReadsThem) {
    // The plain form is read by hand; it must give what Qt's parser gives,
    // impossible days and years included.
    for (const char* line : {"01.01.2020", "1.1.2020", "29.02.2020", "29.02.2021", "31.04.2020", "00.01.2020",
                             "1.13.2020", "1.0.2020", "15.06.0999", "01.01.0000", "31.12.9999", "1.1.20201",
                             "1..1.2020", "a1.1.2020", "+1.1.2020", "1.1.-202", "12.3.2020"}) {
        const QString text = QString::fromLatin1(line);
        EXPECT_EQ(ReadDayFromText(text), QDate::fromString(text, QStringLiteral("d.M.yyyy"))) << line;
    }
    EXPECT_EQ(ReadDayFromText(u"x\r\r\n  9.8.2024\t\n"), QDate(2024, 8, 9));
}

TEST(ApplicationObject, ExceptionsOfEventDeliveryReachTheOneHook) {
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/ExceptionHookProbe");
    QString output;
    ASSERT_TRUE(wctest::runProgram(probe, {}, &output, 60000)) << output.toStdString();
    // Qt may add its own warnings to the output; the probe's lines come in order.
    EXPECT_TRUE(output.contains(
        QStringLiteral("hook: EReadError - bad file\nhook: unknown\ndelivered: false\nalive")))
        << output.toStdString();
}

// The start after a run that crashed says so once, with where the log is; a
// run that ended normally leaves nothing to say.
TEST(UnexpectedEnd, TheStartAfterACrashSaysSoOnceWithTheLogsPlace) {
    ASSERT_TRUE(AppLog && !AppLog->AppDataPath.isEmpty());
    const auto english = wctest::BuiltProgramLanguage(0);
    TakeUnexpectedEnds(AppLog->AppDataPath);
    QStringList messages;
    int flags = -1;
    TProgramStartHooks hooks;
    hooks.MessageBox = [&](const QString& text, int f, const QString&) {
        wctest::expectShownInLanguage(text);
        messages << text;
        flags = f;
        return 1;
    };
    EXPECT_EQ(runChild([] { EndCrashTrace(); }), 0);
    ReportUnexpectedEnd(hooks);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    const qint64 logSize = QFileInfo(AppLog->LogFileName()).size();
    const int status = runChild([] { std::raise(SIGSEGV); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    ReportUnexpectedEnd(hooks);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The program ended unexpectedly")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(AppLog->LogFileName())) << messages[0].toStdString();
    EXPECT_EQ(flags, MB_ICONWARNING);
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logSize);
    const QByteArray added = log.readAll();
    EXPECT_TRUE(added.contains("FATAL: SIGSEGV")) << added.toStdString();
    EXPECT_TRUE(added.contains("ended unexpectedly (SIGSEGV)")) << added.toStdString();

    // Said once: the next start after that has nothing to say.
    ReportUnexpectedEnd(hooks);
    EXPECT_EQ(messages.size(), 1);
}
