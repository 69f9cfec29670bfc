/*
 * Lists the photo effect presets of a folder and reads and writes single preset files. The list
 * comes from an INI text whose section for the interface language maps file names to shown names;
 * names that are not plain are dropped before a caller can join them to the folder. A preset is a
 * project container with two settings strings under a fixed root element, and reading and writing
 * share that root name. Exceptions from the container code end here as a log line and false.
 */
#include "PhotoEffectsPresets.h"

#include "DlgGallery.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "VeyLog.h"
#include "VeyProjectFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kPresetRoot = QStringLiteral("PresetEffects");

// A plain file name: no folder part, not "." or "..", no drive or control
// characters, so that joining it to the presets folder stays inside it.
bool isPlainPresetName(const QString& Name) {
    // The colon also rules out drive prefixes such as "C:x.data", which have no slash.
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")) return false;
    for (QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) return false;
    return true;
}

} // namespace

QString PhotoEffectsPresetsFolder() {
    return ProgramFolder() + QStringLiteral("Resources/Filters/Presets/");
}

TPhotoEffectsPresetList ParsePhotoEffectsPresetList(const QString& ListText, const QString& Section) {
    TPhotoEffectsPresetList list;
    TLangIniFile ini;
    ini.LoadFromText(ListText);
    for (const QString& key : ini.Keys(Section)) {
        if (!isPlainPresetName(key)) {
            LogWarning(QStringLiteral("Photo effect presets: the entry \"%1\" is no file name of the "
                                      "presets folder, left out")
                           .arg(key.left(200)));
            // Skipping before either list is touched keeps Presets and PresetsNames parallel.
            continue;
        }
        const QString name = ini.ReadString(Section, key, QString());
        list.Presets << key;
        list.PresetsNames << (name.isEmpty() ? key : name);
    }
    return list;
}

TPhotoEffectsPresetList LoadPhotoEffectsPresetList(const QString& Folder) {
    const QString folder = Folder.isEmpty() ? PhotoEffectsPresetsFolder() : Folder;
    QString text;
    if (!QFileInfo::exists(folder + QStringLiteral("List.data")) ||
        !ReadTextFile(folder + QStringLiteral("List.data"), &text))
        return {};
    return ParsePhotoEffectsPresetList(text, GetLanguageName());
}

bool ReadPhotoEffectsPreset(QIODevice* Stream, QString& Effects, QString& EffectsQt) {
    if (!Stream) return false;
    try {
        TProjectFile file;
        file.AttachStream(Stream, true, 0, true);
        TElementDocXML* root = file.GetRoot();
        if (!root || root->Name() != kPresetRoot) return false;
        // Both strings are read into locals first, so an exception on the second leaves the
        // caller's two values as they were.
        const QString effects = file.ReadString(root, QStringLiteral("Effects"), Effects);
        const QString effectsQt = file.ReadString(root, QStringLiteral("EffectsQt"), EffectsQt);
        Effects = effects;
        EffectsQt = effectsQt;
        return true;
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Photo effect preset not read: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool ReadPhotoEffectsPresetFile(const QString& FileName, QString& Effects, QString& EffectsQt) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return ReadPhotoEffectsPreset(&file, Effects, EffectsQt);
}

bool WritePhotoEffectsPresetFile(const QString& FileName, const QString& Effects, const QString& EffectsQt) {
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(false);
        // The root must be kPresetRoot, or ReadPhotoEffectsPreset refuses the file.
        TElementDocXML* root = file.AddElementXML(kPresetRoot);
        file.WriteString(root, QStringLiteral("Effects"), Effects);
        file.WriteString(root, QStringLiteral("EffectsQt"), EffectsQt);
        file.FlushXML();
        file.CloseFile();
        // Checked after closing, when the file should stand under its final name.
        return QFileInfo(FileName).isFile();
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Photo effect preset not written: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}
