#pragma once
// The picture source of a photo layer: the picture file, its rotation in
// quarter turns, the crop, the crop frame's proportion, the photo effects,
// colour correction and frame (each as its settings string), the opacity of
// the effects and a preview quality flag.
//
// The processed picture comes in two stages: when crop, rotation or effects
// change, UpdateCropFileName renders it once into a temporary file
// (CropFileName); whenever the texture is needed, the texture cache measures
// (GetImageInfo) and loads (GetImage) that file when it exists, else the
// source FileName, scaled to the texture limit and rotated.
//
// Data string: "*IMAGEDATA*" and the escaped document whose root
// "EffectsAndCrop" holds the element "EffectsCropData".

#include "TBitmap32.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class TProjectFile;
class TElementDocXML;
class TImageLoader;
class QImageReader;

class TEffectsAndCropData {
public:
    TEffectsAndCropData() { Clear(); }

    void Clear();
    // CropFileName empty, the whole picture, proportion index 0.
    void ClearCrop();

    QString SaveToString() const;
    // Unchanged (false, reason in *Error) for a string without the marker,
    // with unreadable XML or without the element.
    bool LoadFromString(const QString& Str, QString* Error = nullptr);
    // The child "EffectsCropData" of Element. The crop file is written as a
    // name with OnlyStrings, else embedded into the container; not at all in
    // template mode.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element, bool OnlyStrings,
                   bool IsTemplateMode) const;
    // Clears, then reads every value with the cleared one as default.
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, bool OnlyStrings);

    // Size and bits per pixel of the texture from the picture's header only
    // (no decoding): the file scaled into ClampTextureSize(MaxSize), turned by
    // the EXIF orientation of JPEG files and by ImageAngle. False with 0 x 0
    // and 24 when nothing can be measured. ImageLoader may be null (a reader
    // of the call's own is used).
    bool GetImageInfo(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, int& W, int& H,
                      int& ColorNum) const;
    // The picture for the texture, of the measured size: 32-bit with alpha
    // for pictures with alpha or 32 bits, else 24-bit; the placeholder with
    // the missing name at its bottom for a missing file; null when nothing
    // loads. FileName is left as it is.
    QImage GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const;
    // The same picture (no caption) as PNG bytes; empty when nothing loads.
    QByteArray GetPngImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const;
    // The processed picture of FileName (never the crop file): rotated,
    // cropped, rotated back, then unless OnlyCrop colour correction, effects
    // (blended by EffectsAlpha) and frame. Dst stays empty when the picture
    // cannot be loaded.
    void GetEffectsAndCropBitmap(TBitmap32& Dst, bool OnlyCrop) const;
    // Colour correction, effects (blended by EffectsAlpha) and frame drawn
    // on Dst as it is, at whatever size it has (a thumbnail, say).
    void ApplyEffects(TBitmap32& Dst) const;
    // Renders the processed picture into a new temporary file and stores its
    // name; CropFileName stays empty when nothing is active or the file
    // cannot be written (the texture then comes from FileName).
    void UpdateCropFileName();

    bool IsActive() const;
    bool IsEffectsActive() const;
    // The frame is active (its picture has transparent parts).
    bool IsFoundAlphaChannel() const;

    // Puts another picture in: nothing unless NewFileName exists and differs
    // from FileName (letter case ignored) or IgnoreFileName. NewCropData is a
    // crop information string (CropInfoFromString).
    void ReplaceImageFileName(const QString& NewFileName, const QString& NewCropData, bool ResetCrop,
                              bool IgnoreFileName);

    bool UseAsClipart = false;
    QString FileName;
    QString CropFileName;
    // 0, 90, 180 or 270 degrees counter-clockwise; other values turn nothing.
    int ImageAngle = 0;
    // Fractions 0..1 of the turned picture.
    TFloatRect ImageCrop{0, 0, 1, 1};
    // Width over height of a fixed crop frame; not above 0 when free.
    float ImageProportions = -1;
    int ImageCropSaveProportions = 0;
    QString FramesData;
    // 0..255; 255: the effects replace the picture.
    int EffectsAlpha = 255;
    QString EffectsData;
    QString EffectsQtData;
    // Preview textures may grow to 2048 instead of 1024.
    bool IsBestQualityForPreview = false;

private:
    // The crop file when it exists, else FileName.
    QString chosenFile() const;
    // Loads the picture for GetImage and GetPngImage; *WithAlpha tells the depth.
    bool loadPicture(QImageReader& Reader, int MaxSize, bool IsVideoMode, TBitmap32& Bitmap, bool* WithAlpha,
                     QString* MissingName) const;
    bool measure(QImageReader& Reader, const QString& File, int MaxSize, int& W, int& H, int& ColorNum) const;
};

// Turns a bitmap by quarter turns: counter-clockwise by Angle (0, 90, 180,
// 270), or clockwise with Clockwise; other angles do nothing.
void RotateBitmap32ByAngle(TBitmap32& Bitmap, int Angle, bool Clockwise = false);
