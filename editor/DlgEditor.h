#pragma once
// The slide editor window: the modal window in which the current slide of
// SlideContainer is edited layer by layer, with a live preview of its own (a
// render thread of GPU context 1 drawing into PanelPlayer on the editor clock
// ContextTimers[1]). It is opened for a slide of the show, for a slide or
// transition template, for an effect and in a preview-only form.
//
// The window keeps its controls in step with the scene by polling: the tick
// TimerOpenGLTimer (DlgEditorTick.cpp) notices a new selection, picks the
// layer's page and fills it. Playback, seek and slide navigation are in
// DlgEditorPlayback.cpp; creation, modes and remembered settings in
// DlgEditorCreate.cpp; show, close and hide (the hand-over of the scene
// between the two GPU contexts) in DlgEditorShow.cpp.
//
// It is the slide editor side of the undo history (TSlideEditorLink); the
// main window, its preview, timeline and project are reached only through
// THostWindowLink. Every member runs on the user-interface thread.

#include "PosBar.h"
#include "SlideEditorLink.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QWidget;
class THistoryManager;
class THostWindowLink;
class TImage32;
class TImageButton;
class TKeyFrame;
class TKeyFrameBrowser;
class TFontsBox;
class TLayer;
class TPanelEngine3D;
class TPanelFrameSink;
class TRenderThread;
class TSlide;
class TSlideShowSettings;
class TsQzDecimalSpinEdit;
struct TID;

// Modal results of the window.
enum TEditorResult : int {
    erSaved = 1,      // the slide or template was saved
    erClosed = 2,     // the close box, after the question when it was asked
    erCancel = 5,     // ButtonCancel
    erAddToShow = 10, // ButtonAddToShow (preview only)
};

// The pages of PageControlLayers, in the order the window makes them.
enum TLayerPage : int {
    lpEmptyLayer,
    lpPhoto,
    lpText,
    lpShape,
    lpClipart,
    lp3dText,
    lpSnow,
    lpParticles,
    lpVideo,
    lpAnimText,
    lpLayerSlide,
    lpLayerSunlight,
    lpLayerMask,
    lpLayerAnimPhoto,
    lpLayerVideoMask,
    lpLayerAnimPath,
    lpCount
};

// The page a layer's kind is edited on (PageEmptyLayer for none).
TLayerPage LayerPageOf(const TLayer* Layer);

class TFormEditor : public QDialog, public TSlideEditorLink {
    Q_OBJECT
public:
    // Runs FormCreate. Host may be null (nothing that needs the main window
    // then happens).
    TFormEditor(QWidget* Owner, THostWindowLink* Host);
    // FormDestroy: tracking, custom colours, remembered settings.
    ~TFormEditor() override;

    // ---- modes ----
    // Template mode: a slide template, or a transition with IsTransition.
    // MinAppVer and MinAppDate are read from an existing template file.
    void SetTemplateMode(const QString& aTemplateName, bool aIsTransitionTemplate);
    // Preview only (after SetTemplateMode): no editing, plays by itself,
    // writes no settings, restores nothing.
    void SetOnlyPreviewMode(bool PreviewMode);
    // The save-as-template dialog's check of a typed name: false, after its
    // message, for an empty name, an existing template, a name of dots only,
    // or one with a forbidden or control character.
    bool CheckSaveTemplate(QObject* Sender, const QString& Text);
    // The current slide of SlideContainer; nullptr when none.
    TSlide* GetCurrentSlide() const;

    // ---- life (DlgEditorShow.cpp) ----
    void FormShow();
    void FormHide();
    // Whether the window may close with ModalResult (2 for the close box);
    // a Yes to the question saves, and a save that was written has already
    // closed the window with 1.
    bool FormCloseQuery(int& ModalResult);
    // Closes with ModalResult after FormCloseQuery allowed it.
    void CloseWith(int ModalResult);
    // Stores the leaving slide's thumbnail in the slide and the timeline.
    void SavePreviewToTimeLine();

