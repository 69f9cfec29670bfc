#pragma once
// The music-cutting window: trims a track without touching its file. Two
// markers on a position bar over the track's waveform (or the time boxes, or
// a cut at the play position) give the new cut begin and end; Save writes
// them into the caller's track, moving the silences of a voice list so the
// tracks after it keep their place. A borderless pop-up placed beside the
// control that opened it, inside that screen's work area; losing focus or
// Cancel closes it without writing anything.
//
// One instance lives for the whole run: the program entry creates it as
// FormCutMusic, and the music controller, the slide editor and the wizards
// reuse it through StartCutMusic. User-interface thread.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TBassPlayer;
class TBassTrack;
class TImageButton;
class TMusicTrack;
class TPosbar;
class TThreadExtractWaveForTrack;
class TTrackList;

// A time box's text as ms: exactly 8 characters "hh:mm:ss", each part 0 when
// not a number, minutes and seconds above 59 counted as 59; any other length 0.
int64_t CutMusicBoxTime(const QString& Text);
// ms as "hh:mm:ss" for a time box.
QString CutMusicBoxText(int64_t Ms);
// ms as "h:mm:ss" for the labels.
QString CutMusicLabelText(int64_t Ms);

// Where the window goes (screen coordinates): from a list's selected item,
// Reference is the item's bottom-right corner; from another control, the
// middle of its bottom edge. Kept inside WorkArea.
QPoint PlaceCutMusicWindow(const QPoint& Reference, bool FromListItem, const QSize& WindowSize,
                           const QRect& WorkArea);

// The new cut of a track of TrackList (nullptr: no list, nothing moves): its
// silence grows by the begin's move, and the next track's silence shrinks by
// the end's move; neither goes below 0 (a shortfall comes out of the track's
// own silence). Sets CutBegin and CutEnd.
void ApplyCutKeepingPlaces(TMusicTrack& Track, TTrackList* TrackList, int64_t NewBegin, int64_t NewEnd);

class TFormCutMusic : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    explicit TFormCutMusic(QWidget* parent = nullptr);
    ~TFormCutMusic() override;

    // Shows the window beside Control for a music or voice track of
    // TrackList (nullptr for a slide's sound), or for a playlist entry (only
    // its file and cut are read and written). Nothing for a null track.
    void StartCutMusic(QWidget* Control, TMusicTrack* Track, TTrackList* TrackList, TBassPlayer* Player,
                       TNotifyEvent OnBeforeSaveTrack, bool IsBlackSkin);
    void StartCutMusic(QWidget* Control, TBassTrack* Track, TBassPlayer* Player,
                       TNotifyEvent OnBeforeSaveTrack, bool IsBlackSkin);

    // The cut range changed since StartCutMusic; read it when the window hides.
    bool IsModified = false;
    // Runs whenever the window hides (saved, cancelled or left); callers set it
    // before StartCutMusic and refresh their views there.
    TNotifyEvent OnHide;

    // Controls (objectName = the member's name).
    QLabel *LabelFileName = nullptr, *LabelTime1 = nullptr, *LabelDuration = nullptr, *LabelTime2 = nullptr,
           *LabelCutTime = nullptr, *LabelDash = nullptr;
    TImageButton* ButtonPlay = nullptr;
    TPosbar* ProgressBar = nullptr;
    QWidget* PaintBoxWaveData = nullptr;
    QPushButton *ButtonClear = nullptr, *ButtonCutLeft = nullptr, *ButtonCutRight = nullptr,
                *ButtonSave = nullptr, *ButtonCancel = nullptr;
    QLineEdit *EditBeginTime = nullptr, *EditEndTime = nullptr;
    QTimer* TimerProgress = nullptr;

    // The working copy (tests read it).
    const TMusicTrack& EditTrack() const { return *FEditTrack; }
    // Whether the waveform thread has reported its whole range.
    bool WaveComplete() const;

    void ButtonSaveClick();
    void ButtonCancelClick() { hide(); }
    void ButtonCutLeftClick();
    void ButtonCutRightClick();
    void ButtonClearClick();
    void ButtonPlayClick();
    void TimerProgressTimer();

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare(QWidget* Control, TBassPlayer* Player, TNotifyEvent OnBeforeSaveTrack, bool IsBlackSkin);
    void loadTrack();
    void placeBeside(QWidget* Control);
    // Typing: the box being typed into keeps its text until it is left.
    void syncCutFromBar(const QLineEdit* Typing = nullptr);
    void editTimeChange(const QLineEdit* Typing);
    void layoutBottomRow();
    void startWave();
    void stopWave();
    void paintWave();

    std::unique_ptr<TMusicTrack> FEditTrack;
    TMusicTrack* OriginalMusicTrack = nullptr;
    TBassTrack* OriginalBassTrack = nullptr;
    TTrackList* TrackList = nullptr;
    TBassPlayer* BassPlayer = nullptr;
    std::unique_ptr<TThreadExtractWaveForTrack> ThreadExtractWaveForTrack;
    bool UpdatingComponents = false;
    TNotifyEvent OnBeforeSaveTrack;
};

// The one cut window of the run (created by the program entry; nullptr before).
extern TFormCutMusic* FormCutMusic;
