/*
 * Keeps the show's project: starts, opens, saves and names it, offers backups, maintains the
 * recent list and hands the show to the converter. Opening runs from LoadProject through a
 * progress dialog into LoadProjectEvent, which empties the old show, lets FoundBackup choose the
 * file to read and reports back through the dialog's modal result. Saving and encoding both write
 * through writeProject. The steps share ProjectFile (empty while the show has no name), IsModified
 * and BackupFile, the backup this project took over. NewProject resets all three, so anything
 * meant to survive it must be set afterwards.
 */
#include "ActionsProject.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsStoryBoard.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "DlgProgress.h"
#include "Exception.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "ProjectHost.h"
#include "ProjectWriter.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyMessageDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <exception>

namespace {

const QString kBackupExt = QStringLiteral(".backup");
const QString kProjectExt = QStringLiteral(".qvxp");

// "<folder><name without extension><Ext>" of a path.
QString besideWithExt(const QString& Path, const QString& Ext) {
    // completeBaseName drops only the last extension, so "/shows/trip.v2.qvxp" with ".backup"
    // gives "/shows/trip.v2.backup". A root folder already ends in a slash and gets no second one.
    const QFileInfo info(Path);
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + info.completeBaseName() + Ext;
}

QString lastProjectBackup() {
    // The folder is joined without a separator, so it has to end in a slash.
    const QString folder = AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder();
    return folder + QStringLiteral("LastProject") + kBackupExt;
}

// Reuses the main window's action of that name, so Text applies only when a new one is made. A new
// action belongs to the window; without a window it has no parent.
QAction* findOrMakeItem(const char* Name, const QString& Text) {
    QWidget* owner = MainForm;
    if (owner)
        if (auto* item = owner->findChild<QAction*>(QLatin1String(Name))) return item;
    auto* item = new QAction(Text, owner);
    item->setObjectName(QLatin1String(Name));
    return item;
}

// Like findOrMakeItem, but a made button is a plain hidden widget, a stand-alone holder for state
// that never shows up in the window by itself.
QWidget* findOrMakeButton(const QString& Name) {
    QWidget* owner = MainForm;
    if (owner)
        if (auto* button = owner->findChild<QWidget*>(Name)) return button;
    auto* button = new QWidget(owner);
    button->setObjectName(Name);
    button->hide();
    return button;
}

void endTracking(const QString& Mode) {
    if (ActionsTracking) ActionsTracking->EndCurrentProject(Mode);
}

} // namespace

TActionsProject::TActionsProject() {
    Settings = std::make_unique<TSlideShowSettings>();
    ConverterProgram = ProgramFolder() + QStringLiteral("Castmill");
    // The clock and the process start are kept in replaceable functions. A steady clock does not
    // jump when the system time is changed, which the 500 ms check in StartVideoEncoding relies
    // on.
    SteadyClockMs = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    StartDetached = [](const QString& Program, const QStringList& Arguments, const QString& WorkingFolder) {
        return QProcess::startDetached(Program, Arguments, WorkingFolder);
    };
    makeHostItems();
    createHistory();
}

TActionsProject::~TActionsProject() {
    // The window's items may go before the history does.
    if (HistoryManager) HistoryManager->OnChange = nullptr;
    ClearClipboard();
}

