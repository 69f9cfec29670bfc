/*
 * Shows the slots of a photo strip as a scrolling flow of title bars and cells, and lets the mouse
 * select and drag them. The layout rectangles are in content coordinates: drawing subtracts ViewY
 * from them, hit testing adds it to the pointer. UpdatedRects tells whether they are current, and
 * the public geometry queries go through EnsureLayout before reading them. A paint lays out, draws
 * the strip into FBuffer and copies that to the widget. A press selects and arms a drag, a move of
 * a few pixels starts it, and the release swaps the two photos, while a timer scrolls at the
 * edges.
 */
#include "VeySlidesImageViewer.h"

#include "ControlArt.h"
#include "Numbers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// TRect excludes its right and bottom edge, while QRect's two-point constructor includes them,
// hence the 1 taken off. Left 0 and Right 100 give a QRect of width 100 whose right() is 99.
QRect ToQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

// Works on a copy, so the stored layout rectangle stays in content coordinates. Callers pass
// -ViewY() to get widget coordinates.
TRect Shifted(TRect R, int Dy) {
    R.Top += Dy;
    R.Bottom += Dy;
    return R;
}

constexpr QRgb kFrameGrey = 0xFFC6C6C6;
constexpr QRgb kEmptyGrey = 0xFFD0D0D0;
constexpr QRgb kSilver = 0xFFC0C0C0;
// Out of 255, so faded parts are painted at about 39 percent opacity.
constexpr int kFadedAlpha = 100;

} // namespace

// One side keeps the size of R and the other grows past it. For a cell of 100 x 75 and a picture
// of 400 x 200 the aspect 2 exceeds 1.33, so the width becomes 75 * 2 = 150 and the left edge
// moves to -25. The max(1, h) avoids a division by zero for a flat cell.
TRect CalcCoverRect(const TRect& R, double A, double B) {
    if (A < 1 || B < 1) return R;
    const int w = R.Width(), h = R.Height();
    TRect c = R;
    if (A / B >= double(w) / std::max(1, h)) {
        const int nw = RoundInt(h * A / B);
        c.Left = R.Left + RoundInt((w - nw) / 2.0);
        // Derived from the rounded left edge, so rounding cannot change the width.
        c.Right = c.Left + nw;
    } else {
        const int nh = RoundInt(w * B / A);
        c.Top = R.Top + RoundInt((h - nh) / 2.0);
        c.Bottom = c.Top + nh;
    }
    return c;
}

TRect CalcImageDrawRect(const TRect& Cell, const TSlidesImageView& Slot) {
    const TBitmap32& picture = Slot.Bitmap32();
    if (picture.Empty()) return TRect{};
    const double W = picture.Width(), H = picture.Height();
    const TFloatRect crop = Slot.CropRect;
    // A negative Left means no crop; otherwise the crop edges are fractions of the picture. A crop
    // that rounds to less than a pixel gives an empty rectangle.
    if (crop.Left >= 0) {
        const int cw = RoundInt((crop.Right - crop.Left) * W), ch = RoundInt((crop.Bottom - crop.Top) * H);
        if (cw < 1 || ch < 1) return TRect{};
        // The crop is fitted to the cell first, then the whole picture is placed around it at the
        // same scale. With a cell of 100 x 100, a picture of 400 x 200 and a crop from 0.25 to
        // 0.75 at full height, the crop is 200 x 200, the scale 0.5, and the picture is drawn from
        // -50 to 150.
        const TRect cover = CalcCoverRect(Cell, cw, ch);
        const double s = double(cover.Width()) / cw;
        const double left = cover.Left - W * s * crop.Left, top = cover.Top - H * s * crop.Top;
        return TRect{RoundInt(left), RoundInt(top), RoundInt(left + W * s), RoundInt(top + H * s)};
    }
    TRect r = CalcCoverRect(Cell, W, H);
    const TFloatPoint best = Slot.BestPoint();
    if (best.X > 0 && best.Y > 0) {
        // dx and dy are the distances from the picture's middle to its best point. With a cell of
        // 100 x 100 and a picture drawn from -50 to 150, a best point at 0.9 gives dx 80. The
        // clamp cuts it to 50, so the picture ends up at -100 to 100 and still reaches the cell's
        // right edge.
        const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
        int dx = r.Left + RoundInt(r.Width() * double(best.X)) - cx;
        int dy = r.Top + RoundInt(r.Height() * double(best.Y)) - cy;
        // The moved picture must still cover the whole cell.
        dx = std::clamp(dx, std::min(0, r.Left - Cell.Left), std::max(0, r.Right - Cell.Right));
        dy = std::clamp(dy, std::min(0, r.Top - Cell.Top), std::max(0, r.Bottom - Cell.Bottom));
        r = TRect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy};
    }
    return r;
}

