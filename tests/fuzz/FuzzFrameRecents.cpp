// The frame gallery's recent frames: the bytes are a Recents.dat read from
// its folder; every entry is decoded (its preset path checked against the
// program folder), the list written back and read again.
#include "FuzzSupport.h"

#include "RecentFrames.h"
#include "StoredPaths.h"

#include <QFileInfo>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = wcfuzz::WriteInput(data, size, QStringLiteral("Recents.dat"));
    const QString folder = QFileInfo(file).path();
    TRecentFrames recents;
    recents.LoadFromFolder(folder);
    for (const QString& entry : recents.RecentList) {
        const TRecentFrame frame = TRecentFrames::DecodeRecentStr(entry);
        const QString preset = TRecentFrames::PresetPathOf(frame, wcfuzz::ProgramDir());
        // A preset path never leaves the program folder.
        if (!preset.isEmpty() && !PathIsUnder(preset, wcfuzz::ProgramDir())) std::abort();
        if (TRecentFrames::GetHashStr(entry).size() != 32) std::abort();
    }
    const QStringList before = recents.RecentList;
    if (recents.SaveToFolder(folder)) {
        recents.LoadFromFolder(folder);
        // Lines come back as lines: never more entries than were written.
        if (recents.RecentList.size() > before.size()) std::abort();
    }
    wcfuzz::ClearScratch();
    return 0;
}
