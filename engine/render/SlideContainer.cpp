/*
 * Keeps the ordered slides of a show and sends editing calls to whatever is being edited. Slides
 * are addressed by index; the selected index is an atomic that may be out of range, so the lookups
 * test it and answer nullptr or a fallback number. Editing calls first ask editedLayer() and turn
 * to the selected slide only when it gives nullptr. Changes to the list run under the scene lock,
 * which is re-entrant, so locking methods may call one another. Length setters only store values:
 * updateSlideTime() must follow before begin times and the total agree with them.
 */
#include "SlideContainer.h"

#include "Layer.h"
#include "LayerSelected.h"
#include "LayerSlide.h"
#include "Numbers.h"
#include "Slide.h"
#include "SlideAnimation.h"

#include <mutex>

std::unique_ptr<TSlideContainer> SlideContainer;

namespace {

using SceneGuard = std::lock_guard<TSceneLock>;

bool inRange(int32_t index, int count) {
    return index >= 0 && index < count;
}

} // namespace

TSlideContainer::TSlideContainer() {
    initScene();
}

// The references are bound to Own's state and lock before Own is moved from. Moving the pointer
// does not move the object it points to, so they stay valid for as long as mOwnScene holds it. The
// member order in the class makes this work: mState comes first and mOwnScene last, so the
// references and the slide list are also destroyed before the scene they may use.
TSlideContainer::TSlideContainer(std::unique_ptr<TOwnScene> Own)
    : mState(Own->State), mLock(Own->Lock), mOwnScene(std::move(Own)) {
    initScene();
}

void TSlideContainer::initScene() {
    mState.Reset();
    mSlideAnimation[0] = std::make_unique<TSlidesAnimation>();
    mSlideAnimation[1] = std::make_unique<TSlidesAnimation>();
    Add(new TSlide(), true);
}

// Defined here because destroying the owned slides and compositors needs their full types, which
// the header only declares.
TSlideContainer::~TSlideContainer() = default;

void TSlideContainer::Release(int32_t aGpuNum) {
    if (IsGpu(aGpuNum)) mSlideAnimation[size_t(aGpuNum)]->Release(aGpuNum);
}

// ---- aspect -------------------------------------------------------------------------

void TSlideContainer::CanvasSizeOfType(int32_t aspectType, int32_t& Width, int32_t& Height) {
    static constexpr int32_t kSizes[8][2] = {{1600, 1200}, {1600, 1280}, {1600, 900},  {1600, 1000},
                                             {1600, 960},  {1600, 1068}, {1600, 1600}, {900, 1600}};
    // Type 0 and any number outside 1 to 7 use row 0. Type 2 gives 1600 x 900, while type 9 falls
    // back to 1600 x 1200.
    const int32_t row = aspectType >= 1 && aspectType <= 7 ? aspectType : 0;
    Width = kSizes[row][0];
    Height = kSizes[row][1];
}

void TSlideContainer::GetCanvasSize(int32_t& Width, int32_t& Height) const {
    CanvasSizeOfType(GetAspectType(), Width, Height);
}

// ---- slide list -----------------------------------------------------------------------

void TSlideContainer::takeId(TSlide* aValue) {
    // Counts up before assigning, so the first slide gets id 1. Deleting a slide does not lower
    // the counter, so its id is not handed out again here.
    if (aValue) aValue->ID = ++SlideIdCounter;
}

void TSlideContainer::SetItems(int Index, TSlide* Value) {
    SceneGuard guard(mLock);
    mSlides.SetItems(Index, Value);
    mSlidesSizedFor = -1; // the next frame gives the new slide its viewport
}

int TSlideContainer::Add(TSlide* aValue, bool GenerateID) {
    SceneGuard guard(mLock);
    // Without GenerateID the slide keeps the ID it came with, and the counter does not move.
    if (GenerateID) takeId(aValue);
    // Marks the viewport sizes as stale, so the next frame sizes all slides again, the new one
    // included.
    mSlidesSizedFor = -1;
    return mSlides.Add(aValue);
}

