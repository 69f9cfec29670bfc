// The program started as the user starts it, ended the moment its first
// window is shown and its events are handled: what the start-up benchmark
// times as a whole process. The program folder is the build's (bin).
#include "ProgramStart.h"

#include "BenchPaths.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

int main(int argc, char** argv) {
    SetProgramFolder(QString::fromStdString(BenchProgramDir()) + QLatin1Char('/'));
    TProgramStartHooks hooks;
    hooks.RunLoop = [] {
        QCoreApplication::processEvents();
        _exit(0); // the first window is up: nothing after it is start-up
        return 0;
    };
    return RunProgram(argc, argv, hooks);
}
