#pragma once
// The favourite folders' dialogs: one favourite's name and path, and the
// whole list (order, edit, delete, clear) on working copies that only "Сохранить"
// hands back.

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TFormEditFavorites : public QDialog {
public:
    explicit TFormEditFavorites(QWidget* Owner = nullptr);
    // Caption "Изменить" in edit mode, else "Добавить"; the modal result.
    int ShowModalEx(bool EditMode);
    void EditNameChange();
    // A path that is not an existing folder keeps the dialog open.
    void ButtonSaveClick();

    QGroupBox* GroupBox = nullptr;
    QLabel *LabelName = nullptr, *LabelPath = nullptr;
    QLineEdit *EditName = nullptr, *EditPath = nullptr;
    QPushButton *ButtonSave = nullptr, *ButtonCancel = nullptr;
};

class TFormFavorites : public QDialog {
public:
    explicit TFormFavorites(QWidget* Owner = nullptr, const QStringList& Names = {},
                            const QStringList& Folders = {});

    void UpdateButtons();
    void ButtonMove1Click();
    void ButtonMove2Click();
    void ButtonEditClick();
    void ButtonDeleteClick();
    void ButtonClearClick();
    int SelectedRow() const;
    void SelectRow(int Row);

    // The working copies; the caller takes them after an accepted dialog.
    QStringList Names, Folders;
    QGroupBox* GroupBox = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton *ButtonMove1 = nullptr, *ButtonMove2 = nullptr, *ButtonEdit = nullptr,
                *ButtonDelete = nullptr, *ButtonClear = nullptr, *ButtonSave = nullptr,
                *ButtonCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void refill(int Select);
};
