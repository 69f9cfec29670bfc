// The glow and snow effects' preset files: the bytes (after a first byte that
// picks the reader) as the glow "Params.data", "Colors.presets", a ".ftf", a
// ".stf" or a snow group's "Params.data", and as a text-mask string. Every
// value read must be finite and within its bounds, a preset never names a
// file outside the program's folders, and what was read writes back and
// reads again alike.
#include "FuzzSupport.h"

#include "FrameSnowLayer.h"
#include "ParticlesTextMask.h"
#include "StoredPaths.h"
#include "VeyEffectLayers.h"
#include "VeyParticlesPresets.h"

#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace {

void checkSet(const TFireLayerParams& p) {
    if (p.ParticlesNum < 0 || p.ParticlesNum > TLayerParticles::kMaxParticles) std::abort();
    if (p.Options > poPositionBlack) std::abort();
    if (p.SpeedDispersion < -1 || p.SpeedDispersion > 100 || p.SizeDispersion < -1 || p.SizeDispersion > 100)
        std::abort();
}

// Applying derives minima and life times: never an infinity from a 0.
void checkApplied(TFireLayerParams p) {
    const auto before = p.Properties;
    TVeyLayerParticles layer;
    if (!p.ApplyToLayer(&layer)) std::abort();
    for (int i = 0; i < lpNum; ++i)
        if (std::isfinite(before[size_t(i)]) && std::isfinite(before[lpVelocityMax]) &&
            std::isfinite(before[lpMaxSizeX]) && std::isfinite(before[lpMaxSizeY]) &&
            !std::isfinite(layer.mProperties[size_t(i)]))
            std::abort();
}

void underProgram(const QString& path, const char* folder) {
    if (path.isEmpty() || path.startsWith(u'*') || !QFileInfo(path).isAbsolute()) return;
    if (!PathIsUnder(path, wcfuzz::ProgramDir() + QLatin1String(folder))) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 6;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (kind) {
    case 0: {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("Params.data"));
        TGroupPresets group;
        group.LoadFromFile(file);
        for (int i = 0; i < group.GetCount(); ++i)
            checkSet(*group.GetParams(i));
        if (group.SaveToFile(file)) {
            TGroupPresets again;
            again.LoadFromFile(file);
            if (again.GetCount() != group.GetCount()) std::abort();
            for (int i = 0; i < group.GetCount(); ++i)
                if (again.GetParams(i)->Name != group.GetParams(i)->Name) std::abort();
        }
        break;
    }
    case 1: {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("Colors.presets"));
        TGroupColorsPresets group;
        group.LoadFromFile(file);
        if (group.SaveToFile(file)) {
            TGroupColorsPresets again;
            again.LoadFromFile(file);
            if (again.GetCount() != group.GetCount()) std::abort();
        }
        break;
    }
    case 2: {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("preset.ftf"));
        TFirePreset preset;
        preset.LoadFromFile(file);
        checkSet(preset);
        checkApplied(preset);
        underProgram(preset.TexturePath, kParticlesTexturesFolder);
        underProgram(preset.MaskPath, kParticlesMasksFolder);
        if (!std::isfinite(preset.Angle) || !std::isfinite(preset.ScaleX) || !std::isfinite(preset.ScaleY))
            std::abort();
        break;
    }
    case 3: {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("preset.stf"));
        TSnowLayerPreset preset;
        preset.LoadFromFile(file);
        if (preset.TextureName.contains(u'/') || preset.TextureName.contains(u'\\')) std::abort();
        if (preset.LayerParams->Count < -100000 || preset.LayerParams->Count > 100000) std::abort();
        break;
    }
    case 4: {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("Params.data"));
        TSnowGroup group(QFileInfo(file).path(), QString());
        group.AppDataFolder = QFileInfo(file).path() + QLatin1Char('/');
        const size_t count = group.ParamsPresets.size();
        if (group.SaveParamsPresets()) {
            group.LoadParamsPresets();
            if (group.ParamsPresets.size() != count * 2) std::abort(); // appended to the list read before
        }
        break;
    }
    default: {
        const QString value = QString::fromUtf8(bytes);
        TParticlesTextMask mask;
        if (ParseParticlesTextMask(value, mask)) {
            TParticlesTextMask again;
            if (!ParseParticlesTextMask(ComposeParticlesTextMask(mask), again)) std::abort();
        }
        break;
    }
    }
    wcfuzz::ClearScratch();
    return 0;
}
