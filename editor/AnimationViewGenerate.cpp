// The living-photo model's forces, mesh and generation.
#include "AnimationViewLayer.h"

#include "OutputLibraries.h"
#include "VeyLog.h"

#include <cmath>

namespace {

// Tolerance 1/100 of the picture for the simplification of a drawn path.
constexpr int32_t kSimplify = 100;
// Number of samples handed to BuildSplineBySamples; the centre line and the four offset lines use
// the same value.
constexpr int kSplineSamples = 10;
// Model points run from 0 to 1 across the picture, so these distances are fractions of its sides:
// 0.0125 is 12.5 pixels across a picture 1000 wide and 6.25 down one 500 high.
constexpr Single kOffsetNear = 0.0125f, kOffsetFar = 0.05f;
constexpr Single kAnchorRing = 0.2f;
constexpr int kGridSide = 50;

// The sign of the distance picks the side of the path. When the offset fails the result is empty,
// and the caller still stores it so that its lists stay in step.
TArrayVector2 offsetLine(const TArrayVector2& points, Single distance) {
    TArrayVector2 offset, resampled, vectors;
    if (OffsetPolyline(points, distance, true, offset))
        BuildSplineBySamples(offset, kSplineSamples, resampled, vectors);
    return resampled;
}

} // namespace

void TAnimationViewLayer::AddForce(const TVector2& PointA, const TVector2& PointB, int32_t IdVector,
                                   int32_t Value) {
    // An anchor comes in with equal points and Value 0, a path segment with Value 1. IdVector ties
    // the force to its object, and RemoveObject erases by it.
    Forses.push_back(TForce{SegmentFromPoints(PointA, PointB), Value, IdVector});
}

// Turns the drawn points into a finished path: simplify, smooth, offset to both sides, then one
// force for each segment of the smoothed centre line. The id is used up even if the path is
// dropped, which does no harm because ids need only be unique. Anchors take theirs from the same
// counter.
void TAnimationViewLayer::FinishVector() {
    ++IdVectorCounter;
    const int32_t id = IdVectorCounter;
    std::vector<float> raw;
    raw.reserve(CurrentVector.size() * 2);
    for (const TVector2& p : CurrentVector) {
        raw.push_back(p.x);
        raw.push_back(p.y);
    }
    // Goes in as the number of drawn points and comes back as the number kept, with the kept
    // points at the front of raw. A count above the input is refused because the loop below would
    // read past the end of raw.
    int32_t count = int32_t(CurrentVector.size());
    // Without the curve library no path can be finished: it is dropped.
    if (!raw.empty() && CurveWrapper::simplifyPolyline(raw.data(), count, kSimplify) &&
        count <= int32_t(CurrentVector.size())) {
        TArrayVector2 simplified(size_t(std::max(count, 0)));
        for (size_t i = 0; i < simplified.size(); ++i)
            simplified[i] = {raw[2 * i], raw[2 * i + 1]};
        TArrayVector2 centre, normals;
        BuildSplineBySamples(simplified, kSplineSamples, centre, normals);
        // The lists from here to VectorPointsArrayIds are parallel: index i means the same path in
        // each. Push to all or to none, since RemoveObject erases the same index from each.
        VectorPointsArrayPlus.push_back(offsetLine(simplified, kOffsetNear));
        VectorPointsArrayMinus.push_back(offsetLine(simplified, -kOffsetNear));
        VectorPointsArrayPlusPlus.push_back(offsetLine(simplified, kOffsetFar));
        VectorPointsArrayMinusMinus.push_back(offsetLine(simplified, -kOffsetFar));
        VectorPointsArray.push_back(centre);
        VectorPointsArrayNormals.push_back(normals);
        VectorPointsArrayIds.push_back(id);
        // Neighbouring points make the segments, so 30 centre points give 29 forces, all with this
        // path's id.
        for (size_t k = 0; k + 1 < centre.size(); ++k)
            AddForce(centre[k], centre[k + 1], id, 1);
    }
    // Done for a dropped path too, so the next path starts empty.
    CurrentVector.clear();
    IsModifiedBuffer = true;
}