int TSlideContainer::AddSlide(TSlide* aValue) {
    return Add(aValue, true);
}

void TSlideContainer::InsertSlide(int Index, TSlide* aValue) {
    SceneGuard guard(mLock);
    takeId(aValue);
    mSlidesSizedFor = -1;
    mSlides.Insert(Index, aValue);
}

void TSlideContainer::DeleteSlide(int aValue) {
    SceneGuard guard(mLock);
    if (!inRange(aValue, Count())) return;
    mSlides.Delete(aValue);
    // Takes the lock a second time on this thread, which the re-entrant lock allows. The
    // replacement slide gets a fresh id.
    if (Count() == 0) Add(new TSlide(), true);
    // Must come after the refill above, so that Count() is at least 1 here. With three slides and
    // the last one selected, deleting it leaves two and moves the selection from 2 to 1. A
    // selection still in range keeps its number, which may now name the following slide.
    if (mCurrentNum.load() >= Count()) mCurrentNum.store(Count() - 1);
}

void TSlideContainer::Clear() {
    SceneGuard guard(mLock);
    // With the list empty, index 0 is out of range too, so getCurrentSlide() gives nullptr until a
    // slide is added.
    mCurrentNum.store(0);
    mSlides.Clear();
}

void TSlideContainer::ClearWithoutFree() {
    SceneGuard guard(mLock);
    // Takes slides from the end, so the remaining indexes do not shift. The pointers are dropped
    // here: the caller must already hold them, or the slides can no longer be reached.
    while (Count() > 0)
        (void)mSlides.Extract(Count() - 1).release(); // the caller owns them
}

// ---- selection ------------------------------------------------------------------------

TSlide* TSlideContainer::getCurrentSlide() const {
    const int32_t n = mCurrentNum.load();
    return inRange(n, Count()) ? mSlides.GetItems(n) : nullptr;
}

TSlide* TSlideContainer::getPreviousSlide() const {
    const int32_t n = mCurrentNum.load();
    return n >= 1 && n < Count() ? mSlides.GetItems(n - 1) : nullptr;
}

int32_t TSlideContainer::GetSelectedSlide() const {
    const int32_t n = mCurrentNum.load();
    return inRange(n, Count()) ? n : 0;
}

void TSlideContainer::SetSelectedSlide(int32_t aValue) {
    const int32_t n = mCurrentNum.load();
    // On an empty list no selection is in range, so the call changes nothing.
    if (inRange(n, Count()) && n != aValue) mCurrentNum.store(aValue);
}

TSlide* TSlideContainer::getCurrentRenderSlide2() const {
    const int32_t n = mCurrentRenderNum.load();
    return inRange(n, Count()) ? mSlides.GetItems(n) : nullptr;
}

int32_t TSlideContainer::GetSlideAtTime(double Time) const {
    const int count = Count();
    // With no slides the answer is the index drawn last, which is -1 before the first frame.
    if (count == 0) return mCurrentRenderNum.load();
    if (count == 1) return 0;
    for (int i = 1; i < count; ++i) {
        // The begin of slide i plus the transition length of slide i - 1 is the moment slide i - 1
        // ends. If slide 0 lasts 5 with a transition of 1, slide 1 begins at 4 and the edge is 5:
        // time 4.5 still belongs to slide 0, time 5 to slide 1.
        const double edge = mSlides[i]->mBeginTime + mSlides[i - 1]->mAnimationLength;
        if (Time < edge) return i - 1;
        if (i == count - 1) return i;
    }
    return count - 1;
}

