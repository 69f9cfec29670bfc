#pragma once
// The host window's main preview: it builds the OpenGL side of GPU context 0
// (clock, geometry pools, the scene container, the load thread and the
// render thread drawing on the player panel), plays, pauses, stops and seeks
// the show, keeps the time labels, the position bar and the timeline in step
// with the clock on every tick of the window's OpenGL timer, fits the player
// into its panel, switches the window to full screen, hands the scene to the
// slide editor and takes it back, and saves the current frame as a picture.
//
// Threads: every operation runs on the user-interface thread; the render and
// load threads only see atomic flags and the scene under its lock.
//
// The host window's own controllers (storyboard, project and its undo
// history, the transitions page's preview) it calls directly; the slide
// editor and the controllers that come later (music, browser, show
// templates, wizards, main menu) are reached through Links, bound in
// AppWiring.cpp; an empty entry does nothing and answers false, 0 or the
// empty text.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class QPushButton;
class THistoryManager;
class THistorySlideShowManager;
class TActionsProject;
class TActionsStoryBoard;
class TLoadThread;
class TMainForm;
class TPanelEngine3D;
class TPanelFrameSink;
class TProjectFile;
class TRenderThread;
class TSlide;

class TActionsOpenGL : public QObject {
    Q_OBJECT
public:
    // The window of an open slideshow wizard and its player.
    struct TWizardPlayer {
        QObject* Sender = nullptr;
        TPanelEngine3D* Panel = nullptr;
        QWidget* Parent = nullptr;
    };
    struct TLinks {
        // The slide editor's history while one exists.
        std::function<THistoryManager*()> EditorHistory;
        // Music: prepare at a time (ms), start, pause; the music page's
        // single-track player; the volume envelopes.
        std::function<void(int64_t)> MusicPrepare;
        std::function<void()> MusicPlay;
        std::function<void()> MusicPause;
        std::function<bool()> SimplePlayerPlaying;
        std::function<void()> FillVolumeMapAll;
        // The file browser's picture preview over the player.
        std::function<bool()> ImagePreviewShown;
        std::function<void()> HideImagePreview;
        // The play counter of a show made from a template.
        std::function<void()> StartPlayCounter;
        std::function<void()> StopPlayCounter;
        // The main menu bar's items in full screen.
        std::function<void()> HideMainMenuItems;
        std::function<void()> ShowMainMenuItems;
        // The open wizard (full first, else the empty-show one); Sender null when none.
        std::function<TWizardPlayer()> OpenWizard;
        // Shows the slide editor modally and frees it; its modal result (1 = OK).
        std::function<int(bool AudioPage)> RunEditor;
    };
    TLinks Links;

    // Position bar range 0 to 100000; no render thread, no panel.
    explicit TActionsOpenGL(TMainForm* Form);
    ~TActionsOpenGL() override;

    // ---- life ----
    // Builds the OpenGL side once, drawing on PanelPlayer; nothing when a
    // render thread exists.
    void CreateOpenGL(TPanelEngine3D* PanelPlayer);
    // Tears it down with bounded waits; a thread that does not end in time
    // is left running rather than freed under it.
    void DestroyOpenGL();
    void ActivateOpenGL();
    void DeactivateOpenGL() {}
    void ChangeOpenGLPanel(TPanelEngine3D* Panel);
    // The end of a move or resize of the window (debounced): a stopped
    // preview draws one frame at the clock's time.
    void ExitSizeMove();

    // ---- tick ----
    // The OnTimer of MainForm.TimerOpenGL. It runs while the show plays; paused,
    // only for the few ticks after a change (KickTick), so an idle program sleeps.
    void UpdateTimer();
    // Something the tick shows changed (the slides, the time, playback): the
    // tick runs until it has shown it. Not while the slide editor holds the
    // scene (StartRender kicks it when the scene comes back). UI thread only.
    void KickTick();
    // The show changed: times and labels are recomputed by the next tick.
    void SetUpdateSlides();
    void UpdateRamkaLayers();
    // One frame when the thread is stopped and the panel shows none yet:
    // the panel keeps its last frame, so a repaint needs no new one.
    void FormOnPaint();
    // One frame when the thread is stopped.
    void RenderAndStop();

    // ---- layout ----
    void FormOnResize(TPanelEngine3D* PanelPlayer, QWidget* PanelPlayerParent, QPushButton* ButtonEditText,
                      QPushButton* ButtonEdit, QWidget* PanelEditButtonText, QWidget* PanelEditButton,
                      QWidget* PanelPlayerBottom, QWidget* PanelPlayerTop);
    void MainFormOnResize();
    void WizardFormOnResize();
    // The rectangle of the player inside a parent of that size (bars as FormOnResize reads them).
    static QRect PlayerArea(const QSize& Parent, const QWidget* Top, const QWidget* Bottom);
    // The width both edit buttons get: caption in both fonts + spacing + icon + 24, at least 120.
    static int EditButtonWidth(const QPushButton* ButtonEdit, const QPushButton* ButtonEditText);