TSlidesImageViewer::TSlidesImageViewer(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("SlidesImageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not erase the widget before a paint, so paintEvent has to fill the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FontCaption = font();
    // The bar and the timer are children of the strip, so Qt deletes them with it. The timer is
    // only configured here; a drag starts it.
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setVisible(false);
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    FAutoScrollTimer = new QTimer(this);
    FAutoScrollTimer->setInterval(55);
    connect(FAutoScrollTimer, &QTimer::timeout, this, &TSlidesImageViewer::AutoScrollTimerTimer);
}

TSlidesImageViewer::~TSlidesImageViewer() = default;

void TSlidesImageViewer::Changed() {
    update();
}

void TSlidesImageViewer::Clear() {
    TSlidesImageModel::Clear();
    // An empty strip has nothing to scroll to; the next filling starts at
    // its top.
    FScrollBar->setValue(0);
}

// isVisibleTo answers for the bar's own state even while the window is hidden, so the layout comes
// out the same before the strip is first shown.
int TSlidesImageViewer::GetWorkWidth() const {
    return width() - (FScrollBar->isVisibleTo(this) ? FScrollBar->sizeHint().width() : 0);
}

void TSlidesImageViewer::EnsureLayout() {
    if (UpdatedRects) return;
    // The bar's visibility changes the work width: lay out again once it
    // settled.
    for (int pass = 0; pass < 2; ++pass) {
        // If the first pass at full width makes the content too tall, the bar appears and the
        // second pass lays out at the narrower width. The limit of two passes ends the case where
        // the bar is needed at one width and not at the other.
        const bool visible = FScrollBar->isVisibleTo(this);
        CalcRects(GetWorkWidth());
        UpdateScrollBar();
        if (FScrollBar->isVisibleTo(this) == visible) break;
    }
}

void TSlidesImageViewer::UpdateRects() {
    EnsureLayout();
}

// The last cell and the last title bar are both looked at and the lower one counts. An empty
// layout gives 0, which hides the bar.
int TSlidesImageViewer::ContentBottom() const {
    int bottom = 0;
    if (!ImagesRects.empty()) bottom = ImagesRects.back().ImageTitleRect.Bottom + FThumbBorders;
    if (!TitleRects.empty() && !TitleRects.back().empty())
        bottom = std::max(bottom, TitleRects.back().back().Rect.Bottom + FThumbBorders);
    return bottom;
}

int TSlidesImageViewer::MaximumViewY() {
    UpdateRects();
    return std::max(0, ContentBottom() - height());
}

void TSlidesImageViewer::UpdateScrollBar() {
    // Called inside the layout: the maximum from the current rectangles.
    const int m = std::max(0, ContentBottom() - height());
    // A new range can change the bar's value. Without the blocker valueChanged would ask for
    // another paint from within the layout, which itself often runs inside a paint.
    const QSignalBlocker block(FScrollBar);
    if (m > 0) {
        // A third of a thumbnail per step, 33 pixels for a ThumbHeight of 100, but no more than
        // the whole scrolling distance.
        const int small = std::min(ThumbHeight / 3, m);
        FScrollBar->setRange(0, m);
        FScrollBar->setPageStep(height());
        FScrollBar->setSingleStep(small);
        FScrollBar->setGeometry(width() - FScrollBar->sizeHint().width(), 0, FScrollBar->sizeHint().width(),
                                height());
    } else
        FScrollBar->setRange(0, 0);
    FScrollBar->setVisible(m > 0);
}

// A hidden bar counts as position 0, whatever value it still holds.
int TSlidesImageViewer::ViewY() {
    UpdateRects();
    return FScrollBar->isVisibleTo(this) ? std::min(FScrollBar->value(), FScrollBar->maximum()) : 0;
}

// Out of range values are clamped. A real change makes the bar emit valueChanged, which schedules
// a paint; the strip is not painted before this returns.
void TSlidesImageViewer::SetViewY(int Value) {
    UpdateRects();
    FScrollBar->setValue(std::clamp(Value, 0, MaximumViewY()));
}

// In widget coordinates, so it can lie outside the visible part. An index out of range gives a
// null rectangle, which callers test for.
QRect TSlidesImageViewer::GetImageRect(int Index) {
    UpdateRects();
    if (Index < 0 || Index >= int(ImagesRects.size())) return QRect();
    return ToQRect(Shifted(ImagesRects[size_t(Index)].ImageRect, -ViewY()));
}

int TSlidesImageViewer::GetImageTop(int Index) {
    const QRect r = GetImageRect(Index);
    return r.isNull() ? 0 : r.top();
}

double TSlidesImageViewer::GetImageProportions(int Index) {
    UpdateRects();
    return Index >= 0 && Index < int(ImagesRects.size()) ? ImagesRects[size_t(Index)].Proportions : -1;
}

// Takes widget coordinates. A cell answers for more than its photo: half the horizontal margin on
// both sides, the title bar's height and margin above, and the caption below. The first cell that
// fits wins, and -1 means none.
int TSlidesImageViewer::ImageAtPos(int X, int Y) {
    UpdateRects();
    const int y = Y + ViewY();
    for (size_t i = 0; i < ImagesRects.size(); ++i) {
        const TImageItemInfo& c = ImagesRects[i];
        if (X >= c.ImageTitleRect.Left - FImagesMarginX / 2 &&
            X < c.ImageTitleRect.Right + FImagesMarginX / 2 &&
            y >= c.ImageRect.Top - FImagesMarginY - TitleHeight && y < c.ImageTitleRect.Bottom)
            return int(i);
    }
    return -1;
}

void TSlidesImageViewer::CheckImageAtWorkArea(int Index, bool OnlyImage) {
    UpdateRects();
    if (Index < 0 || Index >= int(ImagesRects.size())) return;
    const TImageItemInfo& c = ImagesRects[size_t(Index)];
    // The bottom edge is tested first, so a cell taller than the view is aligned by its bottom.
    // With a view at 0, a height of 300, a photo ending at 350 and FImagesMarginY 10, the view
    // moves to 350 + 5 - 300 = 55.
    const int view = ViewY(), h = height();
    if (OnlyImage) {
        if (c.ImageRect.Bottom > view + h)
            SetViewY(c.ImageRect.Bottom + FImagesMarginY / 2 - h);
        else if (c.ImageRect.Top - FImagesMarginX < view)
            SetViewY(c.ImageRect.Top - FImagesMarginX / 2);
    } else {
        if (c.ImageTitleRect.Bottom + FThumbBorders > view + h)
            SetViewY(c.ImageTitleRect.Bottom + FThumbBorders - h);
        else if (c.ImageRect.Top - TitleHeight - FThumbBorders < view)
            SetViewY(c.ImageRect.Top - TitleHeight - FThumbBorders);
    }
    PaintEx();
}

QString TSlidesImageViewer::TitleTextOf(int GroupIndex) const {
    const int groups = int(TitleRects.size());
    // The special captions replace the number but do not shift the counting: after a title group
    // the next one has index 1 and shows number 2. If a single group is both first and last, the
    // first caption wins.
    if (GroupIndex == 0 && FirstSlideImagesInfo().CountPhotos > 0 && !CaptionFirstSlide.isEmpty())
        return CaptionFirstSlide;
    if (GroupIndex == groups - 1 && LastSlideImagesInfo().CountPhotos > 0 && !CaptionLastSlide.isEmpty())
        return CaptionLastSlide;
    QString text = Caption;
    return text.replace(QStringLiteral("%d"), QString::number(GroupIndex + 1));
}

void TSlidesImageViewer::PaintEx() {
    // repaint() paints before it returns, unlike the update() used elsewhere, which waits for the
    // event loop.
    repaint();
}

void TSlidesImageViewer::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Only marks the layout as outdated; the next query or paint computes it.
    UpdatedRects = false;
}

