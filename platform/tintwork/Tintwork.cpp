// The colour-correction plug-in. Plain C++ on the caller's pixel memory; see
// Tintwork.h for the contract of each entry point.
#include "Tintwork.h"

#include "TintworkLut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// A view of the caller's memory, which it does not own; count is in pixels, so the memory spans 4
// * count bytes.
struct Image {
    uint8_t* px;
    size_t count;
};

// Must pass before the sizes are cast to size_t, where a negative one would become huge.
bool valid(int32_t w, int32_t h, const void* data) {
    return data && w > 0 && h > 0;
}

// Byte offsets inside one pixel (blue, green, red, alpha in memory).
constexpr int B = 0, G = 1, R = 2;

float luma(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

float clampPercent(int32_t v, int32_t lo, int32_t hi) {
    return float(std::clamp(v, lo, hi));
}

// One horizontal box pass of radius r over the three colour channels, edge
// pixels repeated; `stride` and `step` let the same routine run down columns.
void boxPass(uint8_t* px, int length, int lines, ptrdiff_t step, ptrdiff_t stride, int r,
             std::vector<uint8_t>& line) {
    // The line is copied out first because results overwrite the pixels while later windows still
    // need the original values.
    line.resize(size_t(length) * 3);
    const int n = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        uint8_t* base = px + l * stride;
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 3; ++c)
                line[size_t(i) * 3 + c] = base[i * step + c];
        int sum[3] = {0, 0, 0};
        // The first window is centred on pixel 0, so positions left of it count the edge pixel
        // again. With r = 1 and a line starting 10, 40, 70 the sum is 10 + 10 + 40 = 60, which
        // gives 20.
        for (int k = -r; k <= r; ++k) {
            const int i = std::clamp(k, 0, length - 1);
            for (int c = 0; c < 3; ++c)
                sum[c] += line[size_t(i) * 3 + c];
        }
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 3; ++c)
                base[i * step + c] = uint8_t((sum[c] + n / 2) / n);
            // Slides the window by one pixel at constant cost whatever the radius. Continuing the
            // example, 70 enters and the repeated 10 leaves: 60 + 70 - 10 = 120, so the second
            // pixel becomes 40. The clamped positions also cover a radius longer than the line.
            const int add = std::min(i + r + 1, length - 1);
            const int sub = std::max(i - r, 0);
            for (int c = 0; c < 3; ++c)
                sum[c] += line[size_t(add) * 3 + c] - line[size_t(sub) * 3 + c];
        }
    }
}

} // namespace

