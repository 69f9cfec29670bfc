/*
 * Turns the show's tracks and slides into timed spans on five playlists and plays these against
 * the show clock. The ShowAudio functions do the arithmetic on plain slide data, and TActionsMusic
 * feeds them from its sources and drives the players. Playback runs in two passes: the first
 * closes, refills and seeks the playlists, the second starts them. Volume envelopes are built
 * twice, once over the whole show for the views and once around the current slide for the players.
 * Scene times are in seconds, playlist times in milliseconds.
 */
#include "ActionsMusic.h"

#include "BassPlaylist.h"
#include "DlgEditor.h"
#include "MyTimer.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
int64_t showMs(double Seconds) {
    return std::llround(Seconds * 1000);
}

// A playlist span of a track: its file, cut and envelope.
std::unique_ptr<TBassTrack> showSpanOf(const TMusicTrack& Track) {
    auto span = std::make_unique<TBassTrack>();
    span->FileName = Track.FileName;
    span->CutBegin = Track.CutBegin;
    span->CutEnd = Track.CutEnd;
    // The span points at the track's own envelope instead of copying it, so the track must outlive
    // the span. The cast is needed because the span's field is not const.
    span->VolumeMapControlTrack = const_cast<TVolumeMapControl*>(&Track.VolumeMapControl);
    return span;
}

bool showHasSound(const std::unique_ptr<TMusicTrack>& Track) {
    return Track && !Track->IsEmpty();
}
} // namespace

