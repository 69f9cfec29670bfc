// The living-photo model's data streams, undo mask stream and files.
#include "AnimationViewLayer.h"

#include "AnimDataBytes.h"
#include "Exception.h"
#include "ImageUtils.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace {

// Magic and version go out and are compared with fixed lengths of 16 and 4, so the terminating
// zero never reaches a stream. A text of another length would shift every field behind it.
constexpr char kData1Magic[] = "QXANIMLAYER1DATA";
constexpr char kData1Version[] = "1001";
constexpr char kData2Magic[] = "QXANIMLAYER2DATA";
constexpr char kData2Version[] = "1000";
// Far beyond any model or mesh the editor makes; a larger file is not read.
constexpr qint64 kMaxDataBytes = qint64(256) << 20;

// Little-endian writes gathered in memory, written at once.
class TWriter {
public:
    // Writes no length in front: the reading side has to know n.
    void raw(const char* text, int n) { mBytes.append(text, n); }
    void int32(int32_t v) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        mBytes.append(b, 4);
    }
    // The bits travel as an integer of the same size, so the byte order is fixed in one place: 1.0
    // is 0x3F800000 and is stored as 00 00 80 3F.
    void float32(float v) {
        char b[4];
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), b);
        mBytes.append(b, 4);
    }
    void point(const TVector2& p) {
        float32(p.x);
        float32(p.y);
    }
    // An empty list still writes its zero count, 4 bytes in all; the reader expects a count for
    // every list, so it must not be skipped.
    void points(const TArrayVector2& list) {
        int32(int32_t(list.size()));
        for (const TVector2& p : list)
            point(p);
    }
    void lists(const TArrayArrayVector2& lists) {
        int32(int32_t(lists.size()));
        for (const TArrayVector2& l : lists)
            points(l);
    }
    void ints(const std::vector<int32_t>& list) {
        int32(int32_t(list.size()));
        for (int32_t v : list)
            int32(v);
    }
    // One write for the whole stream, and a short write counts as a failure. The device may by
    // then hold a part of the data, so the caller has to discard it after the exception.
    void writeTo(QIODevice& stream) const {
        if (stream.write(mBytes) != mBytes.size())
            throw Exception(QStringLiteral("Living-photo data not written: %1").arg(stream.errorString()));
    }

private:
    QByteArray mBytes;
};

// The 8 is the size of one point, two reals, so that the count is held against the bytes left
// before resize allocates anything. That check also covers the loop, which is why the single reads
// are not tested.
bool readPoints(TAnimDataReader& r, TArrayVector2& out) {
    int32_t n = 0;
    if (!r.count(8, n)) return false;
    out.resize(size_t(n));
    for (TVector2& p : out) {
        p.x = r.float32();
        p.y = r.float32();
    }
    return true;
}

bool readLists(TAnimDataReader& r, TArrayArrayVector2& out) {
    int32_t n = 0;
    // Every list holds at least its own count.
    if (!r.count(4, n)) return false;
    // The check above bounds only the number of lists. How long each one may be is checked by its
    // own readPoints, and the first that fails ends the whole read.
    out.resize(size_t(n));
    for (TArrayVector2& l : out)
        if (!readPoints(r, l)) return false;
    return true;
}

bool readInts(TAnimDataReader& r, std::vector<int32_t>& out) {
    int32_t n = 0;
    if (!r.count(4, n)) return false;
    out.resize(size_t(n));
    for (int32_t& v : out)
        r.int32(v);
    return true;
}

// True for an empty list, so a model without anchors or paths passes.
bool allFinite(const TArrayVector2& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const TVector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The whole of a file or memory stream from position 0 (at most kMaxDataBytes).
bool readAll(QIODevice& stream, QByteArray& bytes) {
    // A sequential device has no usable size and cannot be rewound, so it is refused, as is
    // anything above the limit, before a byte is read.
    if (stream.isSequential() || !stream.seek(0) || stream.size() > kMaxDataBytes) return false;
    bytes = stream.readAll();
    // readAll reports no error of its own; a read that broke off shows only in the length.
    return bytes.size() == stream.size();
}

// Data written whole to a new temporary file.
void saveToTempFile(const QByteArray& bytes, const QString& ext, QString& fileName) {
    // The name is handed out in the last step, after the commit. When any step throws, the
    // caller's string still holds what it held before the call.
    if (!TempManager) throw Exception(QStringLiteral("No temporary folder"));
    const QString name = TempManager->AddFile(ext, true);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(name, file.errorString()));
    fileName = name;
}

} // namespace

