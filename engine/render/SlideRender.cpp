/*
 * Keeps a slide's layers in drawing order, picks them with the mouse and does their work for each
 * frame. beforeRender updates the layers, asks whether they are loaded and lets updateGeometry do
 * the passes that draw into textures; renderSlide then paints backgrounds, frame and ordinary
 * layers. The list order is the paint order, and mSelectedItem is a position in it, so a sort can
 * make that index stale. A mouse press goes to the gizmo first and may then store its position and
 * raise mUpdateSelected; the hit test waits for SelectLayer, which needs the matrices of a GL
 * context.
 */
#include "SlideRender.h"

#include "GeometryAnimation.h"
#include "Layer.h"
#include "LayerCamera.h"
#include "LayerImage.h"
#include "LayerMask.h"
#include "LayerPath.h"
#include "LayerSelected.h"
#include "SlideAudio.h"
#include "TBitmap32.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

bool isNamed(const TLayer* l, const char* n) {
    return l->name == QLatin1String(n);
}

// The kind tests overlap: a videobackground is also a background kind and a videomask is also a
// mask, so one layer can pass two of them.
bool isVideoKind(const TLayer* l) {
    return isNamed(l, "video") || isNamed(l, "videobackground") || isNamed(l, "videomask");
}

bool isMaskKind(const TLayer* l) {
    return isNamed(l, "mask") || isNamed(l, "videomask");
}

// Neither a background kind, the frame nor a camera: an ordinary layer.
bool isOrdinary(const TLayer* l) {
    return !IsBackgroundKind(l->name) && !isNamed(l, "ramka") && !isNamed(l, "camera");
}

// The alpha test drops fully transparent fragments before they reach the depth buffer; with
// blending alone they would still write depth and could hide what is drawn behind them later.
void enableBlendAndAlphaTest() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
}

} // namespace

bool IsBackgroundKind(const QString& name) {
    return name == QLatin1String("background") || name == QLatin1String("videobackground");
}

TSlideRender::TSlideRender()
    : mSelected(std::make_unique<TLayerSelected>()), AudioParams(std::make_unique<TSlideAudio>()),
      PreviewBitmap32(std::make_unique<TBitmap32>()) {
    mLastAnimationLength = mAnimationLength;
    // The preview is drawn small and often (timeline, slide lists): the quick
    // box-averaging resampler serves it; copies take it along (Assign).
    PreviewBitmap32->SetResampler(std::make_unique<TDraftResampler>());
}

TSlideRender::~TSlideRender() {
    // The gizmo holds pointers into the list: forget them first.
    mSelected->ClearSelection();
    Clear();
}

// ---- the layer list ---------------------------------------------------------------

TLayer* TSlideRender::GetItems(int Index) const {
    auto* l = dynamic_cast<TLayer*>(TAnimatableSlide::GetItems(Index));
    // The base list can hold other kinds of TAnimatableSlide, so the cast is checked; a null item
    // fails it as well.
    if (!l) throw std::runtime_error("A slide item is not a layer");
    return l;
}

// Replaces the item in place with no sort or mWasChange of its own, so a value with another level
// or depth stays out of drawing order until the next Sort.
void TSlideRender::SetItems(int Index, std::unique_ptr<TLayer> Value) {
    TAnimatableSlide::SetItems(Index, std::unique_ptr<TAnimatableSlide>(Value.release()));
}

// A snapshot of plain pointers that own nothing, good only until a layer is deleted. Items that
// are not layers are left out, so a position here equals the list index only while the list holds
// nothing but layers.
std::vector<TLayer*> TSlideRender::Layers() const {
    std::vector<TLayer*> out;
    out.reserve(size_t(Count()));
    for (TAnimatableSlide* item : *this)
        if (auto* l = dynamic_cast<TLayer*>(item)) out.push_back(l);
    return out;
}

