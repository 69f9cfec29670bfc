/*
 * Checks who frees an item in an owning list and in a referencing one, and where items end up
 * after each change. Items bump an external counter when destroyed, so a leak shows as too low a
 * count and a double free as too high. Tests compare that counter and the order of values after
 * each group of operations. Owning lists take items as unique pointers, and referencing lists take
 * plain pointers to items that another list keeps alive.
 */
#include "ObjectList.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so the test sees which items the list freed.
struct Tracked {
    explicit Tracked(int v, int* freed) : value(v), mFreed(freed) {}
    // Virtual because the lists hold derived items through pointers to this base. The counter must
    // outlive each item, so the tests declare it before their lists.
    virtual ~Tracked() { ++*mFreed; }
    int value;
    int* mFreed;
};

std::vector<int> values(const TObjectList<Tracked>& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]->value);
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
        // Replacing frees the old occupant, here the item with value 0, which brings the count to
        // 2.
        list.SetItems(0, std::make_unique<Tracked>(9, &freed));
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(values(list), (std::vector<int>{9, 2, 3}));

        // Extract hands the item over without freeing it.
        Tracked* kept = list.GetItems(1);
        std::unique_ptr<Tracked> taken = list.Extract(1);
        EXPECT_EQ(taken.get(), kept);
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(list.IndexOf(kept), -1);
        // The list is now 9, 3: the items after an extracted one move down, so 3 is found at index
        // 1.
        EXPECT_EQ(list.IndexOf(list.GetItems(1)), 1);

        list.Add(std::make_unique<Tracked>(5, &freed));
        list.Clear();
        // Two were freed earlier, and clearing frees 9, 3 and 5. The extracted item is not among
        // them, since its unique pointer still holds it.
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
    // With one item, index 2 is out of range for both calls. Inserting at 1 would be accepted, as
    // it equals the count.
    EXPECT_THROW(list.SetItems(2, std::make_unique<Tracked>(2, &freed)), EListError);
    EXPECT_THROW(list.Insert(2, std::make_unique<Tracked>(3, &freed)), EListError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(freed, 2); // the refused items were freed, none leaked
}

TEST(ObjectList, AReferencingListFreesNothingAndHandsNothingOver) {
    int freed = 0;
    TObjectList<Tracked> owner;
    for (int v : {1, 2, 3})
        owner.Add(std::make_unique<Tracked>(v, &freed));
    {
        TObjectList<Tracked> selection(TOwnership::References);
        EXPECT_FALSE(selection.OwnsObjects());
        selection.Add(owner[2]);
        selection.Insert(0, owner[0]);
        selection.Add(owner[1]);
        EXPECT_EQ(values(selection), (std::vector<int>{1, 3, 2}));
        // Remove returns the index where the item was found, or -1 when it is absent, as the
        // repeated call shows.
        EXPECT_EQ(selection.Remove(owner[2]), 1);
        EXPECT_EQ(selection.Remove(owner[2]), -1);
        selection.Delete(0);
        selection.SetItems(0, owner[0]);
        // Extract returns an owning pointer, which a list of references has no right to give.
        // Adding a unique pointer is refused likewise, because nobody would free the item later.
        EXPECT_THROW(selection.Extract(0), EListError);
        EXPECT_THROW(selection.Add(std::make_unique<Tracked>(9, &freed)), EListError);
        EXPECT_EQ(freed, 1); // only the refused new item
        selection.Clear();
        // Leaves one reference in place so that the list's destructor is also shown to free
        // nothing.
        selection.Add(owner[1]);
    }
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(values(owner), (std::vector<int>{1, 2, 3}));

    // The owning list frees what Remove takes out, and nothing twice when an
    // item is set onto its own place.
    EXPECT_EQ(owner.Remove(owner[1]), 1);
    EXPECT_EQ(freed, 2);
    owner.SetItems(0, owner[0]);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(values(owner), (std::vector<int>{1, 3}));
}

namespace {
struct Layer : Tracked {
    Layer(int v, int level, int* freed) : Tracked(v, freed), renderLevel(level) {}
    int renderLevel;
};
} // namespace

TEST(ObjectList, ReordersAndReachesDerivedItemsWithoutCasts) {
    int freed = 0;
    TObjectList<Tracked> list;
    // Values are the insertion positions, so the sorted order reveals stability: level 0 is item
    // 3, level 1 is items 1 and 4, level 5 is items 0 and 2.
    const int levels[] = {5, 1, 5, 0, 1};
    for (int i = 0; i < 5; ++i)
        list.Add(std::make_unique<Layer>(i, levels[i], &freed));

    // Stable: equal levels keep their order.
    list.Sort<Layer>([](const Layer* a, const Layer* b) { return a->renderLevel < b->renderLevel; });
    EXPECT_EQ(values(list), (std::vector<int>{3, 1, 4, 0, 2}));
    EXPECT_EQ(list.ItemAs<Layer>(4)->renderLevel, 5);

    list.Exchange(0, 4);
    EXPECT_EQ(values(list), (std::vector<int>{2, 1, 4, 0, 3}));
    // The second index is the item's final position: 2 is taken from the front and ends at index
    // 3.
    list.Move(0, 3); // forwards: the others close up
    EXPECT_EQ(values(list), (std::vector<int>{1, 4, 0, 2, 3}));
    list.Move(4, 1); // backwards
    EXPECT_EQ(values(list), (std::vector<int>{1, 3, 4, 0, 2}));
    list.Move(2, 2);
    EXPECT_EQ(values(list), (std::vector<int>{1, 3, 4, 0, 2}));
    // Unlike Insert, Move does not accept the count as a target: with five items the last valid
    // index is 4.
    EXPECT_THROW(list.Move(0, 5), EListError);
    EXPECT_THROW(list.Exchange(-1, 0), EListError);

    int sum = 0;
    for (Tracked* item : list)
        sum += item->value;
    // The values 0 to 4 still add up to 10, and nothing was freed: reordering only moves pointers.
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(freed, 0);
}