    // ---- tick (DlgEditorTick.cpp) ----
    void TimerOpenGLTimer() override;
    void TimerPlayPreviewTimer();
    void TimerPreviewLayersTimer();
    // Shows the source picture of a texture of context 1 in Image (its
    // tool tip holds the file); NoPictureLabel is visible exactly when the
    // file does not exist. True when a picture was newly loaded.
    static bool LoadTextureThumbnail(const TID& TextureId, TImage32* Image, QLabel* NoPictureLabel);

    // ---- playback (DlgEditorPlayback.cpp) ----
    bool IsPlaying() const;
    void ButtonPlayClick(QObject* Sender);
    void ButtonStopClick();
    void TrackBarChangePosBegin(TPosbar* Sender, TMovingState State, int64_t Position);
    void TrackBarChangePosMoving(TPosbar* Sender, TMovingState State, int64_t Position);
    void TrackBarChangePosEnd(TPosbar* Sender, TMovingState State, int64_t Position);
    void ButtonSaveFrameClick();
    // Sender ButtonNextSlide or ButtonPreviousSlide.
    void ButtonNextSlideClick(QObject* Sender);
    void ButtonUndoClick();
    void ButtonVideoClick();
    void ButtonVideoCameraClick();
    void ButtonCloseVideoClick();
    void ButtonSetVolumeClick();

