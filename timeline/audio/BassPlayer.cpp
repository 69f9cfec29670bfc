/*
 * Plays one file through the audio layer and keeps its volume in step with fades and envelopes.
 * The settings are made on a closed player, Open turns them into a stream with end notifications,
 * and Play starts it together with the 55 ms timer that runs UpdateVolume. Closing zeroes the
 * span, so it has to be set again before each Open. Calls that need the output go through
 * checkLoaded, which takes a hold put off by InitOnFirstUse and throws when there is no output.
 */
#include "BassPlayer.h"

#include "AudioOutput.h"
#include "Numbers.h"
#include "VolumeMapControl.h"

#include <QFileInfo>

namespace {
const char16_t* const kNoAudio = u"Не найден компонент для воспроизведения аудио.";

// Clears the player's lock however the guarded code ends.
struct TLockGuard {
    bool& locked;
    explicit TLockGuard(bool& flag) : locked(flag) { locked = true; }
    ~TLockGuard() { locked = false; }
};
} // namespace

// A missing envelope (-1) counts as 100. For example, main 80 and track 50 give 40; at position
// 500 of a 2000 ms fade-in from 0, 30 is taken off, leaving 10, and a maxVolume of 50 makes that
// 5.
int VolumeStepValue(int64_t position, int mainVolume, int trackVolume, int64_t minPosition,
                    int64_t maxPosition, int64_t faderIn, int64_t faderOut, int maxVolume) {
    int64_t v = mainVolume >= 0 ? mainVolume : 100;
    if (trackVolume >= 0) v = Round(double(v * trackVolume) / 100.0);
    const int64_t a = minPosition + faderIn;
    const int64_t b = maxPosition - faderOut;
    if (position <= a && position < b && faderIn > 0)
        v -= Round(double((a - position) * v) / double(faderIn));
    else if (position >= b && faderOut > 0)
        v -= Round(double((position - b) * v) / double(faderOut));
    return RoundInt(double(v * maxVolume) / 100.0);
}

TBassPlayer::TBassPlayer(QObject* owner) : QObject(owner) {
    mVolumeTimer.setInterval(55);
    mVolumeTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&mVolumeTimer, &QTimer::timeout, this, [this] { UpdateVolume(); });
}

TBassPlayer::~TBassPlayer() {
    mVolumeTimer.stop();
    try {
        // Comes before FreeBass, because closing an open stream still needs the output. An
        // exception must not leave a destructor; FreeBass then frees a stream that is still there.
        Close();
    } catch (...) {
    }
    FreeBass();
}

void TBassPlayer::checkLoaded() {
    settleInit();
    if (!FBassLoaded) throw EBassPlayerError(QString::fromUtf16(kNoAudio));
}

bool TBassPlayer::Init(int64_t window) {
    // Gives back an earlier hold and lowers FInitPending, so a failed start is not tried again by
    // each later call. It also zeroes LastWindowForInit, which is why that is set afterwards.
    FreeBass();
    FInitPending = false;
    FHold = Audio::Init();
    FBassLoaded = FHold;
    LastWindowForInit = window;
    IsInitBassComplete = FHold;
    return IsInitBassComplete;
}

void TBassPlayer::InitOnFirstUse(int64_t window) {
    FreeBass();
    FInitPending = true;
    LastWindowForInit = window;
}

bool TBassPlayer::FreeBass() {
    // Only this player's stream and hold go: the device stays while another
    // player holds it.
    if (StreamHandle) {
        Audio::StreamFree(StreamHandle);
        StreamHandle = PlaySync1 = PlaySync2 = 0;
        FMinPosition = FMaxPosition = 0;
        FMode = bsmClose;
        mVolumeTimer.stop();
    }
    // A hold put off and never taken is given back as well.
    const bool result = FHold ? Audio::Free() : FInitPending;
    FHold = false;
    FInitPending = false;
    FBassLoaded = false;
    IsInitBassComplete = false;
    LastWindowForInit = 0;
    return result;
}