void TSlidesImageViewer::paintEvent(QPaintEvent*) {
    // Comes before the widget's painter, because laying out may show or hide the bar and so change
    // the buffer's width.
    PaintBuffer();
    QPainter p(this);
    p.drawImage(0, 0, FBuffer);
    if (GetWorkWidth() < width()) p.fillRect(GetWorkWidth(), FBuffer.height(), width(), height(), Color);
}

void TSlidesImageViewer::PaintSlideBackground(QPainter& P, const QRect& R, bool CutBegin, bool CutEnd,
                                              bool Faded) {
    if (R.width() < 24) return;
    const QImage& bg = BitmapSlideBg.Image();
    const QImage& cut = BitmapSlideCutBg.Image();
    P.setOpacity(Faded ? kFadedAlpha / 255.0 : 1.0);
    // Leaves out a piece whose picture is missing or whose source or target has no width, for
    // example the middle of a background no wider than its two ends.
    const auto piece = [&](const QImage& from, int SrcX, int SrcW, const QRect& To) {
        if (from.isNull() || SrcW <= 0 || To.width() <= 0) return;
        P.drawImage(To, from, QRect(SrcX, 0, SrcW, from.height()));
    };
    const int h = R.height();
    const QImage& left = CutBegin && !cut.isNull() ? cut : bg;
    const QImage& right = CutEnd && !cut.isNull() ? cut : bg;
    piece(left, 0, 10, QRect(R.left(), R.top(), 10, h));
    piece(bg, 10, bg.width() - 20, QRect(R.left() + 10, R.top(), R.width() - 20, h));
    // right() is the last pixel inside, so -9 leaves exactly 10. A bar from 0 to 199 gets ends at
    // 0 to 9 and 190 to 199, with the middle stretched over the 180 between.
    piece(right, right.width() - 10, 10, QRect(R.right() - 9, R.top(), 10, h));
    // The caller draws the title text with the same painter, which must not stay faded.
    P.setOpacity(1.0);
}

