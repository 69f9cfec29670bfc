#pragma once
// The slide editor's layer pages (DlgEditorPages*.cpp): the property page of
// each layer kind, shown from the selected layer and written back into it by
// deferred updates (one undo snapshot a burst of changes), and the page
// commands.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QWidget;
class TFontsBox;
class TFormEditor;
class TImage32;
class TImageButton;
class TLayer;
class TsQzSpinEdit;

class TEditorPagesArea : public QObject {
public:
    explicit TEditorPagesArea(TFormEditor& Window) : W(Window) {}

    // Restarts a one-shot timer so its interval counts from now (a burst of
    // changes then fires it once).
    static void RestartTimer(QTimer* Timer);
    // Deferred updates: each stops itself, does nothing while its page's
    // guard flag is set, takes one undo snapshot, writes the page back into
    // the layer and refills the page.
    void TimerUpdatePhotoTimer();
    void TimerUpdateClipartTimer();
    void TimerUpdateRenderModeTimer();
    void TimerUpdateTextTimer();
    void TimerUpdate3dTextTimer();
    void TimerUpdateVideoTimer();
    void TimerUpdateAudioTimer();
    void TimerUpdateSlideBgTimer();
    void TimerUpdateKeyFrameTimer();
    // A rectangle's rounding or a star's thickness and rays from EditShape1/2.
    void TimerUpdateShapeTimer();
    // Tag 1: the slide and transition lengths from their edits.
    void TimerHelperTimer();
    // Runs now every deferred write whose timer is still waiting.
    void SettlePendingWrites();
    // Write runs when Timer (made one-shot) fires, or at once when the
    // focus leaves a control of the window while Timer still waits: a value
    // typed and left at once (Tab, a click on another layer or a button)
    // reaches the layer it was typed for. The layer frames add theirs too.
    void AddDeferredWrite(QTimer* Timer, std::function<void()> Write);
    // Change handlers that restart the timers above.
    void CheckBoxRenderModePhotoClick(QObject* Sender);
    void CheckBoxReflectionClipartClick();
    void CheckBoxReflectionPhotoClick();
    void CheckBoxReflectionVideoClick(QObject* Sender);
    // Commands.
    void ButtonRecAudioClick();
    void ButtonRedoClick();
    void ButtonReplaceClipartClick();
    void ButtonMaskPhoto1Click();
    void ButtonMaskClearPhoto1Click();
    // Sender's Tag: 1 up, 2 down, 3 right, 4 left (5 points of EditMaskX/Y).
    void ButtonMask1Click(QObject* Sender);
    void ButtonMaskZoom1Click();
    void ButtonMaskZoom2Click();
    void ButtonMoveBottomClick();
    void ButtonShapeBgFromFileClick(QObject* Sender);
    void ButtonShapeBgGalleryClick(QObject* Sender);
    void ButtonAddSlideTimeClick();

    // Show and write-back pairs of the layer pages; each is a no-op without
    // a current layer of the page's kind.
    void PhotoToComponents();
    void ComponentsToPhoto();
    void ClipartToComponents();
    void ComponentsToClipart();
    void ShapeToComponents();
    void TextToComponents();
    void ComponentsToText();
    void Text3DToComponents();
    void ComponentsToText3D();
    void VideoToComponents();
    void ComponentsToVideo();
    void RenderModeToComponents();
    void ComponentsToRenderMode();
    // Fills the page of the current layer's kind (the tick, after choosing it).
    void LayerToComponents();
    // Whether any layer of the current slide is a 3-D text.
    bool HasLayer3DText() const;
    // True when one more video (IsAddVideo) or GIF (IsAddGIF) layer may be
    // added to the current slide; otherwise says why and answers false.
    bool CheckCountVideoLayers(bool IsAddVideo, bool IsAddGIF);
    // Offers the slide the length of its video after a speed change.
    void ShowChangeDurationFromVideo();
    // The note's answer on a clip length: 1 gives the slide Length (through
    // the duration edit), any other answer stops the offers.
    void TakeVideoLengthAnswer(int Answer, double Length);
    void RadioButtonShapeBg1Click(QObject* Sender);
    void RadioButtonText1Click(QObject* Sender);
    void RadioButton3dText1Click(QObject* Sender);
    // Sender's Tag: 1 ADD, 6 SCREEN.
    void ItemRenderModeAddClick(QObject* Sender);
    void ItemImageLayerAsClipartClick();
    // A colour swatch of the text page was pressed.
    void ShapeTextSolidMouseDown(QObject* Sender);

