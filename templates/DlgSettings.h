#pragma once
// The project settings dialog: the show's default lengths, proportions,
// default background, second key frame, animation curve, picture quality,
// right-to-left text, watermark and the background of 3-D and double
// transitions, on three pages chosen by the buttons on its left. Nothing
// reaches the project before "Сохранить"; then the changes are also carried
// into the existing slides, as one step of the whole-show undo. It reaches
// the host window only through its link. User-interface thread only.

#include "QzSpinEdit.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TBackgroundChooser;
class THostWindowLink;
class TsQzSpinEdit;

// A length in seconds: digits, backspace and the decimal separator only;
// leaving it runs OnExit (an empty text first takes EmptyValue).
class TLengthEdit : public TsQzDecimalSpinEdit {
    Q_OBJECT
public:
    using TsQzDecimalSpinEdit::TsQzDecimalSpinEdit;
    std::function<double()> EmptyValue;
    std::function<void()> OnExit;
    // What leaving the edit does (also the focus-out's work).
    void Leave();

protected:
    bool KeyPress(QChar c) override;
    void ExitEdit() override { Leave(); }
};

// Answers of the lengths question.
constexpr int kApplyTimeToAll = 6;
constexpr int kApplyTimeToNew = 7;
constexpr int kApplyTimeCancelled = 2;

// The question whether new lengths go to every slide or only to new ones.
class TFormAfterSlideTime : public QDialog {
    Q_OBJECT
public:
    explicit TFormAfterSlideTime(QWidget* Parent = nullptr);
    QLabel* LabelText = nullptr;
    QPushButton* ButtonAll = nullptr;
    QPushButton* ButtonNew = nullptr;
    QCheckBox* CheckBoxRemember = nullptr;
};

// The aspect types of the four proportion buttons, left to right, and their
// storyboard frame proportions.
constexpr std::array<int, 4> kSettingsAspectTypes = {2, 0, 6, 7};

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    TFormSettings(QWidget* Owner, THostWindowLink* Host);
    ~TFormSettings() override;

    // The project's settings into the controls.
    void SettingsToComponents();
    // Applies the controls to the project and its slides; false when the
    // lengths question was cancelled (nothing applied, the dialog stays open).
    bool ComponentsToSettings();
    // 6 (all slides), 7 (only new ones) or 2 (cancelled); a remembered
    // answer is given without asking.
    int AskApplySlideTime();
    // "Стандартные": the visible page's controls to their defaults.
    void ButtonDefaultClick();
    void ButtonSaveClick();
    // Page 0 "Основное", 1 "Логотип", 2 "Фон переходов".
    void SetPage(int Tag);
    int Page() const;
    // Leaving the length edits keeps a slide at least twice its transition.
    void EditTimeLengthExit();
    void EditAnimationLengthExit();
    // The proportion button down (0..3), -1 for none.
    int CheckedAspectButton() const;

    std::array<QPushButton*, 3> ButtonPages{};
    QStackedWidget* PageControl = nullptr;
    QWidget* PageMain = nullptr;
    QWidget* PageLogo = nullptr;
    QWidget* PageTrans = nullptr;
    TLengthEdit* EditTimeLength = nullptr;
    TLengthEdit* EditAnimationLength = nullptr;
    std::array<QToolButton*, 4> ButtonsAspect{};
    TBackgroundChooser* Background = nullptr;
    TsQzSpinEdit* EditTimeKeyFrame = nullptr;
    QComboBox* ComboBoxAnimation = nullptr;
    QComboBox* ComboBoxQuality = nullptr;
    QCheckBox* CheckBoxRigthLeftText = nullptr;
    QCheckBox* CheckBoxBgTransEnabled = nullptr;
    TBackgroundChooser* BackgroundTrans = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    void BuildControls();
    void SetAspectButton(int AspectType);
    void ApplyLengths(int Answer, double TimeLength, double AnimationLength);
    int ApplyProportions();
    int ApplyDefaultBackground();
    void ApplyAnimationCurve();

    THostWindowLink* Host;
    bool UpdatingComponents = false;
};
