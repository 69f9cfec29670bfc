// The scene container's frame: which slide each context draws, the texture
// references that follow it, the playback and edit passes, readiness, the
// viewport and the media list.
#include "SlideContainer.h"

#include "EffectsAndCropData.h"
#include "LayerSelected.h"
#include "LayerSlide.h"
#include "LayerVideo.h"
#include "MyTimer.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <cmath>
#include <mutex>

namespace {

using RenderGuard = std::lock_guard<TSceneLock>;

// Also absorbs the neighbour index one past the last slide, which the reference code passes in
// freely.
bool validIndex(int32_t index, int count) {
    return index >= 0 && index < count;
}

// A range test, so it depends on the book kinds standing next to each other in the enum.
bool isBookKind(TSlideAnimation kind) {
    return kind >= saBookVersion1 && kind <= saBookVersion4;
}

// The clock of a context reads exactly 0: it was rewound (or never ran).
bool clockAtZero(int32_t aGpuNum) {
    // A context without a timer counts as not at zero, so context 0 then draws in playback mode.
    TMyTimer* clock = IsGpu(aGpuNum) ? ContextTimers[aGpuNum].get() : nullptr;
    return clock && clock->Get() == 0;
}

} // namespace

// ---- texture references ----------------------------------------------------------------

void TSlideContainer::ResetRenderRefs() {
    // With -1 stored, the next frame takes references for both of its slides and releases none, as
    // if it were the context's first.
    for (auto& prev : mPrevRenderNum)
        prev.store(-1);
}

int32_t TSlideContainer::PreviousRenderNum(int32_t aGpuNum) const {
    return IsGpu(aGpuNum) ? mPrevRenderNum[size_t(aGpuNum)].load() : -1;
}

// Keeps one rule per context: it holds a reference on the drawn slide and on the one after it.
// Each branch adds and releases just the difference between the old pair and the new one. The
// index tests inside the two helpers cover the last slide, which has no successor.
void TSlideContainer::updateRefs(TSlide* PrevSlide, TSlide* NextSlide, int32_t aGpuNum, int32_t aSlideNum,
                                 int32_t wasRenderNum) {
    const int count = Count();
    if (!validIndex(aSlideNum, count)) return;
    // Runs on every frame, before the early return for an unchanged slide, so the slide's
    // neighbours are kept up to date even when no reference moves.
    mSlides[aSlideNum]->updateSlideRef(PrevSlide, NextSlide);
    const int32_t old = wasRenderNum, cur = aSlideNum;
    auto addRef = [&](int32_t i) {
        if (validIndex(i, count)) mSlides[i]->AddRef(aGpuNum);
    };
    auto release = [&](int32_t i) {
        if (validIndex(i, count)) mSlides[i]->Release(aGpuNum);
    };
    if (old == cur) return;
    if (old < 0) {
        // This context's first frame (or the first after its slides were
        // replaced): it holds nothing yet, so both slides get their reference.
        addRef(cur);
        addRef(cur + 1);
    } else if (cur == old + 1) {
        // Going from 2 to 3, the context holds 2 and 3 and needs 3 and 4: it takes 4 and gives
        // back 2.
        addRef(cur + 1);
        release(old);
    } else if (old == cur + 1) {
        // Going back from 3 to 2, it holds 3 and 4 and needs 2 and 3: it takes 2 and gives back 4.
        addRef(cur);
        release(old + 1);
    } else {
        // After a longer jump the pairs share no slide. From 1 to 5 it takes 5 and 6 and gives
        // back 1 and 2.
        addRef(cur);
        addRef(cur + 1);
        release(old);
        release(old + 1);
    }
}

