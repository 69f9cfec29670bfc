#pragma once
// The snow layer fills the slide with falling flakes (snow, leaves, bubbles by
// the flake texture). It keeps the effect's parameters, hands them over when
// they change, drives the effect's time, and can keep the flakes to the white
// of a mask picture by rendering its own masked full-screen quad into a
// texture that multiplies the flakes' alpha. Its quad covers the screen box.
//
// The editor changes parameters under the scene lock, and raises
// EffectUpdate; the render thread rebuilds the flakes at its next update.

#include "LayerBackground.h"

#include <atomic>

class TGeometryAnimationSnow;

class TLayerSnow : public TLayerImage {
public:
    TLayerSnow();
    ~TLayerSnow() override;

    std::unique_ptr<TGeometryAnimationSnow> Effect;
    std::atomic<int32_t> EffectUpdate{0};
    TContextTexture SnowTexture;
    Single m_MinZ = -5, m_MaxZ = 20;
    Single m_MinVelocity = 10, m_MaxVelocity = 13;
    Single m_MinAmplitude = 0.1f, m_MaxAmplitude = 0.2f;
    Single m_MinPeriod = 0.9f, m_MaxPeriod = 3;
    Single m_Size = 0.7f;
    Single m_Tex1Proc = 33.3f, m_Tex2Proc = 33.3f;
    int32_t m_NumParticles = 100;
    Single mWindAngle = 30;
    Single mMinRotVelocity = 0, mMaxRotVelocity = 2.2f;
    Single mMinMinRotAngle = -30, mMinMaxRotAngle = -30;
    Single mMaxMinRotAngle = 30, mMaxMaxRotAngle = 30;
    Single mMinAlphaY = 0.5f, mMaxAlphaY = 1;
    bool mUseMinMaxRot = false;
    bool mMaskWasValid = false;
    std::array<TVector2, 2> mScreenMin{}, mScreenMax{};
    std::array<Single, 2> mLastTime{}, mBeginTime{}, mEndTime{};
    // Flake rebuilds so far (what an observer can count).
    int32_t mRebuildCount = 0;

    // Stores the parameters under the scene lock and asks for a rebuild.
    void updateParameters(Single a_MinZ, Single a_MaxZ, Single a_MinVelocity, Single a_MaxVelocity,
                          Single a_MinAmplitude, Single a_MaxAmplitude, Single a_MinPeriod,
                          Single a_MaxPeriod, Single a_Size, Single a_WindAngle, Single a_MinRotVelocity,
                          Single a_MaxRotVelocity, Single a_MinMinRotAngle, Single a_MinMaxRotAngle,
                          Single a_MaxMinRotAngle, Single a_MaxMaxRotAngle, bool a_UseMinMaxRot,
                          Single a_MinAlphaY, Single a_MaxAlphaY, int32_t a_NumParticles, Single a_Tex1Proc,
                          Single a_Tex2Proc);

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerSnow>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                   uint32_t aBytesType, bool aTransparent) override;
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void AddRef(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    void BindTexture(int32_t aGpuNum, bool& wasLoad) override;
    void render(int32_t aGpuNum) override;
    void renderShadow(int32_t) override {}
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;

private:
    void copyParametersToEffect();
};
