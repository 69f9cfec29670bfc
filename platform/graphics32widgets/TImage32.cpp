/*
 * Shows a bitmap with layers on top in a widget, either placed by alignment and offsets or
 * scrolled by bars. Cached derives scale and shift from the current settings, and painting,
 * GetBitmapRect and the coordinate conversions all rest on it. Changed settings go through
 * SettingsChanged, which calls the virtual BitmapResized before asking for a repaint. TImgView32
 * overrides ComputeShift to take the shift from its scroll bars, so these must be brought up to
 * date whenever the picture's size, the scale or the widget's size changes.
 */
#include "TImage32.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TCustomImage32

TCustomImage32::TCustomImage32(QWidget* parent)
    : TCustomPaintBox32(parent), mBitmap(std::make_unique<TBitmap32>()),
      mLayers(std::make_unique<TLayerCollection>(this)) {
    mBitmapListener = mBitmap->AddChangeListener([this] {
        // Comparing with the last size seen separates a resize, which needs new layout, from a
        // mere change of pixels, which only needs a repaint.
        if (mBitmap->Width() != mLastBitmapW || mBitmap->Height() != mLastBitmapH) BitmapResized();
        Invalidate();
        if (OnChange) OnChange();
    });
    InitDefaultStages();
}

TCustomImage32::~TCustomImage32() {
    // Layers may point at the picture or the view: free them first.
    mLayers->Clear();
    // The listener captures this, so it must not outlive the view.
    mBitmap->RemoveChangeListener(mBitmapListener);
}

void TCustomImage32::InitDefaultStages() {
    mPaintStages = {{PST_CLEAR_BACKGND, 0}, {PST_DRAW_BITMAP, 0}, {PST_DRAW_LAYERS, LOB_VISIBLE}};
    // The handler runs after the defaults are in place, so it can extend or replace them.
    if (mOnInitStages) mOnInitStages();
    Invalidate();
}

void TCustomImage32::SetOnInitStages(TNotifyEvent handler) {
    mOnInitStages = std::move(handler);
    // Rebuilds the list at once, which discards stages added earlier and gives the new handler a
    // fresh default list.
    InitDefaultStages();
}

void TCustomImage32::SettingsChanged() {
    // Comes before the repaint request and the notification, so that a derived view has its scroll
    // bars adjusted by then.
    BitmapResized();
    Invalidate();
    if (OnChange) OnChange();
}

void TCustomImage32::SetColor(TColor32 c) {
    if (c == mColor) return;
    mColor = c;
    Invalidate();
}

void TCustomImage32::SetBitmapAlign(TBitmapAlign a) {
    if (a == mBitmapAlign) return;
    mBitmapAlign = a;
    SettingsChanged();
}

void TCustomImage32::SetScaleMode(TScaleMode m) {
    if (m == mScaleMode) return;
    mScaleMode = m;
    SettingsChanged();
}

void TCustomImage32::SetDrawWithOffsetVEY(bool on) {
    if (on == mDrawWithOffsetVEY) return;
    mDrawWithOffsetVEY = on;
    SettingsChanged();
}

void TCustomImage32::SetScale(TFloat s) {
    // Written as !(s > 0) so that NaN is refused along with zero and negative values; isfinite
    // then refuses infinity.
    if (!(s > 0) || !std::isfinite(s)) return;
    if (s == mScaleX && s == mScaleY) return;
    if (mDrawWithOffsetVEY && mScaleX > 0 && mScaleY > 0) {
        // The picture point at the viewport's centre stays there.
        const TRect vp = GetViewportRect();
        const TFloat cx = TFloat(vp.Width()) / 2, cy = TFloat(vp.Height()) / 2;
        // Must run before the new scale is stored, as it needs the old one. With a viewport 400
        // wide, offset -100 and scale 1 to 2, the offset becomes 200 - 300 * 2 = -400; picture
        // point 300 is at the centre before and after.
        mOffsetHorz = cx - (cx - mOffsetHorz) * s / mScaleX;
        mOffsetVert = cy - (cy - mOffsetVert) * s / mScaleY;
    }
    mScaleX = mScaleY = s;
    SettingsChanged();
}

