#pragma once
// The timeline view of the timeline control: the show along one time axis
// (32 x Scale pixels per second after a 46-pixel left panel) as a stack of
// rows: the time ruler, the slides, the music, the voice records, a strip for
// the scroll bar, the play-position thumb over the rows and a message bubble.
// The rows lay out only what lies near the visible window, on Resize, so a
// long show paints as fast as a short one. Also the three-slice drawers the
// rows paint their cells with. Client pixels of the control; P is the scroll
// bar's position. User-interface thread.

#include "Geometry32.h"
#include "TBitmap32.h"
#include "TimeLineView.h"

#include <QPoint>
#include <QRect>

#include <memory>

// The rows' left panel: the time axis starts at this client x.
inline constexpr int kTimeAxisLeft = 46;

class TTimeLineBlock;
class TTimeLineLayerSlides;
class TTimeLineLayerTracks;

// A three-slice picture: a left cap, a centre stretched to the width, a right
// cap. The skin's pictures are not owned; after ResizeBitmaps the drawer keeps
// them aside and draws resized copies of its own.
class TStretchDrawer {
public:
    TStretchDrawer() = default;
    TStretchDrawer(const TStretchDrawer&) = delete;
    TStretchDrawer& operator=(const TStretchDrawer&) = delete;

    // The skin's pictures (any may be nullptr); drops resized copies.
    void SetBitmaps(TBitmap32* left, TBitmap32* center, TBitmap32* right);
    // Left cap at the left, right cap ending at r.Right, the centre stretched
    // between them; the pictures' own heights from r.Top.
    void Draw(const TRect& r, TBitmap32& bitmap) const;
    // Rows topBorder..height - bottomBorder of each skin picture stretched to
    // a picture newHeight high; a plain copy when the borders leave no room.
    void ResizeBitmaps(int newHeight, int topBorder, int bottomBorder);

    TBitmap32* BitmapLeft = nullptr;
    TBitmap32* BitmapCenter = nullptr;
    TBitmap32* BitmapRight = nullptr;
    TBitmap32* OriginalBitmapLeft = nullptr;
    TBitmap32* OriginalBitmapCenter = nullptr;
    TBitmap32* OriginalBitmapRight = nullptr;

private:
    std::unique_ptr<TBitmap32> FOwned[3];
};

// One drawer per state: 0 normal, 1 the mouse is over the item, 2 pressed or
// selected.
class TStretchDrawerEx {
public:
    TStretchDrawer NormalDrawer, MoveDrawer, DownDrawer;
    TStretchDrawer& ByMode(int mode) {
        return mode == 1 ? MoveDrawer : mode == 2 ? DownDrawer : NormalDrawer;
    }
    void Draw(const TRect& r, TBitmap32& bitmap, int mode) { ByMode(mode).Draw(r, bitmap); }
    // The state's left picture stretched over r.
    void StretchDraw(const TRect& r, TBitmap32& bitmap, int mode);
    void ResizeBitmaps(int newHeight, int topBorder, int bottomBorder);
};

// One row of the view.
class TTimeLineLayer {
public:
    TTimeLineLayer(TTimeLineBlock* parent, int top);
    virtual ~TTimeLineLayer() = default;
    TTimeLineLayer(const TTimeLineLayer&) = delete;
    TTimeLineLayer& operator=(const TTimeLineLayer&) = delete;

    // The row's base look: fill, left panel, bevel lines, icon.
    virtual void Paint(TBitmap32& bitmap);
    virtual void SetHeight(int value) { FHeight = value; }
    virtual int GetWidth() { return 0; }
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    // From x 47 (the axis' first column does not count), within the row.
    virtual bool HitTest(int x, int y);

    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int Height() const { return FHeight; }
    int Bottom() const { return FTop + FHeight; }
    TTimeLineBlock* Parent() const { return FParent; }
    TBitmap32* Icon = nullptr; // the skin's, not owned

    TColor32 ColorBg = Color32(188, 188, 188), ColorBorder = Color32(188, 188, 188);
    TColor32 ColorLeftPanel = Color32(220, 220, 220);
    TColor32 ColorBevel1 = Color32(142, 142, 142), ColorBevel2 = Color32(208, 208, 208);
    TColor32 ColorBevel3 = Color32(173, 173, 173), ColorBevel4 = Color32(226, 226, 226);

protected:
    void PaintIcon(TBitmap32& bitmap);
    int FTop;
    int FHeight = 0;
    TTimeLineBlock* FParent;
};

// The time ruler.
class TTimeLineLayerTime : public TTimeLineLayer {
public:
    TTimeLineLayerTime(TTimeLineBlock* parent, int top);
    void Paint(TBitmap32& bitmap) override;
    // The tick spacing for the zoom.
    void ChooseRange();
    // The label of a tick at t ms.
    QString LabelText(int64_t t) const;
    TColor32 ColorText = Color32(85, 85, 85), ColorLines = Color32(122, 122, 122);
    TColor32 ColorMiniLines = Color32(122, 122, 122);
    int RangeInMs = 1000, RangeCountMaxDiv = 0, RangeCountMinDiv = 0;
};

