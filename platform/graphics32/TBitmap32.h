#pragma once
// Our 32-bit bitmap layer: TBitmap32 and the colour, geometry and blending
// helpers the 2-D picture code works with.
//
// Pixels are 32-bit ARGB words (TColor32 = 0xAARRGGBB), NOT premultiplied, held
// in a QImage of Format_ARGB32; in memory a pixel is the bytes blue, green, red,
// alpha (little-endian). Row y starts at ScanLine(y); rows are contiguous, so
// Bits() addresses the whole picture as Width()*Height() words.
//
// A bitmap belongs to one thread at a time; none of this is thread-safe.

#include "Geometry32.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFont;

// ---------------------------------------------------------------------------
// The base of objects that copy their settings from another of their kind.

class TPersistent {
public:
    virtual ~TPersistent() = default;
    // Takes the settings of Source; the base takes nothing.
    virtual void Assign(const TPersistent& Source) { (void)Source; }
};

// ---------------------------------------------------------------------------
// Colours

using TColor32 = uint32_t;

// Byte view of a colour word in memory order.
struct TColor32Entry {
    uint8_t B, G, R, A;
};
static_assert(sizeof(TColor32Entry) == 4);

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clRed32 = 0xFFFF0000u;
constexpr TColor32 clGreen32 = 0xFF00FF00u;
constexpr TColor32 clBlue32 = 0xFF0000FFu;
constexpr TColor32 clGray32 = 0xFF808080u;
constexpr TColor32 clTransparent32 = 0x00000000u;
constexpr TColor32 clSkyBlue32 = 0xFF87CEEBu;

