#pragma once
// A layer that shows a whole slide as one picture. It lives in a transition
// slide: one such layer stands for the outgoing slide (A), one for the
// incoming one (B). On the player's context it draws its slide into its own
// render target and shows that like a picture; in the editor's preview it
// shows a placeholder ("A.png" or "B.png"). It also forwards the slide
// editing hooks to its slide, so the scene can edit the slide inside it.

#include "LayerImage.h"

#include <array>

class TSlideRender;

class TLayerSlide : public TLayerImage {
public:
    TLayerSlide();

    TSlideRender* mSlide = nullptr; // not owned
    Single mTime = 0, mBeginTime = 0, mEndTime = 0;
    bool mCurrentSlide = true; // A (the current slide) or B (the next one)
    std::array<Single, 2> mSavedScaleX{1, 1}, mSavedScaleY{1, 1};
    std::array<Single, 2> mSavedScreenBoxWidth{}, mSavedScreenBoxHeight{};
    uint32_t mLastGpuNum = 0;
    uint32_t mTextureWidth = 0, mTextureHeight = 0;
    Single mIncreaseBeginSmoothingTime = 0.1f, mDecreaseEndSmoothingTime = 0.1f;
    bool mQuadBuilt = false;

    // The placeholder picture of the editor preview for this layer.
    QString placeholderPath() const;

    // ---- forwarded to the slide ----
    bool useClipPlanes() override;
    void setGlobalAlpha(double aAlpha) override;
    double GetTimeLength() const override;
    double GetBeginTime() const override;
    void SetBeginTime(double value) override;
    double GetAnimationLength() const override;
    TSlideAnimation GetAnimation() const override;
    QString GetAnimationString() const override;
    double GetAnimationParam(int32_t num) const override;
    int32_t GetGradientNum() const override;
    int32_t GetBrushNum() const override;
    void SetGradientNum(int32_t num) override;
    void SetBrushNum(int32_t num) override;
    TRynEasingMode GetMode() const override;
    TRynDirectionMode GetDirection() const override;
    int32_t GetDirectionMultiNumber() const override;
    bool renderSlide(const TRenderPass& pass) override;

    void layerSlideSetAnimation(const QString& aName) override;
    void layerSlideSetTimeLength(double aTime) override;
    void layerSlideSetAnimationLength(double aTime) override;
    void layerSlideSetAnimationParam(int32_t num, double value) override;
    void layerSlideHandleWheel(int32_t x, int32_t y, int32_t wheel) override;
    int32_t layerSlideHandleMove(int32_t x, int32_t y, double& Angle) override;
    int32_t layerSlideHandleButtonLeft(int32_t x, int32_t y, bool state) override;
    int32_t layerSlideHandleButtonRight(int32_t x, int32_t y, bool state) override;
    int32_t layerSlideGetSelected() override;
    bool layerSlideWasAddOrDelete() override;
    int32_t layerSlideGetLayersCount() override;
    void layerSlideSetSelected(int32_t aNum) override;
    void layerSlideDeleteSelectedKeyFrame(int32_t aNum) override;
    void layerSlideDeleteSelected() override;
    // Takes ownership of aValue when there is a slide; -1 (and aValue
    // freed) without one.
    int32_t layerSlideAdd(TLayer* aValue) override;
    TLayer* layerSlideGetSnowLayer() override;
    TLayer* layerSlideGetLayer(int32_t num) override;
    // The slide's selection gizmo (not a layer); see layerSlideGetSelection.
    TLayer* layerSlideGetSelectedLayer() override { return nullptr; }
    TLayer* layerSlideGetBackgroundLayer() override;
    TLayer* layerSlideGetVideoBackgroundLayer() override;
    void layerSlideRender(int32_t aGpuNum, double aTime, const TAABB2& mBox,
                          const TAABB2& mRamkaBox) override;
    void layerSlideSelectLayer(int32_t aGpuNum) override;
    TAnimatableSlide* layerSlideGetSlide() override;
    void layerSlideSetSlide(TAnimatableSlide* Current, TAnimatableSlide* Next) override;
    // The slide's selection gizmo, nullptr without a slide.
    class TLayerSelected* layerSlideGetSelection();

    // ---- own behaviour ----
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerSlide>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                int32_t aWindowHeight) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void BindTexture(int32_t aGpuNum, bool& wasLoad) override;
    // Ramps smoothing in over the first and out over the last fraction of
    // the span; unchanged for an empty span.
    void correctSmoothing(Single& smoothing, Single aTime, Single aBeginTime, Single aEndTime) override;
    // The layer's on-screen extent with the current matrices (y downwards).
    void calcSize(TVector2& minViewport, TVector2& maxViewport) const;

private:
    void buildQuad(const TAABB2& screenBox, int32_t aGpuNum);
    void drawSlideIntoTarget(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                             Single aBeginAnimationTime, int32_t mode);
};
