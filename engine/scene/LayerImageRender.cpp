// Drawing of the picture layer: model transform, blend modes, the plain,
// shadow and reflection passes, colour adjustment, the two-pass blur, the
// show and hide transitions and the render-to-texture targets they need.
#include "LayerImage.h"

#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationQuads.h"
#include "GeometryContainer.h"
#include "TextureContainerGroup.h"

#include <algorithm>
#include <cmath>

namespace {

// Doubles from 1 until v is reached: 1920 gives 2048, 1024 stays 1024, and zero or a negative v
// gives 1. v may be at most 2^30, the largest power of two an int holds.
int smallestPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Applies a blend mode of the table; false for the plain mode.
bool applyBlendMode(int mode) {
    // Expects the source-alpha blending that renderAllLayer sets first, since modes 4 and 5 change
    // just the equation. A true result tells the caller that function and equation must be put
    // back.
    switch (mode) {
    case 1:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return true;
    case 2:
        // The colour becomes source minus target, while the alpha is replaced by the source's.
        glext::glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ZERO);
        glext::glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_ADD);
        return true;
    case 3:
        glext::glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_ZERO);
        return true;
    case 4:
        // GL_MIN and GL_MAX ignore the blend factors, so the colour is a plain per-channel minimum
        // here and maximum in mode 5. The alpha still adds with the factors already set.
        glext::glBlendEquationSeparate(GL_MIN, GL_FUNC_ADD);
        return true;
    case 5:
        glext::glBlendEquationSeparate(GL_MAX, GL_FUNC_ADD);
        return true;
    case 6:
        // Gives s * (1 - d) + d, a lightening that cannot pass 1: 0.5 over 0.5 comes out as 0.75.
        glext::glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ONE, GL_ZERO);
        return true;
    case 7:
    case 10:
        glext::glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ZERO);
        return true;
    case 8:
        // Gives s * d + d * s, twice the product, so a source of 0.5 leaves the target as it was,
        // darker sources darken it and lighter ones lighten it.
        glext::glBlendFuncSeparate(GL_DST_COLOR, GL_SRC_COLOR, GL_ONE, GL_ZERO);
        return true;
    case 9:
        glext::glBlendFuncSeparate(GL_DST_COLOR, GL_DST_COLOR, GL_ONE, GL_ZERO);
        return true;
    case 11:
        // Gives s * (1 - d) + d * (1 - s): a black source changes nothing and a white one inverts
        // the target.
        glext::glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ZERO);
        return true;
    default:
        return false;
    }
}

void activeUnit(int unit) {
    glext::glActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
}

// Whether every fragment drawn now keeps its vertex colour's alpha: no
// program and no lighting, no texturing but on the first unit, and there a
// texture without alpha or the opaque one named, which every environment but
// combine leaves alone.
bool fragmentsKeepVertexAlpha(Cardinal opaqueTexture) {
    // With a program or lighting active the fragment's alpha can't be told from the texture state,
    // so the answer is no before the units are looked at.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0 || glIsEnabled(GL_LIGHTING)) return false;
    // The loop switches units to query them, so the active one is remembered here and set again
    // before returning.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    bool keeps = true;
    for (int unit = 0; unit < 3 && keeps; ++unit) {
        activeUnit(unit);
        if (!glIsEnabled(GL_TEXTURE_2D)) continue;
        // The starting values are the unfavourable ones: a query that fails leaves them as they
        // are, and the unit then counts as changing the alpha.
        GLint alphaBits = 1, mode = GL_COMBINE, bound = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // The zero check matters because 0 stands for "no opaque texture known" and is also the
        // name bound when a unit has no texture.
        const bool opaque = alphaBits == 0 || (opaqueTexture != 0 && Cardinal(bound) == opaqueTexture);
        // An enabled unit 1 or 2, such as one holding a mask, fails at once; unit 0 passes with an
        // opaque texture and a mode other than combine.
        keeps = unit == 0 && opaque && mode != GL_COMBINE;
    }
    glext::glActiveTextureARB(GLenum(active));
    return keeps;
}

// Whether fragments of alpha 1 come out the same without blending and the
// alpha test: blending that then writes the fragment as it is, and a test
// that lets alpha 1 through.
bool blendAndTestKeepOpaqueFragments() {
    // For alpha 1 the factor GL_SRC_ALPHA equals 1 and GL_ONE_MINUS_SRC_ALPHA equals 0, so the
    // usual pair writes source * 1 + target * 0. The additive mode (GL_SRC_ALPHA, GL_ONE) keeps
    // the target's share and is refused.
    if (glIsEnabled(GL_BLEND)) {
        GLint srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, eqRgb = 0, eqAlpha = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
        const auto one = [](GLint f) { return f == GL_ONE || f == GL_SRC_ALPHA; };
        const auto zero = [](GLint f) { return f == GL_ZERO || f == GL_ONE_MINUS_SRC_ALPHA; };
        if (!one(srcRgb) || !zero(dstRgb) || !one(srcAlpha) || !zero(dstAlpha) || eqRgb != GL_FUNC_ADD ||
            eqAlpha != GL_FUNC_ADD)
            return false;
    }
    if (glIsEnabled(GL_ALPHA_TEST)) {
        // GL_NEVER as the starting value makes a failed query count as a test that rejects the
        // fragment.
        GLint func = GL_NEVER;
        GLfloat ref = 1;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
        glGetFloatv(GL_ALPHA_TEST_REF, &ref);
        // GL_GEQUAL needs no look at ref, because OpenGL clamps the reference to 0..1 and 1
        // reaches it. The functions not listed count as failing, which costs the shortcut but not
        // the picture.
        const bool passes = func == GL_ALWAYS || ((func == GL_GREATER || func == GL_NOTEQUAL) && ref < 1) ||
                            func == GL_GEQUAL || (func == GL_EQUAL && ref == 1);
        if (!passes) return false;
    }
    return true;
}

} // namespace

