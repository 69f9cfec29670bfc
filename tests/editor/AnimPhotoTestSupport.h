#pragma once
// Shared pieces of the living-photo model tests: byte builders for the data
// streams, a small model, and the window side the undo history talks to.

#include "ActionsHistoryAnimPhoto.h"
#include "AnimationViewLayer.h"
#include "OutputLibraries.h"
#include "TestSupport.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>

#include <bit>
#include <memory>

namespace animphoto_test {

// Little-endian pieces of a stream written by hand.
struct Bytes {
    QByteArray b;
    Bytes& text(const char* t) {
        b.append(t);
        return *this;
    }
    Bytes& i32(int32_t v) {
        char raw[4];
        qToLittleEndian<qint32>(v, raw);
        b.append(raw, 4);
        return *this;
    }
    Bytes& f32(float v) { return i32(std::bit_cast<int32_t>(v)); }
    Bytes& pt(float x, float y) { return f32(x).f32(y); }
};

inline QByteArray data1(const TAnimationViewLayer& l) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    l.SaveToStreamData1(b);
    return b.data();
}
inline QByteArray data2(const TAnimationViewLayer& l) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    l.SaveToStreamData2(b);
    return b.data();
}
inline bool read1(TAnimationViewLayer& l, const QByteArray& bytes, bool clear = false) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return l.LoadFromStreamData1(b, clear);
}
inline bool read2(TAnimationViewLayer& l, const QByteArray& bytes, bool clear = false) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return l.LoadFromStreamData2(b, clear);
}

// One anchor (id 1) at (0.5, 0.25) and one path (id 2) of three points along
// y = 0.5, with its lists and forces as the editor makes them, and a mesh of
// one triangle.
inline void smallModel(TAnimationViewLayer& l) {
    l.ClearAll();
    l.IdVectorCounter = 2;
    l.AnchorPoints = {{0.5f, 0.25f}};
    l.AnchorPointsArrayIds = {1};
    l.AddForce({0.5f, 0.25f}, {0.5f, 0.25f}, 1, 0);
    const TArrayVector2 path{{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}};
    l.VectorPointsArray = {path};
    l.VectorPointsArrayNormals = {{{1, 0}, {1, 0}, {1, 0}}};
    l.VectorPointsArrayPlus = {{{0, 0.5125f}, {1, 0.5125f}}};
    l.VectorPointsArrayMinus = {{{0, 0.4875f}, {1, 0.4875f}}};
    l.VectorPointsArrayPlusPlus = {{{0, 0.55f}}};
    l.VectorPointsArrayMinusMinus = {{}};
    l.VectorPointsArrayIds = {2};
    l.AddForce(path[0], path[1], 2, 1);
    l.AddForce(path[1], path[2], 2, 1);
    l.TriPoints = {{0, 0}, {1, 0}, {0, 1}};
    l.TriColors = {{1, 0, 0.5f}, {0, 1, 0.25f}, {0, 0, 0}};
    l.TriIndices = {0, 1, 2};
}

// The window side of the history: a layer of its own and the speed it shows.
class FakeEditor : public AnimPhotoHistory::TAnimPhotoHistoryForm {
public:
    FakeEditor() { Layer.SetPictureSize(QSize(120, 90)); }
    TAnimationViewLayer* AnimationViewLayer() override { return &Layer; }
    void ShowRestoredSpeed(int Speed) override {
        ShownSpeed = Speed;
        ++SpeedShows;
    }
    TAnimationViewLayer Layer;
    int ShownSpeed = -1;
    int SpeedShows = 0;
};

inline void ensureTempFolder() {
    if (!TempManager) InitTempManager();
}

inline bool loadCurveLibrary() {
    if (!CurveWrapper::IsLoaded())
        CurveWrapper::LoadCurveLibrary(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libVeilmotion.so")));
    return CurveWrapper::IsLoaded();
}

} // namespace animphoto_test
