/*
 * Reports the program's use to a gateway address named in the user's settings and keeps a local
 * log of the same reports. The Send methods build "Key=Value" lines and queue them; one
 * TTrackingThread takes them in order, posts them as JSON and appends a log entry that records
 * whether the post succeeded. Entries that could not be posted stay marked in the log, and the
 * thread of a later run posts them from there before it turns to its own queue. CriticalSection
 * guards the queue and the log's name, which both sides use. InitSDK must come first, as the
 * queueing methods do nothing without it; FinalSDK drains the queue and ends the thread.
 * SendUnistallEvent needs neither and posts on the caller's thread.
 */
#include "TrackingSDK.h"

#include "Exception.h"
#include "HttpClient.h"
#include "ProductNames.h"
#include "Registry.h"
#include "SharedSettingsKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString ExceptionShow = QStringLiteral("Exception_Show");
// Only the presence of this value counts, not its content.
const QString TrackingDisabledValue = QStringLiteral("TrackingDisabled");

// The log is UTF-16LE without a byte-order mark.
QByteArray toUtf16Le(const QString& text) {
    // Low byte first, whatever the machine's byte order: "A" becomes 41 00.
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Reads back what toUtf16Le wrote. An odd last byte is dropped, and a leading byte-order mark is
// removed although this client writes none.
QString fromUtf16Le(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    // The casts to uint8_t matter where char is signed: a byte such as E9 would otherwise be
    // sign-extended and overwrite the high half of the character.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8))));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// Has Qt do the quoting and escaping: the text is written as a one-element array, whose brackets
// are then cut off. For a"b the array is ["a\"b"] and the result "a\"b", quotes included.
QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The query is simply appended, so the gateway address must not carry one of its own.
QString withFormQuery(const QString& gateway) {
    return gateway + QStringLiteral("?form=1");
}

// A line that starts a log entry: "[+][!] …", "[-][ ] …".
bool isEntryStart(const QString& line) {
    // The length check comes first, so that blank and very short lines are never indexed past
    // their end.
    return line.size() >= 4 && line[0] == QLatin1Char('[') && line[2] == QLatin1Char(']');
}

} // namespace

// ---------------------------------------------------------------- the thread

TTrackingThread::TTrackingThread(const QString& pathForLogs, int32_t timeZone, const QString& headerStr,
                                 const QString& gateway)
    : TimeZone(timeZone), HeaderStr(headerStr), Gateway(gateway), LogPath(pathForLogs) {}

// Execute works on members of this class, which are destroyed as soon as this body ends, so a
// running thread has to be waited for here.
TTrackingThread::~TTrackingThread() {
    if (Started() && !Finished()) {
        Terminate();
        WaitFor();
    }
}

// TimeZone counts whole hours east of UTC. With TimeZone 5 and a local time of 14:00, 3 - 5 = -2
// hours gives 12:00, which is 09:00 UTC plus three.
QDateTime TTrackingThread::messageTime() const {
    // The reports are stamped with the wall clock of a zone three hours east
    // of UTC, whatever the user's zone.
    return QDateTime::currentDateTime().addSecs(qint64(3 - TimeZone) * 3600);
}

// The time is taken when the message is queued, so a slow post before it does not shift its stamp.
void TTrackingThread::AddMessage(const QString& name, TTrackingMessageType type, bool lineBreak,
                                 const QString& values) {
    std::lock_guard<TCriticalSection> guard(CriticalSection);
    Messages.push_back({messageTime(), name, type, lineBreak, values});
}

// Copies the first message but leaves it in the queue; the caller removes it with DelMessage(0).
// This pair of calls relies on a single consumer: AddMessage only appends, so index 0 is still the
// same message in between.
bool TTrackingThread::GetNextMessage(TTrackingMessage& message) {
    std::lock_guard<TCriticalSection> guard(CriticalSection);
    if (Messages.empty()) return false;
    message = Messages.front();
    return true;
}

void TTrackingThread::DelMessage(int index) {
    std::lock_guard<TCriticalSection> guard(CriticalSection);
    if (index >= 0 && size_t(index) < Messages.size()) Messages.erase(Messages.begin() + index);
}

QString TTrackingThread::LogFile() const {
    std::lock_guard<TCriticalSection> guard(CriticalSection);
    return mLogFile;
}

// Turns header and values into one JSON object named after the message. Pairs may be separated by
// "; " or by line breaks, since the first is replaced by the second before splitting. Name
// "Close_Window", header "HardID=7" and values "Window=Main; Duration=3" give
// {"Close_Window":{"HardID":"7","Window":"Main","Duration":"3"}}. An empty name, or no usable
// pair, gives an empty result, which the callers treat as nothing to send.
QByteArray TTrackingThread::MakeJson(const QString& name, const QString& header, const QString& values) {
    if (name.isEmpty()) return {};
    QString text = header + QStringLiteral("; ") + values;
    text.replace(QStringLiteral("; "), CrLf);
    QStringList members;
    for (const QString& line : text.trimmed().split(CrLf)) {
        // The split is at the first "=", so a value may contain more of them. Lines without one,
        // or with nothing before it, are left out.
        const int equals = int(line.indexOf(QLatin1Char('=')));
        if (equals <= 0) continue;
        members << jsonString(line.left(equals)) + QLatin1Char(':') + jsonString(line.mid(equals + 1));
    }
    if (members.isEmpty()) return {};
    return (QLatin1Char('{') + jsonString(name) + QStringLiteral(":{") + members.join(QLatin1Char(',')) +
            QStringLiteral("}}"))
        .toUtf8();
}

// Works only from its arguments, so it can also be called without a thread, as SendUnistallEvent
// does. No gateway, no JSON or an exception each give false; nothing is thrown to the caller.
bool TTrackingThread::SendMessageToWebEx(const QString& gateway, const QString& name, const QString& values,
                                         const QString& header, const QString& logFile,
                                         QString& answerSaver) {
    answerSaver.clear();
    try {
        if (gateway.isEmpty()) return false;
        QByteArray log;
        // Only an exception report carries the log. If the file cannot be read, log stays empty
        // and the report goes out as plain JSON instead.
        if (name == ExceptionShow && !header.isEmpty() && !logFile.isEmpty()) {
            QFile file(logFile);
            if (file.open(QIODevice::ReadOnly)) log = file.readAll();
        }
        const QByteArray json = MakeJson(name, header, values);
        if (json.isEmpty()) return false;
        if (log.isEmpty()) return HttpPost(gateway, json, {}, 10000, &answerSaver);
        return HttpPost(
            withFormQuery(gateway), json,
            {{"json", "application/json; charset=utf-8", json, {}},
             {"filename", "application/octet-stream", log, QFileInfo(logFile).fileName().toUtf8()}},
            5000, &answerSaver);
    } catch (...) {
        return false;
    }
}

// For entries the thread writes on its own account, stamped now; queued messages go to
// WriteLogLine directly with the time they were queued.
void TTrackingThread::LogNow(const QString& name, TTrackingMessageType type, bool sent, const QString& values,
                             bool lineBreak) {
    WriteLogLine(messageTime(), name, type, sent, values, lineBreak);
}

void TTrackingThread::WriteLogLine(const QDateTime& time, const QString& name, TTrackingMessageType type,
                                   bool sent, const QString& values, bool lineBreak) {
    try {
        QString logFile = LogFile();
        if (logFile.isEmpty()) {
            if (!LogPath.endsWith(QLatin1Char('/'))) LogPath += QLatin1Char('/');
            if (!QDir().mkpath(LogPath)) return;
            // Takes the first free number: with Log1.log and Log2.log in the folder this run
            // writes Log3.log. The name is then kept in mLogFile for the rest of the run.
            int n = 1;
            while (QFileInfo::exists(LogPath + QStringLiteral("Log%1.log").arg(n)))
                ++n;
            logFile = LogPath + QStringLiteral("Log%1.log").arg(n);
            QFile::remove(logFile);
            std::lock_guard<TCriticalSection> guard(CriticalSection);
            mLogFile = logFile;
        }
        QString line = QLatin1String(sent ? "[+]" : "[-]") + QLatin1String(type == tmtLog ? "[ ] " : "[!] ") +
                       time.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")) + QStringLiteral(" - ") + name;
        if (lineBreak)
            line += CrLf + values + CrLf + CrLf;
        else if (!values.isEmpty())
            line += QStringLiteral(": ") + values + CrLf;
        else
            line += CrLf;
        // The file may be held by a virus scanner or a backup for a moment.
        QFile file(logFile);
        // After five seconds the entry is given up, so that a locked file cannot hold up the queue
        // for good. The steady clock keeps the limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        while (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        file.write(toUtf16Le(line));
    } catch (...) {
    }
}

// The first failed post clears FoundConnection, and from then on this method returns false at once
// instead of waiting for a timeout per message. The messages are then logged as "[-][!]", which is
// what sendOldLog looks for in a later run. An empty header stands for this session's own.
bool TTrackingThread::SendToWeb(const QString& name, const QString& values, const QString& header) {
    if (!FoundConnection) return false;
    QString answer;
    FoundConnection =
        SendMessageToWebEx(Gateway, name, values, header.isEmpty() ? HeaderStr : header, LogFile(), answer);
    return FoundConnection;
}

// Posts a whole old log as a file part next to a small JSON object. A blank log is not posted and
// leaves the connection state as it was.
bool TTrackingThread::SendLogUser(const QString& name, const QStringList& lines, const QString& header) {
    const QString text = lines.join(CrLf);
    if (!FoundConnection || text.trimmed().isEmpty()) return FoundConnection;
    // Execute writes "END APP" as its last entry, so a log without it belongs to a run that was
    // cut short and is reported with Successful=0.
    const QString values = header + CrLf + QStringLiteral("Successful=") +
                           (text.contains(QStringLiteral(" - END APP")) ? "1" : "0");
    const QByteArray json = MakeJson(name, QString(), values);
    QString answer;
    FoundConnection =
        !json.isEmpty() && HttpPost(withFormQuery(Gateway), json,
                                    {{"json", "application/json; charset=utf-8", json, {}},
                                     {"log", "application/octet-stream; charset=utf-8", text.toUtf8(), {}}},
                                    10000, &answer);
    return FoundConnection;
}

// The result is only text for the "Send_Old_Logs" entry: "No error" or the exception that stopped
// the loop. A failed post is no exception and does not show in it.
QString TTrackingThread::SendOldLogs() {
    try {
        // Only this client's own logs: the folder may hold other files.
        static const QRegularExpression ownLog(QStringLiteral("^Log\\d+\\.log$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QString current = LogFile();
        QDir folder(LogPath);
        for (const QString& entry : folder.entryList(QDir::Files, QDir::Name)) {
            if (!ownLog.match(entry).hasMatch()) continue;
            const QString file = folder.filePath(entry);
            // A file with the path of this run's log is passed over, as it is still being written.
            // Execute has made its first entry by now, so LogFile() already has a name.
            if (file.compare(current, Qt::CaseInsensitive) == 0) continue;
            sendOldLog(file);
        }
        return QStringLiteral("No error");
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
    }
}

// Posts the unsent entries of one earlier log, then the log as a whole. The file is deleted at the
// start and written again at the end only if something stayed unsent, so a log that yields no user
// header is not kept.
void TTrackingThread::sendOldLog(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString text = fromUtf16Le(f.readAll());
    f.close();
    QFile::remove(file);

    const int userId = int(text.indexOf(QStringLiteral(" - UserID")));
    if (userId < 0) return;
    // 9 is the length of " - UserID". The header lines follow that entry and run to the "[" of the
    // next one; without a "[" indexOf gives -1 and left(-1) keeps the whole rest. The old header
    // is used so that the entries are reported under the session they came from.
    QString header = text.mid(userId + 9);
    header = header.left(header.indexOf(QLatin1Char('['))).trimmed();
    if (header.isEmpty()) return;

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);

    bool allSent = true;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("[-][!]"))) continue;
        // The entry covers the lines from i up to, but not including, end. Lines that do not start
        // an entry are the values of the one before them.
        int end = i + 1;
        while (end < lines.size() && !isEntryStart(lines[end]))
            ++end;
        const QString& first = lines[i];
        // Blank lines after an entry (the log's last line break) add nothing.
        while (end > i + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        QString values;
        // An entry of one line keeps its values after the first ": ". From "[-][!] 05.03.2024
        // 9:07:00 - Close_Window: Window=Main; Duration=3" come the values "Window=Main;
        // Duration=3", the name "Close_Window" and the date "05.03.2024 9:07:00". The colons in
        // the time do no harm, as no space follows them.
        if (end == i + 1) {
            const int colon = int(first.indexOf(QStringLiteral(": ")));
            if (colon >= 0) values = first.mid(colon + 2).trimmed();
        } else {
            values = lines.mid(i + 1, end - i - 1).join(CrLf).trimmed();
        }
        const int dash = int(first.indexOf(QStringLiteral(" - ")));
        QString name = dash < 0 ? QString() : first.mid(dash + 3);
        name = name.left(name.indexOf(QLatin1Char(':'))).trimmed();
        // The two marks and the space after them take 7 characters, so the date starts at index 7.
        QString date = first.mid(7);
        date = date.left(date.indexOf(QStringLiteral(" - "))).trimmed();
        if (name.isEmpty() || date.isEmpty() || dash < 0) continue;
        // UserDate carries the original time, since the post itself happens in a later run.
        // MakeJson splits it off at the "; " as a pair of its own.
        if (!SendToWeb(name, values + QStringLiteral("; UserDate=") + date, header)) {
            allSent = false;
            break;
        }
        // Marked as sent at once, so that if a later entry fails and the file is written back,
        // this one is not posted a second time.
        lines[i].replace(0, 3, QStringLiteral("[+]"));
    }
    // The full log goes out only after its single entries did. If it fails, the file is kept with
    // the entries marked "[+]", and the next attempt has just the full log left to send.
    if (allSent && !text.trimmed().isEmpty() && !SendLogUser(QStringLiteral("Log_User"), lines, header))
        allSent = false;
    if (!allSent) {
        // Kept, with the marks changed so far, for the next run to try again.
        QFile again(file);
        if (again.open(QIODevice::WriteOnly | QIODevice::Truncate)) again.write(toUtf16Le(lines.join(CrLf)));
    }
}

