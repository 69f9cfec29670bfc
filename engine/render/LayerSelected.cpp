/*
 * Holds the selected layers, turns pointer input into gesture codes, and carries the gestures out
 * once per frame. The pointer handlers only classify a point against the last published boxes and
 * store the code with its begin and end pixels; update(), called from render(), then projects
 * fresh boxes, inserts a pending path point and changes the layers' key-frame values, after which
 * the overlay is drawn. Layers are guarded by the scene lock, which nested calls take again while
 * it is held, so it has to be recursive. The published boxes and the pending point have small
 * locks of their own, taken inside the scene lock and not the other way round.
 */
#include "LayerSelected.h"

#include "Layer.h"
#include "LayerPath.h"
#include "SceneLock.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGizmoPi = 3.14159265358979323846;

using TSceneGuard = std::lock_guard<TSceneLock>;

// (dx, dy) turned by -angleDeg degrees.
void turnBack(double angleDeg, double dx, double dy, double& ox, double& oy) {
    // The pointer is turned instead of the box, so a turned layer can be tested as an upright
    // rectangle. At 90 degrees (1, 0) becomes (0, -1).
    const double a = -angleDeg * kDegToRad;
    ox = std::cos(a) * dx - std::sin(a) * dy;
    oy = std::sin(a) * dx + std::cos(a) * dy;
}

// Both bounds are excluded, so a pointer exactly on the edge of a handle's area misses it.
bool within(double v, double lo, double hi) {
    return lo < v && v < hi;
}

// A route point mapped from the layer's own box into a screen box.
void pathToScreen(const TLayer& layer, const TGizmoBox& b, const TVector4& pt, double& sx, double& sy) {
    // Linear map from box to box: with a layer box of -1..1 and a screen box of 100..300, x 0.5
    // lands at 100 + 1.5 * 200 / 2 = 250. A flat layer box divides by 1 instead of 0.
    const double w = layer.aabb.max.x - layer.aabb.min.x, h = layer.aabb.max.y - layer.aabb.min.y;
    sx = b.minX + (pt.x - layer.aabb.min.x) * (b.maxX - b.minX) / (w != 0 ? w : 1);
    sy = b.minY + (pt.y - layer.aabb.min.y) * (b.maxY - b.minY) / (h != 0 ? h : 1);
}

// The inverse of pathToScreen: 250 in a screen box of 100..300 goes back to -1 + 150 * 2 / 200 =
// 0.5. An empty screen box divides by 1.
void screenToPath(const TLayer& layer, const TGizmoBox& b, double sx, double sy, double& px, double& py) {
    const double bw = b.maxX - b.minX, bh = b.maxY - b.minY;
    px = layer.aabb.min.x + (sx - b.minX) * (layer.aabb.max.x - layer.aabb.min.x) / (bw != 0 ? bw : 1);
    py = layer.aabb.min.y + (sy - b.minY) * (layer.aabb.max.y - layer.aabb.min.y) / (bh != 0 ? bh : 1);
}

void setValue(TLayer& layer, TKeyFrameValues id, double v) {
    layer.SetKeyFrameValue(id, v);
}
double value(const TLayer& layer, TKeyFrameValues id) {
    return layer.GetKeyFrameValue(id);
}

void disc(double cx, double cy, double r) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex2d(cx, cy);
    // Steps of 12 degrees; k = 30 repeats the first rim point, which closes the fan.
    for (int k = 0; k <= 30; ++k) {
        const double t = k * 2 * kGizmoPi / 30;
        glVertex2d(cx + std::sin(t) * r, cy - std::cos(t) * r);
    }
    glEnd();
}

void circle(double cx, double cy, double r) {
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k <= 30; ++k) {
        const double t = k * 2 * kGizmoPi / 30;
        glVertex2d(cx + std::sin(t) * r, cy - std::cos(t) * r);
    }
    glEnd();
}

void square(double x0, double y0, double x1, double y1) {
    glBegin(GL_QUADS);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
}

// Applies a turn of angleDeg about (cx, cy) to the current matrix.
void turnAbout(double cx, double cy, double angleDeg) {
    // GL applies the last call first: the pivot moves to the origin, the turn happens there, then
    // the pivot moves back.
    glTranslated(cx, cy, 0);
    glRotated(angleDeg, 0, 0, 1);
    glTranslated(-cx, -cy, 0);
}

} // namespace

TLayerSelected::TLayerSelected() = default;

TLayerSelected::~TLayerSelected() {
    mSceneObjectPtr.clear();
}

// Null and layers already selected are ignored, so a layer stands at most once in the list. The
// pointers are stored without ownership; the destructor only empties the list.
void TLayerSelected::AddLayer(TLayer* aSceneObjectPtr) {
    if (!aSceneObjectPtr) return;
    TSceneGuard guard(SceneLock());
    if (!LayerFoundInSelection(aSceneObjectPtr)) mSceneObjectPtr.push_back(aSceneObjectPtr);
}

