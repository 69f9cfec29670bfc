#pragma once
// The part of a slide that does not depend on transitions: its layers in
// drawing order, its timing and transition settings, its audio settings, the
// editor's selection with the click selection and hit tests that feed it,
// and the per-frame work on the layers before the slide is drawn (key-frame
// update, load checks, geometry, the render-behind and mask passes, clip
// planes).
//
// The layer list changes only under the scene lock; the render threads hold
// it around a frame. The mouse operations run without it, so the flags and
// sizes they write are atomics.

#include "AnimatableSlide.h"
#include "SimpleTypes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TGeometryAnimation;
class TLayer;
class TLayerSelected;
class TSlideAudio;

enum TSlideEffect : uint8_t { seEmpty, seSnow, seNum };

// Whether a layer kind name is one of the background kinds.
bool IsBackgroundKind(const QString& name);

// The box a slide's preview picture fits in (the timeline's frame).
constexpr int kSlidePreviewWidth = 154, kSlidePreviewHeight = 88;

class TSlideRender : public TAnimatableSlide {
public:
    TSlideRender();
    ~TSlideRender() override;

    double mTimeLength = 5.0;
    double mBeginTime = 0;
    double mAnimationLength = 2.0;
    TSlideAnimation mAnimation = saEmpty;
    std::array<double, 4> mAnimationParam{};
    int32_t mGradientNum = -1;
    int32_t mBrushNum = -1;
    bool mLayerCameraWithBackground = false;
    uint32_t error = 0;
    TRynEasingMode mMode = em_Linear;
    TRynDirectionMode mDirection = em_DirectionForward;
    int32_t mDirectionMultiNumber = 0;
    std::atomic<int32_t> mWasResize{0};
    std::atomic<int32_t> mUpdateSelected{0};
    std::array<double, 16> mViewMatrix{}, mProjMatrix{};
    std::array<int32_t, 4> mViewport{};
    std::atomic<int32_t> mBeginX{0}, mBeginY{0};
    std::atomic<int32_t> mWindowWidth{0}, mWindowHeight{0};
    std::atomic<int32_t> mScreenWidth{0}, mScreenHeight{0}, mScreenX{0}, mScreenY{0};
    std::atomic<int32_t> mWasChange{1};
    std::atomic<int32_t> mSelectedItem{-1};
    double mAlpha = 1.0;
    bool mCanAskToAddKeyFrame = false;
    std::array<double, 4> mClipPlanes0{}, mClipPlanes1{}, mClipPlanes2{}, mClipPlanes3{};
    std::unique_ptr<TLayerSelected> mSelected;
    int32_t EngineVersion = 4;
    std::unique_ptr<TSlideAudio> AudioParams;
    bool mIsEffectApply = false;
    std::unique_ptr<TGeometryAnimation> Effect;
    TSlideEffect EffectName = seEmpty;
    bool EffectUpdate = false;
    int32_t LayerIdCounter = 0;
    bool Modified = false;
    double mLastAnimationLength = 2.0;
    // The slide's picture on the timeline, at most kSlidePreviewWidth x
    // kSlidePreviewHeight.
    std::unique_ptr<TBitmap32> PreviewBitmap32;
    std::atomic<bool> UseCamera{false};
    QString LastBackgroundData, LastBackgroundVideoData;

    // ---- the layer list ----
    // Layer Index; raises when out of range or not a layer.
    TLayer* GetItems(int Index) const;
    void SetItems(int Index, std::unique_ptr<TLayer> Value);
    // Appends with the next layer id, sorts; the index after sorting.
    int Add(std::unique_ptr<TLayer> aValue);
    int AddWithoutSort(std::unique_ptr<TLayer> aValue);
    // Drawing order; keeps masks' id lists and the selected index in step
    // when one layer is selected.
    void Sort();
    void SimpleSort();
    TLayer* GetLayerWithId(uint32_t UniqueId) const;
    int FoundCameraLayer() const;
    void DeleteLayer(TLayer* Layer);
    void DeleteLayer(int Index);
    void DeleteSelected();
    void DeleteSelectedKeyFrame(int32_t) {}
    bool wasAddOrDelete();
    std::vector<TLayer*> Layers() const;

    // ---- the selection ----
    int32_t getSelected() const { return mSelectedItem.load(); }
    void setSelected(int32_t aNum);
    TLayer* GetCurrentLayer() const;
    bool isSelectedLayer() const;
    // The click selection; runs in a frame of context 1 when a click waits.
    void SelectLayer(int32_t aGpuNum);
    // The topmost visible layer under (x, y) of a viewport of ScreenWidth x
    // ScreenHeight: the picking context's own, as the other context may have
    // sized the slide for its viewport since.
    TLayer* GetLayerAtPos(const TAABB2& screenBox, double ScreenWidth, double ScreenHeight, double x,
                          double y);
    void handleWheel(int32_t x, int32_t y, int32_t wheel);
    int32_t handleMove(int32_t x, int32_t y, double& Angle);
    int32_t handleButtonLeft(int32_t x, int32_t y, bool state);
    int32_t handleButtonRight(int32_t x, int32_t y, bool state);

    // ---- per frame and resources ----
    void Frame();
    void ReleaseResources(int32_t aGpuNum);
    void CanAlocateResources(int32_t aGpuNum);
    void pauseVideo(int32_t aGpuNum);
    void beginClipPlanes(int32_t aGpuNum, const TAABB2& screenBox);
    void endClipPlanes(int32_t aGpuNum);
    void renderSelected(int32_t aGpuNum, double aTime);
    void updateGeometry(int32_t aGpuNum, int32_t aJustRenderToTexture, const TAABB2& screenBox, double aTime,
                        double aBeginTime, double aEndTime, double aBeginAnimationTime);
    void SetAnimation(const QString& aName);

    // ---- hooks ----
    bool useClipPlanes() override;
    void setGlobalAlpha(double aAlpha) override;
    bool beforeRender(const TRenderPass& pass) override;
    bool renderSlide(const TRenderPass& pass) override;
    double GetTimeLength() const override { return mTimeLength; }
    double GetBeginTime() const override { return mBeginTime; }
    void SetBeginTime(double value) override { mBeginTime = value; }
    double GetAnimationLength() const override { return mAnimationLength; }
    TSlideAnimation GetAnimation() const override { return mAnimation; }
    QString GetAnimationString() const override;
    double GetAnimationParam(int32_t num) const override;
    int32_t GetGradientNum() const override { return mGradientNum; }
    int32_t GetBrushNum() const override { return mBrushNum; }
    void SetGradientNum(int32_t num) override { mGradientNum = num; }
    void SetBrushNum(int32_t num) override { mBrushNum = num; }
    TRynEasingMode GetMode() const override { return mMode; }
    TRynDirectionMode GetDirection() const override { return mDirection; }
    int32_t GetDirectionMultiNumber() const override { return mDirectionMultiNumber; }

    virtual void ReleaseAll();
    virtual void Copy(const TSlideRender* el, bool CopySettings, bool CopyLayers, bool ReleaseOldTexture);
    void CopyBatches(const TSlideRender& el);
    virtual void resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                        int32_t aWindowHeight);
    virtual void AddRef(int32_t aGpuNum);
    virtual void Release(int32_t aGpuNum);

protected:
    // Background kinds in list order, then the frame layers over them.
    void renderBackgrounds(int32_t aGpuNum);
    void copyLayersFrom(const TSlideRender& el, bool ReleaseOldTexture, bool batches);
};
