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

TSlide::~TSlide() = default;

void TSlide::ClearTransitionSlide() {
    mTransitionSlidePath.clear();
    mTransitionSlide.reset();
}

bool TSlide::wasLoad(double aTime, int32_t aGpuNum) {
    bool ready = mTransitionSlide ? mTransitionSlide->wasLoad(aTime, aGpuNum) : true;
    for (TLayer* l : Layers()) {
        if (!ready) break;
        ready = l->wasLoad(aTime, aGpuNum);
    }
    return ready;
}

bool TSlide::beforeRender(int32_t Transition, bool aUseClipPlanes, int32_t aJustRenderToTexture,
                          int32_t aGpuNum, void* aHdc, double aTime, double aBeginTime, double aEndTime,
                          double aBeginAnimationTime, TAABB2& screenBox, TAABB2& ramkaBox) {
    if (aGpuNum == 0 || aGpuNum == 1)
        mSlideAnimation[size_t(aGpuNum)]->mJustRenderToTexture = aJustRenderToTexture;
    return TSlideRender::beforeRender(Transition, aUseClipPlanes, aJustRenderToTexture, aGpuNum, aHdc, aTime,
                                      aBeginTime, aEndTime, aBeginAnimationTime, screenBox, ramkaBox);
}

bool TSlide::renderSlide(int32_t, TAnimatableSlide*, TAnimatableSlide*, bool aUseClipPlanes, int32_t aGpuNum,
                         void* aHdc, double aTime, double, double, double, TAABB2& screenBox, TAABB2&) {
    if (aUseClipPlanes) beginClipPlanes(aGpuNum, screenBox);
    if (!mLayerCameraWithBackground) renderBackgrounds(aGpuNum, aHdc);
    // On the editor's context the cameras apply only in camera view.
    const bool cameras = UseCamera.load() || aGpuNum == 0;
    const std::vector<TLayer*> layers = Layers();
    int pushed = 0;
    if (cameras)
        for (TLayer* l : layers)
            if (l->name == QLatin1String("camera")) {
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                ++pushed;
                l->render(aGpuNum, aHdc);
            }
    if (mLayerCameraWithBackground) renderBackgrounds(aGpuNum, aHdc);
    for (TLayer* l : layers)
        if (l->Visible && !IsBackgroundKind(l->name) && l->name != QLatin1String("ramka") &&
            l->name != QLatin1String("camera"))
            l->renderAllLayer(aGpuNum, Single(aTime), aHdc);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < pushed; ++i)
        glPopMatrix();
    if (aUseClipPlanes) endClipPlanes(aGpuNum);
    return true;
}

void TSlide::renderTransitionSlide(TAnimatableSlide* PrevSlide, TAnimatableSlide* NextSlide,
                                   bool aUseClipPlanes, int32_t aGpuNum, void* aHdc, double aTime, double,
                                   double, TAABB2& screenBox, TAABB2& ramkaBox) {
    TSlide* T = mTransitionSlide.get();
    if (!T) return;
    T->mBeginTime = mBeginTime + mTimeLength - mAnimationLength;
    T->mAnimationLength = 0;
    T->mTimeLength = mAnimationLength;
    const double b = T->mBeginTime - mBeginTime;
    const double e = T->mBeginTime + T->mTimeLength - mBeginTime;
    const int32_t mode =
        aGpuNum == 0 || aGpuNum == 1 ? mSlideAnimation[size_t(aGpuNum)]->mJustRenderToTexture : 0;
    if (T->beforeRender(2, aUseClipPlanes, mode, aGpuNum, aHdc, aTime, b, e, T->mBeginTime, screenBox,
                        ramkaBox))
        T->renderSlide(2, PrevSlide, NextSlide, aUseClipPlanes, aGpuNum, aHdc, aTime, b, e, T->mBeginTime,
                       screenBox, ramkaBox);
}

void TSlide::ReleaseAll() {
    TSlideRender::ReleaseAll();
    mSlideAnimation[0]->Release(0);
    mSlideAnimation[1]->Release(1);
}

void TSlide::Copy(const TSlideRender* el, bool CopySettings, bool CopyLayers, bool ReleaseOldTexture) {
    if (el == this) return;
    TSlideRender::Copy(el, CopySettings, CopyLayers, ReleaseOldTexture);
    if (!CopySettings) return;
    const auto* src = dynamic_cast<const TSlide*>(el);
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
    for (auto& a : mSlideAnimation) {
        a->mScreenWidth = aWidth;
        a->mScreenHeight = aHeight;
        a->mScreenX = aX;
        a->mScreenY = aY;
    }
}

void TSlide::AddRef(int32_t aGpuNum) {
    TSlideRender::AddRef(aGpuNum);
    if (aGpuNum == 0 || aGpuNum == 1) mSlideAnimation[size_t(aGpuNum)]->AddRef(aGpuNum);
    if (mTransitionSlide) mTransitionSlide->AddRef(aGpuNum);
}

void TSlide::Release(int32_t aGpuNum) {
    TSlideRender::Release(aGpuNum);
    if (aGpuNum == 0 || aGpuNum == 1) mSlideAnimation[size_t(aGpuNum)]->Release(aGpuNum);
    if (mTransitionSlide) mTransitionSlide->Release(aGpuNum);
}

void TSlide::updateSlideRef(TAnimatableSlide*, TAnimatableSlide* NextSlide) {
    if (!mTransitionSlide) return;
    for (TLayer* l : mTransitionSlide->Layers())
        if (l->name == QLatin1String("slide")) l->layerSlideSetSlide(this, NextSlide);
}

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
