// The program as the user has it, as whole processes with a private home.
// The paused slide editor: the built program started with its window shown,
// "New" pressed and the editor left alone, against the same program left
// alone on its transition list; each probe measures its own CPU share of one
// core over the same wall time. The exit: from the main window's close to
// the end of the process, against a bare Qt window's. The runs alternate and
// their medians are compared. Under Xvfb when DISPLAY is set, else offscreen.
// Edit against New: a saved transition of twenty picture layers opened with
// "Edit" until the editor's first frame shows it loaded, against "New" with
// the same twenty pictures added in one go until the same. The memory given
// back: the resident size on the transition list before the editor and after
// it was opened, heavily edited (the twenty pictures, then one of 12000 x
// 9000) and closed. And a figure without a peer: what one picture added and
// deleted costs in the editor with its undo history open (unbounded by
// design, each change keeps a snapshot of the whole slide).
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

// Seconds the probe wrote (in Usage::wall).
Usage secondsRun(const char* mode) {
    const std::string out = (gHome / (std::string("seconds-") + mode)).string();
    fs::remove(out);
    Usage usage = measure({BenchBinDir() + "/LiveProgramProbe", mode, out}, gEnv);
    std::ifstream in(out);
    double seconds = 0;
    usage.ok = usage.ok && (in >> seconds) && seconds > 0;
    usage.wall = seconds;
    return usage;
}

bool gTemplateMade = false;

// The saved transition the Edit runs open, made once per run of the bench.
bool makeTemplate() {
    if (!gTemplateMade) {
        const std::string out = (gHome / "template-layers").string();
        fs::remove(out);
        const Usage usage = measure({BenchBinDir() + "/LiveProgramProbe", "make-template", out}, gEnv);
        std::ifstream in(out);
        int layers = 0;
        gTemplateMade = usage.ok && (in >> layers) && layers >= 20;
    }
    return gTemplateMade;
}

void BM_EditVersusNewWithLayers(benchmark::State& state) {
    if (!makeTemplate()) {
        state.SkipWithError("the transition of twenty layers was not made");
        return;
    }
    benchruns::compare(
        state, kRuns, [] { return secondsRun("edit-template"); }, [] { return secondsRun("new-layers"); },
        [](const Usage& u) { return u.wall; },
        "to the first frame: Edit of a saved transition of 20 picture layers / New with the same 20 added",
        "edit_s", "new_s");
}

BENCHMARK(BM_EditVersusNewWithLayers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResidentAfterEditorClosed(benchmark::State& state) {
    if (!makeTemplate()) {
        state.SkipWithError("the pictures were not made");
        return;
    }
    std::vector<double> before, after;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const std::string out = (gHome / "resident").string();
            fs::remove(out);
            const Usage usage = measure({BenchBinDir() + "/LiveProgramProbe", "memory", out}, gEnv);
            std::ifstream in(out);
            double a = 0, b = 0;
            if (!usage.ok || !(in >> a >> b) || a <= 0 || b <= 0) {
                state.SkipWithError("a run failed");
                return;
            }
            before.push_back(a);
            after.push_back(b);
        }
    }
    state.SetIterationTime(1);
    state.counters["before_MB"] = benchruns::median(before) / 1e6;
    state.counters["after_close_MB"] = benchruns::median(after) / 1e6;
    benchruns::ratios()["resident: after the heavily edited editor closed / on the list before it"] =
        benchruns::median(after) / benchruns::median(before);
}

BENCHMARK(BM_ResidentAfterEditorClosed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_UndoHistoryPerPictureCycle(benchmark::State& state) {
    if (!makeTemplate()) {
        state.SkipWithError("the pictures were not made");
        return;
    }
    for (auto _ : state) {
        const std::string out = (gHome / "undo-cycles").string();
        fs::remove(out);
        const Usage usage = measure({BenchBinDir() + "/LiveProgramProbe", "undo-cycles", out}, gEnv);
        std::ifstream in(out);
        double heap = 0, snapshots = 0, records = 0;
        if (!usage.ok || !(in >> heap >> snapshots >> records)) {
            state.SkipWithError("the run failed");
            return;
        }
        state.counters["heap_kB_per_cycle"] = heap / 1e3;
        state.counters["snapshots_kB_per_cycle"] = snapshots / 1e3;
        state.counters["records_per_cycle"] = records;
    }
    state.SetIterationTime(1);
}

BENCHMARK(BM_UndoHistoryPerPictureCycle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
