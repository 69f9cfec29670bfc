/*
 * Turns the program's filter text into Qt name filters and gives them to file dialogs, including
 * dialogs that are built only on first use. The slot stores its description and filter text, so
 * both can be set early, and get() applies them when it creates the dialog.
 */
#include "FileDialogFilter.h"

#include <QFileDialog>

QStringList QtNameFilters(const QString& Filter) {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts are read two at a time, so "Images|*.png;*.jpg|All" runs only for i = 0 and yields
    // "Images (*.png *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const int open = description.indexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';')))
            if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
        if (patterns.isEmpty()) continue;
        result << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                      patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

void SetDialogFilter(QFileDialog* Dialog, const QString& Filter) {
    if (!Dialog) return;
    Dialog->setProperty("wcFilter", Filter);
    Dialog->setNameFilters(QtNameFilters(Filter));
}

void TFileDialogSlot::Describe(QWidget* Owner, const char* Name, bool Save, bool ManyFiles) {
    FOwner = Owner;
    FName = QLatin1String(Name);
    FSave = Save;
    FManyFiles = ManyFiles;
}

QFileDialog* TFileDialogSlot::get() {
    if (FDialog || !FOwner) return FDialog;
    auto* dialog = new QFileDialog(FOwner);
    dialog->setObjectName(FName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(FSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (FManyFiles) dialog->setFileMode(QFileDialog::ExistingFiles);
    // FDialog is a QPointer and turns null if the dialog is destroyed, so a later get() builds a
    // new one with the stored filter.
    FDialog = dialog;
    if (!FFilter.isEmpty()) SetDialogFilter(dialog, FFilter);
    return dialog;
}

void TFileDialogSlot::SetFilter(const QString& Filter) {
    FFilter = Filter;
    if (FDialog) SetDialogFilter(FDialog.data(), Filter);
}

void SetDialogFilter(TFileDialogSlot& Dialog, const QString& Filter) {
    Dialog.SetFilter(Filter);
}
