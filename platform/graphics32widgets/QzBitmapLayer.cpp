/*
 * Draws the selectable picture layer and the sizing band, both with a marker bitmap read from the
 * program folder at construction. For the picture layer, RepaintBitmap replaces the bitmap by a
 * turned copy and refits the location around the old centre, while Paint adds a dashed frame and
 * corner markers when selected. The band paints markers at its enabled handles and narrows hit
 * testing in its move area to where its child layer is hit.
 */
#include "QzBitmapLayer.h"

#include "ProgramFolder.h"
#include "TAffineTransformation.h"

#include <QImage>

#include <cmath>

namespace {

TRect RoundedRect(const TFloatRect& r) {
    return TRect{int(std::lround(r.Left)), int(std::lround(r.Top)), int(std::lround(r.Right)),
                 int(std::lround(r.Bottom))};
}

void DrawMarkerAt(TBitmap32& Buffer, const TBitmap32& Marker, int X, int Y) {
    // Centres the marker on the point: a marker 9 pixels wide starts at X - 4, which puts its
    // middle column on X.
    Marker.DrawTo(Buffer, X - Marker.Width() / 2, Y - Marker.Height() / 2);
}

} // namespace

void LoadMarkerPicture(TBitmap32& Marker, const QString& RelativeName) {
    // The views lie below the picture-file services; a marker is one small
    // PNG of our own, which Qt's reader takes as it is.
    const QImage image(ProgramFolder() + RelativeName);
    if (image.isNull())
        Marker.Delete();
    else
        Marker.LoadFromImage(image);
    Marker.DrawMode = dmBlend;
}

// ---------------------------------------------------------------------------
// TQzBitmapLayer

TQzBitmapLayer::TQzBitmapLayer() : FMarker(std::make_unique<TBitmap32>()) {
    AlphaHit = true;
    LoadMarkerPicture(*FMarker, QStringLiteral("Resources/Images/Marker2.png"));
}

TQzBitmapLayer::~TQzBitmapLayer() = default;

void TQzBitmapLayer::SetSelected(bool value) {
    // Setting the same state again neither touches the cursor nor reports a change.
    if (value == FSelected) return;
    FSelected = value;
    Cursor = value ? Qt::SizeAllCursor : Qt::ArrowCursor;
    Changed();
}

// Turns the bitmap as it stands by the full FAngle and stores the result in its place. A second
// call without rebuilding the picture would therefore turn it again and lose more quality.
void TQzBitmapLayer::RepaintBitmap() {
    TBitmap32& bmp = Bitmap();
    if (bmp.Empty()) return;
    const TFloat w = TFloat(bmp.Width()), h = TFloat(bmp.Height());
    TAffineTransformation t;
    t.SrcRect = FloatRect(0, 0, w, h);
    t.Rotate(w / 2, h / 2, TFloat(FAngle));
    const TFloatRect bounds = t.GetTransformedBounds();
    // Moves the turned picture to start at (0, 0), which only works after the rotation has fixed
    // the bounds. A 100 x 50 picture turned by 90 degrees about (50, 25) spans (25, -25) to (75,
    // 75), so it shifts by (-25, 25).
    t.Translate(-bounds.Left, -bounds.Top);

    TBitmap32 copy;
    // The source has to be a separate bitmap, since bmp itself is resized and cleared before the
    // samples are read.
    copy.Assign(bmp);
    copy.SetResampler(std::make_unique<TNearestResampler>()); // the fastest
    copy.OuterColor = clTransparent32;
    copy.DrawMode = dmOpaque; // onto a cleared picture: the samples as they are
    const int newW = int(std::lround(bounds.Width())), newH = int(std::lround(bounds.Height()));
    bmp.BeginUpdate();
    bmp.SetSize(newW, newH);
    bmp.Clear(clTransparent32);
    Transform(bmp, copy, t);
    bmp.DrawMode = dmBlend;
    bmp.EndUpdate();

    const TFloatRect loc = Location();
    // The new size is laid around the old centre: a location of (0, 0, 100, 50) whose picture
    // becomes 50 x 100 at scale 1 turns into (25, -25, 75, 75).
    const double cx = (loc.Left + loc.Right) / 2.0, cy = (loc.Top + loc.Bottom) / 2.0;
    const double lw = bmp.Width() * Sx, lh = bmp.Height() * Sy;
    SetLocation(
        FloatRect(TFloat(cx - lw / 2), TFloat(cy - lh / 2), TFloat(cx + lw / 2), TFloat(cy + lh / 2)));
}

