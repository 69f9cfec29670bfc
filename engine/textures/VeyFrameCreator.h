#pragma once
// Photo frames (passe-partout): a frame described by a preset folder
// (Preset.dat and up to three tile pictures drawn for the top side: TopL.png,
// TopC.png, TopR.png) plus the user's thickness, scale, style and fill colour.
// A photo keeps its frame as one settings string; drawing makes the picture
// larger (styles 0 to 2) or draws over its border (styles 3 and 4).
//
// Preset.dat: UTF-16 LE text with a byte-order mark, one "Name=Value" line per
// value, CR LF after each: Style (decimal), DefColor (unsigned 32-bit decimal,
// 4294967295 = none), Scale (percent).
//
// Not thread-safe; each use makes its own object.

#include "TBitmap32.h"

#include <QString>

#include <memory>

class TProjectFile;
class TElementDocXML;

enum TFrameCreatorStyle : int {
    fcsFill = 0,
    fcsType1SingleBitmap = 1,
    fcsType2SameCorner = 2,
    fcsType3InSameCorner = 3,
    fcsType4TwoCorner = 4,
};

// "No preset colour" and "no user colour".
constexpr TColor32 kFrameNoDefaultColor = 0xFFFFFFFFu;

class TFrameCreator {
public:
    TFrameCreator();
    ~TFrameCreator();
    TFrameCreator(const TFrameCreator&) = delete;
    TFrameCreator& operator=(const TFrameCreator&) = delete;

    void Clear();
    // Thickness in pixels for a picture of SrcSize (never negative).
    int GetSizeFrame(TPoint SrcSize) const;
    // The border added on each side: GetSizeFrame for styles drawn around the
    // picture, 0 for styles 3 and 4.
    int GetAddSizeFrame(TPoint SrcSize) const;
    TPoint GetSizeFrameBitmap(TPoint SrcSize) const;
    // Loads a tile: 1 top-left, 2 top-centre, 3 top-right.
    void SetFrameElement(int Index, const QString& FileName);

    void DrawFrame(TBitmap32& DstBitmap, TPoint SrcSize);
    // Replaces the picture by the framed one; MaxSize > 0 shrinks the picture
    // (by 0.9 steps, never below 1 pixel) until picture and frame fit in
    // MaxSize × MaxSize. Whatever MaxSize, the framed picture's sides stay
    // within 16384 pixels.
    void DrawFrameToBitmap(TBitmap32& DstBitmap, int MaxSize);

    bool SavePreviewToFile(const QString& FileName);
    void SaveToPreset(const QString& FileName);
    void LoadPreset(const QString& FileName, bool LoadBitmaps);

    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement, bool LoadBitmaps);
    QString SaveToString() const;
    void LoadFromString(const QString& Str, bool LoadBitmaps);

    bool Active = false;
    std::unique_ptr<TBitmap32> TopLeftBitmap;
    std::unique_ptr<TBitmap32> TopCenterBitmap;
    std::unique_ptr<TBitmap32> TopRightBitmap;
    // The preset's Preset.dat, relative to the program folder when it lies
    // under it ("/" separators in memory, "\" in stored settings).
    QString PresetFileName;
    bool FromRecentsPage = false;
    int FrameSize = 20;       // thickness in 1/250 of the picture's mean side
    int FrameSizeScale = 100; // percent applied to FrameSize
    TFrameCreatorStyle FrameCreatorStyle = fcsFill;
    TColor32 CustomFillColor = 0;                     // 0 = none
    TColor32 DefaultFillColor = kFrameNoDefaultColor; // none = $FFFFFFFF

private:
    bool drawsAround() const;
};

// The preview of a preset settings string (empty when it has none).
void LoadFramePresetPreview(TBitmap32& Bitmap, const QString& Str);
// Red, green and blue of every pixel become the colour's; alpha stays.
void FillColorKeepAlpha(TBitmap32& Bitmap, TColor32 Color);
// Stretches the content to w × h with a linear resampler over transparent white.
void StretchBitmapTo(TBitmap32& Bitmap, int w, int h);
void DrawFrameEdges(TBitmap32& Dst, TBitmap32& Edge, int t);
void DrawFrameSameCorners(TBitmap32& Dst, TBitmap32& Corner, TBitmap32& Edge, int t);
void DrawFrameTwoCorners(TBitmap32& Dst, TBitmap32& Corner1, TBitmap32& Corner2, TBitmap32& Edge, int t);
