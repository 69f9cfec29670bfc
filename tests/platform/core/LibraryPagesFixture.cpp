// A library the resident-pages test loads at run time: a table of constants
// spanning many pages of a read-only segment, and code that reads it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kWords = 128 * 1024 / sizeof(std::uint64_t) * 4; // 512 KB

constexpr std::array<std::uint64_t, kWords> makeTable() {
    std::array<std::uint64_t, kWords> table{};
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (auto& word : table) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        word = x;
    }
    return table;
}

constexpr std::array<std::uint64_t, kWords> kTable = makeTable();

} // namespace

extern "C" __attribute__((visibility("default"))) const std::uint64_t* FixtureTable(std::size_t* Words) {
    *Words = kWords;
    return kTable.data();
}

// Reads through a volatile pointer so that the sum is not folded at build time.
extern "C" __attribute__((visibility("default"))) std::uint64_t FixtureSum() {
    const volatile std::uint64_t* words = kTable.data();
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kWords; ++i)
        sum += words[i];
    return sum;
}
