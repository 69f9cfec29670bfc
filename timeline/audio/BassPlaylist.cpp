/*
 * Plays a list of file spans, each after its own leading silence, one after another on a single
 * player. SeekToTime finds the span for a show time, opens it and works out the silence left, and
 * Play then waits that silence out or starts at once. When a span ends by itself the player calls
 * PlayNextTrack, which carries on from FIndexTrack. FTracksTimes holds the start of each span and
 * must match the list before loadTrack reads it.
 */
#include "BassPlaylist.h"

#include "ProgramFolder.h"

#include <QFileInfo>

void TBassTrack::Clear() {
    FileName.clear();
    CutBegin = CutEnd = 0;
    FaderIn = FaderOut = 0;
    Mute = false;
    VolumeTrack = 100;
    BeforeSilent = 0;
    VolumeMapControlTrack = nullptr;
}

// The envelope pointer is copied, not the envelope, so both tracks then follow the same one. A
// null track leaves this one cleared.
void TBassTrack::Assign(const TBassTrack* track) {
    Clear();
    if (track) *this = *track;
}

bool TBassTrack::IsEmpty() const {
    return FileName.isEmpty() || !QFileInfo::exists(FileName) || GetDuration() < 4;
}

// Compares what is heard and when: differing fades, volumes or envelopes still count as equal.
bool TBassTrack::EqualsTrack(const TBassTrack* track) const {
    return track && track->FileName == FileName && track->CutBegin == CutBegin && track->CutEnd == CutEnd &&
           track->BeforeSilent == BeforeSilent;
}

TBassPlaylist::TBassPlaylist(QObject* form, int64_t window)
    : FBassPlayer(std::make_unique<TBassPlayer>(form)),
      FVolumeMapControl(std::make_unique<TVolumeMapControl>()) {
    FBassPlayer->setParent(nullptr); // owned here, not by the form
    FBassPlayer->OnEndPlaying = [this](TBassPlayer*) { PlayNextTrack(); };
    FBassPlayer->BassLibrary = ProgramFolder() + QStringLiteral("LibAV/bass.dll");
    // The output device opens when the list first plays: a show that is never
    // played (most starts of the program) never touches the sound system.
    FBassPlayer->InitOnFirstUse(window);
    mSilenceTimer.setSingleShot(true);
    // A coarse Qt timer may be off by 5 percent, which for 10 seconds of silence is half a second
    // of delay in the sound.
    mSilenceTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mSilenceTimer, &QTimer::timeout, [this] { silenceTimerProc(); });
}

TBassPlaylist::~TBassPlaylist() {
    mSilenceTimer.stop();
    // The player points to this list's envelope and its callbacks reach into the list, so they are
    // detached before the members go.
    FBassPlayer->VolumeMapControlMain = nullptr;
    FBassPlayer->OnGetTotalTimeEvent = nullptr;
    FBassPlayer->OnEndPlaying = nullptr;
    FList.clear();
}

int TBassPlaylist::Add(std::unique_ptr<TBassTrack> track) {
    if (!track) return -1;
    FList.push_back(std::move(track));
    return int(FList.size()) - 1;
}

void TBassPlaylist::Delete(const TBassTrack* track) {
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == track) {
            Delete(int(i));
            return;
        }
}

void TBassPlaylist::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FList.erase(FList.begin() + index);
}

void TBassPlaylist::Clear() {
    FList.clear();
}

TBassTrack* TBassPlaylist::GetTrack(int index) const {
    return index >= 0 && index < Count() ? FList[size_t(index)].get() : nullptr;
}

// Replaces the tracks alone; the main envelope, the events and the playing place stay as they are.
void TBassPlaylist::Assign(const TBassPlaylist* other) {
    Clear();
    if (!other) return;
    for (const auto& t : other->FList) {
        auto copy = std::make_unique<TBassTrack>();
        copy->Assign(t.get());
        Add(std::move(copy));
    }
}

void TBassPlaylist::SetOnGetTotalTimeEvent(TBassPlayer::TOnGetTotalTimeEvent event) {
    FOnGetTotalTimeEvent = event;
    FBassPlayer->OnGetTotalTimeEvent = std::move(event);
}

// Start of each span's sound, after its silence: 1000 silent and 4000 long, then 500 silent and
// 3000 long, gives 1000 and 5500.
void TBassPlaylist::UpdateTracksTimes() {
    FTracksTimes.assign(FList.size(), 0);
    for (size_t i = 0; i < FList.size(); ++i) {
        const TBassTrack& t = *FList[i];
        FTracksTimes[i] =
            i == 0 ? t.BeforeSilent : FTracksTimes[i - 1] + FList[i - 1]->GetDuration() + t.BeforeSilent;
    }
}

// Needs a valid index, current FTracksTimes and a closed player, since Open on an open one would
// drop the span set here.
void TBassPlaylist::loadTrack(int index) {
    const TBassTrack& t = *FList[size_t(index)];
    TBassPlayer& p = *FBassPlayer;
    p.SetFileName(t.FileName);
    p.SetFaderIn(t.FaderIn);
    p.SetFaderOut(t.FaderOut);
    p.SetMinPosition(t.CutBegin);
    p.SetMaxPosition(t.CutEnd);
    p.SetMaxVolume(t.VolumeTrack);
    // An empty envelope is passed as none, so that it does not keep the volume timer running.
    p.VolumeMapControlTrack =
        t.VolumeMapControlTrack && t.VolumeMapControlTrack->Count() > 0 ? t.VolumeMapControlTrack : nullptr;
    // Cuts the span where the list's limit falls. With a start of 5500, CutBegin 200 and a limit
    // of 7000, the end becomes 1700, which leaves 1500 ms. For a span starting after the limit it
    // can fall to 0 or below.
    const int64_t end = FTracksTimes[size_t(index)] + t.GetDuration();
    if (MaxDurationPlayList != 0 && end > MaxDurationPlayList)
        p.SetMaxPosition(MaxDurationPlayList + t.CutBegin - FTracksTimes[size_t(index)]);
}

