#pragma once
// Binds the exports of the built libClipdeck.so by name, as the program does.

#include "Clipdeck.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <string>

// The built library, in the program folder next to the program.
inline QString ClipdeckPath() {
    return wctest::programDir() + QStringLiteral("/libClipdeck.so");
}

struct ClipdeckLibrary {
// clang-format off
#define CLIPDECK_EXPORT_LIST(X)                                                                                    \
    X(changeVolume) X(createGraphBuilder) X(destroyGraphBuilder) X(detectBPM) X(disableLog) X(enableLog)         \
        X(exportSound) X(getCurPos) X(getDuration) X(getGraphSize) X(getVideoSize) X(initTextureRenderer)         \
            X(isExportSoundEnded) X(isSoundFound) X(pauseGraph) X(progressSound) X(runGraph) X(setCurPos)         \
                X(stopGraph) X(stopSoundExport) X(update)
// clang-format on
#define CLIPDECK_MEMBER(name) decltype(&::name) name = nullptr;
    CLIPDECK_EXPORT_LIST(CLIPDECK_MEMBER)
#undef CLIPDECK_MEMBER

    void* handle = nullptr;
    std::string error;

    // Loads the library by absolute path; false (with `error`) when the file
    // or any export is missing.
    bool load() {
        handle = dlopen(QFile::encodeName(ClipdeckPath()).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = dlerror();
            return false;
        }
#define CLIPDECK_BIND(name)                                                                                  \
    name = reinterpret_cast<decltype(name)>(dlsym(handle, #name));                                           \
    if (!name) {                                                                                             \
        error = "missing export " #name;                                                                     \
        return false;                                                                                        \
    }
        CLIPDECK_EXPORT_LIST(CLIPDECK_BIND)
#undef CLIPDECK_BIND
        return true;
    }

    // The library stays loaded for the whole test program, as in the program.
    static ClipdeckLibrary& instance() {
        static ClipdeckLibrary library = [] {
            ClipdeckLibrary l;
            l.load();
            return l;
        }();
        return library;
    }
};

// Zero-terminated UTF-16 of a QString, for the library's file names.
inline std::u16string u16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// Arguments of the ffmpeg tool from plain text.
inline QStringList ffArgs(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* a : list)
        result << QString::fromUtf8(a);
    return result;
}

// Writes bytes to a new file; false when it cannot.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hostile headers: a few bytes that claim far more than they hold.
// A 16-bit mono PCM WAV header claiming `rate` samples per second, over a
// little silence.
inline QByteArray wavClaimingRate(uint32_t rate) {
    QByteArray b;
    auto u32 = [&b](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16v = [&b](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = 4000;
    b.append("RIFF");
    u32(36 + data);
    b.append("WAVEfmt ");
    u32(16);
    u16v(1); // PCM
    u16v(1); // channels
    u32(rate);
    u32(rate * 2);
    u16v(2);
    u16v(16);
    b.append("data");
    u32(data);
    b.append(QByteArray(int(data), '\0'));
    return b;
}
// A YUV4MPEG2 stream claiming width x height pictures, with one short frame.
inline QByteArray y4mClaimingSize(int width, int height) {
    QByteArray b =
        QStringLiteral("YUV4MPEG2 W%1 H%2 F25:1 Ip A1:1 C420jpeg\nFRAME\n").arg(width).arg(height).toLatin1();
    b.append(QByteArray(4096, '\x40'));
    return b;
}
