#pragma once
// The property frame of a glow (particles) layer, docked on the editor's
// particles page: the particle texture, the emitter's shape or text, the
// flow, direction, size, speed and count, the colours and named presets, and
// the two dialogs of further parameters and colours. Edits are applied 200 ms
// after the last one, as one undo step. Made on first use, freed when the
// editor hides. User-interface thread.

#include "VeyParticlesPresets.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class TFormEditor;
class TFormFireColors;
class TFormFireParams;
class TVeyKnob;
class TVeyLayerParticles;
class TsQzSpinEdit;

class TFormParticles : public QWidget {
    Q_OBJECT
public:
    explicit TFormParticles(TFormEditor* Editor);
    ~TFormParticles() override;

    // Line n-1: the display name of texture n.
    QStringList NamesStrings;
    TGroupColorsPresets ActiveColorsPresets;
    // The layer shown last (not owned); another one reloads the presets.
    TVeyLayerParticles* LastLayer = nullptr;
    // The values of the layer as last read or applied.
    TFireLayerParams ActiveParams;
    TGroupPresets ActiveGroupPresets;
    bool UpdatingComponents = false;
    // The two dialogs while they are open, else null.
    TFormFireParams* FormFireParams = nullptr;
    TFormFireColors* FormFireColors = nullptr;

    // The selected layer of the current slide when it is a glow layer.
    TVeyLayerParticles* GetSelectedParticles() const;
    void LoadTexturesList();
    void LoadPresetsList();
    void LoadColorsList();
    // The selected layer into the frame and the open dialogs, and back.
    void ParticlesToComponents();
    void ComponentsToParticles();
    // The save box's name check: a new name, or Yes to replacing.
    bool CheckPresetName(const QString& Name);
    // The deferred apply (the timer's work): an undo step unless Tag is 1.
    void TimerUpdateLayerTimer();
    // Restarts the deferred apply; Tag 1 records no undo step (a live preview).
    void RestartUpdate(int Tag);
    int UpdateTag() const { return FUpdateTag; }

    void ComboBoxImagesChange();
    void ComboBoxPresetsChange();
    void ComboBoxColorsChange();
    void ButtonSelectShapeClick();
    void ButtonSelectTextClick();
    void ButtonSavePresetClick();
    void ButtonDeletePresetClick();
    void ButtonFireParamsClick();
    void ButtonSetupColorsClick();

    // Runs a dialog of the frame modally (tests answer it); its result.
    std::function<int(QDialog& Dialog)> RunModal;

    QComboBox *ComboBoxImages = nullptr, *ComboBoxDirection = nullptr, *ComboBoxColors = nullptr,
              *ComboBoxPresets = nullptr;
    QLabel *Image32Particles = nullptr, *LabelAngleHint = nullptr;
    QPushButton *ButtonSelectShape = nullptr, *ButtonSelectText = nullptr, *ButtonSetupColors = nullptr,
                *ButtonFireParams = nullptr, *ButtonSavePreset = nullptr, *ButtonDeletePreset = nullptr;
    TVeyKnob* KnobAngle = nullptr;
    TsQzSpinEdit *EditAngle = nullptr, *EditSize = nullptr, *EditSpeed = nullptr, *EditNumCount = nullptr;
    QSlider *TrackBarSize = nullptr, *TrackBarSpeed = nullptr, *TrackBarNumCount = nullptr;
    QTimer* TimerUpdateLayer = nullptr;

private:
    QString textureFolder() const;
    QString layerTextureFile(TVeyLayerParticles* Layer) const;
    void changeMask(TVeyLayerParticles* Layer, const QString& Mask);
    TFormEditor* FEditor;
    int FUpdateTag = 0;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormParticles* FormParticles;
void CreateFormParticles(TFormEditor* Editor);
void FreeFormParticles();
