/*
 * Resizes, crops, masks and captions bitmaps, and computes rectangles that fit or cover an area at
 * a given aspect. Operations that change the size of a TBitmap32 in place copy the old pixels
 * first, resize the target, then draw the copy back. Both kinds of resizing take their
 * aspect-keeping size from GetFitRect. ResizeIEBitmap and ResizePicture9Slice work on a TBitmap32
 * and assign the caller's picture last, so an exception leaves it unchanged. No state is kept
 * between calls.
 */
#include "ImageUtilsBitmaps.h"

#include "Numbers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Largest picture a crop may produce; beyond it the rectangle is damaged data.
constexpr int64_t kMaxCropPixels = int64_t(1) << 28;

// Works on a private copy because src is const while the draw mode and resampler have to be set.
// Opaque mode copies the source's pixels, alpha included, instead of blending them.
void StretchInto(const TBitmap32& src, TBitmap32& dst) {
    TBitmap32 copy;
    copy.Assign(src);
    copy.DrawMode = dmOpaque;
    copy.SetResampler(std::make_unique<TLinearResampler>());
    copy.DrawTo(dst, dst.BoundsRect());
}

QImage ToArgb(const QImage& img) { return img.convertToFormat(QImage::Format_ARGB32); }

}  // namespace

bool ResizeBitmap32(TBitmap32* Bitmap, int Width, int Height, bool KeepAspect) {
    if (!Bitmap || Width < 1 || Height < 1) return false;
    if (Bitmap->Width() == Width && Bitmap->Height() == Height) return true;
    TBitmap32 copy;
    copy.Assign(*Bitmap);
    int w = Width, h = Height;
    if (KeepAspect && !copy.Empty()) {
        // Only the size of the fitted rectangle is used, so the result has no margins: 400 x 200
        // into 100 x 100 gives a 100 x 50 bitmap.
        const TRect fit = GetFitRect(Rect(0, 0, Width, Height), copy.Width(), copy.Height());
        // A very thin picture can round to zero: 1000 x 1 into 100 x 100 gives height 0.1, rounded
        // to 0 and raised to 1 here.
        w = std::max(fit.Width(), 1);
        h = std::max(fit.Height(), 1);
    }
    Bitmap->SetSize(w, h);
    Bitmap->Clear(0);
    // An empty source still succeeds and leaves a cleared bitmap of the requested size.
    if (!copy.Empty()) StretchInto(copy, *Bitmap);
    return true;
}

bool ResizeIEBitmap(QImage* IEBitmap, int Width, int Height, bool KeepAspect) {
    if (!IEBitmap) return false;
    try {
        TBitmap32 b;
        b.LoadFromImage(*IEBitmap);
        if (!ResizeBitmap32(&b, Width, Height, KeepAspect)) return false;
        *IEBitmap = b.ToImage();
        return true;
    } catch (...) {
        return false;
    }
}

