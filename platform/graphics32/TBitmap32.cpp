#include "TBitmap32.h"

#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// ---------------------------------------------------------------------------
// Geometry

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) {
        dst = TRect{};
        return false;
    }
    dst = r;
    return true;
}

TRect OffsetRectCopy(const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// ---------------------------------------------------------------------------
// Blending

namespace {

inline int Div255(int v) {
    return (v + 127) / 255;
} // v >= 0

} // namespace

TColor32 BlendReg(TColor32 F, TColor32 B) {
    const int fa = AlphaComponent(F);
    if (fa == 0) return B;
    if (fa == 255) return F;
    const int na = 255 - fa;
    const int r = Div255(RedComponent(F) * fa + RedComponent(B) * na);
    const int g = Div255(GreenComponent(F) * fa + GreenComponent(B) * na);
    const int b = Div255(BlueComponent(F) * fa + BlueComponent(B) * na);
    const int a = fa + Div255(AlphaComponent(B) * na);
    return Color32(r, g, b, a);
}

TColor32 BlendRegEx(TColor32 F, TColor32 B, int M) {
    M = std::clamp(M, 0, 255);
    return BlendReg(SetAlpha(F, Div255(AlphaComponent(F) * M)), B);
}

TColor32 MergeReg(TColor32 F, TColor32 B) {
    const int fa = AlphaComponent(F);
    if (fa == 0) return B;
    if (fa == 255) return F;
    const int ba = AlphaComponent(B);
    if (ba == 0) return F;
    // Result alpha of "F over B", and the colour weighted by each layer's share.
    const int na = 255 - fa;
    const int ra = 255 - Div255(na * (255 - ba)); // = fa + ba·(255 − fa)/255
    const int wb = Div255(ba * na);               // share of B in 0..255 units
    auto mix = [&](int f, int b) { return std::clamp((f * fa + b * wb + ra / 2) / ra, 0, 255); };
    return Color32(mix(RedComponent(F), RedComponent(B)), mix(GreenComponent(F), GreenComponent(B)),
                   mix(BlueComponent(F), BlueComponent(B)), ra);
}

TColor32 MergeRegEx(TColor32 F, TColor32 B, int M) {
    M = std::clamp(M, 0, 255);
    return MergeReg(SetAlpha(F, Div255(AlphaComponent(F) * M)), B);
}

TColor32 CombineReg(TColor32 X, TColor32 Y, int W) {
    W = std::clamp(W, 0, 255);
    if (W == 255) return X;
    if (W == 0) return Y;
    const int nw = 255 - W;
    return Color32(Div255(RedComponent(X) * W + RedComponent(Y) * nw),
                   Div255(GreenComponent(X) * W + GreenComponent(Y) * nw),
                   Div255(BlueComponent(X) * W + BlueComponent(Y) * nw),
                   Div255(AlphaComponent(X) * W + AlphaComponent(Y) * nw));
}

void BlendLine(const TColor32* Src, TColor32* Dst, int Count) {
    for (int i = 0; i < Count; ++i)
        Dst[i] = BlendReg(Src[i], Dst[i]);
}

void MergeLine(const TColor32* Src, TColor32* Dst, int Count) {
    for (int i = 0; i < Count; ++i)
        Dst[i] = MergeReg(Src[i], Dst[i]);
}

// ---------------------------------------------------------------------------
// Filters

double TLinearResampler::Filter(double x) const {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double TDraftResampler::Filter(double x) const {
    return (x >= -0.5 && x < 0.5) ? 1.0 : 0.0;
}

double TLinearKernel::Filter(double x) const {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double TCubicKernel::Filter(double x) const {
    const double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0) return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

double TMitchellKernel::Filter(double x) const {
    const double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6.0;
    return 0.0;
}

double TLanczosKernel::Filter(double x) const {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

TKernelResampler::TKernelResampler() : mKernel(std::make_unique<TLanczosKernel>()) {}
TKernelResampler::TKernelResampler(std::unique_ptr<TCustomKernel> kernel) : mKernel(std::move(kernel)) {
    if (!mKernel) mKernel = std::make_unique<TLanczosKernel>();
}
std::unique_ptr<TCustomResampler> TKernelResampler::Clone() const {
    return std::make_unique<TKernelResampler>(mKernel->Clone());
}

// ---------------------------------------------------------------------------
// TBitmap32

TBitmap32::TBitmap32() : mResampler(std::make_unique<TNearestResampler>()) {}

TBitmap32::TBitmap32(int width, int height) : TBitmap32() {
    SetSize(width, height);
}

TBitmap32::~TBitmap32() = default;

void TBitmap32::SetSize(int width, int height) {
    Resize(width, height, true);
}

void TBitmap32::SetSizeForOverwrite(int width, int height) {
    Resize(width, height, false);
}

void TBitmap32::Resize(int width, int height, bool zeroed) {
    if (width < 1 || height < 1) {
        const bool had = !mImage.isNull();
        mImage = QImage();
        mClipRect = TRect{};
        if (had) Changed();
        return;
    }
    if (width == Width() && height == Height()) return;
    // Zeroed memory from calloc: large pictures get the system's fresh zero
    // pages instead of a second pass writing zeros over every pixel.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    void* pixels = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!pixels) {
        // As a picture Qt cannot allocate: an empty bitmap.
        mImage = QImage();
        mClipRect = TRect{};
        return;
    }
    mImage = QImage(
        static_cast<uchar*>(pixels), width, height, qsizetype(width) * 4, QImage::Format_ARGB32,
        [](void* p) { std::free(p); }, pixels);
    mClipRect = BoundsRect();
    Changed();
}

void TBitmap32::Clear(TColor32 color) {
    if (Empty()) return;
    std::fill_n(Bits(), size_t(Width()) * size_t(Height()), color);
    Changed();
}

void TBitmap32::Assign(const TBitmap32& source) {
    if (&source == this) return;
    mImage = source.mImage.copy();
    mClipRect = BoundsRect();
    DrawMode = source.DrawMode;
    CombineMode = source.CombineMode;
    MasterAlpha = source.MasterAlpha;
    OuterColor = source.OuterColor;
    mResampler = source.mResampler->Clone();
    OnPixelCombine = source.OnPixelCombine;
    Font = source.Font;
    Changed();
}

void TBitmap32::LoadFromImage(const QImage& image) {
    if (image.isNull()) {
        SetSize(0, 0);
        return;
    }
    mImage = image.convertToFormat(QImage::Format_ARGB32);
    // A picture already in this format is shared as it is, and one made over
    // outside memory may have padded rows: Bits() needs contiguous rows.
    if (mImage.bytesPerLine() != qsizetype(mImage.width()) * 4) mImage = mImage.copy();
    mClipRect = BoundsRect();
    Changed();
}

TColor32 TBitmap32::PixelS(int x, int y) const {
    if (x < mClipRect.Left || x >= mClipRect.Right || y < mClipRect.Top || y >= mClipRect.Bottom)
        return OuterColor;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c) {
    if (x < mClipRect.Left || x >= mClipRect.Right || y < mClipRect.Top || y >= mClipRect.Bottom) return;
    SetPixelT(x, y, c);
}

void TBitmap32::SetPixelT(int x, int y, TColor32 c) {
    TColor32& p = ScanLine(y)[x];
    p = CombineMode == cmMerge ? MergeRegEx(c, p, MasterAlpha) : BlendRegEx(c, p, MasterAlpha);
}

void TBitmap32::SetClipRect(const TRect& r) {
    TRect c;
    IntersectRect(c, r, BoundsRect());
    mClipRect = c;
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> resampler) {
    mResampler = resampler ? std::move(resampler) : std::make_unique<TNearestResampler>();
}

TColor32 TBitmap32::CombinePixel(TColor32 src, TColor32 dst) const {
    switch (DrawMode) {
    case dmOpaque:
        return src;
    case dmTransparent:
        return src == OuterColor ? dst : src;
    case dmCustom:
        if (OnPixelCombine) {
            OnPixelCombine(src, dst, MasterAlpha);
            return dst;
        }
        break;
    case dmBlend:
        break;
    }
    if (CombineMode == cmMerge) return MergeRegEx(src, dst, MasterAlpha);
    return BlendRegEx(src, dst, MasterAlpha);
}

void TBitmap32::DrawTo(TBitmap32& dst, int dstX, int dstY) const {
    BlockTransfer(dst, dstX, dstY, *this, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const {
    BlockTransfer(dst, dstX, dstY, *this, srcRect);
}

void TBitmap32::DrawTo(TBitmap32& dst, const TRect& dstRect) const {
    StretchTransfer(dst, dstRect, *this, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const {
    StretchTransfer(dst, dstRect, *this, srcRect);
}

void BlockTransfer(TBitmap32& Dst, int DstX, int DstY, const TBitmap32& Src, TRect SrcRect) {
    if (Src.Empty() || Dst.Empty()) return;
    // Limit the source rectangle to the source, then the target to the clip.
    TRect s;
    if (!IntersectRect(s, SrcRect, Src.BoundsRect())) return;
    DstX += s.Left - SrcRect.Left;
    DstY += s.Top - SrcRect.Top;
    TRect d;
    if (!IntersectRect(d, TRect{DstX, DstY, DstX + s.Width(), DstY + s.Height()}, Dst.ClipRect())) return;
    const int sx0 = s.Left + (d.Left - DstX), sy0 = s.Top + (d.Top - DstY);
    const bool self = &Dst == &Src;
    // Copying a bitmap onto itself reads from a snapshot so overlaps stay right.
    QImage snapshot;
    if (self) snapshot = Src.Image().copy();
    for (int y = 0; y < d.Height(); ++y) {
        const TColor32* sp = self ? reinterpret_cast<const TColor32*>(snapshot.constScanLine(sy0 + y)) + sx0
                                  : Src.ScanLine(sy0 + y) + sx0;
        TColor32* dp = Dst.ScanLine(d.Top + y) + d.Left;
        if (Src.DrawMode == dmOpaque) {
            std::copy_n(sp, d.Width(), dp);
            continue;
        }
        for (int x = 0; x < d.Width(); ++x)
            dp[x] = Src.CombinePixel(sp[x], dp[x]);
    }
    Dst.Changed();
}

namespace {

// Every target position's taps along an axis, flat (a stretch to 1920 x 1440
// has 3360 of them, and one small array each cost more than the weights):
// first source index, tap count and offset into one weight array.
struct Taps {
    std::vector<int> first, count, offset;
    std::vector<double> w;
    explicit Taps(int n) {
        first.reserve(size_t(std::max(n, 0)));
        count.reserve(size_t(std::max(n, 0)));
        offset.reserve(size_t(std::max(n, 0)));
    }
    size_t size() const { return first.size(); }
    const double* weights(size_t i) const { return w.data() + offset[i]; }
    // A position's taps start here; its weights follow in w.
    void add(int from, int n) {
        first.push_back(from);
        count.push_back(n);
        offset.push_back(int(w.size()));
    }
};

// Contributions of source pixels [lo, hi) to the target pixels [from, to) of
// dstCount pixels that cover the source span [s0, s1) (in source pixels), for
// a filter f. Only the visible target pixels get taps, so a huge target
// rectangle clipped to a small bitmap costs no more than the bitmap.
Taps MakeTaps(int dstCount, int from, int to, double s0, double s1, int lo, int hi,
              const TCustomResampler& f) {
    Taps out(to - from);
    const double scale = (s1 - s0) / dstCount; // source pixels per target pixel
    const bool nearest = f.Width() <= 0.5 && !f.WidenOnShrink();
    const double widen = (f.WidenOnShrink() && scale > 1.0) ? scale : 1.0;
    const double radius = f.Width() * widen;
    std::vector<double> acc;
    for (int i = from; i < to; ++i) {
        const double center = s0 + (i + 0.5) * scale; // in source pixel space, pixel k covers [k, k+1)
        if (nearest) {
            out.add(std::clamp(int(std::floor(center)), lo, hi - 1), 1);
            out.w.push_back(1.0);
            continue;
        }
        int k0 = int(std::floor(center - 0.5 - radius)) + 1;
        int k1 = int(std::floor(center - 0.5 + radius));
        if (k1 < k0) k1 = k0;
        double sum = 0;
        // Taps outside the source repeat the edge pixel.
        const int c0 = std::clamp(k0, lo, hi - 1), c1 = std::clamp(k1, lo, hi - 1);
        acc.assign(size_t(c1 - c0 + 1), 0.0);
        for (int k = k0; k <= k1; ++k) {
            const double v = f.Filter((k + 0.5 - center) / widen);
            if (v == 0.0) continue;
            acc[size_t(std::clamp(k, lo, hi - 1) - c0)] += v;
            sum += v;
        }
        if (sum == 0.0) {
            out.add(std::clamp(int(std::floor(center)), lo, hi - 1), 1);
            out.w.push_back(1.0);
            continue;
        }
        int a = 0, b = int(acc.size()) - 1;
        while (a < b && acc[size_t(a)] == 0.0)
            ++a;
        while (b > a && acc[size_t(b)] == 0.0)
            --b;
        out.add(c0 + a, b - a + 1);
        for (int k = a; k <= b; ++k)
            out.w.push_back(acc[size_t(k)] / sum);
    }
    return out;
}

// The draft resampler's taps: every target pixel averages the whole source
// pixels of its box when shrinking, and repeats the nearest source pixel when
// growing. They run through the same integer stretch as the linear filter,
// with fewer taps, so the draft is never the slower of the two.
Taps MakeDraftTaps(int dstCount, int from, int to, int s0, int s1, int lo, int hi) {
    Taps out(to - from);
    const int64_t n = int64_t(s1) - s0;
    for (int i = from; i < to; ++i) {
        int a = int(s0 + n * i / dstCount), b = int(s0 + n * (i + 1) / dstCount);
        if (b <= a) { // growing: the pixel under the centre
            a = int(s0 + (n * (2 * int64_t(i) + 1)) / (2 * int64_t(dstCount)));
            b = a + 1;
        }
        a = std::clamp(a, lo, hi - 1);
        b = std::clamp(b, a + 1, hi);
        out.add(a, b - a);
        out.w.insert(out.w.end(), size_t(b - a), 1.0 / (b - a));
    }
    return out;
}

} // namespace

namespace {

// Four premultiplied channels (alpha, alpha-weighted red, green, blue) as one
// vector: every tap is one multiply-add on all four.
typedef float V4 __attribute__((vector_size(16), may_alias));

// Taps flattened for the inner loops: per target pixel its first source
// index, tap count and offset into one weight array.
struct FlatTaps {
    std::vector<int> first, count, offset;
    std::vector<float> w;
    int lo = 0, hi = 0; // source range touched [lo, hi)
    explicit FlatTaps(const Taps& taps)
        : first(taps.first), count(taps.count), offset(taps.offset), w(taps.w.begin(), taps.w.end()) {
        lo = first.empty() ? 0 : first[0];
        hi = lo;
        for (size_t i = 0; i < first.size(); ++i) {
            lo = std::min(lo, first[i]);
            hi = std::max(hi, first[i] + count[i]);
        }
    }
};

// The two streaming loops of a stretch, written with vector types and built
// also for AVX2 (chosen by the processor at run time): every source pixel
// goes through the first, every vertical tap through the second.
// ThreadSanitizer instruments the resolver that chooses, and the dynamic
// loader runs resolvers before the sanitizer's runtime exists: that build
// keeps the baseline loops only.
#if defined(__SANITIZE_THREAD__)
#define WC_AVX2_CLONES
#else
#define WC_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
typedef float V4u __attribute__((vector_size(16), aligned(4), may_alias));
typedef float V8u __attribute__((vector_size(32), aligned(4), may_alias));
typedef unsigned char B4 __attribute__((vector_size(4), aligned(4), may_alias));

// A row of pixels as premultiplied channels in memory order (blue, green,
// red weighted by alpha, then alpha), four floats a pixel.
WC_AVX2_CLONES
void premultiplyRow(const TColor32* src, int count, float* out) {
    const B4* in = reinterpret_cast<const B4*>(src);
    for (int i = 0; i < count; ++i) {
        const V4 v = __builtin_convertvector(in[i], V4);
        const float a = v[3];
        *reinterpret_cast<V4u*>(out + 4 * i) = v * V4{a, a, a, 1.0f};
    }
}

// acc = w · row (first) or acc += w · row; count is a multiple of 4.
WC_AVX2_CLONES
void accumulateRow(float* __restrict acc, const float* __restrict row, int count, float w, bool first) {
    int i = 0;
    if (first) {
        for (; i + 8 <= count; i += 8)
            *reinterpret_cast<V8u*>(acc + i) = *reinterpret_cast<const V8u*>(row + i) * w;
        for (; i < count; i += 4)
            *reinterpret_cast<V4u*>(acc + i) = *reinterpret_cast<const V4u*>(row + i) * w;
    } else {
        for (; i + 8 <= count; i += 8)
            *reinterpret_cast<V8u*>(acc + i) += *reinterpret_cast<const V8u*>(row + i) * w;
        for (; i < count; i += 4)
            *reinterpret_cast<V4u*>(acc + i) += *reinterpret_cast<const V4u*>(row + i) * w;
    }
}

// Target rows [y0, y1) of the clipped target. The vertical taps combine
// premultiplied source rows (each made once per band and kept in a small
// ring) into one row of the source's width; the horizontal taps then make
// the target pixels from it.
void StretchBand(TColor32* dstBits, int dstWidth, const TRect& d, const TBitmap32& Src,
                 const QImage& snapshot, bool self, const FlatTaps& xt, const FlatTaps& yt, int y0, int y1) {
    auto srcLine = [&](int y) {
        return self ? reinterpret_cast<const TColor32*>(snapshot.constScanLine(y)) : Src.ScanLine(y);
    };
    const int cols = d.Width();
    const int span = xt.hi - xt.lo;
    const size_t rowFloats = size_t(span) * 4;
    int maxTaps = 1;
    for (int y = y0; y < y1; ++y)
        maxTaps = std::max(maxTaps, yt.count[size_t(y)]);
    // Premultiplied rows are kept by source row modulo the ring size; a
    // target row's taps are consecutive source rows, so they never collide.
    const int ring = maxTaps;
    std::vector<float> rows(size_t(ring) * rowFloats);
    std::vector<int> rowInSlot(static_cast<size_t>(ring), -1);
    std::vector<float> acc(rowFloats);
    auto premultipliedRow = [&](int sy) -> const float* {
        float* out = rows.data() + size_t(sy % ring) * rowFloats;
        if (rowInSlot[size_t(sy % ring)] != sy) {
            rowInSlot[size_t(sy % ring)] = sy;
            premultiplyRow(srcLine(sy) + xt.lo, span, out);
        }
        return out;
    };
    const bool opaque = Src.DrawMode == dmOpaque;
    for (int y = y0; y < y1; ++y) {
        const int n = yt.count[size_t(y)];
        const int first = yt.first[size_t(y)];
        const float* wy = yt.w.data() + yt.offset[size_t(y)];
        for (int k = 0; k < n; ++k)
            accumulateRow(acc.data(), premultipliedRow(first + k), int(rowFloats), wy[k], k == 0);
        const V4* p = reinterpret_cast<const V4*>(acc.data()) - xt.lo;
        TColor32* dp = dstBits + size_t(d.Top + y) * size_t(dstWidth) + size_t(d.Left);
        for (int x = 0; x < cols; ++x) {
            const int m = xt.count[size_t(x)];
            const V4* q = p + xt.first[size_t(x)];
            const float* wx = xt.w.data() + xt.offset[size_t(x)];
            V4 v = q[0] * wx[0];
            for (int k = 1; k < m; ++k)
                v += q[k] * wx[k];
            TColor32 c = 0;
            if (v[3] > 1e-9f) {
                const float inv = 1.0f / v[3];
                auto byte = [](float f) { return std::clamp(int(f + 0.5f), 0, 255); };
                c = Color32(byte(v[2] * inv), byte(v[1] * inv), byte(v[0] * inv), byte(v[3]));
            }
            dp[x] = opaque ? c : Src.CombinePixel(c, dp[x]);
        }
    }
}

// ---- the fixed-point stretch
//
// Filters without negative weights (linear, nearest) run on 16-bit integers:
// every source row is premultiplied once into 16-bit channels (colour·alpha
// and alpha, both scaled by 128; an opaque row is only shifted), the
// vertical taps combine those rows with 14-bit weights into one 16-bit row,
// and the horizontal taps make 32-bit sums per target pixel. Both passes are
// pairs of taps in one multiply-add (pmaddwd). The result stays within one
// level of the float path: where a target pixel is so transparent that the
// rounding could show in its colour it is worked out in floats from the
// source instead.

constexpr int kFixedOne = 1 << 14; // weight 1.0
constexpr int kFixedShift = 14;
// Output alpha (in units of the horizontal sums) below which a pixel is
// worked out exactly: 16 of 255.
constexpr int kExactBelow = 16 << (7 + kFixedShift);

// One axis's weights as 14-bit integers that sum to exactly 1.0 per target
// pixel, in pairs (an odd count gets a zero weight); a weight that rounds to
// nothing keeps one unit, so a contributing pixel is never dropped.
struct FixedTaps {
    std::vector<int> first, pairs, offset; // offset in weight pairs
    std::vector<int32_t> w;                // two int16 weights a pair, low first
    int maxPairs = 0;
    bool usable = true; // false for negative weights
    explicit FixedTaps(const Taps& taps) {
        std::vector<int> q;
        for (size_t i = 0; i < taps.size(); ++i) {
            const int n = taps.count[i];
            const double* tw = taps.weights(i);
            q.assign(size_t(n) + 1, 0);
            double c = 0;
            int prev = 0, largest = 0;
            for (int k = 0; k < n; ++k) {
                if (tw[k] < 0) usable = false;
                c += tw[k];
                const int r = k == n - 1 ? kFixedOne : int(std::lround(c * kFixedOne));
                q[size_t(k)] = std::max(r - prev, 0);
                prev = std::max(prev, r);
                if (q[size_t(k)] > q[size_t(largest)]) largest = k;
            }
            for (int k = 0; k < n; ++k)
                if (tw[k] > 0 && q[size_t(k)] == 0) {
                    q[size_t(k)] = 1;
                    --q[size_t(largest)];
                }
            first.push_back(taps.first[i]);
            pairs.push_back((n + 1) / 2);
            offset.push_back(int(w.size()));
            for (int k = 0; k < n; k += 2)
                w.push_back(int32_t(uint16_t(q[size_t(k)])) | int32_t(q[size_t(k) + 1] << 16));
            maxPairs = std::max(maxPairs, (n + 1) / 2);
        }
    }
};

// Whether every pixel of a row is opaque.
bool rowOpaque(const TColor32* src, int count) {
    __m128i all4 = _mm_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        all4 = _mm_and_si128(all4,
                             _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4))));
    all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, 0x4E));
    all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, 0xB1));
    uint32_t all = uint32_t(_mm_cvtsi128_si32(all4)) & 0xFF000000u;
    for (; i < count; ++i)
        all &= src[i];
    return all == 0xFF000000u;
}

// A source row as 16-bit premultiplied channels (blue, green, red, alpha;
// colour·alpha·128/255 and alpha·128); `opaque` as rowOpaque found it.
void fixedRow(const TColor32* src, int count, int16_t* out, bool opaque) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    if (opaque) {
        for (; i + 4 <= count; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                             _mm_slli_epi16(_mm_unpacklo_epi8(v, zero), 7));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8),
                             _mm_slli_epi16(_mm_unpackhi_epi8(v, zero), 7));
        }
        for (; i < count; ++i)
            for (int k = 0; k < 4; ++k)
                out[4 * i + k] = int16_t(((src[i] >> (8 * k)) & 0xFF) << 7);
        return;
    }
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i scale = _mm_set1_epi16(int16_t(32897)); // 128/255 in 16 bits, rounded up
    auto two = [&](__m128i p) {                           // two pixels as 16-bit channels
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF);
        const __m128i c = _mm_mulhi_epu16(_mm_mullo_epi16(p, a), scale);
        return _mm_or_si128(_mm_andnot_si128(alphaLane, c), _mm_and_si128(alphaLane, _mm_slli_epi16(a, 7)));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), two(_mm_unpacklo_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), two(_mm_unpackhi_epi8(v, zero)));
    }
    for (; i < count; ++i) {
        const uint32_t a = src[i] >> 24;
        for (int k = 0; k < 3; ++k)
            out[4 * i + k] = int16_t((((src[i] >> (8 * k)) & 0xFF) * a * 32897u) >> 16);
        out[4 * i + 3] = int16_t(a << 7);
    }
}