void TLayerSelected::RemoveSelection(TLayer* aSceneObjectPtr) {
    TSceneGuard guard(SceneLock());
    std::erase(mSceneObjectPtr, aSceneObjectPtr);
}

// Empties the list and the published boxes together, so that hit tests find no box of a layer that
// is no longer selected.
void TLayerSelected::ClearSelection() {
    {
        TSceneGuard guard(SceneLock());
        mSceneObjectPtr.clear();
    }
    publish({});
}

bool TLayerSelected::LayerFoundInSelection(const TLayer* aSceneObjectPtr) const {
    TSceneGuard guard(SceneLock());
    return std::find(mSceneObjectPtr.begin(), mSceneObjectPtr.end(), aSceneObjectPtr) !=
           mSceneObjectPtr.end();
}

// An index outside the list gives nullptr instead of failing.
TLayer* TLayerSelected::GetItems(int Index) const {
    TSceneGuard guard(SceneLock());
    return Index >= 0 && Index < int(mSceneObjectPtr.size()) ? mSceneObjectPtr[size_t(Index)] : nullptr;
}

int TLayerSelected::Count() const {
    TSceneGuard guard(SceneLock());
    return int(mSceneObjectPtr.size());
}

// Copies the pointers, not the layers, so the list can be walked after the lock is released while
// others change the selection.
std::vector<TLayer*> TLayerSelected::snapshot() const {
    TSceneGuard guard(SceneLock());
    return mSceneObjectPtr;
}

// True when every selected layer has a current key frame, which the reads and writes of key-frame
// values rely on. An empty selection is valid too, so callers that need a layer test for that
// separately.
bool TLayerSelected::IsValid() const {
    TSceneGuard guard(SceneLock());
    return std::all_of(mSceneObjectPtr.begin(), mSceneObjectPtr.end(),
                       [](TLayer* l) { return l->mKeyFrames.GetCurrent() != nullptr; });
}

// True when every z is 0, and also for an empty selection; update() then does no work for the
// frame.
bool TLayerSelected::IsZNull() const {
    TSceneGuard guard(SceneLock());
    return std::all_of(mSceneObjectPtr.begin(), mSceneObjectPtr.end(), [](TLayer* l) { return l->z == 0; });
}

// The smallest key-frame count in the selection, so an index below it exists in every selected
// layer. The start value 10000 is also the result for an empty selection.
int TLayerSelected::getNumKeyFrames() const {
    TSceneGuard guard(SceneLock());
    int result = 10000;
    for (TLayer* l : mSceneObjectPtr)
        result = std::min(result, l->mKeyFrames.Count());
    return result;
}

// Joins the boxes of all selected layers; zSel ends as the z of the last one and stays untouched
// when there is none. It takes no lock itself, so the caller must hold the scene lock, as update()
// does.
void TLayerSelected::GetSelectionAABB(int, TAABB2& aabbSel, double& zSel) const {
    aabbSel.clear();
    for (TLayer* l : mSceneObjectPtr) {
        TAABB2 box;
        double z = 0;
        l->CalcTransformAABB(box, z, false);
        aabbSel.expandBy(box.min);
        aabbSel.expandBy(box.max);
        zSel = z;
    }
}

TVector4 TLayerSelected::PointToAdd() const {
    std::lock_guard guard(mPointLock);
    return mPointToAdd;
}

void TLayerSelected::resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                            int32_t aWindowHeight) {
    mScreenX = aX;
    mScreenY = aY;
    mScreenWidth = aWidth;
    mScreenHeight = aHeight;
    mWindowWidth = aWindowWidth;
    mWindowHeight = aWindowHeight;
}

std::vector<TGizmoBox> TLayerSelected::Boxes() const {
    std::lock_guard guard(mBoxLock);
    return mPublished;
}

// Sets the boxes the pointer tests use until the next update() or ClearSelection() publishes
// others.
void TLayerSelected::SetBoxes(std::vector<TGizmoBox> boxes) {
    publish(boxes);
}

// The lock is held just for the copy and nothing else is locked inside it, so callers may already
// hold the scene lock.
void TLayerSelected::publish(const std::vector<TGizmoBox>& boxes) {
    std::lock_guard guard(mBoxLock);
    mPublished = boxes;
}

// Supplies the matrices for project() and unproject() without reading GL; render() overwrites them
// with the current GL state on every call.
void TLayerSelected::setMatrices(const std::array<double, 16>& view, const std::array<double, 16>& proj,
                                 const std::array<int32_t, 4>& viewport) {
    mViewMatrix = view;
    mProjMatrix = proj;
    mViewport = viewport;
}

