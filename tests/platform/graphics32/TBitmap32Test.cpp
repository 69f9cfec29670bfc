// The bitmap layer: blending arithmetic, block and stretched drawing, clipping,
// turning, lines and the affine transformation, checked at chosen pixels
// against values worked out by hand.
#include "TBitmap32.h"
#include "TAffineTransformation.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

void Fill(TBitmap32& b, int w, int h, TColor32 c) {
    b.SetSize(w, h);
    b.Clear(c);
}

// A picture of noise (every pixel ored with `set`) with the linear resampler.
void Noise(TBitmap32& b, int w, int h, uint32_t seed, TColor32 set = 0) {
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.SetPixel(x, y, seed | set);
        }
    b.SetResampler(std::make_unique<TLinearResampler>());
}

} // namespace

TEST(TBitmap32Blend, RegistersMatchHandValues) {
    struct Case {
        const char* what;
        TColor32 got, want;
    } cases[] = {
        // (255·128 + 127)/255 = 128; (255·127 + 127)/255 = 127; alpha 128 + 127.
        {"blend half red over blue", BlendReg(0x80FF0000u, 0xFF0000FFu), 0xFF80007Fu},
        {"blend transparent keeps background", BlendReg(0x00FF0000u, 0x12345678u), 0x12345678u},
        {"blend opaque replaces", BlendReg(0xFF112233u, 0x80FFFFFFu), 0xFF112233u},
        {"blend with master alpha 128", BlendRegEx(0xFFFF0000u, 0xFF000000u, 128), 0xFF800000u},
        {"merge over transparent keeps colour", MergeReg(0x80FF0000u, 0x00000000u), 0x80FF0000u},
        // alpha 255 − (127·127)/255 = 192; red 255·128/192 = 170; blue 255·64/192 = 85.
        {"merge half over half", MergeReg(0x80FF0000u, 0x800000FFu), 0xC0AA0055u},
        {"combine white and clear at 128", CombineReg(0xFFFFFFFFu, 0x00000000u, 128), 0x80808080u},
        {"combine weight 255 is X", CombineReg(0x11223344u, 0x55667788u, 255), 0x11223344u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    TColor32 b = 0xFF000000u;
    BlendMem(0x80FFFFFFu, b);
    EXPECT_EQ(b, 0xFF808080u);
}

TEST(TBitmap32Basics, SizeClearAssignAndCheckedAccess) {
    TBitmap32 b;
    EXPECT_TRUE(b.Empty());
    b.SetSize(4, 3);
    EXPECT_EQ(b.Pixel(3, 2), 0u); // new pixels are transparent black
    b.Clear(clRed32);
    // Memory order blue, green, red, alpha.
    const auto* e = reinterpret_cast<const TColor32Entry*>(b.Bits());
    EXPECT_EQ(e->R, 255);
    EXPECT_EQ(e->B, 0);
    EXPECT_EQ(e->A, 255);
    b.SetClipRect(Rect(1, 1, 3, 3));
    b.OuterColor = 0x01020304u;
    EXPECT_EQ(b.PixelS(0, 0), 0x01020304u);
    b.SetPixelS(0, 0, clBlue32); // outside the clip: ignored
    EXPECT_EQ(b.Pixel(0, 0), clRed32);
    b.SetPixelS(1, 1, 0x800000FFu); // blended
    EXPECT_EQ(b.Pixel(1, 1), BlendReg(0x800000FFu, clRed32));
    b.DrawMode = dmBlend;
    b.MasterAlpha = 77;
    b.SetResampler(std::make_unique<TLinearResampler>());
    TBitmap32 c;
    c.Assign(b);
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.Pixel(1, 1), b.Pixel(1, 1));
    EXPECT_EQ(c.DrawMode, dmBlend);
    EXPECT_EQ(c.MasterAlpha, 77);
    EXPECT_STREQ(c.Resampler().ClassName(), "TLinearResampler");
    c.SetPixel(0, 0, 0);
    EXPECT_EQ(b.Pixel(0, 0), clRed32); // a deep copy
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());

    // A picture over outside memory with padded rows: the bitmap's rows must
    // still lie end to end, as Bits() promises.
    std::vector<uint32_t> memory(4 * 2, 0xDEADBEEFu);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            memory[size_t(4 * y + x)] = Color32(10 * x, y, 0, 255);
    TBitmap32 p;
    p.LoadFromImage(QImage(reinterpret_cast<uchar*>(memory.data()), 3, 2, 16, QImage::Format_ARGB32));
    ASSERT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Bits()[3], Color32(0, 1, 0, 255)); // row 1, column 0 right after row 0
    p.Clear(clWhite32);
    EXPECT_EQ(p.Pixel(2, 1), clWhite32);
}

