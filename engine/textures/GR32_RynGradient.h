#pragma once
// A two-colour gradient in 24 styles, rendered through a 256-entry colour ramp
// into a small bitmap of a fixed, style-dependent size (1 x 256 up to
// 362 x 362) and then stretched onto the destination.

#include "TBitmap32.h"

#include <array>
#include <cstdint>
#include <memory>

enum TGR32_GradientStyle {
    gsCustom,
    gsRadialC,
    gsRadialT,
    gsRadialB,
    gsRadialL,
    gsRadialR,
    gsRadialTL,
    gsRadialTR,
    gsRadialBL,
    gsRadialBR,
    gsLinearH,
    gsLinearV,
    gsReflectedH,
    gsReflectedV,
    gsDiagonalLF,
    gsDiagonalLB,
    gsDiagonalRF,
    gsDiagonalRB,
    gsArrowL,
    gsArrowR,
    gsArrowU,
    gsArrowD,
    gsDiamond,
    gsButterfly
};
// -100 .. 100, stored in one signed byte.
using TGR32_GradientShift = int8_t;
using TGR32_GradientRotation = int8_t;

class TGR32_Gradient : public TPersistent {
public:
    TGR32_Gradient();
    ~TGR32_Gradient() override;

    TColor32 Color1() const { return FColor1; }
    TColor32 Color2() const { return FColor2; }
    TGR32_GradientStyle Style() const { return FStyle; }
    int Shift() const { return FShift; }
    int Rotation() const { return FRotation; }
    bool Reverse() const { return FReverse; }
    // The rendered gradient at its natural size (after Draw).
    const TBitmap32& Bitmap() const { return *FBitmap; }

    // Writers: store only when the value differs; Shift and Rotation are first
    // limited to -100 .. 100.
    void SetColor1(TColor32 v);
    void SetColor2(TColor32 v);
    void SetStyle(TGR32_GradientStyle v);
    void SetShift(int v);
    void SetRotation(int v);
    void SetReverse(bool v);

    // From another gradient (through the writers); other objects are ignored.
    void Assign(const TPersistent& Source) override;
    // True when Source is a gradient with the same six values.
    bool EqualsEx(const TPersistent* Source) const;

    // Renders Bitmap().
    void Draw();
    // Draw, then Dest takes the rectangle's size and the gradient is stretched
    // over all of it (opaque, with the rendered bitmap's resampler).
    void Draw(TBitmap32& Dest, const TRect& R);

    // The 256-entry ramp of the current settings (every entry opaque).
    std::array<TColor32, 256> BuildRamp() const;

protected:
    virtual void StoreColor1(TColor32 v) { FColor1 = v; }
    virtual void StoreColor2(TColor32 v) { FColor2 = v; }
    virtual void StoreStyle(TGR32_GradientStyle v) { FStyle = v; }
    virtual void StoreShift(TGR32_GradientShift v) { FShift = v; }
    virtual void StoreRotation(TGR32_GradientRotation v) { FRotation = v; }
    virtual void StoreReverse(bool v) { FReverse = v; }

    TColor32 FColor1 = 0xFFFFFAAAu;
    TColor32 FColor2 = 0xFFAAFAFFu;
    TGR32_GradientStyle FStyle = gsLinearV;
    TGR32_GradientShift FShift = 0;
    TGR32_GradientRotation FRotation = 0;
    bool FReverse = false;
    std::unique_ptr<TBitmap32> FBitmap;
};
