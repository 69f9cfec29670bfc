/*
 * Draws a slide's layers in a fixed order and keeps its two compositors and its optional
 * transition slide in step with it. Loading, reference counting and copying go to the base class
 * and then on to the transition slide. For a frame, beforeRender stores the render mode in the
 * context's compositor, renderSlide draws backgrounds, cameras and remaining layers, and
 * renderTransitionSlide reads that stored mode back for the nested slide. beforeRender therefore
 * has to come first.
 */
#include "Slide.h"

#include "Layer.h"
#include "LayerBackground.h"
#include "SlideAnimation.h"

#include <GL/gl.h>

TSlide::TSlide() {
    mSlideAnimation[0] = std::make_unique<TSlidesAnimation>();
    mSlideAnimation[1] = std::make_unique<TSlidesAnimation>();
    mBackgroundLayer[0] = std::make_unique<TLayerBackground>();
    mBackgroundLayer[0]->setColor({0, 0, 0});
    mBackgroundLayer[1] = std::make_unique<TLayerBackground>();
    mBackgroundLayer[1]->setColor({0.5f, 0.5f, 0.5f});
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
TSlide::~TSlide() = default;

void TSlide::ClearTransitionSlide() {
    mTransitionSlidePath.clear();
    mTransitionSlide.reset();
}

// The first part that is not ready ends the check, so the layers after it are not asked in this
// call. A slide without layers or transition slide is ready.
bool TSlide::wasLoad(double aTime, int32_t aGpuNum) {
    bool ready = mTransitionSlide ? mTransitionSlide->wasLoad(aTime, aGpuNum) : true;
    for (TLayer* l : Layers()) {
        if (!ready) break;
        ready = l->wasLoad(aTime, aGpuNum);
    }
    return ready;
}

bool TSlide::beforeRender(const TRenderPass& pass) {
    if (IsGpu(pass.gpu)) mSlideAnimation[size_t(pass.gpu)]->mJustRenderToTexture = pass.mode;
    return TSlideRender::beforeRender(pass);
}

bool TSlide::renderSlide(const TRenderPass& pass) {
    const int32_t gpu = pass.gpuNum();
    if (pass.clip) beginClipPlanes(gpu, pass.screenBox);
    // Drawn before the camera matrices, the backgrounds stay still while the camera moves; the
    // other call, after the cameras, makes them move with it.
    if (!mLayerCameraWithBackground) renderBackgrounds(gpu);
    // On the editor's context the cameras apply only in camera view.
    const bool cameras = UseCamera.load() || pass.gpu == TGpu::Player;
    const std::vector<TLayer*> layers = Layers();
    int pushed = 0;
    if (cameras)
        for (TLayer* l : layers)
            if (l->name == QLatin1String("camera")) {
                glMatrixMode(GL_MODELVIEW);
                // Each push copies the current matrix, so several cameras add up. `pushed` counts
                // them for the matching pops.
                glPushMatrix();
                ++pushed;
                l->render(gpu);
            }
    if (mLayerCameraWithBackground) renderBackgrounds(gpu);
    for (TLayer* l : layers)
        if (l->Visible && !IsBackgroundKind(l->name) && l->name != QLatin1String("ramka") &&
            l->name != QLatin1String("camera"))
            l->renderAllLayer(gpu, Single(pass.time));
    // A layer may leave another matrix stack selected, and the pops must hit the modelview stack.
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < pushed; ++i)
        glPopMatrix();
    if (pass.clip) endClipPlanes(gpu);
    return true;
}

