/*
 * Chooses a line's base direction by scanning for the first character whose Unicode direction is
 * right to left; "abc" stays left to right even in right-to-left mode.
 */
#include "VeyRightToLeftUtils.h"

bool HasRightToLeftText(const QString& text) {
    for (const QChar ch : text) {
        switch (ch.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

Qt::LayoutDirection LineDirection(const QString& line, bool rightToLeftMode) {
    return (rightToLeftMode && HasRightToLeftText(line)) ? Qt::RightToLeft : Qt::LeftToRight;
}
