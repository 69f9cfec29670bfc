// A stand-in for the HEIC library, as an older or damaged one might be: it
// answers the size query, its desktop-bitmap entry point is missing, and its
// 32-bit entry point sizes the bitmap and then gives up.
#include "Pixbridge.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t
LoadHeicToInfoBitmap(const char16_t*, int32_t, int32_t* width, int32_t* height) {
    *width = 7;
    *height = 5;
    return 1;
}

extern "C" __attribute__((visibility("default"))) int32_t
LoadHeicToBitmap32(const char16_t*, const PixbridgeTarget* target, int32_t) {
    int32_t stride = 0;
    if (target && target->resize) target->resize(target->bitmap, 3, 2, &stride);
    return 0;
}
