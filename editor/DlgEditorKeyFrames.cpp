// Key frames and the tool state: not built yet.
#include "DlgEditor.h"

void TFormEditor::createKeyFrameArea() {}
void TFormEditor::KeyFrameToComponents() {}
void TFormEditor::UpdateKeyFrameBrowser() {}
void TFormEditor::UpdateButtonsState() {}
void TFormEditor::UpdateCameraModeControls(bool Full) {
    (void)Full;
}
