#pragma once
// The storyboard view of the timeline control: one fixed-width cell per slide
// (the slide's picture with a caption strip, its transition cell to the
// right), a few faded empty cells after the last slide (the first takes
// drops and double clicks to add pictures), and under the cells one bar for
// the music and one for the voice records, each track laid over the cells it
// plays under with its waveform drawn piece by piece. Only the visible cells
// are painted. Coordinates are the control's client pixels; P is the scroll
// bar's position. User-interface thread.

#include "TBitmap32.h"
#include "TimeLineView.h"

#include <QPoint>

#include <array>

class TVolumeMapControl;

// What a press hit.
enum TStoryBoardMouseMode {
    sbmNone,
    sbmImage,
    sbmEffect,
    sbmHintFrame,
    sbmTracks1,
    sbmTracks2,
    sbmTracks1Add,
    sbmTracks2Add
};

// The piece's name ("FrameL", "TrackAddDown"), as the host's pictures are named.
QString StoryBoardPictureName(TStoryBoardPicture which);

// Hands the control both views with the host window's storyboard geometry
// (LR 8, Top 8, OB 11, MB 3, TO 11, 16:9) and its storyboard pictures, drawn
// at build time; a missing picture leaves its piece empty.
void InstallTimeLineViews(TTimeLineV21& control);

class TStoryBoardBlock : public TTimeLineView {
public:
    explicit TStoryBoardBlock(TTimeLineV21* parent);
    // Frees the shared drag overlay.
    ~TStoryBoardBlock() override;

    // --- TCustomBlock
    void Paint(TBitmap32& buffer) override;
    // Composes the state pictures from the pieces.
    void Resize() override;
    int GetHeigth() override;
    int GetWidth() override;
    bool HitTest(int, int) override { return true; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // --- TTimeLineView
    void SetIsMoving(TMovingMode mode) override;
    int GetMovingFrameIndex() override;
    void MoveToFrame(int index) override;
    void MoveToTrack(int index, bool isRecord) override;
    TTrackList* TracksMenuTarget(QPoint clientPos) override;
    void ApplySkin(const TTimeLineSkin& skin) override;
    TBitmap32* StoryBoardPicture(TStoryBoardPicture which) override;
    bool TracksBarVisible(int bar) const override { return bar == 1 ? Tracks1BarVisible : Tracks2BarVisible; }
    void SetTracksBarVisible(int bar, bool visible) override {
        (bar == 1 ? Tracks1BarVisible : Tracks2BarVisible) = visible;
    }

    // --- geometry (Resize has composed the pictures)
    int EffectWidth() const;  // EW
    int FrameWidth() const;   // FW
    int FrameHeight() const;  // FH
    int GetCellWidth() const; // W = FW + EW
    int GetEmptyCellCount() const;
    int TrackBarY(int bar) const;

    // Hit test at a client point.
    void GetMouseInfo(int x, int y, int& index, TStoryBoardMouseMode& mode, QPoint& point);
    // One cell (slide and transition) with its top left at (x, y); mouse is
    // the hover point ((-1, -1) for none).
    void PaintFrame(int index, TBitmap32& bitmap, TFrameImageInfo& info, int x, int y, QPoint mouse,
                    bool isEmpty);
    // Slide index alone at (0, 0) on an opaque (166, 202, 240) picture of W x FH.
    void PaintFrameToBitmap(int index, TBitmap32& bitmap);
    // Lays the voice list (true) or the music list over the cells.
    void CalcTracksLayout(bool isRecord);
    // The same, skipped when nothing it reads changed since the last layout
    // (painting does it on every frame).
    void UpdateTracksLayout(bool isRecord);
    // One bar (1 music, 2 voice) with its top at y.
    void PaintTracksBar(int bar, int y, TBitmap32& buffer);

    TStoryBoardMouseMode MouseMode() const { return FMouseMode; }
    int MouseFrameLast = -1;
    QPoint MovingPoint() const { return FMovingPoint; }
    QRect TrackAddButtonRect(int bar) const { return bar == 1 ? FTrackAddButtonRect1 : FTrackAddButtonRect2; }

    float EffectSize = 0.32f;
    bool Tracks1BarVisible = true, Tracks2BarVisible = true;
    TColor32 ColorBorderTextNormal = Color32(240, 240, 240), ColorBorderTextMove = Color32(240, 240, 240);
    TColor32 ColorBorderTextDown = Color32(236, 197, 90);
    TColor32 ColorTrackWaveNormal = Color32(20, 20, 20), ColorTrackWaveMove = Color32(20, 20, 20);
    TColor32 ColorTrackWaveDown = Color32(54, 127, 163);
    // The show's envelopes (not owned), set by the music controller.
    TVolumeMapControl* VolumeControlTracks1 = nullptr;
    TVolumeMapControl* VolumeControlTracks2 = nullptr;

    // Composed state pictures.
    TBitmap32 FrameNormal, FrameSelect, FrameMove, FrameEmpty;
    TBitmap32 EffectNormal, EffectSelect, EffectPanel, EffectMove;

private:
    TBitmap32& Pic(TStoryBoardPicture which) { return FPictures[size_t(which)]; }
    int Position() const;
    int ClientWidth() const;
    int ClientHeight() const;
    QPoint CursorPos() const;
    int TrackAtX(const TTrackList& list, int x) const;
    void TracksMouseDown(TMouseButton button, TShiftState shift);
    void TracksMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void ScrollToTrack(const TMusicTrack& track);
    void FrameSelected(int index) override { MouseFrameLast = index; }
    bool RecordClearsMusic() const override { return true; }

    uint64_t TracksLayoutKey(bool isRecord) const;

    std::array<TBitmap32, size_t(TStoryBoardPicture::Count)> FPictures;
    uint64_t FLayoutKey[2] = {0, 0};
    QPoint FMouseDown;
    int FMouseScrollPos = 0;
    int FMouseIndex = -1;
    TStoryBoardMouseMode FMouseMode = sbmNone;
    QPoint FMovingPoint;
    bool FDouble = false;
    QRect FTrackAddButtonRect1, FTrackAddButtonRect2;
};
