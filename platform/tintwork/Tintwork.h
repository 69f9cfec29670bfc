#pragma once
// The colour-correction plug-in: plain C entry points over 32-bit pixel memory.
//
// The program loads libTintwork.so at run time from its own folder and looks
// these five names up; nothing else is exported. Every routine works in place
// on `inH` rows of `inW` pixels, top row first, 4 bytes a pixel in the order
// blue, green, red, alpha (a little-endian 0xAARRGGBB word). Alpha is never
// changed. A routine given a null pointer or a size below 1 does nothing.
// No routine throws, keeps state between calls or needs any other library,
// so calls from different threads on different pictures are safe.
//
// Value ranges: the program's editors produce -100 … 100 for the correction
// values and 0 … 100 for strengths and opacity; larger values from stored
// data are clamped to those ranges, so nothing overflows.

#include <cstdint>

#if defined(TINTWORK_BUILDING)
#define TINTWORK_API extern "C" __attribute__((visibility("default")))
#else
#define TINTWORK_API extern "C"
#endif

// Automatic enhancement. lightValue (0 … 100) is the strength of the automatic
// levels: the darkest and brightest 0.5 % of the luma histogram are stretched
// to black and white and the mid-tones moved toward a mean of middle grey.
// colorValue (0 … 100) is the strength of the automatic colour balance: each
// channel is scaled so that its mean meets the mean of the three (grey world),
// with gains limited to 0.5 … 2.
TINTWORK_API void autoImprove(int32_t inW, int32_t inH, void* data, int32_t lightValue, int32_t colorValue);

// The manual corrections, applied per pixel in this order:
//   clarity     local contrast against `bluredData` (a blurred copy of the
//               picture made by `blur`): c += clarity/100 · (c − blurred);
//               `bluredData` may be `data` itself, which gives no change;
//   exposure    gain 2^(exposure/100), so ±100 is one stop;
//   temp, tint  white balance: temp > 0 warms (red up, blue down), tint > 0
//               turns toward magenta (green down), < 0 toward green;
//   contrast    around avrBright (0 … 255, the picture's mean luma; any value
//               outside that range, such as the "not computed" marker
//               -2147483648, means 128): c = m + (c − m)·(1 + contrast/100);
//   saturation  distance from the pixel's luma times (1 + saturation/100);
//   vibrance    the same, weighted by how unsaturated the pixel already is;
//   bw          1: luma into the three channels;
//   invert      1: each channel becomes 255 minus itself.
TINTWORK_API void tintwork(int32_t inW, int32_t inH, void* data, const void* bluredData, int32_t saturation,
                           int32_t vibrance, int32_t clarity, int32_t temp, int32_t tint, int32_t exposure,
                           int32_t contrast, int32_t avrBright, int32_t bw, int32_t invert);

// A soft blur (three box passes, radius 1/50 of the picture's mean side, at
// least 1) of the colour channels, for the clarity of `tintwork`.
TINTWORK_API void blur(int32_t inW, int32_t inH, void* data);

// The mean luma (0.299 R + 0.587 G + 0.114 B) of the picture, rounded, 0 … 255,
// written through outBright. An empty picture gives 0; a null outBright is ignored.
TINTWORK_API void avrBright(int32_t inW, int32_t inH, const void* data, int32_t* outBright);

// Applies the 3-D lookup table read from `path` (NUL-terminated UTF-8; the
// *.cube.bin format of TintworkLut.h) with trilinear interpolation, mixed with
// the uncorrected picture by opacity percent (0 … 100). A missing or damaged table leaves
// the picture unchanged.
TINTWORK_API void lut3d(int32_t inW, int32_t inH, void* data, const char* path, int32_t opacity);
