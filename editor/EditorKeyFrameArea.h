#pragma once
// The slide editor's key frames (DlgEditorKeyFrames*.cpp): the strip under
// the preview, the key-frame list and its commands, the Animation page shown
// from the current key frame and written back into it through one table of
// controls, the property controls' handlers, and the tool state of the window's
// buttons.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QChar;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;
class QWidget;
class TFormEditor;
class TKeyFrame;
class TKeyFrameBrowser;
class TLayer;
class TsQzDecimalSpinEdit;

// One control of the Animation page and the key-frame value it shows and
// writes back: shown = (stored - Offset) * Scale.
struct TKeyFrameControl {
    enum TKind {
        kcSpin,      // a whole-number spin edit
        kcSpinTrack, // a spin edit, and a track bar that follows it
        kcTrackSpin, // a track bar, and a spin edit that shows the bar's value
        kcTrack,     // a track bar alone
        kcPlace,     // a position edit (TranslateX or TranslateY)
        kcTag,       // a button whose tag keeps the value (the shadow's offsets)
        kcBorder,    // the border's width (scaled for the text kinds)
        kcCameraZ,   // the camera's distance, and a track bar that follows it
        kcSwatch,    // a colour swatch: Value and the two values after it
    };
    // The layers whose key frames the control shows and writes.
    enum TLayers { klAll, klTexts, kl3dText, klParticles, klCamera };
    TLayers Layers;
    TKind Kind;
    QObject* Control;
    QSlider* Track; // kcSpinTrack, kcTrackSpin, kcCameraZ
    int Value;      // a TKeyFrameValues
    double Scale = 1, Offset = 0;
    // What a spin edit left empty reads as.
    int Default = 0;
};

class TEditorKeyFrameArea : public QObject {
public:
    explicit TEditorKeyFrameArea(TFormEditor& Window) : W(Window) {}

    // The strip's drag events; nothing unless Sender is KeyFrameBrowser.
    void BeginChangeKeyFrameTime(QObject* Sender);
    void ChangeKeyFrameTime(QObject* Sender);
    void BeginChangeShowHideAnimationsTime(QObject* Sender);
    void ChangeShowHideAnimationsTime(QObject* Sender);
    // A key frame after the current one (or at the bar's time between key
    // frames), made current, with the preview following it.
    void AddKeyFrame(TLayer* Layer);
    // The caption of the key-frame list's row of key frame Number (from 1),
    // in the interface language: the row's text, which the list draws.
    static QString KeyFrameCaption(int Number);
    // The key frame nearest to the bar's time becomes current.
    void SelectKeyFrame(TLayer* Layer);
    // While paused: the bar and the editor clock go to Time (0..1 of the slide).
    void SeekToKeyFrameTime(double Time);
    // The current key frame of the selected layer, or the one the bar's time
    // lies in; nullptr without a slide or selected layer.
    TKeyFrame* GetCurrentKeyFrame();
    // Writes the Animation page into the current key frame (asking to add one
    // when the time lies between key frames).
    void ComponentsToKeyFrame();
    // The inline time editor over the key-frame list's selected row.
    void ShowEditKeyFrameTime();
    void HideEditKeyFrameTime(bool Apply);
    // Lengthens (or shortens, Time < 0) the slide by Time seconds keeping
    // every key frame at its absolute time.
    void AddSlideTimeWithoutOffsetKeyFrames(double Time);

    // Key-frame commands.
    void ButtonAddKeyFrameClick(QObject* Sender);
    void ButtonDelKeyFrameClick();
    void ButtonClearKeyFrameClick(QObject* Sender);
    void ButtonCopyKeyFrameClick();
    void ButtonPasteKeyFrameClick();
    void ButtonEditKeyFrameSmallClick();
    void EditKeyFrameTimeExit();
    // Enter applies the typed time, Escape drops it.
    void EditKeyFrameTimeKeyDown(int Key);
    // The easing of the whole selected layer from ComboBoxAnimation1 or 6.
    void ComboBoxAnimation1Change(QObject* Sender);

