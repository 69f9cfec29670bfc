#pragma once
// The photo slots of the slideshow wizards' photo strip, without the window:
// the slot descriptions of a show template's slides, one photo slot, and the
// slot bookkeeping of the strip (how many slots are laid out, how overall
// slot indexes map onto its two lists, adding, deleting, moving, swapping and
// shuffling photos, the selection) with the layout of its slide groups and
// cells. TSlidesImageViewer (VeySlidesImageViewer.h) is the window on it.
//
// Overall slot indexes run over the main slots first (the first slide's and
// the repeating slides'); from CalcMaxImages() on they address the last
// slide's slots. An empty slot is a null entry. User-interface thread only.

#include "Geometry32.h"
#include "TBitmap32.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The photo slots of one show-template slide, filled by the wizards.
struct TSlideImagesInfo {
    uint8_t SlideType = 0; // 0 repeating middle slide, 1 first, 2 last
    int32_t NumSlide = 1;
    int32_t CountPhotos = 0;
    // Per slot the width/height proportion it requires; 0 or less: the
    // photo's own.
    std::vector<double> Proportions;
};
using TSlideShowImagesInfo = std::vector<TSlideImagesInfo>;

// Type 0, slide 1, no slots.
void InitSlideImagesInfo(TSlideImagesInfo& Info);
// Proportions above 99000 (a template's "any width") become -1.
void ClearLargeProportions(TSlideImagesInfo& Info);

// One photo slot. Rotate keeps the picture turned by its angle (90 a quarter
// turn anticlockwise); BestPoint is a point of the turned picture (0..1)
// that the strip keeps in view; CropRect is a rectangle of the picture in
// 0..1 (a negative left side: no crop) and is never turned.
class TSlidesImageView {
public:
    TSlidesImageView();
    TSlidesImageView(const TSlidesImageView&) = delete;
    TSlidesImageView& operator=(const TSlidesImageView&) = delete;

    // Every field back to its default, the picture emptied.
    void ClearAll();

    int Rotate() const { return FRotate; }
    // Undoes the old turn of the picture and its best point and applies the
    // new one (only while there is a picture); the crop stays as it is.
    void SetRotate(int Value);
    TFloatPoint BestPoint() const { return FBestPoint; }
    // Point given for the unturned picture; turned by the current Rotate.
    void SetBestPoint(TFloatPoint Value);
    bool FoundBestPoint() const { return FFoundBestPoint; }
    const TBitmap32& Bitmap32() const { return FBitmap32; }
    // Copies the picture (fastest resampler) and turns it by Rotate.
    void SetBitmap32(const TBitmap32& Value);
    // Pixel size of the crop, or of the whole picture without one.
    TFloatPoint GetBitmapWidthWithCrop() const;

    float ImageProportions = -1;
    int32_t ImageCropSaveProportions = 0;
    bool IsPhoto = true;
    TFloatRect CropRect{-1, -1, -1, -1};
    int32_t Tag = 0;
    QString Title;
    QString FileName;
    QString DataStr1;
    QString DataStr2;

private:
    void TurnBestPoint(int Angle);
    int FRotate = 0;
    bool FFoundBestPoint = false;
    TFloatPoint FBestPoint{-1, -1};
    TBitmap32 FBitmap32;
};

// One laid-out cell, in content coordinates (before scrolling).
struct TImageItemInfo {
    bool IsAlphaSlide = false; // the cell belongs to the faded group
    double Proportions = 0;    // the slot's required proportion
    TRect ImageRect;           // the photo cell
    TRect ImageTitleRect;      // the caption band under it
};
// One row's segment of a slide group's title bar.
struct TSlideTitleItemInfo {
    bool CutBegin = false; // continues a group begun on an earlier row
    bool CutEnd = false;   // the group goes on in the next row
    bool AlphaTitle = false;
    TRect Rect;
};

class TSlidesImageModel {
public:
    TSlidesImageModel();
    virtual ~TSlidesImageModel();
    TSlidesImageModel(const TSlidesImageModel&) = delete;
    TSlidesImageModel& operator=(const TSlidesImageModel&) = delete;

    // --- slide descriptions (copied; the layout goes out of date) ---
    const TSlideImagesInfo& FirstSlideImagesInfo() const { return FFirstSlideImagesInfo; }
    const TSlideImagesInfo& LastSlideImagesInfo() const { return FLastSlideImagesInfo; }
    const TSlideShowImagesInfo& SlideShowImagesInfo() const { return FSlideShowImagesInfo; }
    void SetFirstSlideImagesInfo(const TSlideImagesInfo& Value);
    void SetLastSlideImagesInfo(const TSlideImagesInfo& Value);
    void SetSlideShowImagesInfo(const TSlideShowImagesInfo& Value);

