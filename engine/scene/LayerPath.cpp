/*
 * Builds a textured ribbon along a timed route of points, reveals it as time advances and moves a
 * head cap along its front. updateSplineGeometry samples the route and lays out the mesh when
 * points or width change; updateGeometry runs it, then rewrites vertex alphas and both caps for
 * the current time, and renderGeometry draws the result. These steps rely on one vertex layout:
 * four tail vertices, the centre and side samples, four head vertices. Time labels are objects of
 * an external text library, owned through mTextId and drawn by renderSelection while the editor is
 * paused.
 */
#include "LayerPath.h"

#include "AnimTextLibrary.h"
#include "GLExtensions.h"
#include "MyTimer.h"
#include "VeyProjectFile.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// The plane the ribbon lies in; the time labels are drawn in it too (a hair
// nearer the camera), or the perspective would shrink them and pull them
// towards the middle of the view, away from their stops.
constexpr Single kRibbonZ = -5;
constexpr Single kLabelLift = 0.01f;
// Screen pixels per pixel of the labels' 20-pixel font: digits about 13
// pixels tall, as readable as the interface's own text.
constexpr Single kLabelPixelScale = 1.5f;

// A missing timer counts as running.
bool pathClockPaused(int aGpuNum) {
    const auto& timer = ContextTimers[size_t(aGpuNum)];
    return timer && timer->isPause();
}

// A zero vector comes back unchanged instead of being divided by 0, so callers may receive a
// direction of no length.
TVector2 pathUnit(TVector2 v) {
    const double l = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
    return l > 0 ? TVector2{Single(v.x / l), Single(v.y / l)} : v;
}

// Positive when b lies counterclockwise of a with y pointing up: (1, 0) and (0, 1) give 1. Its
// size is twice the area of the triangle the two vectors span.
double cross2(TVector2 a, TVector2 b) {
    return double(a.x) * b.y - double(a.y) * b.x;
}

// The second texture coordinate is not for texturing: it carries the sample's route time and its
// index, which updateGeometry reads back for the reveal and the head. Cap vertices leave both at
// 0.
TCustomVertex ribbonVertex(TVector2 p, double u, double v, double time = 0, double number = 0) {
    TCustomVertex c;
    c.position = {p.x, p.y, kRibbonZ};
    c.normal = {0, 0, 1};
    c.texCoord = {Single(u), Single(v)};
    c.texCoord2 = {Single(time), Single(number)};
    c.color = {1, 1, 1, 1};
    return c;
}

// Takes the half-open range from..to, cut at the array's end; an empty range leaves a cleared box.
void boundsOfRange(TAABB2& box, const TCustomVertexArray& v, size_t from, size_t to) {
    box.clear();
    for (size_t i = from; i < to && i < v.size(); ++i)
        box.expandBy(v[i].position);
}

} // namespace

TLayerPath::TLayerPath() {
    name = "path";
    mScreenAabb.min = {0, 0};
    mScreenAabb.max = {0, 0};
    // The label arrays run parallel to mPointsArray from the start, one entry per point, with no
    // label made yet.
    mTextId.assign(mPointsArray.size(), kNoLabel);
    mTextData = mPointsArray;
    for (size_t i = 0; i < mPointsArray.size(); ++i) {
        mTextArray.Add(std::make_unique<TGeometry>());
        mTextAliasArray.Add(std::make_unique<TGeometry>());
    }
}

TLayerPath::~TLayerPath() {
    eraseAllLabels();
}

// Resetting the id after the erase makes a repeated call harmless, for example from eraseAllLabels
// followed by the destructor.
void TLayerPath::eraseLabel(size_t i) {
    if (i < mTextId.size() && mTextId[i] != kNoLabel) AnimTextErase(int32_t(mTextId[i]));
    if (i < mTextId.size()) mTextId[i] = kNoLabel;
}

void TLayerPath::eraseAllLabels() {
    for (size_t i = 0; i < mTextId.size(); ++i)
        eraseLabel(i);
}

