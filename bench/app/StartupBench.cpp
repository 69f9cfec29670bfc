// Start-up to the first window, as whole processes: the program (through
// StartupProbe: the whole start-up, ended when the transition editor window is
// exposed) against a bare Qt Widgets window (BareWindowProbe, ended the same
// way), both with the same settings folders, on the X display when DISPLAY is
// set (run it under Xvfb), else on Qt's offscreen platform. The runs alternate
// and the medians of their wall times, and of their CPU times, are compared;
// the first run of the program (which deploys the templates into a fresh data
// folder) is left out.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using benchruns::measure;
using benchruns::Usage;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9; // of each, alternating
std::vector<std::string> gEnv;

Usage run(const char* probe) {
    return measure({BenchBinDir() + "/" + probe}, gEnv);
}

// The program and the bare window run alternately, so a busy machine weighs
// on both alike; the medians of their wall times are the benchmark's, those
// of their CPU times (all threads) a second ratio from the same runs.
void BM_FirstWindow(benchmark::State& state) {
    std::vector<double> programCpu, bareCpu;
    auto timed = [](const char* probe, std::vector<double>& cpu) {
        const Usage usage = run(probe);
        cpu.push_back(usage.cpu);
        return usage;
    };
    benchruns::compare(
        state, kRuns, [&] { return timed("StartupProbe", programCpu); },
        [&] { return timed("BareWindowProbe", bareCpu); }, [](const Usage& u) { return u.wall; },
        "start-up to the first window: the program / a bare Qt window (median wall times)", "program_s",
        "bare_s");
    state.counters["program_cpu_s"] = benchruns::median(programCpu);
    state.counters["bare_cpu_s"] = benchruns::median(bareCpu);
    benchruns::ratios()["start-up to the first window: the program / a bare Qt window (median CPU times)"] =
        benchruns::median(programCpu) / benchruns::median(bareCpu);
}

BENCHMARK(BM_FirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const fs::path home = fs::temp_directory_path() / ("wc-startup-bench-" + std::to_string(getuid()));
    fs::create_directories(home / "tmp");
    gEnv = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
            "TMPDIR=" + (home / "tmp").string()};
    if (!std::getenv("DISPLAY")) gEnv.push_back("QT_QPA_PLATFORM=offscreen");
    if (!run("StartupProbe").ok) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchruns::printRatios();
    return 0;
}