TINTWORK_API void autoImprove(int32_t inW, int32_t inH, void* data, int32_t lightValue, int32_t colorValue) {
    if (!valid(inW, inH, data)) return;
    const Image img{static_cast<uint8_t*>(data), size_t(inW) * size_t(inH)};
    const float light = clampPercent(lightValue, 0, 100) / 100.0f;
    const float color = clampPercent(colorValue, 0, 100) / 100.0f;
    if (light <= 0.0f && color <= 0.0f) return;

    std::array<size_t, 256> histogram{};
    double sums[3] = {0, 0, 0};
    for (size_t i = 0; i < img.count; ++i) {
        const uint8_t* p = img.px + 4 * i;
        histogram[toByte(luma(p[R], p[G], p[B]))]++;
        sums[0] += p[R];
        sums[1] += p[G];
        sums[2] += p[B];
    }

    // Levels: black and white points from the 0.5 % tails of the luma histogram.
    const size_t tail = img.count / 200;
    // Each end moves inward while the pixels passed so far stay within the tail. With 1000 pixels
    // the tail is 5; bins holding 3, 2 and 4 add up to 3, 5 and 9, so lo stops at 2. Below 200
    // pixels the tail is 0 and only empty bins are skipped.
    int lo = 0, hi = 255;
    for (size_t acc = 0; lo < 255 && (acc += histogram[lo]) <= tail;)
        ++lo;
    for (size_t acc = 0; hi > 0 && (acc += histogram[hi]) <= tail;)
        --hi;
    std::array<float, 256> levels;
    // A picture of a single tone has no range to stretch, and dividing by hi - lo would fail; it
    // takes the identity table instead.
    if (hi > lo) {
        // Mean luma after stretching, to pick a gamma that moves it toward 128.
        double mean = 0;
        for (int v = 0; v < 256; ++v)
            mean += double(histogram[v]) * std::clamp((v - lo) / double(hi - lo), 0.0, 1.0);
        mean /= double(img.count);
        double gamma = 1.0;
        // Solves mean^gamma = 0.5. A mean of 0.25 gives 0.5, limited to 0.6, and the halving below
        // makes it 0.8. Means near 0 or 1 are left out because the logarithm runs to infinity or
        // the quotient divides by almost zero.
        if (mean > 0.02 && mean < 0.98) gamma = std::clamp(std::log(0.5) / std::log(mean), 0.6, 1.6);
        gamma = 1.0 + (gamma - 1.0) * 0.5; // half way: enhancement, not equalisation
        for (int v = 0; v < 256; ++v) {
            const double x = std::clamp((v - lo) / double(hi - lo), 0.0, 1.0);
            // Strength blends each entry with its own value, so light = 0 leaves the identity
            // table and only the colour gains act.
            levels[v] = float(v + (255.0 * std::pow(x, gamma) - v) * light);
        }
    } else {
        for (int v = 0; v < 256; ++v)
            levels[v] = float(v);
    }

    // Grey-world gains toward the mean of the three channel means.
    float gains[3] = {1, 1, 1};
    const double grey = (sums[0] + sums[1] + sums[2]) / 3.0;
    for (int c = 0; c < 3; ++c) {
        // Equal pixel counts let the sums stand in for the means. An all-black channel keeps gain
        // 1, which avoids a division by zero.
        if (sums[c] > 0) gains[c] = float(1.0 + (std::clamp(grey / sums[c], 0.5, 2.0) - 1.0) * color);
    }

    for (size_t i = 0; i < img.count; ++i) {
        uint8_t* p = img.px + 4 * i;
        const float r = p[R] * gains[0], g = p[G] * gains[1], b = p[B] * gains[2];
        // Levels act on luma and keep the hue: the channels are scaled together.
        const float y = luma(r, g, b);
        // The table is indexed by whole luma values; adding back the rounding remainder keeps
        // finer steps and prevents banding. A luma of 100.4 gives levels[100] + 0.4.
        const float target = levels[toByte(y)] + (y - std::round(std::clamp(y, 0.0f, 255.0f)));
        // Nearly black pixels are shifted by an equal amount in each channel, since dividing by a
        // luma close to 0 would magnify tiny colour differences.
        const float k = y > 0.5f ? target / y : 1.0f;
        const float add = y > 0.5f ? 0.0f : target - y;
        p[R] = toByte(r * k + add);
        p[G] = toByte(g * k + add);
        p[B] = toByte(b * k + add);
    }
}

TINTWORK_API void tintwork(int32_t inW, int32_t inH, void* data, const void* bluredData, int32_t saturation,
                           int32_t vibrance, int32_t clarity, int32_t temp, int32_t tint, int32_t exposure,
                           int32_t contrast, int32_t avrBright, int32_t bw, int32_t invert) {
    if (!valid(inW, inH, data)) return;
    const Image img{static_cast<uint8_t*>(data), size_t(inW) * size_t(inH)};
    // Without a blurred copy the picture stands in for it and clarity has no effect, because both
    // values are read from a pixel before it is written.
    const uint8_t* blurred = bluredData ? static_cast<const uint8_t*>(bluredData) : img.px;

    const float sat = clampPercent(saturation, -100, 100) / 100.0f;
    const float vib = clampPercent(vibrance, -100, 100) / 100.0f;
    const float clar = clampPercent(clarity, -100, 100) / 100.0f;
    const float warm = clampPercent(temp, -100, 100) / 100.0f;
    const float magenta = clampPercent(tint, -100, 100) / 100.0f;
    const float gain = std::exp2(clampPercent(exposure, -100, 100) / 100.0f);
    // Runs from 0, where every channel collapses onto the pivot, to 2. With pivot 100 and contrast
    // 50, a value of 140 becomes 160.
    const float contrastFactor = 1.0f + clampPercent(contrast, -100, 100) / 100.0f;
    const float pivot = (avrBright >= 0 && avrBright <= 255) ? float(avrBright) : 128.0f;
    const float gainR = gain * (1.0f + 0.2f * warm) * (1.0f + 0.1f * magenta);
    const float gainG = gain * (1.0f - 0.2f * magenta);
    const float gainB = gain * (1.0f - 0.2f * warm) * (1.0f + 0.1f * magenta);

    for (size_t i = 0; i < img.count; ++i) {
        uint8_t* p = img.px + 4 * i;
        const uint8_t* q = blurred + 4 * i;
        float c[3] = {float(p[R]), float(p[G]), float(p[B])};
        const float soft[3] = {float(q[R]), float(q[G]), float(q[B])};
        for (int k = 0; k < 3; ++k)
            c[k] += clar * (c[k] - soft[k]);
        c[0] *= gainR;
        c[1] *= gainG;
        c[2] *= gainB;
        // Clamped before contrast, so an overexposed channel starts from 255 rather than carrying
        // its excess into the later steps.
        for (float& v : c)
            v = pivot + (std::clamp(v, 0.0f, 255.0f) - pivot) * contrastFactor;
        float y = luma(c[0], c[1], c[2]);
        if (sat != 0.0f)
            for (float& v : c)
                v = y + (v - y) * (1.0f + sat);
        if (vib != 0.0f) {
            const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
            // The channel spread serves as the saturation measure: channels from 149 to 200 give s
            // = 0.2, so a vibrance of 50 acts with 0.4. Fully spread pixels are not changed.
            const float s = std::clamp((hi - lo) / 255.0f, 0.0f, 1.0f);
            const float amount = vib * (1.0f - s);
            y = luma(c[0], c[1], c[2]);
            for (float& v : c)
                v = y + (v - y) * (1.0f + amount);
        }
        if (bw == 1) c[0] = c[1] = c[2] = luma(c[0], c[1], c[2]);
        uint8_t out[3] = {toByte(c[0]), toByte(c[1]), toByte(c[2])};
        // Inverting after rounding makes it exact on bytes, so it mirrors precisely what the other
        // corrections produced.
        if (invert == 1)
            for (uint8_t& v : out)
                v = uint8_t(255 - v);
        p[R] = out[0];
        p[G] = out[1];
        p[B] = out[2];
    }
}

