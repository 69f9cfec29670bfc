// The settings string of a photo's effects: loaded as a picture source loads
// it, then prepared for and painted on a small picture whose size the first
// two bytes pick. What was loaded survives saving and loading again.
#include "FuzzSupport.h"

#include "VeyEffects.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const int width = in.Small(1, 96);
    const int height = in.Small(1, 96);
    const QString settings = QString::fromUtf8(in.RestBytes());

    TEffectsManager manager;
    manager.LoadFromString(settings);
    const QString saved = manager.SaveToString();
    {
        TEffectsManager again;
        again.LoadFromString(saved);
        if (again.SaveToString() != saved) std::abort();
    }
    if (manager.IsActive() && manager.Prepare(TPoint{width, height})) {
        TBitmap32 bitmap(width, height);
        for (int i = 0; i < width * height; ++i)
            bitmap.Bits()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        manager.OnPaint(bitmap);
    }
    return 0;
}
