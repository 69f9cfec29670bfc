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
#include <iterator>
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

// The allocator heap counts the heap benchmarks compare, as MALLOC_ARENA_MAX
// in the environment of the process started (the program keeps a count
// given there); 0 is the allocator's own default, eight a core, given
// explicitly so that the program's choice does not stand in for it.
inline constexpr int kArenaCounts[] = {1, 2, 4, 8, 0};
constexpr int kArenaSettings = int(std::size(kArenaCounts));

inline std::string arenaName(int count) {
    return count == 0 ? "default" : std::to_string(count) + (count == 1 ? " heap" : " heaps");
}

inline std::vector<std::string> withArenas(std::vector<std::string> env, int count) {
    const long heaps = count > 0 ? count : 8 * sysconf(_SC_NPROCESSORS_ONLN);
    env.push_back("MALLOC_ARENA_MAX=" + std::to_string(heaps));
    return env;
}

// Runs `run(setting)` for every heap count, `rounds` times, each round in
// another order (rotated by one), so that a busy machine weighs on all alike;
// false from a run stops it all and marks the benchmark failed.
inline bool alternateArenas(benchmark::State& state, int rounds, const std::function<bool(int)>& run) {
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < kArenaSettings; ++i)
                if (!run((i + r) % kArenaSettings)) {
                    state.SkipWithError("a run failed");
                    return false;
                }
    return true;
}

// One figure over the heap counts: per count the median and the spread of its
// runs, printed as a table row per count with the ratio of medians to the
// default's, the ratios also kept with the others.
struct ArenaSeries {
    std::vector<double> runs[kArenaSettings];
    void report(benchmark::State& state, const std::string& what, const std::string& counter,
                const char* unit) const {
        std::printf("%s (median [min-max] of %zu runs, / default)\n", what.c_str(), runs[0].size());
        const double byDefault = median(runs[kArenaSettings - 1]);
        for (int i = 0; i < kArenaSettings; ++i) {
            const auto [lo, hi] = std::minmax_element(runs[i].begin(), runs[i].end());
            const double m = median(runs[i]);
            std::printf("  %-8s %9.3f [%.3f-%.3f] %s  %.2f\n", arenaName(kArenaCounts[i]).c_str(), m,
                        lo == runs[i].end() ? 0 : *lo, hi == runs[i].end() ? 0 : *hi, unit,
                        byDefault > 0 ? m / byDefault : 0);
            state.counters[counter + "_" + (kArenaCounts[i] ? std::to_string(kArenaCounts[i]) : "default")] =
                m;
            if (i + 1 < kArenaSettings && byDefault > 0)
                ratios()[what + ": " + arenaName(kArenaCounts[i]) + " / default"] = m / byDefault;
        }
    }
};

inline void printRatios() {
    for (const auto& [what, ratio] : ratios())
        std::printf("ratio %s: %.2f\n", what.c_str(), ratio);
}

} // namespace benchruns
