/*
 * Keeps a 2 x 3 matrix from source to destination coordinates and draws one bitmap into another
 * through it. Every move, scale, turn and skew is multiplied onto the matrix, so they take effect
 * in the order of the calls. Drawing maps the source rectangle forward to find the destination
 * area, then takes each pixel of that area back through the inverse to sample the source, which
 * leaves no holes when enlarging. A matrix without a usable inverse therefore draws nothing.
 */
#include "TAffineTransformation.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

void Multiply(double (&m)[2][3], const double (&n)[2][3]) {
    // m = n · m (n applied after m).
    double r[2][3];
    // The result needs its own array because the old values of m are read throughout.
    // Translate(10, 0) followed by Scale(2, 2) gives an x offset of 2 * 10 = 20, so x = 1 lands on
    // 22; the other order gives 12.
    for (int i = 0; i < 2; ++i) {
        r[i][0] = n[i][0] * m[0][0] + n[i][1] * m[1][0];
        r[i][1] = n[i][0] * m[0][1] + n[i][1] * m[1][1];
        // Only this column adds an offset of n, since the unstored third row is 0 0 1.
        r[i][2] = n[i][0] * m[0][2] + n[i][1] * m[1][2] + n[i][2];
    }
    std::copy(&r[0][0], &r[0][0] + 6, &m[0][0]);
}

} // namespace

// Resets the matrix alone; SrcRect keeps its value.
void TAffineTransformation::Clear() {
    const double id[2][3] = {{1, 0, 0}, {0, 1, 0}};
    std::copy(&id[0][0], &id[0][0] + 6, &M[0][0]);
}

void TAffineTransformation::Translate(TFloat dx, TFloat dy) {
    const double n[2][3] = {{1, 0, dx}, {0, 1, dy}};
    Multiply(M, n);
}

void TAffineTransformation::Scale(TFloat sx, TFloat sy) {
    const double n[2][3] = {{sx, 0, 0}, {0, sy, 0}};
    Multiply(M, n);
}

// Takes degrees. At 90 the point (1, 0) goes to (0, -1), which is counter-clockwise on screen with
// y pointing down.
void TAffineTransformation::Rotate(TFloat alpha) {
    const double a = double(alpha) * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double n[2][3] = {{c, s, 0}, {-s, c, 0}};
    Multiply(M, n);
}

// Moves the centre to the origin, turns, and moves back, so the centre stays fixed. Around (10,
// 10) by 90 degrees, (20, 10) becomes (10, 0).
void TAffineTransformation::Rotate(TFloat cx, TFloat cy, TFloat alpha) {
    Translate(-cx, -cy);
    Rotate(alpha);
    Translate(cx, cy);
}

// Adds fx * y to x and fy * x to y: Skew(0.5, 0) takes (0, 10) to (5, 10). The factor's
// determinant is 1 - fx * fy, so a product of 1 flattens the plane and cannot be undone.
void TAffineTransformation::Skew(TFloat fx, TFloat fy) {
    const double n[2][3] = {{1, fx, 0}, {fy, 1, 0}};
    Multiply(M, n);
}

TFloatPoint TAffineTransformation::Transform(const TFloatPoint& p) const {
    return FloatPoint(TFloat(M[0][0] * p.X + M[0][1] * p.Y + M[0][2]),
                      TFloat(M[1][0] * p.X + M[1][1] * p.Y + M[1][2]));
}

// The finiteness test also turns away matrices holding NaN or infinity.
bool TAffineTransformation::IsInvertible() const {
    const double det = M[0][0] * M[1][1] - M[0][1] * M[1][0];
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint& p) const {
    const double det = M[0][0] * M[1][1] - M[0][1] * M[1][0];
    // The origin returned here looks like a real result, so callers have to ask IsInvertible
    // beforehand.
    if (!IsInvertible()) return TFloatPoint{};
    const double x = p.X - M[0][2], y = p.Y - M[1][2];
    return FloatPoint(TFloat((M[1][1] * x - M[0][1] * y) / det), TFloat((-M[1][0] * x + M[0][0] * y) / det));
}

