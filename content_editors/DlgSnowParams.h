#pragma once
// "Дополнительные параметры" of the snow frame: spinning or swinging, the
// sway, and the chances of the texture's cells, with a live preview. It shows
// a snow parameter set and writes its values back into one; the frame applies
// the set to the layer. User-interface thread only.

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSnowLayerParams;
class TsQzSpinEdit;

class TFormSnowParams : public QDialog {
    Q_OBJECT
public:
    explicit TFormSnowParams(QWidget* Owner = nullptr);
    ~TFormSnowParams() override;

    bool UpdatingChances = false;
    // Some value was changed since the dialog was filled.
    bool IsModified = false;
    // The frame's state and answers: whether it is writing the controls, the
    // live preview (its timer restarted without undo record) and Apply (the
    // shown values applied at once).
    std::function<bool()> FrameUpdating;
    std::function<void()> OnPreview;
    std::function<void()> OnApply;

    // The set's values into the controls; an edit with the focus is left alone.
    void ParamsToComponents(const TSnowLayerParams& Params);
    // The controls into the set, each pair by the pair rule (the edit with the
    // focus gives way to its partner).
    void ComponentsToParams(TSnowLayerParams& Params) const;
    // The texture's square cells beside the chance edits.
    void FillTextures(const QString& TextureFile);
    // Spinning (false) or swinging (true): the radio buttons and their edits.
    void SetSwinging(bool Swinging);
    // After chance Index (0..2) was typed the others follow.
    void ChanceChanged(int Index);

    QRadioButton *RadioAngleSpeed = nullptr, *RadioAngle = nullptr;
    TsQzSpinEdit *EditAngleSpeed1 = nullptr, *EditAngleSpeed2 = nullptr, *EditAngle1 = nullptr,
                 *EditAngle2 = nullptr, *EditAngleMinMax1 = nullptr, *EditAngleMinMax2 = nullptr,
                 *EditAmplitude1 = nullptr, *EditAmplitude2 = nullptr, *EditPeriod1 = nullptr,
                 *EditPeriod2 = nullptr;
    QWidget *PanelSpinning = nullptr, *PanelSwinging = nullptr;
    std::array<TsQzSpinEdit*, 3> EditChance{};
    std::array<QLabel*, 3> ImageTexture{};
    std::array<QWidget*, 3> PanelChance{};
    QCheckBox* CheckBoxPreview = nullptr;
    QPushButton *ButtonApply = nullptr, *ButtonCancel = nullptr;

private:
    bool frameUpdating() const { return FrameUpdating && FrameUpdating(); }
    void pairEdited();
    void preview();
    // True while ParamsToComponents writes the controls: no edit of the user's.
    bool FFilling = false;
    // The pairs' leave watchers, gone before the edits (a focused edit
    // destroyed reports leaving, its partner perhaps gone already).
    std::vector<QObject*> FLeaveWatchers;
};
