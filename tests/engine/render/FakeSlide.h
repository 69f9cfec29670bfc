#pragma once
// A slide for compositor tests: it fills the screen box with one solid colour
// at the slide plane (z = -5), at the global alpha it had when its geometry
// was last prepared, and records every hook the compositor calls.

#include "AnimatableSlide.h"
#include "GLExtensions.h"

#include <array>
#include <string>
#include <vector>

namespace wctest {

struct SlideCall {
    std::string what; // "render", "before", "transition"
    bool clip = false;
    int32_t mode = 0; // render mode handed to beforeRender
    double time = 0, begin = 0, end = 0;
    double alpha = 1; // global alpha at the call
};

class FakeSlide : public TAnimatableSlide {
public:
    FakeSlide(int r, int g, int b) : colour{r, g, b} {}

    std::array<int, 3> colour;
    double timeLength = 3, animationLength = 1, beginTime = 0;
    TSlideAnimation kind = saEmpty;
    int32_t gradient = -1, brush = -1;
    std::array<double, 4> params{};
    bool loaded = true;
    bool paint = true;
    // Shaded: black at the top left, red towards the right, green towards
    // the bottom (blue as `colour`), so every pixel of the slide differs from
    // its neighbours.
    bool shaded = false;
    bool clipPlanes = false;
    // Off: drawn like the program's picture layers, without the depth test,
    // so that a second slide at the same depth is not hidden by the first.
    bool depthTest = true;
    double globalAlpha = 1, geometryAlpha = 1;
    std::vector<SlideCall> calls;

    int count(const std::string& what) const {
        int n = 0;
        for (const SlideCall& c : calls)
            n += c.what == what;
        return n;
    }

    bool wasLoad(double, int32_t) override { return loaded; }
    bool useClipPlanes() override { return clipPlanes; }
    void setGlobalAlpha(double a) override { globalAlpha = a; }
    bool beforeRender(const TRenderPass& pass) override {
        calls.push_back(
            {"before", pass.clip, pass.mode, pass.time, pass.beginTime, pass.endTime, globalAlpha});
        geometryAlpha = globalAlpha;
        return loaded;
    }
    bool renderSlide(const TRenderPass& pass) override {
        calls.push_back({"render", pass.clip, 0, pass.time, pass.beginTime, pass.endTime, globalAlpha});
        const TAABB2& box = pass.screenBox;
        if (paint) {
            glext::glActiveTextureARB(GL_TEXTURE1);
            glDisable(GL_TEXTURE_2D);
            glext::glActiveTextureARB(GL_TEXTURE0);
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            const bool depth = glIsEnabled(GL_DEPTH_TEST);
            if (!depthTest) glDisable(GL_DEPTH_TEST);
            const float a = float(geometryAlpha), b = colour[2] / 255.f;
            const auto corner = [&](float x, float y, float right, float down) {
                if (shaded) glColor4f(right, down, b, a);
                glVertex3f(x, y, -5);
            };
            glColor4f(colour[0] / 255.f, colour[1] / 255.f, b, a);
            glBegin(GL_QUADS);
            corner(box.min.x, box.min.y, 0, 0);
            corner(box.max.x, box.min.y, 1, 0);
            corner(box.max.x, box.max.y, 1, 1);
            corner(box.min.x, box.max.y, 0, 1);
            glEnd();
            glDisable(GL_BLEND);
            if (depth) glEnable(GL_DEPTH_TEST);
            glColor4f(1, 1, 1, 1);
        }
        geometryAlpha = 1;
        return loaded;
    }
    void renderTransitionSlide(const TRenderPass& pass) override {
        calls.push_back({"transition", pass.clip, 0, pass.time, pass.beginTime, pass.endTime, globalAlpha});
    }

    double GetTimeLength() const override { return timeLength; }
    double GetBeginTime() const override { return beginTime; }
    double GetAnimationLength() const override { return animationLength; }
    TSlideAnimation GetAnimation() const override { return kind; }
    double GetAnimationParam(int32_t n) const override { return n >= 0 && n < 4 ? params[size_t(n)] : 0; }
    int32_t GetGradientNum() const override { return gradient; }
    int32_t GetBrushNum() const override { return brush; }
    void SetGradientNum(int32_t n) override { gradient = n; }
    void SetBrushNum(int32_t n) override { brush = n; }
    // Linear easing: the eased progress equals the raw progress.
    TRynEasingMode GetMode() const override { return em_Linear; }
    TRynDirectionMode GetDirection() const override { return em_DirectionForward; }
    int32_t GetDirectionMultiNumber() const override { return 1; }
};

} // namespace wctest
