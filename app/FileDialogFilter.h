#pragma once
// File-dialog filters are written as "Description|*.a;*.b|Description|*.c";
// every file dialog of the program takes them through this one conversion.

#include <QStringList>

class QFileDialog;

// One Qt name filter per description and pattern pair: the description
// without its own trailing "(…)", then the patterns in parentheses, blank
// patterns dropped. A trailing description without patterns is left out.
QStringList QtNameFilters(const QString& Filter);
void SetDialogFilter(QFileDialog* Dialog, const QString& Filter);
