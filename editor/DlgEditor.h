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
// The window builds its frame (the tabs, the preview and its tool bars, the
// bottom bar, the menus and timers) and composes six areas, each a class of
// its own that builds its controls and handles their events: the key frames
// (EditorKeyFrameArea.h), the layer pages (EditorPagesArea.h), the layer list
// (EditorLayerListArea.h), the work in the preview (EditorMouseArea.h), the
// add menus (EditorAddArea.h) and saving (EditorSaveArea.h).
//
// It is the slide editor side of the undo history (TSlideEditorLink); the
// main window, its preview, timeline and project are reached only through
// THostWindowLink. Every member runs on the user-interface thread.

#include "EditorAddArea.h"
#include "EditorKeyFrameArea.h"
#include "EditorLayerListArea.h"
#include "EditorMediaArea.h"
#include "EditorMouseArea.h"
#include "EditorPagesArea.h"
#include "EditorSaveArea.h"
#include "PosBar.h"
#include "SlideEditorLink.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// The editor tick's pace while something may change. A paused editor that
// has found nothing to do for a second stops it until a change wakes it.
inline constexpr int kEditorTickMs = 16;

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
// The heights of the background panel's rows 2 to 5 (gradient, texture,
// picture, video) while kind Kind (0 colour .. 4 video) is shown: the shown
// kind's row grows to hold its controls.
std::array<int, 4> SlideBackgroundPanelHeights(int Kind);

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
    // Starts a tick that went to sleep while nothing changed again at its
    // full pace (input, an edit, a refresh asked for, play).
    void WakeTick();
    // Whether the tick sleeps: paused, it found nothing to do for a second,
    // or a modal step holds it.
    bool TickAsleep() const { return mTickAsleep; }
    // Holds the tick while a modal step (a colour or file dialog) is open;
    // at its end the tick runs at its full pace again.
    class TTickHold {
    public:
        explicit TTickHold(TFormEditor& Editor);
        ~TTickHold();
        TTickHold(const TTickHold&) = delete;
        TTickHold& operator=(const TTickHold&) = delete;

    private:
        TFormEditor& FEditor;
    };
    // Any input to the program wakes the tick (made with the timers).
    void WakeTickOnInput();
    void TimerPlayPreviewTimer();
    void TimerPreviewLayersTimer();
    // Shows the source picture of a texture of context 1 in Image (its
    // tool tip holds the file); NoPictureLabel is visible exactly when the
    // file does not exist. True when a picture was newly loaded.
    static bool LoadTextureThumbnail(const TID& TextureId, TImage32* Image, QLabel* NoPictureLabel);

    // ---- playback (DlgEditorPlayback.cpp) ----
    bool IsPlaying() const;
    // ButtonPlay down with the pause symbol while playing, else up with the play symbol.
    void ShowPlayState(bool Running);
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

    // ---- the slide's background (DlgEditorSlideBackground.cpp) ----
    // The background panel shows the slide's background layer; the panel
    // and its title are hidden while the slide has none.
    void BackgroundToComponents() override;
    // The texture size from its bar into a static background (the panel's
    // deferred update, under its snapshot).
    void ComponentsToBackground();
    // The five kind buttons (Sender's Tag 0 colour .. 4 video): a switch of
    // the layer's class and of its kind under one snapshot; a kind without
    // its file opens its chooser. The panel shows the real background after.
    void RadioButtonBg1Click(QObject* Sender);
    // Swatch 0 the single colour, 1 and 2 the gradient's.
    void ShapeBgSingleColorMouseDown(int Swatch);
    void ComboBoxBgGradientChange();
    void TrackBarBgTextureSizeChange();
    // The choosers; Sender is the radio button when it opened them.
    void ButtonBgSelectFileClick(QObject* Sender);
    void ButtonBgSelectGalleryClick(QObject* Sender);
    void ButtonBgTextureClick(QObject* Sender);
    void ButtonBgSelectVideoFileClick(QObject* Sender);
    void ButtonBgSelectVideoGalleryClick(QObject* Sender);
    // The shape page's fill commands and the text pages' textures.
    void BoxShapeBgGradientChange();
    void TrackBarShapeBgTexSizeMouseUp();
    void ShapeShapeBgSingleColorMouseDown(QObject* Sender);
    void ButtonShapeBgTextureClick(QObject* Sender);
    void ButtonTextTextureClick();
    void Button3dTextTextureClick();
    void Shape3dTextSolidMouseDown(QObject* Sender);
    // A stored style onto the selected text (flat or 3-D: the style
    // gallery; animated: the wizard's style page), one undo step; the
    // animated-text frame shows the new look.
    void ButtonTextStylesClick() override;
    // The selected text's look as a new user style "UserStyle_<n>.txtst"
    // with its 133 x 133 preview, in the user's style folder of its kind.
    void ButtonTextStylesSaveClick() override;
    QPushButton *ButtonTextStyles = nullptr, *ButtonTextStylesSave = nullptr, *ButtonText3DStyles = nullptr,
                *ButtonText3DStylesSave = nullptr;

    // ---- the slide's sounds (DlgEditorSlideAudio.cpp; the pauses in
    // DlgEditorPlayback.cpp) ----
    // Stops the single-track player's preview of a slide sound.
    void PauseAudioPreview();
    // The sound preview, then the editor's playback.
    void PausePlaying();
    void AudioToComponents() override;
    // The mutes (and, unless OnlyMute, the volumes) into the slide's sound
    // settings.
    void ComponentsToAudio(bool OnlyMute);
    void PageControlChange();
    // Sender: a volume bar or a mute button.
    void TrackBarAudioVolume1Change(QObject* Sender);
    void ButtonOpenAudio1Click();
    // Sender ButtonOpenAudio2 (the transition's sound) or ItemSelectAudio
    // (the slide's).
    void ButtonOpenAudio2Click(QObject* Sender);
    // Sender ButtonAudioCollection (transition) or ItemAudioCollection (slide).
    void ButtonAudioCollectionClick(QObject* Sender);
    // Sender ButtonAudioClear1 (slide) or ButtonAudioClear2 (transition).
    void ButtonAudioClear1Click(QObject* Sender);
    // Sender ButtonCutAudio1 (slide) or ButtonCutAudio2 (transition).
    void ButtonCutAudio1Click(QObject* Sender);
    // Sender ImageAudioPlay1 (slide) or ImageAudioPlay2 (transition).
    void ImageAudioPlay2Click(QObject* Sender);
    void ComboBoxAudioStartChange();
    void EditAudioStartChange();
    void OnBeforeSaveFormCutMusic();
    void OnHideFormCutMusic();
    // The dialogs of the Sounds page (the real ones by default; tests
    // answer): the sound collection's choice (empty: cancelled).
    std::function<QString(class TFormAudioCollection&)> AudioCollectionDialog;
    // The host's music dialog for one file (empty: cancelled).
    std::function<QString()> MusicFileDialog;
    // The undo history refills the key-frame area through the link.
    void KeyFrameToComponents() override { KeyFrameArea.KeyFrameToComponents(); }
    void UpdateKeyFrameBrowser() override { KeyFrameArea.UpdateKeyFrameBrowser(); }

    // ---- TSlideEditorLink ----
    void ButtonCameraModeClick(bool FromUndo) override;
    uint32_t PageIndex() const override;
    void SetPageIndex(uint32_t Index) override;
    int32_t TrackBarPosition() const override;
    void SetTrackBarPosition(int32_t Position) override;
    void TrackBarChangePosMoving(int32_t Position) override;
    void RequestLayerPanelsRebuild() override {
        mSelectedUpdate = 1;
        WakeTick();
    }
    // The snow and glow frames, when they exist (FrameSnow.cpp, FrameParticles.cpp).
    void SnowToComponents() override;
    void ParticlesToComponents() override;
    class TTrackList* TimeLineTracks() const override;
    class TTrackList* TimeLineRecords() const override;

    // ---- the areas, each owning the controls it builds and its handlers;
    // they reach the window (and each other) through it ----
    TEditorPagesArea PagesArea{*this};
    TEditorKeyFrameArea KeyFrameArea{*this};
    TEditorMouseArea MouseArea{*this};
    TEditorLayerListArea LayerListArea{*this};
    TEditorAddArea AddArea{*this};
    TEditorSaveArea SaveArea{*this};
    TEditorMediaArea MediaArea{*this};

    // ---- state ----
    std::unique_ptr<TRenderThread> RenderThread;
    int32_t mSelectedLayer = -1;
    // A request the tick answers (1 asks; the tick sets 0 once it has done
    // it): asking wakes a sleeping tick.
    class TTickRequest {
    public:
        explicit TTickRequest(TFormEditor& Editor) : FEditor(Editor) {}
        TTickRequest& operator=(int32_t Value);
        operator int32_t() const { return FValue; }

    private:
        TFormEditor& FEditor;
        int32_t FValue = 0;
    };
    TTickRequest mSelectedUpdate{*this};
    TTickRequest mWasCreate{*this};
    // Ticks in a row that found nothing to do with the clock paused, and the
    // time the labels show: a quiet editor's tick goes to sleep.
    int mQuietTicks = 0;
    bool mTickAsleep = false;
    int mTickHolds = 0;
    double mTickShownTime = -1, mTickShownLength = -1;
    bool mWasNotChange = false;
    bool mRestore = false;
    bool UpdatingBackground = false, UpdatingPhoto = false, UpdatingClipart = false,
         UpdatingRenderMode = false, UpdatingKeyFrame = false;
    bool UpdatingShape = false, UpdatingText = false, Updating3dText = false, UpdatingCamera = false;
    bool DontShowAskVideoDuration = false;
    bool FoundChangeVideoParams = false;
    bool UpdatingVideo = false;
    // Whether the slide was changed; every setting to true also counts as an
    // edit, which wakes the tick and which it turns into a frame of the
    // paused preview.
    class TModifiedFlag {
    public:
        explicit TModifiedFlag(TFormEditor& Editor) : FEditor(Editor) {}
        TModifiedFlag& operator=(bool Value);
        operator bool() const { return FValue; }
        uint64_t Edits() const { return FEdits; }

    private:
        TFormEditor& FEditor;
        bool FValue = false;
        uint64_t FEdits = 0;
    };
    TModifiedFlag IsModified{*this};
    uint64_t mEditsDrawn = 0; // IsModified.Edits() when the tick last asked for a frame
    bool UpdatingComponents = false, UpdatingAudio = false;
    bool PlayOnTrackBar = false;
    // The layer selected when play started (its id; 0 none): playing hides
    // the selection, pausing selects that layer again with its page, at its
    // nearest key frame.
    uint32_t mPlaySelection = 0;
    bool OnlyPreviewMode = false;
    bool IsEditTemplateMode = false;
    bool IsTransitionTemplate = false;
    QString TemplateName;
    QString TemplateAppVer, TemplateAppDate;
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
    QWidget* PanelSlideTimes = nullptr;
    TsQzDecimalSpinEdit *EditDurationSlide = nullptr, *EditDurationTransition = nullptr;
    QPushButton *ButtonAddSlideTime = nullptr, *ButtonAddAnimTime = nullptr, *ButtonSetVolume = nullptr,
                *ButtonListLayersView = nullptr;
    QStackedWidget* PageControlLayers = nullptr;
    QWidget* LayerPages[lpCount] = {};
    TImage32 *Image32Photo = nullptr, *ImageMask32Photo1 = nullptr, *ImageMask32Photo2 = nullptr,
             *Image32Clipart = nullptr, *ImageMask32Clipart = nullptr, *ImageMask32Text = nullptr,
             *Image32Video = nullptr, *ImageMask32Video = nullptr;
    QLabel *LabelNoMaskPhoto1 = nullptr, *LabelNoMaskPhoto2 = nullptr, *LabelNoMaskClipart = nullptr,
           *LabelNoMaskText = nullptr, *LabelNoMaskVideo = nullptr;
    QWidget *PanelMaskHint1 = nullptr, *PanelMaskHint2 = nullptr, *PanelShadowCheckBox = nullptr;
    QPlainTextEdit* EditText = nullptr;
    // the Slide page's background panel
    QWidget *PanelSlideBackground = nullptr, *PanelSlideBgImage = nullptr, *PanelSlideBgVideo = nullptr;
    QLabel* LabelSlideBackground = nullptr;
    QWidget* PanelBg[5] = {};
    class QRadioButton* RadioButtonBg[5] = {};
    QWidget *ShapeBgSingleColor = nullptr, *ShapeBgGradient1 = nullptr, *ShapeBgGradient2 = nullptr;
    QComboBox* ComboBoxBgGradient = nullptr;
    QPushButton *ButtonBgTexture = nullptr, *ButtonBgSelectGallery = nullptr, *ButtonBgSelectFile = nullptr,
                *ButtonBgSelectVideoGallery = nullptr, *ButtonBgSelectVideoFile = nullptr;
    class QSlider* TrackBarBgTextureSize = nullptr;
    // the Sounds page
    QWidget *PanelAudio1 = nullptr, *PanelAudio2 = nullptr, *PanelAudio4 = nullptr,
            *PanelAudioStartSec = nullptr, *PanelAudioVolume = nullptr;
    QLabel *LabelAudioName1 = nullptr, *LabelAudioTime1 = nullptr, *LabelAudioName2 = nullptr,
           *LabelAudioTime2 = nullptr, *LabelAudioStart = nullptr;
    QPushButton *ButtonCutAudio1 = nullptr, *ButtonCutAudio2 = nullptr, *ButtonOpenAudio1 = nullptr,
                *ButtonOpenAudio2 = nullptr, *ButtonAudioClear1 = nullptr, *ButtonAudioClear2 = nullptr,
                *ButtonAudioCollection = nullptr, *ButtonRecAudio = nullptr;
    TImageButton *ImageAudioPlay1 = nullptr, *ImageAudioPlay2 = nullptr;
    TImageButton* ButtonAudioMute[3] = {};
    class QSlider* TrackBarAudioVolume[3] = {};
    class QDoubleSpinBox* EditAudioStart = nullptr;
    QAction *ItemAudioCollection = nullptr, *ItemSelectAudio = nullptr;
    QComboBox* ComboBoxAudioStart = nullptr;
    QPushButton* ButtonVideoCamera = nullptr;
    QLabel* LabelEditKeyFrames = nullptr;
    TPanelEngine3D* PanelPlayer = nullptr;
    QWidget* PanelPlayerTop = nullptr;
    QPushButton *ButtonCameraMode = nullptr, *ButtonAddLayer = nullptr, *ButtonSnowMode = nullptr,
                *ButtonLayerUp = nullptr, *ButtonLayerDown = nullptr, *ButtonPaste = nullptr,
                *ButtonCopy = nullptr, *ButtonCut = nullptr, *ButtonDelete = nullptr, *ButtonAlign = nullptr,
                *ButtonUndo = nullptr, *ButtonRedo = nullptr;
    QWidget *PanelPlayerBottom = nullptr, *PanelKeyFramesTitle = nullptr, *PanelPlayerControls = nullptr,
            *PanelSubPlayerBottom1 = nullptr, *PanelSubPlayerBottom2 = nullptr, *PanelKeyFrames = nullptr,
            *PanelWaveData = nullptr;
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
    QAction *ItemUndo = nullptr, *ItemRedo = nullptr;

    // Control tags (the window keeps a few states in them).
    static int Tag(const QObject* Control);
    static void SetTag(QObject* Control, int Value);

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* Event) override;

public:
    // The tool bar's captions and the bottom bar follow the window's size
    // (the tick, every fifth, and the preview's release call it).
    void FormPaint();
    // Shows the slide counter where the bottom bar has room for it.
    void fitSlideIndex();

private:
    // Builds the window's own controls (the tabs, the preview with its tool
    // bars, the bottom bar, the menus and timers), then lets each area make
    // its controls and connect its events.
    void createControls();
    // The builders of createControls, one a group of the window.
    void createPlayerTools(QWidget* Left);
    void createPlayerBottom(QWidget* Left);
    void createBottomBar(QWidget* Left);
    void createTabs();
    void createSlidePage();
    // The Slide page's background panel and the Sounds page, with their events.
    void createSlideBackgroundPanel();
    void createAudioPage();
    void createLayerPages();
    void arrangeLayerPages();
    void createAnimationPage();
    void createStripMarks();
    void createTimers();
    void createMenus();
    void connectWindowEvents();
    void createCommandKeys();
    void FormCreate();
    void LoadFormSettings();
    void hideLessonsWithoutLinks();
    void SaveFormSettings();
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
