// A run that crashes leaves its trace: the cause and a backtrace in the log
// and on stderr, its exit status still a crash, and a marker that the next
// start reads as "ended unexpectedly". A clean run and a run still going leave
// no such word; a killed run does. The crashed run's temporary folder goes at
// the next start. Each run is a probe process (CrashTraceProbe) with the
// program's log, temporary folder and handlers.
#include "CrashTrace.h"

#include "TestSupport.h"
#include "VeyLog.h"
#include "VeyTempManager.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

struct TProbeRun {
    bool Ended = false; // before the bound
    QString Output;     // stdout and stderr
    int Status = -1;    // as a shell gives it: 128 + signal for a crash
    qint64 Pid = 0;
    QString TempPath;
    QByteArray NewLog; // what the run added to the log
};

QString probe() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/CrashTraceProbe");
}

QString valueAfter(const QString& Output, const QString& Key) {
    const QRegularExpression line(QLatin1Char('^') + Key + QStringLiteral(" (.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(Output).captured(1);
}

QByteArray logFrom(qint64 Offset) {
    QFile log(AppLog->LogFileName());
    if (!log.open(QIODevice::ReadOnly)) return {};
    log.seek(Offset);
    return log.readAll();
}

// Runs the probe through a shell, which reports how it ended. A probe that
// has not ended by the bound (its handler hangs) is killed.
TProbeRun runProbe(const char* Mode) {
    TProbeRun run;
    const qint64 logSize = QFileInfo(AppLog->LogFileName()).size();
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\"; echo \"status $?\""), probe(),
                 QLatin1String(Mode)});
    run.Ended = wctest::waitFor([&] {
        shell.waitForFinished(20);
        run.Output += QString::fromLocal8Bit(shell.readAll());
        return shell.state() == QProcess::NotRunning;
    });
    if (!run.Ended) {
        if (const qint64 pid = valueAfter(run.Output, QStringLiteral("pid")).toLongLong(); pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        shell.waitForFinished();
        run.Output += QString::fromLocal8Bit(shell.readAll());
    }
    run.Status = valueAfter(run.Output, QStringLiteral("status")).toInt();
    run.Pid = valueAfter(run.Output, QStringLiteral("pid")).toLongLong();
    run.TempPath = valueAfter(run.Output, QStringLiteral("temp"));
    run.NewLog = logFrom(logSize);
    return run;
}

// The probe's own frames of a backtrace ("<probe>(+0x1234)[0x7f...]"), as
// offsets in its file.
QStringList probeOffsets(const QString& Trace) {
    const QRegularExpression line(QLatin1Char('^') + QRegularExpression::escape(probe()) +
                                      QStringLiteral("\\(\\+(0x[0-9a-f]+)\\)\\[0x[0-9a-f]+\\]$"),
                                  QRegularExpression::MultilineOption);
    QStringList offsets;
    for (const QRegularExpressionMatch& match : line.globalMatch(Trace))
        offsets << match.captured(1);
    return offsets;
}

} // namespace

