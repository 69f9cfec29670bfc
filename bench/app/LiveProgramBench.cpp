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
// design, each change keeps a snapshot of the whole slide). Idle with
// windows activated as a window manager does: the list and the paused empty
// editor against the list never activated and a bare Qt window (CPU share
// and wake-ups a second); and the paused editor with 5 and 10 video layers
// against the same editor with none. After a session of several layer kinds
// (ten videos, two GIFs, snow, twenty pictures; Cancel): the resident size
// against before it, and the exit against a bare Qt window's; the exit also
// after that session and an Edit of the saved transition.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "MonotonicStamp.h"
#include "ProcessRuns.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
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

// What an idle probe wrote: the share of one core and the wake-ups a second
// of the main thread and of all threads.
struct Idle {
    bool ok = false;
    double share = 0, mainWakeups = 0, allWakeups = 0;
};

Idle idleRun(std::vector<std::string> arguments) {
    const std::string out = (gHome / "idle").string();
    fs::remove(out);
    arguments.insert(arguments.begin() + 2, out);
    Idle idle;
    idle.ok = measure(arguments, gEnv).ok;
    std::ifstream in(out);
    idle.ok = idle.ok && (in >> idle.share >> idle.mainWakeups >> idle.allWakeups) && idle.share >= 0;
    return idle;
}

Idle programIdle(const char* mode, const std::string& extra = {}) {
    std::vector<std::string> arguments = {BenchBinDir() + "/LiveProgramProbe", mode};
    if (!extra.empty()) arguments.push_back(extra);
    return idleRun(arguments);
}

// The medians of several idle runs of one kind.
struct IdleSeries {
    std::vector<double> share, mainWakeups, allWakeups;
    void add(const Idle& idle) {
        share.push_back(idle.share);
        mainWakeups.push_back(idle.mainWakeups);
        allWakeups.push_back(idle.allWakeups);
    }
    void report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_core_share"] = benchruns::median(share);
        state.counters[name + "_main_wakeups_s"] = benchruns::median(mainWakeups);
        state.counters[name + "_all_wakeups_s"] = benchruns::median(allWakeups);
    }
};

// The program idle with its windows activated as a window manager does: on
// its list, and with the paused empty editor open; against the same program
// on its list never activated, and against a bare Qt window activated.
void BM_IdleWithWindowsActivated(benchmark::State& state) {
    IdleSeries bare, never, list, editor;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const Idle runs[] = {idleRun({BenchBinDir() + "/BareWindowProbe", "idle"}), programIdle("list"),
                                 programIdle("list-active"), programIdle("editor-active")};
            for (const Idle& run : runs)
                if (!run.ok) {
                    state.SkipWithError("a run failed");
                    return;
                }
            bare.add(runs[0]);
            never.add(runs[1]);
            list.add(runs[2]);
            editor.add(runs[3]);
        }
    }
    state.SetIterationTime(1);
    bare.report(state, "bare");
    never.report(state, "list_never_active");
    list.report(state, "list_active");
    editor.report(state, "editor_active");
    using benchruns::median;
    auto& r = benchruns::ratios();
    r["idle CPU share: the list activated / the list never activated"] =
        median(list.share) / median(never.share);
    r["idle CPU share: the list activated / a bare Qt window activated"] =
        median(list.share) / median(bare.share);
    r["idle CPU share: the paused editor activated / a bare Qt window activated"] =
        median(editor.share) / median(bare.share);
    r["main-thread wake-ups: the list activated / the list never activated"] =
        median(list.mainWakeups) / std::max(median(never.mainWakeups), 1e-3);
    std::printf("idle, medians of %d runs: core share, main-thread and all-thread wake-ups a second\n",
                kRuns);
    for (const auto& [name, series] : {std::pair<const char*, const IdleSeries*>{"bare Qt window", &bare},
                                       {"list, never activated", &never},
                                       {"list, activated", &list},
                                       {"paused editor, activated", &editor}})
        std::printf("  %-26s %.4f  %6.2f  %7.2f\n", name, median(series->share), median(series->mainWakeups),
                    median(series->allWakeups));
}

