#pragma once
// What both slideshow wizards' photo pages judge their items by: the sort
// keys of the sort menu and the content-type value of the usage report.

#include <QSize>
#include <QString>

#include <vector>

// Natural order of the file names (name part only) of two paths.
int WizardCompareFileNames(const QString& PathA, const QString& PathB);
// A size text as 64-bit bytes (a file of 2 GiB or more sorts by its real
// size); a text that is no number counts as 0.
qint64 WizardFileSizeOf(const QString& Text);
// "Horiz90", "Horiz70", "Vert90", "Vert70" or "Both" over the thumbnails of
// positive size (one wider than 1.08 times its height is horizontal); empty
// for fewer than 7 items or fewer than 7 such thumbnails.
QString WizardContentTypeValue(const std::vector<QSize>& Thumbnails);