int TSlideRender::Add(std::unique_ptr<TLayer> aValue) {
    // Kept because aValue is empty once released; it must not be null, as the id is written
    // through it. Ids count up from LayerIdCounter, so the first layer of a new slide gets 1.
    TLayer* layer = aValue.get();
    layer->ID = ++LayerIdCounter;
    TAnimatableSlide::Add(std::unique_ptr<TAnimatableSlide>(aValue.release()));
    Sort();
    // The sort may have moved the layer, so its index is looked up only now.
    return IndexOf(layer);
}

// Gives the layer no new id and leaves it where the base list puts it; the caller has to sort
// before relying on drawing order.
int TSlideRender::AddWithoutSort(std::unique_ptr<TLayer> aValue) {
    const int index = TAnimatableSlide::Add(std::unique_ptr<TAnimatableSlide>(aValue.release()));
    mWasChange = 1;
    return index;
}

void TSlideRender::SimpleSort() {
    // Ascending level; within a level the farther layer (larger depth) first.
    TAnimatableSlide::Sort<TLayer>([](const TLayer* a, const TLayer* b) {
        if (a->renderLevel != b->renderLevel) return a->renderLevel < b->renderLevel;
        // Depth is the key-frame offset plus the layer's own z: 2 + 1 = 3 is drawn before 1 + 0 =
        // 1. The strict comparison makes equal depths equivalent, which a sort predicate has to
        // do.
        return a->GetKeyFrameValue(KeyFrameValueTranslateZ) + a->z >
               b->GetKeyFrameValue(KeyFrameValueTranslateZ) + b->z;
    });
}

void TSlideRender::Sort() {
    SimpleSort();
    mWasChange = 1;
    if (mSelected->Count() != 1) return;
    const std::vector<TLayer*> layers = Layers();
    for (TLayer* l : layers)
        if (auto* mask = dynamic_cast<TLayerMask*>(l)) mask->SortLayersIds(layers);
    // The selection holds the layer itself, which the sort does not change, so the index can be
    // found again from it.
    mSelectedItem = IndexOf(mSelected->GetItems(0));
}

// Searches by mUniqueId, the key by which masks list their layers, and not by the ID that Add
// hands out. Null when there is no match.
TLayer* TSlideRender::GetLayerWithId(uint32_t UniqueId) const {
    for (TLayer* l : Layers())
        if (l->mUniqueId == UniqueId) return l;
    return nullptr;
}

// Goes by type, not by kind name, and gives the first camera in drawing order or -1.
int TSlideRender::FoundCameraLayer() const {
    for (int i = 0; i < Count(); ++i)
        if (dynamic_cast<TLayerCamera*>(TAnimatableSlide::GetItems(i))) return i;
    return -1;
}

void TSlideRender::DeleteLayer(TLayer* Layer) {
    // Null and a layer that is not in this list both end up as -1 and change nothing.
    const int index = Layer ? IndexOf(Layer) : -1;
    if (index < 0) return;
    if (isNamed(Layer, "mask") && Layer->haveSomeLayers())
        for (TLayer* other : Layers())
            if (other != Layer && Layer->containLayerMask(other->mUniqueId)) other->mNotMaskShow = false;
    // The gizmo keeps plain pointers, so it has to let go before Delete frees the layer.
    mSelected->ClearSelection();
    Delete(index);
    setSelected(-1);
    mWasChange = 1;
    // Makes the next SelectLayer test the last stored click position again, so a layer that lay
    // under the deleted one can become selected.
    mUpdateSelected = 1;
}

void TSlideRender::DeleteLayer(int Index) {
    if (Index < 0 || Index >= Count()) return;
    mSelected->RemoveSelection(GetItems(Index)); // never leave the gizmo a freed layer
    Delete(Index);
    mWasChange = 1;
    mUpdateSelected = 1;
}

void TSlideRender::DeleteSelected() {
    const int index = mSelectedItem.load();
    if (index < 0 || index >= Count()) return;
    TLayer* layer = GetItems(index);
    // updateGeometry leaves mNotMaskShow set on the layers a mask lists. It is taken off here
    // while the mask can still say which they are; otherwise they would stay marked after it is
    // gone.
    if (isMaskKind(layer) && layer->haveSomeLayers())
        for (TLayer* other : Layers())
            if (other != layer && layer->containLayerMask(other->mUniqueId)) other->mNotMaskShow = false;
    mSelected->ClearSelection();
    Delete(index);
    setSelected(-1);
    mWasChange = 1;
    mUpdateSelected = 1;
}

