#pragma once
// The slideshow wizards' photo strip: the slot model of SlidesImageModel.h
// shown as a vertically scrolling flow of slide groups, each a title bar over
// a row of photo cells (a group wider than the row goes on in the next one
// with cut ends). Painted into one back buffer; a click selects (Shift a
// range from the selected slot, Ctrl toggles), dragging a photo onto another
// slot swaps the two and fires OnMovedImages; the view scrolls by the wheel
// and, while dragging near its top or bottom edge, every 55 ms.
//
// The wizard sets the slide descriptions, the captions ("Титульный слайд",
// "Финальный слайд", "- продолжение", "Слайд %d") and ThumbHeight (100), and
// gives the pictures DressSlidesImageViewer loads. User-interface thread only.

#include "SlidesImageModel.h"
#include "WheelNotches.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QScrollBar;
class QTimer;

// The rectangle of aspect A : B that covers R, centred (R itself when A or B
// is below 1).
TRect CalcCoverRect(const TRect& R, double A, double B);
// Where a slot's picture is drawn for the cell Cell: its crop covers the
// cell; without a crop the picture covers it, moved so that its best point
// comes toward the cell's centre while still covering the cell. Empty for a
// slot without picture.
TRect CalcImageDrawRect(const TRect& Cell, const TSlidesImageView& Slot);

class TSlidesImageViewer : public QWidget, public TSlidesImageModel {
    Q_OBJECT
public:
    explicit TSlidesImageViewer(QWidget* Parent = nullptr);
    ~TSlidesImageViewer() override;

    // --- look ---
    QColor Color = QColor(255, 255, 255); // the background
    QColor ColorSelected = QColor(0, 0, 255);
    static constexpr QRgb FColorSelectedGray = 0xFFC0C0C0;
    // Group background (10-pixel ends, stretched middle), the ends where a
    // row break cuts a group, the empty cell's icon and the icon on photos
    // whose faces are still looked for.
    TBitmap32 BitmapSlideBg;
    TBitmap32 BitmapSlideCutBg;
    TBitmap32 BitmapSlideEmpty;
    TBitmap32 BitmapFindFacesProcess;
    QString CaptionFirstSlide;
    QString CaptionLastSlide;
    QString CaptionSlidePart;
    // The other groups' titles, "%d" the group number.
    QString Caption;
    QFont FontCaption;
    QColor FontCaptionColor = QColor(0, 0, 0);
    bool ShowFindFacesIcon = false;

    // --- events ---
    // After each visible cell is drawn: its index and photo cell (client
    // coordinates); the buffer is shown afterwards, so record, don't draw.
    std::function<void(int Index, const QRect& ImageRect)> OnSlidesImageViewerImageDraw;
    // Two photos were swapped by dragging.
    std::function<void()> OnMovedImages;
    std::function<void()> OnDblClick;

    // --- scrolling and geometry ---
    void UpdateRects();
    int ViewY();
    void SetViewY(int Value);
    int MaximumViewY();
    int GetWorkWidth() const;
    QRect GetImageRect(int Index);
    int GetImageTop(int Index);
    double GetImageProportions(int Index);
    int ImageAtPos(int X, int Y);
    // Scrolls the slot into view (its photo only, or with title and caption)
    // and paints at once.
    void CheckImageAtWorkArea(int Index, bool OnlyImage);
    // The title a group shows (GroupIndex over TitleRects).
    QString TitleTextOf(int GroupIndex) const;
    void PaintEx();
    QScrollBar* ScrollBar() const { return FScrollBar; }
    void Clear() override;
    const QImage& Buffer() const { return FBuffer; }
    bool IsDragging() const { return FMovingImage; }

protected:
    void Changed() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void UpdateScrollBar();
    void EnsureLayout();
    // The bottom of the laid-out content with the space below it.
    int ContentBottom() const;
    void PaintBuffer();
    void PaintSlideBackground(class QPainter& P, const QRect& R, bool CutBegin, bool CutEnd, bool Faded);
    void PaintSelectionFrames(class QPainter& P, int Index, QColor Colour);
    void MakeMovingPreview();
    void AutoScrollTimerTimer();

    QScrollBar* FScrollBar = nullptr;
    QTimer* FAutoScrollTimer = nullptr;
    QImage FBuffer;
    bool FIsMouseDown = false;
    bool FMovingImage = false;
    bool FMovingNotEmpty = false;
    bool FSkipRelease = false;
    // The wheel turned but not yet a whole pixel of scrolling.
    TWheelNotches FWheel;
    QPoint FMovingStartPos;
    QPoint FMovingStartPosDx;
    QPoint FMousePos;
    QImage FMovingPreviewBitmap;
};

// Gives the strip its shipped pictures (the control artwork "Strip.*").
void DressSlidesImageViewer(TSlidesImageViewer& Strip);
