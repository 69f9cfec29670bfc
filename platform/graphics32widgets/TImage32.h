#pragma once
// Picture views on Qt Widgets: TImage32 shows a bitmap scaled and aligned in
// the control with layers over it; TImgView32 adds scroll bars and a centred
// mode. Painting goes through a buffer of the viewport's size in stages
// (background, picture, layers, and the caller's own stages), then onto the
// screen; the view repaints whenever its picture or a layer changes.
//
// Coordinates: view (control) pixels have their origin at the viewport's top
// left; a picture pixel (x, y) shows at (x * ScaleX + ShiftX, y * ScaleY + ShiftY).

#include "TLayers.h"
#include "TPaintBox32.h"
#include "WheelNotches.h"

#include <functional>
#include <memory>
#include <vector>

class QScrollBar;

enum TBitmapAlign { baTopLeft, baCenter, baTile, baCustom };
// smNormal: scale 1; smStretch: fills the viewport (proportions lost);
// smScale: the Scale property; smResize: the control takes the picture's
// size; smOptimal: fitted when larger than the viewport, else scale 1;
// smOptimalScaled: Scale, fitted when that is larger than the viewport.
enum TScaleMode { smNormal, smStretch, smScale, smResize, smOptimal, smOptimalScaled };

// Paint stages.
constexpr unsigned PST_CUSTOM = 1;        // calls OnPaintStage with the stage's index
constexpr unsigned PST_CLEAR_BUFFER = 2;  // the whole buffer in Color
constexpr unsigned PST_CLEAR_BACKGND = 3; // the buffer around the picture in Color
constexpr unsigned PST_DRAW_BITMAP = 4;   // the picture
constexpr unsigned PST_DRAW_LAYERS = 5;   // layers whose options have any bit of Parameter
constexpr unsigned PST_CONTROL_FRAME = 6; // a one-pixel frame round the viewport
constexpr unsigned PST_BITMAP_FRAME = 7;  // a one-pixel frame round the picture

struct TPaintStage {
    unsigned Stage = PST_CUSTOM;
    unsigned Parameter = 0;
};

using TImgMouseEvent =
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y, TCustomLayer* Layer)>;
using TImgMouseMoveEvent = std::function<void(TShiftState Shift, int X, int Y, TCustomLayer* Layer)>;
using TPaintStageEvent = std::function<void(TBitmap32& Buffer, unsigned StageNum)>;

class TCustomImage32 : public TCustomPaintBox32 {
public:
    explicit TCustomImage32(QWidget* parent = nullptr);
    ~TCustomImage32() override;

    TBitmap32& Bitmap() { return *mBitmap; }
    const TBitmap32& Bitmap() const { return *mBitmap; }
    TLayerCollection& Layers() { return *mLayers; }

    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 c);
    TBitmapAlign BitmapAlign() const { return mBitmapAlign; }
    void SetBitmapAlign(TBitmapAlign a);
    TScaleMode ScaleMode() const { return mScaleMode; }
    void SetScaleMode(TScaleMode m);
    TFloat Scale() const { return mScaleX; }
    virtual void SetScale(TFloat s);
    TFloat ScaleX() const { return mScaleX; }
    TFloat ScaleY() const { return mScaleY; }
    void SetScaleX(TFloat s);
    void SetScaleY(TFloat s);
    // Added to the aligned picture's position (baCustom: the position itself).
    // Centred mode for pan and zoom: with baCenter the offsets place the
    // picture (shift = offset); a picture larger than the viewport always
    // covers it, a smaller one stays centred, and a change of scale keeps the
    // picture point at the viewport's centre in place.
    bool DrawWithOffsetVEY() const { return mDrawWithOffsetVEY; }
    void SetDrawWithOffsetVEY(bool on);
    TFloat OffsetHorz() const { return mOffsetHorz; }
    TFloat OffsetVert() const { return mOffsetVert; }
    virtual void SetOffsetHorz(TFloat v);
    virtual void SetOffsetVert(TFloat v);

    // The scale and shift in force (worked out from the settings and sizes).
    TFloat CachedScaleX() const { return Cached().scaleX; }
    TFloat CachedScaleY() const { return Cached().scaleY; }
    TFloat CachedShiftX() const { return Cached().shiftX; }
    TFloat CachedShiftY() const { return Cached().shiftY; }

    // Where the picture shows, in view pixels.
    TRect GetBitmapRect() const;
    TSize GetBitmapSize() const; // scaled
    TPoint BitmapToControl(const TPoint& p) const;
    TFloatPoint BitmapToControl(const TFloatPoint& p) const;
    TPoint ControlToBitmap(const TPoint& p) const;
    TFloatPoint ControlToBitmap(const TFloatPoint& p) const;

    std::vector<TPaintStage>& PaintStages() { return mPaintStages; }
    // Background, picture, layers; then OnInitStages may change the list.
    void InitDefaultStages();
    // Sets the handler and builds the stages anew through it.
    void SetOnInitStages(TNotifyEvent handler);

    void Changed() { Invalidate(); }

    // Mouse events after the layers had them; Layer is the one under the
    // mouse (or holding it), nullptr when none.
    TImgMouseEvent OnMouseDown;
    TImgMouseMoveEvent OnMouseMove;
    TImgMouseEvent OnMouseUp;
    TNotifyEvent OnChange; // the view's settings or picture changed
    TPaintStageEvent OnPaintStage;
    // After the buffer is on the screen: extra painting straight onto the control.
    std::function<void(QPainter& Painter)> OnGDIOverlay;

