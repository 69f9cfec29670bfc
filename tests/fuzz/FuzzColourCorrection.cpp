// The settings string of a photo's colour correction: loaded, saved and
// loaded again unchanged, then applied through the plug-in to a small
// picture whose size the first two bytes pick.
#include "FuzzSupport.h"

#include "VeyQtEffects.h"

#include <QFile>
#include <cstdlib>
#include <dlfcn.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every object binds and frees the plug-in. Under libFuzzer the plug-in
    // carries coverage counters that must stay mapped once registered, so
    // the harness holds one reference that is never let go.
    static void* const pinned =
        dlopen(QFile::encodeName(TVeyQtEffects::PluginFileName()).constData(), RTLD_NOW | RTLD_NODELETE);
    (void)pinned;
    wcfuzz::Input in(data, size);
    const int width = in.Small(1, 64);
    const int height = in.Small(1, 64);
    TVeyQtEffects effects;
    effects.LoadFromString(QString::fromUtf8(in.RestBytes()));
    const QString saved = effects.SaveToString();
    {
        TVeyQtEffects again;
        again.LoadFromString(saved);
        if (again.SaveToString() != saved) std::abort();
    }
    if (effects.IsActive()) {
        TBitmap32 bitmap(width, height);
        for (int i = 0; i < width * height; ++i)
            bitmap.Bits()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        effects.Prepare(bitmap);
        effects.OnPaint(bitmap);
        if (!effects.PluginLoaded()) std::abort(); // the plug-in must be in the program folder
    }
    return 0;
}