// Opens the log, deals with earlier logs and then serves the queue until told to stop. The UserID
// entry is what lets a later run recover the header from this log. If posting an old log fails,
// FoundConnection is already false when the queue is reached, and this run's messages go to the
// log as unsent.
void TTrackingThread::Execute() {
    LogNow(QStringLiteral("BEGIN APP"), tmtLog, true, QString(), false);
    LogNow(QStringLiteral("UserID"), tmtLog, true, HeaderStr, true);
    LogNow(QStringLiteral("Send_Old_Logs"), tmtLog, true, SendOldLogs(), false);
    for (;;) {
        TTrackingMessage message;
        if (GetNextMessage(message)) {
            // Removed before it is handled, so a message that throws is dropped rather than tried
            // again without end.
            DelMessage(0);
            try {
                if (message.MessageType == tmtLog) {
                    WriteLogLine(message.DateTime, message.MessageName, tmtLog, true, message.MessageValues,
                                 message.MessageLineBreak);
                } else if (message.MessageName == ExceptionShow) {
                    // Logged first, so that the log sent with it already holds it.
                    WriteLogLine(message.DateTime, message.MessageName, tmtLog, true, message.MessageValues,
                                 message.MessageLineBreak);
                    // On failure a second entry, marked "[-][!]", is added: the first is marked as
                    // a sent log line, which sendOldLog would not pick up.
                    if (!SendToWeb(message.MessageName, message.MessageValues, QString()))
                        WriteLogLine(message.DateTime, message.MessageName, message.MessageType, false,
                                     message.MessageValues, message.MessageLineBreak);
                } else {
                    const bool sent = SendToWeb(message.MessageName, message.MessageValues, QString());
                    WriteLogLine(message.DateTime, message.MessageName, message.MessageType, sent,
                                 message.MessageValues, message.MessageLineBreak);
                }
            } catch (...) {
            }
            continue;
        }
        // Reached only when the queue is empty, so whatever was queued before Terminate is still
        // handled. FinalSDK relies on this for its goodbye message.
        if (Terminated()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    LogNow(QStringLiteral("END APP"), tmtLog, true, QString(), false);
}

// ---------------------------------------------------------------- the client

namespace {
// Defined after the constant strings above, and therefore destroyed before them: a thread that is
// still running when the destructor stops it can go on using CrLf and ExceptionShow.
TTrackingAPI trackingApi;
}
TTrackingAPI* const TrackingAPI = &trackingApi;

TTrackingAPI::TTrackingAPI() {
    ResetState();
}

TTrackingAPI::~TTrackingAPI() {
    StopThread();
}

// An empty result means tracking stays off; a missing key, a missing value and a registry error
// all lead there.
QString TTrackingAPI::GatewayAddress() {
    try {
        TRegistry registry;
        if (!registry.OpenKey(WipecrafterRegistryKey, false) || !registry.ValueExists(GatewaySetting))
            return {};
        return registry.ReadString(GatewaySetting).trimmed();
    } catch (...) {
        return {};
    }
}

void TTrackingAPI::ResetState() {
    FInitComplete = false;
    FProjectID.clear();
    FProjectVersion.clear();
    FProjectABVersion.clear();
    FHardID.clear();
    FMacID.clear();
    FSessionID.clear();
    FirstException = true;
    FTrackingThread.reset();
    WindowTimesHelper.Clear();
}

// Blocks the caller until the thread has worked off its queue and written "END APP", which can
// include waiting for posts. Without a thread it does nothing.
void TTrackingAPI::StopThread() {
    if (!FTrackingThread) return;
    FTrackingThread->Terminate();
    FTrackingThread->WaitFor();
    FTrackingThread.reset();
}

// Without a session FSessionID keeps its present value. With one, the random number keeps apart
// two sessions whose ids and time text are the same.
void TTrackingAPI::MakeIdentity(bool withSession, const QString& userAddID) {
    FHardID = GetHardID() + userAddID;
    FMacID = GetMacID() + userAddID;
    if (withSession) {
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        FSessionID = HashMD5Hex(FHardID + FMacID + locale.toString(now.date(), QLocale::ShortFormat) +
                                QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat) +
                                QString::number(QRandomGenerator::global()->bounded(2147483647)));
    }
}

// Reads the project and identity fields as they are now, so both must be filled in before. The
// lines are in the "Key=Value" form that MakeJson splits.
QString TTrackingAPI::MakeHeader() const {
    return QStringList{QStringLiteral("ID-Project=") + FProjectID,
                       QStringLiteral("ID-Version=") + FProjectVersion,
                       QStringLiteral("ID-AB=") + FProjectABVersion,
                       QStringLiteral("HardID=") + FHardID,
                       QStringLiteral("MacID=") + FMacID,
                       QStringLiteral("SessionID=") + FSessionID}
        .join(CrLf);
}

// Tracking counts as enabled when the key cannot be opened or reading fails; only an existing
// value switches it off. InitSDK and SendUnistallEvent ask here, so a session already running is
// not stopped by DisableAPIInRegistry.
bool TTrackingAPI::IsEnabledAPIInRegistry() const {
    try {
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry)) return true;
        return !registry.ValueExists(TrackingDisabledValue);
    } catch (...) {
        return true;
    }
}

