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
        while ((uint32_t(2) << log2n) <= n)
            ++log2n;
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
    for (int c = 0; c < 4; ++c)
        s[c] += uint32_t(p[c]) * times;
}

// The window sums of every pixel of one row (w pixels of bytes p) into s
// (4 w sums). Pixels beyond either end are the end pixels.
void rowWindowSums(const uint8_t* p, int w, int r, uint32_t* s) {
    uint32_t sum[4] = {0, 0, 0, 0};
    const int inside = std::min(r, w - 1);
    addPixel(sum, p, uint32_t(r) + 1);
    for (int k = 1; k <= inside; ++k)
        addPixel(sum, p + 4 * k);
    addPixel(sum, p + 4 * (w - 1), uint32_t(r - inside));
    for (int x = 0; x < w; ++x) {
        std::memcpy(s + 4 * x, sum, sizeof sum);
        const uint8_t* in = p + 4 * std::min(x + r + 1, w - 1);
        const uint8_t* out = p + 4 * std::max(x - r, 0);
        for (int c = 0; c < 4; ++c)
            sum[c] += uint32_t(in[c]) - uint32_t(out[c]);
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
// Sixteen bytes as sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i widenSixteen(const uint8_t* b) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
}

// The same with one 128-bit register of four sums: the pixels entering and
// leaving are taken in up to three runs, in each of which either end is fixed
// at an edge pixel or steps along.
__attribute__((target("avx2"))) void rowWindowSumsAvx2(const uint8_t* p, int w, int r, uint32_t* s) {
    const int inside = std::min(r, w - 1);
    __m128i sum = _mm_mullo_epi32(widenPixel(p), _mm_set1_epi32(r + 1));
    for (int k = 1; k <= inside; ++k)
        sum = _mm_add_epi32(sum, widenPixel(p + 4 * k));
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

__attribute__((target("avx2"))) void divideRowAvx2(const uint32_t* s, uint8_t* out, size_t count,
                                                   const BoxDivider& divider) {
    const DivideAvx2 divide(divider);
    size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), divide.bytes(s0, s1));
    }
    for (; j < count; ++j)
        out[j] = divider(s[j]);
}

// One target row from the column sums, then the sums moved down a row: the
// bytes of row `in` enter, those of row `out` leave.
__attribute__((target("avx2"))) void verticalStepAvx2(uint32_t* s, uint8_t* target, const uint8_t* in,
                                                      const uint8_t* out, size_t count,
                                                      const BoxDivider& divider) {
    const DivideAvx2 divide(divider);
    size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256i* sp = reinterpret_cast<__m256i*>(s + j);
        const __m256i s0 = _mm256_loadu_si256(sp), s1 = _mm256_loadu_si256(sp + 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + j), divide.bytes(s0, s1));
        _mm256_storeu_si256(sp,
                            _mm256_add_epi32(s0, _mm256_sub_epi32(widenEight(in + j), widenEight(out + j))));
        _mm256_storeu_si256(
            sp + 1, _mm256_add_epi32(s1, _mm256_sub_epi32(widenEight(in + j + 8), widenEight(out + j + 8))));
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

// Windows of up to 257 pixels keep their sums (at most 255 n) in 16 bits,
// sixteen to a register: floor(s / n) is then a 16-bit multiply-high and a
// shift where one is exact for every sum, which is checked here (it is for
// all but a dozen of those window sizes; they take the 32-bit sums).
struct ShortDivider {
    uint16_t magic = 0;
    int shift = 0;
    bool usable = false;
    explicit ShortDivider(int n) {
        if (n < 3 || n > 257) return;
        for (int k = 16; k < 32; ++k) {
            const uint32_t m = uint32_t(((uint64_t(1) << k) + uint64_t(n) - 1) / uint64_t(n));
            if (m > 0xFFFF) return;
            bool exact = true;
            for (uint32_t s = 0; s <= 255u * uint32_t(n) && exact; ++s)
                exact = (s * m) >> k == s / uint32_t(n);
            if (exact) {
                magic = uint16_t(m);
                shift = k - 16;
                usable = true;
                return;
            }
        }
    }
};

