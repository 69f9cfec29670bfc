#pragma once
// The seek and progress bar: a 64-bit value range on a horizontal track, the
// part up to the position filled, a thumb picture at the position and, in cut
// mode, a selected range between two handles hanging below the track. Drags
// report through begin, moving and end events; writing the position fires
// none. An empty range or track maps every value to the track start and every
// pixel to Min. In vertical orientation the same layout runs up the height:
// offsets count from the bottom and the track lies across the width.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

enum TMovingState { msNone, msProgress, msLeftCut, msRightCut };
enum TPosBarStyle { pbsGauge, pbsTrackBar };

class TPosbar : public QWidget {
    Q_OBJECT
public:
    using TPositionEvent = std::function<void(TPosbar* Sender, TMovingState State, int64_t Position)>;

    explicit TPosbar(QWidget* parent = nullptr);

    int64_t Min() const { return FMin; }
    void SetMin(int64_t v);
    int64_t Max() const { return FMax; }
    void SetMax(int64_t v);
    int64_t Position() const { return FPosition; }
    void SetPosition(int64_t v);
    int64_t Middle() const { return FMiddle; }
    void SetMiddle(int64_t v);
    bool CutMode() const { return FCutMode; }
    void SetCutMode(bool v);
    int64_t CutBegin() const { return FCutBegin; }
    void SetCutBegin(int64_t v);
    int64_t CutEnd() const { return FCutEnd; }
    void SetCutEnd(int64_t v);
    int64_t MinCutSize() const { return FMinCutSize; }
    void SetMinCutSize(int64_t v);
    void SetCutLeftImage(const QImage& v);
    void SetCutRightImage(const QImage& v);
    void SetThumbImage(const QImage& v);
    void SetBgImage(const QImage& v);
    TPosBarStyle Style = pbsGauge;
    QColor BackColor() const { return FColors[0]; }
    QColor ForeColor() const { return FColors[1]; }
    QColor BorderColor() const { return FColors[2]; }
    void SetBackColor(const QColor& c) { SetColor(0, c); }
    void SetForeColor(const QColor& c) { SetColor(1, c); }
    void SetBorderColor(const QColor& c) { SetColor(2, c); }
    int Size() const { return FSize; }
    void SetSize(int v);
    bool FullLineWidth = false;
    bool BarVisible = true;
    bool VerticalOrientation() const { return FVertical; }
    void SetVerticalOrientation(bool v);

    // A drag of the bar's thumb or cut marks. Sender is the bar itself when
    // the user drags it, null when another control moves the bar through
    // these events (the host window's timeline dragging its time cursor).
    TPositionEvent OnChangePosBegin, OnChangePosMoving, OnChangePosEnd;

    // Geometry: track start, track length, value to pixel offset, pixel offset
    // to value.
    int TrackStart() const;
    int TrackLength() const;
    int64_t ValueToPixel(int64_t v) const;
    int64_t PixelToValue(int64_t m) const;
    TMovingState Moving() const { return FMoving; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    void SetColor(int which, const QColor& c);
    // The bar's own frame: along the track (from the left, or up from the
    // bottom) and across it (down, or rightwards). A rectangle of that frame
    // in widget pixels, a widget point in it, and a picture's extents.
    QRect ToWidget(const QRect& bar) const;
    QPoint ToBar(const QPoint& widget) const;
    int Along(const QImage& im) const { return FVertical ? im.height() : im.width(); }
    int Across(const QImage& im) const { return FVertical ? im.width() : im.height(); }
    int Length() const { return FVertical ? height() : width(); }
    int Thickness() const { return FVertical ? width() : height(); }
    void DrawAt(QPainter& p, int along, int across, const QImage& im) const;
    void Step(int x);
    void RepaintUnlessDragging() {
        if (FMoving == msNone) update();
    }

    int64_t FMin = 0, FMax = 100, FPosition = 0, FMiddle = 0;
    bool FCutMode = false;
    int64_t FCutBegin = 0, FCutEnd = 100, FMinCutSize = 0;
    QImage FCutLeftImage, FCutRightImage, FThumbImage, FBgImage;
    QColor FColors[3]{Qt::white, QColor(128, 128, 128), Qt::black};
    int FSize = 10;
    bool FVertical = false;
    // In the bar's frame.
    QRect FLastCutLeft, FLastCutRight;
    int FCutDxDy = 0;
    int OldMousePos = 0;
    TMovingState FMoving = msNone;
};
