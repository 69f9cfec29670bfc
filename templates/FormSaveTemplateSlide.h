#pragma once
// The dialog that names a new template: the name, and (for the maker's own
// use, hidden by default) the minimum program version and the placeholder
// options. The caller's check decides whether a name is taken.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFormSaveTemplateSlide;
// Called with the trimmed name on OK; false keeps the dialog open (the
// check shows its own message).
using TOnSaveTemplateEvent = std::function<bool(TFormSaveTemplateSlide* Sender, const QString& Text)>;

class TFormSaveTemplateSlide : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveTemplateSlide(QWidget* owner = nullptr);

    // Puts each non-empty text into the edit, the caption and the OK button,
    // keeps the check and runs the dialog modally: 1 after an accepted OK,
    // 2 after Cancel or the close box.
    int ShowModalEx(TOnSaveTemplateEvent OnSaveEvent, const QString& DefaultName, const QString& Title,
                    const QString& ButtonCaption);
    // Everything ShowModalEx does before the modal run.
    void Prepare(TOnSaveTemplateEvent OnSaveEvent, const QString& DefaultName, const QString& Title,
                 const QString& ButtonCaption);
    // The caption, the name's label and the proposed name for naming a
    // transition rather than a slide template (before ShowModalEx, whose
    // non-empty texts still win).
    void UseTransitionTexts();
    // The chosen entry's MinAppVer and MinAppDate; empty for entry 0 and any
    // index outside 1..4.
    QString GetSelectedVersion() const;
    QString GetSelectedVersionDate() const;

    QGroupBox* GroupBox = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QGroupBox* GroupBoxVersion = nullptr;
    QComboBox* ComboBoxVersion = nullptr;
    QGroupBox* GroupBoxOptions = nullptr;
    QCheckBox* CheckBoxAutoCrop = nullptr;
    QCheckBox* CheckBoxUserMode = nullptr;
    QCheckBox* CheckBoxSupportVideo = nullptr;

    void reject() override;

private:
    void EditChange();
    void ButtonOkClick();
    TOnSaveTemplateEvent FOnSaveEvent;
};
