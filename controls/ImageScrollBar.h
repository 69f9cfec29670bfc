#pragma once
// A horizontal scroll bar drawn from pictures: a three-slice track and a
// three-slice thumb with a grip, with hover and drag sets. A press beside the
// thumb walks it towards the pointer by LargeChange div 4 every 55 ms. An
// empty range (Max 0, or PageSize not below Max) draws the thumb at the track
// start and drags change nothing.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

class TImageScrollBar : public QWidget {
    Q_OBJECT
public:
    enum TScrollBarDragMode { sbdmNone, sbdmThumb, sbdmLeft, sbdmRight };
    // Picture slots: track (0..2), thumb at rest (3..6), hover (7..10), drag (11..14),
    // each set as left cap, stretched middle, right cap, grip.
    enum TPicture {
        BackgroundL,
        BackgroundC,
        BackgroundR,
        ThumbL,
        ThumbC,
        ThumbR,
        ThumbCenter,
        ThumbMoveL,
        ThumbMoveC,
        ThumbMoveR,
        ThumbMoveCenter,
        ThumbDownL,
        ThumbDownC,
        ThumbDownR,
        ThumbDownCenter,
        PictureCount
    };

    explicit TImageScrollBar(QWidget* parent = nullptr);

    void SetPicture(TPicture which, const QImage& picture) { FPictures[which] = picture.copy(); }

    int Max() const { return FMax; }
    void SetMax(int v) { SetRepaint(FMax, v); }
    int PageSize() const { return FPageSize; }
    void SetPageSize(int v) { SetRepaint(FPageSize, v); }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int v) { SetRepaint(FLargeChange, v); }
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int v) { SetRepaint(FSmallChange, v); }
    int Position() const { return FPosition; }
    void SetPosition(int v);

    std::function<void()> OnChange;

    // Thumb geometry as the next paint draws it.
    int ThumbW() const;
    int ThumbX() const;
    TScrollBarDragMode DragMode() const { return FDragMode; }
    const QTimer& Timer() const { return FTimerHelper; }
    // One auto-repeat step (the timer's tick).
    void TimerTick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void SetRepaint(int& slot, int v);
    void DrawSlices(class QPainter& p, int first, int x, int w, bool grip);

    QImage FPictures[PictureCount];
    int FMax = 100, FPosition = 0, FPageSize = 10, FLargeChange = 10, FSmallChange = 4;
    TScrollBarDragMode FDragMode = sbdmNone;
    int FDx = 0;
    QPoint FDragPoint, FPointer;
    QTimer FTimerHelper;
};