TEST(TBitmap32Draw, BlockTransferClipsAndBlends) {
    TBitmap32 src, dst;
    Fill(src, 4, 4, clRed32);
    Fill(dst, 8, 8, clBlack32);
    src.DrawTo(dst, 6, 6);
    EXPECT_EQ(dst.Pixel(7, 7), clRed32);
    EXPECT_EQ(dst.Pixel(5, 5), clBlack32);
    src.DrawTo(dst, -2, -2);
    EXPECT_EQ(dst.Pixel(1, 1), clRed32);
    EXPECT_EQ(dst.Pixel(2, 2), clBlack32);

    // Blend with master alpha; the target's clip rectangle limits the writes.
    Fill(dst, 8, 8, clBlack32);
    Fill(src, 4, 4, clWhite32);
    src.DrawMode = dmBlend;
    src.MasterAlpha = 128;
    dst.SetClipRect(Rect(0, 0, 2, 8));
    dst.Draw(0, 0, src);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF808080u);
    EXPECT_EQ(dst.Pixel(2, 0), clBlack32);

    // Merge keeps a half-transparent colour over a clear target.
    Fill(dst, 2, 2, 0);
    Fill(src, 2, 2, 0x80FF0000u);
    src.CombineMode = cmMerge;
    src.MasterAlpha = 255;
    src.DrawTo(dst);
    EXPECT_EQ(dst.Pixel(0, 0), 0x80FF0000u);
}

// Large stretches run in row bands on the thread pool: the bands give the
// very pixels of one pass, also onto a target that shares its pixels.
TEST(TBitmap32Draw, BandedStretchMatchesOnePass) {
    TBitmap32 src;
    Noise(src, 1600, 1200, 7u);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    auto stretched = [&](int n) {
        pool->setMaxThreadCount(n);
        TBitmap32 dst(700, 500);
        TBitmap32 sharing;
        sharing.LoadFromImage(dst.Image());
        src.DrawTo(dst, dst.BoundsRect());
        EXPECT_EQ(sharing.Pixel(3, 3), 0u) << "a bitmap sharing the old pixels keeps them";
        return dst.Image().copy();
    };
    const QImage one = stretched(1);
    const QImage four = stretched(4);
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(one, four);
}

// The rows of a large stretch (hundreds of kB for a wide picture) go with it:
// kept by the thread, they held their pages for as long as it lives.
TEST(TBitmap32Draw, AStretchOfAWidePictureLeavesNoRowsHeld) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1); // this thread does every row
    TBitmap32 src;
    Noise(src, 8000, 60, 11u);
    TBitmap32 dst(3000, 25);
    const size_t before = wctest::allocatedBytes();
    src.DrawTo(dst, dst.BoundsRect());
    const size_t after = wctest::allocatedBytes();
    pool->setMaxThreadCount(threads);
    EXPECT_LT(after, before + (size_t(64) << 10)) << "the stretch's rows stayed";
    // A small stretch after it, on the rows the thread keeps, is as before.
    TBitmap32 small(40, 30), again(40, 30);
    src.DrawTo(small, small.BoundsRect());
    src.DrawTo(again, again.BoundsRect());
    EXPECT_EQ(small.Image(), again.Image());
}

// The calling thread works on the stretch too and hands out its rows in
// runs: with every pool thread busy elsewhere it does them all itself rather
// than waiting for the pool, and the pixels are those of one pass.
TEST(TBitmap32Draw, StretchDoesNotWaitForABusyPool) {
    TBitmap32 src;
    Noise(src, 1600, 1200, 9u);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    TBitmap32 one(700, 500);
    src.DrawTo(one, one.BoundsRect());
    pool->setMaxThreadCount(4);
    QSemaphore hold;
    std::atomic<int> blocking{0};
    for (int i = 0; i < 4; ++i)
        pool->start([&] {
            ++blocking;
            hold.acquire();
        });
    ASSERT_TRUE(wctest::waitFor([&] { return blocking == 4; }));
    TBitmap32 four(700, 500);
    std::atomic<bool> finished{false};
    std::thread stretching([&] {
        src.DrawTo(four, four.BoundsRect());
        finished = true;
    });
    EXPECT_TRUE(wctest::waitFor([&] { return finished.load(); })) << "the stretch waited for the busy pool";
    hold.release(4);
    stretching.join();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(one.Image(), four.Image());
}