// Gives window coordinates as gluProject does, with y counted from the bottom; update() flips y
// afterwards.
void TLayerSelected::project(double x, double y, double z, double& wx, double& wy, double& wz) const {
    const GLint vp[4] = {mViewport[0], mViewport[1], mViewport[2], mViewport[3]};
    gluProject(x, y, z, mViewMatrix.data(), mProjMatrix.data(), vp, &wx, &wy, &wz);
}

// Expects y counted from the bottom and a window depth in wz, so pointer positions have to be
// flipped before the call.
void TLayerSelected::unproject(double wx, double wy, double wz, double& x, double& y, double& z) const {
    const GLint vp[4] = {mViewport[0], mViewport[1], mViewport[2], mViewport[3]};
    gluUnProject(wx, wy, wz, mViewMatrix.data(), mProjMatrix.data(), vp, &x, &y, &z);
}

// ---- pointer classification -------------------------------------------------

int32_t TLayerSelected::classify(int32_t x, int32_t y, bool press, bool withPath, TLayerPath** path,
                                 int32_t* pathPoint) {
    const std::vector<TGizmoBox> boxes = Boxes();
    const TGizmoBox b = boxes.empty() ? TGizmoBox{} : boxes[0];
    TSceneGuard guard(SceneLock());
    // The pivot is a fraction of the box, so 0.5 means its middle; without a selected layer the
    // middle is used.
    double px = (b.minX + b.maxX) / 2, py = (b.minY + b.maxY) / 2;
    if (!mSceneObjectPtr.empty()) {
        const TLayer* first = mSceneObjectPtr[0];
        px = b.minX + first->mCenterPosX * (b.maxX - b.minX);
        py = b.minY + first->mCenterPosY * (b.maxY - b.minY);
    }
    double dl = 0, dm = 0;
    turnBack(mRotateAngleOXY.load(), x - px, y - py, dl, dm);
    const double l = px + dl, m = py + dm;

    int32_t code = kGizmoNone;
    for (const TGizmoBox& box : boxes)
        if (box.minX < l && l < box.maxX && box.minY < m && m < box.maxY) code = kGizmoMove;

    if (mSceneObjectPtr.size() == 1 && !boxes.empty()) {
        const double midX = (b.minX + b.maxX) / 2, midY = (b.minY + b.maxY) / 2;
        // The rotate handle sits a tenth of the screen height above the box: 108 pixels for a
        // height of 1080. drawOverlay() uses the same distance, and the two must stay equal.
        const double R = b.minY - 0.1 * mScreenHeight.load();
        struct Handle {
            int32_t code;
            double l0, l1, m0, m1;
        };
        // The areas reach 3 pixels beyond the 10-pixel squares that drawOverlay() paints, which
        // makes them easier to grab: a corner drawn from minX to minX + 10 reacts from minX - 3 to
        // minX + 13. A changed handle size has to be changed in both places.
        const Handle handles[] = {
            {2, b.minX - 3, b.minX + 13, b.minY - 3, b.minY + 13},
            {3, b.maxX - 13, b.maxX + 3, b.minY - 3, b.minY + 13},
            {4, b.minX - 3, b.minX + 13, b.maxY - 13, b.maxY + 3},
            {5, b.maxX - 13, b.maxX + 3, b.maxY - 13, b.maxY + 3},
            {6, midX - 8, midX + 8, b.minY - 3, b.minY + 13},
            {7, midX - 8, midX + 8, b.maxY - 13, b.maxY + 3},
            {8, b.minX - 3, b.minX + 13, midY - 8, midY + 8},
            {9, b.maxX - 13, b.maxX + 3, midY - 8, midY + 8},
            {kGizmoCentre, midX - 8, midX + 8, midY - 8, midY + 8},
            {kGizmoRotate, midX - 12, midX + 12, R - 12, R + 12},
        };
        for (const Handle& h : handles) {
            // The centre is reported for a press only; hovering over it leaves the move code of
            // the box.
            if (h.code == kGizmoCentre && !press) continue;
            if (within(l, h.l0, h.l1) && within(m, h.m0, h.m1)) code = h.code;
        }
        TLayer* layer = mSceneObjectPtr[0];
        if (withPath && layer->name == QLatin1String("path")) {
            auto* p = dynamic_cast<TLayerPath*>(layer);
            if (p) {
                if (path) *path = p;
                for (size_t i = 0; i < p->mPointsArray.size(); ++i) {
                    double sx = 0, sy = 0;
                    pathToScreen(*p, b, p->mPointsArray[i], sx, sy);
                    // A point reacts within 12 pixels on each axis, though it is drawn with a
                    // radius of 7.5. The code carries the point's index, which applyGesture()
                    // takes out again by subtracting kGizmoPathPoint.
                    if (std::abs(l - sx) < 12 && std::abs(m - sy) < 12) {
                        code = kGizmoPathPoint + int32_t(i);
                        if (pathPoint) *pathPoint = int32_t(i);
                    }
                }
            }
        }
    }
    return code;
}

