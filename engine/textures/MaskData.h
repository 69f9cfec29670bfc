#pragma once
// Two small picture sources: the picture of a mask layer (its brightness, or
// its alpha channel, cuts out the layers under it) and the three pictures of
// a travel-map route layer, which the texture cache composes into one strip.
//
// Data strings: "*MASKDATA*" + the escaped document whose root
// "EffectsAndCrop" holds "MaskData"; "*ANIMPATHDATA*" + the escaped document
// whose root "AnimPathData" holds "AnimPathData".

#include "TBitmap32.h"

#include <QImage>
#include <QString>

#include <memory>

class TProjectFile;
class TElementDocXML;
class TImageLoader;

class TMaskData {
public:
    void Clear();

    QString SaveToString() const;
    // Unchanged (false, reason in *Error) for a damaged string.
    bool LoadFromString(const QString& Str, QString* Error = nullptr);
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    // Clears, then reads the child "MaskData" of Element (cleared values as defaults).
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);

    // The header's size fitted into ClampTextureSize(MaxSize) (JPEG EXIF
    // quarter turns swap the sides); the depth is always reported as 24.
    bool GetImageInfo(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, int& W, int& H,
                      int& ColorNum) const;
    // The mask picture, 24-bit: the alpha channel as grey when more than 2%
    // of the pixels are below half opacity, else the colours; blurred and
    // inverted as set; the placeholder with the missing name for a missing
    // file; null when nothing loads.
    QImage GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const;

    bool InvertMask = false;
    // Softening, 0 for none.
    int BlurRadius = 0;
    QString FileName;
};

// The blur radius of a mask of W x H: (W + H) / 800 x BlurRadius / 10.
double MaskBlurRadius(int W, int H, int BlurRadius);

class TAnimPathData {
public:
    void Clear();
    void Assign(const TAnimPathData* Source);

    QString SaveToString() const;
    bool LoadFromString(const QString& Str, QString* Error = nullptr);
    // Each non-empty name as its folder's name and its file name ("Paris\a.png").
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    // Clears, then reads the names under the route picture library; a name
    // that would leave the library stays a name no file has (so it draws the
    // placeholder).
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);

    // Always 256 x 768, 32 bits.
    bool GetImageInfo(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, int& W, int& H,
                      int& ColorNum) const;
    // The strip: 256 x 768 (flipped pictures, for the texture) or, with
    // IsHorzMode, 768 x 256; transparent white where no picture is. MaxSize
    // and IsVideoMode have no effect.
    std::unique_ptr<TBitmap32> GetImage32(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode,
                                          bool IsHorzMode) const;
    // The same as a 32-bit picture; null when no strip came out.
    QImage GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, bool IsHorzMode) const;

    // Full paths in memory.
    QString FileName1;
    QString FileName2;
    QString FileName3;
};

// The route picture library: "Resources/MapAnimPath/Textures" of the program folder.
QString AnimPathLibraryFolder();