// The horizontal weights of every target pixel, made once a stretch and
// shared by the bands. A pixel's taps start at `start` (source pixels from
// the left of the span) and come in `pairs` pairs padded with zero weights;
// a pair's two weights fill one vector, and the vectors of two neighbouring
// target pixels sit side by side, so the AVX2 loop reads both in one load:
// vector ((x / 2) * pairs + j) * 2 + x % 2.
//
// When starting every pixel's taps at an even source pixel costs no extra
// pair (as in the usual shrinks, whose pairs are padded to the widest pixel
// anyway), the vertical pass writes its row with the channels of each even
// and odd pixel interleaved (blue 2m, blue 2m+1, green 2m, …): just what the
// multiply-add takes, one load a pair and no shuffle in the hot loop.
struct HorizontalWeights {
    bool interleaved = false;
    int pairs = 1;
    std::vector<int> start;
    struct Pair { // (a vector type is no template argument without losing its alignment)
        __m128i v;
    };
    std::vector<Pair> pairWeights;
    HorizontalWeights() = default;
    HorizontalWeights(const FlatTaps& xt, const FixedTaps& xq) {
        const int cols = int(xt.first.size());
        auto tap = [&](int x, int k) { // the k-th 14-bit weight of target pixel x
            const uint32_t p = uint32_t(xq.w[size_t(xq.offset[size_t(x)] + k / 2)]);
            return uint32_t(k % 2 ? p >> 16 : p & 0xFFFFu);
        };
        int aligned = 1;
        for (int x = 0; x < cols; ++x)
            aligned = std::max(aligned, (xt.count[size_t(x)] + ((xt.first[size_t(x)] - xt.lo) & 1) + 1) / 2);
        interleaved = aligned <= xq.maxPairs;
        pairs = std::max(interleaved ? aligned : xq.maxPairs, 1);
        start.resize(size_t(cols));
        pairWeights.assign(size_t((cols + 1) / 2) * size_t(pairs) * 2, Pair{_mm_setzero_si128()});
        std::vector<uint32_t> q(size_t(2 * pairs));
        for (int x = 0; x < cols; ++x) {
            const int rel = xt.first[size_t(x)] - xt.lo;
            const int shift = interleaved ? (rel & 1) : 0;
            start[size_t(x)] = rel - shift;
            std::fill(q.begin(), q.end(), 0u);
            for (int k = 0; k < xt.count[size_t(x)]; ++k)
                q[size_t(k + shift)] = tap(x, k);
            for (int j = 0; j < pairs; ++j)
                pairWeights[(size_t(x / 2) * size_t(pairs) + size_t(j)) * 2 + size_t(x % 2)].v =
                    _mm_set1_epi32(int32_t(q[size_t(2 * j)] | (q[size_t(2 * j + 1)] << 16)));
        }
    }
    const __m128i* w() const { return &pairWeights.data()->v; }
};

