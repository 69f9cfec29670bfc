#pragma once
// Dates written as day.month.year in downloaded descriptors and template
// information files.

#include <QDateTime>
#include <QString>
#include <QStringView>

// The date (time of day 0) of the first line, trimmed, longer than four
// characters that reads as "dd.MM.yyyy"; the current date and time when no
// line does (an empty text too). Raises nothing.
QDateTime ReadDateFromText(const QString& Text);
// The same with Fallback in place of the current moment.
QDateTime ReadDateFromText(const QString& Text, const QDateTime& Fallback);
// The date alone; invalid when no line reads as one.
QDate ReadDayFromText(QStringView Text);
