#pragma once
// The particle layer emits textured sprites (sparks, glow, fire) from the
// edges, the white or the black of a grey mask picture placed like a layer.
// One batch of quads, one per particle; every particle draws its life, speed,
// spin, size, colour and texture variant from min-max pairs of the layer's
// properties. Particles live in scene coordinates: the layer's transform is
// applied at birth.
//
// SetProperty and createGeometry only raise EffectUpdate (SetProperty under
// the scene lock); the render thread rebuilds at its next update.

#include "Image.h"
#include "LayerImage.h"

#include <atomic>
#include <vector>

enum TLayerParticlesProperties : uint8_t {
    lpMinSizeX,
    lpMaxSizeX,
    lpMinSizeY,
    lpMaxSizeY,
    lpVelocityMin,
    lpVelocityMax,
    lpAccelirationMin,
    lpAccelirationMax,
    lpTexNum,
    lpTexProc1,
    lpTexProc2,
    lpTexProc3,
    lpLifeTimeToShow,
    lpLifeTimeMin,
    lpLifeTimeMax,
    lpDirectionAngleMin,
    lpDirectionAngleMax,
    lpRotateAngleMin,
    lpRotateAngleMax,
    lpRotateVelocityMin,
    lpRotateVelocityMax,
    lpRotateAccelirationMin,
    lpRotateAccelirationMax,
    lpHideTimeMin,
    lpHideTimeMax,
    lpColorRMin,
    lpColorRMax,
    lpColorGMin,
    lpColorGMax,
    lpColorBMin,
    lpColorBMax,
    lpNum
};

enum TLayerParticlesOptions : uint8_t {
    poDirectionSingle,
    poDirectionIn,
    poDirectionOut,
    poPosionWhite,
    poPositionBlack
};

class TLayerParticles;

struct TParticle {
    std::array<Cardinal, 4> mVertexIndex{};
    std::array<TVector2, 4> mVertexSize{};
    std::vector<Single> mProperties;
    TLayerParticles* mParentLayer = nullptr;
    Single mSizeX = 0, mSizeY = 0, mStartTime = 0, mLastTime = 0, mLifeTime = 0, mVelocity = 0,
           mAcceliration = 0;
    TVector2 mPosition, mDirection, mDirectionStart;
    Single mDirectionAngle = 0, mRotateAngle = 0, mRotateVelocity = 0, mRotateAcceliration = 0, mHideTime = 0;
    TVector4 mColor;
    int32_t mTexWidth = 0, mTexHeight = 0, mTexWidth2 = 0, mTexHeight2 = 0, mTexNum = 0;

    // A value in [p[i], p[j]) in steps of 0.001; equal bounds, or a max
    // below the min, give p[i].
    Single RandomValue(int i, int j) const;
    void Init(TCustomVertexArray& vertices, TLayerParticles& layer, int texWidth, int texHeight,
              int texWidth2, int texHeight2, const std::array<Cardinal, 4>& indices,
              const std::vector<Single>& properties, Single x);
    void Reset(TCustomVertexArray& vertices, Single x);
    void Update(TCustomVertexArray& vertices, Single x);
};

class TLayerParticles : public TLayer {
public:
    // Bound on the base particle count a document may ask for.
    static constexpr int32_t kMaxParticles = 100000;

    TLayerParticles();
    ~TLayerParticles() override;

    std::atomic<int32_t> EffectUpdate{0};
    TImageWithGradient mImageWithGradient;
    int32_t mParticlesNum = 300;
    int32_t mOldNumParticles = 0;
    int32_t mMaxParticlesNum = 0;
    TLayerParticlesOptions mOptions = poDirectionSingle;
    Single mDirectionAngle = 0;
    QString mMaskPath;
    bool mIncreaseParticles = true;
    bool mSimpleModeTransparent = false;
    QString mLoadedMaskPath;
    TGeometry mGeometry;
    TContextTexture mParticlesTexture;
    std::vector<TParticle> mParticles;
    std::vector<Single> mProperties;
    std::vector<QString> mProrertiesName;
    std::array<TVector2, 2> mScreenMin{}, mScreenMax{};
    std::array<Single, 2> mLastTime{}, mBeginTime{}, mEndTime{};

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerParticles>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                   uint32_t aBytesType);
    bool loadParticleMask(const QString& aPath);
    Single GetProperty(TLayerParticlesProperties a_name) const { return mProperties[a_name]; }
    void SetProperty(TLayerParticlesProperties a_name, Single a_value);
    Single GetPropertyByName(const QString& a_name) const;
    void SetPropertyByName(const QString& a_name, Single a_value);
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void AddRef(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    void render(int32_t aGpuNum) override;
    void renderShadow(int32_t) override {}
    void createGeometry(bool) override { EffectUpdate.exchange(1); }
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void GenerateParticlePositionAndDirection(TVector2& outPosition, TVector2& outDirection,
                                              Single& outAlpha) override;
    void beforeRenderParticles();
    void afterRenderParticles();
    bool LoadParticleMaskImage(const QString& aPath, TImage& aImage);

    void createEffectGeometry(int32_t aGpuNum, Single aBeginTime);
    void updateEffectGeometry(Single time);
    // Live particles for the current scale.
    int32_t wantedCount(int32_t& factor) const;

private:
    void upload();
    void hideFrom(size_t firstVertex);
};