    // Property controls: handlers that keep paired controls in step and
    // restart the update timer of their page (the debounce).
    // Connects every property control of the window (found by objectName)
    // that is not connected yet to its handler; safe to call again, so a page
    // made after this area's controls calls it once its controls exist.
    void ConnectPropertyControls();
    // Whether the window is still being made (no change is the user's then).
    bool windowLoading() const;
    // A track bar's OnChange written into its paired edit.
    void TrackBarMirrorChange(QObject* Sender);
    // The router: restarts the timer that writes Sender's page.
    void EditAlphaChange(QObject* Sender);
    // One step of a spin edit.
    void EditAlphaDownClick(QObject* Sender);
    void EditAlphaUpClick(QObject* Sender);
    // Keystroke filters: Key becomes 0 when dropped.
    void EditCameraRotateYKeyPress(QObject* Sender, QChar& Key);
    void ComboBoxTextSizeKeyPress(QObject* Sender, QChar& Key);
    void EditShape1Change(QObject* Sender);
    void EditTextChange(QObject* Sender);
    void Memo3dTextChange(QObject* Sender);
    void Button3dTextForm1Click();
    void ShapeColorShadowMouseDown(QObject* Sender);
    void EditDurationSlideChange();
    void ButtonVideoSpeedClick();
    void ButtonVideoVolumeMuteClick();
    // Hover clear buttons: visible while enabled and under the mouse.
    void ButtonClearFrames1MouseLeave(QObject* Sender);
    void ImageMask32Photo2MouseLeave(QObject* Sender);
    // The colour dialog the swatches open (TVeyColorDialog by default; tests
    // answer). False when cancelled.
    std::function<bool(class QColor& Color)> ChooseColor;

    // The area's event wiring, after its controls exist.
    void createKeyFrameCommandEvents();
    void createToolStateEvents();
    // Tool state, camera layout and the key-frame list.
    void PanelPlayerTopResize();
    void ListBoxKeyFramesClick(QObject* Sender);
    void LabelKeyFrames1MouseDown();
    void PageAnimationShow();
    void ButtonHintCameraCloseClick();
    void PanelMaskHint1Click();
    void PanelMaskHint1MouseEnter(QObject* Sender);
    void PanelMaskHint1MouseLeave(QObject* Sender);
    // The selected row of the layer list, -1 for none; ListBoxLayers' current
    // row when not set.
    std::function<int()> LayerListRow;

    // The Animation page's list, panels and easing boxes, and the strip
    // under the preview (the window's builder places them).
    QScrollArea* ScrollBoxKeyFrames = nullptr;
    QWidget *PanelListKeyFrames = nullptr, *PanelAnimType = nullptr, *PanelShowHideParams = nullptr,
            *PanelHintCamera = nullptr, *PanelKeyFramesCamera = nullptr, *PanelKeyFramesParticles = nullptr;
    QListWidget* ListBoxKeyFrames = nullptr;
    QPushButton *ButtonAddKeyFrame = nullptr, *ButtonDelKeyFrame = nullptr;
    QLineEdit* EditKeyFrameTime = nullptr;
    QComboBox *ComboBoxAnimation1 = nullptr, *ComboBoxAnimation6 = nullptr;
    QLabel* LabelHintCamera = nullptr;
    QLabel *LabelMaskW = nullptr, *LabelMaskH = nullptr;
    TKeyFrameBrowser* KeyFrameBrowser = nullptr;

