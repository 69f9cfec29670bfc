#pragma once
// Run-time bindings of the two video back-ends (libClipdeck.so for clips,
// libFramedeck.so for animated GIFs) and of the curve library
// (libVeilmotion.so). Every call wrapper answers 0 / false without calling
// when its library is not loaded; a loaded library with an empty entry point
// raises ENOutputFatalException.

#include <QString>

#include <cstdint>

using TFrameReadyCallback = bool (*)(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels,
                                     uint32_t width, uint32_t height, uint32_t bitsPerPixel);

namespace FFMpegWrapper {
// Binds the 19 names; a missing library or name leaves the unit unbound
// (absorbed: clips then play no frames).
void LoadVideoLibrary(const QString& File = QString());
// The default library, opened by the first call that needs it (start-up);
// the same absorbed failure then.
void LoadVideoLibraryWhenUsed();
void UnloadVideoLibrary();
bool IsLoaded();

bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback);
bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot);
bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, double StartTime,
                         bool Sound, double Volume, double Speed, bool Sync);
bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Flag, double Volume, double Speed);
bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, uint32_t Value, float Length,
                float Start, double Speed);
bool stopGraph(uint32_t k1, uint32_t k2, int32_t slot, float Time, bool Sync);
double getCurPos(uint32_t k1, uint32_t k2, int32_t slot);
bool getVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Audio);
void disableLog();
} // namespace FFMpegWrapper

namespace FreeImageWrapper {
// Binds the 11 names; a missing library leaves the unit unbound, a missing
// name frees it and raises ENOutputFatalException.
void LoadVideoLibrary(const QString& File = QString());
// The default library, opened by the first call that needs it (start-up); a
// missing name is then logged and the library left unbound.
void LoadVideoLibraryWhenUsed();
void UnloadVideoLibrary();
bool IsLoaded();

bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback);
bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot);
bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, bool Sound);
bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Flag);
bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, uint32_t Value, float Length,
                float Start);
double getCurPos(uint32_t k1, uint32_t k2, int32_t slot);
bool getVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Audio);
void disableLog();
} // namespace FreeImageWrapper

namespace CurveWrapper {
// Binds the 2 names; the same failure rules as FreeImageWrapper.
void LoadCurveLibrary(const QString& File = QString());
// As FreeImageWrapper::LoadVideoLibraryWhenUsed.
void LoadCurveLibraryWhenUsed();
void UnloadCurveLibrary();
bool IsLoaded();

// Index room the caller must give createTriangulatedMask.
constexpr int kMaxIndices = 100000;
// The longest outline createTriangulatedMask takes; a longer one is refused
// (and logged) before the library sees it.
constexpr int kMaxOutlinePoints = 100000;
bool createTriangulatedMask(float* Points, float* Colors, int32_t& PointCount, int32_t* Indices,
                            int32_t& IndexCount);
bool simplifyPolyline(float* Points, int32_t& Count, int32_t Parameter);
} // namespace CurveWrapper

// Closes the two video back-ends and the media library (and so FFmpeg and
// every library it maps) when none of them has a registered clip, an object
// alive, a call running or a thread at work; each stays armed, so that the
// next use opens it again. True when all three are closed after. Called on
// the main thread at a quiet moment (the slide editor's close), never at exit.
bool UnloadMediaLibrariesWhenUnused();
