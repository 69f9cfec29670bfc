// The layer property pages: being built.
#include "DlgEditor.h"

#include <QTimer>
#include <QWidget>

void TFormEditor::createPropertyArea() {}
void TFormEditor::UpdateMaskButtons() {}
void TFormEditor::RestartTimer(QTimer* Timer) {
    Timer->stop();
    Timer->start();
}
void TFormEditor::TimerUpdatePhotoTimer() {}
void TFormEditor::TimerUpdateClipartTimer() {}
void TFormEditor::TimerUpdateRenderModeTimer() {}
void TFormEditor::TimerUpdateTextTimer() {}
void TFormEditor::TimerUpdate3dTextTimer() {}
void TFormEditor::TimerUpdateVideoTimer() {}
void TFormEditor::TimerUpdateAudioTimer() {}
void TFormEditor::TimerUpdateSlideBgTimer() {}
void TFormEditor::TimerUpdateKeyFrameTimer() {}
void TFormEditor::TimerUpdateShapeTimer() {}
void TFormEditor::TimerHelperTimer() {}
void TFormEditor::CheckBoxRenderModePhotoClick(QObject*) {}
void TFormEditor::CheckBoxReflectionClipartClick() {}
void TFormEditor::CheckBoxReflectionPhotoClick() {}
void TFormEditor::CheckBoxReflectionVideoClick(QObject*) {}
void TFormEditor::ButtonRecAudioClick() {}
void TFormEditor::ButtonRedoClick() {}
void TFormEditor::ButtonReplaceClipartClick() {}
void TFormEditor::ButtonMaskPhoto1Click() {}
void TFormEditor::ButtonMaskClearPhoto1Click() {}
void TFormEditor::ButtonMask1Click(QObject*) {}
void TFormEditor::ButtonMaskZoom1Click() {}
void TFormEditor::ButtonMaskZoom2Click() {}
void TFormEditor::ButtonMoveBottomClick() {}
void TFormEditor::ButtonShapeBgFromFileClick(QObject*) {}
void TFormEditor::ButtonShapeBgGalleryClick(QObject*) {}
void TFormEditor::ButtonAddSlideTimeClick() {}
void TFormEditor::PhotoToComponents() {}
void TFormEditor::ComponentsToPhoto() {}
void TFormEditor::ClipartToComponents() {}
void TFormEditor::ComponentsToClipart() {}
void TFormEditor::ShapeToComponents() {}
void TFormEditor::TextToComponents() {}
void TFormEditor::ComponentsToText() {}
void TFormEditor::Text3DToComponents() {}
void TFormEditor::ComponentsToText3D() {}
void TFormEditor::VideoToComponents() {}
void TFormEditor::ComponentsToVideo() {}
void TFormEditor::RenderModeToComponents() {}
void TFormEditor::ComponentsToRenderMode() {}
void TFormEditor::LayerToComponents() {}
bool TFormEditor::HasLayer3DText() const {
    return false;
}
bool TFormEditor::CheckCountVideoLayers(bool, bool) {
    return true;
}
void TFormEditor::ShowChangeDurationFromVideo() {}
void TFormEditor::RadioButtonShapeBg1Click(QObject*) {}
void TFormEditor::RadioButtonText1Click(QObject*) {}
void TFormEditor::RadioButton3dText1Click(QObject*) {}
void TFormEditor::ItemRenderModeAddClick(QObject*) {}
void TFormEditor::ItemImageLayerAsClipartClick() {}
void TFormEditor::ShapeTextSolidMouseDown(QObject*) {}
uint32_t TFormEditor::SwatchColour(const QWidget* Swatch) {
    return Swatch ? Swatch->property("Colour").toUInt() : 0;
}
void TFormEditor::SetSwatchColour(QWidget* Swatch, uint32_t Colour) {
    if (Swatch) Swatch->setProperty("Colour", Colour);
}
