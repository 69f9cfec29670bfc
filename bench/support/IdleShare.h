#pragma once
// What an idle process costs, read from /proc: its CPU time (all threads)
// and the wake-ups of its threads (voluntary context switches: each sleep a
// thread wakes from). A probe takes an IdleShare at the start of its window
// and asks it at the end.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace idleshare {

// User plus system time of the whole process, in seconds.
inline double processCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces: state is field 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Voluntary context switches of one thread (its folder under /proc/self/task).
inline double wakeupsOf(const std::filesystem::path& task) {
    std::ifstream in(task / "status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stod(line.substr(24));
    return 0;
}

inline double mainThreadWakeups() {
    return wakeupsOf(std::filesystem::path("/proc/self/task") / std::to_string(getpid()));
}

// Of every thread alive now; threads that ended meanwhile are not counted.
inline double allThreadsWakeups() {
    double sum = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        sum += wakeupsOf(task.path());
    return sum;
}

// The wake-ups of each thread alive now, by thread id.
inline std::map<std::string, double> wakeupsByThread() {
    std::map<std::string, double> counts;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        counts[task.path().filename().string()] = wakeupsOf(task.path());
    return counts;
}

// CPU time of each thread alive now, in seconds (its scheduler run time from
// /proc/self/task/*/schedstat), by thread id.
inline std::map<std::string, double> cpuByThread() {
    std::map<std::string, double> seconds;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) seconds[task.path().filename().string()] = ns / 1e9;
    }
    return seconds;
}

class IdleShare {
public:
    // The process's CPU time and the wall clock are read last: reading every
    // thread's status costs the probe a few milliseconds (more with every
    // thread, such as each video layer's), which is not the program's.
    IdleShare()
        : mMain(mainThreadWakeups()), mAll(allThreadsWakeups()), mThreads(wakeupsByThread()),
          mThreadsCpu(cpuByThread()), mCpu(processCpuSeconds()), mWall(std::chrono::steady_clock::now()) {}

    // One line per thread that woke or ran since the start: its name, its
    // wake-ups a second and its share of one core (to see where they come
    // from; threads that ended meanwhile are not listed).
    std::string byThread() const {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - mWall).count();
        const std::map<std::string, double> cpu = cpuByThread();
        std::ostringstream out;
        for (const auto& [tid, count] : wakeupsByThread()) {
            const auto before = mThreads.find(tid);
            const double woke = count - (before == mThreads.end() ? 0 : before->second);
            const auto cpuBefore = mThreadsCpu.find(tid);
            const auto cpuNow = cpu.find(tid);
            const double ran = (cpuNow == cpu.end() ? 0 : cpuNow->second) -
                               (cpuBefore == mThreadsCpu.end() ? 0 : cpuBefore->second);
            if (woke <= 0 && ran < 1e-4) continue;
            std::ifstream comm("/proc/self/task/" + tid + "/comm");
            std::string name;
            std::getline(comm, name);
            out << tid << ' ' << name << ' ' << woke / wall << " wake-ups/s " << 100 * ran / wall << " %\n";
        }
        return out.str();
    }

    // "share main_wakeups all_wakeups": the share of one core, and the
    // wake-ups a second of the main thread and of all threads since the start.
    std::string text() const {
        // The CPU time first, for the same reason as in the constructor.
        const double cpu = processCpuSeconds();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - mWall).count();
        const double main = mainThreadWakeups(), all = allThreadsWakeups();
        const double share = (cpu - mCpu) / wall;
        std::ostringstream out;
        out << share << ' ' << (main - mMain) / wall << ' ' << (all - mAll) / wall;
        return out.str();
    }

private:
    // In the order the constructor reads them.
    double mMain, mAll;
    std::map<std::string, double> mThreads, mThreadsCpu;
    double mCpu;
    std::chrono::steady_clock::time_point mWall;
};

} // namespace idleshare
