#pragma once
// ALSA as SDL's sound output meets it.
//
// SDL's sound start-up tries ALSA's default device; on a machine without a
// sound card ALSA reports every failed step of that probe on stderr before
// SDL falls back (to our dummy driver). The failure itself is handled, so its
// report is only noise: ALSA's error handler is replaced by a silent one
// before the first probe. The library stays loaded (SDL opens the same
// instance), and a system without ALSA is left alone.
#include <dlfcn.h>

#include <mutex>

namespace wcsound {

using TAlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

inline void AlsaSilentHandler(const char*, int, const char*, int, const char*, ...) {}

// Once per process; safe from any thread.
inline void QuietAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        using TSetHandler = int (*)(TAlsaErrorHandler);
        if (auto set = reinterpret_cast<TSetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&AlsaSilentHandler);
    });
}

// ALSA reads its configuration files at the first device opened and keeps
// the parsed tree (some thousand small blocks, scattered over the heap among
// those of whatever ran then) until asked to let it go. A device still open
// keeps its own hold on the tree; the next one opened reads the files again.
// Does nothing when ALSA was never loaded.
inline void ReleaseAlsaConfiguration() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!alsa) return;
    using TFreeGlobal = int (*)();
    if (auto release = reinterpret_cast<TFreeGlobal>(dlsym(alsa, "snd_config_update_free_global"))) release();
    dlclose(alsa);
}

} // namespace wcsound
