// The living-photo drawing layer: mouse pipeline, objects under the mouse,
// removal and the overlay it paints over the picture.
#include "AnimationViewLayer.h"

#include "ImageUtils.h"
#include "ProgramFolder.h"
#include "TImage32.h"
#include "TLine32.h"
#include "VolumeMapControl.h"

#include <QPoint>

#include <cmath>

namespace {

constexpr int kMinMove = 4;       // view pixels a mouse move must cover
constexpr int kCloseDistance = 8; // picture pixels from the start that close a path
// A path may close only once it has this many points; otherwise its first points, still close to
// the start, would end it at once.
constexpr int kCloseAfterPoints = 11;
// The point that reaches this count is kept and ends the path.
constexpr int kMaxPathPoints = 600;
constexpr int kHitTolerance = 12;

QString resourceFile(const char* name) {
    return ProgramFolder() + QStringLiteral("Resources/") + QLatin1String(name);
}

// A view pixel of a model point; far beyond any view it stays far beyond.
int toPixel(double v) {
    // Clamped before the conversion because a double outside the range of int has no defined
    // result. The limit of 1e8 also leaves room for the small offsets callers subtract.
    return std::isfinite(v) ? int(std::nearbyint(std::clamp(v, -1e8, 1e8))) : -100000000;
}

// Does not check i; callers must have done so.
template <class T> void eraseAt(std::vector<T>& v, int i) {
    v.erase(v.begin() + i);
}

} // namespace

TAnimationViewLayer::TAnimationViewLayer() {
    const QString markerError = LoadPictureToBitmap32(&AnchorMarker, resourceFile("Marker4.png"), -1, -1);
    AnchorMarker.DrawMode = dmBlend;
    BufferBitmap.DrawMode = dmBlend;
    FreezBitmap.DrawMode = dmBlend;
    FreezBitmap.CreateResampler<TDraftResampler>();
    // The mask is drawn at 200 of 255, about 78 percent, so the picture shows through it.
    FreezBitmap.MasterAlpha = 200;
    FreezBrush.SetColor(0xFFFFFFFFu);
    // The two brushes share colour and mask and differ only in alpha: full to freeze, zero to
    // defrost.
    DefrostBrush.SetColor(0x00FFFFFFu);
    UpdateBrushMask();
    ClearAll();
    // ClearAll has just set this, but there is nothing to draw yet. The first paint still builds
    // the buffer if its size differs from the view's.
    IsModifiedBuffer = false;
    (void)markerError; // without the marker, anchors are drawn and hit as points
}

TAnimationViewLayer::~TAnimationViewLayer() {
    // A worker still running uses this layer: it ends first.
    if (ThreadGenerateArrays && ThreadGenerateArrays->Started()) ThreadGenerateArrays->WaitFor();
}

QSize TAnimationViewLayer::PictureSize() const {
    // The bitmap of the attached control wins; mPictureSize counts only when there is no control.
    if (Image32) return QSize(Image32->Bitmap().Width(), Image32->Bitmap().Height());
    return mPictureSize;
}

void TAnimationViewLayer::ClearAll() {
    // Restarting the ids is sound only because everything that carries one is emptied here as
    // well.
    IdVectorCounter = 0;
    Forses.clear();
    AnchorPoints.clear();
    AnchorPointsArrayIds.clear();
    for (TArrayArrayVector2* l :
         {&VectorPointsArray, &VectorPointsArrayNormals, &VectorPointsArrayPlus, &VectorPointsArrayMinus,
          &VectorPointsArrayPlusPlus, &VectorPointsArrayMinusMinus})
        l->clear();
    VectorPointsArrayIds.clear();
    TriPoints.clear();
    TriColors.clear();
    TriIndices.clear();
    CurrentVector.clear();
    // The mask stays empty until BeginPaintBrush needs it and gives it the picture's size.
    FreezBitmap.Delete();
    if (OnFreezMaskFile) OnFreezMaskFile(QString());
    IsModifiedBuffer = true;
    IsModifiedVectors = true;
    IsModifiedFreez = true;
}