void TCustomImage32::SetScaleX(TFloat s) {
    if (!(s > 0) || !std::isfinite(s) || s == mScaleX) return;
    // Scaling one axis leaves the offsets alone, without the centre correction of SetScale.
    mScaleX = s;
    SettingsChanged();
}

void TCustomImage32::SetScaleY(TFloat s) {
    if (!(s > 0) || !std::isfinite(s) || s == mScaleY) return;
    mScaleY = s;
    SettingsChanged();
}

void TCustomImage32::SetOffsetHorz(TFloat v) {
    if (v == mOffsetHorz || !std::isfinite(v)) return;
    mOffsetHorz = v;
    SettingsChanged();
}

void TCustomImage32::SetOffsetVert(TFloat v) {
    if (v == mOffsetVert || !std::isfinite(v)) return;
    mOffsetVert = v;
    SettingsChanged();
}

// Despite its name this stores nothing: each call works out scale and shift afresh, so the result
// can't lag behind a changed bitmap or viewport.
TCustomImage32::CachedValues TCustomImage32::Cached() const {
    CachedValues c;
    const TRect vp = GetViewportRect();
    const TFloat bw = TFloat(mBitmap->Width()), bh = TFloat(mBitmap->Height());
    const TFloat vw = TFloat(vp.Width()), vh = TFloat(vp.Height());
    // The smaller ratio keeps the whole picture in view: 800 x 400 in a 400 x 300 viewport gives
    // min(0.5, 0.75) = 0.5, hence 400 x 200.
    auto fit = [&] { return (bw > 0 && bh > 0) ? std::min(vw / bw, vh / bh) : 1.0f; };
    switch (mScaleMode) {
    case smNormal:
    case smResize:
        break;
    case smStretch:
        if (bw > 0 && bh > 0) {
            c.scaleX = vw / bw;
            c.scaleY = vh / bh;
        }
        break;
    case smScale:
        c.scaleX = mScaleX;
        c.scaleY = mScaleY;
        break;
    case smOptimal:
        // Only shrinks; a picture that already fits is not enlarged.
        if (bw > vw || bh > vh) c.scaleX = c.scaleY = fit();
        break;
    case smOptimalScaled:
        c.scaleX = mScaleX;
        c.scaleY = mScaleY;
        // The chosen scale holds until the scaled picture overflows the viewport in either
        // direction; from then on the fitting scale replaces both factors.
        if (bw * c.scaleX > vw || bh * c.scaleY > vh) c.scaleX = c.scaleY = fit();
        break;
    }
    // A viewport of zero width or height yields a scale of 0, and ControlToBitmap divides by these
    // values.
    if (!(c.scaleX > 0)) c.scaleX = 1;
    if (!(c.scaleY > 0)) c.scaleY = 1;
    // Needs the final scale, because centring depends on the scaled size.
    ComputeShift(bw * c.scaleX, bh * c.scaleY, vp, c.shiftX, c.shiftY);
    return c;
}

