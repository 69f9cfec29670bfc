// Working in the preview, the layer clipboard and camera mode: not built yet.
#include "DlgEditor.h"

void TFormEditor::createManipulationArea() {}
void TFormEditor::ButtonCameraModeClick(bool FromUndo) {
    (void)FromUndo;
}

void TFormEditor::PanelPlayerMouseDown(Qt::MouseButton, const QPoint&, bool) {}
void TFormEditor::PanelPlayerMouseMove(const QPoint&) {}
void TFormEditor::PanelPlayerMouseUp(Qt::MouseButton, const QPoint&) {}
void TFormEditor::PanelPlayerMouseLeave() {}
void TFormEditor::PanelPlayerPaint() {}
void TFormEditor::PanelPlayerKeyDown(int) {}
void TFormEditor::PanelPlayerDblClick(QObject*) {}
void TFormEditor::ItemAlignLeftClick(QObject*) {}
void TFormEditor::PopupMenuAlignPopup() {}
bool TFormEditor::HoverCursor(int32_t, double, Qt::CursorShape& Cursor) {
    Cursor = Qt::ArrowCursor;
    return true;
}

void TFormEditor::ButtonCopyClick() {}
void TFormEditor::ButtonCutClick() {}
void TFormEditor::ButtonPasteClick() {}
void TFormEditor::ButtonDeleteClick(QObject*) {}
void TFormEditor::ButtonMoveTopClick() {}
void TFormEditor::ButtonAddLayerClick() {}
void TFormEditor::ButtonSnowModeClick() {}
void TFormEditor::ButtonListLayersViewClick() {}
void TFormEditor::EditLayerNameExit() {}
bool TFormEditor::EditLayerNameKeyDown(int) { return false; }
void TFormEditor::ButtonLayerShowParamsClick() {}
void TFormEditor::ButtonLayerHideParamsClick() {}

void TFormEditor::ButtonImageZoomInClick(QObject*) {}
void TFormEditor::ButtonImageZoomOutClick(QObject*) {}
void TFormEditor::ButtonResetImageZoomClick(QObject*) {}
void TFormEditor::ButtonRotateImage1Click(QObject*) {}
void TFormEditor::ButtonRotateImage2Click(QObject*) {}
void TFormEditor::ButtonFillImageClick(QObject*) {}
void TFormEditor::ButtonFitImageClick(QObject*) {}
void TFormEditor::ButtonCameraTopClick(QObject*) {}
void TFormEditor::ButtonRotate5Click(QObject*) {}
void TFormEditor::ButtonCameraAngle1Click(QObject*) {}
void TFormEditor::ButtonShadow1Click(QObject*) {}
void TFormEditor::EditPosLayerXExit() {}
void TFormEditor::ComboBoxTextSizeChange() {}
void TFormEditor::ButtonResetCameraClick() {}