// Loads the brush picture afresh each time, so repeated scaling does not degrade it. If loading
// fails, both brushes keep the mask they had.
void TAnimationViewLayer::UpdateBrushMask() {
    TBitmap32 brush;
    brush.CreateResampler<TLinearResampler>();
    if (!LoadPictureToBitmap32(&brush, resourceFile("Brush.png"), -1, -1).isEmpty() || brush.Empty()) return;
    const QSize picture = PictureSize();
    int side = 48;
    // A twentieth of the mean of width and height, at least 1: a picture of 1600 by 1200 gives
    // 1400 / 20 = 70. The mask therefore depends on the picture and must be made again when its
    // size changes.
    if (!picture.isEmpty()) side = std::max(1, ((picture.width() + picture.height()) / 2) / 20);
    ResizeBitmap32(&brush, side, side, false);
    brush.ResetAlpha(255);
    FreezBrush.SetMask(brush);
    DefrostBrush.SetMask(brush);
}

// ---- coordinates

TRect TAnimationViewLayer::DisplayRect() const {
    // Without a control the rectangle is empty, which makes Paint do nothing.
    return Image32 ? Image32->GetBitmapRect() : TRect{};
}

TFloatPoint TAnimationViewLayer::ControlToBitmapF(int X, int Y) const {
    // Without a control, view and picture pixels are taken to be the same.
    if (!Image32) return FloatPoint(TFloat(X), TFloat(Y));
    const TPoint p = Image32->ControlToBitmap(Point(X, Y));
    return FloatPoint(TFloat(p.X), TFloat(p.Y));
}

// Maps a view position to the model's 0 to 1 range. Positions outside the picture are pulled to
// its border: on an 800 by 600 picture, the picture point (200, 900) becomes (0.25, 1). An empty
// picture gives the zero point, which also avoids a division by zero.
TVector2 TAnimationViewLayer::ControlToNormalized(int X, int Y) const {
    const QSize size = PictureSize();
    if (size.isEmpty()) return {};
    const TFloatPoint p = ControlToBitmapF(X, Y);
    const double x = std::clamp(double(p.X), 0.0, double(size.width()));
    const double y = std::clamp(double(p.Y), 0.0, double(size.height()));
    return {Single(x / size.width()), Single(y / size.height())};
}

// ---- mouse pipeline

void TAnimationViewLayer::BeginPaintVector(int X, int Y) {
    // Must be set before PaintPoint, which acts according to the mode.
    CurrentMode = pmVector;
    IsModifiedVectors = true;
    PaintPoint(X, Y);
    LastPos = Point(X, Y);
}

void TAnimationViewLayer::BeginPaintAnchor(int X, int Y) {
    CurrentMode = pmAnchor;
    IsModifiedVectors = true;
    const TVector2 p = ControlToNormalized(X, Y);
    AnchorPoints.push_back(p);
    ++IdVectorCounter;
    AnchorPointsArrayIds.push_back(IdVectorCounter);
    // A force of no length with Value 0, under the anchor's own id so that RemoveObject can find
    // it.
    AddForce(p, p, IdVectorCounter, 0);
    IsModifiedBuffer = true;
    Changed();
}

void TAnimationViewLayer::BeginPaintBrush(bool Defrost, int X, int Y) {
    CurrentMode = Defrost ? pmDefrost : pmFreez;
    IsModifiedFreez = true;
    // The mask is made at the first stroke, fully transparent; later strokes add to it.
    if (FreezBitmap.Empty()) {
        const QSize size = PictureSize();
        FreezBitmap.SetSize(size.width(), size.height());
        FreezBitmap.Clear(0);
    }
    // LastPos is in view pixels and filters mouse moves; LastBrushPoint is in picture pixels and
    // spaces the stamps. Do not mix them.
    LastPos = Point(X, Y);
    const TFloatPoint q = ControlToBitmapF(X, Y);
    LastBrushPoint = Point(int(q.X), int(q.Y));
    TPaintLayerBrush& brush = Defrost ? DefrostBrush : FreezBrush;
    // One stamp at once, so a click without a move leaves a mark.
    if (!FreezBitmap.Empty())
        brush.Paint(FreezBitmap, LastBrushPoint.X, LastBrushPoint.Y, LastBrushPoint.X, LastBrushPoint.Y);
    Changed();
}