// A clip rectangle decides which target pixels are written, never their
// values: the clipped stretch starts its taps at another source pixel (odd
// or even), which the shrink's row layout must not mind. Shrinks by about
// 2 (taps aligned to even source pixels) and by 3 and 1.5, opaque and not.
TEST(TBitmap32Draw, ClippedStretchKeepsThePixels) {
    const struct {
        int sw, sh, dw, dh;
        bool opaque;
    } cases[] = {
        {83, 61, 40, 29, true}, {83, 61, 40, 29, false}, {90, 45, 30, 15, true}, {60, 33, 40, 22, false}};
    for (const auto& c : cases) {
        TBitmap32 src;
        Noise(src, c.sw, c.sh, 5u, c.opaque ? 0xFF000000u : 0u);
        TBitmap32 whole(c.dw, c.dh), clipped(c.dw, c.dh);
        src.DrawTo(whole, whole.BoundsRect());
        for (const TRect clip : {Rect(1, 3, c.dw - 2, c.dh), Rect(2, 0, 7, 5), Rect(c.dw - 3, 1, c.dw, 4)}) {
            clipped.Clear(0);
            clipped.SetClipRect(clip);
            src.DrawTo(clipped, clipped.BoundsRect());
            for (int y = clip.Top; y < clip.Bottom; ++y)
                for (int x = clip.Left; x < clip.Right; ++x)
                    ASSERT_EQ(clipped.Pixel(x, y), whole.Pixel(x, y))
                        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y;
        }
    }
}

// Target rows whose source rows are all opaque are worked out straight from
// the source bytes, the others from premultiplied 16-bit rows: both give
// the very same pixels. One translucent pixel at the left edge sends the
// rows around it the other way; every pixel beyond its reach must not move.
TEST(TBitmap32Draw, OpaqueAndTranslucentRowsAgree) {
    const struct { int sw, sh, dw, dh; } cases[] = {{83, 61, 40, 29}, {90, 45, 30, 15}, {37, 20, 50, 9}};
    for (const auto& c : cases) {
        TBitmap32 src;
        Noise(src, c.sw, c.sh, 11u, 0xFF000000u);
        src.DrawMode = dmOpaque;
        TBitmap32 opaque(c.dw, c.dh), marked(c.dw, c.dh);
        src.DrawTo(opaque, opaque.BoundsRect());
        src.SetPixel(0, c.sh / 2, 0x80FFFFFFu);
        src.DrawTo(marked, marked.BoundsRect());
        const int reach = c.dw * 4 / c.sw + 2; // target columns the marked pixel can reach
        int moved = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                if (x >= reach) {
                    EXPECT_EQ(marked.Pixel(x, y), opaque.Pixel(x, y)) << c.sw << " at " << x << "," << y;
                }
                moved += marked.Pixel(x, y) != opaque.Pixel(x, y);
            }
        EXPECT_GT(moved, 0) << "the marked pixel shows";
    }
}

// StretchTransfer says when every pixel it wrote is opaque, so a caller can
// skip looking; one translucent source pixel anywhere (here in the last band
// of a stretch spread over the thread pool) makes it say no.
TEST(TBitmap32Draw, StretchTransferTellsOpaqueResult) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    for (const int n : {1, 4}) {
        pool->setMaxThreadCount(n);
        TBitmap32 src(1200, 900);
        src.Clear(0xFF204060u);
        src.SetResampler(std::make_unique<TLinearResampler>());
        src.DrawMode = dmOpaque;
        TBitmap32 dst(500, 400);
        EXPECT_TRUE(StretchTransfer(dst, dst.BoundsRect(), src, src.BoundsRect())) << n;
        src.SetPixel(700, 890, 0x40204060u);
        EXPECT_FALSE(StretchTransfer(dst, dst.BoundsRect(), src, src.BoundsRect())) << n;
        EXPECT_LT(dst.Pixel(291, 396) >> 24, 255u) << n;
    }
    pool->setMaxThreadCount(threads);
}

