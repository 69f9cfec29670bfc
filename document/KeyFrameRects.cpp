/*
 * Turns a layer's placement into pixel rectangles and back, through three forms: scene translate
 * and scale, pending screen fractions, and pan-and-zoom frames in picture pixels. The setters
 * store a pending placement as fractions together with the output size they refer to. Both
 * rectangle queries go through keyFrameRect, which prefers that pending placement to the scene
 * values and rescales it if the output's aspect has changed since. Output sizes and the slide box
 * come from the compositor of a GPU context, so results depend on its current state.
 */
#include "KeyFrameRects.h"

#include "Layer.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Built on first use and empty until a source is set. The reference lets the setter and the reader
// share one object.
TDesktopSizeSource& desktopSource() {
    static TDesktopSizeSource source;
    return source;
}

TPoint primaryScreenSize() {
    // QGuiApplication::primaryScreen needs a GUI application; with none, or only a
    // QCoreApplication, the size stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return TPoint{screen->size().width(), screen->size().height()};
}

TSlidesAnimation* compositorOf(int GpuNum) {
    if (!SlideContainer || !IsGpu(GpuNum)) return nullptr;
    return SlideContainer->mSlideAnimation[size_t(GpuNum)].get();
}

TPoint outputSizeOf(int GpuNum) {
    const TSlidesAnimation* c = compositorOf(GpuNum);
    return c ? TPoint{c->mScreenWidth.load(), c->mScreenHeight.load()} : TPoint{};
}

// Moves each side outward by k of the rectangle's width and height.
TFloatRect widenedByMargin(const TFloatRect& r) {
    // k applies per side, so a rectangle grows by 2k in each direction: with k 0.005, 0..1000
    // becomes -5..1005.
    const double k = ScreenFrameMargin();
    const double dx = k * r.Width(), dy = k * r.Height();
    return FloatRect(TFloat(r.Left - dx), TFloat(r.Top - dy), TFloat(r.Right + dx), TFloat(r.Bottom + dy));
}

TKeyFrame* keyFrameAt(TLayer* Layer, int Index) {
    if (!Layer || Index < 0 || Index >= Layer->mKeyFrames.Count()) return nullptr;
    return Layer->mKeyFrames[Index];
}

// Fractions of the pending placement, corrected for the change of output
// aspect since it was stored, in pixels of the output W x H.
TRect pendingRect(const TKeyFrame& kf, int W, int H) {
    TFloatRect f = kf.NewPosition;
    const int SW = kf.NewPositionScreenSize.X, SH = kf.NewPositionScreenSize.Y;
    // Without a stored size, as when no compositor existed, the fractions are used unchanged.
    if (SW > 0 && SH > 0) {
        // Heights keep their fractions; only left and right are remapped about the centre. A full
        // frame stored at 1600x1200 and shown at 1920x1080 gives g = 2133.3 and o = -266.7, so
        // 0..1 becomes 0.125..0.875, or pixels 240..1680: still 4:3.
        const double g = double(SH) * W / H; // the stored height's width at today's aspect
        const double o = (SW - g) / 2;
        f.Left = TFloat((f.Left * SW - o) / g);
        f.Right = TFloat((f.Right * SW - o) / g);
    }
    return Rect(int(std::lround(W * double(f.Left))), int(std::lround(H * double(f.Top))),
                int(std::lround(W * double(f.Right))), int(std::lround(H * double(f.Bottom))));
}