void TCustomImage32::ComputeShift(TFloat scaledW, TFloat scaledH, const TRect& viewport, TFloat& shiftX,
                                  TFloat& shiftY) const {
    if (mDrawWithOffsetVEY && mBitmapAlign == baCenter) {
        auto place = [](TFloat view, TFloat scaled, TFloat offset) {
            // Handling the fitting case first also keeps clamp's bounds in order: below, view -
            // scaled is negative. A picture of 600 in a view of 400 can be offset from -200 to 0,
            // so no gap opens at either edge.
            if (scaled <= view) return std::floor((view - scaled) / 2);
            return std::clamp(offset, view - scaled, TFloat(0));
        };
        shiftX = TFloat(viewport.Left) + place(TFloat(viewport.Width()), scaledW, mOffsetHorz);
        shiftY = TFloat(viewport.Top) + place(TFloat(viewport.Height()), scaledH, mOffsetVert);
        return;
    }
    shiftX = TFloat(viewport.Left) + mOffsetHorz;
    shiftY = TFloat(viewport.Top) + mOffsetVert;
    if (mBitmapAlign == baCenter) {
        // Whole pixels, so a centred picture at scale 1 stays sharp.
        shiftX += std::floor((TFloat(viewport.Width()) - scaledW) / 2);
        shiftY += std::floor((TFloat(viewport.Height()) - scaledH) / 2);
    }
}

TRect TCustomImage32::GetBitmapRect() const {
    if (mBitmap->Empty()) return TRect{};
    const CachedValues c = Cached();
    // Each edge is rounded on its own instead of rounding a width, so the rectangle follows the
    // exact edges: shift 0.4 and scaled width 100.2 give 0 to 101.
    return TRect{int(std::lround(c.shiftX)), int(std::lround(c.shiftY)),
                 int(std::lround(c.shiftX + mBitmap->Width() * c.scaleX)),
                 int(std::lround(c.shiftY + mBitmap->Height() * c.scaleY))};
}

TSize TCustomImage32::GetBitmapSize() const {
    const TRect r = GetBitmapRect();
    return TSize{r.Width(), r.Height()};
}

TFloatPoint TCustomImage32::BitmapToControl(const TFloatPoint& p) const {
    const CachedValues c = Cached();
    return FloatPoint(p.X * c.scaleX + c.shiftX, p.Y * c.scaleY + c.shiftY);
}

TPoint TCustomImage32::BitmapToControl(const TPoint& p) const {
    const TFloatPoint f = BitmapToControl(FloatPoint(TFloat(p.X), TFloat(p.Y)));
    return Point(int(std::lround(f.X)), int(std::lround(f.Y)));
}

TFloatPoint TCustomImage32::ControlToBitmap(const TFloatPoint& p) const {
    const CachedValues c = Cached();
    return FloatPoint((p.X - c.shiftX) / c.scaleX, (p.Y - c.shiftY) / c.scaleY);
}

TPoint TCustomImage32::ControlToBitmap(const TPoint& p) const {
    const TFloatPoint f = ControlToBitmap(FloatPoint(TFloat(p.X), TFloat(p.Y)));
    // Floor finds the picture pixel that covers the point: at scale 4 and shift 0, control 7 is
    // 1.75 and so pixel 1. It also keeps -1 outside the picture as pixel -1, where truncation
    // would give 0.
    return Point(int(std::floor(f.X)), int(std::floor(f.Y)));
}

void TCustomImage32::BitmapResized() {
    // Recorded first, so that further changes at this size count as pixel changes in the bitmap
    // listener.
    mLastBitmapW = mBitmap->Width();
    mLastBitmapH = mBitmap->Height();
    if (mScaleMode == smResize && !mBitmap->Empty()) resize(mBitmap->Width(), mBitmap->Height());
}

