// Freed memory handed back: blocks the allocator keeps aside for the calling
// thread count as in use until they are taken back.
#include "FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The C library's allocator only: under a sanitizer the blocks are its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>

namespace {
size_t bytesInUse() {
    return mallinfo2().uordblks;
}
} // namespace

TEST(FreedMemory, BlocksKeptForThisThreadGoBackToTheHeaps) {
    constexpr size_t kBlock = 1000;
    constexpr int kBlocks = 7;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    const size_t before = bytesInUse();
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(std::malloc(kBlock));
    for (void* block : blocks)
        std::free(block);
    // Freed, yet still in use to the allocator: kept aside for this thread.
    ASSERT_GE(bytesInUse() + kBlock, before + kBlocks * kBlock);

    GiveFreedMemoryBack();
    EXPECT_LE(bytesInUse() + (kBlocks - 1) * kBlock, before + kBlocks * kBlock);
}
#endif
