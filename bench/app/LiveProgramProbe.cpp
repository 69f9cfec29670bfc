// The program as the user runs it, left alone: with "editor" the transition
// list's "New" button is pressed and the slide editor stays open and paused;
// with "list" the program stays on its transition list. After a settling
// time the probe measures its own process's CPU time (all threads, from
// /proc/self/stat) over a window of wall time and writes the share of one
// core to the file named by its second argument. With "exit" it closes the
// main window after the settling time instead, writes the moment it did
// (CLOCK_MONOTONIC seconds) and lets the program end as it ends for the user.
#include "ProgramStart.h"

#include "BenchPaths.h"
#include "MonotonicStamp.h"
#include "ProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kSettleMs = 4000;
constexpr int kWindowMs = 15000;

// User plus system time of the whole process, in seconds.
double processCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces: state is field 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

QString gOut;
bool gEditor = false;
bool gExit = false;
double gCpu0 = 0;
std::chrono::steady_clock::time_point gWall0;

void finish() {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - gWall0).count();
    const double share = (processCpuSeconds() - gCpu0) / wall;
    QFile file(gOut);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::number(share, 'g', 6));
    file.close();
    _exit(0); // what is measured is the open, idle program, not its exit
}

void measure() {
    gCpu0 = processCpuSeconds();
    gWall0 = std::chrono::steady_clock::now();
    QTimer::singleShot(kWindowMs, [] { finish(); });
}

// Waits until the editor (a modal window) is shown, then settles and measures.
void waitForEditor(int triesLeft) {
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown = shown || (top->isVisible() && top->inherits("TFormEditor"));
    if (shown) {
        QTimer::singleShot(kSettleMs, [] { measure(); });
        return;
    }
    if (triesLeft == 0) {
        std::fprintf(stderr, "the editor did not open\n");
        _exit(2);
    }
    QTimer::singleShot(100, [triesLeft] { waitForEditor(triesLeft - 1); });
}

void closeMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QAbstractButton*>(QStringLiteral("ButtonNew"))) {
            WriteMonotonicStamp(gOut.toStdString());
            top->close();
            return;
        }
    std::fprintf(stderr, "no main window\n");
    _exit(3);
}

void pressNew() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* button = top->findChild<QAbstractButton*>(QStringLiteral("ButtonNew"));
        if (button && button->isVisible() && button->isEnabled()) {
            QTimer::singleShot(0, [] { waitForEditor(600); });
            button->click(); // modal: the editor's own loop runs from here
            return;
        }
    }
    std::fprintf(stderr, "no New button\n");
    _exit(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    gEditor = std::string(argv[1]) == "editor";
    gExit = std::string(argv[1]) == "exit";
    gOut = QString::fromLocal8Bit(argv[2]);
    SetProgramFolder(QString::fromStdString(BenchProgramDir()) + QLatin1Char('/'));
    int qtArgc = 1;
    TProgramStartHooks hooks;
    hooks.RunLoop = [] {
        if (gExit)
            QTimer::singleShot(kSettleMs, [] { closeMainWindow(); });
        else if (gEditor)
            QTimer::singleShot(kSettleMs, [] { pressNew(); });
        else
            QTimer::singleShot(kSettleMs, [] { measure(); });
        return QApplication::exec();
    };
    return RunProgram(qtArgc, argv, hooks);
}
