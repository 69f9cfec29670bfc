#pragma once
// The watermark of a project: logos (TImageLayer) and captions (TTextLayer)
// placed on a view whose background is a still of the preview, and the
// watermark string the project settings keep them in.
//
// The string is an XML document (root WatermarkCollage, one element per
// layer) escaped so that it holds no angle brackets; every position and size
// in it is a fraction of the canvas (the view's background picture), so a
// string made on one preview size reads back on another. The exported video
// draws it; the program's own previews do not.
//
// Values read from a string are bounded before they size or divide anything:
// a damaged project gives small layers, never a crash or a huge allocation.

#include "QzBitmapLayer.h"

#include <QString>

#include <memory>

class TCustomImage32;
class TElementDocXML;
class TGR32_Text;
class TProjectFile;

// A logo: a picture file, cropped, toned, masked, framed, bordered, shadowed
// and turned, each repaint starting again from the file.
class TImageLayer : public TQzBitmapLayer {
public:
    TImageLayer();
    ~TImageLayer() override;

    bool SaveProportions = false; // the band keeps the frame's proportions
    bool IsClipart = false;       // a clip-art item: never cropped automatically
    bool AutoCrop = true;         // crop to the frame's proportions rather than stretch
    bool ChangeFileName = false;  // the picture file changed since the last repaint
    bool MaskEnabled = false, ShadowEnabled = false, BorderEnabled = false, ContureEnabled = false;
    int BorderSize = 5; // percent of the picture's mean side
    TColor32 ContureColor = clWhite32;
    int ContureSize = 2;                              // percent of the picture's mean side
    int Brightness = 0, Contrast = 0, Saturation = 0; // -100..100
    bool ChangeCrop = false;                          // the crop changed since the last repaint

    bool CalcCrop() const { return FCalcCrop; }
    const QString& FileName() const { return FFileName; }
    // A new name resets the crop to the whole picture and marks the file
    // changed; nothing is loaded before the next repaint.
    void SetFileName(const QString& Name);
    const QString& MaskFileName() const { return FMaskFileName; }
    void SetMaskFileName(const QString& Name); // loads the mask at once
    const QString& BorderFileName() const { return FBorderFileName; }
    void SetBorderFileName(const QString& Name); // loads the tile at once
    const TFloatRect& CropLocation() const { return FCropLocation; }
    void SetCropLocation(const TFloatRect& Crop);

    const TBitmap32& SourceBitmap() const { return *FSourceBitmap; }
    TBitmap32& MaskBitmap() { return *FMaskBitmap; }
    TBitmap32& BorderBitmap() { return *FBorderBitmap; }

    void RepaintBitmap() override;
    // The largest part of the picture of the frame's proportions about the
    // current crop's centre.
    void CalcAutoCrop();
    void CopyFrom(TQzBitmapLayer* Layer, bool NoRepaint) override;

    // The first child TagName of Root, read as below (nothing without one).
    void LoadFromFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize, const QString& TagName);
    void LoadFromElement(TProjectFile& File, TElementDocXML* Element, TSize CanvasSize);
    void SaveToFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize, const QString& TagName);

private:
    bool FCalcCrop = true;
    QString FFileName, FMaskFileName, FBorderFileName;
    std::unique_ptr<TBitmap32> FSourceBitmap, FMaskBitmap, FBorderBitmap;
    TFloatRect FCropLocation{0, 0, 1, 1};
};

// A caption: a styled text drawn one canvas pixel per bitmap pixel.
class TTextLayer : public TQzBitmapLayer {
public:
    TTextLayer();
    ~TTextLayer() override;

    TGR32_Text& Text() { return *FText; }
    QString OriginalText;

    // Draws the caption into the layer's picture; the location keeps its top
    // left and takes the picture's size.
    void RepaintText();
    // Scales the font height by ALocation's height over the picture's (after
    // the user sized the frame); RepaintText follows.
    void AdaptiveText(const TFloatRect& ALocation);
    void CopyFrom(TQzBitmapLayer* Layer, bool NoRepaint) override;

    void LoadFromFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize, const QString& TagName);
    void LoadFromElement(TProjectFile& File, TElementDocXML* Element, TSize CanvasSize);
    void SaveToFile(TProjectFile& File, TElementDocXML* Root, TSize CanvasSize, const QString& TagName);

private:
    std::unique_ptr<TGR32_Text> FText;
};

// The view's logos and captions as the watermark string; "" when it has none
// (the project then has no watermark) or on any error. The canvas is the
// view's background picture.
QString WatermarkToString(TCustomImage32& View);
// Adds the layers the string describes to the view (those already there
// stay). Unknown elements are skipped; a string that does not parse adds
// nothing more, silently.
void WatermarkFromString(TCustomImage32& View, const QString& S);
// The same over a layer collection and a canvas size of the caller's (no
// window needed).
QString WatermarkToString(TLayerCollection& Layers, TSize CanvasSize);
void WatermarkFromString(TLayerCollection& Layers, TSize CanvasSize, const QString& S);

// ---- the picture routines of the logos (exposed for their tests)

// The size of w : h that fits the box BW x BH (the box itself when any value
// is not positive).
void FitSizeInBox(double w, double h, double BW, double BH, double& OW, double& OH);
// The centred crop of a W x H picture with the proportions P : Q.
TFloatRect CalcCenteredCrop(int W, int H, int P, int Q);
// Limits each edge to 0..1; true when the crop leaves out part of the picture.
bool ClampCrop(TFloatRect& Crop);
// Brightness, contrast (pivot 170) and saturation, each -100..100, through
// tables; 0, 0, 0 changes nothing and alpha is always kept.
void AdjustBrightnessContrastSaturation(TBitmap32& Bitmap, int B, int C, int S);
// Alpha lowered to the mask's intensity (255 minus it when Invert); both of
// one size.
void ApplyIntensityMask(TBitmap32& Bitmap, const TBitmap32& Mask, bool Invert);
// A solid frame of Size percent of the mean side around the picture.
void DrawContourFrame(TBitmap32& Bitmap, TColor32 Color, int Size);
// A border of the tile, Size percent of the mean side thick, mitred corners.
void DrawTiledBorder(TBitmap32& Bitmap, const TBitmap32& Tile, int Size);
