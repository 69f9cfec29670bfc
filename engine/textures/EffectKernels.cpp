/*
 * Changes pictures in place: tonal filters, a masked colour overlay, block averaging and a mosaic
 * of square or hexagonal cells. The tonal filters run through ForClip and SetRgb, so they stay
 * inside the clip rectangle and keep alpha. Two of them work from lookup tables; those for
 * ApplyBcs come from BuildBcsTables, which has to run first. The mosaic ignores the clip
 * rectangle: it copies the whole bitmap to a QImage, draws cell borders into a binary mask, labels
 * the open areas between them, paints each label with its mean colour and copies the result back.
 */
#include "EffectKernels.h"

#include "Exception.h"
#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The weights add up to 256, so the shift by 8 maps white to exactly 255 and a grey pixel to its
// own value.
inline int Luma(int r, int g, int b) {
    return (61 * r + 174 * g + 21 * b) >> 8;
}

// Visits every pixel of the clip rectangle.
template <class F> void ForClip(TBitmap32& bitmap, F f) {
    const TRect c = bitmap.ClipRect();
    for (int y = c.Top; y < c.Bottom; ++y) {
        TColor32* p = bitmap.ScanLine(y);
        for (int x = c.Left; x < c.Right; ++x)
            f(p[x]);
    }
}

// Alpha is read from the old pixel before it is overwritten, so colour changes leave transparency
// alone.
inline void SetRgb(TColor32& p, int r, int g, int b) {
    p = Color32(r, g, b, AlphaComponent(p));
}

} // namespace

int ClampInt(int low, int value, int high) {
    return value < low ? low : (value > high ? high : value);
}

TPoint PointDelta(const TPoint& a, const TPoint& b) {
    return TPoint{b.X - a.X, b.Y - a.Y};
}

// The angle is in degrees. Only the rotated offset is rounded, then added to the whole-number
// centre: {10, 0} turned by 90 about {5, 5} has the offset (5, -5), which becomes (5, 5) and gives
// {10, 10}.
TPoint MosaicRotatePoint(const TPoint& p, const TPoint& c, double angle) {
    const double a = angle * M_PI / 180.0;
    const double dx = p.X - c.X, dy = p.Y - c.Y;
    const double cs = std::cos(a), sn = std::sin(a);
    return TPoint{c.X + RoundInt(cs * dx - sn * dy), c.Y + RoundInt(sn * dx + cs * dy)};
}

void ApplyGrayScale(TBitmap32& bitmap) {
    ForClip(bitmap, [](TColor32& p) {
        const int l = Luma(RedComponent(p), GreenComponent(p), BlueComponent(p));
        SetRgb(p, l, l, l);
    });
}

void ApplyNegative(TBitmap32& bitmap) {
    ForClip(bitmap, [](TColor32& p) {
        SetRgb(p, 255 - RedComponent(p), 255 - GreenComponent(p), 255 - BlueComponent(p));
    });
}

void ApplyOldPhoto(TBitmap32& bitmap, int amount) {
    // Beyond 255 either way the amount acts as 255; holding it there first keeps
    // the most negative amount from overflowing when negated.
    amount = ClampInt(-255, amount, 255);
    const int a = amount > 0 ? amount : -amount;
    ForClip(bitmap, [&](TColor32& p) {
        const int l = Luma(RedComponent(p), GreenComponent(p), BlueComponent(p));
        // Grey is spread into a warm tint by fixed offsets: red rises by 49, green drops by 14,
        // blue by 56. The thresholds are where each sum would leave 0..255, for example 206 + 49 =
        // 255.
        int c[3] = {l > 206 ? 255 : l + 49, l > 13 ? l - 14 : 0, l > 55 ? l - 56 : 0};
        for (int& v : c) {
            // A positive amount moves each channel towards 255, a negative one towards 0, and 0
            // keeps the plain tint. The shift by 8 stops just short of the end: at 255, a channel
            // of 0 becomes 65025 >> 8 = 254.
            if (amount > 0)
                v = v + (((255 - v) * a) >> 8);
            else if (amount < 0)
                v = v - ((v * a) >> 8);
        }
        SetRgb(p, c[0], c[1], c[2]);
    });
}

