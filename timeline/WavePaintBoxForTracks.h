#pragma once
// One music track, or a whole track list laid end to end with its leading
// silences, over a time range: mirrored waveforms with the volume line above
// and below the centre, whose points the user drags with the mouse.

#include "SoundMarkerInfo.h"
#include "TPaintBox32.h"
#include "TimeLineModel.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QMouseEvent;
class TVolumeMapControl;

struct TWavePaintBoxTrackInfo {
    TMusicTrack* Track = nullptr;
    QRect VisibleRect;                  // client pixels; its four edges as stored (left() to right())
    int64_t BeginTime = 0, EndTime = 0; // the part of the file shown, ms
    std::vector<QPoint> VolumeLineTopPoints;
    std::vector<QPoint> VolumeLineBottomPoints;
};

class TWavePaintBoxForTracks : public TCustomPaintBox32 {
public:
    using TNotifyEvent = std::function<void(TWavePaintBoxForTracks*)>;

    explicit TWavePaintBoxForTracks(QWidget* owner = nullptr);

    int64_t StartTime() const { return FStartTime; }
    void SetStartTime(int64_t value) { FStartTime = value; }
    int64_t EndTime() const { return FEndTime; }
    void SetEndTime(int64_t value) { FEndTime = value; }

    // A track selects single mode, a list multi mode; nullptr clears both.
    void SetSourceTrack(TMusicTrack* track);
    void SetSourceList(TTrackList* list);
    bool SingleMode() const { return FSingleMode; }

    TVolumeMapControl* VolumeControlMain = nullptr; // not owned
    TColor32 WaveColor = 0xFFCECECEu;
    TColor32 SoundLineColor = 0xFFFFBF02u;
    TBitmap32* SoundMarkerBitmap32 = nullptr; // not owned
    TBitmap32* BackgroundBitmap32 = nullptr;  // not owned
    TNotifyEvent OnBeforeChangeTracks;
    TNotifyEvent OnChangeTracks;

    // Finds the tracks that fall into the range; after changing the source,
    // the range or the tracks.
    void UpdateVisibleFirstTrack();
    // The drawn track under clientPos.x: its index (0 in single mode), the
    // file time there, and the marker under the point; -1 where none.
    void GetTrackFromPos(QPoint clientPos, int& indexTrack, int64_t& timeTrack, int& indexMarker) const;
    TMusicTrack* GetTrackFromPos(QPoint clientPos) const;
    bool HitTestSoundLine(int x, int y) const;
    // Index into AllSoundMarkers, -1 when none.
    int HitTestSoundMarker(int x, int y) const;

    const std::vector<TWavePaintBoxTrackInfo>& VisibleTracks() const { return FVisibleTracks; }
    const std::vector<TSoundMarkerInfo>& AllSoundMarkers() const { return FAllSoundMarkers; }
    int FirstTrack() const { return FFirstTrack; }
    int LastTrack() const { return FLastTrack; }
    int64_t FirstTrackTimeBegin() const { return FFirstTrackTimeBegin; }
    QPoint LastMouseDown() const { return FLastMouseDown; }

protected:
    void DoPaintBuffer() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TMusicTrack* trackAt(int index) const;
    int markerHalfSize() const;

    int64_t FStartTime = 0, FEndTime = 5000;
    bool FSingleMode = false;
    TTrackList* FTracks = nullptr;
    TMusicTrack* FSingleTrack = nullptr;
    std::vector<TWavePaintBoxTrackInfo> FVisibleTracks;
    std::vector<TSoundMarkerInfo> FAllSoundMarkers;
    int64_t FFirstTrackTimeBegin = 0;
    int FFirstTrack = -1, FLastTrack = -1;
    bool IsMouseDown = false, FFirstMouseMove = false;
    QPoint FLastMouseDown, FLastMouseMove;
    int FLastSoundMarkerIndex = -1, FLastSoundMarkerTrack = -1;
    int64_t FSoundMarkerVolumeBegin = 0, FSoundMarkerTimeBegin = 0;
    int64_t FSoundMarkerTimeLeft = 0, FSoundMarkerTimeRight = 0;
    bool FSoundMarkerIsBottom = false;
};