void TAnimationViewLayer::SaveToStreamData1(QIODevice& Stream) const {
    TWriter w;
    w.raw(kData1Magic, 16);
    w.raw(kData1Version, 4);
    w.int32(IdVectorCounter);
    w.points(AnchorPoints);
    w.ints(AnchorPointsArrayIds);
    // The order of these six lists is part of the format: ReadStreamData1 assigns them by
    // position, from lists[0] for the paths to lists[5] for the −0.05 lines. Reordering one side
    // alone would swap geometry without any error.
    for (const TArrayArrayVector2* l :
         {&VectorPointsArray, &VectorPointsArrayNormals, &VectorPointsArrayPlus, &VectorPointsArrayMinus,
          &VectorPointsArrayPlusPlus, &VectorPointsArrayMinusMinus})
        w.lists(*l);
    w.ints(VectorPointsArrayIds);
    w.int32(int32_t(Forses.size()));
    for (const TForce& f : Forses) {
        w.int32(f.Value);
        w.int32(f.IdVector);
        w.point(f.Segment.ray.Point);
        w.point(f.Segment.ray.Vec);
        w.float32(f.Segment.Length);
    }
    w.writeTo(Stream);
}

// The order is points, colours, indices, each with its own count. The colour count is written from
// its own array and not taken from the points.
void TAnimationViewLayer::SaveToStreamData2(QIODevice& Stream) const {
    TWriter w;
    w.raw(kData2Magic, 16);
    w.raw(kData2Version, 4);
    w.points(TriPoints);
    w.int32(int32_t(TriColors.size()));
    for (const TVector3& c : TriColors) {
        w.float32(c.x);
        w.float32(c.y);
        w.float32(c.z);
    }
    w.ints(TriIndices);
    w.writeTo(Stream);
}

// Tells a stream of another kind from a damaged one, since LoadBynaryDataFile accepts the first as
// nothing to load and refuses the second. The mesh arrays are not touched here; they belong to
// ReadStreamData2.
TAnimationViewLayer::TReadResult TAnimationViewLayer::ReadStreamData1(QIODevice& Stream) {
    QByteArray bytes;
    if (!readAll(Stream, bytes)) return TReadResult::Damaged;
    TAnimDataReader r(bytes);
    if (!r.expect(kData1Magic, 16) || !r.expect(kData1Version, 4)) return TReadResult::OtherKind;
    // Read into a copy so that a damaged stream leaves the model untouched.
    struct {
        int32_t counter = 0;
        TArrayVector2 anchors;
        std::vector<int32_t> anchorIds, pathIds;
        TArrayArrayVector2 lists[6];
        TArrayForces forces;
    } m;
    if (!r.int32(m.counter) || !readPoints(r, m.anchors) || !readInts(r, m.anchorIds))
        return TReadResult::Damaged;
    for (TArrayArrayVector2& l : m.lists)
        if (!readLists(r, l)) return TReadResult::Damaged;
    if (!readInts(r, m.pathIds)) return TReadResult::Damaged;
    int32_t n = 0;
    // One force takes 28 bytes: two integers (8), the point (8), the vector (8) and the length
    // (4). A field added to the force must change this number, the loop below and the writer
    // together.
    if (!r.count(28, n)) return TReadResult::Damaged;
    m.forces.resize(size_t(n));
    for (TForce& f : m.forces) {
        r.int32(f.Value);
        r.int32(f.IdVector);
        f.Segment.ray.Point.x = r.float32();
        f.Segment.ray.Point.y = r.float32();
        f.Segment.ray.Vec.x = r.float32();
        f.Segment.ray.Vec.y = r.float32();
        f.Segment.Length = r.float32();
    }
    // One id per anchor and one entry of every list per path: removing an
    // object walks them side by side.
    if (m.anchorIds.size() != m.anchors.size()) return TReadResult::Damaged;
    for (const TArrayArrayVector2& l : m.lists)
        if (l.size() != m.pathIds.size()) return TReadResult::Damaged;
    // The model never holds an infinite or undefined number; the field, the
    // overlay and the mesh would turn one into nonsense.
    if (!allFinite(m.anchors)) return TReadResult::Damaged;
    for (const TArrayArrayVector2& l : m.lists)
        for (const TArrayVector2& points : l)
            if (!allFinite(points)) return TReadResult::Damaged;
    // The length is wrapped into a pair with 0 so that the same test covers it. The integers need
    // no test, as every bit pattern is a valid value.
    for (const TForce& f : m.forces)
        if (!allFinite({f.Segment.ray.Point, f.Segment.ray.Vec, {f.Segment.Length, 0}}))
            return TReadResult::Damaged;

    // Nothing below can fail: the checked lists are only moved over, so the model changes as a
    // whole. It then equals the stream, hence the cleared vector flag.
    IdVectorCounter = m.counter;
    AnchorPoints = std::move(m.anchors);
    AnchorPointsArrayIds = std::move(m.anchorIds);
    VectorPointsArray = std::move(m.lists[0]);
    VectorPointsArrayNormals = std::move(m.lists[1]);
    VectorPointsArrayPlus = std::move(m.lists[2]);
    VectorPointsArrayMinus = std::move(m.lists[3]);
    VectorPointsArrayPlusPlus = std::move(m.lists[4]);
    VectorPointsArrayMinusMinus = std::move(m.lists[5]);
    VectorPointsArrayIds = std::move(m.pathIds);
    Forses = std::move(m.forces);
    IsModifiedVectors = false;
    IsModifiedBuffer = true;
    return TReadResult::Taken;
}

