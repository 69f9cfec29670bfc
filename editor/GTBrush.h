#pragma once
// Soft brushes that stamp a grey mask picture into a 32-bit bitmap. The
// living-photo editor paints its freeze mask with two TPaintLayerBrush: an
// opaque white one that freezes and a white one of alpha 0 that takes the
// mask's weight off the alpha (defrost).
//
// A mask pixel's weight is its blue byte: 0 gives the full effect, 255 none.
// A stamp at (X, Y) puts the mask pixel (FHalfWidth, FHalfHeight) on (X, Y);
// whatever falls outside the destination is left out.

#include "TBitmap32.h"

#include <memory>

class TGTBrush {
public:
    TGTBrush();
    virtual ~TGTBrush();
    TGTBrush(const TGTBrush&) = delete;
    TGTBrush& operator=(const TGTBrush&) = delete;

    // Copies the picture and sizes the stamp buffer to it.
    void SetMask(const TBitmap32& Mask);
    const TBitmap32& Mask() const { return *FMask; }
    // The picture the base brush copies from.
    void SetSource(const TBitmap32& Source);
    uint8_t Opacity() const { return FOpacity; }
    void SetOpacity(uint8_t Value) { FOpacity = Value; }
    // Empty: the buffer is stamped as it is, not blended over the source first.
    void SetBlendFunc(TPixelCombineEvent Func) { FBlendFunc = std::move(Func); }
    int HalfWidth() const { return FHalfWidth; }
    int HalfHeight() const { return FHalfHeight; }

    // F over B with master weight M (M·alpha(F) div 256 of F's colour); B
    // keeps its alpha. The brush's blend unless another is set.
    static void DefaultBlend(TColor32 F, TColor32& B, TColor32 M);

    virtual void Paint(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY);

protected:
    // After the mask changed.
    virtual void UpdateBuffer();
    // Before each stamp.
    virtual void PrepareBuffer(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY);

    std::unique_ptr<TBitmap32> FSource, FMask, FBuffer;
    TPixelCombineEvent FBlendFunc;
    int FHalfWidth = 0, FHalfHeight = 0;
    uint8_t FOpacity = 255;
};

// A brush of one colour (opaque black at creation).
class TPaintBrush : public TGTBrush {
public:
    TPaintBrush();
    TColor32 Color() const { return FColor; }
    void SetColor(TColor32 Value);

protected:
    void UpdateBuffer() override;
    void PrepareBuffer(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) override;

    TColor32 FColor = 0xFF000000u;
};

// Lays its colour on with the mask's weight as alpha; a colour of alpha 0
// is an eraser that lowers the destination's alpha by that weight instead.
class TPaintLayerBrush : public TPaintBrush {
public:
    void Paint(TBitmap32& Dest, int SrcX, int SrcY, int DstX, int DstY) override;
};
