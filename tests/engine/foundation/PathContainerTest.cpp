// The picture-source register: sharing of equal paths, the never-shared source
// kinds, and reference counts.
#include "PathContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

TEST(PathContainerTest, EqualPathsShareAnIdentityExceptUnsharedKinds) {
    TPathContainerGroup reg;
    const TID a = reg.addPath(7, QStringLiteral("C:\\pics\\a.jpg"));
    const TID b = reg.addPath(7, QStringLiteral("C:\\pics\\a.jpg"));
    const TID upper = reg.addPath(7, QStringLiteral("C:\\PICS\\a.jpg"));
    EXPECT_EQ(a.ID, 0u);
    EXPECT_EQ(a.group, 7u);
    EXPECT_EQ(a.Path, QStringLiteral("C:\\pics\\a.jpg"));
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(upper.ID, 1u); // case-sensitive

    // Another description has its own list.
    EXPECT_EQ(reg.addPath(8, QStringLiteral("C:\\pics\\a.jpg")).ID, 0u);

    for (Cardinal kind : {1u << 28, 1u << 29}) {
        const Cardinal group = 3 | kind;
        EXPECT_EQ(reg.addPath(group, QStringLiteral("same")).ID, 0u);
        EXPECT_EQ(reg.addPath(group, QStringLiteral("same")).ID, 1u);
    }

    EXPECT_EQ(reg.getPath(upper), QStringLiteral("C:\\PICS\\a.jpg"));
    TID beyond = a;
    beyond.ID = 2;
    EXPECT_EQ(reg.getPath(beyond), QString());
    TID noGroup = a;
    noGroup.group = 99;
    EXPECT_EQ(reg.getPath(noGroup), QString());
    EXPECT_FALSE(reg.AddRef(noGroup));
    EXPECT_FALSE(reg.Release(noGroup));
    EXPECT_FALSE(reg.isRelease(noGroup));
}

TEST(PathContainerTest, ReferenceCountsNeverGoBelowZero) {
    TPathContainerGroup reg;
    const TID id = reg.addPath(1, QStringLiteral("x"));
    EXPECT_TRUE(reg.isRelease(id)); // registering adds no reference
    EXPECT_TRUE(reg.AddRef(id));    // first
    EXPECT_FALSE(reg.AddRef(id));
    EXPECT_FALSE(reg.Release(id)); // one left
    EXPECT_FALSE(reg.isRelease(id));
    EXPECT_TRUE(reg.Release(id));
    EXPECT_TRUE(reg.isRelease(id));
    EXPECT_TRUE(reg.Release(id)); // more releases than references
    EXPECT_TRUE(reg.Release(id));
    EXPECT_TRUE(reg.AddRef(id)); // count stayed at 0
    reg.AddRef(id);
    reg.ReleaseAll();
    EXPECT_TRUE(reg.isRelease(id));
    EXPECT_EQ(reg.getPath(id), QStringLiteral("x")); // paths stay registered

    TPathAndRef entry;
    entry.mNumRef = -3;
    EXPECT_TRUE(entry.isRelease());
    EXPECT_EQ(entry.mNumRef, 0);
}

TEST(PathContainerTest, ThreadsRegisterAndCountConcurrently) {
    TPathContainerGroup reg;
    const TID shared = reg.addPath(2, QStringLiteral("shared"));
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([&, n] {
            for (int i = 0; i < 500; ++i) {
                reg.AddRef(shared);
                reg.addPath(2, QStringLiteral("p%1").arg(i % 50));
                reg.addPath(2 | (1u << 28), QStringLiteral("t%1").arg(n));
            }
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 2000; ++i)
        reg.Release(shared);
    EXPECT_TRUE(reg.isRelease(shared));
    EXPECT_EQ(reg.addPath(2, QStringLiteral("p49")).ID, reg.addPath(2, QStringLiteral("p49")).ID);
    EXPECT_EQ(reg.Items(0)->Count(), 51); // "shared" and p0 .. p49
    EXPECT_EQ(reg.Items(1)->Count(), 2000);
}

// The entries outlive the editor session that made them. Put each into a
// small hole of the session's freed memory, a dozen clips would keep a dozen
// pages of the heap; side by side they keep one or two.
TEST(PathContainerTest, ASessionsEntriesShareTheirPagesOfTheHeap) {
    // A heap as a session leaves it: small holes, each on a page of its own
    // that larger blocks still hold.
    std::vector<std::unique_ptr<char[]>> small, large;
    for (int i = 0; i < 64; ++i) {
        small.push_back(std::make_unique<char[]>(40));
        large.push_back(std::make_unique<char[]>(4000));
    }
    small.clear();

    TPathContainerGroup reg;
    const Cardinal clips = 5 | (1u << 28);
    std::set<uintptr_t> pages;
    for (int i = 0; i < 16; ++i) {
        const TID id = reg.addPath(clips, QStringLiteral("clip.mp4"));
        pages.insert(reinterpret_cast<uintptr_t>(reg.Items(0)->GetItems(int(id.ID))) >> 12);
    }
    EXPECT_LE(pages.size(), 2u);
    EXPECT_THROW(reg.Items(0)->GetItems(16), EListError);
}
