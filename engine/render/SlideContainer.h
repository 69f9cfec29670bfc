#pragma once
// The scene container of the slide show. For now it holds what the layers and
// the foundation below it use: the scene lock, the show's aspect type, the
// frame ("ramka") layer's shared picture and mask, and the folder of the
// project read last. The slides, the transition compositors and the rest of
// the scene join it as the rendering subsystem grows.
//
// The lock itself is the foundation's TSceneLock (SceneLock()): the layers,
// geometry container and texture code below this library take it without
// linking upwards, and TSlideContainer::beginLock/endLock/tryLock forward to
// that same object, so every caller serialises on one critical section
// whichever name it uses.

#include "ID.h"
#include "SceneLock.h"
#include "SimpleTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class TSlideContainer {
public:
    // Aspect type 2 (16:9), the frame layer's client box (0, 0) to (1, 1) and
    // both frame identities invalid.
    TSlideContainer();
    virtual ~TSlideContainer() = default;
    TSlideContainer(const TSlideContainer&) = delete;
    TSlideContainer& operator=(const TSlideContainer&) = delete;

    // Take and release the scene lock; re-entrant for the thread that holds it.
    // The render threads hold it around each frame's upkeep and drawing, the
    // user interface around every change of the scene.
    void beginLock() { mLock.beginLock(); }
    void endLock() { mLock.endLock(); }
    bool tryLock() { return mLock.tryLock(); }
    TSceneLock& lock() { return mLock; }

    // Width over height of the show's aspect type: 1 5:4, 2 16:9, 3 16:10,
    // 4 5:3, 5 3:2, 6 1:1, 7 9:16, any other 4:3. Read without the lock.
    double GetAspect() const;
    int32_t GetAspectType() const { return mAspect.load(); }
    // Any thread; render threads may see the new type one frame late.
    void SetAspect(int32_t aspect) { mAspect.store(aspect); }

    // The frame layer's picture and mask as last registered by a frame layer,
    // their pixel and power-of-two sizes, and its client box in screen
    // fractions. Written and read under the scene lock.
    double mLayerBorderClientBeginX = 0;
    double mLayerBorderClientEndX = 1;
    double mLayerBorderClientBeginY = 0;
    double mLayerBorderClientEndY = 1;
    Cardinal mLayerBorderAlias = 0;
    TID mLayerBorderImage;
    TID mLayerBorderMask;
    Cardinal mLayerBorderWidth = 0;
    Cardinal mLayerBorderHeight = 0;
    Cardinal mLayerBorderWidth2 = 0;
    Cardinal mLayerBorderHeight2 = 0;
    Cardinal mLayerBorderMaskWidth = 0;
    Cardinal mLayerBorderMaskHeight = 0;
    Cardinal mLayerBorderMaskWidth2 = 0;
    Cardinal mLayerBorderMaskHeight2 = 0;

private:
    std::atomic<int32_t> mAspect{2};
    TSceneLock& mLock = SceneLock();
};

// The one scene container, created at start-up by the application.
extern std::unique_ptr<TSlideContainer> SlideContainer;

// The folder, ending in a path delimiter, of the project read last; empty
// before any project is read. Picture sources look a missing picture up under
// it. Written by the project reader on the user-interface thread.
extern QString CurrentProjectFolder;
