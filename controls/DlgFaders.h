#pragma once
// "Громкость и эффекты": the volume and the fade-in and fade-out of a show's
// music list and voice-comment list. A plain modal editor: the caller fills it
// from the two lists, runs it and on OK reads the values back. The host's
// music page and the slideshow wizards open it the same way.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TsQzDecimalSpinEdit;

// What the window shows and gives back: per list (music, voice) the volume in
// percent and the fades in seconds.
struct TMusicFaders {
    struct TList {
        int Volume = 100;
        double FaderIn = 0, FaderOut = 0;
        bool Enabled = false;
    } Music, Records;
};

class TFormFaders : public QDialog {
    Q_OBJECT
public:
    explicit TFormFaders(QWidget* Owner = nullptr);

    // Puts Values on the controls; typing into a fade edit after this turns
    // its list's fades on.
    void Fill(const TMusicFaders& Values);
    // The controls as values (the fades as the edits clamp them).
    TMusicFaders Values();

    QGroupBox* GroupBoxVolume = nullptr;
    QLabel* LabelVolumeMusic1 = nullptr;
    QSlider* TrackBarVolumeMusic = nullptr;
    QLabel* LabelVolumeMusic2 = nullptr;
    QLabel* LabelVolumeRecords1 = nullptr;
    QSlider* TrackBarVolumeRecords = nullptr;
    QLabel* LabelVolumeRecords2 = nullptr;
    QGroupBox* GroupBoxFaders = nullptr;
    QCheckBox* CheckBoxEnabled1 = nullptr;
    QLabel* LabelFaderIn1 = nullptr;
    TsQzDecimalSpinEdit* EditFaderIn1 = nullptr;
    QLabel* LabelFaderOut1 = nullptr;
    TsQzDecimalSpinEdit* EditFaderOut1 = nullptr;
    QCheckBox* CheckBoxEnabled2 = nullptr;
    QLabel* LabelFaderIn2 = nullptr;
    TsQzDecimalSpinEdit* EditFaderIn2 = nullptr;
    QLabel* LabelFaderOut2 = nullptr;
    TsQzDecimalSpinEdit* EditFaderOut2 = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void reject() override;

private:
    void UpdateVolumeLabels();
    bool FFilling = false;
};

// Runs the window modally over Owner with Values; on "Сохранить" writes the
// controls back into Values and returns true.
bool RunFormFaders(QWidget* Owner, TMusicFaders& Values);
