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

// Clears the target's colour within the viewport, as a render texture is
// cleared before its pass, whatever the frame drew there already (the
// transition background, an attempt at a frame that is drawn again).
void clearViewportAsATexture(const GLint (&viewport)[4]) {
    GLint scissorBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

// The incoming slide drawn into the second render texture, then the outgoing
// one straight into the target, as a frame buffer without depth would take
// it (the render textures have none), and that texture blended over it at
// the fade's progress: one offscreen pass and one clear fewer than mixing two
// textures, the same picture to one unit of rounding. The target keeps alpha
// 1 inside the viewport, as the mix of two opaque textures gives.
//
// The texture pass comes first so that the target's clear, the outgoing
// slide and the blend follow one another with no other frame buffer between
// them: a tiled rasteriser then finishes each tile of the target in one go
// instead of writing the whole target out and reading it back for the blend.
// Where the target is a frame buffer object the outgoing slide and the blend
// go through a view of its colour buffer alone: the fade neither tests nor
// writes the target's depth, and no depth clear follows it. On the window's
// frame buffer the depth test passes everything instead, and the depth is
// cleared afterwards.
void crossFadeOverOutgoing(TSlidesAnimation& sa, TTransitionFrame& f, const TGeometryAnimation& quad,
                           const GLint (&viewport)[4]) {
    sa.mFBO.beforeRenderToTexture(&sa.mSecondRenderTexture, sa.mScreenWidth, sa.mScreenHeight, true);
    if (f.incoming)
        sa.incomingDraw(f);
    else
        sa.renderBackgroundFlat(f.aGpuNum);
    // The frame's result is the incoming slide's, as where it is drawn last.
    const bool incomingResult = f.result;
    sa.mFBO.afterRenderToTexture(&sa.mSecondRenderTexture, false);
    const bool colourOnly = sa.mTargetColour.bind();
    clearViewportAsATexture(viewport);
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glDepthFunc(GL_ALWAYS);
    if (f.outgoing)
        sa.outgoingDraw(f);
    else
        sa.renderBackgroundFlat(f.aGpuNum);
    if (f.incoming) f.result = incomingResult;
    glDepthFunc(GLenum(depthFunc));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const bool nearest = sa.renderTexturesAtViewportSize();
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    sa.mSecondRenderTexture.bind();
    if (nearest) sampleNearest(sa.mSecondRenderTexture, true);
    const GLfloat p = GLfloat(f.p);
    glext::glBlendColor(p, p, p, p);
    glEnable(GL_BLEND);
    // Colour: texture x p + target x (1 - p); alpha the texture's, which is 1.
    glext::glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ONE, GL_ZERO);
    RenderGeometryBatch(f.aGpuNum, quad.mBatch);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (nearest) sampleNearest(sa.mSecondRenderTexture, false);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (colourOnly)
        sa.mTargetColour.unbind();
    else
        // What comes after the frame finds the depth buffer clear, as the
        // texture passes leave it.
        glClear(GL_DEPTH_BUFFER_BIT);
}

// The outgoing slide may be drawn straight into the target only where its
// layers meet the viewport of a texture pass: they keep the viewport they
// were drawn with (a layer slide finds its place on the screen through it),
// and a letterboxed or offset view would give them another one.
bool viewportIsTheTexturesOwn(const TSlidesAnimation& sa, const GLint (&viewport)[4]) {
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == sa.mScreenWidth &&
           viewport[3] == sa.mScreenHeight;
}

} // namespace

void DrawCrossFade(TSlidesAnimation& sa, TTransitionFrame& f) {
    TGeometryAnimation* quad = sa.mAnimations.GetItems(15);
    // A frame that hands the two slides' textures on, or mixes them, keeps
    // both textures; so does drawing without frame buffer objects, where the
    // textures are drawn on the target itself.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (sa.mJustRenderToTexture == 0 && sa.mFBO.isCreate() && viewportIsTheTexturesOwn(sa, viewport)) {
        quad->createGeometry(sa.mBox, sa.tw(), sa.th(), sa.tw(), sa.th(), 0);
        crossFadeOverOutgoing(sa, f, *quad, viewport);
        return;
    }
    if (sa.mJustRenderToTexture != 2) {
        sa.outgoingToTexture(f, sa.mFirstRenderTexture);
        sa.incomingToTexture(f, sa.mSecondRenderTexture);
    }
    if (sa.mJustRenderToTexture == 1) return;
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