void TQzBitmapLayer::CopyFrom(TQzBitmapLayer* Layer, bool ToClipboard) {
    (void)Layer;
    (void)ToClipboard;
}

void TQzBitmapLayer::Paint(TBitmap32& Buffer) {
    TBitmapLayer::Paint(Buffer);
    if (!FSelected) return;
    const TRect r = RoundedRect(GetAdjustedLocation());
    Buffer.BeginUpdate();
    Buffer.SetStipple({clWhite32, clWhite32, clBlack32, clBlack32});
    // Restarting the counter gives the dashes, two white and two black pixels, the same phase at
    // each repaint.
    Buffer.StippleCounter = 0;
    Buffer.StippleStep = 1;
    // Grown by one pixel on each side so that the frame runs around the picture.
    Buffer.FrameRectTSP(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    if (!FMarker->Empty()) {
        DrawMarkerAt(Buffer, *FMarker, r.Left, r.Top);
        DrawMarkerAt(Buffer, *FMarker, r.Right, r.Top);
        DrawMarkerAt(Buffer, *FMarker, r.Left, r.Bottom);
        DrawMarkerAt(Buffer, *FMarker, r.Right, r.Bottom);
    }
    Buffer.EndUpdate();
}

// ---------------------------------------------------------------------------
// TQzRubberbandLayer

TQzRubberbandLayer::TQzRubberbandLayer() : FMarker(std::make_unique<TBitmap32>()) {
    LoadMarkerPicture(*FMarker, QStringLiteral("Resources/Marker1.png"));
}

TQzRubberbandLayer::~TQzRubberbandLayer() = default;

void TQzRubberbandLayer::Paint(TBitmap32& Buffer) {
    if (FMarker->Empty()) {
        TRubberbandLayer::Paint(Buffer);
        return;
    }
    const TRect r = RoundedRect(GetAdjustedLocation());
    Buffer.BeginUpdate();
    // The frame needs both its handle flag and a pattern; the markers below are drawn regardless
    // of either.
    if ((Handles & rhFrame) && !FrameStipple.empty()) {
        Buffer.SetStipple(FrameStipple);
        Buffer.StippleStep = FrameStippleStep;
        Buffer.StippleCounter = FrameStippleCounter;
        Buffer.FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
    }
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    if (HasHandle(rhCorners, rhNotTLCorner)) DrawMarkerAt(Buffer, *FMarker, r.Left, r.Top);
    if (HasHandle(rhCorners, rhNotTRCorner)) DrawMarkerAt(Buffer, *FMarker, r.Right, r.Top);
    if (HasHandle(rhCorners, rhNotBLCorner)) DrawMarkerAt(Buffer, *FMarker, r.Left, r.Bottom);
    if (HasHandle(rhCorners, rhNotBRCorner)) DrawMarkerAt(Buffer, *FMarker, r.Right, r.Bottom);
    if (HasHandle(rhSides, rhNotTopSide)) DrawMarkerAt(Buffer, *FMarker, cx, r.Top);
    if (HasHandle(rhSides, rhNotLeftSide)) DrawMarkerAt(Buffer, *FMarker, r.Left, cy);
    if (HasHandle(rhSides, rhNotRightSide)) DrawMarkerAt(Buffer, *FMarker, r.Right, cy);
    if (HasHandle(rhSides, rhNotBottomSide)) DrawMarkerAt(Buffer, *FMarker, cx, r.Bottom);
    Buffer.EndUpdate();
    // Goes past TRubberbandLayer::Paint on purpose, as that would draw the plain band over the
    // markers.
    TPositionedLayer::Paint(Buffer);
}

bool TQzRubberbandLayer::DoHitTest(int X, int Y) {
    const bool base = TRubberbandLayer::DoHitTest(X, Y);
    TPositionedLayer* child = ChildLayer();
    // The child only matters when the point would start a move. On sizing handles, or for a band
    // without a child or collection, the base answer stands.
    if (!child || !LayerCollection() || GetDragState(X, Y) != dsMove) return base;
    if (!base || !child->HitTest(X, Y)) return false;
    const TLayerCollection& layers = *LayerCollection();
    // Checks the layers strictly between the band and its child from the top down: with the band
    // at index 5 and the child at 2, these are 4 and 3. A visible one that is hit takes the click
    // instead.
    for (int i = Index() - 1; i > layers.IndexOf(child); --i) {
        TCustomLayer* between = layers.Items(i);
        if (between && between->Visible() && between->HitTest(X, Y)) return false;
    }
    return true;
}