namespace ShowAudio {

std::vector<TShowAudioSlide> SlidesOf(const TSlideContainer& Container) {
    std::vector<TShowAudioSlide> slides;
    // Empty places are skipped, so an index in the result can be lower than the slide's index in
    // the container. The audio pointers are borrowed and hold only while the slides live.
    for (int i = 0; i < Container.Count(); ++i)
        if (const TSlide* slide = Container[i])
            slides.push_back(
                {slide->mBeginTime, slide->mTimeLength, slide->mAnimationLength, slide->AudioParams.get()});
    return slides;
}

void FillTrackPlaylist(TBassPlaylist& Playlist, const TTrackList& List, int64_t AllTimeMs) {
    Playlist.Clear();
    for (int i = 0; i < List.Count(); ++i) {
        const TMusicTrack* track = List.GetTrack(i);
        auto span = showSpanOf(*track);
        span->BeforeSilent = track->SilenceDuration;
        span->FaderIn = List.FadersEnabled ? List.FadersStart : 0;
        span->FaderOut = List.FadersEnabled ? List.FadersEnd : 0;
        // The list's volume plays; the track's own volume and mute are for the views.
        span->VolumeTrack = List.Volume;
        Playlist.Add(std::move(span));
    }
    Playlist.MaxDurationPlayList = AllTimeMs;
}

void FillSlidePlaylists(TBassPlaylist& First, TBassPlaylist& Second,
                        const std::vector<TShowAudioSlide>& Slides) {
    First.Clear();
    Second.Clear();
    // Where the last span of each list ends, in show time. Silence is stored as a gap after the
    // previous span of the same list, so the two sides are counted apart.
    int64_t runningEnd[2] = {0, 0};
    for (size_t i = 0; i < Slides.size(); ++i) {
        const TShowAudioSlide& slide = Slides[i];
        if (!slide.Audio || !showHasSound(slide.Audio->SlideTrack)) continue;
        const TMusicTrack& track = *slide.Audio->SlideTrack;
        auto span = showSpanOf(track);
        span->VolumeTrack = track.Mute ? 0 : track.VolumeTrack;
        const double previous = i > 0 ? Slides[i - 1].AnimationLength : 0;
        // A sound fades in over the transition that brings its slide in. The first slide has none
        // before it and takes a third of its length: 6 s gives 2000 ms.
        span->FaderIn = int32_t(i > 0 ? showMs(previous) : showMs(slide.TimeLength / 3));
        span->FaderOut = int32_t(showMs(slide.AnimationLength));
        double offset = 0; // from the slide's start
        // Type 1 starts the sound once the incoming transition is over, type 2 at a set number of
        // milliseconds into the slide, any other type with the slide itself.
        switch (slide.Audio->SlideTrackStartType) {
        case 1:
            offset = previous;
            break;
        case 2:
            offset = slide.Audio->SlideTrackStartTime / 1000.0;
            break;
        default:
            break;
        }
        // The sound may not outlast its slide. With a 5 s slide, an offset of 1 s and a cut
        // starting at 2000, the cut ends at 6000 at the latest.
        span->CutEnd = std::min(span->CutEnd, track.CutBegin + showMs(slide.TimeLength - offset));
        // An offset at or past the slide's end leaves nothing to play. Skipping before the running
        // end moves keeps the next gap on this side correct.
        if (span->GetDuration() <= 0) continue;
        const int64_t start = showMs(slide.BeginTime + offset);
        const int side = int(i % 2);
        span->BeforeSilent = start - runningEnd[side];
        runningEnd[side] = start + span->GetDuration();
        (side == 0 ? First : Second).Add(std::move(span));
    }
}

void FillTransitionPlaylist(TBassPlaylist& Playlist, const std::vector<TShowAudioSlide>& Slides) {
    Playlist.Clear();
    int64_t t = 0;
    for (size_t i = 0; i < Slides.size(); ++i) {
        const TShowAudioSlide& slide = Slides[i];
        if (!slide.Audio || !showHasSound(slide.Audio->TransitionTrack)) continue;
        const TMusicTrack& track = *slide.Audio->TransitionTrack;
        auto span = showSpanOf(track);
        span->VolumeTrack = track.Mute ? 0 : track.VolumeTrack;
        const int64_t transition = showMs(slide.AnimationLength);
        // The transition fills the last AnimationLength seconds of the slide. Subtracting t, the
        // end of the previous span, turns its start into a gap.
        span->BeforeSilent = showMs(slide.BeginTime + slide.TimeLength - slide.AnimationLength) - t;
        if (span->GetDuration() > transition) {
            span->BeforeSilent = std::max<int64_t>(span->BeforeSilent, 0);
            // How long the next slide shows alone after this transition.
            int64_t alone = 0;
            if (i + 1 < Slides.size())
                alone =
                    showMs(Slides[i + 1].TimeLength - slide.AnimationLength - Slides[i + 1].AnimationLength);
            // With a next slide of 5 s and transitions of 1 s on both sides, 3000 ms are left
            // alone. A 4000 ms sound then gets a 1000 ms fade (a third would be 1333) and is cut
            // after 2000 ms.
            if (alone > 1000) {
                span->FaderOut = int32_t(std::min<int64_t>(span->GetDuration() / 3, 1000));
                span->CutEnd = std::min(span->CutEnd, span->CutBegin + transition + span->FaderOut);
            } else if (alone >= 0) {
                span->FaderOut = int32_t(std::max<int64_t>(alone - 100, 0));
                span->CutEnd = std::min(span->CutEnd, span->CutBegin + transition + span->FaderOut);
                // A fade this short is replaced by a tenth of the already shortened sound, at most
                // 200 ms.
                if (span->FaderOut < 200)
                    span->FaderOut = int32_t(std::min<int64_t>(span->GetDuration() / 10, 200));
            }
        } else {
            // A shorter sound is centred: 1000 ms in a 2000 ms transition waits 500 ms more.
            span->BeforeSilent += (transition - span->GetDuration()) / 2;
        }
        // Uses the gap after its adjustments, so later gaps count from where this span really
        // ends.
        t += span->BeforeSilent + span->GetDuration();
        Playlist.Add(std::move(span));
    }
}

void FillVolumePoints(TVolumeMapControl& Music, TVolumeMapControl& Voice,
                      const std::vector<TShowAudioSlide>& Slides, int From) {
    // Callers may pass -1, which means the first slide. A start past the last slide adds no
    // points.
    From = std::max(From, 0);
    if (From >= int(Slides.size())) return;
    auto add = [&](int64_t Time, const TShowAudioSlide& Slide) {
        const TSlideAudio* audio = Slide.Audio;
        const int music = !audio ? 100 : audio->MusicMute ? 0 : audio->MusicVolume;
        const int voice = !audio ? 100 : audio->RecordsMute ? 0 : audio->RecordsVolume;
        Music.AddPoint({Time, music}, false);
        Voice.AddPoint({Time, voice}, false);
    };
    // Two slides of 5 s give points at 0, 4000, 5000, 9000 and 10000: level until 4000, then a
    // one-second move to the second slide's volume. Times stay in show time also when From is
    // above 0.
    int64_t last = 0;
    for (int i = From; i < int(Slides.size()); ++i) {
        const TShowAudioSlide& slide = Slides[size_t(i)];
        // A slide's volume begins where the previous one's fade ends: its end.
        add(i == From ? showMs(slide.BeginTime) : last + 1000, slide);
        last = showMs(slide.BeginTime + slide.TimeLength) - 1000;
        add(last, slide);
    }
    // Closes the envelope at the show's end with the last slide's volume.
    const TShowAudioSlide& final = Slides.back();
    add(showMs(final.BeginTime + final.TimeLength), final);
}

void ApplyListSettings(TTrackList& List) {
    for (int i = 0; i < List.Count(); ++i) {
        TMusicTrack* track = List.GetTrack(i);
        track->FaderIn = List.FadersEnabled ? List.FadersStart : 0;
        track->FaderOut = List.FadersEnabled ? List.FadersEnd : 0;
        track->VolumeTrack = List.Volume;
    }
}

// Slides after the first are longer by the transition they share with their neighbour. 60000 ms
// over 10 slides gives 6000 for the first, a transition of 1200 and 7200 for the others. Without
// slides all lengths are 0.
TSyncLengths SyncLengths(int64_t TotalMs, int Count) {
    if (Count <= 0) return {};
    const int each = int(std::lround(double(TotalMs) / Count));
    TSyncLengths out{each, each, int(std::lround(each * 0.2))};
    // Too short a transition looks like a cut: keep 300 ms where the slide allows it.
    if (out.Transition < 300 && each >= 600) {
        out.Transition = 300;
        out.First = each - 300;
    }
    out.Others = out.First + out.Transition;
    return out;
}

// Compares with the tracks of the list, not with files on disk. A track "voice1.wav" blocks
// "Voice1", so base "Voice" yields "Voice2".
QString FreeRecordName(const QString& Base, const TTrackList& Records) {
    for (int n = 1; n <= 999; ++n) {
        const QString name = Base + QString::number(n);
        bool taken = false;
        for (int i = 0; i < Records.Count() && !taken; ++i)
            taken = QFileInfo(Records.GetTrack(i)->FileName)
                        .completeBaseName()
                        .compare(name, Qt::CaseInsensitive) == 0;
        if (!taken) return name;
    }
    return Base + QStringLiteral("999");
}
} // namespace ShowAudio

