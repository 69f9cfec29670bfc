// Decoding every frame of a 1920x1080 H.264 clip of 10 s into BGR24 through
// libClipdeck.so (frame-at-time decodes, as the export of a show does), against
// `ffmpeg -threads N -i clip -pix_fmt bgr24 -f null -` with the same thread
// count: the library's decoder uses FFmpeg's automatic count, the number of
// processors plus one (at most 16), and the tool is given that number.
#include "Clipdeck.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrames = 250; // 10 s at 25 frames per second

// Runs a program with arguments (no shell); true when it exited 0.
bool run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string clipPath() {
    const auto folder = std::filesystem::temp_directory_path() / ("wc-clipdeck-bench-" + std::to_string(getuid()));
    std::filesystem::create_directories(folder);
    const auto clip = folder / "clip1080.mp4";
    if (!std::filesystem::exists(clip)) {
        const std::string partial = (folder / "clip1080.part.mp4").string();
        if (run({"ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                 "testsrc2=s=1920x1080:r=25:d=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                 partial}))
            std::filesystem::rename(partial, clip);
    }
    return clip.string();
}

int threadCount() {
    const int cpus = int(std::max(1u, std::thread::hardware_concurrency()));
    return cpus > 1 ? std::min(cpus + 1, 16) : 1;
}

std::atomic<int> gFrames{0};
bool countFrame(uint32_t, uint32_t, int32_t, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t) {
    benchmark::DoNotOptimize(pixels[size_t(width) * height * 3 - 1]);
    ++gFrames;
    return true;
}

struct Library {
    void* handle = dlopen(CLIPDECK_PATH, RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F bind(const char* name) {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
};

// Seconds for the library to decode and convert every frame; negative on failure.
double decodeWithLibrary(Library& lib, const std::u16string& clip, uint32_t key) {
    auto create = lib.bind<decltype(&createGraphBuilder)>("createGraphBuilder");
    auto init = lib.bind<decltype(&initTextureRenderer)>("initTextureRenderer");
    auto stop = lib.bind<decltype(&stopGraph)>("stopGraph");
    auto destroy = lib.bind<decltype(&destroyGraphBuilder)>("destroyGraphBuilder");
    auto disable = lib.bind<decltype(&disableLog)>("disableLog");
    if (!create || !init || !stop || !destroy || !disable)
        return -1;
    disable();
    uint8_t created = 0;
    gFrames = 0;
    const auto begin = std::chrono::steady_clock::now();
    create(key, 0, 0, countFrame, &created);
    if (!init(key, 0, 0, clip.c_str(), 0, 0, 1, 1, 1))
        return -1;
    for (int i = 0; i < kFrames; ++i)
        stop(key, 0, 0, float(i / 25.0 + 0.02), 1);
    destroy(key, 0, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return gFrames.load() >= kFrames - 1 ? seconds : -1;
}

double decodeWithFfmpeg(const std::string& clip) {
    const auto begin = std::chrono::steady_clock::now();
    const bool ok = run({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", std::to_string(threadCount()), "-i",
                         clip, "-pix_fmt", "bgr24", "-f", "null", "-"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return ok ? seconds : -1;
}

void BM_Decode1080pAgainstFfmpeg(benchmark::State& state) {
    const std::string clip = clipPath();
    const std::u16string clip16(clip.begin(), clip.end()); // the temporary path is ASCII
    Library lib;
    if (!lib.handle) {
        state.SkipWithError("libClipdeck.so not loaded");
        return;
    }
    double libraryTotal = 0, ffmpegTotal = 0;
    uint32_t key = 1;
    for (auto _ : state) {
        const double library = decodeWithLibrary(lib, clip16, key++);
        const double tool = decodeWithFfmpeg(clip);
        if (library < 0 || tool < 0) {
            state.SkipWithError("decoding failed");
            return;
        }
        state.SetIterationTime(library);
        libraryTotal += library;
        ffmpegTotal += tool;
    }
    state.counters["threads"] = threadCount();
    state.counters["library_s"] = benchmark::Counter(libraryTotal, benchmark::Counter::kAvgIterations);
    state.counters["ffmpeg_s"] = benchmark::Counter(ffmpegTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = libraryTotal / ffmpegTotal;
}
BENCHMARK(BM_Decode1080pAgainstFfmpeg)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