int32_t TSlideContainer::SlideForTime(int32_t aGpuNum, double aTime) const {
    const int count = Count();
    // Context 1 follows the selection and ignores aTime.
    if (aGpuNum == 1) {
        const int32_t n = mCurrentNum.load();
        return inRange(n, count) ? n : -1;
    }
    if (count == 0) return -1;
    if (count < 2) return 0;
    // During an overlap the outgoing slide is the first that has not ended, so it is the one
    // chosen, and the incoming slide is its successor. This relies on begin times set by
    // updateSlideTime().
    for (int i = 0; i < count; ++i)
        if (mSlides[i]->mBeginTime + mSlides[i]->mTimeLength > aTime) return i;
    return count - 1;
}

// ---- timing ---------------------------------------------------------------------------

void TSlideContainer::updateSlideTime() {
    SceneGuard guard(mLock);
    double all = 0;
    if (Count() > 0) {
        mSlides[0]->mBeginTime = 0;
        all = mSlides[0]->mTimeLength;
    }
    for (int i = 1; i < Count(); ++i) {
        mSlides[i]->mBeginTime = all - mSlides[i - 1]->mAnimationLength;
        all = mSlides[i]->mBeginTime + mSlides[i]->mTimeLength;
    }
    mAllTime = all;
}

int64_t TSlideContainer::GetTimeInMs() const {
    // Reads the total stored by the last updateSlideTime(), so a length changed since then is not
    // counted.
    return Round(mAllTime * 1000);
}

TSlide* TSlideContainer::selected() const {
    return getCurrentSlide();
}

// Gives nullptr outside layer-slide edit mode, and also inside it when the selected slide has no
// layer at the stored number. In both cases callers act on the slide itself.
TLayer* TSlideContainer::editedLayer() const {
    return isLayerSlideEdit() ? getLayerSlideEdit() : nullptr;
}

// Stores the length only; begin times and mAllTime keep their old values until updateSlideTime()
// runs.
void TSlideContainer::setTimeLength(double aTime) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideSetTimeLength(aTime);
    else if (TSlide* s = selected())
        s->mTimeLength = aTime;
}

void TSlideContainer::setAnimationLength(double aTime) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideSetAnimationLength(aTime);
    else if (TSlide* s = selected())
        s->mAnimationLength = aTime;
}

void TSlideContainer::setAnimation(const QString& aStr) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideSetAnimation(aStr);
    else if (TSlide* s = selected())
        s->SetAnimation(aStr);
}

void TSlideContainer::CreateTransition() {
    SceneGuard guard(mLock);
    // An earlier transition slide is freed by the assignment, so pointers to it must not be kept.
    if (TSlide* s = selected()) s->mTransitionSlide = std::make_unique<TSlide>();
}

bool TSlideContainer::useClipPlanes(int32_t aNum) const {
    if (!inRange(aNum, Count())) return false;
    if (mSlides[aNum]->useClipPlanes()) return true;
    // The predecessor counts too, because its transition overlaps the start of this slide. Slide 0
    // has only its own.
    return aNum > 0 && mSlides[aNum - 1]->useClipPlanes();
}

// ---- transition masks -----------------------------------------------------------------

void TSlideContainer::loadGradientMask(int32_t current, const QString& aStr) {
    if (current == -1 || aStr.isEmpty() || !inRange(current, Count())) return;
    loadGradientMaskEx(mSlides[current], aStr);
}

void TSlideContainer::loadVideoMask(int32_t current, const QString& aStr) {
    if (current == -1 || aStr.isEmpty() || !inRange(current, Count())) return;
    // Both compositors get the mask, since either context may draw this slide.
    SceneGuard guard(mLock);
    for (auto& a : mSlideAnimation)
        a->loadVideoMask(mSlides[current], aStr);
    // Stays raised until render() next has a slide to draw.
    mWasResize = 1;
}

void TSlideContainer::loadVideoMaskInvert(int32_t current, const QString& aStr) {
    if (current == -1 || aStr.isEmpty() || !inRange(current, Count())) return;
    SceneGuard guard(mLock);
    for (auto& a : mSlideAnimation)
        a->loadVideoMaskInvert(mSlides[current], aStr);
    mWasResize = 1;
}

