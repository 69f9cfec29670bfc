#pragma once
// The names that form the per-user folders and the settings keys. The host
// slideshow program uses the same names, so they must not change.

#include <QString>

// First folder level of the application-data, temporary and log folders, and
// part of every settings key.
inline const QString CompanyName = QStringLiteral("VEY Software");
// The application-data folder name and the key word of the shared settings key.
inline const QString ProductKeyName = QStringLiteral("PictavioPRO");

// The settings key shared with the host program (window state, language,
// recent files, run counters, shown-once flags).
inline const QString SharedRegistryKey = QStringLiteral("\\Software\\VEY Software\\PictavioPRO");
// The transition editor's own settings key.
inline const QString WipecrafterRegistryKey =
    QStringLiteral("\\Software\\VEY Software\\PictavioPROWipecrafter");
