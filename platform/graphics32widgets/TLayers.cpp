/*
 * Keeps a stack of layers over a picture view, paints them from the first index to the last and
 * offers mouse events to them from the last to the first. The collection owns its layers and each
 * layer points back to it; a change in a layer goes through its Changed to the collection's, which
 * invalidates the owner view and calls OnChange. Positioned layers hold a location in picture or
 * view coordinates and convert it through the owner's current scale and shift when painting or hit
 * testing. The rubber band takes a press, works out moves from the location saved at that press,
 * and passes its location on to a child layer.
 */
#include "TLayers.h"

#include "TImage32.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TLayerCollection

TLayerCollection::~TLayerCollection() {
    // Clearing goes through Delete, so notifications, owner repaints and OnChange still run here;
    // the owner must still be usable at this point.
    Clear();
}

TCustomLayer* TLayerCollection::Items(int index) const {
    return index >= 0 && index < Count() ? mItems[size_t(index)].get() : nullptr;
}

// Linear search by address; -1 for a layer that is not in this collection.
int TLayerCollection::IndexOf(const TCustomLayer* layer) const {
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == layer) return int(i);
    return -1;
}

// Takes ownership; a null layer is ignored. The index is clamped, so Insert(10, ...) into three
// layers puts the new one at 3, on top.
void TLayerCollection::Insert(int index, std::unique_ptr<TCustomLayer> layer) {
    if (!layer) return;
    layer->mCollection = this;
    index = std::clamp(index, 0, Count());
    mItems.insert(mItems.begin() + index, std::move(layer));
    Changed();
}

// The other layers hear of the removal while the layer still exists, so they can drop pointers to
// it. A mouse capture it held ends here too, or later mouse events would go to a destroyed layer.
void TLayerCollection::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    TCustomLayer* gone = mItems[size_t(index)].get();
    for (const auto& l : mItems)
        if (l.get() != gone) l->Notification(gone);
    if (mMouseListener == gone) mMouseListener = nullptr;
    // Take it out first: its destructor must not find itself in the list.
    std::unique_ptr<TCustomLayer> owned = std::move(mItems[size_t(index)]);
    mItems.erase(mItems.begin() + index);
    // With no collection set, a Changed() made during the layer's destruction goes nowhere; the
    // single Changed() below reports the removal.
    owned->mCollection = nullptr;
    owned.reset();
    Changed();
}

// Works from the back so that no remaining layer has to shift. Each removal sends its own
// Changed().
void TLayerCollection::Clear() {
    while (!mItems.empty())
        Delete(Count() - 1);
}

// The target is the index the layer ends up with, because it is taken out before being put back:
// in A B C D, Move(0, 2) gives B C D and then B C A D. An invalid source is ignored and the target
// is clamped.
void TLayerCollection::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    auto layer = std::move(mItems[size_t(from)]);
    mItems.erase(mItems.begin() + from);
    mItems.insert(mItems.begin() + to, std::move(layer));
    Changed();
}

// Searches from the last index down because the layer painted last lies on top. A layer qualifies
// if it has any bit of the mask, not necessarily all of them.
TCustomLayer* TLayerCollection::FindLayerAtPos(int X, int Y, unsigned optionMask) const {
    for (int i = Count() - 1; i >= 0; --i) {
        TCustomLayer* l = mItems[size_t(i)].get();
        if (l->Visible() && (l->LayerOptions() & optionMask) && l->HitTest(X, Y)) return l;
    }
    return nullptr;
}

// A capturing layer gets the press wherever it falls; otherwise the topmost hit does. The capture
// is set before the layer's handler runs, so a handler that hides the layer or changes the
// listener has the last word.
TCustomLayer* TLayerCollection::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!MouseEvents) return nullptr;
    TCustomLayer* l = mMouseListener ? mMouseListener : FindLayerAtPos(X, Y);
    if (!l) return nullptr;
    if (!(l->LayerOptions() & LOB_NO_CAPTURE)) mMouseListener = l;
    l->MouseDown(Button, Shift, X, Y);
    return l;
}

TCustomLayer* TLayerCollection::MouseMove(TShiftState Shift, int X, int Y) {
    if (!MouseEvents) return nullptr;
    TCustomLayer* l = mMouseListener ? mMouseListener : FindLayerAtPos(X, Y);
    if (l) l->MouseMove(Shift, X, Y);
    return l;
}

