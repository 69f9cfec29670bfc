#pragma once
// Picture files and streams to 32-bit bitmaps and back: loading with size
// hints, EXIF orientation and colour management, conversions, saving, and
// turning picture files.
//
// Decoding is Qt's image readers (with the image-formats plugins) except HEIC
// and AVIF, which go through the outside library (HeicLoader). Formats Linux
// has no reader for (WMF, EMF and the like) load as "Invalid image format".
//
// LoadPictureToBitmap32 makes its own reader per call and may run on any
// thread; LoadPictureToIEBitmap is for the user-interface thread.

#include "TBitmap32.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <memory>

// Switches colour management on (embedded colour profiles are turned into
// sRGB when pictures are read) and prepares the shared picture reader.
void InitImageIO();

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
// Loads a picture into a desktop bitmap through the shared reader, without
// orientation correction (user-interface thread only).
QString LoadPictureToIEBitmap(QImage* IEBitmap, const QString& FileName, bool Thumbnail, int Width, int Height);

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
