#pragma once
// The timeline model: one TFrame per slide of the show in a TFrameList, and the
// show's audio in two TTrackList objects of TMusicTrack (music and voice
// records). It knows nothing of drawing or playback; the views, the music
// controller, the undo records and the slides' own audio use it. Times are
// milliseconds. Everything here belongs to the user-interface thread.

#include "VolumeMapControl.h"
#include "WavePaintData.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSlide;
class TBitmap32;
class TFrameList;
class TTrackList;

// What is being dragged in a timeline view.
enum TMovingMode { mmNone, mmFrameFromComponent, mmFrame, mmEffect, mmFrameWithBorder, mmTrack };

// The hit areas of one storyboard cell, filled by the storyboard view.
struct TFrameImageInfo {
    int32_t Index = -1;
    QRect FrameRect, FrameIndexRect, FrameTimeRect;
    QRect FrameIconButton1Rect, FrameIconButton2Rect, FrameIconButton3Rect;
    QRect EffectRect, EffectTimeRect;
};

// One painted piece of a track bar in the storyboard.
struct TStoryBoardWavePartInfo {
    int32_t XBegin = 0, XEnd = 0;       // pixels
    int64_t TimeBegin = 0, TimeEnd = 0; // ms
};

// One slide item of the timeline.
class TFrame {
public:
    using TNotifyEvent = std::function<void(TFrame*)>;

    // Not added to parent by this call.
    explicit TFrame(TFrameList* parent) : mParent(parent) {}

    TFrameList* Parent() const { return mParent; }
    QString Name;
    QString DataString;
    // The slide this frame stands for; not owned.
    TSlide* DataPointer = nullptr;
    // The slide's preview picture; not owned.
    TBitmap32* PreviewData = nullptr;
    TBitmap32* PreviewBitmap32() const { return PreviewData; }

    int32_t Duration = 4000;       // ms, length of the slide
    int32_t EffectDuration = 2000; // ms, transition into the next slide
    bool EffectIconShow = false;   // the transition cell shows a sound mark
    int32_t EffectGroup = -1;      // -1 none
    int32_t EffectIndex = -1;      // -1 none

    bool Select() const { return mSelect; }
    bool SelectEffect() const { return mSelectEffect; }
    // Stores, clears SelectEffect, makes this the parent's last selected index
    // when true; fires OnSelect when it became selected.
    void SetSelect(bool value);
    // Stores value in both Select and SelectEffect; the parent's last selected
    // index becomes this frame's index either way.
    void SetSelectEffect(bool value);

    TNotifyEvent OnSelect;

private:
    TFrameList* mParent;
    bool mSelect = false;
    bool mSelectEffect = false;
};

// The slides of the timeline; owns its frames.
class TFrameList {
public:
    using TNotifyEvent = std::function<void(TFrameList*)>;

    TFrameList() = default;
    TFrameList(const TFrameList&) = delete;
    TFrameList& operator=(const TFrameList&) = delete;

    int AddEmptyFrame();
    int InsertEmptyFrame(int index);
    // Takes ownership; nullptr gives -1.
    int AddFrame(std::unique_ptr<TFrame> frame);
    // nullptr gives -1; an index at or past the end appends; a negative index
    // raises EListError.
    int InsertFrame(int index, std::unique_ptr<TFrame> frame);
    // Frees and removes; false when out of range or absent.
    bool DelFrame(int index);
    bool DelFrame(const TFrame* frame);
    // false when oldIndex is out of range or equals newIndex; newIndex clamped.
    bool MoveFrame(int oldIndex, int newIndex);
    int IndexOf(const TFrame* frame) const;
    // nullptr when out of range.
    TFrame* GetFrame(int index) const;
    int Count() const { return int(mList.size()); }
    // Frees every frame; LastSelectIndex is kept.
    void Clear() { mList.clear(); }

    int LastSelectIndex() const { return mLastSelectIndex; }
    // Stores and fires OnChangeSelectIndex on every call.
    void SetLastSelectIndex(int value);
    TNotifyEvent OnChangeSelectIndex;

private:
    std::vector<std::unique_ptr<TFrame>> mList;
    int mLastSelectIndex = -1;
};

// One music or voice-record track.
class TMusicTrack {
public:
    // ID -1; not added to parent by this call.
    explicit TMusicTrack(TTrackList* parent);

    int32_t ID() const { return mID; }
    void SetID(int32_t value) { mID = value; }
    TTrackList* Parent() const { return mParent; }

