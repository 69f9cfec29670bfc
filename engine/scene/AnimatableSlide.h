#pragma once
// The common base of slides and layers: a list that owns its items (a slide's
// items are its layers) and carries an identity and the virtual time,
// transition and render hooks through which the renderer drives a slide or a
// layer without knowing its kind. The base answers "nothing to do" everywhere.
//
// aGpuNum is the GPU context: 0 the main player, 1 the slide editor's
// preview (TGpu). Times are seconds.

#include "ObjectList.h"
#include "RenderPass.h"
#include "RynEasing.h"
#include "SimpleTypes.h"

#include <QString>

#include <cstdint>

class TAnimatableSlide : public TObjectList<TAnimatableSlide> {
public:
    TAnimatableSlide() = default;
    ~TAnimatableSlide() override = default;

    // Assigned by the owner (slide container or slide); −1 until then.
    int32_t ID = -1;

    // Whether everything the object needs on that context is loaded for aTime;
    // the renderer skips drawing a frame while it is false. A kind that draws
    // anything must override it.
    virtual bool wasLoad(double aTime, int32_t aGpuNum);
    virtual bool useClipPlanes();
    virtual void setGlobalAlpha(double aAlpha);
    // Per-frame preparation around drawing at pass.time, over the span
    // pass.beginTime..pass.endTime, in pass.mode. Returns whether drawing may
    // go on.
    virtual bool beforeRender(const TRenderPass& pass);
    virtual void afterRender(const TRenderPass& pass);
    // Draws the object.
    virtual bool renderSlide(const TRenderPass& pass);
    // Draws the object's own transition into the next one (a transition slide).
    virtual void renderTransitionSlide(const TRenderPass& pass);

    // The object's time span and its transition into the next one.
    virtual double GetTimeLength() const;
    virtual double GetBeginTime() const;
    virtual void SetBeginTime(double value);
    virtual double GetAnimationLength() const;
    virtual TSlideAnimation GetAnimation() const;
    virtual QString GetAnimationString() const;
    virtual double GetAnimationParam(int32_t num) const;
    virtual int32_t GetGradientNum() const;
    virtual int32_t GetBrushNum() const;
    virtual void SetGradientNum(int32_t num);
    virtual void SetBrushNum(int32_t num);
    // The easing of that transition, fed to TRynEasing::CallValue.
    virtual TRynEasingMode GetMode() const;
    virtual TRynDirectionMode GetDirection() const;
    virtual int32_t GetDirectionMultiNumber() const;
};
