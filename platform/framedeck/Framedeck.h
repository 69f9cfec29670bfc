#pragma once
// libFramedeck.so: the animated-GIF player. The same clip keys, slots and
// frame callback as the video library (Clipdeck.h), with a shorter set of
// arguments: no start time, volume or speed.

#include <cstdint>

#if defined(FRAMEDECK_BUILD)
#define FRAMEDECK_EXPORT __attribute__((visibility("default")))
#else
#define FRAMEDECK_EXPORT
#endif

extern "C" {

typedef bool (*FramedeckFrameCallback)(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels,
                                       uint32_t width, uint32_t height, uint32_t bitsPerPixel);

FRAMEDECK_EXPORT bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot,
                                         FramedeckFrameCallback callback, uint8_t* created);
FRAMEDECK_EXPORT bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot);
FRAMEDECK_EXPORT bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* file,
                                          uint8_t sound);
FRAMEDECK_EXPORT bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t flag);
FRAMEDECK_EXPORT bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sync,
                                 uint32_t unused, float length, float start);
FRAMEDECK_EXPORT bool getCurPos(uint32_t k1, uint32_t k2, int32_t slot, double* position);
FRAMEDECK_EXPORT bool getDuration(uint32_t k1, uint32_t k2, int32_t slot, double* duration);
FRAMEDECK_EXPORT bool getGraphSize(uint32_t k1, uint32_t k2, int32_t slot, uint32_t* width, int32_t* height);
FRAMEDECK_EXPORT bool getVideoSize(const char16_t* file, uint32_t* width, int32_t* height, double* duration,
                                   uint8_t* hasAudio);
// 1 when no clip is registered and every playback thread has ended its
// work: the library may then be unloaded.
FRAMEDECK_EXPORT uint8_t isIdle();
FRAMEDECK_EXPORT void disableLog();
FRAMEDECK_EXPORT void enableLog();

} // extern "C"