// Pair j of a target pixel's taps from the vertical row q, as the
// multiply-add takes it (a channel of the first pixel, then of the second).
template <bool I> inline __m128i tapPair(const int16_t* q, int j) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8 * j));
    return I ? v : _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
}

// Sum of the horizontal tap pairs of one target pixel (weights w[0], w[2],
// …): 32-bit blue, green, red, alpha.
template <int P, bool I> inline __m128i horizontalSum(const int16_t* q, const __m128i* w, int pairs) {
    __m128i s = _mm_setzero_si128();
    const int n = P > 0 ? P : pairs;
    for (int j = 0; j < n; ++j)
        s = _mm_add_epi32(s, _mm_madd_epi16(tapPair<I>(q, j), w[2 * j]));
    return s;
}

// out = Σ w·row over the tap pairs (rows[2j], rows[2j+1]); count16 is a
// multiple of 16 channels. I: each pixel pair's channels interleaved.
template <bool I>
void fixedVerticalSse2(const int16_t* const* rows, const int32_t* w, int pairs, int count16, int16_t* out) {
    const __m128i half = _mm_set1_epi32(1 << (kFixedShift - 1));
    for (int i = 0; i < count16; i += 8) {
        __m128i lo = half, hi = half;
        for (int j = 0; j < pairs; ++j) {
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(rows[2 * j] + i));
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(rows[2 * j + 1] + i));
            const __m128i wj = _mm_set1_epi32(w[j]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), wj));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), wj));
        }
        lo = _mm_srai_epi32(lo, kFixedShift);
        hi = _mm_srai_epi32(hi, kFixedShift);
        if (I) { // lo holds the first pixel's channels, hi the second's
            const __m128i t = _mm_unpacklo_epi32(lo, hi);
            hi = _mm_unpackhi_epi32(lo, hi);
            lo = t;
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
    }
}