bool TSlideRender::wasAddOrDelete() {
    // Reading and clearing in one atomic step means a change made at the same moment is not lost,
    // and each change is reported to one caller only. The flag starts at 1, so the first call on a
    // new slide returns true.
    return mWasChange.exchange(0) == 1;
}

// ---- the selection ------------------------------------------------------------------

void TSlideRender::setSelected(int32_t aNum) {
    // A number outside the list, such as -1, is the way to select nothing.
    if (aNum < 0 || aNum >= Count()) {
        mSelected->ClearSelection();
        mSelectedItem = -1;
        return;
    }
    TLayer* layer = GetItems(aNum);
    // Selecting the layer that is already the whole selection keeps its
    // handles: clearing would leave the pointer nothing to press until the
    // render thread draws them again.
    const bool alreadyAlone = mSelected->Count() == 1 && mSelected->LayerFoundInSelection(layer);
    // Backgrounds and the frame become current through mSelectedItem alone; they are not handed to
    // the gizmo here.
    if (!alreadyAlone && !IsBackgroundKind(layer->name) && !isNamed(layer, "ramka")) {
        mSelected->ClearSelection();
        mSelected->AddLayer(layer);
    }
    mSelectedItem = aNum;
}

TLayer* TSlideRender::GetCurrentLayer() const {
    return isSelectedLayer() ? GetItems(mSelectedItem.load()) : nullptr;
}

bool TSlideRender::isSelectedLayer() const {
    const int i = mSelectedItem.load();
    return i >= 0 && i < Count();
}

