#pragma once
// The living-photo editor's drawing layer: the editing model of one living
// photo (motion paths, anchors, their forces, the freeze mask and the mesh
// made from them), the mouse pipeline that draws them over the picture, the
// overlay it paints, the three data files and the generation of the mesh.
//
// The layer lives in the layer collection of the editor's picture view
// (Image32, set by the editor right after creation). Without a view (tests,
// a model only read and written) the picture size comes from
// SetPictureSize. Everything runs on the user-interface thread, except
// GenerateAll run by the generation worker while that thread waits for it.
//
// Data stream 1 (the editing model, read back only by the editor):
//   "QXANIMLAYER1DATA" "1001" IdVectorCounter, anchors (count, x y each),
//   anchor ids (count, each), six lists of point lists (count, then per list
//   a point count and x y each: the paths, their unit vectors, the lines
//   offset by +0.0125, −0.0125, +0.05, −0.05), path ids (count, each),
//   forces (count, then per force Value, IdVector, point x y, vector x y,
//   length).
// Data stream 2 (the mesh, also the living-photo layer's grid file, read by
//   ParseAnimData2): "QXANIMLAYER2DATA" "1000" points (count, x y), colours
//   (count, flow x, flow y, strength), indices (count, each).
// Integers are 32-bit, reals single precision, all little-endian, no padding.
// A reader takes a stream whole or not at all: a wrong magic or version, a
// count beyond the bytes left, lists that do not pair up or a triangle index
// beyond the points leave the model as it was.

#include "GTBrush.h"
#include "MotionField.h"
#include "TLayers.h"
#include "Threads.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TCustomImage32;
class TThreadGenerateArrays;

class TAnimationViewLayer : public TCustomLayer {
public:
    // Drawing modes.
    enum : int { pmIdle = -1, pmVector = 1, pmAnchor = 2, pmFreez = 3, pmDefrost = 4 };
    // Kinds of HitTestObjects and RemoveObject.
    enum : int { otPath = 1, otAnchor = 2 };

    TAnimationViewLayer();
    ~TAnimationViewLayer() override;

    // ---- the model (data stream 1; the mesh is stream 2)
    int32_t IdVectorCounter = 0;
    TArrayVector2 AnchorPoints;
    std::vector<int32_t> AnchorPointsArrayIds;
    TArrayArrayVector2 VectorPointsArray;
    TArrayArrayVector2 VectorPointsArrayNormals;
    TArrayArrayVector2 VectorPointsArrayPlus;
    TArrayArrayVector2 VectorPointsArrayMinus;
    TArrayArrayVector2 VectorPointsArrayPlusPlus;
    TArrayArrayVector2 VectorPointsArrayMinusMinus;
    std::vector<int32_t> VectorPointsArrayIds;
    TArrayForces Forses;
    TArrayVector2 TriPoints;
    TArrayVector3 TriColors;
    std::vector<int32_t> TriIndices;
    // White pixels whose alpha is the freeze amount; empty when nothing was painted.
    TBitmap32 FreezBitmap;

    // ---- editing state
    TCustomImage32* Image32 = nullptr;
    TBitmap32 AnchorMarker;
    int CurrentMode = pmIdle;
    TPoint LastPos{-10000, -10000};
    TPoint LastBrushPoint{0, 0};
    TPaintLayerBrush FreezBrush, DefrostBrush;
    TArrayVector2 CurrentVector;
    bool IsModifiedVectors = false;
    bool IsModifiedFreez = false;
    bool IsModifiedBuffer = false;
    TBitmap32 BufferBitmap;
    int AnimationSpeed = 100;
    TColor32 AnimationColor = 0xFF000000u;
    bool IsWorkThreadGenerateArrays = false;

    // The picture size when the layer has no view.
    void SetPictureSize(QSize Size) { mPictureSize = Size; }
    // The working picture's size: the view's picture, else SetPictureSize's.
    QSize PictureSize() const;

    // ---- what the editor window sets
    // Shows (true) and hides (false) the wait panel with the window disabled
    // around a threaded generation; called in pairs on the user-interface thread.
    std::function<void(bool Waiting)> OnGenerateWait;
    // The freeze-mask file the preview must take as its mask texture; empty
    // when the preview's mask is no longer valid.
    std::function<void(const QString& FileName)> OnFreezMaskFile;

    // ---- mouse pipeline (view pixels)
    void BeginPaintVector(int X, int Y);
    void BeginPaintAnchor(int X, int Y);
    void BeginPaintBrush(bool Defrost, int X, int Y);
    void PaintPoint(int X, int Y);
    void EndPaint(int X, int Y, bool CallPaintPoint);
    bool IsPainting() const { return CurrentMode != pmIdle; }