void TCustomImage32::DoPaintStage(TBitmap32& buffer, unsigned stageNum) {
    const TPaintStage& s = mPaintStages[stageNum];
    const TRect vp = GetViewportRect();
    switch (s.Stage) {
    case PST_CUSTOM:
        if (OnPaintStage) OnPaintStage(buffer, stageNum);
        break;
    case PST_CLEAR_BUFFER:
        buffer.Clear(mColor);
        break;
    case PST_CLEAR_BACKGND: {
        const TRect b = GetBitmapRect();
        // Only around an opaque-drawn picture; anything else shows what is under it.
        if (b.IsEmpty() || mBitmap->DrawMode != dmOpaque || mBitmapAlign == baTile) {
            buffer.Clear(mColor);
        } else {
            // Four strips surround the picture: top and bottom take the full width, left and right
            // only the height between them. The middle is left out because the opaque picture
            // overwrites it.
            buffer.FillRectS(0, 0, vp.Width(), b.Top, mColor);
            buffer.FillRectS(0, b.Bottom, vp.Width(), vp.Height(), mColor);
            buffer.FillRectS(0, b.Top, b.Left, b.Bottom, mColor);
            buffer.FillRectS(b.Right, b.Top, vp.Width(), b.Bottom, mColor);
        }
        break;
    }
    case PST_DRAW_BITMAP: {
        if (mBitmap->Empty()) break;
        const TRect b = GetBitmapRect();
        if (mBitmapAlign == baTile) {
            // At least 1, since a tiny scale can round a tile to nothing, and the remainder would
            // then divide by zero and the loops never advance.
            const int tw = std::max(b.Width(), 1), th = std::max(b.Height(), 1);
            // Tiles from the first one left of and above the viewport.
            const int x0 = ((b.Left % tw) + tw) % tw - tw, y0 = ((b.Top % th) + th) % th - th;
            // The start lies between -tile size and -1 whatever the sign of the offset: b.Left =
            // 30 with tw = 100 starts at -70, and the next tile falls on 30.
            for (int y = y0; y < vp.Height(); y += th)
                for (int x = x0; x < vp.Width(); x += tw)
                    mBitmap->DrawTo(buffer, TRect{x, y, x + tw, y + th});
        } else if (b.Width() == mBitmap->Width() && b.Height() == mBitmap->Height()) {
            // At unchanged size the picture is drawn by position alone, without a target rectangle
            // to stretch to.
            mBitmap->DrawTo(buffer, b.Left, b.Top);
        } else {
            mBitmap->DrawTo(buffer, b);
        }
        break;
    }
    case PST_DRAW_LAYERS:
        // A parameter of 0 means the stage named no layer option and falls back to the visible
        // layers.
        mLayers->Paint(buffer, s.Parameter ? s.Parameter : LOB_VISIBLE);
        break;
    case PST_CONTROL_FRAME:
        buffer.FrameRectS(0, 0, vp.Width(), vp.Height(), clBlack32);
        break;
    case PST_BITMAP_FRAME: {
        const TRect b = GetBitmapRect();
        buffer.FrameRectS(b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1, clBlack32);
        break;
    }
    default:
        break;
    }
}

void TCustomImage32::DoPaintBuffer() {
    // Stages run in list order, each painting over the earlier ones, and the index passed on is
    // what OnPaintStage receives.
    for (unsigned i = 0; i < mPaintStages.size(); ++i)
        DoPaintStage(Buffer(), i);
}

void TCustomImage32::DoPaintOverlay(QPainter& painter) {
    if (OnGDIOverlay) OnGDIOverlay(painter);
}

void TCustomImage32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The layers see the event first; the layer that took it, or null, is then handed to the
    // view's own handler.
    TCustomLayer* layer = mLayers->MouseDown(Button, Shift, X, Y);
    if (OnMouseDown) OnMouseDown(Button, Shift, X, Y, layer);
}

void TCustomImage32::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomLayer* layer = mLayers->MouseMove(Shift, X, Y);
    setCursor(layer ? layer->Cursor : Qt::ArrowCursor);
    if (OnMouseMove) OnMouseMove(Shift, X, Y, layer);
}

void TCustomImage32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomLayer* layer = mLayers->MouseUp(Button, Shift, X, Y);
    if (OnMouseUp) OnMouseUp(Button, Shift, X, Y, layer);
}

// ---------------------------------------------------------------------------
// TImgView32

