/*
 * Fills the style grid from the preset list, reads a preset's two settings strings, and changes
 * bitmaps by such strings or by a crop string. A chosen grid item leads to a key in Presets,
 * ReadPreset turns the key into strings, and Apply draws with them. No state is kept between
 * calls.
 */
#include "WizardPhotoStyle.h"

#include "DlgEffects.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "InterfaceTextsList.h"
#include "PhotoEffectsPresets.h"
#include "ProgramFolder.h"
#include "SourceDataUtils.h"
#include "TBitmap32.h"
#include "TThumbnailGrid.h"
#include "VeyEffects.h"
#include "VeyQtEffects.h"

#include <QFileInfo>
#include <QImage>

namespace WizardPhotoStyle {

namespace {

QImage styleGridPicture(const QString& File) {
    if (!QFileInfo::exists(File)) return QImage();
    return ReadPictureFile(File);
}

bool styleStringSet(const QString& Str) {
    return !Str.isEmpty() && Str != NoneKey();
}

} // namespace

void LoadGrid(TThumbnailGrid& Grid, QStringList& Presets, QStringList& PresetsNames) {
    const TPhotoEffectsPresetList list = LoadPhotoEffectsPresetList();
    Presets = list.Presets;
    PresetsNames = list.PresetsNames;
    Grid.Clear();
    Grid.ThumbWidth = kThumbWidth;
    Grid.ThumbHeight = kThumbHeight;
    Grid.CaptionElide = Qt::ElideRight;
    TThumbnailItem none;
    none.Picture = styleGridPicture(ProgramFolder() + QStringLiteral("Resources/Filters/PresetsOff.png"));
    none.Caption = CAPTION_PRESETS_OFF;
    Grid.Add(none);
    const QString folder = PhotoEffectsPresetsFolder();
    for (int i = 0; i < Presets.size(); ++i) {
        TThumbnailItem item;
        // Only the last extension is dropped, so a key "a.b.dat" looks for "a.b.png".
        item.Picture =
            styleGridPicture(folder + QFileInfo(Presets[i]).completeBaseName() + QStringLiteral(".png"));
        item.Caption = PresetsNames[i];
        // The item without style comes first, so Tag matches the item's place in the grid and the
        // preset's key is Presets[Tag - 1].
        item.Tag = i + 1;
        Grid.Add(item);
    }
    Grid.ClearSelection();
}

bool ReadPreset(const QString& Key, QString& Effects, QString& EffectsQt) {
    // An empty key would otherwise name the presets folder itself.
    if (Key.isEmpty()) return false;
    return ReadPhotoEffectsPresetFile(PhotoEffectsPresetsFolder() + Key, Effects, EffectsQt);
}

void Apply(const TBitmap32& Src, TBitmap32& Dst, const QString& Effects, const QString& EffectsQt,
           int Alpha) {
    TEffectsManager effects;
    TVeyQtEffects correction;
    // A part that is not set leaves its object as constructed, and both are passed on either way.
    if (styleStringSet(EffectsQt)) correction.LoadFromString(EffectsQt);
    if (styleStringSet(Effects)) effects.LoadFromString(Effects);
    ApplyPhotoEffectsPreview(Src, Dst, effects, correction, Alpha);
}

void TurnAndCrop(TBitmap32& Bitmap, const QString& CropString, bool CutFirst) {
    if (CropString.isEmpty() || Bitmap.Empty()) return;
    const TCropInfo info = CropInfoFromString(CropString);
    // The rectangle is relative to the bitmap as it stands when cut, and a quarter turn swaps the
    // sides, so the two orders cut out different parts.
    if (CutFirst) CropBitmap32Relative(&Bitmap, info.Rect);
    RotateBitmap32ByAngle(Bitmap, info.Rotation);
    if (!CutFirst) CropBitmap32Relative(&Bitmap, info.Rect);
}

} // namespace WizardPhotoStyle