// The rectangle of the key frame's translate and scale within the box.
TRect valuesRect(const TKeyFrame& kf, const TLayer& layer, const TAABB2& box, int W, int H) {
    const double bw = box.max.x - box.min.x, bh = box.max.y - box.min.y;
    const double aw = layer.aabb.max.x - layer.aabb.min.x, ah = layer.aabb.max.y - layer.aabb.min.y;
    const auto& v = kf.KeyFrameValue;
    // Translate 0 is the middle of the box. With a box 4 wide, a layer 2 wide, translate 1 and
    // scale 1, the centre is 0.75 and the half width 0.25, so the layer covers 0.5..1 of the
    // output. The divisions rely on the caller having checked the box.
    const double cx = v[KeyFrameValueTranslateX] / bw + 0.5, cy = v[KeyFrameValueTranslateY] / bh + 0.5;
    const double hw = v[KeyFrameValueScaleX] * aw / bw / 2, hh = v[KeyFrameValueScaleY] * ah / bh / 2;
    return Rect(int(std::lround(W * (cx - hw))), int(std::lround(H * (cy - hh))),
                int(std::lround(W * (cx + hw))), int(std::lround(H * (cy + hh))));
}

void keyFrameRect(int GpuNum, TLayer* Layer, int KeyFrameIndex, TRect& Rect, const TAABB2& Box,
                  const TRect& DefaultRect) {
    // Set first, so that each early exit below leaves the default in place.
    Rect = DefaultRect;
    TKeyFrame* kf = keyFrameAt(Layer, KeyFrameIndex);
    const TPoint out = outputSizeOf(GpuNum);
    if (!kf || out.X <= 0 || out.Y <= 0) return;
    // A pending placement needs no box, so it works even while the slide box is empty.
    if (kf->IsFoundNewPosition)
        Rect = pendingRect(*kf, out.X, out.Y);
    else if (Box.valid())
        Rect = valuesRect(*kf, *Layer, Box, out.X, out.Y);
}

} // namespace

TPoint DesktopScreenSize() {
    const TDesktopSizeSource& source = desktopSource();
    return source ? source() : primaryScreenSize();
}

void SetDesktopScreenSizeSource(TDesktopSizeSource Source) {
    desktopSource() = std::move(Source);
}

double ScreenFrameMargin() {
    TPoint size = DesktopScreenSize();
    // The desktop is asked again on each call, so a replaced source takes effect at once.
    if (std::max(size.X, size.Y) <= 0) size = outputSizeOf(0);
    const int side = std::max(size.X, size.Y);
    return side > 0 ? 10.0 / side : 0.0;
}

void PanZoomRectToLayerRect(const TFloatRect& OutputRect, const TFloatRect& FrameRect, int PictureWidth,
                            TFloatRect& LayerRect, int PictureHeight) {
    const double fw = FrameRect.Width();
    if (fw == 0) {
        LayerRect = OutputRect;
        return;
    }
    // The scale comes from the widths alone. For output 0,0..1000,500, a 2000x1000 picture and
    // frame 500,250..1500,750, s is 1 and the layer lies at -500,-250..1500,750 before widening.
    const double s = OutputRect.Width() / fw;
    const double cx = (double(OutputRect.Left) + OutputRect.Right) / 2,
                 cy = (double(OutputRect.Top) + OutputRect.Bottom) / 2;
    const double w = PictureWidth * s, h = PictureHeight * s;
    const double dx = s * ((double(FrameRect.Left) + FrameRect.Right) / 2 - PictureWidth / 2);
    const double dy = s * ((double(FrameRect.Top) + FrameRect.Bottom) / 2 - PictureHeight / 2);
    const double left = cx - w / 2 - dx, top = cy - h / 2 - dy;
    LayerRect = widenedByMargin(FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h)));
}

