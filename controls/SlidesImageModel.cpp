/*
 * Holds a strip's photos as owned entries in two lists, one for the main slots and one for the
 * last slide's, and lays them out as title bars and cells. The slide descriptions drive
 * everything: CalcMaxImages derives the main slot count from them and from the number of main
 * entries, and that count is the overall index where the last slide's slots begin. Because the
 * border moves when the main list grows or shrinks, code that changes the list may have to shift
 * the selected indexes too. Setting a slide description clears UpdatedRects, and CalcRects
 * rebuilds the rectangles when it is called.
 */
#include "SlidesImageModel.h"

#include "Numbers.h"

#include <algorithm>

void InitSlideImagesInfo(TSlideImagesInfo& Info) {
    Info.SlideType = 0;
    Info.NumSlide = 1;
    Info.CountPhotos = 0;
    Info.Proportions.clear();
}

// An entry of 100000 becomes -1, so CellWidthOf takes the width from the photo instead of
// multiplying the huge value by ThumbHeight; 1.5 stays, and so does exactly 99000.
void ClearLargeProportions(TSlideImagesInfo& Info) {
    for (double& p : Info.Proportions)
        if (p > 99000) p = -1;
}

// --- TSlidesImageView ---

TSlidesImageView::TSlidesImageView() {
    ClearAll();
}

void TSlidesImageView::ClearAll() {
    FRotate = 0;
    ImageProportions = -1;
    ImageCropSaveProportions = 0;
    IsPhoto = true;
    CropRect = TFloatRect{-1, -1, -1, -1};
    FFoundBestPoint = false;
    FBestPoint = TFloatPoint{-1, -1};
    Tag = 0;
    Title.clear();
    FileName.clear();
    DataStr1.clear();
    DataStr2.clear();
    // A zero size makes the bitmap empty, the state in which SetRotate only stores the angle.
    FBitmap32.SetSize(0, 0);
}

// Coordinates are fractions of the picture, so a quarter turn swaps them and mirrors one. Angle 90
// takes (0.25, 0.1) to (0.1, 0.75), and 270 takes that back to (0.25, 0.1). Until a point is
// found, the -1 markers stay untouched.
void TSlidesImageView::TurnBestPoint(int Angle) {
    if (!FFoundBestPoint) return;
    const TFloat x = FBestPoint.X, y = FBestPoint.Y;
    switch (Angle) {
    case 90:
        FBestPoint = TFloatPoint{y, 1 - x};
        break;
    case 180:
        FBestPoint = TFloatPoint{1 - x, 1 - y};
        break;
    case 270:
        FBestPoint = TFloatPoint{1 - y, x};
        break;
    default:
        break;
    }
}

// The picture is kept turned, not turned on drawing, so a change first goes back to the unturned
// state and then applies the new angle. Angles other than 90, 180 and 270 are stored but leave the
// picture unturned.
void TSlidesImageView::SetRotate(int Value) {
    if (Value == FRotate) return;
    const bool picture = !FBitmap32.Empty();
    if (picture) switch (FRotate) {
        case 90:
            // The undo is the exact opposite of the turn applied below: a picture stored at 90 was
            // made with Rotate270, so Rotate90 restores it, and the best point goes back by 270.
            // Both switches must stay mirrored.
            FBitmap32.Rotate90(), TurnBestPoint(270);
            break;
        case 180:
            FBitmap32.Rotate180(), TurnBestPoint(180);
            break;
        case 270:
            FBitmap32.Rotate270(), TurnBestPoint(90);
            break;
        default:
            break;
        }
    // The new angle is stored even without a picture; SetBitmap32 applies it once one arrives.
    FRotate = Value;
    if (picture) switch (FRotate) {
        case 90:
            FBitmap32.Rotate270(), TurnBestPoint(90);
            break;
        case 180:
            FBitmap32.Rotate180(), TurnBestPoint(180);
            break;
        case 270:
            FBitmap32.Rotate90(), TurnBestPoint(270);
            break;
        default:
            break;
        }
}

void TSlidesImageView::SetBestPoint(TFloatPoint Value) {
    FBestPoint = Value;
    // The flag must be set before the turn, since TurnBestPoint returns at once without it.
    FFoundBestPoint = true;
    TurnBestPoint(FRotate);
}

