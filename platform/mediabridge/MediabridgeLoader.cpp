#include "MediabridgeLoader.h"

#include "ProgramFolder.h"
#include "SharedLibrary.h"

#include <QFileInfo>
#include <QtGlobal>

#include <mutex>

namespace {

struct TMediabridgeLibrary {
    std::mutex lock;
    TSharedLibrary library;
    const TMediabridgeFactories* factories = nullptr;
    bool warned = false; // one line in the log, not one per file asked for

    void warn(const char* why, const QString& path) {
        if (warned) return;
        warned = true;
        qWarning("Media library %s %s: audio and video files cannot be read", qPrintable(path), why);
    }
};

// Lives as long as the process: the library's objects may be in use by any
// thread until the very end, and unloading it at exit would run its clean-up
// against the already destroyed statics of FFmpeg.
TMediabridgeLibrary& mediabridgeLibrary() {
    static TMediabridgeLibrary* instance = new TMediabridgeLibrary;
    return *instance;
}

// The library of the program folder; when a caller has pointed the program
// folder elsewhere (a folder of content without the libraries), the one beside
// the running executable. Both are absolute paths in folders of the program.
QString mediabridgePath() {
    const QString name = QStringLiteral("LibAV/libMediabridge.so");
    const QString configured = ProgramFolder() + name;
    if (QFileInfo::exists(configured)) return configured;
    static const QString own =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath() +
        QLatin1Char('/') + name;
    return QFileInfo::exists(own) ? own : configured;
}

} // namespace

const TMediabridgeFactories* Mediabridge() {
    TMediabridgeLibrary& l = mediabridgeLibrary();
    std::lock_guard<std::mutex> guard(l.lock);
    if (l.factories) return l.factories;
    // By absolute path only: the library search path must never decide which
    // code the program runs.
    const QString path = mediabridgePath();
    if (!l.library.IsOpen() && !l.library.Open(path)) {
        l.warn("cannot be loaded", path);
        return nullptr;
    }
    const auto entry = l.library.Bind<TMediabridgeEntry>(MEDIABRIDGE_ENTRY);
    const TMediabridgeFactories* factories = entry ? entry() : nullptr;
    if (!factories || factories->Version != MediabridgeVersion || !factories->NewAudioDecoder ||
        !factories->NewAudioFileEncoder || !factories->NewThumbnailer) {
        l.warn("is not of this program's version", path);
        l.library.Close();
        return nullptr;
    }
    l.factories = factories;
    return factories;
}
