#pragma once
// The base of every layer kind: key frames, bounding boxes, the meshes of the
// face, border, shadow and reflection, identity, depth, draw order, opacity
// and reflection settings, the mapping of editor placements onto key-frame
// values, and the virtual operations through which a slide loads, updates,
// draws and edits layers without knowing their kind. The base answers
// "nothing to do" everywhere.
//
// Layers are touched only under the scene lock (SceneLock.h). Per-context
// state (the values last built, the caches) is indexed by GPU context, so the
// two render threads never share it. Kinds are told apart by `name`.

#include "AnimatableSlide.h"
#include "Geometry.h"
#include "Geometry32.h"
#include "GeometryBatch.h"
#include "KeyFrames.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Transition kind names, indexed by TSlideAnimation. Nothing fills it:
// transitions are never chosen by name.
extern std::vector<QString> SlideAnimationNames;

// Degrees to radians, for the layers' angles.
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

class TLayer : public TAnimatableSlide {
public:
    TLayer();
    ~TLayer() override;
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    TAABB2 mScreenAabb;    // screen box of the last geometry update
    TAABB2 aabb;           // extent in the layer's own units, symmetric about 0
    TAABB2 aabbReflection; // extents of the reflection and shadow meshes
    TAABB2 aabbShadow;
    double z = -5.0;
    int32_t renderLevel = 100000;
    QString name;
    // Read-only for callers: change it through RandomUniqueId or SetUniqueId,
    // which keep the register of live ids (LayerIds.h) right.
    uint32_t mUniqueId = 0;
    TKeyFrames mKeyFrames;
    double mGlobalAlpha = 1.0;
    double mAlphaMirror = 1.0;
    bool mReflection = false;
    double mReflectionAlpha = 0.3;
    double mReflectionGradient = -0.95;
    bool mNotMaskShow = false;
    double fTranslateX = 0;
    Single mCenterPosX = 0.5f, mCenterPosY = 0.5f;
    // Pivot last built, per context and pass (context × 3 + pass).
    std::array<Single, 6> mLastCenterPosX{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::array<Single, 6> mLastCenterPosY{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    bool mRenderTrajectory = false;
    bool mSaveProportion = false;

    TGeometryBatch mShadowBatch, mShadowBatchAlias, mBorderBatch, mBorderShadowBatch, mBorderReflectionBatch,
        mBackgroundBatch, mBackgroundShadowBatch, mBackgroundReflectionBatch, mGeometryBatch,
        mGeometryBatchAlias, mDirkaBatch, mDirkaShadowBatch, mDirkaReflectionBatch, mGeometryZBatch,
        mGeometryZAliasBatch, mBorderAliasBatch, mBackgroundAliasBatch;
    // CPU meshes; "Dirka" is the face inside the border, "Z" the sides of
    // extruded kinds, "Alias" the anti-aliasing fringes.
    TGeometry mGeomBorderAlias, mGeomBackgroundAlias, mGeomZ, mGeomZAlias, geomAlias, geom, mGeomBackground,
        mGeomDirka, mGeomBorder, mGeomShadow, mGeomDirkaShadow, mGeomDirkaReflection, mGeomBackgroundShadow,
        mGeomBackgroundReflection, mGeomBorderShadow, mGeomBorderReflection;

    bool mCheckMask = false;
    bool blur = true;
    uint32_t alias = 0;
    double radius1 = 0, radius2 = 0, radius3 = 0;
    int32_t numPoints = 0;
    uint32_t mWidth = 0, mHeight = 0, mWidth2 = 0, mHeight2 = 0;
    uint32_t mBackgroundWidth = 0, mBackgroundHeight = 0, mBackgroundWidth2 = 0, mBackgroundHeight2 = 0;
    uint32_t mMaskWidth = 0, mMaskHeight = 0, mMaskWidth2 = 0, mMaskHeight2 = 0;
    int32_t mOpaqueIndices = 0, mOpaqueShadowIndices = 0;
    std::array<double, 2> mLastShadow{};
    std::array<double, 6> mLastAlpha{};
    std::array<double, 6> mLastMirror{};
    double w = 0, h = 0, wm = 0, hm = 0, wb = 0, hb = 0, pw = 0, ph = 0;
    int32_t mFrameCoordinatesMode = 0;
    Single mBeginX = 0, mBeginY = 0, mEndX = 0, mEndY = 0;
    int32_t mRenderMode = 0;
    bool mRenderModeEnabled = false;
    QString UserName;
    int32_t UserIcon = 0;
    bool Visible = true;

    // A new id no live layer holds; clears mNotMaskShow (used on duplication).
    void RandomUniqueId();
    // Takes an id given from outside (a document); it is held in the register.
    void SetUniqueId(uint32_t id);

    void update(double aTime, double aBeginTime, double aEndTime) {
        mKeyFrames.update(aTime, aBeginTime, aEndTime);
    }
    double GetKeyFrameValue(TKeyFrameValues aId) const { return mKeyFrames.GetKeyFrameValue(aId); }
    // AngleOXY is brought into −180..180 with one correction each way.
    void SetKeyFrameValue(TKeyFrameValues aId, double aValue);
    bool IsKeyFrameValueNew(TKeyFrameValues aId, int aGpuNum) const {
        return mKeyFrames.KeyFrameValue[aId].isChanged(aGpuNum);
    }
    void UpdateOldValue(TKeyFrameValues aId, int aGpuNum) {
        mKeyFrames.KeyFrameValue[aId].markBuilt(aGpuNum);
    }
    double GetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum) const {
        return mKeyFrames.KeyFrameValue[aId].OldValue[aGpuNum];
    }
    void SetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum, double aValue) {
        mKeyFrames.KeyFrameValue[aId].OldValue[aGpuNum] = aValue;
    }