bool ResizeBitmap(QImage* Bitmap, int Width, int Height, bool KeepAspect) {
    if (!Bitmap || Width < 1 || Height < 1) return false;
    if (Bitmap->width() == Width && Bitmap->height() == Height) return true;
    int w = Width, h = Height;
    if (KeepAspect && !Bitmap->isNull()) {
        const TRect fit = GetFitRect(Rect(0, 0, Width, Height), Bitmap->width(), Bitmap->height());
        w = std::max(fit.Width(), 1);
        h = std::max(fit.Height(), 1);
    }
    // A null picture has nothing to scale, so it becomes a white one of the full requested size.
    if (Bitmap->isNull()) {
        *Bitmap = QImage(w, h, QImage::Format_RGB32);
        Bitmap->fill(Qt::white);
        return true;
    }
    *Bitmap = Bitmap->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

void ResizeBitmap32Canvas(TBitmap32* Bitmap, int Width, int Height) {
    if (!Bitmap) return;
    TBitmap32 old;
    old.Assign(*Bitmap);
    // Going through 0 x 0 makes the next call a real change of size even when the requested size
    // equals the old one.
    Bitmap->SetSize(0, 0);
    Bitmap->SetSize(Width, Height);  // all zero
    old.DrawMode = dmOpaque;
    old.DrawTo(*Bitmap, 0, 0);
}

void CropBitmap32Relative(TBitmap32* Bitmap, const TFloatRect& R) {
    if (!Bitmap || Bitmap->Empty()) return;
    const int w = Bitmap->Width(), h = Bitmap->Height();
    // With Left 0.25 and Right 0.75 on a width of 200, l is 50 and r is 150, so the result is 100
    // wide.
    const int64_t l = Round(double(R.Left) * w), t = Round(double(R.Top) * h);
    const int64_t r = Round(double(R.Right) * w), b = Round(double(R.Bottom) * h);
    // A rectangle reaching past all four sides also stops here, so it never enlarges the bitmap.
    // One that sticks out on some sides but cuts another goes on, and the picture is then drawn
    // shifted inside the new area.
    if (l <= 0 && t <= 0 && r >= w && b >= h) return;
    // The bound on l and t keeps the negated offsets passed to DrawTo within int.
    if (r - l < 1 || b - t < 1 || (r - l) * (b - t) > kMaxCropPixels || std::llabs(l) > 1000000 ||
        std::llabs(t) > 1000000)
        return;
    TBitmap32 old;
    old.Assign(*Bitmap);
    old.DrawMode = dmOpaque;
    const TCombineMode mode = Bitmap->CombineMode;
    Bitmap->SetSize(0, 0);
    Bitmap->SetSize(int(r - l), int(b - t));
    old.DrawTo(*Bitmap, int(-l), int(-t));
    Bitmap->CombineMode = mode;
}

bool IsPartialRect(const TFloatRect& R) {
    // Rounding hides float noise: a left side of 0.0000004 becomes 0 and still counts as the full
    // picture.
    return Round(double(R.Left) * 1000000) > 0 || Round(double(R.Top) * 1000000) > 0 ||
           Round(double(R.Right) * 1000000) < 1000000 || Round(double(R.Bottom) * 1000000) < 1000000;
}

TFloatRect GetFitRectFD(const TFloatRect& R, double Width, double Height, int HAlign, int VAlign) {
    if (Width < 1 || Height < 1) return R;
    const double rw = R.Width(), rh = R.Height();
    const double aspect = Width / Height;
    double w, h;
    // A picture wider than R takes the full width, otherwise the full height. The test on rh
    // prevents a division by zero; a flat R gives an empty result.
    if (rh > 0 && aspect > rw / rh) {
        w = rw;
        h = rw / aspect;
    } else {
        h = rh;
        w = rh * aspect;
    }
    // Centring is computed first and the codes 0 and 1 override it, so any other code stays
    // centred.
    double left = R.Left + (rw - w) / 2, top = R.Top + (rh - h) / 2;
    if (HAlign == 0) left = R.Left;
    else if (HAlign == 1) left = R.Right - w;
    if (VAlign == 0) top = R.Top;
    else if (VAlign == 1) top = R.Bottom - h;
    return FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h));
}

TFloatRect GetFitRectF(const TFloatRect& R, int Width, int Height, int HAlign, int VAlign) {
    return GetFitRectFD(R, Width, Height, HAlign, VAlign);
}

// Rounds the size before the position, so right and bottom are exactly left + w and top + h. For
// 16 x 9 in a 100 x 100 area at the origin, h is 56.25, rounded to 56, and the rectangle runs from
// y 22 to 78.
TRect GetFitRect(const TRect& R, int Width, int Height, int HAlign, int VAlign) {
    if (Width < 1 || Height < 1) return R;
    const int rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    int w, h;
    if (rh > 0 && aspect > double(rw) / rh) {
        w = rw;
        h = RoundInt(rw / aspect);
    } else {
        h = rh;
        w = RoundInt(rh * aspect);
    }
    int left = R.Left + RoundInt((rw - w) / 2.0), top = R.Top + RoundInt((rh - h) / 2.0);
    if (HAlign == 0) left = R.Left;
    else if (HAlign == 1) left = R.Right - w;
    if (VAlign == 0) top = R.Top;
    else if (VAlign == 1) top = R.Bottom - h;
    return Rect(left, top, left + w, top + h);
}