constexpr TColor32 Color32(int R, int G, int B, int A = 255) {
    return (uint32_t(A & 0xFF) << 24) | (uint32_t(R & 0xFF) << 16) | (uint32_t(G & 0xFF) << 8) |
           uint32_t(B & 0xFF);
}
constexpr TColor32 Gray32(int intensity, int alpha = 255) {
    return Color32(intensity, intensity, intensity, alpha);
}
constexpr uint8_t AlphaComponent(TColor32 c) {
    return uint8_t(c >> 24);
}
constexpr uint8_t RedComponent(TColor32 c) {
    return uint8_t(c >> 16);
}
constexpr uint8_t GreenComponent(TColor32 c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t BlueComponent(TColor32 c) {
    return uint8_t(c);
}
// The colour with its alpha replaced.
constexpr TColor32 SetAlpha(TColor32 c, int alpha) {
    return (c & 0x00FFFFFFu) | (uint32_t(alpha & 0xFF) << 24);
}
// (61 R + 174 G + 21 B) >> 8: the luma used by the effects and masks.
constexpr int Intensity(TColor32 c) {
    return (61 * RedComponent(c) + 174 * GreenComponent(c) + 21 * BlueComponent(c)) >> 8;
}

// Platform colours as stored documents and settings carry them: red in the low
// byte, blue in the third; a negative value names a system colour (its low
// byte is the index into the system colour table of SystemColors.h).
using TColor = int32_t;

// Sets every pixel's alpha of Dst to the intensity of the pixel of Src at the
// same place (255 - intensity when Invert); colours stay. Only the overlap of
// the two bitmaps is touched. The one intensity-to-alpha conversion: masks made
// from grey pictures all go through it.
class TBitmap32;
void IntensityToAlpha(TBitmap32& Dst, const TBitmap32& Src, bool Invert = false);

// ---------------------------------------------------------------------------
// Blending of two non-premultiplied colours. Channels round to nearest.
//
// BlendReg(F, B): F over B by F's alpha Fa; colour = (F·Fa + B·(255 − Fa)) / 255,
//   alpha = Fa + Ba·(255 − Fa) / 255. Fa = 0 gives B, Fa = 255 gives F.
// MergeReg(F, B): true "over" for non-premultiplied colours: the colour is
//   weighted by both alphas, so F over a transparent B keeps F's colour.
// CombineReg(X, Y, W): X·W + Y·(255 − W) on all four channels.
// The ...Ex forms first scale F's alpha by the master alpha M (Fa·M / 255).
// The ...Mem forms write the result into B (Y for CombineMem).

TColor32 BlendReg(TColor32 F, TColor32 B);
TColor32 BlendRegEx(TColor32 F, TColor32 B, int M);
TColor32 MergeReg(TColor32 F, TColor32 B);
TColor32 MergeRegEx(TColor32 F, TColor32 B, int M);
TColor32 CombineReg(TColor32 X, TColor32 Y, int W);
inline void BlendMem(TColor32 F, TColor32& B) {
    B = BlendReg(F, B);
}
inline void BlendMemEx(TColor32 F, TColor32& B, int M) {
    B = BlendRegEx(F, B, M);
}
inline void MergeMem(TColor32 F, TColor32& B) {
    B = MergeReg(F, B);
}
inline void MergeMemEx(TColor32 F, TColor32& B, int M) {
    B = MergeRegEx(F, B, M);
}
inline void CombineMem(TColor32 X, TColor32& Y, int W) {
    Y = CombineReg(X, Y, W);
}
// Blends Count words of Src over Dst (BlendReg each).
void BlendLine(const TColor32* Src, TColor32* Dst, int Count);
void MergeLine(const TColor32* Src, TColor32* Dst, int Count);

// ---------------------------------------------------------------------------
// Draw and combine modes

enum TDrawMode { dmOpaque, dmBlend, dmCustom, dmTransparent };
enum TCombineMode { cmBlend, cmMerge };

// The pixel combiner of dmCustom: F is the drawn pixel, B the pixel it lands
// on (the result goes there), M the drawing bitmap's master alpha.
using TPixelCombineEvent = std::function<void(TColor32 F, TColor32& B, TColor32 M)>;
using TNotifyEvent = std::function<void()>;

// ---------------------------------------------------------------------------
// Fonts and text

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TSize {
    int cx = 0, cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// The font a bitmap writes with. Name goes through the font substitution
// table when the QFont is made; sizes are in points at 96 dots per inch (as
// stored documents mean them) or, through Height, in pixels.
class TFont32 {
public:
    QString Name = QStringLiteral("Tahoma");
    TFontStyles Style = 0;
    TColor32 Color = clBlack32; // of Textout; RenderText takes its own

    int Size() const { return (mPixels * 72 + 48) / 96; }
    void SetSize(int points) { mPixels = points > 0 ? (points * 96 + 36) / 72 : 1; }
    // The character height in pixels, negative as the platform stores it
    // (a positive value is taken the same way).
    int Height() const { return -mPixels; }
    void SetHeight(int height) { mPixels = height == 0 ? 1 : (height < 0 ? -height : height); }
    int PixelSize() const { return mPixels; }
    // The QFont of these settings (grey antialiasing only, never sub-pixel).
    QFont ToQFont(bool antialiased = true) const;

private:
    int mPixels = 11; // 8 points
};

// Alignment flags of Textout into a rectangle.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
};

// ---------------------------------------------------------------------------
// Resamplers: how a bitmap is sampled when it is drawn stretched or transformed.
// Every bitmap owns one (nearest by default). Resampling weights the colour
// channels by alpha, so transparent pixels do not bleed their colour.

class TCustomResampler {
public:
    virtual ~TCustomResampler() = default;
    virtual const char* ClassName() const = 0;
    virtual std::unique_ptr<TCustomResampler> Clone() const = 0;
    // Filter of a separable resampling: value at distance x, and the support
    // radius at scale 1. Nearest has radius 0 (point sampling).
    virtual double Filter(double x) const = 0;
    virtual double Width() const = 0;
    // Whether the filter is widened by the reduction factor when shrinking
    // (so every source pixel contributes).
    virtual bool WidenOnShrink() const { return true; }
};

class TNearestResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TNearestResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TNearestResampler>(); }
    double Filter(double x) const override { return (x >= -0.5 && x < 0.5) ? 1.0 : 0.0; }
    double Width() const override { return 0.5; }
    bool WidenOnShrink() const override { return false; }
};

class TLinearResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TLinearResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TLinearResampler>(); }
    double Filter(double x) const override;
    double Width() const override { return 1.0; }
};

