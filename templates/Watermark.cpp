/*
 * Builds a watermark from picture and text layers and converts it to and from an escaped XML
 * string. Loading parses the string, adds one layer per known element, and each layer reads its
 * bounded values before it repaints. A picture repaint runs from the file through crop, colour,
 * mask, contour, border and shadow into the layer's bitmap; a text repaint measures the text and
 * sizes the bitmap to it. Positions are stored as fractions of the canvas, so a string can be
 * loaded on a canvas of another size. Sx, Sy and the Old sizes carry a picture's scale from one
 * repaint to the next, which makes the order of steps there matter.
 */
#include "Watermark.h"

#include "GR32_RynText.h"
#include "ImageUtils.h"
#include "Numbers.h"
#include "SourceDataUtils.h"
#include "TAffineTransformation.h"
#include "TImage32.h"
#include "VeyLog.h"
#include "VeyProjectFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Read from a string: at most this many pixels a side for a layer picture,
// and no grown canvas (frame, border) beyond the picture loader's budget.
constexpr int kMaxLayerSide = 16384;
// 2^28 pixels, which at four bytes each is 1 GiB.
constexpr int64_t kMaxGrownPixels = int64_t(1) << 28;
// A layer picture read from a string: eight times a 4K canvas at most.
constexpr int64_t kMaxReadPixels = int64_t(1) << 26;

// These names are written into the string and matched on loading; with other names, strings
// already stored would lose their layers.
const QString kImageTag = QStringLiteral("TImageLayer");
const QString kTextTag = QStringLiteral("TTextLayer");

// The sum is done in 64 bits, as the product can exceed an int. 16384 x 16384 is exactly the
// limit, so it passes with grow 0 and is refused with grow 1.
bool GrownTooLarge(int W, int H, int grow) {
    return (int64_t(W) + 2 * int64_t(grow)) * (int64_t(H) + 2 * int64_t(grow)) > kMaxGrownPixels;
}

// A stretched copy of Src (draft resampler) of w x h.
void StretchInto(TBitmap32& Dst, const TBitmap32& Src, int w, int h) {
    // Src is const and stays untouched: the resampler and the draw mode are set on a copy.
    TBitmap32 src;
    src.Assign(Src);
    src.SetResampler(std::make_unique<TDraftResampler>());
    // Opaque drawing carries the source's alpha over as it is instead of blending it with the
    // cleared target.
    src.DrawMode = dmOpaque;
    Dst.SetSize(w, h);
    Dst.Clear(clTransparent32);
    src.DrawTo(Dst, Dst.BoundsRect());
    Dst.DrawMode = dmBlend;
}

// The picture moved onto a transparent canvas grown by d on every side.
void GrowCanvas(TBitmap32& Bitmap, int d) {
    // The old pixels are kept aside, because the bitmap is resized and cleared before they are
    // drawn back at (d, d).
    TBitmap32 old;
    old.Assign(Bitmap);
    old.DrawMode = dmBlend;
    old.SetResampler(std::make_unique<TDraftResampler>());
    Bitmap.SetSize(old.Width() + 2 * d, old.Height() + 2 * d);
    Bitmap.Clear(clTransparent32);
    old.DrawTo(Bitmap, d, d);
}

// Has to come before a clamp: std::clamp lets NaN through, since every comparison with it is
// false.
double Finite(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// A stored canvas side: 0 or below (or beyond the layer limit) counts as the
// current canvas, which then divides by 1.
double CanvasRatio(qint64 stored, int current) {
    // A string saved on a canvas 1920 wide and loaded on one 960 wide gives 2.0, and the loader
    // divides the stored scales by that.
    if (stored <= 0 || stored > kMaxLayerSide * 16 || current <= 0) return 1.0;
    return double(stored) / current;
}

// The canvas sides serve as divisors, so an empty canvas counts as 1 x 1.
TSize Bounded(TSize Canvas) {
    return TSize{std::max(1, Canvas.cx), std::max(1, Canvas.cy)};
}

TColor32 ReadColour(TProjectFile& F, TElementDocXML* E, const QString& Key, TColor32 Default) {
    // Only the low 32 bits are kept, so a colour stored as a negative number reads correctly too:
    // -1 becomes opaque white, 0xFFFFFFFF.
    return TColor32(uint32_t(F.ReadInteger(E, Key, qint64(Default))));
}

int ReadBounded(TProjectFile& F, TElementDocXML* E, const QString& Key, int Default, int Lo, int Hi) {
    // The clamp works on the 64-bit value; narrowing first could wrap a huge number into the
    // allowed range.
    return int(std::clamp<qint64>(F.ReadInteger(E, Key, Default), Lo, Hi));
}

// Turns stored fractions into canvas pixels: L = 0.1 on a canvas 800 wide is 80. Damaged values
// end within 16 canvas sizes either way, and missing ones give a box from 10% to 20% of the
// canvas.
TFloatRect ReadLocation(TProjectFile& F, TElementDocXML* E, TSize Canvas) {
    auto side = [&](const char* key, double def, int size) {
        return TFloat(std::clamp(Finite(F.ReadDouble(E, QLatin1String(key), def), def), -16.0, 16.0) * size);
    };
    return FloatRect(side("L", 0.1, Canvas.cx), side("T", 0.1, Canvas.cy), side("R", 0.2, Canvas.cx),
                     side("B", 0.2, Canvas.cy));
}

void WriteGeometry(TProjectFile& F, TElementDocXML* E, int Type, const TBitmap32& Bmp, const TFloatRect& Loc,
                   TSize Canvas) {
    // The loaders here choose the class by element name and do not read Type back.
    F.WriteInteger(E, QStringLiteral("Type"), Type);
    // Picture layers also store scales and sizes in pixels, which can be converted on loading only
    // when the old canvas is known.
    if (Type == 3) {
        F.WriteInteger(E, QStringLiteral("OldCanvasX"), Canvas.cx);
        F.WriteInteger(E, QStringLiteral("OldCanvasY"), Canvas.cy);
    }
    // Canvas must have sides above 0, as everything here is divided by them; WatermarkToString
    // ensures that with Bounded.
    F.WriteDouble(E, QStringLiteral("W"), double(Bmp.Width()) / Canvas.cx);
    F.WriteDouble(E, QStringLiteral("H"), double(Bmp.Height()) / Canvas.cy);
    F.WriteDouble(E, QStringLiteral("L"), double(Loc.Left) / Canvas.cx);
    F.WriteDouble(E, QStringLiteral("T"), double(Loc.Top) / Canvas.cy);
    F.WriteDouble(E, QStringLiteral("R"), double(Loc.Right) / Canvas.cx);
    F.WriteDouble(E, QStringLiteral("B"), double(Loc.Bottom) / Canvas.cy);
}

} // namespace

