#pragma once
// The slide row of the timeline view: one cell per slide sized by the
// slide's time on the axis (each transition shared half and half by the
// slides on its sides), a small transition cell on the border between two
// slides. Selection with Shift and Ctrl, a slide's length by dragging its
// right border, a transition's length in the control's spin edit, slides
// dragged to a new place, double clicks. Writes only through TFrame's setters
// and the control's selection operations.

#include "TimeLineBlock.h"

#include <vector>

struct TSlideDrawInfo {
    int Index = -1;
    TRect Rect;           // the slide cell
    TRect TransitionRect; // its transition cell, on its right border
};

struct THitTestInfoSlide {
    bool IsSlide = false, IsTransition = false, IsSeparator = false;
    int SlideIndex = -1, VisibleIndex = -1;
    QPoint DxDy;
    int Cursor = -1; // a Qt::CursorShape, -1 none
};

class TTimeLineLayerSlides : public TTimeLineLayer {
public:
    TTimeLineLayerSlides(TTimeLineBlock* parent, int top);

    void Paint(TBitmap32& bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    int GetWidth() override;

    // Lays out the slides near the visible window.
    void Layout();
    // A slide's time on the axis, ms.
    int64_t SlideAxisTime(int index) const;
    // Hit test over all laid-out slides (visibleIndex -1) or one of them.
    THitTestInfoSlide HitTestSlides(QPoint p, int visibleIndex = -1) const;
    // Content rectangle (left, right) of slide index, clamped to the last.
    bool ContentRect(int index, int& left, int& right) const;
    // Where a dragged slide would drop: a slide index, -1 none.
    int DropIndex() const;
    void ShowEditor(int indexSlide);
    // The drag preview of the grabbed slide into bitmap; fills MovingPoint.
    void PaintPreview(TBitmap32& bitmap);
    void SetShiftAnchor(int index) { FLastShiftIndex = index; }

    TStretchDrawerEx FrameDrawer, TransitionDrawer, ArrowFrameDrawer;
    TBitmap32* SeparatorBitmap = nullptr;
    TBitmap32* SeparatorMoveBitmap = nullptr;
    TBitmap32* MaskForMovingPreview = nullptr;
    TBitmap32* MultiForMovingPreview = nullptr;
    bool SingleImagePreview = true;
    TColor32 ColorBorderFrame = Color32(22, 22, 22);
    std::vector<TSlideDrawInfo> VisibleSlides;
    int EditorIndexSlide = -1;
    const THitTestInfoSlide& LastHitTestInfo() const { return FLastHitTestInfo; }

private:
    void PaintCell(TBitmap32& bitmap, const TSlideDrawInfo& info, int state, bool separator, int dx) const;
    int CellState(const TSlideDrawInfo& info, QPoint cursor) const;
    QString LengthBubbleText(const TFrame& frame) const;
    void ShowBubble(const TSlideDrawInfo& info);

    int FLastShiftIndex = -1;
    QPoint FLastMouseDown, FLastMouseMove;
    THitTestInfoSlide FLastHitTestInfo;
    int FBeginDurationSlide = 0;
    int FMinDurationSlide = 0;
    bool FDragging = false;
};
