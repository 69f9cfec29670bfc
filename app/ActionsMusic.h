#pragma once
// The show's audio: the five playlists the preview and the slide editor play
// with the picture (the music list, the voice list, the slides' own sounds
// over two lists so neighbouring slides may overlap in a transition, and the
// transitions' sounds), the two show envelopes the views draw, and the
// music-page commands that only need the model (fitting the slides to the
// music, the next free recording name).

#include "DlgFaders.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QObject;
class QPainter;
class QWidget;
class TMainForm;
struct TFormMusicLibraryParams;
class TBassPlayer;
class TBassPlaylist;
class TSlideAudio;
class TSlideContainer;
class TTimeLineLayerTracks;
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

// The three music-volume levels of a slide: 1 (100 %), 2 (50 %), 3 (10 %).
// A volume of 30 or less is level 3, 31..74 level 2, 75..100 level 1, any
// other value none (0).
int VolumeSlideLevel(int Volume);
// The volume a level sets: 50 for 2, 10 for 3, 100 for any other.
int VolumeOfLevel(int Level);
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
    // After the playlists started: the page lets go of its list selections
    // (set by ConnectPage).
    std::function<void()> AfterPlayStarted;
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

    // Adding: from the file dialog (music or voice), one file as music, or
    // given files with their titles (false without files; else whether the
    // list box has tracks afterwards). Each makes one undo record.
    void AddMusic(bool IsMusic);
    void AddMusic(const QString& FileName);
    bool AddMusic(const QStringList& Files, const QStringList* Titles, bool IsMusic);
    // The music catalogue over OwnerForm; its choice is added as music.
    void AddMusicFromLibrary(QWidget* OwnerForm);
    TFormMusicLibraryParams MusicLibraryParams() const;
    // A voice recording under the first free default name.
    void AddRecordAudio();
    // The selected track takes another file (one undo record); a file the
    // player cannot open, or of no length, changes nothing.
    void ReplaceMusic(bool IsMusic);
    void RemoveMusic(bool IsMusic);
    // The cut window for the selected track beside its list box.
    void ShowCutForm(bool IsMusic);
    void OnHideCutForm();
    // Volume and fades of both lists (nothing while no faders window is set).
    void ShowFormFaders();
    // The music volume of the selected slides: the common level (-1 for
    // none, mixed or muted), setting one, and the three menus' ticks.
    int GetVolumeSlideID() const;
    void SetVolumeSlide(int VolumeID);
    void UpdateMusicVolumeItems();
    // Volume points from the timeline's tracks menu (timeline mode only).
    void AddVolumePoint();
    void DelVolumePoint();
    // Prepares the audio popup for the music or voice list (Sender: the list
    // box, or the timeline for its tracks menu).
    void UpdatePopupMenu(QObject* Sender, bool ForMusic);
    void TimeLineChangeTracks();
    // A click at Pos (the list box's client point) on a row.
    void OnClickAudioListBox(QListWidget* Sender, bool IsUser, QPoint Pos);
    // Paints row Index of a list box into Rect.
    void DrawItemAudioListBox(QPainter& Painter, QListWidget* Box, int Index, const QRect& Rect,
                              bool Selected);
    // The move rows show only while their list's panel is tall enough.
    void OnResizeAudioPage();
    // The category panel on its first item (the music list), with its change.
    void SelectFirstCategory();
    // The page's buttons, the list boxes' painting and clicks, and the audio
    // menus wired to the commands.
    void ConnectPage(TMainForm& Form);
    // Whether the single-track player plays row Index of Box now.
    bool RowPlays(const QListWidget* Box, int Index) const;

    // ---- what the commands ask the user (tests answer them) ----
    // The music file dialog: the chosen files, empty for Cancel.
    std::function<QStringList(bool ManyFiles)> OpenMusicFiles;
    // The recording window with the default name: the recorded file, empty
    // for Cancel.
    std::function<QString(const QString& DefaultName)> RecordAudio;
    // The volume-and-fades window: true for OK (Values then hold the answer).
    // The host window opens TFormFaders; tests answer it themselves. Unset,
    // the command is off.
    std::function<bool(TMusicFaders& Values)> FadersWindow;

    // The three music-volume menus of the selected slides (the slide menu's
    // and the two popups'), each with its levels (Tag 1, 2, 3) and the fine
    // setting; made by ConnectPage, owned by the window.
    QMenu* ItemMusicVolume[3] = {};
    QAction* ItemMusicVolumeMax[3] = {};
    QAction* ItemMusicVolumeMidle[3] = {};
    QAction* ItemMusicVolumeMin[3] = {};
    QAction* ItemMusicVolumeOther[3] = {};

private:
    std::vector<TBassPlaylist*> players() const;
    // The list a command works on.
    TTrackList* list(bool IsMusic) const { return IsMusic ? FSources.Music : FSources.Records; }
    // An undo record of Type around Change; the history is unlocked also when it throws.
    void recorded(int Type, const std::function<void()>& Change);
    void moveTrack(bool IsMusic, bool Allowed, int To);
    // Whether Sender is the timeline (the tracks menu) rather than a list box.
    bool fromTimeLine(QObject* Sender) const;
    // The row of the timeline's tracks menu: its list's layer.
    TTimeLineLayerTracks* menuRow() const;
    // The files the music dialog (or its test answer) gives.
    QStringList chooseMusicFiles(bool ManyFiles);
    // Adds Files with one undo record, then the hints for music.
    bool addFiles(const QStringList& Files, const QStringList* Titles, bool IsMusic);
    void beforeSaveCutTrack();
    TSources FSources;
    // Takes the show envelopes back from the timeline's views (set by ConnectPage).
    std::function<void()> FDetachEnvelopes;
    // The list box that opens the audio popup now (nullptr: the timeline).
    QObject* FPopupSender = nullptr;
};
