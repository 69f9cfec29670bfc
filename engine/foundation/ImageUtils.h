#pragma once
// Picture files and streams to 32-bit bitmaps and back (loading with size
// hints, EXIF orientation and colour management, conversions, saving, turning
// picture files), and the small bitmap and rectangle operations shared by the
// texture sources, effects, editors and galleries (see the second half below).
//
// Decoding is Qt's image readers (with the image-formats plugins) except HEIC
// and AVIF, which go through the outside library (HeicLoader), and WMF and
// EMF, which are drawn at the size asked for (MetafilePicture).
//
// LoadPictureToBitmap32 makes its own reader per call and may run on any
// thread; LoadPictureToIEBitmap is for the user-interface thread.

#include "TBitmap32.h"

#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Switches colour management on (embedded colour profiles are turned into
// sRGB when pictures are read) and prepares the shared picture reader.
void InitImageIO();
// A picture file as QImage(File) reads it, but a PNG or JPEG file by its
// name goes straight to that format's decoder: asking every format plugin
// whether it reads the file loads them all (and their libraries), a good part
// of the start-up when the first picture is read. A file whose content does
// not match its name is read as QImage(File) reads it.
// With a valid Fit the picture is made to fit within it (its shape kept,
// never enlarged), for a picture shown small: a JPEG is decoded at the
// smallest built-in scale that still covers the fitted size and only that is
// scaled down, so the picture never exists at its own size.
QImage ReadPictureFile(const QString& File, const QSize& Fit = QSize());
// The pictures of the files, in their order (a null picture for a file that
// does not decode), decoded on a few threads side by side; each fitted within
// Fit when it is valid.
std::vector<QImage> ReadPictures(const std::vector<QString>& Files, const QSize& Fit = QSize());

// Loads a picture file into Bitmap; returns an error text, empty on success.
// With Width and Height both above 0, JPEG pictures are decoded at the
// smallest built-in scale (1/8, 1/4, 1/2) that still covers Width x Height.
// JPEG pictures are turned upright by their EXIF orientation (3, 6 and 8).
// Bitmap ends with draw mode dmBlend.
QString LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height,
                              bool Thumbnail = false);
// The same through a given reader (the caller's; its state is replaced).
QString LoadPictureToBitmap32(QImageReader& Reader, TBitmap32* Bitmap, const QString& FileName, int Width,
                              int Height, bool Thumbnail);
// Loads a picture from the start of a stream (format from its content).
QString LoadPictureToBitmap32(TBitmap32* Bitmap, QIODevice* Stream, int Width, int Height);
// A picture from bytes (format from the content) as it is shown at its own
// size: null when it does not decode, states no size, states more than
// Largest on either side, or more than its bytes can hold. Any thread.
QImage ReadPictureBytes(const QByteArray& Bytes, const QSize& Largest);
// Whether the bytes at the device's position are a GIF whose stated canvas is
// beyond the decoding budget (GifCanvas.h): such bytes must not reach Qt's
// GIF reader, not even to ask its size. The device stays where it was.
bool GifCanvasTooLarge(QIODevice& Device);
// Loads a picture into a desktop bitmap through the shared reader, without
// orientation correction (user-interface thread only).
QString LoadPictureToIEBitmap(QImage* IEBitmap, const QString& FileName, bool Thumbnail, int Width,
                              int Height);

// Conversions keeping the alpha channel.
std::unique_ptr<QImage> Bitmap32ToIEBitmap(const TBitmap32* Bitmap);
std::unique_ptr<TBitmap32> IEBitmapToBitmap32(const QImage* IEBitmap);
// Saves with alpha, format from the extension; Dpi -1 keeps the resolution.
bool SaveBitmap32ToFile(const TBitmap32* Bitmap, const QString& FileName, int Dpi = -1);
// Writes PNG to Stream; true at once (nothing written) for an empty bitmap.
bool SaveBitmap32ToPngStream(const TBitmap32* Bitmap, QIODevice* Stream);
// Sizes Bitmap to the picture and copies its colours and alpha.
void PngToBitmap32(const QImage& Png, TBitmap32* Bitmap);
// Copies a 32-bit picture row by row, bytes blue, green, red, alpha.
void Dib32ToBitmap32(const QImage& Graphic, TBitmap32* Bitmap);
constexpr TColor32 MakeColor32(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    return (uint32_t(A) << 24) | (uint32_t(R) << 16) | (uint32_t(G) << 8) | uint32_t(B);
}

// ".jpg" or ".jpeg", any case.
bool IsJpegFile(const QString& FileName);
// A ".gif" file with the looping block right after its header, or with more
// than one frame.
bool IsAnimatedGif(const QString& FileName);
// Turns a picture file in place: Code 6 = 90 degrees clockwise, 7 = 180,
// 8 = 90 degrees counter-clockwise; JPEG files losslessly. HEIC and AVIF
// files are left as they are. Returns an error text, empty on success.
QString RotateImageFile(const QString& FileName, int Code);

// The EXIF orientation (1 to 8) of a JPEG file or of JPEG bytes; 0 when none.
int ReadExifOrientation(const QString& FileName);
int ReadExifOrientation(const QByteArray& JpegBytes);
// The EXIF DateTimeOriginal text of a picture file ("yyyy:MM:dd HH:mm:ss"),
// or DateTime when that is missing or blank; empty when it has neither.
QString ReadExifDateText(const QString& FileName);