// ---------------------------------------------------------------------------
// Crop routines

void FitSizeInBox(double w, double h, double BW, double BH, double& OW, double& OH) {
    // The whole box is the answer when a size is zero, negative or NaN; the negated tests below
    // catch NaN as well.
    OW = BW;
    OH = BH;
    if (!(w > 0) || !(h > 0) || !(BW > 0) || !(BH > 0)) return;
    // The longer side is fitted first, then both shrink if the other side sticks out. 400 x 300 in
    // a 200 x 100 box becomes 200 x 150 and then 133.3 x 100.
    if (w > h) {
        const double k = BW / w;
        OW = w * k;
        OH = h * k;
        if (OH > BH) {
            const double s = BH / OH;
            OW *= s;
            OH *= s;
        }
    } else {
        const double k = BH / h;
        OW = w * k;
        OH = h * k;
        if (OW > BW) {
            const double s = BW / OW;
            OW *= s;
            OH *= s;
        }
    }
}

TFloatRect CalcCenteredCrop(int W, int H, int P, int Q) {
    double w = 0, h = 0;
    // P and Q count only as a proportion. A 1:1 crop of a 400 x 200 picture is 200 x 200, so the
    // result runs from 0.25 to 0.75 across and from 0 to 1 down. With P or Q at 0 the whole
    // picture is returned.
    FitSizeInBox(P, Q, W, H, w, h);
    const double fw = W > 0 ? w / W / 2 : 0.5, fh = H > 0 ? h / H / 2 : 0.5;
    return FloatRect(TFloat(0.5 - fw), TFloat(0.5 - fh), TFloat(0.5 + fw), TFloat(0.5 + fh));
}

// Cuts the crop at the picture's edges without moving it: -0.1 to 0.5 becomes 0 to 0.5. The result
// tells whether there is still something to crop. Left and right may remain reversed, so a caller
// has to check the size.
bool ClampCrop(TFloatRect& Crop) {
    Crop.Left = std::max(Crop.Left, 0.0f);
    Crop.Top = std::max(Crop.Top, 0.0f);
    Crop.Right = std::min(Crop.Right, 1.0f);
    Crop.Bottom = std::min(Crop.Bottom, 1.0f);
    return !(Crop == FloatRect(0, 0, 1, 1));
}

// ---------------------------------------------------------------------------
// Picture routines

void AdjustBrightnessContrastSaturation(TBitmap32& Bitmap, int B, int C, int S) {
    B = std::clamp(B, -100, 100);
    C = std::clamp(C, -100, 100);
    S = std::clamp(S, -100, 100);
    if (C == 100) C = 99; // the contrast curve is vertical at 100
    // Fixed-point factors with 256 as 1.0: -100 gives 0, 0 gives 256 and 100 gives 512.
    const int kB = int(Trunc((B / 100.0 + 1) * 256)), kS = int(Trunc((S / 100.0 + 1) * 256));
    // The slope of the contrast line: 1 at C = 0, about 0.71 at -50, about 1.41 at 50 and nearly 0
    // at -100.
    const double f = C < 1 ? std::cos(C * 0.015708) : 1 / std::cos(C * 0.015707963267948966);
    // Tc is the contrast curve turning about level 170, which stays fixed; T applies brightness
    // first and then looks the result up in Tc. At C = 50, level 200 becomes 212.
    uint8_t Tc[256], T[256];
    for (int i = 0; i < 256; ++i)
        Tc[i] = uint8_t(std::clamp<int64_t>(Round((i - 170) * f + 170), 0, 255));
    for (int j = 0; j < 256; ++j) {
        // At B = 0 this gives j back, so the neutral setting changes nothing. At B = 100, level
        // 100 becomes 199; level 0 goes negative and is held at 0.
        int g = (j - 1) * kB + 256;
        g = g < 0 ? 0 : g / 256;
        T[j] = Tc[std::min(g, 255)];
    }
    // M holds scaled levels and G, by the sum of the three channels, what must be added to keep
    // the grey level. The largest sum is 765, so 768 entries are enough. At S = 0, M adds one and
    // G takes it off again; at S = -100, M is 0 and G is the average, which gives grey.
    int M[256], G[768];
    for (int v = 0; v < 256; ++v)
        M[v] = ((v + 1) * kS) >> 8;
    for (int s = 0; s < 768; ++s)
        G[s] = s / 3 - M[s / 3];
    TColor32* p = Bitmap.Bits();
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    for (size_t i = 0; i < n; ++i) {
        const TColor32 c = p[i];
        const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        // With S = 50 the pixel 200, 100, 60 has average 120 and m = 120 - 181 = -61; M gives 301,
        // 151 and 91, so the result is 240, 90, 30.
        const int m = G[r + g + b];
        // The clamp is required, not cosmetic: the results index T, and M alone can reach 512.
        const int r2 = std::clamp(M[r] + m, 0, 255), g2 = std::clamp(M[g] + m, 0, 255),
                  b2 = std::clamp(M[b] + m, 0, 255);
        p[i] = Color32(T[r2], T[g2], T[b2], AlphaComponent(c));
    }
    Bitmap.Changed();
}

