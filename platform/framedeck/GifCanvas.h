#pragma once
// The largest GIF canvas the program decodes, held alike by the animated-GIF
// player and the picture loader. Every frame of a GIF is drawn onto the whole
// canvas, and a header of a few bytes may claim 65535 x 65535: 4096 x 4096
// keeps a frame to 64 MB.

#include <cstdint>

constexpr int64_t kMaxGifCanvasPixels = int64_t(4096) * 4096;

inline bool GifCanvasWithinBudget(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width * height <= kMaxGifCanvasPixels;
}
