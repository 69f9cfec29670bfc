#pragma once
// The photo effects window ("Редактор фото"): a photo layer's colour
// correction (through the colour-correction plug-in), the six 2-D effects
// with their settings, the shipped effect presets, and the strength with
// which the effected picture is laid over the plain one, on a preview of the
// cropped photo at most 900 pixels across. The caller loads a layer's data
// with SetEffectsAndCropData, runs the window and on OK takes EffectsAlpha
// and the two settings strings. User-interface thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TBitmap32;
class TEffectsAndCropData;
class TEffectsManager;
class TImage32;
class TPosbar;
class TVeyQtEffects;
class TsQzSpinEdit;

// The settings last applied with OK during this run (effects string, CR LF,
// colour-correction string, CR LF, strength); empty at the start.
QString& LastEffectsSettings();

// Src with the colour correction (when active) and then the enabled 2-D
// effects applied, laid with opacity Alpha (0..255; above 254 the effects
// alone) over the plain picture, into Dst.
void ApplyPhotoEffectsPreview(const TBitmap32& Src, TBitmap32& Dst, TEffectsManager& Effects,
                              TVeyQtEffects& EffectsQt, int Alpha);

// The strength gauge of the photo-effect windows: 1..100 %, full at first.
TPosbar* MakeEffectStrengthBar(QWidget* Parent);

class TFormEffects : public QDialog {
    Q_OBJECT
public:
    explicit TFormEffects(QWidget* Owner = nullptr);
    ~TFormEffects() override;

    // Loads the data's cropped picture (at most 900 x 900) and its settings
    // into the window. False, after a message, when the picture cannot be
    // loaded; the window is then not to be shown.
    bool SetEffectsAndCropData(const TEffectsAndCropData& Data);

    // The results the caller takes after OK.
    int EffectsAlpha = 255;
    std::unique_ptr<TEffectsManager> EffectsManager;
    std::unique_ptr<TVeyQtEffects> EffectsQt;
    // The cropped photo without effects; the preview's source.
    std::unique_ptr<TBitmap32> CropBitmap;
    // The preset files (keys of List.data) and their names, parallel.
    QStringList Presets;
    QStringList PresetsNames;

    // Model to controls and back.
    void EffectsToComponents();
    void ComponentsToEffects();
    void QtEffectsToComponents();
    void ComponentsToQtEffects();
    void UpdatePreview();
    void UpdateEffectsControls();
    // The presets of List.data for the interface language.
    void LoadEffectsPresets();
    void ApplyEffectsPreset(int Index);
    // Runs the pending write-back of the preview timer now (the timer's event).
    void TimerUpdatePreviewTimer();
    // The three tab buttons (1 enhancements, 2 presets, 3 effects).
    void ShowPage(int Tag);
    void ButtonCopyEffectsClick();
    // "Сбросить все" after its question was answered Yes.
    void ClearAllEffects();
    // The strength bar moved to Position (1..100).
    void TrackBarEffectsAlphaChange(int Position);
    // The 2-D effect list's check box of Item changed by the user.
    void EffectCheckChanged(int Item);
    // Picks an old-photo (Vignette false) or vignette picture, 0-based.
    void SelectMaskPicture(bool Vignette, int Index, bool FromUser);
    void ButtonVignetteResetClick();

    // Controls.
    TImage32* ImagePreview = nullptr;
    QWidget* PanelEffectsAlpha = nullptr;
    QLabel* LabelEffectsAlpha = nullptr;
    TPosbar* TrackBarEffectsAlpha = nullptr;
    std::array<QPushButton*, 3> TabButtons{};
    QStackedWidget* PageControlMain = nullptr;
    // Colour correction, by tag 1..10 (index 0 unused).
    std::array<QSlider*, 11> QtTrackBars{};
    std::array<TsQzSpinEdit*, 11> QtEdits{};
    QPushButton* ButtonAuto = nullptr;
    QWidget* PanelAuto = nullptr;
    QToolButton* ButtonCloseAuto = nullptr;
    QCheckBox* CheckBoxGrayScale = nullptr;
    QCheckBox* CheckBoxNegative = nullptr;
    QWidget *PanelTitleLut = nullptr, *PanelOpacityLut = nullptr, *PanelPresetLut = nullptr;
    QComboBox* ComboBoxPresetLut = nullptr;
    // Presets.
    QListWidget* BrowserPresets = nullptr;
    // 2-D effects.
    QListWidget* ListBoxEffects = nullptr;
    QLabel* LabelTitleParams = nullptr;
    QStackedWidget* PageControlEffects = nullptr;
    QSlider *TrackBarBlur = nullptr, *TrackBarLightness = nullptr, *TrackBarPixelize = nullptr,
            *TrackBarVignette1 = nullptr, *TrackBarVignette2 = nullptr, *TrackBarMosaic1 = nullptr,
            *TrackBarMosaic2 = nullptr;
    std::array<QLabel*, 6> ImageMasks{};
    std::array<QRadioButton*, 6> ButtonMasks{};
    std::array<QLabel*, 3> ImageVignettes{};
    std::array<QRadioButton*, 3> ButtonVignettes{};
    std::array<QRadioButton*, 3> RadioMosaic{};
    QPushButton* ButtonVignetteReset = nullptr;
    // Buttons.
    QPushButton *ButtonCopyEffects = nullptr, *ButtonClearEffects = nullptr, *ButtonVideo = nullptr,
                *ButtonSave = nullptr, *ButtonCancel = nullptr;
    QTimer* TimerUpdatePreview = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void done(int Result) override;

private:
    void createEnhancementsPage(QWidget* Page);
    void createEffectsPage(QWidget* Page);
    void restartPreviewTimer();
    void showEffectPage(int Item);
    void qtEditChanged(int Tag);
    void qtTrackBarChanged(int Tag);
    bool UpdatingEffects = false;
    bool UpdatingQtEffects = false;
    bool UpdatingPresets = false;
};
