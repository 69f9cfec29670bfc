#pragma once
// The property frame of an animated text layer, docked on the editor's
// PageAnimText tab: the text, font, size (through the current key frame's
// scales), bold and italic, alignment, fill, when the animation starts and
// how long the layer shows, and a preview of its animation with the
// commands that choose another animation, edit the animation by hand or
// restyle it. Typing waits 400 ms after the last change, then makes one undo
// record and writes the layer. Made on first use, freed when the editor
// hides. User-interface thread.

#include <QString>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class TFontsBox;
class TFormEditor;
class TsQzDecimalSpinEdit;
class TVeyLayerAnimText;

class TFormAnimText : public QWidget {
    Q_OBJECT
public:
    explicit TFormAnimText(TFormEditor* Editor);
    ~TFormAnimText() override;

    bool UpdatingComponents = false;
    QString LastPreviewPresetFile;

    TVeyLayerAnimText* CurrentLayer() const;
    // The current animated text to the controls (nothing for another layer).
    void AnimTextToComponents();
    // The controls to the current animated text, and its texture rebuilt.
    void ComponentsToAnimText();
    // Every editing control's change; the editor's layer-name edit as
    // Sender writes at once, anything else waits for TimerUpdateAnimText.
    void MemoAnimTextChange(QObject* Sender);
    void TimerUpdateAnimTextTimer();
    // The fill kind: swatches, gradient list or texture shown for it.
    void RadioButtonAnimText1Click(QRadioButton* Chosen);
    void ComboBoxAnimStartChange();
    // The colour dialog for a swatch; a new colour is one undo record.
    void ShapeMouseDown(QWidget* Swatch);
    // The texture gallery; a chosen texture is one undo record.
    void ButtonAnimTextTextureClick();
    // The wizard's animation page, and the preset editor.
    void ButtonEditPresetClick();
    void LabelEditPresetClick();

    QPlainTextEdit* MemoAnimText = nullptr;
    TFontsBox* FontsBoxAnimText = nullptr;
    QComboBox *ComboBoxAnimTextSize = nullptr, *ComboBoxAnimTextGradient = nullptr,
              *ComboBoxAnimStart = nullptr, *ComboBoxAnimDuration = nullptr;
    QPushButton *ButtonAnimTextBold = nullptr, *ButtonAnimTextItalic = nullptr,
                *ButtonAnimTextAlign1 = nullptr, *ButtonAnimTextAlign2 = nullptr,
                *ButtonAnimTextAlign3 = nullptr, *ButtonAnimTextTexture = nullptr,
                *ButtonEditPreset = nullptr, *LabelEditPreset = nullptr, *ButtonAnimTextStyles = nullptr,
                *ButtonAnimTextStylesSave = nullptr, *ButtonAnimTextZoom1 = nullptr,
                *ButtonAnimTextZoom2 = nullptr;
    QRadioButton *RadioButtonAnimText1 = nullptr, *RadioButtonAnimText2 = nullptr,
                 *RadioButtonAnimText3 = nullptr;
    QWidget *ShapeAnimTextSolid = nullptr, *ShapeAnimTextGradient1 = nullptr,
            *ShapeAnimTextGradient2 = nullptr, *PanelTexture = nullptr;
    QLabel *EditAnimTextTexture = nullptr, *LabelTextureSize = nullptr, *LabelAnimStart = nullptr,
           *LabelAnimDuration = nullptr, *Image32PreviewPreset = nullptr, *ImagePreviewPreset = nullptr,
           *LabelUserParams = nullptr;
    QWidget* PanelPreviewPreset = nullptr;
    QSlider* TrackBarAnimTextTextureSize = nullptr;
    TsQzDecimalSpinEdit *EditAnimStart = nullptr, *EditAnimDuration = nullptr;
    QTimer *TimerUpdateAnimText = nullptr, *TimerLoopGIF = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void showPreview(const TVeyLayerAnimText& Layer);
    void writeNow();
    void redrawPreview();
    TFormEditor* FEditor;
    QMovie* FMovie = nullptr;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormAnimText* FormAnimText;
void CreateFormAnimText(TFormEditor* Editor);
void FreeFormAnimText();
