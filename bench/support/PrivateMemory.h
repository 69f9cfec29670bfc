#pragma once
// The resident size of the running process, from /proc/self/statm, and its
// anonymous part (the heaps, thread stacks and the driver's private memory,
// as against pages of mapped files that the kernel can drop and share).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

inline double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// RssAnon of /proc/self/status, in bytes (0 when unreadable).
inline double ResidentAnonymousBytes() {
    double kB = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "RssAnon:", 8) == 0) kB = std::atof(line + 8);
        std::fclose(f);
    }
    return kB * 1024.0;
}

// Appends the file From to the open file To.
inline void AppendFile(const std::string& From, FILE* To) {
    if (FILE* in = std::fopen(From.c_str(), "r")) {
        char buffer[1 << 16];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, To);
        std::fclose(in);
    }
}

// With WC_BENCH_SMAPS=DIR set, copies /proc/self/smaps to DIR/Name.smaps and
// the names of the living threads to DIR/Name.threads and the allocator's
// account of its heaps to DIR/Name.malloc, so two moments of a run can be
// compared mapping by mapping; off by default.
inline void DumpSmapsIfAsked(const char* Name) {
    const char* dir = std::getenv("WC_BENCH_SMAPS");
    if (!dir || !*dir) return;
    const std::string base = std::string(dir) + '/' + Name;
    if (FILE* out = std::fopen((base + ".smaps").c_str(), "w")) {
        AppendFile("/proc/self/smaps", out);
        std::fclose(out);
    }
    // The allocator's heaps: their sizes and what they hold free.
    if (FILE* out = std::fopen((base + ".malloc").c_str(), "w")) {
        malloc_info(0, out);
        const struct mallinfo2 totals = mallinfo2();
        std::fprintf(out, "in use %zu, free %zu, of it at the heaps' ends %zu\n", totals.uordblks,
                     totals.fordblks, totals.keepcost);
        std::fclose(out);
    }
    if (FILE* out = std::fopen((base + ".threads").c_str(), "w")) {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/self/task", error))
            AppendFile((task.path() / "comm").string(), out);
        std::fclose(out);
    }
}