    // ---- filled by the areas that build them ----
    void PauseAudioPreview();
    void PausePlaying();
    void BackgroundToComponents() override;
    void AudioToComponents() override;
    void KeyFrameToComponents() override;
    void UpdateKeyFrameBrowser() override;
    void UpdateButtonsState();
    void UpdateCameraModeControls(bool Full);
    void UpdateMaskButtons();
    void UpdatePreviewLayersState();
    void PageControlChange();
    void ButtonSaveClick();
    // The layer list from the rows and their names taken under the scene lock.
    void UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names);

    // ---- key frames, key-frame commands, property controls, tool state
    // (DlgEditorKeyFrames*.cpp) ----
    // The strip's drag events; nothing unless Sender is KeyFrameBrowser.
    void BeginChangeKeyFrameTime(QObject* Sender);
    void ChangeKeyFrameTime(QObject* Sender);
    void BeginChangeShowHideAnimationsTime(QObject* Sender);
    void ChangeShowHideAnimationsTime(QObject* Sender);
    // A key frame after the current one (or at the bar's time between key
    // frames), made current, with the preview following it.
    void AddKeyFrame(TLayer* Layer);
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

    // Controls of the Animation page and the key-frame panels.
    QPushButton *ButtonAddKeyFrameSmall = nullptr, *ButtonDelKeyFrameSmall = nullptr,
                *ButtonEditKeyFrameSmall = nullptr, *ButtonClearKeyFrame = nullptr, *ButtonCopyKeyFrame = nullptr,
                *ButtonPasteKeyFrame = nullptr, *ButtonLayerShowParams = nullptr, *ButtonLayerHideParams = nullptr,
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
                        *EditPosCameraY = nullptr, *EditParticlesLayerX = nullptr, *EditParticlesLayerY = nullptr;
    class TsQzSpinEdit *EditAlpha = nullptr, *EditRotate = nullptr, *EditRotateY = nullptr, *EditRotateZ = nullptr,
                 *EditScaleX = nullptr, *EditScaleY = nullptr, *EditCenterX = nullptr, *EditCenterY = nullptr,
                 *EditAlphaShadow = nullptr, *EditSoftShadow = nullptr, *EditSizeBorder = nullptr,
                 *EditMaskX = nullptr, *EditMaskY = nullptr, *EditMaskW = nullptr, *EditMaskH = nullptr,
                 *EditKKVibrance = nullptr, *EditKKContrast = nullptr, *EditKKExposition = nullptr,
                 *Edit3dTextFormValue1 = nullptr, *Edit3dTextLight1 = nullptr, *Edit3dTextLight2 = nullptr,
                 *EditCameraScaleZ = nullptr, *EditCameraRotate = nullptr, *EditCameraRotateY = nullptr,
                 *EditCameraRotateZ = nullptr, *EditParticlesAlpha = nullptr, *EditParticlesRotate = nullptr,
                 *EditZoomParticlesX = nullptr, *EditZoomParticlesY = nullptr, *EditParticlesCenterX = nullptr,
                 *EditParticlesCenterY = nullptr;
    class QSlider *TrackBarAlphaShadow = nullptr, *TrackBarSoftShadow = nullptr, *TrackBarKKVibrance = nullptr,
            *TrackBarKKContrast = nullptr, *TrackBarKKExposition = nullptr, *TrackBar3dTextFormValue1 = nullptr,
            *TrackBar3dTextFormValue2 = nullptr, *TrackBar3dTextLight1 = nullptr, *TrackBar3dTextLight2 = nullptr,
            *TrackBarCameraRotate = nullptr, *TrackBarCameraScaleZ = nullptr;
    class QCheckBox *CheckBoxShadow = nullptr, *CheckBox3dTextTypes = nullptr, *CheckBoxLight = nullptr,
              *CheckBoxCameraWithBg = nullptr;
    class QRadioButton *Button3dTextForm1 = nullptr, *Button3dTextForm2 = nullptr, *Button3dTextForm3 = nullptr,
                 *Button3dTextForm4 = nullptr;
    QWidget *ShapeColorShadow = nullptr, *ShapeColorBorder = nullptr;
    // end of key frames

    // ---- layer property pages, deferred updates (DlgEditorPages*.cpp) ----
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
    // The note offering a video's length as the slide's (1 = take it); none
    // in this build, which skips the offer.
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
    QLabel *LabelTitlePhoto = nullptr, *LabelTitlePhotoEffects = nullptr, *LabelNoPhotoFrames = nullptr,
           *ImageNewPhotoFrames = nullptr;
    TImage32* Image32PhotoFrames = nullptr;
    QPushButton *ButtonSelectFrames1 = nullptr, *ButtonClearFrames1 = nullptr, *ButtonMaskPhoto1 = nullptr,
                *ButtonMaskPhoto2 = nullptr, *ButtonMaskClearPhoto1 = nullptr, *ButtonMaskClearPhoto2 = nullptr;
    // clipart
    QPushButton *ButtonReplaceClipart = nullptr, *ButtonMaskClipart = nullptr, *ButtonMaskClearClipart = nullptr;
    // shapes
    class QRadioButton *RadioButtonShapeBg1 = nullptr, *RadioButtonShapeBg2 = nullptr, *RadioButtonShapeBg3 = nullptr,
                 *RadioButtonShapeBg4 = nullptr;
    QWidget *ShapeShapeBgSingleColor = nullptr, *ShapeShapeBgGradient1 = nullptr, *ShapeShapeBgGradient2 = nullptr;
    QComboBox* BoxShapeBgGradient = nullptr;
    QPushButton *ButtonShapeBgTexture = nullptr, *ButtonShapeBgFromFile = nullptr, *ButtonShapeBgGallery = nullptr;
    QSlider *TrackBarShapeBgTexSize = nullptr, *TrackBarShape1 = nullptr, *TrackBarShape2 = nullptr;
    QWidget *PanelShapeBg = nullptr, *PanelShapeBg2 = nullptr, *PanelShapeBg3 = nullptr, *PanelShapeBg4 = nullptr,
            *PanelShapeBgPhoto = nullptr, *PanelShapeParams1 = nullptr, *PanelShapeParams2 = nullptr,
            *PanelTitleShapeParams = nullptr;
    QLabel* LabelShape1 = nullptr;
    TsQzSpinEdit *EditShape1 = nullptr, *EditShape2 = nullptr;
    // text
    QComboBox *ComboBoxTextSize = nullptr, *ComboBoxTextGradient = nullptr;
    QPushButton *ButtonTextBold = nullptr, *ButtonTextItalic = nullptr, *ButtonTextAlign1 = nullptr,
                *ButtonTextAlign2 = nullptr, *ButtonTextAlign3 = nullptr, *ButtonMaskText = nullptr,
                *ButtonMaskClearText = nullptr;
    QRadioButton *RadioButtonText1 = nullptr, *RadioButtonText2 = nullptr, *RadioButtonText3 = nullptr;
    QWidget *ShapeTextSolid = nullptr, *ShapeTextGradient1 = nullptr, *ShapeTextGradient2 = nullptr,
            *ShapeContureColor = nullptr, *PanelTextBg = nullptr, *PanelTextBg2 = nullptr, *PanelTextBg3 = nullptr;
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
    QPushButton *ButtonMask1 = nullptr, *ButtonMask2 = nullptr, *ButtonMask3 = nullptr, *ButtonMask4 = nullptr,
                *ButtonMaskZoom1 = nullptr, *ButtonMaskZoom2 = nullptr;
    static uint32_t SwatchColour(const QWidget* Swatch);
    static void SetSwatchColour(QWidget* Swatch, uint32_t Colour);
    // end of layer property pages

    // ---- layer list and its thumbnails (ActionsEditorPageSlide.cpp) ----
    // The list's controller (ActionsEditorPageSlide.h): made by
    // createLayerListArea, freed with the window; freeing it stops the
    // thumbnail thread.
    struct TPageSlideDeleter {
        void operator()(class TActionsPageSlide* Page) const;
    };
    std::unique_ptr<TActionsPageSlide, TPageSlideDeleter> ActionsPageSlide;
    // The rows with their mask tags (empty, "*mask*" or "*mask_end*"), taken
    // under the scene lock with the names.
    void UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names, const QStringList& Tags);
    // Selects the row whose layer is the slide's layer at Position; clears
    // the list's selection when no row holds it.
    void SelectLayerInList(int32_t Position);
    // The row of the slide's selected layer, -1 when none.
    int GetItemIndexLayerList() const;
    // Starts renaming the selected row (F2, the rename zone).
    void ShowEditLayerName();
    // Ends renaming: the typed name is applied when ApplyName is set (text
    // layers always take it); the edit is hidden in every case.
    void HideEditLayerName(bool ApplyName);
    // False when a double click of the list must be ignored (it was on the
    // selected row's visibility eye); PanelPlayerDblClick asks it.
    bool OnDblCLickLayerList();
    // end of layer list

    // ---- preview manipulation, layer clipboard, transforms
    // (DlgEditorMouse*.cpp) ----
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
    // Connects each named button (clicked) or action (triggered) that exists
    // to Handler, which gets it as Sender.
    void ConnectByName(std::initializer_list<const char*> Names, const std::function<void(QObject*)>& Handler);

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

