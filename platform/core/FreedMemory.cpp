#include "FreedMemory.h"

#include <cstdlib>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __GLIBC__
// The C library keeps up to seven freed blocks of each small size (up to
// about 1 kB) for reuse by the thread that freed them. To the allocator they
// are still in use, so its trim cannot give back the pages they sit on: after
// a session of the editor that is a few hundred blocks scattered over the
// heap, a page each. Taken back from this thread's cache, they are freed on a
// helper thread that ends at once, and a thread that ends gives its cache
// back to the heaps.
constexpr size_t kKeptPerSize = 7;
constexpr size_t kSmallestKept = 24, kLargestKept = 1032, kSizeStep = 16;

void returnBlocksKeptForThisThread() {
    std::vector<void*> taken;
    taken.reserve(kKeptPerSize * ((kLargestKept - kSmallestKept) / kSizeStep + 1));
    for (size_t size = kSmallestKept; size <= kLargestKept; size += kSizeStep)
        for (size_t k = 0; k < kKeptPerSize; ++k)
            if (void* block = std::malloc(size)) taken.push_back(block);
    std::thread([&taken] {
        for (void* block : taken)
            std::free(block);
    }).join();
}
#endif

} // namespace

void GiveFreedMemoryBack() {
#ifdef __GLIBC__
    returnBlocksKeptForThisThread();
    // Whole free pages inside the heaps go back too, not only a heap's end.
    malloc_trim(0);
#endif
}
