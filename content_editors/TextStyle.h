#pragma once
// A named look for a text layer: font, font styles, alignment, fill, contour,
// reflection, shadow, 3-D depth, shape and lighting. Stored one per ".txtst"
// file beside a thumbnail; the style gallery and the animated-text wizard give
// styles to the three text layer kinds through it, and the slide editor's
// "save style" command takes one from a layer.
//
// The style counts alignment 0 left, 1 right, 2 centre; the layers count 0
// left, 1 centre, 2 right, so every transfer swaps 1 and 2. The two shape
// values are stored swapped against the key-frame values they travel to.

#include "BackgroundData.h"
#include "TBitmap32.h"

#include <QString>

#include <memory>

class TLayer;
class TTextData;

class TTextStyle {
public:
    TTextStyle();
    ~TTextStyle();
    TTextStyle(const TTextStyle&) = delete;
    TTextStyle& operator=(const TTextStyle&) = delete;

    // Every field to its default.
    void Clear();
    // Clear, then the file; a missing, foreign or broken file leaves what was
    // read so far and defaults for the rest.
    void LoadFromFile(const QString& FileName);
    // Every element, whatever layer kind the style came from; the old file
    // survives a failed write. False on a failure, whose reason goes to Error
    // when given.
    bool SaveToFile(const QString& FileName, QString* Error = nullptr) const;
    // The style as a catalogue entry: "<Base>.txtst" and its picture
    // "<Base>.png" in Folder, both written aside and moved in together, so a
    // catalogue never lists a style whose data is missing or half written,
    // and what killed saves left aside is removed. False on a failure, with
    // the file that failed in FailedFile and the reason in Error.
    bool SaveCatalogueEntry(const QString& Folder, const QString& Base, const TBitmap32& Preview,
                            QString* FailedFile = nullptr, QString* Error = nullptr) const;

    // Font, font styles, alignment, fill and contour; nothing for null.
    void ApplyToTextData(TTextData* TextData) const;
    // Clear, then the style of a flat, 3-D or animated text layer; other
    // layers and null leave the defaults.
    void LoadFromLayer(const TLayer* Layer);
    // Gives the style to such a layer under the scene lock and rebuilds its
    // texture; other layers and null are left alone.
    void ApplyToLayer(TLayer* Layer) const;
    // Text in the style, fitted and centred on a 133 x 133 bitmap filled with
    // Color (0xAARRGGBB); a plain background too close in brightness to the
    // text is darkened to grey first.
    void SaveToPreviewBitmap(TBitmap32& Bitmap32, TColor32 Color, const QString& Text) const;

    // The preview colour after the contrast rule (exposed for the gallery
    // content generator and tests).
    TColor32 PreviewBackground(TColor32 Color) const;

    static constexpr int kPreviewSide = 133;
    static constexpr double kTwoPi = 6.2831853072;

    QString FontName;
    TFontStyles FontStyles = 0;
    uint8_t Align = 0;
    std::unique_ptr<TBackgroundData> Background;
    bool ReflectionUse = false;
    double ReflectionSize = -0.95;
    double ReflectionTrans = 0.3;
    TColor ContureColor = 0;
    double ContureSize = 3.0;
    TColor ShadowColor = 0;
    double ShadowPosX = 0.16;
    double ShadowPosY = 0.16;
    double ShadowTrans = 0.0;
    double ShadowSoft = 1.2;
    double DepthValue = 0.2;
    TColor DepthColor = 0xB2B2B2;
    uint8_t Form3dText = 0;
    double Form3dTextValue1 = 0.0;
    double Form3dTextValue2 = kTwoPi;
    bool Light3dTextUse = false;
    double Light3dTextAngleX = 30.0;
    double Light3dTextAngleY = -50.0;
    uint8_t FormAnimText = 0;
    double FormAnimTextValue1 = 0.0;
    double FormAnimTextValue2 = kTwoPi;
};

// The style's alignment code from a layer's (0 left, 1 centre, 2 right) and
// back; a value outside 0..2 gives -1.
int TextStyleAlignFromLayer(int LayerAlign);
int TextStyleAlignToLayer(int StyleAlign);
