// The box blur: a horizontal window mean, truncated to bytes, then a vertical
// window mean of those bytes, truncated again; pixels past an edge repeat the
// edge pixel. Both passes slide window sums, so the work per pixel does not
// grow with the radius.
//
// The passes are fused: the horizontally blurred rows go to a ring of
// 2 r + 2 rows (every row a vertical window still needs, plus the one
// entering), and each target row is made from the ring's column sums before
// the source row below the window is read. The bitmap is read once and
// written once, and no row is copied aside.
#include "EffectKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// floor(s / n) for 0 <= s <= 255 n, as (s * magic) >> shift. With
// shift = 32 + floor(log2 n) and magic = ceil(2^shift / n) the product
// overshoots s / n by s e / (n 2^shift) (e = magic n - 2^shift < n), which
// stays below 1 / n while 255 n^2 < 2^shift, so no quotient is ever off by
// one. That holds for every odd n below 2^22 and keeps magic below 2^32.
struct BoxDivider {
    static constexpr int kLimit = 1 << 22;
    uint32_t n = 1, magic = 0;
    int shift = 32;
    explicit BoxDivider(int count) : n(uint32_t(count)) {
        int log2n = 0;
        while ((uint32_t(2) << log2n) <= n) ++log2n;
        shift = 32 + log2n;
        magic = uint32_t(((uint64_t(1) << shift) + n - 1) / n);
    }
    bool exact() const { return n % 2 == 1 && n > 1 && n < uint32_t(kLimit); }
    uint8_t operator()(uint32_t s) const {
        return uint8_t(exact() ? uint32_t((uint64_t(s) * magic) >> shift) : s / n);
    }
};

// A pixel's four channel bytes added into four sums, scaled.
inline void addPixel(uint32_t* s, const uint8_t* p, uint32_t times = 1) {
    for (int c = 0; c < 4; ++c) s[c] += uint32_t(p[c]) * times;
}

// The window sums of every pixel of one row (w pixels of bytes p) into s
// (4 w sums). Pixels beyond either end are the end pixels.
void rowWindowSums(const uint8_t* p, int w, int r, uint32_t* s) {
    uint32_t sum[4] = {0, 0, 0, 0};
    const int inside = std::min(r, w - 1);
    addPixel(sum, p, uint32_t(r) + 1);
    for (int k = 1; k <= inside; ++k) addPixel(sum, p + 4 * k);
    addPixel(sum, p + 4 * (w - 1), uint32_t(r - inside));
    for (int x = 0; x < w; ++x) {
        std::memcpy(s + 4 * x, sum, sizeof sum);
        const uint8_t* in = p + 4 * std::min(x + r + 1, w - 1);
        const uint8_t* out = p + 4 * std::max(x - r, 0);
        for (int c = 0; c < 4; ++c) sum[c] += uint32_t(in[c]) - uint32_t(out[c]);
    }
}

// A pixel's bytes as four 32-bit lanes; eight bytes as eight.
__attribute__((target("avx2"))) inline __m128i widenPixel(const uint8_t* px) {
    int32_t v;
    std::memcpy(&v, px, 4);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v));
}
__attribute__((target("avx2"))) inline __m256i widenEight(const uint8_t* b) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

// The same with one 128-bit register of four sums: the pixels entering and
// leaving are taken in up to three runs, in each of which either end is fixed
// at an edge pixel or steps along.
__attribute__((target("avx2")))
void rowWindowSumsAvx2(const uint8_t* p, int w, int r, uint32_t* s) {
    const int inside = std::min(r, w - 1);
    __m128i sum = _mm_mullo_epi32(widenPixel(p), _mm_set1_epi32(r + 1));
    for (int k = 1; k <= inside; ++k) sum = _mm_add_epi32(sum, widenPixel(p + 4 * k));
    sum = _mm_add_epi32(sum, _mm_mullo_epi32(widenPixel(p + 4 * (w - 1)), _mm_set1_epi32(r - inside)));
    // out stays at the first pixel below x = r; in stays at the last from x = w - r - 1.
    const int outMoves = std::min(r, w), inFixed = std::clamp(w - r - 1, 0, w);
    const int cuts[4] = {0, std::min(outMoves, inFixed), std::max(outMoves, inFixed), w};
    for (int part = 0; part < 3; ++part) {
        const int x0 = cuts[part], x1 = cuts[part + 1];
        if (x0 >= x1) continue;
        const bool inSteps = x0 < inFixed, outSteps = x0 >= outMoves;
        const uint8_t* in = p + 4 * (inSteps ? x0 + r + 1 : w - 1);
        const uint8_t* out = p + 4 * (outSteps ? x0 - r : 0);
        const int inStep = inSteps ? 4 : 0, outStep = outSteps ? 4 : 0;
        uint32_t* d = s + 4 * x0;
        for (int x = x0; x < x1; ++x, in += inStep, out += outStep, d += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sum);
            sum = _mm_add_epi32(sum, _mm_sub_epi32(widenPixel(in), widenPixel(out)));
        }
    }
}

