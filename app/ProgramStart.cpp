#include "ProgramStart.h"

#include "AppWiring.h"
#include "CommonUtils.h"
#include "CrashTrace.h"
#include "DlgCutMusic.h"
#include "DlgDragDrop.h"
#include "DlgWipecrafter.h"
#include "Exception.h"
#include "FacesLibrary.h"
#include "FontsBox.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "LoaderSplash.h"
#include "Localization.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <malloc.h>

namespace {

TExceptionHandler& exceptionHandler() {
    static TExceptionHandler handler;
    return handler;
}

void defaultExceptionHandler(const std::exception* E) {
    const QString text = E ? ExceptionMessage(*E) : QStringLiteral("Unknown exception");
    if (AppLog) {
        if (E)
            AppLog->LogE(*E);
        else
            AppLog->LogW(text);
    }
    ShowMessageBox(text, MB_ICONERROR);
}

bool anyFileExists(const QString& Folder, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (QFileInfo(Folder + QLatin1String(name)).isFile()) return true;
    return false;
}

// What is not there yet, said once at start so a user running from a
// terminal knows why some commands are unavailable.
void reportMissingParts() {
    if (!TransitionEditorAvailable())
        std::puts("Wipecrafter: no slide editor is built in yet: New and Edit stay disabled.");
    std::puts("Wipecrafter: video export is not available.");
    std::fflush(stdout);
}

} // namespace

void SetApplicationExceptionHandler(TExceptionHandler Handler) {
    exceptionHandler() = std::move(Handler);
}

void HandleApplicationException(const std::exception* E) {
    // A settings save that failed has told the user itself, once for a run
    // of failures: its exception only ended the handler that saved.
    if (E && dynamic_cast<const ESettingsWriteError*>(E)) {
        if (AppLog) AppLog->LogE(*E);
        return;
    }
    try {
        if (exceptionHandler())
            exceptionHandler()(E);
        else
            defaultExceptionHandler(E);
    } catch (...) {
        // The hook itself failing must not end the program.
    }
}

TWipecrafterApplication::TWipecrafterApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TWipecrafterApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleApplicationException(&e);
    } catch (...) {
        HandleApplicationException(nullptr);
    }
    return false;
}

int TracerPidOf(const QByteArray& StatusText) {
    for (const QByteArray& line : StatusText.split('\n')) {
        if (!line.startsWith("TracerPid:")) continue;
        bool ok = false;
        const int pid = line.mid(10).trimmed().toInt(&ok);
        return ok ? pid : 0;
    }
    return 0;
}

bool IsDebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    return TracerPidOf(status.readAll()) != 0;
}

void ReportUnexpectedEnd(const TProgramStartHooks& Hooks) {
    if (!AppLog || AppLog->AppDataPath.isEmpty()) return;
    const std::vector<TUnexpectedEnd> ends = TakeUnexpectedEnds(AppLog->AppDataPath);
    if (ends.empty()) return;
    for (const TUnexpectedEnd& end : ends)
        AppLog->LogW(QStringLiteral("The run of process %1 ended unexpectedly (%2)")
                         .arg(end.Pid)
                         .arg(end.Cause.isEmpty() ? QStringLiteral("no report: killed") : end.Cause));
    // One message, however many runs it was.
    if (Hooks.MessageBox)
        Hooks.MessageBox(QString(MSG_ERR_UNEXPECTED_END)
                             .replace(QLatin1String("%s"), QDir::toNativeSeparators(AppLog->LogFileName())),
                         MB_ICONWARNING, QString());
}

bool CheckInstallation(const QString& Folder) {
    return anyFileExists(Folder, {"PictavioPRO", "Vistaloom3D"}) &&
           anyFileExists(Folder, {"Castmill", "Castmill2"}) &&
           QFileInfo(Folder + QStringLiteral("Resources")).isDir();
}