void TActionsProject::makeHostItems() {
    ItemRecentProjects = findOrMakeItem("ItemRecentProjects", QStringLiteral("Недавние проекты"));
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "ItemRecentProject" + QByteArray::number(i + 1);
        ItemRecentProject[i] = findOrMakeItem(name.constData(), QString());
        ItemRecentProject[i]->setVisible(false);
        // The item itself is the connection's context, so the connection goes with the item. Each
        // handler captures its own index, which OpenRecentProject checks against the list as it is
        // at the time of the click.
        QObject::connect(ItemRecentProject[i], &QAction::triggered, ItemRecentProject[i], [this, i] {
            ProjectHost::PauseIfPlaying();
            OpenRecentProject(i);
        });
    }
    ItemRecentProjects->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        ItemEditMenu[i] = findOrMakeItem(("ItemEditMenu" + n).constData(), QStringLiteral("Правка"));
    }
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        ItemCopySlide[i] =
            findOrMakeItem(("ItemCopySlide" + n).constData(), QStringLiteral("Копировать слайд"));
        ItemCutSlide[i] = findOrMakeItem(("ItemCutSlide" + n).constData(), QStringLiteral("Вырезать слайд"));
        ItemDoubleSlide[i] =
            findOrMakeItem(("ItemDoubleSlide" + n).constData(), QStringLiteral("Дублировать слайд"));
        ItemPasteSlide[i] =
            findOrMakeItem(("ItemPasteSlide" + n).constData(), QStringLiteral("Вставить слайд"));
    }
    ItemUndo1 = findOrMakeItem("ItemUndo1", QStringLiteral("Отменить"));
    ItemRedo1 = findOrMakeItem("ItemRedo1", QStringLiteral("Повторить"));
    for (int i = 0; i < 5; ++i) {
        ButtonTimeLineUndo[i] = findOrMakeButton(QStringLiteral("ButtonTimeLineUndo%1").arg(i + 1));
        ButtonTimeLineRedo[i] = findOrMakeButton(QStringLiteral("ButtonTimeLineRedo%1").arg(i + 1));
    }
}

bool TActionsProject::mainPanelVisible() const {
    // isHidden is true for an explicitly hidden panel, not for one that is merely off screen
    // because its window is not shown; isVisible would mix up the two.
    return MainForm && MainForm->PanelMain && !MainForm->PanelMain->isHidden();
}

// One undo step lasts as long as this object: the record is added first, then the history stays
// locked until the destructor unlocks it, on an early return or exception too. A null project
// makes both ends do nothing.
TUndoStep::TUndoStep(TActionsProject* Project) : mProject(Project) {
    if (!mProject) return;
    mProject->AddUndoRecord();
    mProject->LockHistory();
}

TUndoStep::~TUndoStep() {
    if (mProject) mProject->UnlockHistory();
}

// ---- new project -------------------------------------------------------------------

bool TActionsProject::NewProject(bool WithClearTempManager, bool SelectPageAdd) {
    bool result = false;
    std::exception_ptr error;
    // An exception in this part is held back, not lost: the rest of the reset still runs, so name,
    // history and pages agree with an empty project, and the exception is thrown again at the end.
    try {
        result = ProjectHost::ClearSlideShow();
        ProjectHost::SetUpdateSlides();
        if (ContextTimers[0]) {
            ContextTimers[0]->Pause();
            ContextTimers[0]->SetTime(0);
        }
        if (MainForm && MainForm->TrackBar) MainForm->TrackBar->SetPosition(0);
        if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->SetTimePosition(0);
        Settings->Clear();
        // Removes the backup taken over by the project being closed. It needs BackupFile as it
        // stands, so a new value for the next project may be set only after this call.
        DeleteBackupProject();
        ProjectHost::ApplyTransitionBackground(Settings.get());
    } catch (...) {
        error = std::current_exception();
    }
    // The project is empty whatever failed above.
    IsModified = false;
    ProjectFile.clear();
    clearHistory();
    TPageRefreshes& pages = PageRefreshes();
    if (MainForm && MainForm->TimeLine) {
        MainForm->TimeLine->Clear();
        MainForm->TimeLine->TrackList().Clear(true, false);
        MainForm->TimeLine->RecordsTrackList().Clear(true, true);
    }
    if (TActionsStoryBoard* storyBoard = MainForm ? MainForm->ActionsStoryBoard : nullptr) {
        // While this flag is set, StartVideoEncoding refuses to start, as an empty show has
        // nothing to encode.
        storyBoard->FirstSlideEmpty = true;
        storyBoard->UpdateRatio();
    }
    ProjectHost::MainFormOnResize();
    UpdateProportions();
    ClearClipboard();
    UpdateProjectName();
    refreshPages(true);
    if (SelectPageAdd && MainForm) {
        MainForm->SetActivePage(0);
        MainForm->PageControlMainChange();
    }
    if (pages.TransitionsForgetPreviousSlide) pages.TransitionsForgetPreviousSlide();
    ProjectHost::ForgetLastSlide();
    if (WithClearTempManager) ProjectHost::CheckEmptyTempFiles();
    if (error) std::rethrow_exception(error);
    return result;
}

