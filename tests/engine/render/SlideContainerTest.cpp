// The scene container's lock is the foundation's scene lock: holding it under
// either name excludes the other threads that use the other name.
#include "SlideContainer.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SlideContainerTest, LockForwardsToTheSceneLock) {
    TSlideContainer container;
    EXPECT_EQ(&container.lock(), &SceneLock());
    container.beginLock();
    container.beginLock(); // re-entrant
    bool other = true;
    std::thread([&] { other = SceneLock().tryLock(); }).join();
    EXPECT_FALSE(other);
    container.endLock();
    container.endLock();

    SceneLock().beginLock();
    std::thread([&] {
        other = container.tryLock();
        if (other) container.endLock();
    }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(container.tryLock()); // the holder may take it again
    container.endLock();
    SceneLock().endLock();
    std::thread([&] {
        other = container.tryLock();
        if (other) container.endLock();
    }).join();
    EXPECT_TRUE(other);
}
