#include "VeyLog.h"

#include "Exception.h"
#include "ProductNames.h"
#include "VeyAppDataUtils.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <mutex>

std::unique_ptr<TAppLog> AppLog;

namespace {

// A log that grew beyond this at start is kept once as "Log.old.txt", so
// that the file cannot grow without end over the years.
constexpr qint64 kMaxLogSize = 4 * 1024 * 1024;

// The unit's initialization: the log exists before anything can report.
struct TAppLogInit {
    TAppLogInit() { RecreateAppLog(); }
    ~TAppLogInit() { AppLog.reset(); }
} appLogInit;

} // namespace

TAppLog::TAppLog() {
    try {
        AppDataPath = GetAppDataFolder(CompanyName, ProductKeyName);
        if (AppDataPath.isEmpty() || !ForceFolders(AppDataPath)) return;
        const QFileInfo info(LogFileName());
        if (info.exists() && info.size() > kMaxLogSize) {
            const QString old = AppDataPath + QStringLiteral("Log.old.txt");
            QFile::remove(old);
            QFile::rename(LogFileName(), old);
        }
        LogToFile(QStringLiteral("APPBEGIN"));
    } catch (...) {
        // The log is optional; the object stays usable.
    }
}

TAppLog::~TAppLog() {
    try {
        LogToFile(QStringLiteral("APPEND"));
    } catch (...) {
    }
}

void TAppLog::LogE(const std::exception& E) {
    LogToFile(QStringLiteral("E: ") + ExceptionClassName(E) + QStringLiteral(" - ") + ExceptionMessage(E));
}

void TAppLog::LogI(const QString& Info) {
    LogToFile(QStringLiteral("I: ") + Info);
}

void TAppLog::LogW(const QString& Warning) {
    LogToFile(QStringLiteral("W: ") + Warning);
}

QString TAppLog::DateTimeStamp(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        stamp += QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
    return stamp;
}

void TAppLog::LogToStrings(const QString& Str) {
    std::lock_guard<TCriticalSection> guard(FLock);
    FStrings.append(DateTimeStamp(QDateTime::currentDateTime()) + QStringLiteral(": ") + Str);
}

QStringList TAppLog::Strings() const {
    std::lock_guard<TCriticalSection> guard(FLock);
    return FStrings;
}

void TAppLog::LogToFile(const QString& Line) {
    if (AppDataPath.isEmpty()) return;
    // One line at a time from any thread; the file is opened per line so a
    // crash loses nothing that was logged.
    std::lock_guard<TCriticalSection> guard(FLock);
    QFile file(LogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    file.write((DateTimeStamp(QDateTime::currentDateTime()) + QStringLiteral(": ") + Line + QLatin1Char('\n'))
                   .toUtf8());
    FirstLogStr = false;
}

void RecreateAppLog() {
    AppLog.reset();
    AppLog = std::make_unique<TAppLog>();
}

void LogUnboundCall(const char* Name) {
    static std::mutex lock;
    static QSet<QString> logged;
    const QString name = QLatin1String(Name);
    {
        std::lock_guard<std::mutex> hold(lock);
        if (logged.contains(name)) return;
        logged.insert(name);
    }
    if (AppLog) AppLog->LogW(QStringLiteral("unbound: ") + name);
}

void LogWarning(const QString& Text) {
    if (AppLog) AppLog->LogW(Text);
}
