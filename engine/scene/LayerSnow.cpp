/*
 * Draws an animated particle effect across the screen box, textured with the layer's own picture
 * and optionally limited by a mask. The parameters live on the layer; a change raises
 * EffectUpdate, and the next updateGeometry with a usable box copies them into Effect and rebuilds
 * it. Between rebuilds, updateGeometry just advances the effect when the time or the alpha
 * changes. With a mask, it also draws the layer's screen quad into a texture, whose alpha render
 * then multiplies into the particles, so updateGeometry has to run before render on the same GPU.
 */
#include "LayerSnow.h"

#include "FrameRenderer.h"
#include "GLExtensions.h"
#include "GeometryAnimationSnow.h"
#include "SceneLock.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <mutex>

namespace {

// Doubles from 1, so 1080 gives 2048, 1024 stays 1024, and zero or a negative value gives 1.
// Expects v up to 2^30, the largest power of two an int holds.
int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

} // namespace

TLayerSnow::TLayerSnow() : Effect(std::make_unique<TGeometryAnimationSnow>()) {
    SnowTexture.invalidate();
    blur = false;
    name = "snow";
    mSaveProportion = false;
    UserIcon = 5;
}

// Defaulted here, where the effect's full type is visible, because deleting it through its smart
// pointer needs that type.
TLayerSnow::~TLayerSnow() = default;

// Stores the values on the layer and leaves Effect untouched, so a running effect keeps its old
// settings until updateGeometry rebuilds it.
void TLayerSnow::updateParameters(Single a_MinZ, Single a_MaxZ, Single a_MinVelocity, Single a_MaxVelocity,
                                  Single a_MinAmplitude, Single a_MaxAmplitude, Single a_MinPeriod,
                                  Single a_MaxPeriod, Single a_Size, Single a_WindAngle,
                                  Single a_MinRotVelocity, Single a_MaxRotVelocity, Single a_MinMinRotAngle,
                                  Single a_MinMaxRotAngle, Single a_MaxMinRotAngle, Single a_MaxMaxRotAngle,
                                  bool a_UseMinMaxRot, Single a_MinAlphaY, Single a_MaxAlphaY,
                                  int32_t a_NumParticles, Single a_Tex1Proc, Single a_Tex2Proc) {
    // The render thread copies these during its update under the same lock.
    std::lock_guard<TSceneLock> lock(SceneLock());
    m_MinZ = a_MinZ;
    m_MaxZ = a_MaxZ;
    m_MinVelocity = a_MinVelocity;
    m_MaxVelocity = a_MaxVelocity;
    m_MinAmplitude = a_MinAmplitude;
    m_MaxAmplitude = a_MaxAmplitude;
    m_MinPeriod = a_MinPeriod;
    m_MaxPeriod = a_MaxPeriod;
    m_Size = a_Size;
    mWindAngle = a_WindAngle;
    mMinRotVelocity = a_MinRotVelocity;
    mMaxRotVelocity = a_MaxRotVelocity;
    mMinMinRotAngle = a_MinMinRotAngle;
    mMinMaxRotAngle = a_MinMaxRotAngle;
    mMaxMinRotAngle = a_MaxMinRotAngle;
    mMaxMaxRotAngle = a_MaxMaxRotAngle;
    mUseMinMaxRot = a_UseMinMaxRot;
    mMinAlphaY = a_MinAlphaY;
    mMaxAlphaY = a_MaxAlphaY;
    m_NumParticles = a_NumParticles;
    m_Tex1Proc = a_Tex1Proc;
    m_Tex2Proc = a_Tex2Proc;
    // Raised after the values are stored, so the rebuild it triggers finds the complete new set.
    EffectUpdate.exchange(1);
}

// Called by updateGeometry right before Effect->createGeometry, so the build sees the new values.
// A parameter added to the layer needs a line here, in updateParameters and in Copy.
void TLayerSnow::copyParametersToEffect() {
    TGeometryAnimationSnow& e = *Effect;
    e._MinZ = m_MinZ;
    e._MaxZ = m_MaxZ;
    e._MinVelocity = m_MinVelocity;
    e._MaxVelocity = m_MaxVelocity;
    e._MinAmplitude = m_MinAmplitude;
    e._MaxAmplitude = m_MaxAmplitude;
    e._MinPeriod = m_MinPeriod;
    e._MaxPeriod = m_MaxPeriod;
    e._Size = m_Size;
    e._WindAngle = mWindAngle;
    e._MinRotVelocity = mMinRotVelocity;
    e._MaxRotVelocity = mMaxRotVelocity;
    e._MinMinRotAngle = mMinMinRotAngle;
    e._MinMaxRotAngle = mMinMaxRotAngle;
    e._MaxMinRotAngle = mMaxMinRotAngle;
    e._MaxMaxRotAngle = mMaxMaxRotAngle;
    e._UseMinMaxRot = mUseMinMaxRot;
    e._MinAlphaY = mMinAlphaY;
    e._MaxAlphaY = mMaxAlphaY;
    e._NumParticles = m_NumParticles;
    e._Tex1Proc = m_Tex1Proc;
    e._Tex2Proc = m_Tex2Proc;
}