BENCHMARK(BM_IdleWithWindowsActivated)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The paused editor with N video layers against the same editor with none,
// runs alternating: what each paused video layer adds.
void BM_PausedEditorVideoLayers(benchmark::State& state) {
    const int videos = int(state.range(0));
    IdleSeries with, without;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const Idle a = programIdle("editor-videos", std::to_string(videos));
            const Idle b = programIdle("editor-videos", "0");
            if (!a.ok || !b.ok) {
                state.SkipWithError("a run failed");
                return;
            }
            with.add(a);
            without.add(b);
        }
    }
    state.SetIterationTime(1);
    with.report(state, "videos");
    without.report(state, "none");
    using benchruns::median;
    const std::string n = std::to_string(videos);
    benchruns::ratios()["paused editor, all-thread wake-ups: " + n + " video layers / none"] =
        median(with.allWakeups) / std::max(median(without.allWakeups), 1e-3);
    benchruns::ratios()["paused editor, CPU share: " + n + " video layers / none"] =
        median(with.share) / median(without.share);
    state.counters["added_wakeups_s_per_layer"] =
        videos > 0 ? (median(with.allWakeups) - median(without.allWakeups)) / videos : 0;
}

BENCHMARK(BM_PausedEditorVideoLayers)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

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

// The same after a session of several kinds of layers (videos, GIFs, snow,
// pictures) in the editor, closed by Cancel.
void BM_ProgramExitAfterSessionOfKinds(benchmark::State& state) {
    benchruns::compare(
        state, kRuns,
        [] {
            return exitRun({BenchBinDir() + "/LiveProgramProbe", "exit-kinds"});
        },
        [] {
            return exitRun({BenchBinDir() + "/BareWindowProbe", "exit"});
        },
        [](const Usage& u) { return u.wall; },
        "exit after a session of several layer kinds: the program / a bare Qt window", "program_s", "bare_s");
}

