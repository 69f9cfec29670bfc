// Freed memory handed back: blocks the allocator keeps aside for the calling
// thread count as in use until they are taken back.
#include "FreedMemory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#ifdef __GLIBC__
using wctest::allocatedBytes;

TEST(FreedMemory, BlocksKeptForThisThreadGoBackToTheHeaps) {
    constexpr size_t kBlock = 1000;
    constexpr int kBlocks = 7;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    const size_t before = allocatedBytes();
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(std::malloc(kBlock));
    // Under a sanitizer the blocks are its allocator's, not the C library's.
    if (allocatedBytes() < before + kBlocks * kBlock) {
        for (void* block : blocks)
            std::free(block);
        GTEST_SKIP() << "the C library's allocator does not serve this process";
    }
    for (void* block : blocks)
        std::free(block);
    // Freed, yet still in use to the allocator: kept aside for this thread.
    ASSERT_GE(allocatedBytes() + kBlock, before + kBlocks * kBlock);

    GiveFreedMemoryBack();
    EXPECT_LE(allocatedBytes() + (kBlocks - 1) * kBlock, before + kBlocks * kBlock);
}
#endif