void TSlidesImageView::SetBitmap32(const TBitmap32& Value) {
    FBitmap32.Assign(Value);
    FBitmap32.CreateResampler<TDraftResampler>();
    // The new picture is unturned: turn it (and a found best point) again.
    const int angle = FRotate;
    // Zero tells SetRotate that there is no old turn to undo; with the old angle left in place it
    // would return early and the new picture would stay unturned.
    FRotate = 0;
    SetRotate(angle);
}

// CropRect holds fractions, so its extent is scaled by the pixel size: a 400 by 300 picture
// cropped from 0.25 to 0.75 across and 0 to 1 down gives 200 by 300.
TFloatPoint TSlidesImageView::GetBitmapWidthWithCrop() const {
    const TFloat w = TFloat(FBitmap32.Width()), h = TFloat(FBitmap32.Height());
    if (CropRect.Left < 0) return TFloatPoint{w, h};
    return TFloatPoint{(CropRect.Right - CropRect.Left) * w, (CropRect.Bottom - CropRect.Top) * h};
}

// --- TSlidesImageModel: descriptions and counts ---

TSlidesImageModel::TSlidesImageModel() {
    InitSlideImagesInfo(FFirstSlideImagesInfo);
    InitSlideImagesInfo(FLastSlideImagesInfo);
}

TSlidesImageModel::~TSlidesImageModel() = default;

void TSlidesImageModel::SetFirstSlideImagesInfo(const TSlideImagesInfo& Value) {
    FFirstSlideImagesInfo = Value;
    UpdatedRects = false;
}

void TSlidesImageModel::SetLastSlideImagesInfo(const TSlideImagesInfo& Value) {
    FLastSlideImagesInfo = Value;
    UpdatedRects = false;
}

void TSlidesImageModel::SetSlideShowImagesInfo(const TSlideShowImagesInfo& Value) {
    FSlideShowImagesInfo = Value;
    UpdatedRects = false;
}

// Tries each slide once, starting after From and coming to From itself last, so a lone slide with
// slots follows itself. With three slides and From 2, the order is 0, 1, 2. An empty list skips
// the loop and so never divides by zero.
int TSlidesImageModel::NextRepeatingWithSlots(int From) const {
    const int n = int(FSlideShowImagesInfo.size());
    for (int step = 1; step <= n; ++step) {
        const int j = ((From < 0 ? -1 : From) + step) % n;
        if (FSlideShowImagesInfo[size_t(j)].CountPhotos > 0) return j;
    }
    return -1;
}

// Walks the repeating slides in a cycle, adding whole slides up to a limit that grows while main
// entries exceed the slots counted so far. With 1 first slot, repeating slides of 2 and no last
// slots, an empty list gives 1+2+2+2 = 7. Eight entries raise the limit at the fourth and fifth
// slides, so the walk ends after a sixth slide with 11 slots, the last slide being spare.
int TSlidesImageModel::CalcMaxImages() {
    // While locked, the last result is returned unchanged, so a count must have been made before
    // the lock is set.
    if (FLockCalcMaxImages) return FLastMaxImages;
    const int first = std::max(0, FFirstSlideImagesInfo.CountPhotos);
    const int last = std::max(0, FLastSlideImagesInfo.CountPhotos);
    const bool repeating = NextRepeatingWithSlots(-1) >= 0;
    int count = 0;
    if ((first > 0 || last > 0 || repeating) && !FSlideShowImagesInfo.empty()) {
        const int minimum = last > 0 ? 3 : 4;
        int limit = minimum;
        int slides = first > 0 ? 1 : 0;
        count = first;
        // Without a repeating slide holding slots the walk would never end:
        // only the first and last slides' slots are shown then.
        for (int j = NextRepeatingWithSlots(-1); j >= 0 && slides < limit; j = NextRepeatingWithSlots(j)) {
            ++slides;
            // The test comes before this slide's slots are added: entries that reach into this
            // slide earn one more slide after it. Empty entries in the list count as well as
            // photos.
            if (int(FImages.size()) > count && slides >= minimum) ++limit;
            count += FSlideShowImagesInfo[size_t(j)].CountPhotos;
        }
    }
    FLastMaxImages = count;
    return count;
}

int TSlidesImageModel::CellCount() {
    return CalcMaxImages() + std::max(0, FLastSlideImagesInfo.CountPhotos);
}

// The larger of the two counts, because the main list may hold more entries than the slides offer
// slots, for example when no repeating slide has any.
int TSlidesImageModel::ImageCount() {
    return std::max(ImageCount2(), CellCount());
}

int TSlidesImageModel::ImageCount2() const {
    return int(FImages.size() + FImagesForLast.size());
}

