#pragma once
// The two GPU contexts the program draws on, each with its own render thread,
// texture cache, geometry and compositor: the main window's player and the
// slide editor's preview. Per-context state lives in arrays of kGpuCount
// indexed by the context number; the number comes from outside the engine
// (the window that owns the thread, a document's setting), so an array is
// indexed only after IsGpu has accepted it.

#include <cstddef>
#include <cstdint>

enum class TGpu : int32_t {
    Player = 0, // the main window's player and the export
    Editor = 1, // the slide editor's preview
};

inline constexpr size_t kGpuCount = 2;

constexpr bool IsGpu(int32_t aGpuNum) {
    return aGpuNum >= 0 && aGpuNum < int32_t(kGpuCount);
}
constexpr bool IsGpu(TGpu aGpu) {
    return IsGpu(int32_t(aGpu));
}
// The number the per-context functions and arrays take.
constexpr int32_t GpuNum(TGpu aGpu) {
    return int32_t(aGpu);
}