template <bool I>
__attribute__((target("avx2"))) void fixedVerticalAvx2(const int16_t* const* rows, const int32_t* w,
                                                       int pairs, int count16, int16_t* out) {
    const __m256i half = _mm256_set1_epi32(1 << (kFixedShift - 1));
    // Per 128-bit lane: channels 0, 4, 1, 5, 2, 6, 3, 7 (16-bit each).
    const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, //
                                            0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    for (int i = 0; i < count16; i += 16) {
        __m256i lo = half, hi = half;
        for (int j = 0; j < pairs; ++j) {
            const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows[2 * j] + i));
            const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows[2 * j + 1] + i));
            const __m256i wj = _mm256_set1_epi32(w[j]);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wj));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wj));
        }
        // Per 128-bit lane, so the pack puts the channels back in order.
        __m256i v =
            _mm256_packs_epi32(_mm256_srai_epi32(lo, kFixedShift), _mm256_srai_epi32(hi, kFixedShift));
        if (I) v = _mm256_shuffle_epi8(v, pairUp);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
}

// The vertical pass straight from opaque source rows (bytes = their width
// in channels): the 16-bit row of fixedRow is the byte shifted left by 7,
// so Σ w·(c << 7) + 2^13 >> 14 equals Σ w·c + 2^6 >> 7, the very same
// values without making the 16-bit rows first.
template <bool I>
__attribute__((target("avx2"))) void bytesVerticalAvx2(const uint8_t* const* rows, const int32_t* w,
                                                       int pairs, int bytes, int16_t* out) {
    const __m256i half = _mm256_set1_epi32(1 << 6);
    const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, //
                                            0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m256i lo = half, hi = half;
        for (int j = 0; j < pairs; ++j) {
            const __m256i a =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * j] + i)));
            const __m256i b =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * j + 1] + i)));
            const __m256i wj = _mm256_set1_epi32(w[j]);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wj));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wj));
        }
        __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(lo, 7), _mm256_srai_epi32(hi, 7));
        if (I) v = _mm256_shuffle_epi8(v, pairUp);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    // The last pixels (fewer than four) one channel at a time: reading 16
    // bytes could run past the picture's last row.
    for (int c = i; c < bytes; ++c) {
        int sum = 1 << 6;
        for (int j = 0; j < pairs; ++j)
            sum += int(int16_t(w[j] & 0xFFFF)) * rows[2 * j][c] +
                   int(int16_t(uint32_t(w[j]) >> 16)) * rows[2 * j + 1][c];
        const int px = (c - i) / 4, ch = c % 4; // within the last group of four pixels
        out[i + (I ? 8 * (px / 2) + 2 * ch + px % 2 : c - i)] = int16_t(sum >> 7);
    }
}

