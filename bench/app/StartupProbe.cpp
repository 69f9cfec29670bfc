// The program started as the user starts it, ended the moment its first
// window is on screen (exposed and drawn): what the start-up benchmark times
// as a whole process. The program folder is the build's (bin).
#include "CrashTrace.h"
#include "DlgWipecrafter.h"
#include "ProgramStart.h"

#include "BenchPaths.h"
#include "FirstExposed.h"
#include "ProgramFolder.h"

#include <QString>

#include <unistd.h>

int main(int argc, char** argv) {
    SetProgramFolder(QString::fromStdString(BenchProgramDir()) + QLatin1Char('/'));
    TProgramStartHooks hooks;
    hooks.RunLoop = [] {
        if (FormWipecrafter) WaitUntilExposed(*FormWipecrafter);
        // The first window is up: nothing after it is start-up. The run ends
        // as a finished one, or the next run would stop at the message about
        // a run that ended unexpectedly.
        EndCrashTrace();
        _exit(0);
        return 0;
    };
    return RunProgram(argc, argv, hooks);
}
