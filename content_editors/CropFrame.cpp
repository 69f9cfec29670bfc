/*
 * Keeps a crop frame inside a picture and darkens what lies outside it. During a drag the band
 * hands each proposed frame to ClampCropFrame, which holds it within the picture, with or without
 * a fixed ratio, and rounds it; the band's change event then redraws the shade. Frames set from
 * code are not clamped, and those methods redraw the shade themselves. Frames are in picture
 * pixels throughout; only RelativeFrame and SetRelativeFrame convert to and from fractions, which
 * do not depend on the picture's size.
 */
#include "CropFrame.h"

#include "ImageUtils.h"
#include "QzBitmapLayer.h"
#include "TImage32.h"

#include <cmath>

// The order must match the cp constants, because the list's index is passed unchanged to
// ApplyProportion and CropProportionAspect.
QStringList CropProportionItems() {
    return {QStringLiteral("Свободные"), QStringLiteral("Запомнить текущие"),
            QStringLiteral("1:1"),       QStringLiteral("4:3"),
            QStringLiteral("16:9"),      QStringLiteral("3:4"),
            QStringLiteral("9:16")};
}

// Entries without a ratio of their own, and indexes out of range, give {0, 0}; CropProportionFrame
// takes that as a request for the whole picture.
TFloatPoint CropProportionAspect(int Index) {
    switch (Index) {
    case cp1x1:
        return {1, 1};
    case cp4x3:
        return {4, 3};
    case cp16x9:
        return {16, 9};
    case cp3x4:
        return {3, 4};
    case cp9x16:
        return {9, 16};
    default:
        return {0, 0};
    }
}

namespace {

bool isHandle(TRBDragState h, std::initializer_list<TRBDragState> set) {
    for (TRBDragState s : set)
        if (h == s) return true;
    return false;
}

// Moving, or sizing a free frame: each edge that crossed the picture's edge
// is put back on it; a move keeps the size by taking the opposite edge along.
void clampFree(TFloatRect& r, bool moving, TFloat W, TFloat H) {
    // The size is taken before an edge is touched, so a move can restore it. A frame moved to
    // -50..350 has w = 400 and ends at 0..400; when sizing, it becomes 0..350 instead.
    const TFloat w = r.Width(), h = r.Height();
    if (r.Left <= 0) {
        r.Left = 0;
        if (moving) r.Right = w;
    }
    if (r.Top <= 0) {
        r.Top = 0;
        if (moving) r.Bottom = h;
    }
    if (r.Right >= W) {
        r.Right = W;
        if (moving) r.Left = W - w;
    }
    if (r.Bottom > H) {
        r.Bottom = H;
        if (moving) r.Top = H - h;
    }
}

// Sizing with a fixed proportion: the band derives one edge from the other
// (the top from the width for the left edge and the top-right corner, and so
// on); after an edge is put back on the picture's edge that dependent edge is
// worked out again from the frame before the step (L0, T0, R0, B0).
void clampProportional(TFloatRect& r, const TFloatRect& f, TRBDragState handle, TFloat W, TFloat H) {
    const double L0 = f.Left, T0 = f.Top, R0 = f.Right, B0 = f.Bottom;
    const double W0 = R0 - L0, H0 = B0 - T0;
    // A frame without width or height has no ratio to keep and would cause a division by zero
    // below.
    if (W0 <= 0 || H0 <= 0) return;
    double L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (isHandle(handle, {dsSizeL, dsSizeTR})) {
        // Example for dsSizeL: the frame 200,100..600,400 (4:3) is dragged to Left -20, which puts
        // Top at -65. Top becomes 0 and Left = 600 - 400 * 400 / 300 = 66.7, so the frame is 4:3
        // again with its right and bottom edges unmoved.
        if (T <= 0) {
            T = 0;
            if (handle == dsSizeTR)
                R = L0 + W0 * (B - T) / H0;
            else
                L = R0 - W0 * (B - T) / H0;
        }
        // The side edges are tested after the top because the step above may have moved them. A
        // correction here only makes the frame smaller, so the top stays inside.
        if (L <= 0) {
            L = 0;
            T = B0 - H0 * R / W0;
        }
        if (R >= W) {
            R = W;
            T = B0 - H0 * (W - L) / W0;
        }
    } else if (isHandle(handle, {dsSizeT, dsSizeTL})) {
        // Here the left edge depends on the height, and the corner R0, B0 is the fixed point.
        if (L <= 0) {
            L = 0;
            T = B0 - H0 * R / W0;
        }
        if (T <= 0) {
            T = 0;
            L = R0 - W0 * B / H0;
        }
    } else if (isHandle(handle, {dsSizeR, dsSizeBL})) {
        // The bottom edge depends on the width here. The fixed corner is the top right one for
        // dsSizeBL and the top left one for dsSizeR, hence the two formulas.
        if (B >= H) {
            B = H;
            if (handle == dsSizeBL)
                L = R0 - W0 * (B - T) / H0;
            else
                R = L0 + W0 * (B - T) / H0;
        }
        if (R >= W) {
            R = W;
            B = T0 + H0 * (W - L) / W0;
        }
        if (L <= 0) {
            L = 0;
            B = T0 + H0 * R / W0;
        }
    } else if (isHandle(handle, {dsSizeB, dsSizeBR})) {
        // Both tests can apply in turn. In an 800 x 600 picture the frame 100,100..500,400 dragged
        // to Right 900 is first cut to Right 800, Bottom 625, then to Bottom 600, Right 766.7.
        if (R >= W) {
            R = W;
            B = T0 + H0 * (W - L) / W0;
        }
        if (B >= H) {
            B = H;
            R = L0 + W0 * (H - T) / H0;
        }
    }
    r = FloatRect(TFloat(L), TFloat(T), TFloat(R), TFloat(B));
}

} // namespace

