// The audio layer against the ffmpeg tool, both as whole processes started
// and timed the same way:
// - Waveform extraction of a 5-minute 44.1-kHz stereo MP3 by the single-range
//   extraction thread (AudioDrive extract) against `ffmpeg -i song.mp3 -ac 2
//   -ar 44100 -c:a pcm_s16le -f null -` decoding it to the same samples: wall
//   time.
// - Playing 60 s of it through the player on SDL's dummy driver (AudioDrive
//   play) against the tool decoding and converting those 60 s to the
//   device's floating-point samples: CPU seconds.
#include "BenchPaths.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using benchruns::compare;
using benchruns::measure;
using benchruns::Usage;

std::string song() {
    return benchruns::makeMedia(benchruns::benchFolder("wc-audio-bench"), "song.mp3",
                                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=300",
                                 "-f", "lavfi", "-i", "anoisesrc=d=300:c=pink:r=44100:a=0.2",
                                 "-filter_complex", "[0][1]amix=inputs=2,aformat=channel_layouts=stereo",
                                 "-c:a", "libmp3lame", "-b:a", "192k"});
}

void BM_ExtractWaves5Min(benchmark::State& state) {
    const std::string file = song();
    compare(
        state, 5,
        [&] {
            return measure({BenchBinDir() + "/AudioDrive", "extract", file, "300000"});
        },
        [&] {
            return measure({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", file, "-ac", "2", "-ar",
                            "44100", "-c:a", "pcm_s16le", "-f", "null", "-"});
        },
        [](const Usage& u) { return u.wall; }, "extract peaks of 5 min MP3 (ours / ffmpeg wall time)",
        "ours_s");
}

void BM_Play60sCpu(benchmark::State& state) {
    const std::string file = song();
    compare(
        state, 3,
        [&] {
            return measure({BenchBinDir() + "/AudioDrive", "play", file, "60000"}, {"SDL_AUDIODRIVER=dummy"});
        },
        [&] {
            return measure({"ffmpeg", "-nostdin", "-loglevel", "error", "-t", "60", "-i", file, "-ac", "2",
                            "-ar", "44100", "-c:a", "pcm_f32le", "-f", "null", "-"});
        },
        [](const Usage& u) { return u.cpu; }, "play 60 s of the MP3 (ours / ffmpeg CPU seconds)", "ours_s");
}

BENCHMARK(BM_ExtractWaves5Min)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Play60sCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchruns::printRatios();
    return 0;
}