int TBassPlayer::ErrorCode() {
    settleInit();
    return FBassLoaded ? Audio::ErrorGetCode() : -17;
}

void TBassPlayer::syncEnded(uint32_t stream) {
    // Queued by the layer: the stream may have been replaced since.
    if (stream != StreamHandle || FMode == bsmClose) return;
    // Closed before the owner is told, so that its handler can open the next file on this player.
    Close();
    if (OnEndPlaying) OnEndPlaying(this);
}

uint32_t TBassPlayer::Open() {
    checkLoaded();
    // A volume step asked for during the opening returns at once.
    TLockGuard lock(FLocked);
    // This also zeroes the span: one set while a stream is still open would be lost here.
    if (FMode != bsmClose) Close();
    StreamHandle = Audio::StreamCreateFile(FFileName);
    if (!StreamHandle) return 0;
    FMode = bsmOpen;
    sendVolume(FVolume);
    auto proc = [this](uint32_t stream, uint32_t) { syncEnded(stream); };
    PlaySync1 = Audio::ChannelSetSync(StreamHandle, Audio::SyncEnd, 0, proc);
    PlaySync2 = 0;
    // Needed only where the span stops before the file does; otherwise the end of the file closes
    // the player.
    if (FMaxPosition > 0 && Audio::ChannelGetLength(StreamHandle) > FMaxPosition)
        PlaySync2 = Audio::ChannelSetSync(StreamHandle, Audio::SyncPosEnd, FMaxPosition, proc);
    // Fades longer than the span share it equally: two of 2000 ms in a span of 3000 become 1500
    // each. Without a span (0 to 0) they become 0.
    if (FMaxPosition - FMinPosition < FFaderIn + FFaderOut)
        FFaderIn = FFaderOut = (FMaxPosition - FMinPosition) / 2;
    return StreamHandle;
}

bool TBassPlayer::Play() {
    checkLoaded();
    if (FMode == bsmClose) return false;
    SetVolume(Volume());
    // The first sound has its proper level.
    UpdateVolume();
    if (!Audio::ChannelPlay(StreamHandle)) return false;
    // The mode has to change first, since followVolume starts the timer only in bsmPlay.
    FMode = bsmPlay;
    followVolume();
    return true;
}

bool TBassPlayer::Pause() {
    checkLoaded();
    if (FMode == bsmClose || !Audio::ChannelPause(StreamHandle)) return false;
    FMode = bsmPause;
    mVolumeTimer.stop();
    return true;
}

void TBassPlayer::Stop() {
    checkLoaded();
    if (FMode == bsmClose || !Audio::ChannelStop(StreamHandle)) return;
    // Back to the start of the file, not of the span. The stream stays open, so Play can start it
    // again.
    Audio::ChannelSetPosition(StreamHandle, 0);
    FMode = bsmPause;
    mVolumeTimer.stop();
}

bool TBassPlayer::Close() {
    // Leaves before checkLoaded, so closing a closed player neither starts the output nor throws.
    if (FMode == bsmClose) return false;
    checkLoaded();
    if (FMode == bsmPlay) Audio::ChannelStop(StreamHandle);
    if (PlaySync1) Audio::ChannelRemoveSync(StreamHandle, PlaySync1);
    if (PlaySync2) Audio::ChannelRemoveSync(StreamHandle, PlaySync2);
    const bool result = Audio::StreamFree(StreamHandle);
    StreamHandle = PlaySync1 = PlaySync2 = 0;
    FMaxPosition = FMinPosition = 0;
    FMode = bsmClose;
    mVolumeTimer.stop();
    return result;
}

void TBassPlayer::ClearParams() {
    // Only an open stream needs the output; a player that never opened one
    // (or whose output never started) just forgets its settings, so owners
    // may clear it from their destructors.
    Close();
    FFileName.clear();
    FMinPosition = FMaxPosition = 0;
    FFaderIn = FFaderOut = 0;
    FMaxVolume = 100;
    // The stream is gone by now, so this only stores the value and does not ask for the output.
    SetVolume(100);
}

