#pragma once
// The timeline's skin set: picture indexes into one shared picture list for
// the timeline view's drawers, and the wave colours of both views. An index
// of -1, one outside the list, or no list means no picture.

#include "SystemColors.h"
#include "TBitmap32.h"

class TBitmap32List;
class TTimeLineView;

// The pictures by role, in the order of the set's fields.
enum TSkinPicture {
    spFrameL,
    spFrameC,
    spFrameR,
    spFrameMoveL,
    spFrameMoveC,
    spFrameMoveR,
    spFrameDownL,
    spFrameDownC,
    spFrameDownR,
    spTimeIcon,
    spSlidesIcon,
    spMusicIcon,
    spRecIcon,
    spArrowL,
    spArrowR,
    spArrowMoveL,
    spArrowMoveR,
    spArrowDownL,
    spArrowDownR,
    spTransitionNormal,
    spTransitionMove,
    spTransitionDown,
    spSeparator,
    spSeparatorMove,
    spSoundLineMarker,
    spMaskForMovingPreview,
    spMultiForMovingPreview,
    spTrackL,
    spTrackC,
    spTrackR,
    spTrackMoveL,
    spTrackMoveC,
    spTrackMoveR,
    spTrackDownL,
    spTrackDownC,
    spTrackDownR,
    spTrackSeparatorMove,
    spArrowLeft,
    spArrowRight,
    spThumbNormal,
    spThumbMove,
    spThumbDown,
    spCount
};

// What the skin set hands a view: the resolved pictures (not owned, may be
// nullptr) and the wave colours as opaque ARGB.
struct TTimeLineSkin {
    TBitmap32* Pictures[spCount] = {};
    TColor32 WaveNormal = 0, WaveMove = 0, WaveDown = 0;
};

class TTimeLineBitmaps : public TPersistent {
public:
    TTimeLineBitmaps(TTimeLineView* timeLineBlock, TTimeLineView* storyBoardBlock)
        : FTimeLineBlock(timeLineBlock), FStoryBoardBlock(storyBoardBlock) {}
    void SetViews(TTimeLineView* timeLineBlock, TTimeLineView* storyBoardBlock) {
        FTimeLineBlock = timeLineBlock;
        FStoryBoardBlock = storyBoardBlock;
    }

    // Not owned.
    TBitmap32List* Bitmap32List = nullptr;
    int Index(TSkinPicture which) const { return FIndexes[which]; }
    void SetIndex(TSkinPicture which, int index) { FIndexes[which] = index; }
    TColor ColorTrackWaveNormal = TColor(20 | 20 << 8 | 20 << 16);
    TColor ColorTrackWaveMove = TColor(20 | 20 << 8 | 20 << 16);
    TColor ColorTrackWaveDown = TColor(163 | 127 << 8 | 54 << 16);

    // Copies the frame pieces and everything from the arrows on (not the row
    // icons nor the list), then applies the set; any other source raises
    // EConvertError.
    void Assign(const TPersistent& source) override;
    // The list's picture, nullptr without a list or out of range.
    TBitmap32* GetBitmap(int index) const;
    TTimeLineSkin Resolve() const;
    // Hands the pictures and colours to the timeline view and the colours to
    // the storyboard.
    void Change();

private:
    TTimeLineView* FTimeLineBlock;
    TTimeLineView* FStoryBoardBlock;
    int FIndexes[spCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