// The weight of the colour is its alpha less b, so a larger b lets more of the old pixel through.
// Full weight stores the colour whole, alpha included; partial weights change only the three
// colour channels.
void BlendMaskPixel(TColor32& pixel, TColor32 colour, int b) {
    const int w = ClampInt(0, AlphaComponent(colour) - b, 255);
    if (w == 255) {
        pixel = colour;
        return;
    }
    if (w == 0) return;
    // Both products are cut to whole numbers separately, so a blend of equal values can come out
    // slightly darker: 255 with 255 at w = 128 gives 126 + 127 = 253. The early exits for 255 and
    // 0 avoid that loss at the ends.
    auto mix = [&](int old, int c) { return (((255 - w) * old) >> 8) + ((w * c) >> 8); };
    SetRgb(pixel, mix(RedComponent(pixel), RedComponent(colour)),
           mix(GreenComponent(pixel), GreenComponent(colour)),
           mix(BlueComponent(pixel), BlueComponent(colour)));
}

// The mask is laid unscaled at the top left of the bitmap's clip rectangle, and pixels outside the
// overlap stay as they are. In mode 1 a bright mask pixel holds the colour back; in other modes a
// dark one does.
void ApplyVignette(TBitmap32& bitmap, const TBitmap32& mask, TColor32 colour, int mode) {
    if (mask.Empty() || bitmap.Empty()) return;
    const TRect bc = bitmap.ClipRect();
    TRect area;
    if (!IntersectRect(area, OffsetRectCopy(mask.ClipRect(), bc.Left, bc.Top), bc)) return;
    for (int i = 0; i < area.Height(); ++i) {
        TColor32* dp = bitmap.ScanLine(area.Top + i);
        if (i >= mask.Height()) break;
        const TColor32* mp = mask.ScanLine(i);
        for (int j = 0; j < area.Width() && j < mask.Width(); ++j) {
            const int l = Luma(RedComponent(mp[j]), GreenComponent(mp[j]), BlueComponent(mp[j]));
            BlendMaskPixel(dp[area.Left + j], colour, mode == 1 ? l : 255 - l);
        }
    }
}

void ApplyHsl(TBitmap32& bitmap, int H, int S, int L) {
    H = ClampInt(-180, H, 180);
    S = ClampInt(-255, S, 255);
    L = ClampInt(-255, L, 255);
    // Positive saturation grows exponentially: 1 becomes 15 and 255 becomes 2923, which adds about
    // eleven times the old saturation before clamping. Negative values stay linear.
    if (S > 0) S = RoundInt(14.5 * std::pow(1.7, S / 25.5));
    // Lightness is applied through this table to the finished channels, not to l, so it does not
    // affect the hue and saturation arithmetic below.
    int T[256];
    for (int i = 0; i < 256; ++i) {
        if (L < 0) {
            const int a = -L;
            T[i] = ClampInt(0, i - ((a * i) >> 8), 255);
        } else {
            T[i] = ClampInt(0, i + (((255 - i) * L) >> 8), 255);
        }
    }
    ForClip(bitmap, [&](TColor32& p) {
        const int R = RedComponent(p), G = GreenComponent(p), B = BlueComponent(p);
        // The sector offset follows the largest channel: 0 for red, 120 for green, 240 for blue. n
        // is the difference of the other two times 60, so n / d moves the hue by at most 60
        // degrees either way.
        int lo = R, hi = G, offset = 120, n = (B - R) * 60;
        if (R > G) {
            lo = G;
            hi = R;
            offset = 0;
            n = (G - B) * 60;
        }
        if (B > hi) {
            hi = B;
            offset = 240;
            n = (R - G) * 60;
        } else if (B < lo) {
            lo = B;
        }
        const int sum = hi + lo, d = hi - lo;
        int l = sum >> 1, h, s;
        if (d == 0) {
            h = H;
            s = 0;
        } else {
            // Neither divisor can be 0 here: d > 0 means sum > 0, and sum is at most 510, so 512 -
            // sum is at least 2.
            s = l < 128 ? (d * 255) / sum : (d * 255) / (512 - sum);
            h = n / d + H + offset;
            if (S > 0)
                s = s + ((s * S) >> 8);
            else if (S < 0)
                s = s - ((s * -S) >> 8);
        }
        l = ClampInt(0, l, 255);
        s = ClampInt(0, s, 255);
        // One turn is enough. The hue before this lies between -60 and 300 and H within 180 either
        // way, so the total stays between -240 and 480.
        if (h > 359)
            h -= 360;
        else if (h < 0)
            h += 360;
        if (s == 0) {
            SetRgb(p, T[l], T[l], T[l]);
            return;
        }
        // m2 and m1 are the two end levels of the channels, scaled by 255. q runs between them
        // over 60 degrees, hence the divisor 15300 = 60 * 255. Pure red gives l = 127, s = 255, m2
        // = 64770 and m1 = 127.
        const int m2 = l < 128 ? l * (s + 255) : (l + s) * 255 - l * s;
        const int m1 = 511 * l - m2;
        const int e = m2 - m1;
        auto q = [&](int x) { return (m1 * 60 + e * x) / 15300; };
        int r, g, b;
        // This sector divides by 255 while the other five shift by 8, which can give a level one
        // lower: 64770 / 255 is 254, but 64770 >> 8 is 253. Making them alike would change
        // existing output.
        if (h < 60) {
            r = m2 / 255;
            g = q(h);
            b = m1 / 255;
        } else if (h < 120) {
            r = q(120 - h);
            g = m2 >> 8;
            b = m1 >> 8;
        } else if (h < 180) {
            r = m1 >> 8;
            g = m2 >> 8;
            b = q(h - 120);
        } else if (h < 240) {
            r = m1 >> 8;
            g = q(240 - h);
            b = m2 >> 8;
        } else if (h < 300) {
            r = q(h - 240);
            g = m1 >> 8;
            b = m2 >> 8;
        } else {
            r = m2 >> 8;
            g = m1 >> 8;
            b = q(360 - h);
        }
        // The clamps keep the table index within 0..255 whatever the rounding above gives.
        SetRgb(p, T[ClampInt(0, r, 255)], T[ClampInt(0, g, 255)], T[ClampInt(0, b, 255)]);
    });
}

