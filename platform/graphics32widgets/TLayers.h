#pragma once
// Layers drawn over a view's picture: the collection a view owns, the base
// layer, layers placed by a rectangle, picture layers and the rubber band that
// moves and sizes another layer.
//
// Positions: a layer's Location is in the coordinates of the view's picture
// when Scaled (it follows the view's zoom and scrolling), else in the view's
// own pixels. Mouse positions reaching layers are always view pixels.

#include "MouseInput.h"
#include "TBitmap32.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomImage32;
class TCustomLayer;

// Layer options.
constexpr unsigned LOB_VISIBLE = 0x80000000u;      // painted
constexpr unsigned LOB_GDI_OVERLAY = 0x40000000u;  // wants the view's overlay painting
constexpr unsigned LOB_MOUSE_EVENTS = 0x20000000u; // takes part in mouse hit tests
constexpr unsigned LOB_NO_UPDATE = 0x10000000u;    // changes do not repaint the view
constexpr unsigned LOB_NO_CAPTURE = 0x08000000u;   // a press does not capture the mouse

using TLayerMouseEvent = std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TLayerMouseMoveEvent = std::function<void(TShiftState Shift, int X, int Y)>;
using TPaintLayerEvent = std::function<void(TBitmap32& Buffer)>;
using THitTestEvent = std::function<void(int X, int Y, bool& Passed)>;

// The layers of one view, painted first to last; the last is on top. Owns them.
class TLayerCollection {
public:
    explicit TLayerCollection(TCustomImage32* owner = nullptr) : mOwner(owner) {}
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection&) = delete;
    TLayerCollection& operator=(const TLayerCollection&) = delete;

    TCustomImage32* Owner() const { return mOwner; }
    int Count() const { return int(mItems.size()); }
    TCustomLayer* Items(int index) const; // nullptr out of range
    int IndexOf(const TCustomLayer* layer) const;

    // Makes a layer on top of the others; the collection owns it.
    template <class L, class... Args> L* Add(Args&&... args) {
        auto layer = std::make_unique<L>(std::forward<Args>(args)...);
        L* raw = layer.get();
        Insert(Count(), std::move(layer));
        return raw;
    }
    void Insert(int index, std::unique_ptr<TCustomLayer> layer);
    // Frees a layer (the others that point at it are told first).
    void Delete(int index);
    void Remove(TCustomLayer* layer) { Delete(IndexOf(layer)); }
    void Clear();
    void Move(int from, int to);

    // The layer that receives every mouse event until the button is released.
    TCustomLayer* MouseListener() const { return mMouseListener; }
    void SetMouseListener(TCustomLayer* layer) { mMouseListener = layer; }
    bool MouseEvents = true;

    // The topmost visible layer with one of the option bits that passes its hit test.
    TCustomLayer* FindLayerAtPos(int X, int Y, unsigned optionMask = LOB_MOUSE_EVENTS) const;
    // Mouse dispatch from the view; each returns the layer the event went to.
    TCustomLayer* MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    TCustomLayer* MouseMove(TShiftState Shift, int X, int Y);
    TCustomLayer* MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // The view's scale and shift of its picture (1 and 0 without a view).
    void GetViewportScale(TFloat& ScaleX, TFloat& ScaleY) const;
    void GetViewportShift(TFloat& ShiftX, TFloat& ShiftY) const;
    // Picture coordinates to view pixels and back (unchanged when not scaled).
    TFloatPoint LocalToViewport(const TFloatPoint& p, bool scaled) const;
    TFloatPoint ViewportToLocal(const TFloatPoint& p, bool scaled) const;

    // Paints the visible layers into the view's buffer.
    void Paint(TBitmap32& buffer, unsigned optionMask = LOB_VISIBLE);
    // A layer changed: the view repaints.
    void Changed();
    TNotifyEvent OnChange;

private:
    TCustomImage32* mOwner;
    std::vector<std::unique_ptr<TCustomLayer>> mItems;
    TCustomLayer* mMouseListener = nullptr;
};

class TCustomLayer {
public:
    TCustomLayer() = default;
    virtual ~TCustomLayer();
    TCustomLayer(const TCustomLayer&) = delete;
    TCustomLayer& operator=(const TCustomLayer&) = delete;

    TLayerCollection* LayerCollection() const { return mCollection; }
    int Index() const { return mCollection ? mCollection->IndexOf(this) : -1; }
    void SetIndex(int index);
    void BringToFront();
    void SendToBack();

    unsigned LayerOptions() const { return mOptions; }
    void SetLayerOptions(unsigned options);
    bool Visible() const { return (mOptions & LOB_VISIBLE) != 0; }
    void SetVisible(bool v) { SetLayerOptions(v ? mOptions | LOB_VISIBLE : mOptions & ~LOB_VISIBLE); }
    bool MouseEvents() const { return (mOptions & LOB_MOUSE_EVENTS) != 0; }
    void SetMouseEvents(bool v) {
        SetLayerOptions(v ? mOptions | LOB_MOUSE_EVENTS : mOptions & ~LOB_MOUSE_EVENTS);
    }

    Qt::CursorShape Cursor = Qt::ArrowCursor;
    intptr_t Tag = 0;

    // Whether view pixel (X, Y) is on the layer (OnHitTest may overrule).
    bool HitTest(int X, int Y);
    // Paints into the view's buffer (the buffer's clip rectangle is the view).
    virtual void Paint(TBitmap32& Buffer);
    // Mouse events in view pixels; the base calls the matching event.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Another layer of the collection is being freed.
    virtual void Notification(TCustomLayer* removed) { (void)removed; }

    // The view repaints (unless LOB_NO_UPDATE).
    void Changed();
    void Update() { Changed(); }

