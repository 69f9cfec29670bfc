// The photo effect presets: the bytes (after a first byte that picks the
// reader) as List.data, parsed for the English and the Russian section, or
// as a Preset<i>.data container read by the preset reader, its two strings
// then loaded by the effect classes. Every listed preset must be a plain
// file name of the folder, and a preset that was read must write back and
// read again alike.
#include "FuzzSupport.h"

#include "PhotoEffectsPresets.h"
#include "VeyEffects.h"
#include "VeyQtEffects.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const QString text = QString::fromUtf8(bytes);
        for (const char* section : {"English", "Russian"}) {
            const TPhotoEffectsPresetList list = ParsePhotoEffectsPresetList(text, QLatin1String(section));
            if (list.Presets.size() != list.PresetsNames.size()) std::abort();
            for (const QString& key : list.Presets)
                if (key.isEmpty() || key.contains(u'/') || key.contains(u'\\') || key == QLatin1String(".."))
                    std::abort();
        }
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QString effects, effectsQt;
        if (ReadPhotoEffectsPreset(&buffer, effects, effectsQt)) {
            TEffectsManager manager;
            manager.LoadFromString(effects);
            TVeyQtEffects correction;
            correction.LoadFromString(effectsQt);
            const QString file = wcfuzz::WriteInput(QByteArray(), QStringLiteral("preset.data"));
            if (!WritePhotoEffectsPresetFile(file, effects, effectsQt)) std::abort();
            QString again, againQt;
            if (!ReadPhotoEffectsPresetFile(file, again, againQt) || again != effects || againQt != effectsQt)
                std::abort();
        }
    }
    wcfuzz::ClearScratch();
    return 0;
}