// One target pixel from opaque rows: the sums are its colour scaled by 2^21.
inline TColor32 opaqueColour(__m128i s) {
    s = _mm_srai_epi32(_mm_add_epi32(s, _mm_set1_epi32(1 << (6 + kFixedShift))), 7 + kFixedShift);
    const __m128i c = _mm_packs_epi32(s, s);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(c, c))) | 0xFF000000u;
}

// A target row from opaque source rows, two pixels at a time.
template <int P, bool I>
void horizontalOpaque(const int16_t* vrow, const HorizontalWeights& hw, int cols, TColor32* dp) {
    const int pairs = hw.pairs;
    const __m128i* w = hw.w();
    const __m128i half = _mm_set1_epi32(1 << (6 + kFixedShift));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 2 <= cols; x += 2, w += 2 * pairs) {
        const __m128i s0 = horizontalSum<P, I>(vrow + size_t(hw.start[size_t(x)]) * 4, w, pairs);
        const __m128i s1 = horizontalSum<P, I>(vrow + size_t(hw.start[size_t(x) + 1]) * 4, w + 1, pairs);
        const __m128i c = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(s0, half), 7 + kFixedShift),
                                          _mm_srai_epi32(_mm_add_epi32(s1, half), 7 + kFixedShift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dp + x), _mm_or_si128(_mm_packus_epi16(c, c), alpha));
    }
    if (x < cols) dp[x] = opaqueColour(horizontalSum<P, I>(vrow + size_t(hw.start[size_t(x)]) * 4, w, pairs));
}

// The sums of target pixels x and x + 1 (weights w, n pairs), one in each
// 128-bit lane: the two pixels' pairs in one multiply-add.
template <bool I>
__attribute__((target("avx2"))) inline __m256i twoSums(const int16_t* vrow, const HorizontalWeights& hw,
                                                       int x, const __m128i* w, int n) {
    const int16_t* q0 = vrow + size_t(hw.start[size_t(x)]) * 4;
    const int16_t* q1 = vrow + size_t(hw.start[size_t(x) + 1]) * 4;
    __m256i s = _mm256_setzero_si256();
    for (int j = 0; j < n; ++j) {
        __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q1 + 8 * j),
                                        reinterpret_cast<const __m128i*>(q0 + 8 * j));
        if (!I) v = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
        s = _mm256_add_epi32(
            s, _mm256_madd_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 2 * j))));
    }
    return s;
}

// The opaque row with AVX2, two pixels at a time.
template <int P, bool I>
__attribute__((target("avx2"))) void horizontalOpaqueAvx2(const int16_t* vrow, const HorizontalWeights& hw,
                                                          int cols, TColor32* dp) {
    const int pairs = hw.pairs;
    const int n = P > 0 ? P : pairs;
    const __m128i* w = hw.w();
    const __m256i half = _mm256_set1_epi32(1 << (6 + kFixedShift));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 2 <= cols; x += 2, w += 2 * pairs) {
        __m256i s = twoSums<I>(vrow, hw, x, w, n);
        s = _mm256_srai_epi32(_mm256_add_epi32(s, half), 7 + kFixedShift);
        const __m128i c = _mm_packs_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dp + x), _mm_or_si128(_mm_packus_epi16(c, c), alpha));
    }
    if (x < cols) dp[x] = opaqueColour(horizontalSum<P, I>(vrow + size_t(hw.start[size_t(x)]) * 4, w, pairs));
}

// Target pixels [x0, x1) from translucent rows, as colours without the
// alpha weighting, into out. The pixels too transparent for the integer
// sums (alpha under kExactBelow, not 0) are left for exact work from the
// source: their indices go to exact[m…]. Returns the new m.
template <bool I>
int translucentPixels(const int16_t* vrow, const HorizontalWeights& hw, int x0, int x1, TColor32* out,
                      int* exact, int m) {
    const int P = hw.pairs; // the weights past a pixel's own pairs are zero
    for (int x = x0; x < x1; ++x) {
        const __m128i* wx = hw.w() + size_t(x / 2) * size_t(P) * 2 + size_t(x % 2);
        const __m128i s = horizontalSum<0, I>(vrow + size_t(hw.start[size_t(x)]) * 4, wx, P);
        const int sa = _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 0xFF));
        TColor32 c = 0;
        if (sa >= kExactBelow) {
            const __m128 f = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(255.0f / float(sa))),
                                        _mm_set1_ps(0.5f));
            const __m128i b = _mm_cvttps_epi32(f);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(b, b), b);
            const uint32_t alpha =
                uint32_t(std::min((sa + (1 << (6 + kFixedShift))) >> (7 + kFixedShift), 255));
            c = (uint32_t(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu) | (alpha << 24);
        } else if (sa > 0) {
            exact[m++] = x;
        }
        out[x] = c;
    }
    return m;
}

// The same two pixels at a time with AVX2, with the very same arithmetic
// (one division for both).
template <bool I>
__attribute__((target("avx2"))) int translucentPixelsAvx2(const int16_t* vrow, const HorizontalWeights& hw,
                                                          int cols, TColor32* out, int* exact) {
    const int pairs = hw.pairs;
    const __m128i* w = hw.w();
    const __m256i half = _mm256_set1_epi32(1 << (6 + kFixedShift));
    const __m256i below = _mm256_set1_epi32(kExactBelow);
    int m = 0, x = 0;
    for (; x + 2 <= cols; x += 2, w += 2 * pairs) {
        const __m256i s = twoSums<I>(vrow, hw, x, w, pairs);
        const __m256i sa = _mm256_shuffle_epi32(s, 0xFF);
        const __m256 f =
            _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(s),
                                        _mm256_div_ps(_mm256_set1_ps(255.0f), _mm256_cvtepi32_ps(sa))),
                          _mm256_set1_ps(0.5f));
        const __m256i alpha = _mm256_min_epi32(_mm256_srai_epi32(_mm256_add_epi32(sa, half), 7 + kFixedShift),
                                               _mm256_set1_epi32(255));
        __m256i b = _mm256_blend_epi32(_mm256_cvttps_epi32(f), alpha, 0x88);
        b = _mm256_packus_epi16(_mm256_packs_epi32(b, b), b); // each lane's pixel in its low 32 bits
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                         _mm_unpacklo_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)));
        const int low = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(below, sa)));
        if (low & 0x08) {
            out[x] = 0;
            if (_mm256_extract_epi32(sa, 0) > 0) exact[m++] = x;
        }
        if (low & 0x80) {
            out[x + 1] = 0;
            if (_mm256_extract_epi32(sa, 4) > 0) exact[m++] = x + 1;
        }
    }
    // The compiler leaves this function without clearing the upper halves
    // (seen with GCC 12), and every SSE instruction after it then pays for
    // them: the premultiplying of the next rows ran at half speed.
    _mm256_zeroupper();
    return translucentPixels<I>(vrow, hw, x, cols, out, exact, m);
}