    TLayerMouseEvent OnMouseDown;
    TLayerMouseMoveEvent OnMouseMove;
    TLayerMouseEvent OnMouseUp;
    TPaintLayerEvent OnPaint;
    THitTestEvent OnHitTest;
    TNotifyEvent OnDestroy;

protected:
    virtual bool DoHitTest(int X, int Y) {
        (void)X;
        (void)Y;
        return true;
    }

private:
    friend class TLayerCollection;
    TLayerCollection* mCollection = nullptr;
    unsigned mOptions = LOB_VISIBLE;
};

// A layer placed by a rectangle.
class TPositionedLayer : public TCustomLayer {
public:
    TFloatRect Location() const { return mLocation; }
    virtual void SetLocation(const TFloatRect& r);
    bool Scaled() const { return mScaled; }
    void SetScaled(bool v);
    // The rectangle in view pixels.
    TFloatRect GetAdjustedLocation() const { return GetAdjustedRect(mLocation); }
    TFloatRect GetAdjustedRect(const TFloatRect& r) const;
    void Paint(TBitmap32& Buffer) override;

protected:
    bool DoHitTest(int X, int Y) override;

private:
    TFloatRect mLocation;
    bool mScaled = false;
};

// A picture drawn into its location (stretched by the picture's resampler,
// combined by its draw mode). The layer repaints when its picture changes.
class TBitmapLayer : public TPositionedLayer {
public:
    TBitmapLayer();
    ~TBitmapLayer() override;
    TBitmap32& Bitmap() { return *mBitmap; }
    const TBitmap32& Bitmap() const { return *mBitmap; }
    // Hits only where the picture is not fully transparent.
    bool AlphaHit = false;
    // Drawn only over the view's picture, not beyond it.
    bool Cropped = false;
    void Paint(TBitmap32& Buffer) override;

protected:
    bool DoHitTest(int X, int Y) override;

private:
    std::unique_ptr<TBitmap32> mBitmap;
    int mListener = 0;
};

enum TRBDragState {
    dsNone,
    dsMove,
    dsSizeL,
    dsSizeT,
    dsSizeR,
    dsSizeB,
    dsSizeTL,
    dsSizeTR,
    dsSizeBL,
    dsSizeBR
};
// Which handles a rubber band offers and draws. The rhNot... bits take single
// corners or side middles out of rhCorners and rhSides (a crop band pinned to
// one edge offers no handle there).
enum : unsigned {
    rhCenter = 1,
    rhSides = 2,
    rhCorners = 4,
    rhFrame = 8,
    rhNotTLCorner = 0x10,
    rhNotTRCorner = 0x20,
    rhNotBLCorner = 0x40,
    rhNotBRCorner = 0x80,
    rhNotTopSide = 0x100,
    rhNotLeftSide = 0x200,
    rhNotRightSide = 0x400,
    rhNotBottomSide = 0x800
};
// roProportional keeps the band's width to height ratio while sizing (the
// shift key asks the same); roConstrained keeps it within the view's picture.
enum : unsigned { roProportional = 1, roConstrained = 2 };

// The sizing band: a dashed frame with handles at the corners and sides that
// moves and sizes itself and its child layer by dragging.
class TRubberbandLayer : public TPositionedLayer {
public:
    TRubberbandLayer();
    ~TRubberbandLayer() override;

    TPositionedLayer* ChildLayer() const { return mChild; }
    // Takes the child's location and scaling; nullptr lets it go.
    void SetChildLayer(TPositionedLayer* child);
    void SetLocation(const TFloatRect& r) override;

    unsigned Handles = rhCorners | rhSides | rhFrame;
    unsigned Options = 0;
    int HandleSize = 3; // half the handle square's side, in view pixels
    TColor32 HandleFill = clWhite32;
    TColor32 HandleFrame = clBlack32;
    std::vector<TColor32> FrameStipple{clWhite32, clWhite32, clBlack32, clBlack32};
    TFloat FrameStippleStep = 1;
    TFloat FrameStippleCounter = 0;
    // Limits of the size while dragging, in location units; 0 = no maximum.
    TFloat MinWidth = 10, MinHeight = 10, MaxWidth = 0, MaxHeight = 0;

    // Whether the handles of group (rhCorners or rhSides) include the one
    // that exclusion (an rhNot... bit) names.
    bool HasHandle(unsigned group, unsigned exclusion) const {
        return (Handles & group) && !(Handles & exclusion);
    }

    TRBDragState DragState() const { return mDragState; }
    bool IsDragging() const { return mDragState != dsNone; }

    // While sizing: the location before the drag and the proposed one, which
    // the handler may change.
    std::function<void(const TFloatRect& OldLocation, TFloatRect& NewLocation, TRBDragState DragState,
                       TShiftState Shift)>
        OnResizing;
    // After a drag moved or sized the band.
    TNotifyEvent OnUserChange;

    void Paint(TBitmap32& Buffer) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TCustomLayer* removed) override;

    // The handle or frame part at view pixel (X, Y).
    virtual TRBDragState GetDragState(int X, int Y) const;

protected:
    bool DoHitTest(int X, int Y) override { return GetDragState(X, Y) != dsNone; }
    // Draws one handle centred on (X, Y) in view pixels.
    virtual void DrawHandle(TBitmap32& Buffer, int X, int Y);
    // The proposed location of a drag, limits and proportions applied.
    TFloatRect DragLocation(TFloat dx, TFloat dy, TShiftState Shift) const;

private:
    TPositionedLayer* mChild = nullptr;
    TRBDragState mDragState = dsNone;
    TFloatRect mOldLocation;
    TFloatPoint mPressPos;
};