// A source of another layer type hands over just the picture-layer part, and the snow parameters
// keep their values. Effect is not copied here: this layer keeps its own object, which receives
// the copied values at the next rebuild.
void TLayerSnow::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    mScreenMin = {TVector2{-1, -1}, TVector2{-1, -1}};
    mScreenMax = {TVector2{1, 1}, TVector2{1, 1}};
    const auto* s = dynamic_cast<const TLayerSnow*>(&el);
    if (!s) return;
    m_MinZ = s->m_MinZ;
    m_MaxZ = s->m_MaxZ;
    m_MinVelocity = s->m_MinVelocity;
    m_MaxVelocity = s->m_MaxVelocity;
    m_MinAmplitude = s->m_MinAmplitude;
    m_MaxAmplitude = s->m_MaxAmplitude;
    m_MinPeriod = s->m_MinPeriod;
    m_MaxPeriod = s->m_MaxPeriod;
    m_Size = s->m_Size;
    mWindAngle = s->mWindAngle;
    mMinRotVelocity = s->mMinRotVelocity;
    mMaxRotVelocity = s->mMaxRotVelocity;
    mMinMinRotAngle = s->mMinMinRotAngle;
    mMinMaxRotAngle = s->mMinMaxRotAngle;
    mMaxMinRotAngle = s->mMaxMinRotAngle;
    mMaxMaxRotAngle = s->mMaxMaxRotAngle;
    mMinAlphaY = s->mMinAlphaY;
    mMaxAlphaY = s->mMaxAlphaY;
    m_NumParticles = s->m_NumParticles;
    m_Tex1Proc = s->m_Tex1Proc;
    m_Tex2Proc = s->m_Tex2Proc;
    mUseMinMaxRot = s->mUseMinMaxRot;
    SnowTexture = s->SnowTexture;
}

// The picture goes into SnowTexture, and the result tells whether that holds a valid id; the load
// state itself is asked through wasLoad.
bool TLayerSnow::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                           uint32_t aBytesType, bool) {
    loadBoth(SnowTexture, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, mWidth, mHeight,
             mWidth2, mHeight2);
    return SnowTexture.valid();
}

// Unset textures are skipped, so a layer with neither picture nor mask counts as loaded, while a
// missing texture group counts as not loaded. The loop stops at the first texture that is not
// ready, so the mask is asked for after the picture succeeds.
bool TLayerSnow::wasLoad(double, int32_t aGpuNum) {
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return false;
    for (const TContextTexture* t : {&SnowTexture, &mMaskId})
        if (IsValidID((*t)[aGpuNum]) && !g->load((*t)[aGpuNum], aGpuNum)) return false;
    return true;
}

// Covers the same two textures as Release. Calls must pair up per GPU with the ids unchanged in
// between, or the reference counts drift apart.
void TLayerSnow::AddRef(int32_t aGpuNum) {
    if (TTextureContainerGroup* g = group(aGpuNum))
        for (const TContextTexture* t : {&SnowTexture, &mMaskId})
            if (IsValidID((*t)[aGpuNum])) g->AddRef((*t)[aGpuNum]);
}

void TLayerSnow::Release(int32_t aGpuNum) {
    if (TTextureContainerGroup* g = group(aGpuNum))
        for (const TContextTexture* t : {&SnowTexture, &mMaskId})
            if (IsValidID((*t)[aGpuNum])) g->Release((*t)[aGpuNum]);
}

void TLayerSnow::BindTexture(int32_t aGpuNum, bool& wasLoad) {
    TLayerImage::BindTexture(aGpuNum, wasLoad);
    wasLoad = true; // the snow never waits for its picture
}

// Prepares the quad and requests a rebuild; the particles themselves wait for updateGeometry,
// which knows the screen box and the viewport.
void TLayerSnow::createGeometry(bool) {
    mFirstRender = 2;
    init(true);
    BuildScreenQuad(*this);
    EffectUpdate.exchange(1);
}