// The opaque row loop for the pair count and layout at hand.
using HorizontalRow = void (*)(const int16_t*, const HorizontalWeights&, int, TColor32*);
template <bool I> HorizontalRow opaqueRowLoop(int pairs, bool avx2) {
    switch (pairs) {
    case 1:
        return avx2 ? horizontalOpaqueAvx2<1, I> : horizontalOpaque<1, I>;
    case 2:
        return avx2 ? horizontalOpaqueAvx2<2, I> : horizontalOpaque<2, I>;
    case 3:
        return avx2 ? horizontalOpaqueAvx2<3, I> : horizontalOpaque<3, I>;
    default:
        return avx2 ? horizontalOpaqueAvx2<0, I> : horizontalOpaque<0, I>;
    }
}

// 16-bit channels, 32-byte aligned, zeroed. A small set of rows (thumbnails
// and the like, stretched many at a time) is kept by each thread for its
// next stretch; a larger one is the stretch's own and goes with it: kept, the
// rows of one large picture held their pages of the heap for the life of
// every thread that once stretched one (the interface's, the load thread's).
constexpr size_t kKeptRowsBytes = 16 << 10;

struct AlignedRows {
    int16_t* data = nullptr;
    size_t stride = 0;
    AlignedRows(int rows, size_t channels) : stride((channels + 15) / 16 * 16) {
        // A multiple of 16 channels: the bytes are a multiple of the alignment.
        const size_t count = std::max<size_t>(size_t(rows) * stride, 16);
        if (count * 2 <= kKeptRowsBytes) {
            struct Kept {
                int16_t* data = static_cast<int16_t*>(std::aligned_alloc(32, kKeptRowsBytes));
                ~Kept() { std::free(data); }
            };
            thread_local Kept kept;
            data = kept.data;
        } else {
            data = static_cast<int16_t*>(std::aligned_alloc(32, count * 2));
            own = data;
        }
        if (!data) throw std::bad_alloc();
        std::fill_n(data, count, int16_t(0));
    }
    AlignedRows(const AlignedRows&) = delete;
    AlignedRows& operator=(const AlignedRows&) = delete;
    ~AlignedRows() { std::free(own); }
    int16_t* row(int i) const { return data + size_t(i) * stride; }

private:
    int16_t* own = nullptr;
};

// Hands out runs of target rows [y0, y1) until none are left.
using RowRuns = std::function<bool(int& y0, int& y1)>;

// The target rows handed out by next, with the fixed-point filter. True when
// every pixel written came out opaque from opaque source rows.
bool StretchBandFixed(TColor32* dstBits, int dstWidth, const TRect& d, const TBitmap32& Src,
                      const QImage& snapshot, bool self, const FlatTaps& xt, const FlatTaps& yt,
                      const HorizontalWeights& hw, const FixedTaps& yq, const RowRuns& next) {
    auto srcLine = [&](int y) {
        return self ? reinterpret_cast<const TColor32*>(snapshot.constScanLine(y)) : Src.ScanLine(y);
    };
    const int cols = d.Width();
    const int span = xt.hi - xt.lo;
    // Past the last pixel: room for the padded horizontal pairs.
    const size_t channels = size_t(span + 2 * hw.pairs + 2) * 4;
    // Sized for every target row: runs from anywhere share the ring, whose
    // slots know their source rows.
    int maxTaps = 1;
    for (const int n : yt.count)
        maxTaps = std::max(maxTaps, n);
    const int ring = maxTaps;
    AlignedRows rows(ring + 1, channels); // the ring, then the vertical result
    int16_t* vrow = rows.row(ring);
    const int count16 = int((size_t(span) * 4 + 15) / 16 * 16);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // The ring's slots by source row modulo its size. A row is looked at
    // once; its 16-bit form is made only when needed: with AVX2, target rows
    // whose taps are all opaque read the source bytes instead.
    struct Slot {
        int row = -1;
        bool opaque = false, made = false;
    };
    std::vector<Slot> ringSlots(static_cast<size_t>(ring));
    auto slotOf = [&](int sy) -> Slot& {
        Slot& s = ringSlots[size_t(sy % ring)];
        if (s.row != sy) {
            s.row = sy;
            s.made = false;
            s.opaque = rowOpaque(srcLine(sy) + xt.lo, span);
        }
        return s;
    };
    auto sourceRow = [&](int sy) -> const int16_t* {
        Slot& s = slotOf(sy);
        if (!s.made) {
            fixedRow(srcLine(sy) + xt.lo, span, rows.row(sy % ring), s.opaque);
            s.made = true;
        }
        return rows.row(sy % ring);
    };
    const bool I = hw.interleaved;
    const auto vertical = avx2 ? (I ? fixedVerticalAvx2<true> : fixedVerticalAvx2<false>)
                               : (I ? fixedVerticalSse2<true> : fixedVerticalSse2<false>);
    const auto bytesVertical = I ? bytesVerticalAvx2<true> : bytesVerticalAvx2<false>;
    std::vector<const uint8_t*> byteRows;
    const HorizontalRow opaqueRow =
        I ? opaqueRowLoop<true>(hw.pairs, avx2) : opaqueRowLoop<false>(hw.pairs, avx2);
    // A pixel too transparent for the integer sums, in floats from the source.
    auto exactPixel = [&](int x, int y) {
        V4 v = {0, 0, 0, 0};
        const float* wy = yt.w.data() + yt.offset[size_t(y)];
        const float* wx = xt.w.data() + xt.offset[size_t(x)];
        for (int ky = 0; ky < yt.count[size_t(y)]; ++ky) {
            const TColor32* sp = srcLine(yt.first[size_t(y)] + ky) + xt.first[size_t(x)];
            V4 h = {0, 0, 0, 0};
            for (int kx = 0; kx < xt.count[size_t(x)]; ++kx) {
                const float a = float(sp[kx] >> 24);
                h += V4{float(sp[kx] & 0xFF) * a, float((sp[kx] >> 8) & 0xFF) * a,
                        float((sp[kx] >> 16) & 0xFF) * a, a} *
                     wx[kx];
            }
            v += h * wy[ky];
        }
        if (!(v[3] > 1e-9f)) return TColor32(0);
        const float inv = 1.0f / v[3];
        auto byte = [](float f) { return std::clamp(int(f + 0.5f), 0, 255); };
        return Color32(byte(v[2] * inv), byte(v[1] * inv), byte(v[0] * inv), byte(v[3]));
    };
    const bool opaque = Src.DrawMode == dmOpaque;
    // Blending an opaque pixel leaves it as it is.
    const bool opaqueStays = Src.DrawMode == dmBlend && Src.MasterAlpha == 255;
    bool allOpaque = true;
    std::vector<const int16_t*> tapRows;
    std::vector<TColor32> colours(opaque ? 0 : size_t(cols)); // a translucent row before it is combined
    std::vector<int> exact(static_cast<size_t>(cols));
    // At the end of a run the next one is asked for (it sets y and yEnd).
    for (int y = 0, yEnd = 0; y < yEnd || next(y, yEnd); ++y) {
        const int n = yt.count[size_t(y)];
        const int first = yt.first[size_t(y)];
        const int pairs = yq.pairs[size_t(y)];
        // An odd tap count repeats the last row under a zero weight.
        bool rowsOpaque = true;
        for (int k = 0; k < n; ++k)
            rowsOpaque = slotOf(first + k).opaque && rowsOpaque;
        const int32_t* wy = yq.w.data() + yq.offset[size_t(y)];
        if (avx2 && rowsOpaque) {
            byteRows.resize(size_t(2 * pairs));
            for (int k = 0; k < 2 * pairs; ++k)
                byteRows[size_t(k)] =
                    reinterpret_cast<const uint8_t*>(srcLine(first + std::min(k, n - 1)) + xt.lo);
            bytesVertical(byteRows.data(), wy, pairs, span * 4, vrow);
        } else {
            tapRows.resize(size_t(2 * pairs));
            for (int k = 0; k < 2 * pairs; ++k)
                tapRows[size_t(k)] = sourceRow(first + std::min(k, n - 1));
            vertical(tapRows.data(), wy, pairs, count16, vrow);
        }
        TColor32* dp = dstBits + size_t(d.Top + y) * size_t(dstWidth) + size_t(d.Left);
        if (rowsOpaque && (opaque || opaqueStays)) {
            // Opaque rows: the sums are the colours scaled by 2^21, no division.
            opaqueRow(vrow, hw, cols, dp);
            continue;
        }
        allOpaque = false;
        TColor32* out = opaque ? dp : colours.data();
        const int m = avx2 ? (I ? translucentPixelsAvx2<true>
                                : translucentPixelsAvx2<false>)(vrow, hw, cols, out, exact.data())
                           : (I ? translucentPixels<true> : translucentPixels<false>)(vrow, hw, 0, cols, out,
                                                                                      exact.data(), 0);
        for (int k = 0; k < m; ++k)
            out[exact[size_t(k)]] = exactPixel(exact[size_t(k)], y);
        if (opaque) continue;
        for (int x = 0; x < cols; ++x) {
            const TColor32 c = out[x];
            dp[x] = opaqueStays && (c >> 24) == 255 ? c : Src.CombinePixel(c, dp[x]);
        }
    }
    return allOpaque;
}

} // namespace

