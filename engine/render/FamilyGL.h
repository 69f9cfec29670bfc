#pragma once
// GL steps the transition families share: the full-screen quad, the render
// texture passes and the texture-unit set-ups they are built from.

#include "GLExtensions.h"
#include "GeometryAnimationQuads.h"
#include "SlideAnimation.h"

#include <algorithm>
#include <array>

class TTexture;

namespace families {

// Counts read from a slide's parameters are bounded so a damaged or edited
// value cannot stall the render thread.
constexpr int kMaxCount = 256;

// The full-screen quad at index 15 of the geometry animations.
inline TGeometryAnimationAlpha* alphaQuad(TSlidesAnimation& sa) {
    return static_cast<TGeometryAnimationAlpha*>(sa.mAnimations.GetItems(15));
}
inline void buildAlphaQuad(TSlidesAnimation& sa) {
    alphaQuad(sa)->createGeometry(sa.mBox, sa.tw(), sa.th(), sa.tw(), sa.th(), 0);
}

inline void depth(bool on) {
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// Texturing off on unit `unit`, unit 0 active again.
inline void unitOff(GLenum unit) {
    glext::glActiveTextureARB(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
}

// texture bound on unit 0 in `mode`, unit 1 off.
inline void bindUnit0(TTexture& texture, GLint mode) {
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    texture.bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

// GL_COMBINE on the active unit: RGB by `rgb` over sources s0..s2 (colour
// operands; the third of an interpolation takes its alpha), alpha by `alpha`
// over a0..a2 (alpha operands).
inline void combine(GLint rgb, GLint s0, GLint s1, GLint s2, GLint alpha, GLint a0, GLint a1, GLint a2) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, rgb);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, s0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, s1);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, s2);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, rgb == GL_INTERPOLATE ? GL_SRC_ALPHA : GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alpha);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, a0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, a1);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, a2);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
}

// Textures are allocated with the largest anisotropy (and pictures with
// mipmaps), which pays where a picture shows at a slant or shrunk. Drawn at
// the screen's own scale, or magnified both ways, a texture shows its level 0
// filtered bilinearly whatever it asks for, while a software rasteriser
// takes its slow anisotropic and mipmap paths for every fragment. Within the
// scope the given textures (GL names; 0 is skipped) sample bilinearly from
// level 0 without anisotropy; their own filtering returns at its end.
class TPlainSampling {
public:
    TPlainSampling(std::initializer_list<GLuint> textures);
    ~TPlainSampling();
    TPlainSampling(const TPlainSampling&) = delete;
    TPlainSampling& operator=(const TPlainSampling&) = delete;

private:
    struct TSaved {
        GLuint id = 0;
        GLfloat anisotropy = 1;
        GLint minFilter = GL_LINEAR;
    };
    void apply(bool restore);
    std::array<TSaved, 3> mSaved{};
};

enum class TSlideOf { Out, In };
// What a render texture holds where its slide is missing, and whether the
// flat background goes under a present slide.
enum class TFill {
    FlatUnder,         // the flat background, then the slide
    FlatInstead,       // the slide, or the flat background without one
    Cleared,           // the slide, or nothing
    BackgroundInstead, // the slide, or the (non-flat) transition background
};

// One slide of the frame drawn into texture (cleared first); sets f.result.
void fillTexture(TSlidesAnimation& sa, TTransitionFrame& f, TTexture& texture, TSlideOf side, TFill fill);
// The current slide drawn without any transition effect.
void drawPlainly(TSlidesAnimation& sa, TTransitionFrame& f);
// A counted parameter: trunc(value) + add, within 0 .. kMaxCount (a value
// that is not a number counts 0).
int countOf(double value, int add);

} // namespace families
