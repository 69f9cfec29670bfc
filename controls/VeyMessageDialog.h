#pragma once
// The program's one message box. ShowMessageBox takes a message-box flag word
// (the icon and button bits of the usual MB_* values) and returns the dialog
// result code of the pressed button (IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4,
// IDIGNORE 5, IDYES 6, IDNO 7). The dialog is a window built at run time with
// the program's own localized button captions (interface texts
// CAPTION_DLG_*), read when the dialog is built. User-interface thread only.

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The button kinds in their layout order, left to right.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
    mbCount
};
// A set of kinds: bit (1 << kind).
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons BtnSet(TMsgDlgBtn b) {
    return TMsgDlgButtons(1) << b;
}

// Flag words of the callers.
constexpr int MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02, MB_YESNOCANCEL = 0x03,
              MB_YESNO = 0x04, MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// The dialog type of the icon bits, the button set of the button bits (only
// the low byte of Flags counts).
TMsgDlgType MsgDlgTypeOfFlags(int Flags);
TMsgDlgButtons MsgDlgButtonsOfFlags(int Flags);
// The default button (Enter) and the cancel button (Esc) of a set; mbCount
// when the set has none.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons Buttons);
TMsgDlgBtn CancelButtonOf(TMsgDlgButtons Buttons);
// The modal result of a kind, its caption (interface text) and its name.
int ModalResultOf(TMsgDlgBtn Kind);
QString ButtonCaptionOf(TMsgDlgBtn Kind);
QString ButtonNameOf(TMsgDlgBtn Kind);

// The window that counts as the main form for the caption rule (an empty
// caption takes the active form's caption unless that is the main form, else
// the main form's, else the application title). None until the shell sets it.
void SetMessageBoxMainForm(QWidget* Form);

// Shows Text modally; see the header comment for Flags and the result. An
// empty Caption follows the caption rule above; a box without icon bits
// always shows the application title.
int ShowMessageBox(const QString& Text, int Flags, const QString& Caption = QString());

// The built window: children "Image" (the icon, when the type has one),
// "Message" (the text) and one button per kind, named after the kind. Enter
// presses the default button, Esc the cancel button (nothing without one),
// Ctrl+C copies the dialog as text; the close box gives IDCANCEL.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);
    QLabel* Message = nullptr;
    QPushButton* DefaultButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // The text Ctrl+C puts on the clipboard.
    QString ClipboardText() const;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Builds (does not show) the window; the caller owns it.
TMessageForm* BuildMessageForm(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               const QString& Caption, TMsgDlgBtn DefaultButton);