// One row blurred across with 16-bit sums, four pixels per step. The row is
// first laid out with its edge pixels repeated (q, 4 (w + 2 r + 5) bytes),
// so that the sum of pixel x is the first window's plus the prefix sum of
// d[i] = q[i + 2 r + 1] - q[i] over i <= x (q[0] makes d[0] zero). `out`
// takes up to three pixels past the row.
__attribute__((target("avx2"))) void rowBlurShortAvx2(const uint8_t* p, int w, int r, uint8_t* q,
                                                      uint8_t* out, const ShortDivider& divider) {
    const uint32_t* px = reinterpret_cast<const uint32_t*>(p);
    uint32_t* padded = reinterpret_cast<uint32_t*>(q) + 1;
    std::fill_n(padded, r, px[0]);
    std::memcpy(padded + r, px, size_t(w) * 4);
    std::fill_n(padded + r + w, r + 4, px[w - 1]);
    padded[-1] = padded[2 * r];
    uint32_t first[4] = {0, 0, 0, 0};
    for (int i = 0; i <= 2 * r; ++i)
        addPixel(first, reinterpret_cast<const uint8_t*>(padded + i));
    const __m256i magic = _mm256_set1_epi16(int16_t(divider.magic));
    const __m128i shift = _mm_cvtsi32_si128(divider.shift);
    __m256i carry = _mm256_set1_epi64x(int64_t(uint64_t(first[0]) | uint64_t(first[1]) << 16 |
                                               uint64_t(first[2]) << 32 | uint64_t(first[3]) << 48));
    const uint8_t* leaving = q;
    const uint8_t* entering = q + 4 * size_t(2 * r + 1);
    for (int x = 0; x < w; x += 4, leaving += 16, entering += 16) {
        __m256i d = _mm256_sub_epi16(widenSixteen(entering), widenSixteen(leaving));
        // Prefix sums of the four pixels: within each half, then the first
        // half's total into the second.
        d = _mm256_add_epi16(d, _mm256_slli_si256(d, 8));
        d = _mm256_add_epi16(d, _mm256_shuffle_epi32(_mm256_permute2x128_si256(d, d, 0x08), 0xEE));
        const __m256i sums = _mm256_add_epi16(d, carry);
        carry = _mm256_permute4x64_epi64(sums, 0xFF);
        const __m256i quotients = _mm256_srl_epi16(_mm256_mulhi_epu16(sums, magic), shift);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(quotients, quotients), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)), _mm256_castsi256_si128(bytes));
    }
}

// The vertical step with 16-bit column sums, 32 bytes at a time.
__attribute__((target("avx2"))) void verticalStepShortAvx2(uint16_t* s, uint8_t* target, const uint8_t* in,
                                                           const uint8_t* out, size_t count,
                                                           const ShortDivider& divider, uint32_t n) {
    const __m256i magic = _mm256_set1_epi16(int16_t(divider.magic));
    const __m128i shift = _mm_cvtsi32_si128(divider.shift);
    size_t j = 0;
    for (; j + 32 <= count; j += 32) {
        __m256i* sp = reinterpret_cast<__m256i*>(s + j);
        const __m256i s0 = _mm256_loadu_si256(sp), s1 = _mm256_loadu_si256(sp + 1);
        const __m256i q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(s0, magic), shift);
        const __m256i q1 = _mm256_srl_epi16(_mm256_mulhi_epu16(s1, magic), shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + j),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(q0, q1), 0xD8));
        _mm256_storeu_si256(
            sp, _mm256_add_epi16(s0, _mm256_sub_epi16(widenSixteen(in + j), widenSixteen(out + j))));
        _mm256_storeu_si256(sp + 1, _mm256_add_epi16(s1, _mm256_sub_epi16(widenSixteen(in + j + 16),
                                                                          widenSixteen(out + j + 16))));
    }
    for (; j < count; ++j) {
        target[j] = uint8_t(s[j] / n);
        s[j] = uint16_t(s[j] + in[j] - out[j]);
    }
}

