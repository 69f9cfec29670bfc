#pragma once
// Text masks of particle emitters: a "*TEXTMASK*" string (text, font name and
// style flags joined by "||||") drawn as white letters on opaque black at the
// largest font size whose text fits a square of the given side. Every string
// that begins with "*" is taken as a text mask; any other names a picture.
//
// Needs a QGuiApplication (fonts); runs on any thread once it exists.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class TBitmap32;

// Fills Bitmap from DataString: empty for an empty string; for a text mask
// the drawn text, or the opaque black Size x Size square when its text is
// empty; else the picture file within Size x Size. Nothing happens for a
// null Bitmap.
void DrawTextMaskToBitmap(TBitmap32* Bitmap, const QString& DataString, int32_t Size);
// What DrawTextMaskToBitmap draws, as a picture; null when that is empty.
QImage CreateTextMaskBitmap(const QString& DataString, int32_t Size);

// The font size of a text of Chars characters in a square of side Size:
// from Size / (Chars + 4) points, grown by 2 until the measured width or
// height reaches Size or the size passes Size, then one step back.
// Measure gives the text's width and height in pixels at a size in points.
int FitTextMaskFontSize(int Size, int Chars, const std::function<void(int Points, int& W, int& H)>& Measure);

// Makes CreateTextMaskBitmap the texture cache's drawer of "*TEXTMASK*" keys.
void RegisterTextMaskDrawer();