TImgView32::TImgView32(QWidget* parent)
    : TCustomImage32(parent), mHorz(new QScrollBar(Qt::Horizontal, this)),
      mVert(new QScrollBar(Qt::Vertical, this)) {
    // This can reach UpdateScrollBars through BitmapResized, which is why both bars are already
    // created in the initialiser list.
    SetBitmapAlign(baCustom);
    auto scrolled = [this](int) {
        // UpdateScrollBars can move a value by changing a range; the flag stops such moves from
        // requesting a repaint.
        if (!mUpdatingBars) Invalidate();
    };
    QObject::connect(mHorz, &QScrollBar::valueChanged, this, scrolled);
    QObject::connect(mVert, &QScrollBar::valueChanged, this, scrolled);
    UpdateScrollBars();
}

TImgView32::~TImgView32() = default;

int TImgView32::ScrollBarSize() const {
    return mHorz->sizeHint().height();
}

void TImgView32::SetCentered(bool v) {
    if (v == mCentered) return;
    mCentered = v;
    UpdateScrollBars();
    Invalidate();
}

void TImgView32::SetScrollBarVisibility(TScrollBarVisibility v) {
    if (v == mVisibility) return;
    mVisibility = v;
    UpdateScrollBars();
    Invalidate();
}

void TImgView32::SetOverSize(int v) {
    v = std::max(v, 0);
    if (v == mOverSize) return;
    mOverSize = v;
    UpdateScrollBars();
    Invalidate();
}

TRect TImgView32::GetViewportRect() const {
    TRect r{0, 0, width(), height()};
    // isHidden reports only an explicit hide, so the bars are counted correctly even before the
    // view itself is on screen, when isVisible would be false.
    if (!mHorz->isHidden()) r.Bottom -= mHorz->height();
    if (!mVert->isHidden()) r.Right -= mVert->width();
    r.Right = std::max(r.Right, 0);
    r.Bottom = std::max(r.Bottom, 0);
    return r;
}

void TImgView32::ComputeShift(TFloat scaledW, TFloat scaledH, const TRect& viewport, TFloat& shiftX,
                              TFloat& shiftY) const {
    auto axis = [&](TFloat size, int view, const QScrollBar* bar) {
        // Centres an axis only if the picture and both margins fit. Otherwise the bar decides:
        // with a margin of 20, value 0 puts the picture at 20 and value 50 puts it at -30.
        if (mCentered && size + 2 * mOverSize <= TFloat(view)) return std::floor((TFloat(view) - size) / 2);
        return TFloat(mOverSize - bar->value());
    };
    shiftX = TFloat(viewport.Left) + axis(scaledW, viewport.Width(), mHorz);
    shiftY = TFloat(viewport.Top) + axis(scaledH, viewport.Height(), mVert);
}

void TImgView32::UpdateScrollBars() {
    // Showing, moving and ranging the bars can trigger events that lead back here; the flag ends
    // such nested calls.
    if (mUpdatingBars) return;
    mUpdatingBars = true;
    const TFloat sx = CachedScaleX(), sy = CachedScaleY();
    const int w = int(std::ceil(Bitmap().Width() * sx)) + 2 * mOverSize;
    const int h = int(std::ceil(Bitmap().Height() * sy)) + 2 * mOverSize;
    const int bar = ScrollBarSize();
    // Each bar takes room from the other direction: settle both.
    bool showH = mVisibility == svAlways, showV = mVisibility == svAlways;
    if (mVisibility == svAuto) {
        // The second pass catches a bar made necessary by the other. For content of 390 x 350 in a
        // 400 x 300 widget with bars of 16, pass one shows only the vertical bar; pass two finds
        // 390 > 384 and shows the horizontal one too.
        for (int pass = 0; pass < 2; ++pass) {
            showH = w > width() - (showV ? bar : 0);
            showV = h > height() - (showH ? bar : 0);
        }
    }
    mHorz->setVisible(showH);
    mVert->setVisible(showV);
    const int vw = std::max(width() - (showV ? bar : 0), 0), vh = std::max(height() - (showH ? bar : 0), 0);
    mHorz->setGeometry(0, height() - bar, vw, bar);
    mVert->setGeometry(width() - bar, 0, bar, vh);
    // The largest value brings the far end of the content to the viewport's edge; content that
    // fits gets the range 0 to 0.
    mHorz->setRange(0, std::max(w - vw, 0));
    mVert->setRange(0, std::max(h - vh, 0));
    mHorz->setPageStep(std::max(vw, 1));
    mVert->setPageStep(std::max(vh, 1));
    mHorz->setSingleStep(std::max(vw / 20, 1));
    mVert->setSingleStep(std::max(vh / 20, 1));
    mUpdatingBars = false;
}

