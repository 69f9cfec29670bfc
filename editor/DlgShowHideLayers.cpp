// The show and hide animation chooser.
#include "DlgShowHideLayers.h"

#include "DlgEditor.h"

TFormShowHideLayers* FormShowHideLayers = nullptr;

int ShowLayerAnimationDialog(TFormEditor*, bool) {
    return 2;
}