void TSlideRender::SelectLayer(int32_t aGpuNum) {
    if (aGpuNum != 1 || mUpdateSelected.load() != 1) return;
    // Lowered before the work starts, so a press that arrives during the test raises it again and
    // is handled in a later frame.
    mUpdateSelected = 0;
    // The matrices are read from GL only after a resize and reused until the next one. The
    // context's current matrices must be the ones the slide is drawn with when this runs.
    if (mWasResize.load() != 0) {
        GLint vp[4] = {0, 0, 0, 0};
        glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
        glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
        glGetIntegerv(GL_VIEWPORT, vp);
        mViewport = {vp[0], vp[1], vp[2], vp[3]};
        mWasResize = 0;
    }
    // The flag is already down, so a click made in camera mode or while the gizmo is busy is
    // dropped, not postponed.
    if (UseCamera.load() || mSelected->State() > 1) return;
    const GLint vp[4] = {mViewport[0], mViewport[1], mViewport[2], mViewport[3]};
    const double clickX = mBeginX.load(), clickY = mBeginY.load();
    // The smallest depth wins, and a layer deeper than this start value cannot be picked.
    double best = 1000.0;
    TLayer* picked = nullptr;
    for (TLayer* l : Layers()) {
        if (!l->Visible || !isOrdinary(l) || isNamed(l, "snow")) continue;
        TAABB2 box;
        double z = 0;
        l->CalcTransformAABB(box, z, false);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, wz = 0;
        gluProject(box.min.x, box.min.y, z, mViewMatrix.data(), mProjMatrix.data(), vp, &x0, &y0, &wz);
        gluProject(box.max.x, box.max.y, z, mViewMatrix.data(), mProjMatrix.data(), vp, &x1, &y1, &wz);
        // GL counts window rows from the bottom, the mouse from the top: with a height of 600, row
        // 100 becomes 499. The flip swaps which corner is higher, hence the min and max that
        // follow.
        y0 = mWindowHeight.load() - y0 - 1;
        y1 = mWindowHeight.load() - y1 - 1;
        const double minX = std::min(x0, x1), maxX = std::max(x0, x1);
        const double minY = std::min(y0, y1), maxY = std::max(y0, y1);
        const double cx = minX + l->mCenterPosX * (maxX - minX), cy = minY + l->mCenterPosY * (maxY - minY);
        // The box stays upright and the click is turned back around the layer's pivot instead.
        // With the pivot at (100, 100) and an angle of 90, a click at (100, 150) becomes (150,
        // 100), which hits a box 200 wide and 40 high centred there.
        const double a = -l->GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegToRad;
        const double dx = clickX - cx, dy = clickY - cy;
        const double rx = std::trunc(cx + std::cos(a) * dx - std::sin(a) * dy);
        const double ry = std::trunc(cy + std::sin(a) * dx + std::cos(a) * dy);
        if (!(minX <= rx && rx <= maxX && minY <= ry && ry <= maxY)) continue;
        const double d = l->GetKeyFrameValue(KeyFrameValueTranslateZ) + l->z;
        // An equal depth passes, so of two layers at depth 3 the later one in the list, which is
        // painted over the other, is taken.
        if (d > best) continue;
        // A path fills only part of its box, so the click is also tested against its shape; a miss
        // leaves the layers behind it selectable.
        if (isNamed(l, "path")) {
            auto* path = dynamic_cast<TLayerPath*>(l);
            if (!path) continue;
            double ox = 0, oy = 0, depth = 0, px = 0, py = 0, pz = 0;
            // gluUnProject needs a window depth, so a point at z = -5 is projected first to obtain
            // the one for that plane.
            gluProject(0, 0, -5, mViewMatrix.data(), mProjMatrix.data(), vp, &ox, &oy, &depth);
            gluUnProject(rx, mWindowHeight.load() - ry - 1, depth, mViewMatrix.data(), mProjMatrix.data(), vp,
                         &px, &py, &pz);
            const double sx = l->GetKeyFrameValue(KeyFrameValueScaleX),
                         sy = l->GetKeyFrameValue(KeyFrameValueScaleY);
            // Undoes the translation, then the scale: 3 with a translation of 1 and a scale of 2
            // gives 1. A zero scale is replaced by 1 to avoid dividing by it.
            px = (px - l->GetKeyFrameValue(KeyFrameValueTranslateX)) / (sx != 0 ? sx : 1);
            py = (py - l->GetKeyFrameValue(KeyFrameValueTranslateY)) / (sy != 0 ? sy : 1);
            if (!path->Contains(px, py)) continue;
        }
        best = d;
        picked = l;
    }
    // A click that hits nothing leaves the present selection alone.
    if (!picked) return;
    if (!mSelected->WasShiftPressed()) mSelected->ClearSelection();
    mSelected->AddLayer(picked);
    mSelectedItem = IndexOf(picked);
}

TLayer* TSlideRender::GetLayerAtPos(const TAABB2& screenBox, double ScreenWidth, double ScreenHeight,
                                    double x, double y) {
    // Needs no GL state, unlike SelectLayer: the layer's rectangle comes as fractions of the
    // screen and is scaled to pixels, then the click is turned back around the pivot in the same
    // way.
    TLayer* hit = nullptr;
    for (TLayer* l : Layers()) {
        if (!l->Visible || isNamed(l, "background") || isNamed(l, "ramka") || isNamed(l, "snow")) continue;
        const TFloatRect r = l->GetCurrentPosition(screenBox);
        const double left = r.Left * ScreenWidth, right = r.Right * ScreenWidth;
        const double top = r.Top * ScreenHeight, bottom = r.Bottom * ScreenHeight;
        const double cx = left + l->mCenterPosX * (right - left), cy = top + l->mCenterPosY * (bottom - top);
        const double a = -l->GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegToRad;
        const double dx = x - cx, dy = y - cy;
        const double rx = cx + std::cos(a) * dx - std::sin(a) * dy,
                     ry = cy + std::sin(a) * dx + std::cos(a) * dy;
        // Right and bottom edges are outside, so a box from 100 to 200 is hit at 100 but not at
        // 200. A higher renderLevel replaces an earlier hit.
        if (left <= rx && rx < right && top <= ry && ry < bottom &&
            (!hit || l->renderLevel > hit->renderLevel))
            hit = l;
    }
    return hit;
}

