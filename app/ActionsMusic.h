#pragma once
// The show's audio: the five playlists the preview and the slide editor play
// with the picture (the music list, the voice list, the slides' own sounds
// over two lists so neighbouring slides may overlap in a transition, and the
// transitions' sounds), the two show envelopes the views draw, and the
// music-page commands that only need the model (fitting the slides to the
// music, the next free recording name).

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TBassPlayer;
class TBassPlaylist;
class TSlideAudio;
class TSlideContainer;
class TTrackList;
class TVolumeMapControl;

// What the playlists read of one slide (times in seconds, as the scene keeps them).
struct TShowAudioSlide {
    double BeginTime = 0, TimeLength = 0, AnimationLength = 0;
    const TSlideAudio* Audio = nullptr; // not owned; null plays nothing
};

namespace ShowAudio {
// The scene's slides in show order.
std::vector<TShowAudioSlide> SlidesOf(const TSlideContainer& Container);
// One span per track of the list, with the list's fades and volume.
void FillTrackPlaylist(TBassPlaylist& Playlist, const TTrackList& List, int64_t AllTimeMs);
// The slides' own sounds: even slides on the first list, odd on the second.
void FillSlidePlaylists(TBassPlaylist& First, TBassPlaylist& Second,
                        const std::vector<TShowAudioSlide>& Slides);
// The transitions' sounds, each starting with (or centred in) its transition.
void FillTransitionPlaylist(TBassPlaylist& Playlist, const std::vector<TShowAudioSlide>& Slides);
// The slides' music and voice volumes as envelopes from slide From on: the
// volume holds over a slide and moves to the next one's in its last second.
void FillVolumePoints(TVolumeMapControl& Music, TVolumeMapControl& Voice,
                      const std::vector<TShowAudioSlide>& Slides, int From);
// The list settings copied into every track (what the views draw).
void ApplyListSettings(TTrackList& List);

// Slide and transition lengths (ms) that make Count slides last the music.
struct TSyncLengths {
    int First = 0, Others = 0, Transition = 0;
};
TSyncLengths SyncLengths(int64_t TotalMs, int Count);
// Base followed by the first of 1..999 no track's file name (without folder
// and extension, ignoring case) equals; the 999th when all are taken.
QString FreeRecordName(const QString& Base, const TTrackList& Records);
} // namespace ShowAudio

class TActionsMusic {
public:
    // Where the controller finds the show: the timeline's two lists and the scene.
    struct TSources {
        TTrackList* Music = nullptr;
        TTrackList* Records = nullptr;
        TSlideContainer* (*Container)() = nullptr;
        TBassPlayer* Simple = nullptr; // the music page's single-track player
    };
    explicit TActionsMusic(const TSources& Sources, QObject* Owner = nullptr, int64_t Window = 0);
    ~TActionsMusic();
    TActionsMusic(const TActionsMusic&) = delete;
    TActionsMusic& operator=(const TActionsMusic&) = delete;

    std::unique_ptr<TBassPlaylist> PlayerForMusic, PlayerForRecords, PlayerForSlides1, PlayerForSlides2,
        PlayerForTransitions;
    std::unique_ptr<TVolumeMapControl> VolumeMapMusic, VolumeMapRecords;

    void UpdatePlayers();
    void FillVolumeMapAll();
    void FillVolumeMapPoints();
    void CloseAll();
    void Play(int64_t Time);
    void PlayWithPrepare(int64_t Time, bool OnlyPrepare);
    void Pause();
    // The show's time in ms: the slide editor's clock while it exists, else the preview's.
    static int64_t ShowTimeMs();
    bool IsPlaying() const;
    // The single-track player comes after the controllers.
    void SetSimplePlayer(TBassPlayer* Player) { FSources.Simple = Player; }

    // ---- the music page's commands (the host window's lists and project) ----
    // Each track command stops the single-track player and leaves one undo record.
    int SelectedIndex(bool IsMusic) const;
    void SyncMusic();
    void ClearMusic(bool IsMusic);
    void CopyMusic(bool IsMusic);
    void MoveMusicToBegin(bool IsMusic);
    void MoveMusicToTop(bool IsMusic);
    void MoveMusicToBottom(bool IsMusic);
    void MoveMusicToEnd(bool IsMusic);
    void SelectMusic(int Index, bool IsMusic);
    void PlayPauseMusic(bool IsMusic, bool Pause);
    // One list item per track in each list box.
    void UpdateListBoxs();
    // The page's buttons, selections and total lengths.
    void UpdateComponents(bool SelectActivePage);

private:
    std::vector<TBassPlaylist*> players() const;
    // The list a command works on.
    TTrackList* list(bool IsMusic) const { return IsMusic ? FSources.Music : FSources.Records; }
    // An undo record of Type around Change; the history is unlocked also when it throws.
    void recorded(int Type, const std::function<void()>& Change);
    void moveTrack(bool IsMusic, bool Allowed, int To);
    TSources FSources;
};
