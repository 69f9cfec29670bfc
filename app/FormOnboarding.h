#pragma once
// The onboarding tour: a guided walk through the host window in ten steps.
// A translucent overlay over the window's client area dims everything but
// the controls a step talks about, draws a bubble with pointers to them, and
// the step's own form shows the text and buttons over the bubble. Between
// steps the tour operates the window itself.

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class QEventLoop;
class QLabel;
class QPushButton;
class TMainForm;

// The modal results of the tour and its step forms.
constexpr int mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4;

// Sender null: the tour offered by the program (shown once, on the first
// counted offer); any other Sender: the user asked for it. Returns the
// tour's modal result; mrCancel when nothing was shown.
int ShowOnboarding(TMainForm* Form, QObject* Sender);

// What the tour asks of the file browser, which this program does not carry
// yet; bound (or left unbound) in AppWiring.cpp.
struct TOnboardingSlots {
    std::function<void(const QString& Folder)> BrowserSetNavigationPath;
    std::function<void()> BrowserFindAndSelectFirstPhoto;
};
TOnboardingSlots& OnboardingSlots();

// Set on the host window while the tour lays it out hidden: its main panel
// then arranges its regions as a shown window's would.
inline constexpr char kArrangeHiddenHostProperty[] = "wcArrangeHiddenHost";

// The bubble of Step (0 welcome, 1..9) at Dpi dots per inch, its 28-pixel
// shadow margins included.
QSize OnboardingBubbleSize(int Step, double Dpi);

// One step's pop-up: the welcome form (Step 0) or a numbered step (1..9).
// Transparent but for its light panel, which stands in the overlay's bubble.
class TFormOnboardingStep : public QDialog {
    Q_OBJECT
public:
    // Owner: the tour's overlay (the panel goes into its bubble), or none.
    TFormOnboardingStep(int Step, QWidget* Owner);
    int Step() const { return FStep; }
    QWidget* PanelDialog = nullptr;
    QPushButton* ButtonSkip = nullptr;  // none on step 9
    QPushButton* ButtonNext = nullptr;  // the steps' main button
    QPushButton* ButtonStart = nullptr; // welcome only
    QPushButton* ButtonStop = nullptr;  // welcome only
    // Steps 3 to 5: told when the next button is used.
    std::function<void(TFormOnboardingStep*)> OnNextClick;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void nextClick();
    int FStep;
};

// The note after the tour: it points at the Help menu and closes on any
// click elsewhere, a key, or its close button.
class TFormOnboardingFinish : public QWidget {
    Q_OBJECT
public:
    explicit TFormOnboardingFinish(QWidget* Owner);
    QLabel* LabeTitle = nullptr;
    QLabel* LabeText = nullptr;
    QPushButton* ButtonClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The overlay over the host window's client area.
class TFormOnboarding : public QWidget {
    Q_OBJECT
public:
    explicit TFormOnboarding(TMainForm* Host);
    // Runs the steps in a modal loop; the tour's modal result.
    int Exec();
    // Lays out (unless SkipPaintStep) and paints the current step.
    void PaintImage32(bool SkipPaintStep);
    void ShowStepDialog();
    // Ends the tour with Result: the step on screen closes and no other follows.
    void EndTour(int Result);

    int StepIndex = 0;
    QImage Image;      // the overlay picture
    QImage StepBitmap; // the bubble; null while none is shown
    QPoint StepBitmapPos;
    std::vector<QRect> StepControlRects;
    int ArrowPos = 0, LinePos = 0, LongArrowPos = 0;
    QRect ArrowRect, LineRect, LongArrowRect1, LongArrowRect2;
    // Dots per inch of the bubble's scale; 0: the screen's.
    double Dpi = 0;
    int ModalResult = 0;
    // Sees each step's pop-up before it runs (tests answer it).
    static std::function<void(TFormOnboardingStep*)>& StepShown();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void layoutStep();
    void stepAction(int Step);
    QRect controlRect(const QWidget* W) const;
    void setBubble(int Step, QPoint Pos);
    double scale() const;
    TMainForm* FHost;
    bool FRunning = false;
    bool FEnded = false;
    TFormOnboardingStep* FStep = nullptr;
    QEventLoop* FLoop = nullptr;
};

extern QPointer<TFormOnboardingFinish> FormOnboardingFinish;