void TTrackingAPI::EnableAPIInRegistry() {
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry) && registry.ValueExists(TrackingDisabledValue))
            registry.DeleteValue(TrackingDisabledValue);
    } catch (...) {
    }
}

void TTrackingAPI::DisableAPIInRegistry() {
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry) && !registry.ValueExists(TrackingDisabledValue))
            registry.WriteInteger(TrackingDisabledValue, 1);
    } catch (...) {
    }
}

// Returns whether tracking runs afterwards. A second call while it runs returns true and changes
// nothing, even with other arguments.
bool TTrackingAPI::InitSDK(const QString& projectID, const QString& projectVersion,
                           const QString& projectABVersion, const QString& pathForLogs,
                           const QString& userAddID) {
    if (IsInit() || !IsEnabledAPIInRegistry()) return IsInit();
    // Off unless the user's settings name a gateway.
    const QString gateway = GatewayAddress();
    if (gateway.isEmpty()) return false;
    // Has to come before the fields are filled, as it clears them.
    ResetState();
    MakeIdentity(true, userAddID);
    FProjectID = projectID;
    FProjectVersion = projectVersion;
    FProjectABVersion = projectABVersion;
    if (!HasProject()) return false;
    // Needed before the thread is made, which takes its time zone from here.
    CollectSystemInformation(FSystemInformation);
    FTrackingThread =
        std::make_unique<TTrackingThread>(pathForLogs, FSystemInformation.OSTimezone, MakeHeader(), gateway);
    FTrackingThread->Start();
    // Set before the first message, because queue drops everything while IsInit() is false.
    FInitComplete = true;
    queue(QStringLiteral("Hello_Tracking"), tmtAll, false, QString());
    SendSystemInfo();
    return true;
}