// The release still goes to the capturing layer, even outside its area. The capture ends before
// the handler runs, and the release of any button ends it.
TCustomLayer* TLayerCollection::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!MouseEvents) return nullptr;
    TCustomLayer* l = mMouseListener ? mMouseListener : FindLayerAtPos(X, Y);
    mMouseListener = nullptr;
    if (l) l->MouseUp(Button, Shift, X, Y);
    return l;
}

// Without an owner the scale is 1 and the shift (next method) is 0, so both coordinate systems
// coincide.
void TLayerCollection::GetViewportScale(TFloat& ScaleX, TFloat& ScaleY) const {
    ScaleX = mOwner ? mOwner->CachedScaleX() : 1;
    ScaleY = mOwner ? mOwner->CachedScaleY() : 1;
}

void TLayerCollection::GetViewportShift(TFloat& ShiftX, TFloat& ShiftY) const {
    ShiftX = mOwner ? mOwner->CachedShiftX() : 0;
    ShiftY = mOwner ? mOwner->CachedShiftY() : 0;
}

// With scale 2 and shift 10, local X 5 shows at 5 * 2 + 10 = 20. Unscaled points are already in
// view pixels and pass unchanged.
TFloatPoint TLayerCollection::LocalToViewport(const TFloatPoint& p, bool scaled) const {
    if (!scaled) return p;
    TFloat sx, sy, dx, dy;
    GetViewportScale(sx, sy);
    GetViewportShift(dx, dy);
    return FloatPoint(p.X * sx + dx, p.Y * sy + dy);
}

TFloatPoint TLayerCollection::ViewportToLocal(const TFloatPoint& p, bool scaled) const {
    if (!scaled) return p;
    TFloat sx, sy, dx, dy;
    GetViewportScale(sx, sy);
    GetViewportShift(dx, dy);
    // The inverse of LocalToViewport: 20 goes back to (20 - 10) / 2 = 5. A zero scale has no
    // inverse and gives 0 rather than a division by zero.
    return FloatPoint(sx != 0 ? (p.X - dx) / sx : 0, sy != 0 ? (p.Y - dy) / sy : 0);
}

void TLayerCollection::Paint(TBitmap32& buffer, unsigned optionMask) {
    for (const auto& l : mItems)
        if (l->Visible() && (l->LayerOptions() & optionMask)) l->Paint(buffer);
}

void TLayerCollection::Changed() {
    if (mOwner) mOwner->Invalidate();
    if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------
// TCustomLayer

TCustomLayer::~TCustomLayer() {
    // The derived parts are already gone when this runs, so a handler can count only on what
    // TCustomLayer itself holds.
    if (OnDestroy) OnDestroy();
}

// Move does the checking: the index is clamped there, and a layer without a collection is left
// alone here.
void TCustomLayer::SetIndex(int index) {
    if (mCollection) mCollection->Move(Index(), index);
}
void TCustomLayer::BringToFront() {
    if (mCollection) SetIndex(mCollection->Count() - 1);
}
void TCustomLayer::SendToBack() {
    SetIndex(0);
}

// The new options are stored first because the checks below and Changed() work from them. A call
// that sets LOB_NO_UPDATE therefore asks for no repaint itself.
void TCustomLayer::SetLayerOptions(unsigned options) {
    if (options == mOptions) return;
    mOptions = options;
    // A layer that stops taking mouse events or hides lets go of the mouse.
    if (mCollection && mCollection->MouseListener() == this && (!MouseEvents() || !Visible()))
        mCollection->SetMouseListener(nullptr);
    Changed();
}

// The handler runs after the built-in test and is given its result, whether that was a hit or a
// miss.
bool TCustomLayer::HitTest(int X, int Y) {
    bool passed = DoHitTest(X, Y);
    if (OnHitTest) OnHitTest(X, Y, passed);
    return passed;
}

void TCustomLayer::Paint(TBitmap32& Buffer) {
    if (OnPaint) OnPaint(Buffer);
}

void TCustomLayer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(Button, Shift, X, Y);
}
void TCustomLayer::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(Shift, X, Y);
}
void TCustomLayer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(Button, Shift, X, Y);
}

// Silent for a layer outside a collection, which lets constructors use the setters, and for one
// with LOB_NO_UPDATE.
void TCustomLayer::Changed() {
    if (mCollection && !(mOptions & LOB_NO_UPDATE)) mCollection->Changed();
}

// ---------------------------------------------------------------------------
// TPositionedLayer

