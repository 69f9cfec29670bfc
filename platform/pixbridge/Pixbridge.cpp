// HEIC and AVIF decoding on libheif behind a plain C interface.
#include "Pixbridge.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::string toUtf8(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate names no file we can open
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;

// libheif's decoder plugins are set up on first use and released by
// ClearHeicCacheImages, which the program calls before it unloads the library:
// a library loaded and unloaded again leaves nothing behind. Not done from a
// library destructor: at process exit libheif's own statics are gone by then.
std::mutex heifLock;
bool heifStarted = false;

void startLibheif() {
    std::lock_guard<std::mutex> guard(heifLock);
    if (!heifStarted && heif_init(nullptr).code == heif_error_Ok) heifStarted = true;
}

void stopLibheif() {
    std::lock_guard<std::mutex> guard(heifLock);
    if (heifStarted) heif_deinit();
    heifStarted = false;
}

// Opens the file and its primary picture; null on any failure.
HandlePtr openPrimary(const char16_t* fileName, ContextPtr& context) {
    startLibheif();
    const std::string path = toUtf8(fileName);
    if (path.empty()) return nullptr;
    context.reset(heif_context_alloc());
    if (!context) return nullptr;
    if (heif_context_read_from_file(context.get(), path.c_str(), nullptr).code != heif_error_Ok)
        return nullptr;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) return nullptr;
    return HandlePtr(handle);
}

// The picture's size fitted inside maxSize x maxSize when it is larger.
void fittedSize(int width, int height, int maxSize, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (maxSize <= 0 || (width <= maxSize && height <= maxSize) || width <= 0 || height <= 0) return;
    if (width >= height) {
        outWidth = maxSize;
        outHeight = std::max(1, int((int64_t(height) * maxSize + width / 2) / width));
    } else {
        outHeight = maxSize;
        outWidth = std::max(1, int((int64_t(width) * maxSize + height / 2) / height));
    }
}

int32_t decodeInto(const char16_t* fileName, const PixbridgeTarget* target, int32_t maxSize) {
    if (!target || !target->resize) return 0;
    ContextPtr context;
    HandlePtr handle = openPrimary(fileName, context);
    if (!handle) return 0;
    heif_image* decoded = nullptr;
    // Rotations and mirrors stored in the file are applied by the decoder.
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return 0;
    ImagePtr image(decoded);
    int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (width <= 0 || height <= 0) return 0;
    // A damaged file may declare no size, or another one than its coded
    // picture has; such a file is refused, so that LoadHeicToInfoBitmap
    // always gives the size a load produces.
    if (width != heif_image_handle_get_width(handle.get()) ||
        height != heif_image_handle_get_height(handle.get()))
        return 0;
    int outWidth, outHeight;
    fittedSize(width, height, maxSize, outWidth, outHeight);
    if (outWidth != width || outHeight != height) {
        heif_image* scaled = nullptr;
        if (heif_image_scale_image(image.get(), &scaled, outWidth, outHeight, nullptr).code != heif_error_Ok)
            return 0;
        image.reset(scaled);
        width = heif_image_get_width(image.get(), heif_channel_interleaved);
        height = heif_image_get_height(image.get(), heif_channel_interleaved);
    }
    int srcStride = 0;
    const uint8_t* src = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &srcStride);
    if (!src || srcStride < width * 4) return 0;
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    int32_t dstStride = 0;
    uint8_t* dst = target->resize(target->bitmap, width, height, &dstStride);
    if (!dst || dstStride < width * 4) return 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + size_t(y) * srcStride;
        uint8_t* d = dst + size_t(y) * dstStride;
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            uint8_t r = s[0], g = s[1], b = s[2];
            const uint8_t a = s[3];
            if (premultiplied && a != 0 && a != 255) {
                r = uint8_t(std::min(255, (r * 255 + a / 2) / a));
                g = uint8_t(std::min(255, (g * 255 + a / 2) / a));
                b = uint8_t(std::min(255, (b * 255 + a / 2) / a));
            }
            d[0] = b;
            d[1] = g;
            d[2] = r;
            d[3] = a;
        }
    }
    return 1;
}

} // namespace

extern "C" {

int32_t LoadHeicToBitmap32(const char16_t* fileName, const PixbridgeTarget* target, int32_t maxSize) {
    try {
        return decodeInto(fileName, target, maxSize);
    } catch (...) {
        return 0;
    }
}

int32_t LoadHeicToVclBitmap(const char16_t* fileName, const PixbridgeTarget* target, int32_t maxSize) {
    try {
        return decodeInto(fileName, target, maxSize);
    } catch (...) {
        return 0;
    }
}

int32_t LoadHeicToInfoBitmap(const char16_t* fileName, int32_t maxSize, int32_t* width, int32_t* height) {
    try {
        if (!width || !height) return 0;
        ContextPtr context;
        HandlePtr handle = openPrimary(fileName, context);
        if (!handle) return 0;
        const int w = heif_image_handle_get_width(handle.get());
        const int h = heif_image_handle_get_height(handle.get());
        if (w <= 0 || h <= 0) return 0;
        int outWidth, outHeight;
        fittedSize(w, h, maxSize, outWidth, outHeight);
        *width = outWidth;
        *height = outHeight;
        return 1;
    } catch (...) {
        return 0;
    }
}

// No pictures are kept between calls; what libheif keeps is released here.
void ClearHeicCacheImages(void) {
    try {
        stopLibheif();
    } catch (...) {
    }
}

} // extern "C"