// The goodbye must be queued before StopThread, which drains the queue, and ResetState must follow
// it, so that a later InitSDK starts clean.
bool TTrackingAPI::FinalSDK() {
    if (!IsInit()) return false;
    queue(QStringLiteral("GoodBye_Tracking"), tmtAll, false, QString());
    StopThread();
    ResetState();
    return true;
}

void TTrackingAPI::queue(const QString& name, TTrackingMessageType type, bool lineBreak,
                         const QString& values) {
    if (IsInit()) FTrackingThread->AddMessage(name, type, lineBreak, values);
}

void TTrackingAPI::SendSystemInfo() {
    const TSystemInformationTracking& s = FSystemInformation;
    if (!s.FoundInformation) return;
    const QStringList lines{QStringLiteral("OSVersion=") + s.OSVersion,
                            QStringLiteral("OSBits=") + s.OSBits,
                            QStringLiteral("OSLang=") + QString::number(s.OSLangID),
                            QStringLiteral("OSZone=") + QString::number(s.OSTimezone),
                            QStringLiteral("ScreenSize=") + s.ScreenSize,
                            QStringLiteral("ScreenPPI=") + s.ScreenPPI,
                            QStringLiteral("ScreenMonitors=") + QString::number(s.ScreenCountMonitors),
                            QStringLiteral("CPUVendor=") + s.CPUVendor,
                            QStringLiteral("CPUModel=") + s.CPUModel,
                            QStringLiteral("CPUCore=") + QString::number(s.CPUCoreCount),
                            QStringLiteral("RAM=") + QString::number(s.RAMSize),
                            QStringLiteral("GPUVendor=") + s.GPUVendor,
                            QStringLiteral("GPUModel=") + s.GPUModel,
                            QStringLiteral("GPUDrivers=") + s.GPUFoundDrivers,
                            QStringLiteral("GPUOpenGL=") + s.GPUOpenGLVersion,
                            QStringLiteral("AntivirusVendor=") + s.AntivirusVendor,
                            QStringLiteral("AntivirusVendor2=") + s.AntivirusVendor2,
                            QStringLiteral("EnvApps=") + s.EnvironmentApps};
    // The line break flag puts the pairs on lines of their own below the entry, from where
    // sendOldLog can collect them again.
    queue(QStringLiteral("SystemInfo"), tmtAll, true, lines.join(CrLf));
}