void LayerRectToPanZoomRect(const TFloatRect& OutputRect, const TFloatRect& LayerRect, int PictureWidth,
                            TFloatRect& FrameRect, int PictureHeight) {
    const double lw = LayerRect.Width(), lh = LayerRect.Height();
    if (lw == 0 || lh == 0) {
        FrameRect = widenedByMargin(FloatRect(0, 0, TFloat(PictureWidth), TFloat(PictureHeight)));
        return;
    }
    // Output edges as fractions of the layer, not clamped: they leave 0..1 where the picture does
    // not cover the output. A layer at -500..1500 under output 0..1000 gives 0.25 and 0.75.
    const double l = (double(OutputRect.Left) - LayerRect.Left) / lw;
    const double r = (double(OutputRect.Right) - LayerRect.Left) / lw;
    const double t = (double(OutputRect.Top) - LayerRect.Top) / lh;
    const double b = (double(OutputRect.Bottom) - LayerRect.Top) / lh;
    // This widening offsets the one in PanZoomRectToLayerRect: the enlarged layer shows a part
    // smaller by 1 + 2k, which is restored here. A frame of the output's aspect thus keeps its
    // size on a round trip, though an off-centre one shifts slightly towards the picture's centre.
    FrameRect = widenedByMargin(FloatRect(TFloat(l * PictureWidth), TFloat(t * PictureHeight),
                                          TFloat(r * PictureWidth), TFloat(b * PictureHeight)));
}

void SetKeyFrameNewPositionForSize(TLayer* Layer, const TRect& Rect, int KeyFrameIndex,
                                   const TPoint& ScreenSize) {
    TKeyFrame* kf = keyFrameAt(Layer, KeyFrameIndex);
    if (!kf || ScreenSize.X <= 0 || ScreenSize.Y <= 0) return;
    // Doubles keep the divisions below from truncating to whole numbers.
    const double w = ScreenSize.X, h = ScreenSize.Y;
    kf->NewPosition = FloatRect(TFloat(Rect.Left / w), TFloat(Rect.Top / h), TFloat(Rect.Right / w),
                                TFloat(Rect.Bottom / h));
    // pendingRect needs this size to correct the fractions for another aspect.
    kf->NewPositionScreenSize = ScreenSize;
    kf->IsFoundNewPosition = true;
    kf->IsFoundNewScale = false;
}

void SetKeyFrameNewPositionRelative(TLayer* Layer, const TFloatRect& RelativeRect, int KeyFrameIndex) {
    TKeyFrame* kf = keyFrameAt(Layer, KeyFrameIndex);
    if (!kf) return;
    kf->NewPosition = RelativeRect;
    kf->NewPositionScreenSize = outputSizeOf(0);
    // From here on keyFrameRect ignores the key frame's translate and scale, which stay as they
    // were.
    kf->IsFoundNewPosition = true;
    kf->IsFoundNewScale = false;
}

void ScreenPointToScene(int GpuNum, const TPoint& Point, const TPoint& AreaSize, double& X, double& Y) {
    X = Y = 0;
    const TSlidesAnimation* c = compositorOf(GpuNum);
    if (!c || AreaSize.X < 1 || AreaSize.Y < 1 || !c->mBox.valid()) return;
    const double bw = c->mBox.max.x - c->mBox.min.x, bh = c->mBox.max.y - c->mBox.min.y;
    // For a 1200x500 area and an 8x4 box, u is 1000 with 100 pixels spare on either side, so point
    // (100, 0) maps to (-4, -2). Points in the spare strips give X beyond the box's half width.
    const double u = AreaSize.Y * bw / bh; // the slide's width at full area height
    const double fx = (Point.X - (AreaSize.X - u) / 2) / u, fy = double(Point.Y) / AreaSize.Y;
    X = bw * (fx - 0.5);
    Y = bh * (fy - 0.5);
}

void GetKeyFrameScreenRect(int GpuNum, TLayer* Layer, int KeyFrameIndex, TRect& Rect,
                           const TRect& DefaultRect) {
    // The empty box only avoids reading through a null layer; keyFrameRect returns the default
    // before using it.
    keyFrameRect(GpuNum, Layer, KeyFrameIndex, Rect, Layer ? Layer->mScreenAabb : TAABB2(), DefaultRect);
}

void GetVideoKeyFrameRect(int GpuNum, TLayer* VideoLayer, int KeyFrameIndex, TRect& Rect,
                          const TAABB2& BoundingBox, const TRect& DefaultRect) {
    keyFrameRect(GpuNum, VideoLayer, KeyFrameIndex, Rect, BoundingBox, DefaultRect);
}