// The ratio held is that of Frame, not of a list entry, which is why keeping the current
// proportion works for a frame of any shape. Rounding comes last, so a proportional frame may be
// off its exact ratio by a fraction of a pixel.
TFloatRect ClampCropFrame(const TFloatRect& Frame, TFloatRect Proposed, TRBDragState Handle,
                          bool Proportional, TFloat W, TFloat H) {
    if (Handle == dsMove || !Proportional)
        clampFree(Proposed, Handle == dsMove, W, H);
    else
        clampProportional(Proposed, Frame, Handle, W, H);
    auto whole = [](TFloat v) { return TFloat(std::round(v)); };
    return FloatRect(whole(Proposed.Left), whole(Proposed.Top), whole(Proposed.Right),
                     whole(Proposed.Bottom));
}

TFloatRect CropProportionFrame(int Index, TFloat W, TFloat H) {
    const TFloatPoint aspect = CropProportionAspect(Index);
    if (aspect.X <= 0) return FloatRect(0, 0, W, H);
    // Leaves 4 % free on each side: a 1000 x 500 picture offers the box 40,20..960,480 to fit the
    // ratio into.
    const TFloat dx = W * 0.04f, dy = H * 0.04f;
    return GetFitRectFD(FloatRect(dx, dy, W - dx, H - dy), aspect.X, aspect.Y);
}

// ---- the view -----------------------------------------------------------------------------

TCropFrameView::TCropFrameView(TCustomImage32* View, int ShadeAlpha) : FView(View), FShadeAlpha(ShadeAlpha) {
    // Both layers are scaled, so their locations are in picture pixels; the clamping and the shade
    // rely on that. Blending lets the picture show through the shade.
    BlackLayer = FView->Layers().Add<TBitmapLayer>();
    BlackLayer->SetScaled(true);
    BlackLayer->Bitmap().DrawMode = dmBlend;
    RBLayer = FView->Layers().Add<TQzRubberbandLayer>();
    RBLayer->SetScaled(true);
    RBLayer->SetVisible(true);
    RBLayer->OnResizing = [this](const TFloatRect& Old, TFloatRect& New, TRBDragState State, TShiftState) {
        // New is changed in place. The picture's size and the mode are read at each step, so a new
        // picture needs no new handler.
        if (!HasPicture()) return;
        New = ClampCropFrame(Old, New, State, Proportional(), PictureWidth(), PictureHeight());
    };
    // The shade follows every change, the band's own drags included.
    RBLayer->OnUserChange = [this] { UpdateCropDarkening(); };
}

