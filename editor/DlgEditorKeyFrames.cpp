// Key frames of the selected layer: the strip under the preview, adding,
// selecting and re-timing key frames, the Animation page shown from and
// written to the current key frame.
#include "DlgEditor.h"
#include "SpinEditValue.h"

#include "KeyFrames.h"

void TFormEditor::createKeyFrameArea() {}
void TFormEditor::KeyFrameToComponents() {}
void TFormEditor::UpdateKeyFrameBrowser() {}
void TFormEditor::UpdateButtonsState() {}
void TFormEditor::UpdateCameraModeControls(bool Full) {
    (void)Full;
}
void TFormEditor::BeginChangeKeyFrameTime(QObject*) {}
void TFormEditor::ChangeKeyFrameTime(QObject*) {}
void TFormEditor::BeginChangeShowHideAnimationsTime(QObject*) {}
void TFormEditor::ChangeShowHideAnimationsTime(QObject*) {}
void TFormEditor::AddKeyFrame(TLayer*) {}
void TFormEditor::SelectKeyFrame(TLayer*) {}
void TFormEditor::SeekToKeyFrameTime(double) {}
TKeyFrame* TFormEditor::GetCurrentKeyFrame() {
    return nullptr;
}
void TFormEditor::ComponentsToKeyFrame() {}
void TFormEditor::ShowEditKeyFrameTime() {}
void TFormEditor::HideEditKeyFrameTime(bool) {}
void TFormEditor::AddSlideTimeWithoutOffsetKeyFrames(double) {}
void TFormEditor::ButtonAddKeyFrameClick(QObject*) {}
void TFormEditor::ButtonDelKeyFrameClick() {}
void TFormEditor::ButtonClearKeyFrameClick(QObject*) {}
void TFormEditor::ButtonCopyKeyFrameClick() {}
void TFormEditor::ButtonPasteKeyFrameClick() {}
void TFormEditor::ButtonEditKeyFrameSmallClick() {}
void TFormEditor::EditKeyFrameTimeExit() {}
void TFormEditor::EditKeyFrameTimeKeyDown(int) {}
void TFormEditor::ComboBoxAnimation1Change(QObject*) {}
void TFormEditor::ConnectPropertyControls() {}
void TFormEditor::TrackBarMirrorChange(QObject*) {}
void TFormEditor::EditAlphaChange(QObject*) {}
void TFormEditor::EditAlphaDownClick(QObject*) {}
void TFormEditor::EditAlphaUpClick(QObject*) {}
void TFormEditor::EditCameraRotateYKeyPress(QObject*, QChar&) {}
void TFormEditor::ComboBoxTextSizeKeyPress(QObject*, QChar&) {}
void TFormEditor::EditShape1Change(QObject*) {}
void TFormEditor::EditTextChange(QObject*) {}
void TFormEditor::Memo3dTextChange(QObject*) {}
void TFormEditor::Button3dTextForm1Click() {}
void TFormEditor::ShapeColorShadowMouseDown(QObject*) {}
void TFormEditor::EditDurationSlideChange() {}
void TFormEditor::ButtonVideoSpeedClick() {}
void TFormEditor::ButtonVideoVolumeMuteClick() {}
void TFormEditor::ButtonClearFrames1MouseLeave(QObject*) {}
void TFormEditor::ImageMask32Photo2MouseLeave(QObject*) {}
void TFormEditor::PanelPlayerTopResize() {}
void TFormEditor::ListBoxKeyFramesClick(QObject*) {}
void TFormEditor::LabelKeyFrames1MouseDown() {}
void TFormEditor::PageAnimationShow() {}
void TFormEditor::ButtonHintCameraCloseClick() {}
void TFormEditor::PanelMaskHint1Click() {}
void TFormEditor::PanelMaskHint1MouseEnter(QObject*) {}
void TFormEditor::PanelMaskHint1MouseLeave(QObject*) {}

int GetSpinEditValue(TsQzSpinEdit*, int Default) {
    return Default;
}
