#pragma once
// The template wizard's two fading hint bubbles on its photos page: the
// double-click hint ("replace a photo by a double click", shown on the first
// arrival at the page in the user's first three wizards) and the face hint
// beside the face-recognition box (a click, or one second of hovering over
// its picture). Borderless, translucent, shown without taking the focus;
// they fade in for 0.8 s, stay until 8.2 s, fade out until 9 s and close,
// and close at once when clicked or when they lose the focus.
// User-interface thread only.

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QTimer;

// Opacity (0..255) of a hint Ms milliseconds after it was shown.
int WizardHintOpacity(int64_t Ms);

// The clock the hints fade by, in milliseconds; null restores the steady
// clock (tests step their own).
void SetWizardHintClock(std::function<int64_t()> Clock);

class TFormHintWizardBubble : public QWidget {
    Q_OBJECT
public:
    QLabel* ImageBg = nullptr;
    QLabel* LabelHint = nullptr;
    QTimer* TimerChangeShow = nullptr;

    // Opacity 0, the fade restarted from now, shown without activation.
    void ShowForm();
    void CloseHint();
    // One step of the fade (the 5 ms timer's work).
    void ChangeShow();
    int Alpha() const { return FAlpha; }

protected:
    // Slices: the stored bubble's corners and tail keep their size.
    TFormHintWizardBubble(const char* Name, const QString& Text, const char* Picture, int LeftPart,
                          int RightPart, int TopPart, int BottomPart);
    // Sizes the window around the label and stretches the bubble to it.
    void FitBubble(const QSize& WindowSize);
    void mousePressEvent(class QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QString FPicture;
    int FLeftPart, FRightPart, FTopPart, FBottomPart;
    int64_t FStartShowing = 0;
    int FAlpha = 0;
    bool FHadFocus = false;
};

class TFormHintWizardDblClick : public TFormHintWizardBubble {
    Q_OBJECT
public:
    TFormHintWizardDblClick();
};

class TFormHintWizardFindFaces : public TFormHintWizardBubble {
    Q_OBJECT
public:
    TFormHintWizardFindFaces();
};

// The windows while they exist (one each at most).
TFormHintWizardDblClick* FormHintWizardDblClick();
TFormHintWizardFindFaces* FormHintWizardFindFaces();

// Counts the arrival in "ShowHintWizardDblClick" and, up to the third,
// shows the hint at Strip's client point (80, 24). Whether it showed.
bool RunHintWizardDblClick(QWidget* Strip);
// Shows the face hint with its tail at Picture's bottom centre.
void RunHintWizardFindFaces(QWidget* Picture);
// Frees both windows (the wizard goes; also at program end).
void FreeWizardHints();

// Runs the face hint on a click on Picture or after one second of hovering
// over it; leaving it before stops the wait. Owned by Picture.
class TFindFacesHintTrigger : public QObject {
    Q_OBJECT
public:
    explicit TFindFacesHintTrigger(QWidget* Picture);
    QTimer* TimerHelperForHints = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FPicture;
};