    // Anchors first, then paths, each in order; outputs −1 on a miss.
    bool HitTestObjects(int X, int Y, int& ObjectIndex, int& TypeObject) const;
    void RemoveObject(int TypeObject, int ObjectIndex);
    bool IsEmpty() const { return VectorPointsArrayIds.empty(); }
    int CountObjects() const { return int(VectorPointsArrayIds.size() + AnchorPoints.size()); }
    bool IsEmptyFreezMask() const { return FreezBitmap.Empty(); }
    void ClearAll();
    void Paint(TBitmap32& Buffer) override;

    // Loads Resources/Brush.png sized to the picture into both brushes; again
    // after every picture load.
    void UpdateBrushMask();

    // ---- motion field and mesh
    void AddForce(const TVector2& PointA, const TVector2& PointB, int32_t IdVector, int32_t Value);
    // Ends the path being drawn: simplified by the curve library (without it
    // the path is dropped), offset, resampled and turned into forces.
    void FinishVector();
    TVector3 EvaluateFlowAtPoint(const TVector2& Point, Single& Distance) const {
        return MotionField::EvaluateFlowAtPoint(Forses, Point, Distance);
    }
    void AddPolylineToMesh(const TArrayVector2& Points);
    // Rebuilds the mesh. False when the curve library triangulated neither
    // with the paths' edges nor without them: the mesh is then left without
    // triangles.
    bool GenerateFinalArrays();
    // Generates what changed and writes the files. True when everything asked
    // for was made; on failure both modified flags stay set (the next Play or
    // Apply tries again) and the names keep what they held. With UseThread the
    // mesh is built by a worker while this thread waits (running the
    // worker's synchronized calls).
    bool GenerateAll(QString& MaskFileName, QString& DataFileName1, QString& DataFileName2, bool UseThread,
                     bool GenerateArrays, bool FromThread);

    // ---- data streams and files
    // Write at the stream's position; a write error raises Exception.
    void SaveToStreamData1(QIODevice& Stream) const;
    void SaveToStreamData2(QIODevice& Stream) const;
    // Read from position 0; true when the stream was taken.
    bool LoadFromStreamData1(QIODevice& Stream, bool ClearAll);
    bool LoadFromStreamData2(QIODevice& Stream, bool ClearAll);
    // The freeze mask as PNG with alpha (nothing for an empty mask or no stream).
    void SaveToStreamFreezMask(QIODevice* Stream) const;
    // An empty stream empties the mask; false without a stream.
    bool LoadFromStreamFreezMask(QIODevice* Stream);
    // New temporary files; the name is empty when there was nothing to write.
    void GenerateFinalBinaryDataFile1(QString& DataFileName) const;
    void GenerateFinalBinaryDataFile2(QString& DataFileName) const;
    void GenerateFinalFreezMask(QString& MaskFileName);
    // A missing file, or one of another kind (magic or version), gives true;
    // false when the file could not be read or was damaged.
    bool LoadBynaryDataFile1(const QString& DataFileName, bool ClearAll);
    bool LoadBynaryDataFile2(const QString& DataFileName, bool ClearAll);
    // True for a missing file; false when it does not decode or is empty.
    bool LoadFreezMask(const QString& MaskFileName);

private:
    friend class TThreadGenerateArrays;
    enum class TReadResult { Taken, OtherKind, Damaged };
    TReadResult ReadStreamData1(QIODevice& Stream);
    TReadResult ReadStreamData2(QIODevice& Stream);
    bool LoadBynaryDataFile(const QString& DataFileName, bool ClearAll, bool Second);
    void GenerateFinalBinaryDataFile(QString& DataFileName, bool Second) const;
    TFloatPoint ControlToBitmapF(int X, int Y) const;
    TRect DisplayRect() const;
    TVector2 ControlToNormalized(int X, int Y) const;
    bool AddCurrentVectorPoint(int X, int Y);
    void DrawBrushLine(TPaintLayerBrush& Brush, TPoint& LastPoint, TPoint NewPoint, TBitmap32& Bitmap,
                       int Spacing);
    void UpdateBufferBitmap(const TRect& R);
    void DrawVectorPath(const TRect& R, const TArrayVector2& Points, TBitmap32& Bitmap) const;
    void DrawAnchorMarker(const TRect& R, const TVector2& Point, TBitmap32& Bitmap) const;
    bool Triangulate();

    QSize mPictureSize;
    std::unique_ptr<TThreadGenerateArrays> ThreadGenerateArrays;
};

// Builds the mesh and writes the data files of a layer off the
// user-interface thread; created suspended, freed by the layer.
class TThreadGenerateArrays : public TThread {
public:
    explicit TThreadGenerateArrays(TAnimationViewLayer* AnimationViewLayer);
    ~TThreadGenerateArrays() override;
    TAnimationViewLayer* AnimationViewLayer;
    QString MaskFileName, DataFileName1, DataFileName2;
    bool GenerateArrays = true;
    // What the layer's GenerateAll returned.
    bool Succeeded = false;

protected:
    void Execute() override;

private:
    void SendFinish();
};
