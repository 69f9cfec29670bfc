#pragma once
// The C interface of the video library libClipdeck.so.
//
// A clip is named by the caller's two numbers (k1, k2) and played on a slot
// (the caller's drawing context, 0 or 1; the exports that use the slot refuse
// any other). Booleans are one byte; file names are
// zero-terminated UTF-16 strings owned by the caller; out-parameters are
// written only where stated. No exception crosses this interface: failures are
// false or 0 results and log lines. The caller loads the library with dlopen
// and binds the exports below by name.

#include <cstdint>

#if defined(CLIPDECK_BUILD)
#define CLIPDECK_EXPORT __attribute__((visibility("default")))
#else
#define CLIPDECK_EXPORT
#endif

extern "C" {

// Receives one decoded frame: width x height pixels, rows top first, packed,
// each pixel B,G,R (bitsPerPixel 24) or B,G,R,A (32). The buffer belongs to the
// library and is valid only during the call. Return true when the frame was
// taken, false when it cannot be taken now (it is offered again, up to 10
// times, 10 ms apart). Runs on the clip's delivery thread, or on the caller's
// thread during a synchronous pauseGraph or stopGraph.
typedef bool (*FrameReadyCallback)(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels,
                                   uint32_t width, uint32_t height, uint32_t bitsPerPixel);

CLIPDECK_EXPORT bool changeVolume();
CLIPDECK_EXPORT bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, FrameReadyCallback callback,
                                        uint8_t* created);
// Unregisters the slot; the clip goes with its last slot. Once it has gone,
// its callback is never called again, and a call still running on another
// thread has returned: the caller may free what the callback writes to. (From
// inside a callback that a synchronous pauseGraph or stopGraph runs, a call on
// the delivery thread is not waited for: it may be waiting for that export.)
CLIPDECK_EXPORT bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot);
CLIPDECK_EXPORT double detectBPM(const char16_t* file, double start, double length);
CLIPDECK_EXPORT void disableLog();
CLIPDECK_EXPORT void enableLog();
CLIPDECK_EXPORT bool exportSound(const char16_t* source, const char16_t* destination, double start,
                                 double length, double volume, double speed);
CLIPDECK_EXPORT bool getCurPos(uint32_t k1, uint32_t k2, int32_t slot, double* position);
CLIPDECK_EXPORT bool getDuration(uint32_t k1, uint32_t k2, int32_t slot, double* duration);
CLIPDECK_EXPORT bool getGraphSize(uint32_t k1, uint32_t k2, int32_t slot, uint32_t* width, int32_t* height);
CLIPDECK_EXPORT bool getVideoSize(const char16_t* file, uint32_t* width, int32_t* height, double* duration,
                                  uint8_t* hasAudio);
CLIPDECK_EXPORT bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* file,
                                         double startTime, uint8_t soundFlag, double volume, double speed,
                                         uint8_t sync);
CLIPDECK_EXPORT bool isExportSoundEnded();
// 1 when no clip is registered, no sound export runs and every thread the
// library started has done its work: the library may then be unloaded.
CLIPDECK_EXPORT uint8_t isIdle();
CLIPDECK_EXPORT bool isSoundFound();
CLIPDECK_EXPORT bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sync,
                                uint32_t unused, float length, float start, double speed);
CLIPDECK_EXPORT void progressSound(float* progress);
CLIPDECK_EXPORT bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sound,
                              double volume, double speed);
CLIPDECK_EXPORT bool setCurPos(uint32_t k1, uint32_t k2, int32_t slot, double time);
CLIPDECK_EXPORT bool stopGraph(uint32_t k1, uint32_t k2, int32_t slot, float time, uint8_t sync);
CLIPDECK_EXPORT void stopSoundExport();
CLIPDECK_EXPORT void update();

} // extern "C"
