#pragma once
// The time strip of one layer: a bar with a time ruler, one marker per key
// frame and two for the layer's appear and disappear animations. Dragging a
// marker writes the new time (a fraction of the layer's span) straight into
// the key frame or the layer, under the scene lock, because the render
// threads read them. The owner repaints after the change events. An empty
// span or bar draws no ruler and keeps every marker at the bar's left.

#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <functional>

class TKeyFrames;
class TLayerImage;

class TKeyFrameBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TKeyFrameBrowser(QWidget* parent = nullptr);

    int StartTime = 0, EndTime = 1000;
    int OffsetLeftTime = 0, OffsetRightTime = 0;
    TKeyFrames* KeyFrames = nullptr; // not owned
    TLayerImage* Layer = nullptr;    // not owned
    bool ShowKeyFrames = true;
    bool ShowLayerShowHideMarkers = true;
    void SetImageKeyFrame(const QImage& v) { FImageKeyFrame = v.copy(); }
    void SetImageShowLayerMarker(const QImage& v) { FImageShow = v.copy(); }
    void SetImageHideLayerMarker(const QImage& v) { FImageHide = v.copy(); }
    int ActiveKeyFrame() const { return FActiveKeyFrame; }
    int ActiveLayerShowHideMarker() const { return FActiveMarker; }
    float MousePosition() const { return FMousePosition; }
    QColor ColorLines{68, 68, 68}, BgColor{255, 255, 221}, BgBorderColor{221, 220, 136},
        BgColorGradient{68, 68, 68};
    QColor ColorLineShowLayer{0, 255, 0}, ColorLineHideLayer{255, 0, 0},
        ColorLineShowHideLayer{192, 192, 192};

    std::function<void()> OnBeginChangeKeyFrame, OnChangeKeyFrame;
    std::function<void()> OnBeginChangeShowHideAnimations, OnChangeShowHideAnimations;

    // The ruler step in ms for a span, and a ruler label ([h:]m:ss.zzz).
    static int RulerStep(int spanMs);
    static QString RulerLabel(int64_t ms);
    QRect SliderRect() const;
    const QVector<QRect>& KeyFrameRects() const { return FKeyFrameRects; }
    const QRect* LayerMarkerRects() const { return FMarkerRects; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void MoveTo(int x);
    int XOf(double fraction) const;
    double FractionOf(int x) const;

    QImage FImageKeyFrame, FImageShow, FImageHide;
    int FActiveKeyFrame = -1, FActiveMarker = -1;
    float FMousePosition = 0;
    QVector<QRect> FKeyFrameRects;
    QRect FMarkerRects[2];
    bool FMouseDown = false;
    int FMouseDx = 0;
    bool FBeginChangeCalling = false;
};
