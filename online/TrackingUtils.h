#pragma once
// What the tracking client reports about the machine and the installation:
// the system description, the installation identities, MD5 text hashes, and
// how long windows stay open.
//
// The probes read Linux's own files below a root folder ("/" in the program;
// tests hand a fixture tree) and run once per initialisation of the client,
// on the thread that initialises it.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The placeholder of every text the probes could not find (spelling kept: the
// gateway's reports are keyed by it).
inline const QString TrackingUnknown = QStringLiteral("Unkown");

struct TSystemInformationTracking {
    bool FoundInformation = false;
    QString OSVersion = TrackingUnknown; // "<distribution id> <version> <kernel release>"
    QString OSBits = TrackingUnknown;    // "x64" or "x32"
    int32_t OSLangID = 0;                // the Windows language id of the UI language, 0 unknown
    int32_t OSTimezone = 0;              // whole hours east of UTC
    QString ScreenSize;                  // "1920x1080" of the primary screen
    QString ScreenPPI;                   // "96ppi"
    int32_t ScreenCountMonitors = 0;
    QString CPUVendor = TrackingUnknown;
    QString CPUModel = TrackingUnknown;
    int32_t CPUCoreCount = 0; // processor entries
    int32_t RAMSize = 0;      // MiB
    QString GPUVendor = TrackingUnknown;
    QString GPUModel = TrackingUnknown;
    QString GPUFoundDrivers = TrackingUnknown;
    QString GPUOpenGLVersion = TrackingUnknown;
    QString AntivirusVendor = TrackingUnknown; // no such registry exists here
    QString AntivirusVendor2 = TrackingUnknown;
    QString EnvironmentApps;
};

// Fills info; true when the collection ran to its end. rootFolder is where
// etc/, proc/ and sys/ are read from. The GPU strings come from a temporary
// OpenGL context on a short-lived thread of its own.
bool CollectSystemInformation(TSystemInformationTracking& info,
                              const QString& rootFolder = QStringLiteral("/"));
// The Windows language id of a locale name such as "ru_RU" (0 when unknown).
int32_t WindowsLanguageId(const QString& localeName);
// "Intel(R) Core(TM) i5 CPU" -> vendor "Intel", model "Core i5"; both
// TrackingUnknown for an empty name.
void SplitCpuName(const QString& name, QString& vendor, QString& model);

// The file-system id of the home folder's volume, decimal; empty on failure.
QString GetHardID();
// The first non-loopback network adapter of rootFolder/sys/class/net as 12
// upper-case hex digits; GetHardID() when there is none.
QString GetMacID(const QString& rootFolder = QStringLiteral("/"));
// MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
QString HashMD5Hex(const QString& text);

// Open times of windows, for the duration reported when one closes.
class TWindowTimesHelper {
public:
    void OpenWindow(const QString& window);
    // Whole minutes since the latest opening of that exact name, which is then
    // forgotten; 0 when it was never opened.
    int64_t CloseWindow(const QString& window);
    void Clear() { mWindows.clear(); }
    // The clock; tests move it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    struct TWindowStartTime {
        QString Window;
        QDateTime StartTime;
    };
    std::vector<TWindowStartTime> mWindows;
};