void TSlideContainer::loadBrushMask(int32_t current, const QString& aStr) {
    // A bad index is ignored like the other loaders do.
    if (!inRange(current, Count())) return;
    loadBrushMaskEx(mSlides[current], aStr);
}

void TSlideContainer::loadGradientMaskEx(TSlide* Slide, const QString& aStr) {
    if (!Slide || aStr.isEmpty()) return;
    SceneGuard guard(mLock);
    for (auto& a : mSlideAnimation)
        a->loadGradientMask(Slide, aStr);
    mWasResize = 1;
}

void TSlideContainer::loadBrushMaskEx(TSlide* Slide, const QString& aStr) {
    if (!Slide || aStr.isEmpty()) return;
    SceneGuard guard(mLock);
    for (auto& a : mSlideAnimation)
        a->loadBrushMask(Slide, aStr);
    mWasResize = 1;
}

// ---- editing ----------------------------------------------------------------------------

TLayer* TSlideContainer::GetCurrentLayer() const {
    if (TLayer* l = editedLayer()) {
        // In edit mode the selection is an index into the layers inside the edited slide layer,
        // not into those of the slide.
        const int32_t n = l->layerSlideGetSelected();
        return inRange(n, l->layerSlideGetLayersCount()) ? l->layerSlideGetLayer(n) : nullptr;
    }
    TSlide* s = selected();
    return s ? s->GetCurrentLayer() : nullptr;
}

int32_t TSlideContainer::getSelectedLayer() const {
    if (TLayer* l = editedLayer()) return l->layerSlideGetSelected();
    TSlide* s = selected();
    return s ? s->getSelected() : -1;
}

TLayer* TSlideContainer::GetSelectedLayer2() const {
    TSlide* s = selected();
    if (!s) return nullptr;
    const int32_t n = getSelectedLayer();
    return inRange(n, s->Count()) ? s->GetItems(n) : nullptr;
}

void TSlideContainer::setSelectedLayer(int32_t aNum) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer()) {
        // Only the upper bound is tested, so a negative number is passed on.
        if (aNum < l->layerSlideGetLayersCount()) l->layerSlideSetSelected(aNum);
    } else if (TSlide* s = selected()) {
        if (aNum < s->Count()) s->setSelected(aNum);
    }
}

bool TSlideContainer::wasAddOrDeleteLayer() {
    if (TLayer* l = editedLayer()) return l->layerSlideWasAddOrDelete();
    TSlide* s = selected();
    return s && s->wasAddOrDelete();
}

int32_t TSlideContainer::AddLayer(TLayer* aValue) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer()) return l->layerSlideAdd(aValue);
    // Taken into ownership only after the edit-mode branch: wrapped earlier, the layer would be
    // freed on return although the edited layer had received it. From here on, a missing slide
    // means the layer is freed and -1 is returned.
    std::unique_ptr<TLayer> owned(aValue);
    TSlide* s = selected();
    return s && owned ? s->Add(std::move(owned)) : -1;
}

void TSlideContainer::DeleteSelectedLayer() {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideDeleteSelected();
    else if (TSlide* s = selected())
        s->DeleteSelected();
}

void TSlideContainer::DeleteSelectedKeyFrameLayer(int32_t aNum) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideDeleteSelectedKeyFrame(aNum);
    else if (TSlide* s = selected())
        s->DeleteSelectedKeyFrame(aNum);
}

void TSlideContainer::SortCurrentSlide() {
    SceneGuard guard(mLock);
    // Works on the selected slide even in layer-slide edit mode.
    if (TSlide* s = selected()) s->Sort();
}

void TSlideContainer::handleWheel(int32_t x, int32_t y, int32_t wheel) {
    SceneGuard guard(mLock);
    if (TLayer* l = editedLayer())
        l->layerSlideHandleWheel(x, y, wheel);
    else if (TSlide* s = selected())
        s->handleWheel(x, y, wheel);
}

