/*
 * Bounds effect and frame settings at two points: in the escaped settings string before it is
 * loaded, and in the fields of effects and frames that already exist. The string pass unescapes,
 * parses, edits the tree in place and escapes the result again.
 */
#include "ProjectSettingsTolerance.h"

#include "SimploXML.h"
#include "VeyEffects.h"
#include "VeyFrameCreator.h"

#include <algorithm>

namespace wcfuzz {

namespace {

// Depth-first; once below a TBCSEffect the flag stays set at every deeper level, so a B nested in
// another B is held too. 300 becomes 255, and 1.5 fails the integer parse and becomes 0.
void holdIntegers(TElementDocXML* element, bool insideBcs) {
    for (TElementDocXML* child : element->Elements()) {
        const bool bcs = child->Name().compare(QLatin1String("TBCSEffect"), Qt::CaseInsensitive) == 0;
        if (insideBcs) { // a value keeps its text even when a broken tag gave it children
            const QString key = child->Name().toUpper();
            if (key == QLatin1String("B") || key == QLatin1String("C") || key == QLatin1String("S")) {
                bool ok = false;
                const qint64 v = child->Text().toLongLong(&ok, 10);
                child->SetText(QString::number(ok ? std::clamp<qint64>(v, -255, 255) : 0));
            }
        }
        holdIntegers(child, insideBcs || bcs);
    }
}

} // namespace

// Text without "BCS" in any letter case returns untouched, with no parse or rewrite; text that
// fails to parse or has no root returns empty.
QString TolerateKnownEffectFaults(const QString& settings) {
    if (!settings.contains(QLatin1String("BCS"), Qt::CaseInsensitive)) return settings;
    TSimploXML xml;
    try {
        if (!xml.LoadFromString(UnescapeSettingsString(settings)) || !xml.Root()) return QString();
    } catch (const EXMLNestingError&) {
        return QString();
    }
    // The document node holds the root; walk from the root's parent level.
    holdIntegers(xml.Root(), xml.Root()->Name().compare(QLatin1String("TBCSEffect"), Qt::CaseInsensitive) == 0);
    return EscapeSettingsString(xml.AsString());
}

void ClampKnownEffectFaults(TEffectsManager& manager) {
    for (int i = 0; i < manager.EffectsCount(); ++i) {
        TImageEffect* effect = manager.GetEffect(i);
        // A null effect fails both casts and is skipped.
        if (auto* mosaic = dynamic_cast<TMosaicEffect*>(effect))
            mosaic->FLineWidth = std::clamp(mosaic->FLineWidth, 0, 100);
        if (auto* vignette = dynamic_cast<TVignetteEffect*>(effect))
            vignette->FScale = std::clamp(vignette->FScale, 0, 400);
    }
}

void ClampKnownFrameFaults(TFrameCreator& frame) {
    frame.FrameSize = std::clamp(frame.FrameSize, 0, 100);
    frame.FrameSizeScale = std::clamp(frame.FrameSizeScale, 0, 400);
}

} // namespace wcfuzz