void ApplyIntensityMask(TBitmap32& Bitmap, const TBitmap32& Mask, bool Invert) {
    // Only the area both bitmaps share is masked; pixels beyond a smaller mask keep their alpha,
    // so callers stretch the mask to the picture first.
    const int w = std::min(Bitmap.Width(), Mask.Width()), h = std::min(Bitmap.Height(), Mask.Height());
    for (int y = 0; y < h; ++y) {
        TColor32* row = Bitmap.ScanLine(y);
        const TColor32* m = Mask.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int I = Invert ? 255 - Intensity(m[x]) : Intensity(m[x]);
            // Alpha can only fall: 200 under a mask level of 128 becomes 128, while 50 stays 50.
            // Transparent parts therefore never reappear.
            if (I < AlphaComponent(row[x])) row[x] = SetAlpha(row[x], I);
        }
    }
    Bitmap.Changed();
}

void DrawContourFrame(TBitmap32& Bitmap, TColor32 Color, int Size) {
    if (Size < 1 || Bitmap.Empty()) return;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    // Size is a percentage of the mean side: 5 on a 400 x 200 picture gives 15 pixels. On a small
    // picture it can round to 0, and then no frame is drawn.
    const int d = RoundInt(Size * double((W + H) / 2) / 100);
    if (d <= 0 || GrownTooLarge(W, H, d)) return;
    Bitmap.BeginUpdate();
    // From here on the bitmap measures W + 2d by H + 2d, while W and H still hold the old size.
    GrowCanvas(Bitmap, d);
    // Right and bottom sides one pixel in: the outermost column and row stay clear.
    for (int i = 0; i < d; ++i)
        Bitmap.FrameRectS(i, i, W + 2 * d - i - 1, H + 2 * d - i - 1, Color);
    Bitmap.EndUpdate();
}

void DrawTiledBorder(TBitmap32& Bitmap, const TBitmap32& Tile, int Size) {
    if (Size < 1 || Tile.Empty() || Bitmap.Empty()) return;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const int a = RoundInt(Size * ((W + H) / 2.0 / 100));
    if (a < 1 || GrownTooLarge(W, H, a)) return;
    Bitmap.BeginUpdate();
    GrowCanvas(Bitmap, a);
    const int W2 = W + 2 * a, H2 = H + 2 * a;
    // The number of tiles along a side is rounded up: a side of 100 with a border of 30 takes 4.
    // Neither count can be 0, as the picture is not empty and a is at least 1.
    const int u = int(Ceil(double(W) / a)), v = int(Ceil(double(H) / a));
    TBitmap32 K, horz, vert;
    StretchInto(K, Tile, a, a);
    // One pixel wider than the step, so that rounding leaves no gap between neighbours: for a side
    // of 100 and 4 tiles, pieces of 26 stand 25 apart.
    StretchInto(horz, K, RoundInt(double(W) / u) + 1, a);
    StretchInto(vert, K, RoundInt(double(H) / v) + 1, a);
    // The piece is made lying down like the top one and then turned to stand on the left side.
    vert.Rotate270();
    for (int n = 0; n < u; ++n) {
        // Each position is computed from n afresh; adding up a rounded step would drift away from
        // the far corner.
        const int x = a + RoundInt(n * double(W) / u);
        horz.DrawTo(Bitmap, x, 0);
    }
    // Mirrored, so that the edge that faced outwards at the top does so at the bottom as well; the
    // right side does the same with FlipHorz.
    horz.FlipVert();
    for (int n = 0; n < u; ++n)
        horz.DrawTo(Bitmap, a + RoundInt(n * double(W) / u), H2 - a);
    for (int n = 0; n < v; ++n)
        vert.DrawTo(Bitmap, 0, a + RoundInt(n * double(H) / v));
    vert.FlipHorz();
    for (int n = 0; n < v; ++n)
        vert.DrawTo(Bitmap, W2 - a, a + RoundInt(n * double(H) / v));
    // The corner: the side piece's turn below the diagonal, the top piece's
    // own pixels above it, so the two borders meet mitred.
    TBitmap32 corner;
    corner.Assign(K);
    corner.Rotate270();
    for (int y = 0; y < a; ++y)
        for (int x = y + 1; x < a; ++x)
            corner.SetPixel(x, y, K.Pixel(x, y));
    corner.DrawMode = dmBlend;
    // The corners come after the sides and cover the extra pixel by which the last tiles reach
    // into them. One bitmap serves all four, turned a quarter each time in the order top left, top
    // right, bottom right, bottom left; the order of these calls must stay.
    corner.DrawTo(Bitmap, 0, 0);
    corner.Rotate90();
    corner.DrawTo(Bitmap, W2 - a - 1, 0);
    corner.Rotate90();
    corner.DrawTo(Bitmap, W2 - a, H2 - a - 1);
    corner.Rotate90();
    corner.DrawTo(Bitmap, 0, H2 - a - 1);
    Bitmap.EndUpdate();
}

// ---------------------------------------------------------------------------
// TImageLayer

TImageLayer::TImageLayer()
    : FSourceBitmap(std::make_unique<TBitmap32>()), FMaskBitmap(std::make_unique<TBitmap32>()),
      FBorderBitmap(std::make_unique<TBitmap32>()) {
    Bitmap().DrawMode = dmBlend;
    FSourceBitmap->DrawMode = dmBlend;
    for (TBitmap32* b : {&Bitmap(), FSourceBitmap.get(), FMaskBitmap.get(), FBorderBitmap.get()})
        b->SetResampler(std::make_unique<TDraftResampler>());
    SetScaled(true);
    Cropped = true;
    SetMouseEvents(true); // picked and dragged in the editor
}

TImageLayer::~TImageLayer() = default;

void TImageLayer::SetFileName(const QString& Name) {
    // Setting the same name again must not lose the crop the user chose.
    if (Name == FFileName) return;
    FCropLocation = FloatRect(0, 0, 1, 1);
    ChangeCrop = true;
    FFileName = Name;
    // The picture is not loaded here. When this flag is set, the next repaint works out a centred
    // crop with the proportions of the former picture.
    ChangeFileName = FCalcCrop;
}

void TImageLayer::SetMaskFileName(const QString& Name) {
    if (Name == FMaskFileName) return;
    FMaskFileName = Name;
    // Unlike the main picture, the mask is loaded at once, but it shows only after the next
    // RepaintBitmap.
    LoadPictureToBitmap32(FMaskBitmap.get(), Name, 0, 0);
}