void TPositionedLayer::SetLocation(const TFloatRect& r) {
    // Stopping on an equal location saves a repaint and ends the round trip when a rubber band
    // hands its child the location it has just read from it.
    if (r == mLocation) return;
    mLocation = r;
    Changed();
}

void TPositionedLayer::SetScaled(bool v) {
    if (v == mScaled) return;
    mScaled = v;
    Changed();
}

// Converts the two opposite corners; scale and shift involve no rotation, so these define the
// whole rectangle.
TFloatRect TPositionedLayer::GetAdjustedRect(const TFloatRect& r) const {
    if (!mScaled || !LayerCollection()) return r;
    const TFloatPoint a = LayerCollection()->LocalToViewport(FloatPoint(r.Left, r.Top), true);
    const TFloatPoint b = LayerCollection()->LocalToViewport(FloatPoint(r.Right, r.Bottom), true);
    return FloatRect(a.X, a.Y, b.X, b.Y);
}

// The right and bottom edges are outside: Left 10 and Right 20 take X from 10 to 19, so two layers
// that share an edge never both claim a pixel.
bool TPositionedLayer::DoHitTest(int X, int Y) {
    const TFloatRect r = GetAdjustedLocation();
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

void TPositionedLayer::Paint(TBitmap32& Buffer) {
    TCustomLayer::Paint(Buffer);
}

namespace {

// Rounds each edge on its own, so rectangles sharing an edge still meet without a gap. The width
// may differ from the rounded width: 10.4 to 20.6 becomes 10 to 21, 11 pixels for 10.2.
TRect RoundRect(const TFloatRect& r) {
    return TRect{int(std::lround(r.Left)), int(std::lround(r.Top)), int(std::lround(r.Right)),
                 int(std::lround(r.Bottom))};
}

} // namespace

// ---------------------------------------------------------------------------
// TBitmapLayer

TBitmapLayer::TBitmapLayer() : mBitmap(std::make_unique<TBitmap32>()) {
    // Drawing into the bitmap thus repaints the view without a call from the drawing code. The
    // listener holds this, so the destructor has to remove it.
    mListener = mBitmap->AddChangeListener([this] { Changed(); });
}

TBitmapLayer::~TBitmapLayer() {
    mBitmap->RemoveChangeListener(mListener);
}

// Draws the bitmap first and then lets OnPaint draw over it; OnPaint runs even when the bitmap is
// empty.
void TBitmapLayer::Paint(TBitmap32& Buffer) {
    if (!mBitmap->Empty()) {
        const TRect dst = RoundRect(GetAdjustedLocation());
        const TRect savedClip = Buffer.ClipRect();
        if (Cropped && LayerCollection() && LayerCollection()->Owner()) {
            TRect c;
            // Intersecting with the clip already in force means cropping can only narrow it, never
            // open areas the caller had closed.
            IntersectRect(c, savedClip, LayerCollection()->Owner()->GetBitmapRect());
            Buffer.SetClipRect(c);
        }
        if (!Buffer.ClipRect().IsEmpty()) {
            // When the rounded size equals the bitmap's own, it is drawn at a position without
            // stretching; otherwise it is stretched into the rectangle.
            if (dst.Width() == mBitmap->Width() && dst.Height() == mBitmap->Height())
                mBitmap->DrawTo(Buffer, dst.Left, dst.Top);
            else
                mBitmap->DrawTo(Buffer, dst);
        }
        // Restored before OnPaint, so the handler and the layers above are not cropped to the
        // picture.
        Buffer.SetClipRect(savedClip);
    }
    TPositionedLayer::Paint(Buffer);
}

bool TBitmapLayer::DoHitTest(int X, int Y) {
    if (!TPositionedLayer::DoHitTest(X, Y)) return false;
    if (!AlphaHit || mBitmap->Empty()) return true;
    const TFloatRect r = GetAdjustedLocation();
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    // Maps the centre of the view pixel into the bitmap. A 50-pixel bitmap shown 100 wide at Left
    // 10 gives, for X 30, 20.5 * 50 / 100 = 10.25, so column 10.
    const int bx = int((X + 0.5f - r.Left) * mBitmap->Width() / r.Width());
    const int by = int((Y + 0.5f - r.Top) * mBitmap->Height() / r.Height());
    // A fractional edge can lead past the bitmap: with Left 10, Right 19.2 and 50 columns, X 19
    // gives 9.5 * 50 / 9.2, column 51, which counts as a miss.
    if (bx < 0 || by < 0 || bx >= mBitmap->Width() || by >= mBitmap->Height()) return false;
    return AlphaComponent(mBitmap->Pixel(bx, by)) != 0;
}

// ---------------------------------------------------------------------------
// TRubberbandLayer

TRubberbandLayer::TRubberbandLayer() {
    // Without LOB_NO_CAPTURE a press captures the mouse, so a drag goes on when the pointer leaves
    // the band.
    SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
}

TRubberbandLayer::~TRubberbandLayer() = default;

// The band takes over the child's scaling mode and location. The mode is copied once, so a later
// SetScaled on the child does not reach the band. A null child detaches and leaves the band where
// it is. The child is not owned.
void TRubberbandLayer::SetChildLayer(TPositionedLayer* child) {
    mChild = child;
    if (child) {
        SetScaled(child->Scaled());
        SetLocation(child->Location());
    }
    Changed();
}

void TRubberbandLayer::SetLocation(const TFloatRect& r) {
    TPositionedLayer::SetLocation(r);
    if (mChild) mChild->SetLocation(r);
}

// Sent by Delete before the layer is destroyed, but only to layers of the same collection; a child
// kept elsewhere must be detached with SetChildLayer(nullptr).
void TRubberbandLayer::Notification(TCustomLayer* removed) {
    if (removed == mChild) mChild = nullptr;
}

// Works in view pixels, so the grab distance stays the same at any zoom: HandleSize 3 gives 4. The
// order of the tests decides overlaps: corners, then side handles, then the frame, then the
// inside. On a very small band the top left corner wins.
TRBDragState TRubberbandLayer::GetDragState(int X, int Y) const {
    const TFloatRect r = GetAdjustedLocation();
    const TFloat h = TFloat(std::max(HandleSize, 1)) + 1; // grab distance
    const bool nearL = std::fabs(X - r.Left) <= h, nearR = std::fabs(X - r.Right) <= h;
    const bool nearT = std::fabs(Y - r.Top) <= h, nearB = std::fabs(Y - r.Bottom) <= h;
    const TFloat cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const bool inX = X > r.Left - h && X<r.Right + h, inY = Y> r.Top - h && Y < r.Bottom + h;
    if (HasHandle(rhCorners, rhNotTLCorner) && nearL && nearT) return dsSizeTL;
    if (HasHandle(rhCorners, rhNotTRCorner) && nearR && nearT) return dsSizeTR;
    if (HasHandle(rhCorners, rhNotBLCorner) && nearL && nearB) return dsSizeBL;
    if (HasHandle(rhCorners, rhNotBRCorner) && nearR && nearB) return dsSizeBR;
    if (HasHandle(rhSides, rhNotLeftSide) && nearL && std::fabs(Y - cy) <= h) return dsSizeL;
    if (HasHandle(rhSides, rhNotRightSide) && nearR && std::fabs(Y - cy) <= h) return dsSizeR;
    if (HasHandle(rhSides, rhNotTopSide) && nearT && std::fabs(X - cx) <= h) return dsSizeT;
    if (HasHandle(rhSides, rhNotBottomSide) && nearB && std::fabs(X - cx) <= h) return dsSizeB;
    // With rhFrame the whole length of an edge can be grabbed, not just the handle at its middle.
    if (Handles & rhFrame) {
        if ((nearL || nearR) && inY) return nearL ? dsSizeL : dsSizeR;
        if ((nearT || nearB) && inX) return nearT ? dsSizeT : dsSizeB;
    }
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return dsMove;
    return dsNone;
}

void TRubberbandLayer::DrawHandle(TBitmap32& Buffer, int X, int Y) {
    const int s = HandleSize;
    // HandleSize is the reach on either side of the centre: 3 covers X - 3 to X + 3, a square of 7
    // pixels. The + 1 is there because the far edges are excluded.
    Buffer.FillRectTS(X - s, Y - s, X + s + 1, Y + s + 1, HandleFill);
    Buffer.FrameRectTS(X - s, Y - s, X + s + 1, Y + s + 1, HandleFrame);
}

void TRubberbandLayer::Paint(TBitmap32& Buffer) {
    const TRect r = RoundRect(GetAdjustedLocation());
    Buffer.BeginUpdate();
    // An empty stipple means no frame. The step and counter are set at each paint, so the pattern
    // starts the same whatever was drawn into the buffer before.
    if (!FrameStipple.empty()) {
        Buffer.SetStipple(FrameStipple);
        Buffer.StippleStep = FrameStippleStep;
        Buffer.StippleCounter = FrameStippleCounter;
        Buffer.FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
    }
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // Right and bottom are exclusive, so the handles there are centred on the last pixel inside.
    const int R = r.Right - 1, B = r.Bottom - 1;
    if (HasHandle(rhCorners, rhNotTLCorner)) DrawHandle(Buffer, r.Left, r.Top);
    if (HasHandle(rhCorners, rhNotTRCorner)) DrawHandle(Buffer, R, r.Top);
    if (HasHandle(rhCorners, rhNotBLCorner)) DrawHandle(Buffer, r.Left, B);
    if (HasHandle(rhCorners, rhNotBRCorner)) DrawHandle(Buffer, R, B);
    if (HasHandle(rhSides, rhNotTopSide)) DrawHandle(Buffer, cx, r.Top);
    if (HasHandle(rhSides, rhNotBottomSide)) DrawHandle(Buffer, cx, B);
    if (HasHandle(rhSides, rhNotLeftSide)) DrawHandle(Buffer, r.Left, cy);
    if (HasHandle(rhSides, rhNotRightSide)) DrawHandle(Buffer, R, cy);
    if (Handles & rhCenter) DrawHandle(Buffer, cx, cy);
    Buffer.EndUpdate();
    TPositionedLayer::Paint(Buffer);
}

// Only the left button starts a drag. The saved location and press point stay fixed until the next
// left press, so each move is worked out from the start and rounding does not add up.
void TRubberbandLayer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        mDragState = GetDragState(X, Y);
        mOldLocation = Location();
        mPressPos = FloatPoint(TFloat(X), TFloat(Y));
    }
    TPositionedLayer::MouseDown(Button, Shift, X, Y);
}

