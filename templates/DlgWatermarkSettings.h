#pragma once
// The watermark editor: logos and captions placed over a still of the
// current preview, each selected with a sizing band and set up on its own
// page of controls. The project settings dialog docks it into its "Логотип"
// page, fills it from the project's watermark string and reads it back when
// the settings are saved (Watermark.h); nothing reaches the project before.

#include <QDialog>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFontsBox;
class TImageLayer;
class TImgView32;
class TQzBitmapLayer;
class TQzRubberbandLayer;
class TRenderThread;
class TTextLayer;
class TsQzSpinEdit;
class TCustomLayer;

class TFormWatermarkSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormWatermarkSettings(QWidget* parent = nullptr);
    ~TFormWatermarkSettings() override;

    // Remembers the picture-open dialog, hides the own Save and Cancel
    // buttons and fills Parent with the editor.
    void DockToForm(QWidget* Parent, QFileDialog* OpenDialog);
    // An empty canvas takes the render thread's current frame.
    void FillWatermarkBackground(TRenderThread* RenderThread);
    // The band rebuilt around the selected layer and the controls refilled.
    void UpdateSelection();
    // After the question, every layer goes.
    void ClearAll();
    void SelectLayer(TQzBitmapLayer* Layer, bool Refresh = true);
    TQzBitmapLayer* Selection() const { return FSelection; }
    TQzRubberbandLayer* SelectionBand() const { return FRBLayer; }

    // "Добавить логотип" (only once docked: it needs the picture dialog),
    // the same with a file already chosen, "Добавить текст", "Удалить слой".
    void AddImageClick();
    TImageLayer* AddImageFile(const QString& FileName);
    TTextLayer* AddTextClick();
    void DeleteLayerClick();

    // Writes the pending control changes: 1 a logo's, 2 a caption's, 3 a
    // caption's with its font size. Runs when TimerUpdateLayers fires.
    void TimerUpdateLayersTimer();
    int PendingUpdateKind() const { return FUpdateKind; }

    TImgView32* Image32Watermark = nullptr;
    QLabel* LabelTitle = nullptr;
    QPushButton* ButtonAddImage = nullptr;
    QPushButton* ButtonAddText = nullptr;
    QPushButton* ButtonDeleteLayer = nullptr;
    QStackedWidget* PageControlParams = nullptr;
    QWidget* PageWMEmpty = nullptr;
    QWidget* PageWMImage = nullptr;
    QWidget* PageWMText = nullptr;
    QLabel* LabelEmpty = nullptr;
    QSlider* TrackBarImageAlpha = nullptr;
    TsQzSpinEdit* EditImageAlpha = nullptr;
    QSlider* TrackBarImageAngle = nullptr;
    TsQzSpinEdit* EditImageAngle = nullptr;
    QCheckBox* CheckBoxImageShadow = nullptr;
    QCheckBox* CheckBoxImageProp = nullptr;
    QLineEdit* EditText = nullptr;
    TFontsBox* FontsBoxText = nullptr;
    TsQzSpinEdit* EditTextFontSize = nullptr;
    QToolButton* ButtonTextBold = nullptr;
    QToolButton* ButtonTextItalic = nullptr;
    QPushButton* ButtonTextColor = nullptr;
    QCheckBox* CheckBoxTextShadow = nullptr;
    QSlider* TrackBarTextAlpha = nullptr;
    TsQzSpinEdit* EditTextAlpha = nullptr;
    QWidget* PanelBottom = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QTimer* TimerUpdateLayers = nullptr;

    // The colour ButtonTextColor keeps (shown as its swatch).
    unsigned TextColor() const { return FTextColor; }
    void SetTextColor(unsigned Color);
    void ButtonTextColorClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void ViewMouseDown(TCustomLayer* Layer);
    void ViewMouseUp(TCustomLayer* Layer);
    void ImageLayerToComponents();
    void TextLayerToComponents();
    void UpdateControls();
    void ComponentsToImageLayer();
    void ComponentsToTextLayer(bool WithFontHeight);
    void RestartTimer(int Kind);
    int CanvasHeight() const;

    TQzBitmapLayer* FSelection = nullptr;
    TQzRubberbandLayer* FRBLayer = nullptr;
    bool UpdatingText = false;
    bool UpdatingImage = false;
    QFileDialog* OpenPictureDialog = nullptr;
    int FUpdateKind = 0;
    unsigned FTextColor = 0xFFFFFFFFu;
};

// The one editor of the project settings dialog (null while none is open).
extern TFormWatermarkSettings* FormWatermarkSettings;
