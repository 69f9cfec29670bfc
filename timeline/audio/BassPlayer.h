#pragma once
// One audio file, or a span of it, played on the program's audio layer with
// linear fades at the span's ends and two volume envelopes: a main one at the
// show's time and a track one at the playing position. The volume is
// recomputed every 55 ms on the user-interface thread while it plays (and
// something moves it: a fade, an envelope, a volume to reach); the end of the file or
// of the span closes the player and fires OnEndPlaying, also on the
// user-interface thread.

#include "Exception.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class TVolumeMapControl;

WC_DECLARE_EXCEPTION(EBassPlayerError, Exception)

enum TBassPlayerMode { bsmOpen, bsmPlay, bsmPause, bsmClose };

// What one volume step computes, from the position p (ms of the file), the
// main envelope's volume at the show time (-1 without one), the track
// envelope's volume at p (-1 without one), the span and its fades and the
// player's MaxVolume. Percent; may fall below 0 past the span's end.
int VolumeStepValue(int64_t position, int mainVolume, int trackVolume, int64_t minPosition,
                    int64_t maxPosition, int64_t faderIn, int64_t faderOut, int maxVolume);

class TBassPlayer : public QObject {
public:
    using TNotifyEvent = std::function<void(TBassPlayer*)>;
    using TOnGetTotalTimeEvent = std::function<void(TBassPlayer*, int64_t&)>;

    explicit TBassPlayer(QObject* owner = nullptr);
    ~TBassPlayer() override;

    uint32_t StreamHandle = 0;
    uint32_t PlaySync1 = 0; // end of the file
    uint32_t PlaySync2 = 0; // end of the span
    bool IsInitBassComplete = false;
    int64_t LastWindowForInit = 0;

    // Takes this player's hold of the output (giving back an earlier one);
    // whether the output runs for it.
    bool Init(int64_t window);
    // Init(window) put off to the first call that needs the output (Open, Play,
    // IsBassLoaded, ErrorCode …): opening the sound device can take a tenth of
    // a second and more, which the window that makes the player must not wait
    // for. A player given back before its first use never opens the device.
    void InitOnFirstUse(int64_t window);
    // Gives back this player's hold only; other players play on.
    bool FreeBass();
    // The stream of FileName, 0 when it cannot be opened (the player stays closed).
    uint32_t Open();
    bool Play();
    bool Pause();
    void Stop();
    bool Close();
    void ClearParams();
    void Lock() { FLocked = true; }
    void UnLock() { FLocked = false; }
    int ErrorCode();
    // One volume step (the timer's, and Play's at once).
    void UpdateVolume();

    TBassPlayerMode Mode() const { return FMode; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    bool IsBassLoaded() {
        settleInit();
        return FBassLoaded;
    }
    // Kept for the owners that set it; the layer is part of the program.
    QString BassLibrary = QStringLiteral("bass.dll");

    int64_t Position();
    void SetPosition(int64_t value);
    int64_t Length();
    int Volume();
    void SetVolume(int value);
    bool Mute() const { return FMute; }
    void SetMute(bool value);
    int MaxVolume() const { return FMaxVolume; }
    void SetMaxVolume(int value) {
        FMaxVolume = value;
        followVolume();
    }

    int64_t FaderIn() const { return FFaderIn; }
    void SetFaderIn(int64_t value) {
        FFaderIn = value;
        followVolume();
    }
    int64_t FaderOut() const { return FFaderOut; }
    void SetFaderOut(int64_t value) {
        FFaderOut = value;
        followVolume();
    }
    int64_t MinPosition() const { return FMinPosition; }
    void SetMinPosition(int64_t value) { FMinPosition = value; }
    int64_t MaxPosition() const { return FMaxPosition; }
    void SetMaxPosition(int64_t value) { FMaxPosition = value; }

    void* UserData = nullptr;
    // Followed from the next Play on (set them before it, as the playlists do).
    TVolumeMapControl* VolumeMapControlMain = nullptr;  // show times; not owned
    TVolumeMapControl* VolumeMapControlTrack = nullptr; // file positions; not owned
    TNotifyEvent OnEndPlaying;
    TOnGetTotalTimeEvent OnGetTotalTimeEvent;

private:
    void checkLoaded();
    // Takes the hold InitOnFirstUse put off, once.
    void settleInit() {
        if (FInitPending) Init(LastWindowForInit);
    }
    void sendVolume(int value);
    void syncEnded(uint32_t stream);
    // Runs the volume step every 55 ms while playing.
    void followVolume();

    TBassPlayerMode FMode = bsmClose;
    int FVolume = 100;
    QString FFileName;
    bool FBassLoaded = false;
    bool FHold = false; // this player's hold of the output
    bool FInitPending = false;
    bool FMute = false;
    int FMuteVolume = 0;
    int FMaxVolume = 100;
    bool FLocked = false;
    int64_t FFaderIn = 0, FFaderOut = 0;
    int64_t FMaxPosition = 0, FMinPosition = 0;
    QTimer mVolumeTimer;
};
