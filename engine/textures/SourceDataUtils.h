#pragma once
// What the picture sources of layers share: the texture size limit, the
// shared picture loader, the layer data strings (kinds, escaping, the XML
// body), missing pictures and their placeholder, the one-line crop
// information and the conversion of stored colours.
//
// A layer data string describes one picture source and is at the same time
// the key under which the texture cache shares its texture. Its XML bodies are
// written with "<" ">" "&gt;" "&lt;" replaced by "**ot**" "**ct**" "&gmpt;"
// "&lmpt;", so it can be the text of an element of any other document. That
// escape is not injective (a value holding "**ot**" reads back as "<"); the
// stored format keeps it.

#include "TBitmap32.h"

#include <QImageReader>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TProjectFile;
class TElementDocXML;

// ---------------------------------------------------------------------------
// Texture size limit.

// The texture quality setting: 0, 1 (at start) or 2. Set by the project
// settings and at start-up from the stored setting; read by the load thread.
extern std::atomic<uint8_t> MaxTextureType;

// The largest side a picture is scaled to before it becomes a texture: in
// video mode or for sizes up to 1024 the cap of MaxTextureType (0: 1024,
// 2: 4096, other: 2048); otherwise 2048 with best quality, else exactly 1024.
int ClampTextureSize(int aSize, bool aIsVideoMode, bool aBestQuality);

// A whole number read from a stored text, or def when it is none.
int IntOr(const QString& text, int def);

// The limit and mode of texture group 0 (the main player's context), which
// the user-interface side of the picture sources reads when it renders a
// processed picture. The texture cache points the source at its group 0;
// until then (and in tests that set nothing) it is 2048 in video mode.
struct TTextureLimit {
    int MaxTextureSize = 2048;
    bool IsVideoMode = true;
};
void SetGroup0TextureLimitSource(std::function<TTextureLimit()> source);
TTextureLimit Group0TextureLimit();

// ---------------------------------------------------------------------------
// The shared picture loader: one reader for the load thread and the user
// interface. Whoever measures or loads through it holds CanvasLock for the
// whole call. The texture cache creates SharedImageLoader at start-up.
class TImageLoader {
public:
    std::recursive_mutex& CanvasLock() { return mCanvasLock; }
    QImageReader& Reader() { return mReader; }

private:
    std::recursive_mutex mCanvasLock;
    QImageReader mReader;
};
extern std::unique_ptr<TImageLoader> SharedImageLoader;

// For one call: holds the loader's canvas lock, or, without a loader, gives
// a reader of the call's own.
class TLoaderScope {
public:
    explicit TLoaderScope(TImageLoader* Loader);
    QImageReader& Reader() { return mLoader ? mLoader->Reader() : mOwn; }

private:
    TImageLoader* mLoader;
    std::unique_lock<std::recursive_mutex> mLock;
    QImageReader mOwn;
};

// ---------------------------------------------------------------------------
// Layer data strings.

extern const QString kBackgroundMarker; // "*BGDATA*"
extern const QString kTextMaskMarker;   // "*TEXTMASK*"
extern const QString kImageMarker;      // "*IMAGEDATA*"
extern const QString kMaskMarker;       // "*MASKDATA*"
extern const QString kAnimPathMarker;   // "*ANIMPATHDATA*"
extern const QString kTextDataStart;    // "**ot**?xml": flat text has no marker

enum class TDataStringKind { Background, Text, TextMask, Image, Mask, AnimPath, File };
// By the exact first characters; anything else is a picture file name.
TDataStringKind DataStringKind(const QString& Str);

// The escapes of the XML bodies; the two unescapes undo them in the orders
// the photo, mask and route strings and the flat text strings use.
QString EscapeLayerXml(const QString& Xml);
QString UnescapeLayerXml(const QString& Str);
QString UnescapeTextLayerXml(const QString& Str);