int64_t TBassPlayer::Position() {
    if (FMode == bsmClose) return 0;
    checkLoaded();
    return std::max<int64_t>(0, Audio::ChannelGetPosition(StreamHandle));
}

void TBassPlayer::SetPosition(int64_t value) {
    if (value == Position()) return;
    checkLoaded();
    // A closed player has length 0, so a seek to a position other than 0 opens the file first; a
    // seek to 0 has already returned above.
    if (Length() == 0 && QFileInfo::exists(FFileName)) Open();
    if (FMode == bsmClose) return;
    value = std::clamp<int64_t>(value, 0, Length());
    Audio::ChannelSetPosition(StreamHandle, value);
}

int64_t TBassPlayer::Length() {
    if (FMode == bsmClose) return 0;
    checkLoaded();
    return std::max<int64_t>(0, Audio::ChannelGetLength(StreamHandle));
}

// The level read back from the open stream, or the last one set while muted or without a stream.
int TBassPlayer::Volume() {
    if (!StreamHandle || FMute) return FVolume;
    checkLoaded();
    return RoundInt(double(Audio::ChannelGetVolume(StreamHandle)) * 100.0);
}

void TBassPlayer::sendVolume(int value) {
    if (!StreamHandle) return;
    checkLoaded();
    // VolumeStepValue can go below 0 past the end of a fade; the layer gets 0 then.
    Audio::ChannelSetVolume(StreamHandle, FMute ? 0.0f : float(std::max(0, value)) / 100.0f);
}

void TBassPlayer::SetVolume(int value) {
    FVolume = value;
    FMuteVolume = value;
    sendVolume(value);
    followVolume();
}

void TBassPlayer::SetMute(bool value) {
    if (value == FMute) return;
    if (value) {
        // Read before FMute is set, as Volume() stops asking the stream once muted. While muted,
        // SetVolume keeps FMuteVolume current, so the sound returns at the level reached
        // meanwhile.
        FMuteVolume = Volume();
        FMute = true;
        sendVolume(0);
    } else {
        FMute = false;
        SetVolume(FMuteVolume);
    }
}

void TBassPlayer::followVolume() {
    if (FMode == bsmPlay && !mVolumeTimer.isActive()) mVolumeTimer.start();
}

void TBassPlayer::UpdateVolume() {
    if (FLocked) return;
    try {
        const bool shaped = FFaderIn > 0 || FFaderOut > 0 || VolumeMapControlMain || VolumeMapControlTrack;
        if (shaped && FMode != bsmClose) {
            const int64_t p = Position();
            int mainVolume = -1;
            // The main envelope needs the show's time from the owner; without that event it counts
            // as absent.
            if (VolumeMapControlMain && OnGetTotalTimeEvent) {
                int64_t showTime = 0;
                OnGetTotalTimeEvent(this, showTime);
                mainVolume = VolumeMapControlMain->GetVolume(showTime);
            }
            const int trackVolume = VolumeMapControlTrack ? VolumeMapControlTrack->GetVolume(p) : -1;
            const int volume = VolumeStepValue(p, mainVolume, trackVolume, FMinPosition, FMaxPosition,
                                               FFaderIn, FFaderOut, FMaxVolume);
            if (volume != Volume()) SetVolume(volume);
        } else if (FBassLoaded && FMode != bsmClose && Volume() != FMaxVolume) {
            // Once this level reads back, the next step takes the branch below and rests the
            // timer.
            SetVolume(FMaxVolume);
        } else {
            // Nothing moves the volume: the timer rests until a fade, the
            // scale or the next Play asks again (an idle player wakes nobody).
            mVolumeTimer.stop();
        }
    } catch (...) {
        // The step runs again 55 ms later.
    }
}
