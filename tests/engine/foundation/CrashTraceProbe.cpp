// Probe of the crash trace: a run with the log, its temporary folder and the
// crash handlers as the program has them, that then ends as its argument
// says: "segv" (SIGSEGV raised), "overflow" (its stack runs out), "terminate"
// (an exception nobody catches), "wait" (until it is killed), "clean".
#include "CrashTrace.h"
#include "VeyLog.h"
#include "VeyTempManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

// Deep enough to run out of any stack; the pad keeps each frame large and
// the sum keeps the call from becoming a loop.
int deeper(long Depth) {
    volatile char pad[4096];
    pad[0] = char(Depth);
    return Depth <= 0 ? pad[0] : deeper(Depth - 1) + pad[0];
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    InitTempManager();
    // The run's temporary folder holds a file, as it would when it crashed.
    const QString leftover = TempManager->AddFile(QStringLiteral(".png"));
    if (FILE* f = std::fopen(qPrintable(leftover), "w")) std::fclose(f);
    InstallCrashTrace(AppLog->LogFileName(), AppLog->AppDataPath);
    std::printf("pid %d\ntemp %s\nready\n", int(::getpid()), qPrintable(TempManager->TempPath()));
    std::fflush(stdout);
    if (!std::strcmp(mode, "segv")) std::raise(SIGSEGV);
    if (!std::strcmp(mode, "overflow")) return deeper(std::atol("1000000000"));
    if (!std::strcmp(mode, "terminate")) throw std::runtime_error("nobody catches this");
    if (!std::strcmp(mode, "wait"))
        for (;;)
            ::pause();
    return 0;
}
