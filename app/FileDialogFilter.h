#pragma once
// File-dialog filters are written as "Description|*.a;*.b|Description|*.c";
// every file dialog of the program takes them through this one conversion.

#include <QPointer>
#include <QStringList>

class QFileDialog;
class QWidget;

// One Qt name filter per description and pattern pair: the description
// without its own trailing "(…)", then the patterns in parentheses, blank
// patterns dropped. A trailing description without patterns is left out.
QStringList QtNameFilters(const QString& Filter);
void SetDialogFilter(QFileDialog* Dialog, const QString& Filter);

// A window's file dialog, made when it is first used: a file dialog lists
// its folder and asks the MIME database about every file in it, which a
// window that may never open it should not pay for when it is built. Its
// filter can be set before; the dialog is made with it. The dialog belongs to
// the owner (its Qt parent).
class TFileDialogSlot {
public:
    // What the dialog will be; nothing is made.
    void Describe(QWidget* Owner, const char* Name, bool Save, bool ManyFiles = false);
    // The dialog (made on the first call; nullptr before Describe).
    QFileDialog* get();
    QFileDialog* operator->() { return get(); }
    operator QFileDialog*() { return get(); }
    bool Made() const { return !FDialog.isNull(); }
    // The filter in the program's "Description|*.a;*.b" form.
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Filter);

private:
    QWidget* FOwner = nullptr;
    QString FName;
    bool FSave = false, FManyFiles = false;
    QString FFilter;
    QPointer<QFileDialog> FDialog;
};

// Sets the filter without making the dialog.
void SetDialogFilter(TFileDialogSlot& Dialog, const QString& Filter);
