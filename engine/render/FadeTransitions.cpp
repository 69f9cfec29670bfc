// Fades and the layered-mesh families: the fade by slide alpha, the
// cross-fade of two render textures, the roll and page, and the explosions.
#include "TransitionFamilies.h"

#include "AnimatableSlide.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationTiles.h"
#include "SlideAnimation.h"

void DrawFadeBySlideAlpha(TSlidesAnimation& sa, TTransitionFrame& f) {
    // Each slide rebuilds its geometry at its fade alpha for this frame and
    // carries alpha 1 again afterwards.
    if (f.outgoing) {
        f.outgoing->setGlobalAlpha(1 - f.p);
        f.result = f.outgoing->beforeRender(sa.outgoingPass(f, f.outgoing));
        f.outgoing->setGlobalAlpha(1);
    }
    if (f.incoming) {
        f.incoming->setGlobalAlpha(f.p);
        f.result = sa.beforeRenderNextSlide(f.CurrentSlide, f.NextSlide, f.aGpuNum, f.aTime);
        f.incoming->setGlobalAlpha(1);
    }
    if (f.outgoing) sa.outgoingDraw(f);
    if (f.incoming) sa.incomingDraw(f);
}

namespace {

// Filtering of the bound texture: nearest, or the filters it was made with.
void sampleNearest(const TTexture& texture, bool nearest) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GLint(texture.mMinFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GLint(texture.mMagFilter));
}

} // namespace

void DrawCrossFade(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        sa.outgoingToTexture(f, sa.mFirstRenderTexture);
        sa.incomingToTexture(f, sa.mSecondRenderTexture);
    }
    if (sa.mJustRenderToTexture == 1) return;
    TGeometryAnimation* quad = sa.mAnimations.GetItems(15);
    quad->createGeometry(sa.mBox, sa.tw(), sa.th(), sa.tw(), sa.th(), 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // When the slides were drawn at the viewport's own size every pixel
    // centre meets a texel centre, where linear filtering returns the texel
    // itself: nearest sampling gives the same frame for a fraction of the
    // filtering, most of a frame's cost on a software rasteriser.
    const bool nearest = sa.renderTexturesAtViewportSize();
    glext::glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    sa.mFirstRenderTexture.bind();
    if (nearest) sampleNearest(sa.mFirstRenderTexture, true);
    // Unit 1 mixes: second texture x p + first texture x (1 - p), colour and alpha.
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    sa.mSecondRenderTexture.bind();
    if (nearest) sampleNearest(sa.mSecondRenderTexture, true);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
    const GLfloat p = GLfloat(f.p);
    const GLfloat constant[4] = {p, p, p, p};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    quad->render(f.aGpuNum);
    if (nearest) sampleNearest(sa.mSecondRenderTexture, false);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    if (nearest) sampleNearest(sa.mFirstRenderTexture, false);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void DrawRollAndPage(TSlidesAnimation& sa, TTransitionFrame& f) {
    sa.renderGeometryTransitionLayered(f, false);
}

namespace {

void explosion(TSlidesAnimation& sa, TTransitionFrame& f, bool assemble) {
    // The mesh is shared by both explosions: its direction is set every frame.
    static_cast<TGeometryAnimationExplosion*>(sa.mAnimations.GetItems(17))->mReverse = assemble;
    sa.renderGeometryTransitionLayered(f, assemble);
}

} // namespace

void DrawExplosionOut(TSlidesAnimation& sa, TTransitionFrame& f) {
    explosion(sa, f, false);
}

void DrawExplosionIn(TSlidesAnimation& sa, TTransitionFrame& f) {
    explosion(sa, f, true);
}
