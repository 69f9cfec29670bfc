// The wizards' photo strip without its window: the slot count of a template
// (also one whose repeating slides hold no slot), the optimal count, moving,
// swapping, deleting and adding slots with the selection following, the
// first empty slot, and the turn of a slot's best point.
#include "SlidesImageModel.h"

#include "Numbers.h"

#include "SlideTemplates.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using wctest::templateSlide;

// A template: first slide First slots, repeating slides Repeating, last
// slide Last slots.
void setTemplate(TSlidesImageModel& M, int First, std::vector<int> Repeating, int Last) {
    M.SetFirstSlideImagesInfo(templateSlide(1, First));
    TSlideShowImagesInfo show;
    for (int n : Repeating)
        show.push_back(templateSlide(0, n));
    M.SetSlideShowImagesInfo(show);
    M.SetLastSlideImagesInfo(templateSlide(2, Last));
}

// Main entries 0..N-1 each holding a slot tagged with its index.
void fillMain(TSlidesImageModel& M, int N) {
    for (int i = 0; i < N; ++i)
        M.AddImage()->Tag = i;
}

int tagAt(TSlidesImageModel& M, int Index) {
    const TSlidesImageView* s = M.GetImages(Index);
    return s ? s->Tag : -1;
}

TEST(SlidesImageCounts, TheSlotCountOffersWholeSlidesWhilePhotosRemain) {
    const struct {
        int first;
        std::vector<int> repeating;
        int last, mainEntries, count, optimal;
    } cases[] = {
        {1, {2}, 0, 0, 7, 0},                              // 4 slides at least
        {1, {2}, 0, 9, 11, 9},                             // the worked example
        {1, {2}, 0, 10, 13, 11},     {1, {3}, 1, 0, 7, 0}, // 3 slides plus a last one with slots
        {0, {2, 0, 3}, 0, 1, 10, 2},                       // slides without slots are skipped
        {0, {0, 0}, 0, 3, 0, 0},                           // no slot anywhere
        {2, {}, 1, 2, 0, 0},                               // no repeating slide
    };
    for (const auto& c : cases) {
        TSlidesImageModel m;
        setTemplate(m, c.first, c.repeating, c.last);
        fillMain(m, c.mainEntries);
        SCOPED_TRACE(testing::Message() << "first " << c.first << " entries " << c.mainEntries);
        EXPECT_EQ(m.CalcMaxImages(), c.count);
        EXPECT_EQ(m.ImageCountOptimal(), c.optimal);
        EXPECT_EQ(m.LastMaxImages(), c.count);
    }
}

// Repeating slides exist but none holds a slot: the walk used never to end;
// now the strip lays out the first and the last slides' slots only.
TEST(SlidesImageCounts, RepeatingSlidesWithoutSlotsEndTheWalk) {
    TSlidesImageModel m;
    setTemplate(m, 2, {0, 0}, 1);
    fillMain(m, 5);
    EXPECT_EQ(m.CalcMaxImages(), 2);
    EXPECT_EQ(m.ImageCountOptimal(), 2);
    m.CalcRects(800);
    ASSERT_EQ(m.TitleSlides, (std::vector<int>{-1, -2}));
    EXPECT_EQ(m.ImagesRects.size(), 3u);
}

TEST(SlidesImageCounts, TheLockFreezesTheCount) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 0);
    EXPECT_EQ(m.CalcMaxImages(), 7);
    m.SetLockCalcMaxImages(true);
    fillMain(m, 12);
    EXPECT_EQ(m.CalcMaxImages(), 7);
    m.SetLockCalcMaxImages(false);
    EXPECT_EQ(m.CalcMaxImages(), 15);
}

TEST(SlidesImageOrder, MovingASlotCarriesTheSelectionAlong) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 0);
    fillMain(m, 7);
    m.SetSelectedImage(2);
    m.ClickSelect(3, false, true);
    m.ClickSelect(5, false, true);
    m.MoveImage(2, 5);
    EXPECT_EQ(m.MultiSelectedImages(), (std::vector<int>{5, 2, 4}));
    EXPECT_EQ(m.SelectedImage(), 4); // was 5
    EXPECT_EQ(tagAt(m, 5), 2);
    EXPECT_EQ(tagAt(m, 2), 3);
    EXPECT_EQ(tagAt(m, 4), 5);
}

