/*
 * Supplies the neutral answers of a slide or layer whose kind overrides nothing: zero times, no
 * transition, linear forward easing, and -1 for numbers that are not set. No state is kept here,
 * so a kind overrides the hooks it needs.
 */
#include "AnimatableSlide.h"

bool TAnimatableSlide::wasLoad(double, int32_t) {
    return false;
}

bool TAnimatableSlide::useClipPlanes() {
    return false;
}

void TAnimatableSlide::setGlobalAlpha(double) {}

// False tells the caller not to go on drawing, so a kind that overrides only renderSlide still
// reports a stop here.
bool TAnimatableSlide::beforeRender(const TRenderPass&) {
    return false;
}

void TAnimatableSlide::afterRender(const TRenderPass&) {}

bool TAnimatableSlide::renderSlide(const TRenderPass&) {
    return false;
}

void TAnimatableSlide::renderTransitionSlide(const TRenderPass&) {}

double TAnimatableSlide::GetTimeLength() const {
    return 0.0;
}

double TAnimatableSlide::GetBeginTime() const {
    return 0.0;
}

// The value is dropped: after SetBeginTime(5) the base GetBeginTime still answers 0.
void TAnimatableSlide::SetBeginTime(double) {}

double TAnimatableSlide::GetAnimationLength() const {
    return 0.0;
}

TSlideAnimation TAnimatableSlide::GetAnimation() const {
    return saEmpty;
}

QString TAnimatableSlide::GetAnimationString() const {
    return QString();
}

double TAnimatableSlide::GetAnimationParam(int32_t) const {
    return 0.0;
}

int32_t TAnimatableSlide::GetGradientNum() const {
    return -1;
}

int32_t TAnimatableSlide::GetBrushNum() const {
    return -1;
}

void TAnimatableSlide::SetGradientNum(int32_t) {}

void TAnimatableSlide::SetBrushNum(int32_t) {}

TRynEasingMode TAnimatableSlide::GetMode() const {
    return em_Linear;
}

TRynDirectionMode TAnimatableSlide::GetDirection() const {
    return em_DirectionForward;
}

int32_t TAnimatableSlide::GetDirectionMultiNumber() const {
    return -1;
}