int32_t TSlideContainer::updateRenderSlide(int32_t aGpuNum, double aTime, bool atZero) {
    if (!IsGpu(aGpuNum)) return -1;
    const int32_t cur = SlideForTime(aGpuNum, aTime);
    // Returns before anything is stored, so the context keeps its previous index and the
    // references that go with it.
    if (cur < 0) return -1;
    const int count = Count();
    // Each context moves its own references: the other context's slide is
    // not "old" here.
    const int32_t old = mPrevRenderNum[size_t(aGpuNum)].load();
    mCurrentRenderNum.store(cur);
    // The old index was read above, before this store; updateRefs needs both to work out the
    // difference.
    mPrevRenderNum[size_t(aGpuNum)].store(cur);
    TSlide* previous = cur >= 1 ? mSlides[cur - 1] : nullptr;
    TSlide* next = cur < count - 1 ? mSlides[cur + 1] : nullptr;
    updateRefs(previous, next, aGpuNum, cur, old);
    // After a rewind the videos of the slide drawn before and of its successor are paused, since
    // both may have been playing in a transition. On a context's first frame there is no such
    // slide.
    if (atZero && old >= 0) {
        if (validIndex(old, count)) mSlides[old]->pauseVideo(aGpuNum);
        if (validIndex(old + 1, count)) mSlides[old + 1]->pauseVideo(aGpuNum);
    }
    return cur;
}

// ---- the frame --------------------------------------------------------------------------

bool TSlideContainer::render(int32_t aGpuNum, double aTime, int32_t, bool aSelection) {
    if (!IsGpu(aGpuNum)) return false;
    // Held for the whole frame, so neither the slides nor the compositor can be changed by another
    // locking caller while they are drawn.
    RenderGuard guard(mLock);
    // The hidden host preview and the slide editor draw the same slides.
    if (mSlidesSizedFor != aGpuNum) sizeSlidesFor(aGpuNum);
    // Stores the GL error on whichever return is taken. Declared after the guard, it is destroyed
    // before it, so the write still happens under the lock.
    struct ErrorOnExit {
        uint32_t& error;
        ~ErrorOnExit() { error = glGetError(); }
    } storeError{error};

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TSlidesAnimation& sa = *mSlideAnimation[size_t(aGpuNum)];
    // Copied from the shared scene state on each frame, so a changed frame box takes effect
    // without a separate call.
    sa.mRamkaBox.min = {Single(mLayerBorderClientBeginX), Single(mLayerBorderClientBeginY)};
    sa.mRamkaBox.max = {Single(mLayerBorderClientEndX), Single(mLayerBorderClientEndY)};
    // Reading a GL error also clears it, so an error from the set-up above is not taken for one
    // from the drawing.
    error = glGetError();
    sa.resizeScene();

    // Read once, so that the pausing of videos and the choice of pass agree within the frame even
    // if the clock starts in between.
    const bool atZero = clockAtZero(aGpuNum);
    const int32_t cur = updateRenderSlide(aGpuNum, aTime, atZero);
    // An out-of-range selection on the editor's context, or no slide at all:
    // nothing to draw and nothing to wait for.
    if (cur < 0) return true;
    // Cleared only when there is a slide to draw; the early return above leaves the flag raised
    // for a later frame.
    mWasResize = 0;
    // Context 1 always takes the edit pass. Context 0 takes it only while its clock stands at 0,
    // and otherwise the playback pass with transitions.
    if (aGpuNum != 1 && !atZero) return renderPlayback(aGpuNum, aTime, cur);
    return renderEdit(aGpuNum, aTime, cur, aSelection);
}

// Draws the current slide together with its transition. Each step's call stands before "&&
// result", so it runs even after an earlier step reported something not loaded; turning the
// operands round would skip drawing work.
bool TSlideContainer::renderPlayback(int32_t aGpuNum, double aTime, int32_t cur) {
    TSlidesAnimation& sa = *mSlideAnimation[size_t(aGpuNum)];
    const int count = Count();
    TSlide* previous = cur >= 1 ? mSlides[cur - 1] : nullptr;
    TSlide* current = mSlides[cur];
    TSlide* next = cur < count - 1 ? mSlides[cur + 1] : nullptr;
    const bool clip = useClipPlanes(cur);
    bool result =
        current->beforeRender(sa.slidePass(aGpuNum, clip, aTime - current->mBeginTime, current->mTimeLength));
    // The next slide is prepared ahead of its start, so its local time can be negative: beginning
    // at 4, it gets -1 at show time 3.
    if (next)
        result = next->beforeRender(
                     sa.slidePass(aGpuNum, clip, aTime - next->mBeginTime, next->GetTimeLength())) &&
                 result;
    if (aGpuNum == 0 && !isBookKind(current->mAnimation)) sa.choosedBackgroundRender(aGpuNum);
    result = sa.wasLoadTextures(current, next, count, aGpuNum, aTime) && result;
    result =
        sa.animation(previous, current, next, count, cur, aGpuNum, aTime - current->GetBeginTime()) && result;
    return result;
}