TEST(SlidesImageOrder, MovesBetweenTheListsAndPastTheEnd) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 2); // 5 main slots, last slide 2
    fillMain(m, 3);
    const int mm = m.CalcMaxImages();
    ASSERT_EQ(mm, 5);
    m.AddImageTo(mm + 1)->Tag = 100; // last slide's second slot
    EXPECT_EQ(m.ImageCountLast(), 2);
    // Main slot 0 into the last slide's first slot: exchanged with the empty one.
    m.MoveImage(0, mm);
    EXPECT_EQ(tagAt(m, mm), 0);
    EXPECT_EQ(tagAt(m, 0), -1);
    // Within the last slide, but not beyond its slots.
    m.MoveImage(mm + 1, mm + 5);
    EXPECT_EQ(tagAt(m, mm + 1), 100);
    // A last-slide slot into the main list is inserted there.
    m.MoveImage(mm + 1, 1);
    EXPECT_EQ(tagAt(m, 1), 100);
    EXPECT_EQ(tagAt(m, 2), 1);
    // Past the main list's end: the list grows.
    m.MoveImage(1, 6);
    EXPECT_EQ(tagAt(m, 6), 100);
}

TEST(SlidesImageOrder, SwapWithALastSlideSlotKeepsTheCount) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 1);
    fillMain(m, 7); // 7 entries: 7 main slots (3 slides + last)
    const int mm = m.CalcMaxImages();
    m.AddImageTo(mm)->Tag = 50;
    // The last main photo and the last slide's photo change places; each
    // lands in the other's slot and the slot count stays.
    m.SwapImages(6, mm);
    EXPECT_EQ(m.CalcMaxImages(), mm);
    EXPECT_EQ(tagAt(m, 6), 50);
    EXPECT_EQ(tagAt(m, mm), 6);
    EXPECT_EQ(m.FoundNotEmptyImages(), 8);
    // An index that cannot hold a slot changes nothing (and frees nothing).
    m.SwapImages(0, mm + 3);
    EXPECT_EQ(tagAt(m, 0), 0);
    EXPECT_EQ(m.FoundNotEmptyImages(), 8);
    // A last-slide photo into an empty main slot past the list's end: the
    // main list grows mid-swap and the count with it, yet the photo lands
    // where it was dropped and the last slide's slot is left empty.
    m.SwapImages(mm, 8);
    EXPECT_EQ(tagAt(m, 8), 6);
    EXPECT_EQ(m.GetImages(m.CalcMaxImages()), nullptr);
    EXPECT_EQ(m.FoundNotEmptyImages(), 8);
}

TEST(SlidesImageOrder, ShuffleKeepsEverySlotOnce) {
    TRandomSeedScope seed(7);
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 1);
    fillMain(m, 5);
    m.AddImageTo(m.CalcMaxImages())->Tag = 99;
    m.RandomAllImages();
    std::vector<TSlidesImageView*> held;
    m.FillListForSort(held);
    std::multiset<int> tags;
    for (auto* s : held)
        tags.insert(s->Tag);
    EXPECT_EQ(tags, (std::multiset<int>{0, 1, 2, 3, 4, 99}));
    EXPECT_EQ(m.ImageCountMain(), 5);
    EXPECT_EQ(m.ImageCountLast(), 1);
    // A sorted order is written back into the same positions.
    std::sort(held.begin(), held.end(), [](auto* a, auto* b) { return a->Tag < b->Tag; });
    std::vector<int> filled;
    for (int i = 0; i < m.ImageCount(); ++i)
        if (m.GetImages(i)) filled.push_back(i);
    m.FillImagesFromList(held);
    for (size_t k = 0; k < filled.size(); ++k)
        EXPECT_EQ(m.GetImages(filled[k]), held[k]);
    // A list that is not the strip's own slots changes nothing.
    TSlidesImageView stranger;
    m.FillImagesFromList({&stranger});
    EXPECT_EQ(m.GetImages(filled[0]), held[0]);
}

TEST(SlidesImageEdit, DeletingKeepsIndexesAndDropsTrailingEmpties) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 1);
    fillMain(m, 9); // 3 slides minimum + growth: 11 main slots
    const int before = m.CalcMaxImages();
    ASSERT_EQ(before, 11);
    m.AddImageTo(before)->Tag = 70;
    m.SetSelectedImage(before); // the last slide's slot
    m.DeleteImage(4);
    EXPECT_EQ(m.ImageCountMain(), 9);
    EXPECT_EQ(m.GetImages(4), nullptr);
    EXPECT_EQ(tagAt(m, 5), 5);
    EXPECT_EQ(m.SelectedImage(), before);
    // The last main photos go: the trailing empties with them, fewer slots,
    // and the last slide's selected slot moves down by the lost slots.
    m.DeleteImage(8);
    m.DeleteImage(7);
    m.DeleteImage(6);
    EXPECT_EQ(m.ImageCountMain(), 6);
    const int after = m.CalcMaxImages();
    EXPECT_LT(after, before);
    EXPECT_EQ(m.SelectedImage(), after);
    EXPECT_EQ(tagAt(m, after), 70);
}

