#pragma once
// Bounds on what a file's header may ask of the library. A few bytes can
// claim any picture size or sample rate; the work and memory that follow
// from them must stay within what a real clip needs.

#include <cstdint>

namespace Clipdeck {

// Pixels of one picture: 8192 x 8192.
constexpr int64_t kMaxPictureArea = int64_t(8192) * 8192;
// Samples per second of one sound stream.
constexpr int kMaxSampleRate = 384000;

inline bool pictureSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxPictureArea;
}
inline bool sampleRateAllowed(int64_t rate) {
    return rate > 0 && rate <= kMaxSampleRate;
}

} // namespace Clipdeck