BENCHMARK(BM_ProgramExitAfterSessionOfKinds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

bool makeTemplate();

// The same after the session of several kinds and the saved transition of
// twenty layers opened with Edit, each closed by Cancel.
void BM_ProgramExitAfterSessionOfEveryKind(benchmark::State& state) {
    if (!makeTemplate()) {
        state.SkipWithError("the transition of twenty layers was not made");
        return;
    }
    benchruns::compare(
        state, kRuns,
        [] {
            return exitRun({BenchBinDir() + "/LiveProgramProbe", "exit-every-kind"});
        },
        [] {
            return exitRun({BenchBinDir() + "/BareWindowProbe", "exit"});
        },
        [](const Usage& u) { return u.wall; },
        "exit after a session of every layer kind and an Edit: the program / a bare Qt window", "program_s",
        "bare_s");
}

BENCHMARK(BM_ProgramExitAfterSessionOfEveryKind)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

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

// What a memory probe wrote: "private files" pairs in bytes, one per moment.
std::vector<std::pair<double, double>> heldRun(const std::vector<std::string>& Arguments,
                                               const std::vector<std::string>& Env) {
    const std::string out = Arguments[2];
    fs::remove(out);
    std::vector<std::pair<double, double>> held;
    if (!measure(Arguments, Env).ok) return held;
    std::ifstream in(out);
    double privateBytes = 0, files = 0;
    while (in >> privateBytes >> files)
        held.emplace_back(privateBytes, files);
    return held;
}

// A memory probe's sessions of one kind ("photos", "kinds").
std::vector<std::pair<double, double>> sessionsRun(const std::string& Kind, int Sessions,
                                                   const std::vector<std::string>& Env) {
    return heldRun({BenchBinDir() + "/LiveProgramProbe", "memory-sessions", (gHome / "held").string(), Kind,
                    std::to_string(Sessions)},
                   Env);
}

constexpr int kSessions = 10;
constexpr int kSessionRuns = 2;     // ten sessions each
constexpr int kArenaMemoryRuns = 3; // of each heap count

// Private memory on the transition list before a session and after one, two
// and ten identical sessions (range 0: photos, 1: every layer kind), each
// settled on the list again; the resident file pages beside it.
void BM_PrivateMemoryOverSessions(benchmark::State& state) {
    const bool photos = state.range(0) == 0;
    if (photos && !makeTemplate()) {
        state.SkipWithError("the pictures were not made");
        return;
    }
    const std::string kind = photos ? "photos" : "kinds";
    std::vector<double> held[kSessions + 1], files[kSessions + 1];
    for (auto _ : state) {
        for (int i = 0; i < kSessionRuns; ++i) {
            const auto run = sessionsRun(kind, kSessions, gEnv);
            if (run.size() != size_t(kSessions + 1)) {
                state.SkipWithError("a run failed");
                return;
            }
            for (int k = 0; k <= kSessions; ++k) {
                held[k].push_back(run[size_t(k)].first);
                files[k].push_back(run[size_t(k)].second);
            }
        }
    }
    state.SetIterationTime(1);
    using benchruns::median;
    for (int k : {0, 1, 2, kSessions}) {
        const std::string at = k == 0 ? "before" : "after" + std::to_string(k);
        state.counters[at + "_private_MB"] = median(held[k]) / 1e6;
        state.counters[at + "_files_MB"] = median(files[k]) / 1e6;
    }
    state.counters["tenth_minus_second_MB"] = (median(held[kSessions]) - median(held[2])) / 1e6;
    const std::string what = photos ? "a photos session" : "a session of every layer kind";
    auto& r = benchruns::ratios();
    r["private memory on the list after " + what + " / before it"] = median(held[1]) / median(held[0]);
    r["private memory on the list after ten of " + what + " / before them"] =
        median(held[kSessions]) / median(held[0]);
    r["private memory on the list after ten of " + what + " / after two"] =
        median(held[kSessions]) / median(held[2]);
}

BENCHMARK(BM_PrivateMemoryOverSessions)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Private memory on the list before and after N sessions of every layer kind
// (range 0) with 1, 2, 4 and 8 allocator heaps and the default, runs
// alternating: what the heap count costs in memory kept.
void BM_PrivateMemoryHeaps(benchmark::State& state) {
    const int sessions = int(state.range(0));
    benchruns::ArenaSeries before, after1, after, ratio;
    const auto run = [&](int i) {
        const auto held =
            sessionsRun("kinds", sessions, benchruns::withArenas(gEnv, benchruns::kArenaCounts[i]));
        if (held.size() != size_t(sessions + 1)) return false;
        before.runs[i].push_back(held[0].first / 1e6);
        after1.runs[i].push_back(held[1].first / 1e6);
        after.runs[i].push_back(held[size_t(sessions)].first / 1e6);
        ratio.runs[i].push_back(held[1].first / held[0].first);
        return true;
    };
    if (!benchruns::alternateArenas(state, kArenaMemoryRuns, run)) return;
    state.SetIterationTime(1);
    before.report(state, "private memory on the list before sessions of every kind", "before_MB", "MB");
    after1.report(state, "private memory on the list after one session of every kind", "after1_MB", "MB");
    if (sessions > 1)
        after.report(
            state, "private memory on the list after " + std::to_string(sessions) + " sessions of every kind",
            "after" + std::to_string(sessions) + "_MB", "MB");
    ratio.report(state, "private memory after one session of every kind / before it", "after1_per_before",
                 "x");
}

BENCHMARK(BM_PrivateMemoryHeaps)
    ->Arg(1)
    ->Arg(2)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The environment of a home of its own under the bench's.
std::vector<std::string> homeEnv(const fs::path& Home) {
    fs::create_directories(Home / "tmp");
    std::vector<std::string> env = {"HOME=" + Home.string(), "XDG_CONFIG_HOME=" + (Home / "config").string(),
                                    "XDG_DATA_HOME=" + (Home / "data").string(),
                                    "XDG_CACHE_HOME=" + (Home / "cache").string(),
                                    "TMPDIR=" + (Home / "tmp").string()};
    for (const std::string& e : gEnv)
        if (e.rfind("QT_QPA_PLATFORM=", 0) == 0 || e.rfind("WC_BENCH_CLIP=", 0) == 0) env.push_back(e);
    return env;
}

// The list's start-up to its first window with 0, 30 and 300 saved
// transitions, each in a home of its own, against a bare Qt window, the runs
// alternating; then the idle list's private memory in each home.
void BM_ListWithSavedTransitions(benchmark::State& state) {
    constexpr int kCounts[] = {0, 30, 300};
    constexpr int kStartRuns = 7, kMemoryRuns = 3;
    std::vector<std::string> env[3];
    fs::path homes[3];
    for (int i = 0; i < 3; ++i) {
        const fs::path home = homes[i] = gHome / ("list-" + std::to_string(kCounts[i]));
        fs::remove_all(home);
        env[i] = homeEnv(home);
        const std::string out = (home / "made").string();
        if (!measure(
                 {BenchBinDir() + "/LiveProgramProbe", "make-transitions", out, std::to_string(kCounts[i])},
                 env[i])
                 .ok) {
            state.SkipWithError("the saved transitions were not made");
            return;
        }
    }
    std::vector<double> start[3], bare, held[3], files[3];
    for (auto _ : state) {
        for (int r = 0; r < kStartRuns; ++r) {
            const Usage peer = measure({BenchBinDir() + "/BareWindowProbe"}, env[0]);
            if (!peer.ok) {
                state.SkipWithError("a run failed");
                return;
            }
            bare.push_back(peer.wall);
            for (int i = 0; i < 3; ++i) {
                const Usage usage = measure(
                    {BenchBinDir() + "/LiveProgramProbe", "first-window", (homes[i] / "unused").string()},
                    env[i]);
                if (!usage.ok) {
                    state.SkipWithError("a run failed");
                    return;
                }
                start[i].push_back(usage.wall);
            }
        }
        for (int r = 0; r < kMemoryRuns; ++r)
            for (int i = 0; i < 3; ++i) {
                const auto run = heldRun(
                    {BenchBinDir() + "/LiveProgramProbe", "list-memory", (homes[i] / "held").string()},
                    env[i]);
                if (run.size() != 1) {
                    state.SkipWithError("a run failed");
                    return;
                }
                held[i].push_back(run[0].first);
                files[i].push_back(run[0].second);
            }
    }
    state.SetIterationTime(1);
    using benchruns::median;
    state.counters["bare_s"] = median(bare);
    auto& ratios = benchruns::ratios();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(kCounts[i]);
        state.counters["start_" + n + "_s"] = median(start[i]);
        state.counters["private_" + n + "_MB"] = median(held[i]) / 1e6;
        state.counters["files_" + n + "_MB"] = median(files[i]) / 1e6;
        ratios["start-up to the list: " + n + " saved transitions / a bare Qt window"] =
            median(start[i]) / median(bare);
        if (i == 0) continue;
        ratios["start-up to the list: " + n + " saved transitions / none"] =
            median(start[i]) / median(start[0]);
        state.counters["private_MB_per_10_at_" + n] =
            (median(held[i]) - median(held[0])) / 1e6 / kCounts[i] * 10;
    }
}