TFloat TCropFrameView::PictureWidth() const {
    return TFloat(FView->Bitmap().Width());
}

TFloat TCropFrameView::PictureHeight() const {
    return TFloat(FView->Bitmap().Height());
}

bool TCropFrameView::HasPicture() const {
    return !FView->Bitmap().Empty();
}

TFloatRect TCropFrameView::Frame() const {
    return RBLayer->Location();
}

void TCropFrameView::SetFrame(const TFloatRect& Frame) {
    RBLayer->SetLocation(Frame);
    UpdateCropDarkening();
}

TFloatRect TCropFrameView::RelativeFrame() const {
    // Without a picture the sizes are 0 and the divisions below would be meaningless, so the
    // answer is the whole picture.
    if (!HasPicture()) return FloatRect(0, 0, 1, 1);
    const TFloatRect f = Frame();
    const TFloat w = PictureWidth(), h = PictureHeight();
    return FloatRect(f.Left / w, f.Top / h, f.Right / w, f.Bottom / h);
}

void TCropFrameView::SetRelativeFrame(const TFloatRect& Rect) {
    TFloatRect r = Rect;
    // Left and Right both negative mean that no crop is set, and the frame covers the whole
    // picture.
    if (r.Left < 0 && r.Right < 0) r = FloatRect(0, 0, 1, 1);
    const TFloat w = PictureWidth(), h = PictureHeight();
    SetFrame(FloatRect(r.Left * w, r.Top * h, r.Right * w, r.Bottom * h));
}

bool TCropFrameView::Proportional() const {
    // The band's own option bit is the only record of the mode, so the band and the clamping
    // cannot disagree.
    return (RBLayer->Options & roProportional) != 0;
}

void TCropFrameView::SetProportional(bool On) {
    RBLayer->Options =
        On ? (RBLayer->Options | roProportional) : (RBLayer->Options & ~unsigned(roProportional));
}

void TCropFrameView::ApplyProportion(int Index, bool KeepFrame) {
    // KeepFrame skips only the new frame; the proportion is still locked below. A 500 x 200 frame
    // kept under the 4:3 entry is therefore clamped as 5:2.
    if (Index >= cp1x1 && Index < cpCount && !KeepFrame)
        RBLayer->SetLocation(CropProportionFrame(Index, PictureWidth(), PictureHeight()));
    SetProportional(Index >= cpKeepCurrent);
    UpdateCropDarkening();
}

void TCropFrameView::Reset() {
    SetProportional(false);
    SetFrame(FloatRect(0, 0, PictureWidth(), PictureHeight()));
}

void TCropFrameView::UpdateCropDarkening() {
    const int w = FView->Bitmap().Width(), h = FView->Bitmap().Height();
    BlackLayer->SetLocation(FloatRect(0, 0, TFloat(w), TFloat(h)));
    TBitmap32& shade = BlackLayer->Bitmap();
    shade.SetSize(w, h);
    // The empty size set above already removes the old shade when there is no picture.
    if (w <= 0 || h <= 0) return;
    shade.Clear(0xFF000000u);
    // The bitmap is opaque black; MasterAlpha alone sets how dark it looks. The cast keeps only
    // values from 0 to 255 intact.
    shade.MasterAlpha = uint8_t(FShadeAlpha);
    const TFloatRect f = Frame();
    const int l = int(std::round(f.Left)), t = int(std::round(f.Top)), r = int(std::round(f.Right)),
              b = int(std::round(f.Bottom));
    // Fully transparent pixels form the opening. A frame that reaches outside the picture gets
    // none, and the whole picture stays dark.
    if (l >= 0 && t >= 0 && r <= w && b <= h) shade.FillRect(l, t, r, b, 0x00000000u);
    shade.Changed();
}

void TCropFrameView::ClearShade() {
    // Only the shade goes; the frame keeps its place, and the next UpdateCropDarkening draws the
    // shade anew.
    BlackLayer->Bitmap().SetSize(0, 0);
}
