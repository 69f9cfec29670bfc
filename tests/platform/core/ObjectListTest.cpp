#include "ObjectList.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so the test sees which items the list freed.
struct Tracked {
    explicit Tracked(int v, int* freed) : value(v), mFreed(freed) {}
    ~Tracked() { ++*mFreed; }
    int value;
    int* mFreed;
};

std::vector<int> values(const TObjectList<Tracked>& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]->value);
    return out;
}

} // namespace

TEST(ObjectList, FreesWhatItDeletesReplacesClearsOrOutlives) {
    int freed = 0;
    {
        TObjectList<Tracked> list;
        EXPECT_EQ(list.Add(std::make_unique<Tracked>(1, &freed)), 0);
        EXPECT_EQ(list.Add(std::make_unique<Tracked>(2, &freed)), 1);
        list.Insert(0, std::make_unique<Tracked>(0, &freed));
        list.Insert(3, std::make_unique<Tracked>(3, &freed)); // at the count: appends
        EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3}));

        list.Delete(1);
        EXPECT_EQ(freed, 1);
        list.SetItems(0, std::make_unique<Tracked>(9, &freed));
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(values(list), (std::vector<int>{9, 2, 3}));

        // Extract hands the item over without freeing it.
        Tracked* kept = list.GetItems(1);
        std::unique_ptr<Tracked> taken = list.Extract(1);
        EXPECT_EQ(taken.get(), kept);
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(list.IndexOf(kept), -1);
        EXPECT_EQ(list.IndexOf(list.GetItems(1)), 1);

        list.Add(std::make_unique<Tracked>(5, &freed));
        list.Clear();
        EXPECT_EQ(freed, 5);
        list.Add(std::make_unique<Tracked>(6, &freed));
    }
    EXPECT_EQ(freed, 7); // the list's last item and the extracted one
}

TEST(ObjectList, IndicesOutsideTheListRaiseTheListError) {
    int freed = 0;
    TObjectList<Tracked> list;
    list.Add(std::make_unique<Tracked>(1, &freed));
    EXPECT_THROW(list.GetItems(1), EListError);
    EXPECT_THROW(list.GetItems(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    EXPECT_THROW(list.Extract(-1), EListError);
    EXPECT_THROW(list.SetItems(2, std::make_unique<Tracked>(2, &freed)), EListError);
    EXPECT_THROW(list.Insert(2, std::make_unique<Tracked>(3, &freed)), EListError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(freed, 2); // the refused items were freed, none leaked
}
