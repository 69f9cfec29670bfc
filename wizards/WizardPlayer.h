#pragma once
// What both slideshow wizards show on their page after the generation: the
// host preview's player (the OpenGL panel with a still picture and a large
// play button over it, play, stop, the position bar and the two times), the
// pace of the whole show (a slider and a seconds edit kept in step) and the
// "watch your video first" hint. The controls talk to the host's preview
// through WizardPreview() (FormWizard.h). User-interface thread only.

#include "WizardPace.h"

#include <QString>

#include <functional>

class QDoubleSpinBox;
class QImage;
class QLabel;
class QObject;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TPanelEngine3D;
class TSlideContainer;

struct TWizardPlayerControls {
    // The area holding the panel, the still picture and the large button.
    QWidget* Area = nullptr;
    TPanelEngine3D* PanelPlayer = nullptr;
    QLabel* Image32Preview = nullptr;
    QPushButton* ButtonBigPlay = nullptr;
    QToolButton* ButtonPlay = nullptr;
    QToolButton* ButtonStop = nullptr;
    QSlider* TrackBar = nullptr;
    QLabel* LabelTime1 = nullptr;
    QLabel* LabelTime2 = nullptr;
};

// The player added to Column (the area stretches, the controls under it);
// Page owns the controls.
TWizardPlayerControls CreateWizardPlayer(QWidget* Page, QVBoxLayout* Column);

struct TWizardPaceControls {
    QWidget* Panel = nullptr; // "PanelSlideTime"
    QSlider* TrackBarSlideTime = nullptr;
    QDoubleSpinBox* EditSlideTime = nullptr;
};
// The pace panel: the slider (-80..-8, "Медленный" left, "Быстрый" right)
// and the seconds edit (2..20, step 0.5, " сек."), which takes digits, the
// locale's decimal sign, Backspace and the clipboard keys only and, when
// left, makes a typed number outside its range the nearest bound.
TWizardPaceControls CreateWizardPace(QWidget* Parent);

// The hint "Не забудьте сначала посмотреть ваше видео!", hidden.
QLabel* CreateWizardHintPreview(QWidget* Parent, const char* Name);

// Runs OnPress on a left mouse press on Target (the player panel, the hint).
void OnWizardLeftPress(QWidget* Target, std::function<void()> OnPress);

// The still picture: Frame scaled into the label, aspect kept (null: none).
void SetWizardStill(QLabel* Label, const QImage& Frame);

// Play (also the large button and a press on the panel): the still picture
// goes when nothing plays yet, then the host's play button is pressed.
void WizardPlayerPlay(const TWizardPlayerControls& Player);
// Stop: the still picture comes back and the preview stops at the start.
void WizardPlayerStop(const TWizardPlayerControls& Player);
// The player timer's tick: the clock and the show's length (hours past an
// hour), TotalTime's "Общее время слайд-шоу: %s", the play button's state,
// the bar following the host's unless the user drags it, and the still
// picture exactly while nothing plays at the start.
void WizardPlayerTick(const TWizardPlayerControls& Player, double ShowLength, QLabel* TotalTime,
                      bool MovingTrackBar);
// Dragging the position bar: Moving is raised at the start and cleared at the
// end; the host's bar follows; OnBegin runs at the start (the hint goes).
void ConnectWizardPlayerBar(const TWizardPlayerControls& Player, QObject* Context, bool& Moving,
                            std::function<void()> OnBegin);

// The pace controls kept in step: true when the caller is to apply the pace
// (false while Updating). Each pauses the preview first.
bool WizardPaceBarMoved(const TWizardPaceControls& Pace, bool& Updating);
bool WizardPaceEdited(const TWizardPaceControls& Pace, bool& Updating);

// After a generation: the default slide time (once per template, while it
// is negative) from Template's lengths and the maps from Show's slides;
// when it was computed now the controls show it (without applying it).
// True when computed now.
bool WizardCalcDefaultTimes(double& DefaultSlideTime, const TSlideContainer& Template,
                            const TSlideContainer* Show, WizardPace::TMaps& Maps,
                            const TWizardPaceControls& Pace, bool& Updating);
// The edit's pace onto Show, then LayTracks (the music and records laid
// again; the controller takes the scene's lock itself), the slide times
// recomputed and the preview told.
void WizardApplyPace(const TWizardPaceControls& Pace, const WizardPace::TMaps& Maps, TSlideContainer& Show,
                     const std::function<void()>& LayTracks);