// Label ids are not copied, because both layers would then erase the same library objects. The
// label arrays may thus differ in length from the copied points until UpdateTextArrays runs.
void TLayerPath::Copy(const TLayer& source, bool ReleaseOldTexture) {
    const auto& el = dynamic_cast<const TLayerPath&>(source); // refuses before anything is copied
    TLayerImage::Copy(source, ReleaseOldTexture);
    mCurveWidth = el.mCurveWidth;
    mAllLength = el.mAllLength;
    mTailMove = el.mTailMove;
    mTailPos = el.mTailPos;
    mTransparencyMode = el.mTransparencyMode;
    mPointsArray = el.mPointsArray;
    mVerticesArray = el.mVerticesArray;
    mVerticesArrayNormal = el.mVerticesArrayNormal;
    mVerticesNormal = el.mVerticesNormal;
    mVertices = el.mVertices;
    mColors = el.mColors;
    mIndices = el.mIndices;
}

// Brings all label arrays to the length of mPointsArray, so that the loops in updateGeometry can
// use one index for them. New entries get kNoLabel, which makes updateGeometry create their label.
void TLayerPath::UpdateTextArrays() {
    const size_t n = mPointsArray.size();
    // A removed point's label object would otherwise live on in the library.
    while (mTextId.size() > n) {
        eraseLabel(mTextId.size() - 1);
        mTextId.pop_back();
    }
    while (mTextArray.Count() > int(n))
        mTextArray.Delete(mTextArray.Count() - 1);
    while (mTextAliasArray.Count() > int(n))
        mTextAliasArray.Delete(mTextAliasArray.Count() - 1);
    while (mTextArray.Count() < int(n))
        mTextArray.Add(std::make_unique<TGeometry>());
    while (mTextAliasArray.Count() < int(n))
        mTextAliasArray.Add(std::make_unique<TGeometry>());
    mTextId.resize(n, kNoLabel);
    mTextData.resize(n);
}

// Builds the mesh at once but does not store the compared previous values; updateGeometry does
// that after its own rebuild.
void TLayerPath::createGeometry(bool) {
    mFirstRender = 2;
    init(true);
    bool update = false;
    LastNumPath = -1; // always build
    updateSplineGeometry(update, 0);
    mWasCreate = true;
    mScreenAabb.clear();
    UpdateTextArrays();
}

// Tests the mesh as the last build or update left it, caps included, and also the part of the
// ribbon not yet revealed, since alpha plays no role here.
bool TLayerPath::Contains(double x, double y) const {
    const auto& v = mGeomDirka.vertices;
    const auto& I = mGeomDirka.indices;
    const TVector2 p{Single(x), Single(y)};
    for (size_t i = 0; i + 2 < I.size(); i += 3) {
        if (I[i] >= v.size() || I[i + 1] >= v.size() || I[i + 2] >= v.size()) continue;
        auto at = [&](Cardinal k) { return TVector2{v[k].position.x, v[k].position.y}; };
        const TVector2 a = at(I[i]), b = at(I[i + 1]), c = at(I[i + 2]);
        // Where the route waits, samples repeat and leave triangles of no area;
        // the point test would take their whole line for inside.
        if (std::abs(cross2({b.x - a.x, b.y - a.y}, {c.x - a.x, c.y - a.y})) < 1e-9) continue;
        if (PointInTriangle(p, a, b, c)) return true;
    }
    return false;
}

// Measures to the nearest centre sample, not to the line between samples, so the result can be
// slightly too large. With no samples it returns 100000, which is also the upper limit.
double TLayerPath::DistanceToPoint(const TVector2& p) const {
    double best = 100000;
    for (const TVector2& c : mVerticesArray)
        best = std::min(best, double(std::hypot(c.x - p.x, c.y - p.y)));
    return best;
}

// Rejects a curve whose left or right edge crosses itself. Each edge is tested against itself, not
// against the other, and the cost grows with the square of the sample count.
bool TLayerPath::isValidNewCurve() const {
    for (const TArrayVector2* side : {&mVerticesArrayPlusTest, &mVerticesArrayMinusTest})
        for (size_t i = 0; i + 1 < side->size(); ++i)
            for (size_t j = i + 2; j + 1 < side->size(); ++j)
                if (SegmentsIntersect(SegmentFromPoints((*side)[i], (*side)[i + 1]),
                                      SegmentFromPoints((*side)[j], (*side)[j + 1])))
                    return false;
    return true;
}