// Index must be a valid cell, as it is not checked here. Also used in grey for the drop target of
// a drag.
void TSlidesImageViewer::PaintSelectionFrames(QPainter& P, int Index, QColor Colour) {
    const TImageItemInfo& c = ImagesRects[size_t(Index)];
    const int view = ViewY();
    const QRect r(
        QPoint(c.ImageTitleRect.Left - FImagesMarginX / 2, c.ImageRect.Top - FImagesMarginY / 2 - view),
        QPoint(c.ImageTitleRect.Right + FImagesMarginX / 2 - 1, c.ImageTitleRect.Bottom - 4 - 1 - view));
    P.setBrush(Qt::NoBrush);
    P.setPen(Colour);
    // drawRect with a one-pixel pen reaches one pixel past the QRect on the right and below. The
    // smaller numbers there therefore give an even frame, two pixels wide on every side together
    // with the next line.
    P.drawRect(r.adjusted(-2, -2, 1, 1));
    P.drawRect(r.adjusted(-1, -1, 0, 0));
}

void TSlidesImageViewer::PaintBuffer() {
    const QSize size(std::max(1, GetWorkWidth()), std::max(1, height()));
    // Also true for the first paint, when the buffer is still null.
    if (FBuffer.size() != size) UpdatedRects = false;
    EnsureLayout();
    // Measured again because the layout may have toggled the bar. The minimum of 1 keeps the image
    // from being null, which a painter cannot open.
    const QSize settled(std::max(1, GetWorkWidth()), std::max(1, height()));
    if (FBuffer.size() != settled) FBuffer = QImage(settled, QImage::Format_ARGB32_Premultiplied);
    FBuffer.fill(Color);
    QPainter p(&FBuffer);
    const int view = ViewY(), h = FBuffer.height();

    // Title bars with the groups' backgrounds.
    for (int g = 0; g < int(TitleRects.size()); ++g) {
        for (const TSlideTitleItemInfo& seg : TitleRects[size_t(g)]) {
            const int top = seg.Rect.Top - view;
            // seg.Rect covers just the title bar; the background goes on below it behind the row
            // of cells and captions.
            const int bottom = seg.Rect.Bottom + FImagesMarginY + ThumbHeight + FThumbTitleHeight - view;
            if (top > h) break;
            if (bottom < 0) continue;
            PaintSlideBackground(p, QRect(QPoint(seg.Rect.Left, top), QPoint(seg.Rect.Right - 1, bottom - 1)),
                                 seg.CutBegin, seg.CutEnd, seg.AlphaTitle);
            QRect text(QPoint(seg.Rect.Left + FImagesMarginX, top),
                       QPoint(seg.Rect.Right - 1, seg.Rect.Bottom - 1 - view));
            if (seg.CutEnd) text.setRight(text.right() - 8);
            p.setFont(FontCaption);
            p.setPen(seg.AlphaTitle ? QColor::fromRgb(kSilver) : FontCaptionColor);
            const QFontMetrics fm(FontCaption);
            const QString title = fm.elidedText(TitleTextOf(g), Qt::ElideRight, std::max(0, text.width()));
            p.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, title);
            if (seg.CutBegin) {
                // The continuation text follows the title after 8 pixels if at least 24 remain.
                // With 200 pixels and a title of 120 it gets 72; after a title of 180 only 12
                // would be left and it is dropped.
                const int after = fm.horizontalAdvance(title) + 8;
                if (text.width() - after >= 24) {
                    p.setPen(QColor::fromRgb(kSilver));
                    p.drawText(text.adjusted(after, 0, 0, 0),
                               Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                               fm.elidedText(CaptionSlidePart, Qt::ElideRight, text.width() - after));
                }
            }
        }
    }

    // Cells.
    QFont small = font();
    small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
    p.setFont(small);
    for (int i = 0; i < int(ImagesRects.size()); ++i) {
        const TImageItemInfo& c = ImagesRects[size_t(i)];
        const TRect cell = Shifted(c.ImageRect, -view);
        if (cell.Top > h) break;
        // Tested with the caption's bottom, since a caption can still show when its photo has
        // scrolled out.
        if (Shifted(c.ImageTitleRect, -view).Bottom < 0) continue;
        const QRect q = ToQRect(cell);
        const TSlidesImageView* slot = GetImages(i);
        if (slot && !slot->Bitmap32().Empty()) {
            p.setPen(QColor::fromRgb(kFrameGrey));
            p.setBrush(Qt::NoBrush);
            p.drawRect(q.adjusted(-1, -1, 0, 0));
            p.save();
            // The picture is made to cover the cell and usually extends past it; without the clip
            // it would paint over its neighbours.
            p.setClipRect(q);
            p.drawImage(ToQRect(CalcImageDrawRect(cell, *slot)), slot->Bitmap32().Image());
            p.restore();
            if (ShowFindFacesIcon && !slot->FoundBestPoint() && !BitmapFindFacesProcess.Empty()) {
                const QImage& icon = BitmapFindFacesProcess.Image();
                p.drawImage(q.right() + 1 - 4 - icon.width(), q.bottom() + 1 - 4 - icon.height(), icon);
            }
        } else {
            const double alpha = c.IsAlphaSlide ? kFadedAlpha / 255.0 : 1.0;
            p.setOpacity(alpha);
            p.fillRect(q, QColor::fromRgb(kEmptyGrey));
            p.setPen(QColor::fromRgb(kFrameGrey));
            p.setBrush(Qt::NoBrush);
            p.drawRect(q.adjusted(-1, -1, 0, 0));
            if (!BitmapSlideEmpty.Empty()) {
                const QImage& icon = BitmapSlideEmpty.Image();
                p.drawImage(q.center().x() - icon.width() / 2 + 1, q.center().y() - icon.height() / 2 + 1,
                            icon);
            }
            p.setOpacity(1.0);
        }
        if (slot) {
            const QRect band = ToQRect(Shifted(c.ImageTitleRect, -view)).adjusted(0, 4, 0, 0);
            p.setPen(palette().color(QPalette::Text));
            p.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(slot->Title, Qt::ElideRight, band.width()));
        }
        if (IsSelected(i)) PaintSelectionFrames(p, i, ColorSelected);
        if (OnSlidesImageViewerImageDraw) OnSlidesImageViewerImageDraw(i, q);
    }

    // The dragged photo and its drop target.
    if (FMovingImage && !FMovingPreviewBitmap.isNull()) {
        const int pw = FMovingPreviewBitmap.width(), ph = FMovingPreviewBitmap.height();
        // Keeps about a fifth of the preview inside the buffer. For a width of 102, pw / 10 is 10,
        // so x runs from -80 to the buffer's width less 20.
        const int x = std::clamp(FMousePos.x() - FMovingStartPosDx.x(), -(pw / 10) * 8,
                                 FBuffer.width() - (pw / 10) * 2);
        const int y = std::clamp(FMousePos.y() - FMovingStartPosDx.y(), -(ph / 10) * 8,
                                 FBuffer.height() - (ph / 10) * 2);
        p.setOpacity(128 / 255.0);
        p.drawImage(x, y, FMovingPreviewBitmap);
        p.setOpacity(1.0);
    }
    if (FMovingImage && rect().contains(FMousePos)) {
        // The same test as in mouseReleaseEvent, so the grey frame marks the slot a release would
        // swap with.
        const int target = ImageAtPos(FMousePos.x(), FMousePos.y());
        if (target >= 0 && target != SelectedImage())
            PaintSelectionFrames(p, target, QColor::fromRgb(FColorSelectedGray));
    }
}