    // Dialogs of the pages (the real ones by default; tests answer). The
    // picture dialog answers a file or an empty string.
    std::function<QString()> PictureFileDialog;
    // The recording window, shown modally (tests answer it); its result.
    std::function<int(class TFormAudioRecord&)> RecordDialog;
    // The note offering a video's length as the slide's (1 = take it); the
    // window binds the content editors' after-trim note, tests answer.
    std::function<int()> VideoLengthNote;
    // The scene container the pages write into (SlideContainer).
    class TSlideContainer* Scene() const;
    // The current slide's current layer, nullptr when none.
    TLayer* CurrentLayer() const;

    // Controls of the layer pages (objectName = the member's name). Colour
    // swatches are plain widgets whose colour is read with SwatchColour.
    struct TReflectionControls {
        class QCheckBox* Check = nullptr;
        class TsQzSpinEdit *Edit1 = nullptr, *Edit2 = nullptr;
        class QSlider *Track1 = nullptr, *Track2 = nullptr;
        QLabel *Label1 = nullptr, *Label2 = nullptr;
    };
    TReflectionControls ReflectionPhoto, ReflectionClipart, ReflectionText, ReflectionVideo;
    QCheckBox *CheckBoxRenderModePhoto = nullptr, *CheckBoxRenderModeText = nullptr,
              *CheckBoxRenderModeVideo = nullptr, *CheckBoxRenderModeClipart = nullptr,
              *CheckBoxRenderModeShapes = nullptr;
    QMenu *PopupMenuRenderModes = nullptr, *PopupMenuSlideTime = nullptr;
    QAction *ItemRenderModeAdd = nullptr, *ItemRenderModeScreen = nullptr, *ItemImageLayerAsClipart = nullptr;
    // photo and GIF
    QComboBox* ComboBoxPhotoGroup = nullptr;
    QWidget *PanelTitlePhotoEffects = nullptr, *PanelPhotoEffects = nullptr, *PanelMaskFramePhoto = nullptr,
            *PanelMaskPhoto = nullptr;
    // "Удалить" and "Заменить" side by side: the page fits the smallest window.
    QWidget* PanelPhotoCommands = nullptr;
    QWidget* PanelVideoCommands = nullptr;
    QLabel *LabelTitlePhoto = nullptr, *LabelTitlePhotoEffects = nullptr, *LabelNoPhotoFrames = nullptr,
           *ImageNewPhotoFrames = nullptr;
    TImage32* Image32PhotoFrames = nullptr;
    QPushButton *ButtonSelectFrames1 = nullptr, *ButtonClearFrames1 = nullptr, *ButtonMaskPhoto1 = nullptr,
                *ButtonMaskPhoto2 = nullptr, *ButtonMaskClearPhoto1 = nullptr,
                *ButtonMaskClearPhoto2 = nullptr;
    // clipart
    QPushButton *ButtonReplaceClipart = nullptr, *ButtonMaskClipart = nullptr,
                *ButtonMaskClearClipart = nullptr;
    // shapes
    class QRadioButton *RadioButtonShapeBg1 = nullptr, *RadioButtonShapeBg2 = nullptr,
                       *RadioButtonShapeBg3 = nullptr, *RadioButtonShapeBg4 = nullptr;
    QWidget *ShapeShapeBgSingleColor = nullptr, *ShapeShapeBgGradient1 = nullptr,
            *ShapeShapeBgGradient2 = nullptr;
    QComboBox* BoxShapeBgGradient = nullptr;
    QPushButton *ButtonShapeBgTexture = nullptr, *ButtonShapeBgFromFile = nullptr,
                *ButtonShapeBgGallery = nullptr;
    QSlider *TrackBarShapeBgTexSize = nullptr, *TrackBarShape1 = nullptr, *TrackBarShape2 = nullptr;
    QWidget *PanelShapeBg = nullptr, *PanelShapeBg2 = nullptr, *PanelShapeBg3 = nullptr,
            *PanelShapeBg4 = nullptr, *PanelShapeBgPhoto = nullptr, *PanelShapeParams1 = nullptr,
            *PanelShapeParams2 = nullptr, *PanelTitleShapeParams = nullptr;
    QLabel *LabelShape1 = nullptr, *LabelShape2 = nullptr;
    TsQzSpinEdit *EditShape1 = nullptr, *EditShape2 = nullptr;
    // text (the window's builder places the font boxes, the text's scroll
    // box and the video's start box with the pages' thumbnails)
    TFontsBox *FontsBoxText = nullptr, *FontsBox3dText = nullptr;
    QComboBox* ComboBoxVideoStart = nullptr;
    QComboBox *ComboBoxTextSize = nullptr, *ComboBoxTextGradient = nullptr;
    QPushButton *ButtonTextBold = nullptr, *ButtonTextItalic = nullptr, *ButtonTextAlign1 = nullptr,
                *ButtonTextAlign2 = nullptr, *ButtonTextAlign3 = nullptr, *ButtonMaskText = nullptr,
                *ButtonMaskClearText = nullptr;
    QRadioButton *RadioButtonText1 = nullptr, *RadioButtonText2 = nullptr, *RadioButtonText3 = nullptr;
    QWidget *ShapeTextSolid = nullptr, *ShapeTextGradient1 = nullptr, *ShapeTextGradient2 = nullptr,
            *ShapeContureColor = nullptr, *PanelTextBg = nullptr, *PanelTextBg2 = nullptr,
            *PanelTextBg3 = nullptr;
    QLineEdit* EditTextTexture = nullptr;
    QSlider *TrackBarTextTextureSize = nullptr, *TrackBarContureSize = nullptr;
    // 3-D text
    QPlainTextEdit* Memo3dText = nullptr;
    QPushButton *Button3dTextBold = nullptr, *Button3dTextItalic = nullptr, *Button3dTextUnderline = nullptr,
                *Button3dTextAlign1 = nullptr, *Button3dTextAlign2 = nullptr, *Button3dTextAlign3 = nullptr;
    QRadioButton *RadioButton3dText1 = nullptr, *RadioButton3dText2 = nullptr, *RadioButton3dText3 = nullptr;
    QWidget *Shape3dTextSolid = nullptr, *Shape3dTextGradient1 = nullptr, *Shape3dTextGradient2 = nullptr,
            *ShapeColorDepth3dText = nullptr, *Panel3dTextBg = nullptr, *Panel3dTextBg2 = nullptr,
            *Panel3dTextBg3 = nullptr;
    QComboBox *ComboBox3dTextGradient = nullptr, *ComboBox3dTextSize = nullptr;
    QLineEdit* Edit3dTextTexture = nullptr;
    QSlider *TrackBar3dTextTextureSize = nullptr, *TrackBar3dTextDepth = nullptr;
    // video
    QLabel *LabelVideoFilename = nullptr, *LabelVideoDuration = nullptr, *LabelVideoVolume = nullptr;
    TsQzSpinEdit *EditVideoVolume = nullptr, *EditVideoSpeed = nullptr;
    QLineEdit* EditVideoStart = nullptr;
    QSlider *TrackBarVideoVolume = nullptr, *TrackBarVideoSpeed = nullptr;
    TImageButton* ButtonVideoVolumeMute = nullptr;
    QCheckBox* CheckBoxVideoRepeat = nullptr;
    QComboBox* ComboBoxVideoGroup = nullptr;
    QWidget *PanelVideoStartTime = nullptr, *PanelMaskVideo = nullptr;
    QPushButton *ButtonMaskVideo = nullptr, *ButtonMaskClearVideo = nullptr;
    // Animation page: mask position and zoom.
    QPushButton *ButtonMask1 = nullptr, *ButtonMask2 = nullptr, *ButtonMask3 = nullptr,
                *ButtonMask4 = nullptr, *ButtonMaskZoom1 = nullptr, *ButtonMaskZoom2 = nullptr;
    static uint32_t SwatchColour(const QWidget* Swatch);
    static void SetSwatchColour(QWidget* Swatch, uint32_t Colour);
    // The mask buttons follow the selected layer's mask.
    void UpdateMaskButtons();
    // Makes the pages' controls and connects their events, after the
    // window's controls exist.
    void createPropertyArea();

private:
    // The builders of createPropertyArea, one a page or group.
    void createPhotoPage();
    void createClipartPage();
    void createShapePage();
    void createTextPage();
    void create3dTextPage();
    void createVideoPage();
    void createMaskButtons();
    void createPageMenus();
    void connectPageEvents();
    TFormEditor& W;
    // The deferred writes with the timers that run them.
    std::vector<std::pair<QTimer*, std::function<void()>>> FDeferredWrites;
};