    // --- counts ---
    // The number of main slots laid out: the slots of at least 4 slides (3
    // plus a last slide with slots) and whole slides while photos remain.
    // When the repeating slides hold no slot, the first slide's slots only.
    int CalcMaxImages();
    bool LockCalcMaxImages() const { return FLockCalcMaxImages; }
    void SetLockCalcMaxImages(bool Value) { FLockCalcMaxImages = Value; }
    int LastMaxImages() const { return FLastMaxImages; }
    // Cells laid out: CalcMaxImages() + the last slide's slots.
    int CellCount();
    int ImageCount();        // slots shown, empty ones included
    int ImageCount2() const; // entries of both lists
    int ImageCountLast() const { return int(FImagesForLast.size()); }
    int ImageCountMain() const { return int(FImages.size()); }
    // The smallest count of whole slides holding every main entry.
    int ImageCountOptimal();
    int FoundNotEmptyImages() const;
    int MultiSelectedImagesCount() const;

    // --- slot access ---
    TSlidesImageView* GetImages(int Index);
    TSlidesImageView* GetImagesMain(int Index) const;
    TSlidesImageView* GetImagesForLast(int Index) const;
    int GetImageWidth(int Index);
    int GetImageHeight(int Index);
    // Stores Slot at Index (growing the list with empty entries); the last
    // slide's area only up to its slot count. False, and Slot freed, for any
    // other index. A slot that was there is freed.
    bool PutImage(int Index, std::unique_ptr<TSlidesImageView> Slot);
    int IndexOf(const TSlidesImageView* Slot);
    // The first photo, main list first, whose faces were not looked for.
    TSlidesImageView* GetImageViewWithoutBestPoint() const;

    // --- adding and removing ---
    TSlidesImageView* AddImage();
    int AddEmptyImage();
    int AddEmptyLastImage();
    TSlidesImageView* AddImageTo(int Index);
    void DeleteImage(int Index);
    void DeleteEmptyFromEnd();
    void DeleteSelectedImages(bool OnlyOnePhoto);
    // Every slot and the selection go; a view also scrolls back to the top.
    virtual void Clear();

    // --- reordering ---
    void MoveImage(int OldIndex, int NewIndex);
    // Exchanges the photos of two slots; nothing when either index cannot
    // hold a slot.
    void SwapImages(int A, int B);
    // Shuffles the slots (empty ones too) with the process-wide generator.
    void RandomAllImages();
    void FillListForSort(std::vector<TSlidesImageView*>& List) const;
    // Writes List's slots, in order, into the positions holding slots; List
    // must hold exactly the strip's slots (FillListForSort's, reordered),
    // else nothing changes.
    void FillImagesFromList(const std::vector<TSlidesImageView*>& List);
    // The slot for the next added photo, -1 for none.
    int GetFirstEmptyImage();

    // --- selection ---
    int SelectedImage() const { return FSelectedImage; }
    void SetSelectedImage(int Index);
    int GetMultiSelectedImage(int I) const;
    const std::vector<int>& MultiSelectedImages() const { return FMultiSelectedImages; }
    bool IsSelected(int Index) const;
    void MultiSelectSortList();
    void RemoveMultiSelected(int Index);
    void FillMultiSelectedImages(std::vector<int>& Dst);
    // A click's selection: plain selects Index; Shift selects the range from
    // the selected slot (the anchor, kept) to Index; Ctrl toggles Index.
    void ClickSelect(int Index, bool Shift, bool Ctrl);
    int SelectedCountNotEmpty();

    // --- layout ---
    int OffsetWidth = 16;
    int TitleHeight = 30;
    int ThumbHeight = 90;
    static constexpr int FImagesMarginX = 24;
    static constexpr int FImagesMarginY = 12;
    static constexpr int FThumbTitleHeight = 30;
    static constexpr int FThumbBorders = 28;
    static constexpr int FSlidesBorderX = 16;
    bool UpdatedRects = false;
    // Lays out the groups and cells for a work area WorkWidth wide.
    void CalcRects(int WorkWidth);
    std::vector<TImageItemInfo> ImagesRects;
    std::vector<std::vector<TSlideTitleItemInfo>> TitleRects;
    // Index of the slide each title group shows: -1 the first slide, -2 the
    // last, else the repeating slide's index.
    std::vector<int> TitleSlides;

    // A slot was selected (by code or click).
    std::function<void(int Index)> OnSlidesImageViewerSelect;

protected:
    // The strip's window repaints; the model alone does nothing.
    virtual void Changed() {}
    void DoSelect(int Index);
    // Every selected index at or above From moves by Delta.
    void ShiftSelection(int From, int Delta);
    std::vector<std::unique_ptr<TSlidesImageView>> FImages;
    std::vector<std::unique_ptr<TSlidesImageView>> FImagesForLast;
    int FSelectedImage = -1;
    std::vector<int> FMultiSelectedImages;

private:
    // The repeating slide after From (cyclically) that holds slots, -1 when
    // none does; From -1 starts at the first.
    int NextRepeatingWithSlots(int From) const;
    int CellWidthOf(int Slot, const TSlideImagesInfo& Slide, int P, int* PhotoWidth);
    std::unique_ptr<TSlidesImageView>* EntryOf(int Index);

    TSlideImagesInfo FFirstSlideImagesInfo;
    TSlideImagesInfo FLastSlideImagesInfo;
    TSlideShowImagesInfo FSlideShowImagesInfo;
    bool FLockCalcMaxImages = false;
    int FLastMaxImages = -1;
};
