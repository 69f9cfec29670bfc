// The export of a show as PNG frames, as whole processes: RenderShow drawing
// 75 frames of 1920 x 1080 (a still slide for two seconds, then a one-second
// cross-fade) and writing them as PNG, against the ffmpeg tool's xfade filter
// making the same 75 frames from the two slides as RenderShow draws them and
// writing them as PNG at the same compression (zlib level 6, the filter
// chosen per row, as libpng does by default). Both may use every core they
// are allowed. Also RenderShow's fixed cost: the whole run for one frame.
// Runs alternate between the two, so a busy machine weighs on both alike, and
// the medians are compared.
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

constexpr int kFrames = 75;
constexpr int kRuns = 5; // of each, alternating
const std::string kWidth = "1920", kHeight = "1080";

std::string gRenderShow, gFolder, gStills[2];

std::string freshFolder(const std::string& name) {
    const fs::path folder = fs::path(gFolder) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

Usage renderShow(int frames, std::vector<std::string> env = {}) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return measure({gRenderShow, freshFolder("ours"), std::to_string(frames), kWidth, kHeight}, env);
}

Usage ffmpegXfade() {
    return measure({"ffmpeg",
                    "-nostdin",
                    "-loglevel",
                    "error",
                    "-loop",
                    "1",
                    "-t",
                    "3",
                    "-framerate",
                    "25",
                    "-i",
                    gStills[0],
                    "-loop",
                    "1",
                    "-t",
                    "3",
                    "-framerate",
                    "25",
                    "-i",
                    gStills[1],
                    "-filter_complex",
                    "[0][1]xfade=transition=fade:duration=1:offset=2,format=rgb24",
                    "-frames:v",
                    std::to_string(kFrames),
                    "-compression_level",
                    "6",
                    "-pred",
                    "mixed",
                    freshFolder("peer") + "/frame_%04d.png"});
}

// Ours and the peer run alternately, so a busy machine weighs on both alike;
// the medians of their wall times are compared.
void BM_ExportPng1080(benchmark::State& state) {
    benchruns::compare(
        state, kRuns, [] { return renderShow(kFrames); }, ffmpegXfade, [](const Usage& u) { return u.wall; },
        "export of 75 frames 1920 x 1080 as PNG: RenderShow / ffmpeg xfade (median wall times)",
        "renderShow_s");
}
// The same export with 1, 2, 4 and 8 allocator heaps and the allocator's
// default, runs alternating (the program's heap count is chosen by this, the
// editor's playback of video layers and the memory a session leaves).
void BM_ExportPng1080Heaps(benchmark::State& state) {
    benchruns::ArenaSeries wall;
    const auto run = [&](int i) {
        const Usage u = renderShow(kFrames, benchruns::withArenas({}, benchruns::kArenaCounts[i]));
        wall.runs[i].push_back(u.wall);
        return u.ok;
    };
    if (!benchruns::alternateArenas(state, kRuns, run)) return;
    state.SetIterationTime(benchruns::median(wall.runs[benchruns::kArenaSettings - 1]));
    wall.report(state, "export of 75 frames 1920 x 1080 as PNG, wall", "wall_s", "s");
}
void BM_RenderShowOneFrame(benchmark::State& state) {
    for (auto _ : state) {
        const Usage u = renderShow(1);
        if (!u.ok) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(u.wall);
        state.counters["cpu_s"] = u.cpu;
    }
}

BENCHMARK(BM_ExportPng1080)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExportPng1080Heaps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RenderShowOneFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    gRenderShow = (fs::path(BenchBinDir()).parent_path() / "tools-bin" / "RenderShow").string();
    gFolder = (fs::temp_directory_path() / ("wc-export-bench-" + std::to_string(getuid()))).string();
    // The two slides as RenderShow draws them: its first frame and the first
    // frame after the cross-fade.
    const std::string stills = freshFolder("stills");
    if (!measure({gRenderShow, stills, std::to_string(kFrames + 1), kWidth, kHeight},
                 {"QT_QPA_PLATFORM=offscreen"})
             .ok) {
        std::fprintf(stderr, "RenderShow did not run (%s)\n", gRenderShow.c_str());
        return 1;
    }
    gStills[0] = stills + "/frame_0000.png";
    gStills[1] = stills + "/frame_0075.png";

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchruns::printRatios();
    std::printf("RenderShow fixed cost (one frame): %.2f s\n", reporter.time("BM_RenderShowOneFrame") / 1000);
    return 0;
}