// Sends at most eight values; further ones are ignored. An empty value is left out but keeps its
// number: {"a", "", "c"} gives Value1=a and Value3=c.
void TTrackingAPI::SendEvent(const QString& eventName, const QStringList& values) {
    if (!IsInit() || eventName.isEmpty()) return;
    QString text = QStringLiteral("EventName=") + eventName;
    for (int i = 0; i < values.size() && i < 8; ++i)
        if (!values[i].isEmpty()) text += CrLf + QStringLiteral("Value%1=").arg(i + 1) + values[i];
    queue(QStringLiteral("Events"), tmtAll, true, text);
}

void TTrackingAPI::SendException(const Exception* e, const QString& formName, const QString& controlName) {
    if (e) SendException(e->ClassName(), e->Message(), formName, controlName);
}

void TTrackingAPI::SendException(const QString& exceptClass, const QString& exceptMessage,
                                 const QString& formName, const QString& controlName) {
    if (!IsInit() || exceptClass.isEmpty()) return;
    // Only the first exception of a session is posted, together with the log. Later ones are
    // queued as tmtLog and just written to the log.
    queue(ExceptionShow, FirstException ? tmtAll : tmtLog, true,
          QStringList{QStringLiteral("Class=") + exceptClass, QStringLiteral("Message=") + exceptMessage,
                      QStringLiteral("Form=") + formName, QStringLiteral("Control=") + controlName}
              .join(CrLf));
    FirstException = false;
}