// True means the caller may drop the current show. Yes counts only if the save succeeds, so
// cancelling the file dialog or a failed write also stops the caller; No goes on without saving;
// any other answer stops.
bool TActionsProject::askSaveModified() {
    switch (Prompts.MessageBox(MSG_QUE_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveProject(false, true);
    case IDNO:
        return true;
    default:
        return false;
    }
}

// ---- open --------------------------------------------------------------------------

bool TActionsProject::LoadProject(const QString& FileName, bool IsAppDataBackup, bool CheckModified,
                                  bool IsInternalProject) {
    // Internal projects skip this question, as they skip the "not found" message below.
    if (CheckModified && !IsInternalProject && IsModified) {
        if (!askSaveModified()) return false;
    }
    QString file = FileName;
    if (file.isEmpty()) {
        file = Prompts.OpenProjectFile ? Prompts.OpenProjectFile() : QString();
        if (file.isEmpty()) return false;
    }
    bool result = false;
    if (!FileExistsWithPath(file)) {
        if (!IsInternalProject) Prompts.MessageBox(MSG_ERR_NOT_FOUND_PROJECT, MB_OK | MB_ICONINFORMATION);
    } else {
        if (mainPanelVisible() && !IsInternalProject && ActionsTracking) {
            // Reported before the load, because NewProject inside it clears IsModified and the two
            // cases could no longer be told apart.
            ActionsTracking->EndCurrentProject(IsModified ? QStringLiteral("Cancel")
                                                          : QStringLiteral("CancelNoChange"));
            ActionsTracking->ResetLastTypeProject();
        }
        // The dialog's event receives nothing but the dialog, so the request travels to
        // LoadProjectEvent in these three members. They must be set before exec.
        LastFileName = file;
        LastIsAppDataBackup = IsAppDataBackup;
        LastIsInternalProject = IsInternalProject;
        {
            TFormProgress dialog(QApplication::activeWindow());
            dialog.OnProgressEvent = [this](TFormProgress* Sender) { LoadProjectEvent(Sender); };
            // LoadProjectEvent sets 1 for a loaded show and 2 for a failed or stopped one.
            result = dialog.exec() == 1;
        }
        if (result) {
            // A show read from a bare backup or an internal project stays unnamed, so the next
            // save asks for a file and it never enters the recent list. A backup request that
            // names a ".qvxp" file keeps that name.
            if ((IsAppDataBackup && QFileInfo(file).suffix().toLower() != QStringLiteral("qvxp")) ||
                IsInternalProject)
                ProjectFile.clear();
            else
                AddRecentProject(file);
        }
    }
    // Also runs after a failed load or a missing file, since the show may have been emptied on the
    // way.
    refreshAfterLoad();
    if (CheckModified && result) HideStartFrame();
    return result;
}

void TActionsProject::refreshAfterLoad() {
    UpdateProjectName();
    ProjectHost::SetUpdateSlides();
    refreshPages(false);
}

// NewShow adds the two steps that throw away per-show page state: the transition previews and the
// chosen music category. Every page hook may be unset and is then skipped.
void TActionsProject::refreshPages(bool NewShow) {
    TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserUpdateButtons) pages.BrowserUpdateButtons();
    if (pages.BrowserUpdateAddedImage) pages.BrowserUpdateAddedImage();
    if (pages.EffectsUpdateButtons) pages.EffectsUpdateButtons();
    if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->TimeLineOnSelect(false);
    if (NewShow && pages.TransitionsClearMiniPreviews) pages.TransitionsClearMiniPreviews();
    if (pages.TransitionsUpdateButtons) pages.TransitionsUpdateButtons();
    if (NewShow && pages.MusicSelectFirstCategory) pages.MusicSelectFirstCategory();
    if (pages.MusicUpdateListBoxs) pages.MusicUpdateListBoxs();
    if (pages.MusicUpdateComponents) pages.MusicUpdateComponents(false);
    if (pages.UpdateVolumeMaps) pages.UpdateVolumeMaps();
}