void TAnimationViewLayer::PaintPoint(int X, int Y) {
    // Skipped only if both axes moved less than 4 pixels. LastPos stays put when a move is
    // skipped, so slow small moves add up until they count.
    if (std::abs(LastPos.X - X) < kMinMove && std::abs(LastPos.Y - Y) < kMinMove) return;
    LastPos = Point(X, Y);
    if (CurrentMode == pmVector) {
        // False means the path has just ended. EndPaint is told not to paint the point again,
        // which would bring it back here.
        if (!AddCurrentVectorPoint(X, Y)) EndPaint(X, Y, false);
        Changed();
    } else if (CurrentMode == pmFreez || CurrentMode == pmDefrost) {
        const TFloatPoint f = ControlToBitmapF(X, Y);
        const TPoint q = Point(int(f.X), int(f.Y));
        TPaintLayerBrush& brush = CurrentMode == pmDefrost ? DefrostBrush : FreezBrush;
        // A sixth of the brush's width, so stamps overlap into a stroke: a mask 48 wide gives 8
        // pixels. Shorter moves return without touching LastBrushPoint and so accumulate.
        const int spacing = brush.Mask().Width() / 6;
        if (std::hypot(double(q.X - LastBrushPoint.X), double(q.Y - LastBrushPoint.Y)) < spacing) return;
        DrawBrushLine(brush, LastBrushPoint, q, FreezBitmap, spacing);
        Changed();
    }
}

// Adds the point in either case; the result says whether the path goes on. With 11 points stored,
// a twelfth that lands within 8 picture pixels of the first on both axes closes the path.
bool TAnimationViewLayer::AddCurrentVectorPoint(int X, int Y) {
    const TVector2 p = ControlToNormalized(X, Y);
    const QSize size = PictureSize();
    if (int(CurrentVector.size()) >= kCloseAfterPoints) {
        const TVector2& first = CurrentVector.front();
        // The difference is a fraction of the side, so it is scaled back to pixels: 0.005 on a
        // picture 1000 wide is 5, near enough.
        if (std::abs(p.x - first.x) * size.width() < kCloseDistance &&
            std::abs(p.y - first.y) * size.height() < kCloseDistance) {
            CurrentVector.push_back(p);
            return false;
        }
    }
    CurrentVector.push_back(p);
    return int(CurrentVector.size()) < kMaxPathPoints;
}

