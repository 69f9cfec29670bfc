#pragma once
// The project controller of the host window: a new project, opening and
// saving project files (through the project reader and writer), backups of
// unsaved work offered when a project is opened, the run's list of recent
// projects, the caption, and the hand-off of the project to the video
// converter. It owns the project's settings and the whole-show undo manager,
// which the other controllers reach through it. Its slide commands (slide
// clipboard, undo and redo, animation reset, aspect, fit mode, previews) are
// in ActionsProjectSlides.cpp.
//
// One instance, MainForm->ActionsProject, used on the user-interface thread
// only. Dialogs are reached through Prompts so that the prompt windows of a
// later wave, and tests, give the answers.

#include "FitPhotosMode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class TBitmap32;
class TFormProgress;
class THistorySlideShowManager;
class THostWindowLink;
class TSlide;
class TSlideShowSettings;

// The answers of the windows the project commands ask. Each member has a
// working default; tests and the prompt windows replace them.
struct TProjectPrompts {
    // A message box (text, MB_* flags) -> IDYES, IDNO, IDCANCEL or IDOK.
    std::function<int(const QString& Text, int Flags)> MessageBox;
    // The open-project dialog: the chosen file, empty when cancelled.
    std::function<QString()> OpenProjectFile;
    // The save-project dialog proposing a name: the chosen file, empty when cancelled.
    std::function<QString(const QString& ProposedName)> SaveProjectFile;
    // The first-save choice: 2 closed, 4 the user chose the video, anything
    // else saves the project. Without the window the project is saved.
    std::function<int()> FirstSaveChoice;
    // The aspect dialog: true for OK, with the pressed button's aspect type
    // (2 16:9, 0 4:3, 6 1:1, 7 9:16).
    std::function<bool(int& AspectType)> SelectProportions;
    // The placement dialog: true for OK, with the chosen mode and whether it
    // applies to every slide.
    std::function<bool(TFitPhotosMode& Mode, bool& ApplyToAll)> FitPhotosMode;
};

class TActionsProject {
public:
    TActionsProject();
    ~TActionsProject();
    TActionsProject(const TActionsProject&) = delete;
    TActionsProject& operator=(const TActionsProject&) = delete;

    // ---- the project ----
    // Binds the undo manager to the scene container and the host window;
    // once, after the preview side exists.
    void Initialize();
    // An empty project; true when the scene was cleared without error. The
    // refreshes run even after an error, which then goes on to the caller.
    bool NewProject(bool WithClearTempManager, bool SelectPageAdd);
    // Opens a project (empty FileName: ask); true when it was loaded.
    bool LoadProject(const QString& FileName, bool IsAppDataBackup, bool CheckModified,
                     bool IsInternalProject);
    // The load itself, the progress dialog's job.
    void LoadProjectEvent(TFormProgress* Sender);
    // The file to load for ProjectFileName, offering a backup of unsaved work.
    void FoundBackup(const QString& ProjectFileName, QString& Name);
    bool SaveProject(bool SaveAs, bool ShowFirstSave);
    // Writes the project to a new temporary file: its path, empty on failure.
    void SaveTempProject(QString& Name);
    // Deletes the backup the project took over (BackupFile) and the shared
    // LastBackupFile value when it names that backup.
    void DeleteBackupProject();
    void GetProjectName(QString& Name) const;
    void UpdateProjectName();
    bool ThisProjectIsOpen(const QString& FileName) const;
    void AddRecentProject(const QString& FileName);
    void UpdateRecentProjects();
    void OpenRecentProject(int Index);
    // Hands the project to the converter; Mode 0 plain, 1 "avi", 2 "dvd", 3 "web".
    void StartVideoEncoding(int Mode);

