#pragma once
// Keeps a template that needs a newer program out of the show: the check of
// a template's minimum program version and the dialog that offers the update.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// Shown when a template needs a newer program. Its update button opens the
// maker's download page and leaves the dialog open; Cancel gives 2.
class TFormPasteNewTemplate : public QDialog {
    Q_OBJECT
public:
    explicit TFormPasteNewTemplate(QWidget* owner = nullptr);

    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonUpdate = nullptr;

    void reject() override;
};

// Tests answer the dialog themselves: it is handed to this hook once built,
// right before its modal run (the hook queues what closes it).
std::function<void(TFormPasteNewTemplate*)>& OnPasteNewTemplateShown();

// True when the template may be pasted: an empty name, a missing or
// unreadable file, or an empty MinAppVer or MinAppDate (the template then
// sets no limit), or a MinAppVer not above the program's version. Otherwise
// shows TFormPasteNewTemplate modally (owner: the active window) and returns
// false once it is closed.
bool CheckTemplateAppVersion(const QString& FileName);