// Returns the location for a total movement of dx, dy since the press, without applying it. Sizing
// works out a new width and height first, then limits them, then places the rectangle.
TFloatRect TRubberbandLayer::DragLocation(TFloat dx, TFloat dy, TShiftState Shift) const {
    TFloatRect r = mOldLocation;
    if (mDragState == dsMove) {
        r = FloatRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
    } else {
        const bool L = mDragState == dsSizeL || mDragState == dsSizeTL || mDragState == dsSizeBL;
        const bool R = mDragState == dsSizeR || mDragState == dsSizeTR || mDragState == dsSizeBR;
        const bool T = mDragState == dsSizeT || mDragState == dsSizeTL || mDragState == dsSizeTR;
        const bool B = mDragState == dsSizeB || mDragState == dsSizeBL || mDragState == dsSizeBR;
        // A left or top handle grows the band when the mouse moves in the negative direction,
        // hence the changed sign.
        TFloat w = mOldLocation.Width() + (R ? dx : L ? -dx : 0);
        TFloat h = mOldLocation.Height() + (B ? dy : T ? -dy : 0);
        const TFloat w0 = mOldLocation.Width(), h0 = mOldLocation.Height();
        const bool proportional = ((Options & roProportional) || (Shift & ssShift)) && w0 > 0 && h0 > 0;
        const TFloat ratio = proportional ? w0 / h0 : 1;
        // Example for a corner: a 100 x 50 band has ratio 2. Dragging by 20, 30 gives 120 x 80;
        // the height changed by 0.6 against 0.2, so it leads and the width becomes 160.
        if (proportional) {
            // Sides size the other way to match; corners follow the larger change.
            if ((L || R) && !(T || B))
                h = w / ratio;
            else if ((T || B) && !(L || R))
                w = h * ratio;
            else if (std::fabs(w - w0) / w0 >= std::fabs(h - h0) / h0)
                h = w / ratio;
            else
                w = h * ratio;
        }
        // Limits, the proportions kept when asked.
        auto limit = [&](TFloat& a, TFloat& b, TFloat minA, TFloat maxA, bool scaleB, TFloat k) {
            // The maximum is checked last and wins over a larger minimum; a maximum of 0 means
            // none. The factor k turns a into the matching b.
            if (a < minA) {
                a = minA;
                if (scaleB) b = a * k;
            }
            if (maxA > 0 && a > maxA) {
                a = maxA;
                if (scaleB) b = a * k;
            }
        };
        limit(w, h, MinWidth, MaxWidth, proportional, 1 / ratio);
        // Example: 160 x 80 with MaxHeight 40 becomes 80 x 40.
        limit(h, w, MinHeight, MaxHeight, proportional, ratio);
        // The height is left alone here: with MinWidth 100 that 80 x 40 ends as 100 x 40, so the
        // minimum width comes before the proportions.
        if (proportional) limit(w, h, MinWidth, 0, false, 1); // a height limit may have narrowed it
        // Anchored at the side or corner opposite the handle; a side drag
        // centres the other direction on the old centre.
        auto place = [](TFloat& lo, TFloat& hi, TFloat size, bool movesLo, bool movesHi) {
            if (movesLo)
                lo = hi - size;
            else if (movesHi)
                hi = lo + size;
            else {
                // Example: a band from 0 to 50 that gets the size 80 goes to -15 to 65. An
                // unchanged size leaves both edges where they were.
                const TFloat c = (lo + hi) / 2;
                lo = c - size / 2;
                hi = c + size / 2;
            }
        };
        place(r.Left, r.Right, w, L, R);
        place(r.Top, r.Bottom, h, T, B);
    }
    // The bounds run from 0 to the picture's size in its own pixels, so the location is read as
    // picture coordinates here.
    if ((Options & roConstrained) && LayerCollection() && LayerCollection()->Owner()) {
        const TBitmap32& pic = LayerCollection()->Owner()->Bitmap();
        const TFloat bw = TFloat(pic.Width()), bh = TFloat(pic.Height());
        // A move is shifted back without changing the size. On a picture 100 wide, a band of 30
        // keeps Left within 0 to 70, and one of 130 within -30 to 0, so it goes on covering the
        // picture. The min and max keep the clamp's bounds in order in both cases.
        const TFloat sx =
            mDragState == dsMove
                ? std::clamp(r.Left, std::min(0.0f, bw - r.Width()), std::max(0.0f, bw - r.Width())) - r.Left
                : 0;
        const TFloat sy =
            mDragState == dsMove
                ? std::clamp(r.Top, std::min(0.0f, bh - r.Height()), std::max(0.0f, bh - r.Height())) - r.Top
                : 0;
        r = FloatRect(r.Left + sx, r.Top + sy, r.Right + sx, r.Bottom + sy);
        // Sizing cuts the edges at the picture instead of shifting. This comes after the
        // proportions and limits, so the size may change once more.
        if (mDragState != dsMove) {
            r.Left = std::max(r.Left, 0.0f);
            r.Top = std::max(r.Top, 0.0f);
            r.Right = std::min(r.Right, bw);
            r.Bottom = std::min(r.Bottom, bh);
        }
    }
    return r;
}