    QString FileName; // full path of the audio file
    QString Title;
    int64_t Duration = 0;        // ms, the whole file
    int64_t CutBegin = 0;        // ms, start of the used span in the file
    int64_t CutEnd = 0;          // ms, end of the used span in the file
    int64_t SilenceDuration = 0; // ms of silence before the track
    // When positive and shorter than the cut span, the waveform is drawn for
    // this long only.
    int64_t MaxDurationForWaveData = 0;
    int32_t FaderIn = 0;  // ms
    int32_t FaderOut = 0; // ms
    bool Mute = false;
    int32_t VolumeTrack = 100; // percent
    TWavePaintData WavePaintData;
    // The track's own envelope, evaluated at the playing position in the file.
    TVolumeMapControl VolumeMapControl;
    // Storyboard layout, written and read by the storyboard view only.
    int64_t BeginTimeOffset = 0;
    double PaintX = 0, PaintW = 0;
    bool IsFullShow = false;
    std::vector<TStoryBoardWavePartInfo> WavePartsInfo;
    void SetWavePartsInfo(const std::vector<TStoryBoardWavePartInfo>& info) { WavePartsInfo = info; }

    // Everything but ID and parent back to the defaults.
    void Clear();
    // Copies the other track (not WavePartsInfo); nullptr clears. Selection
    // goes through SetSelect.
    void Assign(const TMusicTrack* track);
    // Same file (case-sensitive), cut and silence.
    bool EqualsTrack(const TMusicTrack* track) const;
    // No file name, no such file, or a cut span below 4 ms.
    bool IsEmpty() const;
    int64_t GetCutDuration() const { return CutEnd - CutBegin; }
    // The fades actually applied: half the cut span each when both do not fit.
    int GetActualFaderIn() const;
    int GetActualFaderOut() const;

    bool Select() const { return mSelect; }
    // At most one track of a list is selected.
    void SetSelect(bool value);

private:
    int32_t mID = -1;
    TTrackList* mParent;
    bool mSelect = false;
};

// The tracks of one kind (music or voice records); owns its tracks.
class TTrackList {
public:
    using TNotifyEvent = std::function<void(TTrackList*)>;

    TTrackList() = default;
    TTrackList(const TTrackList&) = delete;
    TTrackList& operator=(const TTrackList&) = delete;

    // Takes ownership; nullptr gives -1. With generateID the track gets the
    // next ID of this list (the first is 1; IDs are never reused).
    int AddTrack(std::unique_ptr<TMusicTrack> track, bool generateID);
    // A negative index counts as 0; at or past the end appends.
    bool InsertTrack(int index, std::unique_ptr<TMusicTrack> track, bool generateID);
    // false when oldIndex is out of range; a newIndex out of range raises
    // EListError and moves nothing.
    bool MoveTrack(int oldIndex, int newIndex);
    // Frees; then selects the track now at that index (or the last).
    bool DelTrack(int index);
    bool DelTrack(const TMusicTrack* track);
    // Frees every track; with clearParams also the list settings (fades of
    // 1000 ms for the voice records, 3000 ms otherwise). IDs go on counting.
    void Clear(bool clearParams, bool clearParamsForRecords);
    // Hands the tracks over without freeing them: the caller has taken them.
    std::vector<std::unique_ptr<TMusicTrack>> ClearWithoutFree();
    // Copies the settings and every track (nullptr only clears); generateID
    // false keeps the copied IDs.
    void Assign(const TTrackList* trackList, bool generateID);
    // Sum of the cut spans, each with its silence when withSilence.
    int64_t GetAllTimeLength(bool withSilence) const;
    int IndexOf(const TMusicTrack* track) const;
    TMusicTrack* GetTrack(int index) const;
    int Count() const { return int(mList.size()); }

    int LastSelectIndex() const { return mLastSelectIndex; }
    // Stores and fires OnChangeSelectIndex on every call.
    void SetLastSelectIndex(int value);

    uint8_t Volume = 100; // percent
    bool FadersEnabled = true;
    int32_t FadersStart = 3000; // ms
    int32_t FadersEnd = 3000;   // ms

    TNotifyEvent OnChangeSelectIndex;
    TNotifyEvent OnInvalidateComponent;

private:
    void invalidate() {
        if (OnInvalidateComponent) OnInvalidateComponent(this);
    }

    std::vector<std::unique_ptr<TMusicTrack>> mList;
    int32_t mTrackIdCounter = 0;
    int mLastSelectIndex = -1;
};
