// SDL2's entry points the audio layer calls, forwarding to the library loaded
// on the first call (see LateLoad.h). The video library (libClipdeck.so),
// itself loaded on first use, links SDL2 as usual and shares this instance.
#include "LateLoad.h"
#include "QuietAlsa.h"

#include <SDL2/SDL.h>

namespace {

constexpr const char* kSdl2 = "libSDL2-2.0.so.0";

} // namespace

extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    if (flags & SDL_INIT_AUDIO) wcsound::QuietAlsaErrors();
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_InitSubSystem);
    return fn ? fn(flags) : -1;
}

void SDL_QuitSubSystem(Uint32 flags) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_QuitSubSystem);
    if (fn) fn(flags);
}

const char* SDL_GetError(void) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_GetError);
    return fn ? fn() : "the sound library (SDL2) cannot be loaded";
}

SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_SetHintWithPriority);
    return fn ? fn(name, value, priority) : SDL_FALSE;
}

SDL_bool SDL_ResetHint(const char* name) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_ResetHint);
    return fn ? fn(name) : SDL_FALSE;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_OpenAudioDevice);
    return fn ? fn(device, iscapture, desired, obtained, allowed_changes) : 0;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_PauseAudioDevice);
    if (fn) fn(dev, pause_on);
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
    static const auto fn = WC_LATE_SYMBOL(kSdl2, SDL_CloseAudioDevice);
    if (fn) fn(dev);
}

} // extern "C"