// Unlike CalcMaxImages this adds neither a minimum nor a spare slide: 1 first slot, repeating
// slides of 2 and 6 main entries give 1, 3, 5, 7, so 7.
int TSlidesImageModel::ImageCountOptimal() {
    const int main = int(FImages.size());
    if (main == 0 || CalcMaxImages() <= 0) return 0;
    int count = std::max(0, FFirstSlideImagesInfo.CountPhotos);
    for (int j = NextRepeatingWithSlots(-1); j >= 0 && count < main; j = NextRepeatingWithSlots(j))
        count += FSlideShowImagesInfo[size_t(j)].CountPhotos;
    return count;
}

// Counts entries that hold a slot object, even one whose picture is empty; SelectedCountNotEmpty
// is stricter and wants a picture.
int TSlidesImageModel::FoundNotEmptyImages() const {
    int n = 0;
    for (const auto& s : FImages)
        n += s ? 1 : 0;
    for (const auto& s : FImagesForLast)
        n += s ? 1 : 0;
    return n;
}

// A single selection is not in the multi-selection list, so it is counted from FSelectedImage;
// GetMultiSelectedImage(0) returns it in the same case.
int TSlidesImageModel::MultiSelectedImagesCount() const {
    if (!FMultiSelectedImages.empty()) return int(FMultiSelectedImages.size());
    return FSelectedImage >= 0 && ImageCount2() > 0 ? 1 : 0;
}

// --- slot access ---

std::unique_ptr<TSlidesImageView>* TSlidesImageModel::EntryOf(int Index) {
    if (Index < 0) return nullptr;
    if (Index < int(FImages.size())) return &FImages[size_t(Index)];
    const int m = CalcMaxImages();
    if (Index < m) return nullptr;
    const int k = Index - m;
    return k < int(FImagesForLast.size()) ? &FImagesForLast[size_t(k)] : nullptr;
}

TSlidesImageView* TSlidesImageModel::GetImages(int Index) {
    auto* entry = EntryOf(Index);
    return entry ? entry->get() : nullptr;
}

TSlidesImageView* TSlidesImageModel::GetImagesMain(int Index) const {
    return Index >= 0 && Index < int(FImages.size()) ? FImages[size_t(Index)].get() : nullptr;
}

TSlidesImageView* TSlidesImageModel::GetImagesForLast(int Index) const {
    return Index >= 0 && Index < int(FImagesForLast.size()) ? FImagesForLast[size_t(Index)].get() : nullptr;
}

int TSlidesImageModel::GetImageWidth(int Index) {
    const TSlidesImageView* s = GetImages(Index);
    return s ? s->Bitmap32().Width() : 0;
}

int TSlidesImageModel::GetImageHeight(int Index) {
    const TSlidesImageView* s = GetImages(Index);
    return s ? s->Bitmap32().Height() : 0;
}

// The range is checked against the slot counts, not the list lengths, so a cell that has no entry
// yet can be filled. With 7 main slots and 2 last ones, index 8 is entry 1 of the last list, and
// index 9 is refused.
bool TSlidesImageModel::PutImage(int Index, std::unique_ptr<TSlidesImageView> Slot) {
    const int m = CalcMaxImages();
    if (Index >= 0 && Index < m) {
        if (int(FImages.size()) <= Index) FImages.resize(size_t(Index) + 1);
        FImages[size_t(Index)] = std::move(Slot);
        return true;
    }
    const int k = Index - m;
    if (Index >= m && k < FLastSlideImagesInfo.CountPhotos) {
        if (int(FImagesForLast.size()) <= k) FImagesForLast.resize(size_t(k) + 1);
        FImagesForLast[size_t(k)] = std::move(Slot);
        return true;
    }
    return false;
}

// Returns an overall index, so a slot of the last slide has the main slot count added to its
// position.
int TSlidesImageModel::IndexOf(const TSlidesImageView* Slot) {
    if (!Slot) return -1;
    for (size_t i = 0; i < FImages.size(); ++i)
        if (FImages[i].get() == Slot) return int(i);
    for (size_t i = 0; i < FImagesForLast.size(); ++i)
        if (FImagesForLast[i].get() == Slot) return CalcMaxImages() + int(i);
    return -1;
}

TSlidesImageView* TSlidesImageModel::GetImageViewWithoutBestPoint() const {
    for (const auto* list : {&FImages, &FImagesForLast})
        for (const auto& s : *list)
            if (s && !s->FoundBestPoint()) return s.get();
    return nullptr;
}

