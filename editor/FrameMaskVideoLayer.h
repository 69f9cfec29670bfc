#pragma once
// The property frame of a video-mask layer, docked on the editor's
// PageLayerVideoMask tab: the picture-mask frame's layer list, transform
// buttons and hint, with the clip's start mode and time, speed, repeat, trim
// and crop in place of the blur, and an invert option that acts at once.
// Made on first use, freed when the editor hides. User-interface thread.

#include "FrameMaskLayer.h"

class QComboBox;
class TVeyLayerVideoMask;
class TsQzDecimalSpinEdit;

// The speed track bar (-50..50, 0 = 100 %): the left half covers 10..100 %,
// the right half 100..250 %.
int VideoMaskSpeedToPosition(int Percent);
int VideoMaskPositionToSpeed(int Position);

class TFormLayerVideoMask : public TMaskFrameBase {
    Q_OBJECT
public:
    explicit TFormLayerVideoMask(TFormEditor* Editor);

    TVeyLayerVideoMask* GetCurrentLayerVideoMask() const;
    TLayer* CurrentMask() const override;
    void LayerMaskToComponents();
    void ComponentsToLayerMask();
    // Start time, speed and repeat: pause, then the write-back 200 ms later.
    void EditVideoStartChange();
    void TimerUpdateLayerTimer();
    void ComboBoxVideoStartChange();
    // Inverts at once, one undo step.
    void CheckBoxInvertMaskClick();
    // Another clip from the video dialog; the same one records nothing.
    void ButtonReplaceMaskClick();

    QLabel *LabelVideoFilename = nullptr, *LabelVideoDuration = nullptr, *LabelTitleLayerMask3 = nullptr,
           *LabelTitleLayerMask4 = nullptr, *LabelVideoSpeed = nullptr;
    QComboBox* ComboBoxVideoStart = nullptr;
    QWidget* PanelVideoStartTime = nullptr;
    TsQzDecimalSpinEdit* EditVideoStart = nullptr;
    TsQzSpinEdit* EditVideoSpeed = nullptr;
    QSlider* TrackBarVideoSpeed = nullptr;
    QToolButton* ButtonVideoSpeed = nullptr;
    QCheckBox *CheckBoxVideoRepeat = nullptr, *CheckBoxInvertMask = nullptr;
    QPushButton *ButtonCutVideo = nullptr, *ButtonCropVideo = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The clip's file name, cut with an ellipsis to the label's width.
    void showClipName();
    QString ClipName;
};

extern TFormLayerVideoMask* FormLayerVideoMask;
void CreateFrameLayerVideoMask(TFormEditor* Editor);
void FreeFrameLayerVideoMask();
void ClearFrameLayerVideoMask();
// The add command: the video dialog under the video-layer limit, one undo
// step for all files; the last one added is selected.
TLayer* AddVideoMaskLayersFromDialog(TFormEditor* Editor);