void TSlideRender::handleWheel(int32_t x, int32_t y, int32_t wheel) {
    mSelected->handleWheel(x, y, wheel);
    // Depth takes part in the drawing order, so the list is sorted again in case the wheel changed
    // it.
    if (mSelected->Count() > 0) Sort();
}

int32_t TSlideRender::handleMove(int32_t x, int32_t y, double& Angle) {
    // The gizmo is not asked while the camera is in use; Angle is still set so the caller does not
    // read an old value.
    if (UseCamera.load()) {
        Angle = 0;
        return 0;
    }
    return mSelected->handleMove(x, y, Angle);
}

int32_t TSlideRender::handleButtonLeft(int32_t x, int32_t y, bool state) {
    const int32_t result = mSelected->handleButtonLeft(x, y, state);
    // A press that starts a rotation belongs to the gizmo and must not change the selection; after
    // other results the press also counts as a click.
    if (result != kGizmoRotate && state) {
        mBeginX = x;
        mBeginY = y;
        // Raised after the coordinates, so a SelectLayer that sees the flag also sees this
        // position or a newer one.
        mUpdateSelected = 1;
    }
    return result;
}

int32_t TSlideRender::handleButtonRight(int32_t x, int32_t y, bool state) {
    const int32_t result = mSelected->handleButtonRight(x, y, state);
    // Queues the same hit test as the left button, so a right press selects as well.
    if (result != kGizmoRotate && state) {
        mBeginX = x;
        mBeginY = y;
        mUpdateSelected = 1;
    }
    return result;
}

// ---- per frame ----------------------------------------------------------------------

void TSlideRender::Frame() {
    for (TLayer* l : Layers())
        l->Frame();
}

void TSlideRender::ReleaseResources(int32_t aGpuNum) {
    for (TLayer* l : Layers())
        l->ReleaseResources(aGpuNum);
}

void TSlideRender::CanAlocateResources(int32_t aGpuNum) {
    for (TLayer* l : Layers())
        l->CanAlocateResources(aGpuNum);
}

void TSlideRender::pauseVideo(int32_t aGpuNum) {
    for (TLayer* l : Layers())
        l->pauseVideo(aGpuNum);
}

void TSlideRender::beginClipPlanes(int32_t aGpuNum, const TAABB2& screenBox) {
    // Context 1 is drawn without clipping; endClipPlanes has the same test, so the two stay
    // paired.
    if (aGpuNum == 1) return;
    const double x0 = screenBox.min.x, y0 = screenBox.min.y, x1 = screenBox.max.x, y1 = screenBox.max.y;
    // GL keeps points where ax + by + cz + d is not negative. For a box from (-4, -3) to (4, 3)
    // the four planes keep y >= -3, y <= 3, x >= -4 and x <= 4.
    mClipPlanes0 = {0, 1, 0, y1};
    mClipPlanes1 = {0, -1, 0, -y0};
    mClipPlanes2 = {1, 0, 0, x1};
    mClipPlanes3 = {-1, 0, 0, -x0};
    const std::array<double, 4>* planes[] = {&mClipPlanes0, &mClipPlanes1, &mClipPlanes2, &mClipPlanes3};
    for (int i = 0; i < 4; ++i) {
        glEnable(GLenum(GL_CLIP_PLANE0 + i));
        // GL transforms the plane by the modelview matrix current at this call, so that matrix
        // must already be the one the box is given in.
        glClipPlane(GLenum(GL_CLIP_PLANE0 + i), planes[i]->data());
    }
}

void TSlideRender::endClipPlanes(int32_t aGpuNum) {
    if (aGpuNum == 1) return;
    for (int i = 0; i < 4; ++i)
        glDisable(GLenum(GL_CLIP_PLANE0 + i));
}

