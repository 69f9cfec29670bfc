#pragma once
// The scene container of the slide show: for now only its lock; the slides,
// the frame picture and the rest of the scene join it as the rendering
// subsystem grows.
//
// The lock itself is the foundation's TSceneLock (SceneLock()): the layers,
// geometry container and texture code below this library take it without
// linking upwards, and TSlideContainer::beginLock/endLock/tryLock forward to
// that same object, so every caller serialises on one critical section
// whichever name it uses.

#include "SceneLock.h"

#include <memory>

class TSlideContainer {
public:
    TSlideContainer() = default;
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

private:
    TSceneLock& mLock = SceneLock();
};

// The one scene container, created at start-up by the application.
extern std::unique_ptr<TSlideContainer> SlideContainer;
