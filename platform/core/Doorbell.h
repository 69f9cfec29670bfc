#pragma once
// A bell a sleeping worker waits on and other threads ring when they hand it
// work. It counts its rings, so a ring between the worker's last look at its
// work and its sleep is never lost: the worker sleeps only while the count is
// still the one it read before that look.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TDoorbell {
public:
    // Wakes every waiter. Any thread; cheap when none waits.
    void ring() {
        {
            std::lock_guard guard(mLock);
            ++mCount;
        }
        mRung.notify_all();
    }
    // The number of rings so far: read before looking at the work.
    uint64_t count() {
        std::lock_guard guard(mLock);
        return mCount;
    }
    // Returns once the count differs from Seen (at once when it already does).
    void wait(uint64_t Seen) {
        std::unique_lock guard(mLock);
        mRung.wait(guard, [&] { return mCount != Seen; });
    }
    // As wait, but at most Limit; true when it was rung.
    bool waitFor(uint64_t Seen, std::chrono::milliseconds Limit) {
        std::unique_lock guard(mLock);
        return mRung.wait_for(guard, Limit, [&] { return mCount != Seen; });
    }

private:
    std::mutex mLock;
    std::condition_variable mRung;
    uint64_t mCount = 0;
};