void TActionsProject::LoadProjectEvent(TFormProgress* Sender) {
    if (!Sender) return;
    TProgressData progress = Sender->ProgressData();
    clearHistory();
    QString file;
    if (LastIsAppDataBackup) {
        file = LastFileName;
        // A backup request may name the project itself: "show.qvxp" is then read from
        // "show.backup" beside it. FoundBackup is not asked in this branch.
        if (QFileInfo(file).suffix().toLower() == QStringLiteral("qvxp"))
            file = besideWithExt(file, kBackupExt);
    } else {
        // Must come before FoundBackup. NewProject deletes the file named in BackupFile, and
        // FoundBackup stores the backup just accepted there; the other way round, that backup
        // would be deleted before it is read.
        NewProject(true, !LastIsInternalProject);
        FoundBackup(LastFileName, file);
    }
    TTimeLineV21* timeLine = MainForm ? MainForm->TimeLine : nullptr;
    const bool loaded = ProjectHost::LoadSlideShow(file, timeLine ? &timeLine->TrackList() : nullptr,
                                                   timeLine ? &timeLine->RecordsTrackList() : nullptr,
                                                   Settings.get(), &progress);
    if (!loaded) {
        // Read before the reset and used to keep quiet: a load that was stopped on purpose shows
        // no error message.
        const bool stopped = Sender->Stop.load();
        NewProject(true, true);
        if (!stopped && !LastIsInternalProject)
            Prompts.MessageBox(MSG_ERR_OPEN_PROJECT, MB_OK | MB_ICONINFORMATION);
        Sender->SetModalResult(2);
        return;
    }
    if (TActionsStoryBoard* storyBoard = MainForm ? MainForm->ActionsStoryBoard : nullptr) {
        // A first slide without any items counts as an empty show.
        storyBoard->FirstSlideEmpty =
            SlideContainer && SlideContainer->Count() > 0 && SlideContainer->GetItems(0)->Count() == 0;
        storyBoard->UpdateAttachSlides(false);
        storyBoard->UpdateRatio();
    }
    ProjectHost::MainFormOnResize();
    if (timeLine && timeLine->FrameList().Count() > 0) timeLine->SelectFrame(0, false, true);
    UpdateProportions();
    // A show read from another file than the one asked for differs from what is on disk. Opening
    // "show.qvxp" through "show.backup" gives a modified project still named "show.qvxp", so a
    // plain save writes the recovered state there.
    IsModified = file != LastFileName || LastIsInternalProject;
    if (!LastIsInternalProject) ProjectFile = LastFileName;
    Sender->SetModalResult(1);
}

// ---- backups -----------------------------------------------------------------------

