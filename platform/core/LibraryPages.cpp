#include "LibraryPages.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Bits of a /proc/self/pagemap entry that an unprivileged process is told.
constexpr std::uint64_t kPagePresent = 1ULL << 63;
// Set for a page of the file itself; clear for a private copy the process
// made by writing to it.
constexpr std::uint64_t kPageOfFile = 1ULL << 61;

class TPagemap {
public:
    TPagemap() : mFd(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)) {}
    ~TPagemap() {
        if (mFd >= 0) ::close(mFd);
    }
    TPagemap(const TPagemap&) = delete;
    TPagemap& operator=(const TPagemap&) = delete;

    bool IsOpen() const { return mFd >= 0; }

    // The entries of the pages from Start (page-aligned) on; false when the
    // system would not tell.
    bool Read(std::uintptr_t Start, std::vector<std::uint64_t>& Entries) const {
        const auto bytes = Entries.size() * sizeof(std::uint64_t);
        const auto offset = static_cast<off_t>(Start / PageSize() * sizeof(std::uint64_t));
        return ::pread(mFd, Entries.data(), bytes, offset) == static_cast<ssize_t>(bytes);
    }

    static std::uintptr_t PageSize() {
        static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        return size;
    }

private:
    int mFd;
};

using TSegmentVisit = std::function<void(std::uintptr_t Start, std::uintptr_t End)>;

int visitObject(dl_phdr_info* Info, size_t, void* Data) {
    const auto& visit = *static_cast<TSegmentVisit*>(Data);
    // The kernel's own page of system-call entry points is no file's.
    const auto vdso = static_cast<std::uintptr_t>(::getauxval(AT_SYSINFO_EHDR));
    const auto page = TPagemap::PageSize();
    for (int i = 0; i < Info->dlpi_phnum; ++i) {
        const auto& header = Info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) || header.p_memsz == 0) continue;
        const std::uintptr_t begin = Info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t start = begin / page * page;
        const std::uintptr_t end = (begin + header.p_memsz + page - 1) / page * page;
        if (vdso != 0 && vdso >= start && vdso < end) continue;
        visit(start, end);
    }
    return 0;
}

// Visits every read-only loaded segment of every loaded object with the
// dynamic loader's lock held, so that no library is unloaded (and its
// addresses given to something else) while a visit works on them.
void forEachReadOnlySegment(TSegmentVisit Visit) {
    ::dl_iterate_phdr(&visitObject, &Visit);
}

// Calls Each(address, entry) for the pages of [Start, End) in chunks.
template <typename TEach>
void forEachPage(const TPagemap& Pagemap, std::uintptr_t Start, std::uintptr_t End, TEach&& Each) {
    constexpr std::size_t kChunk = 4096;
    const auto page = TPagemap::PageSize();
    std::vector<std::uint64_t> entries;
    for (auto at = Start; at < End;) {
        entries.resize(std::min<std::size_t>(kChunk, (End - at) / page));
        if (!Pagemap.Read(at, entries)) return;
        for (auto entry : entries) {
            Each(at, entry);
            at += page;
        }
    }
}

} // namespace

TResidentLibraryPages TResidentLibraryPages::Take() {
    TResidentLibraryPages taken;
    const TPagemap pagemap;
    if (!pagemap.IsOpen()) return taken;
    taken.mKnown = true;
    forEachReadOnlySegment([&](std::uintptr_t Start, std::uintptr_t End) {
        forEachPage(pagemap, Start, End, [&](std::uintptr_t Page, std::uint64_t Entry) {
            if (Entry & kPagePresent) taken.mHeld.push_back(Page);
        });
    });
    std::sort(taken.mHeld.begin(), taken.mHeld.end());
    return taken;
}

std::size_t TResidentLibraryPages::ReleasePagesBroughtInSince() const {
    if (!mKnown) return 0;
    const TPagemap pagemap;
    if (!pagemap.IsOpen()) return 0;
    const auto page = TPagemap::PageSize();
    std::size_t released = 0;
    forEachReadOnlySegment([&](std::uintptr_t Start, std::uintptr_t End) {
        // Runs of pages to let go, one system call each.
        std::uintptr_t runStart = 0;
        std::uintptr_t runEnd = 0;
        const auto flush = [&] {
            // A page the file holds as it is: the next use reads it again.
            // The segment is read-only, so no page of it turns into a private
            // copy between the look above and this call.
            if (runEnd > runStart &&
                ::madvise(reinterpret_cast<void*>(runStart), runEnd - runStart, MADV_DONTNEED) == 0)
                released += runEnd - runStart;
            runStart = runEnd = 0;
        };
        forEachPage(pagemap, Start, End, [&](std::uintptr_t Page, std::uint64_t Entry) {
            const bool letGo = (Entry & kPagePresent) && (Entry & kPageOfFile) &&
                               !std::binary_search(mHeld.begin(), mHeld.end(), Page);
            if (!letGo) {
                flush();
                return;
            }
            if (runEnd != Page) {
                flush();
                runStart = Page;
            }
            runEnd = Page + page;
        });
        flush();
    });
    return released;
}