// --- adding and removing ---

void TSlidesImageModel::ShiftSelection(int From, int Delta) {
    if (Delta == 0) return;
    for (int& i : FMultiSelectedImages)
        if (i >= From) i += Delta;
    if (FSelectedImage >= From) FSelectedImage += Delta;
}

TSlidesImageView* TSlidesImageModel::AddImage() {
    FImages.push_back(std::make_unique<TSlidesImageView>());
    UpdatedRects = false;
    return FImages.back().get();
}

int TSlidesImageModel::AddEmptyImage() {
    // The old count is taken before the list grows, as it marks where the last slide's indexes
    // began.
    const int before = CalcMaxImages();
    FImages.emplace_back();
    UpdatedRects = false;
    ShiftSelection(before, CalcMaxImages() - before);
    return int(FImages.size()) - 1;
}

int TSlidesImageModel::AddEmptyLastImage() {
    if (int(FImagesForLast.size()) < FLastSlideImagesInfo.CountPhotos) {
        FImagesForLast.emplace_back();
        UpdatedRects = false;
    }
    // This is a position in the last list, not an overall index, and is -1 when that list is
    // empty.
    return int(FImagesForLast.size()) - 1;
}

// Returns the slot at Index, creating it only when the entry is empty, so a photo already there is
// kept and handed back. The list grows with empty entries up to that position.
TSlidesImageView* TSlidesImageModel::AddImageTo(int Index) {
    if (Index < 0) return nullptr;
    const int cells = CellCount();
    const int last = FLastSlideImagesInfo.CountPhotos;
    auto* list = &FImages;
    int at = Index;
    if (cells > 0 && last > 0 && Index >= cells - last) {
        list = &FImagesForLast;
        at = std::max(0, Index - CalcMaxImages());
    }
    if (int(list->size()) <= at) list->resize(size_t(at) + 1);
    auto& entry = (*list)[size_t(at)];
    if (!entry) entry = std::make_unique<TSlidesImageView>();
    UpdatedRects = false;
    return entry.get();
}

// Empties the entry but leaves it in place, so photos behind it keep their positions; only empty
// entries at the end of a list are then dropped.
void TSlidesImageModel::DeleteImage(int Index) {
    if (auto* entry = EntryOf(Index); entry && *entry) {
        entry->reset();
        UpdatedRects = false;
    }
    DeleteEmptyFromEnd();
}

void TSlidesImageModel::DeleteEmptyFromEnd() {
    const int before = CalcMaxImages();
    while (!FImages.empty() && !FImages.back())
        FImages.pop_back(), UpdatedRects = false;
    while (!FImagesForLast.empty() && !FImagesForLast.back())
        FImagesForLast.pop_back(), UpdatedRects = false;
    // Dropping main entries can lower the slot count, so the selection on the last slide moves
    // down with it.
    ShiftSelection(before, CalcMaxImages() - before);
}

void TSlidesImageModel::DeleteSelectedImages(bool OnlyOnePhoto) {
    // The loop below deletes from the highest index down, which needs a sorted list.
    MultiSelectSortList();
    bool selectedAmongThem = false;
    if (!OnlyOnePhoto) {
        // Iterates over a copy because DeleteImage can shift the numbers in FMultiSelectedImages
        // while the loop runs.
        const std::vector<int> chosen = FMultiSelectedImages;
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            if (*it == FSelectedImage) selectedAmongThem = true;
            DeleteImage(*it);
        }
        FMultiSelectedImages.clear();
    }
    // Covers a plain single selection, which is not in the list, and the one-photo mode. An index
    // of -1 is harmless here, as EntryOf returns null for it.
    if (!selectedAmongThem || OnlyOnePhoto) DeleteImage(FSelectedImage);
    if (FImages.empty())
        FSelectedImage = -1;
    else
        FSelectedImage = std::clamp(FSelectedImage - 1, 0, std::max(0, CellCount() - 1));
    Changed();
}

void TSlidesImageModel::Clear() {
    FImages.clear();
    FImagesForLast.clear();
    FMultiSelectedImages.clear();
    FSelectedImage = -1;
    UpdatedRects = false;
    Changed();
}

// --- reordering ---

namespace {
// To is the position after removal: moving 0 to 2 in A B C D first leaves B C D and then gives B C
// A D. Both indexes must lie inside the list.
template <class T> void MoveWithin(std::vector<T>& List, int From, int To) {
    T item = std::move(List[size_t(From)]);
    List.erase(List.begin() + From);
    List.insert(List.begin() + To, std::move(item));
}
} // namespace