// The shadow goes first so that the picture covers it, and both are drawn under the same blend
// mode. Standard blending is set before the mode because several modes change part of that state
// and rely on the rest.
void TLayerImage::renderAllLayer(int32_t aGpuNum, Single) {
    glEnable(GL_BLEND);
    glext::glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool applied = mRenderModeEnabled && applyBlendMode(mRenderMode);
    renderShadow(aGpuNum);
    render(aGpuNum);
    if (applied) {
        // These two calls set colour and alpha together, so they also undo the separate functions
        // and equations of the mode table.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glext::glBlendEquation(GL_FUNC_ADD);
    }
}

// A shadow alpha of 0 or less skips the pass altogether. The offset is put on the matrix before
// renderLayer adds the layer's own transform, and the pass is chosen through mRenderingMode, which
// has to be back at rmSimple for the code that follows.
void TLayerImage::renderShadow(int32_t aGpuNum) {
    if (GetKeyFrameOldValue(KeyFrameValueShadowColorW, aGpuNum) > 0) {
        glPushMatrix();
        glTranslated(GetKeyFrameOldValue(KeyFrameValueShadowVecX, aGpuNum),
                     GetKeyFrameOldValue(KeyFrameValueShadowVecY, aGpuNum),
                     GetKeyFrameOldValue(KeyFrameValueShadowVecZ, aGpuNum));
        mRenderingMode = rmShadow;
        renderLayer(aGpuNum);
        mRenderingMode = rmSimple;
        glPopMatrix();
    }
    // Reached with or without a shadow. renderLayer sets the environment mode it needs before it
    // draws.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// Draws the picture and then, for picture kinds with mReflection, its mirror image. The mirror
// reuses renderLayer by changing the current key-frame values and aabb for the time of the call,
// so whatever is changed here must be restored before returning, or the next draw starts from
// mirrored values.
void TLayerImage::render(int32_t aGpuNum) {
    const bool depth = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    mRenderingMode = rmSimple;
    renderLayer(aGpuNum);
    if (isPictureKind() && mReflection) {
        auto& values = mKeyFrames.KeyFrameValue;
        const double a = values[KeyFrameValueScaleY].value, d0 = values[KeyFrameValueTranslateY].value;
        const double oxy = values[KeyFrameValueAngleOXY].value, oyz = values[KeyFrameValueAngleOYZ].value;
        glPushMatrix();
        const TAABB2 saved = aabb;
        // A negative Y scale together with the two negated angles turns the layer into its mirror
        // image; the OXZ angle keeps its sign.
        values[KeyFrameValueScaleY].value = -a;
        values[KeyFrameValueAngleOXY].value = -oxy;
        values[KeyFrameValueAngleOYZ].value = -oyz;
        const double sx = values[KeyFrameValueScaleX].value;
        // Scales the box's four corners, runs them through mViewMatrix and returns the smallest or
        // largest y. It uses a, the scale read before the negation, so both boxes are measured
        // unmirrored.
        const auto extremeY = [&](const TAABB2& box, bool smallest) {
            double result = smallest ? 1e30 : -1e30;
            for (int i = 0; i < 4; ++i) {
                const TVector2 c = box.Corner2(i);
                const TVector3 p =
                    Vec3Transform(TVector3{Single(c.x * sx), Single(c.y * a), Single(z)}, mViewMatrix.data());
                result = smallest ? std::min(result, double(p.y)) : std::max(result, double(p.y));
            }
            return result;
        };
        // Must be taken before aabb and mViewMatrix change below, as it is the picture's own edge
        // that the mirror is set against.
        const double ymin = extremeY(aabb, true);
        aabb.min.y = aabbReflection.min.y;
        aabb.max.y = aabbReflection.max.y;
        // computeViewMatrix overwrites mViewMatrix using the negated angles. That matrix serves
        // just to measure the reflection's box, so the picture's matrix is kept here and put back
        // right after.
        const std::array<double, 16> plainView = mViewMatrix;
        computeViewMatrix(aabb);
        const double ymax = extremeY(aabbReflection, false);
        mViewMatrix = plainView;
        // Moves the mirror so that its edge meets the picture's: with the picture's smallest y at
        // 100 and the reflection box's largest at 250, the translation grows by 150.
        values[KeyFrameValueTranslateY].value = d0 + (ymax - ymin);
        mRenderingMode = rmReflection;
        renderLayer(aGpuNum);
        values[KeyFrameValueScaleY].value = a;
        values[KeyFrameValueTranslateY].value = d0;
        values[KeyFrameValueAngleOXY].value = oxy;
        values[KeyFrameValueAngleOYZ].value = oyz;
        aabb = saved;
        glPopMatrix();
    }
    mRenderingMode = rmSimple;
    if (depth) glEnable(GL_DEPTH_TEST);
    glDepthMask(depthWrites);
}

// Leaves one matrix on the modelview stack, which afterRenderLayer pops. An override of either
// method has to keep that balance.
void TLayerImage::beforeRenderLayer() {
    pushLayerTransform();
}

void TLayerImage::afterRenderLayer() {
    glPopMatrix();
}

// Depends on the state updateAnimation leaves behind: mFirstOrSecond picks the show or the hide
// list and mCurrentAnimationNum the entry. The index is checked against the chosen list, so a
// stale or negative one gives null instead of an access out of range.
TGeometryAnimation* TLayerImage::runningAnimation() {
    if (mCurrentAnimation == saEmpty) return nullptr;
    TLayerAnimationList& list = mFirstOrSecond ? mShowAnimations : mHideAnimations;
    if (mCurrentAnimationNum < 0 || mCurrentAnimationNum >= list.Count()) return nullptr;
    return list[mCurrentAnimationNum];
}

// Draws one pass, the one named by mRenderingMode. Without blur and transition the meshes are
// drawn directly through justRenderLayer; with blur the second target is drawn through the blur
// shader; a running transition draws its own mesh textured with the target that updateAnimation
// filled for this pass.
void TLayerImage::renderLayer(int32_t aGpuNum) {
    // Keeps the texture bindings and environments, so that the combiner set-ups below do not leak
    // into the next layer. Every way out has to pop, the early return included.
    glPushAttrib(GL_TEXTURE_BIT);
    if (mNotShow || mNotMaskShow) {
        glPopAttrib();
        return;
    }
    // Additive mode 1 must stay additive inside a transition, so its target factor is handed to
    // the animation. The entry is set in both lists because the index alone does not say which
    // list is running.
    const Cardinal dest = mRenderMode == 1 && mRenderModeEnabled ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
    for (TLayerAnimationList* list : {&mShowAnimations, &mHideAnimations})
        if (mCurrentAnimation != saEmpty && mCurrentAnimationNum >= 0 && mCurrentAnimationNum < list->Count())
            (*list)[mCurrentAnimationNum]->mDestAlphaFactor = dest;
    TTextureContainerGroup* g = group(aGpuNum);
    const double blurValue = GetKeyFrameValue(KeyFrameValueBlur);
    // A radius of up to 0.01 in either direction counts as no blur, so 0.005 is drawn sharp.
    if (std::abs(blurValue) <= 0.01) {
        // During a transition the picture is not drawn here; its image comes from the animation
        // mesh further down.
        if (mCurrentAnimation == saEmpty) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            // Comes after GL_MODULATE because it switches the same unit to combine; the other
            // order would lose the shadow colour.
            if (mRenderingMode == rmShadow) setShadowMode(aGpuNum);
            if (GetKeyFrameValue(KeyFrameValueExposition) > 0 && g && IsValidID(mTextureId[aGpuNum])) {
                activeUnit(0);
                g->bind(mTextureId[aGpuNum]);
                glEnable(GL_TEXTURE_2D);
            }
            beforeRenderLayer();
            justRenderLayer(aGpuNum);
            afterRenderLayer();
        }
    } else if (g) {
        beforeRenderLayer();
        activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        activeUnit(0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        const bool depth = glIsEnabled(GL_DEPTH_TEST);
        GLboolean writes = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // OpenGL transforms a clip plane by the modelview matrix current at the call, so this has
        // to follow beforeRenderLayer for the planes to move with the layer.
        beginClipPlanes(aabb);
        glEnable(GL_BLEND);
        glext::glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        // The second target already holds the picture blurred in direction (0, 1) by
        // renderBlurPasses. The draw here blurs in direction (1, 0) straight to the current
        // target, which completes the two-pass blur.
        g->GetFrameRenderer().BindTexture(mFrameRenderer2[size_t(aGpuNum)], 0);
        TShader& shader = g->GetGaussianBlurShader();
        shader.Bind();
        shader.setUniformi("u_texture", 0);
        shader.setUniformf("dir", 1, 0);
        // The first number follows the picture's proportions: 1920 by 1080 gives 1080 * 1000 /
        // 1920 = 562.5 against 1000. A width of 0 falls back to 1000 instead of dividing by it.
        // renderBlurPasses uses the same formula, and the two must agree or the blur differs
        // between the directions.
        shader.setUniformf("resolution", mWidth ? float(mHeight * 1000.0 / mWidth) : 1000.f, 1000);
        shader.setUniformf("radius", float(blurValue));
        mBlurGeometry->render(aGpuNum);
        shader.Unbind();
        endClipPlanes();
        glDisable(GL_ALPHA_TEST);
        if (depth) glEnable(GL_DEPTH_TEST);
        glDepthMask(writes);
        afterRenderLayer();
    }
    if (TGeometryAnimation* anim = runningAnimation(); anim && g) {
        const size_t gpu = size_t(aGpuNum);
        // Each pass has its own target. The shadow's was already drawn with the shadow colour, so
        // the targets are not interchangeable.
        const int32_t image = mRenderingMode == rmShadow       ? mFrameRendererShadow[gpu]
                              : mRenderingMode == rmReflection ? mFrameRendererReflection[gpu]
                                                               : mFrameRenderer[gpu];
        TFrameRendererContainer& renderers = g->GetFrameRenderer();
        const bool depth = glIsEnabled(GL_DEPTH_TEST);
        GLboolean writes = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        renderers.BindTexture(image, 0);
        if (mCurrentAnimation == saAlpha) {
            const double saved = mGlobalAlpha;
            // Scaled for the length of this draw, so that setShadowMode sees the faded value, and
            // restored below; left scaled, the layer would fade further with each pass.
            mGlobalAlpha *= mdt;
            glDisable(GL_DEPTH_TEST);
            // The colour is taken from the texture unchanged and its alpha is multiplied by the
            // constant, which holds the progress: a texel of alpha 0.8 at mdt 0.25 is drawn with
            // 0.2.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_CONSTANT);
            const GLfloat k[4] = {GLfloat(mdt), GLfloat(mdt), GLfloat(mdt), GLfloat(mdt)};
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, k);
            if (mRenderMode == 1 && mRenderModeEnabled)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Has to follow the combiner set-up above, since it replaces the constant colour and
            // the alpha sources for the shadow pass.
            if (mRenderingMode == rmShadow) setShadowMode(aGpuNum);
            beforeRenderLayer();
            anim->render(aGpuNum);
            afterRenderLayer();
            mGlobalAlpha = saved;
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glDisable(GL_DEPTH_TEST);
            beforeRenderLayer();
            // Particles and shadows are drawn without clip planes, so parts of their meshes that
            // lie outside the box still show.
            const bool clip = mCurrentAnimation != saParticles && mRenderingMode != rmShadow;
            if (clip) beginClipPlanes(aabb);
            // With the depth test off nothing reaches the depth buffer whatever the mask says, so
            // GL_TRUE matters just where the animation's own render turns the test on.
            glDepthMask((mCurrentAnimation == saParticles || mCurrentAnimation == saParalax) &&
                                mRenderingMode == rmSimple
                            ? GL_TRUE
                            : GL_FALSE);
            if (mRenderingMode == rmShadow) setShadowMode(aGpuNum);
            anim->render(aGpuNum);
            afterRenderLayer();
            if (clip) endClipPlanes();
        }
        glDisable(GL_ALPHA_TEST);
        if (depth) glEnable(GL_DEPTH_TEST);
        glDepthMask(writes);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (mRenderingMode == rmShadow) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPopAttrib();
}

// Turns what is drawn into a silhouette: unit 0 replaces the colour by the constant shadow colour
// and keeps texture alpha times vertex alpha, so a half-transparent texel gives a half-transparent
// shadow. Units 2 and 1 hand the colour on from the unit before, so that a mask on unit 1 cannot
// tint it. Unit 0 is done last and stays active for the caller.
void TLayerImage::setShadowMode(int32_t aGpuNum) {
    for (int unit : {2, 1}) {
        activeUnit(unit);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    }
    activeUnit(0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    const GLfloat color[4] = {GLfloat(GetKeyFrameOldValue(KeyFrameValueShadowColorX, aGpuNum)),
                              GLfloat(GetKeyFrameOldValue(KeyFrameValueShadowColorY, aGpuNum)),
                              GLfloat(GetKeyFrameOldValue(KeyFrameValueShadowColorZ, aGpuNum)),
                              GLfloat(GetKeyFrameOldValue(KeyFrameValueShadowColorW, aGpuNum) *
                                      GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha)};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

// Draws the border first and the face after it, both from the batches of the current pass. Nothing
// here touches the matrices: renderLayer has applied the layer transform, while the
// render-to-texture callers have set up their own projection and scale.
void TLayerImage::justRenderLayer(int32_t aGpuNum) {
    if (mWasCreate && IsValidBatch(mBorderBatch)) {
        // The border takes its look from its vertices, so both units are switched off; DoRender
        // turns on again what the face needs.
        activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        activeUnit(0);
        glDisable(GL_TEXTURE_2D);
        const bool shadow = mRenderingMode == rmShadow;
        // Outside the shadow pass a border value of 1 or less draws no border. In the shadow pass
        // mShowBorder decides instead.
        if ((!shadow && GetKeyFrameOldValue(KeyFrameValueBorder, aGpuNum) > 1) || (shadow && mShowBorder))
            RenderGeometryBatch(aGpuNum, shadow                           ? mBorderShadowBatch
                                         : mRenderingMode == rmReflection ? mBorderReflectionBatch
                                                                          : mBorderBatch);
    }
    TShader* shader = nullptr;
    // Shadows skip the adjustment, because a bound fragment program bypasses the texture
    // environment that gives them their colour.
    if (mRenderingMode != rmShadow)
        if (TTextureContainerGroup* g = group(aGpuNum);
            g &&
            (GetKeyFrameValue(KeyFrameValueVibrance) != 0 || GetKeyFrameValue(KeyFrameValueExposition) != 0 ||
             GetKeyFrameValue(KeyFrameValueContrast) != 0)) {
            shader = &g->GetVibranceShader();
            shader->Bind();
            shader->setUniformf("vibranceValue", float(GetKeyFrameValue(KeyFrameValueVibrance)));
            shader->setUniformf("expositionValue", float(GetKeyFrameValue(KeyFrameValueExposition)));
            shader->setUniformf("contrastValue", float(GetKeyFrameValue(KeyFrameValueContrast)));
            shader->setUniformfv("valuesUp", 256, LayerValuesUp);
            shader->setUniformfv("valuesDown", 256, LayerValuesDown);
            // These unit numbers must match DoRender, which binds the picture on unit 0 and the
            // mask on unit 1.
            shader->setUniformi("u_texture", 0);
            shader->setUniformi("mask_texture", 1);
        }
    DoRender(false, mTextureId, mGeometryBatch, mGeometryBatchAlias, mBackgroundBatch, aGpuNum);
    if (shader) shader->Unbind();
}

// Draws the main batches with the picture alone and then the face with picture and mask. The
// face's batch follows mRenderingMode; aShadow merely leaves the face out.
void TLayerImage::DoRender(bool aShadow, const TContextTexture& aId, const TGeometryBatch& aBatch,
                           const TGeometryBatch& aBatchAlias, const TGeometryBatch&, int32_t aGpuNum) {
    if (!mWasCreate) return;
    activeUnit(1);
    glDisable(GL_TEXTURE_2D);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    bool loaded = false;
    BindTexture(aGpuNum, loaded);
    // Without a picture the unit is switched off, so the meshes appear in their plain vertex
    // colours.
    if (!loaded) glDisable(GL_TEXTURE_2D);
    activeUnit(1);
    glDisable(GL_TEXTURE_2D);
    // These batches are drawn with unit 1 off, thus unmasked, which is why a layer with a mask
    // skips them unless mCheckMask is set. A layer with a background but no picture on this
    // context skips them too. The picture is tested by this context's id, the background and mask
    // by context 0's.
    if ((IsValidID(aId[aGpuNum]) || !mBackgroundId.valid()) && (!mMaskId.valid() || mCheckMask)) {
        RenderGeometryBatch(aGpuNum, aBatch);
        RenderGeometryBatch(aGpuNum, aBatchAlias);
    }
    // Unit 1 is still the active one here, so the mask lands beside the picture instead of
    // replacing it.
    glEnable(GL_TEXTURE_2D);
    bool maskLoaded = false;
    BindMask(aGpuNum, maskLoaded);
    if (!maskLoaded) glDisable(GL_TEXTURE_2D);
    if (!aShadow) {
        if (mRenderingMode == rmShadow)
            RenderGeometryBatch(aGpuNum, mDirkaShadowBatch);
        else if (mRenderingMode == rmReflection)
            RenderGeometryBatch(aGpuNum, mDirkaReflectionBatch);
        else
            renderGeometry(aGpuNum);
    }
    // Switches off unit 1 and then makes unit 0 active, the state that callers rely on when they
    // set the texture environment next.
    glDisable(GL_TEXTURE_2D);
    activeUnit(0);
}

// Splits the batch at the index where the opaque face ends, if the state allows it, and otherwise
// draws it whole.
void TLayerImage::renderGeometry(int32_t aGpuNum) {
    // The face of an opaque picture is drawn without blending and the alpha
    // test, the same pixels, which a rasteriser then writes without reading
    // the target first; the smoothed rim after it blends as always.
    const Cardinal face = mOpaqueFaceIndices[size_t(aGpuNum)];
    // Gives 0 when this context has no group or no picture; fragmentsKeepVertexAlpha then accepts
    // just a texture stored without alpha.
    const auto opaqueTexture = [&]() -> Cardinal {
        TTextureContainerGroup* g = group(aGpuNum);
        return g && IsValidID(mTextureId[aGpuNum]) ? g->opaqueTextureName(mTextureId[aGpuNum]) : 0;
    };
    // The cheap tests come first, so that the OpenGL state is queried only for a plain pass with
    // an opaque face. The index count describes mDirkaBatch alone, hence the shadow and reflection
    // batches cannot use it.
    if (face > 0 && mRenderingMode == rmSimple && fragmentsKeepVertexAlpha(opaqueTexture()) &&
        blendAndTestKeepOpaqueFragments()) {
        const bool blend = glIsEnabled(GL_BLEND), alphaTest = glIsEnabled(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        const bool parted = RenderGeometryBatchPart(aGpuNum, mDirkaBatch, 0, face);
        // Restored before the result is looked at, because both the rim and the fallback that
        // draws the whole batch need the blending back.
        if (blend) glEnable(GL_BLEND);
        if (alphaTest) glEnable(GL_ALPHA_TEST);
        if (parted) {
            RenderGeometryBatchPart(aGpuNum, mDirkaBatch, face, ~Cardinal(0));
            return;
        }
    }
    RenderGeometryBatch(aGpuNum, mDirkaBatch);
}

bool TLayerImage::willBeRenderInTexture(int32_t aGpuNum) {
    if (runningAnimation()) return true;
    // Matches the condition in updateAnimation that fills the targets ahead of a transition as
    // long as this context has none; the starting numbers from kNoTarget up mean exactly that.
    if ((ShowAnimationEnabled || HideAnimationEnabled) && mFrameRenderer[size_t(aGpuNum)] >= kNoTarget)
        return true;
    return std::abs(GetKeyFrameValue(KeyFrameValueBlur)) > 0.001;
}

// Works out where aTime falls (hidden, showing, hiding or plain), redraws the three targets when
// needed and moves the transition's mesh. The result is true when a transition mesh was updated,
// so false covers both a hidden and a plainly drawn layer.
bool TLayerImage::updateAnimation(const TAABB2& aScreenBox, int32_t aGpuNum, Single aTime, Single aBeginTime,
                                  Single aEndTime) {
    mNotShow = false;
    mCurrentAnimation = saEmpty;
    if (!ShowAnimationEnabled && !HideAnimationEnabled) return false;
    // Starts and lengths are fractions of the layer's time. For 10 seconds and the default values
    // the show part runs from 0 to 2 and the hide part from 8 to 10.
    const double span = double(aEndTime) - aBeginTime;
    const double SS = span * ShowAnimationStart, HS = span * HideAnimationStart;
    double SL = span * ShowAnimationLength, HL = span * HideAnimationLength;
    // The time left after the hide part, in which the layer is hidden: a hide start of 0.7 and
    // length of 0.2 leave 1 second of 10. It is taken before the lengths are shortened below, so
    // the end of the hide part does not move.
    const double tail = span - HS - HL;
    // Overlapping parts share the stretch from the show start to the hide end in proportion to
    // their lengths. Over 10 seconds, a show of 8 from 0 and a hide of 4 from 6 become 10 * 8 / 12
    // = 6.67 and 3.33. The sum check avoids dividing by 0.
    if (SS + SL > HS && SL + HL > 0) {
        const double total = HS + HL - SS, sl = SL, hl = HL;
        SL = total * sl / (sl + hl);
        HL = total * hl / (sl + hl);
    }
    const double since = double(aTime) - aBeginTime;
    if ((ShowAnimationEnabled && since < SS) || (HideAnimationEnabled && aTime > aEndTime - tail)) {
        mNotShow = true;
    } else if (ShowAnimationEnabled && since - SS < SL) {
        if (isPictureKind() && SL > 0) {
            mFirstOrSecond = true;
            // Progress rises from 0 to 1 while showing and, further down, falls from 1 to 0 while
            // hiding, so 1 means fully shown in both. One second into a show part of two gives
            // 0.5.
            mdt = (since - SS) / SL;
            mCurrentAnimation = ShowAnimation;
        }
    } else if (HideAnimationEnabled && aEndTime - aTime < tail + HL) {
        if (isPictureKind() && HL > 0) {
            mFirstOrSecond = false;
            mdt = (aEndTime - aTime - tail) / HL;
            mCurrentAnimation = HideAnimation;
        }
    }
    // These two kinds take their progress the other way round.
    if (mCurrentAnimation == saJaluseVert || mCurrentAnimation == saJaluseHor) mdt = 1 - mdt;
    const int entry = mCurrentAnimation == saEmpty ? -1 : LayerAnimationIndex(mCurrentAnimation);
    if (entry >= 0)
        mCurrentAnimationNum = entry;
    else
        mCurrentAnimation = saEmpty; // a kind without a layer mesh is drawn plainly
    TTextureContainerGroup* g = group(aGpuNum);
    // Runs on each update of a transition, and also without one while the context has no target
    // yet. Testing the plain target is enough because the loop makes all three together.
    if (g && (entry >= 0 || mFrameRenderer[size_t(aGpuNum)] >= kNoTarget)) {
        const bool bigImage = (ShowAnimationEnabled && ShowAnimationParam[9] > 0.001) ||
                              (HideAnimationEnabled && HideAnimationParam[9] > 0.001);
        const size_t gpu = size_t(aGpuNum);
        for (TRenderMode pass : {rmSimple, rmShadow, rmReflection}) {
            int32_t& target = pass == rmSimple   ? mFrameRenderer[gpu]
                              : pass == rmShadow ? mFrameRendererShadow[gpu]
                                                 : mFrameRendererReflection[gpu];
            // Fills in the target's number if it had none, and sets mLayerWidth to mLayerHeight2,
            // which GeometryAnimation reads afterwards.
            beforeRenderInTexture(target, aScreenBox, bigImage, aGpuNum);
            // Copies colour and alpha into the target unblended, so the picture's own alpha
            // survives there and is applied once, when the target is drawn.
            glBlendFunc(GL_ONE, GL_ZERO);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            mRenderingMode = pass;
            if (pass == rmShadow) setShadowMode(aGpuNum);
            justRenderLayer(aGpuNum);
            // Takes unit 0 out of the shadow's combine mode, which would otherwise colour the
            // reflection pass that follows.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            afterRenderInTexture(target, aGpuNum);
        }
        mRenderingMode = rmSimple;
    }
    if (entry < 0) return false;
    GeometryAnimation(mFirstOrSecond, entry, mdt, aGpuNum);
    return true;
}

// Builds the mesh when it is first needed, when the parameters differ from those it was built
// with, or when it asks to be rebuilt, and then moves it to dt on every call.
void TLayerImage::GeometryAnimation(bool aShow, int aAnimNum, double dt, int32_t aGpuNum) {
    TLayerAnimationList& list = aShow ? mShowAnimations : mHideAnimations;
    if (aAnimNum < 0 || aAnimNum >= list.Count()) return;
    TGeometryAnimation* anim = list[aAnimNum];
    const std::array<double, 10>& params = aShow ? ShowAnimationParam : HideAnimationParam;
    bool& first = aShow ? mFirstAnimateShow : mFirstAnimateHide;
    // Reads the parameters the mesh was last built with, so it must come before they are replaced.
    // For a hide progress falling from 1, a value above 0.9 is the first tenth of the transition.
    const bool recreate = anim->mParam[3] == 1 && anim->mCanRecreate && (aShow ? dt == 0 : dt > 0.9);
    // The part of the target's width that the image fills, as a texture coordinate: 1920 of 2048
    // gives 0.9375. A size of 0 gives 0 instead of a division by it.
    const double tw = mLayerWidth2 ? double(mLayerWidth) / mLayerWidth2 : 0;
    const double th = mLayerHeight2 ? double(mLayerHeight) / mLayerHeight2 : 0;
    if (first || anim->mParam != params || recreate) {
        first = false;
        anim->mParam = params;
        double tw2 = 0, th2 = 0, time = 0;
        // Gradient kinds read a second picture, so they also need the part of that texture in use.
        if (dynamic_cast<TGeometryAnimationGradient*>(anim)) {
            const uint32_t gw = aShow ? mShowGradientWidth : mHideGradientWidth;
            const uint32_t gw2 = aShow ? mShowGradientWidth2 : mHideGradientWidth2;
            const uint32_t gh = aShow ? mShowGradientHeight : mHideGradientHeight;
            const uint32_t gh2 = aShow ? mShowGradientHeight2 : mHideGradientHeight2;
            tw2 = gw2 ? double(gw) / gw2 : 0;
            th2 = gh2 ? double(gh) / gh2 : 0;
        } else if (aAnimNum == LayerAnimationIndex(saParticles)) {
            // The last argument depends on the kind: for particles it is the length as a fraction
            // of the layer's time, for saParalax the Z translation.
            time = aShow ? ShowAnimationLength : HideAnimationLength;
        } else if (aAnimNum == LayerAnimationIndex(saParalax)) {
            time = GetKeyFrameValue(KeyFrameValueTranslateZ);
        }
        anim->createGeometry(aabb, tw, th, tw2, th2, time);
    }
    anim->updateGeometry(aGpuNum, dt, aabb, tw, th);
}

// aFrameTexture refers to the caller's member, so a newly added target's number is stored there.
// Numbers that the container does not know as valid, such as the starting ones, lead to a new
// target; known ones are resized in place.
void TLayerImage::prepareTarget(TFrameRendererContainer& renderers, int32_t& aFrameTexture,
                                uint32_t aColorNum, uint32_t aMinFilter, uint32_t aWrap, uint32_t aFormat) {
    if (renderers.IsValid(aFrameTexture))
        renderers.Resize(aFrameTexture, mLayerWidth, mLayerHeight, mLayerWidth2, mLayerHeight2);
    else
        aFrameTexture = renderers.AddTexture(this, 1, Cardinal(mLayerWidth), Cardinal(mLayerHeight),
                                             Cardinal(mLayerWidth2), Cardinal(mLayerHeight2), aColorNum,
                                             aMinFilter, GL_LINEAR, aWrap, GL_UNSIGNED_BYTE, aFormat);
}

// Sizes the target and opens the rendering into it. The allocated size comes from the largest
// key-frame scale and the used size from the present one, so a layer that grows does not need a
// new power of two on the way. A box 100 wide on a screen 200 wide and 1920 pixels across, with a
// largest scale of 3, needs 2880 pixels and so 4096; at scale 1 it uses 960.
void TLayerImage::beforeRenderInTexture(int32_t& aFrameTexture, const TAABB2& aScreenBox, bool BigImage,
                                        int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int VW = viewport[2], VH = viewport[3];
    const double screenW = double(aScreenBox.max.x) - aScreenBox.min.x;
    const double screenH = double(aScreenBox.max.y) - aScreenBox.min.y;
    const double boxW = double(aabb.max.x) - aabb.min.x, boxH = double(aabb.max.y) - aabb.min.y;
    const double maxSX = mKeyFrames.GetKeyFrameMaxValue(KeyFrameValueScaleX);
    const double maxSY = mKeyFrames.GetKeyFrameMaxValue(KeyFrameValueScaleY);
    // A screen box without extent gives the whole viewport instead of a division by 0.
    const auto pixels = [](double extent, int view, double screen) {
        return screen > 0 ? int(std::trunc(extent * view / screen)) : view;
    };
    mLayerWidth = std::max(pixels(boxW * maxSX, VW, screenW), VW);
    mLayerHeight = std::max(pixels(boxH * maxSY, VH, screenH), VH);
    mLayerWidth2 = smallestPowerOfTwo(mLayerWidth);
    mLayerHeight2 = smallestPowerOfTwo(mLayerHeight);
    if (BigImage) {
        // Makes room for the picture at its own size, which the second BigImage step then uses as
        // the least size.
        mLayerWidth2 = std::max(mLayerWidth2, int(mWidth2));
        mLayerHeight2 = std::max(mLayerHeight2, int(mHeight2));
    }
    const double sx = GetKeyFrameValue(KeyFrameValueScaleX), sy = GetKeyFrameValue(KeyFrameValueScaleY);
    const double midX = (double(aabb.min.x) + aabb.max.x) / 2, midY = (double(aabb.min.y) + aabb.max.y) / 2;
    const double nMinX = midX - boxW * sx / 2, nMaxX = midX + boxW * sx / 2;
    const double nMinY = midY - boxH * sy / 2, nMaxY = midY + boxH * sy / 2;
    // At least one pixel, even for a layer scaled to 0, and no more than the allocated size.
    mLayerWidth = std::min(std::max(pixels(nMaxX - nMinX, VW, screenW), 1), mLayerWidth2);
    mLayerHeight = std::min(std::max(pixels(nMaxY - nMinY, VH, screenH), 1), mLayerHeight2);
    if (BigImage) {
        mLayerWidth = std::min(std::max(mLayerWidth, int(mWidth)), mLayerWidth2);
        mLayerHeight = std::min(std::max(mLayerHeight, int(mHeight)), mLayerHeight2);
    }
    TFrameRendererContainer& renderers = g->GetFrameRenderer();
    prepareTarget(renderers, aFrameTexture, 4, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_RGBA);
    // The target is then merely sized, with no matrix pushed. afterRenderInTexture tests the same
    // flag, so it must not change between the two calls or the matrix stacks lose their balance.
    if (mNotRenderToTextureInUpdate) return;
    renderers.BeforeRenderToTexture(aFrameTexture, 0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The larger y is passed as the bottom, so y runs downwards in the target.
    glOrtho(nMinX, nMaxX, nMaxY, nMinY, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // A second modelview level holds the scale; together with the push above it needs the two pops
    // in afterRenderInTexture.
    glPushMatrix();
    glScaled(sx, sy, 1);
}

void TLayerImage::afterRenderInTexture(int32_t aFrameTexture, int32_t aGpuNum) {
    if (mNotRenderToTextureInUpdate) return;
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    // Depth test, depth writes and blending are switched on here rather than restored, so a caller
    // that needs them off has to set them again.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    g->GetFrameRenderer().AfterRenderToTexture(aFrameTexture, 0, false);
}

// A variant that makes the target as large as the viewport and leaves the matrices alone. It also
// overwrites mWidth2 and mHeight2 with the target's power-of-two size.
void TLayerImage::beforeRenderInTextureSimple(int32_t& aFrameTexture, const TAABB2&, bool aMipMaps,
                                              int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    // Kept in a member because afterRenderInTextureSimple sets the viewport back from it.
    glGetIntegerv(GL_VIEWPORT, mViewport.data());
    mLayerWidth = mViewport[2];
    mLayerHeight = mViewport[3];
    mLayerWidth2 = smallestPowerOfTwo(mLayerWidth);
    mLayerHeight2 = smallestPowerOfTwo(mLayerHeight);
    mWidth2 = uint32_t(mLayerWidth2);
    mHeight2 = uint32_t(mLayerHeight2);
    if (glGetError() != GL_NO_ERROR) return;
    TFrameRendererContainer& renderers = g->GetFrameRenderer();
    // Three colour components, so this target holds no alpha.
    prepareTarget(renderers, aFrameTexture, 3, aMipMaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_CLAMP,
                  GL_RGB);
    if (glGetError() != GL_NO_ERROR) return;
    if (mNotRenderToTextureInUpdate) return;
    renderers.BeforeRenderToTexture(aFrameTexture, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Saves the vertex array state; the matching pop is in afterRenderInTextureSimple.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
}

void TLayerImage::afterRenderInTextureSimple(int32_t aFrameTexture, int32_t aGpuNum) {
    if (mNotRenderToTextureInUpdate) return;
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
    glPopClientAttrib();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    g->GetFrameRenderer().AfterRenderToTexture(aFrameTexture, 0, false);
}

// A plane keeps the points where its equation is not negative: plane 0 means y >= -max.y and plane
// 1 y <= -min.y, and x goes the same way. A box from -50 to 50 thus keeps -50 to 50. The planes
// stay on until endClipPlanes.
void TLayerImage::beginClipPlanes(const TAABB2& b) {
    mClipPlanes0 = {0, 1, 0, b.max.y};
    mClipPlanes1 = {0, -1, 0, -double(b.min.y)};
    mClipPlanes2 = {1, 0, 0, b.max.x};
    mClipPlanes3 = {-1, 0, 0, -double(b.min.x)};
    glClipPlane(GL_CLIP_PLANE0, mClipPlanes0.data());
    glClipPlane(GL_CLIP_PLANE1, mClipPlanes1.data());
    glClipPlane(GL_CLIP_PLANE2, mClipPlanes2.data());
    glClipPlane(GL_CLIP_PLANE3, mClipPlanes3.data());
    for (GLenum p : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3})
        glEnable(p);
}

void TLayerImage::endClipPlanes() {
    for (GLenum p : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3})
        glDisable(p);
}

// Draws the layer into the first target and blurs that in direction (0, 1) into the second.
// renderLayer does the other direction when it draws the layer, so this has to run before it.
void TLayerImage::renderBlurPasses(int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    const size_t gpu = size_t(aGpuNum);
    TFrameRendererContainer& renderers = g->GetFrameRenderer();
    beforeRenderInTexture(mFrameRenderer[gpu], mScreenAabb, false, aGpuNum);
    // Must wait until beforeRenderInTexture has set the layer sizes, from which the quad's texture
    // coordinates are derived.
    if (!mBlurGeometry->wasCreated()) {
        const double tw = mLayerWidth2 ? double(mLayerWidth) / mLayerWidth2 : 0;
        const double th = mLayerHeight2 ? double(mLayerHeight) / mLayerHeight2 : 0;
        mBlurGeometry->createGeometryBlur(aabb, tw, th, 0, 0, mBlurScaleX, mBlurScaleY);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    justRenderLayer(aGpuNum);
    afterRenderInTexture(mFrameRenderer[gpu], aGpuNum);
    mBlurPass[gpu] = 1;

    beforeRenderInTexture(mFrameRenderer2[gpu], mScreenAabb, false, aGpuNum);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    // Two targets are needed because OpenGL leaves the result undefined when a texture is read
    // while it is being drawn into.
    renderers.BindTexture(mFrameRenderer[gpu], 0);
    TShader& shader = g->GetGaussianBlurShader();
    shader.Bind();
    shader.setUniformi("u_texture", 0);
    shader.setUniformf("dir", 0, 1);
    shader.setUniformf("resolution", mWidth ? float(mHeight * 1000.0 / mWidth) : 1000.f, 1000);
    shader.setUniformf("radius", float(GetKeyFrameValue(KeyFrameValueBlur)));
    mBlurGeometry->render(aGpuNum);
    shader.Unbind();
    glDisable(GL_ALPHA_TEST);
    afterRenderInTexture(mFrameRenderer2[gpu], aGpuNum);
    mBlurPass[gpu] = 2;

    mLastBlurValue[gpu] = Single(GetKeyFrameValue(KeyFrameValueBlur));
    mBlurPassFirst[gpu] = true;
    mBlurPass[gpu] = 0;
}

void TLayerImage::renderTrajectory() {
    // A path needs two key frames; with fewer nothing is drawn.
    if (mKeyFrames.Count() < 2) return;
    glColor4f(0, 1, 0, 1);
    // The path is the one the layer's middle takes: the middle of its box
    // moved by the translate pair, whatever pivot it turns about. A local
    // evaluator leaves the list's own, which update uses, untouched.
    const double mx = (aabb.min.x + aabb.max.x) / 2, my = (aabb.min.y + aabb.max.y) / 2;
    // The easing set for TranslateX drives both axes and serves for the whole path.
    const auto& easing = mKeyFrames.KeyFrameValue[KeyFrameValueTranslateX];
    TRynPositionEasing path;
    glBegin(GL_POINTS);
    for (int k = 0; k + 1 < mKeyFrames.Count(); ++k) {
        const auto& a = mKeyFrames[k]->KeyFrameValue;
        const auto& b = mKeyFrames[k + 1]->KeyFrameValue;
        path.Init(a[KeyFrameValueTranslateX], a[KeyFrameValueTranslateY], b[KeyFrameValueTranslateX],
                  b[KeyFrameValueTranslateY]);
        // Dividing by 99 makes the 100 points reach both ends of the segment, 0 and 1. Inner key
        // frames are therefore drawn twice, and three key frames give 200 points.
        for (int i = 0; i < 100; ++i) {
            double x = 0, y = 0;
            path.CallValue(easing.mMode, easing.mDirection, easing.mDirectionMultiNumber, i / 99.0, 0, 1, x,
                           y);
            glVertex3d(mx + x, my + y, z);
        }
    }
    glEnd();
}
