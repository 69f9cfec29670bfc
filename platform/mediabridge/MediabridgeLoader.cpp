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
    int liveObjects = 0; // made by the factories and not yet deleted
    bool warned = false; // one line in the log, not one per file asked for

    void warn(const char* why, const QString& path) {
        if (warned) return;
        warned = true;
        qWarning("Media library %s %s: audio and video files cannot be read", qPrintable(path), why);
    }
};

// Lives as long as the process: the library's objects may be in use by any
// thread until the very end, and unloading it at exit would run its clean-up
// against the already destroyed statics of FFmpeg. Only while the program
// runs, with none of its objects alive, is it let go (UnloadMediabridgeWhenUnused).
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

namespace {

// The factories, the library opened first when it is not; under the lock.
const TMediabridgeFactories* factoriesLocked(TMediabridgeLibrary& l) {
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

// An object of the library, counted as long as it lives.
template <typename T> T* newObject(T* (*TMediabridgeFactories::*factory)()) {
    TMediabridgeLibrary& l = mediabridgeLibrary();
    std::lock_guard<std::mutex> guard(l.lock);
    const TMediabridgeFactories* factories = factoriesLocked(l);
    T* object = factories ? (factories->*factory)() : nullptr;
    if (object) ++l.liveObjects;
    return object;
}

// Its destructor is the library's code: counted gone once it has run.
template <typename T> void deleteObject(T* object) {
    if (!object) return;
    delete object;
    TMediabridgeLibrary& l = mediabridgeLibrary();
    std::lock_guard<std::mutex> guard(l.lock);
    --l.liveObjects;
}

} // namespace

const TMediabridgeFactories* Mediabridge() {
    TMediabridgeLibrary& l = mediabridgeLibrary();
    std::lock_guard<std::mutex> guard(l.lock);
    return factoriesLocked(l);
}

IMediaAudioDecoder* NewMediabridgeAudioDecoder() {
    return newObject(&TMediabridgeFactories::NewAudioDecoder);
}
IMediaAudioFileEncoder* NewMediabridgeAudioFileEncoder() {
    return newObject(&TMediabridgeFactories::NewAudioFileEncoder);
}
IMediaThumbnailer* NewMediabridgeThumbnailer() {
    return newObject(&TMediabridgeFactories::NewThumbnailer);
}
void DeleteMediabridgeObject(IMediaAudioDecoder* Object) {
    deleteObject(Object);
}
void DeleteMediabridgeObject(IMediaAudioFileEncoder* Object) {
    deleteObject(Object);
}
void DeleteMediabridgeObject(IMediaThumbnailer* Object) {
    deleteObject(Object);
}

bool UnloadMediabridgeWhenUnused() {
    TMediabridgeLibrary& l = mediabridgeLibrary();
    std::lock_guard<std::mutex> guard(l.lock);
    if (l.liveObjects > 0) return false;
    l.factories = nullptr;
    l.library.Close();
    return true;
}
