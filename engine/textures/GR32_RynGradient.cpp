/*
 * Renders a two-colour gradient in two steps. The settings are first turned into a ramp of 256
 * colours; then each pixel of a small bitmap picks a ramp entry, by its distance from a centre for
 * the radial styles and by a formula of its coordinates for the rest. The writers change settings
 * only, so the bitmap follows them at the next Draw, which the stretching overload runs itself
 * before it fills its destination.
 */
#include "GR32_RynGradient.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>

TGR32_Gradient::TGR32_Gradient() : FBitmap(std::make_unique<TBitmap32>()) {}

TGR32_Gradient::~TGR32_Gradient() = default;

void TGR32_Gradient::SetColor1(TColor32 v) {
    if (v != FColor1) StoreColor1(v);
}
void TGR32_Gradient::SetColor2(TColor32 v) {
    if (v != FColor2) StoreColor2(v);
}
void TGR32_Gradient::SetStyle(TGR32_GradientStyle v) {
    if (v != FStyle) StoreStyle(v);
}
void TGR32_Gradient::SetShift(int v) {
    // Clamped before the comparison and the cast: 200 put straight into a signed byte would become
    // -56, and a repeated 200 counts as no change.
    v = std::clamp(v, -100, 100);
    if (v != FShift) StoreShift(TGR32_GradientShift(v));
}
void TGR32_Gradient::SetRotation(int v) {
    v = std::clamp(v, -100, 100);
    if (v != FRotation) StoreRotation(TGR32_GradientRotation(v));
}
void TGR32_Gradient::SetReverse(bool v) {
    if (v != FReverse) StoreReverse(v);
}

void TGR32_Gradient::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TGR32_Gradient*>(&Source);
    if (!s || s == this) return;
    // The bitmap is not copied: it keeps its last picture until this object is drawn again.
    SetColor1(s->FColor1);
    SetColor2(s->FColor2);
    SetStyle(s->FStyle);
    SetShift(s->FShift);
    SetRotation(s->FRotation);
    SetReverse(s->FReverse);
}

bool TGR32_Gradient::EqualsEx(const TPersistent* Source) const {
    const auto* s = dynamic_cast<const TGR32_Gradient*>(Source);
    return s && s->FColor1 == FColor1 && s->FColor2 == FColor2 && s->FStyle == FStyle &&
           s->FShift == FShift && s->FRotation == FRotation && s->FReverse == FReverse;
}

std::array<TColor32, 256> TGR32_Gradient::BuildRamp() const {
    TColor32 c1 = FColor1, c2 = FColor2;
    if (FReverse) std::swap(c1, c2);
    int A[3] = {RedComponent(c1), GreenComponent(c1), BlueComponent(c1)};
    int B[3] = {RedComponent(c2), GreenComponent(c2), BlueComponent(c2)};
    // Shift moves one end towards the other before the differences are taken. With ends 0 and 200,
    // a shift of 50 starts the ramp at 100, -50 ends it at 100, and 100 leaves a single colour.
    for (int c = 0; c < 3; ++c) {
        if (FShift > 0)
            A[c] += MulDiv(B[c] - A[c], FShift, 100);
        else if (FShift < 0)
            B[c] += MulDiv(B[c] - A[c], FShift, 100);
    }
    int D[3];
    for (int c = 0; c < 3; ++c)
        D[c] = B[c] - A[c];
    // The size of g is the length of the part that runs backwards: a rotation of 20 gives 51. Zero
    // needs its own branch, since both others would divide by it.
    const int g = MulDiv(255, FRotation, 100);
    std::array<TColor32, 256> T{};
    auto put = [&](int i, int r, int gg, int b) { T[size_t(i)] = Color32(r, gg, b, 255); };
    if (g == 0) {
        for (int i = 0; i < 256; ++i)
            put(i, A[0] + D[0] * i / 255, A[1] + D[1] * i / 255, A[2] + D[2] * i / 255);
    } else if (g > 0) {
        // At g = 51 the entries climb from A, entry 204 is exactly B, and the rest fall back to A
        // at 255. At g = 255 m is 0 and the first loop is empty, so nothing is divided by it.
        const int m = 255 - g;
        for (int i = 0; i < m; ++i)
            put(i, A[0] + D[0] * i / m, A[1] + D[1] * i / m, A[2] + D[2] * i / m);
        for (int i = m; i < 256; ++i)
            put(i, A[0] + D[0] * (255 - i) / g, A[1] + D[1] * (255 - i) / g, A[2] + D[2] * (255 - i) / g);
    } else {
        // At k = 51 the ramp starts at B, reaches A at entry 51 and returns to B at 255. At k =
        // 255 the second loop is empty, so n is never 0.
        const int k = -g;
        for (int i = 0; i <= k; ++i)
            put(i, B[0] - D[0] * i / k, B[1] - D[1] * i / k, B[2] - D[2] * i / k);
        for (int i = k + 1; i < 256; ++i) {
            const int n = 255 - k;
            put(i, B[0] - D[0] * (255 - i) / n, B[1] - D[1] * (255 - i) / n, B[2] - D[2] * (255 - i) / n);
        }
    }
    return T;
}