TEST(SlidesImageEdit, DeleteSelectedRemovesTheMultiSelection) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 0);
    fillMain(m, 6);
    m.SetSelectedImage(1);
    m.ClickSelect(3, false, true); // multi-selection 1, 3; 3 selected
    m.DeleteSelectedImages(false);
    EXPECT_EQ(m.GetImages(1), nullptr);
    EXPECT_EQ(m.GetImages(3), nullptr);
    EXPECT_EQ(tagAt(m, 2), 2);
    EXPECT_TRUE(m.MultiSelectedImages().empty());
    EXPECT_EQ(m.SelectedImage(), 2); // one before the deleted selected slot 3
}

TEST(SlidesImageEdit, AddingEmptySlots) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 2);
    for (int i = 0; i < 4; ++i)
        m.AddEmptyLastImage();
    EXPECT_EQ(m.ImageCountLast(), 2);
    EXPECT_EQ(m.AddEmptyLastImage(), 1);
    // A main entry that makes the strip grow moves a last-slide selection up.
    fillMain(m, 7);
    const int before = m.CalcMaxImages();
    m.SetSelectedImage(before + 1);
    m.AddEmptyImage();
    EXPECT_EQ(m.SelectedImage(), m.CalcMaxImages() + 1);
    EXPECT_GT(m.CalcMaxImages(), before);
}

TEST(SlidesImageEdit, TheFirstEmptySlotPrefersTheLastSlide) {
    TSlidesImageModel m;
    setTemplate(m, 1, {2}, 2);
    fillMain(m, 7);
    const int mm = m.CalcMaxImages();
    m.DeleteImage(2); // an empty main slot before the selection
    m.AddImageTo(mm + 1)->Tag = 1;
    EXPECT_EQ(m.GetFirstEmptyImage(), -1); // nothing selected
    m.SetSelectedImage(mm + 1);
    EXPECT_EQ(m.GetFirstEmptyImage(), mm); // before the earlier empty slot 2
    m.AddImageTo(mm);
    EXPECT_EQ(m.GetFirstEmptyImage(), 2);
    m.SetSelectedImage(2);
    EXPECT_EQ(m.GetFirstEmptyImage(), 2); // the selected slot is empty
    m.SetSelectedImage(0);
    EXPECT_EQ(m.GetFirstEmptyImage(), 2);
}

TEST(SlidesImageSlot, RotationTurnsPictureAndBestPointButNotTheCrop) {
    TSlidesImageView v;
    TBitmap32 picture;
    picture.SetSize(40, 20);
    v.SetBitmap32(picture);
    v.CropRect = TFloatRect{0.1f, 0.2f, 0.5f, 0.6f};
    v.SetBestPoint(TFloatPoint{0.2f, 0.3f});
    v.SetRotate(90);
    EXPECT_NEAR(v.BestPoint().X, 0.3, 1e-6);
    EXPECT_NEAR(v.BestPoint().Y, 0.8, 1e-6);
    EXPECT_EQ(v.Bitmap32().Width(), 20);
    v.SetRotate(270);
    EXPECT_NEAR(v.BestPoint().X, 0.7, 1e-6);
    EXPECT_NEAR(v.BestPoint().Y, 0.2, 1e-6);
    EXPECT_EQ(v.CropRect, (TFloatRect{0.1f, 0.2f, 0.5f, 0.6f}));
    // A new picture is turned by the kept angle.
    v.SetBitmap32(picture);
    EXPECT_EQ(v.Bitmap32().Width(), 20);
    EXPECT_EQ(v.Bitmap32().Height(), 40);
    EXPECT_NEAR(v.GetBitmapWidthWithCrop().X, 8, 1e-4);
    EXPECT_NEAR(v.GetBitmapWidthWithCrop().Y, 16, 1e-4);
}

TEST(SlidesImageSlot, QuarterTurnIsAnticlockwise) {
    TSlidesImageView v;
    TBitmap32 picture;
    picture.SetSize(2, 1);
    picture.Image().setPixel(1, 0, 0xFFFF0000u); // red on the right
    v.SetBitmap32(picture);
    v.SetRotate(90);
    EXPECT_EQ(v.Bitmap32().Image().pixel(0, 0), 0xFFFF0000u); // now on top
}

TEST(SlidesImageInfo, InitAndLargeProportions) {
    TSlideImagesInfo info = templateSlide(2, 3, {1.5, 100000, 99000});
    ClearLargeProportions(info);
    EXPECT_EQ(info.Proportions, (std::vector<double>{1.5, -1, 99000}));
    InitSlideImagesInfo(info);
    EXPECT_EQ(info.SlideType, 0);
    EXPECT_EQ(info.NumSlide, 1);
    EXPECT_EQ(info.CountPhotos, 0);
    EXPECT_TRUE(info.Proportions.empty());
}

} // namespace
