#pragma once
// The two dialogs of the glow frame: "Дополнительные параметры" (life time,
// fade-out, acceleration, angles, spreads and the chances of the texture's
// cells) and "Цвет для свечения" (the red, green and blue ranges, with a live
// preview). Each shows a parameter set and writes its values back into one;
// the frame applies the set to the layer. User-interface thread only.

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TCutBar;
class TFireLayerParams;
class TsQzSpinEdit;

class TFormFireParams : public QDialog {
    Q_OBJECT
public:
    explicit TFormFireParams(QWidget* Owner = nullptr);

    bool UpdatingComponents = false;
    // The set's values into the controls.
    void ParamsToComponents(const TFireLayerParams& Params);
    // The controls' values into the set (pairs as shown; see OrderPairs).
    void ComponentsToParams(TFireLayerParams& Params);
    // The texture's square cells beside the chance edits (a strip of cells as
    // high as the picture); the chance rows of missing cells stay hidden.
    void FillTextures(const QString& TextureFile);
    // Each min-max pair in order, the smaller first, held to its range.
    void OrderPairs();
    // After a change of chance Index (0 or 1) the others follow so that the
    // three add up to 100.
    void ChanceChanged(int Index);

    QCheckBox* CheckBoxLifeTime = nullptr;
    TsQzSpinEdit *EditMinLifeTime = nullptr, *EditMaxLifeTime = nullptr, *EditMinTimeToHide = nullptr,
                 *EditMaxTimeToHide = nullptr, *EditMinAccelirate = nullptr, *EditMaxAccelirate = nullptr,
                 *EditMinAngle = nullptr, *EditMaxAngle = nullptr, *EditMinDirectionAngle = nullptr,
                 *EditMaxDirectionAngle = nullptr, *EditMinAngleVelocity = nullptr,
                 *EditMaxAngleVelocity = nullptr, *EditMinAngleAccelirate = nullptr,
                 *EditMaxAngleAccelirate = nullptr, *EditSizeDispersion = nullptr,
                 *EditSpeedDispersion = nullptr;
    std::array<TsQzSpinEdit*, 3> EditChance{};
    std::array<QLabel*, 3> ImageTexture{};
    std::array<QWidget*, 3> PanelChance{};
    QLabel *LabelMinLifeTime = nullptr, *LabelMaxLifeTime = nullptr;
    QPushButton *ButtonApply = nullptr, *ButtonCancel = nullptr;

private:
    void lifeTimeToggled();
};

class TFormFireColors : public QDialog {
    Q_OBJECT
public:
    explicit TFormFireColors(QWidget* Owner = nullptr);
    ~TFormFireColors() override;

    bool UpdatingComponents = false;
    // Called when a colour changed and the preview box is ticked (the frame
    // applies the shown colours without an undo record).
    std::function<void()> OnPreview;
    // The set's colours (0..1) into the edits as 0..255.
    void ParamsToComponents(const TFireLayerParams& Params);
    void ComponentsToParams(TFireLayerParams& Params);
    // The six values as the dialog opened with them: red, green, blue, each min and max.
    std::array<int, 6> Shown() const;

    // Rows red, green, blue.
    std::array<TsQzSpinEdit*, 3> EditMin{}, EditMax{};
    std::array<TCutBar*, 3> CutBar{};
    QCheckBox* CheckBoxView = nullptr;
    QPushButton *ButtonApply = nullptr, *ButtonCancel = nullptr;

    // Closing without OK puts the values it opened with back (which, with the
    // preview on, re-applies them).
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void editChanged();
    void barsFollowEdits();
    std::array<int, 6> FRemembered{};
};
