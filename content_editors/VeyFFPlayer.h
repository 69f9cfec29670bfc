#pragma once
// The small video previews' player (trim and crop dialogs, the empty-template
// wizard): one file at a time played through the video library into a panel.
//
// Each player registers its clip under keys of its own in a range no texture
// cache uses, so any number of players live together in the one library; the
// library's delivery thread copies each frame into the player, which paints
// it, scaled to fit, into VideoPanel on the user-interface thread. All times
// are microseconds. Library errors never reach the callers: a file that does
// not open gives one message box and leaves no file open; everything else
// reads as no time, no frame, not playing.
//
// User-interface thread only (the frame hand-over is the one exception, and
// it is internal).

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };

class TMyFFPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMyFFPlayer(QWidget* VideoPanel = nullptr);
    ~TMyFFPlayer() override;

    // Opens FileName paused (playing with Play). False without a library, while
    // an open runs, for the file already open (case ignored; ReOpen starts it
    // again) and when the file does not open (after the message).
    bool OpenFile(const QString& FileName, bool Play);
    // Closes and reopens the current file, paused at its start.
    void ReOpen();
    // Stops quietly and forgets the file; the volume is kept.
    void CloseFile();
    // Play or pause; at the end of the file it is reopened and plays from its
    // start 55 ms later (BugRemoveTimer).
    void PlayPause();
    // Pauses; with CheckPlaying only when playing.
    void Pause(bool CheckPlaying);
    // Pauses and repaints the panel.
    void Stop();
    // Absolute seek to Position microseconds; a playing player plays on from
    // there. The position reads back at once; WaitForSeekEnd also waits
    // (bounded) for a frame of the new position.
    void Seek(int64_t Position, bool WaitForSeekEnd);
    // One frame back or forward (the clip's frame time, 40 ms until known).
    void BackFrame();
    void NextFrame();
    // Repaints the panel at its current size.
    void UpdateScreenPosition();

    // A file is open and no open is in progress.
    bool Opening() const;
    // Playing a file with a duration above 0 (not at its end).
    bool Playing() const;
    bool Paused() const;
    TPlayState PlayState() const;

    // Position in 0..Duration; 0 without a file.
    int64_t Time() const;
    // The file's duration; 0 without one.
    int64_t Duration() const;
    bool Mute() const { return FMute; }
    void SetMute(bool Value);
    // 0..128 (128 full); a change also unmutes.
    int Volume() const { return FVolume; }
    void SetVolume(int Value);

    QWidget* VideoPanel() const { return FVideoPanel; }
    void SetVideoPanel(QWidget* Panel);
    // The frame on screen (null before the first).
    QImage CurrentFrame() const;
    // Frames handed over since the player was made (tests wait on it).
    uint64_t FramesShown() const;
    // The video's width and height; (-1, -1) until a file with video is open.
    QPoint FrameSize() const { return FFrameSize; }
    const QString& FileName() const { return FFileName; }

    // 55 ms, one shot: the restart after the end (Tag 0 in the original
    // sense: a resume is due when it fires, unless cancelled).
    QTimer* BugRemoveTimer = nullptr;

    // Where a failing open's message goes; the message box unless set (tests).
    static void SetOpenErrorSink(std::function<void(const QString&)> Sink);
    // Off: a player never loads the video library itself (the program folder's
    // libClipdeck.so, by absolute path), so with none loaded every open fails
    // as without the library. On by default; tests turn it off.
    static void SetLibraryLoading(bool On);

    // What the library's delivery thread shares with the player (internal).
    struct TShared;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BugRemoveTimerTimer();
    void Run(double Seconds);
    void PauseAt(double Seconds);
    void PaintPanel();
    void ReportOpenError(const QString& Reason);
    void Unregister();
    double Seconds() const;

    std::shared_ptr<TShared> FShared;
    uint32_t FKey = 0;
    bool FOpening = false;
    bool FGraph = false;
    QString FFileName;
    QWidget* FVideoPanel = nullptr;
    QPoint FFrameSize{-1, -1};
    double FDurationSeconds = 0;
    bool FMute = false;
    int FVolume = 128;
    bool FPlaying = false;
    bool FResumeDue = false;
};