void TRubberbandLayer::MouseMove(TShiftState Shift, int X, int Y) {
    if (mDragState == dsNone) {
        // Indexed by the TRBDragState value, so the entries must follow the order of that enum,
        // and a new state needs an entry.
        static const Qt::CursorShape kCursors[] = {
            Qt::ArrowCursor,     Qt::SizeAllCursor,  Qt::SizeHorCursor,   Qt::SizeVerCursor,
            Qt::SizeHorCursor,   Qt::SizeVerCursor,  Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
            Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        Cursor = kCursors[GetDragState(X, Y)];
        TPositionedLayer::MouseMove(Shift, X, Y);
        return;
    }
    // View pixels to location units.
    TFloat sx = 1, sy = 1;
    // Only the scale matters, as the shift cancels out in a difference: at scale 2, a mouse
    // movement of 10 pixels is 5 location units.
    if (Scaled() && LayerCollection()) LayerCollection()->GetViewportScale(sx, sy);
    const TFloat dx = sx != 0 ? (X - mPressPos.X) / sx : 0, dy = sy != 0 ? (Y - mPressPos.Y) / sy : 0;
    TFloatRect r = DragLocation(dx, dy, Shift);
    // Runs after the limits and before the location is set, so whatever r holds afterwards is
    // applied, to the child as well, without another check.
    if (OnResizing) OnResizing(mOldLocation, r, mDragState, Shift);
    SetLocation(r);
    TPositionedLayer::MouseMove(Shift, X, Y);
}

void TRubberbandLayer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Has to be worked out before the state is reset. A click without movement, or a drag back to
    // the starting place, does not count as a change.
    const bool dragged = mDragState != dsNone && !(Location() == mOldLocation);
    // Reset before OnUserChange, so the handler finds the drag already finished.
    mDragState = dsNone;
    if (dragged && OnUserChange) OnUserChange();
    TPositionedLayer::MouseUp(Button, Shift, X, Y);
}