    // ---- playback ----
    bool IsPlaying() const;
    void PlayPause(bool BassPlay, bool Pause, bool RenderWait);
    void PauseIfPlaying();
    void Stop(QObject* Sender, bool IgnorePlaying);
    void ChangeTrackBarBegin();
    void ChangeTrackBar(bool MoveToSlide);
    void ChangeTrackBarEnd();
    void SetFullscreenMode(bool Mode, bool FromBegin);

    // ---- slide editor hand-over ----
    void PrepareEditor();
    void SaveCurrentSlideForEditor();
    void ShowEditor(bool AudioPage);
    // Draw false gives the scene back to context 0 (and restores what Restore
    // asks for) without letting it draw: a caller about to remove a slide
    // restarts it after that.
    void StartRender(int GpuNum, bool Restore, bool IsMoveStoryboard, bool Draw = true);

    // ---- files ----
    // Deletes the run's temporary files that nothing uses any more.
    void CheckEmptyTempFiles();
    // Asks for a file and saves Thread's frame there; the proposed name is
    // Name (empty: the project file's, else the default caption) and Time.
    void StartSaveFrame(TRenderThread* Thread, const QString& Time, const QString& Name = QString());
    // The proposed picture name for a frame at Time.
    QString SaveFrameName(const QString& Time, const QString& Name = QString()) const;
    // Grabs Thread's current frame into FileName (format by extension).
    // NoFrame, writing nothing, when no complete frame came within the
    // thread's wait (its pictures still loading); NotWritten when the file
    // could not be written.
    enum class TSaveFrameResult { Saved, NoFrame, NotWritten };
    static TSaveFrameResult SaveFrameToFile(TRenderThread* Thread, const QString& FileName);

    // ---- state ----
    TRenderThread* RenderThread() const { return FRenderThread.get(); }
    TLoadThread* LoadThread() const { return FLoadThread.get(); }
    TPanelEngine3D* PanelPlayer() const { return FPanelPlayer; }
    TSlide* SavedSlide() const { return FSavedSlide.get(); }
    TProjectFile* SavedTracksData() const { return FSavedTracksData.get(); }
    // Frames the render thread handed to the player panel.
    int64_t FramesToPanel() const;

    std::atomic<int32_t> mUpdateSlides{0};
    double mAllTime = 0;
    bool MovingTrackBar = false;
    bool PlayOnTrackBar = false;
    int32_t LastSlideIndex = -1;
    int OldMarginsMainMenu = 0;
    QPoint OldFormPos;
    QSize OldFormSize;
    Qt::WindowStates OldFormState;
    QPoint LastMousePos;
    // The tick counter (the timer's tag).
    int TimerTag = 0;
    // The last time position handed to the timeline (ms).
    int64_t TimeLinePositionMs = 0;

private:
    void setBarFromTime(double t);
    void selectTimeLineFrame(int Index, bool Scroll);
    QString timeText(double Seconds) const;
    void freeSavedCopies();
    // Puts the music and voice tracks kept for the editor back on the timeline.
    void restoreTracks();
    // The documents of every undo record: the temporary files they name
    // would come back with an undo.
    QString undoRecordsText() const;
    bool wizardSender(QObject* Sender) const;
    // The host window's controllers this one works with (null while they
    // are not made or already freed).
    TActionsStoryBoard* board() const;
    TActionsProject* project() const;
    // The project's whole-show history (it snapshots the show around the slide editor).
    THistorySlideShowManager* showHistory() const;
    // The storyboard's play position (ms).
    void setTimeLinePosition(int64_t Ms);
    // Whether the transitions page is previewing a transition; and putting
    // its previewed slide back, stopping it.
    bool transitionPreviewRunning() const;
    void restoreTransitionPreview();

    TMainForm* FForm;
    TPanelEngine3D* FPanelPlayer = nullptr;
    std::unique_ptr<TPanelFrameSink> FSink;
    std::unique_ptr<TRenderThread> FRenderThread;
    std::unique_ptr<TLoadThread> FLoadThread;
    std::unique_ptr<TSlide> FSavedSlide;
    std::unique_ptr<TProjectFile> FSavedTracksData;
    bool FOwnTextureGroups = false;
    bool FCreated = false;
    // Paused ticks still to run after the last change.
    int FTicksToSettle = 0;
    // Between PrepareEditor and StartRender: the tick stays off.
    bool FEditorHoldsScene = false;
    // A still frame is being asked for or saved: another request meanwhile
    // (the window's events run while the frame is awaited) is refused.
    bool FSavingFrame = false;
};