// The fused passes for either kind of sums: makeRow(source row, ring row)
// blurs a row across, step(column sums, target, in, out) makes a target row
// and moves the column sums down. Ring rows have `slack` bytes past the row.
template <class Sum, class MakeRow, class Step>
void fusedBoxBlur(uint8_t* bits, int width, int height, int r, size_t slack, const MakeRow& makeRow,
                  const Step& step) {
    const size_t count = size_t(width) * 4, stride = count + slack;
    auto row = [&](int y) { return bits + size_t(y) * count; };
    // The horizontally blurred rows by row number modulo the ring's size.
    const int ring = int(std::min<int64_t>(2 * int64_t(r) + 2, height));
    // Not cleared: a slot is written before it is read.
    const std::unique_ptr<uint8_t[]> blurred(new uint8_t[size_t(ring) * stride]);
    auto ringRow = [&](int y) { return blurred.get() + size_t(y % ring) * stride; };
    int made = 0; // rows [0, made) are in the ring (or have left it)
    auto makeUpTo = [&](int y) {
        for (; made <= y; ++made)
            makeRow(row(made), ringRow(made));
    };
    // Column sums of the first window: row 0 r + 1 times, then rows 1..r.
    const int inside = std::min(r, height - 1);
    makeUpTo(inside);
    std::vector<Sum> column(count);
    auto addRow = [&](const uint8_t* b, uint32_t times) {
        for (size_t j = 0; j < count; ++j)
            column[j] = Sum(column[j] + b[j] * times);
    };
    addRow(ringRow(0), uint32_t(r) + 1);
    for (int k = 1; k <= inside; ++k)
        addRow(ringRow(k), 1);
    if (inside < r) addRow(ringRow(height - 1), uint32_t(r - inside));
    for (int y = 0; y < height; ++y) {
        // The row entering is made before row y is written (it lies below y).
        const int inY = std::min(y + r + 1, height - 1), outY = std::max(y - r, 0);
        makeUpTo(inY);
        step(column.data(), row(y), ringRow(inY), ringRow(outY), count);
    }
}

} // namespace

void ApplyBoxBlur(TBitmap32& bitmap, int r) {
    if (bitmap.Empty()) return;
    // Always the whole bitmap: the window sums walk rows of the full width.
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0) return;
    // Radii from a damaged document: below 0 does nothing, beyond the larger
    // side would only make longer runs of edge pixels.
    r = std::clamp(r, 0, std::max(width, height));
    if (r == 0) return;
    const int n = 2 * r + 1;
    const size_t count = size_t(width) * 4;
    uint8_t* const bits = reinterpret_cast<uint8_t*>(bitmap.Bits());
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const ShortDivider shortDivider(avx2 ? n : 0);
    if (shortDivider.usable) {
        std::vector<uint8_t> padded(4 * (size_t(width) + 2 * size_t(r) + 5));
        fusedBoxBlur<uint16_t>(
            bits, width, height, r, 16,
            [&](const uint8_t* source, uint8_t* blurred) {
                rowBlurShortAvx2(source, width, r, padded.data(), blurred, shortDivider);
            },
            [&](uint16_t* column, uint8_t* target, const uint8_t* in, const uint8_t* out, size_t bytes) {
                verticalStepShortAvx2(column, target, in, out, bytes, shortDivider, uint32_t(n));
            });
    } else {
        const BoxDivider divider(n);
        const bool fast = avx2 && divider.exact();
        std::vector<uint32_t> sums(count);
        fusedBoxBlur<uint32_t>(
            bits, width, height, r, 0,
            [&](const uint8_t* source, uint8_t* blurred) {
                (fast ? rowWindowSumsAvx2 : rowWindowSums)(source, width, r, sums.data());
                if (fast)
                    divideRowAvx2(sums.data(), blurred, count, divider);
                else
                    for (size_t j = 0; j < count; ++j)
                        blurred[j] = divider(sums[j]);
            },
            [&](uint32_t* column, uint8_t* target, const uint8_t* in, const uint8_t* out, size_t bytes) {
                (fast ? verticalStepAvx2 : verticalStep)(column, target, in, out, bytes, divider);
            });
    }
    bitmap.Changed();
}