void TImageLayer::SetBorderFileName(const QString& Name) {
    if (Name == FBorderFileName) return;
    FBorderFileName = Name;
    LoadPictureToBitmap32(FBorderBitmap.get(), Name, 0, 0);
}

void TImageLayer::SetCropLocation(const TFloatRect& Crop) {
    if (Crop == FCropLocation) return;
    // Tells the next repaint to recompute OldW and OldH for the new crop, so that the frame
    // changes with the crop while the picture's scale holds.
    ChangeCrop = true;
    FCropLocation = Crop;
}

void TImageLayer::CalcAutoCrop() {
    const TFloatRect loc = Location();
    double w = 0, h = 0;
    FitSizeInBox(std::fabs(loc.Width()), std::fabs(loc.Height()), OldOriginalW, OldOriginalH, w, h);
    // Without a known original size the crop stays as it is, which also avoids a division by 0.
    if (OldOriginalW <= 0 || OldOriginalH <= 0) return;
    const double cx = (FCropLocation.Left + FCropLocation.Right) / 2.0;
    const double cy = (FCropLocation.Top + FCropLocation.Bottom) / 2.0;
    const double hw = w / OldOriginalW / 2, hh = h / OldOriginalH / 2;
    FCropLocation = FloatRect(TFloat(cx - hw), TFloat(cy - hh), TFloat(cx + hw), TFloat(cy + hh));
}

void TImageLayer::RepaintBitmap() {
    TBitmap32& bmp = Bitmap();
    const TFloatRect shown = Location();
    // The scale is taken from the frame as it stands, so a resize by the user is carried into the
    // new bitmap. With an empty bitmap the former Sx and Sy stay in use.
    if (!bmp.Empty()) {
        Sx = shown.Width() / bmp.Width();
        Sy = shown.Height() / bmp.Height();
    }
    // Kept aside because the bitmap is about to be assigned from the source picture, and put back
    // at the end.
    const uint8_t alpha = bmp.MasterAlpha;

    // The picture, loaded again on every repaint.
    ClampCrop(FCropLocation);
    LoadPictureToBitmap32(FSourceBitmap.get(), FFileName, RoundInt(shown.Width()), RoundInt(shown.Height()));
    // A small black square replaces a picture that did not load, so the sizes used as divisors
    // below are not 0.
    if (FSourceBitmap->Empty()) {
        FSourceBitmap->SetSize(5, 5);
        FSourceBitmap->Clear(clBlack32);
    }
    FSourceBitmap->DrawMode = dmBlend;
    bool putBack = false;
    TFloatRect kept;
    // A new file keeps the old frame, so its crop takes the old proportions: with an old size of
    // 300 x 100, a 600 x 600 picture is cropped to its full width and the middle third of its
    // height. The frame is put back after the repaint.
    if (ChangeFileName) {
        kept = shown;
        putBack = true;
        FCropLocation = CalcCenteredCrop(FSourceBitmap->Width(), FSourceBitmap->Height(), OldW, OldH);
        ChangeFileName = false;
    }
    // Must run before OldOriginalW and OldOriginalH are renewed below: it asks what size the
    // former picture would have had under the new crop, and the scale correction further down
    // compares with that size.
    if (ChangeCrop) {
        const TFloatRect px = FloatRect(TFloat(Round(OldOriginalW * double(FCropLocation.Left))),
                                        TFloat(Round(OldOriginalH * double(FCropLocation.Top))),
                                        TFloat(Round(OldOriginalW * double(FCropLocation.Right))),
                                        TFloat(Round(OldOriginalH * double(FCropLocation.Bottom))));
        const TFloatRect fit = GetFitRectF(FloatRect(0, 0, TFloat(OldOriginalW), TFloat(OldOriginalH)),
                                           RoundInt(px.Width()), RoundInt(px.Height()));
        OldW = RoundInt(fit.Right) - RoundInt(fit.Left);
        OldH = RoundInt(fit.Bottom) - RoundInt(fit.Top);
    }
    OldOriginalW = FSourceBitmap->Width();
    OldOriginalH = FSourceBitmap->Height();
    // A turned or clip-art logo loses automatic cropping for good.
    AutoCrop = AutoCrop && Angle() == 0 && !IsClipart;
    // Needs the original size just stored, and the frame as it is now.
    if (AutoCrop) CalcAutoCrop();
    if (ClampCrop(FCropLocation)) {
        const int W = OldOriginalW, H = OldOriginalH;
        const TRect src =
            Rect(RoundInt(W * double(FCropLocation.Left)), RoundInt(H * double(FCropLocation.Top)),
                 RoundInt(W * double(FCropLocation.Right)), RoundInt(H * double(FCropLocation.Bottom)));
        // A crop that is empty or reversed after rounding is passed over, and the whole picture is
        // used.
        if (src.Width() > 0 && src.Height() > 0) {
            const TFloatRect fit =
                GetFitRectF(FloatRect(0, 0, TFloat(W), TFloat(H)), src.Width(), src.Height());
            TBitmap32 cropped;
            cropped.SetSize(std::max(1, RoundInt(fit.Width())), std::max(1, RoundInt(fit.Height())));
            cropped.Clear(clTransparent32);
            // Opaque, so that the picture's own transparency is copied and not blended into the
            // cleared bitmap.
            FSourceBitmap->DrawMode = dmOpaque;
            FSourceBitmap->DrawTo(cropped, cropped.BoundsRect(), src);
            FSourceBitmap->Assign(cropped);
            FSourceBitmap->DrawMode = dmBlend;
        }
    }
    ChangeCrop = false;
    // Keeps the shown size when the pixel count changes. With OldW 200 and Sx 0.5 the picture is
    // 100 wide; if it now has 400 pixels, Sx becomes 0.25 and the width is still 100. While the
    // old size is 0 there is nothing to compare with, and the scale stays.
    if (OldW != 0 && OldH != 0) {
        Sx = Sx / (double(FSourceBitmap->Width()) / OldW);
        Sy = Sy / (double(FSourceBitmap->Height()) / OldH);
    }
    OldW = FSourceBitmap->Width();
    OldH = FSourceBitmap->Height();

    bmp.BeginUpdate();
    // Each repaint starts from the source again, so colour changes and frames do not pile up from
    // one repaint to the next.
    bmp.Assign(*FSourceBitmap);
    bmp.SetResampler(std::make_unique<TDraftResampler>());
    AdjustBrightnessContrastSaturation(bmp, Brightness, Contrast, Saturation);
    // The mask comes before contour and border, so it cuts the picture but not its frames. The
    // shadow is last and thus works on the framed picture.
    if (MaskEnabled && !FMaskBitmap->Empty()) {
        TBitmap32 mask;
        StretchInto(mask, *FMaskBitmap, bmp.Width(), bmp.Height());
        ApplyIntensityMask(bmp, mask, false);
    }
    if (ContureEnabled) DrawContourFrame(bmp, ContureColor, ContureSize);
    if (BorderEnabled) DrawTiledBorder(bmp, *FBorderBitmap, BorderSize);
    if (ShadowEnabled) {
        // The shadow is measured by the source picture and not by the bitmap grown by its frames:
        // for 1000 x 600 the mean is 800 and the values passed are 14 and 6.
        const double s = (FSourceBitmap->Width() + FSourceBitmap->Height()) / 2.0;
        AddTextSoftShadow(bmp, clBlack32, RoundInt(s * 0.017), RoundInt(s * 0.008));
    }
    bmp.DrawMode = dmBlend;
    bmp.EndUpdate();
    TQzBitmapLayer::RepaintBitmap();
    bmp.MasterAlpha = alpha;
    // Comes after the base class's repaint, so that the frame kept for a new file has the last
    // word.
    if (putBack) SetLocation(kept);
    Changed();
}