namespace {

// Offsets of a 362-cell side from its centre: the two halves mirror each other.
inline int Mirror(int v) {
    // For v in 0 .. 361 the result falls from 180 to 0 and rises again to 180; cells 180 and 181
    // both count as the centre.
    return v <= 180 ? 180 - v : v - 181;
}

} // namespace

void TGR32_Gradient::Draw() {
    const std::array<TColor32, 256> T = BuildRamp();
    TBitmap32& bmp = *FBitmap;
    bmp.Clear(FColor1);
    // Index of the radial styles: the rounded distance. The root is taken
    // per pixel: a table of every root up to 256 x 256 would hold 256 kB for
    // the rest of the run to spare about a millisecond a drawing.
    int sq[181];
    for (int i = 0; i <= 180; ++i)
        sq[i] = i * i;
    // dxOf and dyOf must return 0 .. 180, the range of sq. The farthest cell, 180 by 180, is
    // 254.56 away and rounds to 255, the last entry.
    auto radial = [&](int w, int h, auto dxOf, auto dyOf) {
        bmp.SetSize(w, h);
        for (int y = 0; y < h; ++y) {
            TColor32* p = bmp.ScanLine(y);
            const int dy2 = sq[dyOf(y)];
            for (int x = 0; x < w; ++x)
                p[x] = T[size_t(std::min(int(Round(std::sqrt(double(sq[dxOf(x)] + dy2)))), 255))];
        }
    };
    // The formulas below stay within 0 .. 255 at the sizes passed with them, so a size and its
    // formula must be changed together.
    auto grid = [&](int w, int h, auto index) {
        bmp.SetSize(w, h);
        for (int y = 0; y < h; ++y) {
            TColor32* p = bmp.ScanLine(y);
            for (int x = 0; x < w; ++x)
                p[x] = T[size_t(std::clamp(index(x, y), 0, 255))];
        }
    };
    auto id = [](int v) { return v; };
    auto inv = [](int v) { return 180 - v; };
    switch (FStyle) {
    case gsRadialC:
        radial(362, 362, Mirror, Mirror);
        break;
    case gsRadialT:
        radial(362, 181, Mirror, id);
        break;
    case gsRadialB:
        radial(362, 181, Mirror, inv);
        break;
    case gsRadialL:
        radial(181, 362, id, Mirror);
        break;
    case gsRadialR:
        radial(181, 362, inv, Mirror);
        break;
    case gsRadialTL:
        radial(181, 181, id, id);
        break;
    case gsRadialTR:
        radial(181, 181, inv, id);
        break;
    case gsRadialBL:
        radial(181, 181, id, inv);
        break;
    case gsRadialBR:
        radial(181, 181, inv, inv);
        break;
    case gsLinearH:
        grid(256, 1, [](int x, int) { return x; });
        break;
    case gsLinearV:
        grid(1, 256, [](int, int y) { return y; });
        break;
    case gsReflectedH:
        grid(1, 512, [](int, int y) { return y < 256 ? 255 - y : y - 256; });
        break;
    case gsReflectedV:
        grid(512, 1, [](int x, int) { return x < 256 ? 255 - x : x - 256; });
        break;
    case gsDiagonalLF:
        grid(128, 129, [](int x, int y) { return x + y; });
        break;
    case gsDiagonalLB:
        grid(128, 129, [](int x, int y) { return y - x + 127; });
        break;
    case gsDiagonalRF:
        grid(256, 256, [](int x, int y) { return x + y <= 254 ? 255 - x - y : x + y - 255; });
        break;
    case gsCustom:
    case gsDiagonalRB:
        grid(256, 256, [](int x, int y) { return std::abs(x - y); });
        break;
    case gsArrowL:
        grid(129, 256, [](int x, int y) { return y < 128 ? 255 - y - x : y - x; });
        break;
    case gsArrowR:
        grid(129, 256, [](int x, int y) { return y < 128 ? x - y + 127 : x + y - 128; });
        break;
    case gsArrowU:
        grid(256, 129, [](int x, int y) { return x < 128 ? 255 - y - x : x - y; });
        break;
    case gsArrowD:
        grid(256, 129, [](int x, int y) { return x < 128 ? y - x + 127 : y + x - 128; });
        break;
    // The four middle pixels get entry 1 and the corners 255.
    case gsDiamond:
        grid(256, 256, [](int x, int y) {
            if (y < 128) return x < 128 ? 255 - y - x : x - y;
            return x < 128 ? y - x : y + x - 255;
        });
        break;
    case gsButterfly:
        grid(256, 256, [](int x, int y) {
            if (y < 128) return x < 128 ? x - y + 128 : 383 - y - x;
            return x < 128 ? y + x - 128 : y - x + 128;
        });
        break;
    }
}

void TGR32_Gradient::Draw(TBitmap32& Dest, const TRect& R) {
    Draw();
    Dest.SetSize(R.Width(), R.Height());
    if (Dest.Empty()) return;
    FBitmap->DrawMode = dmOpaque;
    FBitmap->DrawTo(Dest, Dest.BoundsRect());
}
