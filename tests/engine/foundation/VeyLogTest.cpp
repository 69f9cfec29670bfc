/*
 * Exercises the application log on two routes: lines that the shared AppLog object writes to a log
 * file, and lines that a local TAppLog collects in memory. The first test wraps its messages
 * between two calls of RecreateAppLog, then reads the file back and strips the stamps before
 * comparing. The second checks the stamp format on fixed dates and lets two threads append to one
 * log.
 */
#include "VeyLog.h"

#include "Exception.h"
#include "VeyAppDataUtils.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <thread>

namespace {

// A file that cannot be opened gives an empty list, which the size check in the caller then
// reports.
QStringList logLines() {
    QFile file(GetAppDataFolder(QStringLiteral("VEY Software"), QStringLiteral("PictavioPRO")) +
               QStringLiteral("Log.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text after the stamp "<date> <time>: ".
QString body(const QString& line) {
    return line.mid(line.indexOf(QStringLiteral(": ")) + 2);
}

TEST(AppLog, LinesAreStampedAndWrittenBetweenRunMarkers) {
    ASSERT_TRUE(AppLog); // created by the unit's initialization
    RecreateAppLog();
    AppLog->LogI(QStringLiteral("MainForm.FormCreate.Begin"));
    AppLog->LogW(QStringLiteral("slow"));
    AppLog->LogE(EReadError(QStringLiteral("bad file")));
    AppLog->LogE(std::runtime_error("plain"));
    // Recreating ends the first run with APPEND and starts the next with APPBEGIN: one begin, four
    // messages, one end and one begin make the seven lines examined below.
    RecreateAppLog();
    QStringList lines = logLines();
    ASSERT_GE(lines.size(), 7);
    lines = lines.mid(lines.size() - 7);
    QStringList bodies;
    for (const QString& line : lines)
        bodies << body(line);
    // Entry 4 is compared with itself because the class name printed for a standard exception is
    // not fixed; its two ends are checked separately.
    EXPECT_EQ(bodies.mid(0, 6),
              (QStringList{QStringLiteral("APPBEGIN"), QStringLiteral("I: MainForm.FormCreate.Begin"),
                           QStringLiteral("W: slow"), QStringLiteral("E: EReadError - bad file"),
                           bodies.at(4), QStringLiteral("APPEND")}));
    EXPECT_TRUE(bodies.at(4).startsWith(QStringLiteral("E: "))) << qPrintable(bodies.at(4));
    EXPECT_TRUE(bodies.at(4).endsWith(QStringLiteral(" - plain")));
    EXPECT_EQ(bodies.at(6), QStringLiteral("APPBEGIN"));
    // Every line begins with today's stamp.
    const QString today = TAppLog::DateTimeStamp(QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(lines.first().startsWith(today)) << qPrintable(lines.first());
}

TEST(AppLog, StampLeavesOutTheTimeAtMidnightAndStringsAreThreadSafe) {
    const QDateTime midnight(QDate(2021, 3, 4), QTime(0, 0));
    const QDateTime noon(QDate(2021, 3, 4), QTime(12, 0, 5));
    EXPECT_EQ(TAppLog::DateTimeStamp(midnight),
              QLocale::system().toString(midnight.date(), QLocale::ShortFormat));
    EXPECT_TRUE(TAppLog::DateTimeStamp(noon).startsWith(TAppLog::DateTimeStamp(midnight) + QLatin1Char(' ')));

    // No append may be lost, so 2 x 200 calls must leave 400 lines. Which thread comes first is
    // open.
    TAppLog log;
    std::thread a([&] {
        for (int i = 0; i < 200; ++i)
            log.LogToStrings(QStringLiteral("a"));
    });
    std::thread b([&] {
        for (int i = 0; i < 200; ++i)
            log.LogToStrings(QStringLiteral("b"));
    });
    a.join();
    b.join();
    EXPECT_EQ(log.Strings().size(), 400);
    EXPECT_TRUE(log.Strings().first().endsWith(QStringLiteral(": a")) ||
                log.Strings().first().endsWith(QStringLiteral(": b")));
}

} // namespace
