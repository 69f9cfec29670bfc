#pragma once
// The application log. Start-up steps and the preview's timer report progress
// with dotted step names ("MainForm.FormCreate.Begin"). Every line is appended,
// stamped with the local date and time, to "Log.txt" in the application-data
// folder; a run is bracketed by "APPBEGIN" and "APPEND". Safe from any thread.

#include "Threads.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

class TAppLog {
public:
    TAppLog();
    ~TAppLog();
    TAppLog(const TAppLog&) = delete;
    TAppLog& operator=(const TAppLog&) = delete;

    // "E: " + class name + " - " + message.
    void LogE(const std::exception& E);
    void LogI(const QString& Info);
    void LogW(const QString& Warning);
    // Keeps the stamped line in memory (FStrings).
    void LogToStrings(const QString& Str);

    QStringList Strings() const;
    // The log file, in AppDataPath.
    QString LogFileName() const { return AppDataPath + FLogFileName; }

    bool FirstLogStr = true;
    QString AppDataPath;

    // The stamp of a line: short date, space, long time (the time is left out
    // at exactly midnight), as the user's locale writes them.
    static QString DateTimeStamp(const QDateTime& when);

private:
    void LogToFile(const QString& Line);

    QString FLogFileName = QStringLiteral("Log.txt");
    mutable TCriticalSection FLock;
    QStringList FStrings;
};

// The one log; exists from program start to program end.
extern std::unique_ptr<TAppLog> AppLog;
// A warning into the one log, when there is one (tools and some tests run without).
void LogWarning(const QString& Text);
// Ends the current log ("APPEND") and starts a new one ("APPBEGIN").
void RecreateAppLog();
// A call that goes up to a part of the program nothing answers yet: logs
// "unbound: <Name>" the first time Name is seen, so the log shows each such
// gap once however often it is reached.
void LogUnboundCall(const char* Name);