// Picks the operation from the lists the two indexes fall in. Within one list the photo is taken
// out and put back, shifting those between; from the last slide into the main slots it is inserted
// and leaves an empty entry behind; from a main slot to a last slot the two entries are exchanged.
// A main photo moved past the end first lengthens the list.
void TSlidesImageModel::MoveImage(int OldIndex, int NewIndex) {
    if (OldIndex == NewIndex) return;
    const int m = CalcMaxImages();
    const int mainCount = int(FImages.size()), lastCount = int(FImagesForLast.size());
    const int lastSlots = FLastSlideImagesInfo.CountPhotos;
    const auto inMain = [&](int i) { return i >= 0 && i < mainCount; };
    const auto inLast = [&](int i) { return i - m >= 0 && i - m < lastCount; };
    if (inMain(OldIndex) && inMain(NewIndex)) {
        MoveWithin(FImages, OldIndex, NewIndex);
        UpdatedRects = false;
    } else if (inLast(OldIndex) && inLast(NewIndex)) {
        // Entries beyond the last slide's slot count are not a valid target; returning here also
        // leaves the selection alone.
        if (NewIndex - m >= lastSlots) return;
        MoveWithin(FImagesForLast, OldIndex - m, NewIndex - m);
        UpdatedRects = false;
    } else if (inLast(OldIndex) && NewIndex >= 0 && NewIndex < m) {
        auto slot = std::move(FImagesForLast[size_t(OldIndex - m)]);
        // The list is lengthened first so that the insert position exists even when NewIndex lies
        // in slots that have no entry yet.
        if (int(FImages.size()) < NewIndex + 2) FImages.resize(size_t(NewIndex) + 2);
        FImages.insert(FImages.begin() + NewIndex, std::move(slot));
        UpdatedRects = false;
    } else if (inMain(OldIndex) && NewIndex - m >= 0 && NewIndex - m < lastSlots) {
        if (int(FImagesForLast.size()) <= NewIndex - m) FImagesForLast.resize(size_t(NewIndex - m) + 1);
        std::swap(FImages[size_t(OldIndex)], FImagesForLast[size_t(NewIndex - m)]);
        UpdatedRects = false;
    } else if (inMain(OldIndex) && NewIndex >= mainCount) {
        FImages.resize(size_t(NewIndex) + 1);
        MoveWithin(FImages, OldIndex, NewIndex);
        UpdatedRects = false;
    }
    // Renumbers a selected index as the shift within a list does: moving 1 to 4 turns 1 into 4 and
    // 2, 3, 4 into 1, 2, 3.
    const auto follow = [&](int& i) {
        if (i == OldIndex)
            i = NewIndex;
        else if (NewIndex < OldIndex && i >= NewIndex && i < OldIndex)
            ++i;
        else if (NewIndex > OldIndex && i > OldIndex && i <= NewIndex)
            --i;
    };
    for (int& i : FMultiSelectedImages)
        follow(i);
    follow(FSelectedImage);
}

void TSlidesImageModel::SwapImages(int A, int B) {
    const int m = CalcMaxImages();
    const auto storable = [&](int i) {
        return i >= 0 && (i < m || i - m < FLastSlideImagesInfo.CountPhotos);
    };
    if (A == B || !storable(A) || !storable(B)) return;
    // PutImage may lengthen the main list, which could raise the slot count between the two calls
    // and send an index to the wrong list. The lock keeps the count computed above until both
    // photos are stored.
    FLockCalcMaxImages = true;
    auto* a = EntryOf(A);
    auto* b = EntryOf(B);
    // Both photos are taken out before either is stored, because PutImage can resize a list and
    // make the pointers a and b stale. A cell without an entry counts as an empty photo.
    std::unique_ptr<TSlidesImageView> slotA = a ? std::move(*a) : nullptr;
    std::unique_ptr<TSlidesImageView> slotB = b ? std::move(*b) : nullptr;
    PutImage(B, std::move(slotA));
    PutImage(A, std::move(slotB));
    FLockCalcMaxImages = false;
    UpdatedRects = false;
    // Runs after the unlock so that the slot count is worked out afresh when trailing empty
    // entries are dropped.
    DeleteEmptyFromEnd();
}

