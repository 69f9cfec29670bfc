#pragma once
// The three feedback windows: the template rating, the template wish and the
// wizard survey. Each is shown modally by its Show function and sends its
// post on a thread of its own (FeedbackPosts.h). Without a feedback gateway
// nothing could be sent, so no window opens.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class TImageButton;

// Borderless window moved by dragging its panels and labels.
class TFeedbackWindow : public QDialog {
    Q_OBJECT
public:
    explicit TFeedbackWindow(QWidget* Owner);
    // Closing without sending answers 2, as the close buttons do.
    void reject() override { done(2); }

protected:
    void dragBy(QWidget* Handle);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // A hint label that shows and focuses its box; the box hides again when
    // left empty.
    void hideBehindHint(QLabel* Hint, QWidget* Box);

private:
    bool Moving = false;
    QPoint Grab;
};

class TFormRateTemplate : public TFeedbackWindow {
    Q_OBJECT
public:
    TFormRateTemplate(QWidget* Owner, bool FromVideoButton);

    int Rate = -1;
    bool FromVideoButton = false;
    QLabel* LabelSubTitle1 = nullptr;
    QLabel* ImageRateOff = nullptr;
    QLabel* ImageRateOn = nullptr;
    QWidget* PanelCommentBorder = nullptr;
    QLabel* LabelCommentHint = nullptr;
    QPlainTextEdit* MemoComment = nullptr;
    TImageButton* ButtonSend = nullptr;
    QCheckBox* CheckBoxDoNotShow = nullptr;
    QLabel* LabelClose = nullptr;
    TImageButton* ButtonClose = nullptr;
    QTimer* TimerLeaveRate = nullptr;

    // Stars for a pointer x over ImageRateOff (1..5).
    int StarsAt(int X) const;
    int StarWidth() const;
    void RateMove(int X);
    void RateClick(int X);
    void SendRateInfo();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void showFilled(int Stars);
};

class TFormRequestTemplate : public TFeedbackWindow {
    Q_OBJECT
public:
    explicit TFormRequestTemplate(QWidget* Owner);
    QPlainTextEdit* MemoComment = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLabel* LabelCommentHint = nullptr;
    QLabel* LabelEmailHint = nullptr;
    TImageButton* ButtonSend = nullptr;
    TImageButton* ButtonClose = nullptr;
    void ButtonSendClick();
};

class TFormSurveyWizard : public TFeedbackWindow {
    Q_OBJECT
public:
    explicit TFormSurveyWizard(QWidget* Owner);
    QLabel* ImageCheckBox[5] = {};
    QLabel* LabelOption[5] = {};
    bool Checked[5] = {};
    QPlainTextEdit* MemoComment = nullptr;
    QLabel* LabelCommentHint = nullptr;
    TImageButton* ButtonSend = nullptr;
    TImageButton* ButtonClose = nullptr;
    void ToggleOption(int Index);
    void ButtonSendClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The option labels and codes of the survey, in order.
QString SurveyOptionLabel(int Index);
const char* SurveyOptionCode(int Index);

// 2 when a rating window is open or the third offer is held back; the
// window's result when shown (1 = sent); 1 otherwise. Shown tells whether
// the window was shown.
int ShowRateTemplate(bool FromVideoButton, bool& Shown);
int ShowRequestTemplate();
int ShowSurveyWizard();