TAnimationViewLayer::TReadResult TAnimationViewLayer::ReadStreamData2(QIODevice& Stream) {
    QByteArray bytes;
    if (!readAll(Stream, bytes)) return TReadResult::Damaged;
    // The header is compared here first because a failing ParseAnimData2 is reported as damage.
    // The parser still gets the bytes with the header in front.
    if (!bytes.startsWith(QByteArray(kData2Magic, 16) + QByteArray(kData2Version, 4)))
        return TReadResult::OtherKind;
    TAnimGrid grid;
    if (!ParseAnimData2(bytes, grid)) return TReadResult::Damaged;
    TriPoints = std::move(grid.Points);
    TriColors = std::move(grid.Colors);
    TriIndices = std::move(grid.Indices);
    IsModifiedVectors = false;
    IsModifiedBuffer = true;
    return TReadResult::Taken;
}

bool TAnimationViewLayer::LoadFromStreamData1(QIODevice& Stream, bool ClearAll) {
    // The parameter hides the method of the same name, hence this->. The clearing comes before the
    // read, so with ClearAll set the old model is gone even when the stream is then refused.
    if (ClearAll) this->ClearAll();
    return ReadStreamData1(Stream) == TReadResult::Taken;
}

bool TAnimationViewLayer::LoadFromStreamData2(QIODevice& Stream, bool ClearAll) {
    if (ClearAll) this->ClearAll();
    return ReadStreamData2(Stream) == TReadResult::Taken;
}

void TAnimationViewLayer::SaveToStreamFreezMask(QIODevice* Stream) const {
    // An empty mask leaves the stream without a byte, which is the form LoadFromStreamFreezMask
    // turns back into an empty mask.
    if (!Stream || FreezBitmap.Empty()) return;
    if (!SaveBitmap32ToPngStream(&FreezBitmap, Stream))
        throw Exception(QStringLiteral("Freeze mask not written: %1").arg(Stream->errorString()));
}

bool TAnimationViewLayer::LoadFromStreamFreezMask(QIODevice* Stream) {
    if (!Stream) return false;
    Stream->seek(0);
    if (Stream->size() == 0) {
        FreezBitmap.Delete();
    } else {
        const QString error = LoadPictureToBitmap32(&FreezBitmap, Stream, -1, -1);
        if (!error.isEmpty() && AppLog) AppLog->LogW(error);
    }
    IsModifiedBuffer = true;
    return true;
}

