// A catalogue server's answer body: unpacked into a track file, or refused
// with nothing written. An accepted body gives exactly its bytes after the
// mark, restored.
#include "FuzzSupport.h"

#include "VeyMusicLibraryUtils.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString temp = wcfuzz::WriteInput(body, QStringLiteral("TempDownload.dat"));
    const QString final = QFileInfo(temp).path() + QStringLiteral("/track.mp3");
    QFile::remove(final);
    const bool marked = body.startsWith(QByteArray(kMusicLibraryMark, kMusicLibraryMarkSize));
    if (UnpackMusicLibraryFile(temp, final) != marked) std::abort();
    if (!marked) {
        if (QFileInfo::exists(final)) std::abort();
        return 0;
    }
    QFile file(final);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    QByteArray restored = file.readAll();
    TMusicScrambler scrambler;
    scrambler.Apply(restored.data(), restored.size());
    if (restored != body.mid(kMusicLibraryMarkSize)) std::abort();
    return 0;
}
