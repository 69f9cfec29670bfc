#pragma once
// Small bitmap and rectangle operations shared by the texture sources, effects,
// editors and galleries: resizing and cropping, fitting and covering
// rectangles of an aspect, point rotation, masks from alpha or luminance, a
// caption band on preview pictures and nine-slice scaling.
//
// Desktop pictures (the image pack's bitmap and the toolkit bitmap) are QImage.
// Alignment codes: horizontal 0 left, 1 right, other centre; vertical 0 top,
// 1 bottom, other centre. Crop rectangles hold fractions (0 to 1) of the size.

#include "TBitmap32.h"

#include <QImage>
#include <QString>

// Resizing: false for no bitmap or a target size below 1; true without change
// when the size is already right; otherwise the picture is drawn stretched
// (linear) into the new size, with KeepAspect the size of the picture fitted
// centred into Width x Height.
bool ResizeBitmap32(TBitmap32* Bitmap, int Width, int Height, bool KeepAspect);
bool ResizeIEBitmap(QImage* IEBitmap, int Width, int Height, bool KeepAspect);
bool ResizeBitmap(QImage* Bitmap, int Width, int Height, bool KeepAspect);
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
// Resizes a picture so only the part between the fixed left and right parts
// stretches (quick resampler, blend with merge). An empty picture is left alone.
void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int NewWidth, int NewHeight);
