/*
 * Stamps a grey mask into a bitmap, the mask setting how strongly each pixel is changed. SetMask
 * has to come first, because it gives the half sizes and sizes the buffer. Each Paint calls
 * PrepareBuffer, walks the mask through forEachStampPixel and reports Changed once at the end. The
 * base brush refills its buffer from the source for every stamp; the colour brushes fill theirs
 * only when the mask or the colour changes.
 */
#include "GTBrush.h"

#include <algorithm>

namespace {

bool inside(const TBitmap32& b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.Width() && y < b.Height();
}

struct TStampPixel {
    int j, i;   // in the mask
    int bx, by; // in the buffer
    int sx, sy; // in the source
    int dx, dy; // in the destination
};

// Every mask pixel of a stamp with its three positions.
template <class F>
void forEachStampPixel(const TBitmap32& mask, const TBitmap32& buffer, int halfW, int halfH, int SrcX,
                       int SrcY, int DstX, int DstY, F&& f) {
    // Centres the mask on the buffer. UpdateBuffer keeps both the same size, so the offsets come
    // out as 0 and (j, i) is the buffer position too.
    const int bx0 = buffer.Width() / 2 - halfW, by0 = buffer.Height() / 2 - halfH;
    for (int i = 0; i < mask.Height(); ++i)
        for (int j = 0; j < mask.Width(); ++j)
            f(TStampPixel{j, i, bx0 + j, by0 + i, SrcX + j - halfW, SrcY + i - halfH, DstX + j - halfW,
                          DstY + i - halfH});
}

} // namespace

TGTBrush::TGTBrush()
    : FSource(std::make_unique<TBitmap32>()), FMask(std::make_unique<TBitmap32>()),
      FBuffer(std::make_unique<TBitmap32>()), FBlendFunc(&TGTBrush::DefaultBlend) {}

TGTBrush::~TGTBrush() = default;

void TGTBrush::SetMask(const TBitmap32& Mask) {
    FMask->Assign(Mask);
    // Halves round down: a mask 5 wide gives 2, its true middle; one 4 wide also gives 2 and
    // reaches 2 pixels left but 1 right.
    FHalfWidth = FMask->Width() / 2;
    FHalfHeight = FMask->Height() / 2;
    UpdateBuffer();
}

void TGTBrush::SetSource(const TBitmap32& Source) {
    FSource->Assign(Source);
}

void TGTBrush::DefaultBlend(TColor32 F, TColor32& B, TColor32 M) {
    if (F == B) return;
    // Dividing by 256 keeps even the strongest blend just short of F: M 255 with alpha 255 gives w
    // 254, so a channel of 255 over 0 becomes 253.
    const uint32_t w = (M & 0xFFu) * (F >> 24) / 256;
    if (w == 0) return;
    TColor32 out = B & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t f = (F >> shift) & 0xFFu, b = (B >> shift) & 0xFFu;
        out |= ((f * w + b * (256 - w)) / 256) << shift;
    }
    B = out;
}

void TGTBrush::UpdateBuffer() {
    FBuffer->SetSize(FMask->Width(), FMask->Height());
}

void TGTBrush::PrepareBuffer(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) {
    (void)Dest, (void)DstX, (void)DstY;
    FBuffer->Clear(0);
    const int left = SrcX - FHalfWidth, top = SrcY - FHalfHeight;
    for (int y = 0; y < FBuffer->Height(); ++y)
        for (int x = 0; x < FBuffer->Width(); ++x)
            if (inside(*FSource, left + x, top + y))
                FBuffer->SetPixel(x, y, FSource->Pixel(left + x, top + y));
}

void TGTBrush::Paint(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) {
    PrepareBuffer(Dest, SrcX, SrcY, DstX, DstY);
    forEachStampPixel(
        *FMask, *FBuffer, FHalfWidth, FHalfHeight, SrcX, SrcY, DstX, DstY, [&](const TStampPixel& p) {
            if (!inside(*FBuffer, p.bx, p.by) || !inside(*FSource, p.sx, p.sy) || !inside(Dest, p.dx, p.dy))
                return;
            const uint32_t m = FMask->Pixel(p.j, p.i) & 0xFFu;
            TColor32 c = FBuffer->Pixel(p.bx, p.by);
            if (FBlendFunc) {
                // A copy, so the source stays unchanged. The base buffer holds this same pixel and
                // DefaultBlend returns at once; a colour brush gets its colour mixed in by
                // FOpacity.
                TColor32 under = FSource->Pixel(p.sx, p.sy);
                FBlendFunc(c, under, FOpacity);
                c = under;
            }
            // Alpha is forced to 255 so that the mask alone sets the weight, turned round because
            // mask 0 means full effect.
            Dest.SetPixel(p.dx, p.dy, BlendRegEx(c | 0xFF000000u, Dest.Pixel(p.dx, p.dy), int(255 - m)));
        });
    Dest.Changed();
}

TPaintBrush::TPaintBrush() {
    FColor = 0xFF000000u;
}

void TPaintBrush::SetColor(TColor32 Value) {
    FColor = Value;
    if (!FBuffer->Empty()) FBuffer->Clear(FColor);
}

void TPaintBrush::UpdateBuffer() {
    TGTBrush::UpdateBuffer();
    if (!FBuffer->Empty()) FBuffer->Clear(FColor);
}

void TPaintBrush::PrepareBuffer(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) {
    (void)Dest, (void)SrcX, (void)SrcY, (void)DstX, (void)DstY;
}

void TPaintLayerBrush::Paint(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) {
    PrepareBuffer(Dest, SrcX, SrcY, DstX, DstY);
    const bool eraser = (FColor >> 24) == 0;
    forEachStampPixel(
        *FMask, *FBuffer, FHalfWidth, FHalfHeight, SrcX, SrcY, DstX, DstY, [&](const TStampPixel& p) {
            // The buffer is as large as the mask, so its test is only a guard.
            if (p.bx < 0 || p.by < 0 || p.sx < 0 || p.sy < 0 || !inside(Dest, p.dx, p.dy) ||
                !inside(*FBuffer, p.bx, p.by))
                return;
            const uint32_t a = 255 - (FMask->Pixel(p.j, p.i) & 0xFFu);
            const TColor32 d = Dest.Pixel(p.dx, p.dy);
            if (!eraser) {
                Dest.SetPixel(p.dx, p.dy,
                              BlendReg((FBuffer->Pixel(p.bx, p.by) & 0x00FFFFFFu) | (a << 24), d));
            } else {
                const uint32_t alpha = d >> 24;
                // The values are unsigned, so the comparison keeps the subtraction from wrapping
                // below 0. Mask 155 gives a = 100: repeated stamps take alpha from 255 to 155, 55
                // and then 0.
                Dest.SetPixel(p.dx, p.dy, (d & 0x00FFFFFFu) | ((alpha > a ? alpha - a : 0) << 24));
            }
        });
    Dest.Changed();
}
