// Photo frames: with an even first byte the rest is a frame settings string,
// with an odd one it is a preset file (Preset.dat, beside copies of a shipped
// preset's tiles). The frame is then drawn around a small picture whose size
// the next two bytes pick.
#include "FuzzSupport.h"

#include "ProgramFolder.h"
#include "VeyFrameCreator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {

// The tiles of the first shipped preset that has any, or none.
QStringList shippedTiles() {
    QDirIterator it(ProgramFolder() + QStringLiteral("Resources"), {QStringLiteral("TopC.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext()) return {};
    const QDir folder = QFileInfo(it.next()).absoluteDir();
    QStringList tiles;
    for (const char* name : {"TopL.png", "TopC.png", "TopR.png"})
        if (folder.exists(QLatin1String(name))) tiles << folder.filePath(QLatin1String(name));
    return tiles;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QStringList tiles = shippedTiles();
    wcfuzz::Input in(data, size);
    const bool preset = in.Byte() & 1;
    const int width = in.Small(1, 96);
    const int height = in.Small(1, 96);
    TFrameCreator frame;
    if (preset) {
        const QString path = wcfuzz::WriteInput(in.Rest(), in.RestSize(), QStringLiteral("Preset.dat"));
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const QString& tile : tiles)
            QFile::copy(tile, folder.filePath(QFileInfo(tile).fileName()));
        frame.LoadPreset(path, true);
        frame.Active = true;
    } else {
        frame.LoadFromString(QString::fromUtf8(in.RestBytes()), true);
        const QString saved = frame.SaveToString();
        TFrameCreator again;
        again.LoadFromString(saved, false);
        if (again.SaveToString() != saved) std::abort();
    }
    if (frame.Active) {
        TBitmap32 bitmap(width, height);
        bitmap.Clear(0xFF336699u);
        frame.DrawFrameToBitmap(bitmap, 256);
    }
    return 0;
}