    // Controls of the Animation page and the key-frame panels.
    QPushButton *ButtonAddKeyFrameSmall = nullptr, *ButtonDelKeyFrameSmall = nullptr,
                *ButtonEditKeyFrameSmall = nullptr, *ButtonClearKeyFrame = nullptr,
                *ButtonCopyKeyFrame = nullptr, *ButtonPasteKeyFrame = nullptr,
                *ButtonLayerShowParams = nullptr, *ButtonLayerHideParams = nullptr,
                *ButtonHintCameraClose = nullptr;
    // The tool bar's layer up and down buttons (ButtonLayerUp, ButtonLayerDown)
    // under the names the move commands know them by.
    QPushButton *ButtonMoveTop = nullptr, *ButtonMoveBottom = nullptr;
    QWidget *PanelTitleKeyFrame1 = nullptr, *PanelTitleKeyFrame2 = nullptr, *PanelKeyFrame3dText = nullptr,
            *PanelKeyFrameShadow = nullptr, *PanelKeyFrameMask = nullptr, *PanelKeyFrameGeneral = nullptr,
            *Panel3dTextForm = nullptr, *Panel3dTextForm1 = nullptr, *Panel3dTextForm2 = nullptr,
            *PanelCheckBoxLight = nullptr, *GroupBox3dTextLight = nullptr, *GroupBoxKKImageEffects = nullptr;
    QLabel *LabelKeyFrames1 = nullptr, *LabelKKHint = nullptr;
    TsQzDecimalSpinEdit *EditPosLayerX = nullptr, *EditPosLayerY = nullptr, *EditPosCameraX = nullptr,
                        *EditPosCameraY = nullptr, *EditParticlesLayerX = nullptr,
                        *EditParticlesLayerY = nullptr;
    class TsQzSpinEdit *EditAlpha = nullptr, *EditRotate = nullptr, *EditRotateY = nullptr,
                       *EditRotateZ = nullptr, *EditScaleX = nullptr, *EditScaleY = nullptr,
                       *EditCenterX = nullptr, *EditCenterY = nullptr, *EditAlphaShadow = nullptr,
                       *EditSoftShadow = nullptr, *EditSizeBorder = nullptr, *EditMaskX = nullptr,
                       *EditMaskY = nullptr, *EditMaskW = nullptr, *EditMaskH = nullptr,
                       *EditKKVibrance = nullptr, *EditKKContrast = nullptr, *EditKKExposition = nullptr,
                       *Edit3dTextFormValue1 = nullptr, *Edit3dTextLight1 = nullptr,
                       *Edit3dTextLight2 = nullptr, *EditCameraScaleZ = nullptr, *EditCameraRotate = nullptr,
                       *EditCameraRotateY = nullptr, *EditCameraRotateZ = nullptr,
                       *EditParticlesAlpha = nullptr, *EditParticlesRotate = nullptr,
                       *EditZoomParticlesX = nullptr, *EditZoomParticlesY = nullptr,
                       *EditParticlesCenterX = nullptr, *EditParticlesCenterY = nullptr;
    class QSlider *TrackBarAlphaShadow = nullptr, *TrackBarSoftShadow = nullptr,
                  *TrackBarKKVibrance = nullptr, *TrackBarKKContrast = nullptr,
                  *TrackBarKKExposition = nullptr, *TrackBar3dTextFormValue1 = nullptr,
                  *TrackBar3dTextFormValue2 = nullptr, *TrackBar3dTextLight1 = nullptr,
                  *TrackBar3dTextLight2 = nullptr, *TrackBarCameraRotate = nullptr,
                  *TrackBarCameraScaleZ = nullptr;
    class QCheckBox *CheckBoxShadow = nullptr, *CheckBox3dTextTypes = nullptr, *CheckBoxLight = nullptr,
                    *CheckBoxCameraWithBg = nullptr;
    class QRadioButton *Button3dTextForm1 = nullptr, *Button3dTextForm2 = nullptr,
                       *Button3dTextForm3 = nullptr, *Button3dTextForm4 = nullptr;
    QWidget *ShapeColorShadow = nullptr, *ShapeColorBorder = nullptr;

    // Makes the Animation page's values and the key-frame panels and connects
    // the area's events, after the window's controls exist.
    void createKeyFrameArea();
    // The Animation page from the current key frame of the selected layer.
    void KeyFrameToComponents();
    // The strip follows the selected layer and the slide's times.
    void UpdateKeyFrameBrowser();
    // Which tool buttons and menu items may act (the tick, every fifth).
    void UpdateButtonsState();
    // The page layout of camera mode (Full: the tabs as well).
    void UpdateCameraModeControls(bool Full);

    // The Animation page's controls and their values, made once with the
    // controls, in the order the values are written back.
    std::vector<TKeyFrameControl> KeyFrameControls;
    // The controls the page and the tool state enable together, found once
    // when the window is made (findControls, after every area's controls).
    void findControls();
    // Sizes the Animation page's spin edits and small sign buttons so that
    // each row fits the page's designed width (after every area's controls).
    void fitAnimationPage();
    struct TControlGroups {
        std::vector<QWidget*> Place, Alpha, Rotate3d, Shadow, Border, Mask, ImageEffects, Camera, TextForm,
            TextLight;
        QAction *ItemRedo = nullptr, *ItemDelLayer = nullptr, *ItemCopyLayer = nullptr,
                *ItemCutLayer = nullptr, *ItemPasteLayer = nullptr, *ItemMoveLayer1 = nullptr,
                *ItemMoveLayer2 = nullptr;
    } Groups;
    // Names findControls looked for and did not find (none while every
    // control keeps its name).
    QStringList MissingControls;
    // The shadow's offset buttons (their tags keep the offsets).
    QPushButton *ButtonShadow1 = nullptr, *ButtonShadow3 = nullptr;

    // The key frame the inline time editor edits, its list and the row's top
    // when it opened (-1 when closed).
    int32_t LastEditKeyFrameTimeTop = -1;
    TKeyFrame* EditKeyFrame = nullptr;
    class TKeyFrames* EditKeyFramesList = nullptr;

private:
    // The builders of createKeyFrameArea, one a group of the page.
    void createKeyFrameCommands();
    void create3dTextGroup(QWidget* Box);
    void createGeneralGroup(QWidget* Box);
    void createShadowGroup(QWidget* Box);
    void createMaskGroup(QWidget* Box);
    void createCameraPanel();
    void createParticlesPanel();
    void makeKeyFrameControls();

    TFormEditor& W;
};
