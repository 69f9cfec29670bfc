#include "DateText.h"

#include <QRegularExpression>
#include <QStringList>

QDateTime ReadDateFromText(const QString& Text) {
    return ReadDateFromText(Text, QDateTime::currentDateTime());
}

QDateTime ReadDateFromText(const QString& Text, const QDateTime& Fallback) {
    try {
        const QStringList lines = Text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.size() <= 4) continue;
            // "d" and "M" take one or two digits, as the dates are written.
            const QDate date = QDate::fromString(line, QStringLiteral("d.M.yyyy"));
            if (date.isValid()) return QDateTime(date, QTime(0, 0));
        }
    } catch (...) {
    }
    return Fallback;
}
