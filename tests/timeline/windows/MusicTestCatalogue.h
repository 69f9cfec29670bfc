#pragma once
// What the catalogue suites share: a track body as the catalogue server sends
// it, and the server's address in the program's own settings.

#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyMusicLibraryUtils.h"

#include <QByteArray>
#include <QString>

namespace musictest {

// The mark and the audio under the catalogue's transformation (its own inverse).
inline QByteArray trackBody(QByteArray audio) {
    TMusicScrambler scrambler;
    scrambler.Apply(audio.data(), audio.size());
    return QByteArray(kMusicLibraryMark, kMusicLibraryMarkSize) + audio;
}

inline void setCatalogueAddress(const QString& address) {
    TRegistry registry;
    if (OpenProgramSettingsKey(&registry))
        registry.WriteString(QStringLiteral("MusicCatalogueAddress"), address);
}

} // namespace musictest
