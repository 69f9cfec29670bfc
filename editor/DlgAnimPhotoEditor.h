#pragma once
// The living-photo editor: the user draws motion paths and anchors over one
// picture, paints the areas that must stay still, sets the speed, previews
// the flow and applies it to a living-photo layer of the slide. The model is
// the drawing layer (AnimationViewLayer.h) in the window's picture view; two
// undo histories keep the user's work and the work on a demo photo apart.
// The entries (ShowAnimPhotoEditor, ApplyAnimPhotoEffect) open it modally on
// a slide and write its result back. User-interface thread only.

#include "ActionsHistoryAnimPhoto.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class TAnimPhotoPreview;
class TAnimationViewLayer;
class TImage32;
class TLayer;
class TPanelEngine3D;
class TSlideRender;
class TSlideShowSettings;
class TsQzSpinEdit;

class TFormAnimPhotoEditor : public QDialog, public AnimPhotoHistory::TAnimPhotoHistoryForm {
    Q_OBJECT
public:
    explicit TFormAnimPhotoEditor(QWidget* Owner);
    ~TFormAnimPhotoEditor() override;

    // ---- state
    QString ImageFileName, MaskFileName, DataAnimFileName1, DataAnimFileName2;
    TLayer* EditLayer = nullptr;
    bool UpdatingComponents = false;
    bool IsDemoModeActive = false;
    QString OriginalImageFileName, OriginalMaskFileName, OriginalDataAnimFileName1, OriginalDataAnimFileName2;
    int OriginalAnimSpeed = 100;
    bool OriginalModifiedFlag1 = false, OriginalModifiedFlag2 = false;
    std::unique_ptr<AnimPhotoHistory::THistoryManager> HistoryManager, HistoryManagerDemo;
    int CountMsgDeleteObjects = 0;

    // ---- what the window is made of
    TImage32* Image32Editor = nullptr;
    TAnimationViewLayer* AnimationLayer = nullptr;
    QWidget *PanelSelectPhoto = nullptr, *PanelPlayer = nullptr, *PanelLoad = nullptr, *PanelDemos = nullptr,
            *PanelDemosClient = nullptr;
    QLabel *LabelSelectPhoto = nullptr, *LabelClear = nullptr, *ImageClear = nullptr,
           *LabelDemoTitle = nullptr, *LabelLoad = nullptr;
    QLabel *sLabel1 = nullptr, *sLabel2 = nullptr, *sLabel3 = nullptr;
    TPanelEngine3D* PanelOpenGL = nullptr;
    QPushButton *ButtonSelectPhoto = nullptr, *ButtonPlay = nullptr, *ButtonSave = nullptr,
                *ButtonCancel = nullptr, *ButtonVideo = nullptr;
    QToolButton *ButtonToolAnchor = nullptr, *ButtonToolVector = nullptr, *ButtonToolFreez = nullptr,
                *ButtonToolDefrost = nullptr, *ButtonDeleteObjects = nullptr, *ButtonUndo = nullptr,
                *ButtonRedo = nullptr, *ButtonCloseDemo = nullptr, *ButtonClosePanelDemos = nullptr;
    // The return thumbnail (tag -1) and the four demos (tags 1 to 4).
    QToolButton *ButtonCloseDemoPreview = nullptr, *ButtonDemo[4] = {};
    TsQzSpinEdit* EditSpeed = nullptr;
    QSlider* TrackBarSpeed = nullptr;
    QTimer *TimerOpenGL = nullptr, *TimerUpdateSpeedOnLayer = nullptr, *TimerOnActivate = nullptr;
    std::unique_ptr<TAnimPhotoPreview> Preview;

    // ---- the window's own operations
    // False (no picture, select panel shown) when the file gives no picture.
    bool LoadImageToEditor(const QString& FileName);
    void UpdateComponents();
    void AddToHistory(AnimPhotoHistory::THistoryRecordType RecordType);
    void StartRemoveObject(int TypeObject, int ObjectIndex);
    void LoadFormSettings();
    void SaveFormSettings();
    void FormResize();