// Sums the time spent travelling up to aTime and leaves out the waits at the points. With a
// departure at 0, a stop from 0.4 to 0.6 and an arrival at 1, it gives 0.4 at time 0.5, 0.6 at
// time 0.8 and 0.8 at time 1.
double TLayerPath::calculateDT(double aTime) const {
    double sum = 0;
    for (size_t i = 1; i < mPointsArray.size(); ++i) {
        const double leave = mPointsArray[i - 1].w, arrive = mPointsArray[i].z;
        if (!(leave < aTime)) continue;
        if (aTime >= arrive) {
            sum += arrive - leave;
        } else {
            sum += aTime - leave;
            break;
        }
    }
    return sum;
}

// update tells the caller whether the mesh was built anew; the return value is true on either
// path. The previous points and width are compared here but stored by updateGeometry, so a caller
// that skips storing them gets another build after a change.
bool TLayerPath::updateSplineGeometry(bool& update, int32_t numPath) {
    // An empty mesh does not count as the same, so a route without a ribbon is tried again at each
    // call.
    const bool same = !mGeomDirka.vertices.empty() && mCurveWidthPrevious == mCurveWidth &&
                      mPointsArrayPrevious.size() == mPointsArray.size() && LastNumPath == numPath &&
                      std::equal(mPointsArray.begin(), mPointsArray.end(), mPointsArrayPrevious.begin(),
                                 [](const TVector4& a, const TVector4& b) {
                                     return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
                                 });
    update = false;
    if (same) return true;
    ++mBuildCount;
    LastNumPath = numPath;
    const double W = mCurveWidth, f = 1;
    for (auto* a : {&mVertices, &mVerticesNormal, &mVerticesArray, &mVerticesArrayNormal, &mVerticesArrayPlus,
                    &mVerticesArrayMinus, &mVerticesArrayPlusNormal, &mVerticesArrayMinusNormal,
                    &mVerticesArrayPlusTest, &mVerticesArrayMinusTest})
        a->clear();
    mColors.clear();
    mTimes.clear();
    mIndices.clear();
    mGeomDirka.clear();
    mAllLength = 0;

    TArrayVector2 points;
    for (const TVector4& p : mPointsArray)
        points.push_back({p.x, p.y});
    TArraySingle times, plusTimes, minusTimes;
    // Samples lie about a third of the width apart: a width of 0.3 gives a step of about 0.1.
    const Single step = Single(W * 0.333);
    BuildSplineByStep(points, mPointsArray, step, mVerticesArray, mVerticesArrayNormal, times);
    // Positions, directions and times are cut to a common length so that one index is valid in all
    // of them.
    const size_t n = std::min(mVerticesArray.size(), std::min(mVerticesArrayNormal.size(), times.size()));
    mVerticesArray.resize(n);
    mVerticesArrayNormal.resize(n);
    if (n < 2) { // no span long enough: no ribbon
        aabb.clear();
        mAabbPath.clear();
        update = true;
        return true;
    }
    // mVerticesArrayNormal is used as the direction of travel, not as a perpendicular: the tail
    // cap extends against the first entry and the head cap along the last.
    const TVector2 t0 = pathUnit(mVerticesArrayNormal.front());
    const TVector2 s0{-t0.x, -t0.y};
    const TVector2 e = pathUnit(mVerticesArrayNormal.back());

    // The running length along the centre line. Divided by the width it becomes u, so the texture
    // keeps its proportions however long the route is.
    std::vector<double> dist(n, 0);
    for (size_t k = 1; k < n; ++k)
        dist[k] = dist[k - 1] + std::hypot(double(mVerticesArray[k].x) - mVerticesArray[k - 1].x,
                                           double(mVerticesArray[k].y) - mVerticesArray[k - 1].y);
    // The centre samples come first in mVertices, so sample k has index k here and 4 + k in the
    // mesh. updateGeometry depends on that to find the head.
    for (size_t k = 0; k < n; ++k) {
        mVertices.push_back(mVerticesArray[k]);
        mVerticesNormal.push_back(mVerticesArrayNormal[k]);
        mTimes.push_back(times[k]);
        mColors.push_back({Single(dist[k]), 0, Single(k), 0});
    }

    // Sides: the offset control polygons sampled like the centre, then each
    // sample put exactly at half the width from its centre sample.
    if (OffsetPolyline(points, Single(f * W / 2), false, mPointsArrayPlus))
        BuildSplineByStep(mPointsArrayPlus, mPointsArray, step, mVerticesArrayPlus, mVerticesArrayPlusNormal,
                          plusTimes);
    if (OffsetPolyline(points, Single(-f * W / 2), false, mPointsArrayMinus))
        BuildSplineByStep(mPointsArrayMinus, mPointsArray, step, mVerticesArrayMinus,
                          mVerticesArrayMinusNormal, minusTimes);
    TArrayVector2 P(n), M(n);
    for (size_t j = 0; j < n; ++j) {
        // The direction turned clockwise by 90 degrees: travel along (1, 0) gives (0, -1), so P is
        // the right edge and M the left one with y up.
        const TVector2 c = mVerticesArray[j], nn{mVerticesArrayNormal[j].y, -mVerticesArrayNormal[j].x};
        P[j] = {Single(c.x + f * W / 2 * nn.x), Single(c.y + f * W / 2 * nn.y)};
        M[j] = {Single(c.x - f * W / 2 * nn.x), Single(c.y - f * W / 2 * nn.y)};
    }
    // The end point of the offset curve is used just when that curve has as many samples as the
    // centre; otherwise index n - 1 would not mean the same place. A failed offset leaves the
    // cleared array, which fails this test.
    if (mVerticesArrayPlus.size() == n) P[n - 1] = mVerticesArrayPlus[n - 1];
    if (mVerticesArrayMinus.size() == n) M[n - 1] = mVerticesArrayMinus[n - 1];
    for (size_t j = 1; j < n; ++j) {
        const TVector2 across{P[j].x - M[j].x, P[j].y - M[j].y};
        // In a tight bend the inner edge would run backwards and fold the ribbon. The product is
        // positive for a forward step: with width 0.3, a step of 0.1 ahead gives 0.03 and is kept,
        // while 0.1 back gives -0.03 and the point stays on its predecessor. The comparison uses
        // the already corrected predecessor, so a longer fold collapses into one point.
        if (cross2(across, {M[j].x - M[j - 1].x, M[j].y - M[j - 1].y}) < 0.001) M[j] = M[j - 1];
        if (cross2(across, {P[j].x - P[j - 1].x, P[j].y - P[j - 1].y}) < 0.001) P[j] = P[j - 1];
    }
    mVerticesArrayPlus = mVerticesArrayPlusTest = P;
    mVerticesArrayMinus = mVerticesArrayMinusTest = M;

    for (int side : {1, -1}) {
        const TArrayVector2& S = side > 0 ? P : M;
        // The first index of this side's samples, so that each strip can join its edge to the
        // shared centre samples.
        const auto base = int32_t(mVertices.size());
        for (size_t j = 0; j < n; ++j) {
            mVertices.push_back(S[j]);
            mVerticesNormal.push_back(mVerticesArrayNormal[j]);
            mTimes.push_back(times[j]);
            mColors.push_back({Single(dist[j]), Single(side * f), Single(j), 0});
            // Two triangles per step between the centre line and this edge; the first sample has
            // no predecessor to join.
            if (j > 0)
                mIndices.insert(mIndices.end(), {int32_t(j - 1), int32_t(j), base + int32_t(j),
                                                 base + int32_t(j), base + int32_t(j - 1), int32_t(j - 1)});
        }
    }
    mAllLength = Single(dist[n - 1]);

    // The mesh: tail cap, body, head cap.
    auto& V = mGeomDirka.vertices;
    // With n = 10 samples the mesh has 4 + 30 + 4 = 38 vertices and 6 + 108 + 6 = 120 indices. The
    // caps hold the first and last four vertices and the first and last six indices, and the
    // update and drawing code address them by these positions.
    V.push_back(ribbonVertex(M[0], w, 0));
    V.push_back(ribbonVertex(P[0], w, h / 3));
    V.push_back(ribbonVertex({Single(P[0].x + W * s0.x), Single(P[0].y + W * s0.y)}, 0, h / 3));
    V.push_back(ribbonVertex({Single(M[0].x + W * s0.x), Single(M[0].y + W * s0.y)}, 0, 0));
    mGeomDirka.indices = {0, 1, 2, 3, 2, 0};
    // The centre gets h / 2, side +1 gets h / 3 and side -1 gets 2 * h / 3, so the body takes the
    // middle third while the caps use the thirds on either side.
    for (size_t k = 0; k < mVertices.size(); ++k)
        V.push_back(ribbonVertex(mVertices[k], mColors[k].x / W, h / 2 - mColors[k].y * h / 6, mTimes[k],
                                 mColors[k].z));
    for (int32_t i : mIndices)
        mGeomDirka.indices.push_back(Cardinal(i + 4));
    const auto head = Cardinal(V.size());
    V.push_back(ribbonVertex({Single(M[n - 1].x + W * e.x), Single(M[n - 1].y + W * e.y)}, w, h));
    V.push_back(ribbonVertex({Single(P[n - 1].x + W * e.x), Single(P[n - 1].y + W * e.y)}, w, 2 * h / 3));
    V.push_back(ribbonVertex(P[n - 1], 0, 2 * h / 3));
    V.push_back(ribbonVertex(M[n - 1], 0, h));
    mGeomDirka.indices.insert(mGeomDirka.indices.end(), {head, head + 1, head + 2, head + 3, head + 2, head});

    boundsOfRange(aabb, V, 0, V.size());
    MakeSymmetric(aabb);
    // This box leaves out both caps and is not made symmetric, unlike aabb above.
    boundsOfRange(mAabbPath, V, 4, V.size() - 4);
    update = true;
    return true;
}