void TActionsProject::FoundBackup(const QString& ProjectFileName, QString& Name) {
    Name.clear();
    TRegistry registry;
    // Without the shared settings no backup is offered, and the requested file is used as it is.
    if (!OpenSharedSettingsKey(&registry)) {
        Name = ProjectFileName;
        return;
    }
    enum { ckNone, ckProject, ckLastProject, ckLastBackupFile } kind = ckNone;
    QString candidate;
    // The first matching case decides, with no fall-through. An existing project looks only at the
    // backup beside it; if that is absent, the other two places are not tried and the project
    // opens without a question.
    if (!ProjectFileName.isEmpty() && QFileInfo(ProjectFileName).isFile()) {
        candidate = besideWithExt(ProjectFileName, kBackupExt);
        kind = ckProject;
    } else if (QFileInfo::exists(lastProjectBackup())) {
        candidate = lastProjectBackup();
        kind = ckLastProject;
    } else if (registry.ValueExists(QStringLiteral("LastBackupFile"))) {
        candidate = registry.ReadString(QStringLiteral("LastBackupFile"));
        kind = ckLastBackupFile;
    }
    if (kind == ckNone || !FileExistsWithPath(candidate)) {
        Name = ProjectFileName;
        return;
    }
    const QString question = kind == ckProject       ? MSG_QUE_OPEN_BACKUP
                             : kind == ckLastProject ? MSG_QUE_CREATE_BACKUP
                                                     : MSG_QUE_CREATE_OPEN_BACKUP;
    const int answer = Prompts.MessageBox(question, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        // Remembering the accepted backup lets a later successful save or NewProject delete it
        // through DeleteBackupProject.
        BackupFile = candidate;
        Name = candidate;
        if (kind == ckLastBackupFile) {
            // For the shared value, a project of the same name beside the backup takes precedence
            // as the file to read: for "x.backup" with "x.qvxp" next to it, Name becomes "x.qvxp",
            // while BackupFile still holds "x.backup".
            const QString project = besideWithExt(candidate, kProjectExt);
            if (QFileInfo(project).isFile()) Name = project;
        }
    } else {
        // The shared value is written by another program and may name any
        // file: only a backup is ever deleted.
        const bool deletable = kind == ckLastProject || !ProjectFile.isEmpty();
        if (deletable && candidate.endsWith(kBackupExt, Qt::CaseInsensitive)) QFile::remove(candidate);
        Name = ProjectFileName;
    }
    // Removed after either answer, so the same pointer does not raise the question again.
    if (registry.ValueExists(QStringLiteral("LastBackupFile")))
        registry.DeleteValue(QStringLiteral("LastBackupFile"));
}

void TActionsProject::DeleteBackupProject() {
    // The copy outlives BackupFile, which is cleared before the registry comparison below. That
    // comparison cleans both paths and ignores case, so "C:/Temp//Show.backup" matches
    // "c:/temp/show.backup".
    const QString backup = BackupFile;
    if (!backup.isEmpty() && QFileInfo::exists(backup)) QFile::remove(backup);
    BackupFile.clear();
    // This program writes no backups: the shared value is the slideshow
    // program's pointer to its unsaved work, and goes only with the backup
    // this project took over (a new empty project must not lose it).
    TRegistry registry;
    if (!backup.isEmpty() && OpenSharedSettingsKey(&registry) &&
        registry.ValueExists(QStringLiteral("LastBackupFile")) &&
        QDir::cleanPath(registry.ReadString(QStringLiteral("LastBackupFile")))
                .compare(QDir::cleanPath(backup), Qt::CaseInsensitive) == 0)
        registry.DeleteValue(QStringLiteral("LastBackupFile"));
}

// ---- save --------------------------------------------------------------------------

bool TActionsProject::writeProject(const QString& FileName) {
    // Writes the show without touching ProjectFile or IsModified, so it also serves temporary
    // copies; callers update that state after success. Without a window or timeline the track
    // lists are passed as null.
    TTimeLineV21* timeLine = MainForm ? MainForm->TimeLine : nullptr;
    return SaveSlideShowToFile(0, FileName, timeLine ? &timeLine->TrackList() : nullptr,
                               timeLine ? &timeLine->RecordsTrackList() : nullptr, Settings.get(), false,
                               false, nullptr, nullptr, false, false, false, false);
}