// ---- the controller ------------------------------------------------------------------

TActionsMusic::TActionsMusic(const TSources& Sources, QObject* Owner, int64_t Window) : FSources(Sources) {
    // The playlists share one clock, the show time, so that sound follows the picture.
    for (auto* player :
         {&PlayerForMusic, &PlayerForRecords, &PlayerForSlides1, &PlayerForSlides2, &PlayerForTransitions}) {
        *player = std::make_unique<TBassPlaylist>(Owner, Window);
        (*player)->OnFixTime = [](TBassPlaylist*) { return ShowTimeMs(); };
    }
    VolumeMapMusic = std::make_unique<TVolumeMapControl>();
    VolumeMapRecords = std::make_unique<TVolumeMapControl>();
    const auto showTime = [](TBassPlayer*, int64_t& Time) { Time = ShowTimeMs(); };
    PlayerForMusic->SetOnGetTotalTimeEvent(showTime);
    PlayerForRecords->SetOnGetTotalTimeEvent(showTime);
}

TActionsMusic::~TActionsMusic() {
    // The callbacks go and the views let go of the envelopes first, because the members they refer
    // to are destroyed right after this body.
    PlayerForMusic->SetOnGetTotalTimeEvent(nullptr);
    PlayerForRecords->SetOnGetTotalTimeEvent(nullptr);
    if (FDetachEnvelopes) FDetachEnvelopes();
    CloseAll();
}