void TImageLayer::CopyFrom(TQzBitmapLayer* Layer, bool NoRepaint) {
    auto* src = dynamic_cast<TImageLayer*>(Layer);
    if (!src || src == this) return;
    AutoCrop = src->AutoCrop;
    IsClipart = src->IsClipart;
    // Has to precede the sizes and the crop: a new name resets the crop to the whole picture, and
    // SetCropLocation below then restores the source's.
    SetFileName(src->FFileName);
    SetMaskFileName(src->FMaskFileName);
    SetBorderFileName(src->FBorderFileName);
    ShadowEnabled = src->ShadowEnabled;
    MaskEnabled = src->MaskEnabled;
    BorderEnabled = src->BorderEnabled;
    ContureEnabled = src->ContureEnabled;
    BorderSize = src->BorderSize;
    ContureColor = src->ContureColor;
    ContureSize = src->ContureSize;
    Sx = src->Sx;
    Sy = src->Sy;
    OldW = src->OldW;
    OldH = src->OldH;
    OldOriginalW = src->OldOriginalW;
    OldOriginalH = src->OldOriginalH;
    SetAngle(src->Angle());
    Brightness = src->Brightness;
    Contrast = src->Contrast;
    Saturation = src->Saturation;
    Bitmap().MasterAlpha = src->Bitmap().MasterAlpha;
    SetCropLocation(src->FCropLocation);
    // The crop was copied ready-made; left set, this flag would make the repaint replace it with a
    // centred one.
    ChangeFileName = false;
    if (!NoRepaint) RepaintBitmap();
}

void TImageLayer::LoadFromFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize,
                               const QString& TagName) {
    // Without an element of that name the layer stays as it was.
    if (TElementDocXML* e = File.GetElementXML(TagName, Root)) LoadFromElement(File, e, CanvasSize);
}