QString TLayerPath::LabelText(double seconds) {
    // One trailing zero is cut: 1.50 becomes 1.5 and 2.00 becomes 2.0, while 1.25 stays. The
    // separator is exchanged last, when the text no longer needs to be searched in its plain form.
    QString text = QString::asprintf("%.2f", seconds);
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    text.replace(QLatin1Char('.'), TProjectFile::DecimalSeparator());
    return text;
}

// Refreshes labels, mesh, reveal and caps for one moment. The mesh is rebuilt just when the route
// changed, but alphas and cap positions are written at each call that has a ribbon, so they never
// carry over from an earlier time.
void TLayerPath::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                Single aEndTime, Single, int32_t) {
    if (!IsGpu(aGpuNum)) return;
    // Must come first: the loops below index the label arrays by point number without checking
    // their length.
    UpdateTextArrays();
    // 1. Labels with the departure times.
    if (std::abs(aEndTime - mTextEndTime) > 0.001 || std::abs(aBeginTime - mTextBeginTime) > 0.001) {
        // Label texts are absolute times, so a moved begin or end makes all of them stale even if
        // no point changed.
        eraseAllLabels();
        mTextEndTime = aEndTime;
        mTextBeginTime = aBeginTime;
    }
    for (size_t i = 0; i < mPointsArray.size(); ++i) {
        const TVector4& p = mPointsArray[i];
        if (mTextId[i] != kNoLabel && std::abs(p.z - mTextData[i].z) <= 0.001 &&
            std::abs(p.w - mTextData[i].w) <= 0.001)
            continue;
        eraseLabel(i);
        mTextData[i] = p;
        // p.w is a fraction of the span: begin 2, end 6 and w = 0.25 give the text 3.0.
        const QString text = LabelText(aBeginTime + double(aEndTime - aBeginTime) * p.w);
        const int32_t id = AnimTextAdd(text, QStringLiteral("Tahoma"), false, false, 20, 0, 1);
        mTextId[i] = Cardinal(id);
        AnimTextSetSymbolUpdate(id, 0, 1, 0);
        int32_t mi = 0, mv = 0, ov = 0, oi = 0;
        AnimTextGetAllocatedSize(id, mi, mv, ov, oi);
        // AnimTextUpdate below receives bare pointers without sizes, so the buffers must have the
        // lengths the library reports. Negative sizes are taken as 0.
        mTextArray[int(i)]->indices.resize(size_t(std::max(0, mi)));
        mTextArray[int(i)]->vertices.resize(size_t(std::max(0, mv)));
        mTextAliasArray[int(i)]->vertices.resize(size_t(std::max(0, ov)));
        mTextAliasArray[int(i)]->indices.resize(size_t(std::max(0, oi)));
    }
    const double bw = screenBox.max.x - screenBox.min.x, bh = screenBox.max.y - screenBox.min.y;
    const int viewHeight = mScreenHeight > 0 ? int(mScreenHeight) : 480;
    for (size_t i = 0; i < mPointsArray.size(); ++i) {
        if (mTextId[i] == kNoLabel) continue;
        // Scene units per screen pixel: a box height of 10 on 500 pixels gives 0.02. It is worked
        // out at each update so that labels keep their size on screen when the view is zoomed.
        mCurrentPixelScale = Single(bh / viewHeight);
        TGeometry& g = *mTextArray[int(i)];
        TGeometry& a = *mTextAliasArray[int(i)];
        AnimTextUpdate(int32_t(mTextId[i]), kLabelPixelScale * mCurrentPixelScale, false, 0, 0, 5,
                       reinterpret_cast<float*>(g.vertices.data()), g.indices.data(),
                       reinterpret_cast<float*>(a.vertices.data()), a.indices.data(), 1, 6.28f, 0.5f, 1, 1,
                       Single(bw), Single(bh), 0, 0);
    }

    // 2. Opacity; labels only in the paused editor.
    const double alpha = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha;
    const bool editorPaused = aGpuNum == 1 && pathClockPaused(1);
    if (!editorPaused) mRenderText = false;

    // 3. The ribbon.
    bool rebuilt = false;
    updateSplineGeometry(rebuilt, 0);
    if (rebuilt) {
        // Stored after a build so that the next call can tell that nothing changed.
        mCurveWidthPrevious = mCurveWidth;
        mPointsArrayPrevious = mPointsArray;
        mVerticesArrayNormalPrevious = mVerticesArrayNormal;
    }
    auto& V = mGeomDirka.vertices;
    // A route too short for a ribbon has an empty mesh, and the code below needs both caps and at
    // least one sample.
    if (V.size() < 8) return;
    const size_t n = mVerticesArray.size();

    // 4. Time. A span of 0 or a route without travel time shows the whole route.
    if (editorPaused) aTime = aEndTime;
    const double span = double(aEndTime) - aBeginTime;
    const double R = calculateDT(1);
    double t = 1, D = 1;
    if (span > 0 && R > 0) {
        // Before the first departure the time is held at the begin, so no partial progress appears
        // while the route still waits.
        if (!mPointsArray.empty() && (aTime - aBeginTime) / span < mPointsArray[0].w) aTime = aBeginTime;
        t = (aTime - aBeginTime) / span;
        // t is the position in the whole span, waits included, and D the share of the travel time
        // already used. In a route with waits they differ: t decides what is visible, D where the
        // head stands.
        D = calculateDT(t) / R;
    }
    mLastTime[size_t(aGpuNum)] = aTime;

    // 5. Reveal, and the last centre sample reached.
    const size_t bodyEnd = V.size() - 4;
    // Samples later than t become transparent. The caps at both ends of the array are left alone.
    for (size_t i = 4; i < bodyEnd; ++i)
        V[i].color.w = V[i].texCoord2.x > t ? 0.f : 1.f;
    // Stays -1 when no sample is reached yet; the head then remains at the route's start.
    int m = -1;
    for (size_t k = 0; k < n; ++k)
        if (!(V[4 + k].texCoord2.x > t)) m = std::max(m, int(V[4 + k].texCoord2.y));
    // 6. Head.
    TVector2 H = mVerticesArray[0], d = mVerticesArrayNormal[0];
    double T = 0;
    if (m >= 0) {
        const auto pos = [&](int k) {
            return TVector2{V[4 + size_t(k)].position.x, V[4 + size_t(k)].position.y};
        };
        const double Tm = V[4 + size_t(m)].texCoord2.x;
        const double Dm = R > 0 ? calculateDT(Tm) / R : 1;
        H = pos(m);
        d = mVerticesArrayNormal[size_t(m)];
        T = Tm;
        if (size_t(m) + 1 < n) {
            const double Tm1 = V[4 + size_t(m) + 1].texCoord2.x;
            const double Dm1 = R > 0 ? calculateDT(Tm1) / R : 1;
            // During a wait both samples have nearly the same travel share, so the head stays at
            // sample m and a division by almost 0 is avoided.
            if (std::abs(Dm1 - Dm) >= 0.001) {
                // The head is placed between the samples by travel share: D = 0.55 between 0.5 and
                // 0.6 gives k = 0.5, halfway. Direction and time are blended with the same k.
                const double k = (D - Dm) / (Dm1 - Dm);
                const TVector2 p1 = pos(m + 1), d1 = mVerticesArrayNormal[size_t(m) + 1];
                H = {Single(H.x + k * (p1.x - H.x)), Single(H.y + k * (p1.y - H.y))};
                d = {Single(d.x + k * (d1.x - d.x)), Single(d.y + k * (d1.y - d.y))};
                T = Tm + k * (Tm1 - Tm);
            }
        }
    }
    // A blend of two unit directions is shorter than 1 and would shrink the cap.
    d = pathUnit(d);
    const TVector2 q{d.y, -d.x};
    const double W = mCurveWidth;
    auto at = [](double x, double y) { return TVector3{Single(x), Single(y), kRibbonZ}; };
    // The head cap is a square of side W that begins at H and reaches forward along d.
    V[bodyEnd + 0].position = at(H.x + q.x * W / 2 + d.x * W, H.y + q.y * W / 2 + d.y * W);
    V[bodyEnd + 1].position = at(H.x - q.x * W / 2 + d.x * W, H.y - q.y * W / 2 + d.y * W);
    V[bodyEnd + 2].position = at(H.x - q.x * W / 2, H.y - q.y * W / 2);
    V[bodyEnd + 3].position = at(H.x + q.x * W / 2, H.y + q.y * W / 2);

    // 7. The front triangle drawn fully opaque.
    if (aTime != aBeginTime && alpha > 0.999 && !mTransparencyMode) {
        const auto& I = mGeomDirka.indices;
        for (size_t i = 6; i + 3 <= I.size() - 6; i += 3) {
            const Cardinal a = I[i], b = I[i + 1], c = I[i + 2];
            if (a <= 3 || b <= 3 || c <= 3 || a >= bodyEnd || b >= bodyEnd || c >= bodyEnd) continue;
            if (V[a].texCoord2.x <= T || V[b].texCoord2.x <= T || V[c].texCoord2.x <= T)
                V[a].color.w = V[b].color.w = V[c].color.w = 1;
        }
    }

    // 8. Tail.
    const TVector2 P0 = mVerticesArrayPlus[0], M0 = mVerticesArrayMinus[0];
    const TVector2 s0 = pathUnit({-mVerticesArrayNormal[0].x, -mVerticesArrayNormal[0].y});
    // Either the tail cap continues the ribbon backwards at its start, or it is an upright square
    // of side W set by mTailPos in units of W. A mTailPos of (0.5, 0.5) centres that square on the
    // first sample.
    if (mTailMove) {
        V[0].position = at(M0.x, M0.y);
        V[1].position = at(P0.x, P0.y);
        V[2].position = at(P0.x + W * s0.x, P0.y + W * s0.y);
        V[3].position = at(M0.x + W * s0.x, M0.y + W * s0.y);
    } else {
        const TVector2 c = mVerticesArray[0];
        V[0].position = at(c.x - W * mTailPos.x, c.y - W * mTailPos.y);
        V[1].position = at(c.x - W * mTailPos.x, c.y - W * (mTailPos.y - 1));
        V[2].position = at(V[1].position.x + W, V[1].position.y);
        V[3].position = at(V[0].position.x + W, V[0].position.y);
    }
    // 9. Box.
    boundsOfRange(aabb, V, 0, V.size());
    MakeSymmetric(aabb);
}

