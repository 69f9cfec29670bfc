#pragma once
// The slide of a show: a slide renderer with its own pair of transition
// compositors (one per GPU context) and, optionally, a transition slide made
// in the transition editor that plays over the outgoing transition instead
// of a built-in effect; its "slide" layers show this slide and the next.
// It also fixes the order in which a slide's layers are drawn.

#include "SlideRender.h"

#include <array>
#include <memory>
#include <vector>

class TLayerBackground;
class TSlidesAnimation;

class TSlide : public TSlideRender {
public:
    TSlide();
    ~TSlide() override;

    std::unique_ptr<TSlide> mTransitionSlide;
    QString mTransitionSlidePath;
    std::array<std::unique_ptr<TSlidesAnimation>, 2> mSlideAnimation;
    // Black and mid-grey backgrounds made with the slide.
    std::array<std::unique_ptr<TLayerBackground>, 2> mBackgroundLayer;

    void ClearTransitionSlide();
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    bool beforeRender(const TRenderPass& pass) override;
    bool renderSlide(const TRenderPass& pass) override;
    // Plays the transition slide over the last mAnimationLength seconds of
    // this slide's own time.
    void renderTransitionSlide(const TRenderPass& pass) override;
    void ReleaseAll() override;
    void Copy(const TSlideRender* el, bool CopySettings, bool CopyLayers, bool ReleaseOldTexture) override;
    void resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                int32_t aWindowHeight) override;
    void AddRef(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    // Hands this slide and NextSlide to the transition slide's "slide" layers.
    void updateSlideRef(TAnimatableSlide* PrevSlide, TAnimatableSlide* NextSlide);
    // Chains the begin times of this slide's "slide" layers.
    void updateSlideTime();
};

using TSlides = std::vector<TSlide*>;