// ---------------------------------------------------------------------------
// Bitmap geometry and drawing: resizing and cropping, fitting and covering
// rectangles of an aspect, point rotation, masks from alpha or luminance, a
// caption band on preview pictures and nine-slice scaling.
//
// Desktop pictures (the image pack's bitmap and the toolkit bitmap) are QImage.
// Alignment codes: horizontal 0 left, 1 right, other centre; vertical 0 top,
// 1 bottom, other centre. Crop rectangles hold fractions (0 to 1) of the size.

// Resizing: false for no bitmap or a target size below 1; true without change
// when the size is already right; otherwise the picture is drawn stretched
// (linear) into the new size, with KeepAspect the size of the picture fitted
// centred into Width x Height.
bool ResizeBitmap32(TBitmap32* Bitmap, int Width, int Height, bool KeepAspect);
bool ResizeIEBitmap(QImage* IEBitmap, int Width, int Height, bool KeepAspect);
bool ResizeBitmap(QImage* Bitmap, int Width, int Height, bool KeepAspect);
// Shrinks Bitmap, proportions kept, until it fits within Width x Height
// (smoothly: every source pixel counts); a bitmap that fits is left alone.
void ShrinkBitmap32ToFit(TBitmap32* Bitmap, int Width, int Height);
// New size with the old content at the top left; the new area is all zero.
void ResizeBitmap32Canvas(TBitmap32* Bitmap, int Width, int Height);
// Cuts Bitmap to the rectangle of fractions (each side times the size,
// rounded). Nothing changes when the rectangle covers the whole bitmap, or
// when it is empty or absurdly large (a damaged document).
void CropBitmap32Relative(TBitmap32* Bitmap, const TFloatRect& Rect);
// True when the rectangle of fractions leaves out part of the picture
// (sides compared in millionths).
bool IsPartialRect(const TFloatRect& Rect);

// The largest rectangle of the aspect Width : Height inside Rect, placed by
// the alignment codes; Rect itself when Width or Height is below 1.
TFloatRect GetFitRectF(const TFloatRect& Rect, int Width, int Height, int HAlign = 2, int VAlign = 2);
TFloatRect GetFitRectFD(const TFloatRect& Rect, double Width, double Height, int HAlign = 2, int VAlign = 2);
TRect GetFitRect(const TRect& Rect, int Width, int Height, int HAlign = 2, int VAlign = 2);
// The smallest centred rectangle of the aspect that covers Rect.
TFloatRect GetCoverRectF(const TFloatRect& Rect, int Width, int Height);
TRect GetCoverRect(const TRect& Rect, int Width, int Height);
// Degrees of the vector P1 - P2 from the positive y axis towards positive x.
double AngleBetweenPoints(const TFloatPoint& P1, const TFloatPoint& P2);
// Point turned about Center by Angle degrees.
TFloatPoint RotatePointAround(const TFloatPoint& Point, const TFloatPoint& Center, double Angle);

// Dest takes Src's size; each pixel is opaque grey of 255 minus Src's alpha.
void AlphaToGrayMask(TBitmap32* Dest, const TBitmap32* Src);
// Dest takes Src's size, filled with FillColor, alpha 255 minus Src's luma.
void LumaToAlphaMask(TBitmap32* Dest, const TBitmap32* Src, TColor32 FillColor);
// Makes the picture 24 bits per pixel and inverts every colour byte.
void InvertBitmap(QImage* Bitmap);
// Grey text band near the bottom of a preview larger than 32 x 32 (needs a
// running GUI application for fonts; does nothing without one).
void DrawBottomCaption(TBitmap32* Bitmap, const QString& Text);

// Nine-slice drawing: x1, x2 and y1, y2 cut Src into nine parts; corners are
// copied unscaled, edges stretched along one direction, the centre in both.
// Drawn with Src's draw mode and resampler.
void Draw9Slice(const TBitmap32& Src, TBitmap32& Dst, int x1, int y1, int x2, int y2);
// Resizes a picture by nine slices (quick resampler, blend with merge). The
// parts are the slice lines' distances in pixels from the picture's left,
// right, top and bottom edges; they keep their size, the middle stretches. The
// five-argument form fixes only the left and right parts (image buttons keep
// their height). An empty picture, or a new size below 1, is left alone.
void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int TopPart, int BottomPart,
                         int NewWidth, int NewHeight);
void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int NewWidth, int NewHeight);

// What ResizeImageButtonImages and FitImageButtonToText need of an image
// button (its eight state pictures, caption, font and text offset), so this
// unit links no control.
class IImageButtonPictures {
public:
    virtual ~IImageButtonPictures() = default;
    static constexpr int StatePictureCount = 8;
    virtual QImage* StatePicture(int index) = 0;
    virtual QString ButtonCaption() const = 0;
    virtual QFont ButtonFont() const = 0;
    virtual int ButtonOffsetTextX() const = 0;
    virtual void StatePicturesChanged() = 0;
};

// Stretches the part between the fixed left and right parts of every state
// picture to NewWidth, heights kept.
void ResizeImageButtonImages(IImageButtonPictures* Button, int NewWidth, int LeftPart, int RightPart);
// Sizes the pictures to LeftPart + caption width + RightPart + the text offset.
void FitImageButtonToText(IImageButtonPictures* Button, int LeftPart, int RightPart);
