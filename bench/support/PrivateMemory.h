#pragma once
// What the running process holds for itself, as a user's system feels it:
// its private memory, the pages no other process shares and the kernel cannot
// drop without swapping (Private_Dirty of /proc/self/smaps: the heaps, thread
// stacks, the driver's private memory and the pages of libraries the loader
// wrote to). Beside it, never inside it, the pages of mapped files it has
// resident (libraries' code and constant data, fonts): shared, clean and
// given back by the kernel whenever memory is short.
//
// Of a mapped file on disk only the pages the process copied count (its
// Anonymous pages): the kernel also counts as Private_Dirty the page-cache
// pages of a file written a short while ago and not yet written back (up to
// ten minutes here), and a program or library just built has megabytes of
// those, which vanish from the figure without the process freeing anything.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace privatememory {
// The value of field Name (kB in the file) in file File, in bytes; 0 when unreadable.
inline double fieldBytes(const char* File, const char* Name) {
    double kB = 0;
    const size_t length = std::strlen(Name);
    if (FILE* f = std::fopen(File, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, Name, length) == 0 && line[length] == ':')
                kB = std::atof(line + length + 1);
        std::fclose(f);
    }
    return kB * 1024.0;
}
} // namespace privatememory

namespace privatememory {
// Whether a mapping's header line of smaps ("start-end perms offset dev inode
// path") maps a file on disk: a path, and a device other than the kernel's
// own memory file systems (shared memory, memfd, tmpfs: major 0), which hold
// memory rather than cache a file.
inline bool mapsDiskFile(const char* Header) {
    char device[32] = {0}, path[8] = {0};
    unsigned long inode = 0;
    if (std::sscanf(Header, "%*s %*s %*s %31s %lu %7s", device, &inode, path) != 3) return false;
    return inode != 0 && path[0] == '/' && std::strncmp(path, "/dev/", 5) != 0 &&
           std::strncmp(device, "00:", 3) != 0;
}
} // namespace privatememory

inline double PrivateBytes() {
    double kB = 0;
    if (FILE* f = std::fopen("/proc/self/smaps", "r")) {
        char line[512];
        bool diskFile = false;
        while (std::fgets(line, sizeof line, f)) {
            // A mapping's header starts with its address range; its fields
            // with a capital letter.
            if (line[0] >= 'A' && line[0] <= 'Z') {
                if (std::strncmp(line, diskFile ? "Anonymous:" : "Private_Dirty:", diskFile ? 10 : 14) == 0)
                    kB += std::atof(std::strchr(line, ':') + 1);
            } else {
                diskFile = privatememory::mapsDiskFile(line);
            }
        }
        std::fclose(f);
    }
    return kB * 1024.0;
}

// Resident pages of mapped files (RssFile of /proc/self/status).
inline double FilePageBytes() {
    return privatememory::fieldBytes("/proc/self/status", "RssFile");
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