int StartProgram(const TProgramStartHooks& Hooks) {
    if (!CheckInstallation(ProgramFolder())) {
        // The one message for all three cases; the exit code tells whoever
        // started the program that it did not run.
        if (Hooks.MessageBox) Hooks.MessageBox(MSG_ERR_BAD_WIPECRAFTER_PATH, MB_ICONINFORMATION, QString());
        return 1;
    }
    ReportUnexpectedEnd(Hooks);
    ShowLoaderSplash();
    int exitCode = 0;
    {
        // The transition editor window is the main window; the host window
        // behind it is created hidden (never shown) and owns the engine's
        // controllers; the drag overlay waits hidden. Closing the main window
        // ends the loop; they go in reverse order. The one music-cutting
        // window comes last and serves every caller for the whole run.
        TFormWipecrafter formWipecrafter;
        TMainForm mainForm;
        TDragDropForm dragDropForm;
        TFormCutMusic formCutMusic;
        FormCutMusic = &formCutMusic;
        WireMainWindow(&formWipecrafter);
        reportMissingParts();
        formWipecrafter.show();
        exitCode = Hooks.RunLoop ? Hooks.RunLoop() : QApplication::exec();
        // Should the window never have been shown, the splash still goes.
        CloseLoaderSplash();
        WireMainWindow(nullptr);
    }
    DestroyTextureGroups();
    FreeLastFontsManager();
    // While the libraries it uses are still whole (not from a static's destructor).
    FreeFacesLibrary();
    return exitCode;
}

int RunProgram(int& argc, char** argv) {
    return RunProgram(argc, argv, {});
}

int RunProgram(int& argc, char** argv, TProgramStartHooks hooks) {
    // First of all, so that a crash anywhere later leaves its trace in the
    // log; the run's marker goes at exit.
    if (AppLog) InstallCrashTrace(AppLog->LogFileName(), AppLog->AppDataPath);
    // Fixed allocator thresholds instead of the adaptive ones: after a large
    // picture is freed the adaptive rule lets each thread's heap keep up to
    // 64 MB free at its end for good. Blocks of 8 MB and more (decoded
    // photos, full-HD frames, their staging copies) are mapped on their own
    // and given back when freed. A heap gives back what lies free at its end
    // beyond 1 MB: the allocator's trim on request does not reach the end
    // of a heap other than the main one; at 16 MB, with the default heaps, a
    // session with ten video layers kept about 200 MB free after it.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    // Two heaps for all threads instead of the allocator's eight a core: with
    // its default, each clip's decoder threads take heaps of their own and
    // keep their free ends after the clip closes (a session of every layer
    // kind left 164 MB on the list against 57 MB before it; 77 MB with two).
    // One, two, four and eight heaps left the same; of those, two was the
    // smallest whose export and ten-layer playback stayed within the
    // default's spread in every run (one heap made the export 1.18-1.24x
    // slower in three runs of four). Figures: docs/BUILD-TIMES.md. A count
    // given in the environment is left to stand: the heap benchmarks set it.
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 2);
    InitInterfaceTexts();
    if (IsDebuggerAttached() && AppLog)
        AppLog->LogI(QStringLiteral("Debugger attached: no report of leaked memory at shutdown."));
    TWipecrafterApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(ProgramTitle);
    // The language was chosen before the application existed.
    ApplyQtTranslations();
    RestoreLastFileDialogFolder();
    // Documents carry doubles with "." whatever the user's region: they are
    // shared between machines, and their readers take "." and "," alike.
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    // The document's layer classes, before any show is read or written.
    WireProgram();
    if (!hooks.MessageBox)
        hooks.MessageBox = [](const QString& text, int flags, const QString& caption) {
            return ShowMessageBox(text, flags, caption);
        };
    // A start step that fails (other than the template deployment, which
    // goes on without) ends the program with the reason logged and shown.
    try {
        return StartProgram(hooks);
    } catch (const std::exception& e) {
        HandleApplicationException(&e);
    } catch (...) {
        HandleApplicationException(nullptr);
    }
    CloseLoaderSplash();
    return 1;
}
