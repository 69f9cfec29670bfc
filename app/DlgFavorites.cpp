/*
 * Two dialogs for favourite folders: one edits a single name and path, the other the whole list.
 * The list dialog works on its own copies, two parallel string lists in which one index means one
 * row, and it changes them in memory. Each change goes to the lists first; refill then rebuilds
 * the view from them, selects a row and updates the buttons. Save accepts with the edited lists in
 * place, while Cancel leaves the caller's lists as they were.
 */
#include "DlgFavorites.h"

#include "ButtonKeys.h"
#include "FormUtils.h"
#include "Localization.h"
#include "VeyMessageDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both windows: their group box over a row of "Сохранить" (the default) and "Отмена".
void layOutGroupAndButtons(QDialog* Dialog, QGroupBox* Group, QPushButton*& Save, QPushButton*& Cancel) {
    Save = Named(new QPushButton(QStringLiteral("Сохранить"), Dialog), "ButtonSave");
    Save->setDefault(true);
    Cancel = Named(new QPushButton(QStringLiteral("Отмена"), Dialog), "ButtonCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Save);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(Dialog);
    layout->addWidget(Group);
    layout->addLayout(buttons);
}
} // namespace

TFormEditFavorites::TFormEditFavorites(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormEditFavorites"));
    setMinimumSize(420, 190);
    resize(460, 190);
    GroupBox = Named(new QGroupBox(QStringLiteral("Избранное:"), this), "GroupBox1");
    LabelName = Named(new QLabel(QStringLiteral("Название:"), GroupBox), "LabelName");
    EditName = Named(new QLineEdit(GroupBox), "EditName");
    LabelPath = Named(new QLabel(QStringLiteral("Путь к папке:"), GroupBox), "LabelPath");
    EditPath = Named(new QLineEdit(GroupBox), "EditPath");
    auto* grid = new QGridLayout(GroupBox);
    grid->addWidget(LabelName, 0, 0);
    grid->addWidget(EditName, 0, 1);
    grid->addWidget(LabelPath, 1, 0);
    grid->addWidget(EditPath, 1, 1);
    layOutGroupAndButtons(this, GroupBox, ButtonSave, ButtonCancel);
    // One handler serves both fields, since Save depends on the two together.
    connect(EditName, &QLineEdit::textChanged, this, &TFormEditFavorites::EditNameChange);
    connect(EditPath, &QLineEdit::textChanged, this, &TFormEditFavorites::EditNameChange);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormEditFavorites::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The object name set above is handed over here, so it must be set before this call.
    TranslateForm(this, objectName());
}

// Put the texts into the fields before calling. EditMode affects the title and nothing else; the
// result is that of exec(), Accepted or Rejected.
int TFormEditFavorites::ShowModalEx(bool EditMode) {
    setWindowTitle(EditMode ? LangText("VERSION235", "CAPTION_FAVORITES_EDIT", "Изменить")
                            : LangText("VERSION235", "CAPTION_FAVORITES_ADD", "Добавить"));
    // Needed because untouched fields emit no change signal: with both empty, Save would otherwise
    // start enabled.
    EditNameChange();
    return exec();
}

void TFormEditFavorites::EditNameChange() {
    ButtonSave->setEnabled(!EditName->text().isEmpty() && !EditPath->text().isEmpty());
}

// Accepts when the path names an existing folder. Otherwise the dialog stays open with the text
// intact, so Accepted means both fields were filled and the folder was there at that moment.
void TFormEditFavorites::ButtonSaveClick() {
    if (!QFileInfo(EditPath->text()).isDir()) {
        ShowMessageBox(LangText("VERSION235", "MSG_ERR_FOLDER_FOUND", "Не удается найти указанную папку."),
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

// ANames and AFolders must have the same length, as the handlers index both with the same row.
TFormFavorites::TFormFavorites(QWidget* Owner, const QStringList& ANames, const QStringList& AFolders)
    : QDialog(Owner), Names(ANames), Folders(AFolders) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFavorites"));
    setWindowTitle(QStringLiteral("Избранные папки"));
    setMinimumSize(480, 300);
    resize(560, 340);
    GroupBox = Named(new QGroupBox(QStringLiteral("Редактировать избранные папки:"), this), "GroupBox1");
    ListView = Named(new QTreeWidget(GroupBox), "ListView");
    ListView->setRootIsDecorated(false);
    ListView->setColumnCount(2);
    ListView->setHeaderLabels({LangText("VERSION235", "CAPTION_FAVORITES_NAME", "Имя"),
                               LangText("VERSION235", "CAPTION_FAVORITES_PATH", "Расположение")});
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Button is a reference to the field, so the call both creates the button and stores it.
    auto side = [this](QPushButton*& Button, const char* Name, const QString& Hint, const QString& Text) {
        Button = Named(new QPushButton(Text, GroupBox), Name);
        Button->setToolTip(Hint);
    };
    side(ButtonMove1, "ButtonMove1", QStringLiteral("Переместить выше"), QStringLiteral("▲"));
    side(ButtonMove2, "ButtonMove2", QStringLiteral("Переместить ниже"), QStringLiteral("▼"));
    side(ButtonEdit, "ButtonEdit", QStringLiteral("Изменить"), QStringLiteral("✎"));
    side(ButtonDelete, "ButtonDelete", QStringLiteral("Удалить из списка"), QStringLiteral("✕"));
    side(ButtonClear, "ButtonClear", QStringLiteral("Очистить список"), QStringLiteral("∅"));
    auto* sideColumn = new QVBoxLayout;
    for (QPushButton* b : {ButtonMove1, ButtonMove2, ButtonEdit, ButtonDelete, ButtonClear}) {
        b->setFixedSize(32, 28);
        sideColumn->addWidget(b);
    }
    sideColumn->addStretch();
    auto* inner = new QHBoxLayout(GroupBox);
    inner->addWidget(ListView);
    inner->addLayout(sideColumn);
    layOutGroupAndButtons(this, GroupBox, ButtonSave, ButtonCancel);
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TFormFavorites::UpdateButtons);
    // The lambda drops the signal's item and column; the handler asks for the selected row itself.
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ButtonEditClick(); });
    connect(ButtonMove1, &QPushButton::clicked, this, &TFormFavorites::ButtonMove1Click);
    connect(ButtonMove2, &QPushButton::clicked, this, &TFormFavorites::ButtonMove2Click);
    connect(ButtonEdit, &QPushButton::clicked, this, &TFormFavorites::ButtonEditClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormFavorites::ButtonDeleteClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormFavorites::ButtonClearClick);
    connect(ButtonSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, objectName());
    // Starts on the first row, or on none when the list is empty. This also sets the buttons'
    // first state, so it must come after they are created.
    refill(Names.isEmpty() ? -1 : 0);
}