    // Pushes the model matrix and applies the current key frame's move, turn
    // (about the centre) and scale; the caller pops it (render thread).
    void pushLayerTransform() const;
    // The point the layer turns about (z = the layer's base depth).
    TVector3 getCenter() const { return getCenter(aabb); }
    TVector3 getCenter(const TAABB2& box) const {
        return getCenter(box.min.x, box.min.y, box.max.x, box.max.y);
    }
    TVector3 getCenter(double aMinX, double aMinY, double aMaxX, double aMaxY) const;
    // The layer's box after the current key-frame values.
    void CalcTransformAABB(TAABB2& aabbTransform, double& zTransform, bool Rotate) const;
    // Clears the meshes (but the shadow face and the background fringe), the
    // box, recomputes the used texture shares and half extents; aFirstLoad
    // also takes key frame 0's values as current and as built on both contexts.
    void init(bool aFirstLoad);
    // Shares el's batches (each held once more); the layer's own are given up.
    void CopyBatches(const TLayer& el);
    // Every geometry batch member, for the code that treats them alike.
    static std::span<TGeometryBatch TLayer::*const> batchMembers();
    // Applies pending editor placements for a screen box in scene units.
    void updateScreen(const TAABB2& screenBox);
    // The layer's rectangle in fractions 0..1 of the screen; an index outside
    // the key frames gives the empty rectangle.
    TFloatRect GetCurrentPosition(const TAABB2& screenBox);
    TFloatRect GetPosition(int KeyFrameIndex, const TAABB2& screenBox);

    // ---- virtual operations ------------------------------------------------
    virtual void Copy(const TLayer& el, bool ReleaseOldTexture);
    virtual std::unique_ptr<TLayer> Allocate() const = 0;
    virtual void Frame() {}
    virtual void ReleaseResources(int32_t) {}
    virtual void CanAlocateResources(int32_t) {}
    virtual void beforeDeleteLayer() {}
    virtual bool willBeRenderInTexture(int32_t) { return false; }
    virtual void render(int32_t) {}
    virtual void renderShadow(int32_t) {}
    virtual void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                                Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture);
    virtual bool haveSomeLayers() { return false; }
    virtual bool containLayerMask(uint32_t) { return false; }
    virtual void beforeMaskRenderInTexture(int32_t) {}
    virtual void afterMaskRenderInTexture(int32_t) {}
    virtual void addLayer(uint32_t) {}
    virtual void eraseLayer(uint32_t) {}
    virtual void createGeometry(bool) {}
    virtual void renderAllLayer(int32_t aGpuNum, Single aTime);
    virtual void renderSelection(int32_t, Single) {}
    virtual void CalcAABB();
    virtual void AddRef(int32_t) {}
    virtual void Release(int32_t) {}
    virtual void pauseVideo(int32_t) {}
    virtual bool isTransparent() { return false; }
    virtual void resize(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    virtual void deleteKeyFrame(int32_t) {}
    virtual void GenerateParticlePositionAndDirection(TVector2&, TVector2&, Single&) {}
    virtual void renderTrajectory() {}
    // The editing surface of the kind that shows a whole slide.
    virtual void layerSlideSetAnimation(const QString&) {}
    virtual void layerSlideSetTimeLength(double) {}
    virtual void layerSlideSetAnimationLength(double) {}
    virtual void layerSlideSetAnimationParam(int32_t, double) {}
    virtual void layerSlideSort() {}
    virtual void layerSlideHandleWheel(int32_t, int32_t, int32_t) {}
    virtual int32_t layerSlideHandleMove(int32_t, int32_t, double& Angle) {
        Angle = 0;
        return 0;
    }
    virtual int32_t layerSlideHandleButtonLeft(int32_t, int32_t, bool) { return 0; }
    virtual int32_t layerSlideHandleButtonRight(int32_t, int32_t, bool) { return 0; }
    virtual int32_t layerSlideGetSelected() { return 0; }
    virtual bool layerSlideWasAddOrDelete() { return false; }
    virtual int32_t layerSlideGetLayersCount() { return 0; }
    virtual void layerSlideSetSelected(int32_t) {}
    virtual void layerSlideDeleteSelectedKeyFrame(int32_t) {}
    virtual void layerSlideDeleteSelected() {}
    virtual int32_t layerSlideAdd(TLayer*) { return 0; }
    virtual TLayer* layerSlideGetSnowLayer() { return nullptr; }
    virtual TLayer* layerSlideGetLayer(int32_t) { return nullptr; }
    virtual TLayer* layerSlideGetSelectedLayer() { return nullptr; }
    virtual TLayer* layerSlideGetBackgroundLayer() { return nullptr; }
    virtual TLayer* layerSlideGetVideoBackgroundLayer() { return nullptr; }
    virtual void layerSlideRender(int32_t, double, const TAABB2&, const TAABB2&) {}
    virtual void layerSlideSelectLayer(int32_t) {}
    virtual TAnimatableSlide* layerSlideGetSlide() { return nullptr; }
    virtual void layerSlideSetSlide(TAnimatableSlide*, TAnimatableSlide*) {}
    virtual void MoveLayers(uint32_t, uint32_t, bool) {}

    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void setGlobalAlpha(double aValue) override { mGlobalAlpha = aValue; }

protected:
    // The box made symmetric about 0 on both axes.
    static void MakeSymmetric(TAABB2& box);
    // The rectangle (fractions of the screen) of one set of translate and
    // scale values.
    TFloatRect PositionOf(const std::array<double, SizeOfKeyFrameState>& values,
                          const TAABB2& screenBox) const;
};

// Every key-frame value, as TKeyFrameValues.
inline TKeyFrameValues KeyFrameValueAt(int i) {
    return TKeyFrameValues(i);
}
