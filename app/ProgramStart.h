#pragma once
// The program's start: the application object, which hands every exception
// escaping an event handler to one exception hook; the debugger test; the
// check that the program stands in a complete installation of the host
// slideshow program; and the start-up sequence that follows the check.

#include <QApplication>

#include <exception>
#include <functional>

// Receives every exception that escapes the delivery of an event (null for
// an exception that is no std::exception). The default writes the log line
// and shows the message in an error box; the host window sets its own.
using TExceptionHandler = std::function<void(const std::exception* E)>;
void SetApplicationExceptionHandler(TExceptionHandler Handler);
void HandleApplicationException(const std::exception* E);

class TWipecrafterApplication : public QApplication {
    Q_OBJECT
public:
    TWipecrafterApplication(int& argc, char** argv);
    // Delivers the event; an exception is handed to the exception hook and
    // the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The tracer's process id in a /proc/<pid>/status text, 0 when none.
int TracerPidOf(const QByteArray& StatusText);
bool IsDebuggerAttached();

// The host program ("PictavioPRO", else "Vistaloom3D"), the converter
// ("Castmill", else "Castmill2") and the folder "Resources" stand in Folder.
bool CheckInstallation(const QString& Folder);

struct TProgramStartHooks {
    // The installation check's message box (text, flags, caption).
    std::function<int(const QString&, int, const QString&)> MessageBox;
    // Runs the window message loop until the main window closes; the
    // application's own loop when unset. Its result is the exit code.
    std::function<int()> RunLoop;
};

// When a run before this one ended unexpectedly (crashed or was killed: its
// marker is left, its process gone), says so once through the hooks' message
// box with where the log is, and logs each such run.
void ReportUnexpectedEnd(const TProgramStartHooks& Hooks);

// After the application object exists: the installation check (on failure the
// message, once, and exit code 1, before any start-up step), the report of a
// run before that ended unexpectedly, the splash's
// start-up steps, then the windows (the transition editor window, the hidden
// host window, the drag overlay) and the message loop until the transition
// editor window closes. Returns the exit code.
int StartProgram(const TProgramStartHooks& Hooks);
// The whole entry: interface texts, debugger test, application object,
// StartProgram. Returns the exit code: 1 also when a start step raised (the
// exception hook has reported it).
int RunProgram(int& argc, char** argv);
// The same with the caller's hooks (an unset message box shows the program's own).
int RunProgram(int& argc, char** argv, TProgramStartHooks Hooks);
