#pragma once
// What the empty-template wizard's style controls share: the style grid of
// the shipped photo effect presets ("Без стиля" first), reading one preset,
// a photo's style (colour correction, then the 2-D effects) at a strength,
// and the turn and cut a photo's crop string asks for.

#include <QString>
#include <QStringList>

class TBitmap32;
class TThumbnailGrid;

namespace WizardPhotoStyle {

// The style grid's thumbnails.
constexpr int kThumbWidth = 90, kThumbHeight = 72;

// The per-item preset key meaning "no style at all", also where a default
// style is chosen for all photos.
inline QString NoneKey() {
    return QStringLiteral("none");
}

// Fills Grid with "Без стиля" (Resources/Filters/PresetsOff.png) and one
// item per preset of List.data in the interface language (its picture when
// the preset's .png exists, else none); Presets and PresetsNames receive the
// keys and names, parallel to the items from 1 on. Nothing is selected.
void LoadGrid(TThumbnailGrid& Grid, QStringList& Presets, QStringList& PresetsNames);

// The two settings strings of the preset Key (a file of the presets
// folder); false, both untouched, when it cannot be read.
bool ReadPreset(const QString& Key, QString& Effects, QString& EffectsQt);

// Src with the style of the two strings (empty or "none": no such part)
// into Dst; below 255, Alpha lays the styled picture over the plain one with
// that opacity.
void Apply(const TBitmap32& Src, TBitmap32& Dst, const QString& Effects, const QString& EffectsQt,
           int Alpha = 255);

// Turns Bitmap by the crop string's rotation (counter-clockwise) and cuts it
// to its rectangle. A photo is turned first (its crop was drawn on the
// turned picture); a video frame (CutFirst) is cut first. Nothing for an
// empty string or bitmap.
void TurnAndCrop(TBitmap32& Bitmap, const QString& CropString, bool CutFirst);

} // namespace WizardPhotoStyle
