/*
 * Keeps the project folder as a plain global and the scene values in one object, built on first
 * use and already reset by its constructor.
 */
#include "SceneState.h"

QString CurrentProjectFolder;

double AspectOfType(int32_t type) {
    switch (type) {
    case 1:
        return 1.25;
    case 2:
        return 16.0 / 9.0;
    case 3:
        return 1.6;
    case 4:
        return 5.0 / 3.0;
    case 5:
        return 1.5;
    case 6:
        return 1.0;
    case 7:
        return 0.5625;
    default:
        // Type 0 and negative types end here too.
        return 4.0 / 3.0;
    }
}

// Only the aspect is atomic; the other fields need the scene lock.
void TSceneState::Reset() {
    mAspect.store(2);
    mLayerBorderClientBeginX = 0;
    mLayerBorderClientEndX = 1;
    mLayerBorderClientBeginY = 0;
    mLayerBorderClientEndY = 1;
    mLayerBorderAlias = 0;
    InitID(mLayerBorderImage);
    InitID(mLayerBorderMask);
    mLayerBorderWidth = mLayerBorderHeight = mLayerBorderWidth2 = mLayerBorderHeight2 = 0;
    mLayerBorderMaskWidth = mLayerBorderMaskHeight = mLayerBorderMaskWidth2 = mLayerBorderMaskHeight2 = 0;
}

TSceneState& SceneState() {
    static TSceneState state;
    return state;
}