int32_t TSlideContainer::handleMove(int32_t x, int32_t y, double& Angle) {
    if (TLayer* l = editedLayer()) return l->layerSlideHandleMove(x, y, Angle);
    TSlide* s = selected();
    // With no slide the result is 0 and Angle keeps the caller's value.
    return s ? s->handleMove(x, y, Angle) : 0;
}

int32_t TSlideContainer::handleButtonLeft(int32_t x, int32_t y, bool state) {
    if (TLayer* l = editedLayer()) return l->layerSlideHandleButtonLeft(x, y, state);
    TSlide* s = selected();
    return s ? s->handleButtonLeft(x, y, state) : 0;
}

int32_t TSlideContainer::handleButtonRight(int32_t x, int32_t y, bool state) {
    if (TLayer* l = editedLayer()) return l->layerSlideHandleButtonRight(x, y, state);
    TSlide* s = selected();
    return s ? s->handleButtonRight(x, y, state) : 0;
}

TLayerSelected* TSlideContainer::GetLayerSelected() const {
    // The cast of nullptr is nullptr, so being outside edit mode and editing a layer of another
    // class both lead to the slide's own selection. The returned pointer stays owned by its slide
    // or layer.
    if (auto* l = dynamic_cast<TLayerSlide*>(editedLayer())) return l->layerSlideGetSelection();
    TSlide* s = selected();
    return s ? s->mSelected.get() : nullptr;
}

// Swaps the background in two steps: the first layer named removeKind is deleted, then the first
// named keepKind is refilled from aValue, or aValue itself is added when there is none. So a still
// and a video background replace each other. aValue is owned from the first line, so it is freed
// on every path that does not add it.
void TSlideContainer::replaceBackground(TLayer* aValue, const char* removeKind, const char* keepKind) {
    std::unique_ptr<TLayer> owned(aValue);
    SceneGuard guard(mLock);
    TSlide* s = selected();
    if (!s || !owned) return;
    for (TLayer* l : s->Layers())
        if (l->name == QLatin1String(removeKind)) {
            // Both contexts are released while the layer still exists, since the next step deletes
            // it.
            l->Release(0);
            l->Release(1);
            s->DeleteLayer(l);
            break;
        }
    for (TLayer* l : s->Layers())
        if (l->name == QLatin1String(keepKind)) {
            // The existing layer object stays in the slide and takes over the content, so pointers
            // to it remain valid. The geometry is rebuilt after the copy because it depends on the
            // new content.
            l->Copy(*owned, false);
            l->createGeometry(true);
            return;
        }
    // The raw pointer is saved first, because owned is empty after the move and the slide then
    // owns the layer.
    TLayer* added = owned.get();
    s->Add(std::move(owned));
    added->createGeometry(true);
}

void TSlideContainer::ChangeBackgroundLayers(TLayer* aValue) {
    replaceBackground(aValue, "videobackground", "background");
}

void TSlideContainer::ChangeVideoBackgroundLayers(TLayer* aValue) {
    replaceBackground(aValue, "background", "videobackground");
}

// ---- layer-slide edit mode -------------------------------------------------------------

void TSlideContainer::SetSelectedSlideLayer(int32_t aValue, int32_t aLayerValue) {
    const int32_t n = mCurrentNum.load();
    // Ignored unless aValue is the selected slide. A negative aLayerValue leaves layer-slide edit
    // mode.
    if (inRange(n, Count()) && n == aValue) mCurrentLayerSlideNum.store(aLayerValue);
}

// Looks the layer up anew on each call, since the selection or the layers may have changed after
// the number was stored.
TLayer* TSlideContainer::getLayerSlideEdit() const {
    TSlide* s = selected();
    const int32_t n = mCurrentLayerSlideNum.load();
    return s && inRange(n, s->Count()) ? s->GetItems(n) : nullptr;
}