void TAnimationViewLayer::GenerateFinalBinaryDataFile(QString& DataFileName, bool Second) const {
    // The name is emptied first, so a caller never keeps the name of an earlier file. Only paths
    // and anchors count as content: a freeze mask alone produces no data file.
    DataFileName.clear();
    if (CountObjects() == 0) return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (Second)
        SaveToStreamData2(buffer);
    else
        SaveToStreamData1(buffer);
    saveToTempFile(buffer.data(), QStringLiteral(".dat"), DataFileName);
}

void TAnimationViewLayer::GenerateFinalBinaryDataFile1(QString& DataFileName) const {
    GenerateFinalBinaryDataFile(DataFileName, false);
}

void TAnimationViewLayer::GenerateFinalBinaryDataFile2(QString& DataFileName) const {
    GenerateFinalBinaryDataFile(DataFileName, true);
}

// The mask lives in memory as alpha on white but goes to the file as a grey picture; LoadFreezMask
// makes the way back. The callback runs last, when the file is complete and its name is set.
void TAnimationViewLayer::GenerateFinalFreezMask(QString& MaskFileName) {
    MaskFileName.clear();
    if (FreezBitmap.Empty()) return;
    if (!TempManager) throw Exception(QStringLiteral("No temporary folder"));
    const QString name = TempManager->AddFile(QStringLiteral(".png"), true);
    TBitmap32 grey;
    AlphaToGrayMask(&grey, &FreezBitmap);
    if (!SaveBitmap32ToFile(&grey, name)) throw Exception(QStringLiteral("Cannot write %1").arg(name));
    MaskFileName = name;
    if (OnFreezMaskFile) OnFreezMaskFile(name);
}

bool TAnimationViewLayer::LoadBynaryDataFile(const QString& DataFileName, bool ClearAll, bool Second) {
    // Clearing precedes the look for the file, so a missing file with ClearAll set gives an empty
    // model and still counts as success.
    if (ClearAll) this->ClearAll();
    if (!QFileInfo(DataFileName).isFile()) return true;
    QFile file(DataFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (AppLog) AppLog->LogW(QStringLiteral("Cannot read %1: %2").arg(DataFileName, file.errorString()));
        return false;
    }
    const TReadResult result = Second ? ReadStreamData2(file) : ReadStreamData1(file);
    if (result == TReadResult::Damaged && AppLog)
        AppLog->LogW(QStringLiteral("Damaged living-photo data refused: %1").arg(DataFileName));
    return result != TReadResult::Damaged;
}

bool TAnimationViewLayer::LoadBynaryDataFile1(const QString& DataFileName, bool ClearAll) {
    return LoadBynaryDataFile(DataFileName, ClearAll, false);
}

bool TAnimationViewLayer::LoadBynaryDataFile2(const QString& DataFileName, bool ClearAll) {
    return LoadBynaryDataFile(DataFileName, ClearAll, true);
}

bool TAnimationViewLayer::LoadFreezMask(const QString& MaskFileName) {
    // Without a file the mask in memory stays as it is and only its modified flag is reset.
    if (!QFileInfo(MaskFileName).isFile()) {
        IsModifiedFreez = false;
        return true;
    }
    // Decoded into a bitmap of its own, so a file that fails leaves the present mask alone.
    TBitmap32 grey;
    const QString error = LoadPictureToBitmap32(&grey, MaskFileName, -1, -1);
    if (!error.isEmpty() || grey.Empty()) {
        if (AppLog)
            AppLog->LogW(error.isEmpty() ? QStringLiteral("Empty freeze mask %1").arg(MaskFileName) : error);
        return false;
    }
    LumaToAlphaMask(&FreezBitmap, &grey, 0xFFFFFFFFu);
    // A mask of another size is stretched to the working picture, for example 960 x 540 to 1920 x
    // 1080. While no picture size is known it keeps its own.
    const QSize size = PictureSize();
    if (!size.isEmpty() && (FreezBitmap.Width() != size.width() || FreezBitmap.Height() != size.height()))
        ResizeBitmap32(&FreezBitmap, size.width(), size.height(), false);
    if (OnFreezMaskFile) OnFreezMaskFile(MaskFileName);
    IsModifiedFreez = false;
    IsModifiedBuffer = true;
    return true;
}
