// libClipdeck.so against the ffmpeg tool, both as whole processes started and
// timed the same way (wall time from spawn to exit, CPU time of the process
// and all its threads from wait4):
// - Decoding every frame of a 1920x1080 H.264 clip of 10 s to BGR: the
//   library through its exports (ClipdeckDrive decode, frame-at-time decodes
//   as the export of a show does) against `ffmpeg -threads N -i clip -pix_fmt
//   bgr24 -f null -`. Both decode with FFmpeg's automatic thread count for
//   the processors they may use (processors + 1, at most 16): the tool is
//   given that number. Once on all processors, once under `taskset -c 0,1`.
// - CPU seconds of playing a 640x360 clip of 10 s with sound to its end at
//   normal speed (ClipdeckDrive play) against `ffmpeg -i clip -f null -`
//   decoding it.
// Runs alternate between the two peers and the medians are compared, so
// that a busy machine weighs on both alike.
#include "BenchPaths.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using benchruns::compare;
using benchruns::measure;
using benchruns::Usage;

std::string makeClip(const std::string& name, const std::vector<std::string>& inputAndCodecs) {
    return benchruns::makeMedia(benchruns::benchFolder("wc-clipdeck-bench"), name, inputAndCodecs);
}

std::string clip1080() {
    return makeClip("clip1080.mp4", {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-c:v", "libx264",
                                     "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

std::string clip360() {
    return makeClip("clip360.mp4", {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=10", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264",
                                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// FFmpeg's automatic decoding thread count for a process allowed `cpus` processors.
int autoThreads(int cpus) {
    return cpus > 1 ? std::min(cpus + 1, 16) : 1;
}

int allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Decodes every frame of the 1080p clip with both peers, `repetitions` times
// each, alternating; on processors 0 and 1 only when `twoCores`.
void decodeAgainstFfmpeg(benchmark::State& state, bool twoCores, const char* what) {
    const std::string clip = clip1080();
    const std::vector<std::string> pin =
        twoCores ? std::vector<std::string>{"taskset", "-c", "0,1"} : std::vector<std::string>{};
    const int threads = autoThreads(twoCores ? 2 : allowedCpus());
    std::vector<std::string> library = pin, tool = pin;
    library.insert(library.end(), {BenchBinDir() + "/ClipdeckDrive", "decode"});
    library.insert(library.end(), {clip, "250", "25"});
    tool.insert(tool.end(), {"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", std::to_string(threads),
                             "-i", clip, "-pix_fmt", "bgr24", "-f", "null", "-"});
    compare(
        state, 5, [&] { return measure(library); }, [&] { return measure(tool); },
        [](const Usage& u) { return u.wall; }, what);
    state.counters["threads"] = threads;
}

void BM_Decode1080pAllCores(benchmark::State& state) {
    decodeAgainstFfmpeg(state, false, "decode 1080p to BGR, all processors (library / ffmpeg wall time)");
}
void BM_Decode1080pTwoCores(benchmark::State& state) {
    decodeAgainstFfmpeg(state, true, "decode 1080p to BGR, taskset -c 0,1 (library / ffmpeg wall time)");
}

void BM_Play360pCpu(benchmark::State& state) {
    const std::string clip = clip360();
    compare(
        state, 3,
        [&] {
            return measure({BenchBinDir() + "/ClipdeckDrive", "play", clip, "10"}, {"SDL_AUDIODRIVER=dummy"});
        },
        [&] {
            return measure({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", clip, "-f", "null", "-"});
        },
        [](const Usage& u) { return u.cpu; }, "play 640x360 10 s to its end (library / ffmpeg CPU seconds)");
}

BENCHMARK(BM_Decode1080pAllCores)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1080pTwoCores)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Play360pCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchruns::printRatios();
    return 0;
}
