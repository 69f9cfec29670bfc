/*
 * Makes parts of a picture flow in two stages that share the per-context targets in
 * mFrameRenderer. updateGeometry draws the point mesh into that target as a direction map, and
 * renderLayer then draws the picture through the animating shader, which reads the picture on
 * texture unit 0 and the directions on unit 1. BindMask links the two by binding the target as a
 * texture. The direction pass disturbs both GL state and the layer's texture size, so the first is
 * saved around it and the second is put back by createGeometry.
 */
#include "LayerAnimatedImage.h"

#include "FrameRenderer.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "Shader.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

namespace {

void activeUnit(int unit) {
    glext::glActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
}

} // namespace

void DrawDirectionMesh(const std::vector<TVector2>& Points, const std::vector<TVector3>& Colors,
                       const std::vector<int32_t>& Indices, const std::function<bool()>& BindMask,
                       const std::function<void(const TVector2&)>& Vertex) {
    // Zero flow and no weight where the mesh does not reach.
    glClearColor(0.5f, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The colours written here are encoded directions, so they must replace what is in the target;
    // blending would mix them into different directions.
    glDisable(GL_BLEND);
    const GLfloat constant[4] = {1, 1, 0, 0};
    for (int unit = 0; unit < 2; ++unit) {
        activeUnit(unit);
        // Unit 1 gets the mask too, although its combiner reads only the previous stage and the
        // vertex colour: a fixed-function stage does nothing unless a texture is enabled on it.
        // With no mask both stages drop out and the vertex colour passes through, leaving blue as
        // the bare weight.
        if (BindMask())
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        if (unit == 0) {
            // Red and green saturate, blue is the mask's.
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
        } else {
            // Multiplies the vertex colour by unit 0's (1, 1, mask blue). A weight of 0.8 under a
            // mask grey of 0.5 gives blue 0.4, while red and green keep the flow unchanged.
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        }
    }
    activeUnit(0);
    glBegin(GL_TRIANGLES);
    for (int32_t e : Indices) {
        if (e < 0 || size_t(e) >= Points.size() || size_t(e) >= Colors.size()) continue;
        const TVector3& c = Colors[size_t(e)];
        // A colour cannot hold a negative flow, so -1..1 is packed into 0..1: -0.5 becomes 0.25,
        // and 0 becomes 0.5, the same as the clear colour. The colour has to be set before Vertex,
        // which issues the point with the current colour.
        glColor4f((c.x + 1) / 2, (c.y + 1) / 2, c.z, 1);
        Vertex(Points[size_t(e)]);
    }
    glEnd();
    // Counts down so that unit 0 is the active one when the function returns.
    for (int unit = 1; unit >= 0; --unit) {
        activeUnit(unit);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

TLayerAnimatedImage::TLayerAnimatedImage() {
    name = "animated";
    mScreenAabb.min = {0, 0};
    mScreenAabb.max = {0, 0};
}

TLayerAnimatedImage::~TLayerAnimatedImage() = default;

// A source of another kind gives only what the base copies. The saved texture size travels with
// the mesh, so a copy of a layer already built restores the picture's size instead of recording
// the render target's.
void TLayerAnimatedImage::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* a = dynamic_cast<const TLayerAnimatedImage*>(&el);
    if (!a) return;
    mPointsArray = a->mPointsArray;
    mColorsArray = a->mColorsArray;
    mIndicesArray = a->mIndicesArray;
    mAnimationSpeed = a->mAnimationSpeed;
    mAnimationStep = a->mAnimationStep;
    mSavedWidth2 = a->mSavedWidth2;
    mSavedHeight2 = a->mSavedHeight2;
}

void TLayerAnimatedImage::createGeometry(bool aFirstLoad) {
    // The first build fixes the picture's power-of-two size: the direction
    // pass resizes mWidth2 and mHeight2 to its render target.
    if (mSavedWidth2 != 0) {
        mWidth2 = mSavedWidth2;
        mHeight2 = mSavedHeight2;
    } else {
        mSavedWidth2 = mWidth2;
        mSavedHeight2 = mHeight2;
    }
    // Forgets what was recorded for both contexts; -1 cannot be mistaken for a real viewport size.
    mMaskWasLoad = {false, false};
    mSavedScreenBoxWidth = {-1, -1};
    mSavedScreenBoxHeight = {-1, -1};
    TLayerImage::createGeometry(aFirstLoad);
}

void TLayerAnimatedImage::Vertex(const TVector2& v) {
    const double u = mBackgroundWidth2 ? double(mBackgroundWidth) * v.x / mBackgroundWidth2 : 0;
    const double t = mBackgroundHeight2 ? double(mBackgroundHeight) * v.y / mBackgroundHeight2 : 0;
    glext::glMultiTexCoord2f(GL_TEXTURE0, GLfloat(u), GLfloat(t));
    glext::glMultiTexCoord2f(GL_TEXTURE1, GLfloat(u), GLfloat(t));
    const TAABB2& a = aabbAnim;
    glVertex3d(a.min.x + v.x * (double(a.max.x) - a.min.x), -(a.min.y + v.y * (double(a.max.y) - a.min.y)),
               -5);
}

void TLayerAnimatedImage::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime,
                                         Single aBeginTime, Single aEndTime, Single aBeginAnimationTime,
                                         int32_t aJustRenderToTexture) {
    if (aJustRenderToTexture != 2 && IsGpu(aGpuNum) && group(aGpuNum)) {
        const size_t gpu = size_t(aGpuNum);
        // Covers the bindings, texture environment, enables, blending and clear colour that the
        // direction pass changes. The viewport is not among these groups, so it is read into
        // mViewport before the target is set up.
        glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
        glGetIntegerv(GL_VIEWPORT, mViewport.data());
        beforeRenderInTextureSimple(mFrameRenderer[gpu], mScreenAabb, false, aGpuNum);
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        // A zero viewport width means there is nothing to draw into; the pass is skipped, but the
        // closing call below still runs to match the opening one.
        if (vp[2] != 0) {
            aabbAnim = screenBox;
            mSavedScreenBoxWidth[gpu] = Single(vp[2]);
            mSavedScreenBoxHeight[gpu] = Single(vp[3]);
            mMaskWasLoad[gpu] = mBackgroundWasLoad;
            const double alpha = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha *
                                 GetKeyFrameValue(KeyFrameValueAlphaImage);
            const double mx = mLayerWidth2 ? double(mLayerWidth) / mLayerWidth2 : 0;
            const double my = mHeight2 ? double(mLayerHeight) / mHeight2 : 0;
            // Corners run round the quad from (-pw, -ph), which takes texture coordinate (0, 0),
            // to the opposite corner (pw, ph), which takes (w, h).
            const double px[4] = {-pw, pw, pw, -pw}, py[4] = {-ph, -ph, ph, ph};
            const double fx[4] = {0, 1, 1, 0}, fy[4] = {0, 0, 1, 1};
            TCustomVertexArray quad(4);
            for (size_t i = 0; i < 4; ++i) {
                quad[i].position = {Single(px[i]), Single(py[i]), Single(z)};
                quad[i].texCoord = {Single(w * fx[i]), Single(h * fy[i])};
                quad[i].texCoord2 = {Single(mx * fx[i]), Single(my * fy[i])};
                quad[i].color = {mColor.x, mColor.y, mColor.z, Single(alpha)};
            }
            loading(quad, quad);
            mUpdateAfterCreate = {true, true};
            TTextureContainerGroup* g = group(aGpuNum);
            const bool mask = IsValidID(mBackgroundId[aGpuNum]);
            DrawDirectionMesh(
                mPointsArray, mColorsArray, mIndicesArray,
                [&] { return mask && g->bind(mBackgroundId[aGpuNum]); },
                [this](const TVector2& v) { Vertex(v); });
        }
        afterRenderInTextureSimple(mFrameRenderer[gpu], aGpuNum);
        activeUnit(0);
        group(aGpuNum)->GetFrameRenderer().BindTexture(mFrameRenderer[gpu], 0);
        glPopAttrib();
    }
    // Runs in every case, even when the direction pass was skipped, and after the GL state has
    // been restored.
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
}

// Binds on whichever unit is active and reports success regardless; if there is no group or the
// bind fails, texturing is turned off on that unit.
void TLayerAnimatedImage::BindMask(int32_t aGpuNum, bool& wasLoad) {
    wasLoad = true;
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g || !g->GetFrameRenderer().BindTexture(mFrameRenderer[size_t(aGpuNum)], 0))
        glDisable(GL_TEXTURE_2D);
}