void TSlideRender::renderSelected(int32_t aGpuNum, double aTime) {
    // A route's time labels belong to its selection: once another layer is
    // selected (or none) they are no longer drawn over the slide.
    const TLayer* selected = mSelected && mSelected->Count() > 0 ? mSelected->GetItems(0) : nullptr;
    for (TLayer* l : Layers())
        if (isNamed(l, "path")) {
            if (l != selected)
                if (auto* path = dynamic_cast<TLayerPath*>(l)) path->mRenderText = false;
            // Called for each path, selected or not; only the time labels depend on the selection.
            l->renderSelection(aGpuNum, Single(aTime));
        }
}

// Goes through the layers twice: first for their geometry, then for the mask textures. The frame
// buffer serves as scratch space and is cleared at the end, so nothing drawn here shows in the
// frame and the real drawing has to come afterwards.
void TSlideRender::updateGeometry(int32_t aGpuNum, int32_t aJustRenderToTexture, const TAABB2& screenBox,
                                  double aTime, double aBeginTime, double aEndTime,
                                  double aBeginAnimationTime) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<TLayer*> layers = Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        TLayer* l = layers[i];
        if (l->willBeRenderInTexture(aGpuNum)) {
            // The frame buffer must hold the scene behind layer i.
            for (TLayer* b : layers)
                if (IsBackgroundKind(b->name)) b->render(aGpuNum);
            // Lower positions are what lies behind: for layer 3 these are 0, 1 and 2. Backgrounds
            // were drawn just before, wherever they stand in the list. The layer's own
            // updateGeometry must follow, when the picture is ready.
            for (size_t j = 0; j < i; ++j)
                if (isOrdinary(layers[j])) {
                    layers[j]->renderShadow(aGpuNum);
                    layers[j]->render(aGpuNum);
                }
        }
        l->updateGeometry(aGpuNum, screenBox, Single(aTime), Single(aBeginTime), Single(aEndTime),
                          Single(aBeginAnimationTime), aJustRenderToTexture);
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        TLayer* m = layers[i];
        if (auto* img = dynamic_cast<TLayerImage*>(m)) {
            img->mWindowWidth = mWindowWidth.load();
            img->mWindowHeight = mWindowHeight.load();
        }
        // A mask with no valid screen box or no listed layers has nothing to prepare, and mode 2
        // leaves out the mask pass altogether.
        if (!isMaskKind(m) || !m->mScreenAabb.valid() || !m->haveSomeLayers() || aJustRenderToTexture == 2)
            continue;
        m->beforeMaskRenderInTexture(aGpuNum);
        const Single t = Single(aTime);
        // The flag is down only for this one draw and stays set afterwards.
        auto drawWithMask = [&](TLayer* o) {
            o->mNotMaskShow = false;
            o->renderAllLayer(aGpuNum, t);
            o->mNotMaskShow = true;
        };
        // Unmasked content goes first and masked content over it. With a mask at position 2 that
        // lists layer 4, the unlisted backgrounds and then layers 0 and 1 are drawn plainly, then
        // 4 through the mask; an unlisted ordinary layer at position 3 is left out, as it lies
        // above the mask.
        for (TLayer* o : layers)
            if (o != m && o->Visible && IsBackgroundKind(o->name) && !m->containLayerMask(o->mUniqueId))
                o->renderAllLayer(aGpuNum, t);
        for (size_t j = 0; j < i; ++j)
            if (layers[j]->Visible && isOrdinary(layers[j]) && !m->containLayerMask(layers[j]->mUniqueId))
                layers[j]->renderAllLayer(aGpuNum, t);
        for (TLayer* o : layers)
            if (o != m && o->Visible && IsBackgroundKind(o->name) && m->containLayerMask(o->mUniqueId))
                drawWithMask(o);
        for (TLayer* o : layers)
            if (o != m && o->Visible && isOrdinary(o) && m->containLayerMask(o->mUniqueId)) drawWithMask(o);
        m->afterMaskRenderInTexture(aGpuNum);
        // Gives the next mask an empty buffer instead of this one's scene.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TSlideRender::SetAnimation(const QString& aName) {
    for (size_t i = 0; i < SlideAnimationNames.size(); ++i)
        if (SlideAnimationNames[i] == aName) {
            // The position in SlideAnimationNames is used as the enum value, so both must keep the
            // same order. An unknown name leaves the animation as it was.
            mAnimation = TSlideAnimation(i);
            return;
        }
}

