// libwmf's and libemf2svg's entry points the metafile reader calls,
// forwarding to the libraries loaded on the first call (see LateLoad.h).
#include "LateLoad.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace {

// The two libraries load separately, so a missing one makes only its own entry points fail.
constexpr const char* kWmf = "libwmf-0.2.so.7";
constexpr const char* kEmf2Svg = "libemf2svg.so.1";

} // namespace

extern "C" {

wmf_error_t wmf_api_create(wmfAPI** api, unsigned long flags, wmfAPI_Options* options) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_api_create);
    // Cleared before forwarding, so that a caller who looks at the handle after a failure finds
    // null even when no library function ran.
    if (api) *api = nullptr;
    // Success is wmf_E_None, which is zero, so this nonzero code takes the callers' ordinary error
    // path.
    return fn ? fn(api, flags, options) : wmf_E_DeviceError;
}

wmf_error_t wmf_api_destroy(wmfAPI* api) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_api_destroy);
    return fn ? fn(api) : wmf_E_DeviceError;
}

wmf_error_t wmf_mem_open(wmfAPI* api, unsigned char* memory, long length) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_mem_open);
    return fn ? fn(api, memory, length) : wmf_E_DeviceError;
}

wmf_error_t wmf_scan(wmfAPI* api, unsigned long flags, wmfD_Rect* bbox) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_scan);
    return fn ? fn(api, flags, bbox) : wmf_E_DeviceError;
}

wmf_error_t wmf_play(wmfAPI* api, unsigned long flags, wmfD_Rect* bbox) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_play);
    return fn ? fn(api, flags, bbox) : wmf_E_DeviceError;
}

// Without the library width and height are not written, so they mean something only after a
// successful return.
wmf_error_t wmf_display_size(wmfAPI* api, unsigned int* width, unsigned int* height, double resX,
                             double resY) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_display_size);
    return fn ? fn(api, width, height, resX, resY) : wmf_E_DeviceError;
}

wmfStream* wmf_stream_create(wmfAPI* api, FILE* file) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_stream_create);
    return fn ? fn(api, file) : nullptr;
}

// Without the library memory and length keep what the caller put there, so they need a starting
// value before the call.
void wmf_stream_destroy(wmfAPI* api, wmfStream* stream, char** memory, unsigned long* length) {
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_stream_destroy);
    if (fn) fn(api, stream, memory, length);
}

// Handed to the library as its drawing device: the library's own SVG device.
void wmf_svg_function(wmfAPI* api) {
    // When the library calls its device through this address, the call goes back to the library's
    // function of the same name.
    static const auto fn = WC_LATE_SYMBOL(kWmf, wmf_svg_function);
    if (fn) fn(api);
}

// Zero is the failure answer here, the opposite of the wmf functions above, where zero is success.
// The output pointer and length are then left untouched.
int emf2svg(char* contents, size_t length, char** out, size_t* outLength, generatorOptions* options) {
    static const auto fn = WC_LATE_SYMBOL(kEmf2Svg, emf2svg);
    return fn ? fn(contents, length, out, outLength, options) : 0;
}

} // extern "C"
