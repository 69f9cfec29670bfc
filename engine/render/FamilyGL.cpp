/*
 * Draws one side of a transition into a render texture through the animation's FBO, or the current
 * slide without a transition into f.result, and bounds counts. In a texture pass the background
 * goes down before the slide, so the slide ends on top. TPlainSampling saves and changes texture
 * filtering when constructed and puts it back when destroyed, both through apply(), so the same GL
 * context must be current at both ends.
 */
#include "FamilyGL.h"

#include "AnimatableSlide.h"

#include <cmath>

namespace families {

void fillTexture(TSlidesAnimation& sa, TTransitionFrame& f, TTexture& texture, TSlideOf side, TFill fill) {
    TAnimatableSlide* slide = side == TSlideOf::Out ? f.outgoing : f.incoming;
    sa.mFBO.beforeRenderToTexture(&texture, sa.mScreenWidth, sa.mScreenHeight, true);
    if (fill == TFill::FlatUnder || (!slide && fill == TFill::FlatInstead))
        sa.renderBackgroundFlat(f.aGpuNum);
    if (!slide && fill == TFill::BackgroundInstead) sa.renderBackground(f.aGpuNum);
    if (slide) {
        if (side == TSlideOf::Out)
            sa.outgoingDraw(f);
        else
            sa.incomingDraw(f);
    }
    sa.mFBO.afterRenderToTexture(&texture);
}

void drawPlainly(TSlidesAnimation& sa, TTransitionFrame& f) {
    f.result = f.CurrentSlide->renderSlide(sa.outgoingPass(f, f.CurrentSlide));
}

TPlainSampling::TPlainSampling(std::initializer_list<GLuint> textures) {
    size_t n = 0;
    // Zero names take no slot; non-zero names beyond the three slots are left as they are.
    for (GLuint id : textures)
        if (id && n < mSaved.size()) mSaved[n++].id = id;
    apply(false);
}

TPlainSampling::~TPlainSampling() {
    apply(true);
}

void TPlainSampling::apply(bool restore) {
    // apply() binds the textures in turn, so the caller's binding on the active unit is put back
    // last.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (TSaved& s : mSaved) {
        if (!s.id) continue;
        glBindTexture(GL_TEXTURE_2D, s.id);
        if (!restore) {
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &s.anisotropy);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
        }
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, restore ? s.anisotropy : 1.f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, restore ? s.minFilter : GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

int countOf(double value, int add) {
    if (std::isnan(value)) return 0;
    // Clamping before the addition keeps the cast to int in range: 3.9 with add 1 gives 4, -5 with
    // add 1 gives 0.
    const double n = std::trunc(std::clamp(value, -1e6, 1e6)) + add;
    return int(std::clamp(n, 0.0, double(kMaxCount)));
}

} // namespace families