// Walks the line pixel by pixel and stamps whenever Spacing has been covered since the last stamp.
// LastPoint is moved to the last stamp, not to NewPoint, so the remainder carries over. From (0,
// 0) to (20, 0) with Spacing 8 it stamps at 8 and 16, and the next stamp on that line comes at 24.
void TAnimationViewLayer::DrawBrushLine(TPaintLayerBrush& Brush, TPoint& LastPoint, TPoint NewPoint,
                                        TBitmap32& Bitmap, int Spacing) {
    if (Bitmap.Empty()) return;
    int x = LastPoint.X, y = LastPoint.Y;
    // dy is kept negative so that one error term serves both axes in all directions.
    const int dx = std::abs(NewPoint.X - x), dy = -std::abs(NewPoint.Y - y);
    const int sx = x < NewPoint.X ? 1 : -1, sy = y < NewPoint.Y ? 1 : -1;
    int err = dx + dy;
    TPoint stamped = LastPoint;
    for (;;) {
        if (std::hypot(double(x - stamped.X), double(y - stamped.Y)) >= Spacing) {
            Brush.Paint(Bitmap, x, y, x, y);
            stamped = Point(x, y);
            LastPoint = stamped;
        }
        // Tested after the stamp, so the end pixel can be stamped too.
        if (x == NewPoint.X && y == NewPoint.Y) break;
        const int e2 = 2 * err;
        // Both conditions can hold in one round, which gives a diagonal step.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Ends any mode. PaintPoint may call this again from within; that inner call finishes the path and
// sets pmIdle, so the mode must be tested again afterwards or the path would be finished twice.
void TAnimationViewLayer::EndPaint(int X, int Y, bool CallPaintPoint) {
    if (IsPainting()) {
        if (CallPaintPoint) PaintPoint(X, Y);
        // The point may have ended the path already.
        if (CurrentMode == pmVector) {
            CurrentMode = pmIdle;
            FinishVector();
        }
    }
    CurrentMode = pmIdle;
    // Far from any real position, so the first point of the next path passes the minimum move in
    // PaintPoint.
    LastPos = Point(-10000, -10000);
    Changed();
}

// ---- objects

bool TAnimationViewLayer::HitTestObjects(int X, int Y, int& ObjectIndex, int& TypeObject) const {
    // Stay at -1 when nothing is hit. Anchors are tested before paths because they are painted
    // over them; among objects of one kind the lowest index wins.
    ObjectIndex = -1;
    TypeObject = -1;
    const TRect r = DisplayRect();
    // Relative to the displayed picture's corner, as are the points made by scaled.
    const QPoint p(X - r.Left, Y - r.Top);
    auto scaled = [&](const TVector2& v) {
        return QPoint(toPixel(double(v.x) * r.Width()), toPixel(double(v.y) * r.Height()));
    };
    const int mw = AnchorMarker.Width(), mh = AnchorMarker.Height();
    for (size_t i = 0; i < AnchorPoints.size(); ++i) {
        const QPoint c = scaled(AnchorPoints[i]);
        // The hit area is the marker's box centred on the anchor: a marker 32 wide at x = 100
        // covers 84 to 115. DrawAnchorMarker centres it the same way, so change both together.
        const int left = c.x() - mw / 2, top = c.y() - mh / 2;
        if (p.x() >= left && p.x() < left + mw && p.y() >= top && p.y() < top + mh) {
            ObjectIndex = int(i);
            TypeObject = otAnchor;
            return true;
        }
    }
    for (size_t i = 0; i < VectorPointsArray.size(); ++i) {
        const TArrayVector2& path = VectorPointsArray[i];
        for (size_t k = 0; k + 1 < path.size(); ++k)
            if (IsPointOnLine(p, scaled(path[k]), scaled(path[k + 1]), kHitTolerance)) {
                ObjectIndex = int(i);
                TypeObject = otPath;
                return true;
            }
    }
    return false;
}

// Takes the index and type that HitTestObjects returns. Anything out of range, including -1,
// changes nothing and sets no flag.
void TAnimationViewLayer::RemoveObject(int TypeObject, int ObjectIndex) {
    int32_t id = 0;
    if (TypeObject == otPath && ObjectIndex >= 0 && ObjectIndex < int(VectorPointsArrayIds.size())) {
        // Read before the erase, since it is the only link to the object's forces.
        id = VectorPointsArrayIds[size_t(ObjectIndex)];
        eraseAt(VectorPointsArrayIds, ObjectIndex);
        for (TArrayArrayVector2* l :
             {&VectorPointsArray, &VectorPointsArrayNormals, &VectorPointsArrayPlus, &VectorPointsArrayMinus,
              &VectorPointsArrayPlusPlus, &VectorPointsArrayMinusMinus})
            if (ObjectIndex < int(l->size())) eraseAt(*l, ObjectIndex);
    } else if (TypeObject == otAnchor && ObjectIndex >= 0 && ObjectIndex < int(AnchorPoints.size())) {
        id = AnchorPointsArrayIds[size_t(ObjectIndex)];
        eraseAt(AnchorPoints, ObjectIndex);
        eraseAt(AnchorPointsArrayIds, ObjectIndex);
    } else {
        return;
    }
    // Removes all segments of a path, or the single force of an anchor.
    std::erase_if(Forses, [id](const TForce& f) { return f.IdVector == id; });
    IsModifiedBuffer = true;
    // The mesh and data files no longer match the objects, so GenerateAll has to make them again.
    IsModifiedVectors = true;
    Changed();
}

// ---- painting

void TAnimationViewLayer::Paint(TBitmap32& Buffer) {
    // Painted from bottom to top: freeze mask, finished objects from the cached buffer, then the
    // path being drawn. That path goes straight to the target, so a new point does not force the
    // cache to be rebuilt.
    const TRect r = DisplayRect();
    if (r.IsEmpty()) return;
    if (!FreezBitmap.Empty()) {
        FreezBitmap.DrawMode = dmBlend;
        FreezBitmap.MasterAlpha = 200;
        FreezBitmap.DrawTo(Buffer, r);
    }
    UpdateBufferBitmap(r);
    BufferBitmap.DrawTo(Buffer, r.Left, r.Top);
    DrawVectorPath(r, CurrentVector, Buffer);
}

void TAnimationViewLayer::UpdateBufferBitmap(const TRect& R) {
    // Only the size matters, not the position: the cache is drawn from its own origin, so moving
    // the picture in the view reuses it.
    if (!IsModifiedBuffer && BufferBitmap.Width() == R.Width() && BufferBitmap.Height() == R.Height()) return;
    // Clears the flag on leaving, even by an exception, so a failed rebuild is not repeated at
    // every paint.
    struct TClearFlag {
        bool& flag;
        ~TClearFlag() { flag = false; }
    } clearFlag{IsModifiedBuffer};
    BufferBitmap.SetSize(R.Width(), R.Height());
    BufferBitmap.Clear(0);
    BufferBitmap.DrawMode = dmBlend;
    const TRect origin{0, 0, R.Width(), R.Height()};
    for (const TArrayVector2& path : VectorPointsArray)
        DrawVectorPath(origin, path, BufferBitmap);
    for (const TVector2& a : AnchorPoints)
        DrawAnchorMarker(origin, a, BufferBitmap);
}

void TAnimationViewLayer::DrawVectorPath(const TRect& R, const TArrayVector2& Points,
                                         TBitmap32& Bitmap) const {
    const QSize size = PictureSize();
    if (Bitmap.Empty() || Points.empty() || size.isEmpty()) return;
    // One scale, taken from the width, serves both axes. A 1600 by 1200 picture shown 800 wide has
    // k = 0.5, so y = 0.25 lies 150 pixels below the top.
    const double k = double(R.Width()) / size.width();
    TArrayOfFixedPoint controls;
    controls.reserve(Points.size() + 1);
    for (const TVector2& p : Points)
        controls.push_back(
            FixedPoint(TFloat(R.Left + p.x * size.width() * k), TFloat(R.Top + p.y * size.height() * k)));
    // An odd number of points is made even by repeating the last one; the reserve above allows for
    // it.
    if (controls.size() % 2 == 1) controls.push_back(controls.back());
    const TArrayOfFixedPoint curve = GetQSplinePoints(controls);
    if (curve.size() < 2) return;
    TLine32 line(jsRounded, esSquared);
    line.SetFixedPoints(curve);
    line.ArrowStart = {asCircle, 0};
    // Paths of up to 8 points get only the circle at their start, so a path just begun shows no
    // arrowhead yet.
    if (Points.size() > 8) line.ArrowEnd = {asFourPoint, 0};
    line.Draw(Bitmap, 4, 0xFFFFFFFFu, 0xFF000000u);
}

void TAnimationViewLayer::DrawAnchorMarker(const TRect& R, const TVector2& Point, TBitmap32& Bitmap) const {
    const QSize size = PictureSize();
    if (AnchorMarker.Empty() || size.isEmpty()) return;
    const double k = double(R.Width()) / size.width();
    // toPixel keeps the value well inside int, so taking off half the marker cannot overflow.
    const int cx = toPixel(R.Left + Point.x * size.width() * k);
    const int cy = toPixel(R.Top + Point.y * size.height() * k);
    AnchorMarker.DrawTo(Bitmap, cx - AnchorMarker.Width() / 2, cy - AnchorMarker.Height() / 2);
}
