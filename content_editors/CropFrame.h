#pragma once
// The crop frame shared by the photo and video crop dialogs (and the effects'
// crop): the rule that keeps a frame inside its picture while it is moved or
// sized, the frames of the fixed proportions, and the view that carries the
// frame (a rubber band) and the shade outside it over a picture.
//
// Frames are in picture pixels; user-interface thread only.

#include "Geometry32.h"
#include "TLayers.h"

#include <QStringList>

class TBitmapLayer;
class TCustomImage32;
class TQzRubberbandLayer;

// The proportions list: 0 free, 1 keep the current frame's proportion, 2..6
// the fixed ones.
enum TCropProportion { cpFree, cpKeepCurrent, cp1x1, cp4x3, cp16x9, cp3x4, cp9x16, cpCount };
QStringList CropProportionItems();
// Width and height of a fixed proportion (2..6); (0, 0) for the others.
TFloatPoint CropProportionAspect(int Index);

// Frame is the frame before this step (width and height above 0), Proposed the
// one the drag proposes; the proposed frame kept inside a W x H picture by the
// handle being dragged (dsMove moves, keeping the size), with the edges then
// rounded to whole pixels. Proportional: the frame sizes with a fixed
// proportion, and the edge that follows the handle is recomputed from it.
TFloatRect ClampCropFrame(const TFloatRect& Frame, TFloatRect Proposed, TRBDragState Handle,
                          bool Proportional, TFloat W, TFloat H);

// The largest frame of a fixed proportion (2..6) centred inside the W x H
// picture shrunk by 4 % of its width and height on every side; the whole
// picture for any other index.
TFloatRect CropProportionFrame(int Index, TFloat W, TFloat H);

// A picture view with the crop frame over it: the shade (a bitmap layer over
// the whole picture, black at ShadeAlpha, clear inside the frame) and the
// frame itself (a rubber band scaled with the view, kept inside the picture).
// The view and its layers belong to the view's widget.
class TCropFrameView {
public:
    TCropFrameView(TCustomImage32* View, int ShadeAlpha);

    TBitmapLayer* BlackLayer = nullptr;
    TQzRubberbandLayer* RBLayer = nullptr;

    TFloat PictureWidth() const;
    TFloat PictureHeight() const;
    bool HasPicture() const;
    // The frame in picture pixels; setting it redraws the shade.
    TFloatRect Frame() const;
    void SetFrame(const TFloatRect& Frame);
    // The frame as fractions (0..1) of the picture; (0, 0, 1, 1) without one.
    TFloatRect RelativeFrame() const;
    // Fractions of the picture; left and right both negative: the whole.
    void SetRelativeFrame(const TFloatRect& Rect);
    bool Proportional() const;
    void SetProportional(bool On);

    // The proportions list changed to Index: 2..6 replace the frame unless
    // KeepFrame; 1 and above hold the proportion, 0 frees it. The shade is
    // redrawn.
    void ApplyProportion(int Index, bool KeepFrame);
    // Free proportions and the frame over the whole picture.
    void Reset();
    // The shade: the whole picture darkened, the frame clear when it lies
    // inside the picture.
    void UpdateCropDarkening();
    // Drops the shade's pixels (the window closes).
    void ClearShade();

private:
    TCustomImage32* FView;
    int FShadeAlpha;
};
