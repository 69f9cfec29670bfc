#include "FileDialogFilter.h"

#include <QFileDialog>

QStringList QtNameFilters(const QString& Filter) {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList result;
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