// Releases and presses in camera mode fail here. An empty selection passes, so such a press still
// reaches the code that clears and reports nothing.
bool TLayerSelected::preconditionsForPress(bool state) const {
    return state && !UseCamera.load() && (Count() == 0 || IsValid());
}

// Answers what a press would hit, path points left out, without starting a gesture.
int32_t TLayerSelected::hitTest(int32_t x, int32_t y, bool state) {
    if (!preconditionsForPress(state)) return 0;
    return classify(x, y, true, false, nullptr, nullptr);
}

// Returns the code for the hover position and hands out the current angle even when it returns 0.
// During a gesture it only records the end pixel; the layers move in the next update().
int32_t TLayerSelected::handleMove(int32_t x, int32_t y, double& Angle) {
    Angle = mRotateAngleOXY.load();
    if (Count() == 0 || (UseCamera.load() && !IsValid())) return 0;
    if (mState.load() != 0) {
        mEndX = x;
        mEndY = y;
    }
    return classify(x, y, false, true, nullptr, nullptr);
}

// Adds up one step per call whatever the size of wheel, so several turns between two frames are
// kept: three upward calls leave 3, which applyGesture() takes as 0.3.
void TLayerSelected::handleWheel(int32_t, int32_t, int32_t wheel) {
    mState = kGizmoWheel;
    mDz += (wheel > 0) - (wheel < 0);
}

void TLayerSelected::setPathRenderText(bool on) {
    TSceneGuard guard(SceneLock());
    if (mSceneObjectPtr.empty() || mSceneObjectPtr[0]->name != QLatin1String("path")) return;
    if (auto* p = dynamic_cast<TLayerPath*>(mSceneObjectPtr[0])) p->mRenderText = on;
}

// A press starts a gesture or, when it hits nothing, clears the selection; a release only ends the
// gesture.
int32_t TLayerSelected::handleButtonLeft(int32_t x, int32_t y, bool state) {
    mState = kGizmoNone; // a release always ends the gesture
    if (!preconditionsForPress(state)) return 0;
    // Held to the end so that update(), which takes the same lock, cannot apply the new state
    // before the begin pixel and mFirstMove are set.
    TSceneGuard guard(SceneLock());
    TLayerPath* path = nullptr;
    int32_t point = -1;
    const int32_t code = classify(x, y, true, true, &path, &point);
    // A press beside the points stores -1, which deselects the earlier point.
    if (path) path->mSeletedPoint = point;
    mState = code;
    setPathRenderText(code != 0);
    if (code != 0) {
        mBeginX = x;
        mEndX = x;
        mBeginY = y;
        mEndY = y;
        // Tells applyGesture() to record the start values in the next frame; everything in the
        // drag is then measured from them.
        mFirstMove = 1;
    } else {
        mWasShiftPressed = isShiftPressed();
        ClearSelection();
    }
    return code;
}