    // The open-picture command: only while there is no picture.
    void OpenPicture();
    void ToolButtonClick(QToolButton* Button);
    void ButtonPlayClick();
    // Apply's checks and generation; false keeps the window open.
    bool ButtonSaveClick();
    void ClearAllClick();
    void ButtonUndoClick();
    void ButtonRedoClick();
    // Edit → track bar, track bar → edit (the mapping below).
    void EditSpeedChange(bool FromUser);
    void TrackBarSpeedChange();
    // FromTimer: the user's change, recorded as one undo step.
    void TimerUpdateSpeedOnLayerTimer(bool FromTimer);
    // Drives the preview; the window's 50-ms timer calls it.
    void TimerOpenGLTimer();
    // Mouse on the picture (view pixels).
    void ImageMouseDown(Qt::MouseButton Button, int X, int Y, bool DoubleClick);
    void ImageMouseMove(int X, int Y);
    void ImageMouseUp(int X, int Y);
    // The pressed tool (a TAnimationViewLayer pm* value), pmIdle for none.
    int CurrentTool() const;
    // Stops the preview when it plays.
    void StopPreview();
    bool IsPreviewPlaying() const;

    // ---- demo photos
    void LoadDemoPhotosPreview();
    bool OpenDemoPhoto(int Index);
    void CloseDemoPhoto();
    void DemoButtonClick(int Tag);
    void ButtonClosePanelDemosClick();
    bool IsDemoPanelFolded() const { return FDemoPanelFolded; }
    // The thumbnail under the pointer takes the frame colour, the others the
    // picture view's; none does once the pointer has left the thumbnails'
    // row (24 px to either side of it, below the strip's title).
    void HoverDemoThumb(QToolButton* Over);
    void CheckDemoHover();
    static constexpr uint32_t kDemoHoverColor = 0xFF3C8CDCu; // ARGB

    // ---- layer transfer (the entries run them)
    void LoadFromLayer(int GpuNum, TLayer* Layer);
    void ApplyToLayer(int GpuNum, TSlideRender* Slide, TLayer* Layer);
    int EditorSpeedPercent();

    // ---- TAnimPhotoHistoryForm
    TAnimationViewLayer* AnimationViewLayer() override { return AnimationLayer; }
    void ShowRestoredSpeed(int Speed) override;

    // The window's messages (ShowMessageBox by default; tests answer).
    std::function<int(const QString& Text, int Flags)> MessageBox;
    // The picture to open (the slide editor's open-picture dialog when the
    // owner is the slide editor, else a plain file dialog); empty: none.
    std::function<QString()> OpenPictureDialog;
    // Offers the tutorial video 400 ms after the first activation
    // (ShowAnimPhotoEditorVideo; tests empty it).
    std::function<void(QWidget* Editor)> OfferTutorial;
    // The folder of the demo photos (the program's Images/AnimPhotoDemo).
    QString DemoFolder;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createControls();
    AnimPhotoHistory::THistoryManager* ActiveHistory() const;
    // Generation for Play and Apply: false after the failure message.
    bool Generate();
    void LayoutDemoStrip();
    void SetDemoThumb(QToolButton* Button, const QString& FileName);
    void ShowWait(bool Waiting);
    void ForwardFreezMask(const QString& FileName);
    bool FDemoPanelFolded = false;
    bool FActivated = false;
};

// The map between the speed edit (40 to 300 %) and the track bar (-100 to
// 100); rounding halves to even.
int AnimSpeedToTrackBar(int Percent);
int AnimTrackBarToSpeed(int Position);
// A layer's speed as the editor shows it, and back.
int AnimLayerSpeedToPercent(double Speed);
double AnimPercentToLayerSpeed(int Percent);

// The open editor window (nil when none); the entries set it.
extern TFormAnimPhotoEditor* FormAnimPhotoEditor;

// The picture filters of the living-photo dialogs, named in the interface
// language.
QString AnimPhotoPictureFilters();

// From the slide editor (GPU context 1): 1 after OK (Layer is the new
// living photo, or stays nil when the picture could not make one), 2 else.
int ShowAnimPhotoEditor(QWidget* AOwner, TSlideRender* Slide, const TSlideShowSettings* Settings,
                        TLayer*& Layer);
// From the effects controller (GPU context 0): turns the slide's main photo
// of FileName into a living photo, or edits its living photo; the modal
// result, 2 when there was no usable picture.
int ApplyAnimPhotoEffect(QWidget* MainForm, TSlideRender* Slide, const TSlideShowSettings* Settings,
                         const QString& FileName);
// Tests run the modal window through this (nil: exec).
std::function<int(TFormAnimPhotoEditor& Form)>& AnimPhotoEditorRunner();

// The thumbnail of a demo photo: FileName covering the mask's size, its alpha
// the mask's intensity, the frame drawn over; the frame alone when the file
// gives no picture.
QImage LoadDemoPreviewThumb(const QString& FileName, const QImage& Mask, const QImage& Frame);
