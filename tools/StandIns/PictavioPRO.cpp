// Stand-in for the host slideshow program: a complete installation has it
// beside the program. Like the real host, it opens a main window handle that
// other programs of the same user can send messages to, and leaves that
// handle in the shared settings key (MainForm_LastHandle) for the transition
// editor. It prints one line for every change notice (message 1265) and
// answers it with 1. It runs until it is interrupted or terminated, then
// removes the handle from the settings.
//
//   PictavioPRO [--silent]
//
// --silent: the window takes messages but never answers them (to try the
// sender's time-out).
#include "SharedSettingsKey.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr quint32 kTransitionsChanged = WM_USER + 241; // 1265
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool silent = app.arguments().contains(QStringLiteral("--silent"));
    if (::pipe(signalPipe) != 0) return 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    int notices = 0;
    const HWND handle = AllocateWindowHandle(
        [&](TMessage& message) {
            if (message.Msg != kTransitionsChanged) return;
            if (silent) {
                // Holds the sender until it gives up.
                ::sleep(30);
                return;
            }
            std::printf("PictavioPRO: the user's transitions changed (message 1265, notice %d)\n", ++notices);
            std::fflush(stdout);
            message.Result = 1;
        },
        {kTransitionsChanged});
    if (WindowEndpointName(handle).isEmpty()) {
        std::fputs("PictavioPRO: no private folder for window messages\n", stderr);
        return 1;
    }
    WriteHostWindowHandle(handle);
    std::printf(
        "PictavioPRO: stand-in of the host slideshow program, window %lld, waiting for change notices\n",
        static_cast<long long>(handle));
    std::fflush(stdout);
    const int code = app.exec();
    // Only our own handle is taken away: a newer host may have replaced it.
    if (ReadHostWindowHandle() == handle) DeleteHostWindowHandle();
    DeallocateWindowHandle(handle);
    std::puts("PictavioPRO: ended");
    return code;
}