// Fills both tables so that ApplyBcs needs only lookups and one addition per channel. With b, c
// and s all 0 the factors are 256, 256 and 1, and pixels come out unchanged.
void BuildBcsTables(TBCSCorrectLut& lut, int b, int c, int s) {
    const int kb = TruncInt((b / 100.0 + 1.0) * 256.0);
    const int ks = TruncInt((s / 100.0 + 1.0) * 256.0);
    // At 100 either way the cosine would reach 0, and a positive contrast would divide by it.
    c = ClampInt(-99, c, 99);
    const double phi = c * M_PI / 200.0;
    // The slope is 1 at c = 0 and turns about level 170, which stays fixed. At c = 50 it is about
    // 1.414, so 180 becomes 184.
    const double f = c > 0 ? 1.0 / std::cos(phi) : std::cos(phi);
    for (int i = 0; i < 256; ++i)
        lut.CLut[size_t(i)] = ClampInt(0, RoundInt((i - 170) * f + 170), 255);
    // Brightness is applied first and its clamped result looked up in the contrast table, so CLut
    // must be complete by now. The term 256 - kb makes the scaling pivot at level 1: with kb =
    // 384, 101 becomes 151.
    for (int j = 0; j < 256; ++j)
        lut.BCLut[size_t(j)] = lut.CLut[size_t(ClampInt(0, int((int64_t(kb) * j + 256 - kb) >> 8), 255))];
    // SLut holds two tables: entries from 768 on give the scaled channel value, and the first 768,
    // filled below, give the part that depends on the pixel's mean.
    for (int v = 0; v < 256; ++v)
        lut.SLut[size_t(768 + v)] = int32_t((int64_t(ks) * (v + 1)) >> 8);
    for (int k = 0; k < 256; ++k) {
        const int32_t val = k - lut.SLut[size_t(768 + k)];
        // The index is R + G + B, so three neighbouring sums share the mean k and no division is
        // needed per pixel. The largest sum, 765, falls within the entries for k = 255.
        lut.SLut[size_t(3 * k)] = lut.SLut[size_t(3 * k + 1)] = lut.SLut[size_t(3 * k + 2)] = val;
    }
}

