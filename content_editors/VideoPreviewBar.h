#pragma once
// The controls under a video preview, shared by the trim and crop dialogs:
// the position bar, play, back-to-start and sound buttons, the two time
// labels and the timers that keep them in step with the player. In trim mode
// the bar also carries the cut handles (cut points at least half a second
// apart) and the two time edits; their changes mark CutModified.
//
// All times are microseconds. User-interface thread only.

#include "PosBar.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TMyFFPlayer;

// "hh:mm:ss.zzz" of the time edits (at least two hour digits).
QString CutTimeText(int64_t Microseconds);
// A time edit's text: shorter than 8 characters 0; else hours 1-2, minutes
// 4-5 (at most 59), seconds 7-8 (at most 59) and, beyond 11 characters,
// milliseconds 10-12 (at most 999); a part that does not read is 0.
int64_t ParseCutTimeText(const QString& Text);

class TVideoPreviewBar : public QWidget {
    Q_OBJECT
public:
    TVideoPreviewBar(TMyFFPlayer* Player, QWidget* Parent);

    TPosbar* ProgressBar = nullptr;
    QToolButton* PlayButton = nullptr;
    QToolButton* ButtonStop = nullptr;
    QToolButton* SoundButton = nullptr;
    QLabel* DurationLabel1 = nullptr;
    QLabel* LabelSlash = nullptr;
    QLabel* DurationLabel2 = nullptr;
    QTimer* ProgressTimer = nullptr;
    QTimer* SeekTimer = nullptr;

    // Trim mode: cut handles on, the edits (made by the trim window) follow
    // the cut points. Off: the labels show position and duration.
    bool TrimMode() const { return FTrimMode; }
    void SetTrimMode(bool On, QLineEdit* BeginEdit = nullptr, QLineEdit* EndEdit = nullptr);
    bool CutModified = false;

    // Opens FileName paused and sets the bar: Max = MaxDuration when above 0
    // (else the file's duration), the cut end CutEnd when above 0 (else Max),
    // the cut begin CutBegin when above 0 (else the minimum). False when the
    // file did not open (the player showed why); the bar is set all the same.
    bool OpenVideo(const QString& FileName, int64_t MaxDuration, int64_t CutEnd, int64_t CutBegin);
    // The edits from the cut points, then the labels.
    void UpdateTimeTexts();
    // The labels alone: the progress timer leaves the edits to the user.
    void UpdateTimeLabels();
    // The cut begin (end) := the player's time.
    void SetCutBeginHere();
    void SetCutEndHere();
    // The edits' times into the bar (both, whichever changed), on every
    // change the user types; the edits keep the text as typed.
    void EditsToBar();
    // Leaving an edit (or confirming the window) after typing: the edits
    // show what the bar accepted. Nothing when nothing was typed.
    void TakeTypedTimes();

    // The timers stop (the window goes, its player next).
    void StopTimers();

    void PlayButtonClick();
    void ButtonStopClick();
    void SoundButtonClick();
    void ProgressTimerTimer();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void DragBegin(TMovingState State);
    void DragMoving(TMovingState State);
    void DragEnd();
    void UpdateSoundHint();

    TMyFFPlayer* FPlayer;
    bool FTyped = false; // an edit holds a time the bar has not taken
    bool FTrimMode = false;
    QLineEdit* FBeginEdit = nullptr;
    QLineEdit* FEndEdit = nullptr;
    bool FWasPlaying = false;
    bool FReopening = false;
};