// ---- hooks ----------------------------------------------------------------------------

bool TSlideRender::useClipPlanes() {
    // A range test on the enum: reordering its values, or adding one between these two, changes
    // which animations are clipped.
    return mAnimation >= saVitesnenieLeft && mAnimation <= sa3DMoveDown;
}

void TSlideRender::setGlobalAlpha(double aAlpha) {
    for (TLayer* l : Layers())
        l->setGlobalAlpha(aAlpha);
    mAlpha = aAlpha;
}

QString TSlideRender::GetAnimationString() const {
    return size_t(mAnimation) < SlideAnimationNames.size() ? SlideAnimationNames[mAnimation] : QString();
}

double TSlideRender::GetAnimationParam(int32_t num) const {
    return num >= 0 && num < 4 ? mAnimationParam[size_t(num)] : 0.0;
}

bool TSlideRender::beforeRender(const TRenderPass& pass) {
    const int32_t gpu = pass.gpuNum();
    const std::vector<TLayer*> layers = Layers();
    for (TLayer* l : layers)
        l->updateScreen(pass.screenBox);
    // Turns off texturing on the second unit, which would otherwise be combined into the layers,
    // and makes unit 0 active again for the calls that follow.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    for (TLayer* l : layers)
        l->update(pass.time, pass.beginTime, pass.endTime);
    bool ready = true;
    // Stops at the first layer that is not loaded, so those after it are not asked in this frame.
    for (TLayer* l : layers)
        if (!isVideoKind(l) && !(ready = l->wasLoad(pass.time, gpu))) break;
    // Runs even when a layer is still loading; the video layers are asked only after it.
    updateGeometry(gpu, pass.mode, pass.screenBox, pass.time, pass.beginTime, pass.endTime,
                   pass.beginAnimationTime);
    bool videoReady = ready;
    bool haveVideo = false;
    for (TLayer* l : layers)
        if (isVideoKind(l)) {
            haveVideo = true;
            if (!(videoReady = l->wasLoad(pass.time, gpu))) break;
        }
    if (haveVideo) ready = videoReady;
    // The editor goes on to show an unfinished slide, while other targets give up here. Its return
    // value can still be false.
    if (!ready && pass.gpu != TGpu::Editor) return false;
    if (pass.clip) beginClipPlanes(gpu, pass.screenBox);
    enableBlendAndAlphaTest();
    if (pass.clip) endClipPlanes(gpu);
    return ready;
}

void TSlideRender::renderBackgrounds(int32_t aGpuNum) {
    const std::vector<TLayer*> layers = Layers();
    for (TLayer* l : layers)
        if (IsBackgroundKind(l->name)) l->render(aGpuNum);
    // The frame lies over the backgrounds and under the content.
    for (TLayer* l : layers)
        if (isNamed(l, "ramka")) l->render(aGpuNum);
}

bool TSlideRender::renderSlide(const TRenderPass& pass) {
    const int32_t gpu = pass.gpuNum();
    enableBlendAndAlphaTest();
    renderBackgrounds(gpu);
    for (TLayer* l : Layers())
        if (isOrdinary(l)) {
            // The shadow comes first so that the layer covers its own shadow, yet it still falls
            // on the layers painted earlier.
            l->renderShadow(gpu);
            l->render(gpu);
        }
    return true;
}

void TSlideRender::ReleaseAll() {
    mSelected->ClearSelection();
    // Deleting from the end leaves the positions of the remaining items unchanged.
    while (Count() > 0)
        Delete(Count() - 1);
}

