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
#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// The C library's main heap, block by block, to DIR/Name.walk (with
// WC_BENCH_HEAPWALK=1 beside WC_BENCH_SMAPS): "H start end"; "R address" for
// each resident page; "U address size" and the block's first words, each
// with the symbol or library it points into, for a block in use; "F address
// size" for a free one. It reads the allocator's block headers as this C
// library lays them out (the size at +8, its low bit telling that the block
// before is in use), so blocks in a thread's cache or a fast bin show as in
// use: a tool for finding what holds heap pages, not a measure.
// scripts/heap-walk-summary.py reads it.
inline void WalkMainHeap(const std::string& Base) {
    uintptr_t start = 0, end = 0;
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, maps))
            if (std::strstr(line, "[heap]")) std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR, &start, &end);
        std::fclose(maps);
    }
    FILE* out = std::fopen((Base + ".walk").c_str(), "w");
    if (!out) return;
    const long page = sysconf(_SC_PAGESIZE);
    std::fprintf(out, "H %" PRIxPTR " %" PRIxPTR "\n", start, end);
    if (start < end) {
        std::vector<unsigned char> resident((end - start + page - 1) / page);
        if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) == 0)
            for (size_t i = 0; i < resident.size(); ++i)
                if (resident[i] & 1) std::fprintf(out, "R %" PRIxPTR "\n", start + i * page);
    }
    const auto pointsInto = [](uintptr_t word) -> const char* {
        Dl_info info{};
        if (word < 4096 || !dladdr(reinterpret_cast<void*>(word), &info)) return "";
        if (info.dli_sname) return info.dli_sname;
        const char* slash = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
        return slash ? slash + 1 : "";
    };
    for (uintptr_t block = start; block + 16 <= end;) {
        const uintptr_t size = *reinterpret_cast<const uintptr_t*>(block + 8) & ~uintptr_t(7);
        if (size < 16 || block + size > end) break; // the top block, or a header not understood
        const uintptr_t next = block + size;
        const bool inUse = next + 16 <= end && (*reinterpret_cast<const uintptr_t*>(next + 8) & 1);
        if (!inUse) {
            std::fprintf(out, "F %" PRIxPTR " %" PRIxPTR "\n", block, size);
        } else {
            std::fprintf(out, "U %" PRIxPTR " %" PRIxPTR, block, size);
            const auto* words = reinterpret_cast<const uintptr_t*>(block + 16);
            for (uintptr_t i = 0; i < std::min<uintptr_t>(3, (size - 8) / 8); ++i)
                std::fprintf(out, " %" PRIxPTR ":%s", words[i], pointsInto(words[i]));
            std::fputc('\n', out);
        }
        block = next;
    }
    std::fclose(out);
}

// With WC_BENCH_SMAPS=DIR set, copies /proc/self/smaps to DIR/Name.smaps and
// the names of the living threads to DIR/Name.threads and the allocator's
// account of its heaps to DIR/Name.malloc, so two moments of a run can be
// compared mapping by mapping; off by default.
inline void DumpSmapsIfAsked(const char* Name) {
    // A block of a size nothing else asks for, so that a heap profile of the
    // run (scripts/heap-pages.py) can be cut at each moment.
    if (std::getenv("WC_BENCH_HEAP_MARKS")) {
        void* volatile mark = std::malloc(0x7654321);
        std::free(mark);
    }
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
    if (std::getenv("WC_BENCH_HEAPWALK")) WalkMainHeap(base);
    if (FILE* out = std::fopen((base + ".threads").c_str(), "w")) {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/self/task", error))
            AppendFile((task.path() / "comm").string(), out);
        std::fclose(out);
    }
}