std::vector<TBassPlaylist*> TActionsMusic::players() const {
    return {PlayerForMusic.get(), PlayerForRecords.get(), PlayerForSlides1.get(), PlayerForSlides2.get(),
            PlayerForTransitions.get()};
}

int64_t TActionsMusic::ShowTimeMs() {
    // The slide editor plays on context 1 while it is open.
    TMyTimer* clock = ContextTimers[FormEditor ? 1 : 0].get();
    return clock ? std::llround(clock->Get() * 1000) : 0;
}

// Without a scene the slide and transition playlists end up empty and the total time is 0. A
// missing track list leaves its playlist as it was.
void TActionsMusic::UpdatePlayers() {
    TSlideContainer* container = FSources.Container ? FSources.Container() : nullptr;
    const std::vector<TShowAudioSlide> slides =
        container ? ShowAudio::SlidesOf(*container) : std::vector<TShowAudioSlide>{};
    const int64_t allTime = container ? showMs(container->mAllTime) : 0;
    if (FSources.Music) ShowAudio::FillTrackPlaylist(*PlayerForMusic, *FSources.Music, allTime);
    if (FSources.Records) ShowAudio::FillTrackPlaylist(*PlayerForRecords, *FSources.Records, allTime);
    ShowAudio::FillSlidePlaylists(*PlayerForSlides1, *PlayerForSlides2, slides);
    ShowAudio::FillTransitionPlaylist(*PlayerForTransitions, slides);
}

// Prepares what the views draw. The envelopes are cleared before the scene is checked, so no old
// points remain when there is none.
void TActionsMusic::FillVolumeMapAll() {
    if (FSources.Music) ShowAudio::ApplyListSettings(*FSources.Music);
    if (FSources.Records) ShowAudio::ApplyListSettings(*FSources.Records);
    TSlideContainer* container = FSources.Container ? FSources.Container() : nullptr;
    VolumeMapMusic->Clear();
    VolumeMapRecords->Clear();
    if (!container) return;
    VolumeMapMusic->SetMaxDuration(showMs(container->mAllTime));
    VolumeMapRecords->SetMaxDuration(showMs(container->mAllTime));
    ShowAudio::FillVolumePoints(*VolumeMapMusic, *VolumeMapRecords, ShowAudio::SlidesOf(*container), 0);
}

void TActionsMusic::FillVolumeMapPoints() {
    TVolumeMapControl* music = PlayerForMusic->VolumeMapControl();
    TVolumeMapControl* voice = PlayerForRecords->VolumeMapControl();
    music->Clear();
    voice->Clear();
    TSlideContainer* container = FSources.Container ? FSources.Container() : nullptr;
    if (!container) return;
    // Starts one slide before the current one, so the fade leading into the current slide is part
    // of the envelope.
    ShowAudio::FillVolumePoints(*music, *voice, ShowAudio::SlidesOf(*container),
                                container->getCurrentRenderSlide() - 1);
}

void TActionsMusic::CloseAll() {
    // The single-track player is silenced too, so it does not sound over the show.
    if (FSources.Simple) FSources.Simple->ClearParams();
    for (TBassPlaylist* player : players())
        player->Close();
}

// Preparing every playlist before starting the first keeps the slow work out of the start, so the
// five begin close together.
void TActionsMusic::Play(int64_t Time) {
    PlayWithPrepare(Time, true);
    PlayWithPrepare(Time, false);
}

void TActionsMusic::PlayWithPrepare(int64_t Time, bool OnlyPrepare) {
    if (OnlyPrepare) {
        // The order matters: playlists are closed before their spans are replaced, and seeking
        // needs the new spans.
        CloseAll();
        UpdatePlayers();
        for (TBassPlaylist* player : players())
            player->SeekToTime(Time);
        FillVolumeMapPoints();
        return;
    }
    for (TBassPlaylist* player : players())
        player->Play();
    if (AfterPlayStarted) AfterPlayStarted();
}

// No position is kept here; to go on, the caller passes the time to Play again.
void TActionsMusic::Pause() {
    CloseAll();
}

// One sounding playlist is enough. The single-track player does not count.
bool TActionsMusic::IsPlaying() const {
    for (TBassPlaylist* player : players())
        if (player->IsPlaying()) return true;
    return false;
}