TEST(CrashTrace, AFatalEndWritesItsCauseAndABacktraceAndIsReportedOnceAtTheNextStart) {
    if (!AppLog || AppLog->AppDataPath.isEmpty()) GTEST_SKIP() << "run through CTest";
    TakeUnexpectedEnds(AppLog->AppDataPath); // what earlier runs of the suite left
    struct Case {
        const char* mode;
        int signal;
        const char* cause;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"},
        // Only the alternate signal stack leaves the handler room to run.
        {"overflow", SIGSEGV, "SIGSEGV"},
        {"terminate", SIGABRT, "terminate"},
        // Another thread is inside dlopen, holding the loader's lock: the
        // report must not wait for it.
        {"loader-lock", SIGSEGV, "SIGSEGV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const TProbeRun run = runProbe(c.mode);
        ASSERT_GT(run.Pid, 0) << run.Output.toStdString();
        ASSERT_TRUE(run.Ended) << "the crash did not end the process: " << run.Output.toStdString();
        // The process still ends by the signal, as it would without us.
        EXPECT_EQ(run.Status, 128 + c.signal) << run.Output.toStdString();
        const QString fatal = QStringLiteral("FATAL: ") + QLatin1String(c.cause);
        const QString log = QString::fromUtf8(run.NewLog);
        // Stamped with the time of the crash (UTC: the handler cannot ask
        // for the local zone).
        const QRegularExpression stamped(
            QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) UTC: ") +
                QRegularExpression::escape(fatal),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch line = stamped.match(log);
        ASSERT_TRUE(line.hasMatch()) << log.toStdString();
        QDateTime when = QDateTime::fromString(line.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        when.setTimeZone(QTimeZone::utc());
        EXPECT_LT(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())), 600) << line.captured(1).toStdString();
        // A backtrace follows, its frames named by file and offset as
        // addr2line takes them: the probe's own lead to its source.
        ASSERT_TRUE(log.contains(QStringLiteral("Backtrace:"))) << log.toStdString();
        const QString trace = log.mid(log.indexOf(QStringLiteral("Backtrace:")));
        const QStringList offsets = probeOffsets(trace);
        ASSERT_FALSE(offsets.isEmpty()) << log.toStdString();
        EXPECT_TRUE(
            trace.contains(QRegularExpression(QStringLiteral("/libc\\.so[.0-9]*\\(\\+0x[0-9a-f]+\\)\\[0x"))))
            << log.toStdString();
        QString lines;
        wctest::runProgram(QStringLiteral("addr2line"), QStringList{QStringLiteral("-e"), probe()} + offsets,
                           &lines);
        EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("CrashTrace(Probe)?\\.cpp:\\d+"))))
            << lines.toStdString();
        EXPECT_TRUE(run.Output.contains(fatal)) << "also on stderr: " << run.Output.toStdString();
        if (std::string(c.mode) == "terminate") {
            EXPECT_TRUE(log.contains(QStringLiteral("std::runtime_error"))) << log.toStdString();
        }

        // The next start: told once, with the cause; then nothing more.
        const std::vector<TUnexpectedEnd> ends = TakeUnexpectedEnds(AppLog->AppDataPath);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].Pid, run.Pid);
        EXPECT_EQ(ends[0].Cause, QLatin1String(c.cause));
        EXPECT_TRUE(TakeUnexpectedEnds(AppLog->AppDataPath).empty());

        // The crashed run's temporary folder, left behind, goes at the next start.
        ASSERT_FALSE(run.TempPath.isEmpty());
        EXPECT_TRUE(QFileInfo(run.TempPath).isDir());
        const TTempManager next;
        EXPECT_FALSE(QFileInfo::exists(run.TempPath));
    }
}

TEST(CrashTrace, ACleanEndLeavesNoWordARunStillGoingIsLeftAloneAKilledOneIsReported) {
    if (!AppLog || AppLog->AppDataPath.isEmpty()) GTEST_SKIP() << "run through CTest";
    TakeUnexpectedEnds(AppLog->AppDataPath);
    const TProbeRun clean = runProbe("clean");
    EXPECT_EQ(clean.Status, 0) << clean.Output.toStdString();
    EXPECT_FALSE(clean.NewLog.contains("FATAL")) << clean.NewLog.toStdString();
    EXPECT_TRUE(TakeUnexpectedEnds(AppLog->AppDataPath).empty());
    EXPECT_FALSE(
        QFileInfo::exists(QDir(AppLog->AppDataPath).filePath(QStringLiteral("Running-%1").arg(clean.Pid))));

    // Another instance, still running: its marker and its folder stay.
    QProcess running;
    running.start(probe(), {QStringLiteral("wait")});
    QString output;
    ASSERT_TRUE(wctest::waitFor([&] {
        running.waitForReadyRead(20);
        output += QString::fromLocal8Bit(running.readAllStandardOutput());
        return output.contains(QStringLiteral("ready")) || running.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(output.contains(QStringLiteral("ready"))) << output.toStdString();
    const QString temp = valueAfter(output, QStringLiteral("temp"));
    EXPECT_TRUE(TakeUnexpectedEnds(AppLog->AppDataPath).empty());
    { const TTempManager next; }
    EXPECT_TRUE(QFileInfo(temp).isDir());

    // Killed, it can write nothing; the next start still knows.
    running.kill();
    running.waitForFinished();
    const std::vector<TUnexpectedEnd> ends = TakeUnexpectedEnds(AppLog->AppDataPath);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Pid, valueAfter(output, QStringLiteral("pid")).toLongLong());
    EXPECT_TRUE(ends[0].Cause.isEmpty());
}