void TTrackingAPI::SendOpenWindow(const QString& window) {
    if (!IsInit()) return;
    WindowTimesHelper.OpenWindow(window);
    queue(QStringLiteral("Open_Window"), tmtAll, false, QStringLiteral("Window=") + window);
}

void TTrackingAPI::SendCloseWindow(const QString& window) {
    if (!IsInit()) return;
    const int64_t minutes = WindowTimesHelper.CloseWindow(window);
    queue(QStringLiteral("Close_Window"), tmtAll, false,
          QStringLiteral("Window=") + window + QStringLiteral("; Duration=") + QString::number(minutes));
}

// The text takes the place of the message name, with no values. It is not posted by itself, but
// reaches the gateway when the log is sent.
void TTrackingAPI::SendLogMessage(const QString& str) {
    queue(str, tmtLog, false, QString());
}

// Runs without InitSDK and blocks the caller until the post is done. Nothing is logged or kept for
// another try, and a failure is not reported. It overwrites the project and identity fields, which
// MakeHeader reads.
void TTrackingAPI::SendUnistallEvent(const QString& projectID, const QString& projectVersion,
                                     const QString& projectABVersion, const QString& userAddID) {
    try {
        if (!IsEnabledAPIInRegistry()) return;
        const QString gateway = GatewayAddress();
        if (gateway.isEmpty()) return;
        FProjectID = projectID;
        FProjectVersion = projectVersion;
        FProjectABVersion = projectABVersion;
        MakeIdentity(false, userAddID);
        QString answer;
        TTrackingThread::SendMessageToWebEx(gateway, QStringLiteral("Unistall_Event"), QString(),
                                            MakeHeader(), QString(), answer);
    } catch (...) {
    }
}
