#pragma once
// A photo's colour correction (automatic enhancement, saturation, vibrance,
// clarity, temperature, tint, exposure, contrast, grey and negative modes, a
// 3-D lookup table), kept as one settings string and applied to a TBitmap32 by
// the colour-correction plug-in libTintwork.so.
//
// The plug-in is bound at run time from Resources/Filters/Tintwork/ of the
// program folder by its absolute path. Without it the settings are still
// stored, copied and compared, but OnPaint changes nothing and returns false.
//
// An object is used by the thread that created it; each use creates its own.

#include "TBitmap32.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TProjectFile;
class TElementDocXML;

using TAutoImproveProcDLL = void (*)(int32_t inW, int32_t inH, void* data, int32_t lightValue,
                                     int32_t colorValue);
using TTintworkProcDLL = void (*)(int32_t inW, int32_t inH, void* data, const void* bluredData,
                                  int32_t saturation, int32_t vibrance, int32_t clarity, int32_t temp,
                                  int32_t tint, int32_t exposure, int32_t contrast, int32_t avrBright,
                                  int32_t bw, int32_t invert);
using TBlurProcDLL = void (*)(int32_t inW, int32_t inH, void* data);
using TAvrBrightProcDLL = void (*)(int32_t inW, int32_t inH, const void* data, int32_t* outBright);
using TLut3DProcDLL = void (*)(int32_t inW, int32_t inH, void* data, const char* path, int32_t opacity);

// The "not computed" value of the cached average brightness.
constexpr int32_t kAvrBrightNotComputed = INT32_MIN;

class TVeyQtEffects {
public:
    TVeyQtEffects();
    ~TVeyQtEffects();
    TVeyQtEffects(const TVeyQtEffects&) = delete;
    TVeyQtEffects& operator=(const TVeyQtEffects&) = delete;

    // Resets groups of settings; always forgets the cached average brightness
    // and the blurred copy.
    void Clear(bool ClearAuto, bool ClearOthers, bool ClearLuts);
    bool IsActiveTintwork() const;
    bool IsActive() const;
    // Clear(true, true, true), then every setting of the source (none: defaults).
    void CopyFrom(const TVeyQtEffects* VeyQtEffects);

    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement);
    // The settings as one string with "<" and ">" escaped as "&#EM60;" and "&#EM62;".
    QString SaveToString() const;
    void LoadFromString(const QString& Str);

    // Binds the plug-in and computes what painting needs (average brightness
    // for contrast, blurred copy for clarity). Returns true.
    bool Prepare(TBitmap32& Bitmap32);
    // Applies the settings; false (picture untouched) unless all five entry
    // points are bound.
    bool OnPaint(TBitmap32& Bitmap32);

    // The plug-in file and the lookup-table folder (ending in "/").
    static QString PluginFileName();
    static QString LutFolder();
    // The table file of a preset name, or empty when the name does not name a
    // file inside the lookup-table folder (folders, "..", absolute paths and
    // links leading elsewhere are refused: the name comes from documents).
    static QString LutFilePath(const QString& preset);

    void LoadPluginLibrary();
    void FreePluginLibrary();
    void ClearHandles();
    bool PluginLoaded() const { return DLLHandle != nullptr; }

    // Plug-in binding. The plug-in of this platform needs no runtime
    // libraries of its own beside it (the system loader resolves the C++
    // runtime), so QtDLLHandles stays empty; it is kept for the unload order.
    void* DLLHandle = nullptr;
    std::array<void*, 7> QtDLLHandles{};
    TAutoImproveProcDLL AutoImproveProcDLL = nullptr;
    TTintworkProcDLL TintworkProcDLL = nullptr;
    TBlurProcDLL BlurProcDLL = nullptr;
    TAvrBrightProcDLL AvrBrightProcDLL = nullptr;
    TLut3DProcDLL Lut3DProcDLL = nullptr;

    // Caches.
    int32_t AvrBright = kAvrBrightNotComputed;
    std::unique_ptr<TBitmap32> BlurBitmap;

    // Settings.
    bool AutoEnhancement = false;
    int32_t AutoLight = 50;
    int32_t AutoColor = 50;
    bool GrayscaleMode = false;
    bool NegativeMode = false;
    int32_t Saturation = 0;
    int32_t Vibrance = 0;
    int32_t Clarity = 0;
    int32_t Temperature = 0;
    int32_t Tint = 0;
    int32_t Exposition = 0;
    int32_t Contrast = 0;
    bool Lut3DActive = false;
    QString Lut3DPreset;
    int32_t Lut3DOpacity = 100;
};