// The linear stretch (16-bit fixed point inside) stays within one level per
// channel of the same filter worked out in doubles: alpha-weighted, widened
// by the reduction factor when shrinking, edge pixels repeated. Pictures
// with every kind of alpha (none, faint, half, opaque) and an opaque one.
TEST(TBitmap32Draw, LinearStretchMatchesDoubleReference) {
    // Weights of the source pixels for target pixel i along one axis.
    auto weights = [](int dstCount, int srcCount, int i) {
        const double scale = double(srcCount) / dstCount, widen = std::max(scale, 1.0);
        const double center = (i + 0.5) * scale;
        std::vector<double> w(size_t(srcCount), 0.0);
        double sum = 0;
        for (int k = int(std::floor(center - 0.5 - widen)) + 1; k <= int(std::floor(center - 0.5 + widen));
             ++k) {
            const double v = std::max(0.0, 1.0 - std::fabs(k + 0.5 - center) / widen);
            w[size_t(std::clamp(k, 0, srcCount - 1))] += v;
            sum += v;
        }
        for (double& v : w)
            v /= sum;
        return w;
    };
    uint32_t noise = 99u;
    auto random = [&] {
        noise = noise * 1664525u + 1013904223u;
        return noise >> 8;
    };
    const struct {
        int sw, sh, dw, dh;
        bool opaque;
    } cases[] = {{37, 23, 17, 11, false}, {41, 29, 9, 5, false},  {13, 9, 31, 20, false},
                 {40, 30, 19, 30, false}, {64, 48, 31, 23, true}, {25, 31, 60, 12, true}};
    for (const auto& c : cases) {
        TBitmap32 src(c.sw, c.sh);
        const int alphas[] = {0, 1, 3, 9, 40, 128, 254, 255};
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) {
                const uint32_t a = c.opaque ? 255u : uint32_t(alphas[random() % 8]);
                src.SetPixel(x, y, (a << 24) | (random() & 0xFFFFFFu));
            }
        src.SetResampler(std::make_unique<TLinearResampler>());
        TBitmap32 dst(c.dw, c.dh);
        src.DrawTo(dst, dst.BoundsRect());
        int worst = 0;
        for (int y = 0; y < c.dh; ++y) {
            const std::vector<double> wy = weights(c.dh, c.sh, y);
            for (int x = 0; x < c.dw; ++x) {
                const std::vector<double> wx = weights(c.dw, c.sw, x);
                double sum[4] = {0, 0, 0, 0}; // alpha-weighted blue, green, red; alpha
                for (int sy = 0; sy < c.sh; ++sy)
                    for (int sx = 0; sx < c.sw; ++sx) {
                        const double w = wy[size_t(sy)] * wx[size_t(sx)];
                        if (w == 0) continue;
                        const TColor32 p = src.Pixel(sx, sy);
                        const double a = double(p >> 24) * w;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += a * double((p >> (8 * k)) & 0xFF);
                        sum[3] += a;
                    }
                TColor32 want = 0;
                if (sum[3] > 1e-9) {
                    for (int k = 0; k < 3; ++k)
                        want |= TColor32(std::lround(sum[k] / sum[3])) << (8 * k);
                    want |= TColor32(std::lround(sum[3])) << 24;
                }
                const TColor32 got = dst.Pixel(x, y);
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst,
                                     std::abs(int((got >> (8 * k)) & 0xFF) - int((want >> (8 * k)) & 0xFF)));
            }
        }
        EXPECT_LE(worst, 1) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

