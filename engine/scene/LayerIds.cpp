/*
 * Counts the holders of each id in one map behind one mutex; an id missing from the map is free.
 */
#include "LayerIds.h"

#include "Numbers.h"

#include <mutex>
#include <unordered_map>

namespace {

constexpr uint32_t kIdLimit = 1000000000u;

std::mutex& registerLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<uint32_t, int>& holds() {
    static std::unordered_map<uint32_t, int> map;
    return map;
}

} // namespace

namespace LayerIds {

uint32_t Acquire() {
    std::lock_guard guard(registerLock());
    for (;;) {
        const uint32_t id = uint32_t(Random(int32_t(kIdLimit)));
        // try_emplace leaves the count of a taken id untouched, so a clash only costs another
        // draw.
        auto [it, fresh] = holds().try_emplace(id, 1);
        if (fresh) return id;
    }
}

void Retain(uint32_t id) {
    std::lock_guard guard(registerLock());
    ++holds()[id];
}

void Release(uint32_t id) {
    std::lock_guard guard(registerLock());
    auto it = holds().find(id);
    // Releasing an unknown id does nothing, and erasing at zero lets Acquire draw the id again.
    if (it != holds().end() && --it->second <= 0) holds().erase(it);
}

int Holds(uint32_t id) {
    std::lock_guard guard(registerLock());
    auto it = holds().find(id);
    return it == holds().end() ? 0 : it->second;
}

} // namespace LayerIds
