// The scene container: its lock is the foundation's scene lock (holding it
// under either name excludes the other threads that use the other name), its
// state at creation and the ratios of the aspect types.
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

TEST(SlideContainerTest, CreatedWithWideAspectAndNoFramePicture) {
    TSlideContainer container;
    EXPECT_EQ(container.GetAspectType(), 2);
    EXPECT_DOUBLE_EQ(container.GetAspect(), 1.7777777777777777);
    EXPECT_FALSE(IsValidID(container.mLayerBorderImage));
    EXPECT_FALSE(IsValidID(container.mLayerBorderMask));
    EXPECT_EQ(container.mLayerBorderClientBeginX, 0.0);
    EXPECT_EQ(container.mLayerBorderClientBeginY, 0.0);
    EXPECT_EQ(container.mLayerBorderClientEndX, 1.0);
    EXPECT_EQ(container.mLayerBorderClientEndY, 1.0);
    EXPECT_TRUE(CurrentProjectFolder.isEmpty());
}

TEST(SlideContainerTest, AspectRatioOfEveryType) {
    const struct {
        int type;
        double ratio;
    } table[] = {{1, 1.25},  {2, 1.7777777777777777}, {3, 1.6},    {4, 1.6666666666666667}, {5, 1.5},
                 {6, 1.0},   {7, 0.5625},             {0, 4.0 / 3}, {8, 4.0 / 3},            {-1, 4.0 / 3}};
    TSlideContainer container;
    for (const auto& row : table) {
        container.SetAspect(row.type);
        EXPECT_EQ(container.GetAspectType(), row.type);
        EXPECT_DOUBLE_EQ(container.GetAspect(), row.ratio) << "type " << row.type;
    }
}