TFloatRect TAffineTransformation::GetTransformedBounds() const {
    // All four corners are needed, as a turn can make any of them the extreme one. A 10 x 20
    // rectangle at the origin turned by 90 degrees spans 0 to 20 across and -10 to 0 down.
    const TFloatPoint c[4] = {Transform({SrcRect.Left, SrcRect.Top}), Transform({SrcRect.Right, SrcRect.Top}),
                              Transform({SrcRect.Right, SrcRect.Bottom}),
                              Transform({SrcRect.Left, SrcRect.Bottom})};
    TFloatRect r{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (const auto& p : c) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

void Transform(TBitmap32& Dst, const TBitmap32& Src, const TAffineTransformation& T) {
    // Drawing a bitmap onto itself is refused because it would sample pixels already overwritten.
    if (Dst.Empty() || Src.Empty() || !T.IsInvertible() || &Dst == &Src) return;
    // A copy, so that filling in a missing source rectangle does not alter the caller's object.
    TAffineTransformation t = T;
    if (t.SrcRect.Width() <= 0 || t.SrcRect.Height() <= 0)
        t.SrcRect = FloatRect(0, 0, TFloat(Src.Width()), TFloat(Src.Height()));
    const TFloatRect s{std::max<TFloat>(t.SrcRect.Left, 0), std::max<TFloat>(t.SrcRect.Top, 0),
                       std::min<TFloat>(t.SrcRect.Right, TFloat(Src.Width())),
                       std::min<TFloat>(t.SrcRect.Bottom, TFloat(Src.Height()))};
    // Not-a-number sizes or placements (a damaged document) draw nothing;
    // they would otherwise reach the float-to-integer conversions below.
    if (!(s.Width() > 0) || !(s.Height() > 0)) return;
    // These bounds come from the unclipped source rectangle, so they may cover pixels with no
    // source; the test inside the loop skips those.
    const TFloatRect b = t.GetTransformedBounds();
    if (std::isnan(b.Left) || std::isnan(b.Top) || std::isnan(b.Right) || std::isnan(b.Bottom)) return;
    TRect area;
    // Rounds outwards so that partly covered edge pixels are tried: 2.3 to 7.1 becomes 2 to 8.
    const TRect want{
        int(std::floor(std::max<TFloat>(b.Left, -1e6f))), int(std::floor(std::max<TFloat>(b.Top, -1e6f))),
        int(std::ceil(std::min<TFloat>(b.Right, 1e6f))), int(std::ceil(std::min<TFloat>(b.Bottom, 1e6f)))};
    if (!IntersectRect(area, want, Dst.ClipRect())) return;
    const bool nearest = dynamic_cast<const TNearestResampler*>(&Src.Resampler()) != nullptr;
    // Source pixels inside the source rectangle; the rest reads as transparent.
    const int sl = int(std::ceil(s.Left - 1e-4f)), st = int(std::ceil(s.Top - 1e-4f));
    // Exclusive ends. The tolerance absorbs rounding, so 9.99995 counts as 10, while 9.5 still
    // drops the half-covered pixel 9.
    const int sr = int(std::floor(s.Right + 1e-4f)), sb = int(std::floor(s.Bottom + 1e-4f));
    auto at = [&](int x, int y) -> TColor32 {
        if (x < sl || x >= sr || y < st || y >= sb) return 0;
        return Src.Pixel(x, y);
    };
    for (int y = area.Top; y < area.Bottom; ++y) {
        TColor32* dp = Dst.ScanLine(y);
        for (int x = area.Left; x < area.Right; ++x) {
            // Pixels are sampled at their centres, hence the half.
            const TFloatPoint p = t.ReverseTransform(FloatPoint(TFloat(x + 0.5), TFloat(y + 0.5)));
            if (p.X < s.Left || p.X >= s.Right || p.Y < s.Top || p.Y >= s.Bottom) continue;
            TColor32 c;
            if (nearest) {
                c = at(int(std::floor(p.X)), int(std::floor(p.Y)));
            } else {
                // Shifts to a grid where whole numbers are pixel centres. For p.X = 3.0, fx is
                // 2.5, so pixels 2 and 3 weigh half each.
                const double fx = p.X - 0.5, fy = p.Y - 0.5;
                const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
                const double wx = fx - x0, wy = fy - y0;
                const TColor32 q[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
                const double w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
                double a = 0, r = 0, g = 0, bl = 0;
                for (int k = 0; k < 4; ++k) {
                    // Colours are weighted by alpha so that transparent neighbours do not darken
                    // edges. Opaque red and a transparent pixel at half each give a = 127.5 and r
                    // / a = 255: full red at alpha 128.
                    const double wa = w[k] * AlphaComponent(q[k]);
                    a += wa;
                    r += wa * RedComponent(q[k]);
                    g += wa * GreenComponent(q[k]);
                    bl += wa * BlueComponent(q[k]);
                }
                // Avoids dividing by zero and leaves the destination pixel untouched.
                if (a <= 1e-9) continue;
                auto cl = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
                c = Color32(cl(r / a), cl(g / a), cl(bl / a), cl(a));
            }
            dp[x] = Src.CombinePixel(c, dp[x]);
        }
    }
}
