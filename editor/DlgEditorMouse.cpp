// Working in the preview, the layer clipboard and camera mode: not built yet.
#include "DlgEditor.h"

void TFormEditor::createManipulationArea() {}
void TFormEditor::ButtonCameraModeClick(bool FromUndo) {
    (void)FromUndo;
}
