// The key-frame strip's artwork, kept with the strip in the library that links
// the scene model.
#include "ControlArt.h"
#include "KeyFrameBrowser.h"

void DressKeyFrameBrowser(TKeyFrameBrowser& strip) {
    strip.SetImageKeyFrame(ControlArt(QStringLiteral("KeyFrame.Key")));
    strip.SetImageShowLayerMarker(ControlArt(QStringLiteral("KeyFrame.Show")));
    strip.SetImageHideLayerMarker(ControlArt(QStringLiteral("KeyFrame.Hide")));
}