TFloatRect GetCoverRectF(const TFloatRect& R, int Width, int Height) {
    if (Width < 1 || Height < 1) return R;
    const double rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    double w, h;
    // The opposite choice to fitting: the wider picture takes the full height and overhangs at the
    // sides. 200 x 100 over 100 x 100 at the origin gives x from -50 to 150.
    if (rh <= 0 || aspect >= rw / rh) {
        h = rh;
        // The overhanging side is rounded to a whole unit even though the result is float.
        w = double(Round(rh * aspect));
    } else {
        w = rw;
        h = double(Round(rw / aspect));
    }
    const double left = R.Left + (rw - w) / 2, top = R.Top + (rh - h) / 2;
    return FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h));
}

TRect GetCoverRect(const TRect& R, int Width, int Height) {
    if (Width < 1 || Height < 1) return R;
    const int rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    int w, h;
    if (rh <= 0 || aspect >= double(rw) / rh) {
        h = rh;
        w = RoundInt(rh * aspect);
    } else {
        w = rw;
        h = RoundInt(rw / aspect);
    }
    const int left = R.Left + RoundInt((rw - w) / 2.0), top = R.Top + RoundInt((rh - h) / 2.0);
    return Rect(left, top, left + w, top + h);
}

double AngleBetweenPoints(const TFloatPoint& P1, const TFloatPoint& P2) {
    // The x difference comes first in atan2, so (0, 1) seen from the origin gives 0 and (1, 0)
    // gives 90. Equal points give 0.
    return std::atan2(double(P1.X) - P2.X, double(P1.Y) - P2.Y) * 180.0 / M_PI;
}

TFloatPoint RotatePointAround(const TFloatPoint& P, const TFloatPoint& C, double Angle) {
    const double a = Angle * M_PI / 180.0;
    const double dx = double(P.X) - C.X, dy = double(P.Y) - C.Y;
    // A positive angle turns +x towards +y: (1, 0) about the origin by 90 becomes (0, 1), which is
    // clockwise where y grows downwards.
    return FloatPoint(TFloat(C.X + dx * std::cos(a) - dy * std::sin(a)),
                      TFloat(C.Y + dx * std::sin(a) + dy * std::cos(a)));
}

void AlphaToGrayMask(TBitmap32* Dest, const TBitmap32* Src) {
    if (!Dest || !Src) return;
    Dest->SetSize(Src->Width(), Src->Height());
    for (int y = 0; y < Src->Height(); ++y) {
        const TColor32* s = Src->ScanLine(y);
        TColor32* d = Dest->ScanLine(y);
        for (int x = 0; x < Src->Width(); ++x) d[x] = Gray32(255 - AlphaComponent(s[x]));
    }
}

void LumaToAlphaMask(TBitmap32* Dest, const TBitmap32* Src, TColor32 FillColor) {
    if (!Dest || !Src) return;
    Dest->SetSize(Src->Width(), Src->Height());
    // Dest must not be Src, because this clears the pixels before they are read.
    Dest->Clear(FillColor);
    for (int y = 0; y < Src->Height(); ++y) {
        const TColor32* s = Src->ScanLine(y);
        TColor32* d = Dest->ScanLine(y);
        // Only alpha is replaced, so FillColor's own alpha has no effect. Black source pixels
        // become opaque and white ones transparent.
        for (int x = 0; x < Src->Width(); ++x) d[x] = SetAlpha(d[x], 255 - Intensity(s[x]));
    }
}