void TSlidesImageViewer::MakeMovingPreview() {
    FMovingPreviewBitmap = QImage();
    // The preview is cut from what the strip shows: paint once if it never did.
    if (FBuffer.isNull()) PaintBuffer();
    const QRect cell = GetImageRect(SelectedImage());
    if (cell.isNull()) return;
    // One pixel more on each side takes the frame along. A cell partly scrolled out gives just its
    // visible part; with no usable part the drag goes on without a preview.
    const QRect r = cell.adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, FBuffer.width(), FBuffer.height()));
    if (r.width() < 3 || r.height() < 1) return;
    FMovingPreviewBitmap = FBuffer.copy(r);
}

void TSlidesImageViewer::AutoScrollTimerTimer() {
    // During a drag the pointer may leave the widget; positions above or below it scroll too, 16
    // pixels per tick.
    if (FMousePos.y() < 4)
        SetViewY(std::max(0, ViewY() - 16));
    else if (FMousePos.y() > height() - 4)
        SetViewY(std::min(MaximumViewY(), ViewY() + 16));
}

void TSlidesImageViewer::mousePressEvent(QMouseEvent* Event) {
    setFocus();
    const QPoint pos = Event->position().toPoint();
    const int index = ImageAtPos(pos.x(), pos.y());
    FIsMouseDown = Event->button() == Qt::LeftButton;
    FMovingImage = false;
    FMovingStartPos = pos;
    FMousePos = pos;
    FAutoScrollTimer->stop();
    FMovingNotEmpty = false;
    if (index >= 0) {
        // Has to come before the offset is measured: it may scroll, and the preview is later
        // placed by the distance from the cell's settled corner. The index was found before the
        // scrolling and stays valid.
        CheckImageAtWorkArea(index, true);
        FMovingStartPosDx = pos - GetImageRect(index).topLeft();
        ClickSelect(index, Event->modifiers() & Qt::ShiftModifier, Event->modifiers() & Qt::ControlModifier);
        // Asked after ClickSelect, because the drag moves the selected slot, which need not be the
        // clicked one when Ctrl is held. A slot without a picture cannot be dragged.
        const TSlidesImageView* slot = GetImages(SelectedImage());
        FMovingNotEmpty = slot && !slot->Bitmap32().Empty();
    }
    QWidget::mousePressEvent(Event);
    update();
}