// Puts the slots of both lists into one row, shuffles it and deals it out again, so photos can
// change between the main slides and the last one. Empty slots are padded in up to whole slides,
// which lets gaps land anywhere.
void TSlidesImageModel::RandomAllImages() {
    FMultiSelectedImages.clear();
    UpdatedRects = false;
    const int mainCount = ImageCountOptimal();
    const int lastCount = std::max(0, FLastSlideImagesInfo.CountPhotos);
    std::vector<std::unique_ptr<TSlidesImageView>> work;
    for (int i = 0; i < mainCount; ++i)
        work.push_back(i < int(FImages.size()) ? std::move(FImages[size_t(i)]) : nullptr);
    for (int i = 0; i < lastCount; ++i)
        work.push_back(i < int(FImagesForLast.size()) ? std::move(FImagesForLast[size_t(i)]) : nullptr);
    const int count = int(work.size());
    // Each position in turn has its item moved to a random place in the whole row; Random(count)
    // has to stay within 0 to count - 1 for MoveWithin.
    for (int p = 0; p < count; ++p)
        MoveWithin(work, p, Random(count));
    if (int(FImages.size()) < mainCount) FImages.resize(size_t(mainCount));
    for (int i = 0; i < mainCount; ++i)
        FImages[size_t(i)] = std::move(work[size_t(i)]);
    if (int(FImagesForLast.size()) < lastCount) FImagesForLast.resize(size_t(lastCount));
    // The row's first mainCount items went to the main list, so the last slide's share starts at
    // that offset.
    for (int i = 0; i < lastCount; ++i)
        FImagesForLast[size_t(i)] = std::move(work[size_t(mainCount + i)]);
    Changed();
}

// The pointers are borrowed: the lists keep ownership, and the pointers last only as long as the
// slots do.
void TSlidesImageModel::FillListForSort(std::vector<TSlidesImageView*>& List) const {
    List.clear();
    for (const auto* list : {&FImages, &FImagesForLast})
        for (const auto& s : *list)
            if (s) List.push_back(s.get());
}

void TSlidesImageModel::FillImagesFromList(const std::vector<TSlidesImageView*>& List) {
    if (List.empty()) return;
    std::vector<TSlidesImageView*> own, given = List;
    FillListForSort(own);
    // Both pointer lists are sorted so that they compare equal in any order, while a missing,
    // extra or repeated pointer makes them differ. List itself keeps the order asked for.
    std::sort(own.begin(), own.end());
    std::sort(given.begin(), given.end());
    if (own != given) return; // a foreign or repeated slot would be freed twice
    // Holds ownership while the entries are rewritten; moving a unique_ptr leaves the address
    // unchanged, so the pointers in List still identify their slots.
    std::vector<std::unique_ptr<TSlidesImageView>> taken;
    for (auto* list : {&FImages, &FImagesForLast})
        for (auto& s : *list)
            if (s) taken.push_back(std::move(s));
    size_t k = 0;
    for (auto* list : {&FImages, &FImagesForLast})
        for (auto& s : *list)
            if (!s && k < List.size()) {
                for (auto& t : taken)
                    if (t.get() == List[k]) s = std::move(t);
                ++k;
            }
    UpdatedRects = true;
    Changed();
}

// Looks at the selected slot, then at those after it, then at the last slide's slots, and only
// then from the start. So with a selection on the last slide, a gap earlier on that slide is used
// before one among the main slots.
int TSlidesImageModel::GetFirstEmptyImage() {
    if (FSelectedImage < 0) return -1;
    if (!GetImages(FSelectedImage)) return FSelectedImage;
    const int cells = CellCount();
    for (int i = FSelectedImage + 1; i < cells; ++i)
        if (!GetImages(i)) return i;
    const int m = CalcMaxImages();
    for (int i = m; i < m + FLastSlideImagesInfo.CountPhotos; ++i)
        if (!GetImages(i)) return i;
    for (int i = 0; i < cells; ++i)
        if (!GetImages(i)) return i;
    return -1;
}

// --- selection ---

void TSlidesImageModel::DoSelect(int Index) {
    if (Index >= 0 && OnSlidesImageViewerSelect) OnSlidesImageViewerSelect(Index);
}

// Replaces the whole selection. Any index is stored as given, and -1 deselects without calling the
// handler.
void TSlidesImageModel::SetSelectedImage(int Index) {
    FMultiSelectedImages.clear();
    FSelectedImage = Index;
    DoSelect(Index);
}

int TSlidesImageModel::GetMultiSelectedImage(int I) const {
    if (FImages.empty()) return -1;
    if (FMultiSelectedImages.empty()) return I == 0 ? FSelectedImage : -1;
    return I >= 0 && I < int(FMultiSelectedImages.size()) ? FMultiSelectedImages[size_t(I)] : -1;
}