void InvertBitmap(QImage* Bitmap) {
    if (!Bitmap || Bitmap->isNull()) return;
    *Bitmap = Bitmap->convertToFormat(QImage::Format_RGB888);
    // Goes row by row because QImage pads its lines; 3 * width covers the colour bytes only.
    for (int y = 0; y < Bitmap->height(); ++y) {
        uchar* p = Bitmap->scanLine(y);
        for (int i = 0; i < 3 * Bitmap->width(); ++i) p[i] = uchar(255 - p[i]);
    }
}

void DrawBottomCaption(TBitmap32* Bitmap, const QString& Text) {
    if (!Bitmap || Text.isEmpty() || Bitmap->Width() <= 32 || Bitmap->Height() <= 32) return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;  // no fonts without it
    const int w = Bitmap->Width(), h = Bitmap->Height();
    // On a 1000 x 500 picture the band spans x 40 to 960 and y 390 to 480, with 25 pixel text.
    const int left = RoundInt(w * 0.04), right = RoundInt(w * 0.96);
    const int top = RoundInt(h * 0.78), bottom = RoundInt(h * 0.96);
    const QRect band(left, top, right - left, bottom - top);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, RoundInt(h * 0.05)));
    QPainter p(&Bitmap->Image());
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    const QFontMetrics fm(font);
    // Measured with the same flags as the drawing, so the word wrap is the same in both.
    const QRect need = fm.boundingRect(band, flags, Text);
    if (need.height() <= band.height() && need.width() <= band.width()) {
        p.drawText(band, flags, Text);
    } else {
        // Too long for the band: one line with an ellipsis in the middle.
        p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, fm.elidedText(Text, Qt::ElideMiddle, band.width()));
    }
}

void Draw9Slice(const TBitmap32& Src, TBitmap32& Dst, int x1, int y1, int x2, int y2) {
    if (Src.Empty() || Dst.Empty()) return;
    const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
    // x1 is clamped before x2 because it is the lower bound of x2; the same holds for y. This
    // keeps the source cuts in ascending order.
    x1 = std::clamp(x1, 0, sw);
    x2 = std::clamp(x2, x1, sw);
    y1 = std::clamp(y1, 0, sh);
    y2 = std::clamp(y2, y1, sh);
    // The far parts keep their source size, measured back from the far edge: a 30 wide source cut
    // at 10 and 20, drawn 100 wide, puts the right part at 90 and stretches the middle over 80.
    const int dx2 = dw - (sw - x2), dy2 = dh - (sh - y2);
    const int xs[4] = {0, x1, x2, sw}, ys[4] = {0, y1, y2, sh};
    const int dxs[4] = {0, x1, dx2, dw}, dys[4] = {0, y1, dy2, dh};
    for (int r = 0; r < 3; ++r) {
        if (r == 1 && dys[2] <= dys[1]) continue;  // no room for the middle row
        for (int c = 0; c < 3; ++c) {
            const TRect s = Rect(xs[c], ys[r], xs[c + 1], ys[r + 1]);
            const TRect d = Rect(dxs[c], dys[r], dxs[c + 1], dys[r + 1]);
            // Skips parts with no source, and the middle column when the destination is too narrow
            // for both sides.
            if (s.IsEmpty() || d.IsEmpty()) continue;
            Src.DrawTo(Dst, d, s);
        }
    }
}

void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int NewWidth, int NewHeight) {
    if (!Picture || Picture->isNull() || NewWidth < 1 || NewHeight < 1) return;
    try {
        TBitmap32 src;
        src.LoadFromImage(*Picture);
        // Blending with merge over the cleared destination carries the picture's transparency into
        // the result.
        src.DrawMode = dmBlend;
        src.CombineMode = cmMerge;
        src.SetResampler(std::make_unique<TDraftResampler>());
        TBitmap32 dst(NewWidth, NewHeight);
        dst.Clear(0);
        // Cutting at 0 and the full height leaves one row of three parts, so the side parts keep
        // their width but stretch with NewHeight.
        Draw9Slice(src, dst, LeftPart, 0, src.Width() - RightPart, src.Height());
        *Picture = ToArgb(dst.Image());
    } catch (...) {
        // Leaves the picture as it was.
    }
}
