#pragma once
// The fill of a background: one colour, a gradient, a tiled texture or a
// photo, optionally cut out by a shape mask whose brightness becomes the
// alpha. Background, frame and shape layers, text fills, the project's
// default backgrounds and text styles keep one. It turns itself into a layer
// data string (the texture key of the fill), an XML element of documents and
// a bitmap for the texture cache or previews.
//
// Data string: "*BGDATA*;" then Type, Color, GradientType, GradientColor1,
// GradientColor2, TextureFile, TextureSize, PhotoFile, MaskFile, each followed
// by ";". Values are not escaped: a ";" inside a file name shifts the later
// fields (the stored format keeps that).

#include "TBitmap32.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TProjectFile;
class TElementDocXML;
class TImageLoader;

// Colours are stored values: red in the low byte, negative for system colours.
using TColor = int32_t;

enum TBackgroundType : int32_t { btColor = 0, btGradient = 1, btTexture = 2, btPhoto = 3 };

class TBackgroundData {
public:
    TBackgroundData() { Clear(); }

    void Clear();
    // Clear, then every field of Source (when given).
    void Assign(const TBackgroundData* Source);
    // All nine fields equal; false for the object itself.
    bool EqualsData(const TBackgroundData* Other) const;
    // Equal type and the values that matter for it (the mask is not compared).
    bool EqualsBackground(const TBackgroundData* Other) const;

    QString SaveToString() const;
    // Changes nothing (false, reason in *Error) unless the string has the
    // marker and at least eight values; text that is no number takes that
    // value's default.
    bool LoadFromString(const QString& Str, QString* Error = nullptr);
    // The child "BackgroundData" of Element; nothing when either is missing.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);

    // The fill as a picture: 256 x 256 for colour and gradient, the scene
    // aspect fitted into 1024 x 1024 for texture and photo, all 24-bit; with a
    // mask 1024 x 768 and 32-bit. A null picture for other types. OnlySize
    // gives the final size and depth undrawn. BigSize has no effect.
    QImage CreateBitmap(bool BigSize, bool OnlySize) const;
    // The same as a 32-bit bitmap; empty for other types.
    std::unique_ptr<TBitmap32> CreateBitmap32(bool BigSize, bool OnlySize) const;
    // Fills an existing bitmap (without the mask); false when it is missing or empty.
    bool DrawToBitmap32(TBitmap32* Bitmap32) const;
    // CreateBitmap32 fitted into MaxSize x MaxSize as PNG bytes; empty when
    // there is no picture.
    QByteArray GetPngImage(TImageLoader* ImageLoader, int MaxSize) const;

    TColor SingleColor = 0;
    int32_t BackgroundType = btColor;
    int32_t GradientType = 11;
    TColor GradientColor1 = 0;
    TColor GradientColor2 = 0xFFFFFF;
    QString TextureFile;
    // Tiles across 1024 pixels; drawing tiles with it limited to 1..1024.
    int32_t TextureSize = 10;
    QString PhotoFile;
    QString MaskFile;

private:
    void applyFileFallbacks();
    // Colour, gradient, texture or photo into Bitmap; Masked chooses the
    // white underlay and the tile and stretch rules of masked fills.
    void drawContent(TBitmap32& Bitmap, bool Masked) const;
};

// The names of the 24 gradient kinds in list order (index = GradientType), as
// the built-in interface texts.
QStringList BackgroundGradientNames();

// The tile side of a texture background: 1024 div TextureSize, with the count
// limited to 1..1024 so no value divides by zero.
int BackgroundTileSide(int Width, int TextureSize);