// Needs a current GL context, since it reads the viewport and may draw the mask pass. The index
// check comes first because the per-GPU arrays are indexed with aGpuNum below.
void TLayerSnow::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) {
    if (!IsGpu(aGpuNum)) return;
    const size_t gpu = size_t(aGpuNum);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
    // Effect time runs at a fifth of layer time from the layer's start: aTime 12 with aBeginTime 2
    // gives 2.
    const double te = (double(aTime) - aBeginTime) / 5;
    const TAABB2& s = mScreenAabb;
    const bool boxChanged = screenBox.min.x != s.min.x || screenBox.min.y != s.min.y ||
                            screenBox.max.x != s.max.x || screenBox.max.y != s.max.y;
    // The part of the power-of-two size that the viewport fills: 1920 of 2048 gives 0.9375. It
    // reads the members when called, so the sizes must be assigned first; a zero divisor gives 0.
    const auto shares = [&] {
        return std::pair{mLayerWidth2 ? double(mLayerWidth) / mLayerWidth2 : 0.0,
                         mLayerHeight2 ? double(mLayerHeight) / mLayerHeight2 : 0.0};
    };
    // A box without width skips the rebuild but leaves the flag raised, so the request survives
    // until a real box arrives.
    if ((EffectUpdate.load() == 1 || boxChanged) && screenBox.max.x > screenBox.min.x) {
        // Lowered before the parameters are read, so a request arriving later stays set for the
        // next update.
        EffectUpdate.exchange(0);
        // The masked quad follows the real box too: built before the first
        // frame it spans an emptied box.
        mScreenAabb = screenBox;
        init(true);
        BuildScreenQuad(*this);
        // Stored again after init and BuildScreenQuad: if either left another box here, boxChanged
        // would hold on the next frame and force another rebuild.
        mScreenAabb = screenBox;
        copyParametersToEffect();
        mLayerWidth = viewport[2];
        mLayerHeight = viewport[3];
        mLayerWidth2 = powerOfTwoAtLeast(mLayerWidth);
        mLayerHeight2 = powerOfTwoAtLeast(mLayerHeight);
        const auto [tw, th] = shares();
        Effect->createGeometry(screenBox, tw, th, mWidth, mHeight, 0);
        // Places the new particles at once, because the time check below may see no change, as
        // when parameters are edited while time stands still.
        Effect->updateGeometry(aGpuNum, te, screenBox, tw, th);
        mScreenAabb = screenBox;
        mWasCreate = true;
        ++mRebuildCount;
    }
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
    // Compared per GPU, so one GPU's update does not make another skip its own.
    if (aTime != mLastTime[gpu] || aBeginTime != mBeginTime[gpu] || aEndTime != mEndTime[gpu] ||
        mGlobalAlpha != mLastAlpha[gpu]) {
        mLastTime[gpu] = aTime;
        mBeginTime[gpu] = aBeginTime;
        mEndTime[gpu] = aEndTime;
        mLastAlpha[gpu] = mGlobalAlpha;
        Effect->_GlobalAlpha = Single(mGlobalAlpha);
        const auto [tw, th] = shares();
        Effect->updateGeometry(aGpuNum, te, screenBox, tw, th);
        aabb = mScreenAabb;
    }
    if (mMaskId.valid() || mMaskWasValid) {
        beforeRenderInTexture(mFrameRenderer[gpu], screenBox, true, aGpuNum);
        // Overwrites the target with the quad's colour and alpha unblended, since render uses that
        // alpha as the mask; normal blending is set again after the pass.
        glBlendFunc(GL_ONE, GL_ZERO);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        beforeRenderLayer();
        justRenderLayer(aGpuNum);
        afterRenderLayer();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        afterRenderInTexture(mFrameRenderer[gpu], aGpuNum);
        // One more pass runs after the mask is gone, to lift the limit.
        mMaskWasValid = mMaskId.valid();
    }
}

void TLayerSnow::render(int32_t aGpuNum) {
    if (!IsGpu(aGpuNum)) return;
    glPushAttrib(GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mNotShow && !mNotMaskShow) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (mRenderingMode == rmShadow) setShadowMode(aGpuNum);
        beforeRenderLayer();
        TTextureContainerGroup* g = group(aGpuNum);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        // Without a group, a valid id or a successful bind, the particles are drawn untextured.
        if (!g || !IsValidID(SnowTexture[aGpuNum]) || !g->bind(SnowTexture[aGpuNum]))
            glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE1);
        const std::array<int32_t, 2>& slot = mRenderingMode == rmShadow       ? mFrameRendererShadow
                                             : mRenderingMode == rmReflection ? mFrameRendererReflection
                                                                              : mFrameRenderer;
        // The bind is part of the condition and acts on texture unit 1, selected above, so the
        // order matters.
        const bool masked = (mMaskId.valid() || mMaskWasValid) && g &&
                            g->GetFrameRenderer().BindTexture(slot[size_t(aGpuNum)], 0);
        if (masked) {
            glEnable(GL_TEXTURE_2D);
            // Colour passes through from unit 0, and alpha is the product of both units: 0.8 from
            // the particle and 0.5 from the mask pass give 0.4.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glext::glActiveTextureARB(GL_TEXTURE0);
        // Particles neither test nor write depth, so they blend over each other in drawing order;
        // glPopAttrib restores both settings.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        Effect->render(aGpuNum);
        afterRenderLayer();
        glext::glActiveTextureARB(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
    }
    glPopAttrib();
}
