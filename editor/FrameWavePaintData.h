#pragma once
// The slide editor's sound panel: a strip under the key-frame strip that
// shows one sound over the current slide's time with its volume line, and
// adds and deletes volume points on it. Four sources: the show's music and
// voice records (the main window's lists, edited in place), and the slide's
// own sound and its transition's (a private display copy with the silence
// and fades they play with, every edit copied back into the slide).
//
// The copy's waveform is extracted on a thread of its own; the panel stops
// and waits for it before it starts another and before it goes. Everything
// else runs on the user-interface thread.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class TFormEditor;
class TMusicTrack;
class TThreadExtractWaveForTrack;
class TTrackList;
class TWavePaintBoxForTracks;

class TFormEditorWavePaint : public QWidget {
public:
    explicit TFormEditorWavePaint(TFormEditor* Editor);
    ~TFormEditorWavePaint() override;

    // 2, 3 or 4 when that source is checked, else 1.
    int GetSource() const;
    // Checks source 1..4 (the others unchecked) and captions the source
    // button; any other value unchecks all and leaves the caption.
    void SetSource(int Source);
    // Sender a source item (its Tag is the source) or null; loads the source.
    void ItemSource1Click(QObject* Sender);
    void ButtonCloseClick();
    void ButtonSourceClick();
    void PopupMenuAudioPopup();
    void ItemAddSoundMarkerClick();
    void ItemDelSoundMarkerClick();
    void OnWavePaintBoxDblClick();
    void OnBeforeChangeTracks();
    // The copy's edits back into the slide's track (sources 3 and 4).
    void OnChangeTracks();
    // Lines the view up with the key-frame strip's time axis.
    void UpdateWavePaintBox();
    void StartWaveExtraction();
    void StopWaveExtraction();
    void WaveExtractionFinished();

    TWavePaintBoxForTracks* WavePaintBox = nullptr;
    std::unique_ptr<TMusicTrack> SingleTrackSource;
    std::unique_ptr<TThreadExtractWaveForTrack> ThreadExtractWaveForTrack;
    // What the copy was last prepared for (ms); -1 forces a preparation.
    int64_t LastSilenceDuration = 0, LastSlideDuration = 0;
    // Extractions started so far.
    int Extractions = 0;

    QPushButton *ButtonClose = nullptr, *ButtonSource = nullptr;
    QMenu *PopupMenuAudio = nullptr, *PopupMenuSources = nullptr;
    QAction *ItemAddSoundMarker = nullptr, *ItemDelSoundMarker = nullptr, *ItemHideAudio = nullptr;
    QAction* ItemSource[4] = {};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The track under the view's last mouse-down point; Marker the volume
    // point there (-1 none), Time the track's time there.
    TMusicTrack* trackAtLastMouseDown(int& Marker, int64_t& Time) const;
    // Change on the volume points of that track, as one step of the history
    // (nothing without a track there).
    void changeSoundMarkers(const std::function<void(TMusicTrack& Track, int Marker, int64_t Time)>& Change);

    TFormEditor* FEditor;
    TTrackList* FSourceList = nullptr;
};

// The one panel, null while none exists.
extern TFormEditorWavePaint* FormEditorWavePaint;

// Makes the panel on first use and opens it with Source (-1 keeps the
// current one); nothing more while it is open.
void ShowEditorWavePaint(QObject* Sender, TFormEditor* Editor, int Source);
void HideEditorWavePaint(TFormEditor* Editor);
// Reloads the current source while the panel is open.
void RefreshEditorWavePaint(TFormEditor* Editor);
// Frees the panel (the editor hides).
void FreeEditorWavePaint();

// The sound panel's height while open: its minimum.
constexpr int kWavePaintPanelHeight = 48;
// The strip under the preview is as tall as the rows it shows, added up
// rather than left to the window's layout: the key-frame title, the playback
// row, the key-frame strip, and then the open sound panel at its own height
// or the row with the button that opens it (neither in a template), with the
// strip's margins and spacing. SizePlayerBottom gives the strip that height.
int PlayerBottomHeight(const TFormEditor& Editor);
void SizePlayerBottom(TFormEditor& Editor);