void TSlidesImageViewer::mouseMoveEvent(QMouseEvent* Event) {
    FMousePos = Event->position().toPoint();
    if (FIsMouseDown && FMovingNotEmpty && (Event->buttons() & Qt::LeftButton)) {
        // Four pixels in either direction separate a drag from a shaky click. The test runs until
        // the drag has started, so the preview is made once per drag.
        if (!FMovingImage && (std::abs(FMousePos.x() - FMovingStartPos.x()) >= 4 ||
                              std::abs(FMousePos.y() - FMovingStartPos.y()) >= 4)) {
            FMovingImage = true;
            setCursor(Qt::DragMoveCursor);
            MakeMovingPreview();
            FAutoScrollTimer->start();
        }
    }
    QWidget::mouseMoveEvent(Event);
    update();
}

void TSlidesImageViewer::mouseReleaseEvent(QMouseEvent* Event) {
    // Swallows the release that follows a double click, whose press never reached mousePressEvent.
    if (FSkipRelease) {
        FSkipRelease = false;
        FIsMouseDown = false;
        return;
    }
    const QPoint pos = Event->position().toPoint();
    bool swapped = false;
    if (FMovingImage && FIsMouseDown && rect().contains(pos)) {
        const int target = ImageAtPos(pos.x(), pos.y());
        const int from = SelectedImage();
        if (target >= 0 && target != from) {
            // Set before the swap, so the selection goes along with the dragged photo.
            FSelectedImage = target;
            SwapImages(from, target);
            swapped = true;
        }
    }
    FAutoScrollTimer->stop();
    FMovingImage = false;
    FMovingPreviewBitmap = QImage();
    unsetCursor();
    FIsMouseDown = false;
    QWidget::mouseReleaseEvent(Event);
    update();
    // Called last, when the drag state is cleared: a handler finds IsDragging() false and the
    // photos already swapped.
    if (swapped && OnMovedImages) OnMovedImages();
}