void ApplyBcs(TBitmap32& bitmap, const TBCSCorrectLut& table) {
    const TBCSCorrectLut lut = table; // private copy
    const int32_t* S = &lut.SLut[768];
    ForClip(bitmap, [&](TColor32& p) {
        const int R = RedComponent(p), G = GreenComponent(p), B = BlueComponent(p);
        // base + S[v] stretches a channel's distance from the mean. With s = 50, the pixel (200,
        // 100, 60) has mean 120 and base 120 - 181 = -61, which gives (240, 90, 30). The sum can
        // leave 0..255, so it is clamped before the BCLut lookup.
        const int64_t base = lut.SLut[size_t(R + G + B)];
        auto ch = [&](int v) { return lut.BCLut[size_t(std::clamp<int64_t>(base + S[v], 0, 255))]; };
        SetRgb(p, ch(R), ch(G), ch(B));
    });
}

void ApplyPixelize(TBitmap32& bitmap, int bw, int bh) {
    // A block size of 0 from a damaged document would divide by zero.
    bw = std::max(bw, 1);
    bh = std::max(bh, 1);
    const TRect c = bitmap.ClipRect();
    // The last column and the last row of the clip rectangle are left out and keep their pixels; a
    // rectangle one pixel wide is not changed at all.
    const int W = c.Width() - 1;
    if (W <= 0) return;
    // A narrower block takes the columns left over: W = 10 with bw = 4 gives two full blocks and
    // one of 2 columns. The mean must therefore divide by rest, not bw, for that last block.
    const int full = W / bw, rest = W % bw;
    const int blocks = full + (rest > 0 ? 1 : 0);
    std::vector<int64_t> sums(size_t(blocks) * 4);
    for (int top = c.Top; top < c.Bottom - 1; top += bh) {
        const int bottom = std::min(top + bh, c.Bottom - 1);
        const int k = bottom - top;
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const TColor32* p = bitmap.ScanLine(y);
            for (int x = 0; x < W; ++x) {
                const TColor32 v = p[c.Left + x];
                int64_t* s = &sums[size_t(x / bw) * 4];
                s[0] += RedComponent(v);
                s[1] += GreenComponent(v);
                s[2] += BlueComponent(v);
                s[3] += AlphaComponent(v);
            }
        }
        std::vector<TColor32> means(static_cast<size_t>(blocks));
        for (int i = 0; i < blocks; ++i) {
            const int64_t n = int64_t(i < full ? bw : rest) * k;
            const int64_t* s = &sums[size_t(i) * 4];
            means[size_t(i)] = Color32(int(s[0] / n), int(s[1] / n), int(s[2] / n), int(s[3] / n));
        }
        // A band is written only after all its rows have been summed, so no mean includes pixels
        // already replaced. Alpha is averaged like the colours.
        for (int y = top; y < bottom; ++y) {
            TColor32* p = bitmap.ScanLine(y);
            for (int x = 0; x < W; ++x)
                p[c.Left + x] = means[size_t(x / bw)];
        }
    }
}

// ---------------------------------------------------------------------------
// Mosaic

int LabelMaskRegions(TBinaryMask& mask, TIndexMask& index) {
    const int w = mask.w, h = mask.h;
    index.ChangeResolution(w, h, 0);
    int label = 0;
    int64_t seed = 0; // row-major position of the previous seed
    const int64_t total = int64_t(w) * h;
    // The fronts grow as needed: a fixed cap would drop cells of large regions.
    std::vector<TPoint> a, b;
    while (true) {
        ++label;
        // The search goes on from the last seed rather than from the start, so all the searches
        // together pass over the mask once.
        int64_t pos = seed + 1;
        while (pos < total && !mask.ReadCell(int(pos % w), int(pos / w)))
            ++pos;
        if (pos >= total) return label;
        seed = pos;
        std::vector<TPoint>* building = &a;
        // Marking a cell as soon as it is visited keeps it from entering a front twice. The lambda
        // holds building by reference, so redirecting that pointer changes where new cells are
        // collected.
        auto visit = [&](int x, int y) {
            if (x < 0 || x > w - 1 || y > h - 1) return;
            if (!mask.ReadCell(x, y)) return;
            index.cells[size_t(y)][size_t(x)] = label;
            mask.WriteCell(x, y, false);
            building->push_back(TPoint{x, y});
        };
        a.clear();
        visit(int(pos % w), int(pos / w));
        std::vector<TPoint>* current = &a;
        std::vector<TPoint>* next = &b;
        while (true) {
            next->clear();
            building = next;
            for (size_t i = 0; i < current->size(); ++i) {
                const TPoint e = (*current)[i];
                // Only the first cell of a front looks left and none looks up, which is why visit
                // has no test for y < 0. Open cells not reached this way become seeds of later
                // labels.
                if (i == 0) visit(e.X - 1, e.Y);
                visit(e.X, e.Y + 1);
                visit(e.X + 1, e.Y);
            }
            if (next->empty()) break;
            std::swap(current, next);
        }
    }
}