void TImageLayer::LoadFromElement(TProjectFile& F, TElementDocXML* E, TSize Canvas) {
    Canvas = Bounded(Canvas);
    // A string without the old canvas falls back to the present one, so the ratio is 1.
    const double kx = CanvasRatio(F.ReadInteger(E, QStringLiteral("OldCanvasX"), Canvas.cx), Canvas.cx);
    const double ky = CanvasRatio(F.ReadInteger(E, QStringLiteral("OldCanvasY"), Canvas.cy), Canvas.cy);
    auto side = [&](const char* key, int canvas) {
        const double v = Finite(F.ReadDouble(E, QLatin1String(key), 0.1), 0.1) * canvas;
        return int(std::clamp<int64_t>(Round(v), 1, kMaxLayerSide));
    };
    int w = side("W", Canvas.cx), h = side("H", Canvas.cy);
    // Only its proportions and size against the frame matter here (the
    // repaint that follows replaces it): a damaged string's huge picture is
    // made smaller, keeping both.
    if (int64_t(w) * h > kMaxReadPixels) {
        // The square root spreads the reduction over both sides: 16384 x 16384 holds four times
        // the allowed pixels, so k is 0.5 and each side becomes 8192.
        const double k = std::sqrt(double(kMaxReadPixels) / (double(w) * h));
        w = std::max(1, int(w * k));
        h = std::max(1, int(h * k));
    }
    // The bitmap has no picture yet. The repaint divides the frame by its size to get the scale,
    // so size and location must both be set before it.
    Bitmap().SetSize(w, h);
    SetLocation(ReadLocation(F, E, Canvas));
    // Set directly, since SetFileName would reset the crop and could ask for a new centred one.
    FFileName = F.ReadString(E, QStringLiteral("FileName"), QString());
    SetMaskFileName(F.ReadString(E, QStringLiteral("MaskFileName"), QString()));
    SetBorderFileName(F.ReadString(E, QStringLiteral("BorderFileName"), QString()));
    MaskEnabled = F.ReadBoolean(E, QStringLiteral("MaskEnabled"), false);
    ShadowEnabled = F.ReadBoolean(E, QStringLiteral("ShadowEnabled"), false);
    BorderEnabled = F.ReadBoolean(E, QStringLiteral("BorderEnabled"), false);
    BorderSize = ReadBounded(F, E, QStringLiteral("BorderSize"), 5, 0, 100);
    ContureEnabled = F.ReadBoolean(E, QStringLiteral("ContureEnabled"), false);
    ContureColor = ReadColour(F, E, QStringLiteral("ContureColor"), clWhite32);
    ContureSize = ReadBounded(F, E, QStringLiteral("ContureSize"), 1, 0, 100);
    AutoCrop = F.ReadBoolean(E, QStringLiteral("AutoCrop"), true);
    SetAngle(ReadBounded(F, E, QStringLiteral("Angle"), 0, -3600, 3600));
    auto scale = [&](const char* key, double k) {
        const double v = Finite(F.ReadDouble(E, QLatin1String(key), 0.5), 0.5);
        // The lower bound keeps the scale above 0. A stored 0.5 with a canvas ratio of 2 gives
        // 0.25.
        return std::clamp(v / k, 1e-4, 1e4);
    };
    Sx = scale("Sx", kx);
    Sy = scale("Sy", ky);
    // These sizes follow the canvas and are divided by its ratio; the original sizes below are the
    // picture file's own pixels and are not.
    OldW =
        int(std::clamp<int64_t>(Round(F.ReadInteger(E, QStringLiteral("OldW"), 0) / kx), 0, kMaxLayerSide));
    OldH =
        int(std::clamp<int64_t>(Round(F.ReadInteger(E, QStringLiteral("OldH"), 0) / ky), 0, kMaxLayerSide));
    OldOriginalW = ReadBounded(F, E, QStringLiteral("OldOriginalW"), 0, 0, kMaxLayerSide * 4);
    OldOriginalH = ReadBounded(F, E, QStringLiteral("OldOriginalH"), 0, 0, kMaxLayerSide * 4);
    Bitmap().MasterAlpha = uint8_t(ReadBounded(F, E, QStringLiteral("MasterAlpha"), 255, 0, 255));
    Brightness = ReadBounded(F, E, QStringLiteral("Brightness"), 0, -100, 100);
    Contrast = ReadBounded(F, E, QStringLiteral("Contrast"), 0, -100, 100);
    Saturation = ReadBounded(F, E, QStringLiteral("Saturation"), 0, -100, 100);
    // Looser limits than 0 to 1, enough to stop damaged values; RepaintBitmap cuts the crop at the
    // picture's edges.
    auto crop = [&](const char* key, double def) {
        return TFloat(std::clamp(Finite(F.ReadDouble(E, QLatin1String(key), def), def), -1.0, 2.0));
    };
    FCropLocation = FloatRect(crop("CropL", 0), crop("CropT", 0), crop("CropR", 1), crop("CropB", 1));
    IsClipart = F.ReadBoolean(E, QStringLiteral("IsClipart"), false);
    SaveProportions = F.ReadBoolean(E, QStringLiteral("SaveProp"), false);
    // Comes last, because the repaint uses nearly every value read above.
    RepaintBitmap();
}

void TImageLayer::SaveToFile(TProjectFile& F, TElementDocXML* Root, TSize Canvas, const QString& TagName) {
    TElementDocXML* E = F.AddElementXML(TagName, Root);
    // The keys and their units must match LoadFromElement, which supplies a default for each one
    // it does not find.
    WriteGeometry(F, E, 3, Bitmap(), Location(), Canvas);
    F.WriteString(E, QStringLiteral("FileName"), FFileName);
    F.WriteString(E, QStringLiteral("MaskFileName"), FMaskFileName);
    F.WriteString(E, QStringLiteral("BorderFileName"), FBorderFileName);
    F.WriteBoolean(E, QStringLiteral("MaskEnabled"), MaskEnabled);
    F.WriteBoolean(E, QStringLiteral("ShadowEnabled"), ShadowEnabled);
    F.WriteBoolean(E, QStringLiteral("BorderEnabled"), BorderEnabled);
    F.WriteInteger(E, QStringLiteral("BorderSize"), BorderSize);
    F.WriteBoolean(E, QStringLiteral("ContureEnabled"), ContureEnabled);
    // Widened to 64 bits, so a colour with high alpha is written as a positive number.
    F.WriteInteger(E, QStringLiteral("ContureColor"), qint64(ContureColor));
    F.WriteInteger(E, QStringLiteral("ContureSize"), ContureSize);
    F.WriteBoolean(E, QStringLiteral("AutoCrop"), AutoCrop);
    F.WriteInteger(E, QStringLiteral("Angle"), Angle());
    F.WriteDouble(E, QStringLiteral("Sx"), Sx);
    F.WriteDouble(E, QStringLiteral("Sy"), Sy);
    F.WriteInteger(E, QStringLiteral("OldW"), OldW);
    F.WriteInteger(E, QStringLiteral("OldH"), OldH);
    F.WriteInteger(E, QStringLiteral("OldOriginalW"), OldOriginalW);
    F.WriteInteger(E, QStringLiteral("OldOriginalH"), OldOriginalH);
    F.WriteInteger(E, QStringLiteral("MasterAlpha"), Bitmap().MasterAlpha);
    F.WriteInteger(E, QStringLiteral("Brightness"), Brightness);
    F.WriteInteger(E, QStringLiteral("Contrast"), Contrast);
    F.WriteInteger(E, QStringLiteral("Saturation"), Saturation);
    // Stored as fractions of the picture, so the crop needs no conversion on another canvas.
    F.WriteDouble(E, QStringLiteral("CropL"), FCropLocation.Left);
    F.WriteDouble(E, QStringLiteral("CropT"), FCropLocation.Top);
    F.WriteDouble(E, QStringLiteral("CropR"), FCropLocation.Right);
    F.WriteDouble(E, QStringLiteral("CropB"), FCropLocation.Bottom);
    F.WriteBoolean(E, QStringLiteral("IsClipart"), IsClipart);
    F.WriteBoolean(E, QStringLiteral("SaveProp"), SaveProportions);
}

// ---------------------------------------------------------------------------
// TTextLayer

TTextLayer::TTextLayer() : FText(std::make_unique<TGR32_Text>()) {
    AlphaHit = false; // the whole rectangle answers
    SetMouseEvents(true);
    SetScaled(true);
    Cropped = true;
    Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    Bitmap().DrawMode = dmBlend;
    // Starting values for a layer made in the editor; a loaded layer replaces font, fill and
    // contour with its string's values.
    FText->SetFontName(QStringLiteral("Arial"));
    FText->SetFontHeight(72);
    FText->SetCoreHAlign(tahLeft);
    FText->SetContureEnable(false);
    FText->SetContureLength(3);
    FText->SetFillMode(tfmSolid);
    FText->SetFillSolid(clWhite32);
}

