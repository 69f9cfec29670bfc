// Text styles and animated-text presets: the bytes (after a first byte that
// picks the reader) as a ".txtst" read by the text style and as an
// ".animtext" read by the preset. What was read must write back and read
// again alike, and a preset's key frames stay within their stored bounds.
#include "FuzzSupport.h"

#include "AnimTextPreset.h"
#include "TextStyle.h"

#include <cmath>
#include <cstdlib>

namespace {

bool same(double x, double y) {
    return (std::isnan(x) && std::isnan(y)) || x == y;
}

bool sameKeyFrame(const TAnimTextKeyFrame& a, const TAnimTextKeyFrame& b) {
    return same(a.Time, b.Time) && a.Values == b.Values;
}

bool sameStyle(const TTextStyle& a, const TTextStyle& b) {
    return a.FontName == b.FontName && a.FontStyles == b.FontStyles && a.Align == b.Align &&
           a.Background->EqualsData(b.Background.get()) && a.ContureColor == b.ContureColor &&
           a.ShadowColor == b.ShadowColor && a.DepthColor == b.DepthColor && a.Form3dText == b.Form3dText &&
           a.FormAnimText == b.FormAnimText && a.ReflectionUse == b.ReflectionUse &&
           a.Light3dTextUse == b.Light3dTextUse && same(a.ContureSize, b.ContureSize) &&
           same(a.ShadowSoft, b.ShadowSoft);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("style.txtst"));
        TTextStyle style;
        style.LoadFromFile(file);
        style.SaveToFile(file);
        TTextStyle again;
        again.LoadFromFile(file);
        if (!sameStyle(style, again)) std::abort();
    } else {
        const QString file = wcfuzz::WriteInput(bytes, QStringLiteral("preset.animtext"));
        TAnimTextPreset preset;
        preset.LoadFromFile(file);
        preset.SaveToFile(file);
        TAnimTextPreset again;
        again.LoadFromFile(file);
        if (again.FileNamePreset != preset.FileNamePreset || again.SymbolUpdate != preset.SymbolUpdate ||
            again.NumSymbols != preset.NumSymbols ||
            !sameKeyFrame(again.AnimTextKeyFrameBegin, preset.AnimTextKeyFrameBegin) ||
            !sameKeyFrame(again.AnimTextKeyFrameEnd, preset.AnimTextKeyFrameEnd))
            std::abort();
    }
    wcfuzz::ClearScratch();
    return 0;
}