bool TActionsProject::SaveProject(bool SaveAs, bool ShowFirstSave) {
    bool result = false;
    if (SaveAs || ProjectFile.isEmpty()) {
        const bool hasFrames = MainForm && MainForm->TimeLine && MainForm->TimeLine->FrameList().Count() > 0;
        // The first-save choice: 2 cancels, 4 encodes a video instead, and the rest go on to the
        // file dialog, as does a missing prompt (1). Choice 4 returns false because the project
        // has not been saved by this call, so askSaveModified stops its caller too.
        if (ShowFirstSave && hasFrames) {
            const int choice = Prompts.FirstSaveChoice ? Prompts.FirstSaveChoice() : 1;
            if (choice == 2) return false;
            if (choice == 4) {
                StartVideoEncoding(0);
                return false;
            }
        }
        QString proposed;
        if (!ProjectFile.isEmpty())
            proposed = QFileInfo(ProjectFile).completeBaseName();
        else
            proposed = CAPTION_DEFAULT_FILENAME;
        const QString file = Prompts.SaveProjectFile ? Prompts.SaveProjectFile(proposed) : QString();
        if (!file.isEmpty()) {
            // Name and modified flag change only after a successful write; a failure leaves the
            // project as it was, still modified and under its old name.
            if (writeProject(file)) {
                DeleteBackupProject();
                AddRecentProject(file);
                ProjectFile = file;
                IsModified = false;
                result = true;
            } else {
                Prompts.MessageBox(MSG_ERR_SAVE_PROJECT, MB_OK | MB_ICONINFORMATION);
            }
        }
    } else {
        if (writeProject(ProjectFile)) {
            AddRecentProject(ProjectFile);
            DeleteBackupProject();
            IsModified = false;
            result = true;
        } else {
            Prompts.MessageBox(MSG_ERR_SAVE_PROJECT, MB_OK | MB_ICONINFORMATION);
        }
    }
    UpdateProjectName();
    if (result && !ProjectFile.isEmpty()) {
        // Covers a backup under the saved name that this project never took over: saving as
        // "new.qvxp" removes "new.backup". Going through BackupFile lets DeleteBackupProject clear
        // a matching shared value as well.
        const QString backup = besideWithExt(ProjectFile, kBackupExt);
        if (QFileInfo::exists(backup)) {
            BackupFile = backup;
            DeleteBackupProject();
        }
    }
    if (result) endTracking(QStringLiteral("SaveProject"));
    return result;
}

QString FreeTempProjectName(const QString& Folder) {
    // Tries "TempProject.tmp", then "TempProject_0.tmp", "TempProject_1.tmp" and so on. If the
    // first two exist, the result is "TempProject_1.tmp". Folder must end in a slash, and the file
    // is not created here.
    QString name = Folder + QStringLiteral("TempProject.tmp");
    for (int i = 0; QFileInfo::exists(name); ++i)
        name = Folder + QStringLiteral("TempProject_%1.tmp").arg(i);
    return name;
}

void TActionsProject::SaveTempProject(QString& Name) {
    Name.clear();
    const QString appData = AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder();
    const QString folder = appData + QStringLiteral("Temp/");
    ForceFolders(folder);
    const QString file = FreeTempProjectName(folder);
    // Name stays empty when the write fails, which is how the caller learns of it. The project
    // keeps its own name and modified state.
    if (writeProject(file)) Name = file;
}

// ---- name, caption, recent list ----------------------------------------------------

void TActionsProject::GetProjectName(QString& Name) const {
    Name = ProjectFile.isEmpty() ? CAPTION_DEFAULT_FILENAME : QFileInfo(ProjectFile).completeBaseName();
}

void TActionsProject::UpdateProjectName() {
    QString name;
    GetProjectName(name);
    if (MainForm) MainForm->setWindowTitle(name + QStringLiteral(" - ") + ProductTitle);
}

bool TActionsProject::ThisProjectIsOpen(const QString& FileName) const {
    // Ignores case. An empty name matches a project that has no file yet.
    return FileName.compare(ProjectFile, Qt::CaseInsensitive) == 0;
}

void TActionsProject::AddRecentProject(const QString& FileName) {
    // A known file moves to the front instead of being listed twice, keeping its first spelling:
    // adding "b" to A, B, C gives B, A, C. The list is cut to nine, the number of menu items.
    const QString lower = FileName.toLower();
    int found = -1;
    for (int i = 0; i < RecentProjects.size(); ++i)
        if (RecentProjects[i].toLower() == lower) {
            found = i;
            break;
        }
    if (found < 0)
        RecentProjects.prepend(FileName);
    else
        RecentProjects.move(found, 0);
    while (RecentProjects.size() > 9)
        RecentProjects.removeAt(9);
    UpdateRecentProjects();
}