// Draws in immediate mode from the mesh updateGeometry prepared. The layer's alpha is multiplied
// in here, so the vertex alpha holds just the reveal.
void TLayerPath::renderGeometry(int32_t) {
    const auto& V = mGeomDirka.vertices;
    const auto& I = mGeomDirka.indices;
    if (I.size() < 12) return;
    const double a = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha;
    auto draw = [&](size_t from, size_t to, double dz) {
        glBegin(GL_TRIANGLES);
        for (size_t i = from; i < to; ++i) {
            if (I[i] >= V.size()) continue;
            const TCustomVertex& v = V[I[i]];
            glColor4d(v.color.x, v.color.y, v.color.z, v.color.w * a);
            glTexCoord2f(v.texCoord.x, v.texCoord.y);
            glVertex3d(v.position.x, v.position.y, v.position.z + dz);
        }
        glEnd();
    };
    // The body is drawn first and shifted by 0.001 in z, so it does not share a plane with the
    // caps where they overlap.
    draw(6, I.size() - 6, 0.001);
    draw(0, 6, 0);
    draw(I.size() - 6, I.size(), 0);
}

void TLayerPath::renderSelection(int32_t aGpuNum, Single) {
    // Clipping is switched off so that labels near the border are not cut.
    for (GLenum plane : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3})
        glDisable(plane);
    beforeRenderLayer();
    if (mRenderText && aGpuNum == 1 && pathClockPaused(1)) {
        // The labels are plain coloured shapes, so no texture may stay bound. Unit 0 comes last
        // and thereby remains the active one.
        for (GLenum unit : {GLenum(GL_TEXTURE1), GLenum(GL_TEXTURE0)}) {
            glext::glActiveTextureARB(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        const double s6 = GetKeyFrameValue(KeyFrameValueScaleX), s7 = GetKeyFrameValue(KeyFrameValueScaleY);
        auto drawLabels = [&](const TGeometryArray& meshes, GLenum primitive) {
            // Both counts are checked because points may have been added since the label arrays
            // were last brought into line.
            for (size_t i = 0; i < mPointsArray.size() && int(i) < meshes.Count(); ++i) {
                const TVector4& p = mPointsArray[i];
                const TGeometry& g = *meshes[int(i)];
                glBegin(primitive);
                glColor4d(0, 1, 0, 1);
                for (Cardinal k : g.indices) {
                    if (k >= g.vertices.size()) continue;
                    const TVector3& v = g.vertices[k].position;
                    // Dividing by the layer's scale cancels the layer transform, so text size and
                    // the 15-pixel offset stay constant on screen. At 0.02 units per pixel and
                    // scale 2 the offset is 0.15 here and 0.3, or 15 pixels, after scaling.
                    glVertex3d(p.x + v.x / s6, p.y - 15 * mCurrentPixelScale / s7 + v.y / s7,
                               kRibbonZ - kLabelLift + v.z);
                }
                glEnd();
            }
        };
        drawLabels(mTextArray, GL_TRIANGLES);
        // The smooth outlines go over the edges of the filled digits just drawn. Without a depth
        // test and depth writes they are not rejected there and do not block later drawing; the
        // earlier test state is then restored.
        const bool depth = glIsEnabled(GL_DEPTH_TEST);
        glEnable(GL_LINE_SMOOTH);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        drawLabels(mTextAliasArray, GL_LINES);
        glDepthMask(GL_TRUE);
        if (depth) glEnable(GL_DEPTH_TEST);
        glDisable(GL_LINE_SMOOTH);
    }
    afterRenderLayer();
}
