#include "DateText.h"

namespace {

// Digits only, as a number; -1 for anything else.
int plainNumber(QStringView Digits) {
    int n = 0;
    for (const QChar c : Digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// One trimmed line as "d.M.yyyy". The plain form (one or two digits, one or
// two, four) is read by hand: a feed holds thousands of them and Qt's format
// parser costs microseconds each. Anything else goes to that parser.
QDate lineDate(QStringView Line) {
    const qsizetype dot1 = Line.indexOf(QLatin1Char('.'));
    const qsizetype dot2 = dot1 < 0 ? -1 : Line.indexOf(QLatin1Char('.'), dot1 + 1);
    if (dot1 >= 1 && dot1 <= 2 && dot2 - dot1 >= 2 && dot2 - dot1 <= 3 && Line.size() - dot2 == 5) {
        const int d = plainNumber(Line.first(dot1));
        const int m = plainNumber(Line.sliced(dot1 + 1, dot2 - dot1 - 1));
        const int y = plainNumber(Line.sliced(dot2 + 1));
        if (d >= 0 && m >= 0 && y > 0) return QDate(y, m, d);
    }
    // "d" and "M" take one or two digits, as the dates are written.
    return QDate::fromString(Line.toString(), QStringLiteral("d.M.yyyy"));
}

} // namespace

QDate ReadDayFromText(QStringView Text) {
    try {
        // Lines end with CR LF, CR or LF; the empty pieces between are skipped
        // as short lines.
        qsizetype start = 0;
        while (start <= Text.size()) {
            qsizetype end = start;
            while (end < Text.size() && Text[end] != QLatin1Char('\r') && Text[end] != QLatin1Char('\n'))
                ++end;
            const QStringView line = Text.sliced(start, end - start).trimmed();
            if (line.size() > 4) {
                const QDate date = lineDate(line);
                if (date.isValid()) return date;
            }
            start = end + 1;
        }
    } catch (...) {
    }
    return {};
}

QDateTime ReadDateFromText(const QString& Text) {
    return ReadDateFromText(Text, QDateTime::currentDateTime());
}

QDateTime ReadDateFromText(const QString& Text, const QDateTime& Fallback) {
    const QDate date = ReadDayFromText(Text);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : Fallback;
}