bool TSlideContainer::renderEdit(int32_t aGpuNum, double aTime, int32_t cur, bool aSelection) {
    TSlidesAnimation& sa = *mSlideAnimation[size_t(aGpuNum)];
    TSlide* slide = mSlides[cur];
    // Context 0 picks its slide by time, so edit mode applies only if that slide is also the
    // selected one.
    if (isLayerSlideEdit() && cur == mCurrentNum.load()) {
        TLayer* layer = getLayerSlideEdit();
        // No layer at the stored number means nothing to draw and nothing to wait for.
        if (!layer) return true;
        // Asked before drawing but not used to stop it: the layer is drawn either way, and the
        // result only reports whether the frame was complete.
        const bool result = layer->wasLoad(aTime, aGpuNum);
        if (aGpuNum == 1) layer->layerSlideSelectLayer(aGpuNum);
        layer->layerSlideRender(aGpuNum, aTime, sa.mBox, sa.mRamkaBox);
        if (aGpuNum == 1 && aSelection)
            if (auto* slideLayer = dynamic_cast<TLayerSlide*>(layer))
                if (TLayerSelected* gizmo = slideLayer->layerSlideGetSelection())
                    gizmo->render(sa.mBox, sa.mRamkaBox);
        return result;
    }
    // The drawn slide's own span; on context 1 it is the selected slide.
    const double local = aTime - slide->mBeginTime;
    const TRenderPass pass = sa.slidePass(aGpuNum, useClipPlanes(cur), local, slide->mTimeLength);
    // The same pass goes to beforeRender, renderSlide and afterRender, so the three see the same
    // time and clip setting. There must be no return between them, or afterRender would be missed.
    bool result = slide->beforeRender(pass);
    result = sa.wasLoad(aTime, slide, aGpuNum) && result;
    if (aGpuNum == 1) slide->SelectLayer(aGpuNum);
    if (aGpuNum == 0) sa.choosedBackgroundRender(0);
    result = slide->renderSlide(pass) && result;
    // Drawn after the slide so that the selection lies on top of it.
    if (aGpuNum == 1 && aSelection) {
        slide->renderSelected(aGpuNum, local);
        // Copied just before drawing, so the selection follows the slide's present camera setting.
        slide->mSelected->UseCamera = slide->UseCamera.load();
        slide->mSelected->render(sa.mBox, sa.mRamkaBox);
    }
    slide->afterRender(pass);
    return result;
}

bool TSlideContainer::renderIsReady(int32_t aGpuNum, double aTime, int32_t) {
    if (!IsGpu(aGpuNum)) return false;
    RenderGuard guard(mLock);
    // Only asks which slide would be drawn; unlike updateRenderSlide it stores no index and moves
    // no references, so a query does not disturb the next frame.
    const int32_t i = SlideForTime(aGpuNum, aTime);
    if (i < 0) return true;
    const int count = Count();
    TSlide* current = mSlides[i];
    TSlide* next = i < count - 1 ? mSlides[i + 1] : nullptr;
    TSlide* sel = getCurrentSlide();
    const double local = aTime - (sel ? sel->mBeginTime : 0);
    if (aGpuNum != 1 && !clockAtZero(aGpuNum)) {
        if (!current->wasLoad(local, aGpuNum)) return false;
        // Playback also needs the successor, since the transition shows both slides. The last
        // slide has none to wait for.
        return next ? next->wasLoad(local, aGpuNum) : true;
    }
    if (isLayerSlideEdit() && i == mCurrentNum.load()) {
        TLayer* layer = getLayerSlideEdit();
        return layer ? layer->wasLoad(aTime, aGpuNum) : true;
    }
    return current->wasLoad(local, aGpuNum) &&
           mSlideAnimation[size_t(aGpuNum)]->wasLoad(aTime, current, aGpuNum);
}