bool TSlidesImageModel::IsSelected(int Index) const {
    return Index == FSelectedImage || std::find(FMultiSelectedImages.begin(), FMultiSelectedImages.end(),
                                                Index) != FMultiSelectedImages.end();
}

void TSlidesImageModel::MultiSelectSortList() {
    std::sort(FMultiSelectedImages.begin(), FMultiSelectedImages.end());
}

// Only the list changes; FSelectedImage stays, so IsSelected can still be true for the same index.
void TSlidesImageModel::RemoveMultiSelected(int Index) {
    if (FImages.empty()) return;
    std::erase(FMultiSelectedImages, Index);
}

// Keeps just the indexes whose slot has a picture, going through GetMultiSelectedImage so that a
// single selection is included.
void TSlidesImageModel::FillMultiSelectedImages(std::vector<int>& Dst) {
    Dst.clear();
    for (int i = 0; i < MultiSelectedImagesCount(); ++i) {
        const int index = GetMultiSelectedImage(i);
        if (const TSlidesImageView* s = GetImages(index); s && !s->Bitmap32().Empty()) Dst.push_back(index);
    }
}

void TSlidesImageModel::ClickSelect(int Index, bool Shift, bool Ctrl) {
    if (Shift && FSelectedImage >= 0) {
        // The range is rebuilt from the anchor on each Shift click, in ascending order whichever
        // side Index is on: anchor 5 and a click on 2 give 2, 3, 4, 5, and a further click on 6
        // gives 5, 6.
        FMultiSelectedImages.clear();
        for (int i = std::min(FSelectedImage, Index); i <= std::max(FSelectedImage, Index); ++i)
            FMultiSelectedImages.push_back(i);
        DoSelect(Index);
    } else if (Ctrl && !Shift) {
        if (IsSelected(Index)) {
            std::erase(FMultiSelectedImages, Index);
            // When the selected slot itself is toggled off, the last index left in the list takes
            // its place; with none left it stays selected.
            if (Index == FSelectedImage && !FMultiSelectedImages.empty())
                FSelectedImage = FMultiSelectedImages.back();
        } else {
            // The first Ctrl click turns a single selection into a list, so the old slot must be
            // added too: 1 selected and a click on 4 give the list 1, 4 with 4 selected.
            if (FMultiSelectedImages.empty() && FSelectedImage >= 0)
                FMultiSelectedImages.push_back(FSelectedImage);
            FMultiSelectedImages.push_back(Index);
            FSelectedImage = Index;
            DoSelect(Index);
        }
    } else
        SetSelectedImage(Index);
}

int TSlidesImageModel::SelectedCountNotEmpty() {
    std::vector<int> chosen;
    FillMultiSelectedImages(chosen);
    return int(chosen.size());
}

// --- layout ---

// The photo width w of slot Slot (the P-th of Slide) and the cell width.
int TSlidesImageModel::CellWidthOf(int Slot, const TSlideImagesInfo& Slide, int P, int* PhotoWidth) {
    // Proportions may be shorter than the slot count; a slot without an entry gets 0 and so takes
    // its width from the photo.
    const double proportion = P < int(Slide.Proportions.size()) ? Slide.Proportions[size_t(P)] : 0;
    int w;
    if (proportion > 0)
        w = RoundInt(proportion * ThumbHeight);
    else if (const TSlidesImageView* s = GetImages(Slot); s && !s->Bitmap32().Empty()) {
        const TFloatPoint size = s->GetBitmapWidthWithCrop();
        // A crop without height would divide by zero, so the 4 to 3 default is used. At a
        // ThumbHeight of 90 that is 120 wide, while a 3 to 2 photo gets 135.
        w = size.Y > 0 ? RoundInt(double(size.X) / size.Y * ThumbHeight) : RoundInt(ThumbHeight * 4.0 / 3);
    } else
        w = RoundInt(ThumbHeight * 4.0 / 3);
    if (PhotoWidth) *PhotoWidth = w;
    // Narrow photos still get a minimum cell: one 60 wide sits in a cell of 72, or of 112 when it
    // is the slide's only photo.
    return std::max(w, Slide.CountPhotos == 1 ? 112 : 72);
}

