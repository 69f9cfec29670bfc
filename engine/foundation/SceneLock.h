#pragma once
// The scene lock: one re-entrant critical section for the whole scene.
//
// The render thread of each GPU context holds it around each frame's upkeep
// and drawing; the user interface holds it around every change of the scene;
// building, updating or drawing geometry and textures happens with it held.
// The scene container of the rendering subsystem owns the notion and exposes
// it as TSlideContainer::beginLock/endLock/tryLock, but the object lives here,
// in the foundation, because the layers and the geometry code below the
// rendering subsystem must reach it without linking upwards.

#include "Threads.h"

class TSceneLock {
public:
    // Re-entrant for the thread that holds it: every beginLock needs its endLock.
    void beginLock() { mCs.Enter(); }
    void endLock() { mCs.Leave(); }
    // Takes the lock when it is free or already held by the calling thread.
    bool tryLock() { return mCs.TryEnter(); }

    // BasicLockable, for std::lock_guard and std::unique_lock.
    void lock() { beginLock(); }
    void unlock() { endLock(); }
    bool try_lock() { return tryLock(); }

private:
    TCriticalSection mCs;
};

// The one scene lock of the process.
TSceneLock& SceneLock();