using TDataXMLProc = std::function<void(TProjectFile& XML, TElementDocXML* Root)>;
// A fresh document with the root RootName handed to Write, then its text
// escaped, with Marker in front. What Write produced before an exception is kept.
QString SaveXmlDataString(const QString& Marker, const QString& RootName, const TDataXMLProc& Write);
// Checks the marker (the string must also be longer than 11 characters),
// unescapes, parses and hands the root (any name) to Read when it holds a
// child named exactly ElementName. False with a readable reason in *Error
// (also logged as a warning) when the string is not of that kind, its XML
// cannot be read or the element is missing; Read is then not called. An
// exception from Read is swallowed (what was read stays) and reported too.
bool LoadXmlDataString(const QString& Str, const QString& Marker, const QString& ElementName,
                       const TDataXMLProc& Read, QString* Error = nullptr);
// Logs a damaged data string and hands the reason to the caller; false.
bool RejectDataString(const QString& Reason, QString* Error);

// ---------------------------------------------------------------------------
// Pictures of sources.

// A name with a folder part that denotes an existing file.
bool IsExistingPictureFile(const QString& Name);
// The language's "NoImage.jpg", or the English one when the language has none.
QString PlaceholderPictureFile();
// The file to read for a stored picture name: the name itself when it exists;
// else a relative name under CurrentProjectFolder (never climbing out of it);
// else the placeholder, with *MissingName set to the name.
QString ResolveSourcePicture(const QString& Name, QString* MissingName);

// What a picture file's header tells without decoding: the size (0 x 0 when
// it cannot be read), bits per pixel from 24 to 32 (32 for PNG, ICO, GIF with
// transparency or several frames and pictures with alpha), and whether it
// carries alpha.
struct TPictureHeader {
    int Width = 0;
    int Height = 0;
    int ColorNum = 24;
    bool HasAlpha = false;
};
TPictureHeader ReadPictureHeader(QImageReader& Reader, const QString& FileName);

// The size of the largest rectangle of W : H inside MaxSize x MaxSize when W
// or H exceeds MaxSize; W x H unchanged otherwise.
void FitPictureSize(int& W, int& H, int MaxSize);

// A JPEG file whose EXIF orientation (6 or 8) turns it a quarter.
bool ExifTurnsQuarter(const QString& FileName);

// Lowercase extension with its dot (".jpg"), empty when none.
QString LowerExt(const QString& FileName);
bool IsHeicOrAvifFile(const QString& FileName);

// A picture bitmap (TBitmap of the sources) from a 32-bit bitmap: 32-bit with
// the alpha kept when WithAlpha, else 24-bit.
QImage Bitmap32ToPicture(const TBitmap32& Bitmap, bool WithAlpha);

// ---------------------------------------------------------------------------
// Crop information: nine values separated by "||": crop left, top, right,
// bottom (fractions), proportion index, proportion, rotation, focus x and y.
struct TCropInfo {
    TFloatRect Rect{0, 0, 1, 1};
    int ProportionIndex = 0;
    float Proportion = -1;
    int Rotation = 0;
    TFloatPoint FocusPoint{-1, -1};
};
// Floats always with "."; reading takes "." or ",".
QString CropInfoToString(const TCropInfo& Info);
// Defaults for an empty string and for a text that is no number; the values
// need more than 6 parts, the focus point more than 8. Either "." or ","
// separates decimals.
TCropInfo CropInfoFromString(const QString& Str);
// Moves Rect (pixels of a Width x Height picture) so its centre lies on the
// focus point (fractions), then back inside the picture; never resized.
// Unchanged unless the focus point and the size are above 0.
TFloatRect CenterCropRect(const TFloatRect& Rect, int Width, int Height, const TFloatPoint& FocusPoint);

// ---------------------------------------------------------------------------
// Stored colours: 32-bit values with red in the low byte; negative values are
// system colours (0x80000000 or an index), resolved to the default desktop
// palette. The result is opaque.
TColor32 StoredColorToColor32(int32_t Color);
