// The scene lock: re-entrant for its holder, exclusive against other threads.
#include "SceneLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

TEST(SceneLockTest, ReentrantForItsHolderExclusiveForOthers) {
    TSceneLock& lock = SceneLock();
    EXPECT_EQ(&lock, &SceneLock()); // one lock for the process
    lock.beginLock();
    lock.beginLock(); // the holder takes it again
    EXPECT_TRUE(lock.tryLock());
    bool otherGot = true;
    std::thread([&] { otherGot = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGot);
    lock.endLock();
    lock.endLock();
    std::thread([&] { otherGot = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGot); // still held once
    lock.endLock();
    std::thread([&] {
        otherGot = lock.tryLock();
        if (otherGot) lock.endLock();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST(SceneLockTest, SerialisesChangesOfTwoThreads) {
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            std::lock_guard guard(SceneLock());
            std::lock_guard again(SceneLock());
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}
