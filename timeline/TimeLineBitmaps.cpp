/*
 * Turns picture indexes and wave colours into a TTimeLineSkin and pushes it to the views. Assign
 * ends in Change, which resolves the set once for both views; SetIndex and direct writes to the
 * colour fields push nothing, so Change must follow them.
 */
#include "TimeLineBitmaps.h"

#include "QzSpinEdit.h"
#include "TBitmap32List.h"
#include "TimeLineView.h"

void TTimeLineBitmaps::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TTimeLineBitmaps*>(&source);
    // Thrown before any field is touched, so a wrong source leaves the set as it was.
    if (!other) throw EConvertError(QStringLiteral("Cannot assign to a TTimeLineBitmaps"));
    // The row icons and the list stay the target's own.
    for (int i = 0; i < spCount; ++i)
        if (i <= spFrameDownR || i >= spArrowL) FIndexes[i] = other->FIndexes[i];
    ColorTrackWaveNormal = other->ColorTrackWaveNormal;
    ColorTrackWaveMove = other->ColorTrackWaveMove;
    ColorTrackWaveDown = other->ColorTrackWaveDown;
    // The copied indexes are looked up in this object's own list, not the source's.
    Change();
}

TBitmap32* TTimeLineBitmaps::GetBitmap(int index) const {
    // Only a missing list is caught here; the default index -1 still reaches Bitmap.
    return Bitmap32List ? Bitmap32List->Bitmap(index) : nullptr;
}

TTimeLineSkin TTimeLineBitmaps::Resolve() const {
    TTimeLineSkin skin;
    for (int i = 0; i < spCount; ++i)
        skin.Pictures[i] = GetBitmap(FIndexes[i]);
    skin.WaveNormal = Color32(ColorTrackWaveNormal);
    skin.WaveMove = Color32(ColorTrackWaveMove);
    skin.WaveDown = Color32(ColorTrackWaveDown);
    return skin;
}

void TTimeLineBitmaps::Change() {
    if (!FTimeLineBlock && !FStoryBoardBlock) return;
    const TTimeLineSkin skin = Resolve();
    if (FTimeLineBlock) FTimeLineBlock->ApplySkin(skin);
    if (FStoryBoardBlock) {
        // The storyboard keeps its own pictures and takes the colours only.
        TTimeLineSkin colours;
        // Pictures keeps its nullptr defaults.
        colours.WaveNormal = skin.WaveNormal;
        colours.WaveMove = skin.WaveMove;
        colours.WaveDown = skin.WaveDown;
        FStoryBoardBlock->ApplySkin(colours);
    }
}