void TLayerAnimatedImage::renderLayer(int32_t aGpuNum) {
    if (!mNotShow && !mNotMaskShow) {
        // Mode 1 adds the picture to what lies behind it; other modes cover it according to alpha.
        // The current number is checked against each list separately, as the two can differ in
        // length.
        const Cardinal dest = mRenderMode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
        for (TLayerAnimationList* list : {&mShowAnimations, &mHideAnimations})
            if (mCurrentAnimationNum >= 0 && mCurrentAnimationNum < list->Count())
                (*list)[mCurrentAnimationNum]->mDestAlphaFactor = dest;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (mRenderingMode == rmShadow) setShadowMode(aGpuNum);
        TTextureContainerGroup* g = group(aGpuNum);
        TShader* shader = g ? &g->GetAnimatingShader() : nullptr;
        if (shader) {
            shader->Bind();
            // The limits stop five texels short of the used part of the texture: a share of 0.75
            // in a 1024-wide texture gives about 0.745.
            shader->setUniformf("u_max", float(w - 5.0 / mLayerWidth2));
            shader->setUniformf("v_max", float(h - 5.0 / mLayerHeight2));
            shader->setUniformf("uv_size", mAnimationStep);
            shader->setUniformf("speed", mAnimationSpeed);
            shader->setUniformf("time", mLastTime);
            shader->setUniformi("u_texture", 0);
            shader->setUniformi("dir_texture", 1);
        }
        beforeRenderLayer();
        justRenderLayer(aGpuNum);
        afterRenderLayer();
        if (shader) shader->Unbind();
    }
    if (mRenderingMode == rmShadow) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

TVector2 TLayerAnimatedImage::Point(const TBezie& current, const TBezie& minus, const TBezie& plus,
                                    Single k) {
    // Only one neighbour is reached on each side, so k should stay within -1..2 to keep t in 0..1.
    // For example, -0.25 reads minus at 0.75 and 1.25 reads plus at 0.25, while exactly 0 and 1
    // stay on current.
    const TBezie& b = k < 0 ? minus : k > 1 ? plus : current;
    const Single t = k < 0 ? k + 1 : k > 1 ? k - 1 : k;
    return QuarticBezierPoint(b[0], b[1], b[2], b[3], b[4], t);
}
