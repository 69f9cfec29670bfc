// The project controller: the backup offered when a project opens, the run's
// recent list, saving and opening with their failures, and the hand-off of
// the project to the converter program.
#include "ProjectTestSupport.h"

#include "ActionsHistorySlideShow.h"
#include "Exception.h"
#include "InterfaceTexts.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyAppDataUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using projecttest::ProjectFixture;

namespace {

// A failed ASSERT returns from this helper only; the calling test goes on with the value unset.
// The macro also requires a function that returns void, so the result cannot be handed back.
void setLastBackupFile(const QString& Value) {
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    reg.WriteString(QStringLiteral("LastBackupFile"), Value);
}

// A key that cannot be opened reads the same as a value that is not there.
bool lastBackupFileSet() {
    TRegistry reg;
    return OpenSharedSettingsKey(&reg) && reg.ValueExists(QStringLiteral("LastBackupFile"));
}

// The folder and the name are joined without a separator, so the folder text has to end with one.
// The application data manager's folder is preferred while a manager exists.
QString lastProjectBackup() {
    return (AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder()) +
           QStringLiteral("LastProject.backup");
}

// Makes the missing folders and a file of one byte, replacing earlier content. That is enough
// where a test looks only at whether a file exists; it does not serve as a project that opens.
bool touch(const QString& File) {
    QDir().mkpath(QFileInfo(File).path());
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class ProjectBackup : public ProjectFixture {};

// Which file is loaded, what is asked and what is deleted, for every kind of
// backup and both answers.
TEST_F(ProjectBackup, Matrix) {
    struct Case {
        const char* name;
        int kind; // 0 the project's own, 1 LastProject.backup, 2 LastBackupFile with .qvxp,
                  // 3 LastBackupFile alone, 4 LastBackupFile naming no backup
        int answer;
        bool projectOpen;  // ProjectFile set when asked
        const char* loads; // "asked", "backup", "project" (the .qvxp beside it)
        bool candidateKept;
    };
    // Yes keeps the candidate. No deletes it with two exceptions: the project's own backup while
    // no project is open, and a file named by the shared value that is not a backup.
    const Case cases[] = {
        {"own yes", 0, IDYES, false, "backup", true},
        {"own no, new project", 0, IDNO, false, "asked", true},
        {"own no, project open", 0, IDNO, true, "asked", false},
        {"last project yes", 1, IDYES, false, "backup", true},
        {"last project no", 1, IDNO, false, "asked", false},
        {"value with project yes", 2, IDYES, false, "project", true},
        {"value with project no", 2, IDNO, true, "asked", false},
        {"value alone yes", 3, IDYES, false, "backup", true},
        {"value naming another file, no", 4, IDNO, true, "asked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wctest::TempDir folder;
        // This file lies in the application's data folder, not in the row's temporary one, so it
        // would outlast a row and be found by the next.
        QFile::remove(lastProjectBackup());
        {
            TRegistry reg;
            OpenSharedSettingsKey(&reg);
            // Removed for every row, so kinds 0 and 1, which do not set the value, start without
            // one.
            reg.DeleteValue(QStringLiteral("LastBackupFile"));
        }
        QString askedFor, candidate, besideProject;
        QString expectedQuestion;
        switch (c.kind) {
        case 0:
            // The project's own backup is found by name: Show.qvxp is paired with Show.backup in
            // the same folder. The other kinds leave the asked name empty.
            askedFor = folder.file(QStringLiteral("Show.qvxp"));
            ASSERT_TRUE(touch(askedFor));
            candidate = folder.file(QStringLiteral("Show.backup"));
            expectedQuestion = MSG_QUE_OPEN_BACKUP;
            break;
        case 1:
            candidate = lastProjectBackup();
            expectedQuestion = MSG_QUE_CREATE_BACKUP;
            break;
        case 2:
        case 3:
            candidate = folder.file(QStringLiteral("Other.backup"));
            besideProject = folder.file(QStringLiteral("Other.qvxp"));
            // Kinds 2 and 3 differ only in whether the project beside the backup exists. With it,
            // accepting loads Other.qvxp; without it, Other.backup itself is loaded.
            if (c.kind == 2) {
                ASSERT_TRUE(touch(besideProject));
            }
            setLastBackupFile(candidate);
            expectedQuestion = MSG_QUE_CREATE_OPEN_BACKUP;
            break;
        default:
            // The file does exist, as it is created below with the other candidates, so its
            // survival after No depends on its name and not on its absence.
            candidate = folder.file(QStringLiteral("notes.txt"));
            setLastBackupFile(candidate);
            expectedQuestion = MSG_QUE_CREATE_OPEN_BACKUP;
            break;
        }
        ASSERT_TRUE(touch(candidate));
        project().ProjectFile = c.projectOpen ? folder.file(QStringLiteral("Open.qvxp")) : QString();
        project().BackupFile.clear();
        asked.clear();
        answers = {c.answer};

        QString name;
        // The file to load comes back in the second argument, while the accepted backup is
        // remembered in BackupFile.
        project().FoundBackup(askedFor, name);

        // Comparing the whole list also proves that one question was asked and not two.
        EXPECT_EQ(asked, QStringList{expectedQuestion});
        const QString expected = QLatin1String(c.loads) == QLatin1String("backup")    ? candidate
                                 : QLatin1String(c.loads) == QLatin1String("project") ? besideProject
                                                                                      : askedFor;
        EXPECT_EQ(name, expected);
        // An accepted backup is remembered even when the project beside it is the file loaded, as
        // in the row "value with project yes".
        EXPECT_EQ(project().BackupFile, c.answer == IDYES ? candidate : QString());
        EXPECT_EQ(QFileInfo::exists(candidate), c.candidateKept);
        // Either answer uses up the shared value, so the same backup is not offered again through
        // it.
        EXPECT_FALSE(lastBackupFileSet());
    }
    QFile::remove(lastProjectBackup());
}

TEST_F(ProjectBackup, NothingToOfferLoadsTheFileAsked) {
    QFile::remove(lastProjectBackup());
    // The value names a backup that was never created, so there is nothing to ask about.
    setLastBackupFile(dir.file(QStringLiteral("gone.backup")));
    QString name;
    project().FoundBackup(dir.file(QStringLiteral("missing.qvxp")), name);
    // The asked file is missing too, yet its name comes back unchanged: this step does not check
    // it, and reporting a missing file is left to loading.
    EXPECT_EQ(name, dir.file(QStringLiteral("missing.qvxp")));
    EXPECT_TRUE(asked.isEmpty());
}

// The host window stays hidden behind the transition list: its first show
// neither asks about the slideshow program's unsaved work nor deletes it.
TEST_F(ProjectBackup, HiddenHostWindowsFirstShowLeavesTheSlideshowProgramsBackups) {
    // The case depends on a form that has not been shown before.
    ASSERT_TRUE(form->IsFirstShow);
    ASSERT_TRUE(touch(lastProjectBackup()));
    const QString other = dir.file(QStringLiteral("Other.backup"));
    ASSERT_TRUE(touch(other));
    setLastBackupFile(other);
    // Both answers are No on purpose: had a question been asked, No would have deleted the backup,
    // and the existence checks below would fail too.
    answers = {IDNO, IDNO};
    form->FormShow();
    // The activation timer's handler is called directly, so the test does not wait for the timer.
    form->TimerOnActivateTimer();
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('|')));
    EXPECT_TRUE(QFileInfo::exists(lastProjectBackup()));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(lastBackupFileSet());
    EXPECT_FALSE(project().IsModified) << "an empty project, not the backup";
    // The shared value goes only with the backup the project took over.
    project().BackupFile = other;
    project().DeleteBackupProject();
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(lastBackupFileSet());
    QFile::remove(lastProjectBackup());
}

class ProjectRecent : public ProjectFixture {};

TEST_F(ProjectRecent, NineEntriesMostRecentFirst) {
    // Ten additions meet a limit of nine: P1 is pushed out, P10 is at the head and P2 at the end.
    for (int i = 1; i <= 10; ++i)
        project().AddRecentProject(dir.file(QStringLiteral("P%1.qvxp").arg(i)));
    ASSERT_EQ(project().RecentProjects.size(), 9);
    EXPECT_EQ(project().RecentProjects.first(), dir.file(QStringLiteral("P10.qvxp")));
    EXPECT_EQ(project().RecentProjects.last(), dir.file(QStringLiteral("P2.qvxp")));
    // The menu text counts from 1 while the list counts from 0, and it leaves out the folder.
    EXPECT_EQ(project().ItemRecentProject[0]->text(), QStringLiteral("1. P10.qvxp"));
    EXPECT_TRUE(project().ItemRecentProject[8]->isVisible());
    EXPECT_TRUE(project().ItemRecentProjects->isEnabled());

    // Another letter case moves the stored entry to the head, keeping its text.
    project().AddRecentProject(dir.file(QStringLiteral("p5.QVXP")));
    EXPECT_EQ(project().RecentProjects.size(), 9);
    EXPECT_EQ(project().RecentProjects.first(), dir.file(QStringLiteral("P5.qvxp")));
    EXPECT_EQ(project().RecentProjects.count(dir.file(QStringLiteral("P5.qvxp"))), 1);
}

TEST_F(ProjectRecent, DeletedOrOpenEntryDoesNothing) {
    const QString open = dir.file(QStringLiteral("Open.qvxp"));
    ASSERT_TRUE(touch(open));
    // The newest entry goes to the head, so after both additions Open.qvxp is entry 0 and
    // Deleted.qvxp is entry 1.
    project().AddRecentProject(dir.file(QStringLiteral("Deleted.qvxp")));
    project().AddRecentProject(open);
    project().ProjectFile = open.toUpper(); // compared without letter case
    // A project opened or reset by mistake would lose this flag or the name above, and the last
    // two checks would show it.
    project().IsModified = true;
    project().OpenRecentProject(0); // the open project
    project().OpenRecentProject(1); // deleted meanwhile
    project().OpenRecentProject(9); // no such entry
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(project().ProjectFile, open.toUpper());
    EXPECT_TRUE(project().IsModified);
}

class ProjectFiles : public ProjectFixture {};

TEST_F(ProjectFiles, SaveWritesAndAFailedSaveKeepsTheProjectModified) {
    addPictures(1);
    const QString file = dir.file(QStringLiteral("Saved.qvxp"));
    // Lies beside the file about to be saved, so its absence afterwards shows that a successful
    // save removes the project's backup.
    ASSERT_TRUE(touch(dir.file(QStringLiteral("Saved.backup"))));
    // A project that has no name yet is proposed under the default file name.
    project().Prompts.SaveProjectFile = [&](const QString& proposed) {
        EXPECT_EQ(proposed, CAPTION_DEFAULT_FILENAME);
        return file;
    };
    // Choice 1 leads on to the file dialog.
    project().Prompts.FirstSaveChoice = [] { return 1; };
    EXPECT_TRUE(project().SaveProject(false, true));
    EXPECT_EQ(project().ProjectFile, file);
    EXPECT_FALSE(project().IsModified);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Saved.backup"))));
    EXPECT_EQ(project().RecentProjects.first(), file);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Saved - ")));

    // The folder is never created, so writing must fail. The project already has a name, so the
    // save goes to it directly and the prompt above, which would return the good path, does not
    // come into play.
    const QString unwritable = dir.file(QStringLiteral("no folder/Show.qvxp"));
    project().ProjectFile = unwritable;
    project().IsModified = true;
    EXPECT_FALSE(project().SaveProject(false, true));
    // Error messages are recorded in the same list as questions, so this also shows that the
    // earlier successful save displayed nothing.
    EXPECT_EQ(asked, QStringList{MSG_ERR_SAVE_PROJECT});
    // The flag and the name both stay, so the unsaved work is still known as unsaved and a later
    // save tries the same path.
    EXPECT_TRUE(project().IsModified);
    EXPECT_EQ(project().ProjectFile, unwritable);
}

TEST_F(ProjectFiles, FirstSaveChoiceClosedOrVideoSavesNothing) {
    addPictures(1);
    int dialogs = 0;
    project().Prompts.SaveProjectFile = [&](const QString&) {
        ++dialogs;
        return QString();
    };
    // Both choices end the save before a file name is requested, so the counter has to stay at 0.
    for (int choice : {2, 4}) {
        project().Prompts.FirstSaveChoice = [choice] { return choice; };
        EXPECT_FALSE(project().SaveProject(false, true));
    }
    EXPECT_EQ(dialogs, 0);
    // "Save as" on an empty timeline shows no choice.
    project().NewProject(true, false);
    project().Prompts.FirstSaveChoice = [] {
        // ADD_FAILURE records the error without returning, which a lambda with an int result
        // needs; a fatal assertion would not compile here.
        ADD_FAILURE() << "asked";
        return 2;
    };
    // The file dialog is reached this time and returns an empty name, which also counts as not
    // saved.
    EXPECT_FALSE(project().SaveProject(true, true));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(ProjectFiles, FailedOpenLeavesAnEmptyProject) {
    addPictures(2);
    ASSERT_EQ(frames().Count(), 2);
    const QString bad = dir.file(QStringLiteral("Broken.qvxp"));
    // The file exists and can be read, so the failure comes from its content and not from a
    // missing file.
    ASSERT_TRUE(wctest::writeFileBytes(bad, "not a project"));
    EXPECT_FALSE(project().LoadProject(bad, false, false, false));
    EXPECT_EQ(asked, QStringList{MSG_ERR_OPEN_PROJECT});
    // An empty project is not an empty container: it holds one placeholder slide without layers,
    // the timeline has no frames, and FirstSlideEmpty is set. Code that counts slides has to allow
    // for this.
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(SlideContainer->GetItems(0)->Count(), 0);
    EXPECT_EQ(frames().Count(), 0);
    EXPECT_TRUE(board().FirstSlideEmpty);
    EXPECT_TRUE(project().ProjectFile.isEmpty());

    // A missing file says so and leaves the project as it was.
    addPictures(1);
    asked.clear();
    EXPECT_FALSE(project().LoadProject(dir.file(QStringLiteral("Gone.qvxp")), false, false, false));
    EXPECT_EQ(asked, QStringList{MSG_ERR_NOT_FOUND_PROJECT});
    EXPECT_EQ(frames().Count(), 1);
}

TEST_F(ProjectFiles, SavedProjectOpensAgain) {
    addPictures(2);
    // Slides hold their length in seconds and frames in milliseconds, so 9.0 here is expected as
    // 9000 on the frame after loading.
    SlideContainer->GetItems(1)->mTimeLength = 9.0;
    board().UpdateTime();
    const QString file = dir.file(QStringLiteral("Round.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return file; };
    ASSERT_TRUE(project().SaveProject(true, false));
    // Empties the show first, so the checks below cannot be met by slides left over from before
    // the save.
    project().NewProject(true, false);
    ASSERT_EQ(frames().Count(), 0);

    EXPECT_TRUE(project().LoadProject(file, false, true, false));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(projecttest::pictureOf(SlideContainer->GetItems(0)), dir.file(QStringLiteral("p0.png")));
    expectFramesInStep();
    EXPECT_EQ(frames().GetFrame(1)->Duration, 9000);
    EXPECT_FALSE(board().FirstSlideEmpty);
    EXPECT_EQ(project().ProjectFile, file);
    // Loading rebuilds slides and frames, but none of that may count as a change by the user.
    EXPECT_FALSE(project().IsModified);
    EXPECT_EQ(project().RecentProjects.first(), file);
    EXPECT_FALSE(project().HistoryManager->UndoActive()) << "a new history";
}

// A backup accepted for a saved project: its content under the project's
// name, modified; saving deletes the backup.
TEST_F(ProjectFiles, AcceptedBackupOpensUnderTheProjectsName) {
    addPictures(1);
    // A real project of one slide is saved under another name and copied to the backup's name,
    // because the backup must open properly here.
    const QString backupContent = dir.file(QStringLiteral("Work.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return backupContent; };
    ASSERT_TRUE(project().SaveProject(true, false));
    const QString backup = dir.file(QStringLiteral("Show.backup"));
    ASSERT_TRUE(QFile::copy(backupContent, backup));
    // The second picture makes the saved project differ from its backup: two slides in Show.qvxp
    // against one in Show.backup, so the slide count tells which was loaded.
    addPictures(1);
    const QString file = dir.file(QStringLiteral("Show.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return file; };
    ASSERT_TRUE(project().SaveProject(true, false));
    // QFile::copy does not overwrite, so it can only succeed because the save just deleted the
    // backup beside Show.qvxp.
    ASSERT_TRUE(QFile::copy(backupContent, backup)) << "the save removed the old one";
    project().NewProject(true, false);

    answers = {IDYES};
    EXPECT_TRUE(project().LoadProject(file, false, true, false));
    EXPECT_EQ(asked, QStringList{MSG_QUE_OPEN_BACKUP});
    EXPECT_EQ(SlideContainer->Count(), 1) << "the backup's one slide";
    EXPECT_EQ(project().ProjectFile, file);
    // The content comes from the backup and differs from what is stored under the project's name,
    // so it has to count as unsaved.
    EXPECT_TRUE(project().IsModified);
    EXPECT_TRUE(project().SaveProject(false, true));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

// The first show offers the unsaved work of the last run; the first
// activation, 400 ms later, must keep it rather than start an empty project.
TEST_F(ProjectFiles, BackupAcceptedAtFirstShowSurvivesTheFirstActivation) {
    addPictures(2);
    const QString saved = dir.file(QStringLiteral("Work.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return saved; };
    ASSERT_TRUE(project().SaveProject(true, false));
    // QFile::copy neither creates folders nor replaces a file, so the folder is made and an old
    // backup removed first.
    QDir().mkpath(QFileInfo(lastProjectBackup()).path());
    QFile::remove(lastProjectBackup());
    ASSERT_TRUE(QFile::copy(saved, lastProjectBackup()));
    project().NewProject(true, false);
    ASSERT_TRUE(board().FirstSlideEmpty);

    answers = {IDYES};
    // The order matters: the backup is restored first and the activation handler runs after it.
    // Starting an empty project there would leave one placeholder slide instead of two and set
    // FirstSlideEmpty again.
    form->RestoreBackupAtFirstShow();
    form->TimerOnActivateTimer();
    // One question in all: the activation does not ask a second time.
    EXPECT_EQ(asked, QStringList{MSG_QUE_CREATE_BACKUP});
    EXPECT_EQ(SlideContainer->Count(), 2) << "the backup's slides";
    EXPECT_FALSE(board().FirstSlideEmpty);
    EXPECT_TRUE(project().IsModified);
    // The backup lies in the shared data folder, where other tests would find it.
    QFile::remove(lastProjectBackup());
}

TEST_F(ProjectFiles, FirstActivationStartsAnEmptyProject) {
    addPictures(2);
    // Page 3 is chosen so that arriving at page 0 is a visible change.
    form->SetActivePage(3);
    form->TimerOnActivateTimer();
    EXPECT_EQ(frames().Count(), 0);
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_TRUE(board().FirstSlideEmpty);
    EXPECT_FALSE(project().IsModified);
    EXPECT_EQ(form->ActivePage(), 0) << "the add page";
}

// Puts the test between the project and the system: the start of the converter is recorded, the
// clock moves only when a test moves it, and the window handle is fixed. StartVideoEncoding can
// then be checked by its arguments alone, and a test that wants a real process puts the saved
// start function back.
class ProjectExport : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // A converter that records its arguments, one a line.
        converter = converterDir.file(QStringLiteral("Castmill"));
        // The script prints its working folder and then each argument on its own line, so a file
        // name broken at a space or a quote would show up as additional lines.
        ASSERT_TRUE(wctest::writeFileBytes(
            converter, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                       "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n"));
        // A newly written file has no execute permission, and the system would refuse to start it.
        QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        project().ConverterProgram = converter;
        project().SteadyClockMs = [this] { return now; };
        project().HostWindowHandle = [] { return qint64(4242); };
        // Kept before it is replaced below, so a test can still launch the script for real.
        realStart = project().StartDetached;
        project().StartDetached = [this](const QString& Program, const QStringList& Arguments,
                                         const QString& Folder) {
            EXPECT_EQ(Program, converter);
            // The folder goes first, in the same layout as the script's own record, so both can be
            // checked in the same way.
            starts << QStringList{Folder} + Arguments;
            return true;
        };
    }
    QList<QStringList> starts;
    // Takes its type from the member itself, so it follows a change of that signature.
    decltype(TActionsProject::StartDetached) realStart;
    // The arguments the converter itself received (its working folder first).
    QStringList converterReceived() {
        const QString record = converterDir.file(QStringLiteral("args.txt"));
        // The converter runs on its own, so its record appears some time after the start. If the
        // wait runs out, opening fails and an empty list is returned.
        wctest::waitFor([&] { return QFileInfo::exists(record); }); // renamed into place once written
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        f.close();
        // Removed so that another call waits for a new record instead of reading this one again.
        QFile::remove(record);
        // The script ends its last line with a line break, so splitting leaves one empty piece at
        // the end.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    wctest::TempDir converterDir;
    QString converter;
    int64_t now = 1000;
};

TEST_F(ProjectExport, ArgumentListsPerMode) {
    const QString file = QStringLiteral("/tmp/My \"best\" show.qvxp");
    // The name stays one list element with its quotes as they are, since no command line is put
    // together here. Mode 0 passes no word, modes 1 to 3 put theirs before the window handle, and
    // an unknown mode gives an empty list.
    EXPECT_EQ(ConverterArguments(file, 77, 0), (QStringList{file, "77"}));
    EXPECT_EQ(ConverterArguments(file, 77, 1), (QStringList{file, "avi", "77"}));
    EXPECT_EQ(ConverterArguments(file, 77, 2), (QStringList{file, "dvd", "77"}));
    EXPECT_EQ(ConverterArguments(file, 77, 3), (QStringList{file, "web", "77"}));
    EXPECT_TRUE(ConverterArguments(file, 77, 4).isEmpty());
}

TEST_F(ProjectExport, PlaceholderAloneStartsNothing) {
    // No picture has been added, so the show holds just its placeholder slide; the request ends
    // without a start and without a message.
    project().StartVideoEncoding(0);
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ProjectExport, UnsavedProjectGoesAsTheNextFreeTempProject) {
    addPictures(1);
    const QString tempFolder =
        (AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder()) + QStringLiteral("Temp/");
    // Occupies the first temporary name, so the next free one is TempProject_0.tmp. A leftover of
    // that name is removed, or the number would move on to 1.
    ASSERT_TRUE(touch(tempFolder + QStringLiteral("TempProject.tmp")));
    QFile::remove(tempFolder + QStringLiteral("TempProject_0.tmp"));

    project().StartVideoEncoding(1);
    ASSERT_EQ(starts.size(), 1);
    // Taking the entry out leaves the list empty, so the checks below see only later requests.
    const QStringList args = starts.takeFirst();
    // Folder, file, mode word and window handle.
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0], converterDir.path()); // the converter's folder is its working folder
    EXPECT_EQ(args[1], tempFolder + QStringLiteral("TempProject_0.tmp"));
    EXPECT_EQ(args.mid(2), (QStringList{"avi", "4242"}));
    EXPECT_GT(QFileInfo(args[1]).size(), 0);
    // The temporary save must leave no trace in the project: it stays unnamed and the recent list
    // stays empty.
    EXPECT_TRUE(project().ProjectFile.isEmpty());
    EXPECT_TRUE(project().RecentProjects.isEmpty());

    // A second request 400 ms later starts nothing; 600 ms after the first one does.
    now += 400;
    project().StartVideoEncoding(3);
    EXPECT_TRUE(starts.isEmpty());
    // The clock stood at 1000 for the first start, so the request at 1400 was refused and the one
    // at 1600 passes. That is only 200 ms after the refused request, so a refusal does not restart
    // the waiting time.
    now += 200;
    project().StartVideoEncoding(3);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().mid(2), (QStringList{"web", "4242"}));
    QFile::remove(tempFolder + QStringLiteral("TempProject.tmp"));
    QFile::remove(tempFolder + QStringLiteral("TempProject_0.tmp"));
    QFile::remove(tempFolder + QStringLiteral("TempProject_1.tmp"));
}

TEST_F(ProjectExport, SavedProjectIsSavedAndHandedOverQuotesAndAll) {
    addPictures(1);
    const QString file = dir.file(QStringLiteral("My \"best\" show.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return file; };
    ASSERT_TRUE(project().SaveProject(true, false));
    // Makes the project unsaved again, so the cleared flag at the end proves that it was saved
    // before being handed over.
    project().IsModified = true;
    // The real start: the converter gets the name as one argument.
    project().StartDetached = realStart;
    project().StartVideoEncoding(0);
    // Mode 0 adds no mode word, so the record has three lines: the working folder, the file and
    // the window handle.
    EXPECT_EQ(converterReceived(), (QStringList{converterDir.path(), file, "4242"}));
    EXPECT_FALSE(project().IsModified);
}

TEST_F(ProjectExport, MissingOrRefusedConverter) {
    addPictures(1);
    // This path was never created. The missing program is reported with a message, and the start
    // function is not called.
    project().ConverterProgram = converterDir.file(QStringLiteral("Nothing"));
    project().StartVideoEncoding(0);
    EXPECT_EQ(asked, QStringList{MSG_ERR_NOT_FOUND_QVXEXE});
    EXPECT_TRUE(starts.isEmpty());

    project().ConverterProgram = converter;
    project().StartDetached = [](const QString&, const QStringList&, const QString&) { return false; };
    // Moves past the waiting time between two starts, so the next request is not dropped for
    // coming too soon.
    now += 1000;
    try {
        project().StartVideoEncoding(2);
        // Reached only if nothing was thrown. A start that the system refuses is reported by an
        // exception, unlike the missing program, which gives a message.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // Only the fixed beginning is compared, and the code that follows it is left open.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error OpenExe. Code: ")));
    }
}