int TFormFavorites::SelectedRow() const {
    // An item can remain current after it was deselected, so both are checked; -1 means no row.
    // The cast is there because indexOfTopLevelItem takes a non-const pointer.
    const QTreeWidgetItem* item = ListView->currentItem();
    return item && item->isSelected() ? ListView->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))
                                      : -1;
}

// A row out of range, such as -1, clears the selection. Otherwise the item becomes both current
// and selected, which is what SelectedRow requires.
void TFormFavorites::SelectRow(int Row) {
    if (Row < 0 || Row >= ListView->topLevelItemCount()) {
        ListView->clearSelection();
        ListView->setCurrentItem(nullptr);
    } else {
        ListView->setCurrentItem(ListView->topLevelItem(Row));
        ListView->topLevelItem(Row)->setSelected(true);
    }
    // Called directly, so the buttons are right even when the selection did not change and no
    // signal came, as with an empty list.
    UpdateButtons();
}

// Clearing deletes the old items, so no item pointer may be kept across this call. The view never
// feeds back into the lists.
void TFormFavorites::refill(int Select) {
    ListView->clear();
    for (int i = 0; i < Folders.size(); ++i)
        ListView->addTopLevelItem(new QTreeWidgetItem(QStringList{Names.value(i), Folders[i]}));
    SelectRow(Select);
}

// With three folders, row 0 can move down but not up, row 2 up but not down, and row 1 both ways.
// Without a selection, Clear alone can remain enabled.
void TFormFavorites::UpdateButtons() {
    const int row = SelectedRow();
    ButtonEdit->setEnabled(row >= 0);
    ButtonDelete->setEnabled(row >= 0);
    ButtonMove1->setEnabled(row > 0);
    ButtonMove2->setEnabled(row >= 0 && row < Folders.size() - 1);
    ButtonClear->setEnabled(!Folders.isEmpty());
}

void TFormFavorites::ButtonMove1Click() {
    const int row = SelectedRow();
    if (row <= 0) return;
    // Both lists are swapped alike, or names would end up beside the wrong folders. Selecting row
    // - 1 follows the moved entry, so repeated clicks carry it to the top.
    Names.swapItemsAt(row, row - 1);
    Folders.swapItemsAt(row, row - 1);
    refill(row - 1);
}

void TFormFavorites::ButtonMove2Click() {
    const int row = SelectedRow();
    // The last row has nothing below it; the test also keeps row + 1 inside the lists.
    if (row < 0 || row >= Folders.size() - 1) return;
    Names.swapItemsAt(row, row + 1);
    Folders.swapItemsAt(row, row + 1);
    refill(row + 1);
}

// Reached from the button, a double click and the Enter key, so it has to cope with no row being
// selected.
void TFormFavorites::ButtonEditClick() {
    const int row = SelectedRow();
    if (row < 0) return;
    TFormEditFavorites form(this);
    form.EditName->setText(Names.value(row));
    form.EditPath->setText(Folders[row]);
    // The dialog is modal and works on its own fields, so row still fits afterwards and a
    // cancelled edit changes nothing.
    if (form.ShowModalEx(true) != QDialog::Accepted) return;
    Names[row] = form.EditName->text();
    Folders[row] = form.EditPath->text();
    refill(row);
}

void TFormFavorites::ButtonDeleteClick() {
    const int row = SelectedRow();
    if (row < 0) return;
    Names.removeAt(row);
    Folders.removeAt(row);
    // Selects the entry that moved up into the gap, or the new last one: deleting row 2 of three
    // gives min(2, 1) = 1. Deleting the sole entry gives -1, no selection. The cast gives std::min
    // two values of the same type.
    refill(std::min(row, int(Folders.size()) - 1));
}

void TFormFavorites::ButtonClearClick() {
    // Any answer other than Yes keeps the list.
    if (ShowMessageBox(LangText("VERSION235", "MSG_QUE_CLEAR_FAVORITES", "Очистить список избранных папок?"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Names.clear();
    Folders.clear();
    refill(-1);
}

// Enter edits the selected row. Returning before the base class matters, since QDialog would press
// the default button, Save, and close the window. Both keys are consumed even when no row is
// selected.
void TFormFavorites::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        ButtonEditClick();
        return;
    }
    if (Event->key() == Qt::Key_Delete) {
        ButtonDeleteClick();
        return;
    }
    QDialog::keyPressEvent(Event);
}
