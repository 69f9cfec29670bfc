// Parts of the slide editor window whose areas are not built yet: each one
// leaves this file when its area (key frames, layer pages, layer list,
// background and sounds, tool state, camera, save) brings its own unit.
#include "DlgEditor.h"

// The sounds page: no sound preview plays before it exists.
void TFormEditor::PauseAudioPreview() {}
void TFormEditor::BackgroundToComponents() {}
void TFormEditor::AudioToComponents() {}
void TFormEditor::PageControlChange() {}
// Key frames.
void TFormEditor::KeyFrameToComponents() {}
void TFormEditor::UpdateKeyFrameBrowser() {}
// Layer pages and the layer list.
void TFormEditor::UpdateMaskButtons() {}
void TFormEditor::UpdatePreviewLayersState() {}
// Tool state and camera mode.
void TFormEditor::UpdateButtonsState() {}
void TFormEditor::UpdateCameraModeControls(bool Full) {
    (void)Full;
}
void TFormEditor::ButtonCameraModeClick(bool FromUndo) {
    (void)FromUndo;
}
// Save.
void TFormEditor::ButtonSaveClick() {}
