#pragma once
// The client every part of the program reports usage events and exceptions
// to. It does nothing until InitSDK has run, and InitSDK starts nothing unless
// a gateway address is configured ("TrackingGateway" in the program's own
// settings key, empty by default) and the shared key does not hold
// "TrackingDisabled". Nothing in the program calls InitSDK: every report
// returns at once.
//
// An initialised client keeps a queue served by its own thread: every message
// is written to a per-run log ("Log<N>.log", UTF-16LE) and the web messages
// are posted as JSON to the gateway. The first failed send stops sending for
// the run; unsent messages stay marked "[-]" in the log and are sent again at
// the next start. Reports may come from any thread.

#include "Threads.h"
#include "TrackingUtils.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Exception;

enum TTrackingMessageType : uint8_t { tmtLog = 0, tmtWeb = 1, tmtAll = 2 };

struct TTrackingMessage {
    QDateTime DateTime;
    QString MessageName;
    TTrackingMessageType MessageType = tmtLog;
    bool MessageLineBreak = false;
    QString MessageValues; // key=value lines separated by CR LF
};

class TTrackingThread : public TThread {
public:
    // Created suspended; the owner starts it.
    TTrackingThread(const QString& pathForLogs, int32_t timeZone, const QString& headerStr,
                    const QString& gateway);
    ~TTrackingThread() override;

    // Any thread.
    void AddMessage(const QString& name, TTrackingMessageType type, bool lineBreak, const QString& values);
    bool GetNextMessage(TTrackingMessage& message);
    void DelMessage(int index);

    // Builds and posts one message; true when the gateway answered. Needs no
    // instance. logFile is attached to "Exception_Show" messages.
    static bool SendMessageToWebEx(const QString& gateway, const QString& name, const QString& values,
                                   const QString& header, const QString& logFile, QString& answerSaver);
    // The JSON text of a message: {"name":{header keys, then value keys}},
    // members in order. Empty when there is no member.
    static QByteArray MakeJson(const QString& name, const QString& header, const QString& values);

    // This run's log; empty until the first line is written.
    QString LogFile() const;

protected:
    void Execute() override;

private:
    QDateTime messageTime() const;
    void LogNow(const QString& name, TTrackingMessageType type, bool sent, const QString& values,
                bool lineBreak);
    void WriteLogLine(const QDateTime& time, const QString& name, TTrackingMessageType type, bool sent,
                      const QString& values, bool lineBreak);
    bool SendToWeb(const QString& name, const QString& values, const QString& header);
    bool SendLogUser(const QString& name, const QStringList& lines, const QString& header);
    QString SendOldLogs();
    void sendOldLog(const QString& file);

    const int32_t TimeZone;
    const QString HeaderStr;
    const QString Gateway;
    std::vector<TTrackingMessage> Messages;
    mutable TCriticalSection CriticalSection;
    QString mLogFile;
    QString LogPath;
    bool FoundConnection = true;
};

class TTrackingAPI {
public:
    TTrackingAPI();
    ~TTrackingAPI();
    TTrackingAPI(const TTrackingAPI&) = delete;
    TTrackingAPI& operator=(const TTrackingAPI&) = delete;

    // The gateway setting: a value of the program's own settings key.
    static inline const QString GatewaySetting = QStringLiteral("TrackingGateway");
    // The configured gateway address; empty means tracking is off.
    static QString GatewayAddress();

    bool InitSDK(const QString& projectID, const QString& projectVersion, const QString& projectABVersion,
                 const QString& pathForLogs, const QString& userAddID);
    bool FinalSDK();
    bool IsInit() const { return FInitComplete && FTrackingThread; }
    bool IsEnabledAPIInRegistry() const;
    void EnableAPIInRegistry();
    void DisableAPIInRegistry();

    // values[i] is Value<i+1>; empty ones are left out without shifting the rest.
    void SendEvent(const QString& eventName, const QStringList& values = {});
    void SendException(const Exception* e, const QString& formName, const QString& controlName);
    void SendException(const QString& exceptClass, const QString& exceptMessage, const QString& formName,
                       const QString& controlName);
    void SendOpenWindow(const QString& window);
    void SendCloseWindow(const QString& window);
    void SendLogMessage(const QString& str);
    // Works without InitSDK; sends at once on the calling thread, no log.
    void SendUnistallEvent(const QString& projectID, const QString& projectVersion,
                           const QString& projectABVersion, const QString& userAddID);

    const TSystemInformationTracking& SystemInformation() const { return FSystemInformation; }
    TTrackingThread* Thread() const { return FTrackingThread.get(); }

private:
    void ResetState();
    void StopThread();
    void MakeIdentity(bool withSession, const QString& userAddID);
    bool HasProject() const { return !FProjectID.isEmpty() && !FProjectVersion.isEmpty(); }
    QString MakeHeader() const;
    void SendSystemInfo();
    void queue(const QString& name, TTrackingMessageType type, bool lineBreak, const QString& values);

    QString FProjectID, FProjectVersion, FProjectABVersion;
    QString FHardID, FMacID, FSessionID;
    TSystemInformationTracking FSystemInformation;
    TWindowTimesHelper WindowTimesHelper;
    bool FInitComplete = false;
    std::unique_ptr<TTrackingThread> FTrackingThread;
    bool FirstException = true;
};

// The one client of the program.
extern TTrackingAPI* const TrackingAPI;