    // ---- slide commands ----
    void ClearClipboard();
    void CopySlideToClipboard();
    void PasteClipboardSlide();
    void DoublicateSlide();
    void UpdateClipboardItems();
    void Undo();
    void Redo();
    void UpdateHistoryItems();
    void ClearAnimation();
    void ApplyDefaultAnimation(TSlide* Slide);
    void ShowSelectProportions();
    void UpdateProportions();
    void ShowFormFitPhotosMode();
    // The large preview of slide Index into DstBitmap32 (left as it was when
    // nothing renders); above 700 pixels on a side reduced into 640 x 640.
    void GetPreviewSlide(int Index, TBitmap32* DstBitmap32);
    void PreviewSlidesEvent(TFormProgress* Sender);
    bool UpdatePreviewSlides(bool ShowDialog);

    // ---- undo records (the whole-show manager; no-ops without one) ----
    void AddUndoRecord();
    void LockHistory();
    void UnlockHistory();

    // ---- fields ----
    std::unique_ptr<TSlideShowSettings> Settings;
    TFitPhotosMode FitPhotosMode = fpmFit;
    bool IsModified = false;
    QString ProjectFile;
    bool LastIsAppDataBackup = false;
    bool LastIsInternalProject = false;
    QString LastFileName;
    std::vector<TSlide*> ClipboardSlides; // owned
    // Steady-clock milliseconds of the last accepted video export.
    int64_t LastStartEncTime = 0;
    bool HasStartedEncoding = false;
    QStringList RecentProjects;
    QString BackupFile;
    std::unique_ptr<THistorySlideShowManager> HistoryManager;
    // The host window as the undo manager sees it.
    std::unique_ptr<THostWindowLink> HostLink;

    TProjectPrompts Prompts;
    // The converter program and the clock of the export guard; tests point
    // them elsewhere.
    QString ConverterProgram;
    std::function<int64_t()> SteadyClockMs;
    // The window handle handed to the converter (bound with the host window;
    // 0 without one).
    std::function<qint64()> HostWindowHandle;
    // Starts a program on its own (not waited for); false when it could not start.
    std::function<bool(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder)>
        StartDetached;

    // Menu items and buttons the slide commands enable (children of the host
    // window, found by name or made when it has none).
    QAction* ItemRecentProjects = nullptr;
    QAction* ItemRecentProject[9] = {};
    QAction* ItemEditMenu[2] = {};
    QAction* ItemCopySlide[3] = {};
    QAction* ItemCutSlide[3] = {};
    QAction* ItemDoubleSlide[3] = {};
    QAction* ItemPasteSlide[3] = {};
    QAction* ItemUndo1 = nullptr;
    QAction* ItemRedo1 = nullptr;
    QWidget* ButtonTimeLineUndo[5] = {};
    QWidget* ButtonTimeLineRedo[5] = {};
    // Whether the onboarding tour's window is open (its undo buttons stay on).
    std::function<bool()> IsOnboardingOpen;

private:
    void makeHostItems();
    void createHistory();
    void clearHistory();
    bool canUndo() const;
    bool canRedo() const;
    // Undo or redo with the hourglass; the volume maps refreshed.
    void restoreSnapshot(const std::function<void()>& Step);
    bool writeProject(const QString& FileName);
    void refreshAfterLoad();
    // The refreshes of the other pages after the show was replaced.
    void refreshPages(bool NewShow);
    // The save question of a modified project: false when the user cancelled
    // or the save failed.
    bool askSaveModified();
    bool mainPanelVisible() const;
};

// One whole-show undo record, then recording locked until the scope ends
// (also when an error leaves it). Nothing without a project.
class TUndoStep {
public:
    explicit TUndoStep(TActionsProject* Project);
    ~TUndoStep();
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

private:
    TActionsProject* mProject;
};

// The picture index of the aspect button for an aspect type.
int ProportionsPictureIndex(int AspectType);
// Reduces a rendered preview in place into 640 x 640 when a side exceeds 700.
void ReduceLargePreview(TBitmap32& Bitmap);
// The converter's arguments for a mode (0 to 3); empty for another mode.
QStringList ConverterArguments(const QString& File, qint64 Hwnd, int Mode);
// The temporary project name in Folder: TempProject.tmp, else the first free
// TempProject_<n>.tmp.
QString FreeTempProjectName(const QString& Folder);
