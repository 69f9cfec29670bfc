#pragma once
// libKinetra.so: per-letter text animator. Text objects are laid out in a font,
// split into letters whose position, angles, colour and scale run between key
// frames; update fills the caller's meshes for one moment of time.
//
// Plain C interface: vertices are 14 floats each (position 3, normal 3, two
// texture coordinates 2 + 2, colour 4), indices 32-bit, text UTF-16 and
// zero-terminated, key-frame text UTF-8, the device context opaque. Nothing is
// thrown across it; every call takes one lock. The program binds it by name
// (see KinetraExports below); the library defines the functions.

#include <cstdint>

// Letter values, per key-frame block: position 0..2, angles 3..5 (degrees),
// colour 6..9, scale 10.
enum { KinetraValueCount = 11 };
// Ids the callers keep to mean "no object"; add never returns them (nor 0).
enum : int32_t { KinetraNoObjectLayer = 100000, KinetraNoObjectLabels = 1000000 };

extern "C" {
typedef int32_t (*KinetraAdd)(const char16_t* text, const char16_t* font, int32_t bold, int32_t italic,
                              int32_t fontSize, int32_t form, int32_t align, void* dc);
typedef int32_t (*KinetraErase)(int32_t id);
typedef int32_t (*KinetraReadFromString)(int32_t id, const char* keyFrames, void* dc);
// Copies the key-frame text last read (zero-terminated) when it fits; returns its length.
typedef int32_t (*KinetraWriteToString)(int32_t id, char* buffer, int32_t bufferSize);
typedef int32_t (*KinetraReadFromFile)(int32_t id, const char* path, void* dc);
typedef int32_t (*KinetraWriteToFile)(int32_t id, const char* path);
typedef int32_t (*KinetraSetSymbolUpdate)(int32_t id, int32_t mode, int32_t numSymbols,
                                          float percentIntersections);
typedef int32_t (*KinetraSetSymbolBound)(int32_t id, int32_t keyFrame, int32_t valueIndex, float value);
typedef float (*KinetraGetSymbolBound)(int32_t id, int32_t keyFrame, int32_t valueIndex);
typedef int32_t (*KinetraGenerateAll)(int32_t id);
typedef int32_t (*KinetraGenerateKeyFrame)(int32_t id, int32_t keyFrame);
typedef int32_t (*KinetraGenerateName)(int32_t id, int32_t keyFrame, int32_t valueIndex);
// values: KinetraValueCount floats of one letter in one key frame.
typedef int32_t (*KinetraSetSymbolValues)(int32_t id, int32_t letter, int32_t keyFrame, const float* values);
typedef int32_t (*KinetraGetSymbolValues)(int32_t id, int32_t letter, int32_t keyFrame, float* values);
// A key frame at time 0..1 (bounds copied from its neighbour); its index or -1.
typedef int32_t (*KinetraAddKeyFrame)(int32_t id, float time);
typedef int32_t (*KinetraDeleteKeyFrame)(int32_t id, int32_t keyFrame);
typedef int32_t (*KinetraGetKeyFrameSize)(int32_t id);
// 0 linear, 1 smooth (ease in and out) between key frames.
typedef int32_t (*KinetraSetInterpolation)(int32_t id, int32_t mode);
typedef int32_t (*KinetraGetInterpolation)(int32_t id);
typedef int32_t (*KinetraSet)(int32_t id, void* dc, const char16_t* text, const char16_t* font, int32_t bold,
                              int32_t italic, int32_t fontSize, int32_t form, int32_t align, int32_t mode);
// Copies the text (zero-terminated, when it fits) and the size; returns the text's length, -1 for an unknown
// id.
typedef int32_t (*KinetraGet)(int32_t id, char16_t* text, int32_t textCapacity, int32_t* fontSize);
typedef int32_t (*KinetraGetAllocatedSize)(int32_t id, int32_t* mainIndices, int32_t* mainVertices,
                                           int32_t* outlineVertices, int32_t* outlineIndices);
typedef int32_t (*KinetraUpdate)(int32_t id, float pixelScale, void* dc, int32_t playing, float time,
                                 float beginTime, float endTime, float* mainVertices, uint32_t* mainIndices,
                                 float* outlineVertices, uint32_t* outlineIndices, float scale,
                                 float formValue1, float formValue2, float valueA, float valueB,
                                 float boxWidth, float boxHeight, float shiftX, float shiftY);
}

// The export names, in binding order.
inline constexpr const char* KinetraExports[25] = {"add",
                                                   "erase",
                                                   "readFromString",
                                                   "writeToString",
                                                   "readFromFile",
                                                   "writeToFile",
                                                   "setSymbolUpdate",
                                                   "setSymbolMinValue",
                                                   "getSymbolMinValue",
                                                   "setSymbolMaxValue",
                                                   "getSymbolMaxValue",
                                                   "generateSymbolValuesAll",
                                                   "generateSymbolValues",
                                                   "generateSymbolValuesName",
                                                   "setSymbolValues",
                                                   "getSymbolValues",
                                                   "addSymbolKeyFrame",
                                                   "deleteSymbolKeyFrame",
                                                   "getSymbolKeyFrameSize",
                                                   "setSymbolInterpolation",
                                                   "getSymbolInterpolation",
                                                   "set",
                                                   "get",
                                                   "getAllocatedSize",
                                                   "update"};

enum TAnimTextForm : int32_t { atfSimple = 0, atfSin = 1, atfVipukl = 2, atfIzgib = 3, atfVertikal = 4 };
enum TAllign : int32_t { AllignLeft = 0, AllignCenter = 1, AllignRight = 2 };
enum SymbolUpdate : int32_t {
    SymbolUpdateSimple = 0,
    SymbolUpdateForward = 1,
    SymbolUpdateBackward = 2,
    SymbolUpdateRandom = 3
};