// Quick low-quality resampling: averages of whole source pixel boxes when
// shrinking, the nearest pixel when growing; integer arithmetic throughout.
class TDraftResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TDraftResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TDraftResampler>(); }
    double Filter(double x) const override;
    double Width() const override { return 1.0; }
};

// Kernels of TKernelResampler.
class TCustomKernel {
public:
    virtual ~TCustomKernel() = default;
    virtual std::unique_ptr<TCustomKernel> Clone() const = 0;
    virtual double Filter(double x) const = 0;
    virtual double Width() const = 0;
};
class TBoxKernel : public TCustomKernel {
public:
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TBoxKernel>(); }
    double Filter(double x) const override { return (x >= -0.5 && x <= 0.5) ? 1.0 : 0.0; }
    double Width() const override { return 0.5; }
};
class TLinearKernel : public TCustomKernel {
public:
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TLinearKernel>(); }
    double Filter(double x) const override;
    double Width() const override { return 1.0; }
};
class TCubicKernel : public TCustomKernel { // Catmull-Rom (a = -0.5)
public:
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TCubicKernel>(); }
    double Filter(double x) const override;
    double Width() const override { return 2.0; }
};
class TMitchellKernel : public TCustomKernel { // B = C = 1/3
public:
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TMitchellKernel>(); }
    double Filter(double x) const override;
    double Width() const override { return 2.0; }
};
class TLanczosKernel : public TCustomKernel { // three lobes
public:
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TLanczosKernel>(); }
    double Filter(double x) const override;
    double Width() const override { return 3.0; }
};

class TKernelResampler : public TCustomResampler {
public:
    TKernelResampler(); // Lanczos unless set otherwise
    explicit TKernelResampler(std::unique_ptr<TCustomKernel> kernel);
    const char* ClassName() const override { return "TKernelResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override;
    double Filter(double x) const override { return mKernel->Filter(x); }
    double Width() const override { return mKernel->Width(); }
    void SetKernel(std::unique_ptr<TCustomKernel> kernel) { mKernel = std::move(kernel); }
    const TCustomKernel& Kernel() const { return *mKernel; }

private:
    std::unique_ptr<TCustomKernel> mKernel;
};

// ---------------------------------------------------------------------------
// The bitmap

class TBitmap32 {
public:
    TBitmap32();
    TBitmap32(int width, int height);
    ~TBitmap32();
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;

    int Width() const { return mImage.width(); }
    int Height() const { return mImage.height(); }
    bool Empty() const { return mImage.isNull() || mImage.width() == 0 || mImage.height() == 0; }
    TRect BoundsRect() const { return TRect{0, 0, Width(), Height()}; }

    // New size; all pixels become 0 (transparent black) when the size changes,
    // and the clip rectangle becomes the whole bitmap. A size below 1 in either
    // direction empties the bitmap.
    void SetSize(int width, int height);
    // As SetSize, but a new picture's pixels are left as they come (not
    // zeroed): for callers that write every pixel next.
    void SetSizeForOverwrite(int width, int height);
    void SetSizeFrom(const TBitmap32& other) { SetSize(other.Width(), other.Height()); }
    void Delete() { SetSize(0, 0); }

    void Clear() { Clear(clBlack32); }
    void Clear(TColor32 color);

    // Copies size, pixels, draw and combine modes, master alpha, outer colour
    // and the resampler. Assign(self) does nothing.
    void Assign(const TBitmap32& source);

    // Pixel access without bounds checks (callers keep inside the bitmap).
    TColor32* Bits() { return reinterpret_cast<TColor32*>(mImage.bits()); }
    const TColor32* Bits() const { return reinterpret_cast<const TColor32*>(mImage.constBits()); }
    TColor32* ScanLine(int y) { return reinterpret_cast<TColor32*>(mImage.scanLine(y)); }
    const TColor32* ScanLine(int y) const {
        return reinterpret_cast<const TColor32*>(mImage.constScanLine(y));
    }
    TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }
    // Checked access: reading outside the clip rectangle gives the outer
    // colour; writing blends (by the combine mode) and is ignored outside it.
    TColor32 PixelS(int x, int y) const;
    void SetPixelS(int x, int y, TColor32 c);
    // Writes blended by alpha without clipping (inside the bitmap only).
    void SetPixelT(int x, int y, TColor32 c);

