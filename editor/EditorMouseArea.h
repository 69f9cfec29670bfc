#pragma once
// The slide editor's work in the preview (DlgEditorMouse*.cpp): the mouse and
// the arrow keys on PanelPlayer, the align menu, the layer clipboard and the
// layer commands of the tool bar, and the transforms of the selected layer's
// current key frame.

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>

class TFormEditor;
class TKeyFrame;
class TLayer;
class TsQzSpinEdit;

class TEditorMouseArea : public QObject {
public:
    explicit TEditorMouseArea(TFormEditor& Window) : W(Window) {}

    // Mouse and keys on PanelPlayer; Pos in the panel's pixels. A press
    // while paused picks (or asks to add a key frame) and starts the drag the
    // render thread draws live; the first move records one undo snapshot;
    // the release renders one frame and stops.
    void PanelPlayerMouseDown(Qt::MouseButton Button, const QPoint& Pos, bool DoubleClick = false);
    void PanelPlayerMouseMove(const QPoint& Pos);
    void PanelPlayerMouseUp(Qt::MouseButton Button, const QPoint& Pos);
    void PanelPlayerMouseLeave();
    void PanelPlayerPaint();
    // Arrow keys (Qt::Key_Left..Key_Down) nudge the current layer's key frame.
    void PanelPlayerKeyDown(int Key);
    // Sender PanelPlayer or ListBoxLayers.
    void PanelPlayerDblClick(QObject* Sender);
    // Sender one of PopupMenuAlign's actions (its Tag 0..6).
    void ItemAlignLeftClick(QObject* Sender);
    void PopupMenuAlignPopup();
    // The cursor a hover code shows at a frame angle in degrees; false when
    // the code leaves the cursor as it is (route points).
    static bool HoverCursor(int32_t Code, double Angle, Qt::CursorShape& Cursor);
    // Milliseconds of a monotonic clock, for the arrow keys' snapshot pace
    // (steady clock; tests replace it).
    std::function<uint32_t()> ArrowClock;

    // The preview's menu (PopupMenuEdit, popped by a right click on the
    // preview) enables its items from the tool state before it opens.
    void PopupMenuEditPopup();
    // Layer clipboard and layer commands.
    void ButtonCopyClick();
    void ButtonCutClick();
    void ButtonPasteClick();
    // Asks first unless Sender is nullptr.
    void ButtonDeleteClick(QObject* Sender);
    void ButtonMoveTopClick();
    void ButtonAddLayerClick();
    void ButtonSnowModeClick();
    void ButtonListLayersViewClick();
    void EditLayerNameExit();
    // Enter applies the typed name, Escape drops it; true when handled.
    bool EditLayerNameKeyDown(int Key);
    void ButtonLayerShowParamsClick();
    void ButtonLayerHideParamsClick();

    // Transforms of the selected layer's current key frame. The docked
    // frames pass their own button as Sender; it is not looked at.
    void ButtonImageZoomInClick(QObject* Sender = nullptr);
    void ButtonImageZoomOutClick(QObject* Sender = nullptr);
    void ButtonResetImageZoomClick(QObject* Sender = nullptr);
    void ButtonRotateImage1Click(QObject* Sender = nullptr); // a quarter turn left
    void ButtonRotateImage2Click(QObject* Sender = nullptr); // a quarter turn right
    void ButtonFillImageClick(QObject* Sender = nullptr);
    void ButtonFitImageClick(QObject* Sender = nullptr);
    // The arrow buttons of the position edits, by Sender's objectName
    // (ButtonLayerTop ... ButtonParticlesCenter).
    void ButtonCameraTopClick(QObject* Sender);
    // The 3-D angle buttons, by Sender's Tag (0 reset, 1 up, 2 down, 3 right, 4 left).
    void ButtonRotate5Click(QObject* Sender);
    void ButtonCameraAngle1Click(QObject* Sender);
    // ButtonShadow1..4: up, down, left, right.
    void ButtonShadow1Click(QObject* Sender);
    void EditPosLayerXExit();
    void ComboBoxTextSizeChange();
    void ButtonResetCameraClick();
    // Connects the preview's mouse and keys and the area's commands, after
    // the window's controls exist.
    void createManipulationArea();
    // Connects each named button (clicked) or action (triggered) to Handler,
    // which gets it as Sender. A name the window has no such control for is
    // logged and kept in UnboundNames: a command no user can reach.
    void ConnectByName(std::initializer_list<const char*> Names,
                       const std::function<void(QObject*)>& Handler);
    QStringList UnboundNames;

    // The drag in the preview: pressed, where, and whether its undo
    // snapshot was taken; the arrow keys' last snapshot (ArrowClock's ms).
    bool mWasMouseDown = false;
    QPoint mWasMouseDownPos;
    bool mWasHistoryAdded = false;
    uint32_t LastArrowAdded = 0;

private:
    void createClipboardCommands();
    void createTransformCommands();
    // One undo record, Change on the selected layer's current key frame under
    // the scene lock, modified; Refill shows the values again. False (nothing
    // recorded) without a layer or key frame.
    bool ChangeCurrentKeyFrame(bool Refill, const std::function<void(TLayer&, TKeyFrame&)>& Change);
    void StepAngleEdits(int Tag, class TsQzSpinEdit* EditY, class TsQzSpinEdit* EditZ);
    void PlaceSelectedLayer(void (*Place)(int GpuNum, TLayer* Layer, float Scale));
    // GetCurrentKeyFrame, or the layer's key frame at the present time.
    TKeyFrame* KeyFrameToChange(TLayer* Layer);

    TFormEditor& W;
};
