// A stand-in for the HEIC library that answers only the size query: the
// picture entry points are missing, as in an older or damaged library.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t LoadHeicToInfoBitmap(const char16_t*, int32_t,
                                                                               int32_t* width, int32_t* height) {
    *width = 7;
    *height = 5;
    return 1;
}