// On a single path layer a right press queues a new route point near the pointer and returns -1
// whether or not one was queued. On other layers it restarts a running gesture from this pixel, or
// clears the selection when none is running. Presses outside the first box return -1 and change
// nothing.
int32_t TLayerSelected::handleButtonRight(int32_t x, int32_t y, bool state) {
    if (!preconditionsForPress(state)) return mState.load();
    const std::vector<TGizmoBox> boxes = Boxes();
    const TGizmoBox b = boxes.empty() ? TGizmoBox{} : boxes[0];
    if (x < b.minX || x > b.maxX || y < b.minY || y > b.maxY) return -1;
    TSceneGuard guard(SceneLock());
    double px = (b.minX + b.maxX) / 2, py = (b.minY + b.maxY) / 2;
    if (!mSceneObjectPtr.empty()) {
        px = b.minX + mSceneObjectPtr[0]->mCenterPosX * (b.maxX - b.minX);
        py = b.minY + mSceneObjectPtr[0]->mCenterPosY * (b.maxY - b.minY);
    }
    double dl = 0, dm = 0;
    turnBack(mRotateAngleOXY.load(), x - px, y - py, dl, dm);
    // From here on q is the pointer in the upright box, the space in which pathToScreen() places
    // the route points.
    const TVector2 q{Single(px + dl), Single(py + dm)};

    auto* path = mSceneObjectPtr.size() == 1 && mSceneObjectPtr[0]->name == QLatin1String("path")
                     ? dynamic_cast<TLayerPath*>(mSceneObjectPtr[0])
                     : nullptr;
    if (path) {
        double qx = 0, qy = 0;
        screenToPath(*path, b, q.x, q.y, qx, qy);
        if (!path->Contains(qx, qy)) return -1;
        const TArrayVector4& P = path->mPointsArray;
        const size_t n = P.size();
        if (n < 2) return -1; // no segment to insert into
        // The search picks the segment with the lowest cost; -1 stays when every segment is too
        // short to use.
        double bestCost = 1000000, bestT = 0, bestL = 0;
        int best = -1;
        for (size_t i = 0; i + 1 < n; ++i) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            pathToScreen(*path, b, P[i], ax, ay);
            pathToScreen(*path, b, P[i + 1], bx, by);
            TRay2 ray;
            const double L = RayFromPoints({Single(ax), Single(ay)}, {Single(bx), Single(by)}, ray);
            // A segment of two equal points has no direction to project on.
            if (!(L > 1e-5)) continue;
            const double t = RayProject(ray, q);
            const TVector2 at = RayPointAt(ray, Single(t));
            const double d = std::hypot(q.x - at.x, q.y - at.y);
            // Inside the segment the cost is the distance to its line; beyond an end the overshoot
            // is added, so a nearby line that stops short does not win. With L = 100, d = 5 and t
            // = 120 the cost is 25; with t = -10 it is 15.
            const double cost = t > L ? d + (t - L) : t < 0 ? d - t : d;
            if (cost < bestCost) {
                bestCost = cost;
                best = int(i);
                bestT = t;
                bestL = L;
            }
        }
        if (best < 0) return -1;
        TVector4 add;
        add.x = Single(qx);
        add.y = Single(qy);
        // No point is put in front of the first one.
        if (best == 0 && bestT < 0) return -1;
        const size_t i = size_t(best);
        if (!(i + 2 == n && bestT > bestL)) {
            // The new point gets one value for z and w, interpolated from the w of the point
            // before to the z of the point after: from 0.2 to 0.6 at a quarter of the way gives
            // 0.3.
            add.z = add.w = Single(P[i].w + (P[i + 1].z - P[i].w) * bestT / bestL);
            {
                std::lock_guard pointGuard(mPointLock);
                mPointToAdd = add;
            }
            // Only the request is stored; update() inserts the point before this index. A second
            // press before that frame replaces the first.
            mAddPoint = int32_t(i + 1);
        } else {
            // Beyond the last point the value is extrapolated along the last segment, and the
            // point is appended only while it stays below 1. From 0 to 0.8, a position at 1.2
            // lengths gives 0.96 and is taken; at 1.3 lengths it gives 1.04 and is dropped.
            const double v = P[n - 2].z + (P[n - 1].w - P[n - 2].z) * bestT / bestL;
            if (v < 1.0) {
                add.z = add.w = Single(v);
                {
                    std::lock_guard pointGuard(mPointLock);
                    mPointToAdd = add;
                }
                mAddPoint = int32_t(n);
            }
        }
        return -1;
    }
    if (mState.load() != 0) {
        mBeginX = x;
        mEndX = x;
        mBeginY = y;
        mEndY = y;
        mFirstMove = 1;
    } else {
        mWasShiftPressed = false;
        ClearSelection();
    }
    return mState.load();
}

// atan alone covers half a turn; subtracting pi for a negative second argument adds the other
// half. The result runs from -3/2 pi to pi/2: (1, -1) gives -pi/4 - pi = -5/4 pi.
double TLayerSelected::getAngle(double asinRad, double acosRad) {
    const double phi = std::atan(asinRad / acosRad);
    return acosRad >= 0 ? phi : phi - kGizmoPi;
}

// ---- per frame ----------------------------------------------------------------

void TLayerSelected::render(const TAABB2&, const TAABB2& ramkaBox) {
    // The scene's matrices and viewport must still be set when this is called: update() projects
    // the boxes with them, and drawOverlay() returns to this viewport at its end.
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    mViewport = {vp[0], vp[1], vp[2], vp[3]};
    glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
    glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
    // In camera mode update() still runs and publishes boxes; only the overlay is left out.
    if (!update() || UseCamera.load()) return;
    drawOverlay(ramkaBox, snapshot());
}