// Appends the points with their flows and joins neighbours by edges, stored as index pairs. With
// 40 points already in the mesh, three new ones add the pairs 40-41 and 41-42. A single point adds
// no edge, which is how anchors and their rings are entered.
void TAnimationViewLayer::AddPolylineToMesh(const TArrayVector2& Points) {
    const int32_t start = int32_t(TriPoints.size());
    for (size_t k = 0; k < Points.size(); ++k) {
        TriPoints.push_back(Points[k]);
        if (k > 0) {
            TriIndices.push_back(start + int32_t(k) - 1);
            TriIndices.push_back(start + int32_t(k));
        }
        Single distance = 0;
        // One colour is pushed for each point, so TriColors stays parallel to TriPoints. The
        // distance is not needed here.
        TriColors.push_back(EvaluateFlowAtPoint(Points[k], distance));
    }
}

// On entry TriIndices holds edges, two indices each; on success it holds triangles, three indices
// each. On failure the three mesh arrays are left as they were, so the caller must not take
// TriIndices for triangles.
bool TAnimationViewLayer::Triangulate() {
    std::vector<float> points, colors;
    points.reserve(TriPoints.size() * 2);
    colors.reserve(TriColors.size() * 3);
    for (const TVector2& p : TriPoints) {
        points.push_back(p.x);
        points.push_back(p.y);
    }
    for (const TVector3& c : TriColors) {
        colors.push_back(c.x);
        colors.push_back(c.y);
        colors.push_back(c.z);
    }
    // Serves as input for the edges and as output for the triangles, hence the full kMaxIndices
    // size whatever the number of edges.
    std::vector<int32_t> indices(size_t(CurveWrapper::kMaxIndices), 0);
    // Two crossing paths give crossing edges, which the library refuses (their
    // crossing would be a new point): the points are then triangulated alone,
    // and keep their flows.
    for (const bool withEdges : {true, false}) {
        // Both counts are set anew for each attempt because the call may change them.
        int32_t pointCount = int32_t(TriPoints.size());
        int32_t indexCount = 0;
        if (withEdges) {
            // Edges that do not fit the buffer skip the first attempt and leave the one without
            // edges.
            if (TriIndices.size() > indices.size()) continue;
            std::copy(TriIndices.begin(), TriIndices.end(), indices.begin());
            indexCount = int32_t(TriIndices.size());
        }
        if (!CurveWrapper::createTriangulatedMask(points.data(), colors.data(), pointCount, indices.data(),
                                                  indexCount))
            continue;
        // Whatever comes back reaches the renderer: whole triangles over the given points only.
        if (pointCount < 0 || pointCount > int32_t(TriPoints.size()) || indexCount < 0 ||
            indexCount > CurveWrapper::kMaxIndices || indexCount % 3 != 0)
            continue;
        if (!std::all_of(indices.begin(), indices.begin() + indexCount,
                         [pointCount](int32_t i) { return i >= 0 && i < pointCount; }))
            continue;
        if (!withEdges) LogWarning(QStringLiteral("Living-photo mesh made without the paths' edges"));
        // Points and flows are cut to the same count, which the indices were just checked against,
        // so each index stays within both arrays.
        TriPoints.resize(size_t(pointCount));
        TriColors.resize(size_t(pointCount));
        TriIndices.assign(indices.begin(), indices.begin() + indexCount);
        return true;
    }
    return false;
}

// Rebuilds the mesh from nothing in the order paths, anchors, grid. A path contributes its four
// offset lines, not its centre line.
bool TAnimationViewLayer::GenerateFinalArrays() {
    TriPoints.clear();
    TriColors.clear();
    TriIndices.clear();
    for (size_t i = 0; i < VectorPointsArrayIds.size(); ++i)
        for (const TArrayArrayVector2* l : {&VectorPointsArrayPlus, &VectorPointsArrayPlusPlus,
                                            &VectorPointsArrayMinus, &VectorPointsArrayMinusMinus})
            if (i < l->size()) AddPolylineToMesh((*l)[i]);
    for (const TVector2& a : AnchorPoints) {
        // The anchor itself goes in first, then a ring around it. The radius is a fraction of each
        // side, so on a picture that is not square the ring is an ellipse in pixels.
        AddPolylineToMesh({a});
        for (int k = 0; k <= 10; ++k) {
            const double t = k * 2 * M_PI / 10;
            AddPolylineToMesh(
                {{Single(a.x + kAnchorRing * std::sin(t)), Single(a.y + kAnchorRing * std::cos(t))}});
        }
    }
    for (int i = 0; i < kGridSide; ++i)
        for (int j = 0; j < kGridSide; ++j) {
            // Dividing by 49 puts the first and last nodes exactly on the picture's edges: i = 0
            // gives 0 and i = 49 gives 1.
            const TVector2 p{Single(i / double(kGridSide - 1)), Single(j / double(kGridSide - 1))};
            Single distance = 0;
            const TVector3 flow = EvaluateFlowAtPoint(p, distance);
            // Grid points too near a force are left out, so at most 2500 are added and the
            // neighbourhood of a path is shaped by its offset lines.
            if (distance > MotionField::kNear) {
                TriPoints.push_back(p);
                TriColors.push_back(flow);
            }
        }
    if (Triangulate()) return true;
    LogWarning(QStringLiteral("Living-photo mesh of %1 points not triangulated").arg(TriPoints.size()));
    // These are still edges, not triangles, and must not be used as a mesh.
    TriIndices.clear();
    return false;
}

