#pragma once
// The textured picture layer and the base of every kind but particles: up to
// five textures of the texture cache (picture, mask, background and the
// gradient pictures of its show and hide transitions), face and border meshes
// built as rings around an outline and kept in step with the key frames per
// GPU context and pass (plain, shadow, reflection), and its drawing: blend
// modes, shadow and reflection passes, colour adjustment, a two-pass blur and
// the show and hide transitions through the geometry animations.
//
// Each context's texture cache keeps its own register, so every texture is
// held as one id per context: the two registers may drift apart (a picture
// refused on one context, video kinds appended on one), and an id of one
// context must never be drawn on the other.

#include "GeometryAnimationLists.h"
#include "ID.h"
#include "Layer.h"

#include <array>
#include <atomic>
#include <memory>

class TFrameRendererContainer;
class TGeometryAnimationLayerBlur;
class TTextureContainerGroup;

// One texture as registered with the cache of each GPU context.
struct TContextTexture {
    std::array<TID, 2> id;
    const TID& operator[](int aGpuNum) const { return id[size_t(aGpuNum)]; }
    TID& operator[](int aGpuNum) { return id[size_t(aGpuNum)]; }
    // Context 0's registration decides whether the layer has the texture.
    bool valid() const { return IsValidID(id[0]); }
    void invalidate() {
        InitID(id[0]);
        InitID(id[1]);
    }
};

// The colour-adjustment shader's tone tables (256 entries each).
extern const float LayerValuesUp[256];
extern const float LayerValuesDown[256];

class TLayerImage : public TLayer {
public:
    TLayerImage();
    ~TLayerImage() override;

    TContextTexture mTextureId, mBackgroundId, mMaskId;
    TVector3 mColor{1, 1, 1};
    bool mTransparent = false;
    bool mWasCreate = false;
    int32_t mFirstRender = 0;
    std::atomic<int32_t> mScreenWidth{0}, mScreenHeight{0}, mWindowWidth{0}, mWindowHeight{0}, mScreenX{0},
        mScreenY{0};
    std::array<double, 16> mViewMatrix{};
    std::array<int32_t, 4> mViewport{};
    TRenderMode mRenderingMode = rmSimple;
    bool mShowBorder = true;
    bool mBackgroundWasLoad = false;
    std::array<bool, 2> mUpdateAfterCreate{};
    bool mNotRenderToTextureInUpdate = false;
    TSlideAnimation ShowAnimation = saAlpha, HideAnimation = saAlpha;
    TContextTexture ShowGradient;
    std::array<double, 10> ShowAnimationParam{1000};
    std::array<double, 10> HideAnimationParam{};
    TContextTexture HideGradient;
    double ShowAnimationLength = 0.2, HideAnimationLength = 0.2;
    bool ShowAnimationEnabled = false, HideAnimationEnabled = false;
    double ShowAnimationStart = 0, HideAnimationStart = 0.8;
    uint32_t mShowGradientWidth = 0, mShowGradientHeight = 0, mShowGradientWidth2 = 0,
             mShowGradientHeight2 = 0;
    uint32_t mHideGradientWidth = 0, mHideGradientHeight = 0, mHideGradientWidth2 = 0,
             mHideGradientHeight2 = 0;
    bool mNotShow = false;
    // Render targets per context; numbers from kNoTarget up are no target yet.
    static constexpr int32_t kNoTarget = 1000000;
    std::array<int32_t, 2> mFrameRenderer{1000000, 1000000}, mFrameRenderer2{2000000, 2000000},
        mFrameRendererShadow{3000000, 3000000}, mFrameRendererReflection{4000000, 4000000};
    bool mFirstOrSecond = false;
    double mdt = 0;
    TLayerAnimationList mShowAnimations, mHideAnimations;
    std::unique_ptr<TGeometryAnimationLayerBlur> mBlurGeometry;
    std::array<int32_t, 2> mBlurPass{};
    std::array<bool, 2> mBlurPassFirst{true, true};
    std::array<Single, 2> mLastBlurValue{};
    int32_t mCurrentAnimationNum = 0;
    TSlideAnimation mCurrentAnimation = saEmpty;
    bool mFirstAnimateShow = true, mFirstAnimateHide = true;
    std::array<Single, 3> mWasSmoothing{};
    // Per context: the leading indices of mDirkaBatch that draw the picture's
    // face (the band inside its contour) while every face vertex has alpha 1
    // there, else 0. The smoothed rim after them always fades out.
    std::array<Cardinal, 2> mOpaqueFaceIndices{};
    Single mLastTime = 0, mLastBeginTime = 0, mLastEndTime = 0;
    int32_t mLayerWidth = 0, mLayerHeight = 0, mLayerWidth2 = 1, mLayerHeight2 = 1;
    std::array<double, 4> mClipPlanes0{}, mClipPlanes1{}, mClipPlanes2{}, mClipPlanes3{};
    int32_t GroupID = 0;

    // ---- data and textures ----------------------------------------------------
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerImage>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void SetShowAnimationType(TSlideAnimation aAnim);
    void SetHideAnimationType(TSlideAnimation aAnim);
    double GetTrueShowAnimationLength() const;
    double GetTrueHideAnimationLength() const;