// The strip the control's scroll bar lies on.
class TTimeLineLayerScroll : public TTimeLineLayer {
public:
    TTimeLineLayerScroll(TTimeLineBlock* parent, int top);
    void Paint(TBitmap32& bitmap) override;
};

// The play-position thumb.
class TTimeLineLayerThumb : public TTimeLineLayer {
public:
    using TTimeLineLayer::TTimeLineLayer;
    void Paint(TBitmap32& bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Over the ruler and the slide row's top 4 pixels, wherever the thumb is.
    bool HitTest(int x, int y) override;
    // The thumb's rectangle; all -1 without a picture.
    TRect ThumbRect() const;
    TStretchDrawerEx ThumbDrawer;
    bool IsMoving() const { return FIsMoving; }

private:
    bool FIsMoving = false;
    int FMovingDx = 0;
};

// The small bubble that shows a slide's length while its border is dragged.
class TTimeLineLayerMessages : public TTimeLineLayer {
public:
    using TTimeLineLayer::TTimeLineLayer;
    void Paint(TBitmap32& bitmap) override;
    bool HitTest(int, int) override { return false; }
    void ShowHint(int x, int y);
    void HideHint();
    bool Showing() const { return FShowing; }
    QPoint StartPos() const { return FStartPos; }
    QString Text;
    int Align = 1; // 0 right of the anchor, 1 left of it, 2 centred on it
    TColor32 BgColor = Color32(255, 255, 240), BorderColor = clBlack32, TextColor = clBlack32;

private:
    bool FShowing = false;
    QPoint FStartPos{-1, -1};
};

class TTimeLineBlock : public TTimeLineView {
public:
    explicit TTimeLineBlock(TTimeLineV21* parent);
    ~TTimeLineBlock() override;

    // --- TCustomBlock
    void Paint(TBitmap32& buffer) override;
    void Resize() override;
    int GetHeigth() override;
    int GetWidth() override;
    bool HitTest(int, int) override { return false; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // --- TTimeLineView
    void SetIsMoving(TMovingMode mode) override { SetIsMoving(nullptr, mode); }
    // sender: the row that starts a drag (it paints the preview), or nullptr.
    void SetIsMoving(TTimeLineLayer* sender, TMovingMode mode);
    int GetMovingFrameIndex() override;
    void MoveToFrame(int index) override;
    void MoveToTrack(int index, bool isRecord) override;
    TTrackList* TracksMenuTarget(QPoint clientPos) override;
    void ClearLastSoundMarkers(const TTrackList* keep) override;
    // The track row over list (the control's TrackList or RecordsTrackList),
    // nullptr for another: where the tracks menu's list answers
    // GetTrackFromPos and its last sound marker.
    TTimeLineLayerTracks* RowOf(const TTrackList* list) const;
    void ScaleUp() override;
    void ScaleDown() override;
    void SetLastHeight(int height) override { LastHeight = height; }
    int EditorIndexSlide() const override;
    void ApplySkin(const TTimeLineSkin& skin) override;

    // --- zoom and play position
    float Scale() const { return FScale; }
    // Limited to 0.05..20; the zoom buttons and label follow.
    void SetScale(float value);
    int64_t TimePosition() const { return FTimePosition; }
    // Scrolls (never back) so the thumb stays in view.
    void SetTimePosition(int64_t value);
    // Stores without scrolling (the thumb's own drag).
    void StoreTimePosition(int64_t value) { FTimePosition = value; }

    // --- for the rows
    TTimeLineV21* Control() const { return FParent; }
    int Pos() const;
    void SetPos(int value);
    int ControlWidth() const;
    int ControlHeight() const;
    double PixelsPerSecond() const { return 32.0 * double(FScale); }
    // ms of a distance in pixels.
    int64_t TimeOfDistance(double pixels) const;
    QPoint CursorPos() const;
    bool IsMouseDown() const { return FMouseDown; }
    void SetMouseDown(bool value) { FMouseDown = value; }
    QPoint MovingPoint;

    TColor32 BgColor = Color32(220, 220, 220);
    int LastHeight = 230;
    std::unique_ptr<TTimeLineLayerTime> LayerTime;
    std::unique_ptr<TTimeLineLayerSlides> LayerSlides;
    std::unique_ptr<TTimeLineLayerTracks> LayerMusic;
    std::unique_ptr<TTimeLineLayerTracks> LayerRecords;
    std::unique_ptr<TTimeLineLayerScroll> LayerScroll;
    std::unique_ptr<TTimeLineLayerThumb> LayerThumb;
    std::unique_ptr<TTimeLineLayerMessages> LayerMessages;

private:
    void FrameSelected(int index) override;
    bool RecordClearsMusic() const override { return false; }
    TTimeLineLayer* RowAt(int x, int y, bool withThumb);

    float FScale = 1.0f;
    int64_t FTimePosition = 0;
    bool FMouseDown = false;
    TTimeLineLayer* FActiveLayer = nullptr;
    bool FSkinChanged = true;
};

// The zoom factors the buttons step through.
const float* TimeLineScaleSteps(int& count);