TTextLayer::~TTextLayer() = default;

void TTextLayer::RepaintText() {
    FText->SetText(OriginalText);
    // cw and ch measure the text itself, fw and fh the text with its surroundings; dw and dh are
    // the difference between the two.
    float cw = 0, ch = 0, space = 0, fw = 0, fh = 0;
    FText->CallSize(cw, ch, space, true);
    FText->FullSize(fw, fh, true);
    const float dw = fw - cw, dh = fh - ch;
    TBitmap32& bmp = Bitmap();
    bmp.BeginUpdate();
    const float angle = FText->CoreAngle();
    if (angle != 0) {
        TAffineTransformation t;
        // The bitmap takes the bounds of the full rectangle turned about its centre: 200 x 50 at
        // 90 degrees needs 50 x 200.
        t.SrcRect = FloatRect(0, 0, fw, fh);
        t.Rotate(fw / 2, fh / 2, angle);
        const TFloatRect bounds = t.GetTransformedBounds();
        const int bw = std::max(1, RoundInt(bounds.Width())), bh = std::max(1, RoundInt(bounds.Height()));
        bmp.SetSize(bw, bh);
        bmp.Clear(clTransparent32);
        // The text rectangle is centred but handed over unturned, so negative values are normal: a
        // 200 x 50 text in a 50 x 200 bitmap starts at l = -75, t0 = 75.
        float l = bw / 2.0f - cw / 2, t0 = bh / 2.0f - ch / 2;
        // A quarter turn lays the contour allowance along the other side.
        if (angle == 90) {
            l -= dw / 2;
            t0 += dh / 2;
        } else if (angle == -90) {
            l += dw / 2;
            t0 -= dh / 2;
        }
        FText->Draw(bmp, FloatRect(l, t0, l + cw, t0 + ch));
    } else {
        // At least one pixel each way, also for an empty text.
        bmp.SetSize(std::max(1, RoundInt(fw)), std::max(1, RoundInt(fh)));
        bmp.Clear(clTransparent32);
        FText->Draw(bmp, FloatRect(0, 0, cw, ch));
    }
    bmp.DrawMode = dmBlend;
    bmp.EndUpdate();
    const TFloatRect loc = Location();
    // The top left corner stays and the frame takes the bitmap's size, so text is shown one to
    // one. Of a loaded frame only the position survives this.
    SetLocation(FloatRect(loc.Left, loc.Top, loc.Left + TFloat(bmp.Width()), loc.Top + TFloat(bmp.Height())));
    Changed();
}

void TTextLayer::AdaptiveText(const TFloatRect& ALocation) {
    // The height is the divisor below.
    if (Bitmap().Height() <= 0) return;
    // Scales the font by the frame's height only: a frame 150 high over a bitmap 100 high passes
    // 1.5. The bitmap itself stays as it is until RepaintText is called.
    FText->AdaptiveFontHeight(ALocation.Height() / Bitmap().Height());
    // A frame dragged far out must not grow the font past its writer's cap.
    FText->SetFontHeight(std::clamp(FText->FontHeight(), 1.0f, GR32TextMaxFontHeight));
}

void TTextLayer::CopyFrom(TQzBitmapLayer* Layer, bool NoRepaint) {
    auto* src = dynamic_cast<TTextLayer*>(Layer);
    if (!src || src == this) return;
    OriginalText = src->OriginalText;
    // The style is assigned into this layer's own text object, so the two layers stay independent;
    // the text itself reaches it from OriginalText in RepaintText.
    FText->Assign(*src->FText);
    Bitmap().MasterAlpha = src->Bitmap().MasterAlpha;
    if (!NoRepaint) RepaintText();
}

void TTextLayer::LoadFromFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize,
                              const QString& TagName) {
    if (TElementDocXML* e = File.GetElementXML(TagName, Root)) LoadFromElement(File, e, CanvasSize);
}

void TTextLayer::LoadFromElement(TProjectFile& F, TElementDocXML* E, TSize Canvas) {
    Canvas = Bounded(Canvas);
    SetLocation(ReadLocation(F, E, Canvas));
    OriginalText = F.ReadString(E, QStringLiteral("Text"), QString());
    FText->SetFontName(F.ReadString(E, QStringLiteral("FontName"), QStringLiteral("Arial")));
    // The font height is a fraction of the canvas height: 0.05 on a canvas 1080 high is 54. It is
    // rounded to whole pixels and is at least 1.
    const double h = Finite(F.ReadDouble(E, QStringLiteral("FontH"), 0.005), 0.005) * Canvas.cy;
    FText->SetFontHeight(float(std::clamp<int64_t>(Round(h), 1, int64_t(GR32TextMaxFontHeight))));
    // Bounded before the cast, so a damaged string cannot produce a value outside the
    // enumerations; 15 allows every combination of the four low bits.
    FText->SetFontStyle(TFontStyles(ReadBounded(F, E, QStringLiteral("FontStyle"), 0, 0, 15)));
    FText->SetCoreHAlign(TGR32_TextHAlign(ReadBounded(F, E, QStringLiteral("CoreHAlign"), 1, 0, 2)));
    FText->SetCoreVAlign(TGR32_TextVAlign(ReadBounded(F, E, QStringLiteral("CoreVAlign"), 1, 0, 2)));
    FText->SetShadowEnable(F.ReadBoolean(E, QStringLiteral("ShadowEnable"), false));
    FText->SetFillMode(TGR32_TextFillMode(ReadBounded(F, E, QStringLiteral("FillMode"), 0, 0, 2)));
    FText->SetFillSolid(ReadColour(F, E, QStringLiteral("FillSolid"), clBlack32));
    FText->FillGradient().SetColor1(ReadColour(F, E, QStringLiteral("FillGradientColor1"), clWhite32));
    FText->FillGradient().SetColor2(ReadColour(F, E, QStringLiteral("FillGradientColor2"), 0xFF7F7F7Fu));
    // A string has no container file to embed a texture in: never a texture name.
    FText->SetFillTextureName(QString());
    FText->SetContureEnable(F.ReadBoolean(E, QStringLiteral("ContureEnable"), false));
    const double contour = Finite(F.ReadDouble(E, QStringLiteral("ContureLength"), 1), 1);
    FText->SetContureLength(float(std::clamp(contour, 0.0, 100.0)));
    FText->SetContureColor(ReadColour(F, E, QStringLiteral("ContureColor"), clBlack32));
    FText->SetCoreAngle(
        float(std::clamp(Finite(F.ReadDouble(E, QStringLiteral("CoreAngle"), 0), 0), -360.0, 360.0)));
    Bitmap().MasterAlpha = uint8_t(ReadBounded(F, E, QStringLiteral("Alpha"), 255, 0, 255));
    // The bitmap is built once, after all settings are in place.
    RepaintText();
}

