#pragma once
// An integer range selector drawn into a bitmap buffer: a framed track with
// two handle pictures for the range's begin and end, dragged by their centres.
// An empty range or track keeps both handles at the track start.

#include "SystemColors.h"
#include "TPaintBox32.h"

#include <QPoint>

#include <memory>

enum TCutBarMovingState { cbmsNone, cbmsLeftCut, cbmsRightCut };

class TCutBar : public TCustomPaintBox32 {
public:
    explicit TCutBar(QWidget* parent = nullptr);
    ~TCutBar() override;

    int Min() const { return FMin; }
    void SetMin(int v);
    int Max() const { return FMax; }
    void SetMax(int v);
    int CutBegin() const { return FCutBegin; }
    void SetCutBegin(int v);
    int CutEnd() const { return FCutEnd; }
    void SetCutEnd(int v);
    int MinCutSize() const { return FMinCutSize; }
    void SetMinCutSize(int v);
    // Copied; null clears.
    void SetCutLeftImage(const TBitmap32* v);
    void SetCutRightImage(const TBitmap32* v);
    void SetBgImage(const TBitmap32* v);
    // Platform colours: system colours are resolved when written, so reading
    // gives back the colour in use, not the system colour's name.
    TColor BackColor() const { return WinColor(FBackColor); }
    void SetBackColor(TColor c);
    TColor BorderColor() const { return WinColor(FBorderColor); }
    void SetBorderColor(TColor c);
    int Size() const { return FSize; }
    void SetSize(int v);
    QPoint LastCutLeft() const { return FLastCutLeft; }
    QPoint LastCutRight() const { return FLastCutRight; }
    TCutBarMovingState Moving() const { return FMoving; }

    TNotifyEvent OnCutChange;

    int TrackStart() const;
    int TrackLength() const;

protected:
    void DoPaintBuffer() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void Normalize();
    void RepaintUnlessDragging() {
        if (FMoving == cbmsNone) Invalidate();
    }
    void Step(int X);

    int FMin = 0, FMax = 100, FCutBegin = 0, FCutEnd = 100, FMinCutSize = 0;
    std::unique_ptr<TBitmap32> FCutLeftImage, FCutRightImage, FBgImage;
    TColor32 FBackColor = clWhite32;
    TColor32 FBorderColor = 0xFF7F7F7Fu;
    int FSize = 3;
    QPoint FLastCutLeft, FLastCutRight;
    int FCutDxDy = 0;
    int OldMousePos = 0;
    TCutBarMovingState FMoving = cbmsNone;
};

// A rotary knob: background, a knob picture turned to Angle (degrees, 0 up,
// clockwise) and a top picture. The pointer turns it while the left button is
// held.
class TVeyKnob : public TCustomPaintBox32 {
public:
    explicit TVeyKnob(QWidget* parent = nullptr);
    ~TVeyKnob() override;

    void SetBitmapBackground(const TBitmap32* v);
    void SetBitmapKnob(const TBitmap32* v);
    void SetBitmapTop(const TBitmap32* v);
    int Angle() const { return FAngle; }
    void SetAngle(int v);
    // Background fill; a system colour is resolved at each paint.
    TColor Color = WinColor(clWhite32);
    TNotifyEvent OnChangeAngle;

    // The pointer's angle at (X, Y): 0 above the centre, 90 right; 0..360.
    int PointerAngle(int X, int Y) const;

protected:
    void DoPaintBuffer() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    std::unique_ptr<TBitmap32> FBitmapBackground, FBitmapKnob, FBitmapTop;
    int FAngle = 90;
    bool FIsMouseDown = false;
};