TINTWORK_API void blur(int32_t inW, int32_t inH, void* data) {
    if (!valid(inW, inH, data)) return;
    uint8_t* px = static_cast<uint8_t*>(data);
    // The integer division gives 15 for 1000 x 500 and 0 for 60 x 30, which is raised to 1.
    const int radius = std::max(1, (inW + inH) / 2 / 50);
    std::vector<uint8_t> line;
    // Three box passes each way approach a Gaussian closely enough for clarity.
    for (int pass = 0; pass < 3; ++pass) {
        // Rows first, with pixels 4 bytes apart; then columns, where step and stride trade places
        // along with length and lines.
        boxPass(px, inW, inH, 4, ptrdiff_t(inW) * 4, radius, line);
        boxPass(px, inH, inW, ptrdiff_t(inW) * 4, 4, radius, line);
    }
}

TINTWORK_API void avrBright(int32_t inW, int32_t inH, const void* data, int32_t* outBright) {
    if (!outBright) return;
    if (!valid(inW, inH, data)) {
        *outBright = 0;
        return;
    }
    const uint8_t* px = static_cast<const uint8_t*>(data);
    const size_t count = size_t(inW) * size_t(inH);
    // Summed in double because a float total loses small additions: near 1.5 billion, reached by
    // 12 megapixels of mid grey, its steps are 128 wide.
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += luma(px[4 * i + R], px[4 * i + G], px[4 * i + B]);
    *outBright = int32_t(std::lround(std::clamp(sum / double(count), 0.0, 255.0)));
}

TINTWORK_API void lut3d(int32_t inW, int32_t inH, void* data, const char* path, int32_t opacity) {
    if (!valid(inW, inH, data) || !path) return;
    const float mix = clampPercent(opacity, 0, 100) / 100.0f;
    // Zero opacity returns before the file is touched. Otherwise the table is read afresh on each
    // call.
    if (mix <= 0.0f) return;
    twlut::Lut3D lut;
    // An exception must not cross the C interface. The pixels are written only after loading
    // succeeds.
    try {
        if (!twlut::readLut(path, lut)) return;
    } catch (...) {
        return; // out of memory: the picture stays as it was
    }
    uint8_t* px = static_cast<uint8_t*>(data);
    const size_t count = size_t(inW) * size_t(inH);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = px + 4 * i;
        float out[3];
        twlut::sampleLut(lut, p[R] / 255.0f, p[G] / 255.0f, p[B] / 255.0f, out);
        // Moves from the old value toward the table's by mix: 100 toward 204 at 25 percent gives
        // 126.
        p[R] = toByte(p[R] + (out[0] * 255.0f - p[R]) * mix);
        p[G] = toByte(p[G] + (out[1] * 255.0f - p[G]) * mix);
        p[B] = toByte(p[B] + (out[2] * 255.0f - p[B]) * mix);
    }
}