// With a worker, this runs twice: the outer call starts the thread and waits, and the thread calls
// it again with UseThread false and FromThread true. If only the freeze mask changed, the second
// branch is taken even with UseThread, and the data file names are left untouched.
bool TAnimationViewLayer::GenerateAll(QString& MaskFileName, QString& DataFileName1, QString& DataFileName2,
                                      bool UseThread, bool GenerateArrays, bool FromThread) {
    bool ok = true;
    if (UseThread && GenerateArrays && IsModifiedVectors) {
        // Destroying an earlier worker waits for it, so two never work on the layer at once.
        ThreadGenerateArrays.reset();
        IsWorkThreadGenerateArrays = true;
        if (OnGenerateWait) OnGenerateWait(true);
        try {
            // The mask is made on the calling thread before the worker starts; the worker's own
            // call skips it because FromThread is true.
            if (IsModifiedFreez && !FromThread) GenerateFinalFreezMask(MaskFileName);
            ThreadGenerateArrays = std::make_unique<TThreadGenerateArrays>(this);
            ThreadGenerateArrays->MaskFileName = MaskFileName;
            ThreadGenerateArrays->DataFileName1 = DataFileName1;
            ThreadGenerateArrays->DataFileName2 = DataFileName2;
            ThreadGenerateArrays->GenerateArrays = GenerateArrays;
            ThreadGenerateArrays->Start();
            // Runs the worker's synchronized calls (its end) while waiting.
            ThreadGenerateArrays->WaitFor();
            // The worker's results are read only after WaitFor has returned.
            DataFileName1 = ThreadGenerateArrays->DataFileName1;
            DataFileName2 = ThreadGenerateArrays->DataFileName2;
            ok = ThreadGenerateArrays->Succeeded;
        } catch (const std::exception& e) {
            if (AppLog) AppLog->LogE(e);
            ok = false;
        }
        // Reached after an exception too, so the waiting notice is always taken back.
        IsWorkThreadGenerateArrays = false;
        if (OnGenerateWait) OnGenerateWait(false);
    } else {
        try {
            if (GenerateArrays && IsModifiedVectors && !GenerateFinalArrays()) return false;
            if (IsModifiedFreez && !FromThread) GenerateFinalFreezMask(MaskFileName);
            if (IsModifiedVectors) {
                // Local names keep the caller's pair whole: if the second file throws, neither
                // name has been replaced.
                QString first, second;
                GenerateFinalBinaryDataFile1(first);
                GenerateFinalBinaryDataFile2(second);
                DataFileName1 = first;
                DataFileName2 = second;
            }
        } catch (const std::exception& e) {
            if (AppLog) AppLog->LogE(e);
            return false;
        }
    }
    if (!ok) return false;
    // Cleared only on success, so a failed generation is done again by the next call.
    IsModifiedVectors = false;
    IsModifiedFreez = false;
    return true;
}

TThreadGenerateArrays::TThreadGenerateArrays(TAnimationViewLayer* Layer) : AnimationViewLayer(Layer) {}

TThreadGenerateArrays::~TThreadGenerateArrays() {
    // Execute uses this object's fields, so the thread must end before they go.
    if (Started()) WaitFor();
}

void TThreadGenerateArrays::Execute() {
    if (AnimationViewLayer) {
        try {
            Succeeded = AnimationViewLayer->GenerateAll(MaskFileName, DataFileName1, DataFileName2, false,
                                                        GenerateArrays, true);
        } catch (...) {
            // No exception may leave the thread's function; a failure is reported through
            // Succeeded, which GenerateAll reads after the wait.
            Succeeded = false;
        }
    }
    // The last act: dropped only once the program's loop has ended.
    static_cast<void>(Synchronize([this] { SendFinish(); }));
}

void TThreadGenerateArrays::SendFinish() {
    if (AnimationViewLayer) AnimationViewLayer->IsWorkThreadGenerateArrays = false;
}