// Does the frame's work under the scene lock in a fixed order: boxes first, then a queued path
// point, then the gesture, which needs the boxes and depth just computed. Returns false, with
// nothing published or applied, when the selection is empty, lacks a current key frame or has only
// z values of 0.
bool TLayerSelected::update() {
    TSceneGuard guard(SceneLock());
    const std::vector<TLayer*>& layers = mSceneObjectPtr;
    if (layers.empty() || !IsValid() || IsZNull()) return false;
    // Several layers share no single angle, so their boxes are tested and dragged as if unturned.
    mRotateAngleOXY = layers.size() == 1 ? Single(value(*layers[0], KeyFrameValueAngleOXY)) : 0.0f;

    mWork.clear();
    double depth = 0;
    for (TLayer* layer : layers) {
        if (layer->name == QLatin1String("snow")) continue;
        TAABB2 sel;
        double zSel = 0;
        GetSelectionAABB(int(mWork.size()), sel, zSel);
        // Starts inside out, so the first corner sets all four sides.
        TGizmoBox box{10000000, 10000000, -10000000, -10000000};
        for (int c = 0; c < 4; ++c) {
            const TVector3 corner = sel.Corner(c);
            double wx = 0, wy = 0, wz = 0;
            project(corner.x, corner.y, zSel, wx, wy, wz);
            // Turns GL's upward y into the pointer's downward y: in a window 600 high, 599 becomes
            // 0.
            wy = mWindowHeight.load() - wy - 1;
            box.minX = std::min(box.minX, Single(wx));
            box.minY = std::min(box.minY, Single(wy));
            box.maxX = std::max(box.maxX, Single(wx));
            box.maxY = std::max(box.maxY, Single(wy));
            // The window depth of the last corner; the gesture unprojects the pointer at this
            // depth so that it moves in the plane of the layer.
            depth = wz;
        }
        mWork.push_back(box);
    }
    publish(mWork);

    const int32_t add = mAddPoint.load();
    // An index equal to the number of points is allowed and appends.
    if (add != -1 && layers[0]->name == QLatin1String("path")) {
        if (auto* p = dynamic_cast<TLayerPath*>(layers[0]);
            p && add >= 0 && add <= int(p->mPointsArray.size())) {
            const TVector4 pt = PointToAdd();
            p->mPointsArray.insert(p->mPointsArray.begin() + add, pt);
            // The arrays beside the points get an entry at the same index, so labels after it stay
            // with their points. An array too short for the index is left alone.
            if (add <= int(p->mTextData.size())) p->mTextData.insert(p->mTextData.begin() + add, pt);
            if (add <= int(p->mTextId.size()))
                p->mTextId.insert(p->mTextId.begin() + add, TLayerPath::kNoLabel);
            if (add <= p->mTextArray.Count()) p->mTextArray.Insert(add, std::make_unique<TGeometry>());
            if (add <= p->mTextAliasArray.Count())
                p->mTextAliasArray.Insert(add, std::make_unique<TGeometry>());
        }
    }
    // The request is dropped even when it could not be used, so it cannot hit another layer in a
    // later frame.
    if (add != -1) mAddPoint = -1;

    applyGesture(mState.load(), layers, Single(depth));
    return true;
}