void TImgView32::BitmapResized() {
    // The base call comes first because in smResize mode it may resize the widget, on whose size
    // the bars depend.
    TCustomImage32::BitmapResized();
    UpdateScrollBars();
}

void TImgView32::resizeEvent(QResizeEvent* e) {
    TCustomPaintBox32::resizeEvent(e);
    UpdateScrollBars();
}

void TImgView32::SetScale(TFloat s) {
    if (!(s > 0) || !std::isfinite(s)) return;
    // The picture point at the viewport's centre stays there.
    const TRect vp = GetViewportRect();
    // Read before the scale changes, as the conversion uses the current scale and bar positions.
    const TFloatPoint centre =
        ControlToBitmap(FloatPoint(vp.Left + vp.Width() / 2.0f, vp.Top + vp.Height() / 2.0f));
    BeginUpdate();
    TCustomImage32::SetScale(s);
    // The bars need their new ranges before scrolling, because setValue clamps to the range in
    // force.
    UpdateScrollBars();
    ScrollToCenter(int(std::lround(centre.X)), int(std::lround(centre.Y)));
    EndUpdate();
}

void TImgView32::SetOffsetHorz(TFloat v) {
    // Inverts ComputeShift, where shift = mOverSize - value: with a margin of 20, an offset of -30
    // sets the bar to 50.
    mHorz->setValue(int(std::lround(mOverSize - v)));
}
void TImgView32::SetOffsetVert(TFloat v) {
    mVert->setValue(int(std::lround(mOverSize - v)));
}

void TImgView32::Scroll(int dx, int dy) {
    mHorz->setValue(mHorz->value() + dx);
    mVert->setValue(mVert->value() + dy);
}

void TImgView32::ScrollToCenter(int X, int Y) {
    const TRect vp = GetViewportRect();
    // Solves the shift formula for the bar value that puts X in the middle: X = 300 at scale 2
    // without a margin in a viewport 400 wide gives 600 - 200 = 400. The bar clamps values near
    // the picture's edges.
    mHorz->setValue(int(std::lround(X * CachedScaleX() + mOverSize - vp.Width() / 2.0f)));
    mVert->setValue(int(std::lround(Y * CachedScaleY() + mOverSize - vp.Height() / 2.0f)));
    // Needed even when the bars stay where they are, since no valueChanged signal arrives then.
    Invalidate();
}

void TImgView32::wheelEvent(QWheelEvent* e) {
    TCustomPaintBox32::wheelEvent(e);
    // The base class goes first, and an event it leaves accepted counts as handled. Below, the
    // sign is turned round because a positive wheel delta means scrolling up or left, towards
    // smaller bar values.
    if (e->isAccepted()) return;
    // Unhandled wheel turns scroll (sideways with shift), three steps of the
    // bar a notch; a fine wheel's parts of a notch scroll their share.
    if (ShiftStateOf(*e) & ssShift)
        Scroll(-mWheelHorz.Add(e->angleDelta().y(), mHorz->singleStep() * 3), 0);
    else
        Scroll(0, -mWheelVert.Add(e->angleDelta().y(), mVert->singleStep() * 3));
    // Accepting keeps the event from travelling on to the parent widget, which might scroll as
    // well.
    e->accept();
}
