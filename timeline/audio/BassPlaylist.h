#pragma once
// A list of file spans played one after the other on one player, each after
// its own leading silence, so that the list follows the show's time axis.
// Everything runs on the user-interface thread: the leading silence is a
// precise single-shot timer of that thread, and the next span is started from
// the player's end event, which the audio layer queues there too.

#include "BassPlayer.h"
#include "VolumeMapControl.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBassTrack {
public:
    TBassTrack() { Clear(); }

    QString FileName;
    int64_t CutBegin = 0, CutEnd = 0; // ms of the file
    int32_t FaderIn = 0, FaderOut = 0;
    bool Mute = false;
    int32_t VolumeTrack = 100;
    int64_t BeforeSilent = 0;                           // ms of silence before the span
    TVolumeMapControl* VolumeMapControlTrack = nullptr; // not owned

    void Clear();
    void Assign(const TBassTrack* track);
    int64_t GetDuration() const { return CutEnd - CutBegin; }
    // No file name, no such file, or shorter than 4 ms.
    bool IsEmpty() const;
    bool EqualsTrack(const TBassTrack* track) const;
};

class TBassPlaylist {
public:
    using TOnFixTimeEvent = std::function<int64_t(TBassPlaylist*)>;

    // The player is owned by the playlist and takes its hold of the output
    // with the window's handle.
    explicit TBassPlaylist(QObject* form = nullptr, int64_t window = 0);
    ~TBassPlaylist();
    TBassPlaylist(const TBassPlaylist&) = delete;
    TBassPlaylist& operator=(const TBassPlaylist&) = delete;

    int Add(std::unique_ptr<TBassTrack> track);
    void Delete(const TBassTrack* track);
    void Delete(int index);
    void Clear();
    int Count() const { return int(FList.size()); }
    TBassTrack* GetTrack(int index) const;
    void Assign(const TBassPlaylist* other);

    void SeekToTime(int64_t time);
    void Play();
    void Pause();
    bool IsPlaying() const;
    void Close();
    int64_t GetDuration() const;
    bool FoundFaders() const;
    // The player's end event.
    void PlayNextTrack();

    TBassPlayer* BassPlayer() const { return FBassPlayer.get(); }
    TVolumeMapControl* VolumeMapControl() const { return FVolumeMapControl.get(); }
    int64_t MaxDurationPlayList = 0;
    TOnFixTimeEvent OnFixTime;
    void SetOnGetTotalTimeEvent(TBassPlayer::TOnGetTotalTimeEvent event);

    // For the views and tests: where each span's sound starts, the current span,
    // the silence still to wait and whether its timer is pending.
    const std::vector<int64_t>& TracksTimes() const { return FTracksTimes; }
    int IndexTrack() const { return FIndexTrack; }
    int64_t SilentForPlay() const { return FSilentForPlay; }
    bool SilenceTimerPending() const { return mSilenceTimer.isActive(); }

private:
    void UpdateTracksTimes();
    // Loads span i into the player (file, span, fades, volume, envelope).
    void loadTrack(int index);
    // The file was shorter than the span: the rest becomes silence before the next.
    void correctShortFile(int index);
    void silenceTimerProc();

    std::vector<std::unique_ptr<TBassTrack>> FList;
    int64_t FSilentForPlay = 0;
    int FIndexTrack = -1;
    std::vector<int64_t> FTracksTimes;
    std::unique_ptr<TBassPlayer> FBassPlayer;
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
    TBassPlayer::TOnGetTotalTimeEvent FOnGetTotalTimeEvent;
    QTimer mSilenceTimer;
};