    TRect ClipRect() const { return mClipRect; }
    void SetClipRect(const TRect& r); // limited to the bitmap
    void ResetClipRect() { mClipRect = BoundsRect(); }

    TDrawMode DrawMode = dmOpaque;
    TCombineMode CombineMode = cmBlend;
    uint8_t MasterAlpha = 255;
    TColor32 OuterColor = 0;

    TCustomResampler& Resampler() const { return *mResampler; }
    void SetResampler(std::unique_ptr<TCustomResampler> resampler);
    template <class R, class... Args> R* CreateResampler(Args&&... args) {
        auto r = std::make_unique<R>(std::forward<Args>(args)...);
        R* raw = r.get();
        SetResampler(std::move(r));
        return raw;
    }

    // Drawing this bitmap onto another: the source's draw mode, combine mode,
    // master alpha and resampler decide how. The destination's clip rectangle
    // limits what is written.
    void DrawTo(TBitmap32& dst) const { DrawTo(dst, 0, 0); }
    void DrawTo(TBitmap32& dst, int dstX, int dstY) const;
    void DrawTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const;
    void DrawTo(TBitmap32& dst, const TRect& dstRect) const; // whole source stretched
    void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const;
    // The same seen from the destination: draws src onto this bitmap.
    void Draw(int dstX, int dstY, const TBitmap32& src) { src.DrawTo(*this, dstX, dstY); }
    void Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src) {
        src.DrawTo(*this, dstX, dstY, srcRect);
    }
    void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src) {
        src.DrawTo(*this, dstRect, srcRect);
    }

    // Rectangles: FillRect writes without clipping beyond the bitmap or
    // blending; ...S clips to the clip rectangle; ...T blends the colour
    // (combine mode); ...TS both. Right and bottom are excluded.
    void FillRect(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectS(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectS(const TRect& r, TColor32 c) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FillRectT(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectTS(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectTS(const TRect& r, TColor32 c) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FrameRectS(int x1, int y1, int x2, int y2, TColor32 c);
    void FrameRectTS(int x1, int y1, int x2, int y2, TColor32 c);

    // Lines. HorzLine/VertLine include both ends; LineS leaves out the last
    // point unless L (last) is true; ...T blend; LineAS is antialiased and
    // blended (through QPainter).
    void HorzLineS(int x1, int y, int x2, TColor32 c);
    void HorzLineTS(int x1, int y, int x2, TColor32 c);
    void VertLineS(int x, int y1, int y2, TColor32 c);
    void VertLineTS(int x, int y1, int y2, TColor32 c);
    void LineS(int x1, int y1, int x2, int y2, TColor32 c, bool L = false);
    void LineTS(int x1, int y1, int x2, int y2, TColor32 c, bool L = false);
    void LineFS(TFloat x1, TFloat y1, TFloat x2, TFloat y2, TColor32 c, bool L = false);
    void LineAS(int x1, int y1, int x2, int y2, TColor32 c, bool L = false);

    // Turning and mirroring in place.
    void Rotate90(); // a quarter turn clockwise
    void Rotate180();
    void Rotate270(); // a quarter turn counter-clockwise
    void FlipHorz();
    void FlipVert();

    // Every pixel's alpha becomes alpha.
    void ResetAlpha(int alpha = 255);

    // The pixels as a QImage of Format_ARGB32 (shared, no copy). Painting on
    // it with QPainter is allowed; the size must not be changed through it.
    QImage& Image() { return mImage; }
    const QImage& Image() const { return mImage; }
    // Takes a picture of any format (converted to ARGB32, not premultiplied).
    void LoadFromImage(const QImage& image);
    QImage ToImage() const { return mImage.copy(); }

    // Change notification: Changed() tells every listener (the views that show
    // this bitmap repaint). Between BeginUpdate and the matching EndUpdate the
    // calls are gathered and EndUpdate tells once when any came. The drawing
    // operations of this class call Changed() themselves; code that writes
    // pixels directly calls it when done. Listeners must not outlive the bitmap
    // without removing themselves.
    void BeginUpdate() { ++mUpdateCount; }
    void EndUpdate();
    void Changed();
    int UpdateCount() const { return mUpdateCount; }
    int AddChangeListener(TNotifyEvent listener); // returns a key for removal
    void RemoveChangeListener(int key);

    // dmCustom draws every pixel through this; without it dmCustom blends.
    TPixelCombineEvent OnPixelCombine;

    // ---- dashed lines
    // The stipple pattern is walked along the drawn pixels: each pixel takes
    // the pattern colour at StippleCounter, which then moves on by
    // StippleStep; a fractional counter mixes the two neighbouring colours.
    // The counter advances for clipped pixels too, so dashes stay continuous.
    void SetStipple(std::vector<TColor32> pattern);
    const std::vector<TColor32>& Stipple() const { return mStipple; }
    TFloat StippleStep = 1.0f;
    TFloat StippleCounter = 0.0f;
    void ResetStippleCounter() { StippleCounter = 0; }
    // The colour for the next pixel; advances the counter. Transparent
    // without a pattern.
    TColor32 GetStippleColor();
    // Stippled lines, blended (combine mode, master alpha) and clipped. Both
    // ends drawn for the horizontal and vertical forms; the line forms leave
    // out the last point unless L. FrameRectTSP goes clockwise from the top
    // left corner, right and bottom excluded as in FrameRectS.
    void HorzLineTSP(int x1, int y, int x2);
    void VertLineTSP(int x, int y1, int y2);
    void LineTSP(int x1, int y1, int x2, int y2, bool L = false);
    void LineFSP(TFloat x1, TFloat y1, TFloat x2, TFloat y2, bool L = false);
    void FrameRectTSP(int x1, int y1, int x2, int y2);

    // ---- text
    // Measurements of one line in Font, in pixels (height = ascent + descent).
    TFont32 Font;
    TSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).cx; }
    int TextHeight(const QString& text) const { return TextExtent(text).cy; }
    // Writes text in Font.Color with its top left at (X, Y), blended and
    // clipped to the clip rectangle (and ClipRect for the second form).
    void Textout(int X, int Y, const QString& text);
    void Textout(int X, int Y, const TRect& clipRect, const QString& text);
    // Writes text aligned in dstRect by DT_ flags, clipped to it unless DT_NOCLIP.
    void Textout(const TRect& dstRect, unsigned flags, const QString& text);
    // Writes text in color (its alpha included) with its top left at (X, Y).
    // AALevel 0 draws hard-edged glyphs (masks need them); every other level
    // draws with grey antialiasing.
    void RenderText(int X, int Y, const QString& text, int AALevel, TColor32 color);

    // What one pixel of this bitmap, drawn onto the destination pixel dst,
    // leaves there by this bitmap's draw mode, combine mode and master alpha.
    TColor32 CombinePixel(TColor32 src, TColor32 dst) const;

private:
    void Resize(int width, int height, bool zeroed);
    void DrawTextAt(const QRect& box, int alignFlags, const QRect& clip, const QString& text, TColor32 color,
                    bool antialiased);

    QImage mImage;
    TRect mClipRect;
    std::unique_ptr<TCustomResampler> mResampler;
    int mUpdateCount = 0;
    bool mChangedWhileUpdating = false;
    int mNextListenerKey = 1;
    std::vector<std::pair<int, TNotifyEvent>> mListeners;
    std::vector<TColor32> mStipple;
};

// Copies a rectangle of Src (in Src's coordinates) onto Dst at (DstX, DstY),
// combined as Src's modes say, clipped to Dst's clip rectangle.
void BlockTransfer(TBitmap32& Dst, int DstX, int DstY, const TBitmap32& Src, TRect SrcRect);
// Stretches SrcRect of Src onto DstRect of Dst with Src's resampler. True
// when every target pixel it wrote is known to be opaque (opaque source rows
// through the linear or draft filter), so a caller need not look.
bool StretchTransfer(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, const TRect& SrcRect);