// Labels outside 1..n are not counted, and target pixels with such labels or beyond the index
// become black, as border lines do. A label without pixels, such as the unused last one from
// LabelMaskRegions, must not reach the division.
void AverageMosaicCells(int n, const TIndexMask& index, const TPixels& src, TPixels& dst) {
    if (n < 0) n = 0;
    std::vector<int64_t> sr(size_t(n) + 1), sg(size_t(n) + 1), sb(size_t(n) + 1), cnt(size_t(n) + 1);
    for (int y = 0; y < index.h; ++y)
        for (int x = 0; x < index.w; ++x) {
            const int l = index.cells[size_t(y)][size_t(x)];
            if (l <= 0 || l > n) continue;
            uint8_t r, g, b;
            src.ReadPixel(x, y, r, g, b);
            sr[size_t(l)] += r;
            sg[size_t(l)] += g;
            sb[size_t(l)] += b;
            ++cnt[size_t(l)];
        }
    for (size_t l = 1; l <= size_t(n); ++l)
        if (cnt[l] > 0) {
            sr[l] /= cnt[l];
            sg[l] /= cnt[l];
            sb[l] /= cnt[l];
        } else {
            sr[l] = sg[l] = sb[l] = 0;
        }
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
            int l = (y < index.h && x < index.w) ? index.cells[size_t(y)][size_t(x)] : 0;
            if (l < 0 || l > n) l = 0;
            if (l == 0)
                dst.WritePixelAA(x, y, 0, 0, 0);
            else
                dst.WritePixelAA(x, y, uint8_t(sr[size_t(l)]), uint8_t(sg[size_t(l)]),
                                 uint8_t(sb[size_t(l)]));
        }
}

namespace {

TPoint Add(const TPoint& a, const TPoint& b) {
    return TPoint{a.X + b.X, a.Y + b.Y};
}
TPoint Mul(int k, const TPoint& a) {
    return TPoint{k * a.X, k * a.Y};
}

// Draws the segment p->q shifted by o, unless it lies wholly outside the grid.
void Segment(TBinaryMask& mask, const TPoint& p, const TPoint& q, const TPoint& o, int width) {
    const int64_t x1 = int64_t(p.X) + o.X, y1 = int64_t(p.Y) + o.Y, x2 = int64_t(q.X) + o.X,
                  y2 = int64_t(q.Y) + o.Y;
    // The margin allows for line thickness. On a grid 100 wide with width 3 it is 4, so a vertical
    // line at x = 103 is still drawn and one at 104 is skipped. The sums are 64-bit because
    // shifted corners may lie far outside.
    const int64_t pad = std::abs(int64_t(width)) + 1;
    if (std::max(x1, x2) + pad < 0 || std::min(x1, x2) - pad >= mask.w || std::max(y1, y2) + pad < 0 ||
        std::min(y1, y2) - pad >= mask.h)
        return;
    mask.DrawLine(int(x1), int(y1), int(x2), int(y2), width, false);
}

} // namespace