// Fits the transition slide into the end of this one. For a slide that begins at 10, lasts 8 and
// has a transition of 2, T begins at 16 and lasts 2, and the inner pass spans 6 to 8 in this
// slide's local time.
void TSlide::renderTransitionSlide(const TRenderPass& pass) {
    TSlide* T = mTransitionSlide.get();
    if (!T) return;
    T->mBeginTime = mBeginTime + mTimeLength - mAnimationLength;
    // T gets no transition of its own, so its whole length is available for playing.
    T->mAnimationLength = 0;
    T->mTimeLength = mAnimationLength;
    TRenderPass inner = pass;
    inner.beginTime = T->mBeginTime - mBeginTime;
    inner.endTime = T->mBeginTime + T->mTimeLength - mBeginTime;
    inner.beginAnimationTime = T->mBeginTime;
    inner.mode = IsGpu(pass.gpu) ? mSlideAnimation[size_t(pass.gpu)]->mJustRenderToTexture : 0;
    if (T->beforeRender(inner)) T->renderSlide(inner);
}

void TSlide::ReleaseAll() {
    TSlideRender::ReleaseAll();
    mSlideAnimation[0]->Release(0);
    mSlideAnimation[1]->Release(1);
}

void TSlide::Copy(const TSlideRender* el, bool CopySettings, bool CopyLayers, bool ReleaseOldTexture) {
    // Copying onto itself would delete the transition slide below before it could be read.
    if (el == this) return;
    TSlideRender::Copy(el, CopySettings, CopyLayers, ReleaseOldTexture);
    if (!CopySettings) return;
    const auto* src = dynamic_cast<const TSlide*>(el);
    // The old transition slide goes even when the source is not a TSlide or has none, so the
    // settings never mix two slides. The new one is a deep copy; nothing is shared with the
    // source.
    ClearTransitionSlide();
    if (!src) return;
    mTransitionSlidePath = src->mTransitionSlidePath;
    if (src->mTransitionSlide) {
        mTransitionSlide = std::make_unique<TSlide>();
        mTransitionSlide->Copy(src->mTransitionSlide.get(), true, true, ReleaseOldTexture);
    }
}

void TSlide::resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                    int32_t aWindowHeight) {
    TSlideRender::resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
    // Just stores the numbers, without GL calls, as this may run outside the render thread;
    // resizeScene turns them into the world box.
    for (auto& a : mSlideAnimation) {
        a->mScreenWidth = aWidth;
        a->mScreenHeight = aHeight;
        a->mScreenX = aX;
        a->mScreenY = aY;
    }
}

void TSlide::AddRef(int32_t aGpuNum) {
    TSlideRender::AddRef(aGpuNum);
    if (IsGpu(aGpuNum)) mSlideAnimation[size_t(aGpuNum)]->AddRef(aGpuNum);
    if (mTransitionSlide) mTransitionSlide->AddRef(aGpuNum);
}

void TSlide::Release(int32_t aGpuNum) {
    TSlideRender::Release(aGpuNum);
    if (IsGpu(aGpuNum)) mSlideAnimation[size_t(aGpuNum)]->Release(aGpuNum);
    if (mTransitionSlide) mTransitionSlide->Release(aGpuNum);
}

void TSlide::updateSlideRef(TAnimatableSlide*, TAnimatableSlide* NextSlide) {
    if (!mTransitionSlide) return;
    for (TLayer* l : mTransitionSlide->Layers())
        if (l->name == QLatin1String("slide")) l->layerSlideSetSlide(this, NextSlide);
}

// Overlaps neighbouring "slide" layers by the transition between them. Two adjacent ones with
// lengths 5 and 4 and a transition of 1 begin at 0 and 4, and t ends at 8. Without such a layer
// nothing changes.
void TSlide::updateSlideTime() {
    const std::vector<TLayer*> layers = Layers();
    size_t first = 0;
    while (first < layers.size() && layers[first]->name != QLatin1String("slide"))
        ++first;
    if (first == layers.size()) return;
    layers[first]->SetBeginTime(0);
    double t = layers[first]->GetTimeLength();
    for (size_t i = first + 1; i < layers.size(); ++i) {
        if (layers[i]->name != QLatin1String("slide")) continue;
        layers[i]->SetBeginTime(t - layers[i - 1]->GetAnimationLength());
        t = layers[i]->GetBeginTime() + layers[i]->GetTimeLength();
    }
}