void TActionsProject::UpdateRecentProjects() {
    ItemRecentProjects->setEnabled(!RecentProjects.isEmpty());
    for (int i = 0; i < 9; ++i) {
        const bool exists = i < RecentProjects.size();
        ItemRecentProject[i]->setVisible(exists);
        if (exists)
            ItemRecentProject[i]->setText(QStringLiteral("%1. ").arg(i + 1) +
                                          QFileInfo(RecentProjects[i]).fileName());
    }
    // The start frame shows its own copy of the list, so it must be assigned before the refresh.
    StartFrameRecentProjects() = RecentProjects;
    UpdateStartFrameRecentFiles();
}

void TActionsProject::OpenRecentProject(int Index) {
    if (Index < 0 || Index >= RecentProjects.size()) return;
    // A copy, not a reference: saving or loading below calls AddRecentProject, which reorders the
    // list.
    const QString file = RecentProjects[Index];
    if (!FileExistsWithPath(file) || file.toLower() == ProjectFile.toLower()) return;
    if (IsModified) {
        if (!askSaveModified()) return;
    }
    // The question about unsaved changes was asked above, so CheckModified is false to avoid
    // asking twice. LoadProject then leaves the start frame alone, which is why it is hidden here.
    if (LoadProject(file, false, false, false)) {
        HideStartFrame();
        if (ActionsTracking) ActionsTracking->StartNewProject(QStringLiteral("FnOpenProject"));
    }
}

// ---- the converter -----------------------------------------------------------------

QStringList ConverterArguments(const QString& File, qint64 Hwnd, int Mode) {
    static const char* const kModes[] = {nullptr, "avi", "dvd", "web"};
    // Mode 0 sends no mode word, and a mode outside 0 to 3 gives an empty list. Mode 2 with window
    // handle 1234 gives the file, "dvd", "1234"; mode 0 gives the file, "1234".
    if (Mode < 0 || Mode > 3) return {};
    QStringList args{File};
    if (kModes[Mode]) args << QLatin1String(kModes[Mode]);
    args << QString::number(Hwnd);
    return args;
}

void TActionsProject::StartVideoEncoding(int Mode) {
    const int64_t now = SteadyClockMs();
    // Swallows a repeated click: after a call at 10000 ms, one at 10499 is ignored and one at
    // 10500 goes through. The ignored call does not restart the interval. HasStartedEncoding lets
    // the first call through whatever the clock reads.
    if (HasStartedEncoding && std::llabs(now - LastStartEncTime) < 500) return;
    HasStartedEncoding = true;
    LastStartEncTime = now;
    const TActionsStoryBoard* storyBoard = MainForm ? MainForm->ActionsStoryBoard : nullptr;
    if (!SlideContainer || SlideContainer->Count() == 0 || (storyBoard && storyBoard->FirstSlideEmpty))
        return;
    if (!FileExistsWithPath(ConverterProgram)) {
        Prompts.MessageBox(MSG_ERR_NOT_FOUND_QVXEXE, MB_OK | MB_ICONERROR);
        return;
    }
    endTracking(QStringLiteral("SaveVideo"));
    QString file;
    // A project on disk is saved in place, and false for ShowFirstSave keeps SaveProject from
    // offering encoding again. An unnamed show, or one whose file has gone, is written to a
    // temporary file. If either write fails, file stays empty and the converter is not started.
    if (!ProjectFile.isEmpty() && QFileInfo::exists(ProjectFile)) {
        if (SaveProject(false, false)) file = ProjectFile;
    } else {
        SaveTempProject(file);
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const QStringList args =
        ConverterArguments(file, HostWindowHandle ? HostWindowHandle() : qint64(0), Mode);
    // Started on its own, never waited for; the arguments go over as a list.
    const bool started =
        !args.isEmpty() && StartDetached(ConverterProgram, args, QFileInfo(ConverterProgram).path());
    // Code 32 means the mode gave no arguments and nothing was launched; code 2 means the launch
    // itself failed. The caller has to handle the exception.
    if (!started) throw Exception(QStringLiteral("Error OpenExe. Code: %1").arg(args.isEmpty() ? 32 : 2));
}
