#pragma once
// Benchmarks that time whole processes: ours and a peer (usually the ffmpeg
// tool) started and measured the same way (wall time from spawn to exit, CPU
// time of the process and all its threads from wait4), runs alternating so
// that a busy machine weighs on both alike, medians compared.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace benchruns {

struct Usage {
    bool ok = false;
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of the process
};

// Runs a program (no shell) and measures it; ok when it exited 0.
inline Usage measure(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnv = {}) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    Usage usage;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return usage;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) < 0) return usage;
    usage.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    usage.cpu = double(ru.ru_utime.tv_sec) + ru.ru_utime.tv_usec / 1e6 + double(ru.ru_stime.tv_sec) +
                ru.ru_stime.tv_usec / 1e6;
    usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return usage;
}

// A folder of this user's for media kept between runs.
inline std::string benchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getuid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Made once with the ffmpeg tool into folder and kept between runs.
inline std::string makeMedia(const std::string& folder, const std::string& name,
                             const std::vector<std::string>& inputAndCodecs) {
    const std::string file = folder + "/" + name;
    if (!std::filesystem::exists(file)) {
        const std::string partial = folder + "/part-" + name;
        std::vector<std::string> args = {"ffmpeg", "-y", "-nostdin", "-loglevel", "error"};
        args.insert(args.end(), inputAndCodecs.begin(), inputAndCodecs.end());
        args.push_back(partial);
        if (measure(args).ok) std::filesystem::rename(partial, file);
    }
    return file;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The ratios to print after the table, by what they compare.
inline std::map<std::string, double>& ratios() {
    static std::map<std::string, double> r;
    return r;
}

// Runs ours and the peer `repetitions` times each, alternating, and reports
// the medians of what `pick` takes from each run (wall or CPU seconds) as
// the benchmark's time, its counters (named oursName and peerName) and a
// ratio printed at the end (the peer's counter named peerName).
template <class Pick>
void compare(benchmark::State& state, int repetitions, const std::function<Usage()>& ours,
             const std::function<Usage()>& peer, Pick pick, const std::string& what,
             const std::string& oursName = "library_s", const std::string& peerName = "ffmpeg_s") {
    std::vector<double> a, b;
    for (auto _ : state) {
        for (int i = 0; i < repetitions; ++i) {
            const Usage x = ours();
            const Usage y = peer();
            if (!x.ok || !y.ok) {
                state.SkipWithError("a run failed");
                return;
            }
            a.push_back(pick(x));
            b.push_back(pick(y));
        }
    }
    state.SetIterationTime(median(a));
    state.counters[oursName] = median(a);
    state.counters[peerName] = median(b);
    ratios()[what] = median(a) / median(b);
}

inline void printRatios() {
    for (const auto& [what, ratio] : ratios())
        std::printf("ratio %s: %.2f\n", what.c_str(), ratio);
}

} // namespace benchruns
