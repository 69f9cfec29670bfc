#pragma once
// The scene-wide state that picture sources and layers read below the
// rendering subsystem: the show's aspect type, the frame ("ramka") layer's
// shared picture and mask, and the folder of the project read last.
//
// The scene container (TSlideContainer of the rendering library) owns these
// notions and forwards to this one object, as it does for the scene lock, so
// the texture and layer code reaches them without linking upwards.

#include "ID.h"
#include "SimpleTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>

// Width over height of an aspect type: 1 5:4, 2 16:9, 3 16:10, 4 5:3, 5 3:2,
// 6 1:1, 7 9:16, any other 4:3.
double AspectOfType(int32_t type);

class TSceneState {
public:
    TSceneState() { Reset(); }
    TSceneState(const TSceneState&) = delete;
    TSceneState& operator=(const TSceneState&) = delete;

    // Aspect type 2 (16:9), the frame client box (0, 0) to (1, 1), every size 0
    // and both frame identities invalid.
    void Reset();

    // Any thread, without the lock; render threads may see a new type a frame late.
    double GetAspect() const { return AspectOfType(mAspect.load()); }
    int32_t GetAspectType() const { return mAspect.load(); }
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
};

// The one scene state of the process.
TSceneState& SceneState();

// The folder, ending in a path delimiter, of the project read last; empty
// before any project is read. Picture sources look a missing picture up under
// it. Written by the project reader on the user-interface thread.
extern QString CurrentProjectFolder;