// Places the slide groups from left to right, wrapping both inside a group and between groups.
// Inside a group y is the top of the cells, between groups the top of the title bar, and i counts
// the slots placed so far across all groups.
void TSlidesImageModel::CalcRects(int WorkWidth) {
    ImagesRects.clear();
    TitleRects.clear();
    TitleSlides.clear();
    UpdatedRects = true;
    const int m = CalcMaxImages();
    const int last = std::max(0, FLastSlideImagesInfo.CountPhotos);
    const int total = m + last;
    if (total <= 0) return;
    const int right = WorkWidth - OffsetWidth;
    const int rowPitch = ThumbHeight + FThumbTitleHeight + FThumbBorders;
    int x = OffsetWidth, y = OffsetWidth, i = 0;
    // The slide of the next group: -1 the first, -2 the last, else repeating.
    const auto slideAfter = [&](int Current) {
        if (last > 0 && i >= total - last) return -2;
        // After the first slide the search starts from the beginning of the repeating slides; -3
        // means that no slide is left and ends the layout.
        const int j = NextRepeatingWithSlots(Current < 0 ? -1 : Current);
        return j >= 0 ? j : (last > 0 ? -2 : -3);
    };
    int slide = FFirstSlideImagesInfo.CountPhotos > 0 ? -1 : slideAfter(-1);
    while (i < total && slide != -3) {
        const TSlideImagesInfo& info = slide == -1   ? FFirstSlideImagesInfo
                                       : slide == -2 ? FLastSlideImagesInfo
                                                     : FSlideShowImagesInfo[size_t(slide)];
        if (info.CountPhotos <= 0) break; // nothing left to place
        // The repeating group that reaches the end of the main slots is marked as faded, together
        // with its title and cells.
        const bool faded = slide >= 0 && i + info.CountPhotos >= total - last;
        TitleRects.push_back({TSlideTitleItemInfo{false, false, faded, Rect(x, y, right, y + TitleHeight)}});
        TitleSlides.push_back(slide);
        auto& group = TitleRects.back();
        y += TitleHeight + FImagesMarginY;
        int k = 0;
        for (int p = 0; p < info.CountPhotos && i < total; ++p) {
            x += FImagesMarginX;
            int w = 0;
            const int c = CellWidthOf(i, info, p, &w);
            // The first cell of a row is placed even when it is too wide, so no title segment
            // stays without a cell. With a WorkWidth of 600, right is 584 and a later cell must
            // end by 578.
            if (k != 0 && right + 4 < x + c + 10) {
                group.back().CutEnd = true;
                group.back().Rect.Right = right + 6;
                x = OffsetWidth;
                // Adding the pitch to the top of the cells gives the top of the next title bar: 90
                // for the photo, 30 for the caption and 28 of space, 148 by default.
                y += rowPitch;
                group.push_back(TSlideTitleItemInfo{true, false, faded, Rect(x, y, right, y + TitleHeight)});
                y += TitleHeight + FImagesMarginY;
                k = 0;
                x += FImagesMarginX;
            }
            TImageItemInfo cell;
            cell.IsAlphaSlide = faded;
            cell.Proportions = p < int(info.Proportions.size()) ? info.Proportions[size_t(p)] : 0;
            // Centres the photo in its cell: a width of 60 in a cell of 112 leaves 26 on each
            // side.
            const int left = x + (c - w) / 2;
            cell.ImageRect = Rect(left, y, std::min(left + w, right), y + ThumbHeight);
            cell.ImageTitleRect = Rect(x, cell.ImageRect.Bottom, std::min(x + c, right),
                                       cell.ImageRect.Bottom + FThumbTitleHeight);
            ImagesRects.push_back(cell);
            x = std::min(x + c, right);
            ++i;
            ++k;
        }
        x += FImagesMarginX;
        group.back().CutEnd = false;
        // The title bar was opened up to the right border, since the group's width was not yet
        // known; now it is cut back to the group's real end.
        group.back().Rect.Right = x;
        x += FSlidesBorderX;
        if (slide == -2) break;
        slide = slideAfter(slide);
        if (i < total && slide != -3) {
            const TSlideImagesInfo& next =
                slide == -2 ? FLastSlideImagesInfo : FSlideShowImagesInfo[size_t(slide)];
            const int c0 = CellWidthOf(i, next, 0, nullptr);
            // The next group starts on this row only if its first cell and both margins fit; its
            // later cells may still wrap.
            if (right < x + c0 + 2 * FImagesMarginX) {
                x = OffsetWidth;
                y += rowPitch;
            } else
                y -= TitleHeight + FImagesMarginY;
        }
    }
}