void TLayerSelected::applyGesture(int32_t state, const std::vector<TLayer*>& layers, Single depth) {
    if (state == kGizmoNone) return;
    // The depth step needs no box: a lone snow layer, which has none, takes it too.
    if (state == kGizmoWheel) {
        // Takes the steps and sets the count to 0 in one operation, so a step added by another
        // thread meanwhile stays for the next frame.
        const int32_t dz = mDz.exchange(0);
        if (layers.size() == 1) {
            TLayer& l = *layers[0];
            const double tz = value(l, KeyFrameValueTranslateZ);
            // A step that would bring the depth to -5 or less is dropped whole: from -4.8, three
            // steps down would give -5.1, so nothing changes.
            if (tz + l.z + dz * 0.1 > -5) setValue(l, KeyFrameValueTranslateZ, tz + dz * 0.1);
        }
        return;
    }
    if (mWork.empty()) return;
    const int32_t wh = mWindowHeight.load();
    double Bx = 0, By = 0, Bz = 0, Ex = 0, Ey = 0, Ez = 0;
    // Begin and end pixel are unprojected at the same depth, so their difference is the drag in
    // scene units; wh - y - 1 undoes the flip made in update().
    unproject(mBeginX.load(), wh - mBeginY.load() - 1, depth, Bx, By, Bz);
    unproject(mEndX.load(), wh - mEndY.load() - 1, depth, Ex, Ey, Ez);

    if (state == kGizmoMove || state == kGizmoCentre) {
        mBeginTranslateX.resize(layers.size());
        mBeginTranslateY.resize(layers.size());
        // The start positions are recorded once, and each frame sets start plus whole drag instead
        // of adding to the last value, so no error builds up and a repeated frame changes nothing.
        // A start of 0.2 with a drag of 0.5 gives 0.7 every time.
        if (mFirstMove.load() == 1) {
            for (size_t i = 0; i < layers.size(); ++i) {
                mBeginTranslateX[i] = layers[i]->fTranslateX + value(*layers[i], KeyFrameValueTranslateX);
                mBeginTranslateY[i] = value(*layers[i], KeyFrameValueTranslateY);
            }
            mFirstMove = 0;
        }
        for (size_t i = 0; i < layers.size(); ++i) {
            // fTranslateX was added into the start value and is taken off here, so the key frame
            // holds only its own share.
            setValue(*layers[i], KeyFrameValueTranslateX,
                     Ex - Bx + mBeginTranslateX[i] - layers[i]->fTranslateX);
            setValue(*layers[i], KeyFrameValueTranslateY, Ey - By + mBeginTranslateY[i]);
        }
        return;
    }
    // Path points, turning and scaling work on one layer only.
    if (layers.size() != 1) return;
    TLayer& l = *layers[0];
    const TGizmoBox& b = mWork[0];
    const double aw = l.aabb.max.x - l.aabb.min.x, ah = l.aabb.max.y - l.aabb.min.y;
    const TVector3 c = l.getCenter();
    const double Cx = c.x + value(l, KeyFrameValueTranslateX) + l.fTranslateX;
    const double Cy = c.y + value(l, KeyFrameValueTranslateY);
    // The offsets from the centre are divided by half the layer's size. A pointer half a width and
    // half a height away, both positive, gives 45 degrees, negated to -45.
    const double pointerAngle =
        -180 / kGizmoPi * getAngle(2 * (Ex - Cx) / (aw != 0 ? aw : 1), 2 * (Ey - Cy) / (ah != 0 ? ah : 1));
    auto* path = dynamic_cast<TLayerPath*>(&l);
    // Start values for the gestures below, recorded once per drag. The start of a path point is
    // kept in screen pixels because its drag is measured in pixels.
    if (mFirstMove.load() == 1) {
        if (state >= kGizmoPathPoint && path && size_t(state - kGizmoPathPoint) < path->mPointsArray.size())
            pathToScreen(l, b, path->mPointsArray[size_t(state - kGizmoPathPoint)], mBeginPosPathX,
                         mBeginPosPathY);
        mBeginScaleX = value(l, KeyFrameValueScaleX);
        mBeginScaleY = value(l, KeyFrameValueScaleY);
        mBeginAngle = value(l, KeyFrameValueAngleOXY);
        mBeginPosAngle = pointerAngle;
        mFirstMove = 0;
    }
    const double angle = mRotateAngleOXY.load();
    if (state >= kGizmoPathPoint && state != kGizmoCentre) {
        // The index is checked every frame, as the array can have changed since the press.
        if (!path || size_t(state - kGizmoPathPoint) >= path->mPointsArray.size()) return;
        double dx = 0, dy = 0;
        // The pixel drag is turned into the upright box, then scaled by layer size over box size:
        // 50 pixels in a box 200 wide on a layer 2 wide move the point by 0.5.
        turnBack(angle, mEndX.load() - mBeginX.load(), mEndY.load() - mBeginY.load(), dx, dy);
        const double bw = b.maxX - b.minX, bh = b.maxY - b.minY;
        if (bw == 0 || bh == 0) return;
        TVector4& pt = path->mPointsArray[size_t(state - kGizmoPathPoint)];
        pt.x = Single(l.aabb.min.x + aw * (mBeginPosPathX + dx - b.minX) / bw);
        pt.y = Single(l.aabb.min.y + ah * (mBeginPosPathY + dy - b.minY) / bh);
        return;
    }
    if (state == kGizmoRotate) {
        // Only the change since the press counts, so the layer does not jump to the pointer: a
        // start angle of 30 with the pointer going from -10 to -55 gives -15.
        setValue(l, KeyFrameValueAngleOXY, pointerAngle - mBeginPosAngle + mBeginAngle);
        return;
    }
    if (state < kGizmoCornerTopLeft || state > kGizmoEdgeRight) return;
    double t = 0, u = 0;
    turnBack(angle, Ex - Bx, Ey - By, t, u);
    // Half the layer's size at its starting scale, so t = 1 means a drag of one half width. A size
    // or scale of 0 cannot be divided by and ends the gesture step.
    const double sx = aw / 2 * mBeginScaleX, sy = ah / 2 * mBeginScaleY;
    if (sx == 0 || sy == 0) return;
    t /= sx;
    u /= sy;
    bool haveG = true;
    // g is the relative growth for both axes. At a corner it is the mean of both drags, signed so
    // that outward is positive: for code 5, t = 0.2 and u = 0.1 give 0.15, a scale of 1.15 times
    // the start.
    double g = 0;
    switch (state) {
    case 5:
        g = (t + u) / 2;
        break;
    case 4:
        g = (u - t) / 2;
        break;
    case 3:
        g = (t - u) / 2;
        break;
    case 2:
        g = (-t - u) / 2;
        break;
    default:
        // An edge scales both axes when the proportions are kept, otherwise only its own: height
        // for codes 6 and 7, width for 8 and 9. k must stay above 0, so a drag past the opposite
        // side neither flips nor flattens the layer.
        if (l.mSaveProportion) {
            g = state == 6 ? -u : state == 7 ? u : state == 8 ? -t : t;
        } else {
            haveG = false;
            const double k = state == 6 ? 1 - u : state == 7 ? 1 + u : state == 8 ? 1 - t : 1 + t;
            if (k > 0) {
                if (state <= 7)
                    setValue(l, KeyFrameValueScaleY, mBeginScaleY * k);
                else
                    setValue(l, KeyFrameValueScaleX, mBeginScaleX * k);
            }
        }
    }
    // The same limit as for k: g = -1 would scale to 0, and anything lower would mirror the layer.
    if (haveG && g > -1) {
        setValue(l, KeyFrameValueScaleX, (g + 1) * mBeginScaleX);
        setValue(l, KeyFrameValueScaleY, (g + 1) * mBeginScaleY);
    }
}

