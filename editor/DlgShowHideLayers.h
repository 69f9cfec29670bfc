#pragma once
// The chooser of a picture layer's appearing or disappearing animation: one
// of three categories of thumbnails (standard, gradient masks, particles) or
// no animation, with its start and duration in seconds. "Применить" writes
// the choice into the layer under one undo record of the editor.
// User-interface thread; the layer is written under the scene lock.

#include "SimpleTypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;
class TFormEditor;
class TLayerImage;
class TsQzDecimalSpinEdit;

struct TLayerAnimationPreset {
    TSlideAnimation Animation = saAlpha;
    std::array<double, 10> AnimationParams{}; // particle kinds only
    QString AnimationMask;                    // full path, gradient masks only
    QString PreviewPath;                      // full path of the thumbnail
};
using TLayerAnimationPresets = std::vector<TLayerAnimationPreset>;

// saAlpha, no parameters, no mask, no thumbnail.
TLayerAnimationPreset InitLayerAnimationPreset();
void SetLayerAnimationPreset(TLayerAnimationPreset& Preset, TSlideAnimation Animation,
                             const QString& PreviewPath);
// Parameters 1 to 9; the tenth becomes 0.
void SetLayerAnimationPresetParams(TLayerAnimationPreset& Preset, const std::array<double, 9>& Params);
// The order of the gradient masks in the chooser (and on the transitions
// page): mask number n(k) for preset k, 60 in all.
const std::array<int, 60>& GradientMaskOrder();

// The categories, also the category buttons' tags.
enum TAnimationCategory : int { acStandard = 1, acMasks = 2, acParticles = 3 };

class TFormShowHideLayers : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowHideLayers(QWidget* Owner);
    ~TFormShowHideLayers() override;

    double SlideDuration = 0; // seconds
    TLayerImage* Layer = nullptr;
    bool IsShowAnimationMode = true;
    bool UpdateComponents = false;
    TLayerAnimationPresets AnimationCategoryClassic, AnimationCategoryMasks, AnimationCategoryParticles;

    void LoadFromLayer(TLayerImage* aLayer, bool IsShowAnimation);
    // Nothing for a slide length of 0 or below.
    void SaveToLayer(TLayerImage* aLayer, bool IsShowAnimation);
    void FillAnimationPresets();
    // Category and preset index of the layer's animation in this mode; -1
    // when no preset matches.
    void FindLayerPreset(int& Category, int& Index) const;
    void ApplyPresetToLayer();
    // SelectedItem: 0 the no-animation slot, k preset k - 1, -1 none.
    void ShowCategory(int Category, int SelectedItem);
    void LoadSettings();
    void SaveSettings();
    // The presets of a category (the standard ones for any other number).
    const TLayerAnimationPresets& Presets(int Category) const;
    // The shown item: 0 the no-animation slot, k preset k - 1, -1 none.
    int SelectedItem() const;
    // Selects the item of that number in the shown category.
    void SelectItem(int Item);

    void ButtonTransitionsClick(int Category);
    void EditStartTimeChange(QObject* Sender);
    // The overlap question; false keeps the chooser open.
    bool ButtonSaveClick();
    // Esc and the window's close button answer as the Cancel button does.
    void reject() override;

    QToolButton *ButtonTransitions1 = nullptr, *ButtonTransitions2 = nullptr, *ButtonTransitions3 = nullptr;
    QListWidget* BrowserTransitions = nullptr;
    QLabel *LabelTitle1 = nullptr, *LabelTitle2 = nullptr;
    TsQzDecimalSpinEdit *EditStartTime = nullptr, *EditDurationTime = nullptr;
    QCheckBox* CheckBoxTransitions = nullptr;
    QPushButton *ButtonCancel = nullptr, *ButtonSave = nullptr;
    QWidget* PanelHintVideo = nullptr;
    QLabel* LabelVideo = nullptr;
    QPushButton *ButtonVideo = nullptr, *ButtonCloseVideo = nullptr;

private:
    void fillPresetThumbnails(const TLayerAnimationPresets& Presets);
};

// The chooser while open, nullptr otherwise.
extern TFormShowHideLayers* FormShowHideLayers;
// Opens the chooser on the editor's selected picture layer (2 without one);
// on OK records, writes the layer, marks the editor modified and refills.
int ShowLayerAnimationDialog(TFormEditor* Owner, bool IsShowAnimation);