void TBassPlaylist::correctShortFile(int index) {
    TBassTrack& t = *FList[size_t(index)];
    // The player must be open here: a closed one reports 0, which would cut the track to nothing.
    const int64_t length = FBassPlayer->Length();
    if (length >= t.CutEnd) return;
    // The missing part becomes silence before the next track, so later spans keep their times:
    // CutEnd 5000 with a file of 4800 adds 200.
    if (TBassTrack* next = GetTrack(index + 1)) next->BeforeSilent += t.CutEnd - length;
    t.CutEnd = length;
    UpdateTracksTimes();
}

void TBassPlaylist::SeekToTime(int64_t time) {
    Close();
    FIndexTrack = -1;
    UpdateTracksTimes();
    int found = -1;
    for (int i = 0; i < Count(); ++i) {
        const TBassTrack& t = *FList[size_t(i)];
        const int64_t start = FTracksTimes[size_t(i)];
        // A span's leading silence belongs to it. With starts at 1000 and 5500 and a silence of
        // 500, the time 5200 picks the second span and leaves 300 ms to wait, while 6500 enters it
        // 1000 ms past CutBegin.
        if (time >= start - t.BeforeSilent && time < start + t.GetDuration()) {
            found = i;
            break;
        }
    }
    // Outside the list, or when the file does not open, FIndexTrack stays -1 and PlayNextTrack
    // does nothing.
    if (found < 0) return;
    loadTrack(found);
    if (!FBassPlayer->IsBassLoaded() || !FBassPlayer->Open()) return;
    FIndexTrack = found;
    const TBassTrack& t = *FList[size_t(found)];
    const int64_t start = FTracksTimes[size_t(found)];
    if (time < start) {
        FSilentForPlay = start - time;
        FBassPlayer->SetPosition(t.CutBegin);
    } else {
        FSilentForPlay = 0;
        FBassPlayer->SetPosition(time - start + t.CutBegin);
    }
    correctShortFile(found);
}

void TBassPlaylist::Play() {
    TBassPlayer& p = *FBassPlayer;
    if (p.FileName().isEmpty() || p.Mode() == bsmClose) return;
    p.VolumeMapControlMain = FVolumeMapControl->Count() > 0 ? FVolumeMapControl.get() : nullptr;
    // Up to 4 ms of silence is not worth a timer. Longer waits are limited to what the timer's int
    // can hold.
    if (FSilentForPlay > 4)
        mSilenceTimer.start(int(std::min<int64_t>(FSilentForPlay, INT32_MAX)));
    else
        p.Play();
}

void TBassPlaylist::silenceTimerProc() {
    try {
        if (!FBassPlayer->FileName().isEmpty() && FBassPlayer->Mode() != bsmClose) FBassPlayer->Play();
    } catch (...) {
    }
}

void TBassPlaylist::Pause() {
    // A pause during the silence has to stop the wait too, or the sound would start in the middle
    // of it.
    mSilenceTimer.stop();
    if (FBassPlayer->Mode() == bsmPlay) FBassPlayer->Pause();
}

bool TBassPlaylist::IsPlaying() const {
    return FBassPlayer->Mode() == bsmPlay;
}

void TBassPlaylist::Close() {
    mSilenceTimer.stop();
    // A closed player has nothing to give back: the output is not started for it.
    FBassPlayer->Close();
    // The empty name marks a list closed on purpose. A span that ends by itself closes only the
    // player and keeps its name, and PlayNextTrack tells the two apart by this.
    FBassPlayer->SetFileName(QString());
}

int64_t TBassPlaylist::GetDuration() const {
    int64_t sum = 0;
    for (const auto& t : FList)
        sum += t->BeforeSilent + t->GetDuration();
    return sum;
}

bool TBassPlaylist::FoundFaders() const {
    for (const auto& t : FList)
        if (t->FaderIn > 0 || t->FaderOut > 0) return true;
    return false;
}

void TBassPlaylist::PlayNextTrack() {
    if (FIndexTrack < 0 || FIndexTrack >= Count() - 1) return;
    // An end event queued before the list was closed (the show paused) must
    // not start the next span.
    if (FBassPlayer->FileName().isEmpty()) return;
    const int next = FIndexTrack + 1;
    // This is the case for the spans with index 3, 6, 9 and so on; without OnFixTime the list
    // simply goes on to the next one.
    if (next % 3 == 0 && OnFixTime) {
        // Every third span the list finds its place on the show's clock again.
        SeekToTime(OnFixTime(this));
        Play();
        return;
    }
    Close();
    loadTrack(next);
    // A span lying wholly past MaxDurationPlayList can get an end of 0 or below; playing stops
    // there, as it does when the file cannot be opened.
    if (FBassPlayer->MaxPosition() <= 0 || !FBassPlayer->Open()) return;
    // Runs after Open, which it needs for the length, and changes the silence of the track after
    // this one, not the one read below.
    correctShortFile(next);
    FIndexTrack = next;
    FSilentForPlay = FList[size_t(next)]->BeforeSilent;
    FBassPlayer->SetPosition(FBassPlayer->MinPosition());
    Play();
}