void TSlidesImageViewer::mouseDoubleClickEvent(QMouseEvent*) {
    // Set before the callback, so a release that arrives while the callback runs is skipped too.
    // QWidget's own handler is not called, as it would repeat the press.
    FSkipRelease = true;
    if (OnDblClick) OnDblClick();
}

void TSlidesImageViewer::wheelEvent(QWheelEvent* Event) {
    if (!rect().contains(Event->position().toPoint())) {
        QWidget::wheelEvent(Event);
        return;
    }
    // Accepted even when there is nothing to scroll, so the wheel does not move a parent under the
    // pointer.
    Event->accept();
    if (FScrollBar->isVisibleTo(this)) {
        // A notch scrolls one step; a fine wheel or a touch pad its share of it.
        const int pixels = FWheel.Add(Event->angleDelta().y(), FScrollBar->singleStep());
        // A positive delta means the wheel was turned away from the user, which moves the view up.
        if (pixels != 0) SetViewY(ViewY() - pixels);
    }
}

// Painting checks the pictures before use, so a strip shown before this call still has its cells,
// frames and texts.
void DressSlidesImageViewer(TSlidesImageViewer& Strip) {
    Strip.BitmapSlideBg.LoadFromImage(ControlArt(QStringLiteral("Strip.SlideBg")));
    Strip.BitmapSlideCutBg.LoadFromImage(ControlArt(QStringLiteral("Strip.SlideCutBg")));
    Strip.BitmapSlideEmpty.LoadFromImage(ControlArt(QStringLiteral("Strip.SlideEmpty")));
    Strip.BitmapFindFacesProcess.LoadFromImage(ControlArt(QStringLiteral("Strip.FindFaces")));
    Strip.update();
}