// Draws the trajectories in the scene's matrices, then boxes, handles and path points in window
// pixels. Viewport and an enabled depth test are restored at the end; texturing stays off and the
// projection and modelview set here stay in place.
void TLayerSelected::drawOverlay(const TAABB2& ramkaBox, const std::vector<TLayer*>& layers) {
    if (mWork.empty()) return;
    const bool depthOn = glIsEnabled(GL_DEPTH_TEST);
    if (depthOn) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(ramkaBox.max.x - ramkaBox.min.x, ramkaBox.max.y - ramkaBox.min.y, 1);
    for (TLayer* l : layers)
        if (l->mRenderTrajectory) l->renderTrajectory();
    glPopMatrix();

    const int32_t ww = mWindowWidth.load(), wh = mWindowHeight.load();
    glViewport(0, 0, ww, wh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y downwards, the coordinates in which update() stores
    // the boxes.
    gluOrtho2D(0, ww, wh, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    auto pivotOf = [](const TLayer& l, const TGizmoBox& b, double& x, double& y) {
        x = b.minX + l.mCenterPosX * (b.maxX - b.minX);
        y = b.minY + l.mCenterPosY * (b.maxY - b.minY);
    };
    glColor3d(0, 1, 0);
    for (size_t i = 0; i < mWork.size() && i < layers.size(); ++i) {
        const TGizmoBox& b = mWork[i];
        double px = 0, py = 0;
        pivotOf(*layers[i], b, px, py);
        glPushMatrix();
        // The boxes are kept upright and turned only for drawing, the counterpart of classify()
        // turning the pointer back.
        turnAbout(px, py, value(*layers[i], KeyFrameValueAngleOXY));
        glBegin(GL_LINE_LOOP);
        glVertex2d(b.minX, b.minY);
        glVertex2d(b.maxX, b.minY);
        glVertex2d(b.maxX, b.maxY);
        glVertex2d(b.minX, b.maxY);
        glEnd();
        glPopMatrix();
    }
    const TGizmoBox& b = mWork[0];
    const TLayer& first = *layers[0];
    double px = 0, py = 0;
    pivotOf(first, b, px, py);
    glPushMatrix();
    // Stays in force for handles and path points, so they turn with the box.
    turnAbout(px, py, value(first, KeyFrameValueAngleOXY));
    if (layers.size() == 1 && first.name != QLatin1String("snow")) {
        const double midX = (b.minX + b.maxX) / 2, midY = (b.minY + b.maxY) / 2;
        const double top = b.minY - 0.1 * mScreenHeight.load();
        // The squares lie wholly inside the box, in the order of codes 2 to 9 in classify().
        square(b.minX, b.minY, b.minX + 10, b.minY + 10);
        square(b.maxX - 10, b.minY, b.maxX, b.minY + 10);
        square(b.minX, b.maxY - 10, b.minX + 10, b.maxY);
        square(b.maxX - 10, b.maxY - 10, b.maxX, b.maxY);
        square(midX - 5, b.minY, midX + 5, b.minY + 10);
        square(midX - 5, b.maxY - 10, midX + 5, b.maxY);
        square(b.minX, midY - 5, b.minX + 10, midY + 5);
        square(b.maxX - 10, midY - 5, b.maxX, midY + 5);
        glBegin(GL_LINES);
        glVertex2d(midX, b.minY);
        glVertex2d(midX, top);
        glEnd();
        disc(px, py, 5);
        glColor3d(1, 1, 0);
        disc(midX, top, 7.5);
        glColor3d(0, 1, 0);
        circle(midX, top, 7.5);
    }
    if (auto* path = dynamic_cast<TLayerPath*>(layers[0]); path && first.name == QLatin1String("path")) {
        path->mRenderText = true;
        for (const TVector4& pt : path->mPointsArray) {
            double sx = 0, sy = 0;
            pathToScreen(first, b, pt, sx, sy);
            glColor3d(1, 1, 0);
            disc(sx, sy, 7.5);
            glColor3d(0, 1, 0);
            circle(sx, sy, 7.5);
        }
    }
    glPopMatrix();
    if (depthOn) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
}