// Nothing is written to bmp until SaveBMP at the end, so an exception on the way leaves the
// picture unchanged. A type other than 0 or 1 draws no border and leaves the picture undivided.
void RenderMosaicCells(QImage& bmp, int count, double angle, int width, int type, bool smooth) {
    TPixels P;
    P.LoadBMP(bmp, 1);
    const int w = P.w, h = P.h;
    TPixels Q;
    Q.CreateEmpty(w, h, 255, smooth ? 2 : 1);
    TIndexMask index;
    index.ChangeResolution(w, h, 0);
    TBinaryMask border;
    border.ChangeResolution(w, h, true);
    const double area = double(w) * double(h) / double(count);
    // No cells (count 0 or below): nothing sensible to draw, and the picture
    // must stay as it was.
    if (!std::isfinite(area) || area <= 0) throw Exception(QStringLiteral("Mosaic cell count out of range"));
    const int maxSide = std::max(w, h);
    if (type == 0) {
        // The side of a square with the wanted area: 800 x 600 in 300 cells gives 1600 pixels per
        // cell and t = 40.
        const int t = RoundInt(std::sqrt(area));
        if (t < 1) throw Exception(QStringLiteral("Mosaic cell side below 1"));
        const TPoint c{t / 2, t / 2};
        const TPoint V0 = MosaicRotatePoint({0, 0}, c, angle), V1 = MosaicRotatePoint({t, 0}, c, angle),
                     V2 = MosaicRotatePoint({t, t}, c, angle), V3 = MosaicRotatePoint({0, t}, c, angle);
        const TPoint A = PointDelta(V0, V1), B = PointDelta(V0, V3);
        // The grid reaches about twice the longer side in each direction from the origin, so it
        // still covers the picture when rotated; for 800 and t = 40 that is 40 cells each way.
        const int n = RoundInt(2.0 * maxSide / t);
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j) {
                const TPoint O = Add(Mul(j, A), Mul(i, B));
                // Each square draws just two sides; the neighbours one step along A and B supply
                // the other two.
                Segment(border, V0, V1, O, width);
                Segment(border, V1, V2, O, width);
            }
    } else if (type == 1) {
        // Solves the area of a regular hexagon, 3 * sqrt(3) / 2 * t * t, for its side: 1600 pixels
        // give t = 25, with a = 12 and half height k = 22.
        const int t = RoundInt(std::sqrt(2.0 * area / (3.0 * std::sqrt(3.0))));
        if (t < 1) throw Exception(QStringLiteral("Mosaic cell side below 1"));
        const int a = t / 2;
        const int k = RoundInt(std::sqrt(3.0) * t / 2.0);
        const TPoint c{t + a / 2, k};
        TPoint V[6] = {{a, 0}, {a + t, 0}, {2 * t, k}, {a + t, 2 * k}, {a, 2 * k}, {0, k}};
        for (auto& v : V)
            v = MosaicRotatePoint(v, c, angle);
        const TPoint origin{-a, -k};
        // Before rotation A is (a + t, -k), one column to the right and half a cell up, and B is
        // (0, 2k), one cell down. Three sides per hexagon are enough, since neighbours draw the
        // rest.
        const TPoint A = PointDelta(V[5], V[1]), B = PointDelta(V[0], V[4]);
        const int n = RoundInt(std::sqrt(2.0) * maxSide / t);
        for (int i = -n - 1; i <= n - 1; ++i)
            for (int j = -n - 1; j <= n - 1; ++j) {
                const TPoint O = Add(origin, Add(Mul(j, A), Mul(i, B)));
                Segment(border, V[0], V[1], O, width);
                Segment(border, V[1], V[2], O, width);
                Segment(border, V[2], V[3], O, width);
            }
    }
    // All lines have to be in the mask by now, because labelling clears it as it goes.
    const int labels = LabelMaskRegions(border, index);
    AverageMosaicCells(labels, index, P, Q);
    Q.SaveBMP(bmp);
}

void ApplyMosaic(TBitmap32& bitmap, int count, double angle, int lineWidth, int cellType, bool smooth) {
    if (bitmap.Empty()) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    QImage bmp(w, h, QImage::Format_BGR888);
    // Rows are fetched one by one because QImage pads each to a multiple of four bytes, so the
    // pixel data is not continuous at every width.
    for (int y = 0; y < h; ++y) {
        const TColor32* s = bitmap.ScanLine(y);
        uchar* d = bmp.scanLine(y);
        for (int x = 0; x < w; ++x) {
            d[3 * x] = BlueComponent(s[x]);
            d[3 * x + 1] = GreenComponent(s[x]);
            d[3 * x + 2] = RedComponent(s[x]);
        }
    }
    // The cells are drawn into this separate copy, so bmp stays intact as the fallback for the
    // catch below.
    QImage work = bmp.copy();
    try {
        RenderMosaicCells(work, count, angle, lineWidth, cellType, smooth);
    } catch (...) {
        // Any failure leaves the picture as it was (with opaque alpha).
        work = bmp;
    }
    for (int y = 0; y < h; ++y) {
        const uchar* s = work.constScanLine(y);
        TColor32* d = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x)
            d[x] = Color32(s[3 * x + 2], s[3 * x + 1], s[3 * x], 255);
    }
}