TEST(TBitmap32Draw, StretchNearestAndLinear) {
    TBitmap32 src, dst;
    Fill(src, 2, 1, clRed32);
    src.SetPixel(1, 0, clBlue32);
    Fill(dst, 4, 1, 0);
    src.DrawTo(dst, dst.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), clRed32);
    EXPECT_EQ(dst.Pixel(1, 0), clRed32);
    EXPECT_EQ(dst.Pixel(2, 0), clBlue32);
    EXPECT_EQ(dst.Pixel(3, 0), clBlue32);

    // Linear: pixel centres 0.25, 0.75, 1.25, 1.75 of the source; 0.75 mixes
    // 3/4 red and 1/4 blue (191, 0, 64).
    src.SetResampler(std::make_unique<TLinearResampler>());
    src.DrawTo(dst, dst.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), clRed32);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFFBF0040u);
    EXPECT_EQ(dst.Pixel(2, 0), 0xFF4000BFu);
    EXPECT_EQ(dst.Pixel(3, 0), clBlue32);

    // Shrinking: a transparent pixel adds no colour, only transparency.
    Fill(src, 2, 1, clRed32);
    src.SetPixel(1, 0, 0x0000FF00u);
    Fill(dst, 1, 1, 0);
    src.DrawTo(dst, dst.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), 0x80FF0000u);

    // A target rectangle reaching past the bitmap, and the clip rectangle.
    TBitmap32 q(2, 2);
    q.SetPixel(0, 0, clRed32);
    q.SetPixel(1, 0, clGreen32);
    q.SetPixel(0, 1, clBlue32);
    q.SetPixel(1, 1, clWhite32);
    TBitmap32 t(2, 2);
    q.DrawTo(t, Rect(-1, -1, 3, 3));
    EXPECT_EQ(t.Pixel(0, 0), clRed32);
    EXPECT_EQ(t.Pixel(1, 0), clGreen32);
    EXPECT_EQ(t.Pixel(1, 1), clWhite32);
    t.Clear(0);
    t.SetClipRect(Rect(0, 0, 1, 1));
    q.DrawTo(t, Rect(0, 0, 4, 4));
    EXPECT_EQ(t.Pixel(0, 0), clRed32);
    EXPECT_EQ(t.Pixel(1, 0), 0u);
    EXPECT_EQ(t.Pixel(0, 1), 0u);

    // A target rectangle far larger than the bitmap (a damaged size): only the
    // visible pixels are worked out. Pixel 0 of the 2^30-wide target samples
    // the first source column.
    TBitmap32 wide(2, 1);
    wide.SetPixel(0, 0, clRed32);
    wide.SetPixel(1, 0, clBlue32);
    TBitmap32 view(3, 1);
    wide.DrawTo(view, Rect(0, 0, 1 << 30, 1));
    EXPECT_EQ(view.Pixel(0, 0), clRed32);
    EXPECT_EQ(view.Pixel(2, 0), clRed32);

    // Every resampler keeps a one-colour picture one colour.
    for (int kind = 0; kind < 4; ++kind) {
        Fill(src, 7, 5, 0xFF336699u);
        if (kind == 1) src.SetResampler(std::make_unique<TDraftResampler>());
        if (kind == 2) src.SetResampler(std::make_unique<TKernelResampler>());
        if (kind == 3) src.SetResampler(std::make_unique<TKernelResampler>(std::make_unique<TCubicKernel>()));
        Fill(dst, 19, 3, 0);
        src.DrawTo(dst, dst.BoundsRect());
        EXPECT_EQ(dst.Pixel(0, 0), 0xFF336699u) << kind;
        EXPECT_EQ(dst.Pixel(18, 2), 0xFF336699u) << kind;
        EXPECT_EQ(dst.Pixel(9, 1), 0xFF336699u) << kind;
    }
}

TEST(TBitmap32Draw, TurnsAndFlips) {
    const TColor32 A = 0xFF000001u, B = 0xFF000002u, C = 0xFF000003u, D = 0xFF000004u;
    TBitmap32 b(2, 2);
    b.SetPixel(0, 0, A);
    b.SetPixel(1, 0, B);
    b.SetPixel(0, 1, C);
    b.SetPixel(1, 1, D);
    b.Rotate90(); // clockwise: [[C, A], [D, B]]
    EXPECT_EQ(b.Pixel(0, 0), C);
    EXPECT_EQ(b.Pixel(1, 0), A);
    EXPECT_EQ(b.Pixel(0, 1), D);
    EXPECT_EQ(b.Pixel(1, 1), B);
    b.Rotate270();
    EXPECT_EQ(b.Pixel(0, 0), A);
    EXPECT_EQ(b.Pixel(1, 1), D);
    b.Rotate180();
    EXPECT_EQ(b.Pixel(0, 0), D);
    EXPECT_EQ(b.Pixel(1, 0), C);

    TBitmap32 wide(3, 1);
    wide.SetPixel(0, 0, A);
    wide.SetPixel(2, 0, C);
    wide.Rotate90();
    ASSERT_EQ(wide.Width(), 1);
    ASSERT_EQ(wide.Height(), 3);
    EXPECT_EQ(wide.Pixel(0, 0), A); // the left end goes to the top
    EXPECT_EQ(wide.Pixel(0, 2), C);
    wide.FlipVert();
    EXPECT_EQ(wide.Pixel(0, 0), C);
}

