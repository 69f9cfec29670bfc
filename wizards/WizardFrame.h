#pragma once
// The frame both slideshow wizards share: the white page header (picture and
// title), the bottom row's buttons, minimising the whole program with the
// wizard, and keeping the host's preview at the size of the wizard's player.

#include <QString>

#include <functional>

class QEvent;
class QHBoxLayout;
class QLabel;
class QColor;
class QPainter;
class QPushButton;
class QRect;
class QStackedWidget;
class QWidget;

// The header panel "PanelHeader" with ImageHeader's picture and the large
// title LabelHeader (named by the caller); Row is its layout, for what a
// wizard adds on the right.
QWidget* CreateWizardHeader(QWidget* Parent, const QString& ImageName, const QString& LabelName,
                            QLabel*& ImageHeader, QLabel*& LabelHeader, QHBoxLayout*& Row);
// A bottom-row button of at least 30 pixels' height.
QPushButton* CreateWizardButton(QWidget* Parent, const char* Name, const QString& Caption);
// A page named Name added to the wizard's page stack.
QWidget* AddWizardPage(QStackedWidget* Pages, const char* Name);
// The bottom row "PanelBottom": Back and Next on the right (Next the
// default), a gap, then the cancelling button named CancelName; Row is its
// layout, for what a wizard puts on the left.
struct TWizardBottomRow {
    QWidget* Panel = nullptr;
    QHBoxLayout* Row = nullptr;
    QPushButton* Back = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* Cancel = nullptr;
};
TWizardBottomRow CreateWizardBottomRow(QWidget* Parent, const char* CancelName);
// A window-state change that minimised Wizard minimises the program's other windows.
void MinimizeProgramWithWizard(QWidget* Wizard, QEvent* Event);
// Runs Act on every event Target gets (the event goes on to Target).
void OnWizardEvent(QWidget* Target, std::function<void(QEvent*)> Act);
// A finish button before the wizard closes with Result and the generated
// show: the host's preview stops and the slide previews are redrawn; going
// on editing (1) also retimes the storyboard, saving as a video (10) does not.
void RefreshHostBeforeWizardFinish(int Result);
// Every resize of the wizard's player panel (the wizard resized, its page
// shown, the player's area laid out again) tells the host's preview through
// WizardPreview().PlayerResized, so the output does not stay at the old size.
void FollowWizardPlayerSize(QWidget* Panel);
// A selected row of a wizard's list: a vertical gradient, blue on a white
// list, orange on any other list colour.
void PaintWizardSelection(QPainter& P, const QRect& Row, const QColor& ListColour);
