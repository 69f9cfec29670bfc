// Start-up to the first window, as whole processes: the program (through
// StartupProbe: the whole start-up, ended when the transition editor window is
// shown) against a bare Qt Widgets window (BareWindowProbe), both on Qt's
// offscreen platform with the same settings folders. The runs alternate and
// their medians are compared; the first run of the program (which deploys the
// templates into a fresh data folder) is left out.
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

constexpr int kRuns = 9; // of each, alternating
std::vector<std::string> gEnv;

Usage run(const char* probe) {
    return measure({BenchBinDir() + "/" + probe}, gEnv);
}

// The program and the bare window run alternately, so a busy machine weighs
// on both alike; the medians of their wall times are compared.
void BM_FirstWindow(benchmark::State& state) {
    benchruns::compare(
        state, kRuns, [] { return run("StartupProbe"); }, [] { return run("BareWindowProbe"); },
        [](const Usage& u) { return u.wall; },
        "start-up to the first window: the program / a bare Qt window (median wall times)", "program_s",
        "bare_s");
}

BENCHMARK(BM_FirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
    benchruns::printRatios();
    return 0;
}