bool StretchTransfer(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, const TRect& SrcRect) {
    if (Src.Empty() || Dst.Empty() || DstRect.IsEmpty() || SrcRect.IsEmpty()) return false;
    if (DstRect.Width() == SrcRect.Width() && DstRect.Height() == SrcRect.Height()) {
        BlockTransfer(Dst, DstRect.Left, DstRect.Top, Src, SrcRect);
        return false;
    }
    TRect s;
    if (!IntersectRect(s, SrcRect, Src.BoundsRect())) return false;
    TRect d;
    if (!IntersectRect(d, DstRect, Dst.ClipRect())) return false;
    const TCustomResampler& f = Src.Resampler();
    const bool draft = dynamic_cast<const TDraftResampler*>(&f) != nullptr;
    const Taps xTaps = draft ? MakeDraftTaps(DstRect.Width(), d.Left - DstRect.Left, d.Right - DstRect.Left,
                                             SrcRect.Left, SrcRect.Right, s.Left, s.Right)
                             : MakeTaps(DstRect.Width(), d.Left - DstRect.Left, d.Right - DstRect.Left,
                                        SrcRect.Left, SrcRect.Right, s.Left, s.Right, f);
    const Taps yTaps = draft ? MakeDraftTaps(DstRect.Height(), d.Top - DstRect.Top, d.Bottom - DstRect.Top,
                                             SrcRect.Top, SrcRect.Bottom, s.Top, s.Bottom)
                             : MakeTaps(DstRect.Height(), d.Top - DstRect.Top, d.Bottom - DstRect.Top,
                                        SrcRect.Top, SrcRect.Bottom, s.Top, s.Bottom, f);
    const FlatTaps xt(xTaps), yt(yTaps);
    const FixedTaps xq(xTaps), yq(yTaps);
    const bool fixed = xq.usable && yq.usable;
    const HorizontalWeights hw = fixed ? HorizontalWeights(xt, xq) : HorizontalWeights();
    QImage snapshot;
    const bool self = &Dst == &Src;
    if (self) snapshot = Src.Image().copy();
    // Large pictures are done in runs of target rows on the shared thread
    // pool (as Qt's own smooth scaling does) and on the calling thread, each
    // thread with its own rows; from inside the pool, or for small work, on
    // the calling thread alone.
    const int rows = d.Height();
    QThreadPool* pool = QThreadPool::globalInstance();
    const int64_t work = int64_t(xt.hi - xt.lo) * int64_t(yt.hi - yt.lo);
    int threads =
        int(std::min<int64_t>({int64_t(pool->maxThreadCount()), work / (1 << 18), int64_t(rows) / 16}));
    if (pool->contains(QThread::currentThread())) threads = 1;
    // Taken here, on the calling thread: the threads must not each ask Qt for
    // writable rows (that detaches and counts, unsynchronised).
    TColor32* dstBits = Dst.Bits();
    // The runs come from one counter, a few per thread: a pool thread that
    // starts late (the pool or the machine busy) takes only what is left
    // instead of holding up a fixed share, and the calling thread, already
    // running, starts at once.
    const int run = threads <= 1 ? rows : std::max(8, rows / (threads * 4));
    std::atomic<int> nextRow{0};
    const RowRuns next = [&](int& y0, int& y1) {
        y0 = nextRow.fetch_add(run, std::memory_order_relaxed);
        if (y0 >= rows) return false;
        y1 = std::min(rows, y0 + run);
        return true;
    };
    std::atomic<bool> opaque{true};
    auto band = [&] {
        bool allOpaque = false;
        if (fixed)
            allOpaque = StretchBandFixed(dstBits, Dst.Width(), d, Src, snapshot, self, xt, yt, hw, yq, next);
        else
            for (int y0 = 0, y1 = 0; next(y0, y1);)
                StretchBand(dstBits, Dst.Width(), d, Src, snapshot, self, xt, yt, y0, y1);
        if (!allOpaque) opaque = false;
    };
    // Helpers the pool starts after the calling thread is through find the
    // work closed and leave at once: only this shared state outlives the call.
    struct Helpers {
        std::mutex lock;
        std::condition_variable idle;
        int working = 0;
        bool closed = false;
    };
    const auto helpers = std::make_shared<Helpers>();
    for (int i = 1; i < threads; ++i)
        pool->start([helpers, &band] {
            {
                const std::lock_guard<std::mutex> hold(helpers->lock);
                if (helpers->closed) return;
                ++helpers->working;
            }
            band();
            const std::lock_guard<std::mutex> hold(helpers->lock);
            if (--helpers->working == 0) helpers->idle.notify_all();
        });
    band();
    std::unique_lock<std::mutex> hold(helpers->lock);
    helpers->closed = true;
    helpers->idle.wait(hold, [&] { return helpers->working == 0; });
    Dst.Changed();
    return opaque;
}

// ---- rectangles and lines

void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c) {
    TRect r;
    if (!IntersectRect(r, TRect{x1, y1, x2, y2}, BoundsRect())) return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill_n(ScanLine(y) + r.Left, r.Width(), c);
    Changed();
}

void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 c) {
    TRect r;
    if (!IntersectRect(r, TRect{x1, y1, x2, y2}, mClipRect)) return;
    FillRect(r.Left, r.Top, r.Right, r.Bottom, c);
}

void TBitmap32::FillRectT(int x1, int y1, int x2, int y2, TColor32 c) {
    TRect r;
    if (!IntersectRect(r, TRect{x1, y1, x2, y2}, BoundsRect())) return;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            SetPixelT(x, y, c);
    Changed();
}

void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 c) {
    TRect r;
    if (!IntersectRect(r, TRect{x1, y1, x2, y2}, mClipRect)) return;
    FillRectT(r.Left, r.Top, r.Right, r.Bottom, c);
}

void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 c) {
    if (x2 <= x1 || y2 <= y1) return;
    HorzLineS(x1, y1, x2 - 1, c);
    if (y2 - 1 != y1) HorzLineS(x1, y2 - 1, x2 - 1, c);
    if (y2 - y1 > 2) {
        VertLineS(x1, y1 + 1, y2 - 2, c);
        if (x2 - 1 != x1) VertLineS(x2 - 1, y1 + 1, y2 - 2, c);
    }
}

void TBitmap32::FrameRectTS(int x1, int y1, int x2, int y2, TColor32 c) {
    if (x2 <= x1 || y2 <= y1) return;
    HorzLineTS(x1, y1, x2 - 1, c);
    if (y2 - 1 != y1) HorzLineTS(x1, y2 - 1, x2 - 1, c);
    if (y2 - y1 > 2) {
        VertLineTS(x1, y1 + 1, y2 - 2, c);
        if (x2 - 1 != x1) VertLineTS(x2 - 1, y1 + 1, y2 - 2, c);
    }
}