public:
    // end of preview manipulation

    // ---- adding layers, docked frames, show and hide chooser
    // (DlgEditorAddLayers*.cpp) ----
    // The add menus' items (objectName = the item's name); items whose
    // chooser is not built yet exist but stay hidden.
    QMenu *PopupMenuEffects = nullptr, *MenuAddShape = nullptr;
    QAction *ItemAddImage = nullptr, *ItemAddAnimImage = nullptr, *ItemAddAnimPathLayer = nullptr,
            *ItemAddVideo = nullptr, *ItemAddVideoAlpha = nullptr, *ItemAddGIF = nullptr, *ItemAddText = nullptr,
            *ItemAdd3DText = nullptr, *ItemAddParticlesText = nullptr, *ItemAnimText = nullptr,
            *ItemAddMask = nullptr, *ItemAddVideoMask = nullptr, *ItemAddSnow = nullptr,
            *ItemAddOtherSnow = nullptr, *ItemAddParticles = nullptr, *ItemAddClipart = nullptr,
            *ItemAddSunlightLayer = nullptr, *ItemAddShape1 = nullptr, *ItemAddShape2 = nullptr,
            *ItemAddShape3 = nullptr, *ItemAddShape4 = nullptr, *ItemAddShape5 = nullptr,
            *ItemSnowMode = nullptr, *ItemParticlesMode = nullptr, *ItemAddImage2 = nullptr,
            *ItemAddText2 = nullptr, *ItemDoubleLayer = nullptr;
    // The glow-mode help buttons of the photo, text, shape, clipart and video tabs.
    QPushButton* ButtonHelpRenderMode[5] = {};
    // Sender: ItemAddImage or ItemAddImage2.
    void ItemAddImageClick(QObject* Sender);
    // Sender: ItemAddVideo or ItemAddVideoAlpha (a transparent video).
    void ItemAddVideoClick(QObject* Sender);
    void ItemAddGIFClick();
    void ItemAddClipartClick();
    void ItemAddSunlightLayerClick();
    // 1 oval, 2 star, 3 triangle, 4 rectangle, 5 a shape from the gallery.
    void ItemAddShapeClick(int Shape);
    void ItemDoubleLayerClick();
    void ButtonHelpRenderMode1Click(QObject* Sender);
    // One undo step, then Add for each file under the wait cursor; a file
    // that cannot be added is logged (What names it) and skipped, and
    // MayAddMore, when given, is asked before each file. Returns the last
    // layer added, nullptr when none.
    TLayer* addLayersFromFiles(const QStringList& Files, const char* What,
                               const std::function<TLayer*(const QString& File, const TSlideShowSettings* Settings)>& Add,
                               const std::function<bool()>& MayAddMore = {});
    // The common end of every add: stop, select Layer (nullptr: none), refill
    // at once, show the Layer page, modified.
    void SelectAddedLayer(TLayer* Layer);
    // The two docked frames follow the selected layer (the tick and the
    // key-frame list call it).
    void LayerFramesToComponents();
    // Frees the docked frames (the window hides; the next run makes them again).
    void FreeLayerFrames();
    // The choosers the add commands open; tests replace them. Each returns
    // the chosen files, empty when cancelled.
    // Title, filters (";;"-separated), multiple selection.
    std::function<QStringList(const QString& Title, const QString& Filters, bool Multi)> OpenFilesDialog;
    // Folder under the program folder, the file to preselect, whether the
    // open-file button shows, and whether the category gallery (else the
    // plain one) is wanted.
    std::function<QString(const QString& Folder, const QString& Selected, bool OpenFileButton, bool Category)>
        ChooseFromGallery;
    // Runs a modal box of this window (the glow help, the show and hide
    // chooser); returns its modal result.
    std::function<int(QDialog& Box)> RunModal;
    // end of adding layers

    // ---- save (DlgEditorSave.cpp) ----
    // "Добавить в шаблоны": the edited slide as a new user slide template,
    // the editor staying open. ButtonSaveClick is declared with the stubs.
    void ButtonAddTemplateClick();
    // end of save

    // ---- TSlideEditorLink ----
    void ButtonCameraModeClick(bool FromUndo) override;
    uint32_t PageIndex() const override;
    void SetPageIndex(uint32_t Index) override;
    int32_t TrackBarPosition() const override;
    void SetTrackBarPosition(int32_t Position) override;
    void TrackBarChangePosMoving(int32_t Position) override;
    void RequestLayerPanelsRebuild() override { mSelectedUpdate = 1; }
    class TTrackList* TimeLineTracks() const override;
    class TTrackList* TimeLineRecords() const override;

    // ---- state ----
    std::unique_ptr<TRenderThread> RenderThread;
    int32_t mSelectedLayer = -1;
    int32_t mSelectedUpdate = 0;
    int32_t mWasCreate = 0;
    bool mWasNotChange = false;
    bool mRestore = false;
    bool mWasMouseDown = false;
    QPoint mWasMouseDownPos;
    bool mWasHistoryAdded = false;
    bool UpdatingBackground = false, UpdatingPhoto = false, UpdatingClipart = false, UpdatingRenderMode = false,
         UpdatingKeyFrame = false;
    int32_t LastEditKeyFrameTimeTop = -1;
    TKeyFrame* EditKeyFrame = nullptr;
    class TKeyFrames* EditKeyFramesList = nullptr;
    bool UpdatingShape = false, UpdatingText = false, Updating3dText = false, UpdatingCamera = false;
    bool DontShowAskVideoDuration = false;
    bool FoundChangeVideoParams = false;
    bool UpdatingVideo = false;
    TKeyFrameBrowser* KeyFrameBrowser = nullptr;
    bool IsModified = false;
    bool UpdatingComponents = false, UpdatingAudio = false;
    bool PlayOnTrackBar = false;
    bool OnlyPreviewMode = false;
    bool IsEditTemplateMode = false;
    bool IsTransitionTemplate = false;
    QString TemplateName;
    QString TemplateAppVer, TemplateAppDate;
    uint32_t LastArrowAdded = 0;
    std::unique_ptr<THistoryManager> HistoryManager;
    THostWindowLink* Host = nullptr;

    // The window's messages (ShowMessageBox by default; tests answer).
    std::function<int(const QString& Text, int Flags)> MessageBox;
    // Frames the render thread handed to PanelPlayer.
    int64_t FramesToPanel() const;
    // Refills of the layer pages and of the layer list so far (each tick that
    // refilled them counts once).
    int PagesFilled = 0, LayerListsFilled = 0;

    // ---- controls (objectName = the member's name) ----
    QTabWidget* PageControl = nullptr;
    QWidget *PageSlide = nullptr, *PageLayer = nullptr, *PageAnimation = nullptr, *PageAudio = nullptr;
    QListWidget* ListBoxLayers = nullptr;
    QWidget* PanelSlideTimes = nullptr;
    TsQzDecimalSpinEdit *EditDurationSlide = nullptr, *EditDurationTransition = nullptr;
    QPushButton *ButtonAddSlideTime = nullptr, *ButtonAddAnimTime = nullptr, *ButtonSetVolume = nullptr,
                *ButtonListLayersView = nullptr;
    QLineEdit* EditLayerName = nullptr;
    QStackedWidget* PageControlLayers = nullptr;
    QWidget* LayerPages[lpCount] = {};
    TImage32 *Image32Photo = nullptr, *ImageMask32Photo1 = nullptr, *ImageMask32Photo2 = nullptr,
             *Image32Clipart = nullptr, *ImageMask32Clipart = nullptr, *ImageMask32Text = nullptr,
             *Image32Video = nullptr, *ImageMask32Video = nullptr;
    QLabel *LabelNoMaskPhoto1 = nullptr, *LabelNoMaskPhoto2 = nullptr, *LabelNoMaskClipart = nullptr,
           *LabelNoMaskText = nullptr, *LabelNoMaskVideo = nullptr;
    QWidget *PanelMaskHint1 = nullptr, *PanelMaskHint2 = nullptr, *PanelShadowCheckBox = nullptr;
    TFontsBox *FontsBoxText = nullptr, *FontsBox3dText = nullptr;
    QPlainTextEdit* EditText = nullptr;
    QScrollArea *ScrollBoxKeyFrames = nullptr, *ScrollBoxText = nullptr;
    QComboBox *ComboBoxVideoStart = nullptr, *ComboBoxAudioStart = nullptr;
    QWidget *PanelListKeyFrames = nullptr, *PanelAnimType = nullptr, *PanelShowHideParams = nullptr,
            *PanelHintCamera = nullptr, *PanelKeyFramesCamera = nullptr, *PanelKeyFramesParticles = nullptr;
    QListWidget* ListBoxKeyFrames = nullptr;
    QPushButton *ButtonAddKeyFrame = nullptr, *ButtonDelKeyFrame = nullptr, *ButtonVideoCamera = nullptr;
    QLineEdit* EditKeyFrameTime = nullptr;
    QComboBox *ComboBoxAnimation1 = nullptr, *ComboBoxAnimation6 = nullptr;
    QLabel *LabelHintCamera = nullptr, *LabelEditKeyFrames = nullptr;
    TPanelEngine3D* PanelPlayer = nullptr;
    QWidget* PanelPlayerTop = nullptr;
    QPushButton *ButtonCameraMode = nullptr, *ButtonAddLayer = nullptr, *ButtonSnowMode = nullptr,
                *ButtonLayerUp = nullptr, *ButtonLayerDown = nullptr, *ButtonPaste = nullptr, *ButtonCopy = nullptr,
                *ButtonCut = nullptr, *ButtonDelete = nullptr, *ButtonAlign = nullptr, *ButtonUndo = nullptr,
                *ButtonRedo = nullptr;
    QWidget *PanelPlayerBottom = nullptr, *PanelKeyFramesTitle = nullptr, *PanelPlayerControls = nullptr, *PanelSubPlayerBottom1 = nullptr,
            *PanelSubPlayerBottom2 = nullptr, *PanelKeyFrames = nullptr, *PanelWaveData = nullptr;
    QLabel *LabelTime1 = nullptr, *LabelTime2 = nullptr;
    TImageButton *ButtonPlay = nullptr, *ButtonStop = nullptr;
    TPosbar* TrackBar = nullptr;
    QPushButton* ButtonShowWaveData = nullptr;
    QWidget *PanelEditorBottom = nullptr, *PanelIndexSlide = nullptr;
    QLabel* LabelIndexSlide = nullptr;
    QPushButton *ButtonPreviousSlide = nullptr, *ButtonNextSlide = nullptr, *ButtonSave = nullptr,
                *ButtonCancel = nullptr, *ButtonAddTemplate = nullptr, *ButtonAddToShow = nullptr,
                *ButtonSaveFrame = nullptr;
    QWidget* PanelVideo = nullptr;
    QLabel* LabelVideo = nullptr;
    QPushButton *ButtonVideo = nullptr, *ButtonCloseVideo = nullptr;
    QLabel *ImageKeyFrame = nullptr, *ImageShowLayerMarker = nullptr, *ImageHideLayerMarker = nullptr;
    QTimer *TimerOpenGL = nullptr, *TimerUpdateKeyFrame = nullptr, *TimerUpdateShape = nullptr,
           *TimerUpdateText = nullptr, *TimerUpdate3dText = nullptr, *TimerUpdatePhoto = nullptr,
           *TimerUpdateVideo = nullptr, *TimerUpdateAudio = nullptr, *TimerUpdateRenderMode = nullptr,
           *TimerUpdateClipart = nullptr, *TimerUpdateSlideBg = nullptr, *TimerHelper = nullptr,
           *TimerPreviewLayers = nullptr, *TimerPlayPreview = nullptr;
    QMenu *PopupMenuEdit = nullptr, *PopupMenuLayers = nullptr, *PopupMenuAlign = nullptr,
          *PopupMenuAudioSlide = nullptr, *PopupMenuForm = nullptr;
    QAction* ItemUndo = nullptr;

    // Control tags (the window keeps a few states in them).
    static int Tag(const QObject* Control);
    static void SetTag(QObject* Control, int Value);

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void createControls();
    // Each area makes its own controls and connects its events, after the
    // shared controls exist.
    void createKeyFrameArea();
    void createPropertyArea();
    void createLayerListArea();
    void createManipulationArea();
    void createAddLayerArea();
    void createSaveArea();
    void FormCreate();
    void LoadFormSettings();
    void SaveFormSettings();
    void FormPaint();
    void FormResize();
    // Caption and visibility of what the modes switch.
    // "Слайд %d из %d" with the current slide's number and the count.
    void showSlideIndex();
    QString FSlideIndexText;

    std::unique_ptr<TPanelFrameSink> FSink;
    bool FHiding = false;
    bool FWasHidden = false;
};

// The one open slide editor, nullptr otherwise.
extern TFormEditor* FormEditor;
// Program-lifetime clipboards of the slide editor: a copied layer, a copied
// key frame and a copy of the layer it came from. Empty at start, kept from
// one opening of the editor to the next.
extern std::unique_ptr<TLayer> LayerClipboard;
extern std::unique_ptr<TKeyFrame> KeyFrameClipboard;
extern std::unique_ptr<TLayer> KeyFrameClipboardLayer;

// The help pages the window opens (the shell's "open" by default; tests
// record).
std::function<void(const QString& Url)>& EditorShellOpen();