    virtual bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                           uint32_t aBytesType, bool aTransparent);
    virtual bool loadMask(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                          uint32_t aBytesType);
    virtual bool loadBackground(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                uint32_t aWrap, uint32_t aBytesType);
    virtual bool loadShowGradientImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                       uint32_t aWrap, uint32_t aBytesType);
    virtual bool loadHideGradientImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                       uint32_t aWrap, uint32_t aBytesType);
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void AddRef(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    void ReleaseResources(int32_t aGpuNum) override;
    void CanAlocateResources(int32_t aGpuNum) override;
    bool isTransparent() override;
    virtual void setColor(const TVector3& aColor) { mColor = aColor; }
    virtual void BindTexture(int32_t aGpuNum, bool& wasLoad);
    virtual void BindMask(int32_t aGpuNum, bool& wasLoad);
    void resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                int32_t aWindowHeight) override;

    // ---- geometry ----------------------------------------------------------------
    virtual void calcCoordinates(TCustomVertexArray& vertices, int n);
    void createGeometry(bool aFirstLoad) override;
    void loading(const TCustomVertexArray& contour);
    void loading(const TCustomVertexArray& contour, const TCustomVertexArray& shape);
    void loading(const TCustomVertexArray& contour, const TCustomVertexArray& shape, Single angleOXY,
                 Single angleOYZ, Single angleOXZ, Single centerX, Single centerY);
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    virtual void correctSmoothing(Single& smoothing, Single aTime, Single aBeginTime, Single aEndTime);
    bool updateGeometryDirkaAndBorder(TAABB2& a_aabb, bool aStartResult, int aMode, Single smoothing,
                                      Single aScaleX, Single aScaleY, TGeometryBatch& aDirkaBatch,
                                      TGeometryBatch& aBorderBatch, TGeometry& aGeomDirka,
                                      TGeometry& aGeomBorder, int32_t aGpuNum, const TAABB2& screenBox,
                                      Single aTime, Single aBeginTime, Single aEndTime);

    // ---- drawing -----------------------------------------------------------------
    void renderAllLayer(int32_t aGpuNum, Single aTime) override;
    void renderShadow(int32_t aGpuNum) override;
    void render(int32_t aGpuNum) override;
    bool willBeRenderInTexture(int32_t aGpuNum) override;
    void renderTrajectory() override;
    virtual void renderLayer(int32_t aGpuNum);
    virtual void renderGeometry(int32_t aGpuNum);
    virtual void beforeRenderLayer();
    virtual void afterRenderLayer();
    void justRenderLayer(int32_t aGpuNum);
    void DoRender(bool aShadow, const TContextTexture& aId, const TGeometryBatch& aBatch,
                  const TGeometryBatch& aBatchAlias, const TGeometryBatch& aBackgroundBatch, int32_t aGpuNum);
    void setShadowMode(int32_t aGpuNum);
    bool updateAnimation(const TAABB2& aScreenBox, int32_t aGpuNum, Single aTime, Single aBeginTime,
                         Single aEndTime);
    void GeometryAnimation(bool aShow, int aAnimNum, double dt, int32_t aGpuNum);
    void beforeRenderInTexture(int32_t& aFrameTexture, const TAABB2& aScreenBox, bool BigImage,
                               int32_t aGpuNum);
    void afterRenderInTexture(int32_t aFrameTexture, int32_t aGpuNum);
    void beforeRenderInTextureSimple(int32_t& aFrameTexture, const TAABB2& aScreenBox, bool aMipMaps,
                                     int32_t aGpuNum);
    void afterRenderInTextureSimple(int32_t aFrameTexture, int32_t aGpuNum);
    void beginClipPlanes(const TAABB2& a_aabb);
    void endClipPlanes();

protected:
    // The texture group of a context, or null.
    static TTextureContainerGroup* group(int aGpuNum);
    // Takes (or gives back) the references of AddRef (Release).
    void holdResources(int32_t aGpuNum, bool aTake);
    // Resizes the target to the layer image's size, or makes it.
    void prepareTarget(TFrameRendererContainer& renderers, int32_t& aFrameTexture, uint32_t aColorNum,
                       uint32_t aMinFilter, uint32_t aWrap, uint32_t aFormat);
    // Registers aPath with both contexts' caches, each keeping its own id.
    void loadBoth(TContextTexture& target, const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                  uint32_t aWrap, uint32_t aBytesType, bool aTransparent, uint32_t aFormat,
                  uint32_t& outWidth, uint32_t& outHeight, uint32_t& outWidth2, uint32_t& outHeight2);
    // The view matrix of the current key-frame angles about the pivot of box.
    void computeViewMatrix(const TAABB2& box);
    // Blur passes into the context's two targets.
    void renderBlurPasses(int32_t aGpuNum);
    // The list entry of the running kind, or null.
    TGeometryAnimation* runningAnimation();
    bool isPictureKind() const { return name == "image" || name == "video"; }
    // Smoothing scales of the last update, for the blur quad.
    Single mBlurScaleX = 1, mBlurScaleY = 1;
};