void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 c) {
    if (x2 < x1) std::swap(x1, x2);
    FillRectS(x1, y, x2 + 1, y + 1, c);
}
void TBitmap32::HorzLineTS(int x1, int y, int x2, TColor32 c) {
    if (x2 < x1) std::swap(x1, x2);
    FillRectTS(x1, y, x2 + 1, y + 1, c);
}
void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 c) {
    if (y2 < y1) std::swap(y1, y2);
    FillRectS(x, y1, x + 1, y2 + 1, c);
}
void TBitmap32::VertLineTS(int x, int y1, int y2, TColor32 c) {
    if (y2 < y1) std::swap(y1, y2);
    FillRectTS(x, y1, x + 1, y2 + 1, c);
}

namespace {

// Bresenham walk from (x1, y1) to (x2, y2); the last point only when last.
template <class Plot> void WalkLine(int x1, int y1, int x2, int y2, bool last, Plot plot) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy;
    int x = x1, y = y1;
    // Long lines far outside the bitmap are still walked point by point; the
    // callers limit them to sensible sizes.
    while (true) {
        const bool end = x == x2 && y == y2;
        if (end && !last) break;
        plot(x, y);
        if (end) break;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace

void TBitmap32::LineS(int x1, int y1, int x2, int y2, TColor32 c, bool L) {
    WalkLine(x1, y1, x2, y2, L, [&](int x, int y) {
        if (x >= mClipRect.Left && x < mClipRect.Right && y >= mClipRect.Top && y < mClipRect.Bottom)
            SetPixel(x, y, c);
    });
    Changed();
}

void TBitmap32::LineTS(int x1, int y1, int x2, int y2, TColor32 c, bool L) {
    WalkLine(x1, y1, x2, y2, L, [&](int x, int y) { SetPixelS(x, y, c); });
    Changed();
}

void TBitmap32::LineFS(TFloat x1, TFloat y1, TFloat x2, TFloat y2, TColor32 c, bool L) {
    LineS(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)), c, L);
}

void TBitmap32::LineAS(int x1, int y1, int x2, int y2, TColor32 c, bool L) {
    if (Empty()) return;
    QPainter p(&mImage);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(QRect(mClipRect.Left, mClipRect.Top, mClipRect.Width(), mClipRect.Height()));
    QPen pen(QColor::fromRgba(c));
    pen.setWidthF(1.0);
    pen.setCapStyle(L ? Qt::SquareCap : Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    p.end();
    Changed();
}

// ---- turning

void TBitmap32::Rotate90() {
    if (Empty()) return;
    const int w = Width(), h = Height();
    QImage out(h, w, QImage::Format_ARGB32);
    // Clockwise: source (x, y) goes to (h − 1 − y, x).
    for (int y = 0; y < h; ++y) {
        const TColor32* sp = ScanLine(y);
        for (int x = 0; x < w; ++x)
            reinterpret_cast<TColor32*>(out.scanLine(x))[h - 1 - y] = sp[x];
    }
    mImage = out;
    mClipRect = BoundsRect();
    Changed();
}

void TBitmap32::Rotate270() {
    if (Empty()) return;
    const int w = Width(), h = Height();
    QImage out(h, w, QImage::Format_ARGB32);
    // Counter-clockwise: source (x, y) goes to (y, w − 1 − x).
    for (int y = 0; y < h; ++y) {
        const TColor32* sp = ScanLine(y);
        for (int x = 0; x < w; ++x)
            reinterpret_cast<TColor32*>(out.scanLine(w - 1 - x))[y] = sp[x];
    }
    mImage = out;
    mClipRect = BoundsRect();
    Changed();
}

void TBitmap32::Rotate180() {
    if (Empty()) return;
    TColor32* b = Bits();
    std::reverse(b, b + size_t(Width()) * size_t(Height()));
    Changed();
}

void TBitmap32::FlipHorz() {
    for (int y = 0; y < Height(); ++y)
        std::reverse(ScanLine(y), ScanLine(y) + Width());
    Changed();
}

void TBitmap32::FlipVert() {
    for (int y = 0; y < Height() / 2; ++y)
        std::swap_ranges(ScanLine(y), ScanLine(y) + Width(), ScanLine(Height() - 1 - y));
    Changed();
}

void TBitmap32::ResetAlpha(int alpha) {
    if (Empty()) return;
    TColor32* b = Bits();
    const size_t n = size_t(Width()) * size_t(Height());
    for (size_t i = 0; i < n; ++i)
        b[i] = SetAlpha(b[i], alpha);
    Changed();
}

void IntensityToAlpha(TBitmap32& Dst, const TBitmap32& Src, bool Invert) {
    const int w = std::min(Dst.Width(), Src.Width()), h = std::min(Dst.Height(), Src.Height());
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const TColor32* s = Src.ScanLine(y);
        TColor32* d = Dst.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int i = Intensity(s[x]);
            d[x] = SetAlpha(d[x], Invert ? 255 - i : i);
        }
    }
    Dst.Changed();
}

// ---- change notification

void TBitmap32::EndUpdate() {
    if (mUpdateCount == 0) return;
    if (--mUpdateCount == 0 && mChangedWhileUpdating) {
        mChangedWhileUpdating = false;
        Changed();
    }
}

void TBitmap32::Changed() {
    if (mUpdateCount > 0) {
        mChangedWhileUpdating = true;
        return;
    }
    if (mListeners.empty()) return;
    // A listener may add or remove listeners while it runs: call a copy.
    const auto listeners = mListeners;
    for (const auto& l : listeners)
        if (l.second) l.second();
}

int TBitmap32::AddChangeListener(TNotifyEvent listener) {
    mListeners.emplace_back(mNextListenerKey, std::move(listener));
    return mNextListenerKey++;
}

void TBitmap32::RemoveChangeListener(int key) {
    std::erase_if(mListeners, [key](const auto& l) { return l.first == key; });
}

// ---- dashed lines

void TBitmap32::SetStipple(std::vector<TColor32> pattern) {
    mStipple = std::move(pattern);
    StippleCounter = 0;
}

TColor32 TBitmap32::GetStippleColor() {
    const int n = int(mStipple.size());
    if (n == 0) return 0;
    TFloat c = std::fmod(StippleCounter, TFloat(n));
    if (c < 0 || !std::isfinite(c)) c = 0;
    const int i = std::min(int(c), n - 1);
    const int w = int(std::lround((c - TFloat(i)) * 255));
    StippleCounter = c + StippleStep;
    if (w == 0) return mStipple[size_t(i)];
    return CombineReg(mStipple[size_t((i + 1) % n)], mStipple[size_t(i)], w);
}

// Straight runs are lines with both ends: the same walk, the same counter.
void TBitmap32::HorzLineTSP(int x1, int y, int x2) {
    LineTSP(x1, y, x2, y, true);
}

void TBitmap32::VertLineTSP(int x, int y1, int y2) {
    LineTSP(x, y1, x, y2, true);
}

void TBitmap32::LineTSP(int x1, int y1, int x2, int y2, bool L) {
    WalkLine(x1, y1, x2, y2, L, [&](int x, int y) { SetPixelS(x, y, GetStippleColor()); });
    Changed();
}

void TBitmap32::LineFSP(TFloat x1, TFloat y1, TFloat x2, TFloat y2, bool L) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    LineTSP(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)), L);
}

void TBitmap32::FrameRectTSP(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    const int r = x2 - 1, b = y2 - 1;
    if (r == x1 || b == y1) { // a single row or column: one pass
        if (b == y1)
            HorzLineTSP(x1, y1, r);
        else
            VertLineTSP(x1, y1, b);
        return;
    }
    BeginUpdate();
    HorzLineTSP(x1, y1, r - 1);
    VertLineTSP(r, y1, b - 1);
    HorzLineTSP(r, b, x1 + 1);
    VertLineTSP(x1, b, y1 + 1);
    EndUpdate();
}