BENCHMARK(BM_ListWithSavedTransitions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// One run of the editor playing Videos video layers under Env: time a frame
// to the panel and CPU a frame appended (0 for a failed run); false when it failed.
bool playRun(const std::string& Videos, const std::vector<std::string>& Env, std::vector<double>& FrameMs,
             std::vector<double>& CpuMs) {
    const std::string out = (gHome / "played").string();
    fs::remove(out);
    bool ok = measure({BenchBinDir() + "/LiveProgramProbe", "play-videos", out, Videos}, Env).ok;
    std::ifstream in(out);
    double fps = 0, cpu = 0;
    ok = ok && (in >> fps >> cpu) && fps > 0;
    FrameMs.push_back(ok ? 1000 / fps : 0);
    CpuMs.push_back(cpu);
    return ok;
}

// The editor playing N video layers (range 0) with 1, 2, 4 and 8 allocator
// heaps (MALLOC_ARENA_MAX) and the allocator's default heaps (the program as
// it is), runs alternating: time a frame to the panel and CPU a frame.
void BM_PlaybackVideoLayersHeaps(benchmark::State& state) {
    const std::string videos = std::to_string(state.range(0));
    benchruns::ArenaSeries frameMs, cpuMs;
    const auto play = [&](int i) {
        return playRun(videos, benchruns::withArenas(gEnv, benchruns::kArenaCounts[i]), frameMs.runs[i],
                       cpuMs.runs[i]);
    };
    if (!benchruns::alternateArenas(state, kRuns, play)) return;
    state.SetIterationTime(1);
    frameMs.report(state, "playback with " + videos + " video layers, time a frame", "frame_ms", "ms");
    cpuMs.report(state, "playback with " + videos + " video layers, CPU a frame", "cpu_ms", "ms");
}

BENCHMARK(BM_PlaybackVideoLayersHeaps)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The picture decoders' thread counts the decoder benchmarks compare, as
// WC_DECODER_THREADS in the environment of the process: FFmpeg's own count
// (one a core and one more for every clip, the program before) and the
// program's count by picture size (nothing given).
struct DecoderThreads {
    const char* name;
    const char* given;
};
constexpr DecoderThreads kDecoderThreads[] = {{"by picture size", nullptr}, {"FFmpeg's own", "0"}};
constexpr int kDecoderRuns = 5; // of each, alternating

std::vector<std::string> withDecoderThreads(std::vector<std::string> env, const DecoderThreads& threads) {
    if (threads.given) env.push_back(std::string("WC_DECODER_THREADS=") + threads.given);
    return env;
}

// Runs `run(setting)` for both thread counts, Rounds times, the first of each
// round alternating; false from a run marks the benchmark failed.
bool alternateDecoderThreads(benchmark::State& state, int Rounds, const std::function<bool(int)>& run) {
    for (auto _ : state)
        for (int r = 0; r < Rounds; ++r)
            for (int i = 0; i < 2; ++i)
                if (!run((i + r) % 2)) {
                    state.SkipWithError("a run failed");
                    return false;
                }
    return true;
}

// Per thread count the median and spread of Runs, and the ratio of the
// program's count to FFmpeg's own.
void reportDecoderThreads(benchmark::State& state, const std::vector<double> (&Runs)[2],
                          const std::string& What, const std::string& Counter, const char* Unit) {
    std::printf("%s (median [min-max] of %zu runs)\n", What.c_str(), Runs[0].size());
    for (int i = 0; i < 2; ++i) {
        const auto [lo, hi] = std::minmax_element(Runs[i].begin(), Runs[i].end());
        std::printf("  %-16s %9.3f [%.3f-%.3f] %s\n", kDecoderThreads[i].name, benchruns::median(Runs[i]),
                    lo == Runs[i].end() ? 0 : *lo, hi == Runs[i].end() ? 0 : *hi, Unit);
        state.counters[Counter + (i == 0 ? "_by_size" : "_ffmpeg_own")] = benchruns::median(Runs[i]);
    }
    if (benchruns::median(Runs[1]) > 0)
        benchruns::ratios()[What + ": by picture size / FFmpeg's own"] =
            benchruns::median(Runs[0]) / benchruns::median(Runs[1]);
}

// The editor playing N video layers (range 0) with the decoders' threads by
// picture size and with FFmpeg's own count, runs alternating.
void BM_PlaybackDecoderThreads(benchmark::State& state) {
    const std::string videos = std::to_string(state.range(0));
    std::vector<double> frameMs[2], cpuMs[2];
    const auto play = [&](int i) {
        return playRun(videos, withDecoderThreads(gEnv, kDecoderThreads[i]), frameMs[i], cpuMs[i]);
    };
    if (!alternateDecoderThreads(state, kDecoderRuns, play)) return;
    state.SetIterationTime(1);
    reportDecoderThreads(state, frameMs, "playback with " + videos + " video layers, time a frame",
                         "frame_ms", "ms");
    reportDecoderThreads(state, cpuMs, "playback with " + videos + " video layers, CPU a frame", "cpu_ms",
                         "ms");
}

BENCHMARK(BM_PlaybackDecoderThreads)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Private memory on the list before and after one session of every layer
// kind with the decoders' threads by picture size and with FFmpeg's own
// count, under the program's heaps, runs alternating.
void BM_PrivateMemoryDecoderThreads(benchmark::State& state) {
    std::vector<double> before[2], after[2], ratio[2];
    const auto run = [&](int i) {
        const auto held = sessionsRun("kinds", 1, withDecoderThreads(gEnv, kDecoderThreads[i]));
        if (held.size() != 2) return false;
        before[i].push_back(held[0].first / 1e6);
        after[i].push_back(held[1].first / 1e6);
        ratio[i].push_back(held[1].first / held[0].first);
        return true;
    };
    if (!alternateDecoderThreads(state, kArenaMemoryRuns, run)) return;
    state.SetIterationTime(1);
    reportDecoderThreads(state, before, "private memory on the list before a session of every kind",
                         "before_MB", "MB");
    reportDecoderThreads(state, after, "private memory on the list after a session of every kind",
                         "after1_MB", "MB");
    reportDecoderThreads(state, ratio, "private memory after a session of every kind / before it",
                         "after1_per_before", "x");
}

BENCHMARK(BM_PrivateMemoryDecoderThreads)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
    // The clip of the video-layer runs: ten seconds of picture and sound.
    const std::string clip = benchruns::makeMedia(
        benchruns::benchFolder("wc-live-program-media"), "clip.mp4",
        {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=10", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=10", "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest"});
    gEnv.push_back("WC_BENCH_CLIP=" + clip);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchruns::printRatios();
    return 0;
}
