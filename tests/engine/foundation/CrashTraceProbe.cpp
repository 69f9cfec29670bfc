// Probe of the crash trace: a run with the log, its temporary folder and the
// crash handlers as the program has them, that then ends as its argument
// says: "segv" (SIGSEGV raised), "overflow" (its stack runs out), "terminate"
// (an exception nobody catches), "loader-lock" (SIGSEGV raised while another
// thread is inside dlopen, holding the dynamic loader's lock), "wait" (until
// it is killed), "clean".
#include "CrashTrace.h"
#include "VeyLog.h"
#include "VeyTempManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Deep enough to run out of any stack; the pad keeps each frame large and
// the sum keeps the call from becoming a loop.
int deeper(long Depth) {
    volatile char pad[4096];
    pad[0] = char(Depth);
    return Depth <= 0 ? pad[0] : deeper(Depth - 1) + pad[0];
}

// Returns once another thread is inside dlopen of a library that never
// finishes loading, so that it holds the loader's lock for good.
void holdTheLoaderLock() {
    int inside[2];
    if (::pipe(inside) != 0) std::exit(3);
    ::setenv("WC_LOADER_STALL_FD", std::to_string(inside[1]).c_str(), 1);
    // Built beside this probe.
    const std::string library =
        std::filesystem::canonical("/proc/self/exe").parent_path() / "libLoaderStall.so";
    std::thread([library] {
        if (!::dlopen(library.c_str(), RTLD_NOW)) std::fprintf(stderr, "not loaded: %s\n", ::dlerror());
        std::exit(3);
    }).detach();
    char byte = 0;
    while (::read(inside[0], &byte, 1) < 0) {
    }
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
    if (!std::strcmp(mode, "loader-lock")) {
        holdTheLoaderLock();
        std::raise(SIGSEGV);
    }
    if (!std::strcmp(mode, "overflow")) return deeper(std::atol("1000000000"));
    if (!std::strcmp(mode, "terminate")) throw std::runtime_error("nobody catches this");
    if (!std::strcmp(mode, "wait"))
        for (;;)
            ::pause();
    return 0;
}