void TSlideRender::copyLayersFrom(const TSlideRender& el, bool ReleaseOldTexture, bool batches) {
    mSelected->ClearSelection();
    mSelectedItem = -1;
    Clear();
    for (TLayer* src : el.Layers()) {
        std::unique_ptr<TLayer> copy = src->Allocate();
        // Add takes the ownership, so the plain pointer is kept to fill the layer afterwards.
        TLayer* layer = copy.get();
        Add(std::move(copy));
        layer->Copy(*src, ReleaseOldTexture);
        if (batches) layer->CopyBatches(*src);
        // A source that was never sized holds zeros, and in a batch copy those are not passed on
        // to the new layer.
        if (!batches || (el.mWindowWidth.load() != 0 && el.mWindowHeight.load() != 0))
            layer->resize(el.mScreenX.load(), el.mScreenY.load(), el.mScreenWidth.load(),
                          el.mScreenHeight.load(), el.mWindowWidth.load(), el.mWindowHeight.load());
        // Without batches to take over, the layer has to build its geometry itself.
        if (!batches) layer->createGeometry(true);
    }
}

void TSlideRender::Copy(const TSlideRender* el, bool CopySettings, bool CopyLayers, bool ReleaseOldTexture) {
    // Copying a slide onto itself must stop here: copyLayersFrom empties this list before it reads
    // the source.
    if (!el || el == this) return;
    if (CopySettings) {
        mTimeLength = el->mTimeLength;
        mBeginTime = el->mBeginTime;
        mAnimationLength = el->mAnimationLength;
        mAnimation = el->mAnimation;
        mGradientNum = el->mGradientNum;
        mBrushNum = el->mBrushNum;
        mMode = el->mMode;
        EffectName = el->EffectName;
        UseCamera = el->UseCamera.load();
        // The picture and the audio settings are assigned into this slide's own objects, so the
        // two slides do not share them.
        PreviewBitmap32->Assign(*el->PreviewBitmap32);
        mAnimationParam = el->mAnimationParam;
        AudioParams->Assign(el->AudioParams.get());
    }
    // Set before the layers are copied because Add counts on from it: with 5 and three layers it
    // ends at 8.
    LayerIdCounter = el->LayerIdCounter;
    mLayerCameraWithBackground = el->mLayerCameraWithBackground;
    LastBackgroundData = el->LastBackgroundData;
    LastBackgroundVideoData = el->LastBackgroundVideoData;
    if (CopyLayers) copyLayersFrom(*el, ReleaseOldTexture, false);
}

// Leaves the preview, the audio settings, the effect and the easing mode as they are; only timing,
// transition settings and layers are taken over.
void TSlideRender::CopyBatches(const TSlideRender& el) {
    if (&el == this) return;
    mTimeLength = el.mTimeLength;
    mBeginTime = el.mBeginTime;
    mAnimationLength = el.mAnimationLength;
    mAnimation = el.mAnimation;
    mLayerCameraWithBackground = el.mLayerCameraWithBackground;
    mAnimationParam = el.mAnimationParam;
    mGradientNum = el.mGradientNum;
    mBrushNum = el.mBrushNum;
    copyLayersFrom(el, true, true);
}

void TSlideRender::resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                          int32_t aWindowHeight) {
    // Tells SelectLayer to read the matrices and viewport again before its next hit test.
    mWasResize = 1;
    // A window size of zero or less keeps the last known one here, though the gizmo and the layers
    // still receive the values as given.
    if (aWindowWidth > 0) mWindowWidth = aWindowWidth;
    if (aWindowHeight > 0) mWindowHeight = aWindowHeight;
    mScreenWidth = aWidth;
    mScreenHeight = aHeight;
    mScreenX = aX;
    mScreenY = aY;
    mSelected->resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
    for (TLayer* l : Layers())
        l->resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

void TSlideRender::AddRef(int32_t aGpuNum) {
    for (TLayer* l : Layers())
        l->AddRef(aGpuNum);
}

void TSlideRender::Release(int32_t aGpuNum) {
    for (TLayer* l : Layers())
        l->Release(aGpuNum);
}