// Eight sums divided at once (the divider's multiply and shift).
struct DivideAvx2 {
    __m256i magic;
    __m128i shift, shiftOdd;
    __attribute__((target("avx2"))) explicit DivideAvx2(const BoxDivider& d)
        : magic(_mm256_set1_epi32(int32_t(d.magic))), shift(_mm_cvtsi32_si128(d.shift)),
          shiftOdd(_mm_cvtsi32_si128(d.shift - 32)) {}
    __attribute__((target("avx2"))) __m256i operator()(__m256i s) const {
        const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(s, magic), shift);
        // The odd lanes' quotients land in the high halves of their products.
        const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), magic), shiftOdd);
        return _mm256_blend_epi32(even, odd, 0xAA);
    }
    // Sixteen quotients as bytes, in order.
    __attribute__((target("avx2"))) __m128i bytes(__m256i s0, __m256i s1) const {
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32((*this)(s0), (*this)(s1)), 0xD8);
        return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    }
};

__attribute__((target("avx2")))
void divideRowAvx2(const uint32_t* s, uint8_t* out, size_t count, const BoxDivider& divider) {
    const DivideAvx2 divide(divider);
    size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), divide.bytes(s0, s1));
    }
    for (; j < count; ++j) out[j] = divider(s[j]);
}

// One target row from the column sums, then the sums moved down a row: the
// bytes of row `in` enter, those of row `out` leave.
__attribute__((target("avx2")))
void verticalStepAvx2(uint32_t* s, uint8_t* target, const uint8_t* in, const uint8_t* out, size_t count,
                      const BoxDivider& divider) {
    const DivideAvx2 divide(divider);
    size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256i* sp = reinterpret_cast<__m256i*>(s + j);
        const __m256i s0 = _mm256_loadu_si256(sp), s1 = _mm256_loadu_si256(sp + 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + j), divide.bytes(s0, s1));
        _mm256_storeu_si256(sp, _mm256_add_epi32(s0, _mm256_sub_epi32(widenEight(in + j), widenEight(out + j))));
        _mm256_storeu_si256(sp + 1, _mm256_add_epi32(s1, _mm256_sub_epi32(widenEight(in + j + 8), widenEight(out + j + 8))));
    }
    for (; j < count; ++j) {
        target[j] = divider(s[j]);
        s[j] += uint32_t(in[j]) - uint32_t(out[j]);
    }
}

void verticalStep(uint32_t* s, uint8_t* target, const uint8_t* in, const uint8_t* out, size_t count,
                  const BoxDivider& divider) {
    for (size_t j = 0; j < count; ++j) {
        target[j] = divider(s[j]);
        s[j] += uint32_t(in[j]) - uint32_t(out[j]);
    }
}

}  // namespace

void ApplyBoxBlur(TBitmap32& bitmap, int r) {
    if (bitmap.Empty()) return;
    // Always the whole bitmap: the window sums walk rows of the full width.
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0) return;
    // Radii from a damaged document: below 0 does nothing, beyond the larger
    // side would only make longer runs of edge pixels.
    r = std::clamp(r, 0, std::max(width, height));
    if (r == 0) return;
    const BoxDivider divider(2 * r + 1);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool fast = avx2 && divider.exact();
    const size_t count = size_t(width) * 4;
    uint8_t* const bits = reinterpret_cast<uint8_t*>(bitmap.Bits());
    auto row = [&](int y) { return bits + size_t(y) * count; };

    // The horizontally blurred rows by row number modulo the ring's size.
    const int ring = int(std::min<int64_t>(2 * int64_t(r) + 2, height));
    // Not cleared: a slot is written before it is read.
    const std::unique_ptr<uint8_t[]> blurred(new uint8_t[size_t(ring) * count]);
    auto ringRow = [&](int y) { return blurred.get() + size_t(y % ring) * count; };
    std::vector<uint32_t> sums(count);
    int made = 0;  // rows [0, made) are in the ring (or have left it)
    auto makeUpTo = [&](int y) {
        for (; made <= y; ++made) {
            (fast ? rowWindowSumsAvx2 : rowWindowSums)(row(made), width, r, sums.data());
            if (fast)
                divideRowAvx2(sums.data(), ringRow(made), count, divider);
            else
                for (size_t j = 0; j < count; ++j) ringRow(made)[j] = divider(sums[j]);
        }
    };

    // Column sums of the first window: row 0 r + 1 times, then rows 1..r.
    const int inside = std::min(r, height - 1);
    makeUpTo(inside);
    std::vector<uint32_t> column(count);
    auto addRow = [&](const uint8_t* b, uint32_t times) {
        for (size_t j = 0; j < count; ++j) column[j] += uint32_t(b[j]) * times;
    };
    addRow(ringRow(0), uint32_t(r) + 1);
    for (int k = 1; k <= inside; ++k) addRow(ringRow(k), 1);
    if (inside < r) addRow(ringRow(height - 1), uint32_t(r - inside));

    const auto step = fast ? verticalStepAvx2 : verticalStep;
    for (int y = 0; y < height; ++y) {
        // The row entering is made before row y is written (it lies below y).
        const int inY = std::min(y + r + 1, height - 1), outY = std::max(y - r, 0);
        makeUpTo(inY);
        step(column.data(), row(y), ringRow(inY), ringRow(outY), count, divider);
    }
    bitmap.Changed();
}