void TSlideContainer::resize(int32_t aGpuNum, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight,
                             int32_t aWindowWidth, int32_t aWindowHeight) {
    if (!IsGpu(aGpuNum)) return;
    RenderGuard guard(mLock);
    GpuWindowWidth[size_t(aGpuNum)] = aWindowWidth;
    GpuWindowHeight[size_t(aGpuNum)] = aWindowHeight;
    // Shared by both contexts, so it holds the window size of whichever was resized last.
    mWindowWidth = aWindowWidth;
    mWindowHeight = aWindowHeight;
    TSlidesAnimation& sa = *mSlideAnimation[size_t(aGpuNum)];
    sa.mScreenWidth = aWidth;
    sa.mScreenHeight = aHeight;
    sa.mScreenX = aX;
    sa.mScreenY = aY;
    mFirstRender = 1;
    mWasResize = 1;
    // Remembered per context so that render() can size the slides again when the other context
    // drew in between.
    mContextViewport[size_t(aGpuNum)] = {true, aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight};
    sizeSlidesFor(aGpuNum);
}

void TSlideContainer::sizeSlidesFor(int32_t aGpuNum) {
    const TContextViewport& v = mContextViewport[size_t(aGpuNum)];
    // A context that was never resized has no viewport to give. The slides keep their sizes and
    // mSlidesSizedFor stays as it was, so the next frame tries again.
    if (!v.Known) return;
    mSlidesSizedFor = aGpuNum;
    for (TSlide* s : mSlides)
        s->resize(v.X, v.Y, v.Width, v.Height, v.WindowWidth, v.WindowHeight);
}

bool TSlideContainer::ReadySlideForSaveCurrentFrame(int32_t mGpuNum) {
    TSlide* slide = getCurrentRenderSlide2();
    // No drawn slide, and below no texture group, means nothing to wait for, so the answer is
    // true.
    if (!slide || !IsGpu(mGpuNum)) return true;
    TTextureContainerGroup* group = TextureContainerGroups[size_t(mGpuNum)];
    if (!group) return true;
    for (TLayer* l : slide->Layers()) {
        auto* video = dynamic_cast<TLayerVideo*>(l);
        if (!video || video->mMaxLength <= 0) continue;
        // Divides the time of the last decoded frame by the play speed, to compare it with the
        // time the layer last asked for. A frame at 12 with speed 2 gives 6: asked for 6.5 it is
        // close enough, asked for 12 it is more than 5 away. A negative value also counts as not
        // ready, and one such layer decides for the slide.
        const double v = group->GetLastTimeForVideoID(video->mTextureId[mGpuNum]) / video->playSpeed();
        if (v < 0 || std::fabs(video->LastTimeFromUpdateGeometry - v) > 5.0) return false;
    }
    return true;
}

void TSlideContainer::UpdatePathList() {
    TTextureContainerGroup* group = TextureContainerGroups[0];
    if (!group) return;
    group->PathList.clear();
    auto add = [group](const QString& path) {
        // Lower case makes paths that differ only in case count as one file; empty paths are left
        // out.
        const QString lower = path.toLower();
        if (!lower.isEmpty() && !group->PathList.contains(lower)) group->PathList.append(lower);
    };
    for (TSlide* s : mSlides)
        for (TLayer* l : s->Layers()) {
            // The name is tested before the class, so an image layer under another name is not
            // listed.
            if (l->name == QLatin1String("image")) {
                if (auto* image = dynamic_cast<TLayerImage*>(l)) {
                    const QString path = group->getPath(image->mTextureId[0]);
                    TEffectsAndCropData data;
                    // Such a path packs the file name together with other data, so it is parsed
                    // and only the name inside is listed. If parsing fails, nothing is added.
                    if (path.startsWith(QLatin1String("*IMAGEDATA*")) && data.LoadFromString(path))
                        add(data.FileName);
                }
            } else if (l->name == QLatin1String("video")) {
                if (auto* video = dynamic_cast<TLayerVideo*>(l)) add(group->getPath(video->mTextureId[0]));
            }
        }
}
