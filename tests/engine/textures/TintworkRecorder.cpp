// A stand-in for the colour-correction plug-in that paints nothing and writes
// down every call to tintwork and lut3d with its values, so a test can see
// which corrections the program asked for and in what order.
#define TINTWORK_BUILDING
#include "Tintwork.h"

#include <string>

namespace {
std::string gLog;
}

TINTWORK_API const char* TintworkRecorderLog() {
    return gLog.c_str();
}

TINTWORK_API void autoImprove(int32_t, int32_t, void*, int32_t, int32_t) {
    gLog += "autoImprove;";
}

TINTWORK_API void tintwork(int32_t, int32_t, void*, const void*, int32_t saturation, int32_t vibrance,
                           int32_t clarity, int32_t temp, int32_t tint, int32_t exposure, int32_t contrast,
                           int32_t, int32_t bw, int32_t invert) {
    for (int32_t v : {saturation, vibrance, clarity, temp, tint, exposure, contrast, bw, invert})
        gLog += (gLog.empty() || gLog.back() == ';' ? "tintwork " : " ") + std::to_string(v);
    gLog += ';';
}

TINTWORK_API void blur(int32_t, int32_t, void*) {}

TINTWORK_API void avrBright(int32_t, int32_t, const void*, int32_t* outBright) {
    if (outBright) *outBright = 128;
}

TINTWORK_API void lut3d(int32_t, int32_t, void*, const char*, int32_t opacity) {
    gLog += "lut3d " + std::to_string(opacity) + ';';
}