protected:
    struct CachedValues {
        TFloat scaleX = 1, scaleY = 1, shiftX = 0, shiftY = 0;
    };
    CachedValues Cached() const;
    // The shift of the scaled picture in the viewport (alignment and offsets).
    virtual void ComputeShift(TFloat scaledW, TFloat scaledH, const TRect& viewport, TFloat& shiftX,
                              TFloat& shiftY) const;
    // The picture's size or the view's settings changed.
    virtual void BitmapResized();
    virtual void DoPaintStage(TBitmap32& buffer, unsigned stageNum);

    void DoPaintBuffer() override;
    void DoPaintOverlay(QPainter& painter) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void SettingsChanged();

    std::unique_ptr<TBitmap32> mBitmap;
    std::unique_ptr<TLayerCollection> mLayers;
    std::vector<TPaintStage> mPaintStages;
    TNotifyEvent mOnInitStages;
    int mBitmapListener = 0;
    TColor32 mColor = 0xFFF0F0F0u;
    TBitmapAlign mBitmapAlign = baTopLeft;
    TScaleMode mScaleMode = smNormal;
    TFloat mScaleX = 1, mScaleY = 1;
    TFloat mOffsetHorz = 0, mOffsetVert = 0;
    bool mDrawWithOffsetVEY = false;
    int mLastBitmapW = 0, mLastBitmapH = 0;
};

class TImage32 : public TCustomImage32 {
public:
    using TCustomImage32::TCustomImage32;
};

enum TScrollBarVisibility { svAlways, svHidden, svAuto };

// The view with scroll bars: a picture larger than the viewport scrolls (the
// offsets are the scroll positions, limited so it always covers the
// viewport); a smaller one stays centred when Centered, else at the top left.
// A zoom keeps the picture point at the viewport's centre in place.
class TImgView32 : public TCustomImage32 {
public:
    explicit TImgView32(QWidget* parent = nullptr);
    ~TImgView32() override;

    bool Centered() const { return mCentered; }
    void SetCentered(bool v);
    TScrollBarVisibility ScrollBarVisibility() const { return mVisibility; }
    void SetScrollBarVisibility(TScrollBarVisibility v);
    int ScrollBarSize() const;
    QScrollBar* HorzScroll() const { return mHorz; }
    QScrollBar* VertScroll() const { return mVert; }
    // Room past the picture's edges the scroll bars reach, in view pixels.
    int OverSize() const { return mOverSize; }
    void SetOverSize(int v);

    void SetScale(TFloat s) override;
    void SetOffsetHorz(TFloat v) override;
    void SetOffsetVert(TFloat v) override;
    // Scrolls by view pixels; centres a picture point in the viewport.
    void Scroll(int dx, int dy);
    void ScrollToCenter(int X, int Y);

    TRect GetViewportRect() const override;

protected:
    void ComputeShift(TFloat scaledW, TFloat scaledH, const TRect& viewport, TFloat& shiftX,
                      TFloat& shiftY) const override;
    void BitmapResized() override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void UpdateScrollBars();
    bool mCentered = true;
    TScrollBarVisibility mVisibility = svAuto;
    int mOverSize = 0;
    bool mUpdatingBars = false;
    QScrollBar* mHorz;
    QScrollBar* mVert;
    TWheelNotches mWheelHorz, mWheelVert; // turned but not yet scrolled
};
