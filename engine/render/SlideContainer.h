#pragma once
// The scene container of the slide show. For now it holds what the layers and
// the foundation below it use: the scene lock, the show's aspect type, the
// frame ("ramka") layer's shared picture and mask, and the folder of the
// project read last; the last three live in the foundation's TSceneState.
// The slides, the transition compositors and the rest of the scene join it
// as the rendering subsystem grows.
//
// The lock itself is the foundation's TSceneLock (SceneLock()): the layers,
// geometry container and texture code below this library take it without
// linking upwards, and TSlideContainer::beginLock/endLock/tryLock forward to
// that same object, so every caller serialises on one critical section
// whichever name it uses.

#include "SceneLock.h"
#include "SceneState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TSlide;
class TSlidesAnimation;

class TSlideContainer {
    // First, so the field names below bind to it.
    TSceneState& mState = SceneState();

public:
    // Resets the shared scene state: aspect type 2 (16:9), the frame layer's
    // client box (0, 0) to (1, 1) and both frame identities invalid.
    TSlideContainer();
    virtual ~TSlideContainer();
    TSlideContainer(const TSlideContainer&) = delete;
    TSlideContainer& operator=(const TSlideContainer&) = delete;

    // Take and release the scene lock; re-entrant for the thread that holds it.
    // The render threads hold it around each frame's upkeep and drawing, the
    // user interface around every change of the scene.
    void beginLock() { mLock.beginLock(); }
    void endLock() { mLock.endLock(); }
    bool tryLock() { return mLock.tryLock(); }
    TSceneLock& lock() { return mLock; }

    // Width over height of the show's aspect type (AspectOfType). Read
    // without the lock; render threads may see a new type one frame late.
    double GetAspect() const { return mState.GetAspect(); }
    int32_t GetAspectType() const { return mState.GetAspectType(); }
    void SetAspect(int32_t aspect) { mState.SetAspect(aspect); }

    // The frame layer's picture, mask, sizes and client box: names for the
    // fields of the shared scene state, written and read under the scene lock.
    double& mLayerBorderClientBeginX = mState.mLayerBorderClientBeginX;
    double& mLayerBorderClientEndX = mState.mLayerBorderClientEndX;
    double& mLayerBorderClientBeginY = mState.mLayerBorderClientBeginY;
    double& mLayerBorderClientEndY = mState.mLayerBorderClientEndY;
    Cardinal& mLayerBorderAlias = mState.mLayerBorderAlias;
    TID& mLayerBorderImage = mState.mLayerBorderImage;
    TID& mLayerBorderMask = mState.mLayerBorderMask;
    Cardinal& mLayerBorderWidth = mState.mLayerBorderWidth;
    Cardinal& mLayerBorderHeight = mState.mLayerBorderHeight;
    Cardinal& mLayerBorderWidth2 = mState.mLayerBorderWidth2;
    Cardinal& mLayerBorderHeight2 = mState.mLayerBorderHeight2;
    Cardinal& mLayerBorderMaskWidth = mState.mLayerBorderMaskWidth;
    Cardinal& mLayerBorderMaskHeight = mState.mLayerBorderMaskHeight;
    Cardinal& mLayerBorderMaskWidth2 = mState.mLayerBorderMaskWidth2;
    Cardinal& mLayerBorderMaskHeight2 = mState.mLayerBorderMaskHeight2;

    // The scene's transition compositors, one per GPU context (0 the
    // player, 1 the editor's preview). Slide layers read their render mode
    // and boxes.
    std::array<std::unique_ptr<TSlidesAnimation>, 2> mSlideAnimation;

    // ---- Read by the project writer until the container's own slide list
    // lands (same names and meaning; drop this block in favour of it). ----
    int Count() const { return int(mDocumentSlides.size()); }
    TSlide* GetItems(int Index) const { return mDocumentSlides.at(size_t(Index)).get(); }
    int Add(std::unique_ptr<TSlide> aValue);
    void Clear();
    QString ActiveTemplateShow, ActiveTemplateShowId, ActiveTemplateShowUserName;
    int64_t ActiveTemplateShowTimeCounter = 0, ActiveTemplateShowTimeCounterMax = 0;

private:
    TSceneLock& mLock = SceneLock();
    std::vector<std::unique_ptr<TSlide>> mDocumentSlides;
};

// The one scene container, created at start-up by the application.
extern std::unique_ptr<TSlideContainer> SlideContainer;

// CurrentProjectFolder (the folder of the project read last) is declared in
// SceneState.h and lives with the shared scene state.
