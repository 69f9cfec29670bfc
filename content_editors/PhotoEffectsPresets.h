#pragma once
// The ready-made photo effect presets shipped in Resources/Filters/Presets/
// of the program folder, read by the photo effects dialog and the wizards:
//   List.data            an INI text, one section per interface language
//                        (English, Russian, ...); each key is a preset file
//                        name, its value the name shown, in list order
//   <name>.data          a container (TProjectFile) whose document has the
//                        root "PresetEffects" with "Effects" (the 2-D effects'
//                        settings string) and "EffectsQt" (the colour
//                        correction's settings string); no strength
//   <name without ext>.png  the preset's thumbnail (optional)
// The files may have been changed by hand, so a preset name that would reach
// outside the folder is dropped.

#include <QString>
#include <QStringList>

class QIODevice;

struct TPhotoEffectsPresetList {
    // File names (keys of List.data) and their display names, parallel.
    QStringList Presets;
    QStringList PresetsNames;
};

// Resources/Filters/Presets/ of the program folder, ending in "/".
QString PhotoEffectsPresetsFolder();

// The presets of ListText's section Section: keys in order, a missing value
// giving the key itself. Keys that are not a plain file name inside the
// folder (folders, "..", absolute paths) are left out with a log line.
TPhotoEffectsPresetList ParsePhotoEffectsPresetList(const QString& ListText, const QString& Section);
// List.data of Folder (PhotoEffectsPresetsFolder() when empty) for the
// interface language; empty when the file is missing.
TPhotoEffectsPresetList LoadPhotoEffectsPresetList(const QString& Folder = QString());

// Reads a preset container from Stream: Effects and EffectsQt take the two
// strings, each keeping its value when the element is missing. False (both
// untouched) when the bytes are no container or its root is not
// "PresetEffects".
bool ReadPhotoEffectsPreset(QIODevice* Stream, QString& Effects, QString& EffectsQt);
bool ReadPhotoEffectsPresetFile(const QString& FileName, QString& Effects, QString& EffectsQt);
// Writes a preset container (through a temporary file renamed over FileName).
bool WritePhotoEffectsPresetFile(const QString& FileName, const QString& Effects, const QString& EffectsQt);