void TTextLayer::SaveToFile(TProjectFile& F, TElementDocXML* Root, TSize Canvas, const QString& TagName) {
    TElementDocXML* E = F.AddElementXML(TagName, Root);
    // Type 2 stores no old canvas: the font height below is already a fraction of it.
    WriteGeometry(F, E, 2, Bitmap(), Location(), Canvas);
    F.WriteString(E, QStringLiteral("Text"), OriginalText);
    F.WriteString(E, QStringLiteral("FontName"), FText->FontName());
    F.WriteDouble(E, QStringLiteral("FontH"), double(FText->FontHeight()) / Canvas.cy);
    F.WriteInteger(E, QStringLiteral("FontStyle"), qint64(FText->FontStyle()));
    F.WriteInteger(E, QStringLiteral("CoreHAlign"), int(FText->CoreHAlign()));
    F.WriteInteger(E, QStringLiteral("CoreVAlign"), int(FText->CoreVAlign()));
    F.WriteBoolean(E, QStringLiteral("ShadowEnable"), FText->ShadowEnable());
    F.WriteInteger(E, QStringLiteral("FillMode"), int(FText->FillMode()));
    F.WriteInteger(E, QStringLiteral("FillSolid"), qint64(FText->FillSolid()));
    F.WriteInteger(E, QStringLiteral("FillGradientCount"), 2);
    F.WriteInteger(E, QStringLiteral("FillGradientColor1"), qint64(FText->FillGradient().Color1()));
    F.WriteInteger(E, QStringLiteral("FillGradientColor2"), qint64(FText->FillGradient().Color2()));
    F.WriteBoolean(E, QStringLiteral("ContureEnable"), FText->ContureEnable());
    F.WriteDouble(E, QStringLiteral("ContureLength"), FText->ContureLength());
    F.WriteInteger(E, QStringLiteral("ContureColor"), qint64(FText->ContureColor()));
    F.WriteDouble(E, QStringLiteral("CoreAngle"), FText->CoreAngle());
    F.WriteInteger(E, QStringLiteral("Alpha"), Bitmap().MasterAlpha);
}

// ---------------------------------------------------------------------------
// The watermark string

QString WatermarkToString(TCustomImage32& View) {
    // The canvas is the view's bitmap in its own pixels, so saving and loading must both go
    // through it for positions to agree.
    return WatermarkToString(View.Layers(), TSize{View.Bitmap().Width(), View.Bitmap().Height()});
}

void WatermarkFromString(TCustomImage32& View, const QString& S) {
    WatermarkFromString(View.Layers(), TSize{View.Bitmap().Width(), View.Bitmap().Height()}, S);
}

QString WatermarkToString(TLayerCollection& Layers, TSize CanvasSize) {
    try {
        TProjectFile xml;
        TElementDocXML* root = xml.AddElementXML(QStringLiteral("WatermarkCollage"));
        const TSize canvas = Bounded(CanvasSize);
        // A collection without picture or text layers gives an empty string, not an empty root
        // element; WatermarkFromString then returns at once for it.
        bool any = false;
        for (int i = 0; i < Layers.Count(); ++i) {
            TCustomLayer* l = Layers.Items(i);
            // Layers of other kinds are skipped. The rest are written in collection order, which
            // loading repeats, so the stacking is preserved.
            if (auto* image = dynamic_cast<TImageLayer*>(l)) {
                image->SaveToFile(xml, root, canvas, kImageTag);
                any = true;
            } else if (auto* text = dynamic_cast<TTextLayer*>(l)) {
                text->SaveToFile(xml, root, canvas, kTextTag);
                any = true;
            }
        }
        return any ? EscapeLayerXml(xml.SimploXML()->AsString()) : QString();
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
        // A failure looks the same to the caller as no watermark; only the log tells them apart.
        return QString();
    }
}

void WatermarkFromString(TLayerCollection& Layers, TSize CanvasSize, const QString& S) {
    // Layers already in the collection are not removed here: loaded ones are added to them, so a
    // caller who wants a replacement clears it first.
    if (S.isEmpty()) return;
    try {
        TProjectFile xml;
        // The order the string's own escaping is undone in (opening and
        // closing markers first, as the converter reads it).
        if (!xml.SimploXML()->LoadFromString(UnescapeTextLayerXml(S)) || !xml.GetRoot()) {
            if (AppLog) AppLog->LogW(QStringLiteral("The watermark string cannot be read"));
            return;
        }
        const TSize canvas = Bounded(CanvasSize);
        for (TElementDocXML* e : xml.GetRoot()->Elements()) {
            // Elements with an unknown name are passed over without an error.
            if (e->Name() == kImageTag) {
                auto* layer = Layers.Add<TImageLayer>();
                layer->LoadFromElement(xml, e, canvas);
                layer->RepaintBitmap();
            } else if (e->Name() == kTextTag) {
                Layers.Add<TTextLayer>()->LoadFromElement(xml, e, canvas);
            }
        }
    } catch (const std::exception& e) {
        // The error ends here and is not passed on; layers added before it stay in the collection.
        if (AppLog) AppLog->LogE(e);
    }
}
