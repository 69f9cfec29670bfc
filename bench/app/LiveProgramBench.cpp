// The program as the user has it, as whole processes with a private home.
// The paused slide editor: the built program started with its window shown,
// "New" pressed and the editor left alone, against the same program left
// alone on its transition list; each probe measures its own CPU share of one
// core over the same wall time. The exit: from the main window's close to
// the end of the process, against a bare Qt window's. The runs alternate and
// their medians are compared. Under Xvfb when DISPLAY is set, else offscreen.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "MonotonicStamp.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using benchruns::measure;
using benchruns::Usage;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3; // of each, alternating
std::vector<std::string> gEnv;
fs::path gHome;

// The share of one core the probe measured in its window (in Usage::cpu).
Usage run(const char* mode) {
    const std::string out = (gHome / (std::string("share-") + mode)).string();
    fs::remove(out);
    Usage usage = measure({BenchBinDir() + "/LiveProgramProbe", mode, out}, gEnv);
    std::ifstream in(out);
    double share = -1;
    usage.ok = usage.ok && (in >> share) && share >= 0;
    usage.cpu = share;
    return usage;
}

void BM_PausedEditorInTheProgram(benchmark::State& state) {
    benchruns::compare(
        state, kRuns, [] { return run("editor"); }, [] { return run("list"); },
        [](const Usage& u) { return u.cpu; },
        "CPU share: the program with its paused editor open / on its transition list", "editor_core_share",
        "list_core_share");
}

BENCHMARK(BM_PausedEditorInTheProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Seconds from the close the probe wrote down to the end of its process (in Usage::wall).
Usage exitRun(const std::vector<std::string>& probe) {
    const std::string out = (gHome / "closed-at").string();
    fs::remove(out);
    std::vector<std::string> arguments = probe;
    arguments.push_back(out);
    Usage usage = measure(arguments, gEnv);
    const double ended = MonotonicSeconds();
    std::ifstream in(out);
    double closed = 0;
    usage.ok = usage.ok && (in >> closed) && closed > 0;
    usage.wall = ended - closed;
    return usage;
}

void BM_ProgramExit(benchmark::State& state) {
    benchruns::compare(
        state, kRuns,
        [] {
            return exitRun({BenchBinDir() + "/LiveProgramProbe", "exit"});
        },
        [] {
            return exitRun({BenchBinDir() + "/BareWindowProbe", "exit"});
        },
        [](const Usage& u) { return u.wall; },
        "exit after the main window closed: the program / a bare Qt window", "program_s", "bare_s");
}

BENCHMARK(BM_ProgramExit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    gHome = fs::temp_directory_path() / ("wc-paused-editor-bench-" + std::to_string(getuid()));
    fs::create_directories(gHome / "tmp");
    gEnv = {"HOME=" + gHome.string(), "XDG_CONFIG_HOME=" + (gHome / "config").string(),
            "XDG_DATA_HOME=" + (gHome / "data").string(), "XDG_CACHE_HOME=" + (gHome / "cache").string(),
            "TMPDIR=" + (gHome / "tmp").string()};
    if (!std::getenv("DISPLAY")) gEnv.push_back("QT_QPA_PLATFORM=offscreen");
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchruns::printRatios();
    return 0;
}
