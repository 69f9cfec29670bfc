#include "LibraryPages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::uintptr_t pageSize() {
    return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
}

// Whether this process holds each page of [Start, End) (whole pages).
std::vector<bool> heldPages(std::uintptr_t Start, std::uintptr_t End) {
    std::vector<bool> held;
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return held;
    for (auto at = Start; at < End; at += pageSize()) {
        std::uint64_t entry = 0;
        const auto offset = static_cast<off_t>(at / pageSize() * sizeof entry);
        held.push_back(::pread(fd, &entry, sizeof entry, offset) == sizeof entry && (entry >> 63) != 0);
    }
    ::close(fd);
    return held;
}

int countHeld(const std::vector<bool>& Held) {
    return static_cast<int>(std::count(Held.begin(), Held.end(), true));
}

// The fixture library, loaded for the test, with the whole pages of its table
// of constants.
class LibraryPages : public ::testing::Test {
protected:
    void SetUp() override {
        mHandle = ::dlopen(qPrintable(wctest::testsBinDir() + QStringLiteral("/libLibraryPagesFixture.so")),
                           RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mHandle, nullptr) << ::dlerror();
        mSum = reinterpret_cast<std::uint64_t (*)()>(::dlsym(mHandle, "FixtureSum"));
        const auto table =
            reinterpret_cast<const std::uint64_t* (*)(std::size_t*)>(::dlsym(mHandle, "FixtureTable"));
        ASSERT_TRUE(mSum && table);
        std::size_t words = 0;
        mWords = table(&words);
        const auto begin = reinterpret_cast<std::uintptr_t>(mWords);
        mStart = (begin + pageSize() - 1) / pageSize() * pageSize();
        mEnd = (begin + words * sizeof(std::uint64_t)) / pageSize() * pageSize();
        ASSERT_GE(mEnd - mStart, 64 * pageSize());
        mExpectedSum = 0;
        for (std::size_t i = 0; i < words; ++i)
            mExpectedSum += mWords[i];
        // Each case starts with none of the table's pages held.
        ASSERT_EQ(::madvise(reinterpret_cast<void*>(mStart), mEnd - mStart, MADV_DONTNEED), 0);
        if (heldPages(mStart, mEnd).empty()) GTEST_SKIP() << "the system does not tell which pages are held";
        ASSERT_EQ(countHeld(heldPages(mStart, mEnd)), 0);
    }
    void TearDown() override {
        if (mHandle) ::dlclose(mHandle);
    }

    // Reads one word of each page of the table from page First on, Count pages.
    void touch(std::uintptr_t First, std::uintptr_t Count) {
        volatile std::uint64_t sink = 0;
        for (auto i = First; i < First + Count; ++i)
            sink = sink + *reinterpret_cast<const volatile std::uint64_t*>(mStart + i * pageSize());
    }
    std::uintptr_t pages() const { return (mEnd - mStart) / pageSize(); }

    void* mHandle = nullptr;
    std::uint64_t (*mSum)() = nullptr;
    const std::uint64_t* mWords = nullptr;
    std::uint64_t mExpectedSum = 0;
    std::uintptr_t mStart = 0;
    std::uintptr_t mEnd = 0;
};

TEST_F(LibraryPages, PagesBroughtInAfterTheSnapshotAreLetGoAndReadBackOnUse) {
    const auto before = TResidentLibraryPages::Take();
    ASSERT_TRUE(before.IsKnown());
    EXPECT_EQ(mSum(), mExpectedSum);
    ASSERT_EQ(countHeld(heldPages(mStart, mEnd)), static_cast<int>(pages()));

    EXPECT_GE(before.ReleasePagesBroughtInSince(), mEnd - mStart);
    EXPECT_EQ(countHeld(heldPages(mStart, mEnd)), 0);
    // The code and the table work as before, read again from the file.
    EXPECT_EQ(mSum(), mExpectedSum);
}

TEST_F(LibraryPages, PagesHeldAtTheSnapshotAreKept) {
    touch(0, pages() / 2);
    // The system maps some neighbours of a page read as well.
    const auto heldAtSnapshot = heldPages(mStart, mEnd);
    const auto before = TResidentLibraryPages::Take();
    touch(0, pages());

    before.ReleasePagesBroughtInSince();
    EXPECT_EQ(heldPages(mStart, mEnd), heldAtSnapshot);
    EXPECT_GE(countHeld(heldAtSnapshot), static_cast<int>(pages() / 2));
    EXPECT_LT(countHeld(heldAtSnapshot), static_cast<int>(pages()));
}

// A page the process changed (as a debugger's breakpoint changes code) is its
// own copy: letting it go would bring back the file's text.
TEST_F(LibraryPages, APrivatelyChangedPageIsNeverLetGo) {
    const auto before = TResidentLibraryPages::Take();
    const auto page = mStart + 3 * pageSize();
    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(page), pageSize(), PROT_READ | PROT_WRITE), 0);
    auto* word = reinterpret_cast<volatile std::uint64_t*>(page);
    const std::uint64_t changed = ~*word;
    *word = changed;
    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(page), pageSize(), PROT_READ), 0);
    touch(0, pages());

    before.ReleasePagesBroughtInSince();
    EXPECT_EQ(*word, changed);
    const auto held = heldPages(mStart, mEnd);
    EXPECT_EQ(countHeld(held), 1);
    EXPECT_TRUE(held[3]);
}

} // namespace
