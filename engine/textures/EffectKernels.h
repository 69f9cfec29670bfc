#pragma once
// The pixel routines behind the photo effects: grey scale, negative, sepia,
// mask blending, hue/saturation/lightness, brightness/contrast/saturation
// tables, pixelation, box blur and the cell mosaic. Each works in place on a
// TBitmap32 and, unless it says otherwise, visits the bitmap's clip rectangle
// and keeps the alpha byte. All arithmetic is integer unless noted: "div"
// truncates toward zero, ">> 8" is an arithmetic shift, rnd() rounds halves to
// even; luma = (61 R + 174 G + 21 B) >> 8.

#include "TBitmap32.h"
#include "UBinaryMask.h"
#include "UIndexMask.h"
#include "UPixels.h"

#include <QImage>

#include <array>
#include <cstdint>

struct TBCSCorrectLut {
    std::array<int32_t, 256> CLut{};
    std::array<int32_t, 256> BCLut{};
    // 0..767 indexed by R + G + B; 768..1023 hold S[v] for v = 0..255.
    std::array<int32_t, 1024> SLut{};
};

int ClampInt(int low, int value, int high);
TPoint PointDelta(const TPoint& a, const TPoint& b);
TPoint MosaicRotatePoint(const TPoint& p, const TPoint& c, double angle);

void ApplyGrayScale(TBitmap32& bitmap);
void ApplyNegative(TBitmap32& bitmap);
void ApplyOldPhoto(TBitmap32& bitmap, int amount);
void BlendMaskPixel(TColor32& pixel, TColor32 colour, int b);
// mode 1: vignette (b = mask luma); mode 0: old photo (b = 255 - mask luma).
void ApplyVignette(TBitmap32& bitmap, const TBitmap32& mask, TColor32 colour, int mode);
void ApplyHsl(TBitmap32& bitmap, int hue, int saturation, int lightness);
void BuildBcsTables(TBCSCorrectLut& lut, int brightness, int contrast, int saturation);
void ApplyBcs(TBitmap32& bitmap, const TBCSCorrectLut& lut);
// Block sizes below 1 are taken as 1.
void ApplyPixelize(TBitmap32& bitmap, int blockWidth, int blockHeight);
// Over the whole bitmap, whatever the clip rectangle. A radius below 0 is taken as 0 (no change); one above
// the bitmap's larger side as that side (beyond it the window only repeats
// edge pixels, and the ring of blurred rows would grow without bound).
void ApplyBoxBlur(TBitmap32& bitmap, int radius);

// cellType 0 square cells, 1 hexagonal cells, other values no border.
void ApplyMosaic(TBitmap32& bitmap, int count, double angle, int lineWidth, int cellType, bool smooth);
// Works on a 24-bit picture (QImage::Format_BGR888). Throws (Exception) for a
// cell side below 1; ApplyMosaic swallows that.
void RenderMosaicCells(QImage& bmp, int count, double angle, int lineWidth, int cellType, bool smooth);
// Labels the regions of true cells (clearing them); returns the last label
// (one more than the regions found).
int LabelMaskRegions(TBinaryMask& mask, TIndexMask& index);
void AverageMosaicCells(int labelCount, const TIndexMask& index, const TPixels& src, TPixels& dst);
