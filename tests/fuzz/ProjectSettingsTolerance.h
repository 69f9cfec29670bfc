#pragma once
// Known faults of the settings loaders that are being mended elsewhere:
// values read from effect and frame settings are used without clamping.
// Until the loaders clamp them, the harnesses hold those values to the
// ranges the editors offer, so fuzzing looks for new faults instead of
// finding these again. Once the loaders clamp, these become no-ops; delete
// them then.
#include <QString>

class TEffectsManager;
class TFrameCreator;

namespace wcfuzz {

// Brightness-contrast "B", "C" and "S" overflow while the string is read, so
// they are held to -255 .. 255 in the string itself (any other text there
// becomes 0).
QString TolerateKnownEffectFaults(const QString& settings);
// Mosaic line width "L" (0 .. 100) and vignette scale "Sc" (0 .. 400).
void ClampKnownEffectFaults(TEffectsManager& manager);
// Frame thickness "FS" (0 .. 100) and its scale "FSS" (0 .. 400).
void ClampKnownFrameFaults(TFrameCreator& frame);

} // namespace wcfuzz