TEST(TBitmap32Draw, RectanglesAndLines) {
    TBitmap32 b;
    Fill(b, 6, 6, clBlack32);
    b.FillRectS(1, 1, 3, 3, clRed32);
    EXPECT_EQ(b.Pixel(2, 2), clRed32);
    EXPECT_EQ(b.Pixel(3, 3), clBlack32); // right and bottom excluded
    b.FillRectTS(0, 0, 6, 1, 0x80FFFFFFu);
    EXPECT_EQ(b.Pixel(5, 0), 0xFF808080u);
    b.FillRect(-5, -5, 100, 100, clBlue32); // held inside the bitmap
    EXPECT_EQ(b.Pixel(5, 5), clBlue32);

    Fill(b, 6, 6, clBlack32);
    b.LineS(0, 2, 3, 2, clWhite32);
    EXPECT_EQ(b.Pixel(2, 2), clWhite32);
    EXPECT_EQ(b.Pixel(3, 2), clBlack32); // the last point only on request
    b.LineS(0, 4, 3, 4, clWhite32, true);
    EXPECT_EQ(b.Pixel(3, 4), clWhite32);
    b.LineS(0, 0, 5, 5, clRed32, true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.Pixel(i, i), clRed32);
    b.LineS(-100, 1, 100, 1, clGreen32); // clipped, no writes outside
    EXPECT_EQ(b.Pixel(5, 1), clGreen32);
    b.FrameRectS(0, 0, 6, 6, clBlue32);
    EXPECT_EQ(b.Pixel(5, 3), clBlue32);
    EXPECT_EQ(b.Pixel(4, 3), clBlack32);
}

TEST(TAffineTransformationTest, MapsAndDraws) {
    TAffineTransformation t;
    t.Rotate(90);
    TFloatPoint p = t.Transform(FloatPoint(1, 0));
    EXPECT_NEAR(p.X, 0, 1e-6);
    EXPECT_NEAR(p.Y, -1, 1e-6);
    t.Translate(10, 5);
    t.Scale(2, 3);
    const TFloatPoint q = t.ReverseTransform(t.Transform(FloatPoint(3, -4)));
    EXPECT_NEAR(q.X, 3, 1e-4);
    EXPECT_NEAR(q.Y, -4, 1e-4);
    t.Scale(0, 0);
    EXPECT_FALSE(t.IsInvertible());

    TBitmap32 src(2, 2), dst(8, 8);
    const TColor32 A = 0xFF0000A0u, B = 0xFF0000B0u, C = 0xFF0000C0u, D = 0xFF0000D0u;
    src.SetPixel(0, 0, A);
    src.SetPixel(1, 0, B);
    src.SetPixel(0, 1, C);
    src.SetPixel(1, 1, D);
    dst.Clear(clBlack32);
    TAffineTransformation m;
    m.SrcRect = FloatRect(0, 0, 2, 2);
    m.Scale(2, 2);
    m.Translate(3, 2);
    Transform(dst, src, m);
    EXPECT_EQ(dst.Pixel(3, 2), A);
    EXPECT_EQ(dst.Pixel(4, 3), A);
    EXPECT_EQ(dst.Pixel(5, 2), B);
    EXPECT_EQ(dst.Pixel(3, 4), C);
    EXPECT_EQ(dst.Pixel(6, 5), D);
    EXPECT_EQ(dst.Pixel(7, 5), clBlack32);
    EXPECT_EQ(dst.Pixel(2, 2), clBlack32);
    // A singular transformation draws nothing instead of dividing by zero.
    TAffineTransformation z;
    z.Scale(0, 0);
    dst.Clear(clBlack32);
    Transform(dst, src, z);
    EXPECT_EQ(dst.Pixel(0, 0), clBlack32);
    // Nor does one whose placement is not a number (a damaged document).
    for (int which = 0; which < 2; ++which) {
        TAffineTransformation n;
        if (which == 0)
            n.Translate(std::nanf(""), 0);
        else
            n.SrcRect = FloatRect(0, 0, std::nanf(""), 2);
        dst.Clear(clBlack32);
        Transform(dst, src, n);
        EXPECT_EQ(dst.Pixel(0, 0), clBlack32) << which;
        EXPECT_EQ(dst.Pixel(7, 7), clBlack32) << which;
    }
}
