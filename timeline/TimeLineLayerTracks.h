#pragma once
// One audio row of the timeline view (music, or voice records): the list's
// tracks one after the other along the axis, each after its silence, with
// waveform, title, volume line and points. Selection, trims of either end
// (the neighbouring silences change so the rest of the show keeps its
// timing), volume points and segments dragged, a point added by a double
// click on the line, tracks dragged to another place in the list. While a
// volume is dragged the small volume window shows it in percent.

#include "SoundMarkerInfo.h"
#include "TimeLineBlock.h"

#include <vector>

class TVolumeMapControl;

using TArraySoundMarkerInfo = std::vector<TSoundMarkerInfo>;

// One laid-out track of a timeline row. (The music catalogue's card record of
// the same name lives in its own namespace.)
struct TTrackDrawInfo {
    int Index = -1;
    int64_t TrackTimeBegin = 0; // ms on the show's axis, after its silence
    TArraySoundMarkerInfo SoundMarkers;
    std::vector<QPoint> VolumeLinePoints;
    TRect Rect;
};

struct THitTestInfoTrack {
    bool IsTrack = false, IsLeftCut = false, IsRigthCut = false, IsSoundMarker = false, IsSoundLine = false;
    int TrackIndex = -1, VisibleIndex = -1, SoundMarkerIndex = -1, SMLeftIndex = -1, SMRightIndex = -1;
    QPoint DxDy;
    int Cursor = -1;
    bool Any() const { return IsTrack || IsLeftCut || IsRigthCut || IsSoundMarker || IsSoundLine; }
};

class TTimeLineLayerTracks : public TTimeLineLayer {
public:
    TTimeLineLayerTracks(TTimeLineBlock* parent, int top, TTrackList* tracks);

    void Paint(TBitmap32& bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    int GetWidth() override;

    void Layout();
    // The track under clientPos.x and the position in its file there (ms);
    // -1 and 0 for none. A track whose cut or cell is empty answers CutBegin.
    void GetTrackFromPos(QPoint clientPos, int& indexTrack, int64_t& timeTrack) const;
    void ClearLastSoundMarkerInfo() {
        LastSoundMarkerIndex = -1;
        LastSoundMarkerTrack = -1;
    }
    THitTestInfoTrack HitTestTracks(QPoint p, int visibleIndex = -1) const;
    // Content left and right of track index, its silences included.
    bool ContentRect(int index, int& left, int& right) const;
    // The drop mark while this row's track is dragged (after all rows).
    void PaintDropMark(TBitmap32& bitmap);
    // The drag preview of the pressed track.
    void PaintPreview(TBitmap32& bitmap);
    // Where the drag would drop: target visible index, after it.
    bool DropTarget(int& visibleIndex, bool& after) const;

    TTrackList* Tracks() const { return FTracks; }
    TStretchDrawerEx TrackDrawer;
    TStretchDrawer SeparatorMoveDrawer;
    TBitmap32* ArrowLeft = nullptr;
    TBitmap32* ArrowRight = nullptr;
    TBitmap32* SoundMarkerBitmap = nullptr;
    TColor32 ColorTrackWaveNormal = Color32(20, 20, 20), ColorTrackWaveMove = Color32(20, 20, 20);
    TColor32 ColorTrackWaveDown = Color32(54, 127, 163);
    TColor32 ColorBorderTextNormal = Color32(240, 240, 240), ColorBorderTextMove = Color32(240, 240, 240);
    TColor32 ColorBorderTextDown = Color32(236, 197, 90);
    TColor32 ColorSoundLineNormal = Color32(92, 92, 92), ColorSoundLineMove = Color32(92, 92, 92);
    TColor32 ColorSoundLineDown = Color32(92, 92, 92);
    std::vector<TTrackDrawInfo> VisibleTracks;
    TVolumeMapControl* VolumeControlMain = nullptr;
    int LastSoundMarkerIndex = -1, LastSoundMarkerTrack = -1;
    bool HintPointVolumeShow = true;
    const THitTestInfoTrack& LastHitTestInfo() const { return FLastHitTestInfo; }

private:
    void PlacePoints(TTrackDrawInfo& info, const TMusicTrack& track) const;
    int VolumeRange() const;
    void SetTrimLimits(const TMusicTrack& track, int index, bool left);
    void ShowVolume(const QString& text, QPoint clientPoint);
    int LineVolumeAt(int visible, int x, int leftVolume, int rightVolume) const;
    bool NearLine(QPoint p) const;
    void Drop();

    TTrackList* FTracks;
    QPoint FLastMouseDown{-1, -1}, FLastMouseMove{-1, -1};
    THitTestInfoTrack FLastHitTestInfo;
    int64_t FCutBegin = 0, FMinCut = 0, FMaxCut = 0;
    int FCutIndex = -1;
    TRect FCutRect;
    int64_t FSilenceBegin = 0, FMinSilence = 0, FMaxSilence = 0;
    bool FFirstMouseMove = false;
    int64_t FSoundMarkerVolumeBegin = 0, FSoundMarkerLeftVolumeBegin = 0, FSoundMarkerRightVolumeBegin = 0;
    int64_t FSoundMarkerTimeBegin = 0, FSoundMarkerTimeLeft = 0, FSoundMarkerTimeRight = 0;
};
