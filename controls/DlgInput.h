#pragma once
// The one-line text prompt. The caller gives the window caption, the title
// over the edit, the proposed text and the OK caption, and may give a check
// that accepts (and stores) the entered text before the dialog closes.

#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TFormInput;
// Returns false to keep the dialog open (it shows its own message then).
using TOnSaveEvent = std::function<bool(TFormInput* Sender, const QString& Text)>;

class TFormInput : public QDialog {
    Q_OBJECT
public:
    explicit TFormInput(QWidget* owner = nullptr);

    // 1 after an accepted OK, 2 after Cancel, Esc or the close box. The
    // Cancel caption is the interface text CAPTION_CANCEL. With OnSaveEvent
    // the text is trimmed before the check; without one it stays as typed.
    int ShowModalEx(const QString& Caption, const QString& Title, const QString& Default,
                    const QString& CaptionOK, TOnSaveEvent OnSaveEvent = {});
    // Everything ShowModalEx does before it shows the window (tests drive
    // the window themselves after this).
    void Prepare(const QString& Caption, const QString& Title, const QString& Default,
                 const QString& CaptionOK, TOnSaveEvent OnSaveEvent);

    QGroupBox* GroupBox = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void reject() override;

private:
    void EditChange();
    void ButtonOkClick();
    TOnSaveEvent FOnSaveEvent;
};
