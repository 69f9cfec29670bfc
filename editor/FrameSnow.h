#pragma once
// The property frame of a snow layer, docked on the editor's snow page: the
// four groups (snow, leaves, bubbles, other), the group's textures and named
// presets, the direction, count, size, speeds and melting height, and the
// dialog of further motion settings. Edits are applied 400 ms after the last
// one as one undo step; a group or texture change is one undo step too.
// Made on first use, freed when the editor hides. User-interface thread.

#include "FrameSnowLayer.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class TFormEditor;
class TFormSnowParams;
class TVeyKnob;
class TsQzSpinEdit;

class TFrameSnow : public QWidget {
    Q_OBJECT
public:
    explicit TFrameSnow(TFormEditor* Editor);
    ~TFrameSnow() override;

    // The four groups; empty without the program's snow folder.
    std::vector<std::unique_ptr<TSnowGroup>> GroupSnow;
    TSnowLayerParams ActiveParams;
    bool UpdatingComponents = false;
    // The snow dialog while it is open, else null.
    TFormSnowParams* FormSnowParams = nullptr;

    TVeyLayerSnow* GetSelectedSnow() const;
    // The pressed group button's index, -1 when none is pressed.
    int GetActiveGroup() const;
    // The selected layer's group, texture and preset, then its values.
    void UpdateActiveGroup();
    void SnowToComponents();
    void ComponentsToSnow();
    void ButtonTypeLayerClick(int Group);
    // Another texture of the active group (FromGroupChange: the group changed too).
    void ComboBoxImagesChange(bool FromGroupChange = false);
    void SelectActualPreset(bool FromGroupChange);
    void ComboBoxParamsChange();
    bool CheckPresetName(const QString& Name);
    void ButtonSaveParamsClick();
    void ButtonDeleteParamsClick();
    void ButtonSnowParamsClick();
    // The deferred apply; Tag 1 records no undo step.
    void TimerUpdateSnowTimer();
    void RestartUpdate(int Tag);
    int UpdateTag() const { return FUpdateTag; }

    // Runs a dialog of the frame modally (tests answer it); its result.
    std::function<int(QDialog& Dialog)> RunModal;

    std::array<QPushButton*, 4> ButtonTypeLayer{};
    QButtonGroup* GroupButtons = nullptr;
    QComboBox *ComboBoxImages = nullptr, *ComboBoxParams = nullptr;
    QPushButton *ButtonSaveParams = nullptr, *ButtonDeleteParams = nullptr, *ButtonSnowParams = nullptr;
    TsQzSpinEdit *EditWindAngle = nullptr, *EditCount = nullptr, *EditSize = nullptr, *EditSpeedMin = nullptr,
                 *EditSpeedMax = nullptr, *EditAlphaHeight = nullptr;
    TVeyKnob* KnobWindAngle = nullptr;
    QSlider *TrackBarCount = nullptr, *TrackBarSize = nullptr;
    QWidget* PanelHint = nullptr;
    QPushButton *ButtonHintSnowClose = nullptr, *ButtonVideoSnow = nullptr;
    QTimer* TimerUpdateSnow = nullptr;

private:
    TSnowGroup* activeGroup() const;
    void selectParamsItem(TVeyLayerSnow* Layer);
    TFormEditor* FEditor;
    int FUpdateTag = 0;
    // The speed edits' leave watchers, gone before the edits (a focused edit
    // destroyed reports leaving).
    std::vector<QObject*> FLeaveWatchers;
    // The speed edit being left while its typed value is written, else null.
    TsQzSpinEdit* FLeftSpeedEdit = nullptr;
};

// The one frame, nullptr until made or after the editor hid.
extern TFrameSnow* FrameSnow;
void CreateFrameSnow(TFormEditor* Editor);
void FreeFrameSnow();
