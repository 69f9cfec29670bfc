// Start-up to the first window, as whole processes: the program (through
// StartupProbe: the whole start-up, ended when the transition editor window is
// shown) against a bare Qt Widgets window (BareWindowProbe), both on Qt's
// offscreen platform with the same settings folders. The runs alternate; the
// first run of the program (which deploys the templates into a fresh data
// folder) is left out.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using benchruns::measure;
using benchruns::Usage;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gEnv;

Usage run(const char* probe) {
    return measure({BenchBinDir() + "/" + probe}, gEnv);
}

void timeRuns(benchmark::State& state, const char* probe) {
    for (auto _ : state) {
        const Usage u = run(probe);
        if (!u.ok) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(u.wall);
    }
}

void BM_ProgramFirstWindow(benchmark::State& state) {
    timeRuns(state, "StartupProbe");
}
void BM_BareQtWindow(benchmark::State& state) {
    timeRuns(state, "BareWindowProbe");
}

BENCHMARK(BM_ProgramFirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    const fs::path home = fs::temp_directory_path() / ("wc-startup-bench-" + std::to_string(getuid()));
    fs::create_directories(home / "tmp");
    gEnv = {"HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "TMPDIR=" + (home / "tmp").string(),
            "QT_QPA_PLATFORM=offscreen"};
    if (!run("StartupProbe").ok) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ProgramFirstWindow", "BM_BareQtWindow",
                        "start-up to the first window: the program / a bare Qt window");
    return 0;
}
